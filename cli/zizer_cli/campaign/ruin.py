"""The bankroll it takes: the smallest starting balance, in whole steps of the table's
smallest chip, whose chance of ruin within K sessions is at most P, every balance tried
on the same seeds (common random numbers).

`search` works on step counts m (the balance m x the chip) with the chance of ruin at m
given by a function, so that it runs the same on played campaigns and on planted
chances. A balance of 0 steps is ruined by definition (it covers no floor) and never
played. The search:

1. brackets the answer from the player's balance: doubling up while the chance is above
   P (up to the highest balance the search may try), or halving down while it is at most
   P;
2. bisects the bracket down to two neighbouring steps, the lower above P, the upper at
   most P;
3. checks the upper one from there on: the balances 1, 2, 4, ... steps above it, up to
   twice it (and the highest), and every one tried before. Should one of them be above P, the chance is not
   monotone in the balance at these seeds: the bisection starts again above it, and the
   answer is the smallest balance at which the chance is at most P at every balance tried
   from there on.

The chance is monotone whenever a session's play does not depend on the balance it
starts from (each session then plays the same at its seed from any balance); the check
is what stands behind "from there on" when it does.
"""

from dataclasses import dataclass, field


@dataclass
class Search:
    """What a search found: `steps` (None when no balance up to the highest has a chance
    of ruin at most P), the chance at every balance played, by steps, and whether
    those chances fall as the balance grows."""

    limit: float
    steps: int | None
    tried: dict = field(default_factory=dict)
    monotone: bool = True
    # The smallest balance tried with a chance of ruin at most P, when that is below
    # `steps` (the chance passes P again above it).
    first_at_limit: int | None = None


def search(ruin_at, start: int, limit: float, highest: int) -> Search:
    """The smallest m up to `highest` whose chance of ruin ruin_at(m) is at most `limit`, at
    m and at every m' tried above it; ruin_at is called once per m >= 1 tried, `start` (1
    to `highest`) first."""
    tried = {}

    def at(m):
        if m == 0:
            return 1.0
        if m not in tried:
            tried[m] = ruin_at(m)
        return tried[m]

    low, high = bracket(at, start, limit, highest)
    if high is None:
        return finished(Search(limit, None, tried))
    while True:
        steps = bisect(at, low, high, limit)
        above = [m for m in ladder(steps, highest) if at(m) > limit]
        above += [m for m, chance in tried.items() if m > steps and chance > limit]
        if not above:
            return finished(Search(limit, steps, tried))
        low = max(above)
        high = min((m for m, chance in tried.items() if m > low and chance <= limit), default=None)
        if high is None:
            low, high = bracket(at, low, limit, highest)
            if high is None:
                return finished(Search(limit, None, tried))


def bracket(at, start, limit, highest):
    """(low, high): a balance with a chance above `limit` (0 at the least) and one above it
    at most `limit`; high None when the doublings find none up to `highest`."""
    if at(start) <= limit:
        high = start
        while high > 0 and at(high // 2) <= limit:
            high //= 2
        return high // 2, high
    low = start
    while low < highest:
        up = min(2 * low, highest)
        if at(up) <= limit:
            return low, up
        low = up
    return low, None


def bisect(at, low, high, limit):
    """Narrows (low, high), low above `limit` and high at most, to neighbours: high."""
    while high - low > 1:
        middle = (low + high) // 2
        if at(middle) <= limit:
            high = middle
        else:
            low = middle
    return high


def ladder(steps, highest):
    """The balances checked above an answer: 1, 2, 4, ... steps above it, up to twice it
    and to `highest`."""
    up, out = 1, []
    while up <= steps and steps + up <= highest:
        out.append(steps + up)
        up *= 2
    return out


def finished(result: Search) -> Search:
    """The search with its flags: whether the chances tried fall with the balance, and the
    smallest balance at the limit when it lies below the answer."""
    chances = [result.tried[m] for m in sorted(result.tried)]
    result.monotone = all(a >= b for a, b in zip(chances, chances[1:]))
    at_limit = [m for m, chance in result.tried.items() if chance <= result.limit]
    if at_limit and (result.steps is None or min(at_limit) < result.steps):
        result.first_at_limit = min(at_limit)
    return result
