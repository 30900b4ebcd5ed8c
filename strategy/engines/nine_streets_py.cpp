// DIZ_Nine_Streets: the engine's settings read from the settings mapping, its
// street selection and hit test reached by name, the shared run.
#include <algorithm>

#include "strategy/engines/engine_py.hpp"
#include "strategy/engines/nine_streets.hpp"
#include "strategy/frame/operations.hpp"
#include "strategy/session/settings.hpp"
#include "strategy/table/geometry.hpp"
#include "strategy/table/selection_py.hpp"

namespace zizer::py {

namespace {

namespace st = zizer::settings;

// The nine-street settings list, read in its order: the labels and the mode
// as they stand, "change streets after" an integer (blank: 0), a blank
// after-change street -1, the multipliers integers (blank: 2).
struct Settings {
  nb::object first_street, second_street, third_street;
  nb::object prog;
  long long change_after;
  nb::object first_after_change, second_after_change, third_after_change;
  nb::object mode;
  std::array<long long, engines::kMultipliers> multipliers;

  explicit Settings(nb::handle data)
      : first_street(setting(data, st::first_street_9s)),
        second_street(setting(data, st::second_street_9s)),
        third_street(setting(data, st::third_street_9s)),
        prog(read_prog(data)),
        change_after(to_index(prog)),
        first_after_change(read_after_change(data, st::first_street_after_change_9s)),
        second_after_change(read_after_change(data, st::second_street_after_change_9s)),
        third_after_change(read_after_change(data, st::third_street_after_change_9s)),
        mode(setting(data, st::mode_9s)),
        multipliers(read_multipliers(data, st::prog_1_9s)) {}

  std::vector<int> streets(int group) const {
    return streets_by_name(nb::int_(group), first_street, second_street, third_street, prog,
                           first_after_change, second_after_change, third_after_change);
  }

 private:
  static nb::object read_prog(nb::handle data) {
    if (is_blank(setting(data, st::prog_9s))) return nb::int_(0);
    return nb::int_(to_exact_int(setting(data, st::prog_9s), "the streets' change setting"));
  }

  static nb::object read_after_change(nb::handle data, std::size_t index) {
    if (is_blank(setting(data, index))) return nb::int_(-1);
    return setting(data, index);
  }
};

// find_street(result) in streets, through the module's current find_street.
bool on_streets(int result, const std::vector<int>& streets) {
  nb::object function = bound("find_street");
  if (is_own_operation("find_street", function))
    return std::ranges::find(streets, geometry::find_street(result)) != streets.end();
  nb::list indexes;
  for (int street : streets) indexes.append(street);
  return contains(indexes, function(result));
}

nb::tuple nine_streets(const EngineCall& call) {
  const Settings settings(call.data);
  engines::RecoveryStart start = recovery_start(
      call, equals(settings.mode, nb::str("Conservative")), settings.multipliers);
  EngineTable table(call);
  engines::NineStreets rules(
      settings.change_after, start.stake_us,
      [&](int group) { return settings.streets(group); }, &on_streets, table.host(),
      table.platform());
  return table.run(start, rules);
}

}  // namespace

void bind_nine_streets(nb::module_& m) {
  publish_engine(m, "DIZ_Nine_Streets", &nine_streets,
                 "The nine-street recovery engine: plays spins until the goal is reached or "
                 "it must stop; returns (spin, spins, balance, balances, results, cont).");
}

}  // namespace zizer::py
