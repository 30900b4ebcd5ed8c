"""The argparse types of the options' values: amounts, rates, counts, seeds, seconds, and
the files a command writes (a PNG file among them asks for the plotting extra)."""

import argparse
import math
import pathlib


SEED_BITS = 64
SEEDS = 2**SEED_BITS  # the table seeds: 0 to SEEDS - 1
SEEDS_TEXT = f"2**{SEED_BITS} - 1"  # the last seed, as the refusals state it


def _read(text: str, convert, what: str):
    try:
        return convert(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not {what}: {text!r}") from None


def amount(text: str) -> int | float:
    """An amount as typed: a whole number stays an int, as a host passes it."""
    try:
        return int(text)
    except ValueError:
        pass
    value = _read(text, float, "a number")
    if not math.isfinite(value):
        raise argparse.ArgumentTypeError(f"not a finite amount: {text!r}")
    return value


def rate(text: str) -> float:
    """A probability 0 to 1."""
    value = _read(text, float, "a number")
    if not 0 <= value <= 1:
        raise argparse.ArgumentTypeError(f"a rate is 0 to 1, got {text!r}")
    return value


def positive_int(text: str) -> int:
    """A count: 1 or more."""
    value = _read(text, int, "a whole number")
    if value < 1:
        raise argparse.ArgumentTypeError(f"must be 1 or more, got {text!r}")
    return value


def seed(text: str) -> int:
    """A table seed 0 to 2**64 - 1 (SEEDS - 1)."""
    value = _read(text, int, "a whole number")
    if not 0 <= value < SEEDS:
        raise argparse.ArgumentTypeError(f"a seed is 0 to {SEEDS_TEXT}, got {text!r}")
    return value


def seconds(text: str) -> float:
    """A duration above 0, in seconds."""
    value = amount(text)
    if value <= 0:
        raise argparse.ArgumentTypeError(f"must be above 0, got {text!r}")
    return float(value)


class OutputPath(type(pathlib.Path())):
    """A file named on the command line for a command to write."""


class DrawnPath(OutputPath):
    """A PNG file named on the command line for a command to draw; `purpose` names the
    drawing in the line of a missing plotting extra ("drawing the --plot file")."""

    purpose = ""


def output_path(text: str) -> OutputPath:
    """The argparse type of an option that names a file to write: `options.check` makes
    sure it can be written before the command starts its work."""
    return OutputPath(text)


def drawn_path(purpose: str):
    """The argparse type of an option that names a PNG file to draw: an output path for
    which `options.check` also asks for the plotting extra, for `purpose`."""
    def png_path(text: str) -> DrawnPath:
        path = DrawnPath(text)
        path.purpose = purpose
        return path

    return png_path


plot_path = drawn_path("drawing the --plot file")  # the type of every command's --plot
