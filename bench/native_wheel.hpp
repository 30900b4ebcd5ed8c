// A fast native wheel for the benchmark: xoshiro256** drawing each result
// 0 to 36 with equal chances (Lemire's unbiased range reduction on the whole
// 64-bit output, one output per result, so that drawing takes no branch
// that the results could make hard to predict).
#pragma once

#include <cstdint>

#include "strategy/simulation/model.hpp"

namespace zizer::bench {

class NativeWheel {
 public:
  explicit NativeWheel(std::uint64_t seed) {
    for (auto& word : state_) word = seed = splitmix64(seed);
  }

  int spin() {
    ++spins_;
    unsigned __int128 product = static_cast<unsigned __int128>(next()) * 37;
    // An output whose product's low half falls below 2**64 mod 37 is drawn
    // again (12 outputs in 2**64).
    constexpr std::uint64_t kThreshold = std::uint64_t(-37) % 37;
    while (std::uint64_t(product) < kThreshold) [[unlikely]]
      product = static_cast<unsigned __int128>(next()) * 37;
    return int(product >> 64);
  }

  // Never asked: every result is a wheel number.
  bool contains(simulation::NumberSet) const { return false; }

  std::uint64_t spins() const { return spins_; }

 private:
  static std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }

  std::uint64_t state_[4];
  std::uint64_t spins_ = 0;
};

}  // namespace zizer::bench
