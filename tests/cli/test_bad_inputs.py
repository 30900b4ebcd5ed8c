"""Bad inputs, command by command, as a hostile but fair new user would try them: each is
answered with one line on stderr and its status, no traceback, no hang; a refusal comes
before any work (nothing on stdout, no file written, the host files as they were).

Status 1 for every refusal: an option's value that its type refuses (argparse's "argument
--OPTION: "), a refusal after the options were read, and a failure the command names.

In the rows, {tmp} is the test's folder; {settings:NAME} a settings file of SETTINGS;
{host:NAME} a host folder made by HOSTS; {dir} a folder; a row whose argv starts with
">/dev/full" runs with its standard output on a full disk."""

import json
import pathlib
import shutil
import subprocess
import sys

import pytest

from zizer_cli import native
from zizer_cli.__main__ import main
from zizer_cli.common.settings import FORM
from zizer_cli.install import HOSTPAGE_DIR

# The search's small runs (S in the rows).
S = ["--sessions", "200", "--trials", "3", "--climb", "20", "--holdout", "500", "--threads", "2", "--progress", "never",
     "--out", "{tmp}/out"]
UNITS = "0.1, 0.2, 0.5, 1, 2, 5, 10, 25, 100"  # BCGame's units that the default money allows

SETTINGS = {
    "null": "null",
    "list": "[1, 2, 3]",
    "empty-object": "{}",
    "purple": json.dumps({**FORM, "color_bet_container_OV": "Purple"}),
    "wild-mode": json.dumps({**FORM, "9s_option_menu_mode_OV": "Wild"}),
    "progression-1": json.dumps({**FORM, "9s_prog_1_OV": "1"}),
    "far-out": json.dumps({**FORM, "5DS_prog_4_OV": "99999999999999999999"}),
    "hits-0": json.dumps({**FORM, "nb_hits_5DS_OV": "0"}),
    "hits-negative": json.dumps({**FORM, "nb_hits_9s_OV": -2}),
    "hits-blank": json.dumps({**FORM, "nb_hits_9s_OV": ""}),
    "not-json": "{'a': 1}",
    "empty-file": "",
    "latin-1": "\xff",
    "huge": " " * 2**21,
    "deep": "[" * 100_000,
    "long-list": json.dumps({**FORM, "nb_hits_5DS_OV": list(range(1000))}),
}
DAMAGED_LINE = "    toggleNineSOVOptions();"


def no_scripts(folder):
    (folder / "scripts.js").unlink()


def emptied(name):
    return lambda folder: (folder / name).write_text("")


def page_a_folder(folder):
    (folder / "index.html").unlink()
    (folder / "index.html").mkdir()


def not_utf8(name):
    return lambda folder: (folder / name).write_bytes((folder / name).read_bytes() + b"\xff\xfe")


def no_startup_anchor(folder):
    path = folder / "scripts.js"
    path.write_text(path.read_text().replace("toggleMosaicOptions();", "toggleMosaic();"))


def installed(*then):
    def make(folder):
        assert main(["install", str(folder)]) == 0
        for change in then:
            change(folder)
    return make


def damaged_script(folder):
    """An install whose nine-street script lost a line in a hand edit."""
    path = folder / "scripts.js"
    text = path.read_text()
    marker = "var ninesContainerCount1 = 1;"
    assert marker in text
    path.write_text(text.replace(marker, "var ninesContainerCount1 = 2;"))


HOSTS = {
    "plain": lambda folder: None, "installed": installed(),
    "no-scripts": no_scripts, "empty-scripts": emptied("scripts.js"), "page-a-folder": page_a_folder,
    "page-not-utf8": not_utf8("index.html"), "scripts-not-utf8": not_utf8("scripts.js"),
    "no-startup-anchor": no_startup_anchor, "installed-no-scripts": installed(no_scripts),
    "installed-damaged": installed(damaged_script), "installed-page-not-utf8": installed(not_utf8("index.html")),
}

NOT_OBJECT = "the settings file '{settings:%s}' holds %s, not the form's fields (a JSON object)"
MISS_RATE_1 = ("argument --miss-rate: must be below 1 (at 1 every betting window is missed and a session never "
               "ends), got '1'")
