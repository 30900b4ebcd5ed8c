"""`estimate`: the strategy's chance of reaching a goal on the simulated casino.

Runs the strategy module's Zizer_By_Ovellio_Percentage for one base unit and
Zizer_By_Ovellio_Optimal_Base_Unit for the table's chips, each over 10,000
simulated runs drawn from the stand-in host's seeded wheel, and prints each
percentage with its 95% confidence interval.
"""

import argparse
import math
import sys

from zizer_cli import extras, sizing, standin_path

REPETITIONS = 10_000
Z_95 = 1.959963984540054  # the standard normal quantile of 0.975

DEFAULT_CASINO = "BCGame"
DEFAULT_BALANCE = 1000
DEFAULT_GOAL = 100
DEFAULT_MAX_LOSS = 500
DEFAULT_BASE_UNIT = 1


def amount(text: str) -> int | float:
    """An amount as typed: a whole number stays an int, as a host passes it."""
    try:
        return int(text)
    except ValueError:
        pass
    try:
        value = float(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a number: {text!r}") from None
    if not math.isfinite(value):
        raise argparse.ArgumentTypeError(f"not a finite amount: {text!r}")
    return value


def register(subparsers: argparse._SubParsersAction) -> None:
    standin_path.activate()
    from table_data import CASINO_TABLES, CURRENCY
    from casino import DEFAULT_SEED

    parser = subparsers.add_parser(
        "estimate",
        help="estimate the success percentage and the optimal base unit (also the end of demo)",
        description=__doc__.split("\n\n")[1].replace("\n", " "),
    )
    parser.add_argument("--casino", default=DEFAULT_CASINO,
                        help=f"casino name (default {DEFAULT_CASINO}; known: {', '.join(CASINO_TABLES)})")
    parser.add_argument("--table", help="roulette table (default: the casino's table)")
    parser.add_argument("--currency", default=CURRENCY, help=f"currency (default {CURRENCY})")
    parser.add_argument("--balance", type=amount, default=DEFAULT_BALANCE,
                        help=f"initial balance (default {DEFAULT_BALANCE})")
    parser.add_argument("--goal", type=amount, default=DEFAULT_GOAL,
                        help=f"profit at which a run stops with success (default {DEFAULT_GOAL})")
    parser.add_argument("--max-loss", type=amount, default=DEFAULT_MAX_LOSS,
                        help=f"largest loss below the balance a stake may bring (default {DEFAULT_MAX_LOSS})")
    parser.add_argument("--base-unit", type=amount, default=DEFAULT_BASE_UNIT,
                        help=f"base unit whose success percentage is estimated (default {DEFAULT_BASE_UNIT})")
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED,
                        help=f"seed of the simulated wheel (default {DEFAULT_SEED})")
    sizing.add_options(parser)
    parser.set_defaults(run=run_estimate)


def confidence_interval(percentage: float, runs: int = REPETITIONS) -> tuple[float, float]:
    """The 95% Wilson score interval, in percent, of a success percentage
    measured over `runs` runs (exact at 0% and 100%, where the normal
    approximation collapses to a point)."""
    p = percentage / 100
    centre = p + Z_95**2 / (2 * runs)
    spread = Z_95 * math.sqrt(p * (1 - p) / runs + Z_95**2 / (4 * runs**2))
    denominator = 1 + Z_95**2 / runs
    return (max(0.0, 100 * (centre - spread) / denominator),
            min(100.0, 100 * (centre + spread) / denominator))


def describe(percentage: float) -> str:
    low, high = confidence_interval(percentage)
    return (f"{percentage:.2f}% of {REPETITIONS:,} simulated runs reach the goal "
            f"(95% confidence interval {low:.2f}% to {high:.2f}%)")


def run_estimate(args: argparse.Namespace) -> int:
    if args.plot:
        extras.require("zizer estimate", "drawing the --plot file")
    standin_path.activate()
    import Rotavex
    from table_data import CASINO_TABLES
    import Zizer_By_Ovellio as zizer

    table = args.table or CASINO_TABLES.get(args.casino, "Immersive Roulette")
    print(f"Zizer By Ovellio on {args.casino}, {table} ({args.currency}): balance {args.balance}, "
          f"goal {args.goal}, max loss {args.max_loss}, wheel seed {args.seed}")
    Rotavex.reset(seed=args.seed)
    try:
        percentage = zizer.Zizer_By_Ovellio_Percentage(args.base_unit, args.balance, args.goal, args.max_loss)
        print(f"Base unit {args.base_unit}: {describe(percentage)}")
        unit, best = zizer.Zizer_By_Ovellio_Optimal_Base_Unit(
            args.casino, table, args.currency, args.balance, args.goal, args.max_loss)
    except ValueError as error:
        print(f"zizer estimate: {error}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("zizer estimate: interrupted", file=sys.stderr)
        return 130
    print(f"Optimal base unit {unit}: {describe(best)}")
    return sizing.report(args, zizer, table, confidence_interval, unit, best)
