"""The backtest's speed: spins per second of the strategy as played, natively on one core
and on every core, and of the same sessions through the strategy module on the stand-in
casino (the module's session, its Python host calls and all).

Every figure is the median of --repeat runs over the same seeded sessions, each run in a
process of its own; on every core each thread gets as many sessions as the one-core run
plays, and beside that figure stands what as many one-core runs reach side by side in
processes of their own (on a shared machine, the most that threads can reach); the
module's sessions are a slice of them (they are slow). With
--before REV the same figures of another commit are measured in the same run, its runs
taking turns with this tree's, so that both meet the same load: REV is built from a git
worktree (build/bench-REV). The load average is printed at the start and at the end; the
stop line is how long the workers take to stop once asked (Ctrl+C), on every core.
Goals: at least 4,000,000 spins per second per core, at least 90% of linear scaling over
the cores.
Usage: .venv/bin/python bench/bench_backtest.py [--sessions N] [--repeat N] [--threads N]
       [--before REV]
"""

import argparse
import collections
import json
import os
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
SEED = 20240601
MODULE_SESSIONS = 200

Case = collections.namedtuple("Case", "name title casino table unit balance goal loss miss late")
# The command's default, a fine-chip table, and the La Partage table with the timing model on.
CASES = [
    Case("bcgame", "BCGame, unit 1, balance 1000", "BCGame", "Immersive Roulette", 1, 1000, 100,
         500, 0.0, 0.0),
    Case("stakeus", "Stake_us, unit 0.05, balance 100", "Stake_us", "StakeUs Roulette", 0.05, 100,
         10, 50, 0.0, 0.0),
    Case("coral", "Coral, unit 0.5, balance 500, timing", "Coral", "French Roulette Gold", 0.5,
         500, 50, 250, 0.05, 0.05),
]


def cores():
    # Not the command line's own: the measuring processes load another commit's pack.
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def build_site(rev, purpose, symbols=False):
    """The pack of commit `rev` (None: this tree) installed into a folder of its own, or
    None for this tree's own install in .venv; and the source tree. `symbols`: the release
    build's optimisation with debug information, not stripped."""
    if rev is None and not symbols:
        return None, ROOT
    commit = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short", rev or "HEAD"],
                            check=True, capture_output=True, text=True).stdout.strip()
    base = ROOT / "build" / (f"{purpose}-{commit}" if rev else purpose)
    tree = ROOT
    if rev:
        tree = base / "src"
        if not tree.exists():
            subprocess.run(["git", "-C", str(ROOT), "worktree", "add", "--detach", str(tree),
                            commit], check=True, stdout=subprocess.DEVNULL)
    site = base / "site"
    settings = ["-C", f"build-dir={base / 'build'}"]
    if symbols:
        settings += ["-C", "cmake.build-type=RelWithDebInfo", "-C", "install.strip=false",
                     "-C", "cmake.define.CMAKE_CXX_FLAGS_RELWITHDEBINFO=-O3 -g -DNDEBUG"]
    print(f"building {rev or 'this tree'} into {site.relative_to(ROOT)}", file=sys.stderr)
    subprocess.run([sys.executable, "-m", "pip", "install", "-q", "--no-deps", "--upgrade",
                    "--target", str(site), str(tree), *settings], check=True,
                   env=dict(os.environ, PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD="1"))
    return site, tree


def load_pack(standin):
    """The native module, the default settings form and the session of the pack on the
    path: a commit from before the command line's packages has them in flat modules."""
    sys.path.insert(0, str(standin))
    import Rotavex  # noqa: F401  (the stand-in host, before the strategy module)
    from zizer_cli import native
    try:
        from zizer_cli.common.settings import FORM
        from zizer_cli.session.play import play
    except ImportError:
        from zizer_cli.options import FORM
        from zizer_cli.session import play
    return native, FORM, play


def backtest(case, sessions, threads, standin, **more):
    native, form, _ = load_pack(standin)
    return native.backtest(form, case.casino, case.table, "USD", case.unit, case.balance,
                           case.goal, case.loss, sessions=sessions, seed=SEED, threads=threads,
                           miss_rate=case.miss, late_rate=case.late, **more)


def measure(kind, case, sessions, threads, standin):
    """Spins per second (native, module), or milliseconds from the ask to the stop (stop)."""
    load_pack(standin)  # imported before the clock starts
    if kind == "native":
        started = time.perf_counter()
        result = backtest(case, sessions, threads, standin)
        return result["spins"]["total"] / (time.perf_counter() - started)
    if kind == "stop":
        asked = []

        def progress(played, total):
            if played > 0:
                asked.append(time.perf_counter())
                raise KeyboardInterrupt
        try:
            backtest(case, 10**9, threads, standin, progress=progress)
        except KeyboardInterrupt:
            return 1000 * (time.perf_counter() - asked[0])
        raise RuntimeError("the backtest ended before it was stopped")
    _, _, play = load_pack(standin)
    spins, started = 0, time.perf_counter()
    for seed in range(SEED, SEED + MODULE_SESSIONS):
        host = play(case.casino, case.table, "USD", seed, case.unit, case.balance,
                            case.goal, case.loss, miss_rate=case.miss, late_rate=case.late,
                            live_stats=False)
        spins += host.round - 1
    return spins / (time.perf_counter() - started)


