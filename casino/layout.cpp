#include "casino/layout.hpp"

#include <bit>
#include <stdexcept>

#include "strategy/common/wheel.hpp"

namespace zizer::casino {

namespace {

struct KindRange {
  SpotKind kind;
  const char* name;
  const char* label;
  int first_index, last_index;  // the kind's indexes
  Spot first_spot;
};

constexpr KindRange kKinds[] = {
    {SpotKind::even_chance, "even chance", "even chance", 0, 5, 0},
    {SpotKind::dozen, "dozen", "dozen", 1, 3, 6},
    {SpotKind::six, "six", "double street", 1, 11, 9},
    {SpotKind::triple, "triple", "street", 1, 12, 20},
    {SpotKind::number, "number", "single number", 0, 36, 32},
};

constexpr std::int64_t kResults = 37;

constexpr const char* kEvenChanceNames[] = {"red",  "black",      "odd",
                                            "even", "first_half", "second_half"};

const KindRange& range_of(SpotKind kind) { return kKinds[static_cast<int>(kind)]; }

const KindRange& range_of(Spot spot) {
  for (int k = 4; k > 0; --k)
    if (spot >= kKinds[k].first_spot) return kKinds[k];
  return kKinds[0];
}

int index_of(Spot spot) {
  const KindRange& range = range_of(spot);
  return range.first_index + (spot - range.first_spot);
}

// Bit n set for every number n the spot covers.
std::uint64_t coverage(Spot spot) {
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

const std::array<std::uint64_t, kSpots>& coverage_table() {
  static const std::array<std::uint64_t, kSpots> table = [] {
    std::array<std::uint64_t, kSpots> bits{};
    for (int s = 0; s < kSpots; ++s) bits[s] = coverage(Spot(s));
    return bits;
  }();
  return table;
}

std::size_t wheel_position(int number) {
  for (std::size_t p = 0; p < kWheel.size(); ++p)
    if (kWheel[p] == number) return p;
  throw std::invalid_argument("number must be 0 to 36, got " + std::to_string(number));
}

}  // namespace

Spot even_chance_spot(EvenChance field) { return Spot(static_cast<int>(field)); }

Spot numbered_spot(SpotKind kind, long long index) {
  const KindRange& range = range_of(kind);
  if (index < range.first_index || index > range.last_index)
    throw std::invalid_argument(std::string(range.name) + " must be " +
                                std::to_string(range.first_index) + " to " +
                                std::to_string(range.last_index) + ", got " +
                                std::to_string(index));
  return Spot(range.first_spot + (index - range.first_index));
}

SpotKind kind_of(Spot spot) { return range_of(spot).kind; }

std::pair<int, int> index_range(SpotKind kind) {
  return {range_of(kind).first_index, range_of(kind).last_index};
}

Spot first_spot(SpotKind kind) { return range_of(kind).first_spot; }

std::string_view kind_label(SpotKind kind) { return range_of(kind).label; }

std::string spot_name(Spot spot) {
  const KindRange& range = range_of(spot);
  if (range.kind == SpotKind::even_chance) return kEvenChanceNames[spot];
  return std::string(range.name) + " " + std::to_string(index_of(spot));
}

bool covers(Spot spot, int result) {
  return result >= 0 && result <= 36 && (coverage_table()[spot] >> result & 1U);
}

int payout_ratio(Spot spot) { return kWheelPayouts[static_cast<int>(kind_of(spot))]; }

std::span<const int> wheel_section(int number, int length, std::array<int, 37>& out) {
  const std::size_t centre = wheel_position(number);
  if (length < 1 || length > int(kWheel.size()))
    throw std::invalid_argument("section length must be 1 to 37, got " + std::to_string(length));
  const std::size_t size = kWheel.size();
  const std::size_t start = centre + size - std::size_t(length / 2);
  for (int i = 0; i < length; ++i) out[std::size_t(i)] = kWheel[(start + std::size_t(i)) % size];
  return {out.data(), std::size_t(length)};
}

void Layout::add(Spot spot, Amount stake) {
  if (!listed_[spot]) {
    listed_[spot] = true;
    order_[count_++] = spot;
  }
  stakes_[spot] += stake;
}

Amount Layout::total() const {
  Amount sum;
  for (Spot spot : spots()) sum += stakes_[spot];
  return sum;
}

void Layout::clear() {
  for (Spot spot : spots()) {
    stakes_[spot] = Amount();
    listed_[spot] = false;
  }
  count_ = 0;
}

Amount Layout::payout(int result, bool la_partage, const PayoutRatios& ratios) const {
  Amount paid;
  for (Spot spot : spots()) {
    if (covers(spot, result))
      paid += (std::int64_t(ratios[static_cast<int>(kind_of(spot))]) + 1) * stakes_[spot];
    else if (la_partage && result == 0 && kind_of(spot) == SpotKind::even_chance)
      paid += stakes_[spot].half();
  }
  return paid;
}

std::int64_t Layout::house_edge74(bool la_partage) const {
  // Twice the 37 results' average payout of a stake s, in 74ths: 2 x numbers
  // covered x (ratio + 1) x s, and s more for a La Partage half back on zero.
  std::int64_t edge = 0;
  for (Spot spot : spots()) {
    const std::int64_t stake = stakes_[spot].ticks();
    const std::int64_t covered = std::popcount(coverage_table()[spot]);
    std::int64_t returned = 2 * covered * (payout_ratio(spot) + 1) * stake;
    if (la_partage && kind_of(spot) == SpotKind::even_chance) returned += stake;
    edge += 2 * kResults * stake - returned;
  }
  return edge;
}

Amount Layout::even_money() const {
  Amount sum;
  for (Spot spot : spots())
    if (kind_of(spot) == SpotKind::even_chance) sum += stakes_[spot];
  return sum;
}

}  // namespace zizer::casino
