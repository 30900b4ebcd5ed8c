// The lines the installer prints.
#pragma once

#include <string>
#include <string_view>

namespace zizer::installer {

// Printed when no line of the file holds the anchor.
std::string anchor_missing_message(std::string_view anchor);

// Printed for a failed step; `what` is the error's own text.
std::string error_message(std::string_view what);

// Printed once for a file that already holds every block of the strategy.
std::string already_installed_message(std::string_view file_path);

}  // namespace zizer::installer
