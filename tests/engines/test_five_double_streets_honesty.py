"""The five-double-street engine's tracked balance against the stand-in casino's
own balance, over many seeded recoveries whose wagers the chips can make exactly.

The casino takes every chip placed and pays what the layout wins, exactly; the
engine books and pays by its own rules. They agree after every settled spin,
with two differences that the engine's rules keep on purpose, each pinned below.
"""

import random

import pytest
import Rotavex

from engine_runs import FRENCH, GP, PLAGUE, REGULAR, SLUT, five_ds_settings

ENGINE = "DIZ_Five_Double_Streets"
RECOVERIES = 25  # seeded recoveries per option, setup and placement answer
SEED = 5005
CASINOS = {"BCGame": 0.1, "Coral": 0.1, "Stake_us": 0.01}  # casino: its smallest chip
LABELS = [f"Street #{k}" for k in range(1, 13)]
MULTIPLIERS = [None, "", 1, 2, 3, 4, 6]


def units(positions):
    return sum(3 if p in ("Low", "High") else 1 for p in positions)


def street_pair(zizer, rng, casino, setup):
    """Two open streets whose GP selection carries five units."""
    table = Rotavex.CASINO_TABLES[casino]
    while True:
        first, second = sorted(rng.sample(range(12), 2))
        pair = LABELS[first], LABELS[second]
        if units(zizer.bet_on_double_streets(casino, table, 1, *pair, setup, GP)) == 5:
            return pair


def recovery(zizer, rng, option, setup):
    """The settings and the call values of one seeded recovery."""
    casino = rng.choice(sorted(CASINOS))
    first, second = street_pair(zizer, rng, casino, setup)
    data = five_ds_settings(option=option, setup=setup, first=first, second=second,
                            progs=[rng.choice(MULTIPLIERS) for _ in range(9)],
                            mode=rng.choice(["Conservative", "Agressive"]))
    base_unit = round(CASINOS[casino] * rng.randint(1, 30), 2)
    # Now and then a betting turn finds betting closed (each pass asks twice).
    answers = [flag for _ in range(400) for flag in (rng.random() > 0.1, True)]
    return dict(data=data, casino=casino, base_unit=base_unit,
                initial_balance=float(rng.randint(50, 500)), goal=round(base_unit * rng.randint(5, 40), 2),
                max_loss=round(base_unit * rng.randint(20, 400), 2), seed=rng.randrange(2**32),
                can_I_bet_answers=answers)


@pytest.mark.parametrize("plan", ["Old way", "plan"])
@pytest.mark.parametrize("setup", [REGULAR, FRENCH])
@pytest.mark.parametrize("option", [GP, SLUT, PLAGUE])
def test_tracked_balance_is_the_casinos_after_every_settled_spin(play, zizer, host, monkeypatch,
                                                                 option, setup, plan):
    rng = random.Random(f"{SEED} {option} {setup} {plan}")
    checked, click_at = 0, Rotavex.click_at
    for _ in range(RECOVERIES):
        call = recovery(zizer, rng, option, setup)
        balances, seen = [], []

        # Every settled spin is followed by a betting pass, which first appends the
        # tracked balance and then clicks the centre of the screen, or by the end.
        def centre_click(x, y):
            if balances:
                seen.append((balances[-1], host.balance))
            click_at(x, y)

        monkeypatch.setattr(Rotavex, "click_at", centre_click)
        run = play(ENGINE, call.pop("data"), balances=balances, plan=plan, live=False, **call)
        seen.append((run.outcome.balance, host.balance))
        for tracked, casino in seen:
            assert tracked == pytest.approx(casino, abs=1e-9)
        checked += len(host.settled)
    assert checked > 20 * RECOVERIES  # the recoveries played spins, not only exits


def test_selection_of_four_units_is_booked_as_five(play, zizer, host):
    # "Street #3" before "Street #2": GP covers [4, 6, 8, 10], four units. The
    # engine books five, so it tracks one unit per spin less than the table has.
    data = five_ds_settings(first="Street #3", second="Street #2", progs=(2,))
    assert units(zizer.bet_on_double_streets("BCGame", "Immersive Roulette", 1, "Street #3",
                                             "Street #2", REGULAR, GP)) == 4
    # A loss at unit 0.2, a win at 0.4 (below the mark: repeated), a loss at 0.4.
    run = play(ENGINE, data, results=[0, 10, 0], max_loss=5.0)
    assert run.outcome.balance == pytest.approx(100.0 - 1.0 - 2.0 + 2.4 - 2.0)
    assert host.balance == pytest.approx(run.outcome.balance + 0.2 + 0.4 + 0.4)


def test_selection_of_six_units_is_booked_as_five(play, host):
    # Plague with thirteen zeros in the history covers all six disjoint double
    # streets: the table takes six units, the engine books five.
    run = play(ENGINE, five_ds_settings(option=PLAGUE), history=[0] * 13, results=[7],
               goal=0.2)
    assert run.outcome.balance == 100.2
    assert host.balance == pytest.approx(100.2 - 0.2)


def test_la_partage_refund_is_booked_rounded(play, host):
    # Unit 0.05 with "High" (three units, 0.15): the table returns the exact
    # half, 0.075; the engine books round(1.5 x 0.25 / 5, 2) = 0.07.
    data = five_ds_settings(setup=FRENCH, first="Street #1", second="Street #4")
    run = play(ENGINE, data, casino="Coral", base_unit=0.05, base_units=[0.01, 0.05, 0.1, 1],
               results=[0], max_loss=0.6)
    assert run.outcome.balance == pytest.approx(100.0 - 0.25 + 0.07)
    assert host.balance == pytest.approx(100.0 - 0.25 + 0.075)
