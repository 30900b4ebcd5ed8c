"""The three insertion operations: line handling, messages, results."""

import builtins
import contextlib
import io
import os

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import plain_algorithms
from host_files import written

OPERATIONS = list(plain_algorithms.COPIED)
BLOCK = "\ntoggleFiveDSOVOptions();\ntoggleNineSOVOptions();\n"


@pytest.mark.parametrize(
    ("operation", "content", "anchor", "code", "expected"),
    [
        pytest.param(
            "add_code_after_line", "a\n    toggleMosaicOptions();\nnext\n", "toggleMosaicOptions();", BLOCK,
            "a\n    toggleMosaicOptions();\ntoggleFiveDSOVOptions();\ntoggleNineSOVOptions();\nnext\n",
            id="line-block-restores-the-newline"),
        pytest.param(
            "add_code_after_line", "a\nanchor", "anchor", "BLOCK", "a\nanchorBLOCK",
            id="line-last-line-without-newline"),
        pytest.param(
            "add_code_after_two_lines", "anchor\nnext\nrest\n", "anchor", "BLOCK\n",
            "anchor\nnext\nBLOCK\nnext\nrest\n", id="two-lines-repeats-the-next-line"),
        pytest.param(
            "add_code_after_two_lines", "a\nanchor\n", "anchor", "BLOCK\n", "a\nanchor\nBLOCK\n",
            id="two-lines-anchor-on-last-line"),
        pytest.param(
            "add_code_after_three_lines", "anchor\n1\n2\n3\nrest\n", "anchor", "BLOCK\n",
            "anchor\n1\n2\n3\nBLOCK\n1\n2\n3\nrest\n", id="three-lines-repeats-three-lines"),
        pytest.param(
            "add_code_after_three_lines", "a\nanchor", "anchor", "BLOCK\n", "a\nanchorBLOCK\n",
            id="three-lines-anchor-on-last-line"),
        pytest.param(
            "add_code_after_two_lines", "x anchor\nnext\nanchor\nnext2\n", "anchor", "B\n",
            "x anchor\nnext\nB\nnext\nanchor\nnext2\n", id="only-the-first-anchor-line"),
        pytest.param(
            "add_code_after_line", "first\nsecond\n", "", "\nB\n", "first\nB\nsecond\n",
            id="empty-anchor-matches-the-first-line"),
        pytest.param(
            "add_code_after_two_lines", "anchor\r\nnext\rrest\r\n", "anchor", "B\n",
            "anchor\nnext\nB\nnext\nrest\n", id="crlf-and-cr-read-as-newlines"),
        pytest.param(
            "add_code_after_line", "<option>x</option> \n", "</option> ", "\nB\n", "<option>x</option> \nB\n",
            id="anchor-with-trailing-space"),
    ],
)
def test_insertion_places_the_block(installer, tmp_path, capsys, operation, content, anchor, code, expected):
    path = tmp_path / "page.txt"
    path.write_bytes(content.encode())
    assert getattr(installer, operation)(str(path), code, anchor) is None
    assert path.read_bytes() == written(expected.encode())
    assert capsys.readouterr().out == ""


@pytest.mark.parametrize("operation", OPERATIONS)
@pytest.mark.parametrize(
    ("content", "anchor"),
    [
        pytest.param("<option>x</option>\n", "</option> ", id="trailing-space-absent-from-the-line"),
        pytest.param("  toggle();\r\nmore\r\n", "  Toggle();", id="case-counts-crlf-file"),
        pytest.param("", "anchor", id="empty-file"),
        pytest.param("abc\n", "  a b  ", id="spaces-quoted-exactly"),
    ],
)
def test_missing_anchor_is_reported_and_leaves_the_file(installer, tmp_path, capsys, operation, content, anchor):
    path = tmp_path / "page.txt"
    path.write_bytes(content.encode())
    getattr(installer, operation)(str(path), "BLOCK", anchor)
    assert capsys.readouterr().out == f"Target line '{anchor}' not found in file. Code not added.\n"
    assert path.read_bytes() == content.encode()


@pytest.mark.parametrize("following", ["1\n", "1\n2\n", "1\n2"])
def test_three_lines_with_too_few_following_lines_reports_the_index_error(installer, tmp_path, capsys, following):
    path = tmp_path / "page.txt"
    content = ("anchor\n" + following).encode()
    path.write_bytes(content)
    installer.add_code_after_three_lines(str(path), "BLOCK\n", "anchor")
    assert capsys.readouterr().out == "An error occurred: list index out of range\n"
    assert path.read_bytes() == content


