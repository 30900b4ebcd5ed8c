/*
 * Walks the lines once, keeping those outside a block, with the nesting depth and the in-block
 * flag carried from line to line.
 */
#include "installer/block_removal.hpp"

#include <cstddef>
#include <vector>

namespace zizer::installer {

std::string remove_blocks(std::string_view text, const MarkerTest& holds_marker,
                          BlockDelimiters delimiters, const InterruptCheck& check_interrupt) {
  const std::vector<std::string_view> lines = split_lines(text);
  std::string kept;
  std::ptrdiff_t depth = 0;
  bool in_block = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % kLinesPerInterruptCheck == 0) check_interrupt();
    const std::string_view line = lines[i];
    // Asked before the in-block test, so a marker inside a block is seen and restarts the count.
    if (holds_marker(line)) {
      depth = 0;
      in_block = true;
    }
    if (in_block) {
      depth += static_cast<std::ptrdiff_t>(count_occurrences(line, delimiters.opening)) -
               static_cast<std::ptrdiff_t>(count_occurrences(line, delimiters.closing));
      if (depth <= 0) in_block = false;
    } else {
      kept += line;
    }
  }
  return kept;
}

}  // namespace zizer::installer
