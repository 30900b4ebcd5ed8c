"""A stand-in host whose every answer is drawn by hypothesis: `Rotavex`,
`pyautogui`, `Lotmark` and `Trend_View` answer plausible values, arbitrary
values, or raise. Bounded: after `max_calls` calls (host functions, pauses,
file-system queries) the next one raises CallBudgetExceeded, and a pause
past `time_limit` virtual seconds raises VirtualTimeLimit, so that nothing
the strategy loops on can loop for ever."""

import contextlib
import math
import os
import time as runtime_time
import types

from hypothesis import strategies as st

from values import CASINOS, PLANTED, TABLES, Planted, PlantedInterrupt, anything, texts


class CallBudgetExceeded(Planted):
    """The host's call budget ran out."""


class VirtualTimeLimit(Planted):
    """A pause carried the virtual clock past its limit."""


wheel = st.integers(0, 36)
amounts = st.one_of(st.integers(0, 5000), st.floats(0, 5000))
chips = st.sampled_from([0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 25, 100])


@st.composite
def placement_plans(draw):
    size = draw(st.integers(0, 4))
    return (draw(st.lists(st.one_of(st.just(0), chips), min_size=size, max_size=size)),
            draw(st.lists(st.integers(0, 3), min_size=size, max_size=size)))


# What the strategy relies on from each host function, by name.
PLAUSIBLE = {
    "can_I_bet": st.booleans(),
    "bet_time_closed": st.booleans(),
    "is_light": st.booleans(),
    "result_check": wheel,
    "spin_wheel": wheel,
    "max_bets": st.lists(amounts, min_size=5, max_size=6),
    "la_partage_tables": st.lists(st.sampled_from(TABLES), max_size=3),
    "get_base_units": st.lists(chips, min_size=1, max_size=6, unique=True),
    "wheel_sections": st.lists(wheel, min_size=5, max_size=5),
    "find_best_combination": st.dictionaries(chips, st.integers(0, 4), max_size=3),
    "optimize_bet_placement": st.one_of(st.just("Old way"), placement_plans()),
    "size": st.tuples(st.integers(1, 4000), st.integers(1, 4000)),
    "format_time": texts(),
    # The module's own operations, when a test binds drawn ones in their place.
    "find_street": st.integers(-1, 11),
    "get_dozen": st.integers(0, 3),
    "find_double_streets": st.lists(st.integers(-1, 11), min_size=1, max_size=2),
    "last_two_hit": st.lists(st.integers(0, 3), max_size=2),
    "first_two_dozens": st.lists(st.integers(1, 3), min_size=2, max_size=2),
    "power_and_remainder": st.tuples(st.integers(0, 12), st.integers(-1, 100)),
    "read_data_from_file": st.dictionaries(texts(), texts(), max_size=3),
}


class DrawnHost:
    """The answers of one example's host calls, drawn from `data`."""

    def __init__(self, data, max_calls, time_limit):
        self.data = data
        # Per cent of answers that raise, and that are any value at all.
        self.raising = data.draw(st.sampled_from([0, 2, 10, 30]), label="raising %")
        self.arbitrary = data.draw(st.sampled_from([0, 5, 20, 50]), label="arbitrary %")
        self.max_calls = max_calls
        self.time_limit = time_limit
        self.calls = 0
        self.elapsed = 0.0

    def count(self, name):
        self.calls += 1
        if self.calls > self.max_calls:
            raise PLANTED.make(CallBudgetExceeded, name)

    def answer(self, name):
        """The answer of host function `name`: usually plausible, sometimes
        any value, sometimes a raised exception."""
        self.count(name)
        choice = self.data.draw(st.integers(0, 99), label=f"{name} answers")
        if choice < self.raising:
            raise PLANTED.make(self.data.draw(st.sampled_from([Planted, PlantedInterrupt])), name)
        if (choice < self.raising + self.arbitrary
                or (name not in PLAUSIBLE and name != "TrendView")):
            return self.data.draw(anything(), label=f"{name} answer")
        if name == "TrendView":
            return DrawnObject(self, "graph window")
        return self.data.draw(PLAUSIBLE[name], label=f"{name} answer")

    def sleep(self, seconds):
        self.count("sleep")
        if isinstance(seconds, bool) or not isinstance(seconds, (int, float)):
            raise TypeError(f"sleep() needs a number of seconds, got {seconds!r}")
        if not 0 <= seconds < math.inf:
            raise ValueError("sleep length must be non-negative and finite")
        self.elapsed += seconds
        if self.elapsed > self.time_limit:
            raise PLANTED.make(VirtualTimeLimit, f"{self.elapsed} s")

    def time(self):
        self.count("time")
        return 1_700_000_000.0 + self.elapsed


class DrawnObject:
    """A host module or object: every attribute is a function with drawn
    answers; setting an attribute (the pointer position) is a host call too."""

    def __init__(self, host, name):
        object.__setattr__(self, "_host", host)
        object.__setattr__(self, "_name", name)

    def __getattr__(self, name):
        if name.startswith("__"):
            raise AttributeError(name)
        host = self._host
        if name == "mouse_controller":
            return DrawnObject(host, name)

        def drawn(*_args, **_kwargs):
            return host.answer(name)

        drawn.__name__ = name
        return drawn

    def __setattr__(self, name, value):
        self._host.answer(f"{self._name}.{name}")

    def __repr__(self):
        return f"<drawn {self._name}>"


class Budgeted:
    """A runtime module (`os`, `time`) whose functions count against the
    host's call budget; `time.sleep` and `time.time` run on the virtual clock."""

    def __init__(self, target, host):
        self._target = target
        self._host = host

    def __getattr__(self, name):
        if self._target.__name__ == "time" and name in ("sleep", "time"):
            return getattr(self._host, name)
        value = getattr(self._target, name)
        if isinstance(value, types.ModuleType):
            return Budgeted(value, self._host)
        if callable(value) and not isinstance(value, type):
            def counted(*args, **kwargs):
                self._host.count(name)
                return value(*args, **kwargs)

            return counted
        return value


@contextlib.contextmanager
def bound_on(module, **names):
    """Binds `names` on `module` for the duration, then restores them."""
    saved = {name: getattr(module, name) for name in names}
    try:
        for name, value in names.items():
            setattr(module, name, value)
        yield
    finally:
        for name, value in saved.items():
            setattr(module, name, value)


@contextlib.contextmanager
def environment(**variables):
    saved = {name: os.environ.get(name) for name in variables}
    try:
        os.environ.update(variables)
        yield
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


def drawn_host_bindings(module, host, replaced_operations=()):
    """The module attributes that put `host` in place of the real host, with
    the operations named in `replaced_operations` answering drawn values too."""
    names = {"Rotavex": DrawnObject(host, "Rotavex"), "pyautogui": DrawnObject(host, "pyautogui"),
             "Lotmark": DrawnObject(host, "Lotmark"), "Trend_View": DrawnObject(host, "Trend_View"),
             "time": Budgeted(runtime_time, host),
             "os": Budgeted(os, host)}
    for name in replaced_operations:
        names[name] = getattr(DrawnObject(host, "operations"), name)
    return names


__all__ = ["CASINOS", "CallBudgetExceeded", "DrawnHost", "VirtualTimeLimit", "bound_on",
           "drawn_host_bindings", "environment"]
