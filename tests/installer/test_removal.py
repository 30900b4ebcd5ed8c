"""The two removal operations: blocks, counting, markers, errors."""

import contextlib
import os

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import plain_algorithms
from host_files import written

HTML = "delete_blocks_from_html_file"
JS = "delete_blocks_from_js_file"


def lines(*texts):
    return "".join(text + "\n" for text in texts)


@pytest.mark.parametrize(
    ("operation", "content", "markers", "expected"),
    [
        pytest.param(
            HTML,
            lines("before", '<div id="zizer">', "  <div>a</div>", "  <div>", "  </div>", "  <div>b</div>", "</div>", "after"),
            ['id="zizer"'], lines("before", "after"), id="balanced-divs-end-at-the-closing-line"),
        pytest.param(
            HTML, lines("a", '<div id="x">one line</div>', "<div>kept</div>"), ['id="x"'],
            lines("a", "<div>kept</div>"), id="marker-line-that-closes-itself"),
        pytest.param(
            HTML, lines("<!-- zizer settings -->", "<div>", "</div>"), ["zizer settings"],
            lines("<div>", "</div>"), id="marker-line-without-div-goes-alone"),
        pytest.param(
            HTML, lines("<div marker>", "x", "</div></div>", "after"), ["marker"], lines("after"),
            id="count-below-zero-ends-the-block"),
        pytest.param(
            HTML, lines("<div m1>", "<div>", "<div m2>", "</div>", "still open before", "</div>", "tail"),
            ["m1", "m2"], lines("still open before", "</div>", "tail"), id="second-marker-restarts-the-count"),
        pytest.param(
            HTML, lines("keep", "<div m>", "<div>", "</div>", "never closed"), ["m"], lines("keep"),
            id="unclosed-block-runs-to-the-end"),
        pytest.param(
            HTML, lines("<div m><div>", "</div></div><div>", "</div>", "after"), ["m"], lines("after"),
            id="several-per-line-counted"),
        pytest.param(
            HTML, lines("<divm>", "</div>", "after"), ["m"], lines("after"), id="div-prefix-counts-as-an-opening"),
        pytest.param(
            JS,
            lines("var a = 1;", "function toggleFiveDSOVOptions() {", "    if (x) {", "        y();", "    }", "}", "rest();"),
            ["function toggleFiveDSOVOptions() {"], lines("var a = 1;", "rest();"), id="script-function"),
        pytest.param(
            JS, lines("function f() {", "    var s = '{';", "    g();", "}", "}", "rest();"), ["function f"],
            lines("rest();"), id="brace-in-a-string-counts"),
        pytest.param(
            JS, lines("function f() {", "    var t = `}`;", "    g();", "}"), ["function f"],
            lines("    g();", "}"), id="brace-in-a-template-counts"),
        pytest.param(
            JS, lines("a {", "b", "c }", "d {", "e }"), ["a", "d"], "", id="one-block-after-another"),
        pytest.param(
            JS, lines("xyz {", "}", "keep"), "zq", lines("keep"), id="a-text-is-a-collection-of-characters"),
        pytest.param(JS, lines("a {", "}"), [], lines("a {", "}"), id="no-markers-nothing-removed"),
        pytest.param(JS, "", [5], "", id="empty-file-asks-no-marker"),
        pytest.param(HTML, "<div m>\r\n</div>\r\nafter\r", ["m"], "after\n", id="any-line-end-reads-as-newline"),
    ],
)
def test_removal_drops_the_blocks(installer, tmp_path, capsys, operation, content, markers, expected):
    path = tmp_path / "page.txt"
    path.write_bytes(content.encode())
    assert getattr(installer, operation)(str(path), markers) is None
    assert path.read_bytes() == written(expected.encode())
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("operation", [HTML, JS])
def test_empty_markers_still_rewrite_the_file_with_the_platform_line_ends(installer, tmp_path, operation):
    path = tmp_path / "page.txt"
    path.write_bytes(b"one\r\ntwo\rthree")
    getattr(installer, operation)(str(path), ())
    assert path.read_bytes() == f"one{os.linesep}two{os.linesep}three".encode()


