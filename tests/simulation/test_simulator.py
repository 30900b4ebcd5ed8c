"""Zizer_By_Ovellio_Simulator: the step table, the recovery and its moving
reference, the rounding points, the runtime's `in`, and refused amounts."""

import itertools
import math
import random
import signal
import types

import pytest

import Lotmark
from wheels import RecordingWheel, ScriptedWheel, WheelScriptExhausted

# (base_unit, initial_balance, goal, max_loss), results, verdict, draws.
SCRIPTED_RUNS = [
    # The worked example: 1010, 970, then a nine-street recovery from 970 to
    # 1000.0; the run goes on from the new reference and ends at 1108.
    ((1, 1000, 100, 500), [11, 13, 5, 29, 1], "yes", 5),
    # The goal moves with the reference: 1000 is 970 + 25, so the run ends.
    ((1, 1000, 25, 500), [11, 13, 5], "yes", 3),
    # No draw: the balance is at the goal already, or a 30-unit stake would
    # pass the loss limit.
    ((1, 1000.25, 0, 500), [], "yes", 0),
    ((1, 1000, -5, 500), [], "yes", 0),
    ((1, 1000, 100, 29), [], "no", 0),
    # max_loss of exactly 30 units plays one turn; 990 is below 1000 - 30 + 30.
    ((1, 1000, 100, 30), [1], "no", 1),
    # The starting balance is rounded, the reference is not: 1000.0 < 1000.004.
    ((1, 1000.004, 0, 500), [11], "yes", 1),
    # 0 has no hits in step 1 (nine-street recovery next) and loses in steps 2 and 3.
    ((1, 1000, 25, 500), [0, 5], "yes", 2),
    ((1, 1000, 25, 500), [11, 0, 5], "yes", 3),
    ((1, 1000, 40, 500), [29, 0, 29, 1], "yes", 4),
    # A recovery whose first stake passes the loss limit plays no turn.
    ((1, 1000, 100, 40), [1, 7], "no", 2),
    # A won recovery turn keeps its stake: lose 50 and 100, then win four
    # times at 200 (880, 920, 960, 1000 = reference + 10).
    ((1, 1000, 10, 1000), [1, 31, 32, 5, 5, 5, 5], "yes", 7),
    # Integral amounts: a first-turn win ends at exactly reference + 10.
    ((1, 1000, 10, 500), [1, 5], "yes", 2),
    # Float amounts: 0.07 * 50 = 3.5000000000000004 wins 4.200000000000001,
    # and 10.000000000000002 is carried to the verdict unrounded.
    ((0.07, 10, 0.7000000000000003, 50), [1, 5], "yes", 2),
    # A first-turn nine-street win leaves 5.119999999999999, short of the
    # target 5.12, so the recovery plays on (and here fails).
    ((0.07, 5.12, 2.1, 8), [0, 5, 36], "no", 3),
]


@pytest.mark.parametrize("amounts, results, verdict, draws", SCRIPTED_RUNS)
def test_scripted_runs(zizer, wheel, pure, amounts, results, verdict, draws):
    scripted = wheel(results)
    assert zizer.Zizer_By_Ovellio_Simulator(*amounts) == verdict
    assert scripted.draws == draws
    # The plain rules agree, so the table itself is checked.
    replay = wheel(results)
    assert pure.Zizer_By_Ovellio_Simulator(*amounts) == verdict
    assert replay.draws == draws


def test_takes_its_arguments_by_name(zizer, wheel):
    wheel([11, 13, 5])
    assert zizer.Zizer_By_Ovellio_Simulator(max_loss=500, goal=25, initial_balance=1000, base_unit=1) == "yes"


# Amounts whose runs are compared with the plain rules on the same results:
# integers and floats, units in whole cents and not (0.00025 * 20 is half a
# cent), balances beyond the range kept in cents, negative balances, limits
# that end runs in every way.
AMOUNTS = [
    (1, 1000, 100, 500),
    (1.0, 1000.0, 100.0, 500.0),
    (5, 1000, 100.5, 500),
    (0.1, 1000, 100, 500),
    (0.07, 100, 10, 50),
    (0.07, 5.12, 2.1, 8),
    (0.01, 50, 5, 20),
    (0.13, 77.77, 13.13, 33.33),
    (1 / 3, 100, 20, 60),
    (2.5, 1000.5, 250, 700),
    (0.0003, 10, 0.5, 3),
    (0.00025, 5, 0.2, 1),
    (0.0005, 5, 0.3, 2),
    (0.05, 2e9 + 0.37, 10, 20),
    (1, 9e15, 500, 2000),
    (5, -200, 100, 600),
    (3, 1000, 100, 10000),
    (1, 1000, 1e9, 400),
    (0.5, 1000.004, 0.01, 100),
    (0.01, 0.3, 0.05, 0.25),
]


