/*
 * Plays whole recovery runs against a scripted table and checks the balance, the spin number and
 * the exact order of calls. The table and the rules write into one list, so host calls and engine
 * hooks can be compared as a single sequence. Each test adjusts the script and the start values
 * first and then calls play once, since a run uses up the scripted answers. The multiplier lookup
 * is tested on its own.
 */
#include "strategy/engines/recovery.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace zizer::engines {
namespace {

// A table whose answers are scripted; it records what the run did.
class ScriptedTable final : public TableHost, public Platform {
 public:
  // A pass asks once before betting and again after bet_time_closed, before settling, so the
  // answers go in pairs: {false, true} is a spin settled without a wager.
  std::deque<bool> can_bet;  // answers of can_I_bet, then true
  std::deque<int> results;   // one per bet_time_closed, then 0
  int latest = 0;
  Money max_unit = Money::integer(100);
  std::vector<std::string> done;

  bool can_I_bet() override { return next(can_bet, "can_I_bet"); }
  // Takes a result off the script at every call, even if the next can_I_bet answers false and
  // nothing settles. The 0 given once the script is empty is a loss under OddRules, so a run left
  // without results still ends at the loss limit.
  bool bet_time_closed() override {
    done.push_back("bet_time_closed");
    latest = results.empty() ? 0 : results.front();
    if (!results.empty()) results.pop_front();
    return true;
  }
  int result_check(int) override { return latest; }
  Money max_bet(std::size_t) override { return max_unit; }
  bool placement_is_old_way(int, Money) override { return true; }
  // A single entry, so each fresh placement logs "place" exactly once and counting it counts fresh
  // wagers.
  std::vector<ChipCount> find_best_combination(Money) override { return {{0, 1}}; }
  void click_at_repeat(Money) override { done.push_back("repeat"); }
  void click_at_double(Money) override { done.push_back("double"); }
  ScreenSize screen_size() override { return {800, 600}; }

  bool is_light() override { return false; }
  bool is_la_partage_table() override { return false; }
  Money smallest_chip() override { return Money::real(0.1); }
  std::vector<int> wheel_sections(int) override { return {}; }
  PlacementPlan placement_plan(int, Money) override { return {}; }
  void click_at_base_unit(HostRef, Money, Money) override {}
  void click_on(EvenChance) override {}
  void click_on_twelve(int) override {}
  void click_on_six(int) override {}
  void click_on_triple(int) override {}
  void click_on_the_wheel(int) override {}
  void click_at(double, double) override {}
  void move_pointer(double, double) override {}
  void mute() override {}
  void speak_message() override {}
  void adjust_length_section() override {}
  void sleep(double) override {}
  void check_interrupt() override {}

