"""`ceiling`: the best chance any play can reach for the player's money at the table.

Solves natively the best chance of reaching the goal before the loss limit with one
spot a spin (an even chance, a dozen, a double street, a street or a single number,
any stake the table's chips make up to its maximum, never past the loss limit), and
prints it beside the bound that no betting at all can beat: the distance from the
floor over the span from the floor to the target.

A report of another command shows the two as one line: `figures` gives them (the
JSON object `ceiling` of `zizer backtest --json`), `line` the text.
"""

import argparse

from zizer_cli.ceiling.run import run_ceiling
from zizer_cli.common import options, types


def register(subparsers: argparse._SubParsersAction) -> None:
    parser = options.add_command(subparsers, "ceiling", "the best chance any play can reach for the money at "
                                 "the table", __doc__, run_ceiling)
    options.add_money_at_table(parser, None, "with --play: the seed of the first session's table")
    group = parser.add_argument_group("ceiling")
    group.add_argument("--play", type=types.count(types.SEEDS - 1), default=0, metavar="SESSIONS",
                       help="also play the best play for SESSIONS sessions at the simulated casino, "
                            "session i at the table seeded SEED + i (the backtest's tables), and show "
                            "its success rate with its 95%% interval beside the solver's")
    options.add_threads(group, "threads for --play")
    group.add_argument("--search", choices=("fast", "every-stake"), default="fast",
                       help="fast (default), or the reference over every stake (about balances**2 "
                            "a sweep: slow beyond a few thousand balances)")
    options.add_plot(group, "the best chance against the balance, the initial balance marked, and the play "
                            "at each balance")
    options.add_json(group)
