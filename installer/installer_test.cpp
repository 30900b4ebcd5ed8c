#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "installer/anchor_insertion.hpp"
#include "installer/block_removal.hpp"
#include "installer/install_plan.hpp"
#include "installer/payload.hpp"
#include "installer/text_lines.hpp"

namespace zizer::installer {
namespace {

// Does nothing, so the work runs to its end; the one test that needs an interruption passes a
// check that throws.
const InterruptCheck kNoInterrupt = [] {};

using Lines = std::vector<std::string_view>;

TEST(TextLines, SplitKeepsNewlinesAndOnlyTheLastMayLackOne) {
  EXPECT_EQ(split_lines(""), Lines{});
  EXPECT_EQ(split_lines("\n"), Lines{"\n"});
  EXPECT_EQ(split_lines("a\n\nb"), (Lines{"a\n", "\n", "b"}));
  EXPECT_EQ(split_lines("a\r\n"), Lines{"a\r\n"});  // only '\n' ends a line
}

// Text that reaches the core undecoded keeps its carriage returns inside the
// lines: anchors still match, removal keeps the lines it keeps as they were.
TEST(TextLines, CarriageReturnsStayPartOfTheirLine) {
  const Lines lines = split_lines("x\r\n@\r\nn\r\n");
  EXPECT_EQ(lines, (Lines{"x\r\n", "@\r\n", "n\r\n"}));
  ASSERT_EQ(find_anchor_line(lines, "@", kNoInterrupt), 1u);
  // Without copied lines only the '\n' of the anchor line gives way to the block, so its '\r' is
  // left directly in front of "B".
  EXPECT_EQ(join(insert_after_line(lines, 1, "B\n", LinesCopied::kNone)), "x\r\n@\rB\nn\r\n");
  EXPECT_EQ(join(insert_after_line(lines, 1, "B\n", LinesCopied::kOne)), "x\r\n@\r\nn\r\nB\nn\r\n");
  // "m {" brings the count to 1 and "}" back to 0, so both lines go, and the carriage returns of
  // the kept lines survive.
  EXPECT_EQ(remove_blocks("k\r\nm {\r\n}\r\nafter\r\n",
                          [](std::string_view line) { return contains(line, "m"); }, kScriptBraces,
                          kNoInterrupt),
            "k\r\nafter\r\n");
}

// After a match the count goes on behind it: in "}}}" the first match uses two braces and the one
// left cannot form another. "</div>" does not count as "<div" because of its slash.
TEST(TextLines, OccurrencesDoNotOverlap) {
  EXPECT_EQ(count_occurrences("}}}", "}}"), 1u);
  EXPECT_EQ(count_occurrences("<div<div></div>", "<div"), 2u);
  EXPECT_EQ(count_occurrences("", "{"), 0u);
}

// One insertion of the block "B\n" at the first line holding "@".
struct InsertionCase {
  const char* name;
  std::string_view text;
  LinesCopied copied;
  std::string_view expected;
};

class Insertion : public testing::TestWithParam<InsertionCase> {};

TEST_P(Insertion, PlacesTheBlock) {
  const InsertionCase& c = GetParam();
  const Lines lines = split_lines(c.text);
  const auto anchor = find_anchor_line(lines, "@", kNoInterrupt);
  ASSERT_TRUE(anchor.has_value());
  EXPECT_EQ(join(insert_after_line(lines, *anchor, "B\n", c.copied)), c.expected);
}

// With kNone the block is glued to the anchor line in place of its newline. With kOne or kThree
// the following lines come first, then the block, then the same lines again: "@", "n", "r" becomes
// "@", "n", "B", "n", "r". An anchor on the last line has nothing to copy, which is accepted: kOne
// puts the block behind the anchor line, newline kept.
INSTANTIATE_TEST_SUITE_P(
    AfterTheAnchor, Insertion,
    testing::Values(InsertionCase{"line_strips_every_trailing_newline", "x\n@\nn\n", LinesCopied::kNone,
                                  "x\n@B\nn\n"},
                    InsertionCase{"line_last_without_newline", "@", LinesCopied::kNone, "@B\n"},
                    InsertionCase{"one_repeats_the_next_line", "@\nn\nr\n", LinesCopied::kOne,
                                  "@\nn\nB\nn\nr\n"},
                    InsertionCase{"one_on_the_last_line", "x\n@\n", LinesCopied::kOne, "x\n@\nB\n"},
                    InsertionCase{"three_repeats_three_lines", "@\n1\n2\n3\n", LinesCopied::kThree,
                                  "@\n1\n2\n3\nB\n1\n2\n3\n"},
                    InsertionCase{"three_on_the_last_line", "@", LinesCopied::kThree, "@B\n"},
                    InsertionCase{"first_anchor_line_only", "a@\nn\n@\n", LinesCopied::kOne,
                                  "a@\nn\nB\nn\n@\n"}),
    [](const testing::TestParamInfo<InsertionCase>& info) { return std::string(info.param.name); });

// Three copied lines are all or nothing: one or two lines after the anchor are an error, while
// none at all is the accepted last-line case above.
TEST(Insertion, ThreeLinesWithOnlyOneOrTwoFollowingThrows) {
  for (std::string_view text : {"@\n1\n", "@\n1\n2"}) {
    EXPECT_THROW(insert_after_line(split_lines(text), 0, "B", LinesCopied::kThree), MissingFollowingLine)
        << text;
  }
  // apply_step hands this text on as the step's error, and it ends up in the line printed for a
  // failed step.
  EXPECT_STREQ(MissingFollowingLine().what(), "list index out of range");
}

// The result is the zero-based index of the first line containing the anchor. An empty anchor is
// in every line, so it gives 0; one that runs across a line break matches nothing, because each
// line is searched by itself.
TEST(Insertion, AnchorSearch) {
  const Lines lines = split_lines("a\nbc\nbc\n");
  EXPECT_EQ(find_anchor_line(lines, "c", kNoInterrupt), 1u);
  EXPECT_EQ(find_anchor_line(lines, "", kNoInterrupt), 0u);
  EXPECT_EQ(find_anchor_line(lines, "c\n", kNoInterrupt), 1u);
  EXPECT_EQ(find_anchor_line(lines, "a\nb", kNoInterrupt), std::nullopt);
}

// The markers are captured by value, so the returned test stays valid after the argument is gone.
// With an empty list no line matches.
MarkerTest holds_any(std::vector<std::string> markers) {
  return [markers](std::string_view line) {
    for (const std::string& marker : markers) {
      if (contains(line, marker)) return true;
    }
    return false;
  };
}

// A block takes in its marker line and ends with the line that brings the count of open delimiters
// to zero or below.
TEST(Removal, BlocksEndWhereTheirCountFallsToZeroOrBelow) {
  EXPECT_EQ(remove_blocks("k\n<div m>\n<div></div>\n</div>\nafter\n", holds_any({"m"}), kHtmlDivs, kNoInterrupt),
            "k\nafter\n");
  EXPECT_EQ(remove_blocks("<div m></div>\nnext\n", holds_any({"m"}), kHtmlDivs, kNoInterrupt), "next\n");
  // The marker line opens nothing, so the count is already 0 and the block is that one line.
  EXPECT_EQ(remove_blocks("m\n<div>\n</div>\n", holds_any({"m"}), kHtmlDivs, kNoInterrupt), "<div>\n</div>\n");
  // The count goes from 1 to -1 on the second line; going below zero ends the block just like
  // reaching zero.
  EXPECT_EQ(remove_blocks("<div m>\n</div></div>\nafter\n", holds_any({"m"}), kHtmlDivs, kNoInterrupt),
            "after\n");
  // A marker inside an open block starts the count afresh: "m {" and "{" reach 2, "n {" sets it to
  // 1, and the next "}" ends the block. Without the restart, "stays" would be removed too.
  EXPECT_EQ(remove_blocks("m {\n{\nn {\n}\nstays\n}\n", holds_any({"m", "n"}), kScriptBraces, kNoInterrupt),
            "stays\n}\n");
  // A block that is not closed runs to the end of the text.
  EXPECT_EQ(remove_blocks("keep\nm {\nnever closed\n", holds_any({"m"}), kScriptBraces, kNoInterrupt),
            "keep\n");
  EXPECT_EQ(remove_blocks("a {\n}\n", holds_any({}), kScriptBraces, kNoInterrupt), "a {\n}\n");
}

// The number and order of calls matter to the Python binding, whose marker test may draw from an
// iterator that each call uses up further.
TEST(Removal, AsksTheMarkerTestOncePerLineInOrder) {
  std::vector<std::string> asked;
  const MarkerTest record = [&asked](std::string_view line) {
    asked.emplace_back(line);
    return false;
  };
  remove_blocks("a\nb\nc", record, kHtmlDivs, kNoInterrupt);
  EXPECT_EQ(asked, (std::vector<std::string>{"a\n", "b\n", "c"}));
}

// What the check throws must leave remove_blocks, so that delete_blocks does not get as far as
// replacing the file.
TEST(Removal, InterruptCheckIsHonoured) {
  const InterruptCheck interrupt = [] { throw std::runtime_error("interrupted"); };
  EXPECT_THROW(remove_blocks("a\n", holds_any({}), kHtmlDivs, interrupt), std::runtime_error);
}

// A host with every anchor once and the lines the blocks expect after them.
std::string host_page() {
  return std::string("<select>\n") + std::string(kStrategyMenuAnchor) + "\n</select>\n" +
         std::string(kSettingsAnchor) + "\n</div>\n";
}

std::string host_scripts() {
  // Exactly three lines follow the scripts anchor, the number kThree has to copy; with one or two
  // fewer, both street steps would fail.
  return "function f() {\n    " + std::string(kStartupAnchor) + "\n}\nfunction g() {\n    if (a) {\n    } else {\n" +
         "        " + std::string(kScriptsAnchor) + "\n        }\n    });\n}\n";
}

TEST(InstallPlan, InsertsEveryBlockOnceThenFindsThemPresent) {
  const FilePlan page = plan_installation(host_page(), html_steps(), kNoInterrupt);
  ASSERT_EQ(page.steps.size(), 2u);
  EXPECT_TRUE(page.changed());
  EXPECT_FALSE(page.already_installed());
  EXPECT_NE(page.text.find(payload::kMenuEntry), std::string::npos);
  EXPECT_NE(page.text.find(payload::kSettingsForm), std::string::npos);

  const FilePlan scripts = plan_installation(host_scripts(), script_steps(), kNoInterrupt);
  // Both street scripts go in after the first scripts anchor, so the one inserted later, the
  // nine-street script, ends up in front.
  const std::size_t nine = scripts.text.find(payload::kNineStreets);
  const std::size_t five = scripts.text.find(payload::kFiveDoubleStreets);
  ASSERT_NE(nine, std::string::npos);
  ASSERT_NE(five, std::string::npos);
  EXPECT_LT(nine, five);

  for (const FilePlan& done : {page, scripts}) {
    // The number of steps tells the two plans apart: the page has two, the scripts three.
    const FilePlan again =
        plan_installation(done.text, done.steps.size() == 2 ? html_steps() : script_steps(), kNoInterrupt);
    EXPECT_TRUE(again.already_installed());
    EXPECT_FALSE(again.changed());
    EXPECT_EQ(again.text, done.text);
  }
}

TEST(InstallPlan, EarlierNineStreetBlockIsReplacedWhereItStands) {
  // The scripts as release 0.1.0 installed them: the same steps with its block.
  std::array<InstallStep, 3> earlier_steps;
  // Both calls return a view of the same static array, so the two iterators form one valid range.
  std::copy(script_steps().begin(), script_steps().end(), earlier_steps.begin());
  // The earlier block is the code to insert here and earlier_code stays empty, so this step
  // inserts the old text instead of replacing it.
  earlier_steps[2] = {payload::kEarlierNineStreets, kScriptsAnchor, LinesCopied::kThree};
  const std::string earlier = plan_installation(host_scripts(), earlier_steps, kNoInterrupt).text;
  ASSERT_NE(earlier.find(payload::kEarlierNineStreets), std::string::npos);

  const FilePlan updated = plan_installation(earlier, script_steps(), kNoInterrupt);
  ASSERT_EQ(updated.steps.size(), 3u);
  EXPECT_EQ(updated.steps[0].outcome, StepOutcome::kAlreadyPresent);
  EXPECT_EQ(updated.steps[1].outcome, StepOutcome::kAlreadyPresent);
  EXPECT_EQ(updated.steps[2].outcome, StepOutcome::kReplaced);
  EXPECT_TRUE(updated.changed());
  EXPECT_FALSE(updated.already_installed());
  // The earlier block stood where the current one would go, with the same copied lines around it,
  // so updating gives the same text as a fresh installation.
  EXPECT_EQ(updated.text, plan_installation(host_scripts(), script_steps(), kNoInterrupt).text);
  EXPECT_TRUE(plan_installation(updated.text, script_steps(), kNoInterrupt).already_installed());
}

// Only "}" follows the scripts anchor, so both street steps fail, yet the start-up calls inserted
// before them stay in the text.
TEST(InstallPlan, MissingAnchorAndTooFewLinesChangeNothingOfTheirStep) {
  const std::string scripts = "    " + std::string(kStartupAnchor) + "\n" + std::string(kScriptsAnchor) + "\n}\n";
  const FilePlan plan = plan_installation(scripts, script_steps(), kNoInterrupt);
  ASSERT_EQ(plan.steps.size(), 3u);
  EXPECT_EQ(plan.steps[0].outcome, StepOutcome::kInserted);
  EXPECT_EQ(plan.steps[1].outcome, StepOutcome::kFailed);
  EXPECT_EQ(plan.steps[1].error, "list index out of range");
  EXPECT_EQ(plan.steps[2].outcome, StepOutcome::kFailed);
  EXPECT_EQ(plan.text, "    " + std::string(kStartupAnchor) + std::string(payload::kStartupCalls) +
                           std::string(kScriptsAnchor) + "\n}\n");

  const FilePlan page = plan_installation("nothing here\n", html_steps(), kNoInterrupt);
  EXPECT_EQ(page.steps[0].outcome, StepOutcome::kAnchorMissing);
  EXPECT_EQ(page.steps[1].outcome, StepOutcome::kAnchorMissing);
  // Changed and already installed are not opposites: with every anchor missing both are false, and
  // the installer then reports the steps without writing the file.
  EXPECT_FALSE(page.changed());
  EXPECT_FALSE(page.already_installed());
  EXPECT_EQ(page.text, "nothing here\n");
}

}  // namespace
}  // namespace zizer::installer
