"""`zizer demo` (the default command): the session, then the success estimate and the
backtest report for the same settings, each of the other two commands with its own
options at their defaults."""

import argparse

from zizer_cli.backtest import arguments as backtest_arguments
from zizer_cli.backtest.run import run_backtest
from zizer_cli.common import options
from zizer_cli.estimate import arguments as estimate_arguments
from zizer_cli.estimate.run import run_estimate
from zizer_cli.session.run import run_session


def check(args: argparse.Namespace) -> None:
    """The demo's backtest plays the backtest's default sessions from the same seed."""
    sessions = options.defaults(backtest_arguments.add_options)["sessions"]
    options.check_seeds(args.seed, sessions, f"its backtest's {sessions:,} sessions")


def run_demo(args: argparse.Namespace) -> int:
    run_session(args)
    print()
    run_estimate(argparse.Namespace(**{**options.defaults(estimate_arguments.add_options), **vars(args)}))
    print()
    return run_backtest(argparse.Namespace(**{**options.defaults(backtest_arguments.add_options), **vars(args)}))
