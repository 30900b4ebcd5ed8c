"""`estimate`: the strategy's chance of reaching a goal on the simulated casino.

Runs the strategy module's Zizer_By_Ovellio_Percentage for one base unit and
Zizer_By_Ovellio_Optimal_Base_Unit for the table's chips, each over 10,000
simulated runs drawn from the stand-in host's seeded wheel, and prints each
percentage with its 95% confidence interval.
"""

import argparse

from zizer_cli.common import options
from zizer_cli.estimate import arguments
from zizer_cli.estimate.run import run_estimate


def register(subparsers: argparse._SubParsersAction) -> None:
    parser = options.add_command(subparsers, "estimate", "estimate the success percentage and the optimal base "
                                 "unit (also the end of demo)", __doc__, run_estimate)
    options.add_money_at_table(parser, "base unit whose success percentage is estimated", "seed of the simulated wheel")
    arguments.add_options(parser)
