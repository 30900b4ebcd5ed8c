// What the sessions of a run add up to, kept as they are played and merged
// over the workers: the outcomes, exact histograms of the spins, the deepest
// falls and the results, the money wagered and the house edge paid, the
// books' gaps, the recoveries and the errors. Its size does not grow with the
// number of sessions.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backtest/session.hpp"
#include "backtest/statistics.hpp"

namespace zizer::backtest {

class Tally {
 public:
  // `initial`: the casino's balance at the start of every session.
  explicit Tally(casino::Amount initial) : initial_(initial) {}

  void add(const SessionResult& session);
  Tally& operator+=(const Tally& other);

  std::int64_t sessions() const { return sessions_; }

 private:
  friend struct Summary;

  casino::Amount initial_;
  std::int64_t sessions_ = 0, won_ = 0, lost_ = 0, errors_ = 0, spin_limited_ = 0;
  std::int64_t spins_ = 0;
  Histogram spin_counts_, drawdowns_, results_;  // drawdowns and results in ticks
  ExactSum result_won_, result_lost_;
  ExactSum wagered_, edge74_, edge74_ended_;  // ended: sessions won or lost
  Moments result_moments_;  // the result, in ticks
  Moments law_;  // the result plus the edge paid, in casino::kEdgeParts of a tick: 0 in expectation
  std::array<std::int64_t, kDifferences> books_differ_{};
  std::array<ExactSum, kDifferences> gap_by_kind_{};  // magnitudes, in ticks
  std::array<std::int64_t, kDifferences> gap_largest_by_kind_{};
  ExactSum gap_sum_;
  std::int64_t gap_largest_ = 0;
  std::array<RecoveryTally, kEngines> recoveries_{};
  std::map<std::string, long long> errors_by_message_;
  ExactSum microseconds_;  // the strategy's own pauses
};

// The figures of a run in the currency unit (money), spins and percent.
struct Summary {
  struct Quantiles {  // an amount's median, 90th and 99th percentile and largest
    double median = 0, p90 = 0, p99 = 0, max = 0;
  };
  struct Gap {
    double total = 0, largest = 0;  // over the sessions, of the gap's size
  };

  explicit Summary(const Tally& tally);

  std::int64_t sessions = 0, won = 0, lost = 0, errors = 0, spin_limited = 0;
  std::int64_t spins_total = 0;
  Spread spins;
  Quantiles drawdown;
  // The result of a session: the casino's balance at the end minus the initial.
  Quantiles result;
  // (value, sessions) pairs, smallest first: spins, and results in the currency unit.
  std::vector<std::pair<std::int64_t, std::int64_t>> spin_counts;
  std::vector<std::pair<double, std::int64_t>> result_counts;
  double result_mean = 0, result_standard_error = 0;
  std::optional<double> won_mean, lost_mean;  // none without such sessions
  double result_per_spin = 0;
  double wagered_total = 0, wagered_mean = 0;
  double edge_total = 0, edge_mean = 0, edge_ended_mean = 0;
  // The law: the result plus the edge paid has mean 0. Its standard error,
  // and its mean over that.
  double law_standard_error = 0, law_z = 0;
  std::array<std::int64_t, kDifferences> books_differ{};
  Gap books_gap;
  std::array<Gap, kDifferences> books_gap_by_kind{};
  std::array<RecoveryTally, kEngines> recoveries{};
  std::map<std::string, long long> errors_by_message;
  double seconds = 0;  // the strategy's own pauses, all sessions
};

}  // namespace zizer::backtest
