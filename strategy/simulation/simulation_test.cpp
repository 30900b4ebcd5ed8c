/*
 * Holds the fast core to the literal rules by playing both on the same draws: a wheel records what
 * Simulator::run takes, reference_run replays that record, and both the verdict and the number of
 * draws must agree. The remaining tests pin the step 1 settlements, the rounding to cents, the
 * refused amounts and the sizing helpers to known answers. The wheel gives only plain numbers, so
 * the path that asks the wheel for membership is not exercised here.
 */
#include "strategy/simulation/simulator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "strategy/simulation/simulation_reference.hpp"
#include "strategy/simulation/sizing.hpp"

namespace zizer::simulation {
namespace {

// Fixed, so that a failing trial comes back on the next run with the same standard library.
constexpr std::uint32_t kSeed = 20240601;

// Replays a list of results; past its end, seeded draws. Records all.
class ListWheel {
 public:
  explicit ListWheel(std::uint32_t seed) : rng_(seed) {}
  int spin() {
    // The script position is not reset between runs, so a script is played once and seeded draws
    // follow.
    int result = next_ < script_.size() ? script_[next_++] : dist_(rng_);
    drawn_.push_back(result);
    return result;
  }
  bool contains(NumberSet) const { return false; }  // every result is a number

  std::vector<int> script_;
  std::vector<int> drawn_;

