// One session of the strategy as the player set it up, played natively: the
// real session driver and both real recovery engines at a table of the
// simulated casino, on a virtual clock, with the books checked throughout.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "backtest/books.hpp"
#include "backtest/strategy_setup.hpp"
#include "casino/host.hpp"
#include "strategy/session/driver.hpp"
#include "strategy/session/handover.hpp"

namespace zizer::backtest {

// The table a session plays at, with the names the host would pass.
struct TableSetup {
  std::string casino, table;
  casino::Placement placement = casino::Placement::old_way;
  casino::Timing timing;
  bool la_partage = false;  // a zero gives back half of every even-money stake
  casino::PayoutRatios payouts = casino::kWheelPayouts;  // what the table pays
};

// The spins after which a session that has not ended is ended: far above the
// longest session of the default money (597 spins in 1,000,000 sessions, 863
// with half the betting windows missed and half the results late), so that
// only a session that might not end (betting windows nearly always missed, a
// goal thousands of stakes away) reaches it.
inline constexpr long long kDefaultSpinLimit = 100'000;

struct SessionPlan {
  StrategySetup strategy;
  session::SessionMoney money;
  casino::Amount casino_balance;  // the casino's balance at the start: the initial balance
  TableSetup table;
  long long spin_limit = kDefaultSpinLimit;  // 0: none
};

// spin_limit: the session had settled plan.spin_limit rounds without ending.
enum class Outcome : std::uint8_t { won, lost, error, spin_limit };
// How many outcomes there are: the size of a count of sessions by Outcome.
inline constexpr std::size_t kOutcomeCount = std::size_t(Outcome::spin_limit) + 1;

// How the recoveries of one engine ran and ended.
struct RecoveryTally {
  long long runs = 0;
  long long won_back = 0;     // the engine won its target back: the session went on
  long long loss_limit = 0;   // it stopped: the next wager would pass the loss limit
  long long table_limit = 0;  // it stopped: a unit above the table's maximum
  long long errors = 0;       // an error ended it (and the session)
  long long spin_limit = 0;   // the session's spin limit ended it (and the session)

  RecoveryTally& operator+=(const RecoveryTally& other);
};

// The recovery engines' tallies, by session::Engine.
inline constexpr std::size_t kEngines = std::size(session::kEngines);

struct SessionResult {
  Outcome outcome = Outcome::error;
  double balance = 0;   // the tracked balance at the end; after an error, at the last graph point
  long long spins = 0;  // rounds the table settled
  double drawdown = 0;  // deepest fall of the tracked balance below the initial balance
  double seconds = 0;   // the strategy's own pauses, on the virtual clock
  // The casino's balance at the end, with any chips still on the layout (a
  // wager whose result came after the session ended) counted back.
  casino::Amount casino_balance;
  casino::Amount wagered;             // every chip that stood on a settled round
  casino::Amount even_money_wagered;  // the even-money chips among them
  std::int64_t edge74 = 0;  // the house edge they paid in expectation (casino::kEdgeParts)
  std::array<bool, kDifferences> differed{};
  std::array<std::int64_t, kDifferences> gap{};  // the books' gap at the end, by cause
  std::array<RecoveryTally, kEngines> recoveries{};
  std::string error;  // what ended the session, for an error
};

// What a worker keeps from one session of a plan to the next, its storage
// reused: the table (opened afresh for every session), the host on it with
// the chips' plans, the session's list of results.
class Seat {
 public:
  explicit Seat(const SessionPlan& plan);
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;

 private:
  friend SessionResult play_session(const SessionPlan&, const casino::TableDraws&, Seat&,
                                    const std::atomic<bool>*, std::vector<casino::Settlement>*);

  casino::Table table_;
  casino::NativeTableHost host_;
  std::vector<int> results_;
};

// Plays the session at the table whose generators casino::seed_tables gave
// for a seed and the plan's timing, on a seat of the plan. `trace`, when
// given, gets every settled round. Throws casino::Interrupted once `stop` is
// raised.
SessionResult play_session(const SessionPlan& plan, const casino::TableDraws& draws, Seat& seat,
                           const std::atomic<bool>* stop = nullptr,
                           std::vector<casino::Settlement>* trace = nullptr);

}  // namespace zizer::backtest
