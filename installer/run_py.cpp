// The installation that importing the module performs. Each host file is read
// once, gets all of its insertions in memory and is replaced once; a block
// that the file already holds is not inserted again, one that it holds in an
// earlier release's text is replaced in place.
#include <optional>
#include <span>
#include <string>

#include "installer/install_plan.hpp"
#include "installer/messages.hpp"
#include "installer/operations_py.hpp"
#include "installer/runtime_py.hpp"
#include "installer/text_file_py.hpp"

namespace zizer::installer::py {

namespace {

// The folder of the host's files: the unpacking folder of a host that runs
// from a self-unpacking package, otherwise the folder of this module's file.
nb::object base_folder(nb::module_& m) {
  nb::module_ sys = nb::module_::import_("sys");
  if (nb::hasattr(sys, "_MEIPASS")) return sys.attr("_MEIPASS");
  nb::object os_path = nb::module_::import_("os").attr("path");
  return os_path.attr("dirname")(os_path.attr("abspath")(m.attr("__file__")));
}

// Prints what became of each step, once the file is written (or could not be:
// then `write_error` is the error's text).
void report_steps(const FilePlan& plan, std::span<const InstallStep> steps,
                  const std::optional<std::string>& write_error) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const StepResult& result = plan.steps[i];
    switch (result.outcome) {
      case StepOutcome::kInserted:
      case StepOutcome::kReplaced:
        if (write_error) print_line(error_message(*write_error));
        break;
      case StepOutcome::kAnchorMissing:
        print_line(anchor_missing_message(steps[i].anchor));
        break;
      case StepOutcome::kFailed:
        print_line(error_message(result.error));
        break;
      case StepOutcome::kAlreadyPresent:
        break;
    }
  }
}

void install_into(nb::handle file_path, std::span<const InstallStep> steps) {
  std::string text;
  try {
    text = utf8_of(read_text(file_path));
  } catch (const nb::python_error& error) {
    if (!is_ordinary(error)) throw;
    // Every step of the file fails alike.
    const std::string line = error_message(str_text(error.value()));
    for (std::size_t i = 0; i < steps.size(); ++i) print_line(line);
    return;
  }
  const FilePlan plan = plan_installation(text, steps, interrupt_check());
  if (plan.already_installed()) {
    print_line(already_installed_message(str_text(file_path)));
    return;
  }
  std::optional<std::string> write_error;
  if (plan.changed()) {
    try {
      replace_text(file_path, {plan.text});
    } catch (const nb::python_error& error) {
      if (!is_ordinary(error)) throw;
      write_error = str_text(error.value());
    }
  }
  report_steps(plan, steps, write_error);
}

}  // namespace

void run_installation(nb::module_& m) {
  nb::object os_path = nb::module_::import_("os").attr("path");
  nb::object base_path = base_folder(m);
  m.attr("base_path") = base_path;
  m.attr("file_path_html") = os_path.attr("join")(base_path, "index.html");
  m.attr("file_path_js") = os_path.attr("join")(base_path, "scripts.js");
  install_into(m.attr("file_path_html"), html_steps());
  install_into(m.attr("file_path_js"), script_steps());
}

}  // namespace zizer::installer::py
