/*
 * Carries text between Python strings and UTF-8 std::string, and turns a failed C API call into a
 * thrown nb::python_error that carries the pending Python error. The functions that return
 * std::string all finish in utf8_of, while print_line goes the other way through str_of_utf8.
 * Callers must hold the interpreter lock.
 */
#include "installer/runtime_py.hpp"

namespace zizer::installer::py {

std::string utf8_of(nb::handle text) {
  // A lone U+D800 becomes the bytes ED A0 80, which a strict encoder would refuse; str_of_utf8
  // must use the same error handler to read them back.
  nb::object bytes = nb::steal(PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogatepass"));
  if (!bytes.is_valid()) throw nb::python_error();
  // The explicit size keeps text after an embedded NUL.
  return std::string(PyBytes_AS_STRING(bytes.ptr()),
                     static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr())));
}

nb::str str_of_utf8(std::string_view text) {
  PyObject* str = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()),
                                       "surrogatepass");
  if (str == nullptr) throw nb::python_error();
  return nb::steal<nb::str>(str);
}

namespace {

// `format` must hold exactly one string conversion, which receives the type's name.
[[noreturn]] void raise_type_error(const char* format, nb::handle value) {
  PyErr_Format(PyExc_TypeError, format, Py_TYPE(value.ptr())->tp_name);
  throw nb::python_error();
}

}  // namespace

std::string in_operand(nb::handle value) {
  if (!PyUnicode_Check(value.ptr())) {
    raise_type_error("'in <string>' requires string as left operand, not %.200s", value);
  }
  return utf8_of(value);
}

std::string write_argument(nb::handle value) {
  if (!PyUnicode_Check(value.ptr())) {
    // The runtime's argument check names None by itself, other values by type.
    if (value.is_none()) {
      PyErr_SetString(PyExc_TypeError, "write() argument must be str, not None");
      throw nb::python_error();
    }
    raise_type_error("write() argument must be str, not %.100s", value);
  }
  return utf8_of(value);
}

std::string str_text(nb::handle value) {
  nb::object text = nb::steal(PyObject_Str(value.ptr()));
  if (!text.is_valid()) throw nb::python_error();
  return utf8_of(text);
}

std::string format_text(nb::handle value) {
  nb::object text = nb::steal(PyObject_Format(value.ptr(), nullptr));
  if (!text.is_valid()) throw nb::python_error();
  return utf8_of(text);
}

void print_line(std::string_view line) {
  nb::module_::import_("builtins").attr("print")(str_of_utf8(line));
}

const InterruptCheck& interrupt_check() {
  static const InterruptCheck check = [] {
    // Python runs signal handlers in its main thread only; on other threads this raises nothing.
    if (PyErr_CheckSignals() != 0) throw nb::python_error();
  };
  return check;
}

bool is_ordinary(const nb::python_error& error) { return error.matches(PyExc_Exception); }

}  // namespace zizer::installer::py