def measured(site, tree, kind, case, sessions, threads, processes=1):
    """The figure measured in a process of its own, with the pack of `site`; with several
    processes side by side, the sum of theirs."""
    env = dict(os.environ)
    if site:
        env["PYTHONPATH"] = str(site)
    command = [sys.executable, __file__, "--measure", kind, "--case", case.name, "--sessions",
               str(sessions), "--threads", str(threads), "--standin",
               str(tree / "cli" / "zizer_cli" / "standin")]
    running = [subprocess.Popen(command, stdout=subprocess.PIPE, text=True, env=env)
               for _ in range(processes)]
    total = 0
    for process in running:
        out, _ = process.communicate()
        if process.returncode != 0:
            raise subprocess.CalledProcessError(process.returncode, command)
        total += json.loads(out)
    return total


def figures(sides, kind, case, sessions, threads, repeat, processes=1):
    """The median of `repeat` runs for every side, the sides taking turns."""
    runs = {name: [] for name in sides}
    for _ in range(repeat):
        for name, (site, tree) in sides.items():
            runs[name].append(measured(site, tree, kind, case, sessions, threads, processes))
    return {name: statistics.median(values) for name, values in runs.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sessions", type=int, default=100_000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--threads", type=int, default=cores())
    parser.add_argument("--before", metavar="REV", help="also measure this commit, in turns")
    parser.add_argument("--measure", choices=["native", "module", "stop"], help=argparse.SUPPRESS)
    parser.add_argument("--play", choices=[c.name for c in CASES], help=argparse.SUPPRESS)
    parser.add_argument("--case", choices=[c.name for c in CASES], help=argparse.SUPPRESS)
    parser.add_argument("--standin", type=pathlib.Path,
                        default=ROOT / "cli" / "zizer_cli" / "standin", help=argparse.SUPPRESS)
    args = parser.parse_args()
    by_name = {case.name: case for case in CASES}
    if args.play:  # one run on one thread, for a profiler (bench/profile_backtest.py)
        backtest(by_name[args.play], args.sessions, 1, args.standin)
        return
    if args.measure:
        print(json.dumps(measure(args.measure, by_name[args.case], args.sessions, args.threads,
                                 args.standin)))
        return

    sides = {}
    if args.before:
        sides["before"] = build_site(args.before, "bench")
    sides["after" if args.before else "this tree"] = build_site(None, "bench")
    print(f"{args.sessions:,} sessions a run on one core, as many a thread on every core "
          f"({args.threads} threads), median of {args.repeat}; the module's path over "
          f"{MODULE_SESSIONS} of the sessions; load average {os.getloadavg()[0]:.1f} at the start")
    print("scaling: every core against one core times the threads; beside it, as many one-core "
          "runs side by side in processes of their own (what the machine allows)")
    names = list(sides)
    header = " / ".join(names)
    print(f"{'case':<38} {'one core M/s (' + header + ')':>31} {'every core M/s':>16} "
          f"{'scaling':>11} {'side by side':>13} {'module k/s':>12}")
    for case in CASES:
        one = figures(sides, "native", case, args.sessions, 1, args.repeat)
        every = figures(sides, "native", case, args.sessions * args.threads, args.threads,
                        args.repeat)
        apart = figures(sides, "native", case, args.sessions, 1, args.repeat, args.threads)
        module = figures(sides, "module", case, args.sessions, 1, max(1, args.repeat // 2))
        speedup = f" ({one[names[-1]] / one[names[0]]:.1f}x)" if len(names) > 1 else ""
        linear = {n: one[n] * args.threads for n in names}
        print(f"{case.title:<38} "
              f"{' / '.join(f'{one[n] / 1e6:.2f}' for n in names) + speedup:>31} "
              f"{' / '.join(f'{every[n] / 1e6:.1f}' for n in names):>16} "
              f"{' / '.join(f'{every[n] / linear[n]:.0%}' for n in names):>11} "
              f"{' / '.join(f'{apart[n] / linear[n]:.0%}' for n in names):>13} "
              f"{' / '.join(f'{module[n] / 1e3:.1f}' for n in names):>12}")
    stop = figures(sides, "stop", CASES[0], 0, args.threads, 3)
    print(f"stopped {' / '.join(f'{stop[n]:.1f}' for n in names)} ms after the ask; load average "
          f"{os.getloadavg()[0]:.1f} at the end")


if __name__ == "__main__":
    main()
