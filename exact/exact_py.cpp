// zizer_cli.exact: the exact success percentage of the simulated strategy
// under a fair single-zero wheel, for the command-line companion.
#include <nanobind/nanobind.h>

#include <cmath>
#include <string>

#include "exact/cents.hpp"
#include "exact/chain.hpp"
#include "strategy/simulation/model.hpp"

namespace nb = nanobind;
using namespace nb::literals;

namespace zizer::exact {
namespace {

[[noreturn]] void raise_pending() { throw nb::python_error(); }

// An amount as the host passes it: an int (bool and other integer types
// included) or a float; any other type raises TypeError.
double amount_of(nb::handle value, const char* name) {
  PyObject* v = value.ptr();
  if (PyFloat_Check(v)) return PyFloat_AS_DOUBLE(v);
  if (PyLong_Check(v) || PyIndex_Check(v)) {
    nb::object whole = nb::steal(PyNumber_Index(v));
    if (!whole.is_valid()) raise_pending();
    // Exact up to 2**53, far beyond the amounts counted in cents.
    const double amount = PyLong_AsDouble(whole.ptr());
    if (amount == -1.0 && PyErr_Occurred()) raise_pending();
    return amount;
  }
  throw nb::type_error((std::string(name) + " must be an int or a float, not " +
                        Py_TYPE(v)->tp_name).c_str());
}

Cents cents_of(double amount, const char* name) {
  if (const auto cents = whole_cents(amount)) return *cents;
  throw std::invalid_argument(std::string(name) + " must be a whole number of cents (at most 10**13)");
}

double exact_percentage(nb::handle base_unit, nb::handle initial_balance, nb::handle goal,
                        nb::handle max_loss) {
  const char* names[] = {"base_unit", "initial_balance", "goal", "max_loss"};
  double amounts[4];
  nb::handle values[] = {base_unit, initial_balance, goal, max_loss};
  for (int i = 0; i < 4; ++i) amounts[i] = amount_of(values[i], names[i]);
  // The amounts that the simulator refuses, with its messages.
  simulation::check_input({amounts[0], amounts[1], amounts[2], amounts[3]});
  Cents cents[4];
  for (int i = 0; i < 4; ++i) cents[i] = cents_of(amounts[i], names[i]);
  const Stakes stakes{cents[0], cents[2], cents[3]};
  nb::gil_scoped_release unlocked;
  return 100 * success_probability(stakes);
}

}  // namespace
}  // namespace zizer::exact

NB_MODULE(exact, m) {
  m.doc() = "The exact success percentage of the simulated strategy under a fair single-zero wheel.";
  m.def("exact_percentage", &zizer::exact::exact_percentage, "base_unit"_a.none(), "initial_balance"_a.none(),
        "goal"_a.none(), "max_loss"_a.none(),
        R"(The probability, in percent (0.0 to 100.0, unrounded), that the simulator answers "yes"
for these amounts when every wheel result 0 to 36 is equally likely.

Amounts are ints or floats in whole cents, at most 10**13 in either sign. Raises
ValueError for the amounts that the simulator refuses (a base unit that is not
positive, one whose 30-unit stake rounds to 0, NaN or infinity), for an amount that
is not a whole number of cents, and when (goal + max_loss) / base_unit exceeds
MAX_SPAN_UNITS; TypeError for a value that is not an int or a float.)");
  m.attr("MAX_SPAN_UNITS") = zizer::exact::kMaxSpanUnits;
}
