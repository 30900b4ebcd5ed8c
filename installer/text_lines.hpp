// Line handling of decoded text, as the runtime's text files hand it over.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zizer::installer {

// Called now and then by the long loops of this library; the binding raises
// the user's interruption from it (by throwing).
using InterruptCheck = std::function<void()>;

// How many lines the long loops handle between two interrupt checks.
inline constexpr std::size_t kLinesPerInterruptCheck = 4096;

// Splits text into lines that keep their '\n'; only the last may lack it.
// Text read in text mode holds no other line end. Empty text has no line.
std::vector<std::string_view> split_lines(std::string_view text);

// The pieces one after the other.
std::string join(const std::vector<std::string_view>& pieces);

// Number of non-overlapping occurrences of `needle` in `line`, counted from
// the left. `needle` must not be empty.
std::size_t count_occurrences(std::string_view line, std::string_view needle);

// Whether `needle` occurs anywhere in `line` (an empty needle always does).
inline bool contains(std::string_view line, std::string_view needle) {
  return line.find(needle) != std::string_view::npos;
}

}  // namespace zizer::installer
