"""`estimate`: the strategy's chance of reaching a goal on the simulated casino.

Runs the strategy module's Zizer_By_Ovellio_Percentage for one base unit and
Zizer_By_Ovellio_Optimal_Base_Unit for the table's chips, each over 10,000
simulated runs drawn from the stand-in host's seeded wheel, and prints each
percentage with its 95% confidence interval.
"""

import argparse
import math
import sys

from zizer_cli import extras, native, options, sizing, standin_path

REPETITIONS = native.ESTIMATE_RUNS
Z_95 = 1.959963984540054  # the standard normal quantile of 0.975


def register(subparsers: argparse._SubParsersAction) -> None:
    parser = subparsers.add_parser(
        "estimate",
        help="estimate the success percentage and the optimal base unit (also the end of demo)",
        description=__doc__.split("\n\n")[1].replace("\n", " "),
    )
    options.add_table(parser)
    options.add_money(parser, "base unit whose success percentage is estimated")
    options.add_seed(parser, "seed of the simulated wheel")
    sizing.add_options(parser)
    parser.set_defaults(run=run_estimate)


def defaults() -> dict:
    """The estimate's own options' defaults, for a caller that has only the shared ones."""
    parser = argparse.ArgumentParser()
    sizing.add_options(parser)
    return vars(parser.parse_args([]))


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
    import Zizer_By_Ovellio as zizer

    table = options.table_of(args)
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
