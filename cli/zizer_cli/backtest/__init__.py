"""`backtest`: the strategy as the player set it up, measured over many sessions.

Plays the real session driver and both real recovery engines natively at the
simulated casino, session i at the table seeded SEED + i (the session that
`zizer session --seed SEED+i` plays through the strategy module with the same
options), over every core, and reports the success rate and the mean result of a
session with their 95% intervals, what the sessions wager and the house edge they
pay, the fixed model's estimate and exact value beside them, how long sessions
last, how deep they dip, how the recoveries ran and ended, and whether the
strategy's books matched the casino's.
"""

import argparse

from zizer_cli.backtest import arguments
from zizer_cli.backtest.run import run_backtest
from zizer_cli.common import options


def register(subparsers: argparse._SubParsersAction) -> None:
    parser = options.add_command(subparsers, "backtest", "measure the strategy as played over many sessions "
                                 "at the simulated casino", __doc__, run_backtest)
    options.add_money_at_table(parser, "one unit", "the seed of the first session's table")
    options.add_play(parser)
    arguments.add_options(parser)
