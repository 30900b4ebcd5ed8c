"""Options a command refuses before any work, each with one line on stderr and status 1:
a file named on the command line that cannot be written, and a casino or table the
stand-in casino does not know."""

import os
import sys

import pytest

from zizer_cli.__main__ import main

# Each command and option that names a file to write.
OUTPUTS = [("backtest", "--per-session"), ("backtest", "--plot"), ("session", "--png"),
           ("estimate", "--plot"), ("campaign", "--per-campaign"), ("campaign", "--plot")]


@pytest.fixture
def unwritable(tmp_path):
    """A folder in which no file can be made."""
    if sys.platform == "linux" and os.geteuid() == 0:
        return "/proc"  # root may write anywhere but in the kernel's own folders
    if os.name != "posix":
        pytest.skip("no folder is unwritable here")
    folder = tmp_path / "read-only"
    folder.mkdir(mode=0o555)
    return str(folder)


def refusal(capsys, argv):
    """The one line a refused command prints; nothing on stdout."""
    assert main(argv) == 1
    out, err = capsys.readouterr()
    assert out == "" and err.count("\n") == 1 and "Traceback" not in err
    return err.rstrip("\n")


@pytest.mark.parametrize("command, option", OUTPUTS)
def test_a_file_that_cannot_be_written_is_refused_before_any_work(tmp_path, capsys, unwritable,
                                                                  command, option):
    cases = [(tmp_path / "no-such-folder" / "out.png", f"there is no folder '{tmp_path / 'no-such-folder'}'"),
             (tmp_path, "it is a folder"),
             (f"{unwritable}/out.png", f"the folder '{unwritable}' is not writable")]
    for path, why in cases:
        line = refusal(capsys, [command, option, str(path)])
        assert line == f"zizer {command}: cannot write the {option} file '{path}': {why}" or \
            line.startswith(f"zizer {command}: cannot write the {option} file '{path}': {why} (")


@pytest.mark.parametrize("command", ["backtest", "session", "estimate", "demo", "campaign"])
def test_a_casino_or_table_the_stand_in_does_not_know_is_refused(capsys, command):
    known = "Stake_us (StakeUs Roulette), BCGame (Immersive Roulette), Coral (French Roulette Gold)"
    assert refusal(capsys, [command, "--casino", "Bet9"]) == \
        f"zizer {command}: the stand-in casino does not know the casino 'Bet9'; it knows {known}"
    assert refusal(capsys, [command, "--table", "Lightning Roulette"]) == (
        f"zizer {command}: the stand-in casino does not know the table 'Lightning Roulette'; it knows "
        "StakeUs Roulette, Immersive Roulette, French Roulette Gold")


def test_a_known_casino_may_play_another_known_table(capsys):
    assert main(["backtest", "--casino", "BCGame", "--table", "French Roulette Gold", "--sessions", "50",
                 "--json"]) == 0
    assert '"table": "French Roulette Gold"' in capsys.readouterr().out
