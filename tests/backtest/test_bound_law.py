"""The strategy as played never beats the bound that no betting can beat, in the form that
holds for it.

Every bet returns at most its stake on average, so a session's result X (the casino's
final balance minus the initial) has E[X] <= 0 whatever the strategy does. With W the
mean result of the sessions won and L the mean loss of those lost, the share won p gives
E[X] = p W - (1 - p) L, so p <= L / (W + L). For a play that never stakes past the loss
limit and stops at the goal, L <= max loss and W >= goal, and the bound is at most
max loss / (goal + max loss), the ceiling's bound. The strategy does not keep to that: a
recovery's loss limit counts from its hand-over balance (L can pass the max loss) and a
winning spin can pass the goal (W above it), so its own bound is L / (W + L) with its
realised sizes, and that is the law checked here, for every backtest below: the success
rate minus the bound is mean(X) / (W + L), which may not pass 0 by more than chance
(LIMIT standard errors of mean(X))."""

import random

import pytest
from draws import form, play

from zizer_cli import native
from zizer_cli.common.settings import FORM

SEED = 20261226
LIMIT = 4  # standard errors
DRAWN, PER_BACKTEST = 40, 2_000


def backtests():
    """The default money and settings at every casino, then drawn play: (name, arguments)."""
    for casino, table in sorted(native.CASINO_TABLES):
        yield casino, dict(settings=FORM, casino=casino, table=table, base_unit=1,
                           initial_balance=1000, goal=100, max_loss=500, sessions=10_000)
    rng = random.Random(SEED)
    for k in range(DRAWN):
        yield f"drawn {k}", dict(settings=form(rng, faults=0), **play(rng), sessions=PER_BACKTEST,
                                 seed=rng.randrange(2**64 - PER_BACKTEST))


def law(r):
    """(success rate, the bound of the realised sizes, chance's margin above it, W, L)."""
    net = r["net"]
    won, lost = net["won_mean"], -net["lost_mean"]
    success, bound = r["won"] / r["sessions"], lost / (won + lost)
    # Exactly the mean result over the span of the sizes.
    assert success - bound == pytest.approx(net["mean"] / (won + lost), rel=1e-6)
    return success, bound, LIMIT * net["standard_error"] / (won + lost), won, lost


@pytest.mark.parametrize("name, arguments", [pytest.param(*case, id=case[0]) for case in backtests()])
def test_the_success_rate_never_beats_the_bound_of_its_own_won_and_lost_sizes(name, arguments):
    r = native.backtest(currency="USD", **arguments)
    assert r["errors"] == 0 and r["won"] >= 20 and r["lost"] >= 20, name
    success, bound, margin, won, lost = law(r)
    assert success <= bound + margin, (name, success, bound)
    table_bound = native.ceiling_bound(arguments["initial_balance"], arguments["goal"], arguments["max_loss"])
    print(f"\n{name}: success {100 * success:.2f}%, bound of its sizes {100 * bound:.2f}% "
          f"(won +{won:.2f}, lost -{lost:.2f}), the table's bound {100 * table_bound:.2f}%")


def test_a_table_that_pays_a_double_street_six_to_one_lets_the_strategy_beat_it():
    # The check can fail: at such a table a double street returns more than its stake on
    # average, and the strategy's recoveries cover five of them.
    r = native.backtest(FORM, "BCGame", "Immersive Roulette", "USD", 1, 1000, 100, 500,
                        sessions=10_000, payouts={"six": 6})
    success, bound, margin, _, _ = law(r)
    assert success > bound + margin
