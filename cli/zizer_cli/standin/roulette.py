"""Single-zero roulette: the wheel order, the betting spots, their payouts and exact money.

Money is held as `Fraction` so that stakes, payouts and the La Partage half-refund
add up exactly; callers see floats.
"""

from fractions import Fraction
import numbers
import operator

WHEEL = (0, 32, 15, 19, 4, 21, 2, 25, 17, 34, 6, 27, 13, 36, 11, 30, 8, 23, 10,
         5, 24, 16, 33, 1, 20, 14, 31, 9, 22, 18, 29, 7, 28, 12, 35, 3, 26)
RED = frozenset((1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36))
BLACK = frozenset(range(1, 37)) - RED

EVEN_CHANCES = {
    "red": RED,
    "black": BLACK,
    "odd": frozenset(range(1, 37, 2)),
    "even": frozenset(range(2, 37, 2)),
    "first_half": frozenset(range(1, 19)),
    "second_half": frozenset(range(19, 37)),
}

# Payout ratio ("n to 1") of each kind of spot.
PAYOUT = {"even": 1, "dozen": 2, "six": 5, "triple": 11, "number": 35}

# The indexes of the numbered spots: dozens 1-3, double streets 1-11, streets 1-12.
SPOT_RANGE = {"dozen": range(1, 4), "six": range(1, 12), "triple": range(1, 13),
              "number": range(0, 37)}


def whole(value, low, high, what):
    """`value` as an integer in low..high; floats and other non-integers raise TypeError."""
    number = operator.index(value)
    if not low <= number <= high:
        raise ValueError(f"{what} must be {low} to {high}, got {value!r}")
    return number


def spot_name(kind, index):
    """Layout key of a numbered spot, e.g. "six 3"; checks the index range."""
    span = SPOT_RANGE[kind]
    return f"{kind} {whole(index, span.start, span.stop - 1, kind)}"


def spot_numbers(spot):
    """The numbers a layout key covers and its payout ratio."""
    if spot in EVEN_CHANCES:
        return EVEN_CHANCES[spot], PAYOUT["even"]
    kind, index = spot.split()
    i = int(index)
    first, last = {"dozen": (12 * i - 11, 12 * i), "six": (3 * i - 2, 3 * i + 3),
                   "triple": (3 * i - 2, 3 * i), "number": (i, i)}[kind]
    return frozenset(range(first, last + 1)), PAYOUT[kind]


def wheel_sections(number, length):
    """The `length` numbers of the racetrack section centred on `number`, in wheel order."""
    centre = WHEEL.index(whole(number, 0, 36, "number"))
    size = whole(length, 1, len(WHEEL), "section length")
    start = centre - size // 2
    return [WHEEL[(start + i) % len(WHEEL)] for i in range(size)]


def money(value):
    """An amount as an exact Fraction: a float counts as the decimal it prints as."""
    if isinstance(value, bool) or not isinstance(value, (numbers.Rational, float)):
        raise TypeError(f"an amount must be a number, got {value!r}")
    return Fraction(repr(value)) if isinstance(value, float) else Fraction(value)


def greedy_chips(amount, chips):
    """(chip, count) pairs, largest chip first, making up `amount` exactly.

    `chips` are the table's chip values as the host lists them. Raises ValueError
    when the amount is negative or cannot be made from them.
    """
    left = money(amount)
    if left < 0:
        raise ValueError(f"a stake cannot be negative: {amount!r}")
    pairs = []
    for chip in sorted(chips, key=money, reverse=True):
        count, left = divmod(left, money(chip))
        if count:
            pairs.append((chip, int(count)))
    if left:
        raise ValueError(f"{amount!r} cannot be made from the chips {list(chips)!r}")
    return pairs


def doubling_plan(unit, chips):
    """A placement plan (bets, doubles) that puts `unit` on every spot.

    Prefers one chip doubled k times (unit = chip * 2**k, the largest such k);
    otherwise the largest-first chips one by one, with no doubling.
    """
    by_value = {money(chip): chip for chip in chips}
    smallest = min(by_value)
    part, presses, best = money(unit), 0, None
    while part >= smallest:
        if part in by_value:
            best = ([by_value[part]], [presses])
        part /= 2
        presses += 1
    if best:
        return best
    bets = [chip for chip, count in greedy_chips(unit, chips) for _ in range(count)]
    return bets, [0] * len(bets)
