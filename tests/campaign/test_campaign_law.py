"""The wheel's law across campaigns: every bet returns 36/37 of its stake on average
(73/74 for even money at a La Partage table), so a campaign's result plus the house edge
its sessions paid has mean 0, however the campaign stops. Over 10^5 short campaigns at
three tables, with and without a target and a stop-loss, the realised mean stays within 4
standard errors of that, at each table and pooled; a table that pays a double street 6 to
1 is caught."""

import math

import pytest
import Rotavex  # noqa: F401  (the stand-in host, before the strategy module)

from zizer_cli import native
from zizer_cli.common.settings import FORM

LIMIT = 4  # standard errors
SESSIONS = 3
# (table and money, the rules that stop a campaign, campaigns): 10^5 campaigns in all.
SETUPS = [
    (dict(casino="BCGame", table="Immersive Roulette", base_unit=1, initial_balance=1000, goal=100,
          max_loss=500), {}, 34_000),
    (dict(casino="Coral", table="French Roulette Gold", base_unit=0.5, initial_balance=500, goal=50,
          max_loss=250, placement="plan", miss_rate=0.05, late_rate=0.05), dict(target=100, stop_loss=150), 33_000),
    (dict(casino="Stake_us", table="StakeUs Roulette", base_unit=0.05, initial_balance=100, goal=10,
          max_loss=50), dict(floor=30, target=15), 33_000),
]


def law(setup, rules, campaigns, seed, **extra):
    return native.campaign(FORM, currency="USD", **setup, **rules, campaigns=campaigns,
                           sessions_per_campaign=SESSIONS, seed=seed, threads=4, **extra)["law"]


def test_a_campaigns_result_plus_the_edge_it_paid_has_mean_zero():
    total = variance = 0.0
    campaigns = 0
    for k, (setup, rules, count) in enumerate(SETUPS):
        figures = law(setup, rules, count, seed=31 + 10**6 * k)
        print(setup["table"], round(figures["z"], 2))
        assert abs(figures["z"]) < LIMIT, (setup["table"], figures["z"])
        campaigns += figures["campaigns"]
        total += figures["campaigns"] * (figures["realised"] - figures["expected"])
        variance += (figures["campaigns"] * figures["standard_error"]) ** 2
    assert campaigns == 100_000
    assert abs(total / math.sqrt(variance)) < LIMIT


@pytest.mark.parametrize("setup, rules", [(setup, rules) for setup, rules, _ in SETUPS],
                         ids=[setup["table"] for setup, _, _ in SETUPS])
def test_a_table_that_pays_a_double_street_six_to_one_breaks_the_law(setup, rules):
    figures = law(setup, rules, 5_000, seed=77, payouts={"six": 6})
    print(setup["table"], round(figures["z"], 1))
    assert figures["z"] > LIMIT
