// The module Add_strategy_Zizer_By_Ovellio. Importing it installs the
// strategy "Zizer By Ovellio" into the host's index.html and scripts.js.
//
// The installation runs in the module's exec slot (multi-phase init), where
// the import system has already set the module's __file__.
#include <nanobind/nanobind.h>

#include "installer/operations_py.hpp"
#include "installer/payload.hpp"
#include "installer/runtime_py.hpp"

namespace py = zizer::installer::py;
namespace payload = zizer::installer::payload;

NB_MODULE(Add_strategy_Zizer_By_Ovellio, m) {
  m.doc() = "Installs the strategy \"Zizer By Ovellio\" into the host's form when imported.";
  py::init_insertion(m);
  py::init_removal(m);
  m.attr("code1") = py::str_of_utf8(payload::kMenuEntry);
  m.attr("code2") = py::str_of_utf8(payload::kSettingsForm);
  m.attr("code3") = py::str_of_utf8(payload::kStartupCalls);
  m.attr("code4") = py::str_of_utf8(payload::kFiveDoubleStreets);
  m.attr("code5") = py::str_of_utf8(payload::kNineStreets);
  m.attr("earlier_code5") = py::str_of_utf8(payload::kEarlierNineStreets);
  py::run_installation(m);
}
