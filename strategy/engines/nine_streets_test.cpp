/*
 * Exercises the nine-street rules without a real table: one fake serves as both host and platform
 * and logs clicks and pauses, and two lambdas supply the street selection and the hit test. The
 * selection also logs which group it was asked for, so a test can tell a fresh choice from streets
 * that were kept. The tests call the hooks directly, in the order a run would: choose before
 * place, after_loss once Level has risen. The switching cases send one engine through six losses
 * in a row, because the group carries over from loss to loss.
 */
#include "strategy/engines/nine_streets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace zizer::engines {
namespace {

// Records the street clicks and pauses; every other host call is unused here.
class StreetTable final : public TableHost, public Platform {
 public:
  // Clicks and pauses share one list, so their order can be checked; check_interrupt leaves no
  // entry in it.
  std::vector<std::string> done;

  void click_on_triple(int street) override { done.push_back("street " + std::to_string(street)); }
  void sleep(double seconds) override { done.push_back("sleep " + std::to_string(seconds)); }

  bool can_I_bet() override { return true; }
  bool bet_time_closed() override { return true; }
  int result_check(int) override { return 0; }
  bool is_light() override { return false; }
  Money max_bet(std::size_t) override { return Money::integer(0); }
  bool is_la_partage_table() override { return false; }
  Money smallest_chip() override { return Money::real(0.1); }
  std::vector<int> wheel_sections(int) override { return {}; }
  std::vector<ChipCount> find_best_combination(Money) override { return {}; }
  bool placement_is_old_way(int, Money) override { return true; }
  PlacementPlan placement_plan(int, Money) override { return {}; }
  void click_at_base_unit(HostRef, Money, Money) override {}
  void click_on(EvenChance) override {}
  void click_on_twelve(int) override {}
  void click_on_six(int) override {}
  void click_on_the_wheel(int) override {}
  void click_at_repeat(Money) override {}
  void click_at_double(Money) override {}
  void click_at(double, double) override {}
  void move_pointer(double, double) override {}
  void mute() override {}
  void speak_message() override {}
  void adjust_length_section() override {}
  ScreenSize screen_size() override { return {1920, 1080}; }
  void check_interrupt() override {}
};

// The engine with its selection and hit test as plain functions.
using Nine = NineStreets<std::function<void(int, std::vector<int>&)>,
                         std::function<bool(int, const std::vector<int>&)>, StreetTable, StreetTable>;

// Indexes count from 0, as the engine keeps them: group 1 leaves 0, 4 and 11 open, group 2 leaves
// 1, 5 and 9 open.
const std::vector<int> kGroup1 = {1, 2, 3, 5, 6, 7, 8, 9, 10};
const std::vector<int> kGroup2 = {0, 2, 3, 4, 6, 7, 8, 10, 11};

// The engine keeps a reference to `table` and its selection lambda keeps `this`, so an object must
// stay where it was built: a copy's engine would still act on the first object.
struct Rules {
  StreetTable table;
  std::vector<int> groups_asked;
  Nine rules;

  explicit Rules(long long change_after, bool stake_us = false)
      : rules(
            change_after, stake_us,
            [this](int group, std::vector<int>& streets) {
              groups_asked.push_back(group);
              streets = group == 1 ? kGroup1 : kGroup2;
            },
            [](int result, const std::vector<int>& streets) {
              // Zero needs its own test: (0 - 1) / 3 truncates to 0 in C++, so without it a zero
              // would count as a hit on group 2, which covers index 0.
              return result > 0 && std::find(streets.begin(), streets.end(), (result - 1) / 3) !=
                                       streets.end();
            },
            table, table) {}

