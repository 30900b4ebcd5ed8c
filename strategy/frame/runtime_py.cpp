/*
 * Wraps the Python C API so that its error returns become C++ exceptions, and converts numbers
 * between Python objects and the strategy's types. Failed calls go through raise_pending, which
 * throws the error Python has already set. set_module has to run before bound, and so before
 * remember_operation, because both read attributes of the module it records.
 */
#include "strategy/frame/runtime_py.hpp"

#include <cmath>
#include <string>
#include <unordered_map>

namespace zizer::py {

namespace {

// A borrowed pointer: set_module takes no reference, so the module must outlive every lookup
// through bound.
PyObject* g_module = nullptr;

std::unordered_map<std::string, PyObject*>& own_operations() {
  // Allocated once and never deleted, so no destructor touches the table while the process exits.
  static auto* table = new std::unordered_map<std::string, PyObject*>();
  return *table;
}

}  // namespace

void set_module(nb::handle module) { g_module = module.ptr(); }

nb::object bound(const char* name) {
  PyObject* value = PyObject_GetAttrString(g_module, name);
  if (!value) raise_pending();
  return nb::steal(value);
}

void remember_operation(const char* name) {
  // The module keeps its functions alive for the whole process.
  own_operations()[name] = bound(name).ptr();
}

// Compares identity, not equality. A name that was not recorded, or one now bound to another
// function, gives false.
bool is_own_operation(const char* name, nb::handle function) {
  auto found = own_operations().find(name);
  return found != own_operations().end() && found->second == function.ptr();
}

// A Python error must already be set, since nb::python_error takes over the current one.
void raise_pending() { throw nb::python_error(); }

bool truth(nb::handle value) {
  int answer = PyObject_IsTrue(value.ptr());
  if (answer < 0) raise_pending();
  return answer == 1;
}

bool compare(nb::handle a, nb::handle b, int op) {
  PyObject* result = PyObject_RichCompare(a.ptr(), b.ptr(), op);
  if (!result) raise_pending();
  return truth(nb::steal(result));
}

bool equals(nb::handle a, nb::handle b) { return compare(a, b, Py_EQ); }

bool contains(nb::handle container, nb::handle item) {
  int answer = PySequence_Contains(container.ptr(), item.ptr());
  if (answer < 0) raise_pending();
  return answer == 1;
}

std::optional<std::vector<nb::object>> unpack(nb::handle value, std::size_t n) {
  nb::object iterator = nb::steal(PyObject_GetIter(value.ptr()));
  if (!iterator.is_valid()) raise_pending();
  std::vector<nb::object> items;
  while (items.size() <= n) {
    PyObject* item = PyIter_Next(iterator.ptr());
    if (!item) {
      // PyIter_Next returns null both at the end and on failure; only the error indicator tells
      // them apart.
      if (PyErr_Occurred()) raise_pending();
      break;
    }
    items.push_back(nb::steal(item));
  }
  if (items.size() != n) return std::nullopt;
  return items;
}

nb::object to_int(nb::handle value) {
  PyObject* result = PyNumber_Long(value.ptr());
  if (!result) raise_pending();
  return nb::steal(result);
}

long long to_index(nb::handle value) {
  PyObject* index = PyNumber_Index(value.ptr());
  if (!index) raise_pending();
  long long result = PyLong_AsLongLong(index);
  Py_DECREF(index);
  // -1 is a valid result as well as the failure mark, so it counts as an error only when one is
  // set.
  if (result == -1 && PyErr_Occurred()) raise_pending();
  return result;
}

Money to_money(nb::handle value, const char* what) {
  if (PyLong_Check(value.ptr())) {
    int overflow = 0;
    long long whole = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (whole == -1 && PyErr_Occurred()) raise_pending();
    // On overflow the API returns -1 without setting an error, so 2**70 passes the check above and
    // is caught by the flag here.
    if (overflow != 0 || std::fabs(double(whole)) >= Money::kMaxExactInteger)
      throw nb::value_error((std::string(what) + " is an integer of 2**53 or more").c_str());
    return Money::integer(double(whole));
  }
  if (PyFloat_Check(value.ptr())) return Money::real(PyFloat_AS_DOUBLE(value.ptr()));
  PyErr_Format(PyExc_TypeError, "%s must be an int or a float, not %.200s", what,
               Py_TYPE(value.ptr())->tp_name);
  raise_pending();
}

nb::object from_money(Money amount) {
  // Keeps the kind of number: an integer amount of 5 goes out as 5, a real one as 5.0.
  PyObject* result = amount.is_integer() ? PyLong_FromDouble(amount.value())
                                         : PyFloat_FromDouble(amount.value());
  if (!result) raise_pending();
  return nb::steal(result);
}

int to_wheel_number(nb::handle value, const char* source) {
  // Only exact ints take this path. A bool, a float or an int subclass is compared with 0 to 36 in
  // turn, so True gives 1 and 5.5 matches nothing and is refused.
  if (PyLong_CheckExact(value.ptr())) {
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow == 0 && number >= 0 && number <= 36) return int(number);
  } else {
    for (int number = 0; number <= 36; ++number)
      if (equals(value, nb::int_(number))) return number;
  }
  PyErr_Format(PyExc_ValueError, "%s answered %R, which is not a wheel result 0 to 36",
               source, value.ptr());
  raise_pending();
}

void check_signals() {
  // Runs the handlers of signals that have arrived; one that raises makes the result nonzero.
  if (PyErr_CheckSignals() != 0) raise_pending();
}

}  // namespace zizer::py
