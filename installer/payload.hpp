// The five blocks of the strategy's form, embedded byte for byte at build time
// from the files in installer/payload, and the earlier text of a block that
// an installation replaces.
#pragma once

#include <string_view>

namespace zizer::installer::payload {

extern const std::string_view kMenuEntry;        // code1, into index.html
extern const std::string_view kSettingsForm;     // code2, into index.html
extern const std::string_view kStartupCalls;     // code3, into scripts.js
extern const std::string_view kFiveDoubleStreets;  // code4, into scripts.js
extern const std::string_view kNineStreets;      // code5, into scripts.js

// code5 as release 0.1.0 inserted it (its strategy-menu listener left the
// after-change menus required when another strategy was chosen).
extern const std::string_view kEarlierNineStreets;  // earlier_code5

}  // namespace zizer::installer::payload
