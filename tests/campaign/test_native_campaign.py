"""The command line's native campaigns called directly: a campaign of one session is the
backtest's session at the same seed, to the digit; a campaign of K sessions is the chain of
the backtest's sessions at seeds SEED + c K + k, each from the casino's balance the one
before left, sessions stopped at the spin limit among them; the floor, the target and the
stop-loss end a campaign where they should (a hand-checked campaign); the figures are the
same for any thread count; and what no campaign can play is refused with a ValueError
before any worker starts."""

import pytest
import Rotavex  # noqa: F401  (the stand-in host, before the strategy module)

from zizer_cli import native
from zizer_cli.common.settings import FORM

SEED = 20240601
DEFAULT = dict(casino="BCGame", table="Immersive Roulette", base_unit=1, initial_balance=1000, goal=100,
               max_loss=500)
# The default table, a La Partage table with the host's timing and the doubling plan, a fine-chip table.
SETUPS = {
    "default": DEFAULT,
    "La Partage, timing, plan": dict(casino="Coral", table="French Roulette Gold", base_unit=0.5,
                                     initial_balance=500, goal=50, max_loss=250, placement="plan",
                                     miss_rate=0.05, late_rate=0.05),
    "fine chips": dict(casino="Stake_us", table="StakeUs Roulette", base_unit=0.05, initial_balance=100.5,
                       goal=10, max_loss=50),
}
COLUMNS = native.CAMPAIGN_COLUMNS


def campaign(setup=DEFAULT, **options):
    """native.campaign of the default form; `rows`: a list that gets the rows as dicts."""
    rows = options.pop("rows", None)
    return native.campaign(FORM, currency="USD", **setup, **options,
                           rows=None if rows is None else lambda got: rows.extend(dict(zip(COLUMNS, r)) for r in got))


def backtest_rows(setup, sessions, seed):
    rows = []
    native.backtest(FORM, currency="USD", **setup, sessions=sessions, seed=seed, threads=2,
                    rows=lambda got: rows.extend(dict(zip(native.ROW_COLUMNS, r)) for r in got))
    return rows


def typed(amount):
    """A balance as a host passes a typed one: a whole number as an int."""
    return int(amount) if amount == int(amount) else amount


@pytest.mark.parametrize("setup", SETUPS)
def test_a_campaign_of_one_session_is_the_backtests_session_to_the_digit(setup):
    rows, sessions = [], backtest_rows(SETUPS[setup], 400, SEED)
    backtest = native.backtest(FORM, currency="USD", **SETUPS[setup], sessions=400, seed=SEED, threads=3)
    result = campaign(SETUPS[setup], campaigns=400, sessions_per_campaign=1, seed=SEED, threads=3, rows=rows)
    for row, session in zip(rows, sessions, strict=True):
        assert (row["first_seed"], row["sessions"]) == (session["seed"], 1)
        assert (row["final_balance"], row["spins"], row["wagered"], row["edge_paid"]) == \
            (session["casino_balance"], session["spins"], session["wagered"], session["edge_paid"])
        assert (row["won"], row["lost"], row["errors"]) == tuple(int(session["outcome"] == o)
                                                                for o in ("Won", "Lost", "error"))
        ruined = session["casino_balance"] < SETUPS[setup]["max_loss"]
        assert row["ending"] == ("ruin" if ruined else "sessions")
    law = {key: value for key, value in backtest["law"].items() if key != "sessions"}
    assert {key: value for key, value in result["law"].items() if key != "campaigns"} == law
    assert result["net"] == {key: backtest["net"][key] for key in ("mean", "standard_error")}
    assert result["spins_total"] == backtest["spins"]["total"]


def chained_rows(setup, campaign_index, sessions, ends):
    """The backtest's rows of campaign `campaign_index` played as the backtest's sessions one
    after another, each from the balance the previous one left, until `ends(balances)`."""
    rows, balances, balance = [], [], setup["initial_balance"]
    for k in range(sessions):
        start = SEED + campaign_index * sessions + k
        (row,) = backtest_rows({**setup, "initial_balance": typed(balance)}, 1, start)
        rows.append(row)
        balance = row["casino_balance"]
        balances.append(balance)
        if ends(balances):
            break
    return rows


def chained(setup, campaign_index, sessions, ends):
    """The balances of campaign `campaign_index` played as the backtest's sessions (chained_rows)."""
    return [row["casino_balance"] for row in chained_rows(setup, campaign_index, sessions, ends)]


@pytest.mark.parametrize("setup", SETUPS)
def test_a_campaign_is_the_backtests_sessions_one_after_another(setup):
    s = SETUPS[setup]
    floor, target = round(0.6 * s["initial_balance"], 2), 3 * s["goal"]
    rows = []
    result = campaign(s, campaigns=5, sessions_per_campaign=6, seed=SEED, threads=2, floor=floor,
                      target=target, rows=rows, paths=5)
    for c, (row, path) in enumerate(zip(rows, result["paths"], strict=True)):
        balances = chained(s, c, 6, lambda b: b[-1] < floor or b[-1] - s["initial_balance"] >= target)
        assert path == balances
        assert (row["first_seed"], row["sessions"], row["final_balance"]) == (SEED + 6 * c, len(balances), balances[-1])


