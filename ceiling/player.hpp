// The ceiling's play table played at the simulated casino: a small player of
// its own beside the strategy's. Session i sits at the table seeded
// first_seed + i (the table the backtest's session i plays) with the initial
// balance and, each round, stakes the play of its balance with the table's
// chips (largest first) on the play's spot, until the balance reaches the
// target (won) or holds no play (lost: less than a chip above the floor).
#pragma once

#include <chrono>
#include <cstdint>

#include "casino/chips.hpp"
#include "casino/table.hpp"
#include "ceiling/ceiling.hpp"
#include "workers/workers.hpp"

namespace zizer::ceiling {

struct PlayedSession {
  bool won = false;
  long long spins = 0;
};

// What a player keeps from one session to the next: the table's chips, the
// table and the chips of a stake.
class Seat {
 public:
  explicit Seat(const Ceiling& ceiling);

  // Plays the session at the table of `draws` (casino::seed_tables). Throws
  // casino::Interrupted once `stop` is raised.
  PlayedSession play(const casino::TableDraws& draws, const std::atomic<bool>* stop = nullptr);

 private:
  const Ceiling& ceiling_;
  casino::ChipSet chips_;
  casino::Table table_;
  std::vector<casino::ChipRun> runs_;
};

// The session at the table seeded `seed`, at a seat of its own.
PlayedSession play_session(const Ceiling& ceiling, std::uint64_t seed,
                           const std::atomic<bool>* stop = nullptr);

struct Played {
  std::size_t sessions = 0, won = 0;
  long long spins = 0;
};

// Sessions first_seed .. first_seed + sessions - 1 over threads.
class PlayedRun {
 public:
  // std::invalid_argument when the last seed passes 2**64 - 1.
  PlayedRun(const Ceiling& ceiling, std::uint64_t first_seed, std::size_t sessions);

  void start(unsigned threads);  // 0: one per core
  bool wait_for(std::chrono::milliseconds timeout) { return workers_.wait_for(timeout); }
  std::size_t played() const { return workers_.played(); }
  unsigned threads() const { return workers_.threads(); }
  void stop() { workers_.stop(); }
  // After the run (rethrows what stopped a worker other than a stop).
  const Played& result() const {
    workers_.rethrow();
    return result_;
  }

 private:
  void work();

  const Ceiling& ceiling_;
  const std::uint64_t first_seed_;
  Played result_;
  workers::Workers workers_;  // last: its threads end before the rest goes
};

}  // namespace zizer::ceiling
