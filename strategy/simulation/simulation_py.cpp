// Zizer_By_Ovellio_Simulator, Zizer_By_Ovellio_Percentage and
// Zizer_By_Ovellio_Optimal_Base_Unit. The money rules run in the typed core;
// this layer feeds it the results of the bound Lotmark.spin_wheel() and
// answers its membership questions with the runtime's own `in`.
#include <string>
#include <vector>

#include "strategy/frame/operations.hpp"
#include "strategy/frame/runtime_py.hpp"
#include "strategy/simulation/simulator.hpp"
#include "strategy/simulation/sizing.hpp"

namespace zizer::py {

namespace {

namespace sim = zizer::simulation;

constexpr const char* kSimulatorName = "Zizer_By_Ovellio_Simulator";

// Names looked up in the hot loop, interned once.
struct Names {
  PyObject* lotmark = PyUnicode_InternFromString("Lotmark");
  PyObject* spin_wheel = PyUnicode_InternFromString("spin_wheel");
  PyObject* simulator = PyUnicode_InternFromString(kSimulatorName);
};

PyObject* g_strategy = nullptr;  // the module, kept alive by the interpreter
const Names* g_names = nullptr;

nb::object attribute(PyObject* object, PyObject* name) {
  PyObject* value = PyObject_GetAttr(object, name);
  if (!value) raise_pending();
  return nb::steal(value);
}

// `Lotmark.spin_wheel` as the strategy module's names give it now. The
// lookup is kept while neither the strategy module's namespace nor that of
// the Lotmark module changes (the interpreter tells of every change to a
// watched namespace); a Lotmark that is not a plain module, or a name that
// its namespace does not hold, is looked up every time.
class SpinWheelLookup {
 public:
  static void watch_strategy_module() {
    watcher_ = PyDict_AddWatcher(&on_change);
    if (watcher_ < 0) raise_pending();
    if (PyDict_Watch(watcher_, PyModule_GetDict(g_strategy)) < 0) raise_pending();
  }

  static nb::object get() {
    if (cached_ && !stale_) return nb::borrow(cached_);
    Py_CLEAR(cached_);
    stale_ = false;
    nb::object lotmark = attribute(g_strategy, g_names->lotmark);
    nb::object spin_wheel = attribute(lotmark.ptr(), g_names->spin_wheel);
    if (held_in_namespace(g_strategy, g_names->lotmark, lotmark) &&
        PyModule_CheckExact(lotmark.ptr()) &&
        held_in_namespace(lotmark.ptr(), g_names->spin_wheel, spin_wheel)) {
      if (PyDict_Watch(watcher_, PyModule_GetDict(lotmark.ptr())) < 0) raise_pending();
      cached_ = spin_wheel.inc_ref().ptr();
    }
    return spin_wheel;
  }

 private:
  // True when `module.name` is `value` straight from the module's namespace
  // (not made by a module-level __getattr__, which may answer differently
  // each time).
  static bool held_in_namespace(PyObject* module, PyObject* name, nb::handle value) {
    return PyDict_GetItemWithError(PyModule_GetDict(module), name) == value.ptr();
  }

  // Runs inside the change, so it only marks the lookup as stale.
  static int on_change(PyDict_WatchEvent, PyObject*, PyObject*, PyObject*) {
    stale_ = true;
    return 0;
  }

  static inline int watcher_ = -1;
  static inline PyObject* cached_ = nullptr;
  static inline bool stale_ = false;
};

// Each set as the runtime's list of its numbers, for results that are not
// plain ints.
nb::handle number_list(sim::NumberSet set) {
  static PyObject* lists[8] = {};
  PyObject*& list = lists[int(set)];
  if (!list) {
    nb::list numbers;
    for (int number = 0; number <= 36; ++number)
      if (sim::is_member(set, number)) numbers.append(number);
    list = numbers.release().ptr();
  }
  return list;
}

// The wheel of the host: one call of Lotmark.spin_wheel() per draw, looked
// up on the strategy module each time. A plain int result is tested by the
// core's own sets; any other value by the runtime's `in` over the set's
// list, so 5.0 and True count as 5 and 1, an unequal value loses and an
// error raised by its comparison passes through.
class HostWheel {
 public:
  int spin() {
    // A long estimate lets Ctrl+C through between draws.
    if (++draws_ % kDrawsPerSignalCheck == 0) check_signals();
    PyObject* result = PyObject_CallNoArgs(SpinWheelLookup::get().ptr());
    if (!result) raise_pending();
    last_ = nb::steal(result);
    if (!PyLong_CheckExact(result)) return sim::kAskWheel;
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(result, &overflow);
    return overflow == 0 && number >= 0 && number <= 36 ? int(number) : sim::kNoNumber;
  }

  // Whether the latest result counts as a member of the set.
  bool contains(sim::NumberSet set) const { return py::contains(number_list(set), last_); }

