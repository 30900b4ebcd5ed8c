// DIZ_Nine_Streets: the engine's settings read from the settings mapping, its
// street selection and hit test reached by name, the shared run.
#include <algorithm>

#include "strategy/engines/engine_py.hpp"
#include "strategy/engines/nine_streets.hpp"
#include "strategy/frame/operations.hpp"
#include "strategy/table/geometry.hpp"
#include "strategy/table/selection_py.hpp"

namespace zizer::py {

namespace {

// find_street(result) in streets, through the module's current find_street.
bool on_streets(int result, const std::vector<int>& streets) {
  // Looked up on every call, so a find_street rebound during a run takes effect at the next hit
  // test. The direct C++ route is taken only while the name still holds the module's own
  // operation.
  nb::object function = bound("find_street");
  if (is_own_operation("find_street", function))
    return std::ranges::find(streets, geometry::find_street(result)) != streets.end();
  // Another find_street may answer any object, so membership is tested with the runtime's own `in`
  // on a list of the indexes.
  nb::list indexes;
  for (int street : streets) indexes.append(street);
  return contains(indexes, function(result));
}

nb::tuple nine_streets(const EngineCall& call) {
  // Read before the table is built, so a setting that fails to convert raises before any spin is
  // played.
  const NineStreetsSettings settings(call.data);
  engines::RecoveryStart start = recovery_start(
      call, equals(settings.mode, nb::str("Conservative")), settings.multipliers);
  EngineTable table(call);
  engines::NineStreets rules(
      settings.change_after, start.stake_us,
      [&](int group, std::vector<int>& streets) {
        // Runs inside table.run and borrows settings by reference, so settings must outlive the
        // run. The selection gets prog as an integer object, 0 when blank, and -1 for each blank
        // after-change street.
        streets = streets_by_name(nb::int_(group), settings.first_street, settings.second_street,
                                  settings.third_street, settings.prog,
                                  settings.first_after_change, settings.second_after_change,
                                  settings.third_after_change);
      },
      &on_streets, table.host(), table.platform());
  return table.run(start, rules);
}

}  // namespace

void bind_nine_streets(nb::module_& m) {
  publish_engine(m, "DIZ_Nine_Streets", &nine_streets,
                 "The nine-street recovery engine: plays spins until the goal is reached or "
                 "it must stop; returns (spin, spins, balance, balances, results, cont).");
}

}  // namespace zizer::py
