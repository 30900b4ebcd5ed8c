#include "campaign/run.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "casino/table.hpp"

namespace zizer::campaign {

namespace {

constexpr double kBins = 2000;  // bins in the bands' reach
// A worker adds its tally to the run's once its campaigns have added this many
// values to its bands, so that the run holds about one tally's distinct
// values, not one for every thread.
constexpr std::size_t kFlush = std::size_t(1) << 12;

// The rules of a run, checked with everything else it is given before it
// holds anything: the rules, the paths, and the campaigns x K tables, refused
// when they pass 2**64 - 1 seeds after the first (casino::check_seeds).
Rules checked(const Rules& rules, const casino::Timing& timing, std::uint64_t first_seed,
              std::size_t campaigns, std::size_t paths) {
  check_rules(rules);
  casino::check_timing(timing);
  if (paths > kMaxPaths)
    throw std::invalid_argument("a run keeps the balances of " + std::to_string(kMaxPaths) +
                                " campaigns at most");
  if (campaigns > std::numeric_limits<std::size_t>::max() / rules.sessions)
    throw std::invalid_argument("the last session's seed would pass 2**64 - 1");
  casino::check_seeds(first_seed, campaigns * rules.sessions);
  return rules;
}

}  // namespace

Amount band_of(Amount bankroll, double goal, std::size_t sessions) {
  const double reach = bankroll.to_double() + double(sessions) * goal;
  const double cents = std::ceil(reach / kBins * 100);
  return Amount::cents(cents >= 1 && cents < 1e15 ? std::int64_t(cents) : 1);
}

CampaignRun::CampaignRun(backtest::SessionPlan plan, Rules rules, std::uint64_t first_seed,
                         std::size_t campaigns, bool rows, std::size_t paths)
    : plan_(std::move(plan)), rules_(checked(rules, plan_.table.timing, first_seed, campaigns, paths)),
      first_seed_(first_seed),
      tally_(plan_.casino_balance, rules.sessions, band()),
      paths_(std::min(paths, campaigns)),
      rows_(campaigns, rows ? workers::RowWindow<CampaignRow>::kDefaultWindow : 0),
      workers_(campaigns) {}

void CampaignRun::work() {
  constexpr std::size_t kBlock = casino::Mersenne::kSideBySide;
  const std::size_t sessions = rules_.sessions;
  Tally tally(plan_.casino_balance, sessions, band());
  backtest::SessionPlan plan = plan_;  // its balance is each session's own
  backtest::Seat seat(plan);
  const std::atomic<bool>& stop = workers_.stopping();
  std::array<casino::TableDraws, kBlock> draws;
  std::vector<Amount> balances;
  const std::int64_t flush_after = std::int64_t(kFlush / band_sessions(sessions).size());
  for (workers::Workers::Jobs job = workers_.next(); job.count > 0; job = workers_.next()) {
    const std::size_t c = job.first;
    if (rows_.keeps_rows() && !rows_.wait_for_room(c, workers_)) return;
    const std::uint64_t first_seed = first_seed_ + std::uint64_t(c) * sessions;
    std::size_t seeded = 0;  // sessions k < seeded have their tables in draws[k % kBlock]
    auto play = [&](std::size_t k, Amount balance) {
      if (k == seeded) {
        // The next block of the campaign's tables, seeded side by side as it is reached.
        const std::size_t count = std::min(kBlock, sessions - k);
        casino::seed_tables(first_seed + k, plan.table.timing, {draws.data(), count});
        seeded += count;
      }
      plan.casino_balance = balance;
      plan.money.initial_balance = k == 0 ? plan_.money.initial_balance : money_of(balance);
      backtest::SessionResult result = backtest::play_session(plan, draws[k % kBlock], seat, &stop);
      if (result.outcome == backtest::Outcome::error) tally.add_error(result.error);
      return result;
    };
    const Campaign campaign = play_campaign(rules_, plan_.casino_balance, play, balances);
    tally.add(campaign, balances);
    if (tally.campaigns() >= flush_after) flush(tally);
    if (c < paths_.size()) paths_[c] = balances;
    if (rows_.keeps_rows()) rows_.keep(c, {c, campaign});
    workers_.done();
  }
  flush(tally);
}

void CampaignRun::flush(Tally& tally) {
  {
    std::lock_guard lock(workers_.totals_mutex());
    tally_ += tally;
  }
  tally = Tally(plan_.casino_balance, rules_.sessions, band());
}

const Tally& CampaignRun::tally() const {
  workers_.rethrow();
  return tally_;
}

}  // namespace zizer::campaign
