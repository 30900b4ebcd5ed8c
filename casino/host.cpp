#include "casino/host.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace zizer::casino {

namespace {

constexpr int kSectionLength = 5;

Money money_of(const Listed& listed) {
  const double value = listed.amount.to_double();
  return listed.whole ? Money::integer(value) : Money::real(value);
}

std::string text_of(Money amount) {
  return amount.is_integer() ? std::to_string(std::int64_t(amount.value()))
                             : std::to_string(amount.value());
}

[[noreturn]] void cannot_make(Money amount) {
  throw std::invalid_argument(text_of(amount) + " cannot be made from the table's chips");
}

}  // namespace

namespace {

std::vector<Amount> amounts_of(const std::vector<Listed>& listed) {
  std::vector<Amount> amounts;
  for (const Listed& value : listed) amounts.push_back(value.amount);
  return amounts;
}

}  // namespace

NativeTableHost::NativeTableHost(Table& table, const TableData& data, bool la_partage,
                                 Placement placement)
    : table_(table), data_(data), chips_(amounts_of(data.chips)), la_partage_(la_partage),
      placement_(placement) {}

bool NativeTableHost::bet_time_closed() {
  if (!table_.bet_time_closed(la_partage_)) return false;
  if (observer_) observer_->settled(table_.last_settlement(), table_.previous_layout(), la_partage_);
  return true;
}

int NativeTableHost::result_check(int k) {
  if (k < 1 || k > kShownResults)
    throw std::invalid_argument("history position must be 1 to 13, got " + std::to_string(k));
  return table_.result(std::size_t(k));
}

Money NativeTableHost::max_bet(std::size_t index) {
  if (index >= data_.max_bets.size()) throw std::out_of_range("list index out of range");
  return money_of(data_.max_bets[index]);
}

Money NativeTableHost::smallest_chip() {
  if (data_.chips.empty()) throw std::invalid_argument("min() iterable argument is empty");
  // The first of the smallest, as min() takes it.
  return money_of(*std::min_element(data_.chips.begin(), data_.chips.end(),
                                    [](const Listed& a, const Listed& b) { return a.amount < b.amount; }));
}

std::vector<int> NativeTableHost::wheel_sections(int number) {
  std::array<int, 37> out{};
  std::span<const int> section = wheel_section(number, kSectionLength, out);
  return {section.begin(), section.end()};
}

Amount NativeTableHost::exact(Money amount) const {
  std::optional<Amount> exact = Amount::from_double(amount.value());
  if (!exact) cannot_make(amount);
  return *exact;
}

std::vector<ChipCount> NativeTableHost::find_best_combination(Money amount) {
  std::optional<std::vector<ChipRun>> runs = chips_.greedy(exact(amount));
  if (!runs) cannot_make(amount);
  return std::move(*runs);
}

bool NativeTableHost::placement_is_old_way(int spots, Money amount) {
  if (placement_ == Placement::old_way) return true;
  placement_plan(spots, amount);  // the casino works the plan out for either question
  return false;
}

PlacementPlan NativeTableHost::placement_plan(int spots, Money amount) {
  if (spots < 1 || spots > 37)
    throw std::invalid_argument("number of spots must be 1 to 37, got " + std::to_string(spots));
  const Amount total = exact(amount);
  std::optional<DoublingPlan> plan;
  if (total.ticks() % spots == 0) plan = doubling_plan(Amount::of_ticks(total.ticks() / spots), chips_);
  if (!plan) cannot_make(amount);
  PlacementPlan answer;
  for (std::size_t chip : plan->bets) answer.bets.emplace_back(chip);
  answer.doubles = plan->doubles;
  return answer;
}

void NativeTableHost::click_at_base_unit(HostRef chip, Money, Money) {
  if (chip >= chips_.chips().size()) throw std::out_of_range("no such chip at the table");
  table_.select_chip(chips_.chips()[chip]);
}

void NativeTableHost::click_on_the_wheel(int number) {
  std::array<int, 37> out{};
  for (int n : wheel_section(number, kSectionLength, out)) table_.place(numbered_spot(SpotKind::number, n));
}

void VirtualPlatform::bad_sleep() {
  throw std::invalid_argument("sleep length must be non-negative and finite");
}

}  // namespace zizer::casino
