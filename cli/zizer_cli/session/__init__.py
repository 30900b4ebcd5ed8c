"""`session`: one live session of the strategy at a seeded table of the simulated casino;
`demo` (the default command): that session, then the success estimate and the backtest
report for the same settings.

The session runs on the stand-in host's virtual clock (its pauses take no time), from
the settings file (by default the form of `common/settings.py`) written to a temporary
APPDATA. Every
spin prints one line: the step of the wager on the table (read from its spots: 1 the
even-money grind, 2 the dozens, 3 the wheel sections, 4 the five-double-street
recovery, 5 the nine-street recovery), the wager, the result and the casino's balance
after it. Then come the outcome, the duration and the saved record, and the live graph
is drawn to a PNG (which needs matplotlib, of the "cli" extra: without it an explicit
`--png` stops the command before it plays, and the default graph is left out with a
line saying so). Session i of `zizer backtest --seed S` is this session with
`--seed S+i` and the same options.
"""

import argparse

from zizer_cli.common import options, types
from zizer_cli.session import demo as demo_command
from zizer_cli.session.run import DEFAULT_PNG, run_session


def register(subparsers: argparse._SubParsersAction) -> None:
    session = subparsers.add_parser(
        "session", help="play one live session at a seeded table of the simulated casino",
        description=__doc__.splitlines()[0])
    add_session_arguments(session, "the table's seed")
    session.set_defaults(run=run_session)
    demo = subparsers.add_parser(
        "demo", help="a live session, the success estimate and the backtest report (the default command)",
        description="One live session at a seeded table, then the success estimate and the "
                    "optimal base unit for the same money settings, then the backtest of the "
                    "strategy as played with the same settings.")
    add_session_arguments(demo, "the seed of the table and of the estimate's wheel")
    demo.set_defaults(run=demo_command.run_demo, checks=[demo_command.check])


def add_session_arguments(parser: argparse.ArgumentParser, seed_help: str) -> None:
    options.add_table(parser)
    options.add_seed(parser, seed_help)
    options.add_money(parser, "one unit")
    options.add_play(parser)
    parser.add_argument("--png", type=types.drawn_path("drawing the balance graph"),
                        help=f"where to draw the balance graph (default {DEFAULT_PNG})")


def session_arguments(*argv: str) -> argparse.Namespace:
    """The parsed options of `zizer session` (the defaults, changed by `argv`)."""
    parser = argparse.ArgumentParser(prog="zizer")
    register(parser.add_subparsers(dest="command"))
    return parser.parse_args(["session", *argv])
