// Many sessions of one plan, spread over threads: session i plays the table
// seeded first_seed + i, whatever thread plays it, so a backtest gives the
// same sessions for any thread count. The calling thread starts the run and
// then waits, watches and may stop it.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backtest/session.hpp"

namespace zizer::backtest {

// One session's figures, as the run keeps them.
struct SessionRow {
  double balance;
  double drawdown;
  long long spins;
  Outcome outcome;
  std::uint8_t differed;  // bit k: the books differed by Difference k
};

// What the sessions of a run add up to beyond their rows.
struct RunTotals {
  std::array<RecoveryTally, kEngines> recoveries{};
  std::map<std::string, long long> errors;  // what ended a session, and how often
  double seconds = 0;  // the strategy's own pauses, all sessions

  RunTotals& operator+=(const RunTotals& other);
};

class Backtest {
 public:
  // Sessions first_seed .. first_seed + sessions - 1 (std::invalid_argument
  // when the last seed passes 2**64 - 1). With `trace`, every settled round
  // of every session is kept.
  Backtest(SessionPlan plan, std::uint64_t first_seed, std::size_t sessions, bool trace = false);
  ~Backtest();
  Backtest(const Backtest&) = delete;
  Backtest& operator=(const Backtest&) = delete;

  // Starts `threads` workers (0: one per core), at most one per session.
  void start(unsigned threads);
  // Waits up to `timeout` for every session to be played; true once they are.
  bool wait_for(std::chrono::milliseconds timeout);
  std::size_t played() const { return played_.load(); }
  unsigned threads() const { return unsigned(workers_.size()); }
  // Asks the workers to stop after their current spin and waits for them.
  void stop();

  // After the run: one row per session, in seed order, and the totals.
  const std::vector<SessionRow>& rows() const { return rows_; }
  const RunTotals& totals() const { return totals_; }
  const std::vector<std::vector<casino::Settlement>>& traces() const { return traces_; }

 private:
  static constexpr std::size_t kBlock = casino::Mersenne::kSideBySide;

  void work();

  const SessionPlan plan_;
  const std::uint64_t first_seed_;
  const bool trace_;
  std::vector<SessionRow> rows_;
  std::vector<std::vector<casino::Settlement>> traces_;
  RunTotals totals_;
  // Each on a cache line of its own: every thread reads the stop flag at every
  // step and moves the counters after every session.
  alignas(64) std::atomic<std::size_t> next_{0};
  alignas(64) std::atomic<std::size_t> played_{0};
  alignas(64) std::atomic<bool> stop_{false};
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::size_t running_ = 0;
};

// Percentiles by nearest rank: the p-th is the smallest value that at least
// p% of the values do not exceed.
struct Spread {
  double median = 0, p90 = 0, p99 = 0, max = 0;
};
Spread spread(std::vector<double> values);

struct Summary {
  std::size_t sessions = 0, won = 0, lost = 0, errors = 0;
  long long spins_total = 0;
  Spread spins, drawdown;
  std::array<std::size_t, kDifferences> books_differ{};  // sessions, by kind
};
Summary summarize(const std::vector<SessionRow>& rows);

}  // namespace zizer::backtest
