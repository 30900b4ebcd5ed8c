// click_on_minus and click_on_plus.
#include "strategy/frame/host_py.hpp"
#include "strategy/frame/operations.hpp"
#include "strategy/table/buttons.hpp"

namespace zizer::py {

namespace {

namespace bt = zizer::buttons;

// Looks up the position first, so a casino and table without one return before the host is built
// or nb_clicks is converted.
void click_on(bt::Button button, nb::handle casino, nb::handle table, nb::handle nb_clicks) {
  auto is = [](nb::handle value) {
    return [value](std::string_view name) {
      // Comparison goes through the runtime's equality on the caller's own object, and an error it
      // raises ends the call before any press.
      return equals(value, nb::str(name.data(), name.size()));
    };
  };
  std::optional<bt::Position> position = bt::position_of(button, is(casino), is(table));
  if (!position) return;
  PyTableHost host(casino, table);
  PyPlatform platform;
  // press() calls this after reading the screen size and before the first click. A count of zero
  // or below presses nothing, yet the pointer is still parked.
  bt::press(*position, host, platform, [&] { return to_index(nb_clicks); });
}

void click_on_minus(nb::handle casino, nb::handle table, nb::handle nb_clicks) {
  click_on(bt::Button::minus, casino, table, nb_clicks);
}

void click_on_plus(nb::handle casino, nb::handle table, nb::handle nb_clicks) {
  click_on(bt::Button::plus, casino, table, nb_clicks);
}

}  // namespace

void bind_buttons(nb::module_& m) {
  using namespace nb::literals;
  publish(m, "click_on_minus", &click_on_minus, "casino"_a, "table"_a, "nb_clicks"_a,
          "Presses the table's minus button nb_clicks times, then parks the pointer in the "
          "middle of the screen.");
  publish(m, "click_on_plus", &click_on_plus, "casino"_a, "table"_a, "nb_clicks"_a,
          "Presses the table's plus button nb_clicks times, then parks the pointer in the "
          "middle of the screen.");
}

}  // namespace zizer::py
