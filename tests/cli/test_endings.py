"""How every command ends, decided once in `zizer`'s main: Ctrl+C at any stage of any
command ends it with "zizer COMMAND: interrupted" and status 130; a module of the "cli"
extra that a command needs is asked for with its options, before any work, in one line
naming the extra, after the files to write were checked."""

import importlib.util

import pytest
import Zizer_By_Ovellio

from zizer_cli import native
from zizer_cli.__main__ import build_parser, main
from zizer_cli.ceiling import run as ceiling_run
from zizer_cli.common import extras, options
from zizer_cli.install import run as install_run
from zizer_cli.search import results as search_results
from zizer_cli.session import run as session_run


def interrupt(*args, **kwargs):
    raise KeyboardInterrupt


# (command line, what Ctrl+C interrupts: the module and its attribute); {tmp}: the test's folder.
INTERRUPTED = {
    "session": (["session", "--png", "{tmp}/s.png"], session_run, "play"),
    "demo, in its session": (["demo", "--png", "{tmp}/s.png"], session_run, "play"),
    "demo, in its estimate": (["demo", "--png", "{tmp}/s.png"], Zizer_By_Ovellio, "Zizer_By_Ovellio_Percentage"),
    "demo, in its backtest": (["demo", "--png", "{tmp}/s.png"], native, "backtest"),
    "estimate": (["estimate"], Zizer_By_Ovellio, "Zizer_By_Ovellio_Optimal_Base_Unit"),
    "backtest": (["backtest", "--sessions", "100"], native, "backtest"),
    "campaign": (["campaign", "--campaigns", "100"], native, "campaign"),
    "ceiling": (["ceiling"], ceiling_run, "solve"),
    "search, measuring the holdout": (["search", "--sessions", "100", "--holdout", "100", "--trials", "2",
                                       "--climb", "10", "--threads", "2", "--progress", "never", "--out", "{tmp}/search"],
                                      search_results, "measure"),
    "install": (["install", "{tmp}"], install_run, "host_texts"),
}


@pytest.mark.parametrize("case", INTERRUPTED)
def test_ctrl_c_ends_every_command_with_one_line_and_status_130(tmp_path, capsys, monkeypatch, case):
    argv, module, name = INTERRUPTED[case]
    monkeypatch.setattr(module, name, interrupt)
    assert main([a.replace("{tmp}", str(tmp_path)) for a in argv]) == 130
    err = capsys.readouterr().err
    assert err.endswith(f"zizer {argv[0]}: interrupted\n") and "Traceback" not in err


# The commands that write a CSV row by row as they play: (command line, the option, the
# native function that plays).
ROWS_FILES = {
    "backtest": (["backtest", "--sessions", "2000", "--threads", "2"], "--per-session", "backtest"),
    "campaign": (["campaign", "--campaigns", "2000", "--sessions-per-campaign", "3", "--threads", "2"],
                 "--per-campaign", "campaign"),
}


@pytest.mark.parametrize("old", [None, "the rows of an earlier run\n"])
@pytest.mark.parametrize("command", ROWS_FILES)
def test_ctrl_c_leaves_the_rows_file_as_it_was_and_says_so(tmp_path, capsys, monkeypatch, command, old):
    argv, option, played_by = ROWS_FILES[command]
    rows = tmp_path / "rows.csv"
    if old is not None:
        rows.write_text(old)
    play = getattr(native, played_by)

    def interrupted_after_some_rows(*args, rows, **kwargs):
        def taken(played):
            rows(played)
            raise KeyboardInterrupt
        return play(*args, rows=taken, **kwargs)

    monkeypatch.setattr(native, played_by, interrupted_after_some_rows)
    assert main([*argv, option, str(rows)]) == 130
    assert capsys.readouterr().err == f"zizer {command}: interrupted; the {option} file '{rows}' was not written\n"
    assert (rows.read_text() if rows.exists() else None) == old
    assert list(tmp_path.iterdir()) == ([rows] if old else [])