def test_a_session_at_the_spin_limit_ends_there_and_the_campaign_goes_on_from_its_balance():
    s = {**DEFAULT, "miss_rate": 0.3, "spin_limit": 40}  # about two sessions in five reach the limit
    rows = []
    result = campaign(s, campaigns=5, sessions_per_campaign=6, seed=SEED, threads=2, rows=rows, paths=5)
    for c, (row, path) in enumerate(zip(rows, result["paths"], strict=True)):
        sessions = chained_rows(s, c, 6, lambda b: b[-1] < s["max_loss"])
        assert path == [session["casino_balance"] for session in sessions]
        assert (row["won"], row["lost"], row["errors"], row["spin_limit"]) == tuple(
            sum(session["outcome"] == o for session in sessions) for o in ("Won", "Lost", "error", "spin limit"))
        assert all(session["spins"] <= 40 for session in sessions)
    outcomes = result["session_outcomes"]
    assert outcomes == {name: sum(row[name] for row in rows) for name in ("won", "lost", "errors", "spin_limit")}
    assert 0 < outcomes["spin_limit"] < sum(outcomes.values())


# Campaign 0 at the default table and SEED, session by session: the backtest's sessions at
# seeds SEED, SEED + 1, ... (whatever K), each from the balance the one before left.
HAND_CHECKED = [1109.4, 749.8, 858.0, 606.8, 138.2]


def test_the_hand_checked_campaign_is_the_backtests_sessions():
    assert chained(DEFAULT, 0, len(HAND_CHECKED), lambda b: False) == HAND_CHECKED


# The rules (the floor 500 unless given), with where each ends campaign 0 of 30 sessions:
# (ending, sessions played); its final balance is then HAND_CHECKED[sessions - 1].
RULES = {
    "the floor of 500: below it after the 5th": ({}, ("ruin", 5)),
    "a floor of 700: below it after the 4th (606.80)": ({"floor": 700}, ("ruin", 4)),
    "a floor of 606.8 is still covered by 606.80": ({"floor": 606.8}, ("ruin", 5)),
    "a target of 100: 1109.40 after the 1st": ({"target": 100}, ("target", 1)),
    "a target of 109.4: reached exactly": ({"target": 109.4}, ("target", 1)),
    "a target of 109.5: missed by 0.10, then the floor": ({"target": 109.5}, ("ruin", 5)),
    "a stop-loss of 250.2: behind by exactly that after the 2nd": ({"stop_loss": 250.2}, ("stop_loss", 2)),
    "a stop-loss of 250.3: 250.20 behind goes on, 393.20 stops": ({"stop_loss": 250.3}, ("stop_loss", 4)),
    "three sessions: they end it at 858.00": ({"sessions_per_campaign": 3}, ("sessions", 3)),
    "a stop-loss after the floor: ruin comes first": ({"floor": 700, "stop_loss": 393.2}, ("ruin", 4)),
}


@pytest.mark.parametrize("case", RULES)
def test_each_rule_ends_the_campaign_where_it_should(case):
    options, (ending, sessions) = RULES[case]
    rows = []
    result = campaign(**{"sessions_per_campaign": 30, **options}, campaigns=1, seed=SEED, threads=1,
                      rows=rows, paths=1)
    assert (rows[0]["ending"], rows[0]["sessions"]) == (ending, sessions)
    assert rows[0]["final_balance"] == HAND_CHECKED[sessions - 1]
    assert result["paths"] == [HAND_CHECKED[:sessions]]
    assert result["endings"][ending] == 1


def plain(result):
    """A native result with its Distribution objects as their (value, count) pairs."""
    def convert(value):
        if isinstance(value, native.Distribution):
            return value.pairs()
        if isinstance(value, list):
            return [convert(v) for v in value]
        if isinstance(value, dict):
            return {k: convert(v) for k, v in value.items()}
        return value
    return convert({k: v for k, v in result.items() if k != "threads"})


def test_the_figures_and_rows_do_not_depend_on_the_thread_count():
    runs = []
    for threads in (1, 6):
        rows = []
        result = campaign(SETUPS["La Partage, timing, plan"], campaigns=1500, sessions_per_campaign=8,
                          seed=99, threads=threads, target=100, stop_loss=200, rows=rows, paths=20)
        assert result["threads"] == threads
        runs.append((plain(result), rows))
    assert runs[0] == runs[1]
    figures, rows = runs[0]
    assert len(rows) == 1500 and [row["index"] for row in rows] == list(range(1500))
    assert sum(figures["endings"].values()) == 1500 and all(figures["endings"].values())


@pytest.mark.parametrize("options, message", [
    ({"seed": 2**64 - 10, "campaigns": 4, "sessions_per_campaign": 3},
     r"the last session's seed would pass 2\*\*64 - 1"),
    ({"campaigns": 2**62, "sessions_per_campaign": 8}, r"the last session's seed would pass 2\*\*64 - 1"),
    ({"sessions_per_campaign": 0}, "a campaign plays 1 session or more"),
    ({"sessions_per_campaign": 10**6 + 1}, "a campaign plays 1000000 sessions at most"),
    ({"paths": 10_001}, "a run keeps the balances of 10000 campaigns at most"),
    ({"floor": 0}, "the floor must be above 0"),
    ({"target": -5}, "the target must be above 0"),
    ({"stop_loss": 0.0}, "the stop-loss must be above 0"),
    ({"floor": 500.0000001}, "the floor must be a whole number of millionths"),
    ({"miss_rate": 1.5}, "the miss rate must be 0 to 1"),
])
def test_what_no_campaign_can_play_is_refused_before_any_worker_starts(options, message):
    with pytest.raises(ValueError, match=message):
        campaign(**{"campaigns": 10, "threads": 2, **options},
                 progress=lambda *_: pytest.fail("a worker started"),
                 rows=[])


def test_the_last_seeds_are_played():
    rows = []
    campaign(seed=2**64 - 12, campaigns=4, sessions_per_campaign=3, threads=2, rows=rows)
    assert [row["first_seed"] for row in rows] == [2**64 - 12, 2**64 - 9, 2**64 - 6, 2**64 - 3]
