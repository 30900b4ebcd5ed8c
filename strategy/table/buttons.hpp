// The table's minus and plus buttons: their screen positions, measured on a
// reference screen for each supported casino and table, and the presses.
#pragma once

#include <optional>
#include <string_view>

#include "strategy/common/casinos.hpp"
#include "strategy/common/host.hpp"

namespace zizer::buttons {

enum class Button { minus, plus };

struct Position {
  int x, y;                      // on the reference screen
  int screen_width, screen_height;  // the reference screen
};

// Casinos and tables with a measured position, in the order they are tried.
inline constexpr std::string_view kDesktopCasinos[] = {"BCGame", "Shuffle", "Stake_com", "Coral"};
inline constexpr std::string_view kDesktopTables[] = {
    "BCGame Roulette",  "Immersive Roulette",   "Roulette",
    "Instant Roulette", "French Roulette Gold", "Ruleta en Espanol"};
inline constexpr std::string_view kPragmaticTable = "Pragmatic Roulette Classic";

// The button's position at a casino and table, or nullopt where none was
// measured. `casino_is(name)` and `table_is(name)` test the call's casino and
// table for equality with a name, asked in the order of the tables above.
template <typename CasinoIs, typename TableIs>
std::optional<Position> position_of(Button button, CasinoIs&& casino_is, TableIs&& table_is) {
  const bool minus = button == Button::minus;
  for (std::string_view casino : kDesktopCasinos) {
    if (!casino_is(casino)) continue;
    for (std::string_view table : kDesktopTables)
      if (table_is(table)) return Position{1896, minus ? 975 : 916, 1920, 1080};
    if (table_is(kPragmaticTable)) return Position{minus ? 166 : 225, 692, 1366, 768};
    return std::nullopt;
  }
  if (casino_is(kStakeUsCasino) && table_is(kStakeUsTable))
    return Position{1093, minus ? 431 : 321, 1366, 768};
  return std::nullopt;
}

// Reads the screen size, asks `clicks()` for the number of presses, presses
// the button that many times at its position scaled to the screen (10 ms
// after each press) and parks the pointer in the middle of the screen.
// Host and Platform_: the operations of TableHost and Platform it calls.
template <typename Host, typename Platform_, typename Clicks>
void press(const Position& position, Host& host, Platform_& platform, Clicks&& clicks) {
  const ScreenSize screen = platform.screen_size();
  const double x = position.x * screen.width / position.screen_width;
  const double y = position.y * screen.height / position.screen_height;
  for (long long n = clicks(); n > 0; --n) {
    platform.check_interrupt();
    host.click_at(x, y);
    platform.sleep(0.01);
  }
  host.move_pointer(screen.width / 2, screen.height / 2);
}

}  // namespace zizer::buttons
