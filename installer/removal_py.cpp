// The two removal operations. They catch nothing: every error reaches the
// caller, and the file keeps its old content.
#include <string>
#include <vector>

#include "installer/block_removal.hpp"
#include "installer/operations_py.hpp"
#include "installer/runtime_py.hpp"
#include "installer/text_file_py.hpp"

namespace zizer::installer::py {

using namespace nb::literals;

namespace {

// The markers of any iterable of str, taken once in their order (a str gives
// its characters).
std::vector<std::string> markers_of(nb::handle start_markers) {
  std::vector<std::string> markers;
  nb::object iterator = nb::steal(PyObject_GetIter(start_markers.ptr()));
  if (!iterator.is_valid()) throw nb::python_error();
  while (nb::object marker = nb::steal(PyIter_Next(iterator.ptr()))) {
    if (markers.size() % kLinesPerInterruptCheck == 0) interrupt_check()();
    markers.push_back(in_operand(marker));
  }
  if (PyErr_Occurred()) throw nb::python_error();
  return markers;
}

void delete_blocks(nb::handle file_path, nb::handle start_markers, BlockDelimiters delimiters) {
  const std::string text = utf8_of(read_text(file_path));
  // An empty file has no line to test the markers against.
  const std::vector<std::string> markers =
      text.empty() ? std::vector<std::string>{} : markers_of(start_markers);
  replace_text(file_path, remove_blocks(text, markers, delimiters, interrupt_check()));
}

template <const BlockDelimiters& delimiters>
void delete_blocks_by(nb::handle file_path, nb::handle start_markers) {
  delete_blocks(file_path, start_markers, delimiters);
}

}  // namespace

void init_removal(nb::module_& m) {
  m.def("delete_blocks_from_html_file", &delete_blocks_by<kHtmlDivs>, "file_path"_a,
        "start_markers"_a,
        "Removes every block that begins on a line containing one of start_markers and "
        "ends where the <div elements opened since then are closed.");
  m.def("delete_blocks_from_js_file", &delete_blocks_by<kScriptBraces>, "file_path"_a,
        "start_markers"_a,
        "Removes every block that begins on a line containing one of start_markers and "
        "ends where the braces opened since then are closed.");
}

}  // namespace zizer::installer::py
