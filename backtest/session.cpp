/*
 * Plays one session of the strategy against a simulated table and returns its figures.
 * play_session readies the worker's reused seat and lets the driver run on a NativeSession, which
 * answers the driver's questions and hears of each settled round. Settled rounds add to the wagers
 * and the edge, while the balances the strategy reports are checked against the casino's in Books.
 * Both write into one SessionResult, which play_session completes after the driver has returned or
 * thrown.
 */
#include "backtest/session.hpp"

#include <algorithm>
#include <optional>

#include "backtest/engines.hpp"
#include "strategy/common/casinos.hpp"
#include "strategy/table/buttons.hpp"
#include "strategy/table/geometry.hpp"

namespace zizer::backtest {

namespace {

// The session's side of the host (the operations of session::SessionHost,
// which the driver calls): the settings already converted, the session's
// lists, the module's own operations answered by the typed cores, the
// engines played natively, the end actions kept as the session's result.
class NativeSession final : public engines::RecoveryRecord, public casino::RoundObserver {
 public:
  // `results`: storage for the session's results list.
  NativeSession(const SessionPlan& plan, casino::NativeTableHost& host,
                casino::VirtualPlatform& platform, Books& books, SessionResult& result,
                std::vector<casino::Settlement>* trace, std::vector<int>& results)
      : plan_(plan), host_(host), platform_(platform), books_(books), result_(result),
        trace_(trace), results_(results), low_(plan.money.initial_balance.value()),
        minus_(button(buttons::Button::minus)), plus_(button(buttons::Button::plus)) {
    // A session that fails before its first graph point then reports the starting balance. The
    // results list is storage shared with earlier sessions, so it has to be emptied as well.
    result_.balance = plan.money.initial_balance.value();
    results_.clear();
  }

  // The settings file: read once, before the session.
  bool read_settings() { return true; }
  void empty_settings_file() {}
  session::DriverSettings driver_settings() { return plan_.strategy.driver.get(); }

  double wall_clock() { return platform_.now(); }

  void record_point(long long, Money balance) { point(balance); }
  void record_balance(long long, Money balance) override { point(balance); }
  void show(Money) override {}
  void record_result(int result) override { results_.push_back(result); }

  // The callback hands out the dozens from the newest result backwards, one per call, and nullopt
  // when the results run out.
  std::pair<int, int> dozens_of_results() {
    auto newest = results_.rbegin();
    return geometry::first_two_dozens([&]() -> std::optional<int> {
      if (newest == results_.rend()) return std::nullopt;
      return geometry::get_dozen(*newest++);
    });
  }

  std::optional<int> second_to_last_result() {
    // After the results 5, 17 and 30 this is 17. The test also keeps the unsigned subtraction
    // below from wrapping round.
    if (results_.size() < 2) return std::nullopt;
    return results_[results_.size() - 2];
  }

  int get_dozen(int result) { return geometry::get_dozen(result); }

  geometry::AtMost<int, 2> last_two_hit(const std::vector<int>& dozens) {
    auto back = dozens.rbegin();
    return geometry::last_two_hit<int>(
        [&]() -> std::optional<int> {
          if (back == dozens.rend()) return std::nullopt;
          return *back++;
        },
        [](int dozen) { return dozen == 0; }, [](int a, int b) { return a == b; });
  }

  void click_on_minus(int clicks) { press(minus_, clicks); }
  void click_on_plus(int clicks) { press(plus_, clicks); }

  void open_graph() {}
  void update_graph(Money) {}
  void run_graph() {}

  // Each run is counted at the start and then under one ending, except an interrupted run, which
  // gets none. Interrupted and SpinLimitReached need their own handlers ahead of the catch-all,
  // which would count them as errors. All are rethrown, so that play_session can settle the
  // outcome of the session.
  session::EngineVerdict recover(const session::Recovery& recovery, long long spin,
                                 Money balance) {
    RecoveryTally& tally = result_.recoveries[std::size_t(recovery.engine)];
    ++tally.runs;
    engines::RecoveryStart start;
    start.initial_balance = balance;
    start.max_loss = plan_.money.max_loss;
    start.spin = spin;
    start.stake_us = plan_.table.casino == kStakeUsCasino;
    engines::RecoveryOutcome outcome;
    try {
      outcome = play_recovery(recovery, plan_.strategy, start, host_, platform_, *this);
    } catch (const casino::Interrupted&) {
      throw;
    } catch (const casino::SpinLimitReached&) {
      ++tally.spin_limit;
      throw;
    } catch (...) {
      ++tally.errors;
      throw;
    }
    if (outcome.won_back)
      ++tally.won_back;
    else if (outcome.exit == engines::RecoveryExit::table_limit)
      ++tally.table_limit;
    else
      ++tally.loss_limit;
    return {outcome.spin, outcome.balance, outcome.won_back};
  }

