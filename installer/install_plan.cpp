#include "installer/install_plan.hpp"

#include <algorithm>
#include <array>

#include "installer/payload.hpp"

namespace zizer::installer {

namespace {

StepResult apply_step(std::string& text, const InstallStep& step,
                      const InterruptCheck& check_interrupt) {
  if (contains(text, step.code)) return {StepOutcome::kAlreadyPresent, {}};
  if (!step.earlier_code.empty()) {
    const std::size_t at = text.find(step.earlier_code);
    if (at != std::string::npos) {
      text.replace(at, step.earlier_code.size(), step.code);
      return {StepOutcome::kReplaced, {}};
    }
  }
  const std::vector<std::string_view> lines = split_lines(text);
  const auto anchor_index = find_anchor_line(lines, step.anchor, check_interrupt);
  if (!anchor_index) return {StepOutcome::kAnchorMissing, {}};
  try {
    std::string inserted = join(insert_after_line(lines, *anchor_index, step.code, step.copied));
    text = std::move(inserted);
  } catch (const MissingFollowingLine& error) {
    return {StepOutcome::kFailed, error.what()};
  }
  return {StepOutcome::kInserted, {}};
}

}  // namespace

// The strategy's menu entry follows the "Lantern Sweep" entry; its settings
// follow the line after the "kestrelPick" input.
std::span<const InstallStep> html_steps() {
  static const std::array<InstallStep, 2> steps{{
      {payload::kMenuEntry, kStrategyMenuAnchor, LinesCopied::kNone},
      {payload::kSettingsForm, kSettingsAnchor, LinesCopied::kOne},
  }};
  return steps;
}

// The start-up calls follow the host's own; the nine-street script goes in
// after the five-double-street script, into the first copy of the three
// lines, so it ends up in front of it; the nine-street script of release
// 0.1.0 is replaced where it stands.
std::span<const InstallStep> script_steps() {
  static const std::array<InstallStep, 3> steps{{
      {payload::kStartupCalls, kStartupAnchor, LinesCopied::kNone},
      {payload::kFiveDoubleStreets, kScriptsAnchor, LinesCopied::kThree},
      {payload::kNineStreets, kScriptsAnchor, LinesCopied::kThree, payload::kEarlierNineStreets},
  }};
  return steps;
}

bool FilePlan::changed() const {
  return std::any_of(steps.begin(), steps.end(), [](const StepResult& s) {
    return s.outcome == StepOutcome::kInserted || s.outcome == StepOutcome::kReplaced;
  });
}

bool FilePlan::already_installed() const {
  return std::all_of(steps.begin(), steps.end(), [](const StepResult& s) {
    return s.outcome == StepOutcome::kAlreadyPresent;
  });
}

FilePlan plan_installation(std::string_view text, std::span<const InstallStep> steps,
                           const InterruptCheck& check_interrupt) {
  FilePlan plan{std::string(text), {}};
  for (const InstallStep& step : steps) {
    plan.steps.push_back(apply_step(plan.text, step, check_interrupt));
  }
  return plan;
}

}  // namespace zizer::installer
