"""The estimate's own options: the exact value, the sizing table, its plot and progress
bar (the demo takes their defaults)."""

import argparse

from zizer_cli.common import options


def add_options(parser: argparse.ArgumentParser) -> None:
    """The sizing options of `zizer estimate`."""
    group = parser.add_argument_group("exact value and sizing report")
    group.add_argument("--exact", action="store_true",
                       help="print the exact success percentage (fair wheel) beside each estimate")
    group.add_argument("--sizing", action="store_true",
                       help="print a table over the table's base units: estimate, 95%% interval, exact value, "
                            "eligibility and the one the search picks")
    options.add_plot(group, "the success probability against the base unit and, for the picked unit, "
                            "against the goal")
    options.add_progress(group, "progress bar on stderr for estimates that take longer than a moment")
