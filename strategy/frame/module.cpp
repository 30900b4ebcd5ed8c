// The strategy module Zizer_By_Ovellio: its load-time bindings and its table
// of published operations.
#include <nanobind/nanobind.h>

#include "strategy/common/money.hpp"
#include "strategy/frame/module_def.hpp"
#include "strategy/frame/operations.hpp"
#include "strategy/frame/runtime_py.hpp"

namespace nb = nanobind;

namespace {

// The host modules and runtime facilities, bound in this order at import.
constexpr const char* kBoundModules[] = {"Rotavex", "time", "datetime", "os",        "Lotmark",
                                         "math",    "pyautogui", "json", "Trend_View", "re"};

void bind_host_modules(nb::module_& m) {
  for (const char* name : kBoundModules) {
    nb::object module = nb::module_::import_(name);
    // `datetime` is the date-and-time class, so that datetime.now() works.
    m.attr(name) = std::string_view(name) == "datetime" ? module.attr("datetime") : module;
  }
}

}  // namespace

ZIZER_MODULE(Zizer_By_Ovellio, m) {
  m.doc() = "The Zizer By Ovellio roulette strategy: live play, simulation and sizing.";
  zizer::py::set_module(m);
  bind_host_modules(m);

  nb::register_exception_translator([](const std::exception_ptr& p, void*) {
    try {
      std::rethrow_exception(p);
    } catch (const zizer::division_by_zero& e) {
      PyErr_SetString(PyExc_ZeroDivisionError, e.what());
    }
  });

  // In the order of the table of operations.
  zizer::py::bind_settings(m);
  zizer::py::bind_street_geometry(m);
  zizer::py::bind_selection(m);
  zizer::py::bind_five_double_streets(m);
  zizer::py::bind_nine_streets(m);
  zizer::py::bind_history_geometry(m);
  zizer::py::bind_buttons(m);
  zizer::py::bind_session(m);
  zizer::py::bind_simulation(m);
}
