// A campaign: up to K sessions of one plan in a row at one table, session k
// started with the casino's balance that session k - 1 left, each with the
// plan's goal and max loss. It stops early once the balance no longer covers
// the floor (what a session needs: by default the session's max loss), and,
// when the player set them, once it is ahead of the bankroll by a target or
// behind it by a stop-loss.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "backtest/session.hpp"
#include "casino/amount.hpp"
#include "strategy/common/money.hpp"

namespace zizer::campaign {

using casino::Amount;

// Why a campaign ended, in the order in which the rules are looked at.
enum class Ending : std::uint8_t {
  ruin,       // the balance no longer covers the floor
  target,     // ahead of the bankroll by the target or more
  stop_loss,  // behind the bankroll by the stop-loss or more
  sessions,   // all K sessions played
};
inline constexpr std::array<std::string_view, 4> kEndingNames = {"ruin", "target", "stop_loss",
                                                                 "sessions"};
inline constexpr std::size_t kEndings = kEndingNames.size();

struct Rules {
  std::size_t sessions = 1;  // K
  Amount floor;              // a session starts from a balance of at least the floor
  std::optional<Amount> target, stop_loss;
};

// The most sessions a campaign plays (its tally keeps counts by session).
inline constexpr std::size_t kMaxSessions = 1'000'000;

// Throws std::invalid_argument for no sessions or more than kMaxSessions, or
// a floor, target or stop-loss of 0 or below.
void check_rules(const Rules& rules);

// How a campaign from `bankroll` stands with `balance` after `played`
// sessions: why it ends there, or nothing when it plays another session.
// Ruin is looked at first (balance < floor), then the target (balance >=
// bankroll + target), the stop-loss (balance <= bankroll - stop-loss) and the
// sessions (played == K). A bankroll below the floor is ruined before its
// first session.
std::optional<Ending> ending_of(const Rules& rules, Amount bankroll, Amount balance,
                                std::size_t played);

struct Campaign {
  Ending ending = Ending::sessions;
  std::size_t sessions = 0;  // played
  Amount final_balance;      // the casino's, after the last session
  long long spins = 0;
  Amount wagered;
  std::int64_t edge74 = 0;  // the house edge paid in expectation (casino::kEdgeParts of a tick)
  std::array<std::int64_t, backtest::kOutcomeCount> outcomes{};  // sessions by backtest::Outcome
};

// The balance a session is told it starts with (the casino's balance): a
// whole amount as an integer, the others as floats, as a host passes an
// amount the player typed.
Money money_of(Amount balance);

// Plays a campaign from `bankroll`: play(k, balance) plays session k from the
// casino's balance `balance` and returns its backtest::SessionResult.
// `balances` gets the balance after each session played.
template <typename Play>
Campaign play_campaign(const Rules& rules, Amount bankroll, Play&& play, std::vector<Amount>& balances) {
  Campaign campaign;
  campaign.final_balance = bankroll;
  balances.clear();
  std::optional<Ending> ending = ending_of(rules, bankroll, bankroll, 0);
  while (!ending) {
    const backtest::SessionResult session = play(campaign.sessions, campaign.final_balance);
    ++campaign.sessions;
    campaign.final_balance = session.casino_balance;
    campaign.spins += session.spins;
    campaign.wagered += session.wagered;
    campaign.edge74 += session.edge74;
    ++campaign.outcomes[std::size_t(session.outcome)];
    balances.push_back(campaign.final_balance);
    ending = ending_of(rules, bankroll, campaign.final_balance, campaign.sessions);
  }
  campaign.ending = *ending;
  return campaign;
}

}  // namespace zizer::campaign
