"""The estimate's time against the two baselines, measured side by side:

- a bare loop calling the same `Lotmark.spin_wheel` as many times as the
  estimate draws (the limit of any simulator fed by a Python-level wheel);
- the same rules in plain Python (bench/pure_python.py).

Every timing starts from the same seeded stand-in wheel, so all three see
the same results; the plain-Python estimate must give the same percentage.
Usage: .venv/bin/python bench/bench_estimate.py [--repeat N]
"""

import argparse
import contextlib
import io
import pathlib
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "cli" / "zizer_cli" / "standin"))
sys.path.insert(0, str(ROOT / "bench"))

import Lotmark  # noqa: E402
import Rotavex  # noqa: E402
import Zizer_By_Ovellio as zizer  # noqa: E402
import pure_python  # noqa: E402

SEED = 20240601
# (base unit, initial balance, goal, max loss): the command's default, and a
# smaller unit with runs twenty times longer.
CASES = [(1, 1000, 100, 500), (0.1, 1000, 100, 500)]


def draws_of(estimate, amounts):
    """How many results an estimate draws."""
    Rotavex.reset(seed=SEED)
    draw, count = Lotmark.spin_wheel, [0]

    def counting():
        count[0] += 1
        return draw()
    Lotmark.spin_wheel = counting
    with contextlib.redirect_stdout(io.StringIO()):
        estimate(*amounts)
    return count[0]


def best_time(function, repeat):
    """The shortest of `repeat` timings, each from the same seeded wheel."""
    times = []
    for _ in range(repeat):
        Rotavex.reset(seed=SEED)
        with contextlib.redirect_stdout(io.StringIO()):
            start = time.perf_counter()
            result = function()
            times.append(time.perf_counter() - start)
    return min(times), result


def bare_loop(n):
    spin_wheel = Lotmark.spin_wheel
    for _ in range(n):
        spin_wheel()


def bare_loop_looked_up(n):
    for _ in range(n):
        Lotmark.spin_wheel()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=7, help="timings per figure (the best counts)")
    args = parser.parse_args()
    print(f"Python {sys.version.split()[0]}; 10,000 runs per estimate; best of {args.repeat}")
    for amounts in CASES:
        n = draws_of(zizer.Zizer_By_Ovellio_Percentage, amounts)
        assert n == draws_of(pure_python.Zizer_By_Ovellio_Percentage, amounts)
        module, percentage = best_time(lambda: zizer.Zizer_By_Ovellio_Percentage(*amounts), args.repeat)
        bare, _ = best_time(lambda: bare_loop(n), args.repeat)
        looked_up, _ = best_time(lambda: bare_loop_looked_up(n), args.repeat)
        plain, plain_percentage = best_time(lambda: pure_python.Zizer_By_Ovellio_Percentage(*amounts),
                                            max(1, args.repeat // 3))
        assert plain_percentage == percentage, (plain_percentage, percentage)
        print(f"\nZizer_By_Ovellio_Percentage{amounts} = {percentage}: {n:,} draws")
        print(f"  estimate (module)                         {module * 1e3:9.1f} ms  {n / module / 1e6:6.2f} M draws/s")
        print(f"  bare loop, spin_wheel bound once          {bare * 1e3:9.1f} ms  estimate / loop = {module / bare:.2f}")
        print(f"  bare loop, Lotmark.spin_wheel() each time {looked_up * 1e3:9.1f} ms  estimate / loop = {module / looked_up:.2f}")
        print(f"  plain Python, same rules                  {plain * 1e3:9.1f} ms  {plain / module:.1f} times the estimate")


if __name__ == "__main__":
    main()
