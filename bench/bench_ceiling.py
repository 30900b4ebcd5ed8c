"""The ceiling's solver: its time and peak memory against the number of balances, on one
core, and a table of cases where the fast search and the search over every stake find the
same best chance.

Each solve runs in a process of its own, pinned to one core (BENCH_CPU, default 2), which
reports its time and how far its peak resident memory rose over the solve.
Usage: .venv/bin/python bench/bench_ceiling.py [--repeat N] [--skip-every-stake]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

# (table, balance, goal, max loss): balances from 6,000 to 100,000 (0.1 and 0.01 chips),
# and the La Partage table, whose grid is half a chip.
SIZES = [
    ("Immersive Roulette", 1000, 100, 500),
    ("French Roulette Gold", 1000, 100, 500),
    ("Immersive Roulette", 2500, 250, 1250),
    ("Immersive Roulette", 5000, 500, 2500),
    ("StakeUs Roulette", 1000, 100, 500),
    ("StakeUs Roulette", 1000, 200, 800),
]
# Cases for the search over every stake (about balances**2 a sweep). The solution depends
# on the table and the number of balances alone (the initial balance picks one of them).
SAME = [
    ("Immersive Roulette", 20, 10, 50),  # a loss limit beyond the balance: the floor is 0
    ("Immersive Roulette", 100, 10, 50),
    ("French Roulette Gold", 100, 10, 50),
    ("StakeUs Roulette", 30, 7.77, 12.34),
    ("Immersive Roulette", 300, 60, 150),
    ("French Roulette Gold", 250, 50, 200),
    ("Immersive Roulette", 1000, 100, 500),
    ("Immersive Roulette", 500, 500, 250),
]

CHILD = r"""
import json, sys, time
from zizer_cli import native

def peak():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))

table, balance, goal, max_loss, search = json.loads(sys.argv[1])
before = peak()
started = time.perf_counter()
solved = native.solve_ceiling(table, balance, goal, max_loss, search=search)
seconds = time.perf_counter() - started
print(json.dumps({"seconds": seconds, "kb": peak() - before, "best": solved.best,
                  "balances": solved.balances, "sweeps": solved.sweeps}))
"""


def solve(case, search="fast"):
    cpu = os.environ.get("BENCH_CPU", "2")
    out = subprocess.run(["taskset", "-c", cpu, sys.executable, "-c", CHILD, json.dumps([*case, search])],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def name(case):
    table, balance, goal, max_loss = case
    return f"{table}, {balance}/{goal}/{max_loss}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--skip-every-stake", action="store_true")
    args = parser.parse_args()
    print(f"Time and memory against the balances (median of {args.repeat}, one core):")
    print(f"{'table, balance/goal/max loss':<40} {'balances':>9} {'seconds':>8} {'MB':>7} "
          f"{'bytes/balance':>13} {'sweeps':>6} {'plays scored':>13} {'best':>9}")
    for case in SIZES:
        runs = [solve(case) for _ in range(args.repeat)]
        r = runs[0]
        seconds = statistics.median(run["seconds"] for run in runs)
        kb = statistics.median(run["kb"] for run in runs)
        print(f"{name(case):<40} {r['balances']:>9,} {seconds:>8.2f} {kb / 1024:>7.1f} "
              f"{1024 * kb / r['balances']:>13.0f} {r['sweeps']['every_stake']:>6} "
              f"{r['sweeps']['plays_scored']:>13,} {100 * r['best']:>8.4f}%")
    if args.skip_every_stake:
        return
    print("\nThe fast search against the search over every stake:")
    print(f"{'table, balance/goal/max loss':<40} {'balances':>9} {'fast':>10} {'every stake':>12} "
          f"{'difference':>10} {'fast s':>7} {'every s':>8} {'plays scored':>25}")
    for case in SAME:
        fast, every = solve(case), solve(case, "every-stake")
        print(f"{name(case):<40} {fast['balances']:>9,} {100 * fast['best']:>9.5f}% "
              f"{100 * every['best']:>11.5f}% {abs(fast['best'] - every['best']):>10.1e} "
              f"{fast['seconds']:>7.3f} {every['seconds']:>8.2f} "
              f"{fast['sweeps']['plays_scored']:>12,} / {every['sweeps']['plays_scored']:>,}")


if __name__ == "__main__":
    main()
