// Many campaigns of one plan, spread over threads, the sessions of a campaign
// played one after another by one worker: session k of campaign c plays the
// table seeded first_seed + c * K + k, whatever thread plays it, so that a
// run gives the same campaigns, and the same figures, for any thread count,
// and a campaign of one session at seed S is the backtest's session at S. The
// calling thread starts the run and then waits, watches and may stop it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backtest/session.hpp"
#include "campaign/campaign.hpp"
#include "campaign/tally.hpp"
#include "workers/window.hpp"
#include "workers/workers.hpp"

namespace zizer::campaign {

// A campaign's figures, for a caller that asked for them.
struct CampaignRow {
  std::size_t index = 0;
  Campaign campaign;
};

// The most campaigns whose balances a run keeps session by session (`paths`).
inline constexpr std::size_t kMaxPaths = 10'000;

// The bands' bins for campaigns of `sessions` sessions from `bankroll` with
// a goal of `goal` a session: a 2000th of the bankroll and K goals (the
// balances' reach), rounded up to a cent.
Amount band_of(Amount bankroll, double goal, std::size_t sessions);

class CampaignRun {
 public:
  // Campaigns 0 .. campaigns - 1 of `plan`, whose casino balance is the
  // bankroll. Throws std::invalid_argument, before it holds anything, for
  // rules that check_rules refuses, more than kMaxPaths paths, and when the
  // last session's seed, first_seed + campaigns * K - 1, passes 2**64 - 1.
  // With `rows`, each campaign's row is kept for take_rows; `paths`: the
  // balance after each session of campaigns 0 .. paths - 1.
  CampaignRun(backtest::SessionPlan plan, Rules rules, std::uint64_t first_seed,
              std::size_t campaigns, bool rows = false, std::size_t paths = 0);
  CampaignRun(const CampaignRun&) = delete;
  CampaignRun& operator=(const CampaignRun&) = delete;

  // Starts `threads` workers (0: one per core), at most one per campaign.
  void start(unsigned threads) { workers_.start(threads, [this] { work(); }); }
  // Waits up to `timeout` for every campaign; true once they are played.
  // Returns early when rows are waiting to be taken.
  bool wait_for(std::chrono::milliseconds timeout) { return workers_.wait_for(timeout); }
  std::size_t played() const { return workers_.played(); }  // campaigns
  unsigned threads() const { return workers_.threads(); }
  // Asks the workers to stop after their current spin and waits for them.
  void stop() { workers_.stop(); }
  // The rows played since the last call, in campaign order; the workers play
  // at most a window of campaigns ahead of them.
  std::vector<CampaignRow> take_rows() { return rows_.take(); }

  // After the run (rethrows what stopped a worker other than a stop).
  const Tally& tally() const;
  const std::vector<std::vector<Amount>>& paths() const { return paths_; }
  const Rules& rules() const { return rules_; }
  Amount bankroll() const { return plan_.casino_balance; }
  // The bands' bins (band_of).
  Amount band() const { return band_of(plan_.casino_balance, plan_.money.goal.value(), rules_.sessions); }

 private:
  void work();
  void flush(Tally& tally);  // adds a worker's tally to the run's and empties it

  const backtest::SessionPlan plan_;
  const Rules rules_;
  const std::uint64_t first_seed_;
  Tally tally_;
  std::vector<std::vector<Amount>> paths_;  // each written by the worker of its campaign
  workers::RowWindow<CampaignRow> rows_;
  workers::Workers workers_;  // last: its threads end before the rest goes
};

}  // namespace zizer::campaign