 private:
  static constexpr unsigned kDrawsPerSignalCheck = 64;
  unsigned draws_ = 0;
  nb::object last_;
};

// The four amounts as the run takes them: TypeError for a value that is not
// an int or a float, ValueError for an int of 2**53 or more.
sim::RunInput run_input(nb::handle base_unit, nb::handle initial_balance, nb::handle goal,
                        nb::handle max_loss) {
  return {to_money(base_unit, "base_unit").value(),
          to_money(initial_balance, "initial_balance").value(), to_money(goal, "goal").value(),
          to_money(max_loss, "max_loss").value()};
}

// print(text) to the runtime's sys.stdout as it stands, flushed when it can
// be, so that the line shows before the work starts.
void print_line(const char* text) {
  nb::handle builtins = PyEval_GetBuiltins();
  nb::borrow(PyDict_GetItemString(builtins.ptr(), "print"))(text);
  PyObject* out = PySys_GetObject("stdout");
  if (out && out != Py_None && PyObject_HasAttrString(out, "flush"))
    nb::borrow(out).attr("flush")();
}

nb::str simulator(nb::handle base_unit, nb::handle initial_balance, nb::handle goal,
                  nb::handle max_loss) {
  sim::RunInput input = run_input(base_unit, initial_balance, goal, max_loss);
  sim::check_input(input);
  HostWheel wheel;
  return nb::str(sim::Simulator(input).run(wheel) ? "yes" : "no");
}

// The success percentage over kRepetitions runs of the simulator, called by
// name through the module (natively while the name holds the module's own).
double estimate(nb::handle base_unit, nb::handle initial_balance, nb::handle goal,
                nb::handle max_loss, const sim::RunInput& input) {
  const sim::Simulator native(input);
  HostWheel wheel;
  const nb::str yes("yes");
  PyObject* own = nullptr;
  int successes = 0;
  for (int run = 0; run < sim::kRepetitions; ++run) {
    check_signals();
    nb::object function = attribute(g_strategy, g_names->simulator);
    if (function.ptr() != own && is_own_operation(kSimulatorName, function)) own = function.ptr();
    if (function.ptr() == own)
      successes += native.run(wheel);
    else
      successes += equals(function(base_unit, initial_balance, goal, max_loss), yes);
  }
  return sim::success_percentage(successes, sim::kRepetitions);
}

double percentage(nb::handle base_unit, nb::handle initial_balance, nb::handle goal,
                  nb::handle max_loss) {
  sim::RunInput input = run_input(base_unit, initial_balance, goal, max_loss);
  sim::check_input(input);
  print_line("Please wait while calculating the probability ...");
  return estimate(base_unit, initial_balance, goal, max_loss, input);
}

nb::tuple optimal_base_unit(nb::handle casino, nb::handle table, nb::handle currency,
                            nb::handle initial_balance, nb::handle goal, nb::handle max_loss) {
  print_line("Please wait while calculating the optimal base unit ...");
  nb::object base_units = bound("Rotavex").attr("get_base_units")(casino, table, currency);
  std::vector<double> scores;
  for (nb::handle candidate : base_units) {
    // A long candidate collection lets Ctrl+C through between candidates.
    check_signals();
    double score = 0.0;
    if (compare(candidate, goal, Py_LE) && compare(candidate, initial_balance, Py_LE) &&
        compare(candidate, max_loss, Py_LE)) {
      sim::RunInput input = run_input(candidate, initial_balance, goal, max_loss);
      // A candidate that cannot be run scores nothing, like one the table's
      // limits exclude.
      if (sim::input_problem(input).empty())
        score = estimate(candidate, initial_balance, goal, max_loss, input);
    }
    scores.push_back(score);
  }
  std::size_t index = sim::best_candidate(scores);
  return nb::make_tuple(base_units[nb::int_(index)], scores[index]);
}

}  // namespace

void bind_simulation(nb::module_& m) {
  using namespace nb::literals;
  g_strategy = m.ptr();
  g_names = new Names();
  SpinWheelLookup::watch_strategy_module();
  publish(m, kSimulatorName, &simulator, "base_unit"_a, "initial_balance"_a, "goal"_a,
          "max_loss"_a,
          "Plays the strategy's money rules once against Lotmark.spin_wheel() results and "
          "answers \"yes\" when the run reaches the goal, else \"no\". Raises ValueError for "
          "amounts that cannot be run: not finite, a base unit of 0 or below or one whose "
          "30-unit stake rounds to 0.00, a balance that such a stake does not change.");
  publish(m, "Zizer_By_Ovellio_Percentage", &percentage, "base_unit"_a, "initial_balance"_a,
          "goal"_a, "max_loss"_a,
          "The percentage of 10,000 simulated runs that reach the goal, to two decimals; "
          "refuses the amounts the simulator refuses.");
  publish(m, "Zizer_By_Ovellio_Optimal_Base_Unit", &optimal_base_unit, "casino"_a, "table"_a,
          "currency"_a, "initial_balance"_a, "goal"_a, "max_loss"_a,
          "The table's base unit with the best success percentage, and that percentage, as a "
          "pair; ties go to the unit listed first. Units above the goal, the balance or the "
          "loss limit, and units that cannot be run, score 0.0 without a simulation.");
}

}  // namespace zizer::py