CURRENCY = "the stand-in casino does not know the currency '{}'; it knows USD"
UNIT_FIX = "base_unit={} is not one of the table's base units that the money allows: " + UNITS
LAST_SEED = str(2**64 - 1)
SEEDS_PAST = ("--seed {seed} with {option} {count} would play table seeds past 2**64 - 1: at most 1 session "
              "from that seed")
HUGE = "99999999999999999999999"
UNCHANGED = "neither file was changed"

# Settings that the form refuses, refused alike by every command that plays a settings file
FORM_REFUSED = [
    (["--settings", "{settings:empty-object}"], 1,
     "the settings file '{settings:empty-object}' leaves color_bet_container_OV empty; the form offers "
     "'Zizer By Ovellio Red', 'Zizer By Ovellio Black'", True),
    (["--settings", "{settings:progression-1}"], 1,
     "the settings file '{settings:progression-1}' holds \"1\" in 9s_prog_1_OV; the form takes a whole "
     "number of at least 2 (below 2**53)", True),
    (["--settings", "{settings:wild-mode}"], 1,
     "the settings file '{settings:wild-mode}' holds \"Wild\" in 9s_option_menu_mode_OV; the form offers "
     "'Conservative', 'Agressive'", True),
]

# (argv, status, the line after "zizer COMMAND: ", refused before any work)
CASES = {
    "session": [
        (["--miss-rate", "1"], 1, MISS_RATE_1, True),
        (["--settings", "{settings:null}"], 1, NOT_OBJECT % ("null", "null"), True),
        (["--settings", "{settings:list}"], 1, NOT_OBJECT % ("list", "a list"), True),
        *FORM_REFUSED,
        (["--settings", "{settings:purple}"], 1,
         "the settings file '{settings:purple}' holds \"Purple\" in color_bet_container_OV; the form offers "
         "'Zizer By Ovellio Red', 'Zizer By Ovellio Black'", True),
        (["--settings", "{settings:hits-blank}"], 1,
         "the settings file '{settings:hits-blank}' leaves nb_hits_9s_OV empty; the form takes a whole number "
         "of at least 1 (below 2**53)", True),
        (["--settings", "{settings:not-json}"], 1,
         "the settings file '{settings:not-json}' is not valid JSON: Expecting property name enclosed in "
         "double quotes: line 1 column 2 (char 1)", True),
        (["--settings", "{settings:empty-file}"], 1,
         "the settings file '{settings:empty-file}' is empty: a session would wait for it", True),
        (["--settings", "{tmp}/missing.json"], 1,
         "cannot read the settings file '{tmp}/missing.json': No such file or directory", True),
        (["--settings", "{dir}"], 1, "cannot read the settings file '{dir}': Is a directory", True),
        (["--settings", "/dev/zero"], 1, "the settings file '/dev/zero' is not a file (a device or a pipe, which "
         "the strategy reads as empty)", True),
        (["--settings", "{settings:deep}"], 1, "the settings file '{settings:deep}' nests its JSON too deep to read",
         True),
        (["--settings", "{settings:long-list}"], 1, "the settings file '{settings:long-list}' holds [0, 1, 2, 3, 4, 5, "
         "6, 7, 8, 9, 10, 11... in nb_hits_5DS_OV; the form takes a whole number of at least 1 (below 2**53)", True),
        (["--settings", "{settings:huge}"], 1, "the settings file '{settings:huge}' holds 2,097,152 bytes: a "
         "settings file holds at most 1,048,576", True),
        (["--currency", ""], 1, CURRENCY.format(""), True),
        (["--currency", "XYZ"], 1, CURRENCY.format("XYZ"), True),
        (["--balance", "-1000"], 1, "argument --balance: must be above 0, got '-1000'", True),
        (["--base-unit", "0.0000001"], 1,
         "argument --base-unit: must be in whole millionths (at most six decimals), got '0.0000001'", True),
        (["--spin-limit", "0"], 1, "argument --spin-limit: must be 1 to 2**63 - 1, got '0'", True),
        (["--png", ""], 1, "argument --png: names no file or folder: ''", True),
        (["--png", "/dev/full"], 1, "cannot write the --png file '/dev/full': No space left on device", False),
        ([">/dev/full"], 1, "cannot write to standard output: No space left on device", False),
        (["--miss-rate", "0.9999", "--spin-limit", "50", "--png", "{tmp}/s.png"], 1,
         "the session reached the spin limit of 50 spins (--spin-limit 50) without reaching the goal or the "
         "loss limit", False),
    ],
    "demo": [
        (["--balance", "1e300"], 1, "argument --balance: must be at most 1,000,000,000, got '1e300'", True),
        (["--balance", "0"], 1, "argument --balance: must be above 0, got '0'", True),
        (["--goal", "0"], 1, "argument --goal: must be above 0, got '0'", True),
        (["--max-loss", "0"], 1, "argument --max-loss: must be above 0, got '0'", True),
        (["--settings", "{settings:null}"], 1, NOT_OBJECT % ("null", "null"), True),
        (["--currency", "XYZ"], 1, CURRENCY.format("XYZ"), True),
        (["--miss-rate", "1"], 1, MISS_RATE_1, True),
        (["--seed", LAST_SEED], 1, "--seed {seed} with its backtest's 10,000 sessions would play table seeds past "
         "2**64 - 1: at most 1 session from that seed".format(seed=LAST_SEED), True),
    ],
    "estimate": [
        (["--balance", "0"], 1, "argument --balance: must be above 0, got '0'", True),
        (["--balance", "-1000"], 1, "argument --balance: must be above 0, got '-1000'", True),
        (["--goal", "-5"], 1, "argument --goal: must be above 0, got '-5'", True),
        (["--max-loss", "1e300"], 1, "argument --max-loss: must be at most 1,000,000,000, got '1e300'", True),
        (["--currency", "XYZ"], 1, CURRENCY.format("XYZ"), True),
        (["--plot", "/dev/full"], 1, "cannot write the --plot file '/dev/full': No space left on device", False),
        (["--sizing", "--plot", "/dev/full"], 1, "cannot write the --plot file '/dev/full': No space left on device",
         False),
        ([">/dev/full"], 1, "cannot write to standard output: No space left on device", False),
    ],
    "backtest": [
        (["--miss-rate", "1", "--sessions", "100"], 1, MISS_RATE_1, True),
        (["--settings", "{settings:list}"], 1, NOT_OBJECT % ("list", "a list"), True),
        (["--settings", "{settings:null}"], 1, NOT_OBJECT % ("null", "null"), True),
        *FORM_REFUSED,
        (["--settings", "{settings:far-out}"], 1,
         "the settings file '{settings:far-out}' holds \"99999999999999999999\" in 5DS_prog_4_OV; the form takes "
         "a whole number of at least 2 (below 2**53)", True),
        (["--settings", "{settings:hits-0}"], 1,
         "the settings file '{settings:hits-0}' holds \"0\" in nb_hits_5DS_OV; the form takes a whole number of "
         "at least 1 (below 2**53)", True),
        (["--settings", "{settings:hits-negative}"], 1,
         "the settings file '{settings:hits-negative}' holds -2 in nb_hits_9s_OV; the form takes a whole number "
         "of at least 1 (below 2**53)", True),
        (["--settings", "{settings:latin-1}"], 1,
         "the settings file '{settings:latin-1}' is not text (invalid start byte at byte 0)", True),
        (["--base-unit", "0"], 1, "argument --base-unit: must be above 0, got '0'", True),
        (["--base-unit", "1e300"], 1, "argument --base-unit: must be at most 1,000,000,000, got '1e300'", True),
        (["--max-loss", "1e300"], 1, "argument --max-loss: must be at most 1,000,000,000, got '1e300'", True),
        (["--seconds-per-spin", "1e300"], 1,
         "argument --seconds-per-spin: must be above 0 and at most 86,400 seconds (a day), got '1e300'", True),
        (["--sessions", HUGE], 1, f"argument --sessions: must be 1 to 2**64 - 1, got '{HUGE}'", True),
        (["--sessions", "0"], 1, "argument --sessions: must be 1 to 2**64 - 1, got '0'", True),
        (["--threads", "4294967297"], 1, "argument --threads: must be 1 to {threads}, got '4294967297'", True),
        (["--seed", LAST_SEED, "--sessions", "2"], 1,
         SEEDS_PAST.format(seed=LAST_SEED, option="--sessions", count=2), True),
        (["--currency", "XYZ"], 1, CURRENCY.format("XYZ"), True),
        (["--per-session", ""], 1, "argument --per-session: names no file or folder: ''", True),
        (["--per-session", "{tmp}/same", "--plot", "{tmp}/same"], 1,
         "--plot and --per-session name the same file '{tmp}/same': the second would write over the first", True),
        (["--sessions", "50", "--plot", "/dev/full"], 1,
         "cannot write the --plot file '/dev/full': No space left on device", False),
        (["--sessions", "50", "--per-session", "/dev/full"], 1,
         "the --per-session file '/dev/full' was not written: No space left on device", False),
        ([">/dev/full", "--sessions", "50", "--json"], 1, "cannot write to standard output: No space left on device",
         False),
        (["--base-unit", "0.05", "--sessions", "100"], 1, "97 of 100 sessions ended by an error", False),
    ],
    "campaign": [
        (["--campaigns", HUGE], 1, f"argument --campaigns: must be 1 to 2**64 - 1, got '{HUGE}'", True),
        (["--campaigns", "0"], 1, "argument --campaigns: must be 1 to 2**64 - 1, got '0'", True),
        (["--sessions-per-campaign", "2.5"], 1, "argument --sessions-per-campaign: not a whole number: '2.5'", True),
        (["--sessions-per-campaign", "1000001"], 1,
         "argument --sessions-per-campaign: must be 1 to 1,000,000, got '1000001'", True),
        (["--threads", "4294967297"], 1, "argument --threads: must be 1 to {threads}, got '4294967297'", True),
        (["--seed", str(2**64 - 10), "--campaigns", "4", "--sessions-per-campaign", "3", "--per-campaign",
          "{tmp}/rows.csv"], 1, f"--seed {2**64 - 10} with --campaigns 4 and --sessions-per-campaign 3 (12 sessions) "
         "would play table seeds past 2**64 - 1: at most 3 campaigns of 3 sessions from that seed", True),
        (["--seed", LAST_SEED], 1, f"--seed {LAST_SEED} with --campaigns 10,000 and --sessions-per-campaign 30 "
         "(300,000 sessions) would play table seeds past 2**64 - 1: at most 0 campaigns of 30 sessions from that "
         "seed", True),
        (["--balance", "1e300"], 1, "argument --balance: must be at most 1,000,000,000, got '1e300'", True),
        (["--goal", "-5"], 1, "argument --goal: must be above 0, got '-5'", True),
        (["--base-unit", "0"], 1, "argument --base-unit: must be above 0, got '0'", True),
        (["--floor", "0"], 1, "argument --floor: must be above 0, got '0'", True),
        (["--floor", "1e300"], 1, "argument --floor: must be at most 1,000,000,000, got '1e300'", True),
        (["--target", "-50"], 1, "argument --target: must be above 0, got '-50'", True),
        (["--target", "1e300"], 1, "argument --target: must be at most 1,000,000,000, got '1e300'", True),
        (["--stop-loss", "nan"], 1, "argument --stop-loss: not a finite amount: 'nan'", True),
        (["--stop-loss", "0.0000001"], 1,
         "argument --stop-loss: must be in whole millionths (at most six decimals), got '0.0000001'", True),
        (["--floor", "1500"], 1, "the floor (1500) is above the balance (1000): every campaign would be ruined "
         "before its first session (--floor sets another)", True),
        (["--balance", "300"], 1, "the max loss, the default floor, (500) is above the balance (300): every "
         "campaign would be ruined before its first session (--floor sets another)", True),
        (["--stop-loss", "600"], 1, "the stop-loss (600) would never end a campaign: the max loss, the default "
         "floor (500) ends it first, 500 below the balance (1000); a stop-loss is at most that", True),
        (["--floor", "650.5", "--stop-loss", "349.6"], 1, "the stop-loss (349.6) would never end a campaign: the "
         "floor (650.5) ends it first, 349.5 below the balance (1000); a stop-loss is at most that", True),
        (["--ruin", "1"], 1, "argument --ruin: must be below 1 (every bankroll has a chance of ruin of at most 1), "
         "got '1'", True),
        (["--ruin", "-0.1"], 1, "argument --ruin: a rate is 0 to 1, got '-0.1'", True),
        (["--ruin", "nan"], 1, "argument --ruin: a rate is 0 to 1, got 'nan'", True),
        (["--seconds-per-spin", "0"], 1,
         "argument --seconds-per-spin: must be above 0 and at most 86,400 seconds (a day), got '0'", True),
        (["--currency", "XYZ"], 1, CURRENCY.format("XYZ"), True),
        (["--currency", ""], 1, CURRENCY.format(""), True),
        (["--miss-rate", "1"], 1, MISS_RATE_1, True),
        (["--spin-limit", "0"], 1, "argument --spin-limit: must be 1 to 2**63 - 1, got '0'", True),
        (["--settings", "{settings:null}"], 1, NOT_OBJECT % ("null", "null"), True),
        (["--settings", "{settings:hits-0}"], 1,
         "the settings file '{settings:hits-0}' holds \"0\" in nb_hits_5DS_OV; the form takes a whole number of "
         "at least 1 (below 2**53)", True),
        (["--settings", "{settings:purple}"], 1,
         "the settings file '{settings:purple}' holds \"Purple\" in color_bet_container_OV; the form offers "
         "'Zizer By Ovellio Red', 'Zizer By Ovellio Black'", True),
        (["--per-campaign", ""], 1, "argument --per-campaign: names no file or folder: ''", True),
        (["--per-campaign", "{dir}"], 1, "cannot write the --per-campaign file '{dir}': it is a folder", True),
        (["--per-campaign", "{tmp}/same", "--plot", "{tmp}/same"], 1,
         "--per-campaign and --plot name the same file '{tmp}/same': the second would write over the first", True),
        (["--campaigns", "50", "--per-campaign", "/dev/full"], 1,
         "the --per-campaign file '/dev/full' was not written: No space left on device", False),
        (["--campaigns", "50", "--plot", "/dev/full"], 1,
         "cannot write the --plot file '/dev/full': No space left on device", False),
        ([">/dev/full", "--campaigns", "50", "--json"], 1, "cannot write to standard output: No space left on device",
         False),
        (["--base-unit", "0.05", "--campaigns", "100"], 1, "2,876 of 2,914 sessions ended by an error", False),
    ],
    "ceiling": [
        (["--play", HUGE], 1, f"argument --play: must be 1 to 2**64 - 1, got '{HUGE}'", True),
        (["--play", "10", "--threads", "4294967297"], 1, "argument --threads: must be 1 to {threads}, got "
         "'4294967297'", True),
        (["--seed", LAST_SEED, "--play", "2"], 1, SEEDS_PAST.format(seed=LAST_SEED, option="--play", count=2), True),
        (["--balance", "1e300"], 1, "argument --balance: must be at most 1,000,000,000, got '1e300'", True),
        (["--currency", "XYZ"], 1, CURRENCY.format("XYZ"), True),
        (["--plot", "/dev/full"], 1, "cannot write the --plot file '/dev/full': No space left on device", False),
        ([">/dev/full", "--json"], 1, "cannot write to standard output: No space left on device", False),
    ],
    "search": [
        ([*S, "--miss-rate", "1"], 1, MISS_RATE_1, True),
        *[([*S, "--fix", f"base_unit={text}"], 1, UNIT_FIX.format(text), True) for text in ("abc", "nan", "3", "-5")],
        ([*S, "--from", "{settings:list}"], 1, NOT_OBJECT % ("list", "a list"), True),
        ([*S, "--from", "{settings:null}"], 1, NOT_OBJECT % ("null", "null"), True),
        ([*S, "--seed", LAST_SEED], 1, "--seed {seed} with --sessions 200 would play table seeds past 2**64 - 1: "
         "at most 1 session from that seed".format(seed=LAST_SEED), True),
        ([*S, "--seed", "50", "--sessions", str(2**64 - 100)], 1, "--holdout 500: no 500 table seeds outside the "
         "search seeds fit in 0 to 2**64 - 1", True),
        ([*S, "--balance", "1e300"], 1, "argument --balance: must be at most 1,000,000,000, got '1e300'", True),
        ([*S, "--balance", "0"], 1, "argument --balance: must be above 0, got '0'", True),
        ([*S, "--threads", "99999999999999999999"], 1,
         "argument --threads: must be 1 to {threads}, got '99999999999999999999'", True),
        ([*S, "--workers", "99999999999999999999"], 1,
         "argument --workers: must be 1 to {threads}, got '99999999999999999999'", True),
        ([*S, "--workers", "3"], 1, "--workers 3 needs a thread each: at most 2 (the --threads)", True),
        ([*S, "--holdout", HUGE], 1, f"argument --holdout: must be 1 to 1,000,000, got '{HUGE}'", True),
        ([*S, "--trials", HUGE], 1, f"argument --trials: must be 1 to 1,000,000,000, got '{HUGE}'", True),
        ([*S, "--climb", "-1"], 1, "argument --climb: must be 0 to 1,000,000,000, got '-1'", True),
        ([*S, "--starts", "0"], 1, "argument --starts: must be 1 or more, got '0'", True),
        ([*S, "--sampler-seed", str(2**64)], 1, f"argument --sampler-seed: a seed is 0 to 2**64 - 1, got '{2**64}'",
         True),
        ([*S, "--seed", "50", "--sessions", str(2**63)], 1, f"--sessions {2**63:,}: no {2**63:,} table seeds for the "
         "climb's confirm sessions fit in 0 to 2**64 - 1 beside the search and holdout seeds; --climb 0 needs none",
         True),
        ([*S, "--range", "option_menu_five_ds_OV=1:2"], 1,
         "option_menu_five_ds_OV is a menu: --fix picks one of its choices; --range takes a number field or "
         "base_unit", True),
        ([*S, "--range", "nb_hits_9s_OV=2.5:3.5"], 1,
         "nb_hits_9s_OV ranges over whole numbers within 1 to 2**53 - 1, not 2.5:3.5", True),
        ([*S, "--range", f"9s_prog_1_OV=2:{HUGE}"], 1,
         f"9s_prog_1_OV ranges over whole numbers within 2 to 2**53 - 1, not 2:{HUGE}", True),
        ([*S, "--fix", "nb_hits_9s_OV=3", "--range", "nb_hits_9s_OV=2:4"], 1,
         "nb_hits_9s_OV is both fixed and ranged: --fix holds it at one value, --range spans values; give one of "
         "them", True),
        ([*S, "--storage", ""], 1,
         "argument --storage: names no storage: '' (a database URL, redis://..., or a journal file's path)", True),
        ([*S, "--currency", "XYZ"], 1, CURRENCY.format("XYZ"), True),
        ([*S, "--plot", "/dev/full"], 1, "cannot write the --plot file '/dev/full': No space left on device", False),
        ([">/dev/full", *S, "--json"], 1, "cannot write to standard output: No space left on device", False),
    ],
    "install": [
        ([""], 1, "argument folder: names no file or folder: ''", True),
        (["{settings:null}"], 1, "not a folder: '{settings:null}'", True),
        (["{host:no-scripts}"], 1, "'{host:no-scripts}/scripts.js' does not exist; " + UNCHANGED, True),
        (["{host:empty-scripts}"], 1, "'{host:empty-scripts}/scripts.js' is empty: it has none of the lines the form "
         "goes after; " + UNCHANGED, True),
        (["{host:page-a-folder}"], 1, "'{host:page-a-folder}/index.html' is a folder; " + UNCHANGED, True),
        (["{host:page-not-utf8}"], 1, "'{host:page-not-utf8}/index.html' is not text in the utf-8 encoding (byte "
         "{bytes:page-not-utf8/index.html}); " + UNCHANGED, True),
        (["{host:scripts-not-utf8}"], 1, "'{host:scripts-not-utf8}/scripts.js' is not text in the utf-8 encoding "
         "(byte {bytes:scripts-not-utf8/scripts.js}); " + UNCHANGED, True),
        (["{host:no-startup-anchor}"], 1, "'{host:no-startup-anchor}/scripts.js' has no line "
         "'toggleMosaicOptions();' to put the start-up calls after; " + UNCHANGED, True),
        ([">/dev/full", "{host:plain}"], 1, "cannot write to standard output: No space left on device", False),
        ([">/dev/full", "{host:installed}"], 1, "cannot write to standard output: No space left on device", False),
    ],
    "uninstall": [
        ([""], 1, "argument folder: names no file or folder: ''", True),
        (["{host:installed-no-scripts}"], 1,
         "'{host:installed-no-scripts}/scripts.js' does not exist; " + UNCHANGED, True),
        (["{host:installed-damaged}"], 1,
         "'{host:installed-damaged}/scripts.js' holds parts of the strategy that uninstall cannot take out exactly "
         "(13 of its names, such as ninesaddContainer1OV, ninesaddContainer2OV): a hand-edited or damaged install; "
         + UNCHANGED,
         True),
        (["{host:installed-page-not-utf8}"], 1, "'{host:installed-page-not-utf8}/index.html' is not text in the "
         "utf-8 encoding (byte {bytes:installed-page-not-utf8/index.html}); " + UNCHANGED, True),
        ([">/dev/full", "{host:installed}"], 1, "cannot write to standard output: No space left on device", False),
    ],
}


