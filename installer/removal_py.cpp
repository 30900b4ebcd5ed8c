// The two removal operations. They catch nothing: every error reaches the
// caller, and the file keeps its old content.
#include <string>
#include <string_view>

#include "installer/block_removal.hpp"
#include "installer/operations_py.hpp"
#include "installer/runtime_py.hpp"
#include "installer/text_file_py.hpp"

namespace zizer::installer::py {

using namespace nb::literals;

namespace {

// Whether `line` holds one of `start_markers`: the markers are taken anew
// from the collection for every line and tried in order until one is in the
// line, with the runtime's own `in` (a str collection gives its characters,
// an iterator is used up by the first line that does not stop it early).
bool holds_marker(nb::handle start_markers, std::string_view line) {
  const nb::str text = str_of_utf8(line);
  nb::object iterator = nb::steal(PyObject_GetIter(start_markers.ptr()));
  if (!iterator.is_valid()) throw nb::python_error();
  while (nb::object marker = nb::steal(PyIter_Next(iterator.ptr()))) {
    const int found = PySequence_Contains(text.ptr(), marker.ptr());
    if (found < 0) throw nb::python_error();
    if (found == 1) return true;
  }
  if (PyErr_Occurred()) throw nb::python_error();
  return false;
}

void delete_blocks(nb::handle file_path, nb::handle start_markers, BlockDelimiters delimiters) {
  const std::string text = utf8_of(read_text(file_path));
  const MarkerTest test = [start_markers](std::string_view line) {
    return holds_marker(start_markers, line);
  };
  const std::string kept = remove_blocks(text, test, delimiters, interrupt_check());
  replace_text(file_path, {kept});
}

template <const BlockDelimiters& delimiters>
void delete_blocks_by(nb::handle file_path, nb::handle start_markers) {
  delete_blocks(file_path, start_markers, delimiters);
}

}  // namespace

void init_removal(nb::module_& m) {
  m.def("delete_blocks_from_html_file", &delete_blocks_by<kHtmlDivs>, "file_path"_a.none(),
        "start_markers"_a.none(),
        "Removes every block that begins on a line containing one of start_markers and "
        "ends where the <div elements opened since then are closed.");
  m.def("delete_blocks_from_js_file", &delete_blocks_by<kScriptBraces>, "file_path"_a.none(),
        "start_markers"_a.none(),
        "Removes every block that begins on a line containing one of start_markers and "
        "ends where the braces opened since then are closed.");
}

}  // namespace zizer::installer::py
