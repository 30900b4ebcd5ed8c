/*
 * Answers a strategy's questions about limits, chips, wheel sections and chip plans from one
 * table's data, and places wheel clicks on the table. Money arrives as a double, is turned into
 * exact ticks and is then split up by the ChipSet. The last plan of each sort stays in members
 * beside the question it answers, so asking again costs nothing and other questions refill the
 * same storage. The platform's slower paths, reading the stop flag and refusing a sleep, stand at
 * the end.
 */
#include "casino/host.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace zizer::casino {

namespace {

Money money_of(const Listed& listed) {
  const double value = listed.amount.to_double();
  return listed.whole ? Money::integer(value) : Money::real(value);
}

// A real amount prints with six decimals, so 0.15 reads "0.150000".
std::string text_of(Money amount) {
  return amount.is_integer() ? std::to_string(std::int64_t(amount.value()))
                             : std::to_string(amount.value());
}

[[noreturn]] void cannot_make(Money amount) {
  throw std::invalid_argument(text_of(amount) + " cannot be made from the table's chips");
}

}  // namespace

NativeTableHost::NativeTableHost(Table& table, const TableData& data, bool la_partage,
                                 Placement placement)
    : table_(table), data_(data), chips_(chip_amounts(data)), la_partage_(la_partage),
      placement_(placement) {}

void NativeTableHost::no_history_position(int k) {
  throw std::invalid_argument("history position must be 1 to " + std::to_string(kShownResults) +
                              ", got " + std::to_string(k));
}

void NativeTableHost::no_such_chip() { throw std::out_of_range("no such chip at the table"); }

Money NativeTableHost::max_bet(std::size_t index) {
  if (index >= data_.max_bets.size()) throw std::out_of_range("list index out of range");
  return money_of(data_.max_bets[index]);
}

Money NativeTableHost::smallest_chip() {
  // min_element gives the end iterator for an empty list, which must not be read.
  if (data_.chips.empty()) throw std::invalid_argument("min() iterable argument is empty");
  // The first of the smallest, as min() takes it.
  return money_of(*std::min_element(data_.chips.begin(), data_.chips.end(),
                                    [](const Listed& a, const Listed& b) { return a.amount < b.amount; }));
}

std::array<int, NativeTableHost::kSectionLength> NativeTableHost::wheel_sections(int number) {
  std::array<int, 37> out{};
  std::span<const int> section = wheel_section(number, kSectionLength, out);
  std::array<int, kSectionLength> numbers{};
  std::copy(section.begin(), section.end(), numbers.begin());
  return numbers;
}

Amount NativeTableHost::exact(Money amount) const {
  std::optional<Amount> exact = Amount::from_double(amount.value());
  if (!exact) cannot_make(amount);
  return *exact;
}

std::span<const ChipCount> NativeTableHost::find_best_combination(Money amount) {
  // A plan is worked out again only for another amount: the chips stay.
  if (runs_for_ != amount.value()) {
    // Forgotten first, because greedy writes into runs_ itself: if it fails, the old amount must
    // not stay paired with overwritten runs.
    runs_for_.reset();
    if (!chips_.greedy(exact(amount), runs_)) cannot_make(amount);
    runs_for_ = amount.value();
  }
  return runs_;
}

bool NativeTableHost::placement_is_old_way(int spots, Money amount) {
  if (placement_ == Placement::old_way) return true;
  // Called for its exception when the amount cannot be made; the plan is kept for the question
  // that follows.
  placement_plan(spots, amount);  // the casino works the plan out for either question
  return false;
}

const PlacementPlan& NativeTableHost::placement_plan(int spots, Money amount) {
  constexpr int kMostSpots = int(kWheel.size());  // a plan puts a unit on each number at most
  if (spots < 1 || spots > kMostSpots)
    throw std::invalid_argument("number of spots must be 1 to " + std::to_string(kMostSpots) +
                                ", got " + std::to_string(spots));
  if (plan_for_ == std::pair(spots, amount.value())) return plan_;
  plan_for_.reset();
  const Amount total = exact(amount);
  // The total must split evenly before the division: 2.0 is 4,000,000 ticks, which leaves 4 over 9
  // spots and is refused.
  if (total.ticks() % spots != 0 ||
      !chips_.doubling(Amount::of_ticks(total.ticks() / spots), doubling_))
    cannot_make(amount);
  plan_.bets.assign(doubling_.bets.begin(), doubling_.bets.end());
  plan_.doubles.assign(doubling_.doubles.begin(), doubling_.doubles.end());
  plan_for_ = {spots, amount.value()};
  return plan_;
}

void NativeTableHost::click_on_the_wheel(int number) {
  std::array<int, 37> out{};
  // Each number gets the chip selected at the table, so one must have been selected before.
  for (int n : wheel_section(number, kSectionLength, out)) table_.place(numbered_spot(SpotKind::number, n));
}

void VirtualPlatform::read_stop() {
  until_read_ = kStopCadence;
  // Relaxed order is enough, as no other data is read on the strength of the flag.
  if (stop_ && stop_->load(std::memory_order_relaxed)) throw Interrupted();
}

void VirtualPlatform::bad_sleep() {
  throw std::invalid_argument("sleep length must be non-negative and finite");
}

}  // namespace zizer::casino
