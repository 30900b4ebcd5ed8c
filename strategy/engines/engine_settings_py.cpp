/*
 * Turns the raw entries of the settings mapping into the values both engines start from. Blanks
 * are replaced before any conversion, because int() would refuse "" or None. Members initialise in
 * declaration order, which the initialiser lists follow, so that order also decides which bad
 * setting raises first.
 */
#include "strategy/engines/engine_settings_py.hpp"

#include <cmath>

#include "strategy/session/settings.hpp"

namespace zizer::py {

namespace {

namespace st = zizer::settings;

constexpr long long kDefaultMultiplier = 2;

nb::object read_prog(nb::handle data) {
  // A blank gives 0, which group_after_loss takes as never switching groups.
  if (is_blank(setting(data, st::prog_9s))) return nb::int_(0);
  return nb::int_(to_exact_int(setting(data, st::prog_9s), "the streets' change setting"));
}

nb::object read_after_change(nb::handle data, std::size_t index) {
  // A street of 0 equals False, so it too comes out as -1; any other value keeps its own type.
  if (is_blank(setting(data, index))) return nb::int_(-1);
  return setting(data, index);
}

}  // namespace

nb::object setting(nb::handle data, std::size_t index) {
  return bound("process_data")(data)[nb::int_(index)];
}

bool is_blank(nb::handle value) {
  return equals(value, nb::bool_(false)) || equals(value, nb::str(" ")) ||
         equals(value, nb::str("")) || equals(value, nb::none());
}

long long to_exact_int(nb::handle value, const char* what) {
  nb::object whole = to_int(value);
  int overflow = 0;
  long long number = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
  // -1 is both a legal value and the error return, so only a pending error makes it a failure.
  if (number == -1 && PyErr_Occurred()) raise_pending();
  // On overflow the call sets no error, so the flag needs its own test. Converting to double
  // before fabs avoids negating the lowest long long. The limit itself is refused: 2**53 raises,
  // 2**53 - 1 passes.
  if (overflow != 0 || std::fabs(double(number)) >= Money::kMaxExactInteger) {
    PyErr_Format(PyExc_OverflowError, "%s of %R is too large: its size must stay below 2**53",
                 what, value.ptr());
    raise_pending();
  }
  return number;
}

std::array<long long, engines::kMultipliers> read_multipliers(nb::handle data,
                                                              std::size_t first) {
  std::array<long long, engines::kMultipliers> multipliers{};
  for (std::size_t k = 0; k < multipliers.size(); ++k) {
    // The number 0 equals False and so becomes 2 here, while the text "0" is not blank and goes on
    // to the zero test below.
    if (is_blank(setting(data, first + k))) {
      multipliers[k] = kDefaultMultiplier;
      continue;
    }
    nb::object value = setting(data, first + k);
    multipliers[k] = to_exact_int(value, "a progression multiplier");
    // A wager multiplied by 0 stakes nothing from then on, and the run never ends.
    if (multipliers[k] == 0) {
      PyErr_Format(PyExc_ValueError,
                   "the progression multiplier %R is 0 as an integer: it must be 1 or more",
                   value.ptr());
      raise_pending();
    }
  }
  return multipliers;
}

FiveDoubleStreetsSettings::FiveDoubleStreetsSettings(nb::handle data)
    : option(setting(data, st::option_5DS)),
      setup(setting(data, st::setup_5DS)),
      first_street(setting(data, st::first_street_5DS)),
      second_street(setting(data, st::second_street_5DS)),
      multipliers(read_multipliers(data, st::prog_1_5DS)),
      mode(setting(data, st::mode_5DS)) {}

// change_after converts the prog already read, so prog must stay declared before it.
NineStreetsSettings::NineStreetsSettings(nb::handle data)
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

}  // namespace zizer::py
