/*
 * Carries an engine call from Python to the C++ recovery loop and back. publish_engine packs the
 * arguments into an EngineCall, recovery_start converts the starting values, and EngineTable::run
 * hands run_recovery the host, the platform, split_power and a Record. The Record appends to the
 * caller's own lists while the loop runs, so entries made before an exception stay in them.
 */
#include "strategy/engines/engine_py.hpp"

#include <cmath>

namespace zizer::py {

namespace {

constexpr const char* kGraphLabel = "Zizer By Ovellio";

}  // namespace

void publish_engine(nb::module_& m, const char* name, EngineFunction run, const char* doc) {
  using namespace nb::literals;
  // The lambda copies the function pointer, so it stays usable after publish_engine returns.
  publish(
      m, name,
      [run](nb::handle casino, nb::handle table, nb::handle currency, nb::handle base_unit,
            nb::handle initial_balance, nb::handle goal, nb::handle max_loss, nb::handle version,
            nb::handle spin, nb::handle spins, nb::handle balances, nb::handle data,
            nb::handle results, nb::handle trend_view, nb::handle live_stats) {
        // Borrowing takes a reference to each argument, which keeps it alive until the engine
        // returns; EngineTable and Record only refer to this object.
        EngineCall call{nb::borrow(casino),     nb::borrow(table),     nb::borrow(currency),
                        nb::borrow(base_unit),  nb::borrow(initial_balance),
                        nb::borrow(goal),       nb::borrow(max_loss),  nb::borrow(version),
                        nb::borrow(spin),       nb::borrow(spins),     nb::borrow(balances),
                        nb::borrow(data),       nb::borrow(results),   nb::borrow(trend_view),
                        nb::borrow(live_stats)};
        return run(call);
      },
      "casino"_a, "table"_a, "currency"_a, "base_unit"_a, "initial_balance"_a, "goal"_a,
      "max_loss"_a, "version"_a, "spin"_a, "spins"_a, "balances"_a, "data"_a, "results"_a,
      "trend_view"_a, "liveStats"_a, doc);
}

engines::RecoveryStart recovery_start(
    const EngineCall& call, bool conservative,
    const std::array<long long, engines::kMultipliers>& multipliers) {
  engines::RecoveryStart start;
  // The conversions run in this order, so the first one that fails decides the error the caller
  // sees.
  start.base_unit = to_money(call.base_unit, "base_unit");
  start.initial_balance = to_money(call.initial_balance, "initial_balance");
  start.goal = to_money(call.goal, "goal");
  start.max_loss = to_money(call.max_loss, "max_loss");
  start.spin = to_index(call.spin);
  // The spin is an integer of either sign: 9007199254740991 passes, 9007199254740992 raises.
  if (std::fabs(double(start.spin)) >= Money::kMaxExactInteger) {
    PyErr_Format(PyExc_OverflowError, "spin %R is too large: its size must stay below 2**53",
                 call.spin.ptr());
    raise_pending();
  }
  start.stake_us = is_stake_us(call.casino);
  start.live_stats = truth(call.live_stats);
  start.conservative = conservative;
  start.multipliers = multipliers;
  return start;
}

engines::PowerSplit split_power(long long multiplier) {
  nb::object function = bound("power_and_remainder");
  // A replaced power_and_remainder is called through Python below; the module's own skips that
  // call.
  if (is_own_operation("power_and_remainder", function))
    return engines::split_power_of_two(multiplier);
  // exponent, remainder = power_and_remainder(m)
  nb::object answer = function(multiplier);
  std::optional<std::vector<nb::object>> pair = unpack(answer, 2);
  if (!pair) {
    PyErr_Format(PyExc_ValueError, "power_and_remainder answered %R, not a pair", answer.ptr());
    raise_pending();
  }
  // The exponent is converted only when the remainder equals 0: (3, 0) gives 3 and true, (2, 1)
  // gives 0 and false.
  bool exact = equals((*pair)[1], nb::int_(0));
  return {exact ? to_index((*pair)[0]) : 0, exact};
}

// The driver's lists and the live graph.
class EngineTable::Record final : public engines::RecoveryRecord {
 public:
  Record(const EngineCall& call, const PyTableHost& host) : call_(call), host_(host) {}

  void record_balance(long long spin, Money balance) override {
    append(call_.spins, nb::int_(spin));
    append(call_.balances, from_money(balance));
  }

  void show(Money bet_amount) override {
    // The graph receives the whole lists, so a balance has to be recorded before it can show.
    call_.trend_view.attr("update_graph")(kGraphLabel, call_.spins, call_.balances,
                                          from_money(bet_amount));
    call_.trend_view.attr("keep_alive")();
  }

  // The int is ignored: the list gets the host's own last result object.
  void record_result(int) override { append(call_.results, host_.last_result()); }

 private:
  // Goes through the object's own append method, so the caller's list changes in place.
  static void append(nb::handle list, nb::handle value) { list.attr("append")(value); }

  const EngineCall& call_;
  const PyTableHost& host_;
};

EngineTable::EngineTable(const EngineCall& call)
    : call_(call), host_(call.casino, call.table, call.currency, call.version) {}

nb::tuple EngineTable::run(const engines::RecoveryStart& start, engines::EngineRules& rules) {
  Record record(call_, host_);
  engines::RecoveryTable table(host_, platform_, record, &split_power);
  engines::RecoveryOutcome outcome = engines::run_recovery(start, rules, table);
  // Only the spin, the balance and the last value come from the outcome.
  return nb::make_tuple(outcome.spin, call_.spins, from_money(outcome.balance), call_.balances,
                        call_.results, outcome.won_back);
}

}  // namespace zizer::py
