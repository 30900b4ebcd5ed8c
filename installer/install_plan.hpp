// The installation of the strategy into one host file, computed in memory:
// every step works on the result of the step before, a block that the file
// already holds is not inserted again, and a block that the file holds in an
// earlier release's text is replaced by the current one where it stands.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "installer/anchor_insertion.hpp"
#include "installer/text_lines.hpp"

namespace zizer::installer {

// One insertion of the run: `code` after the first line holding `anchor`.
// `earlier_code`, if not empty, is the block as an earlier release inserted
// it: its first occurrence in the file is replaced by `code`.
struct InstallStep {
  std::string_view code;
  std::string_view anchor;
  LinesCopied copied;
  std::string_view earlier_code = {};
};

// The anchors of the host's files.
inline constexpr std::string_view kStrategyMenuAnchor =
    "<option value=\"Lantern Sweep\">Lantern Sweep</option> ";
inline constexpr std::string_view kSettingsAnchor =
    "                                        <input type=\"number\" "
    "id=\"kestrelPick_center_input\" name=\"kestrelPick_center\" placeholder=\"Your pick\" "
    "min=\"1\" max=\"36\">";
inline constexpr std::string_view kStartupAnchor = "toggleMosaicOptions();";
inline constexpr std::string_view kScriptsAnchor = "kestrelPickInput.value = \"\";";

// The steps for index.html and for scripts.js, in their order.
std::span<const InstallStep> html_steps();
std::span<const InstallStep> script_steps();

// What became of one step.
enum class StepOutcome {
  kInserted,
  kReplaced,        // the file held the earlier block: the block took its place
  kAlreadyPresent,  // the file holds the block: not inserted again
  kAnchorMissing,
  kFailed,          // `error` tells why; the step changed nothing
};

struct StepResult {
  StepOutcome outcome;
  std::string error;
};

struct FilePlan {
  std::string text;                // the file's content after all steps
  std::vector<StepResult> steps;   // one per step, in order
  bool changed() const;            // some step inserted or replaced its block
  bool already_installed() const;  // every block was there already
};

FilePlan plan_installation(std::string_view text, std::span<const InstallStep> steps,
                           const InterruptCheck& check_interrupt);

}  // namespace zizer::installer
