// The betting spots of the single-zero layout, what each covers and pays, and
// the chips of one round on them.
//
// Spots are numbered 0 to 68: the six even chances (red, black, odd, even,
// 1-18, 19-36, in the order of zizer::EvenChance), dozens 1-3, double streets
// ("six") 1-11, streets ("triple") 1-12 and the numbers 0-36.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "casino/amount.hpp"
#include "strategy/common/host.hpp"
#include "strategy/common/wheel.hpp"

namespace zizer::casino {

enum class SpotKind : std::uint8_t { even_chance, dozen, six, triple, number };
inline constexpr SpotKind kSpotKinds[] = {SpotKind::even_chance, SpotKind::dozen, SpotKind::six,
                                          SpotKind::triple, SpotKind::number};

// Wider than a byte on purpose: a store of a character type may alias any
// object, so that the compiler would keep nothing (the virtual clock among
// them) in a register while chips go down on the layout.
using Spot = std::uint16_t;
inline constexpr int kSpots = 69;

// A result that is no number of the wheel (a table told to show some other
// value) covers no spot.
inline constexpr int kNoNumber = -1;

// Payout ratios, "n to 1", by spot kind (in the order of SpotKind).
using PayoutRatios = std::array<int, 5>;
// The single-zero wheel's: even chance 1, dozen 2, six 5, triple 11, number 35.
inline constexpr PayoutRatios kWheelPayouts = {1, 2, 5, 11, 35};

namespace spots {

struct KindRange {
  SpotKind kind;
  const char* name;   // the kind's name on every face: "even_chance", "dozen", "six", ...
  const char* label;  // what a player calls it: "even chance", "double street", ...
  int first_index, last_index;  // the kind's indexes
  Spot first_spot;
};

inline constexpr KindRange kKinds[] = {
    {SpotKind::even_chance, "even_chance", "even chance", 0, 5, 0},
    {SpotKind::dozen, "dozen", "dozen", 1, 3, 6},
    {SpotKind::six, "six", "double street", 1, 11, 9},
    {SpotKind::triple, "triple", "street", 1, 12, 20},
    {SpotKind::number, "number", "single number", 0, 36, 32},
};

constexpr const KindRange& range_of(SpotKind kind) { return kKinds[static_cast<int>(kind)]; }
static_assert([] {
  for (int k = 0; k < int(std::size(kSpotKinds)); ++k)
    if (kSpotKinds[k] != SpotKind(k) || kKinds[k].kind != SpotKind(k)) return false;
  return true;
}(), "the kinds are listed in the order of SpotKind");

constexpr const KindRange& range_of(Spot spot) {
  for (int k = 4; k > 0; --k)
    if (spot >= kKinds[k].first_spot) return kKinds[k];
  return kKinds[0];
}

constexpr int index_of(Spot spot) {
  const KindRange& range = range_of(spot);
  return range.first_index + (spot - range.first_spot);
}

// Bit n set for every number n the spot covers.
constexpr std::uint64_t coverage(Spot spot) {
  const int i = index_of(spot);
  std::uint64_t bits = 0;
  auto span = [&](int first, int last) {
    for (int n = first; n <= last; ++n) bits |= std::uint64_t(1) << n;
  };
  switch (range_of(spot).kind) {
    case SpotKind::even_chance:
      for (int n = 1; n <= 36; ++n) {
        const bool on = i == 0 ? is_red(n) : i == 1 ? !is_red(n) : i == 2 ? n % 2 == 1
                      : i == 3 ? n % 2 == 0 : i == 4 ? n <= 18 : n >= 19;
        if (on) bits |= std::uint64_t(1) << n;
      }
      break;
    case SpotKind::dozen:
      span(12 * i - 11, 12 * i);
      break;
    case SpotKind::six:
      span(3 * i - 2, 3 * i + 3);
      break;
    case SpotKind::triple:
      span(3 * i - 2, 3 * i);
      break;
    case SpotKind::number:
      span(i, i);
      break;
  }
  return bits;
}

// Every spot's kind and coverage, worked out at compile time.
struct SpotFacts {
  SpotKind kind;
  std::uint64_t coverage;
};

inline constexpr std::array<SpotFacts, kSpots> kFacts = [] {
  std::array<SpotFacts, kSpots> facts{};
  for (int s = 0; s < kSpots; ++s) facts[s] = {range_of(Spot(s)).kind, coverage(Spot(s))};
  return facts;
}();

// At the wheel's payouts a tick on any spot brings back 36 of the 37 results'
// ticks on average (numbers covered x (ratio + 1) = 36): the house keeps a
// 37th of every stake, whatever the spot.
inline constexpr bool kEverySpotReturns36 = [] {
  for (const SpotFacts& facts : kFacts)
    if (std::popcount(facts.coverage) * (kWheelPayouts[static_cast<int>(facts.kind)] + 1) != 36)
      return false;
  return true;
}();
static_assert(kEverySpotReturns36);

[[noreturn]] void index_outside(SpotKind kind, long long index);

}  // namespace spots

// The spot of a kind and index; throws std::invalid_argument, naming the
// kind and its range, for an index outside it ("dozen must be 1 to 3, got 4").
inline Spot even_chance_spot(EvenChance field) { return Spot(static_cast<int>(field)); }
inline Spot numbered_spot(SpotKind kind, long long index) {
  const spots::KindRange& range = spots::range_of(kind);
  if (index < range.first_index || index > range.last_index) spots::index_outside(kind, index);
  return Spot(range.first_spot + (index - range.first_index));
}
inline SpotKind kind_of(Spot spot) { return spots::kFacts[spot].kind; }
// The even chances are the first spots.
constexpr bool is_even_chance(Spot spot) { return spot < spots::range_of(SpotKind::dozen).first_spot; }
// The first and last index of a numbered kind (dozen 1 to 3, ...).
std::pair<int, int> index_range(SpotKind kind);
// The first spot of a kind ("red", "dozen 1", ..., "number 0").
Spot first_spot(SpotKind kind);
// The name of a kind on every face (the command line's payouts, the stand-in's
// spots): "even_chance", "dozen", "six", "triple", "number"; and the kind of
// a name, if it names one.
std::string_view kind_name(SpotKind kind);
std::optional<SpotKind> kind_named(std::string_view name);
// What a player calls a kind: "even chance", "dozen", "double street",
// "street", "single number".
std::string_view kind_label(SpotKind kind);
// The layout's name of a spot: "red", "first_half", "dozen 2", "six 3",
// "triple 12", "number 17".
std::string spot_name(Spot spot);
// Whether `result` (0 to 36, or kNoNumber) lies on the spot.
inline bool covers(Spot spot, int result) {
  return result >= 0 && result <= 36 && (spots::kFacts[spot].coverage >> result & 1U);
}
// The wheel's payout ratio of a spot.
inline int payout_ratio(Spot spot) { return kWheelPayouts[static_cast<int>(kind_of(spot))]; }

// The `length` numbers of the racetrack section centred on `number`, in wheel
// order (length 1 to 37, number 0 to 36; std::invalid_argument otherwise).
std::span<const int> wheel_section(int number, int length, std::array<int, 37>& out);

// A house edge is kept in 74ths of a tick (Layout::house_edge74), where it is
// a whole number at every stake; edge_in_units gives one in the currency unit.
inline constexpr std::int64_t kEdgeParts = 74;
static_assert(kEdgeParts == 2 * 37, "a 37th of a stake and half of it, in whole parts");
constexpr double edge_in_units(double edge74) {
  return edge74 / (double(kEdgeParts) * double(Amount::kTicksPerUnit));
}

// The chips on the layout in one round: a stake per spot, the spots in the
// order they first got a chip.
class Layout {
 public:
  void add(Spot spot, Amount stake) {
    if (!(listed_[spot / 64] >> spot % 64 & 1U)) {
      listed_[spot / 64] |= std::uint64_t(1) << spot % 64;
      order_[count_++] = spot;
    }
    stakes_[spot] += stake;
    total_ += stake;
    if (is_even_chance(spot)) even_money_ += stake;
  }
  Amount stake(Spot spot) const { return stakes_[spot]; }
  Amount total() const { return total_; }
  std::span<const Spot> spots() const { return {order_.data(), count_}; }
  bool empty() const { return count_ == 0; }
  void clear() {
    for (Spot spot : spots()) {
      stakes_[spot] = Amount();
      listed_[spot / 64] = 0;
    }
    count_ = 0;
    total_ = even_money_ = Amount();
  }

