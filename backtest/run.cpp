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
    : plan_(std::move(plan)), first_seed_(first_seed), trace_(trace), rows_(sessions),
      workers_(sessions) {
  if (sessions > 0 && first_seed > std::numeric_limits<std::uint64_t>::max() - (sessions - 1))
    throw std::invalid_argument("the last session's seed would pass 2**64 - 1");
  if (trace) traces_.resize(sessions);
}

void Backtest::work() {
  RunTotals totals;
  try {
    while (const std::optional<std::size_t> i = workers_.next()) {
      SessionResult result = play_session(plan_, first_seed_ + *i, &workers_.stopping(),
                                          trace_ ? &traces_[*i] : nullptr);
      std::uint8_t differed = 0;
      for (std::size_t k = 0; k < kDifferences; ++k)
        if (result.differed[k]) differed |= std::uint8_t(1U << k);
      rows_[*i] = {result.balance, result.drawdown, result.spins, result.outcome, differed};
      for (std::size_t k = 0; k < kEngines; ++k) totals.recoveries[k] += result.recoveries[k];
      if (result.outcome == Outcome::error) ++totals.errors[result.error];
      totals.seconds += result.seconds;
      workers_.done();
    }
  } catch (const casino::Interrupted&) {
    // Stopped: the run's rows are not used.
  }
  std::lock_guard lock(workers_.totals_mutex());
  totals_ += totals;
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
