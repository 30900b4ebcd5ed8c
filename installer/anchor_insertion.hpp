// Insertion of a text block after the first line that holds an anchor text.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "installer/text_lines.hpp"

namespace zizer::installer {

// How many of the lines after the anchor line are copied in front of the
// block (and so appear once more after it).
enum class LinesCopied {
  kNone = 0,   // add_code_after_line: the anchor line loses its newline
  kOne = 1,    // add_code_after_two_lines
  kThree = 3,  // add_code_after_three_lines
};

// Thrown when fewer lines follow the anchor line than must be copied. Its
// text is the runtime's own for an index past the end of a list.
class MissingFollowingLine : public std::out_of_range {
 public:
  MissingFollowingLine() : std::out_of_range("list index out of range") {}
};

// Index of the first line that contains `anchor`, or nullopt if none does.
std::optional<std::size_t> find_anchor_line(const std::vector<std::string_view>& lines,
                                            std::string_view anchor,
                                            const InterruptCheck& check_interrupt);

// The pieces that the file is written from, in order: `lines` with `code`
// inserted after line `anchor_index`, each line and the block one piece.
// kOne copies the next line only if there is one; kThree copies the next three
// lines if any line follows and throws MissingFollowingLine if fewer than
// three do. kNone strips the anchor line's newline (the block is expected to
// begin with one).
std::vector<std::string_view> insert_after_line(const std::vector<std::string_view>& lines,
                                                std::size_t anchor_index, std::string_view code,
                                                LinesCopied copied);

}  // namespace zizer::installer
