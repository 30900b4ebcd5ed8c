"""Zizer_By_Ovellio_Percentage and Zizer_By_Ovellio_Optimal_Base_Unit: the
estimate over 10,000 runs of the simulator called by name, the progress
lines, the search with its eligibility tests and its tie rule."""

import ctypes
import io
import itertools
import math
import operator
import os
import signal
import sys

import pytest

import Lotmark
from wheels import ScriptedWheel

PROBABILITY_LINE = "Please wait while calculating the probability ...\n"
SEARCH_LINE = "Please wait while calculating the optimal base unit ...\n"


class FakeSimulator:
    """Answers in turn from `answers` (cycled) and records each call."""

    def __init__(self, answers=("yes",), by_unit=None):
        self.answers = list(answers)
        self.by_unit = by_unit
        self.calls = []

    def __call__(self, *args):
        self.calls.append(args)
        if self.by_unit is not None:
            return self.by_unit(args[0])
        return self.answers[(len(self.calls) - 1) % len(self.answers)]


@pytest.fixture
def fake_simulator(monkeypatch, zizer):
    def install(**options):
        fake = FakeSimulator(**options)
        monkeypatch.setattr(zizer, "Zizer_By_Ovellio_Simulator", fake)
        return fake
    return install


class YesLike(str):
    pass


@pytest.mark.parametrize("answers, percentage", [
    (["yes"], 100.0),
    (["no"], 0.0),
    (["yes"] * 3752 + ["no"] * 6248, 37.52),
    (["yes", "no", "no"], 33.34),  # 3334 of 10000
    ([YesLike("yes")], 100.0),
    (["Yes", "yes ", True, 1], 0.0),
])
def test_the_percentage_counts_the_simulators_yes_answers(zizer, fake_simulator, capsys, answers, percentage):
    fake = fake_simulator(answers=answers)
    amounts = (1, 1000, 100.5, 500)
    assert zizer.Zizer_By_Ovellio_Percentage(*amounts) == percentage
    assert len(fake.calls) == 10000
    assert all(call == amounts and all(a is b for a, b in zip(call, amounts)) for call in fake.calls)
    assert capsys.readouterr().out == PROBABILITY_LINE


def test_the_native_percentage_matches_the_plain_rules(zizer, host, pure, capsys):
    amounts = (1, 1000, 100, 500)
    host.reset(seed=11)
    percentage = zizer.Zizer_By_Ovellio_Percentage(*amounts)
    host.reset(seed=11)
    assert pure.Zizer_By_Ovellio_Percentage(*amounts) == percentage
    assert 0 < percentage < 100


def test_the_simulator_rebound_during_an_estimate_is_called(zizer, host, monkeypatch, capsys):
    """The estimate looks the simulator up by name for every run."""
    own = zizer.Zizer_By_Ovellio_Simulator
    calls = []

    def after_half(*args):
        calls.append(args)
        return "no"
    count = {"runs": 0}

    def switch_at_5000(*args):
        count["runs"] += 1
        if count["runs"] == 5000:
            monkeypatch.setattr(zizer, "Zizer_By_Ovellio_Simulator", after_half)
        return "yes"
    monkeypatch.setattr(zizer, "Zizer_By_Ovellio_Simulator", switch_at_5000)
    assert zizer.Zizer_By_Ovellio_Percentage(1, 1000, 100, 500) == 50.0
    assert len(calls) == 5000
    # The module's own simulator again: the native path.
    monkeypatch.setattr(zizer, "Zizer_By_Ovellio_Simulator", own)
    host.reset(seed=11)
    assert 0 < zizer.Zizer_By_Ovellio_Percentage(1, 1000, 100, 500) < 100


def test_progress_lines_go_to_the_runtimes_stdout(zizer, host, monkeypatch):
    """A host that replaces sys.stdout with an object that only writes."""
    class Writer:
        def __init__(self):
            self.text = ""

        def write(self, text):
            self.text += text
    writer = Writer()
    monkeypatch.setattr(sys, "stdout", writer)
    host.reset(base_units=[5])
    zizer.Zizer_By_Ovellio_Percentage(1, 1000, 25, 500)
    zizer.Zizer_By_Ovellio_Optimal_Base_Unit("BCGame", "Immersive Roulette", "USD", 1000, 25, 500)
    assert writer.text == PROBABILITY_LINE + SEARCH_LINE

    stream = io.StringIO()
    monkeypatch.setattr(sys, "stdout", stream)
    zizer.Zizer_By_Ovellio_Percentage(1, 1000, 25, 500)
    assert stream.getvalue() == PROBABILITY_LINE


