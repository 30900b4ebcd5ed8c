"""Repeated calls keep reference counts and memory flat: an operation that
keeps one reference, one object or a few bytes per call, on its way out or on
an error path, fails here. The arguments are fresh (not immortal) objects, so
that a reference kept to one of them shows in its count; a kept object that
the collector tracks shows in the object count; any other kept allocation
shows in the traced memory."""

import gc
import itertools
import json
import sys
import tracemalloc
import types

import pytest

from operations import MODULES, STRATEGY, load_installer
from profiles import PROFILE
from values import FORM as FILLED_FORM, PLANTED, Planted, make_hostile

LONG = PROFILE == "hardening-long"
CHEAP_CALLS = 100_000 if LONG else 5_000
FILE_CALLS = 20_000 if LONG else 500
SESSION_CALLS = 1_000 if LONG else 60


def text(value):
    """A str that is not interned or shared with any constant."""
    return "".join(list(value))


def number(value):
    """An int or float object of its own (small ints are immortal)."""
    return float(value) if isinstance(value, float) else int(text(str(value + 10**20))) - 10**20


def reference_counts(arguments):
    return [sys.getrefcount(argument) for argument in arguments]


class Growth:
    """What repeated calls left behind: references across all calls; objects
    and traced memory across a second batch of `calls` (the first batch takes
    the one-time allocations: caches, free lists, lazy imports). `settle`
    runs before each measure (the stand-in casino's reset drops what it keeps
    of the last call).

    Objects and memory are the whole process's: in a worker of a parallel run,
    the next tests arrive meanwhile on pytest-xdist's own thread, and one batch
    may count them. What a call keeps shows in every batch, so a batch over the
    limits is followed by a third, and the smaller figures count."""

    def __init__(self, call, arguments, calls, slack=4096, settle=lambda: None):
        self.calls = calls
        self.slack = slack
        for _ in range(min(200, calls)):
            call()
        settle()
        gc.collect()
        counts = reference_counts(arguments)
        tracemalloc.start()
        try:
            for _ in range(calls):
                call()
            self.objects, self.memory = self._batch(call, settle)
            if not self._within_limits():
                self.objects, self.memory = map(min, zip((self.objects, self.memory),
                                                         self._batch(call, settle)))
        finally:
            tracemalloc.stop()
        self.references = [now - then for now, then in zip(reference_counts(arguments), counts)]

    def _batch(self, call, settle):
        """The objects and traced memory that `calls` more calls left."""
        settle()
        gc.collect()
        objects, memory = len(gc.get_objects()), tracemalloc.get_traced_memory()[0]
        for _ in range(self.calls):
            call()
        settle()
        gc.collect()
        return len(gc.get_objects()) - objects, tracemalloc.get_traced_memory()[0] - memory

    def _within_limits(self):
        return self.objects <= self.calls // 20 and self.memory < 2 * self.calls + self.slack

    def assert_flat(self):
        assert self.references == [0] * len(self.references), "references kept per call"
        assert self.objects <= self.calls // 20, f"{self.objects} objects after {self.calls} calls"
        assert self.memory < 2 * self.calls + self.slack, f"{self.memory} bytes after {self.calls} calls"


def quietly(function, *arguments, raises=None):
    """The call, with an expected exception swallowed (its traceback freed)."""

    def call():
        try:
            function(*arguments)
        except raises or ():
            PLANTED.clear()  # the log would keep the error and its traceback

    return call


def quiet_host():
    """A host that answers at once and records nothing."""
    pointer = types.SimpleNamespace(position=None)
    return dict(Rotavex=types.SimpleNamespace(click_at=lambda x, y: None, mouse_controller=pointer,
                                              result_check=lambda casino, table, k: 17),
                pyautogui=types.SimpleNamespace(size=lambda: (1366, 768)),
                time=types.SimpleNamespace(sleep=lambda seconds: None))


def raising(method):
    return make_hostile(object, None, (method,), Planted)


