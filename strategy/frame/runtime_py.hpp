// The host runtime's semantics at the binding boundary, and the module's own
// bindings (host modules, runtime facilities, operations) looked up when used.
#pragma once

#include <nanobind/nanobind.h>

#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

#include "strategy/common/money.hpp"

namespace zizer::py {

namespace nb = nanobind;

// The strategy module, recorded when it is imported.
void set_module(nb::handle module);

// The module attribute `name` as it stands now (a host or a test may have
// rebound it): "Rotavex", "time", "pyautogui", an operation's name, ...
nb::object bound(const char* name);

// Records the function just published under `name` as the module's own, so
// that callers can take a native path while the name still holds it.
void remember_operation(const char* name);
bool is_own_operation(const char* name, nb::handle function);

// Throws the pending Python exception as nb::python_error.
[[noreturn]] void raise_pending();

// `bool(value)`.
bool truth(nb::handle value);
// `a == b`, then its truth.
bool equals(nb::handle a, nb::handle b);
// `a < b`, `a <= b`, ... with `op` one of Py_LT, Py_LE, Py_GT, Py_GE, Py_NE.
bool compare(nb::handle a, nb::handle b, int op);
// `item in container`.
bool contains(nb::handle container, nb::handle item);
// `a, b, ... = value` for n names: the items of an iterable of exactly n, read
// as the runtime's unpacking reads them (at most n + 1, so an endless one ends
// too); nullopt when there are fewer or more.
std::optional<std::vector<nb::object>> unpack(nb::handle value, std::size_t n);
// `int(value)`.
nb::object to_int(nb::handle value);
// `operator.index(value)` as a C++ integer (OverflowError beyond 64 bits).
long long to_index(nb::handle value);

// A money amount (int or float, as the host passes it).
Money to_money(nb::handle value, const char* what);
// The runtime's int or float for an amount.
nb::object from_money(Money amount);

// A wheel result: an int 0 to 36, or a value equal to one (5.0, True).
int to_wheel_number(nb::handle value, const char* source);

// Lets a pending KeyboardInterrupt (or any signal handler's error) through.
void check_signals();

}  // namespace zizer::py

namespace zizer::py {

namespace detail {
// Every parameter takes any value, None included.
template <typename Extra>
auto accepting_none(const Extra& extra) {
  return extra;
}
template <uint32_t Flags, bool Locked>
auto accepting_none(const nb::arg_t<Flags, Locked>& arg) {
  return arg.none();
}
template <uint32_t Flags, bool Locked>
auto accepting_none(const nb::arg_v_t<Flags, Locked>& arg) {
  constexpr uint32_t kFlags = Flags | nb::detail::cast_flags::accepts_none;
  return nb::arg_v_t<kFlags, Locked>(arg, nb::object(arg.value));
}
}  // namespace detail

// Publishes `function` as the module operation `name` and records it as the
// module's own. Its named parameters accept None like any other value.
template <typename Function, typename... Extra>
void publish(nb::module_& m, const char* name, Function&& function, const Extra&... extra) {
  m.def(name, std::forward<Function>(function), detail::accepting_none(extra)...);
  remember_operation(name);
}

}  // namespace zizer::py