class Inputs:
    """The files a row names, made in the test's folder."""

    def __init__(self, tmp_path):
        self.tmp, self.hosts = tmp_path, {}

    def settings(self, name):
        path = self.tmp / f"{name}.json"
        path.write_bytes(SETTINGS[name].encode("latin-1"))
        return path

    def host(self, name):
        if name not in self.hosts:
            folder = self.tmp / name
            shutil.copytree(HOSTPAGE_DIR, folder)
            HOSTS[name](folder)
            self.hosts[name] = folder.resolve()
        return self.hosts[name]

    def text(self, template):
        """`template` with its placeholders filled in."""
        out, rest = [], template
        while "{" in rest:
            before, _, rest = rest.partition("{")
            key, _, rest = rest.partition("}")
            kind, _, name = key.partition(":")
            out += [before, str(self.fill(kind, name))]
        return "".join(out + [rest])

    def fill(self, kind, name):
        if kind == "tmp":
            return self.tmp
        if kind == "dir":
            (self.tmp / "a-folder").mkdir(exist_ok=True)
            return self.tmp / "a-folder"
        if kind == "threads":
            from zizer_cli.common import options
            return f"{options.max_threads():,}"
        if kind == "bytes":  # where the appended bytes start
            host, file = name.split("/")
            return (self.host(host) / file).stat().st_size - 2
        return getattr(self, kind)(name)


