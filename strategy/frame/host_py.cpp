/*
 * Carries the strategy's table and screen operations to Python: each call looks up a host function
 * by name, passes the stored casino and table where needed, and converts the answers it uses into
 * C++ values. Chips stay Python objects: a plan stores them in refs_ and hands out indexes, which
 * click_at_base_unit exchanges for the objects again. Each new plan empties refs_, so an index is
 * good only until the next plan is built.
 */
#include "strategy/frame/host_py.hpp"

#include <cmath>
#include <string>

#include "strategy/common/casinos.hpp"

namespace zizer::py {

namespace {

constexpr double kLargestScreenSide = 1099511627776.0;  // 2**40 pixels

double screen_side(nb::handle value, const char* what) {
  Money side = to_money(value, what);
  // Written as a negated <= so that NaN is refused too: an ordered comparison with NaN is false,
  // and a plain > would let it pass.
  if (!(std::fabs(side.value()) <= kLargestScreenSide)) {
    PyErr_Format(PyExc_ValueError, "pyautogui.size() answered a %s of %R", what, value.ptr());
    raise_pending();
  }
  return side.value();
}

}  // namespace

bool is_stake_us(nb::handle casino) {
  return equals(casino, nb::str(kStakeUsCasino.data(), kStakeUsCasino.size()));
}

PyTableHost::PyTableHost(nb::handle casino, nb::handle table, nb::handle currency,
                         nb::handle version)
    : casino_(nb::borrow(casino)),
      table_(nb::borrow(table)),
      currency_(nb::borrow(currency)),
      version_(nb::borrow(version)) {}

nb::object PyTableHost::rotavex(const char* function) const {
  return bound("Rotavex").attr(function);
}

HostRef PyTableHost::keep(nb::handle value) {
  // The index handed out is the position just filled: the first chip after a clear is 0, the next
  // 1. Unlike a pointer, it stays valid when the vector grows.
  refs_.push_back(nb::borrow(value));
  return refs_.size() - 1;
}

bool PyTableHost::can_I_bet() { return truth(rotavex("can_I_bet")(casino_, table_)); }

bool PyTableHost::bet_time_closed() {
  return truth(rotavex("bet_time_closed")(casino_, table_));
}

int PyTableHost::result_check(int k) {
  // Stored before the conversion, so last_result() gives the raw answer even when to_wheel_number
  // refuses it.
  last_result_ = rotavex("result_check")(casino_, table_, k);
  return to_wheel_number(last_result_, "Rotavex.result_check");
}

bool PyTableHost::is_light() { return truth(rotavex("is_light")(casino_, table_)); }

Money PyTableHost::max_bet(std::size_t index) {
  nb::object maxima = rotavex("max_bets")(casino_, table_);
  return to_money(maxima[nb::int_(index)], "a table maximum of Rotavex.max_bets");
}

bool PyTableHost::is_la_partage_table() {
  return contains(rotavex("la_partage_tables")(), table_);
}

Money PyTableHost::smallest_chip() {
  nb::object chips = rotavex("get_base_units")(casino_, table_, currency_);
  // Python's min compares the chips in their own types, and only the smallest is converted. An
  // empty collection raises ValueError there.
  nb::object smallest = nb::module_::import_("builtins").attr("min")(chips);
  return to_money(smallest, "a chip value of Rotavex.get_base_units");
}

std::vector<int> PyTableHost::wheel_sections(int number) {
  std::vector<int> numbers;
  // The 5 is the section length, passed by adjust_length_section as well. The session's stake
  // rests on it: 3 units on 2 times 5 numbers make 30 units.
  for (nb::handle item : rotavex("wheel_sections")(number, 5))
    numbers.push_back(to_wheel_number(item, "Rotavex.wheel_sections"));
  return numbers;
}

std::vector<ChipCount> PyTableHost::find_best_combination(Money amount) {
  nb::object plan = rotavex("find_best_combination")(casino_, table_, currency_,
                                                     from_money(amount), version_);
  refs_.clear();
  std::vector<ChipCount> chips;
  for (nb::handle item : plan.attr("items")()) {
    nb::object chip = item[0], count = item[1];
    chips.push_back({keep(chip), to_index(count)});
  }
  return chips;
}

bool PyTableHost::placement_is_old_way(int spots, Money amount) {
  // Leaves refs_ alone. placement_plan makes the same request again, so its plan comes from a
  // second answer, not from this one.
  nb::object answer = rotavex("optimize_bet_placement")(casino_, table_, currency_, spots,
                                                       from_money(amount), version_);
  return equals(answer, nb::str("Old way"));
}

PlacementPlan PyTableHost::placement_plan(int spots, Money amount) {
  nb::object answer = rotavex("optimize_bet_placement")(casino_, table_, currency_, spots,
                                                       from_money(amount), version_);
  // bets, doubles = answer
  std::optional<std::vector<nb::object>> pair = unpack(answer, 2);
  // "Old way" ends here too, since unpacking reads a string character by character and finds more
  // than two; placement_is_old_way has to be asked first.
  if (!pair) {
    PyErr_Format(PyExc_ValueError,
                 "Rotavex.optimize_bet_placement answered %R, neither \"Old way\" nor a pair",
                 answer.ptr());
    raise_pending();
  }
  refs_.clear();
  PlacementPlan plan;
  nb::object bets = (*pair)[0], doubles = (*pair)[1];
  nb::object zero = nb::int_(0);
  // for i in range(len(bets)): bets[i] ...
  const std::size_t steps = nb::len(bets);
  for (std::size_t i = 0; i < steps; ++i) {
    check_signals();
    nb::object chip = bets[nb::int_(i)];
    // A chip equal to 0, 0.0 included, becomes an empty entry instead of being dropped, which
    // keeps bets and doubles aligned: bets 5, 0, 1 become index 0, empty, index 1.
    if (compare(chip, zero, Py_NE))
      plan.bets.emplace_back(keep(chip));
    else
      plan.bets.emplace_back(std::nullopt);
  }
  for (std::size_t i = 0; i < plan.bets.size(); ++i) {
    // A count is pressed, and so taken as a whole number, only when it is not 0.
    nb::object presses = doubles[nb::int_(i)];
    plan.doubles.push_back(compare(presses, zero, Py_NE) ? to_index(presses) : 0);
  }
  return plan;
}

void PyTableHost::click_at_base_unit(HostRef chip, Money balance, Money initial_balance) {
  // at() throws std::out_of_range for an index beyond the latest plan. The host gets back the very
  // object it supplied.
  rotavex("click_at_base_unit")(casino_, table_, currency_, refs_.at(chip), from_money(balance),
                                from_money(initial_balance), version_);
}

void PyTableHost::click_on(EvenChance field) {
  // Indexed by the numeric value of EvenChance, so the entries must keep the order of that enum.
  static constexpr const char* kFunctions[] = {"click_on_red",  "click_on_black",
                                               "click_on_odd",  "click_on_even",
                                               "click_on_first_half", "click_on_second_half"};
  rotavex(kFunctions[static_cast<int>(field)])(casino_, table_);
}

void PyTableHost::click_on_twelve(int dozen) { rotavex("click_on_twelve")(casino_, table_, dozen); }

void PyTableHost::click_on_six(int double_street) {
  rotavex("click_on_six")(casino_, table_, double_street);
}

void PyTableHost::click_on_triple(int street) {
  rotavex("click_on_triple")(casino_, table_, street);
}

void PyTableHost::click_on_the_wheel(int number) {
  rotavex("click_on_the_wheel")(casino_, table_, number);
}

void PyTableHost::click_at_repeat(Money initial_balance) {
  rotavex("click_at_repeat")(casino_, table_, from_money(initial_balance), version_);
}

void PyTableHost::click_at_double(Money initial_balance) {
  rotavex("click_at_double")(casino_, table_, from_money(initial_balance), version_);
}

void PyTableHost::click_at(double x, double y) { rotavex("click_at")(x, y); }

void PyTableHost::move_pointer(double x, double y) {
  bound("Rotavex").attr("mouse_controller").attr("position") = nb::make_tuple(x, y);
}

void PyTableHost::mute() { rotavex("mute")(casino_, table_); }

void PyTableHost::speak_message() { rotavex("speak_message")(); }

void PyTableHost::adjust_length_section() {
  rotavex("adjust_length_section")(casino_, table_, 5);
}

void PyPlatform::sleep(double seconds) { bound("time").attr("sleep")(seconds); }

ScreenSize PyPlatform::screen_size() {
  nb::object size = bound("pyautogui").attr("size")();
  // width, height = pyautogui.size()
  std::optional<std::vector<nb::object>> pair = unpack(size, 2);
  if (!pair) {
    PyErr_Format(PyExc_ValueError, "pyautogui.size() answered %R, not a (width, height) pair",
                 size.ptr());
    raise_pending();
  }
  // Braced initialisation evaluates left to right, so a bad width is reported before the height is
  // checked.
  return {screen_side((*pair)[0], "width"), screen_side((*pair)[1], "height")};
}

void PyPlatform::check_interrupt() { check_signals(); }

}  // namespace zizer::py
