// The strategy settings record built from the settings file "form_data.txt":
// 37 values in a fixed order, each taken unchanged from the file's key.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zizer::settings {

// Positions of the record. 0-16: nine-street recovery, 17-31: five-double-
// street recovery, 32-36: the session driver.
enum Setting : std::size_t {
  first_street_9s = 0,
  second_street_9s,
  third_street_9s,
  prog_9s,
  first_street_after_change_9s,
  second_street_after_change_9s,
  third_street_after_change_9s,
  mode_9s,
  prog_1_9s,  // prog_1_9s + k - 1 is the multiplier on the k-th loss, k = 1..9
  option_5DS = 17,
  setup_5DS,
  option_french_setup_5DS,
  first_street_5DS,
  second_street_5DS,
  prog_1_5DS,  // prog_1_5DS + k - 1, k = 1..9
  mode_5DS = 31,
  hits_5DS,
  hits_9s,
  color,
  parity,
  range,
};

inline constexpr std::size_t kRecordSize = 37;

// The file's key for every position; 20 and 21 hold the regular-setup street
// keys, which a filled-in French street pair replaces.
inline constexpr std::array<std::string_view, kRecordSize> kRecordKeys = {
    "option_menu_first_street_OV",
    "option_menu_second_street_OV",
    "option_menu_third_street_OV",
    "prog_streets_OV",
    "option_menu_first_street_after_change_OV",
    "option_menu_second_street_after_change_OV",
    "option_menu_third_street_after_change_OV",
    "9s_option_menu_mode_OV",
    "9s_prog_1_OV",
    "9s_prog_2_OV",
    "9s_prog_3_OV",
    "9s_prog_4_OV",
    "9s_prog_5_OV",
    "9s_prog_6_OV",
    "9s_prog_7_OV",
    "9s_prog_8_OV",
    "9s_prog_9_OV",
    "option_menu_five_ds_OV",
    "option_menu_gp_setup_OV",
    "option_menu_gp_french_setup_OV",
    "option_menu_gp_first_street_OV",
    "option_menu_gp_second_street_OV",
    "5DS_prog_1_OV",
    "5DS_prog_2_OV",
    "5DS_prog_3_OV",
    "5DS_prog_4_OV",
    "5DS_prog_5_OV",
    "5DS_prog_6_OV",
    "5DS_prog_7_OV",
    "5DS_prog_8_OV",
    "5DS_prog_9_OV",
    "5DS_option_menu_mode_OV",
    "nb_hits_5DS_OV",
    "nb_hits_9s_OV",
    "color_bet_container_OV",
    "parity_bet_container_OV",
    "range_bet_container_OV",
};

// The French street pairs, in the order they are looked up.
enum FrenchKey : std::size_t { low_first, low_second, high_first, high_second };
inline constexpr std::array<std::string_view, 4> kFrenchKeys = {
    "option_menu_gp_french_low_first_street_OV",
    "option_menu_gp_french_low_second_street_OV",
    "option_menu_gp_french_high_first_street_OV",
    "option_menu_gp_french_high_second_street_OV",
};

enum class StreetSource { regular, french_low, french_high };

// Which pair fills positions 20 and 21: the French low pair when both of its
// values are true, else the French high pair when both of its are, else the
// regular streets. `is_true(key)` is asked in the runtime's short-circuit
// order (a pair's second value only when its first is true).
template <typename IsTrue>
StreetSource choose_street_source(IsTrue&& is_true) {
  if (is_true(low_first) && is_true(low_second)) return StreetSource::french_low;
  if (is_true(high_first) && is_true(high_second)) return StreetSource::french_high;
  return StreetSource::regular;
}

}  // namespace zizer::settings