def strategy_cases(z):
    settings = {text("option_menu_gp_french_low_first_street_OV"): text("Street #7"),
                text("option_menu_gp_french_low_second_street_OV"): text("Street #8"),
                text("nb_hits_5DS_OV"): text("3")}
    history, casino, table = [number(5), number(17), number(30)], text("Stake_us"), text("StakeUs Roulette")
    return {
        "power_and_remainder": [(number(1023), number(2)), (number(7.5), number(1.5)),
                                (number(-1), number(2), ValueError)],
        "find_street": [(number(33),), (number(33.0),), (text("x"), TypeError)],
        "find_double_streets": [(number(17),), (number(17.0),), (raising("__eq__"), Planted)],
        "get_dozen": [(number(25),), (number(25.5),), (text("x"), TypeError)],
        "last_two_hit": [(history,), ([raising("__eq__"), number(3)], Planted)],
        "first_two_dozens": [(history,), ([make_hostile(object, None, ("__le__", "__ge__"), Planted)], Planted)],
        "process_data": [(settings,), (make_hostile(dict, {}, ("get",), Planted), Planted)],
        "click_on_minus": [(casino, table, number(2)), (casino, table, number(2.5), TypeError)],
        "click_on_plus": [(casino, table, number(2)), (text("Nowhere"), table, number(2))],
        "bet_on_double_streets": [
            (casino, table, number(3), STREETS[0], STREETS[5], text("Regular Setup"), option)
            for option in map(text, ("DIZ Five Double Streets GP", "DIZ Five Double Streets Slut",
                                     "DIZ Five Double Streets Plague"))],
        "bet_on_streets": [(number(group), *STREETS[0:3], number(2), *STREETS[3:6])
                           for group in (1, 2)] + [(number(1), number(3), *STREETS[1:3],
                                                    number(2), *STREETS[3:6], TypeError)],
        "Zizer_By_Ovellio_Simulator": [(number(1), number(1000), number(50), number(100))],
    }


STREETS = [text(f"Street #{k}") for k in (1, 5, 12, 2, 6, 10)]


def strategy_parameters():
    cases = []
    for name, rows in strategy_cases(MODULES[STRATEGY]).items():
        if hasattr(MODULES[STRATEGY], name):
            for row in rows:
                error = row[-1] if isinstance(row[-1], type) else None
                arguments = row[:-1] if error else row
                cases.append(pytest.param(name, arguments, error,
                                          id=f"{name}-{'raises' if error else 'answers'}"))
    return cases


@pytest.mark.parametrize("name, arguments, error", strategy_parameters())
def test_strategy_operations_keep_nothing_per_call(monkeypatch, name, arguments, error):
    module = MODULES[STRATEGY]
    for binding, value in quiet_host().items():
        monkeypatch.setattr(module, binding, value)
    call = quietly(getattr(module, name), *arguments, raises=error)
    Growth(call, arguments, CHEAP_CALLS).assert_flat()


class Discard:
    """A standard output that keeps nothing."""

    def write(self, line):
        return len(line)

    def flush(self):
        pass


FORM = {**FILLED_FORM, "9s_option_menu_mode_OV": "Agressive"}  # nine streets in the other mode
REQUESTS = ["Zizer_By_Ovellio_Strategy", "DIZ_Five_Double_Streets", "DIZ_Nine_Streets",
            "Zizer_By_Ovellio_Percentage", "Zizer_By_Ovellio_Optimal_Base_Unit"]


