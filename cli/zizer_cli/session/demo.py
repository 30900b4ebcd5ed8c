"""`zizer demo` (the default command): the session, then the success estimate and the
backtest report for the same settings, each of the other two commands with its own
options at their defaults."""

import argparse

from zizer_cli.backtest import arguments as backtest_arguments
from zizer_cli.backtest.command import run_backtest
from zizer_cli.estimate import arguments as estimate_arguments
from zizer_cli.estimate.run import run_estimate
from zizer_cli.session.run import run_session


def run_demo(args: argparse.Namespace) -> int:
    status = run_session(args)
    if status:
        return status
    print()
    status = run_estimate(argparse.Namespace(**{**estimate_arguments.defaults(), **vars(args)}))
    if status:
        return status
    print()
    return run_backtest(argparse.Namespace(**{**backtest_arguments.defaults(), **vars(args)}))
