"""The searches the tests run, by name, and how they run them. Every best.json and
front file that these searches write is driven into the installed form in Chromium
(test_search_in_browser.py); the tests of the command take their searches from here."""

import contextlib
import io
import json
import pathlib
import subprocess
import sys
import time

from zizer_cli.common.settings import FORM
from zizer_cli.__main__ import main

ZIZER = str(pathlib.Path(sys.executable).with_name("zizer"))
TINY = ["--sessions", "300", "--holdout", "600", "--trials", "6", "--threads", "2", "--progress", "never"]
SEARCHES = {
    "default": TINY,
    "tpe": [*TINY, "--sampler", "tpe", "--seed", "5"],
    "both": [*TINY, "--objective", "both", "--sampler", "nsga2", "--top", "3", "--trials", "10"],
    "result": [*TINY, "--objective", "result"],
    "french-high": [*TINY, "--fix", "option_menu_five_ds_OV=Regular", "--fix", "option_menu_gp_setup_OV=French Setup",
                    "--fix", "option_menu_gp_french_setup_OV=High"],
    "plague-la-partage": [*TINY, "--casino", "Coral", "--fix", "option_menu_five_ds_OV=Plague",
                          "--fix", "option_menu_gp_setup_OV=French Setup", "--range", "nb_hits_9s_OV=4:6"],
    "workers": [*TINY, "--trials", "12", "--workers", "3", "--threads", "3"],
    # {form}: a settings file of the default settings, beside the out folder.
    "from": [*TINY, "--from", "{form}", "--fix", "base_unit=1", "--fix", "nb_hits_5DS_OV=3"],
    # Trials long enough to be stopped in the middle of one (and to draw the progress bar,
    # which waits half a second), whatever settings they draw: at a base unit of 1 no
    # session ends at its first spins.
    "long": ["--sessions", "60000", "--holdout", "600", "--trials", "5", "--threads", "1", "--progress", "never",
             "--fix", "base_unit=1"],
    # The command that every machine of a cluster runs on one database (--storage added).
    "cluster": ["--sessions", "300", "--holdout", "600", "--trials", "30", "--threads", "1", "--progress", "never"],
}


def arguments(out: pathlib.Path, name: str, *extra: str) -> list[str]:
    form = out.parent / f"{out.name}-form.json"
    form.write_text(json.dumps(FORM))
    return [a.replace("{form}", str(form)) for a in [*SEARCHES[name], "--out", str(out), *extra]]


def search(out: pathlib.Path, name: str, *extra: str) -> tuple[int, str, str]:
    """Runs the search `name` with --out `out` in this process: (status, stdout, stderr)."""
    stdout, stderr = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(stdout), contextlib.redirect_stderr(stderr):
        status = main(["search", *arguments(out, name, *extra)])
    return status, stdout.getvalue(), stderr.getvalue()


def searched(out: pathlib.Path, name: str, *extra: str) -> dict:
    """The --json object of a search that must succeed."""
    status, text, errors = search(out, name, *extra, "--json")
    assert (status, errors) == (0, ""), errors
    return json.loads(text)


def start(out: pathlib.Path, name: str, *extra: str) -> subprocess.Popen:
    """The search `name` as a process of its own."""
    return subprocess.Popen([ZIZER, "search", *arguments(out, name, *extra)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def settings_files(out: pathlib.Path) -> list[pathlib.Path]:
    return [out / "best.json", *sorted((out / "front").glob("*.json"))]


def wait_for(predicate, what: str = "the search", seconds: float = 120.0) -> None:
    """Waits until `predicate()` holds, looking every 10 ms; fails after `seconds`."""
    deadline = time.monotonic() + seconds
    while not predicate():
        assert time.monotonic() < deadline, f"timed out waiting for {what}"
        time.sleep(0.01)
