"""The 95% intervals of the reports: the Wilson score interval of a success rate, the
normal interval of a mean, the ranks that bound a median, and the paired difference of
two candidates played on the same sessions."""

import math

Z_95 = 1.959963984540054  # the standard normal quantile of 0.975


def confidence_interval(percentage: float, runs: int) -> tuple[float, float]:
    """The 95% Wilson score interval, in percent, of a success percentage
    measured over `runs` runs (exact at 0% and 100%, where the normal
    approximation collapses to a point)."""
    p = percentage / 100
    centre = p + Z_95**2 / (2 * runs)
    spread = Z_95 * math.sqrt(p * (1 - p) / runs + Z_95**2 / (4 * runs**2))
    denominator = 1 + Z_95**2 / runs
    return (max(0.0, 100 * (centre - spread) / denominator),
            min(100.0, 100 * (centre + spread) / denominator))


def mean_interval(mean: float, standard_error: float, z: float = Z_95) -> list[float]:
    """The 95% normal interval of a mean with its standard error (or, with `z`, the
    interval of that many standard errors either side)."""
    half = z * standard_error
    return [mean - half, mean + half]


def median_ranks(count: int) -> tuple[int, int]:
    """The ranks (1 the smallest) of the values that bound the median of `count` values
    with about 95% confidence, distribution-free: n/2 -+ 1.96 sqrt(n)/2, the lower rounded
    down and the upper rounded up past it (the normal approximation of the binomial count
    of values below the median), kept within 1 to n."""
    half = Z_95 * math.sqrt(count) / 2
    return max(1, math.floor(count / 2 - half)), min(count, math.ceil(1 + count / 2 + half))


def paired_difference(a: list, b: list, z: float = Z_95) -> tuple[float, list[float]]:
    """The mean of a - b over paired sessions (as many as the shorter has), with its 95%
    interval (or that of `z` standard errors)."""
    d = [x - y for x, y in zip(a, b)]
    mean = sum(d) / len(d)
    return mean, mean_interval(mean, math.sqrt(sum((x - mean) ** 2 for x in d) / max(1, len(d) - 1) / len(d)), z)
