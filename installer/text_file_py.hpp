// Reading and replacing a host file through the runtime's own text files
// (its default encoding, its newline translation, its error messages).
#pragma once

#include <nanobind/nanobind.h>

#include <string_view>
#include <vector>

namespace zizer::installer::py {

namespace nb = nanobind;

// The whole content of the file, as open(path, 'r').read() gives it.
nb::str read_text(nb::handle path);

// Replaces the file's content by `pieces` (UTF-8), written one after the
// other in text mode, as file.writelines() writes a list. The new content
// goes to a temporary file beside the file (beside the target of a symbolic
// link), which then takes the file's place with its permission bits; on any
// error, an interruption included, the temporary file is removed and the file
// keeps its old content byte for byte.
void replace_text(nb::handle path, const std::vector<std::string_view>& pieces);

}  // namespace zizer::installer::py
