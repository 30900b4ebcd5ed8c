// Removal of whole blocks that begin on a marker line and end where the
// elements (or braces) opened since then are closed again.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "installer/text_lines.hpp"

namespace zizer::installer {

// What opens and what closes one level of a block.
struct BlockDelimiters {
  std::string_view opening;
  std::string_view closing;
};

inline constexpr BlockDelimiters kHtmlDivs{"<div", "</div>"};
inline constexpr BlockDelimiters kScriptBraces{"{", "}"};

// Whether a line (with its newline) holds a start marker. Asked once for
// every line, in order; it may throw to end the removal.
using MarkerTest = std::function<bool(std::string_view line)>;

// The text without its blocks. A line that holds a marker starts a block (a
// marker line inside a block restarts the count at zero); the block takes
// that line and every following one up to the line at which openings minus
// closings, counted since its start, fall to zero or below. A block that
// never closes runs to the end of the text.
std::string remove_blocks(std::string_view text, const MarkerTest& holds_marker,
                          BlockDelimiters delimiters, const InterruptCheck& check_interrupt);

}  // namespace zizer::installer