  // What the chips bring back when `result` comes (the stakes of winning
  // spots with their winnings, at `ratios`); at a La Partage table a zero
  // gives back half of every even-money stake.
  Amount payout(int result, bool la_partage, const PayoutRatios& ratios = kWheelPayouts) const {
    Amount paid;
    if (la_partage && result == 0) {
      for (Spot spot : spots()) {
        if (covers(spot, result))
          paid += (std::int64_t(ratios[static_cast<int>(kind_of(spot))]) + 1) * stakes_[spot];
        else if (is_even_chance(spot))
          paid += stakes_[spot].half();
      }
      return paid;
    }
    if (result < 0 || result > 36) return paid;
    // Every spot pays its stake times its ratio plus one when it covers the
    // result, nothing otherwise: no branch on the (random) result.
    for (Spot spot : spots()) {
      const std::int64_t hit = -std::int64_t(spots::kFacts[spot].coverage >> result & 1U);  // all ones
      paid += (std::int64_t(ratios[static_cast<int>(kind_of(spot))]) + 1) *
              Amount::of_ticks(stakes_[spot].ticks() & hit);
    }
    return paid;
  }

  // The house edge the chips pay in expectation at the wheel's payouts: their
  // stakes minus the average of what they bring back over the 37 results, in
  // kEdgeParts (74ths) of a tick. A whole number: a 37th of every stake (two
  // 74ths), but a 74th of an even-money stake at a La Partage table, whose
  // half back on zero returns the other.
  std::int64_t house_edge74(bool la_partage) const {
    return (2 * total_ - (la_partage ? even_money_ : Amount())).ticks();
  }
  // The even-money stakes among the chips.
  Amount even_money() const { return even_money_; }

 private:
  std::array<Amount, kSpots> stakes_{};
  std::array<std::uint64_t, (kSpots + 63) / 64> listed_{};  // bit s: spot s has chips
  std::array<Spot, kSpots> order_{};
  std::size_t count_ = 0;
  // Kept as the chips go down: their sum and its even-money part.
  Amount total_, even_money_;
};

}  // namespace zizer::casino
