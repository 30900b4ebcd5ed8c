// The host automation interface: every host operation the strategy calls,
// typed. The binding layer implements it on top of the bound host modules;
// C++ tests implement it with fakes. Casino, table, currency and version are
// the call's own values: an implementation is made for one call and passes
// them to the host itself.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "strategy/common/money.hpp"

namespace zizer {

// A host value the core hands back unchanged (a chip value of a chip plan).
// It stays valid until the next chip-plan query of the same host.
using HostRef = std::size_t;

// The results a table shows: result_check(k) answers for k from 1 (the latest
// spin) to kShownResults.
inline constexpr int kShownResults = 13;

// The even-money fields of the layout.
enum class EvenChance { red, black, odd, even, first_half, second_half };

struct ChipCount {
  HostRef chip;
  long long count;  // chips of that value per betting spot
};

// A chip plan: for each step i, chip bets[i] (none: nullopt) once on every
// spot, then doubles[i] presses of the double control.
struct PlacementPlan {
  std::vector<std::optional<HostRef>> bets;
  std::vector<long long> doubles;
};

class TableHost {
 public:
  virtual ~TableHost() = default;

  // Table state.
  virtual bool can_I_bet() = 0;
  virtual bool bet_time_closed() = 0;
  virtual int result_check(int k) = 0;  // 0 to 36; k = 1 is the latest spin, to kShownResults
  virtual bool is_light() = 0;
  virtual Money max_bet(std::size_t index) = 0;  // element of max_bets
  virtual bool is_la_partage_table() = 0;        // table in la_partage_tables()
  virtual Money smallest_chip() = 0;             // min(get_base_units())
  virtual std::vector<int> wheel_sections(int number) = 0;  // (number, 5)

  // Chip plans.
  virtual std::vector<ChipCount> find_best_combination(Money amount) = 0;
  // True when optimize_bet_placement(n, amount) answers "Old way".
  virtual bool placement_is_old_way(int spots, Money amount) = 0;
  // The plan that optimize_bet_placement(n, amount) answers.
  virtual PlacementPlan placement_plan(int spots, Money amount) = 0;

  // Actions.
  virtual void click_at_base_unit(HostRef chip, Money balance, Money initial_balance) = 0;
  virtual void click_on(EvenChance field) = 0;
  virtual void click_on_twelve(int dozen) = 0;
  virtual void click_on_six(int double_street) = 0;
  virtual void click_on_triple(int street) = 0;  // 1 to 12
  virtual void click_on_the_wheel(int number) = 0;
  virtual void click_at_repeat(Money initial_balance) = 0;
  virtual void click_at_double(Money initial_balance) = 0;
  virtual void click_at(double x, double y) = 0;
  virtual void move_pointer(double x, double y) = 0;  // mouse_controller.position
  virtual void mute() = 0;
  virtual void speak_message() = 0;
  virtual void adjust_length_section() = 0;
};

struct ScreenSize {
  double width;
  double height;
};

// The runtime facilities: pauses, the screen and the user's interrupt.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual void sleep(double seconds) = 0;
  virtual ScreenSize screen_size() = 0;
  // Throws when the user asked to stop (Ctrl+C); long loops call it.
  virtual void check_interrupt() = 0;
};

}  // namespace zizer