def runtime_message(action):
    """What the runtime's own text files say for the same trouble."""
    try:
        with contextlib.ExitStack() as files:
            action(files)
    except Exception as error:
        return f"An error occurred: {error}\n"
    raise AssertionError("the action did not fail")


@pytest.mark.parametrize("operation", OPERATIONS)
def test_read_errors_carry_the_runtime_message(installer, tmp_path, capsys, operation):
    missing = tmp_path / "missing.html"
    undecodable = tmp_path / "latin.html"
    undecodable.write_bytes(b"anchor \xff\xfe\n")
    for path in (missing, undecodable, tmp_path):
        getattr(installer, operation)(str(path), "BLOCK", "anchor")
        assert capsys.readouterr().out == runtime_message(lambda files: files.enter_context(open(path)).read())
    assert undecodable.read_bytes() == b"anchor \xff\xfe\n"


@pytest.mark.parametrize(
    ("file_path", "code", "anchor", "message"),
    [
        pytest.param(None, "B", "anchor", lambda files: open(None), id="path-none"),
        pytest.param("{page}", "B", 5, lambda files: 5 in "line", id="anchor-not-text"),
        pytest.param("{page}", 7, "anchor", lambda files: files.enter_context(open(os.devnull, "w")).write(7), id="code-not-text"),
        pytest.param("{page}", "B", None, lambda files: None in "line", id="anchor-none"),
    ],
)
def test_argument_types_behave_as_in_the_runtime(installer, tmp_path, capsys, file_path, code, anchor, message):
    page = tmp_path / "page.txt"
    page.write_bytes(b"anchor\nline\n")
    if file_path == "{page}":
        file_path = str(page)
    installer.add_code_after_two_lines(file_path, code, anchor)
    assert capsys.readouterr().out == runtime_message(message)
    assert page.read_bytes() == b"anchor\nline\n"


def test_keyword_arguments_and_argument_count(installer, tmp_path):
    page = tmp_path / "page.txt"
    page.write_text("anchor\nnext\n")
    installer.add_code_after_two_lines(target_line="anchor", code_to_add="B\n", file_path=page)
    assert page.read_text() == "anchor\nnext\nB\nnext\n"
    with pytest.raises(TypeError, match="add_code_after_line"):
        installer.add_code_after_line(str(page), "B")


def test_an_interruption_is_not_caught(installer, tmp_path, monkeypatch):
    page = tmp_path / "page.txt"
    page.write_text("anchor\n")

    def interrupted_open(*args, **kwargs):
        raise KeyboardInterrupt

    monkeypatch.setattr(builtins, "open", interrupted_open)
    with pytest.raises(KeyboardInterrupt):
        installer.add_code_after_line(str(page), "B", "anchor")


lines_text = st.lists(
    st.sampled_from(["anchor", "xanchory", "a", "", " ", "\r", "é", "\u2028", "{", "<div"]), max_size=6
).map("".join)
texts = st.lists(lines_text, max_size=8).map("\n".join)


@settings(max_examples=150, deadline=None)
@given(
    operation=st.sampled_from(OPERATIONS),
    content=texts,
    anchor=st.sampled_from(["anchor", "", "a\n", "nope", "é"]),
    code=st.sampled_from(["", "\nB\n", "B", "x\ny"]),
)
def test_insertion_agrees_with_the_plain_algorithm(installer, tmp_path_factory, operation, content, anchor, code):
    folder = tmp_path_factory.mktemp("agree")
    ours, theirs = folder / "ours.txt", folder / "theirs.txt"
    for path in (ours, theirs):
        path.write_text(content, newline="")
    with contextlib.redirect_stdout(io.StringIO()) as printed_ours:
        getattr(installer, operation)(str(ours), code, anchor)
    with contextlib.redirect_stdout(io.StringIO()) as printed_theirs:
        plain_algorithms.insert(operation, str(theirs), code, anchor)
    assert printed_ours.getvalue() == printed_theirs.getvalue().replace(str(theirs), str(ours))
    assert ours.read_bytes() == theirs.read_bytes()


@pytest.mark.parametrize(
    ("operation", "content", "expected"),
    [
        pytest.param("add_code_after_line", "x anchor\nnext\n", "x anchor\nB\nB\nnext\n", id="line"),
        pytest.param("add_code_after_two_lines", "anchor\nnext\n", "anchor\nnext\nB\nnext\nB\nnext\n", id="two-lines"),
    ],
)
def test_a_second_call_inserts_the_block_again(installer, tmp_path, operation, content, expected):
    page = tmp_path / "page.txt"
    page.write_text(content)
    for _ in range(2):
        getattr(installer, operation)(str(page), "\nB\n" if operation == "add_code_after_line" else "B\n", "anchor")
    assert page.read_text() == expected
