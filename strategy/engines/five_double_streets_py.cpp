// DIZ_Five_Double_Streets: the engine's settings read from the settings
// mapping, its selection and hit test reached by name, the shared run.
#include "strategy/engines/engine_py.hpp"
#include "strategy/engines/five_double_streets.hpp"
#include "strategy/frame/operations.hpp"
#include "strategy/table/geometry.hpp"
#include "strategy/table/selection_py.hpp"

namespace zizer::py {

namespace {

constexpr const char* kGP = "DIZ Five Double Streets GP";
constexpr const char* kSlut = "DIZ Five Double Streets Slut";

// A double street as the runtime's `in` finds it among the positions: the
// number 1 to 11 that the value equals, or -1 for a value equal to none.
long long double_street_value(nb::handle value) {
  for (int d = 1; d <= 11; ++d)
    if (equals(value, nb::int_(d))) return d;
  return -1;
}

std::vector<long long> double_streets_of(int result) {
  nb::object function = bound("find_double_streets");
  std::vector<long long> streets;
  if (is_own_operation("find_double_streets", function) &&
      is_own_operation("find_street", bound("find_street"))) {
    for (std::int64_t d : geometry::find_double_streets(result)) streets.push_back(d);
    return streets;
  }
  for (nb::handle d : function(result)) streets.push_back(double_street_value(d));
  return streets;
}

nb::tuple five_double_streets(const EngineCall& call) {
  const FiveDoubleStreetsSettings settings(call.data);
  engines::RecoveryStart start = recovery_start(
      call, equals(settings.mode, nb::str("Conservative")), settings.multipliers);
  engines::FiveDoubleStreetsOptions options;
  options.repeat_after_partial_win = equals(settings.option, nb::str(kGP));
  options.repeat_after_loss = !equals(settings.option, nb::str(kSlut));
  options.stake_us = start.stake_us;

  auto select = [&](long long run_spin, selection::Positions& positions) {
    positions = double_streets_by_name(call.casino, call.table, nb::int_(run_spin),
                                       settings.first_street, settings.second_street,
                                       settings.setup, settings.option);
  };
  EngineTable table(call);
  engines::FiveDoubleStreets rules(options, select, &double_streets_of, table.host(),
                                   table.platform());
  return table.run(start, rules);
}

}  // namespace

void bind_five_double_streets(nb::module_& m) {
  publish_engine(m, "DIZ_Five_Double_Streets", &five_double_streets,
                 "The five-double-street recovery engine: plays spins until the goal is "
                 "reached or it must stop; returns (spin, spins, balance, balances, results, "
                 "cont).");
}

}  // namespace zizer::py
