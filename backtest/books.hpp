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
  // The books at a check: the casino's balance minus the tracked one, in
  // ticks, and what had put it there.
  struct Mark {
    std::int64_t difference = 0;
    std::array<std::int64_t, kDifferences> settled{};  // by the named kinds' rounds
    std::int64_t on_layout = 0;  // unit difference of chips still on the layout
    long long tied_refunds = 0;  // refunds half a cent off, either way
  };
  // What changed since `since`, split by the named kinds, and the rest, which
  // is accounted for when it is half cents of the tied refunds since.
  struct Split {
    Mark now;
    std::array<std::int64_t, kDifferences> named{};
    std::int64_t rest = 0;
    bool accounted = false;
  };
  Split split(Money tracked, const Mark& since) const;

  const casino::Table& table_;
  // What each named kind put between the two over the rounds settled so far.
  std::array<std::int64_t, kDifferences> settled_{};
  long long tied_refunds_ = 0;
  Mark at_check_;
  std::array<bool, kDifferences> differed_{};
};

}  // namespace zizer::backtest