 private:
  std::size_t next_ = 0;
  std::mt19937 rng_;
  std::uniform_int_distribution<int> dist_{0, 36};
};

// The fast core and the literal rules on the same results: same verdict,
// same number of draws.
void expect_same_runs(const RunInput& input, int runs, std::uint32_t seed) {
  check_input(input);
  const Simulator simulator(input);
  ListWheel wheel(seed);
  for (int run = 0; run < runs; ++run) {
    wheel.drawn_.clear();
    const bool fast = simulator.run(wheel);
    std::size_t replayed = 0;
    // Throwing stops a literal run that wants more draws than the fast one took; one that wants
    // fewer is caught by the count below.
    const bool literal = testing::reference_run(input, [&] {
      if (replayed >= wheel.drawn_.size()) throw std::runtime_error("the literal rules drew more");
      return wheel.drawn_[replayed++];
    });
    // A failed ASSERT leaves only this helper; the caller's loop goes on to its next amounts.
    ASSERT_EQ(fast, literal) << "run " << run << " of " << input.base_unit << ", "
                             << input.initial_balance << ", " << input.goal << ", "
                             << input.max_loss;
    ASSERT_EQ(replayed, wheel.drawn_.size()) << "run " << run;
  }
}

TEST(Simulator, MatchesTheLiteralRulesOnRandomAmounts) {
  std::mt19937 rng(kSeed);
  // Units in whole cents and not, tiny and large; balances from negative to
  // beyond the range kept in cents.
  const double units[] = {1, 2, 5, 25, 0.1, 0.5, 0.07, 0.13, 0.01, 0.02, 1.0 / 3, 0.0003,
                          0.00025, 0.0005, 0.000167, 0.3333, 2.675, 0.015, 7.77, 1e-3};
  std::uniform_real_distribution<double> unit_scale(0.5, 2000);
  std::uniform_real_distribution<double> unit_exponent(-3.7, 1.7);
  for (int trial = 0; trial < 6000; ++trial) {
    // A third of the trials take any unit at all, stakes near half cents included.
    const double u = trial % 3 == 2 ? std::pow(10.0, unit_exponent(rng))
                                    : units[trial % std::size(units)];
    const double scale = u * unit_scale(rng);
    auto amount = [&](double low, double high) {
      double value = std::uniform_real_distribution<double>(low, high)(rng) * scale;
      // Mostly two-decimal amounts, as users type them; some not.
      return trial % 3 ? std::round(value * 100) / 100 : value;
    };
    // Every 17th balance is a million times larger: with a scale of 1000 it can reach 2e9, past
    // the 2**29 limit, where the core works in doubles.
    double balance = trial % 17 == 0 ? amount(-2, 2) * 1e6 : amount(-0.5, 3);
    RunInput input{u, balance, amount(-0.05, 0.5), amount(0, 1.5)};
    if (!input_problem(input).empty()) continue;
    expect_same_runs(input, 20, kSeed + trial);
  }
}

TEST(Simulator, MatchesTheLiteralRulesAtTheEdgesOfTheCentsRange) {
  const double edge = std::ldexp(1.0, 29);
  // At u 1 a start 40 below the edge can climb past it before the goal of 60, so the run changes
  // from cents to doubles midway; 1e12 is in doubles from the start.
  for (double balance : {edge - 40, edge - 0.37, edge + 0.5, -edge + 12.5, 1e12 + 0.01})
    for (double u : {0.05, 1.0, 0.07}) expect_same_runs({u, balance, 60 * u, 90 * u}, 200, kSeed);
}

TEST(Simulator, PlaysTheWorkedExample) {
  const Simulator simulator({1, 1000, 100, 500});
  ListWheel wheel(kSeed);
  // 11 has two hits: 1000 - 30 + 40 = 1010. 13 misses step 2, leaving 970, and 5 wins the recovery
  // at once: 970 - 90 + 120 = 1000, with the goal now at 970 + 100 = 1070. 29 has three hits and
  // gives 1030, then 1 wins step 3: 1030 - 30 + 108 = 1108.
  wheel.script_ = {11, 13, 5, 29, 1};
  EXPECT_TRUE(simulator.run(wheel));
  EXPECT_EQ(wheel.drawn_.size(), 5u);
}

TEST(Settlement, StepOneHitsFollowTheLayout) {
  // Hits of odd, black, high: 0 for 0, 12, 14, 16, 18; 3 for 29, 31, 33, 35;
  // 2 for 11, 13, 15, 17 and 19 to 28; 1 for the others.
  auto hits = [](int number) {
    return is_member(NumberSet::odd, number) + is_member(NumberSet::black, number) +
           is_member(NumberSet::high, number);
  };
  for (int number = 0; number <= 36; ++number) {
    int expected = 1;
    if (number == 0 || number == 12 || number == 14 || number == 16 || number == 18) expected = 0;
    if (number == 29 || number == 31 || number == 33 || number == 35) expected = 3;
    if ((number >= 11 && number <= 17 && number % 2) || (number >= 19 && number <= 28)) expected = 2;
    EXPECT_EQ(hits(number), expected) << number;
    // Indexed by the number of hits, as in the literal rules: none leads to step 5, one to step 4.
    const int next[] = {5, 4, 2, 3};
    EXPECT_EQ(detail::kSettlements.by_step[0][number].next_step, next[expected]) << number;
  }
  // Only the numbers 0 to 36 may be members.
  for (NumberSet set : {NumberSet::odd, NumberSet::black, NumberSet::high, NumberSet::first_twelve,
                        NumberSet::third_twelve, NumberSet::random_integers,
                        NumberSet::five_double_streets, NumberSet::nine_streets})
    EXPECT_EQ(members(set) >> 37, 0u);
  // kNoNumber is the last column of the table; it must lose the stake in each of these steps.
  for (int step = 1; step <= 3; ++step)
    EXPECT_EQ(detail::kSettlements.by_step[step - 1][kNoNumber].gain, Gain::none);
}

TEST(Rounding, CentsMatchTheExactRounding) {
  std::mt19937_64 rng(kSeed);
  // 10**8.7 is about 5.01e8, just under the 2**29 that cents_of requires its argument to stay
  // below.
  std::uniform_real_distribution<double> magnitude(-9, 8.7);
  for (int i = 0; i < 2000000; ++i) {
    double x = std::pow(10.0, magnitude(rng)) * (i % 2 ? 1 : -1);
    // Rounding to a multiple of 0.005 makes ties, such as -2.674 to -2.675; every other one is
    // nudged slightly off.
    if (i % 4 == 0) x = (std::round(x * 200) + (i % 8 ? 0 : 1e-9)) / 200;  // half cents
    std::int64_t cents = detail::cents_of(x);
    ASSERT_EQ(double(cents) / 100.0, round_decimals(x, 2)) << x;
  }
}

struct Refused {
  RunInput input;
  const char* message;
};

TEST(Input, RefusesAmountsThatCannotBeRun) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  // A unit of 0.0001 stakes 0.003, which rounds to 0.00. Doubles near 1e17 lie 16 apart, so a
  // stake of 0.3 is lost in them.
  const Refused cases[] = {
      {{0, 1000, 100, 500}, "base_unit must be greater than 0"},
      {{-2, 1000, 100, 500}, "base_unit must be greater than 0"},
      {{0.0001, 1000, 100, 500}, "rounds to 0.00"},
      {{nan, 1000, 100, 500}, "base_unit must be a finite amount, not nan"},
      {{1, -inf, 100, 500}, "initial_balance must be a finite amount, not -inf"},
      {{1, 1000, inf, 500}, "goal must be a finite amount, not inf"},
      {{1, 1000, 100, nan}, "max_loss must be a finite amount, not nan"},
      {{0.01, 1e17, 100, 500}, "a 30-unit stake does not change it"},
  };
  for (const Refused& c : cases) {
    EXPECT_NE(input_problem(c.input).find(c.message), std::string::npos) << c.message;
    EXPECT_THROW(check_input(c.input), std::invalid_argument);
  }
  EXPECT_EQ(input_problem({0.000167, 1000, 100, 500}), "");
  // Negative amounts are accepted: this run would end before any draw, as -1000 is below its lower
  // bound of -470.
  EXPECT_EQ(input_problem({1, -1000, -5, -500}), "");
}

TEST(Sizing, PercentageAndFirstBestCandidate) {
  EXPECT_EQ(success_percentage(3752, kRepetitions), 37.52);
  EXPECT_EQ(success_percentage(10000, kRepetitions), 100.0);
  EXPECT_EQ(success_percentage(0, kRepetitions), 0.0);
  EXPECT_EQ(success_percentage(3334, kRepetitions), 33.34);
  EXPECT_EQ(best_candidate({0.0, 12.5, 40.0, 40.0, 3.0}), 2u);
  EXPECT_EQ(best_candidate({0.0, 0.0}), 0u);
  EXPECT_THROW(best_candidate({}), std::invalid_argument);
}

}  // namespace
}  // namespace zizer::simulation
