"""The wheel's law over many drawn backtests: every bet returns 36/37 of its stake on
average (an even-money bet at a La Partage table 73/74), so a session's result plus the
house edge it paid has mean 0 whatever the strategy does. Over a million drawn sessions
(settings, money, tables with and without La Partage, both placement answers, timing) the
realised mean stays within 4 standard errors of that, overall and at each kind of table;
every session's edge is its stakes' 37th (74th for even money at La Partage) to the tick;
and a table that pays one kind of bet otherwise is caught."""

import collections
import math
import os
import random

from draws import form, play
from zizer_cli import native

SEED = 20261225
SESSIONS = int(os.environ.get("ZIZER_LAW_SESSIONS", 1_000_000))
PER_BACKTEST = 2_000
LIMIT = 4  # standard errors
TICKS = native.TICKS_PER_UNIT


class Pooled:
    """The mean of result + edge over many backtests, with its standard error."""

    def __init__(self):
        self.sessions, self.total, self.variance = 0, 0.0, 0.0

    def add(self, law):
        n = law["sessions"]
        self.sessions += n
        self.total += n * (law["realised"] - law["expected"])
        self.variance += (n * law["standard_error"]) ** 2

    @property
    def z(self):
        return self.total / math.sqrt(self.variance)


def is_la_partage(money):
    tables = money["la_partage"] if money["la_partage"] is not None else native.LA_PARTAGE_TABLES
    return money["table"] in tables


def edge_is_exact(rows, la_partage):
    """Whether each row's edge is a 37th of its stakes (a 74th of the even-money stakes at
    a La Partage table), to the 74th of a tick."""
    for _, _, _, _, _, wagered, edge, _, even_money in rows:
        expected = 2 * round(wagered * TICKS) - (round(even_money * TICKS) if la_partage else 0)
        if round(edge * 74 * TICKS) != expected:
            return False
    return True


def drawn_backtests(rng, sessions, **extra):
    """Backtests of drawn play, PER_BACKTEST sessions each: (money, result)."""
    for _ in range(sessions // PER_BACKTEST):
        settings, money = form(rng), play(rng)
        exact = []
        result = native.backtest(settings, currency="USD", sessions=PER_BACKTEST,
                                 seed=rng.randrange(2**64 - PER_BACKTEST),
                                 rows=lambda rows, lp=is_la_partage(money): exact.append(edge_is_exact(rows, lp)),
                                 **money, **extra)
        assert all(exact)
        yield money, result


def test_a_sessions_result_plus_the_edge_it_paid_has_mean_zero():
    pooled = collections.defaultdict(Pooled)
    for money, result in drawn_backtests(random.Random(SEED), SESSIONS):
        kind = "La Partage" if is_la_partage(money) else "no La Partage"
        for key in ("all", kind, money["table"]):
            pooled[key].add(result["law"])
    print({key: (p.sessions, round(p.z, 2)) for key, p in pooled.items()})
    assert pooled["all"].sessions == SESSIONS // PER_BACKTEST * PER_BACKTEST
    assert {"La Partage", "no La Partage", *(name for name, _ in native.TABLES)} == pooled.keys() - {"all"}
    for key, p in pooled.items():
        assert abs(p.z) < LIMIT, (key, p.z)


def test_a_table_that_pays_a_double_street_six_to_one_breaks_the_law():
    pooled = Pooled()
    for _, result in drawn_backtests(random.Random(SEED + 1), 40_000, payouts={"six": 6}):
        pooled.add(result["law"])
    print(f"z = {pooled.z:.1f}")
    assert pooled.z > LIMIT
