"""The command line's native backtest called directly: what it cannot play (a timing rate
outside 0 to 1, seeds past 2**64 - 1, there and in the ceiling's played sessions, a payout
of no spot kind, an initial balance beyond whole millionths) is refused with a ValueError before any worker starts (a worker that met
it would have no caller to hand the error to); the wheel's payouts named kind by kind are
the default's."""

import math

import pytest
import Rotavex  # noqa: F401  (the stand-in host, before the strategy module)

from zizer_cli import native
from zizer_cli.common.settings import FORM


@pytest.mark.parametrize("rates, message", [
    ({"miss_rate": 2.0}, "the miss rate must be 0 to 1"),
    ({"late_rate": -0.5}, "the late rate must be 0 to 1"),
    ({"miss_rate": math.nan}, "the miss rate must be 0 to 1"),
])
def test_a_rate_outside_0_to_1_is_refused(rates, message):
    with pytest.raises(ValueError, match=message):
        native.backtest(FORM, "BCGame", "Immersive Roulette", "USD", 1, 1000, 100, 500,
                        sessions=50, threads=2, **rates)


LAST_SEED = 2**64 - 1


def backtest(seed, sessions):
    return native.backtest(FORM, "BCGame", "Immersive Roulette", "USD", 1, 1000, 100, 500,
                           sessions=sessions, seed=seed, threads=1)


def ceiling_play(seed, sessions):
    return native.solve_ceiling("Immersive Roulette", 1000, 100, 500).play(sessions, seed, threads=1)


@pytest.mark.parametrize("run", [backtest, ceiling_play])
def test_the_sessions_seeds_end_at_2_64_minus_1(run):
    assert run(LAST_SEED - 1, 2)["sessions"] == 2
    with pytest.raises(ValueError, match=r"the last session's seed would pass 2\*\*64 - 1"):
        run(LAST_SEED - 1, 3)


def payouts_backtest(payouts):
    return native.backtest(FORM, "Coral", "French Roulette Gold", "USD", 1, 1000, 100, 500,
                           sessions=200, threads=1, payouts=payouts)


def test_the_wheels_payouts_named_by_kind_are_the_default():
    named = {"even_chance": 1, "dozen": 2, "six": 5, "triple": 11, "number": 35}
    assert payouts_backtest(named) == payouts_backtest(None)


@pytest.mark.parametrize("payouts, message", [
    ({"even chance": 1}, "no spot kind 'even chance'"),
    ({"dozens": 2}, "no spot kind 'dozens'"),
    ({"triple": -1}, "the payout of triple must be a whole number"),
])
def test_a_payout_of_no_kind_is_refused(payouts, message):
    with pytest.raises(ValueError, match=message):
        payouts_backtest(payouts)


def test_an_initial_balance_beyond_whole_millionths_is_refused():
    with pytest.raises(ValueError, match="the initial balance must be a whole number of millionths"):
        native.backtest(FORM, "BCGame", "Immersive Roulette", "USD", 1, 1000.0000001, 100, 500,
                        sessions=1)
