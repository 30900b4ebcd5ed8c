#include "ceiling/player.hpp"

#include <limits>
#include <stdexcept>

#include "casino/chips.hpp"
#include "casino/host.hpp"
#include "casino/table.hpp"

namespace zizer::ceiling {

PlayedSession play_session(const Ceiling& ceiling, std::uint64_t seed, const std::atomic<bool>* stop) {
  std::vector<Amount> values;
  for (const casino::Listed& chip : ceiling.table().chips) values.push_back(chip.amount);
  const casino::ChipSet chips(values);
  const Grid& grid = ceiling.grid();
  casino::Table table(seed);
  table.set_balance(grid.balance(grid.start));
  PlayedSession session;
  std::vector<casino::ChipRun> runs;
  while (table.balance() < grid.target) {
    if (stop && *stop) throw casino::Interrupted();
    const std::optional<Play> play = ceiling.play(grid.index(table.balance()));
    if (!play) return session;
    table.can_I_bet();
    // Every chip is a whole multiple of the smallest: the chips make every stake.
    chips.greedy(play->stake, runs);
    for (const casino::ChipRun& run : runs) {
      table.select_chip(chips.chips()[run.chip]);
      for (long long k = 0; k < run.count; ++k) table.place(play->spot);
    }
    table.bet_time_closed(ceiling.la_partage());
    ++session.spins;
  }
  session.won = true;
  return session;
}

PlayedRun::PlayedRun(const Ceiling& ceiling, std::uint64_t first_seed, std::size_t sessions)
    : ceiling_(ceiling), first_seed_(first_seed), workers_(sessions) {
  if (sessions > 0 && first_seed > std::numeric_limits<std::uint64_t>::max() - (sessions - 1))
    throw std::invalid_argument("the last session's seed would pass 2**64 - 1");
  result_.sessions = sessions;
}

void PlayedRun::start(unsigned threads) {
  workers_.start(threads, [this] { work(); });
}

void PlayedRun::work() {
  Played mine;
  for (backtest::Workers::Jobs job = workers_.next(); job.count > 0; job = workers_.next()) {
    const PlayedSession session = play_session(ceiling_, first_seed_ + job.first, &workers_.stopping());
    mine.won += session.won;
    mine.spins += session.spins;
    workers_.done();
  }
  std::lock_guard lock(workers_.totals_mutex());
  result_.won += mine.won;
  result_.spins += mine.spins;
}

}  // namespace zizer::ceiling
