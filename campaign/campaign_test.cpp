// Campaigns: where the floor, the target, the stop-loss and the session count end one
// (hand-checked balances, on both sides of each rule), the balance each session starts
// with (the one the previous session left), and a tally that is the same however its
// campaigns were split among workers. The campaigns of the strategy as played are
// tested from Python (tests/campaign).
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "campaign/campaign.hpp"
#include "campaign/run.hpp"
#include "campaign/tally.hpp"
#include "casino/layout.hpp"

namespace zizer::campaign {
namespace {

// Takes whole hundredths, so that a balance such as 499.99, written cents(49'999), involves no
// float.
Amount cents(std::int64_t hundredths) { return Amount::cents(hundredths); }
Amount units(std::int64_t whole) { return Amount::units(whole); }

// A bankroll of 1000: floor 500, target +200, stop-loss 300, five sessions.
Rules rules(std::optional<Amount> target = units(200), std::optional<Amount> stop_loss = units(300),
            Amount floor = units(500)) {
  // The fields go in the order of Rules, with the floor before the target, unlike this function's
  // parameters.
  return {5, floor, target, stop_loss};
}

// Where a campaign from a bankroll of 1000 stands, and the ending expected there; nullopt means
// that it plays on. `what` is printed when a case fails.
struct EndingCase {
  const char* what;
  Rules rules;
  Amount balance;
  std::size_t played;
  std::optional<Ending> ending;
};

TEST(Campaign, EachRuleEndsACampaignWhereItShould) {
  // Some cases drop the stop-loss so that it cannot hide the rule under test: at 500, exactly the
  // floor, the campaign is 500 behind and a stop-loss of 300 would end it. Where two rules hold at
  // once the case fixes their order: 700 with a floor of 800 is both below the floor and 300
  // behind, and must count as ruin.
  const std::vector<EndingCase> cases = {
      {"the start", rules(), units(1000), 0, std::nullopt},
      {"the floor exactly: still covered", rules(units(200), std::nullopt), units(500), 1, std::nullopt},
      {"a cent below the floor", rules(), cents(49'999), 1, Ending::ruin},
      {"ahead by the target exactly", rules(), units(1200), 1, Ending::target},
      {"a cent short of the target", rules(), cents(119'999), 1, std::nullopt},
      {"behind by the stop-loss exactly", rules(), units(700), 2, Ending::stop_loss},
      {"a cent short of the stop-loss", rules(), cents(70'001), 2, std::nullopt},
      {"the last session played", rules(), units(1000), 5, Ending::sessions},
      {"ruin before the sessions", rules(), units(450), 5, Ending::ruin},
      {"ruin before the stop-loss", rules(units(200), units(300), units(800)), units(700), 1,
       Ending::ruin},
      {"the target before the sessions", rules(), units(1300), 5, Ending::target},
      {"no target: ahead goes on", rules(std::nullopt), units(5000), 1, std::nullopt},
      {"no stop-loss: behind goes on", rules(units(200), std::nullopt), units(501), 1, std::nullopt},
  };
  for (const EndingCase& c : cases)
    EXPECT_EQ(ending_of(c.rules, units(1000), c.balance, c.played), c.ending) << c.what;
  // Nothing has been lost and no session played, so only the floor can end this one.
  EXPECT_EQ(ending_of(rules(), units(400), units(400), 0), Ending::ruin) << "a bankroll below the floor";
}

TEST(Campaign, RulesWithoutSessionsOrAmountsAboveZeroAreRefused) {
  // The limit itself is still allowed; one session more is refused below.
  EXPECT_NO_THROW(check_rules({kMaxSessions, units(500), {}, {}}));
  // Refused in turn: no sessions, one too many, a floor of 0, a target of 0 and a stop-loss of -1.
  for (const Rules& refused : {Rules{0, units(500), {}, {}}, Rules{kMaxSessions + 1, units(500), {}, {}},
                               Rules{5, Amount(), {}, {}}, rules(Amount()), rules(units(200), units(-1))})
    EXPECT_THROW(check_rules(refused), std::invalid_argument);
  EXPECT_NO_THROW(check_rules(rules()));
}

// Sessions that end with the given results, one after another: won when they
// gain, lost when they lose, unless `outcomes` names another ending.
struct Scripted {
  explicit Scripted(std::vector<Amount> results, std::vector<backtest::Outcome> outcomes = {})
      : results(std::move(results)), outcomes(std::move(outcomes)) {}

  std::vector<Amount> results;
  // May be shorter than `results`: a session past its end is won or lost by the sign of its
  // result.
  std::vector<backtest::Outcome> outcomes;
  std::vector<Amount> started;  // the balance each session was given

  // Called by play_campaign as play(k, balance). The tests pass the object itself, not a copy, so
  // `started` can be read afterwards.
  backtest::SessionResult operator()(std::size_t k, Amount balance) {
    // Sessions must be asked for in order from 0, none skipped or repeated.
    EXPECT_EQ(k, started.size());
    started.push_back(balance);
    backtest::SessionResult session;
    // at() throws past the end of the script, so a campaign that fails to stop is caught instead
    // of reading beyond the vector.
    session.casino_balance = balance + results.at(k);
    // A result of exactly 0 counts as lost.
    session.outcome = k < outcomes.size()              ? outcomes[k]
                      : results[k] > Amount()          ? backtest::Outcome::won
                                                       : backtest::Outcome::lost;
    // Differs from session to session, so that the sum tells which were played: 10 + 11 + 12 = 33
    // for the first three.
    session.spins = 10 + std::int64_t(k);
    session.wagered = units(100);
    session.edge74 = 7;
    return session;
  }
};

TEST(Campaign, EachSessionStartsWithTheBalanceThePreviousLeft) {
  // The fourth result must stay unused, since the campaign is ruined after the third.
  Scripted sessions({units(110), cents(-38'960), cents(-38'960), units(110)});
  std::vector<Amount> balances;
  const Campaign campaign = play_campaign(rules(std::nullopt, std::nullopt), units(1000), sessions, balances);
  // 1000 -> 1110 -> 720.40 -> 330.80: below the floor of 500 after the third.
  EXPECT_EQ(sessions.started, (std::vector<Amount>{units(1000), units(1110), cents(72'040)}));
  EXPECT_EQ(balances, (std::vector<Amount>{units(1110), cents(72'040), cents(33'080)}));
  EXPECT_EQ(campaign.ending, Ending::ruin);
  EXPECT_EQ(campaign.sessions, 3U);
  EXPECT_EQ(campaign.final_balance, cents(33'080));
  EXPECT_EQ(campaign.spins, 10 + 11 + 12);
  EXPECT_EQ(campaign.wagered, units(300));
  EXPECT_EQ(campaign.edge74, 21);
  EXPECT_EQ(campaign.outcomes, (std::array<std::int64_t, backtest::kOutcomeCount>{1, 2, 0, 0}));
}

TEST(Campaign, ASessionAtTheSpinLimitOrAnErrorIsCountedAndTheCampaignGoesOn) {
  using backtest::Outcome;
  // Four outcomes for five sessions: the last falls back to its sign and is won with +110. A named
  // outcome wins over the sign, so the +30 at the spin limit does not count as won.
  Scripted sessions({cents(-2'050), units(0), units(30), units(-5), units(110)},
                    {Outcome::spin_limit, Outcome::error, Outcome::spin_limit, Outcome::spin_limit});
  std::vector<Amount> balances;
  const Campaign campaign = play_campaign(rules(std::nullopt, std::nullopt), units(1000), sessions, balances);
  // 1000 -> 979.50 (at the spin limit) -> 979.50 (an error) -> 1009.50 -> 1004.50 -> 1114.50.
  EXPECT_EQ(sessions.started,
            (std::vector<Amount>{units(1000), cents(97'950), cents(97'950), cents(100'950), cents(100'450)}));
  // Neither the limit nor the error cut the campaign short: all K = 5 sessions were played.
  EXPECT_EQ(campaign.ending, Ending::sessions);
  EXPECT_EQ(campaign.final_balance, cents(111'450));
  EXPECT_EQ(campaign.outcomes, (std::array<std::int64_t, backtest::kOutcomeCount>{1, 0, 1, 3}));

  // Both tallies are built alike and hold the same campaign, so adding one to the other doubles
  // each count: 1, 0, 1, 3 become 2, 0, 2, 6.
  Tally tally(units(1000), 5, units(1)), other(units(1000), 5, units(1));
  tally.add(campaign, balances);
  other.add(campaign, balances);
  tally += other;
  EXPECT_EQ(Summary(tally).outcomes, (std::array<std::int64_t, backtest::kOutcomeCount>{2, 0, 2, 6}));
}

TEST(Campaign, TheTargetAndTheStopLossEndItAfterTheirSession) {
  std::vector<Amount> balances;
  Scripted up({units(110), units(110), units(110)});
  const Campaign ahead = play_campaign(rules(), units(1000), up, balances);
  EXPECT_EQ(ahead.ending, Ending::target);  // 1220 after the second: ahead by 220
  EXPECT_EQ(ahead.sessions, 2U);
  // 1000 -> 900 -> 700: 100 behind plays on, 300 behind meets the stop-loss exactly, and the +110
  // is not played.
  Scripted down({units(-100), units(-200), units(110)});
  const Campaign behind = play_campaign(rules(), units(1000), down, balances);
  EXPECT_EQ(behind.ending, Ending::stop_loss);  // 700 after the second
  EXPECT_EQ(behind.sessions, 2U);
  // One result more than K. After five the balance is 1010; a sixth session would bring it back to
  // 1000.
  Scripted even({units(10), units(-10), units(10), units(-10), units(10), units(-10)});
  const Campaign all = play_campaign(rules(), units(1000), even, balances);
  EXPECT_EQ(all.ending, Ending::sessions);
  EXPECT_EQ(all.sessions, 5U);
  EXPECT_EQ(all.final_balance, units(1010));
  // With an empty script any session asked for would throw, which shows that a bankroll of 499
  // under a floor of 500 plays none.
  Scripted none({});
  const Campaign poor = play_campaign(rules(), units(499), none, balances);
  EXPECT_EQ(poor.ending, Ending::ruin);
  EXPECT_EQ(poor.sessions, 0U);
  // The vector still held the five balances of the campaign before, so this also checks that
  // play_campaign clears it.
  EXPECT_TRUE(balances.empty());
}

TEST(Campaign, ASessionIsToldAWholeBalanceAsAnInteger) {
  EXPECT_TRUE(money_of(units(1110)).is_integer());
  EXPECT_EQ(money_of(units(1110)).value(), 1110);
  EXPECT_FALSE(money_of(cents(110'940)).is_integer());
  // Compared without a tolerance: the amount must come back as the very double that the literal
  // 1109.4 gives.
  EXPECT_EQ(money_of(cents(110'940)).value(), 1109.4);
}

TEST(Tally, TheBandsBinsAreA2000thOfTheBankrollAndKGoalsUpToACent) {
  // (1000 + 30 * 100) / 2000 = 2, and with 10 sessions (1000 + 10 * 100) / 2000 = 1; neither needs
  // rounding.
  EXPECT_EQ(band_of(units(1000), 100, 30), units(2));
  EXPECT_EQ(band_of(units(1000), 100, 10), units(1));
  EXPECT_EQ(band_of(cents(123'456), 100, 1), cents(67));  // 1334.56 / 2000 = 0.667...
  // (0.50 + 0.10) / 2000 = 0.0003, which goes up to a whole cent, so a bin is not left with a
  // width of 0.
  EXPECT_EQ(band_of(cents(50), 0.1, 1), cents(1));
}

TEST(Tally, TheBandsAreKeptAtEverySessionOrAHundredSpreadEvenly) {
  EXPECT_EQ(band_sessions(3), (std::vector<std::size_t>{0, 1, 2, 3}));
  for (std::size_t sessions : {std::size_t(100), std::size_t(150), std::size_t(1000), std::size_t(12345)}) {
    const std::vector<std::size_t> at = band_sessions(sessions);
    // One point more than the sessions or kBandPoints, because session 0, the bankroll before
    // play, has a point too.
    EXPECT_EQ(at.size(), std::min(sessions, kBandPoints) + 1);
    EXPECT_EQ(at.front(), 0U);
    EXPECT_EQ(at.back(), sessions);
    // Strictly rising, so that no session has two points, even where the sessions do not divide
    // evenly, as with 150 or 12345.
    for (std::size_t j = 1; j < at.size(); ++j) EXPECT_LT(at[j - 1], at[j]) << sessions;
  }
  // 1000 sessions over 100 steps put a point at every tenth: 37 * 10 = 370.
  EXPECT_EQ(band_sessions(1000)[37], 370U);
}

// Campaigns of three sessions from 1000 with their balances after each session.
struct Played {
  Campaign campaign;
  std::vector<Amount> balances;
};

// `edge`: the house edge the campaign paid, in whole units.
Played played(Ending ending, std::vector<Amount> balances, std::int64_t edge) {
  Played p{{}, balances};
  p.campaign.ending = ending;
  p.campaign.sessions = balances.size();
  // A campaign that played no session ends with its bankroll.
  p.campaign.final_balance = balances.empty() ? units(1000) : balances.back();
  // edge74 counts parts of a tick, so whole units are turned into ticks and then into parts.
  p.campaign.edge74 = edge * casino::kEdgeParts * Amount::kTicksPerUnit;
  p.campaign.spins = 5 * std::int64_t(balances.size());
  return p;
}

TEST(Tally, TheFiguresDoNotDependOnHowTheCampaignsWereSplit) {
  const std::vector<Played> campaigns = {
      played(Ending::ruin, {units(600), units(300)}, 2),
      played(Ending::sessions, {units(1100), units(900), units(1010)}, 4),
      played(Ending::target, {units(1200)}, 1),
      played(Ending::ruin, {units(400)}, 3),
      played(Ending::ruin, {}, 0),
  };
  // Builds a fresh tally from the campaigns at the given indices, added in that order.
  auto tally_of = [&](std::vector<std::size_t> order) {
    Tally tally(units(1000), 3, units(1));
    for (std::size_t i : order) tally.add(campaigns[i].campaign, campaigns[i].balances);
    return tally;
  };
  // The two parts, {3, 0} and {4, 2, 1}, change both the grouping and the order of the campaigns.
  Tally split = tally_of({3, 0});
  split += tally_of({4, 2, 1});
  const Summary one(tally_of({0, 1, 2, 3, 4})), two(split);
  for (const Summary* s : {&one, &two}) {
    EXPECT_EQ(s->campaigns, 5);
    EXPECT_EQ(s->ahead, 2);  // 1010 and 1200
    // In the order of Ending: three ruined, one at the target, none at the stop-loss, one that
    // played all its sessions.
    EXPECT_EQ(s->endings, (std::array<std::int64_t, kEndings>{3, 1, 0, 1}));
    // Ruined after 0, 1 and 2 sessions; the target after 1.
    EXPECT_EQ(s->ruined_by, (std::vector<std::int64_t>{1, 2, 3, 3}));
    // Counts up to and including each session: the campaign that reached the target after session
    // 1 stays counted at 2 and 3.
    EXPECT_EQ(s->target_by, (std::vector<std::int64_t>{0, 1, 1, 1}));
    // The ruined campaigns played 0, 1 and 2 sessions; the median by nearest rank is the second of
    // the three, 1.
    EXPECT_EQ(s->ruin_sessions.percentile(500), 1);
    // After the second session: 300, 900, 1200 (kept), 400 (kept), 1000 (never played).
    EXPECT_EQ(s->bands[2].percentile(500), 900);
    // A campaign that has ended keeps its last balance in the later bands, so the sorted values
    // are 300, 400, 900, 1000 and 1200; rank 1 is 300 and the median, rank 3, is 900.
    EXPECT_EQ(s->bands[2].at_rank(1), 300);
    EXPECT_EQ(s->bands[0].percentile(500), 1000);
    // Sorted, the final balances are 300, 400, 1000, 1010 and 1200, and the third is the median.
    EXPECT_EQ(s->final_balance.percentile(500), 1000);
    // Results -700, +10, +200, -600, 0; edge paid 2, 4, 1, 3, 0.
    EXPECT_DOUBLE_EQ(s->result_mean, -218);
    EXPECT_DOUBLE_EQ(s->edge_total, 10);
    // The campaigns played 2 + 3 + 1 + 1 + 0 = 7 sessions of 5 spins each.
    EXPECT_EQ(s->spins_total, 5 * 7);
  }
  // Asks for equal doubles, not near ones: a float sum that changed with the order of the
  // campaigns could fail here.
  EXPECT_EQ(one.law_z, two.law_z);
  EXPECT_EQ(one.result_standard_error, two.result_standard_error);
}

TEST(Tally, RuinAndTheTargetAreCountedByTheBandsSessions) {
  // Campaigns of 1000 sessions: ruined after 5 and after 995, at the target after 10.
  Tally tally(units(1000), 1000, units(1));
  for (auto [ending, sessions] : {std::pair{Ending::ruin, 5}, {Ending::ruin, 995}, {Ending::target, 10}}) {
    Campaign campaign;
    campaign.ending = ending;
    campaign.sessions = std::size_t(sessions);
    campaign.final_balance = units(ending == Ending::ruin ? 100 : 2000);
    // The tally takes one balance per session played, so the vector is as long as the campaign;
    // here each entry is the final balance.
    tally.add(campaign, std::vector<Amount>(std::size_t(sessions), campaign.final_balance));
  }
  const Summary s(tally);
  ASSERT_EQ(s.band_sessions.size(), kBandPoints + 1);  // sessions 0, 10, ..., 1000
  ASSERT_EQ(s.ruined_by.size(), s.band_sessions.size());
  EXPECT_EQ(s.ruined_by[0], 0);
  EXPECT_EQ(s.ruined_by[1], 1);   // by session 10
  // The ruin after 995 sessions lies between the points at 990 and 1000, so it is counted only at
  // the last one.
  EXPECT_EQ(s.ruined_by[99], 1);  // by session 990
  EXPECT_EQ(s.ruined_by[100], 2);
  EXPECT_EQ(s.target_by[0], 0);
  EXPECT_EQ(s.target_by[1], 1);  // reached at session 10 exactly
  EXPECT_EQ(s.target_by[100], 1);
}

TEST(Tally, ABalanceBetweenTwoBinsCountsInTheNearest) {
  Tally tally(units(1000), 1, units(2));
  // Distances from 1000 in bins of 2: 0.99 / 2 = 0.495 goes to bin 0, 1 / 2 = 0.5 up to 1, -1.01 /
  // 2 = -0.505 to -1 and -1 / 2 = -0.5 up to 0.
  for (Amount balance : {cents(100'099), cents(100'100), cents(99'899), cents(99'900)})
    tally.add(played(Ending::sessions, {balance}, 0).campaign, {balance});
  // 1000.99 and 999 (half way: up) count at 1000, 1001 at 1002, 998.99 at 998.
  const Distribution band = Summary(tally).bands[1];
  // The keys are bins counted from the bankroll, so key -1 stands for 1000 - 2 = 998.
  EXPECT_EQ(band.counts, (backtest::Sorted{{-1, 1}, {0, 2}, {1, 1}}));
  EXPECT_EQ(band.at_rank(1), 998);
  EXPECT_EQ(band.max(), 1002);
}

TEST(CampaignRun, TheLastSessionsSeedEndsAt2To64Minus1) {
  constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
  backtest::SessionPlan plan;
  plan.casino_balance = units(1000);
  const Rules two{2, units(500), {}, {}};
  // 5 campaigns of 2 sessions take 10 seeds, the last of them kLast - 9 + 9 = kLast.
  EXPECT_NO_THROW(CampaignRun(plan, two, kLast - 9, 5));  // tables kLast - 9 .. kLast
  // A sixth campaign needs 12 seeds, and the last two would wrap round to 0 and 1.
  EXPECT_THROW(CampaignRun(plan, two, kLast - 9, 6), std::invalid_argument);
  // 4 * 2**63 = 2**65 wraps to 0 in 64 bits, so a check made on the wrapped product would let this
  // through.
  EXPECT_THROW(CampaignRun(plan, {4, units(500), {}, {}}, 0, std::size_t(1) << 63), std::invalid_argument);
  // The run refuses bad rules itself, without a call to check_rules by its user.
  EXPECT_THROW(CampaignRun(plan, {0, units(500), {}, {}}, 0, 1), std::invalid_argument);
}

TEST(CampaignRun, ARunKeepsTheBalancesOfAFewCampaignsAtMost) {
  backtest::SessionPlan plan;
  plan.casino_balance = units(1000);
  const Rules two{2, units(500), {}, {}};
  // kMaxPaths itself is accepted, and one path more is refused.
  EXPECT_NO_THROW(CampaignRun(plan, two, 0, 10, false, kMaxPaths));
  EXPECT_THROW(CampaignRun(plan, two, 0, 10, false, kMaxPaths + 1), std::invalid_argument);
}

}  // namespace
}  // namespace zizer::campaign
