// The areas the two recovery engines cover on a spin: the double streets
// (with, in the French setup, one even-money half) of the five-double-street
// engine, and the nine streets of the nine-street engine.
//
// Double streets are numbered 1 to 11 and street indexes 0 to 11 as in
// geometry.hpp; the six disjoint double streets are 1, 3, 5, 7, 9 and 11.
// Every function throws std::invalid_argument (the runtime's ValueError) where
// taking a value out of a list finds it missing. The selections fill a list
// the caller keeps (its storage is reused from one spin to the next).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "strategy/common/host.hpp"

namespace zizer::selection {

// A street index as read from a label: the label's number minus 1. Labels
// may name any number, so the index may lie far outside 0 to 11.
using StreetIndex = std::int64_t;

// One covered position: a double street, or the low (1 to 18) or high (19 to
// 36) half of the layout carrying three units.
struct Position {
  enum class Kind { double_street, low, high };
  Kind kind = Kind::double_street;
  int double_street = 0;  // 1 to 11 when kind is double_street, else 0

  static constexpr Position street_pair(int d) { return {Kind::double_street, d}; }
  static constexpr Position low() { return {Kind::low, 0}; }
  static constexpr Position high() { return {Kind::high, 0}; }
  friend bool operator==(const Position&, const Position&) = default;
};

// The positions of one spin: "Low" first when present, "High" last, the
// double streets in ascending order between them.
using Positions = std::vector<Position>;

// The setup setting: "Regular Setup", "French Setup", or any other value.
// GP and Slut convert to French only for `french`; Plague for anything but
// `regular`.
enum class Setup { regular, french, other };

// The five-double-street variants ("DIZ Five Double Streets GP", "... Slut",
// "... Plague"). Any other option text leaves the selection undefined: the
// caller reports it as an error.
enum class Variant { gp, slut, plague };

// GP: every double street except those holding the two open streets, thinned
// to disjoint ones; both open streets in one double street d leave the six
// disjoint double streets without d. In the French setup the half of street1
// keeps its double streets and the other half is one even-money bet.
// Usually five double streets; four when street2 < street1.
void gp(StreetIndex street1, StreetIndex street2, Setup setup, Positions& out);

// Slut: the six disjoint double streets without the one that `spin` (the
// engine's spin counter, from 1) leaves open: spin 1 leaves 1 open, spin 2
// leaves 3, ..., spin 7 leaves 1 again (floor modulo for any integer).
void slut(std::int64_t spin, Setup setup, Positions& out);

// The disjoint double street (1, 3, ..., 11) holding a result 1 to 36.
int disjoint_double_street(int result);

// Plague's positions: the six disjoint double streets without `open` (none:
// all six); an `open` that is not one of the six throws std::invalid_argument.
void plague_without(std::optional<int> open, Setup setup, Positions& out);

inline constexpr double kPlagueZeroPause = 0.5;

// Plague: the six disjoint double streets without the one holding the most
// recent non-zero result. Looks back through every result the host shows,
// host.result_check(1 .. kShownResults), pausing 0.5 s after each zero
// result; thirteen zeros leave all six.
// `double_street_of(result)` answers which disjoint double street holds a
// non-zero result. Host and Platform_: the operations of TableHost and
// Platform that it calls.
template <typename Host, typename Platform_, typename DoubleStreetOf = int (*)(int)>
void plague(Host& host, Platform_& platform, Setup setup, Positions& out,
            DoubleStreetOf&& double_street_of = &disjoint_double_street) {
  for (int k = 1; k <= kShownResults; ++k) {
    platform.check_interrupt();
    const int result = host.result_check(k);
    if (result == 0) {
      platform.sleep(kPlagueZeroPause);
      continue;
    }
    return plague_without(double_street_of(result), setup, out);
  }
  plague_without(std::nullopt, setup, out);
}

// Which three labels leave their streets open: prog 0 (`streets_change`
// false) always takes the first three; otherwise group 1 takes the first
// three, group 2 the after-change three, any other group none.
enum class OpenLabels { first, after_change, none };
OpenLabels open_labels(bool streets_change, int streets_group);

// The street indexes 0 to 11 without `open`, taken out in order, each by
// value. Throws std::invalid_argument when an index is outside 0 to 11 or
// given twice.
void streets_without(const std::array<StreetIndex, 3>& open, std::vector<int>& out);

// All twelve street indexes (no label leaves a street open).
void all_streets(std::vector<int>& out);

}  // namespace zizer::selection
