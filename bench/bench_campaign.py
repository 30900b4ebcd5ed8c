"""The campaigns' speed and memory: campaigns a second of `zizer campaign` at the defaults
(campaigns of 30 sessions from a bankroll of 1000 at BCGame, floor 500) natively on one
core and on every core, beside the backtest's spins a second on one core for the same
sessions' pace; and the peak resident memory of the command against the campaigns and the
sessions a campaign plays.

Every speed figure is the median of --repeat runs, each in a process of its own; on every
core each thread plays as many campaigns as the one-core run. The memory runs are
`zizer campaign --json` in processes of their own, their peaks read from the operating
system when they end: with a bankroll that survives every session (20,000), 10^4 and 10^5
campaigns of 30 sessions, and 10^4 of 300 (the bands kept at 101 sessions, the final
balances by tick), within a few megabytes of each other. The load average is printed at
the start and the end. Goal: 10,000 campaigns of 30 sessions in a few seconds on every
core.
Usage: .venv/bin/python bench/bench_campaign.py [--campaigns N] [--repeat N] [--threads N]
       [--no-memory]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

SEED = 20240601
ZIZER = os.path.join(os.path.dirname(sys.executable), "zizer")
MONEY = dict(casino="BCGame", table="Immersive Roulette", currency="USD", base_unit=1, goal=100,
             max_loss=500)
# (campaigns, sessions a campaign, bankroll) of the memory runs
MEMORY = [(10_000, 30, 20_000), (100_000, 30, 20_000), (10_000, 300, 20_000)]


def cores():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def measure(kind, campaigns, threads):
    """In this process: (campaigns, sessions, spins, seconds) of one run."""
    from zizer_cli.common import standin_path

    standin_path.activate()
    import Rotavex  # noqa: F401  (the stand-in host, before the strategy module)
    from zizer_cli import native
    from zizer_cli.common.settings import FORM

    started = time.perf_counter()
    if kind == "campaign":
        r = native.campaign(FORM, initial_balance=1000, **MONEY, campaigns=campaigns, sessions_per_campaign=30,
                            seed=SEED, threads=threads)
        sessions = sum(r["session_outcomes"].values())
        return campaigns, sessions, r["spins_total"], time.perf_counter() - started
    r = native.backtest(FORM, initial_balance=1000, **MONEY, sessions=campaigns, seed=SEED, threads=threads)
    return 0, campaigns, r["spins"]["total"], time.perf_counter() - started


def measured(kind, campaigns, threads, repeat):
    """The median run (by seconds) of `repeat` runs, each in a process of its own."""
    runs = []
    for _ in range(repeat):
        out = subprocess.run([sys.executable, __file__, "--measure", kind, "--campaigns", str(campaigns),
                              "--threads", str(threads)], check=True, capture_output=True, text=True).stdout
        runs.append(json.loads(out))
    return sorted(runs, key=lambda run: run[3])[len(runs) // 2]


def peak_of(campaigns, sessions, bankroll):
    """(peak resident megabytes, seconds) of one `zizer campaign --json` in a process of its own."""
    argv = [ZIZER, "campaign", "--campaigns", str(campaigns), "--sessions-per-campaign", str(sessions),
            "--balance", str(bankroll), "--json", "--progress", "never"]
    started = time.perf_counter()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit(f"bench_campaign: {' '.join(argv)} failed")
    return usage.ru_maxrss / 1024, time.perf_counter() - started  # ru_maxrss: kilobytes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--campaigns", type=int, default=10_000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--threads", type=int, default=cores())
    parser.add_argument("--no-memory", action="store_true", help="leave the memory runs out")
    parser.add_argument("--measure", choices=["campaign", "backtest"], help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.measure:
        print(json.dumps(measure(args.measure, args.campaigns, args.threads)))
        return

    print(f"campaigns of 30 sessions at the defaults, {args.campaigns:,} a run on one core, as many a thread "
          f"on every core ({args.threads} threads), median of {args.repeat}; load average "
          f"{os.getloadavg()[0]:.1f} at the start")
    for name, threads, count in [("one core", 1, args.campaigns),
                                 ("every core", args.threads, args.campaigns * args.threads)]:
        campaigns, sessions, spins, seconds = measured("campaign", count, threads, args.repeat)
        print(f"{name:<11} {campaigns:>9,} campaigns in {seconds:6.2f} s: {campaigns / seconds:>9,.0f} campaigns/s, "
              f"{sessions / seconds:>10,.0f} sessions/s, {spins / seconds / 1e6:5.1f} M spins/s")
    _, sessions, spins, seconds = measured("backtest", 10 * args.campaigns, 1, args.repeat)
    print(f"the backtest on one core, {sessions:,} sessions: {sessions / seconds:,.0f} sessions/s, "
          f"{spins / seconds / 1e6:.1f} M spins/s")
    if not args.no_memory:
        print("peak resident memory of `zizer campaign --json` on every core:")
        peaks = []
        for campaigns, sessions, bankroll in MEMORY:
            peak, seconds = peak_of(campaigns, sessions, bankroll)
            peaks.append(peak)
            print(f"  {campaigns:>9,} campaigns of {sessions:>3} sessions from {bankroll:,}: {peak:6.1f} MB "
                  f"({seconds:.1f} s)")
        print(f"  largest difference: {max(peaks) - min(peaks):.1f} MB")
    print(f"load average {os.getloadavg()[0]:.1f} at the end")


if __name__ == "__main__":
    main()
