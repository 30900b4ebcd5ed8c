"""The binding layer's scan for C longs (32 bits on Windows): the repository
passes it, and a conversion planted in a copy of a binding file is reported
with its file and line."""

import pathlib
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCAN = ROOT / "scripts" / "check_long_width.py"
BINDING = pathlib.Path("strategy/table/selection_py.cpp")
PLANT_AFTER = 17  # the blank line after the namespace alias


def scan(root):
    return subprocess.run([sys.executable, SCAN, root], capture_output=True, text=True)


def test_the_binding_layer_holds_no_c_long():
    result = scan(ROOT)
    assert result.returncode == 0, result.stdout
    assert ", 0 C long(s)" in result.stdout


def planted(tmp_path, line):
    """A copy of a binding file with `line` after line PLANT_AFTER."""
    lines = (ROOT / BINDING).read_text(encoding="utf-8").splitlines(keepends=True)
    lines.insert(PLANT_AFTER, line + "\n")
    copy = tmp_path / BINDING
    copy.parent.mkdir(parents=True)
    copy.write_text("".join(lines), encoding="utf-8")
    return tmp_path


@pytest.mark.parametrize("line, what", [
    ("const long n = PyLong_AsLong(value.ptr());", "PyLong_AsLong converts"),
    ("const long n = PyLong_AsLong(value.ptr());", "C type 'long'"),
    ("int o; auto n = PyLong_AsLongAndOverflow(v, &o);", "PyLong_AsLongAndOverflow converts"),
    ("auto n = PyLong_AsUnsignedLongMask(v);", "PyLong_AsUnsignedLongMask converts"),
    ("PyObject* o = PyLong_FromLong(n);", "PyLong_FromLong converts"),
    ("PyObject* o = PyLong_FromUnsignedLong(n);", "PyLong_FromUnsignedLong converts"),
    ("auto n = PyOS_strtol(text, nullptr, 10);", "PyOS_strtol converts"),
    ("auto n = PyOS_strtoul(text, nullptr, 10);", "PyOS_strtoul converts"),
    ("auto n = nb::cast<long>(value);", "C type 'long'"),
    ("auto n = static_cast<unsigned long>(x);", "C type 'unsigned long'"),
    ("long int n = 0;", "C type 'long'"),
    ("unsigned\tlong mask = 0;", "C type 'unsigned long'"),
])
def test_a_planted_conversion_is_reported_with_file_and_line(tmp_path, line, what):
    result = scan(planted(tmp_path, line))
    assert result.returncode == 1
    assert f"{BINDING.as_posix()}:{PLANT_AFTER + 1}: {what}" in result.stdout


@pytest.mark.parametrize("line", [
    "long long n = PyLong_AsLongLong(v);",
    "unsigned long long n = PyLong_AsUnsignedLongLong(v);",
    "int o; long long n = PyLong_AsLongLongAndOverflow(v, &o);",
    "long double x = 0;",
    "std::int64_t longest = 0, belong = 0;",
    "// a long comment on PyLong_AsLong",
    "/* unsigned long */ int n = 0;",
    'const char* doc = "a long text naming PyLong_FromLong";',
    'const char* doc = R"(a long "raw" text)";',
    "char c = 'l';",
])
def test_what_is_not_a_c_long_passes(tmp_path, line):
    result = scan(planted(tmp_path, line))
    assert result.returncode == 0, result.stdout


def test_any_folder_with_a_nanobind_source_is_scanned_and_the_cores_are_not(tmp_path):
    (tmp_path / "casino").mkdir()
    (tmp_path / "casino" / "wheel_module.cpp").write_text(
        "#include <nanobind/nanobind.h>\nlong spins = 0;\n", encoding="utf-8")
    (tmp_path / "casino" / "wheel.cpp").write_text("long draws = 0;\n", encoding="utf-8")
    (tmp_path / "build").mkdir()
    shutil.copy(tmp_path / "casino" / "wheel_module.cpp", tmp_path / "build" / "copy_py.cpp")
    result = scan(tmp_path)
    assert result.returncode == 1
    assert result.stdout.splitlines()[:-1] == [
        "casino/wheel_module.cpp:2: C type 'long' (32 bits on Windows)"]
