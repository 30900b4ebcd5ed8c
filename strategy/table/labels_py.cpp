#include "strategy/table/labels_py.hpp"

namespace zizer::py {

namespace {

namespace sel = zizer::selection;

// Street indexes beyond this bound lie far outside the layout and are clamped
// to it: such an index takes no street or double street out, keeps its side
// of the layout, and whether two of them follow each other changes nothing
// (both then take nothing out), so every selection answers as for the exact
// number.
constexpr sel::StreetIndex kFar = sel::StreetIndex(1) << 62;

// int(re.search(r"\d+", label).group()): the label's first run of digits.
nb::object label_number(nb::handle label) {
  nb::object match = bound("re").attr("search")(nb::str("\\d+"), label);
  return to_int(match.attr("group")());
}

}  // namespace

sel::StreetIndex street_index(nb::handle label) {
  nb::object number = label_number(label);
  int overflow = 0;
  const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (n == -1 && PyErr_Occurred()) raise_pending();
  if (overflow == 0 && n > -kFar && n <= kFar) return n - 1;
  return (overflow > 0 || (overflow == 0 && n > 0)) ? kFar : -kFar;
}

std::optional<sel::Variant> variant_of(nb::handle option) {
  if (equals(option, nb::str("DIZ Five Double Streets Plague"))) return sel::Variant::plague;
  if (equals(option, nb::str("DIZ Five Double Streets GP"))) return sel::Variant::gp;
  if (equals(option, nb::str("DIZ Five Double Streets Slut"))) return sel::Variant::slut;
  return std::nullopt;
}

void raise_unknown_option(nb::handle option) {
  PyErr_Format(PyExc_ValueError,
               "option %R is none of \"DIZ Five Double Streets GP\", \"DIZ Five Double "
               "Streets Slut\" and \"DIZ Five Double Streets Plague\"",
               option.ptr());
  raise_pending();
}

sel::Setup french_when_named(nb::handle setup) {
  return equals(setup, nb::str("French Setup")) ? sel::Setup::french : sel::Setup::other;
}

sel::Setup regular_when_named(nb::handle setup) {
  return compare(setup, nb::str("Regular Setup"), Py_NE) ? sel::Setup::other
                                                          : sel::Setup::regular;
}

}  // namespace zizer::py
