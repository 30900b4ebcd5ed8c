/*
 * Plays sessions round by round, looking up the current balance's play in the ceiling and staking
 * it until the target is reached or no play is left. A run spreads the seeds over workers; each
 * keeps its own seat and tally, so threads share only the ceiling and the final totals.
 */
#include "ceiling/player.hpp"

#include "casino/interrupted.hpp"
#include "workers/seeded.hpp"

namespace zizer::ceiling {

Seat::Seat(const Ceiling& ceiling)
    : ceiling_(ceiling), chips_(casino::chip_amounts(ceiling.table())), table_(casino::table_draws(0), {}) {}

PlayedSession Seat::play(const casino::TableDraws& draws, const std::atomic<bool>* stop) {
  const Grid& grid = ceiling_.grid();
  // The table is reused between sessions, so both its draws and its balance are set anew.
  table_.reopen(draws);
  table_.set_balance(grid.balance(grid.start));
  PlayedSession session;
  while (table_.balance() < grid.target) {
    if (stop && *stop) throw casino::Interrupted();
    const std::optional<Play> play = ceiling_.play(grid.index(table_.balance()));
    // Lost, with the spins so far: starting 0.05 above the floor with 0.1 chips gives 0 spins.
    if (!play) return session;
    table_.can_I_bet();
    // Every chip is a whole multiple of the smallest: the chips make every stake.
    chips_.greedy(play->stake, runs_);
    for (const casino::ChipRun& run : runs_) {
      table_.select_chip(chips_.chips()[run.chip]);
      for (long long k = 0; k < run.count; ++k) table_.place(play->spot);
    }
    table_.bet_time_closed(ceiling_.la_partage());
    ++session.spins;
  }
  session.won = true;
  return session;
}

PlayedSession play_session(const Ceiling& ceiling, std::uint64_t seed, const std::atomic<bool>* stop) {
  return Seat(ceiling).play(casino::table_draws(seed), stop);
}

PlayedRun::PlayedRun(const Ceiling& ceiling, std::uint64_t first_seed, std::size_t sessions)
    : ceiling_(ceiling), first_seed_(first_seed), workers_(sessions) {
  casino::check_seeds(first_seed, sessions);
  // The number asked for, set before any is played; played() tells the progress.
  result_.sessions = sessions;
}

void PlayedRun::start(unsigned threads) {
  workers_.start(threads, [this] { work(); });
}

void PlayedRun::work() {
  Played mine;
  Seat seat(ceiling_);
  workers::play_seeded(workers_, first_seed_, {}, [&](std::size_t, const casino::TableDraws& draws) {
    // The stop flag is read before each spin, so a stop need not wait for the session's end.
    const PlayedSession session = seat.play(draws, &workers_.stopping());
    mine.won += session.won;
    mine.spins += session.spins;
    return true;
  });
  // Locked once per worker, after its sessions, not once per session.
  std::lock_guard lock(workers_.totals_mutex());
  result_.won += mine.won;
  result_.spins += mine.spins;
}

}  // namespace zizer::ceiling
