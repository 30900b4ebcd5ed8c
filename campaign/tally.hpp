// What the campaigns of a run add up to, kept as they are played and merged
// over the workers, in exact counts and sums (backtest/statistics.hpp), so
// that the figures do not depend on the thread count: how the campaigns
// ended, the bankroll after them, the bankroll after each session k (the
// bands: a campaign that stopped keeps its final balance), ruin and the
// target by session, the sessions, the spins, the money wagered and the house
// edge paid. Its size does not grow with the number of campaigns, nor with
// their sessions: the final balances are counted by tick, as the backtest
// counts its results (there are no more of them than the balances a campaign
// can end with), the sessions of ruin and of the target by value, and the
// bands by bins of a fixed width at kBandPoints + 1 sessions at most.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backtest/statistics.hpp"
#include "campaign/campaign.hpp"

namespace zizer::campaign {

// Values counted exactly by whole keys: key k stands for (offset + k * step)
// / unit (amounts: offset and step in ticks, unit casino::Amount::kTicksPerUnit).
struct Distribution {
  backtest::Sorted counts;  // (key, count), smallest first
  std::int64_t offset = 0, step = 1;
  double unit = 1;

  std::int64_t total() const { return backtest::total(counts); }
  // The value of rank `rank` (1 the smallest; clamped), by nearest rank
  // per mille (backtest::percentile), the largest. 0 for no values.
  double at_rank(std::int64_t rank) const { return value(backtest::at_rank(counts, rank)); }
  double percentile(int per_mille) const { return value(backtest::percentile(counts, per_mille)); }
  double max() const { return counts.empty() ? 0 : value(counts.back().first); }
  double value(std::int64_t key) const { return double(offset + key * step) / unit; }
};

// The most sessions after 0 at which the bands are kept.
inline constexpr std::size_t kBandPoints = 100;
// The sessions k at which the bands of campaigns of K sessions are kept:
// every k up to K = kBandPoints, else kBandPoints + 1 of them spread evenly
// from 0 to K.
std::vector<std::size_t> band_sessions(std::size_t sessions);

class Tally {
 public:
  // Campaigns of up to `sessions` sessions from `bankroll`, the bands in bins
  // `band` wide (1 tick or more), centred on the bankroll.
  Tally(Amount bankroll, std::size_t sessions, Amount band);

  // A campaign, with the balance after each of its sessions.
  void add(const Campaign& campaign, const std::vector<Amount>& balances);
  // A session that ended by an error, with its message.
  void add_error(const std::string& message) { ++errors_by_message_[message]; }
  Tally& operator+=(const Tally& other);

  std::int64_t campaigns() const { return campaigns_; }

 private:
  friend struct Summary;

  std::int64_t band_of(Amount balance) const;

  Amount bankroll_, band_;
  std::int64_t campaigns_ = 0, ahead_ = 0, spins_ = 0;
  std::array<std::int64_t, kEndings> endings_{};
  std::array<std::int64_t, backtest::kOutcomeCount> outcomes_{};  // sessions by backtest::Outcome
  backtest::Histogram finals_;              // ticks
  // The sessions of every campaign, of the ruined and of those at the target.
  backtest::Histogram sessions_, ruin_sessions_, target_sessions_, spin_counts_;
  std::vector<std::size_t> band_sessions_;
  std::vector<backtest::Histogram> bands_;  // by band_sessions_: bins of the balance
  backtest::Moments results_;  // the final balance minus the bankroll, in ticks
  backtest::Moments law_;  // the result plus the edge paid, in casino::kEdgeParts of a tick: 0 in expectation
  backtest::ExactSum wagered_, edge74_;
  std::map<std::string, long long> errors_by_message_;
};

// The figures of a run in the currency unit.
struct Summary {
  explicit Summary(const Tally& tally);

  std::int64_t campaigns = 0;
  std::int64_t ahead = 0;  // campaigns that ended above the bankroll
  std::array<std::int64_t, kEndings> endings{};
  std::array<std::int64_t, backtest::kOutcomeCount> outcomes{};  // sessions by backtest::Outcome
  Distribution final_balance, sessions, ruin_sessions, spins;  // ruin_sessions: of the ruined
  std::vector<std::size_t> band_sessions;
  std::vector<Distribution> bands;  // the balance after each session of band_sessions
  // Campaigns ruined, and at the target, by the end of each session of band_sessions.
  std::vector<std::int64_t> ruined_by, target_by;
  double result_mean = 0, result_standard_error = 0;  // the final balance minus the bankroll
  double wagered_total = 0, edge_total = 0;
  // The law: the result plus the edge paid has mean 0; its standard error
  // (currency unit) and the mean over it.
  double law_standard_error = 0, law_z = 0;
  std::int64_t spins_total = 0;
  std::map<std::string, long long> errors_by_message;
};

}  // namespace zizer::campaign
