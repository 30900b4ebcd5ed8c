// The session's typed core: recovery sizing and the wheel-section shift.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "strategy/session/driver.hpp"
#include "strategy/session/handover.hpp"

namespace {

using zizer::Money;
using zizer::session::Engine;
using zizer::session::plan_recovery;
using zizer::session::shifted_centre;
using zizer::session::Step;

constexpr Step kFive = Step::five_double_street_recovery;
constexpr Step kNine = Step::nine_street_recovery;

// One sizing example: the inputs of plan_recovery first, then the engine, target and unit expected
// from them. Both hit counts are given different values, so a case fails if the wrong one is used.
struct RecoveryCase {
  Step step;
  Money base_unit;
  Money smallest_chip;
  long long hits_5DS, hits_9s;
  bool la_partage_refund;
  Engine engine;
  double target;
  // Kept apart from the value because 5.0 compares equal either way. The kind follows base_unit: a
  // real 0.5 gives a real target of 5.0, an integer 1 an integer target.
  bool target_is_integer;
  double unit;
};

// Printed field by field, so that the test names do not carry the padding bytes.
void PrintTo(const RecoveryCase& c, std::ostream* out) {
  *out << "step " << int(c.step) << ", unit " << c.base_unit.value() << ", smallest chip "
       << c.smallest_chip.value() << ", hits " << c.hits_5DS << "/" << c.hits_9s
       << (c.la_partage_refund ? ", after a La Partage zero" : "");
}

class RecoverySizing : public testing::TestWithParam<RecoveryCase> {};

TEST_P(RecoverySizing, UnitAndTarget) {
  const RecoveryCase& c = GetParam();
  const auto recovery = plan_recovery(c.step, c.base_unit, c.smallest_chip, c.hits_5DS,
                                      c.hits_9s, c.la_partage_refund);
  EXPECT_EQ(recovery.engine, c.engine);
  EXPECT_EQ(recovery.target.value(), c.target);
  EXPECT_EQ(recovery.target.is_integer(), c.target_is_integer);
  // Exact comparison holds because the unit is a whole number divided by 10 or 100, which yields
  // the same double as the decimal literal.
  EXPECT_EQ(recovery.unit.value(), c.unit);
  EXPECT_FALSE(recovery.unit.is_integer());
}

// The two sides of kFineChipLimit. The limit is tested with a strict less-than, so 0.1 itself
// already selects tenths.
const Money kFine = Money::real(0.01);
const Money kTenth = Money::real(0.1);

// First case: 10 units * 100 * 0.5 / 3 hits = 166.67, rounded up to 167, so 1.67. The second
// differs in chip size: 16.67 becomes 17, so 1.7, and the refund flag changes nothing for step 4.
// With the refund, the nine-street case has 15 / 3 * 10 / 4 = 12.5, so 1.3; without it 25, so 2.5.
INSTANTIATE_TEST_SUITE_P(
    Figures, RecoverySizing,
    testing::Values(
        RecoveryCase{kFive, Money::real(0.5), kFine, 3, 9, false, Engine::five_double_streets, 5.0,
                     false, 1.67},
        RecoveryCase{kFive, Money::real(0.5), kTenth, 3, 9, true, Engine::five_double_streets, 5.0,
                     false, 1.7},
        RecoveryCase{kNine, Money::integer(1), kTenth, 9, 4, true, Engine::nine_streets, 15.0, true,
                     1.3},
        RecoveryCase{kNine, Money::integer(1), kTenth, 9, 4, false, Engine::nine_streets, 30.0,
                     true, 2.5},
        RecoveryCase{kNine, Money::integer(1), Money::real(0.09), 9, 3, false, Engine::nine_streets,
                     30.0, true, 3.34},
        // a chip of exactly 0.1 is not a fine chip
        RecoveryCase{kFive, Money::integer(2), Money::integer(1), 7, 9, false,
                     Engine::five_double_streets, 20.0, true, 2.9}));

// The zero is in the count that the step divides by, and the other count is 3, so these also pin
// which setting belongs to which step.
TEST(RecoverySizing, ZeroHitsDivideByZero) {
  EXPECT_THROW(plan_recovery(kFive, Money::integer(1), kTenth, 0, 3, false),
               zizer::division_by_zero);
  EXPECT_THROW(plan_recovery(kNine, Money::integer(1), kTenth, 3, 0, false),
               zizer::division_by_zero);
}

// plan_recovery refuses these steps before it computes anything, so valid amounts and hits do not
// help.
TEST(RecoverySizing, OnlyTheRecoveryStepsHandOver) {
  for (Step step : {Step::even_money_grind, Step::two_dozens, Step::wheel_sections})
    EXPECT_THROW(plan_recovery(step, Money::integer(1), kTenth, 3, 3, false), std::invalid_argument)
        << int(step);
}

// One bad count is enough to refuse the pair, whichever place it has; 1 is the lowest accepted.
TEST(RecoverySizing, HitsBelowOneAreRefused) {
  EXPECT_THROW(zizer::session::check_hits({0, 3}), std::invalid_argument);
  EXPECT_THROW(zizer::session::check_hits({3, -1}), std::invalid_argument);
  EXPECT_NO_THROW(zizer::session::check_hits({1, 1}));
}

// PySessionHost::recover looks up the module operation by these exact strings, so a changed
// spelling would break the hand-over.
TEST(RecoverySizing, EngineNames) {
  EXPECT_STREQ(zizer::session::engine_name(Engine::five_double_streets),
               "DIZ_Five_Double_Streets");
  EXPECT_STREQ(zizer::session::engine_name(Engine::nine_streets), "DIZ_Nine_Streets");
}

// Two section centres as wheel numbers, the count of pockets they share, and the number expected
// as the new second centre.
struct ShiftCase {
  int first, second;
  std::size_t shared;
  int centre;
};

void PrintTo(const ShiftCase& c, std::ostream* out) {
  *out << c.first << " and " << c.second << " sharing " << c.shared;
}

class SectionShift : public testing::TestWithParam<ShiftCase> {};

TEST_P(SectionShift, MovesAwayAndWraps) {
  const ShiftCase& c = GetParam();
  EXPECT_EQ(shifted_centre(c.first, c.second, c.shared), c.centre);
}

// Shifts count pockets in wheel order, not numbers. In the first case 5 lies at position 19,
// behind 1 at position 23, so it moves back one to position 18, the number 10. In the third, 3 at
// position 35 moves on by 3 to 38, which wraps by 37 to position 1, the number 32.
INSTANTIATE_TEST_SUITE_P(
    Wheel, SectionShift,
    testing::Values(ShiftCase{1, 5, 1, 10},    // back by one
                    ShiftCase{1, 1, 5, 22},    // equal centres move forward
                    ShiftCase{12, 3, 3, 32},   // forward past the last position
                    ShiftCase{15, 32, 4, 35},  // back past the first position
                    ShiftCase{26, 26, 5, 4},   // from the last position forward
                    ShiftCase{0, 0, 5, 21}));

// Each argument is checked on its own: 37 is just above the wheel's range, -1 just below it.
TEST(SectionShift, OnlyWheelNumbers) {
  EXPECT_THROW(shifted_centre(37, 1, 1), std::invalid_argument);
  EXPECT_THROW(shifted_centre(1, -1, 1), std::invalid_argument);
}

}  // namespace
