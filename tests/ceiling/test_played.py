"""The solver's best chance against its play table played at the simulated casino: a
million sessions at the tables the backtest plays (session i at the table seeded
DEFAULT_SEED + i), at three tables, one of them La Partage; the solver's value lies in
the played success rate's 95% interval."""

import os

import pytest
from casino import DEFAULT_SEED

from zizer_cli import native
from zizer_cli.common.options import cores
from zizer_cli.common.statistics import confidence_interval

SESSIONS = int(os.environ.get("ZIZER_CEILING_SESSIONS", 1_000_000))


@pytest.mark.parametrize("table, balance, goal, max_loss", [
    ("Immersive Roulette", 1000, 100, 500),
    ("French Roulette Gold", 1000, 100, 500),  # La Partage: a grid of half a chip
    ("StakeUs Roulette", 150, 40, 60.5),
])
def test_the_played_success_rate_holds_the_solvers_value(table, balance, goal, max_loss):
    solved = native.solve_ceiling(table, balance, goal, max_loss)
    played = solved.play(SESSIONS, DEFAULT_SEED, threads=cores())
    assert played["sessions"] == SESSIONS and played["spins"] >= SESSIONS
    percent = 100 * played["won"] / SESSIONS
    low, high = confidence_interval(percent, SESSIONS)
    print(f"\n{table}: solver {100 * solved.best:.4f}%, played {percent:.4f}% "
          f"({low:.4f}% to {high:.4f}%) over {SESSIONS:,} sessions, {played['spins']:,} spins")
    assert low <= 100 * solved.best <= high
    assert solved.best < solved.bound


def test_the_run_does_not_depend_on_the_thread_count():
    solved = native.solve_ceiling("French Roulette Gold", 200, 30, 90)
    runs = [solved.play(3000, 5, threads=threads) for threads in (1, 4)]
    assert runs[0]["threads"] == 1 and runs[1]["threads"] == 4
    for run in runs:
        del run["threads"]
    assert runs[0] == runs[1]
