// bet_on_double_streets and bet_on_streets. Settings texts are compared with
// the runtime's ==; street labels are read with the bound `re`; Slut's spin
// goes through the runtime's arithmetic and list indexing, so any value
// answers or fails as the runtime makes it.
#include "strategy/table/selection_py.hpp"

#include <optional>

#include "strategy/frame/host_py.hpp"
#include "strategy/frame/operations.hpp"
#include "strategy/table/labels_py.hpp"

namespace zizer::py {

namespace {

namespace sel = zizer::selection;

// Must hold the same numbers in the same order as the list sel::slut indexes, because slut_counter
// translates a value found here back into a counter for it.
constexpr int kDisjoint[] = {1, 3, 5, 7, 9, 11};
// Owns the new reference the operation returns; a null result becomes the pending runtime error.
nb::object binary(PyObject* (*op)(PyObject*, PyObject*), nb::handle a, nb::handle b) {
  PyObject* result = op(a.ptr(), b.ptr());
  if (!result) raise_pending();
  return nb::steal(result);
}

sel::Positions gp(nb::handle first_street, nb::handle second_street, nb::handle setup) {
  // Both labels are read before the setup is compared, first street first, so with several bad
  // arguments the error of the earliest one is raised.
  const sel::StreetIndex street1 = street_index(first_street);
  const sel::StreetIndex street2 = street_index(second_street);
  sel::Positions positions;
  sel::gp(street1, street2, french_when_named(setup), positions);
  return positions;
}

// The counter Slut leaves its double street open for: six[(spin - 1) % 6]
// under the runtime's rules, as the equivalent counter 1 to 6.
std::int64_t slut_counter(nb::handle spin) {
  nb::list six;
  for (int d : kDisjoint) six.append(d);
  // The remainder is taken on runtime integers, so a spin too large for 64 bits still works. It
  // follows the sign of the 6: spin 0 gives offset 5.
  nb::object offset = binary(PyNumber_Remainder, binary(PyNumber_Subtract, spin, nb::int_(1)),
                             nb::int_(6));
  // Indexing goes through the runtime so that an offset that is no index fails there: spin 2.0
  // gives offset 1.0, which a list refuses. The result is a new reference, released below once its
  // number is read.
  PyObject* open = PyObject_GetItem(six.ptr(), offset.ptr());
  if (!open) raise_pending();
  const long long open_street = PyLong_AsLongLong(open);
  Py_DECREF(open);
  // Maps 1, 3, 5, 7, 9, 11 to counters 1 to 6, which sel::slut maps back to the same double
  // street. Spin 8 has offset 1, double street 3 and counter 2.
  return (open_street + 1) / 2;
}

// find_double_streets(result) and, for two, find_street(result)'s parity,
// through the module: the disjoint double street holding the result.
int disjoint_double_street(int result) {
  nb::object double_streets = bound("find_double_streets");
  nb::object street = bound("find_street");
  // The core uses both operations internally, so it stands in only while both names hold the
  // module's own functions. If either is replaced, both are called through the names looked up
  // above.
  if (is_own_operation("find_double_streets", double_streets) &&
      is_own_operation("find_street", street))
    return sel::disjoint_double_street(result);
  nb::object holding = double_streets(result);
  nb::object open;
  if (nb::len(holding) == 1) {
    open = holding[0];
  } else {
    // Same choice as the core: of two neighbouring double streets the odd one is wanted, which is
    // the second for an even street and the first for an odd one.
    nb::object parity = binary(PyNumber_Remainder, street(result), nb::int_(2));
    open = equals(parity, nb::int_(0)) ? holding[1] : holding[0];
  }
  // A replacement's answer is matched by equality, so 5.0 counts as 5. An answer that is none of
  // the six ends in the same message the core gives for a value missing from its list.
  for (int d : kDisjoint)
    if (equals(nb::int_(d), open)) return d;
  throw nb::value_error("list.remove(x): x not in list");
}

// Halves become text and double streets plain integers; double_streets_by_name reads the same
// forms back.
nb::object position_value(const sel::Position& position) {
  switch (position.kind) {
    case sel::Position::Kind::low:
      return nb::str("Low");
    case sel::Position::Kind::high:
      return nb::str("High");
    case sel::Position::Kind::double_street:
      break;
  }
  return nb::int_(position.double_street);
}

sel::Positions double_streets_native(nb::handle casino, nb::handle table, nb::handle spin,
                                     nb::handle first_street, nb::handle second_street,
                                     nb::handle setup, nb::handle option) {
  // The option is settled first, and each variant then reads only its own arguments. GP alone
  // reads the street labels and Slut alone the spin, so an unreadable label does not disturb the
  // other two.
  const std::optional<sel::Variant> variant = variant_of(option);
  sel::Positions positions;
  if (variant == sel::Variant::plague) {
    PyTableHost host(casino, table);
    PyPlatform platform;
    // The last argument is this file's own disjoint_double_street, not the core's default, so
    // replacements of find_double_streets and find_street also count for Plague.
    sel::plague(host, platform, regular_when_named(setup), positions, &disjoint_double_street);
    return positions;
  }
  if (variant == sel::Variant::gp) return gp(first_street, second_street, setup);
  if (variant == sel::Variant::slut) {
    sel::slut(slut_counter(spin), french_when_named(setup), positions);
    return positions;
  }
  // Does not return, so this path needs no value.
  raise_unknown_option(option);
}

nb::list bet_on_double_streets(nb::handle casino, nb::handle table, nb::handle spin,
                               nb::handle first_street, nb::handle second_street,
                               nb::handle setup, nb::handle option) {
  nb::list positions;
  // The whole selection is worked out before the first item is appended, so an error leaves no
  // partly filled list behind.
  for (const sel::Position& position : double_streets_native(
           casino, table, spin, first_street, second_street, setup, option))
    positions.append(position_value(position));
  return positions;
}

std::vector<int> streets_native(nb::handle streets_group, nb::handle first_street,
                                nb::handle second_street, nb::handle third_street,
                                nb::handle prog, nb::handle first_street_after_change,
                                nb::handle second_street_after_change,
                                nb::handle third_street_after_change) {
  sel::OpenLabels labels = sel::OpenLabels::first;
  // When prog equals 0 the first three labels apply and streets_group is not even compared.
  if (compare(prog, nb::int_(0), Py_NE)) {
    // Groups are matched by equality, so 2.0 counts as 2. Anything else becomes 0, for which
    // open_labels answers none and all twelve streets are covered.
    const int group = equals(streets_group, nb::int_(1))   ? 1
                      : equals(streets_group, nb::int_(2)) ? 2
                                                           : 0;
    labels = sel::open_labels(true, group);
  }
  std::vector<int> streets;
  auto without = [&](nb::handle a, nb::handle b, nb::handle c) {
    // All three labels are read before any street is taken out.
    const sel::StreetIndex first = street_index(a);
    const sel::StreetIndex second = street_index(b);
    const sel::StreetIndex third = street_index(c);
    // Labels numbered 1, 5 and 12 become indexes 0, 4 and 11 and leave nine streets. Two labels
    // with the same number, or a number outside 1 to 12, make this throw.
    sel::streets_without({first, second, third}, streets);
    return streets;
  };
  switch (labels) {
    case sel::OpenLabels::first:
      return without(first_street, second_street, third_street);
    case sel::OpenLabels::after_change:
      return without(first_street_after_change, second_street_after_change,
                     third_street_after_change);
    case sel::OpenLabels::none:
      break;
  }
  // Reached only when no label leaves a street open; the other two cases have already returned.
  sel::all_streets(streets);
  return streets;
}

nb::list bet_on_streets(nb::handle streets_group, nb::handle first_street,
                        nb::handle second_street, nb::handle third_street, nb::handle prog,
                        nb::handle first_street_after_change,
                        nb::handle second_street_after_change,
                        nb::handle third_street_after_change) {
  nb::list streets;
  for (int street : streets_native(streets_group, first_street, second_street, third_street,
                                   prog, first_street_after_change, second_street_after_change,
                                   third_street_after_change))
    streets.append(street);
  return streets;
}

// The value among first..last that `item` equals, or a ValueError naming the
// operation that answered it.
int answered_number(nb::handle item, int first, int last, const char* operation) {
  // Tries each allowed number with the runtime's equality instead of converting, so 7.0 is taken
  // as 7 while 7.5 is refused rather than cut down to 7.
  for (int value = first; value <= last; ++value)
    if (equals(item, nb::int_(value))) return value;
  PyErr_Format(PyExc_ValueError, "%s answered %R, which is not a number %d to %d", operation,
               item.ptr(), first, last);
  raise_pending();
}

}  // namespace

sel::Positions double_streets_by_name(nb::handle casino, nb::handle table, nb::handle spin,
                                      nb::handle first_street, nb::handle second_street,
                                      nb::handle setup, nb::handle option) {
  nb::object function = bound("bet_on_double_streets");
  // The module's own function is answered natively, without building a runtime list and reading it
  // back. A replacement bound to the name is called instead and its answer translated item by
  // item.
  if (is_own_operation("bet_on_double_streets", function))
    return double_streets_native(casino, table, spin, first_street, second_street, setup,
                                 option);
  sel::Positions positions;
  for (nb::handle item :
       function(casino, table, spin, first_street, second_street, setup, option)) {
    // The two texts are tested before the numbers. Items are taken in the order the replacement
    // gives them; neither their order nor repeats are checked, so keeping Low first and High last
    // is up to the replacement.
    if (equals(item, nb::str("Low"))) {
      positions.push_back(sel::Position::low());
    } else if (equals(item, nb::str("High"))) {
      positions.push_back(sel::Position::high());
    } else {
      positions.push_back(
          sel::Position::street_pair(answered_number(item, 1, 11, "bet_on_double_streets")));
    }
  }
  return positions;
}

std::vector<int> streets_by_name(nb::handle streets_group, nb::handle first_street,
                                 nb::handle second_street, nb::handle third_street,
                                 nb::handle prog, nb::handle first_street_after_change,
                                 nb::handle second_street_after_change,
                                 nb::handle third_street_after_change) {
  nb::object function = bound("bet_on_streets");
  if (is_own_operation("bet_on_streets", function))
    return streets_native(streets_group, first_street, second_street, third_street, prog,
                          first_street_after_change, second_street_after_change,
                          third_street_after_change);
  std::vector<int> streets;
  // Street indexes start at 0, unlike double streets, so the accepted range is 0 to 11. The number
  // of items is not checked: a replacement may answer more or fewer than nine.
  for (nb::handle item : function(streets_group, first_street, second_street, third_street,
                                  prog, first_street_after_change, second_street_after_change,
                                  third_street_after_change))
    streets.push_back(answered_number(item, 0, 11, "bet_on_streets"));
  return streets;
}

void bind_selection(nb::module_& m) {
  using namespace nb::literals;
  // The names published here are the ones the two by_name functions look up. They pass their
  // arguments by position, so this order must stay in step with those calls, and a replacement has
  // to accept the same order.
  publish(m, "bet_on_double_streets", &bet_on_double_streets, "casino"_a, "table"_a, "spin"_a,
          "first_street"_a, "second_street"_a, "setup"_a, "option"_a,
          "The positions the five-double-street engine covers this spin: double streets 1 "
          "to 11, with \"Low\" first or \"High\" last in the French setup.");
  publish(m, "bet_on_streets", &bet_on_streets, "streets_group"_a, "first_street"_a,
          "second_street"_a, "third_street"_a, "prog"_a, "first_street_after_change"_a,
          "second_street_after_change"_a, "third_street_after_change"_a,
          "The street indexes (0 to 11) the nine-street engine bets on: all but the three "
          "its streets group leaves open.");
}

}  // namespace zizer::py
