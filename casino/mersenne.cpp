#include "casino/mersenne.hpp"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace zizer::casino {

namespace {

constexpr int kStates = 624;
constexpr int kShift = 397;
constexpr std::uint32_t kMatrix = 0x9908b0dfU;
constexpr std::uint32_t kUpper = 0x80000000U;
constexpr std::uint32_t kLower = 0x7fffffffU;
constexpr std::size_t kLanes = Mersenne::kSideBySide;

// The state every seeding starts from (init_genrand(19650218)).
constexpr std::array<std::uint32_t, kStates> kFirstState = [] {
  std::array<std::uint32_t, kStates> s{};
  s[0] = 19650218U;
  for (std::uint32_t i = 1; i < s.size(); ++i) s[i] = 1812433253U * (s[i - 1] ^ (s[i - 1] >> 30)) + i;
  return s;
}();

// Four 32-bit words side by side, in an SSE2 register where there is one
// (every x86-64 processor has them), else in a plain array.
#if defined(__SSE2__) || defined(_M_X64)
struct Quad {
  __m128i v;

  static Quad load(const std::uint32_t* words) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(words))};
  }
  void store(std::uint32_t* words) const {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(words), v);
  }
  static Quad all(std::uint32_t word) { return {_mm_set1_epi32(int(word))}; }
  friend Quad operator^(Quad a, Quad b) { return {_mm_xor_si128(a.v, b.v)}; }
  friend Quad operator+(Quad a, Quad b) { return {_mm_add_epi32(a.v, b.v)}; }
  friend Quad operator-(Quad a, Quad b) { return {_mm_sub_epi32(a.v, b.v)}; }
  friend Quad operator&(Quad a, Quad b) { return {_mm_and_si128(a.v, b.v)}; }
  friend Quad operator|(Quad a, Quad b) { return {_mm_or_si128(a.v, b.v)}; }
  template <int kBits>
  Quad shifted_right() const {
    return {_mm_srli_epi32(v, kBits)};
  }
  // The low 32 bits of each product (SSE2 multiplies two words of four at a time).
  friend Quad operator*(Quad a, Quad b) {
    const __m128i even = _mm_mul_epu32(a.v, b.v);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a.v, 32), _mm_srli_epi64(b.v, 32));
    return {_mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                               _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)))};
  }
  // Rows become columns: word c of row r goes to word r of row c.
  friend void transpose(std::array<Quad, 4>& rows) {
    const __m128i t0 = _mm_unpacklo_epi32(rows[0].v, rows[1].v);
    const __m128i t1 = _mm_unpacklo_epi32(rows[2].v, rows[3].v);
    const __m128i t2 = _mm_unpackhi_epi32(rows[0].v, rows[1].v);
    const __m128i t3 = _mm_unpackhi_epi32(rows[2].v, rows[3].v);
    rows = {Quad{_mm_unpacklo_epi64(t0, t1)}, Quad{_mm_unpackhi_epi64(t0, t1)},
            Quad{_mm_unpacklo_epi64(t2, t3)}, Quad{_mm_unpackhi_epi64(t2, t3)}};
  }
};
#else
struct Quad {
  std::array<std::uint32_t, 4> v;

  static Quad load(const std::uint32_t* words) { return {{words[0], words[1], words[2], words[3]}}; }
  void store(std::uint32_t* words) const { std::copy(v.begin(), v.end(), words); }
  static Quad all(std::uint32_t word) { return {{word, word, word, word}}; }
  template <typename Op>
  friend Quad each(Quad a, Quad b, Op op) {
    return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
  }
  friend Quad operator^(Quad a, Quad b) { return each(a, b, std::bit_xor<std::uint32_t>()); }
  friend Quad operator+(Quad a, Quad b) { return each(a, b, std::plus<std::uint32_t>()); }
  friend Quad operator-(Quad a, Quad b) { return each(a, b, std::minus<std::uint32_t>()); }
  friend Quad operator*(Quad a, Quad b) { return each(a, b, std::multiplies<std::uint32_t>()); }
  friend Quad operator&(Quad a, Quad b) { return each(a, b, std::bit_and<std::uint32_t>()); }
  friend Quad operator|(Quad a, Quad b) { return each(a, b, std::bit_or<std::uint32_t>()); }
  template <int kBits>
  Quad shifted_right() const {
    return {{v[0] >> kBits, v[1] >> kBits, v[2] >> kBits, v[3] >> kBits}};
  }
  friend void transpose(std::array<Quad, 4>& rows) {
    for (std::size_t r = 0; r < 4; ++r)
      for (std::size_t c = r + 1; c < 4; ++c) std::swap(rows[r].v[c], rows[c].v[r]);
  }
};
#endif

constexpr std::size_t kQuads = kLanes / 4;
using Lanes = std::array<std::uint32_t, kLanes>;

// The lanes of one state word, in registers.
using Word = std::array<Quad, kQuads>;

Word load(const Lanes& lanes) {
  Word word;
  for (std::size_t q = 0; q < kQuads; ++q) word[q] = Quad::load(&lanes[4 * q]);
  return word;
}

void store(const Word& word, Lanes& lanes) {
  for (std::size_t q = 0; q < kQuads; ++q) word[q].store(&lanes[4 * q]);
}

