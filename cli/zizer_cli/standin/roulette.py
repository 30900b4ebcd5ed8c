"""Host values at the simulated casino: amounts, spot indexes and chip plans.

The table rules (spots, payouts, La Partage, the wheel, the chip plans) are the
simulated casino's, in `zizer_cli.native`; this module turns the host's values
into the casino's exact amounts (whole ticks, TICKS to the currency unit) and back.
An amount counts as the decimal it prints as, so 0.1 is exactly a tenth.
"""

from fractions import Fraction
import numbers
import operator

from zizer_cli import native

TICKS = native.TICKS_PER_UNIT
EVEN_CHANCES = native.EVEN_CHANCES  # the layout's even chances, in the order of their spots
SPOT_RANGES = native.SPOT_RANGES  # numbered spot kind: (first index, last index)


def whole(value, low, high, what):
    """`value` as an integer in low..high; floats and other non-integers raise TypeError."""
    number = operator.index(value)
    if not low <= number <= high:
        raise ValueError(f"{what} must be {low} to {high}, got {value!r}")
    return number


def spot(kind, index):
    """The casino's spot of a numbered kind ("dozen", "six", "triple", "number")."""
    return native.spot(kind, whole(index, *SPOT_RANGES[kind], kind))


def money(value):
    """An amount as an exact Fraction: a float counts as the decimal it prints as."""
    if isinstance(value, bool) or not isinstance(value, (numbers.Rational, float)):
        raise TypeError(f"an amount must be a number, got {value!r}")
    return Fraction(repr(value)) if isinstance(value, float) else Fraction(value)


def ticks(value):
    """An amount in the casino's ticks; ValueError for one that is not whole millionths."""
    exact = money(value) * TICKS
    if exact.denominator != 1:
        raise ValueError(f"the casino keeps whole millionths, not {value!r}")
    return int(exact)


def view(amount_ticks):
    """The float of an amount in ticks (the nearest to its exact value)."""
    return float(Fraction(amount_ticks, TICKS))


def wheel_sections(number, length):
    """The `length` numbers of the racetrack section centred on `number`, in wheel order."""
    return native.wheel_section(whole(number, *SPOT_RANGES["number"], "number"),
                                whole(length, 1, native.WHEEL_SIZE, "section length"))


def _ticks_if_whole(amount):
    exact = amount * TICKS
    return int(exact) if exact.denominator == 1 else None


def greedy_chips(amount, chips):
    """(chip, count) pairs, largest chip first, making up `amount` exactly.

    `chips` are the table's chip values as the host lists them. Raises ValueError
    when the amount is negative or cannot be made from them.
    """
    left = money(amount)
    if left < 0:
        raise ValueError(f"a stake cannot be negative: {amount!r}")
    chip_ticks = [ticks(chip) for chip in chips]
    exact = _ticks_if_whole(left)
    runs = None if exact is None else native.greedy_chips(exact, chip_ticks)
    if runs is None:
        raise ValueError(f"{amount!r} cannot be made from the chips {list(chips)!r}")
    return [(chips[i], count) for i, count in runs]


def doubling_plan(unit, chips):
    """A placement plan (bets, doubles) that puts `unit` (an exact Fraction) on every spot.

    Prefers one chip doubled k times (unit = chip * 2**k, the largest such k);
    otherwise the largest-first chips one by one, with no doubling.
    """
    chips = list(chips)
    exact = _ticks_if_whole(unit)
    plan = None if exact is None else native.doubling_plan(exact, [ticks(c) for c in chips])
    if plan is None:
        greedy_chips(unit, chips)  # raises the reason
    bets, doubles = plan
    return [chips[i] for i in bets], list(doubles)
