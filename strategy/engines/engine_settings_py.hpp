// The recovery engines' settings, read from the settings mapping and
// converted as the engines take them: each value through the module's current
// `process_data`, read afresh for every read, converted with the runtime's own
// int(), == and truth test.
#pragma once

#include <array>
#include <cstddef>

#include "strategy/engines/recovery.hpp"
#include "strategy/frame/runtime_py.hpp"

namespace zizer::py {

// Position `index` of the settings record, read afresh: process_data(data)[index]
// through the module's current `process_data`.
nb::object setting(nb::handle data, std::size_t index);

// A setting left blank: equal to False (so also 0), to " ", to "" or to None.
bool is_blank(nb::handle value);

// The runtime's int(value) as an exact integer below 2**53 in size
// (OverflowError beyond it; int()'s own error for a value it refuses).
long long to_exact_int(nb::handle value, const char* what);

// The nine progression multipliers from record positions first..first + 8:
// a blank one is 2, any other is int() of the value. Each is read for the
// blank test and, when not blank, read again for the conversion. A value
// whose int() is 0 ("0", 0.5) raises ValueError: it would zero the wager.
std::array<long long, engines::kMultipliers> read_multipliers(nb::handle data,
                                                              std::size_t first);

// The five-double-street engine's settings, in the order it reads them.
struct FiveDoubleStreetsSettings {
  nb::object option, setup, first_street, second_street;
  std::array<long long, engines::kMultipliers> multipliers;
  nb::object mode;

  explicit FiveDoubleStreetsSettings(nb::handle data);
};

// The nine-street settings list, read in its order: the labels and the mode
// as they stand, "change streets after" an integer (blank: 0), a blank
// after-change street -1, the multipliers integers (blank: 2).
struct NineStreetsSettings {
  nb::object first_street, second_street, third_street;
  nb::object prog;
  long long change_after;
  nb::object first_after_change, second_after_change, third_after_change;
  nb::object mode;
  std::array<long long, engines::kMultipliers> multipliers;

  explicit NineStreetsSettings(nb::handle data);
};

}  // namespace zizer::py
