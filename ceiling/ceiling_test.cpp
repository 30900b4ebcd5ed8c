// The ceiling: the solver against closed forms, the fast search against the
// search over every stake, the table's game read from the casino, and the
// player at the casino's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "casino/interrupted.hpp"
#include "casino/mersenne.hpp"
#include "casino/table.hpp"
#include "ceiling/ceiling.hpp"
#include "ceiling/player.hpp"

namespace zizer::ceiling {
namespace {

constexpr double kRed = 18.0 / 37;

Amount money(double value) { return *Amount::from_double(value); }

Money amounts(double balance, double goal, double max_loss) {
  return {money(balance), money(goal), money(max_loss)};
}

// Even money alone: win the stake with chance p, else lose it.
Game even_money(std::int64_t target, double p, std::int64_t max_steps) {
  return {target, 1, {Bet{{{p, 1}, {1 - p, -1}}, max_steps}}};
}

// The single-zero layout's five bets on a grid of one chip (two grid units at
// La Partage, where a zero gives half of an even-money stake back).
Game layout_game(std::int64_t target, bool la_partage, std::int64_t max_steps) {
  const std::int64_t u = la_partage ? 2 : 1;
  Game game{target, u, {}};
  if (la_partage)
    game.bets.push_back({{{18.0 / 37, u}, {1.0 / 37, -u / 2}, {18.0 / 37, -u}}, max_steps});
  else
    game.bets.push_back({{{18.0 / 37, u}, {19.0 / 37, -u}}, max_steps});
  for (const auto& [covered, ratio] : {std::pair{12, 2}, {6, 5}, {3, 11}, {1, 35}})
    game.bets.push_back({{{covered / 37.0, ratio * u}, {(37 - covered) / 37.0, -u}}, max_steps});
  return game;
}

double score(const Game& game, const std::vector<double>& value, std::int64_t x, const Choice& c) {
  double sum = 0;
  for (const Outcome& o : game.bets[std::size_t(c.bet)].outcomes)
    sum += o.probability * value[std::size_t(std::min(x + o.move * c.steps, game.target))];
  return sum;
}

// --- Closed forms ------------------------------------------------------------

class FairWheel : public testing::TestWithParam<std::int64_t> {};

// On a fair wheel the balance is a martingale that cannot pass the floor or
// gain past the target with profit: every play reaches the target with chance
// x / N, whatever the stakes.
TEST_P(FairWheel, EveryBalanceReachesTheTargetWithItsShareOfTheSpan) {
  const std::int64_t n = GetParam();
  for (Search search : {Search::fast, Search::every_stake}) {
    const Solution s = solve(even_money(n, 0.5, n), search);
    for (std::int64_t x = 0; x <= n; ++x) EXPECT_NEAR(s.value[std::size_t(x)], double(x) / double(n), 1e-12) << x;
  }
}

// With stakes of one unit only: the gambler's ruin, ((q/p)^x - 1) / ((q/p)^N - 1).
TEST_P(FairWheel, UnitStakesAtEighteenInThirtySevenAreTheGamblersRuin) {
  const std::int64_t n = GetParam();
  const Solution s = solve(even_money(n, kRed, 1));
  const double r = (1 - kRed) / kRed;
  for (std::int64_t x = 0; x <= n; ++x)
    EXPECT_NEAR(s.value[std::size_t(x)], (std::pow(r, double(x)) - 1) / (std::pow(r, double(n)) - 1), 1e-12)
        << x;
}

INSTANTIATE_TEST_SUITE_P(Targets, FairWheel, testing::Values(2, 10, 37, 200));

// Bold play: stake everything, or just what reaches the target. Below a house
// edge it is the best of even money (Dubins and Savage), and its value at a
// dyadic fraction of the span follows Q(x) = p Q(2x) below a half and
// p + q Q(2x - 1) above.
double bold(double p, std::int64_t x, std::int64_t n) {
  if (x == 0) return 0;
  if (x == n) return 1;
  return 2 * x <= n ? p * bold(p, 2 * x, n) : p + (1 - p) * bold(p, 2 * x - n, n);
}

TEST(EvenMoney, IsBoldPlayAtEveryDyadicFortune) {
  for (std::int64_t n : {4, 64, 1024}) {
    const Solution s = solve(even_money(n, kRed, n));
    for (std::int64_t x = 0; x <= n; ++x) EXPECT_NEAR(s.value[std::size_t(x)], bold(kRed, x, n), 1e-12) << x;
    EXPECT_NEAR(s.value[std::size_t(n / 4)], kRed * kRed, 1e-12);
    EXPECT_NEAR(s.value[std::size_t(n / 2)], kRed, 1e-12);
    EXPECT_NEAR(s.value[std::size_t(3 * n / 4)], kRed + (1 - kRed) * kRed, 1e-12);
  }
}

// With one chip above the floor there is one spin: the goal is reached by the
// kind whose one win covers it and that covers the most results.
struct OneSpin {
  std::string table;
  double goal, best;
};

class OneChipAboveTheFloor : public testing::TestWithParam<OneSpin> {};

TEST_P(OneChipAboveTheFloor, HasTheChanceOfTheKindThatReachesInOneWin) {
  const Ceiling c(GetParam().table, amounts(1000, GetParam().goal, 0.1));
  EXPECT_NEAR(c.best(), GetParam().best, 1e-15);
  const std::optional<Play> play = c.play(c.grid().start);
  ASSERT_TRUE(play);
  EXPECT_EQ(play->stake, money(0.1));
}

INSTANTIATE_TEST_SUITE_P(
    Goals, OneChipAboveTheFloor,
    testing::Values(OneSpin{"Immersive Roulette", 0.1, 18.0 / 37}, OneSpin{"Immersive Roulette", 0.2, 12.0 / 37},
                    OneSpin{"Immersive Roulette", 0.5, 6.0 / 37}, OneSpin{"Immersive Roulette", 1.1, 3.0 / 37},
                    OneSpin{"Immersive Roulette", 3.5, 1.0 / 37}, OneSpin{"StakeUs Roulette", 3.5, 1.0 / 37},
                    // A zero gives half back: 0.05 above the floor, less than a chip.
                    OneSpin{"French Roulette Gold", 0.1, 18.0 / 37},
                    OneSpin{"French Roulette Gold", 3.5, 1.0 / 37}));

TEST(Ceiling, BelowAChipAboveTheFloorHasNoPlay) {
  const Ceiling c("Immersive Roulette", amounts(1000, 100, 0.05));
  EXPECT_EQ(c.best(), 0.0);
  EXPECT_FALSE(c.play(c.grid().start));
}

// --- The fast search finds what the search over every stake finds -------------

struct SearchCase {
  std::string name;
  std::function<Game()> game;
  bool skips = true;
};

class SameOptimum : public testing::TestWithParam<SearchCase> {};

TEST_P(SameOptimum, AsEveryStake) {
  const Game game = GetParam().game();
  const Solution fast = solve(game, Search::fast), every = solve(game, Search::every_stake);
  // The comparison covers the bets left out at a balance by a sweep.
  if (GetParam().skips) {
    EXPECT_GT(fast.bets_skipped, 0);
  }
  for (std::int64_t x = 0; x <= game.target; ++x) {
    EXPECT_NEAR(fast.value[std::size_t(x)], every.value[std::size_t(x)], 1e-11) << x;
    if (x == game.target || fast.play[std::size_t(x)].bet < 0) continue;
    // The play it names reaches its value, within the bet's stakes.
    const Choice& c = fast.play[std::size_t(x)];
    EXPECT_LE(c.steps * game.step_units, x);
    EXPECT_LE(c.steps, game.bets[std::size_t(c.bet)].max_steps);
    EXPECT_NEAR(score(game, fast.value, x, c), fast.value[std::size_t(x)], 1e-12) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Games, SameOptimum,
    testing::Values(SearchCase{"Layout600", [] { return layout_game(600, false, 1'000'000); }},
                    SearchCase{"LayoutLaPartage1200", [] { return layout_game(1200, true, 1'000'000); }},
                    SearchCase{"LayoutMaximum7", [] { return layout_game(500, false, 7); }},
                    SearchCase{"LayoutLaPartageMaximum3", [] { return layout_game(401, true, 3); }},
                    SearchCase{"Layout37", [] { return layout_game(37, false, 1'000'000); }},
                    SearchCase{"EvenMoney999", [] { return even_money(999, kRed, 999); }, false}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

// --- The table's game, read from the casino ----------------------------------

struct TableCase {
  std::string name, table;
  Money money;
  double unit, floor, target;
  std::int64_t start, states;
};

class TableGrid : public testing::TestWithParam<TableCase> {};

TEST_P(TableGrid, SpansTheFloorToTheTargetOnTheChipsGrid) {
  const TableCase& t = GetParam();
  const Ceiling c(t.table, t.money);
  EXPECT_EQ(c.grid().unit, money(t.unit));
  EXPECT_EQ(c.grid().floor, money(t.floor));
  EXPECT_EQ(c.grid().target, money(t.target));
  EXPECT_EQ(c.grid().start, t.start);
  EXPECT_EQ(c.grid().states, t.states);
  EXPECT_EQ(c.grid().balance(c.grid().start), t.money.balance);
  // Never above the bound, and growing with the balance.
  const double span = double((c.grid().target - c.grid().floor).ticks());
  for (std::int64_t i = 0; i <= c.grid().states; ++i) {
    EXPECT_LE(c.value(i), double((c.grid().balance(i) - c.grid().floor).ticks()) / span + 1e-12) << i;
    if (i > 0) {
      EXPECT_GE(c.value(i), c.value(i - 1) - 1e-12) << i;
    }
  }
  EXPECT_LT(c.best(), c.bound());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableGrid,
    testing::Values(TableCase{"Immersive", "Immersive Roulette", amounts(100, 10, 50), 0.1, 50, 110, 500, 600},
                    // La Partage: half a chip.
                    TableCase{"LaPartage", "French Roulette Gold", amounts(100, 10, 50), 0.05, 50, 110, 1000,
                              1200},
                    TableCase{"StakeUs", "StakeUs Roulette", amounts(10, 1, 5), 0.01, 5, 11, 500, 600},
                    // A loss limit beyond the balance: the floor is 0.
                    TableCase{"FloorAtZero", "Immersive Roulette", amounts(20, 10, 50), 0.1, 0, 30, 200, 300},
                    // Off the grid: the balances lie 0.05 above it, the target
                    // is the first of them at 110.03 or more.
                    TableCase{"OffTheGrid", "Immersive Roulette", amounts(100.05, 9.98, 50), 0.1, 50.05, 110.03, 500,
                              600}),
    [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

TEST(Ceiling, RefusesAmountsAtOrBelowZeroAndTooManyBalances) {
  EXPECT_THROW(Ceiling("Immersive Roulette", amounts(0, 100, 500)), std::invalid_argument);
  EXPECT_THROW(Ceiling("Immersive Roulette", amounts(1000, -1, 500)), std::invalid_argument);
  EXPECT_THROW(Ceiling("Immersive Roulette", amounts(1000, 100, 0)), std::invalid_argument);
  // 0.01 chips over 5,000: 500,000 balances.
  EXPECT_THROW(Ceiling("StakeUs Roulette", amounts(5000, 1000, 4000)), std::invalid_argument);
}

TEST(Solver, RefusesGamesOutsideItsShape) {
  Game game = even_money(10, kRed, 10);
  game.bets[0].outcomes[1].move = -2;  // loses more than the stake
  EXPECT_THROW(solve(game), std::invalid_argument);
  game = even_money(10, kRed, 10);
  game.bets[0].outcomes[0].probability = 0.4;  // does not add up to 1
  EXPECT_THROW(solve(game), std::invalid_argument);
}

TEST(Solver, StopsWhenAsked) {
  const std::atomic<bool> stop{true};
  EXPECT_THROW(solve(layout_game(600, false, 1000), Search::fast, &stop), casino::Interrupted);
}

// --- The player ---------------------------------------------------------------

// One chip above the floor and a goal of one number's win: the only play is
// 0.1 on number 0, and the session is won exactly when the table's first
// result after the 13 it shows is 0.
TEST(Player, WinsExactlyWhenTheWheelBringsThePlaysNumber) {
  const Ceiling c("Immersive Roulette", amounts(1000, 3.5, 0.1));
  ASSERT_EQ(c.play(c.grid().start)->spot, casino::numbered_spot(casino::SpotKind::number, 0));
  std::size_t won = 0;
  for (std::uint64_t seed = 0; seed < 5000; ++seed) {
    casino::Mersenne wheel(seed);
    for (int shown = 0; shown < kShownResults; ++shown) wheel.below(37);
    const bool zero = wheel.below(37) == 0;
    const PlayedSession session = play_session(c, seed);
    EXPECT_EQ(session.won, zero) << seed;
    EXPECT_EQ(session.spins, 1);
    won += zero;
  }
  EXPECT_GT(won, 100u);
}

// The threads share out the sessions: the run adds up what each session gives.
TEST(Player, ARunOnThreadsAddsUpItsSessions) {
  const Ceiling c("French Roulette Gold", amounts(100, 10, 50));
  Played expected;
  for (std::uint64_t seed = 7; seed < 7 + 400; ++seed) {
    const PlayedSession s = play_session(c, seed);
    expected.won += s.won;
    expected.spins += s.spins;
  }
  PlayedRun run(c, 7, 400);
  run.start(3);
  while (!run.wait_for(std::chrono::milliseconds(50))) {
  }
  EXPECT_EQ(run.played(), 400u);
  EXPECT_EQ(run.result().won, expected.won);
  EXPECT_EQ(run.result().spins, expected.spins);
}

}  // namespace
}  // namespace zizer::ceiling
