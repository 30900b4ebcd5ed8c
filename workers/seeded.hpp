// A run of sessions at the casino's seeded tables on the worker pool, as the
// backtest and the ceiling's player play them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "casino/table.hpp"
#include "workers/workers.hpp"

namespace zizer::workers {

// Runs a worker's share of jobs that are sessions at casino tables, job i at
// the table seeded first_seed + i: the jobs are taken a block at a time and
// the block's generators seeded side by side. play(i, draws) plays job i and
// answers whether to go on; each job it plays is reported done.
template <typename Play>
void play_seeded(Workers& workers, std::uint64_t first_seed, const casino::Timing& timing, Play play) {
  constexpr std::size_t kBlock = casino::Mersenne::kSideBySide;
  std::array<casino::TableDraws, kBlock> draws;
  for (Workers::Jobs block = workers.next(kBlock); block.count > 0; block = workers.next(kBlock)) {
    casino::seed_tables(first_seed + block.first, timing, {draws.data(), block.count});
    for (std::size_t k = 0; k < block.count; ++k) {
      if (!play(block.first + k, draws[k])) return;
      workers.done();
    }
  }
}

}  // namespace zizer::workers