@pytest.mark.parametrize("amounts, message", [
    ((0, 1000, 100, 500), "greater than 0"),
    ((-0.5, 1000, 100, 500), "greater than 0"),
    ((0.0001, 1000, 100, 500), "rounds to 0.00"),
    ((1, math.nan, 100, 500), "finite"),
    ((1, 1000, math.inf, 500), "finite"),
])
def test_the_percentage_refuses_amounts_that_cannot_be_run(zizer, fake_simulator, monkeypatch, capsys,
                                                          amounts, message):
    fake = fake_simulator()
    scripted = ScriptedWheel([])
    monkeypatch.setattr(Lotmark, "spin_wheel", scripted)
    with pytest.raises(ValueError, match=message):
        zizer.Zizer_By_Ovellio_Percentage(*amounts)
    assert fake.calls == [] and scripted.draws == 0
    assert capsys.readouterr().out == ""


def test_a_goal_already_reached_gives_100_without_a_draw(zizer, monkeypatch, capsys):
    scripted = ScriptedWheel([])
    monkeypatch.setattr(Lotmark, "spin_wheel", scripted)
    assert zizer.Zizer_By_Ovellio_Percentage(1, 1000, 0, 500) == 100.0
    assert zizer.Zizer_By_Ovellio_Percentage(1, 1000, 100, 20) == 0.0
    assert scripted.draws == 0


def search(zizer, goal=100, initial_balance=1000, max_loss=500):
    return zizer.Zizer_By_Ovellio_Optimal_Base_Unit("BCGame", "Immersive Roulette", "USD",
                                                    initial_balance, goal, max_loss)


def percent_by_unit(scores):
    """A fake simulator answering "yes" in `scores[unit]` runs of every 100."""
    counters = {}

    def answer(unit):
        counters[unit] = counters.get(unit, 0) + 1
        return "yes" if (counters[unit] - 1) % 100 < scores[unit] else "no"
    return answer


@pytest.mark.parametrize("units, scores, best", [
    ([1, 2, 5], {1: 40, 2: 70, 5: 55}, (2, 70.0)),
    ([1, 2, 5], {1: 40, 2: 70, 5: 70}, (2, 70.0)),        # a tie goes to the earlier unit
    ([5, 2, 1], {1: 70, 2: 70, 5: 70}, (5, 70.0)),
    ([0.5, 1.0], {0.5: 0, 1.0: 0}, (0.5, 0.0)),
])
def test_the_search_returns_the_first_best_unit(zizer, host, fake_simulator, capsys, units, scores, best):
    host.reset(base_units=units)
    fake = fake_simulator(by_unit=percent_by_unit(scores))
    unit, percentage = search(zizer)
    assert (unit, percentage) == best and type(unit) is type(best[0])
    assert len(fake.calls) == 10000 * len(units)
    assert capsys.readouterr().out == SEARCH_LINE
    assert [call.args for call in host.calls("get_base_units")] == [("BCGame", "Immersive Roulette", "USD")]


@pytest.mark.parametrize("limits, eligible", [
    ({"goal": 5, "initial_balance": 1000, "max_loss": 500}, [1, 2, 5]),   # equal to the goal
    ({"goal": 100, "initial_balance": 2, "max_loss": 500}, [1, 2]),       # equal to the balance
    ({"goal": 100, "initial_balance": 1000, "max_loss": 1}, [1]),         # equal to the loss limit
    ({"goal": 0.5, "initial_balance": 1000, "max_loss": 500}, []),
])
def test_units_above_a_limit_score_nothing_without_a_run(zizer, host, fake_simulator, capsys, limits, eligible):
    host.reset(base_units=[1, 2, 5, 10])
    fake = fake_simulator(answers=["no"])
    unit, percentage = search(zizer, **limits)
    assert sorted({call[0] for call in fake.calls}) == eligible
    assert len(fake.calls) == 10000 * len(eligible)
    assert (unit, percentage) == (1, 0.0)


def test_units_that_cannot_be_run_score_nothing(zizer, host, fake_simulator, capsys):
    host.reset(base_units=[0, -1, 0.0001, math.nan, 2, 1])
    fake = fake_simulator(by_unit=percent_by_unit({2: 30, 1: 60}))
    assert search(zizer) == (1, 60.0)
    assert {call[0] for call in fake.calls} == {1, 2}


