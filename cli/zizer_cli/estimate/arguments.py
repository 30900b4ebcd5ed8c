"""The estimate's own options: the exact value, the sizing table, its plot and progress
bar (the demo takes their defaults)."""

import argparse

from zizer_cli.common import types


def add_options(parser: argparse.ArgumentParser) -> None:
    """The sizing options of `zizer estimate`."""
    group = parser.add_argument_group("exact value and sizing report")
    group.add_argument("--exact", action="store_true",
                       help="print the exact success percentage (fair wheel) beside each estimate")
    group.add_argument("--sizing", action="store_true",
                       help="print a table over the table's base units: estimate, 95%% interval, exact value, "
                            "eligibility and the one the search picks")
    group.add_argument("--plot", metavar="FILE.png", type=types.output_path,
                       help="write a PNG of the success probability against the base unit and, for the "
                            "picked unit, against the goal")
    group.add_argument("--progress", choices=("auto", "always", "never"), default="auto",
                       help="progress bar on stderr for estimates that take longer than a moment "
                            "(auto: when stderr is a terminal)")


def defaults() -> dict:
    """The estimate's own options' defaults, for a caller that has only the shared ones."""
    parser = argparse.ArgumentParser()
    add_options(parser)
    return vars(parser.parse_args([]))
