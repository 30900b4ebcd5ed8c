#include "backtest/run.hpp"

#include <algorithm>

#include "workers/seeded.hpp"

namespace zizer::backtest {

Backtest::Backtest(SessionPlan plan, std::uint64_t first_seed, std::size_t sessions, bool rows,
                   bool trace)
    : plan_(std::move(plan)), first_seed_(first_seed), sessions_(sessions), rows_(rows),
      tally_(plan_.casino_balance), workers_(sessions) {
  casino::check_seeds(first_seed, sessions);
  casino::check_timing(plan_.table.timing);
  if (trace) traces_.resize(sessions);
  if (rows) {
    window_.resize(std::min(sessions, kRowWindow));
    ready_.resize(window_.size());
  }
}

void Backtest::work() {
  Tally tally(plan_.casino_balance);
  Seat seat(plan_);
  const std::atomic<bool>& stop = workers_.stopping();
  workers::play_seeded(workers_, first_seed_, plan_.table.timing, [&](std::size_t i, const casino::TableDraws& draws) {
    if (rows_ && !wait_for_room(i)) return false;
    const SessionResult result =
        play_session(plan_, draws, seat, &stop, traces_.empty() ? nullptr : &traces_[i]);
    tally.add(result);
    if (rows_) keep_row(i, result);
    return true;
  });
  std::lock_guard lock(workers_.totals_mutex());
  tally_ += tally;
}

bool Backtest::wait_for_room(std::size_t session) {
  std::unique_lock lock(rows_mutex_);
  while (session >= taken_ + window_.size() && !workers_.stopping()) {
    workers_.wake();
    room_.wait_for(lock, kRoomPoll);
  }
  return !workers_.stopping();
}

void Backtest::keep_row(std::size_t session, const SessionResult& result) {
  std::lock_guard lock(rows_mutex_);
  const std::size_t slot = session % window_.size();
  window_[slot] = {first_seed_ + session, result.outcome,       result.balance,
                   result.spins,          result.wagered,       result.even_money_wagered,
                   result.casino_balance, result.edge74};
  ready_[slot] = true;
}

std::vector<SessionRow> Backtest::take_rows() {
  std::vector<SessionRow> rows;
  std::lock_guard lock(rows_mutex_);
  while (taken_ < sessions_ && ready_[taken_ % window_.size()]) {
    const std::size_t slot = taken_++ % window_.size();
    rows.push_back(window_[slot]);
    ready_[slot] = false;
  }
  room_.notify_all();
  return rows;
}

const Tally& Backtest::tally() const {
  workers_.rethrow();
  return tally_;
}

}  // namespace zizer::backtest
