/*
 * Adds finished sessions into running totals and turns the totals into a run's figures. Tally::add
 * takes one session at a time, operator+= joins the tallies of several workers, and Summary reads
 * the joined tally once at the end. Money stays in whole ticks until Summary divides by kTicks, so
 * neither the order of sessions nor that of merges changes a figure. Percentiles come from merged
 * histograms, since they could not be derived from each worker's own percentiles.
 */
#include "backtest/tally.hpp"

#include <algorithm>
#include <cstdlib>

namespace zizer::backtest {

namespace {

constexpr double kTicks = double(casino::Amount::kTicksPerUnit);
constexpr double kMicroseconds = 1e6;

// The histograms count whole values, so an amount held as a double is rounded to the nearest tick,
// halves away from zero.
std::int64_t ticks_of(double amount) { return std::llround(amount * kTicks); }

Summary::Quantiles quantiles(const Histogram& ticks) {
  const Spread s = spread(ticks.sorted());
  return {double(s.median) / kTicks, double(s.p90) / kTicks, double(s.p99) / kTicks,
          double(s.max) / kTicks};
}

}  // namespace

// Sessions that ended in an error or at the spin limit still enter the spins, results, wagers and
// law; only the won and lost means and edge74_ended_ leave them out.
void Tally::add(const SessionResult& session) {
  ++sessions_;
  // Taken from the casino's balance, not from the balance the strategy tracked, so a gap in the
  // books does not distort the result.
  const std::int64_t result = (session.casino_balance - initial_).ticks();
  switch (session.outcome) {
    case Outcome::won:
      ++won_;
      result_won_.add(result);
      break;
    case Outcome::lost:
      ++lost_;
      result_lost_.add(result);
      break;
    case Outcome::error:
      ++errors_;
      ++errors_by_message_[session.error];
      break;
    case Outcome::spin_limit:
      ++spin_limited_;
      break;
  }
  // Summary divides this sum by won + lost, so the same sessions must feed both.
  if (session.outcome == Outcome::won || session.outcome == Outcome::lost)
    edge74_ended_.add(session.edge74);
  spins_ += session.spins;
  spin_counts_.add(session.spins);
  drawdowns_.add(ticks_of(session.drawdown));
  results_.add(result);
  result_moments_.add(result);
  wagered_.add(session.wagered.ticks());
  edge74_.add(session.edge74);
  // Scaling the result by kEdgeParts puts both terms in one unit: a result of -3 ticks with 3 x
  // kEdgeParts of edge gives 0. They are joined per session because the standard error needs each
  // session's own square.
  law_.add(casino::kEdgeParts * result + session.edge74);

  // Causes may offset each other: gaps of 5 and -3 count as 5 and 3 by kind, but as 2 for the
  // session.
  std::int64_t gap = 0;
  for (std::size_t k = 0; k < kDifferences; ++k) {
    if (session.differed[k]) ++books_differ_[k];
    const std::int64_t size = std::abs(session.gap[k]);
    gap_by_kind_[k].add(size);
    gap_largest_by_kind_[k] = std::max(gap_largest_by_kind_[k], size);
    gap += session.gap[k];
  }
  gap_sum_.add(std::abs(gap));
  gap_largest_ = std::max(gap_largest_, std::abs(gap));
  for (std::size_t k = 0; k < kEngines; ++k) recoveries_[k] += session.recoveries[k];
  microseconds_.add(std::llround(session.seconds * kMicroseconds));
}

// Both tallies must start from the same initial balance: results are stored as differences from
// it, and initial_ itself is not compared or merged.
Tally& Tally::operator+=(const Tally& other) {
  sessions_ += other.sessions_;
  won_ += other.won_;
  lost_ += other.lost_;
  errors_ += other.errors_;
  spin_limited_ += other.spin_limited_;
  spins_ += other.spins_;
  spin_counts_.merge(other.spin_counts_);
  drawdowns_.merge(other.drawdowns_);
  results_.merge(other.results_);
  result_won_ += other.result_won_;
  result_lost_ += other.result_lost_;
  wagered_ += other.wagered_;
  edge74_ += other.edge74_;
  edge74_ended_ += other.edge74_ended_;
  result_moments_ += other.result_moments_;
  law_ += other.law_;
  for (std::size_t k = 0; k < kDifferences; ++k) {
    books_differ_[k] += other.books_differ_[k];
    gap_by_kind_[k] += other.gap_by_kind_[k];
    // A largest value merges by maximum; adding would report a gap no session had.
    gap_largest_by_kind_[k] = std::max(gap_largest_by_kind_[k], other.gap_largest_by_kind_[k]);
  }
  gap_sum_ += other.gap_sum_;
  gap_largest_ = std::max(gap_largest_, other.gap_largest_);
  for (std::size_t k = 0; k < kEngines; ++k) recoveries_[k] += other.recoveries_[k];
  for (const auto& [message, count] : other.errors_by_message_) errors_by_message_[message] += count;
  microseconds_ += other.microseconds_;
  return *this;
}

Summary::Summary(const Tally& t)
    : sessions(t.sessions_), won(t.won_), lost(t.lost_), errors(t.errors_),
      spin_limited(t.spin_limited_), spins_total(t.spins_),
      books_differ(t.books_differ_), recoveries(t.recoveries_),
      errors_by_message(t.errors_by_message_), seconds(t.microseconds_.to_double() / kMicroseconds) {
  spin_counts = t.spin_counts_.sorted();
  spins = spread(spin_counts);
  drawdown = quantiles(t.drawdowns_);
  result = quantiles(t.results_);
  for (const auto& [ticks, count] : t.results_.sorted()) result_counts.emplace_back(double(ticks) / kTicks, count);
  // Without sessions the means keep their zeros and the optional ones stay empty, which avoids
  // dividing by 0.
  if (sessions == 0) return;
  const double n = double(sessions);
  result_mean = t.result_moments_.sum() / kTicks / n;
  result_standard_error = t.result_moments_.standard_error() / kTicks;
  if (won > 0) won_mean = t.result_won_.to_double() / kTicks / double(won);
  if (lost > 0) lost_mean = t.result_lost_.to_double() / kTicks / double(lost);
  // Total over total, so long sessions weigh more: -1 in 10 spins and -1 in 90 give -0.02.
  if (spins_total > 0) result_per_spin = t.result_moments_.sum() / kTicks / double(spins_total);
  wagered_total = t.wagered_.to_double() / kTicks;
  wagered_mean = wagered_total / n;
  edge_total = casino::edge_in_units(t.edge74_.to_double());
  edge_mean = edge_total / n;
  if (won + lost > 0)
    edge_ended_mean = casino::edge_in_units(t.edge74_ended_.to_double()) / double(won + lost);
  const double error = t.law_.standard_error();
  law_standard_error = casino::edge_in_units(error);
  // Mean and error share a unit, so the ratio needs no conversion. The error is 0 below two
  // sessions, and z is then 0.
  law_z = error > 0 ? t.law_.mean() / error : 0;
  books_gap = {t.gap_sum_.to_double() / kTicks, double(t.gap_largest_) / kTicks};
  for (std::size_t k = 0; k < kDifferences; ++k)
    books_gap_by_kind[k] = {t.gap_by_kind_[k].to_double() / kTicks,
                            double(t.gap_largest_by_kind_[k]) / kTicks};
}

}  // namespace zizer::backtest