@pytest.fixture
def without(monkeypatch):
    """without(*modules): the extra's modules that find_spec no longer finds."""
    find_spec = importlib.util.find_spec

    def hide(*modules):
        monkeypatch.setattr(importlib.util, "find_spec",
                            lambda name, *args: None if name in modules else find_spec(name, *args))
    return hide


NEEDS = 'needs {}: pip install "zizer-by-ovellio[cli]"'
PLOT = "drawing the --plot file " + NEEDS.format("matplotlib")
GRAPH = "drawing the balance graph " + NEEDS.format("matplotlib")
SEARCHING = "searching " + NEEDS.format("optuna")
# (command line, the modules missing, the line); {png}: a PNG file to draw.
MISSING = [
    (["backtest", "--plot", "{png}"], ["matplotlib"], "zizer backtest: " + PLOT),
    (["campaign", "--plot", "{png}"], ["matplotlib"], "zizer campaign: " + PLOT),
    (["estimate", "--plot", "{png}"], ["matplotlib"], "zizer estimate: " + PLOT),
    (["ceiling", "--plot", "{png}"], ["matplotlib"], "zizer ceiling: " + PLOT),
    (["search", "--plot", "{png}"], ["matplotlib"], "zizer search: " + PLOT),
    (["search"], ["optuna"], "zizer search: " + SEARCHING),
    (["search", "--plot", "{png}"], ["optuna", "matplotlib"], "zizer search: " + SEARCHING),
    (["session", "--png", "{png}"], ["matplotlib"], "zizer session: " + GRAPH),
    (["demo", "--png", "{png}"], ["matplotlib"], "zizer demo: " + GRAPH),
]


@pytest.mark.parametrize("argv, missing, line", MISSING)
def test_a_missing_extra_is_asked_for_where_the_options_are_checked(tmp_path, without, argv, missing, line):
    without(*missing)
    args = build_parser().parse_args([a.replace("{png}", str(tmp_path / "out.png")) for a in argv])
    with pytest.raises(extras.MissingExtra) as stopped:
        options.check(args)
    assert str(stopped.value) == line


@pytest.mark.parametrize("argv, missing, line",
                         [case for case in MISSING if case[0][0] in ("backtest", "campaign", "session")])
def test_a_missing_extra_ends_the_command_before_any_work(tmp_path, capsys, monkeypatch, without, argv, missing, line):
    without(*missing)
    monkeypatch.setattr(native, "backtest", lambda *args, **kwargs: pytest.fail("played before the check"))
    monkeypatch.setattr(native, "campaign", lambda *args, **kwargs: pytest.fail("played before the check"))
    monkeypatch.setattr(session_run, "play", lambda *args, **kwargs: pytest.fail("played before the check"))
    assert main([a.replace("{png}", str(tmp_path / "out.png")) for a in argv]) == 1
    assert capsys.readouterr() == ("", line + "\n")


def test_a_file_that_cannot_be_written_is_refused_before_the_extra_is_asked_for(tmp_path, capsys, without):
    without("matplotlib")
    png = tmp_path / "missing" / "b.png"
    assert main(["backtest", "--plot", str(png)]) == 1
    assert capsys.readouterr().err == (f"zizer backtest: cannot write the --plot file '{png}': "
                                       f"there is no folder '{tmp_path / 'missing'}'\n")


@pytest.mark.parametrize("error, line", [
    (OSError(28, "No space left on device", "out/trials.csv"), "cannot use 'out/trials.csv': No space left on device"),
    (OSError(5, "Input/output error"), "cannot use: Input/output error"),
])
def test_a_file_error_no_command_named_still_ends_in_one_line(capsys, monkeypatch, error, line):
    def failing(*args, **kwargs):
        raise error

    monkeypatch.setattr(ceiling_run, "solve", failing)
    assert main(["ceiling"]) == 1
    assert capsys.readouterr() == ("", f"zizer ceiling: {line}\n")
