// The betting spots of the single-zero layout, what each covers and pays, and
// the chips of one round on them.
//
// Spots are numbered 0 to 68: the six even chances (red, black, odd, even,
// 1-18, 19-36, in the order of zizer::EvenChance), dozens 1-3, double streets
// ("six") 1-11, streets ("triple") 1-12 and the numbers 0-36.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "casino/amount.hpp"
#include "strategy/common/host.hpp"

namespace zizer::casino {

enum class SpotKind : std::uint8_t { even_chance, dozen, six, triple, number };
inline constexpr SpotKind kSpotKinds[] = {SpotKind::even_chance, SpotKind::dozen, SpotKind::six,
                                          SpotKind::triple, SpotKind::number};

using Spot = std::uint8_t;
inline constexpr int kSpots = 69;

// A result that is no number of the wheel (a table told to show some other
// value) covers no spot.
inline constexpr int kNoNumber = -1;

// The spot of a kind and index; throws std::invalid_argument, naming the
// kind and its range, for an index outside it ("dozen must be 1 to 3, got 4").
Spot even_chance_spot(EvenChance field);
Spot numbered_spot(SpotKind kind, long long index);
SpotKind kind_of(Spot spot);
// The first and last index of a numbered kind (dozen 1 to 3, ...).
std::pair<int, int> index_range(SpotKind kind);
// The first spot of a kind ("red", "dozen 1", ..., "number 0").
Spot first_spot(SpotKind kind);
// What a player calls a kind: "even chance", "dozen", "double street",
// "street", "single number".
std::string_view kind_label(SpotKind kind);
// The layout's name of a spot: "red", "first_half", "dozen 2", "six 3",
// "triple 12", "number 17".
std::string spot_name(Spot spot);
// Whether `result` (0 to 36, or kNoNumber) lies on the spot.
bool covers(Spot spot, int result);
// Payout ratios, "n to 1", by spot kind (in the order of SpotKind).
using PayoutRatios = std::array<int, 5>;
// The single-zero wheel's: even chance 1, dozen 2, six 5, triple 11, number 35.
inline constexpr PayoutRatios kWheelPayouts = {1, 2, 5, 11, 35};
// The wheel's payout ratio of a spot.
int payout_ratio(Spot spot);

// The `length` numbers of the racetrack section centred on `number`, in wheel
// order (length 1 to 37, number 0 to 36; std::invalid_argument otherwise).
std::span<const int> wheel_section(int number, int length, std::array<int, 37>& out);

// The chips on the layout in one round: a stake per spot, the spots in the
// order they first got a chip.
class Layout {
 public:
  void add(Spot spot, Amount stake);
  Amount stake(Spot spot) const { return stakes_[spot]; }
  Amount total() const;
  std::span<const Spot> spots() const { return {order_.data(), count_}; }
  bool empty() const { return count_ == 0; }
  void clear();

  // What the chips bring back when `result` comes (the stakes of winning
  // spots with their winnings, at `ratios`); at a La Partage table a zero
  // gives back half of every even-money stake.
  Amount payout(int result, bool la_partage, const PayoutRatios& ratios = kWheelPayouts) const;

  // The house edge the chips pay in expectation at the wheel's payouts: their
  // stakes minus the average of what they bring back over the 37 results, in
  // 74ths of a tick. A whole number: a 37th of every stake, but a 74th of an
  // even-money stake at a La Partage table.
  std::int64_t house_edge74(bool la_partage) const;
  // The even-money stakes among the chips.
  Amount even_money() const;

 private:
  std::array<Amount, kSpots> stakes_{};
  std::array<bool, kSpots> listed_{};
  std::array<Spot, kSpots> order_{};
  std::size_t count_ = 0;
};

}  // namespace zizer::casino
