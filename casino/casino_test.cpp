// The simulated casino's core: exact amounts, the runtime's generator, the layout and its
// payouts, the chip plans, a table in rounds with the host's timing, the host interface.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "casino/chips.hpp"
#include "casino/host.hpp"
#include "casino/mersenne.hpp"
#include "casino/table.hpp"
#include "casino/tables.hpp"

namespace zizer::casino {

// GoogleTest finds this through argument-dependent lookup, so it has to stand in Amount's own
// namespace, outside the unnamed one below. Failed comparisons then show ticks instead of raw
// bytes.
void PrintTo(const Amount& amount, std::ostream* out) { *out << amount.ticks() << " ticks"; }

namespace {

constexpr std::int64_t kTick = 1;
// Half of this, used below, is an amount that no set of whole-cent chips can make.
constexpr std::int64_t kCent = Amount::kTicksPerUnit / 100;

Amount cents(std::int64_t c) { return Amount::cents(c); }

// --- Amounts ----------------------------------------------------------------

TEST(Amount, AFloatCountsAsTheDecimalItPrintsAs) {
  // A millionth is 2 ticks, so a unit is 2,000,000 of them. That puts 4.5e12 at 9e18 ticks, just
  // under the 64-bit maximum of about 9.22e18, while 5e12 would need 1e19 and has no value.
  struct Case {
    double value;
    std::optional<std::int64_t> ticks;
  } cases[] = {
      {0.1, 10 * kCent},
      {-2.675, -267 * kCent - kCent / 2},
      {0.000001, 2 * kTick},
      {1e-7, std::nullopt},        // seven decimals
      {0.1 + 0.2, std::nullopt},   // prints as 0.30000000000000004
      {2147483648.25, 214748364825 * kCent},  // above 2**31: read from its shortest text
      {4.5e12, 4'500'000'000'000LL * Amount::kTicksPerUnit},
      {5e12, std::nullopt},        // beyond the range of ticks
      {1e300, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Amount> amount = Amount::from_double(c.value);
    // An ASSERT leaves the test on a mismatch, so *c.ticks is read only where both sides hold a
    // value.
    ASSERT_EQ(amount.has_value(), c.ticks.has_value()) << c.value;
    if (amount) {
      EXPECT_EQ(amount->ticks(), *c.ticks) << c.value;
      // The way back has to give an equal double, not merely a near one, or an amount would change
      // by passing through ticks.
      EXPECT_EQ(amount->to_double(), c.value);
    }
  }
}

TEST(Amount, ArithmeticStaysExactOrThrows) {
  EXPECT_EQ((cents(10) + cents(20)).ticks(), cents(30).ticks());
  EXPECT_EQ((36 * cents(5)).ticks(), Amount::cents(180).ticks());
  EXPECT_EQ(cents(15).half().ticks(), 15 * kCent / 2);
  // One tick has no whole half, and the call throws rather than round.
  EXPECT_THROW(Amount::of_ticks(1).half(), std::domain_error);
  const Amount top = Amount::of_ticks(std::numeric_limits<std::int64_t>::max());
  EXPECT_THROW(top + Amount::of_ticks(1), std::overflow_error);
  // Taking away the lowest value would give 2**63, one more than the highest value a tick count
  // can hold.
  EXPECT_THROW(Amount() - Amount::of_ticks(std::numeric_limits<std::int64_t>::min()),
               std::overflow_error);
  EXPECT_THROW(3 * top, std::overflow_error);
}

// --- The runtime's generator ------------------------------------------------

// random.Random(seed): eight randrange(37), then random() and getrandbits(32).
TEST(Mersenne, DrawsAsTheRuntimeDoesForEverySeedWidth) {
  // The seeds cover the key widths: 0 and 1 fit one 32-bit word, 2**32 is the first that needs
  // two, and the maximum fills both. The doubles are written in hexadecimal so that they are
  // compared exactly.
  struct Case {
    std::uint64_t seed;
    std::array<std::uint32_t, 8> results;
    double random;
    std::uint32_t bits;
  } cases[] = {
      {0, {24, 26, 2, 16, 32, 31, 25, 19}, 0x1.ef837b1e80908p-1, 1537810351U},
      {1, {8, 36, 4, 16, 7, 31, 28, 30}, 0x1.4d9d98184b9dap-1, 3387541014U},
      {std::uint64_t(1) << 32, {7, 22, 26, 1, 1, 21, 34, 28}, 0x1.cab25235985c0p-7, 325445696U},
      {std::numeric_limits<std::uint64_t>::max(),
       {1, 15, 21, 13, 29, 6, 23, 3},
       0x1.79687e8c52b7fp-1,
       3135196578U},
  };
  for (const Case& c : cases) {
    // One generator serves the whole case, so the order of the draws counts: an extra or missing
    // draw among the eight numbers would also shift random() and the 32 bits after them.
    Mersenne draws(c.seed);
    for (std::uint32_t expected : c.results) EXPECT_EQ(draws.below(37), expected) << c.seed;
    EXPECT_EQ(draws.random(), c.random) << c.seed;
    EXPECT_EQ(draws.bits(32), c.bits) << c.seed;
  }
}

TEST(Mersenne, ALongerKeySeedsAsItsInteger) {
  // random.Random(20240601 + 0x74696d65 * 2**64), the timing draws of table 20240601
  const std::array<std::uint32_t, 3> key = {20240601U, 0U, kTimingTag};
  // The key's words go from the least significant up: the seed's low word, its high word (0 here),
  // then the tag at 2**64.
  Mersenne draws(key);
  for (double expected : {0.7046067106026785, 0.9791338775024419, 0.9835886819499131})
    EXPECT_EQ(draws.random(), expected);
}

// --- The layout --------------------------------------------------------------

TEST(Layout, EverySpotPaysItsRatioOnItsNumbersOnly) {
  // The misses mostly lie just outside the spot: six 11 covers 31 to 36, so 30 loses; dozen 2 ends
  // at 24, so 25 loses; triple 1 ends at 3, so 4 loses.
  struct Case {
    Spot spot;
    int hit, miss, ratio;
  } cases[] = {
      {even_chance_spot(EvenChance::red), 1, 2, 1},
      {even_chance_spot(EvenChance::black), 2, 1, 1},
      {even_chance_spot(EvenChance::odd), 35, 36, 1},
      {even_chance_spot(EvenChance::second_half), 19, 18, 1},
      {numbered_spot(SpotKind::dozen, 2), 24, 25, 2},
      {numbered_spot(SpotKind::six, 11), 31, 30, 5},
      {numbered_spot(SpotKind::triple, 1), 3, 4, 11},
      {numbered_spot(SpotKind::number, 0), 0, 32, 35},
  };
  for (const Case& c : cases) {
    Layout layout;
    layout.add(c.spot, cents(50));
    // A payout includes the stake itself, hence ratio + 1: 0.50 on number 0 at 35 to 1 brings 36 *
    // 0.50 = 18.00.
    EXPECT_EQ(layout.payout(c.hit, false), std::int64_t(c.ratio + 1) * cents(50)) << spot_name(c.spot);
    EXPECT_EQ(layout.payout(c.miss, false), Amount()) << spot_name(c.spot);
    EXPECT_EQ(layout.payout(kNoNumber, false), Amount());
  }
}

TEST(Layout, LaPartageGivesBackHalfOfTheEvenChancesOnAZero) {
  Layout layout;
  layout.add(even_chance_spot(EvenChance::red), cents(15));
  layout.add(even_chance_spot(EvenChance::first_half), cents(30));
  layout.add(numbered_spot(SpotKind::six, 3), cents(10));
  // Half of red's 0.15 and half of the 0.30 on 1-18 come back, 0.225 in all; the 0.10 on the six
  // is lost.
  EXPECT_EQ(layout.payout(0, true), cents(15).half() + cents(15));
  EXPECT_EQ(layout.payout(0, false), Amount());
  // 9: red, 1-18 and six 3 (7 to 12) win
  EXPECT_EQ(layout.payout(9, true), 2 * cents(15) + 2 * cents(30) + 6 * cents(10));
}

// The house edge of a layout, by its definition: the stakes minus the average
// payout over the 37 results, in 74ths of a tick.
std::int64_t edge_by_definition(const Layout& layout, bool la_partage) {
  // Multiplying by 74 clears the division: 74 * (total - paid / 37) is 74 * total - 2 * paid,
  // whole ticks throughout. For 0.30 on one number, in cents: 74 * 30 - 2 * 1080 = 60, twice the
  // stake.
  std::int64_t paid = 0;
  for (int result = 0; result <= 36; ++result) paid += layout.payout(result, la_partage).ticks();
  return 74 * layout.total().ticks() - 2 * paid;
}

TEST(Layout, EveryStakePaysAThirtySeventhAsEdgeButEvenChancesAtLaPartageA74th) {
  for (int spot = 0; spot < kSpots; ++spot) {
    Layout layout;
    layout.add(Spot(spot), cents(30));
    const bool even = kind_of(Spot(spot)) == SpotKind::even_chance;
    EXPECT_EQ(layout.house_edge74(false), 2 * cents(30).ticks()) << spot_name(Spot(spot));
    // Over the 37 results an even chance pays 18 * 2 = 36 stakes and so loses one, which is 2/74
    // of the stake on average. La partage adds half a stake on the zero, which leaves a loss of
    // 1/74.
    EXPECT_EQ(layout.house_edge74(true), (even ? 1 : 2) * cents(30).ticks()) << spot_name(Spot(spot));
  }
  // Even chances hold 7 + 5 = 12 cents and the other spots 3 + 11 = 14, so the edge in 74ths is 2
  // * 26 = 52 cents without la partage and 12 + 2 * 14 = 40 with it.
  Layout mixed;
  mixed.add(even_chance_spot(EvenChance::black), cents(7));
  mixed.add(numbered_spot(SpotKind::number, 0), cents(3));
  mixed.add(numbered_spot(SpotKind::six, 5), cents(11));
  mixed.add(even_chance_spot(EvenChance::second_half), cents(5));
  for (bool la_partage : {false, true})
    EXPECT_EQ(mixed.house_edge74(la_partage), edge_by_definition(mixed, la_partage));
  EXPECT_EQ(mixed.even_money(), cents(12));
}

TEST(Layout, KeepsTheOrderSpotsFirstGotAChip) {
  Layout layout;
  const Spot six = numbered_spot(SpotKind::six, 3), red = even_chance_spot(EvenChance::red);
  layout.add(six, cents(10));
  layout.add(red, cents(10));
  // A second chip on the six raises its stake but neither lists the spot twice nor moves it behind
  // red.
  layout.add(six, cents(10));
  EXPECT_EQ(std::vector<Spot>(layout.spots().begin(), layout.spots().end()), (std::vector<Spot>{six, red}));
  EXPECT_EQ(layout.total(), cents(30));
  layout.clear();
  EXPECT_TRUE(layout.empty());
  // Clearing has to reset the stakes as well as the list of spots, or a later chip would add to an
  // old stake.
  EXPECT_EQ(layout.stake(six), Amount());
}

TEST(Layout, NamesAndRangesOfTheSpots) {
  EXPECT_EQ(spot_name(numbered_spot(SpotKind::triple, 12)), "triple 12");
  EXPECT_EQ(spot_name(even_chance_spot(EvenChance::first_half)), "first_half");
  EXPECT_THROW(numbered_spot(SpotKind::dozen, 4), std::invalid_argument);
  EXPECT_THROW(numbered_spot(SpotKind::six, 0), std::invalid_argument);
  EXPECT_EQ(index_range(SpotKind::number), (std::pair<int, int>{0, 36}));
  std::array<int, 37> out{};
  std::span<const int> section = wheel_section(0, 5, out);
  // The section is centred on the number, with two neighbours on each side in wheel order.
  EXPECT_EQ(std::vector<int>(section.begin(), section.end()), (std::vector<int>{3, 26, 0, 32, 15}));
  // The wheel has 37 numbers, 0 to 36, so neither a number of 37 nor a section of 38 exists.
  EXPECT_THROW(wheel_section(37, 5, out), std::invalid_argument);
  EXPECT_THROW(wheel_section(1, 38, out), std::invalid_argument);
}

// --- Chip plans --------------------------------------------------------------

TEST(Chips, GreedyTakesTheLargestChipsFirstAndFailsWhereTheyCannotMakeIt) {
  // The list is out of size order on purpose, so that a position cannot be mistaken for a rank:
  // 1.67 is 1 + 0.50 + 0.10 + 7 * 0.01, at positions 2, 3, 1 and 0.
  const std::vector<Amount> chips = {cents(1), cents(10), Amount::units(1), cents(50)};
  std::optional<std::vector<ChipRun>> runs = greedy_chips(Amount::cents(167), chips);
  ASSERT_TRUE(runs);
  ASSERT_EQ(runs->size(), 4u);
  EXPECT_EQ((*runs)[0].chip, 2u);  // 1
  EXPECT_EQ((*runs)[1].chip, 3u);  // 0.5
  EXPECT_EQ((*runs)[2].chip, 1u);  // 0.1
  EXPECT_EQ((*runs)[3].count, 7);  // 0.01
  EXPECT_FALSE(greedy_chips(Amount::of_ticks(kCent / 2), chips));
  EXPECT_FALSE(greedy_chips(cents(-10), chips));
  // An amount of 0 succeeds with no chips at all, unlike a negative amount, which has no plan.
  EXPECT_TRUE(greedy_chips(Amount(), chips)->empty());
  // equal chips keep the host's order; chips of 0 are never used
  runs = greedy_chips(cents(20), std::vector<Amount>{Amount(), cents(10), cents(10)});
  ASSERT_TRUE(runs);
  EXPECT_EQ((*runs)[0].chip, 1u);
  EXPECT_EQ((*runs)[0].count, 2);
}

TEST(Chips, ADoublingPlanPrefersTheMostDoublingsThenFallsBackToSingleChips) {
  const std::vector<Amount> chips = {cents(1), cents(5), cents(50), Amount::units(1)};
  // 0.40 / 0.05 = 8 = 2**3 fits, while 0.40 / 0.01 = 40 is no power of two, so position 1 is
  // placed once and doubled three times.
  std::optional<DoublingPlan> plan = doubling_plan(cents(40), chips);  // 0.05 * 2**3
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->bets, std::vector<std::size_t>{1});
  EXPECT_EQ(plan->doubles, std::vector<long long>{3});
  plan = doubling_plan(cents(70), chips);  // no chip * 2**k: 0.5, then four 0.05
  ASSERT_TRUE(plan);
  // Without doubling, a chip used four times stands in the list four times, each with 0 doublings
  // beside it.
  EXPECT_EQ(plan->bets, (std::vector<std::size_t>{2, 1, 1, 1, 1}));
  EXPECT_EQ(plan->doubles, std::vector<long long>(5, 0));
  EXPECT_FALSE(doubling_plan(Amount::of_ticks(kCent / 2), chips));
  EXPECT_FALSE(doubling_plan(cents(10), {}));
}

// --- A table in rounds --------------------------------------------------------

TEST(Table, ShowsThirteenDrawsThenDrawsOneResultARound) {
  Table table(20240601);
  // A second generator with the table's seed foretells its results, as long as both make the same
  // draws in the same order.
  Mersenne wheel(20240601);
  std::vector<int> shown;
  for (int i = 0; i < kShownResults; ++i) shown.push_back(int(wheel.below(37)));
  // The first of the opening draws counts as the latest result: result(1) is shown[0], not the
  // last number drawn.
  for (int back = 1; back <= kShownResults; ++back) EXPECT_EQ(table.result(back), shown[back - 1]);
  EXPECT_THROW(table.result(kShownResults + 1), std::out_of_range);
  for (int round = 1; round <= 100; ++round) {
    ASSERT_TRUE(table.bet_time_closed(false));
    EXPECT_EQ(table.result(1), int(wheel.below(37)));
    EXPECT_EQ(table.round(), round + 1);
  }
}

TEST(Table, QueuedResultsComeFirstAndOtherValuesWinNothing) {
  Table table(7);
  table.set_balance(Amount::units(10));
  // 40 is on no wheel and stands for a result that pays nothing; 32 then wins in the second round.
  table.queue_results({40, 32});
  table.select_chip(Amount::units(1));
  table.place(numbered_spot(SpotKind::number, 32));
  ASSERT_TRUE(table.bet_time_closed(false));
  EXPECT_EQ(table.last_settlement().result, 40);
  EXPECT_EQ(table.last_settlement().paid, Amount());
  table.repeat();
  table.double_up();
  // From 10, the first chip leaves 9 and loses; repeat takes 1 more and double_up another 1, which
  // leaves 7. The 2 on number 32 then pay 36 * 2 = 72, for a balance of 79.
  EXPECT_EQ(table.balance(), Amount::units(7));
  ASSERT_TRUE(table.bet_time_closed(false));
  EXPECT_EQ(table.last_settlement().paid, Amount::units(72));
  EXPECT_EQ(table.balance(), Amount::units(79));
}

TEST(Table, PaysAtItsOwnRatiosWhenGivenThem) {
  // A copy, so that only this table's six pays 6 to 1. The 5 wins both on six 1 (1 to 6), for 7
  // units, and on odd, for 2.
  PayoutRatios ratios = kWheelPayouts;
  ratios[static_cast<int>(SpotKind::six)] = 6;
  Table table(3, {}, ratios);
  table.set_balance(Amount::units(100));
  table.select_chip(Amount::units(1));
  table.place(numbered_spot(SpotKind::six, 1));
  table.place(even_chance_spot(EvenChance::odd));
  table.queue_results({5});
  ASSERT_TRUE(table.bet_time_closed(false));
  EXPECT_EQ(table.last_settlement().paid, Amount::units(7 + 2));
}

TEST(Table, AChipMustBeSelectedFirst) {
  Table table(1);
  // The spot is a valid one; it is the missing chip that makes the call fail.
  EXPECT_THROW(table.place(0), std::logic_error);
}

TEST(Table, AMissedWindowSettlesTheRoundAtTheResultTurn) {
  // The miss rate comes first, then the late rate. A draw lies below 1, so a rate of 1.0 always
  // strikes and the outcome does not hang on the seed.
  Table table(3, {1.0, 0.0});
  EXPECT_FALSE(table.can_I_bet());  // missed: the round runs without the strategy's chips
  // Asking again in the same turn keeps the answer; the miss lasts until the round is settled.
  EXPECT_FALSE(table.can_I_bet());
  EXPECT_TRUE(table.bet_time_closed(false));
  EXPECT_EQ(table.round(), 2);
  EXPECT_TRUE(table.can_I_bet());   // the result turn's second question: never drawn
  EXPECT_FALSE(table.can_I_bet());  // the next betting turn misses again
}

TEST(Table, ALateResultClosesBettingUntilTheNextResultTurn) {
  Table table(3, {0.0, 1.0});
  EXPECT_TRUE(table.can_I_bet());
  EXPECT_FALSE(table.bet_time_closed(false));  // late
  EXPECT_EQ(table.round(), 1);
  EXPECT_FALSE(table.can_I_bet());             // betting closed, no draw
  // Even with a late rate of 1.0 the second close settles: a result is late at most once a round.
  EXPECT_TRUE(table.bet_time_closed(false));   // the late result settles
  EXPECT_EQ(table.round(), 2);
  EXPECT_TRUE(table.can_I_bet());
}

TEST(Table, TheSpinLimitEndsTheNextCloseAndStaysThroughAReopen) {
  for (const Timing timing : {Timing{}, Timing{1.0, 0.0}, Timing{0.0, 1.0}}) {
    Table table(5, timing);
    table.limit_spins(2);
    // A settled close adds 1 and a late one 0, so late answers do not count as spins and the loop
    // runs until two rounds are settled.
    for (int spins = 0; spins < 2;) spins += table.bet_time_closed(false);
    EXPECT_EQ(table.round(), 3);
    // Caught by hand rather than with EXPECT_THROW, because the limit and the text the exception
    // carries are checked too. With the always late timing, this also shows that the limit comes
    // before the late answer.
    try {
      table.bet_time_closed(false);
      ADD_FAILURE() << "the third close went through";
    } catch (const SpinLimitReached& reached) {
      EXPECT_EQ(reached.limit, 2);
      EXPECT_STREQ(reached.what(), "the session reached the spin limit of 2 spins");
    }
    EXPECT_EQ(table.round(), 3);  // nothing settled
    table.reopen(table_draws(6, timing));
    // The limit itself survives the reopening but its count starts afresh, so two more spins go
    // through before the next throw.
    for (int spins = 0; spins < 2;) spins += table.bet_time_closed(false);
    EXPECT_THROW(table.bet_time_closed(false), SpinLimitReached);
  }
  // A table given no limit runs on.
  Table unlimited(5);
  for (int spin = 0; spin < 1000; ++spin) ASSERT_TRUE(unlimited.bet_time_closed(false));
}

TEST(Table, TimingDrawsComeFromTheirOwnGeneratorAndRatesOfZeroDrawNothing) {
  // The wheel gives the same results whatever the timing draws.
  Table plain(11), timed(11, {0.5, 0.5});
  // A twin of the timed table's own timing generator; the loop has to draw from it exactly when
  // the table does, or the two fall out of step.
  Mersenne timing(std::array<std::uint32_t, 3>{11U, 0U, kTimingTag});
  int settled = 0;
  while (settled < 200) {
    const bool missed = timing.random() < 0.5;
    EXPECT_EQ(timed.can_I_bet(), !missed);
    // The && matters: a missed window makes no late draw, so the twin must not draw then either.
    if (!missed && timing.random() < 0.5) {
      EXPECT_FALSE(timed.bet_time_closed(false));
      EXPECT_FALSE(timed.can_I_bet());
    }
    ASSERT_TRUE(timed.bet_time_closed(false));
    // The question after a settled round is always answered yes and uses no timing draw.
    ASSERT_TRUE(timed.can_I_bet());
    ASSERT_TRUE(plain.can_I_bet() && plain.bet_time_closed(false) && plain.can_I_bet());
    EXPECT_EQ(timed.result(1), plain.result(1));
    ++settled;
  }
  // A rate is a probability, so 1.5 is refused when the table is built.
  EXPECT_THROW(Table(1, {1.5, 0}), std::invalid_argument);
}

// --- The host interface --------------------------------------------------------

TEST(NativeTableHost, AnswersAsTheStandInHostDoes) {
  Table table(5);
  const TableData& data = table_data("Immersive Roulette");
  NativeTableHost host(table, data, false, Placement::plan);
  EXPECT_EQ(host.smallest_chip().value(), 0.1);
  EXPECT_FALSE(host.smallest_chip().is_integer());
  EXPECT_TRUE(host.max_bet(0).is_integer());
  EXPECT_EQ(host.max_bet(4).value(), 3000);
  EXPECT_THROW(host.find_best_combination(Money::real(0.15)), std::invalid_argument);
  EXPECT_FALSE(host.placement_is_old_way(5, Money::real(2.0)));
  // The unit is 2.0 / 5 = 0.4. The 0.2 chip doubled once would make it too, but the plan takes the
  // most doublings, so 0.1 is doubled twice.
  PlacementPlan plan = host.placement_plan(5, Money::real(2.0));  // 0.4 = 0.1 * 2**2
  ASSERT_EQ(plan.bets.size(), 1u);
  EXPECT_EQ(data.chips[*plan.bets[0]].amount, cents(10));
  EXPECT_EQ(plan.doubles[0], 2);
  EXPECT_THROW(host.placement_plan(9, Money::real(1.0)), std::invalid_argument);  // 0.111...
  EXPECT_THROW(host.result_check(14), std::invalid_argument);
  // The addresses are compared: an unknown name gives the default table itself, not an equal copy.
  EXPECT_EQ(&table_data("no such table"), &default_table());
}

TEST(NativeTableHost, APlanAskedAgainIsTheSameAndAFailedOneIsNotKept) {
  Table table(5);
  NativeTableHost host(table, table_data("Immersive Roulette"), false, Placement::plan);
  // The host answers with a view of a list that it refills for the next amount, so the runs are
  // copied out before they are compared.
  auto chips = [&](double amount) {
    std::vector<std::pair<HostRef, long long>> runs;
    for (const ChipCount& run : host.find_best_combination(Money::real(amount)))
      runs.emplace_back(run.chip, run.count);
    return runs;
  };
  const auto of_1_3 = chips(1.3);  // 1 + 0.2 + 0.1
  ASSERT_EQ(of_1_3.size(), 3u);
  EXPECT_EQ(chips(0.5).size(), 1u);
  EXPECT_EQ(chips(1.3), of_1_3);
  // Asked twice because a failure must not be remembered as an answer: the second call has to
  // throw as well, not return leftover chips.
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_THROW(host.find_best_combination(Money::real(0.15)), std::invalid_argument);
  EXPECT_EQ(chips(1.3), of_1_3);
  EXPECT_EQ(host.placement_plan(5, Money::real(2.0)).doubles, std::vector<long long>{2});
  EXPECT_THROW(host.placement_plan(9, Money::real(2.0)), std::invalid_argument);
  EXPECT_THROW(host.placement_plan(9, Money::real(2.0)), std::invalid_argument);
  // The amount is the same as before but the number of spots is not, so the kept plan must not be
  // reused: the unit is now 1.0, which is 0.5 doubled once.
  EXPECT_EQ(host.placement_plan(2, Money::real(2.0)).doubles, std::vector<long long>{1});  // 0.5 * 2
}

// The stop flag is read at the first check and then at every kStopCadence-th.
TEST(VirtualPlatform, AStopIsSeenWithinTheCadence) {
  std::atomic<bool> stop{false};
  VirtualPlatform platform(&stop);
  for (int check = 0; check < 3 * VirtualPlatform::kStopCadence; ++check)
    platform.check_interrupt();
  stop = true;
  int checks = 0;
  try {
    // The count stops at the check that throws. Were the flag never seen, the loop would leave it
    // at kStopCadence + 1 and the bound below would fail.
    for (; checks <= VirtualPlatform::kStopCadence; ++checks) platform.check_interrupt();
  } catch (const Interrupted&) {
  }
  EXPECT_LT(checks, VirtualPlatform::kStopCadence);
  // A new platform reads the flag at its very first check.
  EXPECT_THROW(VirtualPlatform(&stop).check_interrupt(), Interrupted);
  // Without a flag to read, the checks never interrupt.
  VirtualPlatform unstoppable;
  for (int check = 0; check < 3 * VirtualPlatform::kStopCadence; ++check)
    unstoppable.check_interrupt();
}

}  // namespace
}  // namespace zizer::casino
