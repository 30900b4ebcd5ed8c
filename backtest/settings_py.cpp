/*
 * Turns the Python settings record into plain C++ values, storing a failed conversion as text
 * instead of letting it raise. convert_setup converts the driver's settings, then each engine's,
 * and a failure in one does not keep the others from being read. Within an engine, the variant and
 * each street label hold their own error, while a failure elsewhere goes to start_error and leaves
 * the fields after it at their defaults.
 */
#include "backtest/settings_py.hpp"

#include <nanobind/stl/string.h>

#include <string>

#include "strategy/engines/engine_settings_py.hpp"
#include "strategy/session/driver_settings_py.hpp"
#include "strategy/table/labels_py.hpp"

namespace zizer::py {

namespace {

namespace bt = zizer::backtest;

constexpr const char* kGP = "DIZ Five Double Streets GP";
constexpr const char* kSlut = "DIZ Five Double Streets Slut";

// "TypeError: expected string or bytes-like object, got 'NoneType'"
std::string describe(const nb::python_error& error) {
  nb::object name = nb::handle(error.type()).attr("__name__");
  return nb::cast<std::string>(nb::str(name)) + ": " +
         nb::cast<std::string>(nb::str(error.value()));
}

// The error a conversion raised, kept; anything but an ordinary error (Ctrl+C)
// goes on up.
std::string kept(nb::python_error& error) {
  // The bare throw passes on the exception being handled, so this may only be called from inside a
  // catch block.
  if (!error.matches(PyExc_Exception)) throw;
  return describe(error);
}

// The value `convert()` gives, or the error it raised.
template <typename T, typename Convert>
bt::Converted<T> converted(Convert&& convert) {
  // On failure the value stays at its default and the error is filled, which makes Converted::get
  // throw instead of handing out that default.
  bt::Converted<T> result;
  try {
    result.value = convert();
  } catch (nb::python_error& error) {
    result.error = kept(error);
  }
  return result;
}

bt::Label label(nb::handle value) {
  return converted<selection::StreetIndex>([&] { return street_index(value); });
}

bt::FiveDoubleStreetsSetup five_double_streets(nb::handle data) {
  bt::FiveDoubleStreetsSetup setup;
  try {
    const FiveDoubleStreetsSettings settings(data);
    // An unknown option is raised inside this nested conversion, so it lands in the variant's
    // error, not in start_error, and the fields below are still filled.
    setup.variant = converted<selection::Variant>([&] {
      std::optional<selection::Variant> variant = variant_of(settings.option);
      if (!variant) raise_unknown_option(settings.option);
      return *variant;
    });
    setup.setup_gp_slut = french_when_named(settings.setup);
    setup.setup_plague = regular_when_named(settings.setup);
    setup.first_street = label(settings.first_street);
    setup.second_street = label(settings.second_street);
    setup.conservative = equals(settings.mode, nb::str("Conservative"));
    setup.multipliers = settings.multipliers;
    setup.options.repeat_after_partial_win = equals(settings.option, nb::str(kGP));
    // The GP option sets both repeat flags, the Slut option clears both, and another option sets
    // only this one.
    setup.options.repeat_after_loss = !equals(settings.option, nb::str(kSlut));
  } catch (nb::python_error& error) {
    setup.start_error = kept(error);
  }
  return setup;
}

bt::NineStreetsSetup nine_streets(nb::handle data) {
  bt::NineStreetsSetup setup;
  try {
    const NineStreetsSettings settings(data);
    setup.change_after = settings.change_after;
    setup.open = {label(settings.first_street), label(settings.second_street),
                  label(settings.third_street)};
    setup.open_after_change = {label(settings.first_after_change),
                               label(settings.second_after_change),
                               label(settings.third_after_change)};
    setup.conservative = equals(settings.mode, nb::str("Conservative"));
    setup.multipliers = settings.multipliers;
  } catch (nb::python_error& error) {
    setup.start_error = kept(error);
  }
  return setup;
}

}  // namespace

bt::StrategySetup convert_setup(nb::handle data) {
  bt::StrategySetup setup;
  setup.driver = converted<session::DriverSettings>([&] { return read_driver_settings(data); });
  setup.five_double_streets = five_double_streets(data);
  setup.nine_streets = nine_streets(data);
  return setup;
}

}  // namespace zizer::py
