"""How far the floating-point simulator stands from the exact value in whole cents.

For each parameter set, prints the exact percentage, one estimate of
`Zizer_By_Ovellio_Percentage` (10,000 runs on the stand-in host's seeded wheel)
with the 99.9% band of an estimate around the exact value, and the share of runs
whose verdict differs between the simulator and the chain in whole cents when
both play the same draws (each run its own seeded wheel). Amounts that are whole
multiples of 0.25 are held exactly by binary floating point; the others are not,
and a recovery's unrounded balance then settles some exact-money ties otherwise.

Usage: .venv/bin/python bench/exact_rounding.py [--runs N]
"""

import argparse
import contextlib
import functools
import io
import pathlib
import random
import sys

from zizer_cli.common import standin_path
from zizer_cli.exact import exact_percentage

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "exact"))
import rational_chain  # noqa: E402
from bands import RUNS, binomial_band  # noqa: E402

CASES = [
    (1, 1000, 100, 500),
    (0.25, 1000.75, 25.5, 125),
    (1, 1234.56, 37.37, 217.92),
    (0.1, 1000, 10, 50),
    (0.1, 123.45, 3.7, 25.3),
    (0.5, 3000.01, 45.55, 250.5),
    (0.07, 1000, 0.84, 17.92),
    (0.07, 4979.54, 0.84, 17.92),
    (0.01, 3687.83, 0.2, 3.56),
    (25, 896.68, 1323.97, 6307.79),
    (5, 1000, 100, 500),
    (5, 1000.01, 100, 500),
]
SEED = 7


def differing_share(zizer, amounts, runs):
    import Lotmark

    cents = [round(a * 100) for a in (amounts[0], amounts[2], amounts[3])]
    differ = 0
    for run in range(runs):
        Lotmark.spin_wheel = functools.partial(random.Random(run).randrange, 37)
        answer = zizer.Zizer_By_Ovellio_Simulator(*amounts)
        draws = iter(functools.partial(random.Random(run).randrange, 37), None)
        differ += answer != rational_chain.verdict(*cents, draws)
    return differ / runs


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=2000, help="runs played on the same draws per set")
    args = parser.parse_args(argv)
    standin_path.activate()
    import Rotavex
    import Zizer_By_Ovellio as zizer

    print(f"{'base unit, balance, goal, max loss':38} {'exact':>9} {'estimate':>9} {'99.9% band':>17} "
          f"{'runs differing':>15}")
    for amounts in CASES:
        exact = exact_percentage(*amounts)
        Rotavex.reset(seed=SEED)
        with contextlib.redirect_stdout(io.StringIO()):
            estimate = zizer.Zizer_By_Ovellio_Percentage(*amounts)
        low, high = (100 * k / RUNS for k in binomial_band(exact / 100))
        inside = "" if low <= estimate <= high else " outside"
        share = differing_share(zizer, amounts, args.runs)
        print(f"{str(amounts):38} {exact:8.3f}% {estimate:8.2f}% {low:7.2f}%-{high:6.2f}% "
              f"{100 * share:14.2f}%{inside}")
    Rotavex.reset()


if __name__ == "__main__":
    main()
