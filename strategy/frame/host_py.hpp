// The host interface implemented on the bound host modules: every call looks
// up `Rotavex`, `time` and `pyautogui` on the strategy module when it is made.
#pragma once

#include <vector>

#include "strategy/common/host.hpp"
#include "strategy/frame/runtime_py.hpp"

namespace zizer::py {

// `Rotavex` for one call of an operation, with that call's casino, table,
// currency and version passed to the host unchanged.
class PyTableHost final : public TableHost {
 public:
  PyTableHost(nb::handle casino, nb::handle table, nb::handle currency = nb::none(),
              nb::handle version = nb::none());

  bool can_I_bet() override;
  bool bet_time_closed() override;
  int result_check(int k) override;
  bool is_light() override;
  Money max_bet(std::size_t index) override;
  bool is_la_partage_table() override;
  Money smallest_chip() override;
  std::vector<int> wheel_sections(int number) override;

  std::vector<ChipCount> find_best_combination(Money amount) override;
  bool placement_is_old_way(int spots, Money amount) override;
  PlacementPlan placement_plan(int spots, Money amount) override;

  void click_at_base_unit(HostRef chip, Money balance, Money initial_balance) override;
  void click_on(EvenChance field) override;
  void click_on_twelve(int dozen) override;
  void click_on_six(int double_street) override;
  void click_on_triple(int street) override;
  void click_on_the_wheel(int number) override;
  void click_at_repeat(Money initial_balance) override;
  void click_at_double(Money initial_balance) override;
  void click_at(double x, double y) override;
  void move_pointer(double x, double y) override;
  void mute() override;
  void speak_message() override;
  void adjust_length_section() override;

  // The last answer of result_check, as the host gave it.
  nb::handle last_result() const { return last_result_; }

 private:
  nb::object rotavex(const char* function) const;
  HostRef keep(nb::handle value);

  nb::object casino_, table_, currency_, version_;
  nb::object last_result_;
  std::vector<nb::object> refs_;  // chip values of the latest chip plan
};

// Whether the call's casino is "Stake_us" (kStakeUsCasino), by the runtime's ==.
bool is_stake_us(nb::handle casino);

// `time.sleep`, `pyautogui.size()` and the interrupt check.
class PyPlatform final : public Platform {
 public:
  void sleep(double seconds) override;
  ScreenSize screen_size() override;
  void check_interrupt() override;
};

}  // namespace zizer::py
