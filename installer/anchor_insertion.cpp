/*
 * Finds the anchor line and builds the list of pieces to write around it. Callers pass the index
 * from find_anchor_line to insert_after_line. The pieces are views, so the text behind the lines
 * and the code must outlive them.
 */
#include "installer/anchor_insertion.hpp"

namespace zizer::installer {

std::optional<std::size_t> find_anchor_line(const std::vector<std::string_view>& lines,
                                            std::string_view anchor,
                                            const InterruptCheck& check_interrupt) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % kLinesPerInterruptCheck == 0) check_interrupt();
    if (contains(lines[i], anchor)) return i;
  }
  return std::nullopt;
}

std::vector<std::string_view> insert_after_line(const std::vector<std::string_view>& lines,
                                                std::size_t anchor_index, std::string_view code,
                                                LinesCopied copied) {
  // Needs anchor_index to be below lines.size(); otherwise the unsigned subtraction wraps.
  const std::size_t following = lines.size() - anchor_index - 1;
  const auto wanted = static_cast<std::size_t>(copied);
  // With two lines after the anchor kThree throws; with none it copies nothing and goes on.
  if (copied == LinesCopied::kThree && following > 0 && following < wanted) {
    throw MissingFollowingLine();
  }
  const std::size_t repeated = following == 0 ? 0 : wanted;

  std::vector<std::string_view> pieces;
  pieces.reserve(lines.size() + repeated + 1);
  pieces.insert(pieces.end(), lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(anchor_index));
  std::string_view anchor_line = lines[anchor_index];
  if (copied == LinesCopied::kNone) {
    while (!anchor_line.empty() && anchor_line.back() == '\n') anchor_line.remove_suffix(1);
  }
  pieces.push_back(anchor_line);
  for (std::size_t i = 1; i <= repeated; ++i) pieces.push_back(lines[anchor_index + i]);
  pieces.push_back(code);
  // Starts directly behind the anchor line, so the lines copied above come again after the block.
  pieces.insert(pieces.end(), lines.begin() + static_cast<std::ptrdiff_t>(anchor_index) + 1, lines.end());
  return pieces;
}

}  // namespace zizer::installer