 private:
  bool next(std::deque<bool>& answers, const char* name) {
    done.push_back(name);
    if (answers.empty()) return true;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Five units that win on any odd result; records the hooks it is asked.
class OddRules final : public EngineRules {
 public:
  // Keeps the table by reference to log into its list, so the table must outlive the rules.
  explicit OddRules(ScriptedTable& table) : table_(table) {}
  std::vector<long long> chosen_at;  // run_spin of every betting pass

  EngineShape shape() const override { return {5, 6, 4}; }
  void choose(const RecoveryState& state) override { chosen_at.push_back(state.run_spin); }
  void place(long long) override { table_.done.push_back("place"); }
  PressPauses press_pauses(FreshPlacement) const override { return {}; }
  bool is_hit(int result) override {
    table_.done.push_back("is_hit");
    return result % 2 == 1;
  }
  Money refund(int, const RecoveryState&) override { return Money::integer(0); }
  bool after_loss(const RecoveryState&) override {
    table_.done.push_back("after_loss");
    // Asks for repeat-and-double after every loss; whether the chips are really repeated then
    // depends on the flags surviving to the next pass and on the split.
    return true;
  }
  bool repeat_after_partial_win() const override { return true; }

 private:
  ScriptedTable& table_;
};

class NoRecord final : public RecoveryRecord {
 public:
  void record_balance(long long, Money) override {}
  void show(Money) override {}
  void record_result(int) override {}
};

// A run with a first wager of 5 units from a balance of 100; a hit returns 6, a net gain of 1.
// `table` is declared before `rules`, which binds to it on construction.
struct Recovery {
  ScriptedTable table;
  OddRules rules{table};
  NoRecord record;
  RecoveryStart start;

  Recovery() {
    start.base_unit = Money::integer(1);
    start.initial_balance = Money::integer(100);
    start.goal = Money::integer(5);
    start.max_loss = Money::integer(20);
    // Every loss doubles the wager, which the splitter in play() answers as one exact press of the
    // double control.
    start.multipliers.fill(2);
  }

  RecoveryOutcome play() {
    // Knows only the multipliers 1 and 2; any other is reported as not exact, which would make the
    // run place afresh.
    RecoveryTable collaborators{table, table, record, [](long long m) {
                                  return PowerSplit{m == 2 ? 1 : 0, m == 2 || m == 1};
                                }};
    return run_recovery(start, rules, collaborators);
  }
};

TEST(MultiplierAt, TakesTheProgressionUpToLevelTenThenDoubles) {
  RecoveryStart start;
  start.multipliers = {11, 12, 13, 14, 15, 16, 17, 18, 19};
  // Level 2 takes the first element, 11, and Level 10 the ninth, 19, hence 9 + level.
  for (long long level = 2; level <= 10; ++level)
    EXPECT_EQ(multiplier_at(start, level), 9 + level) << level;
  EXPECT_EQ(multiplier_at(start, 11), 2);
  EXPECT_EQ(multiplier_at(start, 1000), 2);
  // Level 1 means no loss has happened, so there is no multiplier to look up.
  EXPECT_THROW(multiplier_at(start, 1), std::logic_error);
}

TEST(RecoveryRun, BooksOnlyTheTurnsThatPlacedChips) {
  Recovery run;
  // First pass: betting closed, the spin (a loss) settles without a wager.
  // Second pass: five units on 3, a win of one unit reaches the goal of 1.
  run.table.can_bet = {false, true, true, true};
  run.table.results = {2, 3};
  run.start.goal = Money::integer(1);
  RecoveryOutcome outcome = run.play();

  EXPECT_EQ(outcome.balance, Money::integer(101));
  EXPECT_TRUE(outcome.won_back);
  EXPECT_EQ(outcome.spin, 2);
  // The run's own counter moved on at the spin without a wager.
  EXPECT_EQ(run.rules.chosen_at, (std::vector<long long>{2}));
  // No engine hook is asked about a spin that carried no wager.
  EXPECT_EQ(run.table.done,
            (std::vector<std::string>{"can_I_bet", "bet_time_closed", "can_I_bet", "can_I_bet",
                                      "place", "bet_time_closed", "can_I_bet", "is_hit"}));
}

TEST(RecoveryRun, SpinWithoutAWagerClearsTheRepeatButKeepsTheWager) {
  Recovery run;
  // A loss asks for repeat-and-double; the next spin passes without a wager;
  // the same doubled wager then goes down afresh and loses; the stop-loss ends it.
  run.table.can_bet = {true, true, false, true, true, true};
  run.table.results = {2, 2, 2};
  // After the first loss the balance is 95 and the next wager 10: 95 >= 100 - 16 + 10 lets it
  // play. After the second, 85 is below 100 - 16 + 20 and the run stops.
  run.start.max_loss = Money::integer(16);
  RecoveryOutcome outcome = run.play();

  EXPECT_EQ(outcome.balance, Money::integer(100 - 5 - 10));
  EXPECT_EQ(outcome.spin, 3);
  // Level is still 2 on the third pass, but the cleared repeat flag sends it to a fresh placement
  // instead of the repeat control.
  EXPECT_EQ(std::count(run.table.done.begin(), run.table.done.end(), "repeat"), 0);
  EXPECT_EQ(std::count(run.table.done.begin(), run.table.done.end(), "place"), 2);
}

TEST(RecoveryRun, LossRepeatsAndDoublesByTheSplit) {
  Recovery run;
  run.table.results = {2, 2};
  run.start.max_loss = Money::integer(16);
  RecoveryOutcome outcome = run.play();

  EXPECT_EQ(outcome.balance, Money::integer(85));
  // The first pass logs six entries: can_I_bet, place, bet_time_closed, can_I_bet, is_hit and
  // after_loss. The rest belongs to the second pass.
  std::vector<std::string> second(run.table.done.begin() + 6, run.table.done.end());
  EXPECT_EQ(second, (std::vector<std::string>{"can_I_bet", "repeat", "double", "bet_time_closed",
                                              "can_I_bet", "is_hit", "after_loss"}));
}

TEST(RecoveryRun, UnitAboveTheTableMaximumEndsBeforeAnyPass) {
  Recovery run;
  // The first wager is 5 over five spots, a unit of 1, just above this maximum.
  run.table.max_unit = Money::real(0.99);
  RecoveryOutcome outcome = run.play();

  EXPECT_FALSE(outcome.won_back);
  EXPECT_EQ(outcome.balance, Money::integer(100));
  // The maximum is read before the loop, but max_bet and screen_size are not logged, so an empty
  // list proves that no pass began.
  EXPECT_TRUE(run.table.done.empty());
}

}  // namespace
}  // namespace zizer::engines
