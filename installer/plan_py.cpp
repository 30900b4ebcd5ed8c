/*
 * Lets Python ask what an installation would do to a text without touching a file. The file name
 * picks the step list, plan_installation runs it on a copy of the text, and only the outcomes with
 * their anchors are returned; the resulting text is dropped.
 */
#include "installer/plan_py.hpp"

#include <nanobind/stl/pair.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "installer/install_plan.hpp"

namespace zizer::py {

namespace {

namespace nb = nanobind;
namespace in = zizer::installer;
using namespace nb::literals;

// These words are what Python callers receive and the docstring below lists them, so they must
// change together.
const char* outcome_word(in::StepOutcome outcome) {
  switch (outcome) {
    case in::StepOutcome::kInserted:
      return "inserted";
    case in::StepOutcome::kReplaced:
      return "replaced";
    case in::StepOutcome::kAlreadyPresent:
      return "already present";
    case in::StepOutcome::kAnchorMissing:
      return "anchor missing";
    case in::StepOutcome::kFailed:
      break;
  }
  return "failed";
}

// Names are compared exactly, without a path; any other name raises ValueError before planning
// starts.
std::span<const in::InstallStep> steps_of(const std::string& file) {
  if (file == "index.html") return in::html_steps();
  if (file == "scripts.js") return in::script_steps();
  throw nb::value_error(("no installation steps for '" + file + "'").c_str());
}

// (outcome, anchor) for each step of `file` on `text`, in the installer's order.
std::vector<std::pair<std::string, std::string>> install_plan(const std::string& file,
                                                              const std::string& text) {
  const std::span<const in::InstallStep> steps = steps_of(file);
  // A pending signal such as Ctrl+C leaves the plan as a Python exception.
  const in::FilePlan plan = in::plan_installation(text, steps, [] {
    if (PyErr_CheckSignals() != 0) throw nb::python_error();
  });
  std::vector<std::pair<std::string, std::string>> outcomes;
  // The plan holds one result for each step, failed ones included, so one index serves both lists.
  for (std::size_t i = 0; i < steps.size(); ++i)
    outcomes.emplace_back(outcome_word(plan.steps[i].outcome), std::string(steps[i].anchor));
  return outcomes;
}

}  // namespace

void bind_install_plan(nb::module_& m) {
  m.def("install_plan", &install_plan, "file"_a, "text"_a,
        "What each of the installer's steps for the host file `file` (index.html or "
        "scripts.js) would make of its text: (outcome, anchor) pairs in the installer's order, "
        "the outcome 'inserted', 'replaced', 'already present', 'anchor missing' or 'failed'.");
}

}  // namespace zizer::py
