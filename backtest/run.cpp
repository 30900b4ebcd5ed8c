#include "backtest/run.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace zizer::backtest {

Backtest::Backtest(SessionPlan plan, std::uint64_t first_seed, std::size_t sessions, bool rows,
                   bool trace)
    : plan_(std::move(plan)), first_seed_(first_seed), sessions_(sessions), rows_(rows),
      tally_(plan_.casino_balance) {
  if (sessions > 0 && first_seed > std::numeric_limits<std::uint64_t>::max() - (sessions - 1))
    throw std::invalid_argument("the last session's seed would pass 2**64 - 1");
  casino::check_timing(plan_.table.timing);
  if (trace) traces_.resize(sessions);
  if (rows) {
    window_.resize(std::min(sessions, kRowWindow));
    ready_.resize(window_.size());
  }
}

Backtest::~Backtest() { stop(); }

void Backtest::start(unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = unsigned(std::min<std::size_t>(threads, std::max<std::size_t>(sessions_, 1)));
  running_ = threads;
  for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
}

void Backtest::work() {
  Tally tally(plan_.casino_balance);
  std::exception_ptr failure;
  // Sessions are taken a block at a time, their tables' generators seeded
  // side by side.
  std::array<casino::TableDraws, kBlock> draws;
  Seat seat(plan_);
  std::size_t first = 0, count = 0, k = 0;  // the block: sessions first .. first + count - 1
  auto next_session = [&] {
    if (++k < count) return first + k;
    first = next_.fetch_add(kBlock);
    k = 0;
    count = first < sessions_ ? std::min(kBlock, sessions_ - first) : 0;
    if (count > 0) casino::seed_tables(first_seed_ + first, plan_.table.timing, {draws.data(), count});
    return first;
  };
  try {
    for (std::size_t i = next_session(); i < sessions_ && !stop_; i = next_session()) {
      if (rows_ && !wait_for_room(i)) break;
      const SessionResult result =
          play_session(plan_, draws[k], seat, &stop_, traces_.empty() ? nullptr : &traces_[i]);
      tally.add(result);
      if (rows_) keep_row(i, result);
      ++played_;
    }
  } catch (const casino::Interrupted&) {
    // Stopped: the run's figures are not used.
  } catch (...) {
    failure = std::current_exception();
    stop_ = true;
  }
  std::lock_guard lock(mutex_);
  tally_ += tally;
  if (failure && !failure_) failure_ = failure;
  room_.notify_all();
  if (--running_ == 0) finished_.notify_all();
}

bool Backtest::wait_for_room(std::size_t session) {
  std::unique_lock lock(mutex_);
  if (session >= taken_ + window_.size()) {
    rows_waiting_ = true;
    finished_.notify_all();
    room_.wait(lock, [&] { return session < taken_ + window_.size() || stop_; });
  }
  return !stop_;
}

void Backtest::keep_row(std::size_t session, const SessionResult& result) {
  std::lock_guard lock(mutex_);
  const std::size_t slot = session % window_.size();
  window_[slot] = {first_seed_ + session, result.outcome,       result.balance,
                   result.spins,          result.wagered,       result.even_money_wagered,
                   result.casino_balance, result.edge74};
  ready_[slot] = true;
}

std::vector<SessionRow> Backtest::take_rows() {
  std::vector<SessionRow> rows;
  std::lock_guard lock(mutex_);
  while (taken_ < sessions_ && ready_[taken_ % window_.size()]) {
    const std::size_t slot = taken_++ % window_.size();
    rows.push_back(window_[slot]);
    ready_[slot] = false;
  }
  rows_waiting_ = false;
  room_.notify_all();
  return rows;
}

bool Backtest::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return finished_.wait_for(lock, timeout, [this] { return running_ == 0 || rows_waiting_; }) &&
         running_ == 0;
}

void Backtest::stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    room_.notify_all();
  }
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
}

const Tally& Backtest::tally() const {
  if (failure_) std::rethrow_exception(failure_);
  return tally_;
}

}  // namespace zizer::backtest
