// Registration of the installer's published operations.
#pragma once

#include <nanobind/nanobind.h>

namespace zizer::installer::py {

// add_code_after_line, add_code_after_two_lines, add_code_after_three_lines.
void init_insertion(nanobind::module_& m);

// delete_blocks_from_html_file, delete_blocks_from_js_file.
void init_removal(nanobind::module_& m);

// The installation that the module's import performs: sets base_path,
// file_path_html and file_path_js and installs the blocks there.
void run_installation(nanobind::module_& m);

}  // namespace zizer::installer::py
