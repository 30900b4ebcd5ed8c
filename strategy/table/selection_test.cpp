/*
 * Checks which positions and streets each selection covers, comparing whole lists so that order
 * counts as well as content. The small helpers hand a selection a list that already holds
 * something and return what it left there, which shows that old contents are dropped. The
 * look-back through recent results runs against a scripted table and a recording platform; both
 * write to one log, so the order of reads and pauses can be compared too. Other cases use the ends
 * of the 64-bit range, where plain index arithmetic would overflow.
 */
#include "strategy/table/selection.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zizer::selection {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Position and outside the unnamed one; there it would be ignored and failures would print raw
// bytes.
void PrintTo(const Position& position, std::ostream* out) {
  if (position.kind == Position::Kind::low) *out << "Low";
  else if (position.kind == Position::Kind::high) *out << "High";
  else *out << position.double_street;
}

namespace {

constexpr Position L = Position::low();
constexpr Position H = Position::high();
constexpr Position ds(int d) { return Position::street_pair(d); }
Positions ds_list(std::initializer_list<int> ds_numbers) {
  Positions out;
  for (int d : ds_numbers) out.push_back(ds(d));
  return out;
}

// A selection's positions, from the list it fills.
template <typename Select>
Positions chosen(Select&& select) {
  Positions positions = {Position::high()};  // filled afresh, whatever it held
  select(positions);
  return positions;
}

Positions gp_of(StreetIndex street1, StreetIndex street2, Setup setup) {
  return chosen([&](Positions& out) { selection::gp(street1, street2, setup, out); });
}

Positions slut_of(std::int64_t spin, Setup setup) {
  return chosen([&](Positions& out) { selection::slut(spin, setup, out); });
}

// The list goes last, straight after the setup, so the selection's default mapping from result to
// double street applies. A custom mapping comes after the list in the parameter order, which is
// why it needs the separate helper below.
template <typename... Args>
Positions plague_of(Args&&... args) {
  return chosen([&](Positions& out) { selection::plague(args..., out); });
}

template <typename Of>
Positions plague_of_with(TableHost& table, Platform& platform, Setup setup, Of&& double_street_of) {
  return chosen(
      [&](Positions& out) { selection::plague(table, platform, setup, out, double_street_of); });
}

std::vector<int> streets(const std::array<StreetIndex, 3>& open) {
  // The 99 must be gone afterwards: it is no street index, so a selection that appended instead of
  // refilling would fail the comparison.
  std::vector<int> out = {99};
  streets_without(open, out);
  return out;
}

// A table whose history is scripted; every call is recorded in `log`.
class ScriptedTable final : public TableHost {
 public:
  // The first element is the most recent result, the one asked for with k = 1.
  explicit ScriptedTable(std::vector<int> history) : history_(std::move(history)) {}
  std::vector<std::string> log;

  int result_check(int k) override {
    log.push_back("result_check " + std::to_string(k));
    // A read past the script throws std::out_of_range, so a look-back that goes too far fails the
    // test instead of reading a made-up result.
    return history_.at(std::size_t(k - 1));
  }
  bool can_I_bet() override { return unused(); }
  bool bet_time_closed() override { return unused(); }
  bool is_light() override { return unused(); }
  // The comma drops the bool of unused(), which throws first; the second operand only gives the
  // return statement its type.
  Money max_bet(std::size_t) override { return unused(), Money(); }
  bool is_la_partage_table() override { return unused(); }
  Money smallest_chip() override { return unused(), Money(); }
  std::vector<int> wheel_sections(int) override { return unused(), std::vector<int>(); }
  std::vector<ChipCount> find_best_combination(Money) override {
    return unused(), std::vector<ChipCount>();
  }
  bool placement_is_old_way(int, Money) override { return unused(); }
  PlacementPlan placement_plan(int, Money) override { return unused(), PlacementPlan(); }
  void click_at_base_unit(HostRef, Money, Money) override { unused(); }
  void click_on(EvenChance) override { unused(); }
  void click_on_twelve(int) override { unused(); }
  void click_on_six(int) override { unused(); }
  void click_on_triple(int) override { unused(); }
  void click_on_the_wheel(int) override { unused(); }
  void click_at_repeat(Money) override { unused(); }
  void click_at_double(Money) override { unused(); }
  void click_at(double, double) override { unused(); }
  void move_pointer(double, double) override { unused(); }
  void mute() override { unused(); }
  void speak_message() override { unused(); }
  void adjust_length_section() override { unused(); }