@pytest.mark.parametrize("amounts", AMOUNTS)
def test_runs_match_the_plain_rules(zizer, host, wheel, pure, amounts):
    host.reset(seed=hash(amounts) % 2**32)
    draw = Lotmark.spin_wheel
    for _ in range(60):
        recorder = RecordingWheel(draw)
        Lotmark.spin_wheel = recorder
        verdict = zizer.Zizer_By_Ovellio_Simulator(*amounts)
        replay = wheel(recorder.results)
        assert pure.Zizer_By_Ovellio_Simulator(*amounts) == verdict, recorder.results
        assert replay.draws == len(recorder.results)


class EqualTo:
    """A result that is no number but compares equal to one."""

    def __init__(self, number):
        self.number = number

    def __eq__(self, other):
        return other == self.number

    __hash__ = None


class Flag(int):
    """An int subclass: the runtime compares it by value."""


ODD_VALUES = [5.0, 13.0, 36.0, 7.5, True, False, "5", None, 37, -1, 2**70, Flag(29), Flag(0),
              EqualTo(11), EqualTo(0), EqualTo(31), EqualTo(99), 1 + 0j, 2.0 + 0j]


def test_any_result_value_counts_as_the_runtime_compares_it(zizer, wheel, pure):
    """Results drawn from plain numbers and the values above; every run
    ends as the plain rules' `in` over lists makes it end."""
    rng = random.Random(7)
    for run in range(300):
        results = [rng.choice(ODD_VALUES) if rng.random() < 0.4 else rng.randrange(37)
                   for _ in range(400)]
        amounts = rng.choice([(1, 100, 20, 80), (0.07, 50, 5, 30), (2, 300, 60, 200)])
        scripted = wheel(results)
        try:
            verdict = zizer.Zizer_By_Ovellio_Simulator(*amounts)
        except WheelScriptExhausted:
            continue
        replay = wheel(results)
        assert pure.Zizer_By_Ovellio_Simulator(*amounts) == verdict, (run, results[:scripted.draws])
        assert replay.draws == scripted.draws


class Logged:
    """A result equal to `number` that logs every number it is compared with."""

    def __init__(self, number, log):
        self.number, self.log = number, log

    def __eq__(self, other):
        self.log.append(other)
        return other == self.number

    __hash__ = None


# Results of every step and of both recoveries (goal 40: 11 13 5 ends at 1000
# = 970 + 30; 11 1 7 wins steps 2 and 3; 29 0 1 5 plays steps 1, 3, 1, 4 and
# its recovery).
@pytest.mark.parametrize("numbers", [[11, 13, 5], [11, 1, 7], [29, 0, 1, 5, 36, 12], [0, 31, 32, 7],
                                     [12, 30, 2]])
def test_a_results_comparisons_are_those_of_the_plain_rules_in_order(zizer, wheel, pure, numbers):
    """The sets are tested in the rules' order (odd, black, high; the first
    twelve, then the third only when needed), each over its numbers in order."""
    outcomes = []
    for simulator in (zizer.Zizer_By_Ovellio_Simulator, pure.Zizer_By_Ovellio_Simulator):
        log = []
        wheel([Logged(number, log) for number in numbers])
        try:
            verdict = simulator(1, 1000, 40, 500)
        except WheelScriptExhausted:
            verdict = None
        outcomes.append((verdict, log))
    assert outcomes[0] == outcomes[1]


class ComparisonError(Exception):
    pass


class Unfit:
    def __eq__(self, other):
        raise ComparisonError("cannot compare")

    __hash__ = None


@pytest.mark.parametrize("script", [[Unfit()], [1, Unfit()], [0, Unfit()]],
                         ids=["main turn", "recovery turn", "nine streets"])
def test_an_error_raised_by_a_results_comparison_passes_through(zizer, wheel, script):
    wheel(script)
    with pytest.raises(ComparisonError):
        zizer.Zizer_By_Ovellio_Simulator(1, 1000, 100, 500)


class WheelBroke(Exception):
    pass


def test_an_error_of_the_wheel_ends_the_run(zizer, monkeypatch):
    def spin_wheel():
        raise WheelBroke("no result")
    monkeypatch.setattr(Lotmark, "spin_wheel", spin_wheel)
    with pytest.raises(WheelBroke):
        zizer.Zizer_By_Ovellio_Simulator(1, 1000, 100, 500)


def test_the_wheel_is_looked_up_at_every_draw(zizer, monkeypatch, wheel):
    """A wheel that rebinds Lotmark.spin_wheel, and a rebound Lotmark."""
    second = ScriptedWheel([13, 5])

    def first():
        monkeypatch.setattr(Lotmark, "spin_wheel", second)
        return 11
    monkeypatch.setattr(Lotmark, "spin_wheel", first)
    assert zizer.Zizer_By_Ovellio_Simulator(1, 1000, 25, 500) == "yes"
    assert second.draws == 2

    class OtherLotmark:
        spin_wheel = ScriptedWheel([11, 13, 5])
    monkeypatch.setattr(zizer, "Lotmark", OtherLotmark)
    assert zizer.Zizer_By_Ovellio_Simulator(1, 1000, 25, 500) == "yes"
    assert OtherLotmark.spin_wheel.draws == 3


