/*
 * Builds the installer's printed lines by plain joining: the anchor, error text or path goes in
 * unchanged, without escaping, and no newline is added.
 */
#include "installer/messages.hpp"

namespace zizer::installer {

std::string anchor_missing_message(std::string_view anchor) {
  return "Target line '" + std::string(anchor) + "' not found in file. Code not added.";
}

std::string error_message(std::string_view what) {
  return "An error occurred: " + std::string(what);
}

std::string already_installed_message(std::string_view file_path) {
  return "Zizer By Ovellio is already installed in '" + std::string(file_path) +
         "'. Nothing added.";
}

}  // namespace zizer::installer
