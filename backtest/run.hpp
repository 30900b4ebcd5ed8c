// Many sessions of one plan, spread over threads: session i plays the table
// seeded first_seed + i, whatever thread plays it, so a backtest gives the
// same sessions for any thread count. The calling thread starts the run and
// then waits, watches and may stop it.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "backtest/session.hpp"
#include "backtest/tally.hpp"
#include "workers/window.hpp"
#include "workers/workers.hpp"

namespace zizer::backtest {

// One session's figures, for a caller that asked for them.
struct SessionRow {
  std::uint64_t seed = 0;
  Outcome outcome = Outcome::error;
  double balance = 0;  // the strategy's tracked balance at the end
  long long spins = 0;
  casino::Amount wagered, even_money_wagered, casino_balance;
  std::int64_t edge74 = 0;
};

class Backtest {
 public:
  // Sessions first_seed .. first_seed + sessions - 1 (std::invalid_argument
  // when the last seed passes 2**64 - 1). With `rows`, each session's row is
  // kept for take_rows; with `trace`, every settled round of every session.
  Backtest(SessionPlan plan, std::uint64_t first_seed, std::size_t sessions, bool rows = false,
           bool trace = false);
  Backtest(const Backtest&) = delete;
  Backtest& operator=(const Backtest&) = delete;

  // Starts `threads` workers (0: one per core), at most one per session.
  void start(unsigned threads) { workers_.start(threads, [this] { work(); }); }
  // Waits up to `timeout` for every session to be played; true once they
  // are. Returns early when rows are waiting to be taken.
  bool wait_for(std::chrono::milliseconds timeout) { return workers_.wait_for(timeout); }
  std::size_t played() const { return workers_.played(); }
  unsigned threads() const { return workers_.threads(); }
  // Asks the workers to stop after their current spin and waits for them.
  void stop() { workers_.stop(); }
  // The rows played since the last call, in seed order. The workers play at
  // most a window of sessions ahead of the rows taken, so that the rows of a
  // long run need not all be held at once.
  std::vector<SessionRow> take_rows() { return rows_.take(); }

  // After the run: what the sessions add up to (rethrows what stopped a
  // worker other than a stop), and the traces.
  const Tally& tally() const;
  const std::vector<std::vector<casino::Settlement>>& traces() const { return traces_; }

 private:
  void work();
  void keep_row(std::size_t session, const SessionResult& result);

  const SessionPlan plan_;
  const std::uint64_t first_seed_;
  std::vector<std::vector<casino::Settlement>> traces_;
  Tally tally_;
  workers::RowWindow<SessionRow> rows_;  // the rows not yet taken
  workers::Workers workers_;  // last: its threads end before the rest goes
};

}  // namespace zizer::backtest
