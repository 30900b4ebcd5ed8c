// Host-runtime helpers of the installer's binding: text conversion, printing,
// interrupts and the runtime's own error texts.
#pragma once

#include <nanobind/nanobind.h>

#include <string>
#include <string_view>

#include "installer/text_lines.hpp"

namespace zizer::installer::py {

namespace nb = nanobind;

// The UTF-8 bytes of a str (lone surrogates pass through, so every str
// converts and converts back unchanged).
std::string utf8_of(nb::handle text);
nb::str str_of_utf8(std::string_view text);

// The text a str gives to `... in line`; TypeError with the runtime's message
// for any other value.
std::string in_operand(nb::handle value);

// The text a str gives to file.write(); TypeError with the runtime's message
// for any other value.
std::string write_argument(nb::handle value);

// str(value) and format(value, ''), as UTF-8.
std::string str_text(nb::handle value);
std::string format_text(nb::handle value);

// print(line) through the runtime's print, so to the current sys.stdout.
void print_line(std::string_view line);

// Raises a pending KeyboardInterrupt (or other signal handler error).
const InterruptCheck& interrupt_check();

// Whether a caught Python error is of the ordinary error class (Exception),
// as opposed to an interruption by the user or an exit request.
bool is_ordinary(const nb::python_error& error);

}  // namespace zizer::installer::py