def test_infinite_limits_leave_no_unit_to_run(zizer, host, fake_simulator, capsys):
    host.reset(base_units=[1, 2])
    fake = fake_simulator()
    assert search(zizer, goal=math.inf) == (1, 0.0)
    assert fake.calls == []


class Limit:
    """A limit that records the units compared with it and admits none."""

    def __init__(self, log, name):
        self.log, self.name = log, name

    def __ge__(self, unit):
        self.log.append((self.name, unit))
        return False


def test_the_eligibility_tests_run_in_order_and_stop_at_the_first_failure(zizer, host, fake_simulator, capsys):
    host.reset(base_units=[1, 2])
    log = []
    fake = fake_simulator()
    assert search(zizer, goal=Limit(log, "goal"), initial_balance=Limit(log, "balance"),
                  max_loss=Limit(log, "loss")) == (1, 0.0)
    assert log == [("goal", 1), ("goal", 2)]

    log.clear()
    assert search(zizer, goal=100, initial_balance=Limit(log, "balance"), max_loss=Limit(log, "loss")) == (1, 0.0)
    assert log == [("balance", 1), ("balance", 2)]
    assert fake.calls == []


def test_an_empty_candidate_list_raises_the_runtimes_max_error(zizer, host, capsys):
    host.reset(base_units=[])
    with pytest.raises(ValueError) as raised:
        search(zizer)
    with pytest.raises(ValueError) as runtimes:
        max([])
    assert str(raised.value) == str(runtimes.value)


@pytest.mark.parametrize("answer", [{0: 7}, {1: 7}, frozenset({1})], ids=["mapping", "mapping without 0", "set"])
def test_the_unit_is_taken_from_the_hosts_answer_by_the_runtimes_subscription(zizer, monkeypatch, fake_simulator,
                                                                           capsys, answer):
    """answer[0], whatever the answer is: a mapping's value under the key 0, or the runtime's error."""
    import Rotavex
    monkeypatch.setattr(Rotavex, "get_base_units", lambda *names: answer)
    fake_simulator(answers=["no"])
    try:
        expected = (answer[0], 0.0)
    except Exception as error:
        with pytest.raises(type(error)) as raised:
            search(zizer)
        assert str(raised.value) == str(error)
    else:
        assert search(zizer) == expected


def test_a_unit_that_cannot_be_compared_raises(zizer, host, capsys):
    host.reset(base_units=[1, "2"])
    with pytest.raises(TypeError):
        search(zizer)


class Interrupted(Exception):
    """Raised by the test's signal handler, as Ctrl+C's raises KeyboardInterrupt."""


@pytest.mark.skipif(not hasattr(signal, "SIGALRM"), reason="needs signals")
def test_a_signal_stops_a_search_between_candidates(zizer, monkeypatch, capsys):
    """Candidates from a C iterator (no Python code runs between them) whose
    first one, an ineligible unit, comes with a signal, sent by the C
    library's kill() so that nothing handles it on the way."""
    import Rotavex
    kill = ctypes.CDLL(None).kill
    with_signal = map(operator.add, [10**6], map(kill, [os.getpid()], [signal.SIGALRM]))
    rest = itertools.repeat(10**6, 100_000)
    monkeypatch.setattr(Rotavex, "get_base_units", lambda *names: itertools.chain(with_signal, rest))

    def interrupt(signum, frame):
        raise Interrupted
    previous = signal.signal(signal.SIGALRM, interrupt)
    try:
        with pytest.raises(Interrupted):
            search(zizer)
    finally:
        signal.signal(signal.SIGALRM, previous)
    assert sum(1 for _ in rest) == 100_000


class HostFailure(Exception):
    pass


def test_an_error_of_the_host_reaches_the_caller(zizer, monkeypatch, capsys):
    import Rotavex

    def get_base_units(casino, table, currency):
        raise HostFailure("no table")
    monkeypatch.setattr(Rotavex, "get_base_units", get_base_units)
    with pytest.raises(HostFailure):
        search(zizer)


def test_the_search_with_the_native_simulator_matches_the_plain_rules(zizer, host, pure, capsys):
    host.reset(base_units=[1, 2, 5], seed=5)
    unit, percentage = search(zizer, goal=50, initial_balance=500, max_loss=300)
    host.reset(base_units=[1, 2, 5], seed=5)
    scores = [pure.Zizer_By_Ovellio_Percentage(u, 500, 50, 300) for u in (1, 2, 5)]
    assert (unit, percentage) == ((1, 2, 5)[scores.index(max(scores))], max(scores))
    assert capsys.readouterr().out == SEARCH_LINE