@pytest.mark.parametrize("name", [name for name in REQUESTS if hasattr(MODULES[STRATEGY], name)])
def test_host_requests_keep_nothing_per_call(zizer, host, monkeypatch, tmp_path, name):
    """Whole sessions, recoveries and estimates on the stand-in casino, the
    casino reset before each (its log would grow), the settings written anew."""
    monkeypatch.setenv("APPDATA", str(tmp_path))
    monkeypatch.setattr(sys, "stdout", Discard())
    (tmp_path / "Ovellio_Roulette").mkdir()
    settings_file = tmp_path / "Ovellio_Roulette" / "form_data.txt"
    casino, table, currency, address = text("BCGame"), text("Immersive Roulette"), text("USD"), text("a@b.c")
    form = {text(key): value for key, value in FORM.items()}
    seeds = itertools.count()
    money = {"base_unit": number(0.2), "initial_balance": number(100.0), "goal": number(30),
             "max_loss": number(60)}
    requests = {
        "Zizer_By_Ovellio_Strategy": lambda: zizer.Zizer_By_Ovellio_Strategy(
            casino, table, currency, money["base_unit"], money["initial_balance"], money["goal"],
            money["max_loss"], number(0), address, text("v3"), False),
        "DIZ_Five_Double_Streets": lambda: zizer.DIZ_Five_Double_Streets(
            casino, table, currency, *money.values(), text("v3"), number(1), [], [], form, [],
            None, False),
        "DIZ_Nine_Streets": lambda: zizer.DIZ_Nine_Streets(
            casino, table, currency, *money.values(), text("v3"), number(1), [], [], form, [],
            None, False),
        "Zizer_By_Ovellio_Percentage": lambda: zizer.Zizer_By_Ovellio_Percentage(
            number(1), number(1000), number(50), number(100)),
        "Zizer_By_Ovellio_Optimal_Base_Unit": lambda: zizer.Zizer_By_Ovellio_Optimal_Base_Unit(
            casino, table, currency, number(1000), number(50), number(100)),
    }
    calls = {"Zizer_By_Ovellio_Optimal_Base_Unit": SESSION_CALLS // 4,
             "DIZ_Five_Double_Streets": SESSION_CALLS // 2}.get(name, SESSION_CALLS)

    def call():
        host.reset(seed=next(seeds) % 50, balance=100.0, max_calls=100_000)
        settings_file.write_text(json.dumps(FORM))
        requests[name]()

    # A session's first few hundred calls still fill caches of a few KiB; the
    # casino keeps the last call's arguments until it is reset.
    Growth(call, [casino, table, currency, address, *money.values(), *form.values()], calls,
           slack=16384, settle=host.reset).assert_flat()


def test_reading_the_settings_file_keeps_nothing_per_call(tmp_path):
    read = MODULES[STRATEGY].read_data_from_file
    settings, empty, missing = (tmp_path / "form_data.txt", tmp_path / "empty.txt",
                                tmp_path / "missing.txt")
    settings.write_text('{"nb_hits_5DS_OV": "3", "prog_streets_OV": 2}')
    empty.write_text("")
    paths = [text(str(settings)), text(str(empty)), text(str(missing))]

    def call():
        read(paths[0]), read(paths[1])
        quietly(read, paths[2], raises=FileNotFoundError)()

    Growth(call, paths, FILE_CALLS).assert_flat()


@pytest.fixture(scope="module")
def installer():
    return load_installer()


@pytest.mark.parametrize("name", ["add_code_after_line", "add_code_after_two_lines",
                                  "add_code_after_three_lines"])
def test_insertions_keep_nothing_per_call(installer, tmp_path, capsys, name):
    host_file = tmp_path / "scripts.js"
    original = "a\n    toggleMosaicOptions();\nb\nc\nd\n"
    path, code = text(str(host_file)), text("\nblock();\n")
    anchors = [text("toggleMosaicOptions();"), text("absent anchor")]
    insert = getattr(installer, name)

    def call():
        host_file.write_text(original)
        for anchor in anchors:
            insert(path, code, anchor)
        insert(text(str(tmp_path / "missing.js")), code, anchors[0])
        capsys.readouterr()

    Growth(call, [path, code, *anchors], FILE_CALLS).assert_flat()


@pytest.mark.parametrize("name", ["delete_blocks_from_html_file", "delete_blocks_from_js_file"])
def test_removals_keep_nothing_per_call(installer, tmp_path, name):
    host_file = tmp_path / "index.html"
    path, markers = text(str(host_file)), [text("<div id=\"OV\">"), text("function OV() {")]
    remove = getattr(installer, name)

    def call():
        host_file.write_text('keep\n<div id="OV">\n<div></div>\n</div>\nfunction OV() {\n}\n')
        remove(path, markers)
        quietly(remove, text(str(tmp_path / "missing")), markers, raises=FileNotFoundError)()
        quietly(remove, path, [raising("__str__")], raises=(TypeError, Planted))()

    Growth(call, [path, *markers], FILE_CALLS).assert_flat()


def test_the_measure_catches_a_reference_and_an_object_kept_per_call():
    kept = []
    argument = text("kept")
    growth = Growth(lambda: kept.append([argument]), [argument], 1_000)
    # One reference from each call after the warm-up: a batch, and the two measured
    # ones (the first was over the limits); the kept lists show, give or take what
    # the process freed meanwhile, far above the limit of one per 20 calls.
    assert growth.references == [3_000] and growth.objects > growth.calls // 2
    with pytest.raises(AssertionError):
        growth.assert_flat()
    kept.clear()
    memory = []
    growth = Growth(lambda: memory.append(number(10**30)), [], 1_000)
    with pytest.raises(AssertionError, match="bytes"):
        growth.assert_flat()
