/*
 * Plays the sessions of a plan on worker threads and adds up their figures. Each thread runs
 * work() with a tally and a seat of its own and merges that tally into the shared one under a lock
 * at its end, so tally() is complete only after the run.
 */
#include "backtest/run.hpp"

#include "workers/seeded.hpp"

namespace zizer::backtest {

Backtest::Backtest(SessionPlan plan, std::uint64_t first_seed, std::size_t sessions, bool rows,
                   bool trace)
    : plan_(std::move(plan)), first_seed_(first_seed), tally_(plan_.casino_balance),
      rows_(sessions, rows ? workers::RowWindow<SessionRow>::kDefaultWindow : 0), workers_(sessions) {
  casino::check_seeds(first_seed, sessions);
  casino::check_timing(plan_.table.timing);
  // An empty traces_ is what tells work() that no trace was asked for.
  if (trace) traces_.resize(sessions);
}

void Backtest::work() {
  Tally tally(plan_.casino_balance);
  Seat seat(plan_);
  const std::atomic<bool>& stop = workers_.stopping();
  workers::play_seeded(workers_, first_seed_, plan_.table.timing, [&](std::size_t i, const casino::TableDraws& draws) {
    // The wait comes before the session, so that a finished row has its place in the window.
    if (rows_.keeps_rows() && !rows_.wait_for_room(i, workers_)) return false;
    const SessionResult result =
        play_session(plan_, draws, seat, &stop, traces_.empty() ? nullptr : &traces_[i]);
    tally.add(result);
    if (rows_.keeps_rows()) keep_row(i, result);
    return true;
  });
  std::lock_guard lock(workers_.totals_mutex());
  tally_ += tally;
}

void Backtest::keep_row(std::size_t session, const SessionResult& result) {
  rows_.keep(session, {first_seed_ + session, result.outcome, result.balance, result.spins,
                       result.wagered, result.even_money_wagered, result.casino_balance,
                       result.edge74});
}

const Tally& Backtest::tally() const {
  workers_.rethrow();
  return tally_;
}

}  // namespace zizer::backtest
