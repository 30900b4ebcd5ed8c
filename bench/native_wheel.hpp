// A fast native wheel for the benchmark: xoshiro256** drawing each result
// 0 to 36 with equal chances (Lemire's unbiased range reduction).
#pragma once

#include <cstdint>

#include "strategy/simulation/simulator.hpp"

namespace zizer::bench {

class NativeWheel {
 public:
  explicit NativeWheel(std::uint64_t seed) {
    for (auto& word : state_) word = seed = splitmix64(seed);
  }

  int spin() {
    ++spins_;
    std::uint64_t product = std::uint64_t(next32()) * 37;
    if (std::uint32_t(product) < 37) {
      constexpr std::uint32_t kThreshold = std::uint32_t(-37) % 37;
      while (std::uint32_t(product) < kThreshold) product = std::uint64_t(next32()) * 37;
    }
    return int(product >> 32);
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

  // Two results per 64-bit output.
  std::uint32_t next32() {
    if (has_spare_) {
      has_spare_ = false;
      return spare_;
    }
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    spare_ = std::uint32_t(result >> 32);
    has_spare_ = true;
    return std::uint32_t(result);
  }

  std::uint64_t state_[4];
  std::uint32_t spare_ = 0;
  bool has_spare_ = false;
  std::uint64_t spins_ = 0;
};

}  // namespace zizer::bench
