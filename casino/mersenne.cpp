#include "casino/mersenne.hpp"

#include <algorithm>
#include <bit>

namespace zizer::casino {

namespace {

constexpr int kShift = 397;
constexpr std::uint32_t kMatrix = 0x9908b0dfU;
constexpr std::uint32_t kUpper = 0x80000000U;
constexpr std::uint32_t kLower = 0x7fffffffU;

// The state every seeding starts from (init_genrand(19650218)).
const std::array<std::uint32_t, 624>& first_state() {
  static const std::array<std::uint32_t, 624> state = [] {
    std::array<std::uint32_t, 624> s{};
    s[0] = 19650218U;
    for (std::uint32_t i = 1; i < s.size(); ++i) s[i] = 1812433253U * (s[i - 1] ^ (s[i - 1] >> 30)) + i;
    return s;
  }();
  return state;
}

}  // namespace

Mersenne::Mersenne(std::uint64_t seed) {
  // The runtime seeds with the magnitude's 32-bit words, at least one.
  const std::array<std::uint32_t, 2> words = {std::uint32_t(seed), std::uint32_t(seed >> 32)};
  seed_by_array(std::span<const std::uint32_t>(words.data(), (seed >> 32) ? 2 : 1));
}

Mersenne::Mersenne(std::span<const std::uint32_t> key) { seed_by_array(key); }

void Mersenne::seed_by_array(std::span<const std::uint32_t> key) {
  state_ = first_state();
  std::size_t i = 1, j = 0;
  for (std::size_t k = std::max<std::size_t>(kStates, key.size()); k > 0; --k) {
    state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1664525U)) + key[j] +
                std::uint32_t(j);
    if (++i >= kStates) {
      state_[0] = state_[kStates - 1];
      i = 1;
    }
    if (++j >= key.size()) j = 0;
  }
  for (std::size_t k = kStates - 1; k > 0; --k) {
    state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1566083941U)) -
                std::uint32_t(i);
    if (++i >= kStates) {
      state_[0] = state_[kStates - 1];
      i = 1;
    }
  }
  state_[0] = kUpper;
}

void Mersenne::twist() {
  for (int k = 0; k < kStates; ++k) {
    const std::uint32_t y = (state_[k] & kUpper) | (state_[(k + 1) % kStates] & kLower);
    state_[k] = state_[(k + kShift) % kStates] ^ (y >> 1) ^ ((y & 1U) ? kMatrix : 0U);
  }
  index_ = 0;
}

std::uint32_t Mersenne::next() {
  if (index_ >= kStates) twist();
  std::uint32_t y = state_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680U;
  y ^= (y << 15) & 0xefc60000U;
  y ^= y >> 18;
  return y;
}

std::uint32_t Mersenne::bits(int k) { return next() >> (32 - k); }

std::uint32_t Mersenne::below(std::uint32_t n) {
  // Draws of n's bit length until one falls below n.
  const int k = std::bit_width(n);
  std::uint32_t r = bits(k);
  while (r >= n) r = bits(k);
  return r;
}

double Mersenne::random() {
  const std::uint32_t a = next() >> 5, b = next() >> 6;
  return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

}  // namespace zizer::casino
