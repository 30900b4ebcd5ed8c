/*
 * Answers questions about spots by lookup in the compile-time kind table of the header, so names,
 * labels and index ranges have one source. Wheel sections are instead cut from the wheel order
 * into a buffer the caller lends.
 */
#include "casino/layout.hpp"

#include <stdexcept>

namespace zizer::casino {

namespace {

// Indexed directly by spot number, so the order must stay that of spots 0 to 5.
constexpr const char* kEvenChanceNames[] = {"red",  "black",      "odd",
                                            "even", "first_half", "second_half"};

}  // namespace

void spots::index_outside(SpotKind kind, long long index) {
  const KindRange& range = range_of(kind);
  throw std::invalid_argument(std::string(range.name) + " must be " +
                              std::to_string(range.first_index) + " to " +
                              std::to_string(range.last_index) + ", got " +
                              std::to_string(index));
}

std::pair<int, int> index_range(SpotKind kind) {
  return {spots::range_of(kind).first_index, spots::range_of(kind).last_index};
}

Spot first_spot(SpotKind kind) { return spots::range_of(kind).first_spot; }

std::string_view kind_name(SpotKind kind) { return spots::range_of(kind).name; }

// Matches the whole name exactly; a player's label such as "street" finds nothing.
std::optional<SpotKind> kind_named(std::string_view name) {
  for (const spots::KindRange& range : spots::kKinds)
    if (range.name == name) return range.kind;
  return std::nullopt;
}

std::string_view kind_label(SpotKind kind) { return spots::range_of(kind).label; }

std::string spot_name(Spot spot) {
  const spots::KindRange& range = spots::range_of(spot);
  if (range.kind == SpotKind::even_chance) return kEvenChanceNames[spot];
  return std::string(range.name) + " " + std::to_string(spots::index_of(spot));
}

std::span<const int> wheel_section(int number, int length, std::array<int, 37>& out) {
  const std::size_t centre = wheel_position(number);
  if (length < 1 || length > int(kWheel.size()))
    throw std::invalid_argument("section length must be 1 to 37, got " + std::to_string(length));
  const std::size_t size = kWheel.size();
  // Adding the wheel's size keeps the unsigned subtraction from going below zero: centre 1, length
  // 5 starts at 36 and runs 36, 0, 1, 2, 3. An even length has one more number before the centre
  // than after.
  const std::size_t start = centre + size - std::size_t(length / 2);
  for (int i = 0; i < length; ++i) out[std::size_t(i)] = kWheel[(start + std::size_t(i)) % size];
  return {out.data(), std::size_t(length)};
}

}  // namespace zizer::casino
