"""The argparse types of the options' values: amounts (the money's own, with its bounds, in
`zizer_cli.common.money`), rates, counts within the bounds of what takes them, seeds, the
settings files a command reads, the folders and the files it writes (a PNG file among
them asks for the plotting extra). A value refused by its type ends the command with
one line that names the option and what it allows (see `__main__`)."""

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


def below_one(why: str):
    """The argparse type of a probability 0 to below 1; `why` says what 1 would mean."""
    def chance(text: str) -> float:
        value = rate(text)
        if value == 1:
            raise argparse.ArgumentTypeError(f"must be below 1 ({why}), got {text!r}")
        return value

    return chance


# A chance that, at 1, would come every time and never let a session end.
rate_below_one = below_one("at 1 every betting window is missed and a session never ends")


def positive_int(text: str) -> int:
    """A count: 1 or more."""
    value = _read(text, int, "a whole number")
    if value < 1:
        raise argparse.ArgumentTypeError(f"must be 1 or more, got {text!r}")
    return value


def bound_text(value: int) -> str:
    """A bound as a refusal states it: 2**64 - 1 and 2**63 - 1 as powers, others with thousands."""
    if value > 10**12 and (value + 1) & value == 0:
        return f"2**{value.bit_length()} - 1"
    return f"{value:,}"


def count(high: int, low: int = 1):
    """The argparse type of a count from `low` to `high` (a callable: the bound at parse time,
    such as the threads this machine may run)."""
    def whole(text: str) -> int:
        top = high() if callable(high) else high
        value = _read(text, int, "a whole number")
        if not low <= value <= top:
            raise argparse.ArgumentTypeError(f"must be {low:,} to {bound_text(top)}, got {text!r}")
        return value

    return whole


LARGEST_C_COUNT = 2**63 - 1  # a count the cores hold in a signed 64-bit integer


def seed(text: str) -> int:
    """A table seed 0 to 2**64 - 1 (SEEDS - 1)."""
    value = _read(text, int, "a whole number")
    if not 0 <= value < SEEDS:
        raise argparse.ArgumentTypeError(f"a seed is 0 to {SEEDS_TEXT}, got {text!r}")
    return value


def named_path(text: str) -> pathlib.Path:
    """A file or folder named on the command line: '' names none (pathlib would make it the
    current folder)."""
    if not text:
        raise argparse.ArgumentTypeError("names no file or folder: ''")
    return pathlib.Path(text)


class SettingsPath(type(pathlib.Path())):
    """A settings file named on the command line, which `options.check` checks against the
    form before the command starts its work."""


def settings_path(text: str) -> SettingsPath:
    return SettingsPath(named_path(text))


class OutputPath(type(pathlib.Path())):
    """A file named on the command line for a command to write."""


class DrawnPath(OutputPath):
    """A PNG file named on the command line for a command to draw; `purpose` names the
    drawing in the line of a missing plotting extra ("drawing the --plot file")."""

    purpose = ""


def output_path(text: str) -> OutputPath:
    """The argparse type of an option that names a file to write: `options.check` makes
    sure it can be written before the command starts its work."""
    return OutputPath(named_path(text))


def drawn_path(purpose: str):
    """The argparse type of an option that names a PNG file to draw: an output path for
    which `options.check` also asks for the plotting extra, for `purpose`."""
    def png_path(text: str) -> DrawnPath:
        path = DrawnPath(named_path(text))
        path.purpose = purpose
        return path

    return png_path


plot_path = drawn_path("drawing the --plot file")  # the type of every command's --plot