// One loop of init_by_array in every lane, from word `i`: `steps` times
// word[i] = (word[i] ^ ((word[i - 1] ^ word[i - 1] >> 30) * factor)) + add(i),
// i wrapping from the last word to 1 with word 0 = the last word. The word
// just made stays in registers for the next step. Returns the next i.
template <typename Add>
int mix(std::array<Lanes, kStates>& state, int i, std::size_t steps, std::uint32_t factor, Add&& add) {
  const Quad times = Quad::all(factor);
  Word previous = load(state[i - 1]);
  for (; steps > 0; --steps) {
    Word word = load(state[i]);
    for (std::size_t q = 0; q < kQuads; ++q)
      word[q] = add(word[q] ^ ((previous[q] ^ previous[q].template shifted_right<30>()) * times), i, q);
    store(word, state[i]);
    previous = word;
    if (++i >= kStates) {
      state[0] = state[kStates - 1];
      i = 1;
    }
  }
  return i;
}

// init_by_array for up to kLanes keys of one length at once, lane by lane
// the runtime's own steps; out[l] gets lane l (nullptr: a lane left unused).
void seed_lanes(const std::array<Mersenne::Key, kLanes>& keys, std::size_t length,
                const std::array<std::array<std::uint32_t, kStates>*, kLanes>& out) {
  // What the first loop adds at key word j: the word and j.
  std::vector<Lanes> key(length);
  for (std::size_t j = 0; j < length; ++j)
    for (std::size_t l = 0; l < kLanes; ++l) key[j][l] = keys[l][j] + std::uint32_t(j);
  std::array<Lanes, kStates> state;
  for (int i = 0; i < kStates; ++i) state[i].fill(kFirstState[i]);
  std::size_t j = 0;
  int i = mix(state, 1, std::max<std::size_t>(kStates, length), 1664525U,
              [&](Quad word, int, std::size_t q) {
                word = word + Quad::load(&key[j][4 * q]);
                if (q + 1 == kQuads && ++j >= length) j = 0;
                return word;
              });
  mix(state, i, kStates - 1, 1566083941U,
      [](Quad word, int at, std::size_t) { return word - Quad::all(std::uint32_t(at)); });
  state[0].fill(kUpper);
  // Lane by lane out, four words of four lanes at a time.
  for (std::size_t q = 0; q < kQuads; ++q)
    for (int w = 0; w < kStates; w += 4) {
      std::array<Quad, 4> rows;
      for (int r = 0; r < 4; ++r) rows[r] = Quad::load(&state[w + r][4 * q]);
      transpose(rows);
      for (std::size_t r = 0; r < 4; ++r)
        if (out[4 * q + r]) rows[r].store(&(*out[4 * q + r])[w]);
    }
}

}  // namespace

Mersenne::SeedWords Mersenne::words_of(std::uint64_t seed) {
  // The runtime seeds with the magnitude's 32-bit words, at least one.
  return {{std::uint32_t(seed), std::uint32_t(seed >> 32)}, (seed >> 32) ? 2U : 1U};
}

Mersenne::Mersenne(std::uint64_t seed) {
  const SeedWords words = words_of(seed);
  const Key key = words.key();
  Mersenne* const self = this;
  seed_all({&key, 1}, {&self, 1});
}

Mersenne::Mersenne(Key key) {
  Mersenne* const self = this;
  seed_all({&key, 1}, {&self, 1});
}

void Mersenne::seed_all(std::span<const Key> keys, std::span<Mersenne* const> out) {
  // Lanes of keys of one length; a lane without a key repeats the first.
  std::array<Key, kLanes> lanes{};
  std::array<std::array<std::uint32_t, kStates>*, kLanes> states{};
  std::size_t used = 0, length = 0;
  auto flush = [&] {
    for (std::size_t l = used; l < kLanes; ++l) {
      lanes[l] = lanes[0];
      states[l] = nullptr;
    }
    seed_lanes(lanes, length, states);
    used = 0;
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (used > 0 && (used == kLanes || keys[i].size() != length)) flush();
    length = keys[i].size();
    lanes[used] = keys[i];
    states[used++] = &out[i]->state_;
    out[i]->index_ = out[i]->twisted_ = kStates;
  }
  if (used > 0) flush();
}

void Mersenne::twist_more() {
  if (twisted_ == kStates) index_ = twisted_ = 0;
  const int end = std::min(twisted_ + kTwistBlock, kStates);
  // Word k from words k, k + 1 and k + 397 (wrapping), in order: four at a
  // time where none of the four wraps, else one at a time.
  const Quad upper = Quad::all(kUpper), lower = Quad::all(kLower), one = Quad::all(1),
             matrix = Quad::all(kMatrix), zero = Quad::all(0);
  for (int k = twisted_; k < end;) {
    const int ahead = k + kShift < kStates ? k + kShift : k + kShift - kStates;
    if (k + 4 <= end && k + 4 < kStates && (ahead + 4 <= kStates) && (ahead > k || ahead + 4 <= k)) {
      const Quad y = (Quad::load(&state_[k]) & upper) | (Quad::load(&state_[k + 1]) & lower);
      const Quad twisted = Quad::load(&state_[ahead]) ^ y.template shifted_right<1>() ^
                           ((zero - (y & one)) & matrix);
      twisted.store(&state_[k]);
      k += 4;
      continue;
    }
    const int next = k + 1 < kStates ? k + 1 : 0;
    const std::uint32_t y = (state_[k] & kUpper) | (state_[next] & kLower);
    state_[k] = state_[ahead] ^ (y >> 1) ^ ((y & 1U) ? kMatrix : 0U);
    ++k;
  }
  twisted_ = end;
}

}  // namespace zizer::casino
