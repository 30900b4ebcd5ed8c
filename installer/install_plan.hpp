// The installation of the strategy into one host file, computed in memory:
// every step works on the result of the step before, and a block that the
// file already holds is not inserted again.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "installer/anchor_insertion.hpp"
#include "installer/text_lines.hpp"

namespace zizer::installer {

// One insertion of the run: `code` after the first line holding `anchor`.
struct InstallStep {
  std::string_view code;
  std::string_view anchor;
  LinesCopied copied;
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
  bool changed() const;            // some step inserted its block
  bool already_installed() const;  // every block was there already
};

FilePlan plan_installation(std::string_view text, std::span<const InstallStep> steps,
                           const InterruptCheck& check_interrupt);

}  // namespace zizer::installer
