#include "backtest/run.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace zizer::backtest {

RunTotals& RunTotals::operator+=(const RunTotals& other) {
  for (std::size_t k = 0; k < recoveries.size(); ++k) recoveries[k] += other.recoveries[k];
  for (const auto& [message, count] : other.errors) errors[message] += count;
  seconds += other.seconds;
  return *this;
}

Backtest::Backtest(SessionPlan plan, std::uint64_t first_seed, std::size_t sessions, bool trace)
    : plan_(std::move(plan)), first_seed_(first_seed), trace_(trace), rows_(sessions) {
  if (sessions > 0 && first_seed > std::numeric_limits<std::uint64_t>::max() - (sessions - 1))
    throw std::invalid_argument("the last session's seed would pass 2**64 - 1");
  casino::check_timing(plan_.table.timing);
  if (trace) traces_.resize(sessions);
}

Backtest::~Backtest() { stop(); }

void Backtest::start(unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = unsigned(std::min<std::size_t>(threads, std::max<std::size_t>(rows_.size(), 1)));
  running_ = threads;
  for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
}

void Backtest::work() {
  RunTotals totals;
  // Sessions are taken a block at a time, their tables' generators seeded
  // side by side.
  std::array<casino::TableDraws, kBlock> draws;
  std::size_t first = 0, taken = 0, k = 0;  // the block: sessions first .. first + taken - 1
  auto next_session = [&] {
    if (++k < taken) return first + k;
    first = next_.fetch_add(kBlock);
    k = 0;
    taken = first < rows_.size() ? std::min(kBlock, rows_.size() - first) : 0;
    if (taken > 0) casino::seed_tables(first_seed_ + first, plan_.table.timing, {draws.data(), taken});
    return first;
  };
  try {
    for (std::size_t i = next_session(); i < rows_.size() && !stop_; i = next_session()) {
      SessionResult result =
          play_session(plan_, draws[k], &stop_, trace_ ? &traces_[i] : nullptr);
      std::uint8_t differed = 0;
      for (std::size_t k = 0; k < kDifferences; ++k)
        if (result.differed[k]) differed |= std::uint8_t(1U << k);
      rows_[i] = {result.balance, result.drawdown, result.spins, result.outcome, differed};
      for (std::size_t k = 0; k < kEngines; ++k) totals.recoveries[k] += result.recoveries[k];
      if (result.outcome == Outcome::error) ++totals.errors[result.error];
      totals.seconds += result.seconds;
      ++played_;
    }
  } catch (const casino::Interrupted&) {
    // Stopped: the run's rows are not used.
  }
  std::lock_guard lock(mutex_);
  totals_ += totals;
  if (--running_ == 0) finished_.notify_all();
}

bool Backtest::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return finished_.wait_for(lock, timeout, [this] { return running_ == 0; });
}

void Backtest::stop() {
  stop_ = true;
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
}

Spread spread(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  auto at = [&](double percent) {
    const double rank = std::ceil(percent / 100 * double(values.size()));
    return values[std::size_t(std::max(rank, 1.0)) - 1];
  };
  return {at(50), at(90), at(99), values.back()};
}

Summary summarize(const std::vector<SessionRow>& rows) {
  Summary summary;
  summary.sessions = rows.size();
  std::vector<double> spins, drawdowns;
  spins.reserve(rows.size());
  drawdowns.reserve(rows.size());
  for (const SessionRow& row : rows) {
    switch (row.outcome) {
      case Outcome::won:
        ++summary.won;
        break;
      case Outcome::lost:
        ++summary.lost;
        break;
      case Outcome::error:
        ++summary.errors;
        break;
    }
    summary.spins_total += row.spins;
    spins.push_back(double(row.spins));
    drawdowns.push_back(row.drawdown);
    for (std::size_t k = 0; k < kDifferences; ++k)
      if (row.differed >> k & 1U) ++summary.books_differ[k];
  }
  summary.spins = spread(std::move(spins));
  summary.drawdown = spread(std::move(drawdowns));
  return summary;
}

}  // namespace zizer::backtest
