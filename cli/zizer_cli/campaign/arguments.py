"""The campaign's own options: how many campaigns of how many sessions, the floor, the
target and the stop-loss that end one, the bankroll search, the threads, the table's
pace and the files it writes; and the check of what no campaign could play."""

import argparse

from zizer_cli import native
from zizer_cli.backtest.runner import DEFAULT_SECONDS_PER_SPIN
from zizer_cli.common import money, options, types

DEFAULT_CAMPAIGNS = 10_000
DEFAULT_SESSIONS = 30

# The chance of ruin that --ruin finds the bankroll for: every bankroll has one of at most 1.
ruin_chance = types.below_one("every bankroll has a chance of ruin of at most 1")


def add_options(parser: argparse.ArgumentParser) -> None:
    group = parser.add_argument_group("campaign")
    group.add_argument("--campaigns", type=types.count(types.SEEDS - 1), default=DEFAULT_CAMPAIGNS, metavar="N",
                       help=f"campaigns to play (default {DEFAULT_CAMPAIGNS:,})")
    group.add_argument("--sessions-per-campaign", type=types.count(native.CAMPAIGN_MAX_SESSIONS),
                       default=DEFAULT_SESSIONS, metavar="K",
                       help=f"the most sessions a campaign plays (default {DEFAULT_SESSIONS}; at most "
                            f"{native.CAMPAIGN_MAX_SESSIONS:,})")
    group.add_argument("--floor", type=money.amount, metavar="AMOUNT",
                       help="a session starts only from a balance of at least this; below it the "
                            "campaign is ruined (default: the max loss)")
    group.add_argument("--target", type=money.amount, metavar="AMOUNT",
                       help="stop a campaign once it is ahead of the balance by this; the report "
                            "shows its chance beside the ceiling's")
    group.add_argument("--stop-loss", type=money.amount, metavar="AMOUNT",
                       help="stop a campaign once it is behind the balance by this, at most the "
                            "balance above the floor")
    group.add_argument("--ruin", type=ruin_chance, metavar="P",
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


def check(args: argparse.Namespace) -> None:
    """Refuses a floor above the balance (every campaign would be ruined before its first
    session) and, unless --ruin tries other balances, a stop-loss that the floor always
    comes before (one above the balance less the floor: ruin ends the campaign first)."""
    floor = args.max_loss if args.floor is None else args.floor
    if floor > args.balance:
        named = "the max loss, the default floor," if args.floor is None else "the floor"
        raise options.OptionError(f"{named} ({floor}) is above the balance ({args.balance}): every campaign "
                                  "would be ruined before its first session (--floor sets another)")
    above_floor = money.exact(args.balance) - money.exact(floor)
    if args.stop_loss is not None and args.ruin is None and money.exact(args.stop_loss) > above_floor:
        named = "the max loss, the default floor" if args.floor is None else "the floor"
        raise options.OptionError(f"the stop-loss ({args.stop_loss}) would never end a campaign: {named} "
                                  f"({floor}) ends it first, {money.as_typed(above_floor)} below the balance "
                                  f"({args.balance}); a stop-loss is at most that")
