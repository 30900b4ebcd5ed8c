// The three insertion operations. Each catches the ordinary errors of its own
// work and reports them as one printed line; it always returns None.
#include <optional>
#include <string>

#include "installer/anchor_insertion.hpp"
#include "installer/messages.hpp"
#include "installer/operations_py.hpp"
#include "installer/runtime_py.hpp"
#include "installer/text_file_py.hpp"

namespace zizer::installer::py {

using namespace nb::literals;

namespace {

// Reads the whole file, finds the anchor, builds the pieces and only then calls replace_text, so
// an error in an earlier step leaves the file unwritten.
void insert_block(nb::handle file_path, nb::handle code_to_add, nb::handle target_line,
                  LinesCopied copied) {
  try {
    const std::string text = utf8_of(read_text(file_path));
    const std::vector<std::string_view> lines = split_lines(text);
    std::optional<std::size_t> anchor_index;
    // A file without lines skips the conversion of target_line and goes straight to the message
    // for a missing anchor.
    if (!lines.empty()) {
      anchor_index = find_anchor_line(lines, in_operand(target_line), interrupt_check());
    }
    if (!anchor_index) {
      print_line(anchor_missing_message(format_text(target_line)));
      return;
    }
    // Converted only once the anchor is found, so a bad code_to_add goes unreported when the
    // anchor is missing.
    const std::string code = write_argument(code_to_add);
    // The pieces are views into text and code, which both live until this call returns.
    replace_text(file_path, insert_after_line(lines, *anchor_index, code, copied));
  } catch (const nb::python_error& error) {
    // nb::python_error is itself a std::exception, so its handler must come first. Errors that
    // is_ordinary rejects go on to the caller.
    if (!is_ordinary(error)) throw;
    print_line(error_message(str_text(error.value())));
  } catch (const std::exception& error) {
    // MissingFollowingLine ends here and prints "An error occurred: list index out of range".
    print_line(error_message(error.what()));
  }
}

// Fixing the mode at compile time gives each operation its own function with just the three host
// arguments.
template <LinesCopied copied>
void insert_block_as(nb::handle file_path, nb::handle code_to_add, nb::handle target_line) {
  insert_block(file_path, code_to_add, target_line, copied);
}

}  // namespace

void init_insertion(nb::module_& m) {
  // none() lets None through to insert_block instead of having it refused at the call.
  m.def("add_code_after_line", &insert_block_as<LinesCopied::kNone>, "file_path"_a.none(),
        "code_to_add"_a.none(), "target_line"_a.none(),
        "Inserts code_to_add right after the first line that contains target_line, "
        "joined to that line in place of its newline.");
  m.def("add_code_after_two_lines", &insert_block_as<LinesCopied::kOne>, "file_path"_a.none(),
        "code_to_add"_a.none(), "target_line"_a.none(),
        "Inserts code_to_add after the line that follows the first line containing "
        "target_line, and repeats that following line after it.");
  m.def("add_code_after_three_lines", &insert_block_as<LinesCopied::kThree>, "file_path"_a.none(),
        "code_to_add"_a.none(), "target_line"_a.none(),
        "Inserts code_to_add after the three lines that follow the first line containing "
        "target_line, and repeats those three lines after it.");
}

}  // namespace zizer::installer::py
