"""The searches the tests run, by name, and how they run them. Every best.json and
front file that these searches write is driven into the installed form in Chromium
(test_search_in_browser.py); the tests of the command take their searches from here."""

import contextlib
import csv
import io
import json
import pathlib
import subprocess
import sys
import time

from zizer_cli.common.settings import FORM
from zizer_cli.__main__ import main

ZIZER = str(pathlib.Path(sys.executable).with_name("zizer"))
TINY = ["--sessions", "300", "--holdout", "600", "--trials", "6", "--climb", "40", "--threads", "2",
        "--progress", "never"]
# Trials in rungs (1,000 and 3,000 sessions; the climb's at 3,000), long enough to be
# killed in the middle of one.
RUNGS = ["--sessions", "3000", "--holdout", "600", "--trials", "24", "--climb", "60", "--progress", "never"]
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
    # Trials long enough to be stopped in the middle of one: both objectives play every
    # trial in full.
    "long": ["--sessions", "100000", "--holdout", "600", "--trials", "5", "--objective", "both", "--threads", "1",
             "--progress", "never"],
    "rungs": [*RUNGS, "--threads", "2"],
    "crowd": [*RUNGS, "--threads", "3", "--workers", "3"],
    # The command that every machine of a cluster runs on one database (--storage added),
    # its trials long enough to catch a machine in one: rungs of 1,000 to 30,000.
    "cluster": ["--sessions", "30000", "--holdout", "600", "--trials", "24", "--climb", "60", "--threads", "1",
                "--progress", "never"],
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


def trials_of(out: pathlib.Path) -> list[dict]:
    """The rows of the search's trials.csv."""
    with open(out / "trials.csv", newline="") as file:
        return list(csv.DictReader(file))


def by_key(out: pathlib.Path) -> dict[str, dict]:
    """The figures and settings of each key's trial that counts (trials.csv), without the
    trial numbers (which depend on the order in which workers queue)."""
    rows = {}
    for row in trials_of(out):
        if row["key"] and row["key"] not in rows and (row["state"] != "FAIL" or row["error"]):
            rows[row["key"]] = {k: v for k, v in row.items() if k != "number"}
    return rows


def climb_of(r: dict) -> dict:
    """A search's climb, its paths and pick by their settings rather than trial numbers."""
    c = r["climb"]
    return {"moves": [[(m["param"], m["value"], m["gain"], m["ci95"], m["confirm_gain"]) for m in p["moves"]]
                      for p in c["paths"]],
            "ended": [p["ended"] for p in c["paths"]], "steps": c["steps"], "trials": c["trials"],
            "pick": r["best"]["settings"], "holdout": r["best"]["holdout"]}


def settings_files(out: pathlib.Path) -> list[pathlib.Path]:
    return [out / "best.json", *sorted((out / "front").glob("*.json"))]


def wait_for(predicate, what: str = "the search", seconds: float = 120.0) -> None:
    """Waits until `predicate()` holds, looking every 10 ms; fails after `seconds`."""
    deadline = time.monotonic() + seconds
    while not predicate():
        assert time.monotonic() < deadline, f"timed out waiting for {what}"
        time.sleep(0.01)
