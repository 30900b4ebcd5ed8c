"""Trials played in rungs: the sessions of a trial are played a prefix at a time (the
first 1,000 search sessions, then up to 3,000, 10,000 and all of them), and the trial's
figure is reported at each rung, so that settings that cannot be among the best stop
after a tenth of the cost of a full trial.

Every rung is a prefix of the same search sessions (table seeds SEED to SEED + rung - 1),
so every trial at a rung played the same sessions as every other (common random
numbers); a rung plays only the sessions past the previous one, so a trial that reaches
the last rung cost what a trial without rungs costs and has the same figure.

`Span` adds the parts up: the sessions, the sessions won and the sum of the results (the
casino's final balance minus the initial), and, when the per-session values are kept, the
value of each session in seed order (100 for a won session and 0 otherwise, or its result),
which the climb compares session for session.
"""

from zizer_cli import native
from zizer_cli.backtest.figures import cents
from zizer_cli.backtest.runner import ROW_COLUMNS
from zizer_cli.common.statistics import confidence_interval

RUNGS = (1_000, 3_000, 10_000)  # the exploration's rungs below the full trial
CLIMB_RUNGS = (3_000, 10_000)  # a climb's: below 3,000 a gain of a point is lost in the noise
REDUCTION = 3  # the share of a rung's trials that go on to the next: one in three

ROW_OUTCOME, ROW_CASINO_BALANCE = ROW_COLUMNS.index("outcome"), ROW_COLUMNS.index("casino_balance")
WON = native.OUTCOMES[0]


class SessionErrors(Exception):
    """Sessions that ended by an error: the trial has no figure; the text says how many
    and the first message."""


def rungs_of(sessions: int, below=RUNGS) -> tuple[int, ...]:
    """The rungs of `below` under `sessions`, then `sessions` itself (the full trial)."""
    return (*(r for r in below if r < sessions), sessions)


def session_values(rows, key: str, balance) -> list[float]:
    """Each session's value, in the rows' order: 100 for a won session and 0 otherwise
    (`key` "success_percent"), or its result ("net_mean")."""
    if key == "success_percent":
        return [100.0 * (row[ROW_OUTCOME] == WON) for row in rows]
    return [row[ROW_CASINO_BALANCE] - balance for row in rows]


class Span:
    """The figures of one settings over consecutive sessions, added a part at a time."""

    def __init__(self, key: str | None = None, balance=0):
        """`key`: the objective whose per-session values are kept (None: none)."""
        self.key, self.balance = key, balance
        self.sessions = self.won = 0
        self.net_sum = 0.0
        self.values: list[float] = []

    def add(self, result: dict) -> None:
        """Adds one native backtest's result (with its `rows` when values are kept).
        Raises SessionErrors when a session ended by an error."""
        if result["errors"]:
            first = next(iter(result["error_messages"]), "no message")
            raise SessionErrors(f"{result['errors']:,} of {result['sessions']:,} sessions ended by an error "
                                f"(such as: {first})")
        self.sessions += result["sessions"]
        self.won += result["won"]
        self.net_sum += result["net"]["mean"] * result["sessions"]
        if self.key is not None:
            self.values += session_values(result["rows"], self.key, self.balance)

    @property
    def success_percent(self) -> float:
        return 100 * self.won / self.sessions

    @property
    def net_mean(self) -> float:
        return self.net_sum / self.sessions

    def value(self, key: str) -> float:
        return self.success_percent if key == "success_percent" else self.net_mean

    def figures(self) -> dict:
        """The figures that a trial keeps: the sessions, the success rate with its 95%
        interval and the mean result to the cent."""
        return {"sessions": self.sessions, "success_percent": self.success_percent,
                "ci95": list(confidence_interval(self.success_percent, self.sessions)),
                "net_mean": cents(self.net_mean)}
