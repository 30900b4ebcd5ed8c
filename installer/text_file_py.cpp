#include "installer/text_file_py.hpp"

#include "installer/runtime_py.hpp"

namespace zizer::installer::py {

using namespace nb::literals;

namespace {

nb::object builtin_open() { return nb::module_::import_("builtins").attr("open"); }

// Closes `file` while an error is on its way out: a second error from the
// close would only hide the first.
void close_quietly(nb::handle file) noexcept {
  try {
    file.attr("close")();
  } catch (const nb::python_error&) {
  }
}

void remove_quietly(nb::handle os, nb::handle path) noexcept {
  try {
    os.attr("unlink")(path);
  } catch (const nb::python_error&) {
  }
}

// Writes `pieces` to the open descriptor `fd` as a text file, flushed to
// disk; the descriptor is closed in any case.
void write_descriptor(nb::handle os, nb::handle fd, const std::vector<std::string_view>& pieces) {
  nb::object file;
  try {
    file = builtin_open()(fd, "w");
  } catch (...) {
    try {
      os.attr("close")(fd);
    } catch (const nb::python_error&) {
    }
    throw;
  }
  try {
    nb::list texts;
    for (std::string_view piece : pieces) texts.append(str_of_utf8(piece));
    file.attr("writelines")(texts);
    file.attr("flush")();
    os.attr("fsync")(file.attr("fileno")());
  } catch (...) {
    close_quietly(file);
    throw;
  }
  file.attr("close")();
}

}  // namespace

nb::str read_text(nb::handle path) {
  nb::object file = builtin_open()(path, "r");
  nb::object text;
  try {
    text = file.attr("read")();
  } catch (...) {
    close_quietly(file);
    throw;
  }
  file.attr("close")();
  if (!PyUnicode_Check(text.ptr())) {
    PyErr_Format(PyExc_TypeError, "read() returned %.100s, not str",
                 Py_TYPE(text.ptr())->tp_name);
    throw nb::python_error();
  }
  return nb::borrow<nb::str>(text);
}

void replace_text(nb::handle path, const std::vector<std::string_view>& pieces) {
  nb::module_ os = nb::module_::import_("os");
  nb::object os_path = os.attr("path");
  // Opening for appending writes nothing; it fails, with the runtime's own
  // message, where writing the file in place would fail.
  builtin_open()(path, "a").attr("close")();
  nb::object target = os_path.attr("realpath")(os.attr("fsdecode")(path));
  nb::object folder = os_path.attr("dirname")(target);
  nb::str prefix = nb::str(".{}.").format(os_path.attr("basename")(target));
  nb::object temporary = nb::module_::import_("tempfile").attr("mkstemp")(
      "suffix"_a = ".tmp", "prefix"_a = prefix, "dir"_a = folder);
  nb::object temp_path = temporary[1];
  try {
    write_descriptor(os, temporary[0], pieces);
    const nb::object mode = nb::module_::import_("stat").attr("S_IMODE")(
        os.attr("stat")(target).attr("st_mode"));
    os.attr("chmod")(temp_path, mode);
    os.attr("replace")(temp_path, target);
  } catch (...) {
    remove_quietly(os, temp_path);
    throw;
  }
}

}  // namespace zizer::installer::py