 private:
  // Declared bool so that the bool overrides can return it directly, though it never returns a
  // value.
  static bool unused() { throw std::logic_error("the selection only reads results"); }
  std::vector<int> history_;
};

// Appends its pauses to a log owned by someone else, here the table's, so that table has to
// outlive the platform. Interrupt checks are counted apart and leave the log with reads and pauses
// only.
class RecordingPlatform final : public Platform {
 public:
  explicit RecordingPlatform(std::vector<std::string>& log) : log_(log) {}
  void sleep(double seconds) override { log_.push_back("sleep " + std::to_string(seconds)); }
  ScreenSize screen_size() override { throw std::logic_error("no screen"); }
  void check_interrupt() override { ++interrupt_checks; }
  int interrupt_checks = 0;

 private:
  std::vector<std::string>& log_;
};

TEST(Selection, GpLeavesTheTwoStreetsOpen) {
  // Street 0 lies in double street 1, street 5 in 5 and 6. Of the remaining 2, 3, 4, 7, 8, 9, 10
  // and 11, taking each one that shares no street with the last taken gives 2, 4, 7, 9, 11.
  EXPECT_EQ(gp_of(0, 5, Setup::regular), ds_list({2, 4, 7, 9, 11}));
  // Streets 4 and 5 together are double street 5, so the six disjoint ones lose just that one.
  EXPECT_EQ(gp_of(4, 5, Setup::regular), ds_list({1, 3, 7, 9, 11}));
  EXPECT_EQ(gp_of(10, 11, Setup::other), ds_list({1, 3, 5, 7, 9}));
  // With the second street below the first, double streets 1, 2 and 3 drop out and the rest thins
  // to four; streets 0 and 11 then stay uncovered although they were not named.
  EXPECT_EQ(gp_of(2, 1, Setup::regular), ds_list({4, 6, 8, 10}));
  // Without the French setup this would be 2, 5, 7, 9, 11. Street 0 is in the low half, so 2 and 5
  // stay and High replaces 7, 9 and 11.
  EXPECT_EQ(gp_of(0, 3, Setup::french), (Positions{ds(2), ds(5), H}));
  EXPECT_EQ(gp_of(8, 11, Setup::french), (Positions{L, ds(7), ds(10)}));
}

TEST(Selection, GpAtTheEndsOfTheIntegerRange) {
  constexpr StreetIndex kMax = std::numeric_limits<StreetIndex>::max();
  constexpr StreetIndex kMin = std::numeric_limits<StreetIndex>::min();
  const Positions six = ds_list({1, 3, 5, 7, 9, 11});
  // Indexes this far out take no double street away. Computing index + 1 here would overflow, so
  // neighbour tests must avoid it.
  EXPECT_EQ(gp_of(kMax, kMax, Setup::regular), six);
  EXPECT_EQ(gp_of(kMax - 1, kMax, Setup::regular), six);
  EXPECT_EQ(gp_of(kMin, kMin + 1, Setup::french), (Positions{ds(1), ds(3), ds(5), H}));
  // Street 0 removes double street 1, which thins the rest to 2, 4, 6, 8, 10. The first street
  // counts as high, so 8 and 10 stay; 6 covers 16 to 21, straddles the middle and is dropped.
  EXPECT_EQ(gp_of(kMax, 0, Setup::french), (Positions{L, ds(8), ds(10)}));
}

// C++ remainders take the sign of the dividend, so the expected value adds 6 and reduces again:
// spin 0 gives -1, then 5, which leaves 11 open. For the smallest 64-bit spin, spin - 1 no longer
// fits in 64 bits.
TEST(Selection, SlutRotatesForEveryCounter) {
  constexpr int kSix[] = {1, 3, 5, 7, 9, 11};
  for (std::int64_t spin : {std::int64_t(-13), std::int64_t(0), std::int64_t(1), std::int64_t(6),
                            std::int64_t(7), std::numeric_limits<std::int64_t>::max(),
                            std::numeric_limits<std::int64_t>::min()}) {
    // (spin - 1) modulo 6, computed without overflow in 128 bits.
    const int expected_open = kSix[int(((__int128(spin) - 1) % 6 + 6) % 6)];
    Positions expected;
    for (int d : kSix)
      if (d != expected_open) expected.push_back(ds(d));
    EXPECT_EQ(slut_of(spin, Setup::regular), expected) << std::int64_t(spin);
  }
  // Spin 2 leaves 3 open, which is in the low half: 1 and 5 stay and High covers the other half.
  EXPECT_EQ(slut_of(2, Setup::french), (Positions{ds(1), ds(5), H}));
  EXPECT_EQ(slut_of(5, Setup::french), (Positions{L, ds(7), ds(11)}));
  EXPECT_EQ(slut_of(5, Setup::other), ds_list({1, 3, 5, 7, 11}));
}

TEST(Selection, DisjointDoubleStreetHoldsTheResult) {
  for (int result = 1; result <= 36; ++result) {
    const int d = disjoint_double_street(result);
    // Being odd and having the result within 3d-2 to 3d+3 leaves one possible d: for 20 it is 7,
    // which covers 19 to 24.
    EXPECT_EQ(d % 2, 1) << result;
    EXPECT_GE(result, 3 * d - 2) << result;
    EXPECT_LE(result, 3 * d + 3) << result;
  }
}

TEST(Selection, PlagueLooksBackPastZeros) {
  ScriptedTable table({0, 0, 20, 5});
  RecordingPlatform platform(table.log);
  // 20 lies in double street 7, so the high half keeps 9 and 11 and Low covers the rest.
  // Setup::other converts here, unlike in GP and Slut; the older 5 is never read.
  EXPECT_EQ(plague_of(table, platform, Setup::other), (Positions{L, ds(9), ds(11)}));
  EXPECT_EQ(table.log, (std::vector<std::string>{"result_check 1", "sleep 0.500000",
                                                 "result_check 2", "sleep 0.500000",
                                                 "result_check 3"}));
  EXPECT_EQ(platform.interrupt_checks, 3);
}

TEST(Selection, PlagueGivesUpAfterThirteenZeros) {
  ScriptedTable table(std::vector<int>(13, 0));
  RecordingPlatform platform(table.log);
  // With no double street open there is no half to keep, so even the French setup gets all six and
  // no even-money bet.
  EXPECT_EQ(plague_of(table, platform, Setup::french), ds_list({1, 3, 5, 7, 9, 11}));
  // Thirteen reads and thirteen pauses: the last zero is followed by a pause as well, although no
  // read comes after it.
  EXPECT_EQ(table.log.size(), 26u);
  EXPECT_EQ(table.log.back(), "sleep 0.500000");
}

TEST(Selection, PlagueRefusesADoubleStreetOutsideTheSix) {
  ScriptedTable table({8});
  RecordingPlatform platform(table.log);
  // The mapping's answer is passed on as it is; 2 is a double street but not one of the six
  // disjoint ones, so taking it out fails.
  EXPECT_THROW(plague_of_with(table, platform, Setup::regular, [](int) { return 2; }),
               std::invalid_argument);
  EXPECT_EQ(plague_of_with(table, platform, Setup::regular, [](int) { return 11; }),
            ds_list({1, 3, 5, 7, 9}));
}

TEST(Selection, StreetsWithoutTheOpenOnes) {
  EXPECT_EQ(streets({0, 4, 11}), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(streets({11, 6, 2}), (std::vector<int>{0, 1, 3, 4, 5, 7, 8, 9, 10}));
  // The first 1 is taken out, so the second finds nothing to remove.
  EXPECT_THROW(streets({1, 1, 2}), std::invalid_argument);
  EXPECT_THROW(streets({1, 2, 12}), std::invalid_argument);
  EXPECT_THROW(streets({-1, 2, 3}), std::invalid_argument);
  // Cut down to 32 bits this index would become 0, a valid street, so the comparison has to be
  // made in 64 bits.
  EXPECT_THROW(streets({std::numeric_limits<StreetIndex>::min(), 2, 3}), std::invalid_argument);
  std::vector<int> all = {99};
  all_streets(all);
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(Selection, OpenLabelsFollowTheChangeSettingAndTheGroup) {
  // Without the change setting the group is ignored: group 2 still uses the first labels.
  EXPECT_EQ(open_labels(false, 2), OpenLabels::first);
  EXPECT_EQ(open_labels(false, 0), OpenLabels::first);
  EXPECT_EQ(open_labels(true, 1), OpenLabels::first);
  EXPECT_EQ(open_labels(true, 2), OpenLabels::after_change);
  EXPECT_EQ(open_labels(true, 3), OpenLabels::none);
}

}  // namespace
}  // namespace zizer::selection
