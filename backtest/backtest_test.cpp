// The backtest's books: a difference between the strategy's tracked balance and the
// casino's is explained by the kind that caused it, or counted as unexplained.
#include <gtest/gtest.h>

#include <array>

#include "backtest/books.hpp"
#include "casino/table.hpp"

namespace zizer::backtest {
namespace {

using casino::Amount;
using casino::SpotKind;

// A table with 1000 on it and its books, checked once before any chip.
struct Round {
  casino::Table table{1};
  Books books{table};
  bool la_partage = false;

  Round() {
    table.set_balance(Amount::units(1000));
    books.check(Money::integer(1000));
  }
  void chip(Amount value) { table.select_chip(value); }
  void on(SpotKind kind, int index) { table.place(casino::numbered_spot(kind, index)); }
  void on(EvenChance field) { table.place(casino::even_chance_spot(field)); }
  void spin(int result) {
    table.queue_results({result});
    ASSERT_TRUE(table.bet_time_closed(la_partage));
    books.settled(table.last_settlement(), table.previous_layout(), la_partage);
  }
  std::array<bool, kDifferences> after(double tracked) {
    books.check(Money::real(tracked));
    return books.differed();
  }
};

constexpr std::array<bool, kDifferences> kNone{};

std::array<bool, kDifferences> only(Difference kind) {
  std::array<bool, kDifferences> differed{};
  differed[kind] = true;
  return differed;
}

TEST(Books, MatchingBooksDifferInNothing) {
  Round round;
  round.chip(Amount::units(10));
  round.on(EvenChance::red);
  round.spin(1);  // red wins 10
  EXPECT_EQ(round.after(1010), kNone);
}

TEST(Books, ANumberOnBothWheelSectionsIsTheSeam) {
  Round round;
  round.chip(Amount::units(3));
  std::array<int, 37> out{};
  for (int centre : {0, 26})  // the sections of 0 and 26 share 3, 26 and 0
    for (int n : casino::wheel_section(centre, 5, out)) round.on(SpotKind::number, n);
  round.spin(0);  // the table pays both chips on 0; the driver books one win of 108
  EXPECT_EQ(round.after(1000 - 30 + 108), only(wheel_section_seam));
}

TEST(Books, FourUnitsBookedAsFiveAreTheFiveDoubleStreetUnits) {
  Round round;
  round.chip(Amount::units(1));
  for (int d : {4, 6, 8, 10}) round.on(SpotKind::six, d);
  round.spin(0);
  EXPECT_EQ(round.after(995), only(five_double_street_units));
}

TEST(Books, AHalfCentOffALaPartageRefundOnAHalf) {
  Round round;
  round.la_partage = true;
  round.chip(Amount::cents(5));
  for (int i = 0; i < 3; ++i) round.on(EvenChance::second_half);
  round.on(SpotKind::six, 1);
  round.on(SpotKind::six, 3);
  round.spin(0);  // the table gives back 0.075, the engine books round(0.075, 2)
  EXPECT_EQ(round.after(1000 - 0.25 + 0.07), only(la_partage_half_refund));
}

TEST(Books, ADifferenceNoKindExplainsIsUnexplained) {
  Round round;
  round.chip(Amount::units(1));
  for (int d : {1, 3, 5, 7, 9}) round.on(SpotKind::six, d);  // five units: nothing named
  round.spin(2);
  EXPECT_EQ(round.after(1000 - 5 + 6 + 0.01), only(unexplained));
}

TEST(Books, ChipsStillOnTheLayoutAtTheEndAreCountedAsPlaced) {
  Round round;
  round.chip(Amount::units(1));
  for (int d : {2, 4, 7, 9, 11, 5}) round.on(SpotKind::six, d);  // six units, booked as five
  EXPECT_EQ(round.after(995), only(five_double_street_units));
}

}  // namespace
}  // namespace zizer::backtest