  void stamp_end(double elapsed_seconds) { result_.seconds = elapsed_seconds; }
  void save_lists() {}
  void save_record(bool won, Money balance) {
    result_.outcome = won ? Outcome::won : Outcome::lost;
    result_.balance = balance.value();
  }
  void send_email(bool, Money) {}

  void settled(const casino::Settlement& settlement, const casino::Layout& chips,
               bool la_partage) override {
    books_.settled(settlement, chips, la_partage);
    result_.wagered += settlement.staked;
    result_.even_money_wagered += chips.even_money();
    result_.edge74 += chips.house_edge74(la_partage);
    if (trace_) trace_->push_back(settlement);
  }

  double low() const { return low_; }

 private:
  // The balance is stored at every point, so a session cut short by an exception still reports the
  // last one the strategy tracked. The lowest one is kept for the drawdown.
  void point(Money balance) {
    books_.check(balance);
    result_.balance = balance.value();
    low_ = std::min(low_, balance.value());
  }

  // The button's position at the session's casino and table.
  std::optional<buttons::Position> button(buttons::Button which) const {
    // The inner lambda refers to the string without copying it, which holds because the strings
    // belong to the plan and outlive the call.
    auto is = [](const std::string& value) {
      return [&value](std::string_view name) { return value == name; };
    };
    return buttons::position_of(which, is(plan_.table.casino), is(plan_.table.table));
  }

  void press(const std::optional<buttons::Position>& position, int clicks) {
    // Where the casino and table have no such button, the clicks are dropped and nothing is
    // pressed.
    if (position) buttons::press(*position, host_, platform_, [clicks] { return clicks; });
  }

  // Must stay declared before minus_ and plus_: their initialisers call button(), which reads
  // plan_.
  const SessionPlan& plan_;
  casino::NativeTableHost& host_;
  casino::VirtualPlatform& platform_;
  Books& books_;
  SessionResult& result_;
  std::vector<casino::Settlement>* trace_;
  std::vector<int>& results_;
  double low_;
  std::optional<buttons::Position> minus_, plus_;
};

}  // namespace

// A counter added to the struct must be added here too, or it is lost when tallies are summed.
RecoveryTally& RecoveryTally::operator+=(const RecoveryTally& other) {
  runs += other.runs;
  won_back += other.won_back;
  loss_limit += other.loss_limit;
  table_limit += other.table_limit;
  errors += other.errors;
  spin_limit += other.spin_limit;
  return *this;
}

// The seed 0 does not reach a session, because play_session reopens the table with the session's
// own draws before it plays.
Seat::Seat(const SessionPlan& plan)
    : table_(0, plan.table.timing, plan.table.payouts),
      host_(table_, casino::table_data(plan.table.table), plan.table.la_partage,
            plan.table.placement) {
  table_.limit_spins(plan.spin_limit);
}

SessionResult play_session(const SessionPlan& plan, const casino::TableDraws& draws, Seat& seat,
                           const std::atomic<bool>* stop,
                           std::vector<casino::Settlement>* trace) {
  casino::Table& table = seat.table_;
  table.reopen(draws);
  table.set_balance(plan.casino_balance);
  Books books(table);
  SessionResult result;
  casino::VirtualPlatform platform(stop);
  casino::NativeTableHost& host = seat.host_;
  NativeSession session(plan, host, platform, books, result, trace, seat.results_);
  // The host outlives the session, so each call must register its own observer before the driver
  // starts.
  host.observe(&session);
  const session::SessionOptions options{plan.table.casino == kStakeUsCasino, false};
  // An interrupted session leaves here without a result and is not tallied. The spin limit and
  // other standard exceptions become the session's outcome, so one failing session does not end
  // the run.
  try {
    session::play_session(plan.money, options, session, host, platform);
  } catch (const casino::Interrupted&) {
    throw;
  } catch (const casino::SpinLimitReached&) {
    result.outcome = Outcome::spin_limit;
  } catch (const std::exception& error) {
    result.outcome = Outcome::error;
    result.error = error.what();
  }
  // The table's round number is that of the round still open: a session that ends in round 41 has
  // settled 40.
  result.spins = table.round() - 1;
  // Measured from the starting balance and not from a peak: 1000 that falls to 940 and later
  // reaches 1100 gives 60.
  result.drawdown = std::max(0.0, plan.money.initial_balance.value() - session.low());
  // Chips still on the layout have left the table's balance without being settled, so they are
  // added back.
  result.casino_balance = table.balance() + table.layout().total();
  result.differed = books.differed();
  result.gap = books.gap(Money::real(result.balance));
  return result;
}

}  // namespace zizer::backtest
