/*
 * Cuts text into line views, joins views into a new string and counts matches. The views point
 * into the caller's text, which must outlive them.
 */
#include "installer/text_lines.hpp"

namespace zizer::installer {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // "a\nb" gives "a\n" (next = 2), then "b" (next = 3, the size).
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

std::string join(const std::vector<std::string_view>& pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces) text += piece;
  return text;
}

std::size_t count_occurrences(std::string_view line, std::string_view needle) {
  std::size_t count = 0;
  // Stepping past the whole match counts "aa" once in "aaa"; an empty needle would never advance.
  for (std::size_t at = line.find(needle); at != std::string_view::npos;
       at = line.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

}  // namespace zizer::installer
