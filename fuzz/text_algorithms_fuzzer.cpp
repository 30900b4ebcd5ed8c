// Coverage-guided fuzzing of the installer's text algorithms: line splitting,
// occurrence counting, anchor insertion and block removal, each checked
// against a plain line-by-line statement of what it must produce.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "installer/anchor_insertion.hpp"
#include "installer/block_removal.hpp"
#include "installer/text_lines.hpp"

namespace {

namespace in = zizer::installer;

// Aborts instead of using assert, so a failed check stops the fuzzer as a crash even in a build
// that defines NDEBUG.
void require(bool condition) {
  if (!condition) std::abort();
}

// Does nothing, so the scans under test run to their end without a host to ask.
const in::InterruptCheck kNoInterrupt = [] {};

// Counts from left to right without overlap: "aa" occurs once in "aaa", because a match moves the
// position past its whole length. The needle must not be empty, since an empty one would match
// without advancing and the loop would never end.
std::size_t plain_count(std::string_view line, std::string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = 0; at + needle.size() <= line.size();) {
    if (line.compare(at, needle.size(), needle) == 0) {
      ++count;
      at += needle.size();
    } else {
      ++at;
    }
  }
  return count;
}

// Requires that the pieces joined give back the text and that a newline stands only at the end of
// a piece. Only the last piece may lack one, and since no piece may be empty, an empty text must
// give no lines at all.
void check_split(std::string_view text, const std::vector<std::string_view>& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    require(!lines[i].empty());
    const std::size_t newline = lines[i].find('\n');
    const bool last = i + 1 == lines.size();
    require(newline == lines[i].size() - 1 || (last && newline == std::string_view::npos));
    joined += lines[i];
  }
  require(joined == text);
}

// The insertion as a walk over the lines that appends the pieces to write.
std::optional<std::vector<std::string>> plain_insertion(const std::vector<std::string_view>& lines,
                                           std::string_view code, std::string_view anchor,
                                           in::LinesCopied copied, bool& index_error) {
  std::vector<std::string> pieces;
  bool found = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    pieces.emplace_back(lines[i]);
    // Only the first matching line counts; later ones are kept as ordinary lines. An empty anchor
    // is found in every line, so it selects the first.
    if (found || lines[i].find(anchor) == std::string_view::npos) continue;
    if (copied == in::LinesCopied::kNone) {
      while (!pieces.back().empty() && pieces.back().back() == '\n') pieces.back().pop_back();
    } else if (i + 1 < lines.size()) {
      // The enumerator's value is the number of lines to copy. An anchor on the last line skips
      // this branch and gets the block with no copies and no error.
      const std::size_t wanted = static_cast<std::size_t>(copied);
      // With five lines and the anchor at index 2, kThree needs index 5 and fails. kOne can't fail
      // here, as the branch already requires one following line.
      if (i + wanted >= lines.size()) {
        index_error = true;
        return std::nullopt;
      }
      // The loop over i still visits these lines afterwards, which is what makes them appear a
      // second time, behind the block.
      for (std::size_t k = 1; k <= wanted; ++k) pieces.emplace_back(lines[i + k]);
    }
    pieces.emplace_back(code);
    found = true;
  }
  // nullopt has two meanings that index_error tells apart: false for no anchor line, true for too
  // few lines after it.
  if (!found) return std::nullopt;
  return pieces;
}

// The reference for remove_blocks: it tests the markers directly and counts delimiters with
// plain_count, so it shares no counting code with the function it checks.
std::string plain_removal(const std::vector<std::string_view>& lines,
                          const std::vector<std::string>& markers,
                          in::BlockDelimiters delimiters) {
  std::string kept;
  long depth = 0;
  bool in_block = false;
  for (std::string_view line : lines) {
    for (const auto& marker : markers) {
      if (line.find(marker) != std::string_view::npos) {
        // Also reached inside an open block, whose depth so far is then forgotten.
        depth = 0;
        in_block = true;
        break;
      }
    }
    if (in_block) {
      // Only the line's totals matter, not their order: "}{" adds 0. A marker line without any
      // delimiter therefore ends its block at once and is the only line removed.
      depth += long(plain_count(line, delimiters.opening)) - long(plain_count(line, delimiters.closing));
      if (depth <= 0) in_block = false;
    } else {
      kept += line;
    }
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto copied = input.PickValueInArray(
      {in::LinesCopied::kNone, in::LinesCopied::kOne, in::LinesCopied::kThree});
  const bool html = input.ConsumeBool();
  const std::string anchor = input.ConsumeRandomLengthString(64);
  const std::string code = input.ConsumeRandomLengthString(64);
  std::vector<std::string> markers(input.ConsumeIntegralInRange<std::size_t>(0, 3));
  // A marker may come out empty; it is in every line, so the whole text is removed.
  for (auto& marker : markers) marker = input.ConsumeRandomLengthString(16);
  const std::string text = input.ConsumeRemainingBytesAsString();

  const std::vector<std::string_view> lines = in::split_lines(text);
  check_split(text, lines);
  for (std::string_view line : lines) {
    // An empty anchor is left out because plain_count would not return for it.
    if (!anchor.empty()) require(in::count_occurrences(line, anchor) == plain_count(line, anchor));
  }

  bool index_error = false;
  const std::optional<std::vector<std::string>> expected =
      plain_insertion(lines, code, anchor, copied, index_error);
  const std::optional<std::size_t> at = in::find_anchor_line(lines, anchor, kNoInterrupt);
  // An anchor line must be found both when the walk produced pieces and when it stopped for lack
  // of following lines.
  require(at.has_value() == (expected.has_value() || index_error));
  if (at) {
    require(lines[*at].find(anchor) != std::string_view::npos);
    for (std::size_t i = 0; i < *at; ++i) require(lines[i].find(anchor) == std::string_view::npos);
    try {
      const std::vector<std::string_view> pieces = in::insert_after_line(lines, *at, code, copied);
      require(std::equal(pieces.begin(), pieces.end(), expected->begin(), expected->end()));
      require(!index_error);
    } catch (const in::MissingFollowingLine&) {
      // The exception is right only if the walk ran out of lines too.
      require(index_error);
    }
  }

  const in::BlockDelimiters delimiters = html ? in::kHtmlDivs : in::kScriptBraces;
  std::size_t asked = 0;
  const in::MarkerTest holds_marker = [&](std::string_view line) {
    // The bound is tested first, so a surplus question aborts instead of reading past the lines.
    require(asked < lines.size() && line == lines[asked]);  // each line once, in order
    ++asked;
    for (const auto& marker : markers)
      if (line.find(marker) != std::string_view::npos) return true;
    return false;
  };
  require(in::remove_blocks(text, holds_marker, delimiters, kNoInterrupt) ==
          plain_removal(lines, markers, delimiters));
  // Lines inside a block must be asked about as well, or the count would fall short.
  require(asked == lines.size());
  return 0;
}
