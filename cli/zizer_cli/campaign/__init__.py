"""`campaign`: the player's bankroll over sessions played one after another.

Plays campaigns natively at the simulated casino: up to K sessions of the strategy as
played (the backtest's sessions, with its table, money and play options) in a row at one
table, each started with the casino's balance that the previous one left, with the same
goal and max loss; a campaign stops early once its balance no longer covers the floor
(the max loss, unless --floor sets another), or once it is ahead by --target or behind by
--stop-loss. Session k of campaign c (from 0) plays the table seeded SEED + c K + k, over
every core. The report leads with what a player asks: the chance to be ahead after K
sessions, the chance of ruin within them, the bankroll after them, the sessions played
before ruin, what a campaign costs and the house edge it pays (the wheel's law checked
across campaigns), the chance of the target beside the ceiling, and the hours at the
table; --ruin P finds the smallest bankroll whose chance of ruin is at most P.
"""

import argparse

from zizer_cli.campaign import arguments
from zizer_cli.campaign.run import run_campaign
from zizer_cli.common import options


def register(subparsers: argparse._SubParsersAction) -> None:
    parser = options.add_command(subparsers, "campaign", "the bankroll over sessions played one after "
                                 "another, the chance of ruin, the bankroll it takes", __doc__, run_campaign,
                                 checks=[arguments.check])
    options.add_money_at_table(parser, "one unit", "the seed of the first campaign's first session's table")
    options.add_play(parser)
    arguments.add_options(parser)
