/*
 * Turns finished campaigns into whole-number counts and sums, merges such tallies, and converts
 * them to currency figures at the end. A campaign enters through add, which bins its balances
 * around the bankroll at a fixed set of session numbers; operator+= joins tallies, and Summary
 * reads the result without changing it. Merging presumes that both tallies were built with the
 * same bankroll, sessions and band, since bins are matched by position and key alone. Nothing here
 * locks, so a tally shared by threads needs a lock held by its caller.
 */
#include "campaign/tally.hpp"

#include <algorithm>
#include <stdexcept>

#include "casino/layout.hpp"

namespace zizer::campaign {

namespace {

constexpr double kTicks = double(Amount::kTicksPerUnit);

// Floor division: the bins below the bankroll count down from -1.
std::int64_t floor_divide(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  // Division truncates toward zero, so an inexact quotient of mixed signs is one too high: -1 / 10
  // gives 0 and becomes -1.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

Distribution counted(const backtest::Histogram& histogram) { return {histogram.sorted()}; }

// Keys stay whole numbers and get their scale here: with the bankroll as offset and the bin width
// as step, key -2 reads as the bankroll less two bins.
Distribution amounts(const backtest::Histogram& histogram, Amount offset, Amount step) {
  return {histogram.sorted(), offset.ticks(), step.ticks(), kTicks};
}

// How many of the counted sessions are at most each of `at` (rising).
std::vector<std::int64_t> by_each(const backtest::Histogram& sessions, const std::vector<std::size_t>& at) {
  const backtest::Sorted sorted = sessions.sorted();
  std::vector<std::int64_t> counts;
  std::int64_t count = 0;
  // The cursor and the count carry over from one k to the next, which is why `at` must rise:
  // sessions 2, 2 and 5 asked at 0, 3 and 6 give 0, 2 and 3.
  auto next = sorted.begin();
  for (std::size_t k : at) {
    for (; next != sorted.end() && next->first <= std::int64_t(k); ++next) count += next->second;
    counts.push_back(count);
  }
  return counts;
}

}  // namespace

std::vector<std::size_t> band_sessions(std::size_t sessions) {
  const std::size_t points = std::min(sessions, kBandPoints);
  std::vector<std::size_t> at;
  // Adding half the divisor rounds to the nearest session: 250 sessions over 100 points give 0, 3,
  // 5 and so on up to exactly 250. Zero sessions leave the single point 0 and avoid dividing by
  // zero.
  for (std::size_t j = 0; j <= points; ++j) at.push_back(points == 0 ? 0 : (j * sessions + points / 2) / points);
  return at;
}

Tally::Tally(Amount bankroll, std::size_t sessions, Amount band)
    : bankroll_(bankroll), band_(band), band_sessions_(band_sessions(sessions)),
      bands_(band_sessions_.size()) {
  if (band <= Amount()) throw std::invalid_argument("the bands' bins must be a tick wide or more");
}

// With bins 10 ticks wide, differences of -5 to 4 ticks fall in bin 0, 5 in bin 1 and -6 in bin
// -1.
std::int64_t Tally::band_of(Amount balance) const {
  // The nearest bin: bin 0 holds the bankroll and the balances within half a bin of it.
  return floor_divide((balance - bankroll_).ticks() + band_.ticks() / 2, band_.ticks());
}

void Tally::add(const Campaign& campaign, const std::vector<Amount>& balances) {
  ++campaigns_;
  ++endings_[std::size_t(campaign.ending)];
  for (std::size_t k = 0; k < outcomes_.size(); ++k) outcomes_[k] += campaign.outcomes[k];
  if (campaign.final_balance > bankroll_) ++ahead_;
  finals_.add(campaign.final_balance.ticks());
  sessions_.add(std::int64_t(campaign.sessions));
  if (campaign.ending == Ending::ruin) ruin_sessions_.add(std::int64_t(campaign.sessions));
  if (campaign.ending == Ending::target) target_sessions_.add(std::int64_t(campaign.sessions));
  spins_ += campaign.spins;
  spin_counts_.add(campaign.spins);
  for (std::size_t j = 0; j < bands_.size(); ++j) {
    const std::size_t k = band_sessions_[j];
    // balances[k - 1] is the balance after session k, so session 0 takes the bankroll. A campaign
    // that stopped early still counts in the later bands, which keeps every band's total equal to
    // the number of campaigns.
    bands_[j].add(band_of(k == 0 ? bankroll_ : k <= balances.size() ? balances[k - 1] : campaign.final_balance));
  }
  const std::int64_t result = (campaign.final_balance - bankroll_).ticks();
  results_.add(result);
  // Scaling the result up, rather than the edge down, keeps the sum a whole number.
  law_.add(casino::kEdgeParts * result + campaign.edge74);
  wagered_.add(campaign.wagered.ticks());
  edge74_.add(campaign.edge74);
}

Tally& Tally::operator+=(const Tally& other) {
  campaigns_ += other.campaigns_;
  ahead_ += other.ahead_;
  spins_ += other.spins_;
  for (std::size_t k = 0; k < kEndings; ++k) endings_[k] += other.endings_[k];
  for (std::size_t k = 0; k < outcomes_.size(); ++k) outcomes_[k] += other.outcomes_[k];
  finals_.merge(other.finals_);
  sessions_.merge(other.sessions_);
  ruin_sessions_.merge(other.ruin_sessions_);
  target_sessions_.merge(other.target_sessions_);
  spin_counts_.merge(other.spin_counts_);
  for (std::size_t j = 0; j < bands_.size(); ++j) bands_[j].merge(other.bands_[j]);
  results_ += other.results_;
  law_ += other.law_;
  wagered_ += other.wagered_;
  edge74_ += other.edge74_;
  for (const auto& [message, count] : other.errors_by_message_) errors_by_message_[message] += count;
  return *this;
}

Summary::Summary(const Tally& t)
    : campaigns(t.campaigns_), ahead(t.ahead_), endings(t.endings_), outcomes(t.outcomes_),
      final_balance(amounts(t.finals_, Amount(), Amount::of_ticks(1))),
      sessions(counted(t.sessions_)), ruin_sessions(counted(t.ruin_sessions_)),
      spins(counted(t.spin_counts_)), band_sessions(t.band_sessions_),
      ruined_by(by_each(t.ruin_sessions_, t.band_sessions_)),
      target_by(by_each(t.target_sessions_, t.band_sessions_)), spins_total(t.spins_),
      errors_by_message(t.errors_by_message_) {
  for (const backtest::Histogram& band : t.bands_)
    bands.push_back(amounts(band, t.bankroll_, t.band_));
  // In the backtest's order of operations, so that a campaign of one session gives its figures.
  if (campaigns > 0) result_mean = t.results_.sum() / kTicks / double(campaigns);
  result_standard_error = t.results_.standard_error() / kTicks;
  wagered_total = t.wagered_.to_double() / kTicks;
  edge_total = casino::edge_in_units(t.edge74_.to_double());
  const double error = t.law_.standard_error();
  law_standard_error = casino::edge_in_units(error);
  // Mean and error share one scale, so their ratio needs no conversion; a zero error gives 0
  // instead of a division by zero.
  law_z = error > 0 ? t.law_.mean() / error : 0;
}

}  // namespace zizer::campaign