def snapshot(folders):
    return {path: path.read_bytes() if path.is_file() else None
            for folder in folders for path in sorted(pathlib.Path(folder).rglob("*"))}


def run_to_full_disk(argv, tmp_path):
    with open("/dev/full", "w") as full:
        done = subprocess.run([sys.executable, "-m", "zizer_cli", *argv], stdout=full, stderr=subprocess.PIPE,
                              text=True, cwd=tmp_path, timeout=300)
    return done.returncode, "", done.stderr


def run_here(argv, capsys):
    try:
        status = main(argv)
    except SystemExit as stop:
        status = stop.code
    out, err = capsys.readouterr()
    return status, out, err


ROWS = [pytest.param(command, *row, id=f"{command} {' '.join(row[0])}") for command, rows in CASES.items()
        for row in rows]


@pytest.mark.parametrize("command, argv, status, line, before_any_work", ROWS)
def test_a_bad_input_is_answered_in_one_line(tmp_path, capsys, monkeypatch, command, argv, status, line,
                                             before_any_work):
    if not pathlib.Path("/dev/full").exists() and "/dev/full" in " ".join(argv):
        pytest.skip("no /dev/full here")
    monkeypatch.chdir(tmp_path)
    monkeypatch.setattr("zizer_cli.session.run.DEFAULT_PNG", tmp_path / "zizer-session.png")
    inputs = Inputs(tmp_path)
    full = argv[:1] == [">/dev/full"]
    args = [command, *(inputs.text(a) for a in argv[full:])]
    expected = f"zizer {command}: {inputs.text(line)}\n"
    made = snapshot([tmp_path])  # the inputs, the host folders among them
    capsys.readouterr()  # what making the inputs printed
    if before_any_work:
        for played in ("backtest", "campaign"):
            monkeypatch.setattr(native, played, lambda *args, **kwargs: pytest.fail("played before the refusal"))
    status_got, out, err = run_to_full_disk(args, tmp_path) if full else run_here(args, capsys)
    assert (status_got, err) == (status, expected)
    if before_any_work:
        assert out == ""
        assert snapshot([tmp_path]) == made  # no file written, no host file changed
