// The geometry operations. Exact integers in the wheel's range take the
// typed core; any other value follows the runtime's own arithmetic and
// comparisons step by step, so floats, huge integers and odd objects behave
// (and fail) as the runtime makes them.
#include <cmath>
#include <limits>

#include "strategy/frame/operations.hpp"
#include "strategy/frame/runtime_py.hpp"
#include "strategy/table/geometry.hpp"

namespace zizer::py {

namespace {

namespace geo = zizer::geometry;

// Exclusive bound on the magnitude. Below 2^50 a third of the number stays under 2^49, where
// doubles lie at most 1/16 apart, so the rounded quotient in find_street cannot reach the next
// integer and its floor equals the exact integer floor.
constexpr std::int64_t kSmallLimit = std::int64_t(1) << 50;

// An exact int of moderate size, for which the core and the runtime agree.
std::optional<std::int64_t> small_int(nb::handle value) {
  // Subclasses of int, bool among them, are turned away, since a subclass may bring its own
  // arithmetic; they take the runtime path.
  if (!PyLong_CheckExact(value.ptr())) return std::nullopt;
  int overflow = 0;
  long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  // Overflow is told by its flag, because the number is then -1, which is also a genuine value.
  if (overflow != 0 || number <= -kSmallLimit || number >= kSmallLimit) return std::nullopt;
  return number;
}

// Takes over the new reference the operation returns. Null means a runtime error is pending, which
// is raised here, so callers go on only with a valid object.
nb::object binary(PyObject* (*op)(PyObject*, PyObject*), nb::handle a, nb::handle b) {
  PyObject* result = op(a.ptr(), b.ptr());
  if (!result) raise_pending();
  return nb::steal(result);
}

// The module's find_street, or whatever the name holds now.
nb::object street_of(nb::handle result);

nb::object find_street(nb::handle result) {
  if (auto number = small_int(result)) return nb::int_(geo::find_street(*number));
  nb::object three = nb::int_(3);
  if (equals(result, nb::int_(0))) return nb::int_(-1);
  nb::object third = binary(PyNumber_TrueDivide, result, three);
  // A multiple of 3 is the last number of its street, so one comes off its quotient: 6.0 gives 2.0
  // - 1, street 1. Other values are floored: 7.5 gives 2.5, street 2.
  if (equals(binary(PyNumber_Remainder, result, three), nb::int_(0)))
    return to_int(binary(PyNumber_Subtract, third, nb::int_(1)));
  return bound("math").attr("floor")(third);
}

nb::object street_of(nb::handle result) {
  nb::object function = bound("find_street");
  if (is_own_operation("find_street", function)) return find_street(result);
  return function(result);
}

nb::object find_double_streets(nb::handle result) {
  nb::list streets;
  // The core works out the street by itself, so it may answer only while find_street still names
  // the module's own function. With a replacement bound, even a small integer takes the steps
  // below.
  if (auto number = small_int(result); number && is_own_operation("find_street", bound("find_street"))) {
    for (std::int64_t d : geo::find_double_streets(*number)) streets.append(d);
    return streets;
  }
  if (equals(result, nb::int_(0))) {
    streets.append(-1);
  } else if (contains(nb::make_tuple(1, 2, 3), result)) {
    streets.append(1);
  } else if (contains(nb::make_tuple(34, 35, 36), result)) {
    streets.append(11);
  } else {
    // Away from the ends, street s lies in double streets s and s + 1: 17.0 gives street 5 and so
    // [5, 6]. The range is not checked: 40.5 gives [13, 14].
    nb::object street = street_of(result);
    streets.append(street);
    streets.append(binary(PyNumber_Add, street, nb::int_(1)));
  }
  return streets;
}

bool between(nb::handle low, nb::handle value, nb::handle high) {
  return compare(low, value, Py_LE) && compare(value, high, Py_LE);
}

int get_dozen_value(nb::handle result) {
  if (auto number = small_int(result)) return geo::get_dozen(*number);
  // The dozens are closed ranges, 1-12, 13-24 and 25-36, so a value between two of them, such as
  // 12.5, matches none and gives 0.
  for (int dozen = 1; dozen <= 3; ++dozen)
    if (between(nb::int_(12 * dozen - 11), result, nb::int_(12 * dozen))) return dozen;
  return 0;
}

int get_dozen(nb::handle result) { return get_dozen_value(result); }

nb::list last_two_hit(nb::handle lst) {
  nb::object values = nb::module_::import_("builtins").attr("reversed")(lst);
  nb::object zero = nb::int_(0);
  auto previous = [&]() -> std::optional<nb::object> {
    PyObject* item = PyIter_Next(values.ptr());
    if (!item) {
      // Null stands for both the end and a failed step; only a pending error tells them apart.
      if (PyErr_Occurred()) raise_pending();
      return std::nullopt;
    }
    return nb::steal(item);
  };
  // [7, 0, 4, 4, 9] is read from the end as 9, 4, 4. Two values are already held when the second 4
  // arrives, so the walk ends there and the answer is [4, 9].
  auto last_two = geo::last_two_hit<nb::object>(
      previous, [&](const nb::object& v) { return equals(v, zero); },
      [](const nb::object& a, const nb::object& b) { return equals(a, b); });
  nb::list result;
  for (auto& value : last_two) result.append(value);
  return result;
}

nb::list first_two_dozens(nb::handle results) {
  nb::object items = nb::steal(PyObject_GetIter(results.ptr()));
  if (!items.is_valid()) raise_pending();
  // Looked up once, so rebinding get_dozen during the walk does not affect it.
  nb::object dozen_function = bound("get_dozen");
  bool own = is_own_operation("get_dozen", dozen_function);
  auto next_dozen = [&]() -> std::optional<int> {
    check_signals();
    PyObject* item = PyIter_Next(items.ptr());
    if (!item) {
      if (PyErr_Occurred()) raise_pending();
      return std::nullopt;
    }
    nb::object value = nb::steal(item);
    if (own) return get_dozen_value(value);
    long long dozen = to_index(dozen_function(value));
    // A replacement may answer any integer; one that does not fit an int is refused before the
    // cast could change it.
    if (dozen < std::numeric_limits<int>::min() || dozen > std::numeric_limits<int>::max())
      throw nb::value_error("get_dozen answered a dozen out of range");
    return int(dozen);
  };
  auto [first, second] = geo::first_two_dozens(next_dozen);
  nb::list pair;
  pair.append(first);
  pair.append(second);
  return pair;
}

nb::tuple power_and_remainder(nb::handle n, nb::handle base) {
  // Runs before the core is chosen, because the core requires n >= 0 and base >= 2. A base such as
  // 1.5 passes and takes the loop below.
  if (compare(n, nb::int_(0), Py_LT) || compare(base, nb::int_(1), Py_LE))
    throw nb::value_error("Number must be non-negative and base must be greater than 1.");
  auto small_n = small_int(n), small_base = small_int(base);
  if (small_n && small_base) {
    auto [exponent, remainder] = geo::power_and_remainder(*small_n, *small_base);
    return nb::make_tuple(exponent, remainder);
  }
  // With an integer base every power compares below infinity, so the loop would not end.
  if (equals(n, nb::float_(std::numeric_limits<double>::infinity())))
    throw nb::value_error("n must be finite: no power of the base reaches infinity.");
  nb::object exponent = nb::int_(0), one = nb::int_(1);
  auto power = [&](nb::handle e) {
    PyObject* result = PyNumber_Power(base.ptr(), e.ptr(), Py_None);
    if (!result) raise_pending();
    return nb::steal(result);
  };
  // Climbs until the next power exceeds n: 10.0 with base 2 passes 2, 4 and 8, stops at 16 and
  // gives (3, 2.0). For n below the base the exponent stays 0 and the rest can be negative: 0.5
  // gives (0, -0.5).
  while (compare(power(binary(PyNumber_Add, exponent, one)), n, Py_LE)) {
    check_signals();
    exponent = binary(PyNumber_Add, exponent, one);
  }
  return nb::make_tuple(exponent, binary(PyNumber_Subtract, n, power(exponent)));
}

}  // namespace

void bind_street_geometry(nb::module_& m) {
  using namespace nb::literals;
  publish(m, "power_and_remainder", &power_and_remainder, "n"_a, "base"_a = 2,
          "Splits n into the largest power of base not above it and the rest: "
          "(exponent, n - base**exponent).");
  // The published name must match the text that street_of and find_double_streets pass to bound
  // and is_own_operation.
  publish(m, "find_street", &find_street, "result"_a,
          "Street index 0 to 11 of a result, -1 for 0.");
  publish(m, "find_double_streets", &find_double_streets, "result"_a,
          "The double streets (1 to 11) holding a result, ascending; [-1] for 0.");
}

void bind_history_geometry(nb::module_& m) {
  using namespace nb::literals;
  publish(m, "get_dozen", &get_dozen, "result"_a, "Dozen 1 to 3 of a result, 0 for none.");
  publish(m, "last_two_hit", &last_two_hit, "lst"_a,
          "The two most recent distinct non-zero values of a list, in list order.");
  publish(m, "first_two_dozens", &first_two_dozens, "results"_a,
          "The first two distinct dozens of a history (a lone dozen is paired, none gives "
          "[1, 3]).");
}

}  // namespace zizer::py
