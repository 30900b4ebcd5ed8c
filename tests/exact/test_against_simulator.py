"""The exact value against the module's simulator on the stand-in host's fair wheel."""

import contextlib
import functools
import io
import random

import pytest

from zizer_cli.exact import exact_percentage

import rational_chain
from bands import RUNS, allowed_misses, binomial_band

# Amounts that are whole multiples of 0.25, which binary floating point holds exactly
# with every balance made from them: there the simulator plays the chain in whole
# cents. (With other whole-cent amounts its unrounded recovery balances settle some
# exact ties otherwise; see test_the_simulator_departs_from_whole_cents_only_at_ties.)
UNITS = [1, 2, 5, 0.5, 0.25, 0.75, 1.5, 25]


def parameter_sets(count, seed):
    """Seeded (base unit, balance, goal, max loss), whole multiples of 0.25, short runs."""
    rng = random.Random(seed)
    sets = []
    for _ in range(count):
        unit = rng.choice(UNITS)
        quarters = round(unit * 4)
        balance = rng.randint(40, 20_000) / 4
        goal = rng.randint(quarters, 60 * quarters) / 4
        max_loss = rng.randint(25 * quarters, 400 * quarters) / 4
        sets.append((unit, balance, goal, max_loss))
    return sets


def misses(zizer, sets, set_wheel):
    """The sets whose estimate falls outside its band; set_wheel(i) readies the wheel of set i."""
    outside = []
    for i, amounts in enumerate(sets):
        set_wheel(i)
        with contextlib.redirect_stdout(io.StringIO()):
            percentage = zizer.Zizer_By_Ovellio_Percentage(*amounts)
        successes = round(percentage * RUNS / 100)
        low, high = binomial_band(exact_percentage(*amounts) / 100)
        if not low <= successes <= high:
            outside.append((amounts, percentage, exact_percentage(*amounts)))
    return outside


def test_estimates_fall_inside_their_band_around_the_exact_value(zizer, host):
    count, seed = 300, 11
    outside = misses(zizer, parameter_sets(count, seed), lambda i: host.reset(seed=seed + i))
    assert len(outside) <= allowed_misses(count), outside


def test_a_wheel_without_zero_is_caught(zizer, monkeypatch):
    import Lotmark

    sets = parameter_sets(6, 3)

    def no_zero(i):
        monkeypatch.setattr(Lotmark, "spin_wheel", functools.partial(random.Random(i).randint, 1, 36))

    assert len(misses(zizer, sets, no_zero)) > allowed_misses(len(sets))


def play_both(zizer, monkeypatch, amounts, run):
    """The simulator's answer and the chain's in whole cents, on the same draws, with the
    chain's ties."""
    import Lotmark

    unit, balance, goal, max_loss = amounts
    monkeypatch.setattr(Lotmark, "spin_wheel", functools.partial(random.Random(run).randrange, 37))
    answer = zizer.Zizer_By_Ovellio_Simulator(*amounts)
    ties = []
    draws = iter(functools.partial(random.Random(run).randrange, 37), None)
    cents = [round(a * 100) for a in (unit, goal, max_loss)]
    assert [c / 100 for c in cents] == [unit, goal, max_loss]
    return answer, rational_chain.verdict(*cents, draws, ties), ties


@pytest.mark.parametrize("unit", [1, 2, 5, 0.5, 0.25, 25])
def test_binary_exact_amounts_give_the_same_verdict_run_for_run(zizer, monkeypatch, unit):
    rng, quarters = random.Random(unit), round(unit * 4)
    for run in range(300):
        amounts = (unit, rng.randint(1, 40_000) / 4, rng.randint(1, 40 * quarters) / 4,
                   rng.randint(25 * quarters, 600 * quarters) / 4)
        answer, exact, _ = play_both(zizer, monkeypatch, amounts, run)
        assert answer == exact, (amounts, run)


@pytest.mark.parametrize("unit, balance", [(0.07, 4979.54), (0.07, 12.34), (0.01, 3687.83), (0.1, 1000),
                                           (0.13, 250.5), (0.3, 77.7), (1, 1234.56), (0.5, 4095.99)])
def test_the_simulator_departs_from_whole_cents_only_at_ties(zizer, monkeypatch, unit, balance):
    # A unit such as 0.07 leaves a recovery's unrounded balance a few units in the last
    # place off its exact value; only a comparison that is a tie in exact money can turn.
    rng, cents = random.Random(balance), round(unit * 100)
    for run in range(300):
        amounts = (unit, balance, rng.randint(1, 40 * cents) / 100, rng.randint(25 * cents, 600 * cents) / 100)
        answer, exact, ties = play_both(zizer, monkeypatch, amounts, run)
        assert answer == exact or ties, (amounts, run)
