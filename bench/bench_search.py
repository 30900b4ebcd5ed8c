"""Which search finds the best settings, and how fast it plays trials.

- Worth: at three money settings on two tables (BCGame's defaults, balance 1000, goal 100,
  max loss 500; Stake_us, balance 100, goal 10, max loss 50; Coral's La Partage table,
  balance 500, goal 50, max loss 200), three seeds each (the search sessions and the
  trials' draws: every design of a seed plays the same search and holdout sessions), each
  design with its default budget: today's search (`--before PYTHON`: the Python of an
  earlier checkout's .venv, 1,500 random trials of 30,000 sessions), the command's default (random
  trials in rungs with successive halving, then the climb with its blends) and the same with Optuna's TPE
  (`--sampler tpe-group`: multivariate, grouped) in place of the random draws, with the
  same trials as the default (TPE's trials cost more, so that it has more time than the
  default: where it finds less, it finds less at equal time too). Each row:
  the holdout figure of the search's pick with its 95% interval, the minutes it took and
  the load average of the machine before it.
- Speed: trials per minute at 10,000 sessions a trial (no rungs: both objectives), one
  worker on one core and one worker per core on every core.

Every search runs `zizer search --json` in a folder of its own under --out (a folder that
holds a study is continued and measured again: delete it to search afresh).
Usage: .venv/bin/python bench/bench_search.py [--part worth|speed|all] [--before PYTHON]
       [--threads N] [--seeds N] [--money CASINO] [--out DIR]
"""

import argparse
import json
import os
import pathlib
import subprocess
import sys
import time

from zizer_cli.common.options import cores

ZIZER = [sys.executable, "-m", "zizer_cli"]  # this checkout's command
SETTINGS = {
    "BCGame 1000/100/500": [],
    "Stake_us 100/10/50": ["--casino", "Stake_us", "--balance", "100", "--goal", "10", "--max-loss", "50"],
    "Coral 500/50/200": ["--casino", "Coral", "--balance", "500", "--goal", "50", "--max-loss", "200"],
}
SEEDS = (20240601, 30240601, 40240601)  # the command's default first
SPEED_SESSIONS = 10_000


def load() -> str:
    return "load {:.1f}".format(os.getloadavg()[0])


def run(zizer: list[str], out: pathlib.Path, *argv: str) -> tuple[dict, float]:
    started = time.perf_counter()
    done = subprocess.run([*zizer, "search", "--out", str(out), "--progress", "never", "--json", *argv],
                          capture_output=True, text=True, check=False)
    if done.returncode:
        sys.exit(f"zizer search {' '.join(argv)}: {done.stderr.strip()}")
    return json.loads(done.stdout), time.perf_counter() - started


def interval(f: dict) -> str:
    return f"{f['success_percent']:.2f}% ({f['ci95'][0]:.2f} to {f['ci95'][1]:.2f})"


def designs(before: str | None) -> dict:
    """The designs compared: (the command, its options)."""
    found = {"today's search (1,500 random trials)": ([before, "-m", "zizer_cli"], [])} if before else {}
    return {**found, "the default (random, rungs, climb)": (ZIZER, []),
            "TPE multivariate, grouped, rungs, climb": (ZIZER, ["--sampler", "tpe-group"])}


def worth(args) -> None:
    print("| Money and table | Design | Seed | Best on the holdout (95%) | Climb moves | Minutes | Machine |")
    print("|---|---|---|---|---|---|---|")
    for name, options in SETTINGS.items():
        if args.money and not name.startswith(args.money):
            continue
        for seed in SEEDS[:args.seeds]:
            for design, (zizer, more) in designs(args.before).items():
                before = load()
                out = args.out / f"{name.split()[0]}-{seed}-{design.split()[0].strip(chr(39) + 's')}"
                r, seconds = run(zizer, out, *options, *more, "--seed", str(seed), "--threads", str(args.threads))
                climb = r.get("climb")
                moves = "-" if not climb else str(sum(len(p["moves"]) for p in climb["paths"]))
                print(f"| {name} | {design} | {seed} | {interval(r['best']['holdout'])} | {moves} | "
                      f"{seconds / 60:.1f} | {args.threads} threads of {cores()} cores, {before} |", flush=True)


def speed(args) -> None:
    print("| Trials at 10,000 sessions each | Workers x threads | Trials per minute | Machine |")
    print("|---|---|---|---|")
    for workers, trials in ((1, 40), (cores(), 40 * cores())):
        out = args.out / f"speed-{workers}"
        before = load()
        _, seconds = run(ZIZER, out, "--trials", str(trials), "--sessions", str(SPEED_SESSIONS), "--holdout", "1000",
                         "--objective", "both", "--workers", str(workers), "--threads", str(workers))
        print(f"| {trials:,} | {workers} x 1 | {trials / seconds * 60:,.0f} | {before}, then {load()} |", flush=True)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--part", choices=("worth", "speed", "all"), default="all")
    parser.add_argument("--before", metavar="PYTHON",
                        help="the Python of an earlier checkout's .venv, whose zizer search is today's (none: its "
                             "rows left out)")
    parser.add_argument("--threads", type=int, default=min(8, cores()), help="threads of each search (default 8)")
    parser.add_argument("--seeds", type=int, default=len(SEEDS), choices=range(1, len(SEEDS) + 1),
                        help="seeds of each money setting (default 3)")
    parser.add_argument("--money", choices=[name.split()[0] for name in SETTINGS],
                        help="the worth part at one money setting only (default: every one)")
    parser.add_argument("--out", type=pathlib.Path, default=pathlib.Path("bench-search"))
    args = parser.parse_args()
    if args.part in ("speed", "all"):
        speed(args)
    if args.part in ("worth", "all"):
        worth(args)


if __name__ == "__main__":
    main()
