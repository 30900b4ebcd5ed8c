"""Whether `zizer search` is worth running, and how fast it plays trials.

- Worth: at the command's defaults (BCGame, balance 1000, goal 100, max loss 500), at a
  second money setting and at a La Partage table, a search with the default sampler
  (random search) and one with TPE at the same budget (at the defaults NSGA-II too; the
  default --trials and --sessions unless given); the holdout figures of each best and of
  the default settings of `zizer session`, and the best's difference to them with its 95%
  interval. At the defaults the default sampler's run is also the goal: at least 75% on
  the holdout within 10 minutes on 15 cores.
- Speed: trials per minute at 10,000 sessions a trial, one worker on one core and one
  worker per core on every core (the finished trials over the time from the first
  trial's start to the last one's end).

Every search runs `zizer search --json` in a folder of its own under --out (each a
study that a later run with the same options continues and measures again: delete the
folder to search afresh); its minutes are those of its trials, from the first one's start
to the last one's end. The load average of the machine is printed beside each figure.
Usage: .venv/bin/python bench/bench_search.py [--part worth|speed|all] [--trials N] [--sessions N] [--out DIR]
"""

import argparse
import json
import os
import pathlib
import subprocess
import sys
import time

from zizer_cli.common.options import cores

ZIZER = str(pathlib.Path(sys.executable).with_name("zizer"))
SETTINGS = {
    "defaults": [],
    "small bankroll": ["--balance", "300", "--goal", "50", "--max-loss", "300"],
    "La Partage table": ["--casino", "Coral"],
}
SAMPLERS = ("random", "tpe", "nsga2")  # the command's default first
SPEED_SESSIONS = 10_000
GOAL_PERCENT, GOAL_MINUTES = 75.0, 10.0


def load() -> str:
    return "load {:.1f}".format(os.getloadavg()[0])


def run(out: pathlib.Path, *argv: str) -> tuple[dict, float]:
    started = time.perf_counter()
    done = subprocess.run([ZIZER, "search", "--out", str(out), "--progress", "never", "--json", *argv],
                          capture_output=True, text=True, check=False)
    if done.returncode:
        sys.exit(f"zizer search {' '.join(argv)}: {done.stderr.strip()}")
    return json.loads(done.stdout), time.perf_counter() - started


def played(out: pathlib.Path) -> tuple[int, float]:
    """The finished trials of the study in `out` and the seconds from the first one's start
    to the last one's end (so that a study continued by a later run counts its own time)."""
    import optuna
    from optuna.trial import TrialState

    from zizer_cli.search.storage import STUDY, storage_of

    optuna.logging.set_verbosity(optuna.logging.WARNING)
    study = optuna.load_study(study_name=STUDY, storage=storage_of(str(out / "journal.log")))
    done = study.get_trials(states=(TrialState.COMPLETE,))
    return len(done), (max(t.datetime_complete for t in done) - min(t.datetime_start for t in done)).total_seconds()


def interval(f: dict, places=2) -> str:
    return f"{f['success_percent']:.{places}f}% ({f['ci95'][0]:.{places}f} to {f['ci95'][1]:.{places}f})"


def worth(args) -> None:
    budget = [*(["--trials", str(args.trials)] if args.trials else []),
              *(["--sessions", str(args.sessions)] if args.sessions else [])]
    print("| Money and table | Sampler | Trials, sessions each | Minutes of trials | Best: holdout (search) | "
          "Default settings: holdout | Best - default, points (95%) | Machine |")
    print("|---|---|---|---|---|---|---|---|")
    for name, options in SETTINGS.items():
        for sampler in SAMPLERS if name == "defaults" else SAMPLERS[:2]:
            before = load()
            out = args.out / f"{name.replace(' ', '-')}-{sampler}"
            r, _ = run(out, *options, *budget, "--sampler", sampler)
            _, seconds = played(out)
            best, default, d = r["best"], r["default"], r["difference"]
            o = r["options"]
            print(f"| {name}: {o['casino']}, balance {o['balance']}, goal {o['goal']}, max loss {o['max_loss']} "
                  f"| {sampler} | {r['trials']:,} x {o['sessions']:,} | {seconds / 60:.1f} | "
                  f"{interval(best['holdout'])} ({best['search']['success_percent']:.2f}%), base unit "
                  f"{best['base_unit']} | {interval(default['holdout'])} | {d['success_points']:+.2f} "
                  f"({d['ci95'][0]:+.2f} to {d['ci95'][1]:+.2f}) | {cores()} cores, {before} |", flush=True)
            if name == "defaults" and sampler == SAMPLERS[0]:
                reached = best["holdout"]["success_percent"] >= GOAL_PERCENT and seconds / 60 <= GOAL_MINUTES
                print(f"<!-- goal at the defaults ({GOAL_PERCENT}% on the holdout within {GOAL_MINUTES:g} minutes): "
                      f"{'reached' if reached else 'not reached'} -->", flush=True)


def speed(args) -> None:
    print("| Trials at 10,000 sessions each | Workers x threads | Trials per minute | Machine |")
    print("|---|---|---|---|")
    for workers, trials in ((1, 40), (cores(), 40 * cores())):
        out = args.out / f"speed-{workers}"
        before = load()
        run(out, "--trials", str(trials), "--sessions", str(SPEED_SESSIONS), "--holdout", "1000",
            "--workers", str(workers), "--threads", str(workers))
        done, span = played(out)
        print(f"| {done:,} | {workers} x 1 | {done / span * 60:,.0f} | {before}, then {load()} |", flush=True)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--part", choices=("worth", "speed", "all"), default="all")
    parser.add_argument("--trials", type=int, help="trials per search of the worth part (default: the command's)")
    parser.add_argument("--sessions", type=int, help="sessions per trial of the worth part (default: the command's)")
    parser.add_argument("--out", type=pathlib.Path, default=pathlib.Path("bench-search"))
    args = parser.parse_args()
    if args.part in ("speed", "all"):
        speed(args)
    if args.part in ("worth", "all"):
        worth(args)


if __name__ == "__main__":
    main()
