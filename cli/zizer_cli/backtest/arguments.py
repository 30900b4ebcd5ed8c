"""The backtest's own options: the sessions, the threads, the table's pace, the files it
writes, the sweep (the demo takes their defaults)."""

import argparse

from zizer_cli.backtest.runner import DEFAULT_SECONDS_PER_SPIN, ROW_COLUMNS
from zizer_cli.common import money, options, types

DEFAULT_SESSIONS = 10_000


def add_options(parser: argparse.ArgumentParser) -> None:
    """The backtest's own options (the demo takes their defaults)."""
    group = parser.add_argument_group("backtest")
    group.add_argument("--sessions", type=types.count(types.SEEDS - 1), default=DEFAULT_SESSIONS,
                       help=f"sessions to play (default {DEFAULT_SESSIONS:,})")
    options.add_threads(group, "threads to play them on")
    group.add_argument("--seconds-per-spin", type=money.seconds, default=DEFAULT_SECONDS_PER_SPIN,
                       metavar="S",
                       help=f"the table's pace, for session durations (default {DEFAULT_SECONDS_PER_SPIN:g}: "
                            "a live table's usual round)")
    options.add_progress(group, "progress bar on stderr")
    options.add_plot(group, "success rate against the base unit as played and for the fixed model, the "
                            "distribution of spins per session and that of a session's result")
    group.add_argument("--per-session", metavar="FILE.csv", type=types.output_path,
                       help="write a CSV row per session: " + ", ".join(ROW_COLUMNS))
    group.add_argument("--sweep", action="store_true",
                       help="also play the table's candidate base units: the best as played beside "
                            "the pick of Zizer_By_Ovellio_Optimal_Base_Unit, with each unit's mean "
                            "result")
    options.add_json(group)
