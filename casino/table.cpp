#include "casino/table.hpp"

#include <array>
#include <stdexcept>

namespace zizer::casino {

namespace {

constexpr std::uint32_t kResults = 37;

Mersenne timing_generator(std::uint64_t seed) {
  const std::array<std::uint32_t, 3> key = {std::uint32_t(seed), std::uint32_t(seed >> 32),
                                            kTimingTag};
  return Mersenne(key);
}

void check_rate(double rate, const char* what) {
  if (!(rate >= 0 && rate <= 1))
    throw std::invalid_argument(std::string(what) + " must be 0 to 1, got " + std::to_string(rate));
}

}  // namespace

Table::Table(std::uint64_t seed, Timing timing, const PayoutRatios& payouts)
    : wheel_(seed), timing_(timing), payouts_(payouts) {
  check_rate(timing.miss_rate, "the miss rate");
  check_rate(timing.late_rate, "the late rate");
  if (timing.miss_rate > 0 || timing.late_rate > 0) timing_draws_.emplace(timing_generator(seed));
  history_.resize(kShownResults);
  // Drawn latest first.
  for (int back = 0; back < kShownResults; ++back)
    history_[kShownResults - 1 - back] = int(wheel_.below(kResults));
}

void Table::show_history(const std::vector<int>& latest_first) {
  history_.assign(latest_first.rbegin(), latest_first.rend());
}

void Table::queue_results(const std::vector<int>& results) {
  queued_.assign(results.rbegin(), results.rend());
}

bool Table::can_I_bet() {
  if (state_ != State::open) return false;
  if (settled_) {
    settled_ = false;
    return true;
  }
  if (draw(timing_.miss_rate)) {
    state_ = State::missed;
    return false;
  }
  return true;
}

bool Table::bet_time_closed(bool la_partage) {
  if (state_ == State::open && draw(timing_.late_rate)) {
    state_ = State::late;
    return false;
  }
  settle(la_partage);
  return true;
}

int Table::result(std::size_t back) const {
  if (back < 1 || back > history_.size())
    throw std::out_of_range("the table shows only " + std::to_string(history_.size()) +
                            " results, asked for " + std::to_string(back));
  return history_[history_.size() - back];
}

void Table::place(Spot spot) {
  if (!chip_) throw std::logic_error("no chip selected: call click_at_base_unit first");
  stake(spot, *chip_);
}

void Table::repeat() {
  const Layout& previous = previous_layout();
  for (Spot spot : previous.spots()) stake(spot, previous.stake(spot));
}

void Table::double_up() {
  // Doubling adds to spots that hold chips: the spots stay as they are.
  for (Spot spot : layout().spots()) stake(spot, layout().stake(spot));
}

void Table::stake(Spot spot, Amount amount) {
  balance_ -= amount;
  layouts_[current_].add(spot, amount);
}

void Table::settle(bool la_partage) {
  int result = 0;
  if (!queued_.empty()) {
    result = queued_.back();
    queued_.pop_back();
  } else {
    result = int(wheel_.below(kResults));
  }
  const int number = result >= 0 && result <= 36 ? result : kNoNumber;
  const Amount paid = layout().payout(number, la_partage, payouts_);
  balance_ += paid;
  last_ = {round_, result, layout().total(), paid};
  current_ = 1 - current_;
  layouts_[current_].clear();
  history_.push_back(result);
  ++round_;
  state_ = State::open;
  settled_ = true;
}

}  // namespace zizer::casino
