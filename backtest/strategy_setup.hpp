// The strategy as the player set it up, converted once from the settings
// file the way the session driver and the engines convert it. A value whose
// conversion failed is kept as its error and raised where the strategy
// module raises it: the driver's at start-up, an engine's when that engine
// starts, a street label's when a selection first reads it.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "strategy/engines/five_double_streets.hpp"
#include "strategy/engines/recovery.hpp"
#include "strategy/session/driver.hpp"
#include "strategy/table/selection.hpp"

namespace zizer::backtest {

// A setting that failed its conversion, raised where it is used.
class SettingFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value that converted, or the error its conversion raised.
template <typename T>
struct Converted {
  T value{};
  std::string error;  // empty when the value converted

  const T& get() const {
    if (!error.empty()) throw SettingFault(error);
    return value;
  }
};

using Label = Converted<selection::StreetIndex>;  // a street label's index

struct FiveDoubleStreetsSetup {
  std::string start_error;  // raised when the engine starts
  Converted<selection::Variant> variant;
  selection::Setup setup_gp_slut = selection::Setup::other;  // "French Setup" or other
  selection::Setup setup_plague = selection::Setup::regular;  // "Regular Setup" or other
  Label first_street, second_street;
  bool conservative = false;
  std::array<long long, engines::kMultipliers> multipliers{};
  engines::FiveDoubleStreetsOptions options;  // stake_us is the table's
};

struct NineStreetsSetup {
  std::string start_error;
  long long change_after = 0;  // 0: the streets never change
  std::array<Label, 3> open, open_after_change;
  bool conservative = false;
  std::array<long long, engines::kMultipliers> multipliers{};
};

struct StrategySetup {
  Converted<session::DriverSettings> driver;
  FiveDoubleStreetsSetup five_double_streets;
  NineStreetsSetup nine_streets;
};

}  // namespace zizer::backtest
