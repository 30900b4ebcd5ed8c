// The strategy's host interface played natively on a table of the simulated
// casino: the table state, the chip plans and the clicks of zizer::TableHost,
// and the runtime facilities of zizer::Platform on a virtual clock.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "casino/chips.hpp"
#include "casino/interrupted.hpp"
#include "casino/table.hpp"
#include "casino/tables.hpp"
#include "strategy/common/host.hpp"

namespace zizer::casino {

// What optimize_bet_placement answers: "Old way", or a doubling plan.
enum class Placement { old_way, plan };

// Told about every settled round, with the chips that were on the layout.
class RoundObserver {
 public:
  virtual ~RoundObserver() = default;
  virtual void settled(const Settlement& settlement, const Layout& chips, bool la_partage) = 0;
};

// The operations of TableHost on a table of the casino, as the driver and the
// engines call them (they are templates over their host): the chip plans come
// back as views of lists the host keeps, each valid until the next chip-plan
// query, and a wheel section as five numbers.
class NativeTableHost final {
 public:
  static constexpr int kSectionLength = 5;

  NativeTableHost(Table& table, const TableData& data, bool la_partage, Placement placement);

  // Tells `observer` about every round settled from now on (nullptr: nobody).
  void observe(RoundObserver* observer) { observer_ = observer; }

  bool can_I_bet() { return table_.can_I_bet(); }
  bool bet_time_closed() {
    if (!table_.bet_time_closed(la_partage_)) return false;
    if (observer_) observer_->settled(table_.last_settlement(), table_.previous_layout(), la_partage_);
    return true;
  }
  int result_check(int k) {
    if (k < 1 || k > kShownResults) no_history_position(k);
    return table_.result(std::size_t(k));
  }
  bool is_light() { return false; }
  Money max_bet(std::size_t index);
  bool is_la_partage_table() { return la_partage_; }
  Money smallest_chip();
  std::array<int, kSectionLength> wheel_sections(int number);

  std::span<const ChipCount> find_best_combination(Money amount);
  bool placement_is_old_way(int spots, Money amount);
  const PlacementPlan& placement_plan(int spots, Money amount);

  void click_at_base_unit(HostRef chip, Money, Money) {
    if (chip >= chips_.chips().size()) no_such_chip();
    table_.select_chip(chips_.chips()[chip]);
  }
  void click_on(EvenChance field) { table_.place(even_chance_spot(field)); }
  void click_on_twelve(int dozen) { place(SpotKind::dozen, dozen); }
  void click_on_six(int double_street) { place(SpotKind::six, double_street); }
  void click_on_triple(int street) { place(SpotKind::triple, street); }
  void click_on_the_wheel(int number);
  void click_at_repeat(Money) { table_.repeat(); }
  void click_at_double(Money) { table_.double_up(); }
  void click_at(double, double) {}
  void move_pointer(double, double) {}
  void mute() {}
  void speak_message() {}
  void adjust_length_section() {}

 private:
  void place(SpotKind kind, int index) { table_.place(numbered_spot(kind, index)); }
  Amount exact(Money amount) const;
  [[noreturn]] static void no_history_position(int k);
  [[noreturn]] static void no_such_chip();

  Table& table_;
  const TableData& data_;
  ChipSet chips_;
  bool la_partage_;
  Placement placement_;
  RoundObserver* observer_ = nullptr;
  // The latest chip plans, and what they were asked for.
  std::vector<ChipRun> runs_;
  std::optional<double> runs_for_;
  DoublingPlan doubling_;
  PlacementPlan plan_;
  std::optional<std::pair<int, double>> plan_for_;
};

// Pauses on a virtual clock, the stand-in's screen, and a stop flag that
// another thread may raise (check_interrupt() throws Interrupted once it is
// raised), read at every kStopCadence-th check: a session
// checks at every click and every pass (a few dozen times a spin), so that
// a worker stops within microseconds, and between two reads the compiler
// keeps the table's figures in registers (an atomic read is a barrier to it).
class VirtualPlatform final : public Platform {
 public:
  static constexpr double kStartTime = 1'767'000'000.0;  // the clock at a table's opening
  static constexpr int kStopCadence = 64;

  explicit VirtualPlatform(const std::atomic<bool>* stop = nullptr) : stop_(stop) {}

  void sleep(double seconds) override {
    if (!(seconds >= 0) || std::isinf(seconds)) bad_sleep();
    now_ += seconds;
  }
  ScreenSize screen_size() override { return {1920, 1080}; }
  void check_interrupt() override {
    if (--until_read_ == 0) read_stop();
  }
  double now() const { return now_; }

 private:
  [[noreturn]] static void bad_sleep();
  void read_stop();  // out of line: the atomic read stays off the session's paths

  const std::atomic<bool>* stop_;
  int until_read_ = 1;  // the first check reads the flag
  double now_ = kStartTime;
};

}  // namespace zizer::casino