def test_a_wheel_made_by_a_module_getattr_is_asked_for_at_every_draw(zizer, monkeypatch):
    results = iter([11, 13, 5])
    lookups = []

    def module_getattr(name):
        lookups.append(name)
        result = next(results)
        return lambda: result
    lotmark = types.ModuleType("Lotmark")
    lotmark.__getattr__ = module_getattr
    monkeypatch.setattr(zizer, "Lotmark", lotmark)
    assert zizer.Zizer_By_Ovellio_Simulator(1, 1000, 25, 500) == "yes"
    assert lookups == ["spin_wheel"] * 3


REFUSED = [
    ((0, 1000, 100, 500), "base_unit must be greater than 0"),
    ((0.0, 1000, 100, 500), "base_unit must be greater than 0"),
    ((-1, 1000, 100, 500), "base_unit must be greater than 0"),
    ((0.0001, 1000, 100, 500), "rounds to 0.00"),
    ((0.00016, 1000, 100, 500), "rounds to 0.00"),
    ((math.nan, 1000, 100, 500), "base_unit must be a finite amount, not nan"),
    ((math.inf, 1000, 100, 500), "base_unit must be a finite amount, not inf"),
    ((1, math.nan, 100, 500), "initial_balance must be a finite amount"),
    ((1, -math.inf, 100, 500), "initial_balance must be a finite amount, not -inf"),
    ((1, 1000, math.nan, 500), "goal must be a finite amount"),
    ((1, 1000, math.inf, 500), "goal must be a finite amount"),
    ((1, 1000, 100, math.nan), "max_loss must be a finite amount"),
    ((1, 1000, 100, math.inf), "max_loss must be a finite amount"),
    ((0.01, 1e17, 100, 500), "a 30-unit stake does not change it"),
    # Refused before anything else, even where no turn would be played.
    ((0, 1000, 0, 500), "base_unit must be greater than 0"),
]


@pytest.mark.parametrize("amounts, message", REFUSED)
def test_amounts_that_cannot_be_run_are_refused_before_any_draw(zizer, wheel, amounts, message):
    scripted = wheel([])
    with pytest.raises(ValueError, match=message):
        zizer.Zizer_By_Ovellio_Simulator(*amounts)
    assert scripted.draws == 0


@pytest.mark.parametrize("amounts, verdict", [
    ((1, 1e20, 0, 500), "yes"),     # no goal to reach
    ((1, 1e20, 100, 20), "yes"),    # the goal is lost in the balance's precision
    ((0.01, 1e17, 0, 500), "yes"),
    ((0.01, 1e17, 100, -1000), "no"),  # no room for a stake above the loss limit
])
def test_a_balance_too_large_to_move_is_answered_where_no_turn_is_played(zizer, wheel, pure,
                                                                       amounts, verdict):
    scripted = wheel([])
    assert zizer.Zizer_By_Ovellio_Simulator(*amounts) == verdict
    assert pure.Zizer_By_Ovellio_Simulator(*amounts) == verdict
    assert scripted.draws == 0


def test_the_smallest_unit_whose_stake_shows_is_run(zizer, monkeypatch, wheel, pure):
    # 30 * 0.000167 = 0.00501 rounds to 0.01: a turn of step 1 costs a cent.
    amounts = (0.000167, 1000, 0.02, 0.1)
    recorder = RecordingWheel(Lotmark.spin_wheel)
    monkeypatch.setattr(Lotmark, "spin_wheel", recorder)
    verdict = zizer.Zizer_By_Ovellio_Simulator(*amounts)
    replay = wheel(recorder.results)
    assert pure.Zizer_By_Ovellio_Simulator(*amounts) == verdict
    assert replay.draws == len(recorder.results) > 0


@pytest.mark.parametrize("amounts, error", [
    (("1", 1000, 100, 500), TypeError),
    ((1, None, 100, 500), TypeError),
    ((1, 1000, [], 500), TypeError),
    ((1, 1000, 100, 2**60), ValueError),
])
def test_amounts_that_are_not_numbers_raise(zizer, wheel, amounts, error):
    wheel([])
    with pytest.raises(error):
        zizer.Zizer_By_Ovellio_Simulator(*amounts)


def test_a_wrong_argument_count_raises_a_type_error(zizer):
    with pytest.raises(TypeError, match="Zizer_By_Ovellio_Simulator"):
        zizer.Zizer_By_Ovellio_Simulator(1, 1000, 100)


def endless_wheel():
    """11, 1, 20 again and again: +10, +20, -30 for ever, with no Python
    code running between draws (the wheel is a C iterator)."""
    return itertools.cycle([11, 1, 20]).__next__


@pytest.mark.skipif(not hasattr(signal, "setitimer"), reason="needs timer signals")
@pytest.mark.parametrize("operation", ["Zizer_By_Ovellio_Simulator", "Zizer_By_Ovellio_Percentage"])
def test_ctrl_c_stops_an_endless_run(zizer, monkeypatch, ctrl_c_soon, operation):
    monkeypatch.setattr(Lotmark, "spin_wheel", endless_wheel())
    with pytest.raises(KeyboardInterrupt):
        ctrl_c_soon()
        getattr(zizer, operation)(1, 1000, 100, 500)
