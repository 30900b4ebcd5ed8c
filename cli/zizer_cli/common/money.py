"""The money of every command, checked alike by the options' types before any work: the
balance, the goal, the loss limit and the base unit are amounts above 0, at most LARGEST,
in whole millionths (the casino holds amounts exactly, to six decimals); the table's pace
is a positive number of seconds, at most a day. A refusal is one line that names the
option (argparse's "argument --balance: ") and what it allows. Sums of the options'
amounts are worked out exactly (`exact`, `as_typed`)."""

import argparse
from fractions import Fraction

from zizer_cli import native
from zizer_cli.common.types import amount as number

# The largest amount an option may give. The casino's amounts stop near 4.6 * 10**12
# (2**63 ticks at two million to the unit); a session's stakes, sums and progressions grow
# from the options' amounts, so these stay a few thousand times below.
LARGEST = 10**9
LONGEST_SPIN = 86_400  # seconds: a day


def refusal(value) -> str | None:
    """Why an amount cannot be an option's money (None: it can)."""
    if not value > 0:
        return "must be above 0"
    if value > LARGEST:
        return f"must be at most {LARGEST:,}"
    if native.exact_ticks(float(value)) is None:
        return "must be in whole millionths (at most six decimals)"
    return None


def amount(text: str) -> int | float:
    """The argparse type of a money option: a whole number stays an int, as a host passes it."""
    value = number(text)
    why = refusal(value)
    if why:
        raise argparse.ArgumentTypeError(f"{why}, got {text!r}")
    return value


def seconds(text: str) -> float:
    """The argparse type of a duration: above 0 and at most LONGEST_SPIN seconds."""
    value = number(text)
    if not 0 < value <= LONGEST_SPIN:
        raise argparse.ArgumentTypeError(f"must be above 0 and at most {LONGEST_SPIN:,} seconds (a day), "
                                         f"got {text!r}")
    return float(value)


def exact(value) -> Fraction:
    """An amount as typed (an int, or a float read as the decimal it prints), exactly."""
    return Fraction(str(value))


def as_typed(value: Fraction) -> int | float:
    """An exact amount as a host passes a typed one: a whole number as an int."""
    return value.numerator if value.denominator == 1 else float(value)
