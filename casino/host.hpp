// The strategy's host interface played natively on a table of the simulated
// casino: the table state, the chip plans and the clicks of zizer::TableHost,
// and the runtime facilities of zizer::Platform on a virtual clock.
#pragma once

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "casino/chips.hpp"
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

class NativeTableHost final : public TableHost {
 public:
  NativeTableHost(Table& table, const TableData& data, bool la_partage, Placement placement);

  // Tells `observer` about every round settled from now on (nullptr: nobody).
  void observe(RoundObserver* observer) { observer_ = observer; }

  bool can_I_bet() override { return table_.can_I_bet(); }
  bool bet_time_closed() override;
  int result_check(int k) override;
  bool is_light() override { return false; }
  Money max_bet(std::size_t index) override;
  bool is_la_partage_table() override { return la_partage_; }
  Money smallest_chip() override;
  std::vector<int> wheel_sections(int number) override;

  std::vector<ChipCount> find_best_combination(Money amount) override;
  bool placement_is_old_way(int spots, Money amount) override;
  PlacementPlan placement_plan(int spots, Money amount) override;

  void click_at_base_unit(HostRef chip, Money, Money) override;
  void click_on(EvenChance field) override { table_.place(even_chance_spot(field)); }
  void click_on_twelve(int dozen) override { place(SpotKind::dozen, dozen); }
  void click_on_six(int double_street) override { place(SpotKind::six, double_street); }
  void click_on_triple(int street) override { place(SpotKind::triple, street); }
  void click_on_the_wheel(int number) override;
  void click_at_repeat(Money) override { table_.repeat(); }
  void click_at_double(Money) override { table_.double_up(); }
  void click_at(double, double) override {}
  void move_pointer(double, double) override {}
  void mute() override {}
  void speak_message() override {}
  void adjust_length_section() override {}

 private:
  void place(SpotKind kind, int index) { table_.place(numbered_spot(kind, index)); }
  Amount exact(Money amount) const;

  Table& table_;
  const TableData& data_;
  ChipSet chips_;
  bool la_partage_;
  Placement placement_;
  RoundObserver* observer_ = nullptr;
};

// Raised by check_interrupt() once a stop was asked for.
class Interrupted : public std::runtime_error {
 public:
  Interrupted() : std::runtime_error("interrupted") {}
};

// Pauses on a virtual clock, the stand-in's screen, and a stop flag that
// another thread may raise.
class VirtualPlatform final : public Platform {
 public:
  static constexpr double kStartTime = 1'767'000'000.0;  // the clock at a table's opening

  explicit VirtualPlatform(const std::atomic<bool>* stop = nullptr) : stop_(stop) {}

  void sleep(double seconds) override {
    if (!(seconds >= 0) || std::isinf(seconds)) bad_sleep();
    now_ += seconds;
  }
  ScreenSize screen_size() override { return {1920, 1080}; }
  void check_interrupt() override {
    if (stop_ && stop_->load(std::memory_order_relaxed)) throw Interrupted();
  }
  double now() const { return now_; }

 private:
  [[noreturn]] static void bad_sleep();

  const std::atomic<bool>* stop_;
  double now_ = kStartTime;
};

}  // namespace zizer::casino
