// The runtime's own random generator (a Mersenne Twister, MT19937) with its
// seeding from an integer and its draws, so that the simulated casino's wheel
// gives, for every seed, the results that random.Random(seed) gives.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zizer::casino {

class Mersenne {
 public:
  // random.Random(seed) for a seed 0 to 2**64 - 1.
  explicit Mersenne(std::uint64_t seed);
  // Seeded with the 32-bit words of a larger integer, least significant first
  // (random.Random(sum of word_i * 2**(32 i))); the last word is not 0.
  explicit Mersenne(std::span<const std::uint32_t> key);

  std::uint32_t next();              // 32 random bits
  std::uint32_t bits(int k);         // getrandbits(k), 1 <= k <= 32
  std::uint32_t below(std::uint32_t n);  // randrange(n), n >= 1
  double random();                   // random(): 53 bits in [0, 1)

 private:
  static constexpr int kStates = 624;
  void seed_by_array(std::span<const std::uint32_t> key);
  void twist();

  std::array<std::uint32_t, kStates> state_{};
  int index_ = kStates;
};

}  // namespace zizer::casino
