/*
 * Checks a campaign's rules, decides from a balance and a session count whether it ends, and turns
 * a balance into the money a session is told.
 */
#include "campaign/campaign.hpp"

#include <stdexcept>
#include <string>

namespace zizer::campaign {

void check_rules(const Rules& rules) {
  if (rules.sessions == 0) throw std::invalid_argument("a campaign plays 1 session or more");
  if (rules.sessions > kMaxSessions)
    throw std::invalid_argument("a campaign plays " + std::to_string(kMaxSessions) + " sessions at most");
  if (rules.floor <= Amount()) throw std::invalid_argument("the floor must be above 0");
  // An unset target or stop-loss is skipped. One of 0 would end a campaign before its first
  // session, as balance - bankroll starts at 0.
  if (rules.target && *rules.target <= Amount())
    throw std::invalid_argument("the target must be above 0");
  if (rules.stop_loss && *rules.stop_loss <= Amount())
    throw std::invalid_argument("the stop-loss must be above 0");
}

std::optional<Ending> ending_of(const Rules& rules, Amount bankroll, Amount balance,
                                std::size_t played) {
  if (balance < rules.floor) return Ending::ruin;
  if (rules.target && balance - bankroll >= *rules.target) return Ending::target;
  if (rules.stop_loss && bankroll - balance >= *rules.stop_loss) return Ending::stop_loss;
  if (played >= rules.sessions) return Ending::sessions;
  return std::nullopt;
}

Money money_of(Amount balance) {
  const std::int64_t ticks = balance.ticks();
  // With no remainder the division is exact; 1109.40 leaves 0.40 of a unit in ticks and goes as a
  // float.
  if (ticks % Amount::kTicksPerUnit == 0) return Money::integer(double(ticks / Amount::kTicksPerUnit));
  return Money::real(balance.to_double());
}

}  // namespace zizer::campaign
