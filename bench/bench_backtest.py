"""The backtest's speed: spins per second of the strategy as played, natively on one core
and on every core, and of the same sessions through the strategy module on the stand-in
casino (the module's session, its Python host calls and all).

Every figure is the median of --repeat runs over the same seeded sessions; the module's
sessions are a slice of them (they are slow). Goals: at least 1,000,000 spins per second
per core, at least 80% of linear scaling over the cores, at least 100 times the module's
path on one core.
Usage: .venv/bin/python bench/bench_backtest.py [--sessions N] [--repeat N] [--threads N]
"""

import argparse
import os
import pathlib
import statistics
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "cli" / "zizer_cli" / "standin"))

import Rotavex  # noqa: E402,F401  (the stand-in host, before the strategy module)
from zizer_cli import native, options, session  # noqa: E402

SEED = 20240601
# (casino, table, base unit, balance, goal, max loss): the command's default, a fine-chip
# table, and the La Partage table with the timing model on.
CASES = [
    ("BCGame", "Immersive Roulette", 1, 1000, 100, 500, 0.0, 0.0),
    ("Stake_us", "StakeUs Roulette", 0.05, 100, 10, 50, 0.0, 0.0),
    ("Coral", "French Roulette Gold", 0.5, 500, 50, 250, 0.05, 0.05),
]
MODULE_SESSIONS = 200


def cores():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def native_rate(case, sessions, threads):
    casino, table, unit, balance, goal, loss, miss, late = case
    started = time.perf_counter()
    result = native.backtest(options.FORM, casino, table, "USD", unit, balance, goal, loss,
                             sessions=sessions, seed=SEED, threads=threads, miss_rate=miss,
                             late_rate=late)
    return result["spins"]["total"] / (time.perf_counter() - started)


def module_rate(case, sessions):
    casino, table, unit, balance, goal, loss, miss, late = case
    spins, started = 0, time.perf_counter()
    for seed in range(SEED, SEED + sessions):
        host = session.play(casino, table, "USD", seed, unit, balance, goal, loss,
                            miss_rate=miss, late_rate=late, live_stats=False)
        spins += host.round - 1
    return spins / (time.perf_counter() - started)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sessions", type=int, default=100_000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--threads", type=int, default=cores())
    args = parser.parse_args()
    print(f"{args.sessions:,} sessions a run, median of {args.repeat}; {args.threads} threads "
          f"on every core; the module's path over {MODULE_SESSIONS} of the sessions")
    print(f"{'case':<44} {'one core':>13} {'all cores':>13} {'scaling':>8} {'module':>11} {'x module':>9}")
    for case in CASES:
        one = statistics.median(native_rate(case, args.sessions, 1) for _ in range(args.repeat))
        every = statistics.median(native_rate(case, args.sessions, args.threads)
                                  for _ in range(args.repeat))
        module = statistics.median(module_rate(case, MODULE_SESSIONS) for _ in range(max(1, args.repeat // 2)))
        name = f"{case[0]}, unit {case[2]}, balance {case[3]}" + (", timing" if case[6] else "")
        print(f"{name:<44} {one / 1e6:9.2f} M/s {every / 1e6:9.2f} M/s "
              f"{every / (one * args.threads):7.0%} {module / 1e3:7.1f} k/s {one / module:8.0f}x")


if __name__ == "__main__":
    main()
