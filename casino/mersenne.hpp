// The runtime's own random generator (a Mersenne Twister, MT19937) with its
// seeding from an integer and its draws, so that the simulated casino's wheel
// gives, for every seed, the results that random.Random(seed) gives.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zizer::casino {

class Mersenne {
 public:
  // A seed as the runtime takes it: the 32-bit words of an integer, least
  // significant first, the last one not 0 (a seed 0 has the one word 0).
  using Key = std::span<const std::uint32_t>;
  struct SeedWords {
    std::array<std::uint32_t, 2> words;
    std::size_t size;
    Key key() const { return {words.data(), size}; }
  };
  static SeedWords words_of(std::uint64_t seed);

  // Generators seeded side by side: the seeding is a long chain of
  // multiplications, and independent chains overlap.
  static constexpr std::size_t kSideBySide = 16;

  // Unseeded: a generator for seed_all to seed.
  Mersenne() = default;
  // random.Random(seed) for a seed 0 to 2**64 - 1.
  explicit Mersenne(std::uint64_t seed);
  // random.Random(sum of key_i * 2**(32 i)).
  explicit Mersenne(Key key);
  // *out[i] becomes Mersenne(keys[i]) for every i (the same size).
  static void seed_all(std::span<const Key> keys, std::span<Mersenne* const> out);

  std::uint32_t next() {  // 32 random bits
    if (index_ == twisted_) twist_more();
    std::uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
  }
  std::uint32_t bits(int k) { return next() >> (32 - k); }  // getrandbits(k), 1 <= k <= 32
  std::uint32_t below(std::uint32_t n) {  // randrange(n), n >= 1
    // Draws of n's bit length until one falls below n.
    const int k = std::bit_width(n);
    std::uint32_t r = bits(k);
    while (r >= n) r = bits(k);
    return r;
  }
  double random() {  // random(): 53 bits in [0, 1)
    const std::uint32_t a = next() >> 5, b = next() >> 6;
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
  }

 private:
  static constexpr int kStates = 624;
  // The state is twisted a block at a time, as the draws reach it: twisting
  // in order, a block at a time, gives the state that one twist gives.
  static constexpr int kTwistBlock = 16;
  void twist_more();

  std::array<std::uint32_t, kStates> state_{};
  int index_ = kStates;    // the next state word drawn
  int twisted_ = kStates;  // words before it are twisted for this round
};

}  // namespace zizer::casino
