"""`zizer estimate` at work: the module's estimate of the base unit and its pick of the
optimal base unit, each with its 95% interval, then the sizing report asked for."""

import argparse

from zizer_cli.common import options, standin_path
from zizer_cli.common.errors import CommandError
from zizer_cli.common.statistics import confidence_interval
from zizer_cli.common.text import money_settings
from zizer_cli.estimate import sizing
from zizer_cli.estimate.model import RUNS


def describe(percentage: float) -> str:
    low, high = confidence_interval(percentage, RUNS)
    return (f"{percentage:.2f}% of {RUNS:,} simulated runs reach the goal "
            f"(95% confidence interval {low:.2f}% to {high:.2f}%)")


def run_estimate(args: argparse.Namespace) -> int:
    standin_path.activate()
    import Rotavex
    import Zizer_By_Ovellio as zizer

    table = options.table_of(args)
    print(f"Zizer By Ovellio on {args.casino}, {table} ({args.currency}): "
          f"{money_settings(args.balance, args.goal, args.max_loss)}, wheel seed {args.seed}")
    Rotavex.reset(seed=args.seed)
    try:
        percentage = zizer.Zizer_By_Ovellio_Percentage(args.base_unit, args.balance, args.goal, args.max_loss)
        print(f"Base unit {args.base_unit}: {describe(percentage)}")
        unit, best = zizer.Zizer_By_Ovellio_Optimal_Base_Unit(
            args.casino, table, args.currency, args.balance, args.goal, args.max_loss)
    except ValueError as error:
        raise CommandError(error) from None
    print(f"Optimal base unit {unit}: {describe(best)}")
    return sizing.report(args, zizer, table, unit, best)
