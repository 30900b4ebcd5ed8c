"""The exact success percentage against one Monte-Carlo estimate, side by side.

For the default table of `zizer estimate` (base unit 1, balance 1000, goal 100,
max loss 500) and for the same with goal and loss ten times larger, prints the
time of `zizer_cli.exact.exact_percentage` (best of several calls) and of one
`Zizer_By_Ovellio_Percentage` (10,000 simulated runs) with the stand-in host's
native wheel (a C-level iterator, no Python frame per result) and with a
Python-level wheel (`random.randint(0, 36)` in a Python function), with the
values they give.

Usage: .venv/bin/python bench/exact_vs_estimate.py [--repeat N]
"""

import argparse
import contextlib
import io
import random
import sys
import time
import timeit

from zizer_cli.common import standin_path
from zizer_cli.exact import exact_percentage

TABLES = [
    ("default table", (1, 1000, 100, 500)),
    ("goal and loss x10", (1, 1000, 1000, 5000)),
]
SEED = 20261222


def best_time(call, repeat):
    timer = timeit.Timer(call)
    number, _ = timer.autorange()
    return min(timer.repeat(repeat, number)) / number


def estimate_time(zizer, amounts, python_wheel):
    import Lotmark
    import Rotavex

    Rotavex.reset(seed=SEED)
    if python_wheel:
        rng = random.Random(SEED)
        Lotmark.spin_wheel = lambda: rng.randint(0, 36)
    start = time.perf_counter()
    with contextlib.redirect_stdout(io.StringIO()):
        percentage = zizer.Zizer_By_Ovellio_Percentage(*amounts)
    return time.perf_counter() - start, percentage


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=5, help="timings of the exact value (best is kept)")
    args = parser.parse_args(argv)
    standin_path.activate()
    import Zizer_By_Ovellio as zizer

    print(f"{'':18} {'exact':>12} {'estimate, native wheel':>26} {'estimate, Python wheel':>26}")
    for label, amounts in TABLES:
        seconds = best_time(lambda: exact_percentage(*amounts), args.repeat)
        value = exact_percentage(*amounts)
        native, native_pct = estimate_time(zizer, amounts, python_wheel=False)
        python, python_pct = estimate_time(zizer, amounts, python_wheel=True)
        print(f"{label:18} {seconds * 1e3:9.3f} ms {native:9.3f} s ({native / seconds:9.0f}x) "
              f"{python:9.3f} s ({python / seconds:9.0f}x)")
        print(f"{'':18} {value:11.4f}% {native_pct:25.2f}% {python_pct:25.2f}%")
    print(f"amounts (base unit, balance, goal, max loss): {[a for _, a in TABLES]}; "
          f"Python {sys.version.split()[0]}")


if __name__ == "__main__":
    main()
