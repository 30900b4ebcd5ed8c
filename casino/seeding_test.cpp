// The generators seeded side by side and twisted a block at a time, against
// the runtime's MT19937 written out word by word as its C code has it
// (init_genrand, init_by_array, genrand_uint32): the same draws for seeds of
// every width, in batches that mix widths, and for tables with and without
// their timing generator. ZIZER_SEEDING_SEEDS sets how many random seeds the
// long check draws (the test command: 20,000).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "casino/mersenne.hpp"
#include "casino/table.hpp"

namespace zizer::casino {
namespace {

constexpr int kDraws = 1300;  // past the second twist of the state

// The runtime's generator, one word at a time.
class Reference {
 public:
  explicit Reference(std::span<const std::uint32_t> key) {
    mt_[0] = 19650218U;
    for (int i = 1; i < kN; ++i)
      mt_[i] = 1812433253U * (mt_[i - 1] ^ (mt_[i - 1] >> 30)) + std::uint32_t(i);
    int i = 1;
    std::size_t j = 0;
    for (std::size_t k = key.size() > kN ? key.size() : kN; k > 0; --k) {
      mt_[i] = (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1664525U)) + key[j] + std::uint32_t(j);
      ++i;
      ++j;
      if (i >= kN) {
        mt_[0] = mt_[kN - 1];
        i = 1;
      }
      if (j >= key.size()) j = 0;
    }
    for (int k = kN - 1; k > 0; --k) {
      mt_[i] = (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1566083941U)) - std::uint32_t(i);
      ++i;
      if (i >= kN) {
        mt_[0] = mt_[kN - 1];
        i = 1;
      }
    }
    mt_[0] = 0x80000000U;
  }

  std::uint32_t next() {
    if (index_ >= kN) {
      for (int k = 0; k < kN; ++k) {
        const std::uint32_t y = (mt_[k] & 0x80000000U) | (mt_[(k + 1) % kN] & 0x7fffffffU);
        mt_[k] = mt_[(k + 397) % kN] ^ (y >> 1) ^ ((y & 1U) ? 0x9908b0dfU : 0U);
      }
      index_ = 0;
    }
    std::uint32_t y = mt_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
  }

 private:
  static constexpr int kN = 624;
  std::array<std::uint32_t, kN> mt_{};
  int index_ = kN;
};

// The runtime's key for a seed: its 32-bit words, least significant first.
std::vector<std::uint32_t> key_of(std::uint64_t seed) {
  if (seed >> 32) return {std::uint32_t(seed), std::uint32_t(seed >> 32)};
  return {std::uint32_t(seed)};
}

// Seeds the keys side by side and checks every generator's draws.
void expect_reference_draws(const std::vector<std::vector<std::uint32_t>>& keys) {
  std::vector<Mersenne> generators(keys.size());
  std::vector<Mersenne*> out;
  std::vector<Mersenne::Key> spans;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    out.push_back(&generators[i]);
    spans.emplace_back(keys[i]);
  }
  Mersenne::seed_all(spans, out);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Reference reference(keys[i]);
    for (int d = 0; d < kDraws; ++d) {
      const std::uint32_t expected = reference.next(), drawn = generators[i].next();
      if (drawn != expected) {
        ADD_FAILURE() << "key " << i << " of " << keys.size() << " (" << keys[i].size()
                      << " words, first " << keys[i][0] << "): draw " << d << " is " << drawn
                      << ", the runtime's " << expected;
        return;
      }
    }
  }
}

std::vector<std::vector<std::uint32_t>> seeds_from(std::uint64_t first, std::size_t count) {
  std::vector<std::vector<std::uint32_t>> keys;
  for (std::size_t i = 0; i < count; ++i) keys.push_back(key_of(first + i));
  return keys;
}

TEST(Seeding, ConsecutiveSeedsOfEveryWidth) {
  expect_reference_draws(seeds_from(0, 4096));
  // Batches that straddle 2**32, where a seed's key gains its second word.
  expect_reference_draws(seeds_from((std::uint64_t(1) << 32) - 1003, 2000));
  expect_reference_draws(seeds_from(std::numeric_limits<std::uint64_t>::max() - 2047, 2048));
}

TEST(Seeding, KeysOfAnyLengthAndLengthsMixedInOneBatch) {
  std::mt19937_64 words(20261222);
  std::vector<std::vector<std::uint32_t>> keys;
  for (std::size_t length : {1, 3, 2, 3, 623, 624, 625, 1000, 1, 2}) {
    std::vector<std::uint32_t> key(length);
    for (std::uint32_t& word : key) word = std::uint32_t(words());
    key.back() |= 1U;  // the last word is not 0
    keys.push_back(key);
  }
  expect_reference_draws(keys);
}

TEST(Seeding, RandomSeeds) {
  const char* asked = std::getenv("ZIZER_SEEDING_SEEDS");
  const std::size_t count = asked ? std::stoull(asked) : 20000;
  std::mt19937_64 seeds(7);
  std::vector<std::vector<std::uint32_t>> keys;
  for (std::size_t i = 0; i < count; ++i) {
    // Every width: a seed shifted right by 0 to 63 bits.
    keys.push_back(key_of(seeds() >> (i % 64)));
    if (keys.size() == 4096 || i + 1 == count) {
      expect_reference_draws(keys);
      keys.clear();
    }
  }
}

// Tables opened from generators seeded side by side play as tables seeded
// one by one, the timing draws included; a table opened afresh plays as new.
TEST(Seeding, TablesSeededSideBySideAndReopened) {
  const Timing timing{0.3, 0.2};
  const std::uint64_t first = (std::uint64_t(1) << 32) - 7;  // both key widths
  std::vector<TableDraws> draws(40);
  seed_tables(first, timing, draws);
  Table reused(0, timing);
  for (std::size_t i = 0; i < draws.size(); ++i) {
    Table alone(first + i, timing);
    reused.reopen(draws[i]);
    for (int pass = 0; pass < 300; ++pass) {
      ASSERT_EQ(reused.can_I_bet(), alone.can_I_bet()) << i << " pass " << pass;
      ASSERT_EQ(reused.bet_time_closed(false), alone.bet_time_closed(false)) << i;
      ASSERT_EQ(reused.result(1), alone.result(1)) << i;
      ASSERT_EQ(reused.round(), alone.round()) << i;
    }
  }
  std::vector<TableDraws> plain(1);
  seed_tables(5, {}, plain);
  EXPECT_FALSE(plain[0].timing);
  EXPECT_THROW(reused.reopen(plain[0]), std::invalid_argument);  // not its timing's generators
}

// A run's tables take the seeds up to 2**64 - 1 and no further.
TEST(Seeding, RunsEndAtTheLastSeed) {
  constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
  struct Run {
    std::uint64_t first_seed;
    std::size_t tables;
    bool fits;
  };
  for (const Run& run : {Run{kLast, 0, true}, Run{kLast, 1, true}, Run{kLast - 9, 10, true},
                         Run{1, std::numeric_limits<std::size_t>::max(), true},
                         Run{kLast, 2, false}, Run{kLast - 9, 11, false},
                         Run{2, std::numeric_limits<std::size_t>::max(), false}}) {
    if (run.fits)
      EXPECT_NO_THROW(check_seeds(run.first_seed, run.tables)) << run.first_seed << " " << run.tables;
    else
      EXPECT_THROW(check_seeds(run.first_seed, run.tables), std::invalid_argument)
          << run.first_seed << " " << run.tables;
  }
}

}  // namespace
}  // namespace zizer::casino