def test_markers_come_from_the_collection_anew_for_each_line(installer, tmp_path):
    path = tmp_path / "page.txt"
    path.write_text(lines("a {", "}", "b {", "}", "a {", "}"))
    installer.delete_blocks_from_js_file(str(path), iter(["a"]))
    # The iterator is used up by the first line; no later line sees "a".
    assert path.read_text() == lines("b {", "}", "a {", "}")


def runtime_error(action):
    try:
        action()
    except Exception as error:
        return type(error), str(error)
    raise AssertionError("the action did not fail")


@pytest.mark.parametrize("operation", [HTML, JS])
@pytest.mark.parametrize(
    ("content", "markers", "same_as"),
    [
        pytest.param("a\nb\n", ["a", 5], lambda: 5 in "b\n", id="marker-not-text-when-reached"),
        pytest.param("a\n", None, lambda: iter(None), id="markers-none"),
        pytest.param("a\n", 7, lambda: iter(7), id="markers-not-a-collection"),
        pytest.param("a\n", [b"a"], lambda: b"a" in "a\n", id="bytes-marker"),
    ],
)
def test_errors_reach_the_caller_and_leave_the_file(installer, tmp_path, capsys, operation, content, markers, same_as):
    path = tmp_path / "page.txt"
    path.write_text(content)
    kind, message = runtime_error(same_as)
    with pytest.raises(kind) as raised:
        getattr(installer, operation)(str(path), markers)
    assert str(raised.value) == message
    assert path.read_text() == content
    assert capsys.readouterr().out == ""


def test_a_marker_after_the_one_that_matched_is_never_tried(installer, tmp_path):
    path = tmp_path / "page.txt"
    path.write_text(lines("a {", "a }", "after a"))
    installer.delete_blocks_from_js_file(str(path), ["a", 5])
    assert path.read_text() == ""


@pytest.mark.parametrize("operation", [HTML, JS])
def test_read_errors_reach_the_caller(installer, tmp_path, operation):
    undecodable = tmp_path / "latin.txt"
    undecodable.write_bytes(b"<div m>\xff\n")
    for path in (tmp_path / "missing.txt", undecodable, tmp_path):
        def read():
            with open(path) as file:
                file.read()

        kind, message = runtime_error(read)
        with pytest.raises(kind) as raised:
            getattr(installer, operation)(str(path), ["m"])
        assert str(raised.value) == message
    assert undecodable.read_bytes() == b"<div m>\xff\n"


def test_keyword_arguments_and_argument_count(installer, tmp_path):
    path = tmp_path / "page.txt"
    path.write_text(lines("<div m>", "</div>", "kept"))
    installer.delete_blocks_from_html_file(start_markers=["m"], file_path=path)
    assert path.read_text() == lines("kept")
    with pytest.raises(TypeError, match="delete_blocks_from_js_file"):
        installer.delete_blocks_from_js_file(str(path))


html_lines = st.lists(
    st.sampled_from(["<div", "</div>", "<div m>", "m", "x", "", " ", "\r", "é", "</div></div>", "<div<div"]), max_size=4
).map("".join)
js_lines = st.lists(st.sampled_from(["{", "}", "m", "x", "", "\r", "{}", "}}", "é"]), max_size=4).map("".join)


@settings(max_examples=150, deadline=None)
@given(
    data=st.data(),
    operation=st.sampled_from([HTML, JS]),
    markers=st.lists(st.sampled_from(["m", "x", "", "<div", "é", "zz"]), max_size=3),
)
def test_removal_agrees_with_the_plain_algorithm(installer, tmp_path_factory, data, operation, markers):
    content = "\n".join(data.draw(st.lists(html_lines if operation == HTML else js_lines, max_size=10)))
    folder = tmp_path_factory.mktemp("agree")
    ours, theirs = folder / "ours.txt", folder / "theirs.txt"
    for path in (ours, theirs):
        path.write_text(content, newline="")
    getattr(installer, operation)(str(ours), markers)
    with contextlib.redirect_stdout(None):
        plain_algorithms.delete(operation, str(theirs), markers)
    assert ours.read_bytes() == theirs.read_bytes()
