#include "strategy/session/driver_settings_py.hpp"

#include <string>

#include "strategy/engines/engine_settings_py.hpp"
#include "strategy/session/settings.hpp"

namespace zizer::py {

namespace {

namespace st = zizer::settings;

// int() of a hits setting; a value int() refuses is reported with its key.
long long hits(nb::handle data, st::Setting index) {
  nb::object value = setting(data, index);
  try {
    return to_index(to_int(value));
  } catch (nb::python_error& e) {
    // Text such as "abc" gives ValueError, None gives TypeError and an infinite float gives
    // OverflowError; other errors pass through untouched.
    if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError) &&
        !e.matches(PyExc_OverflowError))
      throw;
    const std::string key(st::kRecordKeys[index]);
    nb::raise_from(e, PyExc_ValueError,
                   "the setting %s must be a whole number of at least 1 (and below 2**53), "
                   "got %R",
                   key.c_str(), value.ptr());
  }
}

}  // namespace

session::DriverSettings read_driver_settings(nb::handle data) {
  session::DriverSettings settings;
  settings.hits_5DS = hits(data, st::hits_5DS);
  settings.hits_9s = hits(data, st::hits_9s);
  // The colour that the grind clicks is the colour it settles: black for the
  // form's black text, red for any other (the form's red, a hand-edited text).
  settings.black = equals(setting(data, st::color), nb::str("Zizer By Ovellio Black"));
  settings.odd = equals(setting(data, st::parity), nb::str("Zizer By Ovellio Odd"));
  settings.high = equals(setting(data, st::range), nb::str("Zizer By Ovellio High"));
  return settings;
}

}  // namespace zizer::py
