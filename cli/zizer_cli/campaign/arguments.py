"""The campaign's own options: how many campaigns of how many sessions, the floor, the
target and the stop-loss that end one, the bankroll search, the threads, the table's
pace and the files it writes."""

import argparse

from zizer_cli import native
from zizer_cli.backtest.runner import DEFAULT_SECONDS_PER_SPIN
from zizer_cli.common import money, options, types

DEFAULT_CAMPAIGNS = 10_000
DEFAULT_SESSIONS = 30


def positive_amount(text: str) -> int | float:
    """An amount above 0, as typed (a whole number stays an int)."""
    value = types.amount(text)
    if value <= 0:
        raise argparse.ArgumentTypeError(f"must be above 0, got {text!r}")
    return value


def chance(text: str) -> float:
    """A chance 0 to below 1."""
    value = types.rate(text)
    if value >= 1:
        raise argparse.ArgumentTypeError(f"a chance of ruin to find is 0 to below 1, got {text!r}")
    return value


def add_options(parser: argparse.ArgumentParser) -> None:
    group = parser.add_argument_group("campaign")
    group.add_argument("--campaigns", type=types.positive_int, default=DEFAULT_CAMPAIGNS, metavar="N",
                       help=f"campaigns to play (default {DEFAULT_CAMPAIGNS:,})")
    group.add_argument("--sessions-per-campaign", type=types.positive_int, default=DEFAULT_SESSIONS,
                       metavar="K", help=f"the most sessions a campaign plays (default {DEFAULT_SESSIONS})")
    group.add_argument("--floor", type=positive_amount, metavar="AMOUNT",
                       help="a session starts only from a balance of at least this; below it the "
                            "campaign is ruined (default: the max loss)")
    group.add_argument("--target", type=positive_amount, metavar="AMOUNT",
                       help="stop a campaign once it is ahead of the balance by this; the report "
                            "shows its chance beside the ceiling's")
    group.add_argument("--stop-loss", type=positive_amount, metavar="AMOUNT",
                       help="stop a campaign once it is behind the balance by this")
    group.add_argument("--ruin", type=chance, metavar="P",
                       help="also find the smallest balance, in the table's smallest chips, whose "
                            "chance of ruin within K sessions is at most P (0 to below 1), every "
                            "balance tried on the same seeds")
    options.add_threads(group, "threads to play them on")
    group.add_argument("--seconds-per-spin", type=money.seconds, default=DEFAULT_SECONDS_PER_SPIN,
                       metavar="S",
                       help=f"the table's pace, for the hours at the table (default {DEFAULT_SECONDS_PER_SPIN:g})")
    options.add_progress(group, "progress bar on stderr")
    group.add_argument("--per-campaign", metavar="FILE.csv", type=types.output_path,
                       help="write a CSV row per campaign: " + ", ".join(native.CAMPAIGN_COLUMNS))
    options.add_plot(group, "the bankroll over the sessions (median, 50%% and 90%% of campaigns, a few "
                            "campaigns), the chance of ruin by session, the final bankroll's distribution")
    options.add_json(group)