  // A loss that raised Level to `level`: answers repeat-and-double.
  bool lose_to(long long level) {
    RecoveryState state;
    state.level = level;
    return rules.after_loss(state);
  }
};

struct SwitchCase {
  long long change_after;
  std::vector<int> groups;  // after the losses that raise Level to 2, 3, ... 7
};

class StreetSwitching : public testing::TestWithParam<SwitchCase> {};

TEST_P(StreetSwitching, TogglesEveryChangeAfterLosses) {
  const SwitchCase& c = GetParam();
  Rules r(c.change_after);
  std::vector<int> groups;
  for (long long level = 2; level <= 7; ++level) {
    // Read before the loss, because after_loss overwrites the group and a switch shows only by
    // comparison.
    const int before = r.rules.streets_group();
    const bool repeat = r.lose_to(level);
    groups.push_back(r.rules.streets_group());
    // The same streets repeat and double the lost chips; new streets do not.
    EXPECT_EQ(repeat, r.rules.streets_group() == before || c.change_after == 0) << level;
    EXPECT_EQ(r.rules.streets(), r.rules.streets_group() == 1 ? kGroup1 : kGroup2);
  }
  EXPECT_EQ(groups, c.groups);
  EXPECT_EQ(r.groups_asked, c.groups);  // the streets are chosen afresh at every loss
}

// The loss count is Level minus one, so 2 switches at Levels 3, 5 and 7, and 3 at Levels 4 and 7.
// 0 stays on group 1, and -2 gives the same groups as 2.
INSTANTIATE_TEST_SUITE_P(
    NineStreets, StreetSwitching,
    testing::Values(SwitchCase{0, {1, 1, 1, 1, 1, 1}}, SwitchCase{1, {2, 1, 2, 1, 2, 1}},
                    SwitchCase{2, {1, 2, 2, 1, 1, 2}}, SwitchCase{3, {1, 1, 2, 2, 2, 1}},
                    SwitchCase{-2, {1, 2, 2, 1, 1, 2}}),
    [](const testing::TestParamInfo<SwitchCase>& info) {
      // GoogleTest allows no minus sign in a test name, so -2 becomes AfterMinus2, which also
      // keeps it distinct from After2.
      const long long n = info.param.change_after;
      return (n < 0 ? "AfterMinus" : "After") + std::to_string(n < 0 ? -n : n);
    });

TEST(NineStreets, FirstWagerAndEveryFullRecoveryUseGroupOne) {
  Rules r(1);
  RecoveryState state;
  r.rules.choose(state);
  EXPECT_EQ(r.rules.streets(), kGroup1);
  r.lose_to(2);
  EXPECT_EQ(r.rules.streets_group(), 2);
  state.level = 2;
  r.rules.choose(state);  // above Level 1 the last loss's streets stay
  EXPECT_EQ(r.rules.streets(), kGroup2);

  // Resets the group number only; the streets remain those of group 2 until choose runs at Level
  // 1.
  r.rules.after_full_recovery();
  state.level = 1;
  r.rules.choose(state);
  EXPECT_EQ(r.rules.streets(), kGroup1);
  r.lose_to(2);  // toggles from group 1 again
  EXPECT_EQ(r.rules.streets_group(), 2);
  // Five hook calls give four requests, because choose at Level 2 asks for nothing.
  EXPECT_EQ(r.groups_asked, (std::vector<int>{1, 2, 1, 2}));
}

TEST(NineStreets, GroupOneAtLevelOneEvenWhenTheLastSwitchLeftGroupTwo) {
  Rules r(1);
  r.lose_to(2);
  RecoveryState state;  // Level 1 without a full recovery in between
  // choose asks for group 1 directly and leaves the stored group alone, so the streets and
  // streets_group() differ until the next loss.
  r.rules.choose(state);
  EXPECT_EQ(r.rules.streets(), kGroup1);
  EXPECT_EQ(r.rules.streets_group(), 2);
}

TEST(NineStreets, PlacesEachChipOnEveryStreetInOrder) {
  Rules r(0);
  r.rules.choose(RecoveryState{});
  r.rules.place(2);
  // Nine streets, two chips each, a click and a pause per chip: 9 * 2 * 2 = 36. The last click is
  // entry 34, on index 10, which the host numbers 11.
  ASSERT_EQ(r.table.done.size(), 36u);
  EXPECT_EQ(r.table.done[0], "street 2");
  EXPECT_EQ(r.table.done[1], "sleep 0.100000");
  EXPECT_EQ(r.table.done[2], "street 2");
  EXPECT_EQ(r.table.done[34], "street 11");
}

TEST(NineStreets, HitsPaysAndPauses) {
  Rules r(0);
  r.rules.choose(RecoveryState{});
  EXPECT_FALSE(r.rules.is_hit(0));
  EXPECT_FALSE(r.rules.is_hit(3));   // street #1 is open
  EXPECT_TRUE(r.rules.is_hit(4));
  EXPECT_FALSE(r.rules.is_hit(36));  // street #12 is open
  EXPECT_EQ(r.rules.refund(0, RecoveryState{}), Money::integer(0));
  EXPECT_TRUE(r.rules.repeat_after_partial_win());
  EXPECT_EQ(Nine::kShape.spots, 9);
  EXPECT_EQ(Nine::kShape.units_back_on_hit, 12);
  EXPECT_EQ(Nine::kShape.max_bet_index, 3u);

  for (FreshPlacement placement : {FreshPlacement::first, FreshPlacement::later}) {
    PressPauses elsewhere = r.rules.press_pauses(placement);
    EXPECT_EQ(elsewhere.before, 0);
    EXPECT_EQ(elsewhere.after, 0.5);
    PressPauses stake_us = Rules(0, true).rules.press_pauses(placement);
    EXPECT_EQ(stake_us.before, 0.5);
    EXPECT_EQ(stake_us.after, 0.5);
  }
}

}  // namespace
}  // namespace zizer::engines
