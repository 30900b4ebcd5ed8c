"""The backtest's sessions against the strategy module's on the stand-in casino: session i
of a backtest seeded S is the session that `zizer session --seed S+i` plays with the same
options, at every casino and table, with both placement answers, drawn settings files,
money settings and timings: the same results, wagers, outcome, final balance and spins;
and a session that reaches the spin limit ends there in both."""

import json
import os
import random

import pytest
import Rotavex

from draws import form, play
from zizer_cli import native
from zizer_cli.session.play import play as play_session

SEED = 4242
BACKTESTS = int(os.environ.get("ZIZER_RUN_FOR_RUN_BACKTESTS", 24))
SESSIONS = 15  # per backtest


def module_session(settings, seed, money, spin_limit=native.DEFAULT_SPIN_LIMIT):
    """(outcome, final balance, spins), the casino's balance with the chips left on its
    layout, and the settled rounds of the module's session."""
    options = dict(money)
    casino, table = options.pop("casino"), options.pop("table")
    amounts = [options.pop(k) for k in ("base_unit", "initial_balance", "goal", "max_loss")]
    try:
        host = play_session(casino, table, "USD", seed, *amounts, settings=json.dumps(settings),
                            live_stats=False, spin_limit=spin_limit, **options)
        (record,) = host.saved_data
        figures = (record[7], record[6], host.round - 1)
    except native.SpinLimitReached:
        host = Rotavex.host
        figures = ("spin limit", None, host.round - 1)
    except Exception:  # a setting the strategy refuses ends the session
        host = Rotavex.host
        figures = ("error", None, host.round - 1)
    return figures, host.balance + sum(host.layout.values()), [tuple(s) for s in host.settled]


def backtests(count=BACKTESTS, faults=0.15):
    rng = random.Random(SEED)
    return [(form(rng, faults=faults), play(rng), rng.randrange(2**64 - SESSIONS))
            for _ in range(count)]


def same_sessions(settings, money, seed, spin_limit=native.DEFAULT_SPIN_LIMIT):
    """Checks the backtest's sessions against the module's; the outcomes."""
    result = native.backtest(settings, currency="USD", sessions=SESSIONS, seed=seed, rows=True,
                             trace=True, spin_limit=spin_limit, **money)
    outcomes = []
    for row, rounds in zip(result["rows"], result["traces"]):
        index, session_seed, outcome, balance, spins, wagered, _, casino_balance, _ = row
        assert session_seed == seed + index
        (module_outcome, module_balance, module_spins), module_casino, module_rounds = module_session(
            settings, session_seed, money, spin_limit)
        assert (outcome, spins) == (module_outcome, module_spins), session_seed
        if outcome not in ("error", "spin limit"):
            assert balance == module_balance
        assert casino_balance == pytest.approx(module_casino, abs=1e-9)
        assert wagered == pytest.approx(sum(staked for _, _, staked, _ in module_rounds), abs=1e-9)
        assert [tuple(r) for r in rounds] == module_rounds
        outcomes.append(outcome)
    return outcomes


@pytest.mark.parametrize("settings, money, seed", backtests())
def test_each_session_of_a_backtest_is_the_module_session_of_its_seed(settings, money, seed,
                                                                      monkeypatch, tmp_path):
    monkeypatch.setenv("APPDATA", str(tmp_path))
    same_sessions(settings, money, seed)


@pytest.mark.parametrize("settings, money, seed", backtests(6, faults=0))
def test_a_session_that_reaches_the_spin_limit_ends_there_in_both(settings, money, seed, monkeypatch, tmp_path):
    monkeypatch.setenv("APPDATA", str(tmp_path))
    outcomes = same_sessions(settings, money, seed, spin_limit=12)
    assert "spin limit" in outcomes


def test_the_drawn_backtests_cover_every_table_placement_and_timing():
    drawn = [money for _, money, _ in backtests()]
    assert {m["table"] for m in drawn} == set(Rotavex.CASINO_TABLES.values())
    assert {m["placement"] for m in drawn} == {"old-way", "plan"}
    assert any(m["miss_rate"] and m["late_rate"] for m in drawn)
    assert any(not m["miss_rate"] and not m["late_rate"] for m in drawn)
