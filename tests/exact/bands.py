"""Where a Monte-Carlo estimate of a known probability may fall."""

import math

from zizer_cli import native

RUNS = native.ESTIMATE_RUNS  # simulated runs per estimate
MISS_LEVEL = 0.001  # an estimate leaves its 99.9% band this often at most


def binomial_band(p, n=RUNS, tail=MISS_LEVEL / 2):
    """The smallest [low, high] with P(X < low) <= tail and P(X > high) <= tail for X ~ B(n, p)."""
    if p <= 0 or p >= 1:
        return (0, 0) if p <= 0 else (n, n)
    log_pmf = [math.lgamma(n + 1) - math.lgamma(k + 1) - math.lgamma(n - k + 1) + k * math.log(p)
               + (n - k) * math.log1p(-p) for k in range(n + 1)]
    pmf = [math.exp(v) for v in log_pmf]
    low, below = 0, 0.0
    while below + pmf[low] <= tail:
        below += pmf[low]
        low += 1
    high, above = n, 0.0
    while above + pmf[high] <= tail:
        above += pmf[high]
        high -= 1
    return low, high


def allowed_misses(sets, level=MISS_LEVEL, risk=1e-3):
    """The fewest misses m with P(more than m of `sets` miss) < risk when each misses at `level`."""
    m, at_most = 0, (1 - level) ** sets
    while 1 - at_most >= risk:
        m += 1
        at_most += math.comb(sets, m) * level**m * (1 - level) ** (sets - m)
    return m
