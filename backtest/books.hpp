// The strategy's books against the casino's: the balance the strategy tracks
// is checked against the casino's own at every graph point and at the end of
// a session. Where they differ, the difference must be one the strategy's
// rules keep knowingly; each such kind is named and counted, anything else
// is unexplained:
//  - wheel_section_seam: the two wheel sections of a step-3 wager share a
//    number across the seam of the wheel's order; the table pays the number
//    for both chips, the driver books one win;
//  - five_double_street_units: a five-double-street selection of four or
//    six units, placed as such and booked as five;
//  - la_partage_half_refund: a La Partage zero gives back half of the
//    even-money half's three units exactly, the engine books
//    round(1.5 x unit, 2) of its float unit, half a cent off either way
//    when 1.5 units have a third decimal.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "casino/host.hpp"
#include "strategy/common/money.hpp"

namespace zizer::backtest {

enum Difference : std::size_t {
  wheel_section_seam,
  five_double_street_units,
  la_partage_half_refund,
  unexplained,
  kDifferences
};
inline constexpr std::array<std::string_view, kDifferences> kDifferenceNames = {
    "wheel_section_seam", "five_double_street_units", "la_partage_half_refund", "unexplained"};

class Books final : public casino::RoundObserver {
 public:
  explicit Books(const casino::Table& table) : table_(table) {}

  void settled(const casino::Settlement& settlement, const casino::Layout& chips,
               bool la_partage) override;
  // The tracked balance at a graph point or at the end.
  void check(Money tracked);

  // Whether the books differed, by kind, over the session so far.
  const std::array<bool, kDifferences>& differed() const { return differed_; }
  // The casino's balance minus `tracked`, in ticks, split by the kinds that
  // put it there; what no kind explains goes under unexplained.
  std::array<std::int64_t, kDifferences> gap(Money tracked) const;

 private:
  const casino::Table& table_;
  std::int64_t difference_ = 0;  // casino minus tracked at the last check, in ticks
  // What each named kind put between the two: over the rounds settled so far,
  // and the same at the last check.
  std::array<std::int64_t, kDifferences> settled_{};
  std::array<std::int64_t, kDifferences> at_check_{};
  long long tied_refunds_ = 0;        // refunds half a cent off, either way
  long long tied_refunds_at_check_ = 0;
  std::int64_t on_layout_at_check_ = 0;  // unit difference of chips still on the layout
  std::array<bool, kDifferences> differed_{};
};

}  // namespace zizer::backtest
