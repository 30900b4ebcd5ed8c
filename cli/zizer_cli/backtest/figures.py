"""The figures of a backtest that follow from the native ones: the success rate with its
interval, the mean result's interval and its pace, the anatomy of the success rate, and
the JSON object with its amounts rounded to the cent.

The anatomy: a session ends won, up by about W, or lost, down by about L. On a wheel
without an edge the mean result would be 0, so the share won would be L / (W + L) (the
fair percentage). The house edge takes E a session in expectation, which lowers the mean
result to -E and the share won to (L - E) / (W + L): the edge costs E / (W + L) of it (its
points of success). W, L and E are measured over the sessions that ended won or lost.
"""

from zizer_cli.common.statistics import confidence_interval, mean_interval

SECONDS_PER_HOUR = 3600

# The amounts of each section of the JSON object: rounded to the cent when printed.
AMOUNTS = {
    "drawdown": ("median", "p90", "p99", "max"),
    "net": ("mean", "ci95", "standard_error", "median", "p90", "p99", "max", "per_spin",
            "per_hour", "won_mean", "lost_mean"),
    "wagered": ("mean", "total"),
    "edge_paid": ("mean", "total", "ended_mean"),
    "law": ("realised", "expected", "standard_error"),
    "books_gap": ("total", "largest"),
}


def derive(result: dict, seconds_per_spin: float) -> dict:
    """Adds the derived figures to a native backtest's result (in place) and returns it."""
    sessions = result["sessions"]
    result["success_percent"] = 100 * result["won"] / sessions if sessions else 0.0
    result["ci95"] = list(confidence_interval(result["success_percent"], sessions)) if sessions else [0.0, 0.0]
    net = result["net"]
    net["ci95"] = mean_interval(net["mean"], net["standard_error"])
    net["per_hour"] = net["per_spin"] * SECONDS_PER_HOUR / seconds_per_spin
    won, lost = net["won_mean"], net["lost_mean"]
    if won is None or lost is None or won - lost <= 0:
        result["fair_percent"] = result["edge_points"] = None
    else:
        result["fair_percent"] = 100 * -lost / (won - lost)
        result["edge_points"] = 100 * result["edge_paid"]["ended_mean"] / (won - lost)
    return result


def cents(value):
    """An amount, or a list of them, rounded to the cent (None stays None)."""
    if isinstance(value, list):
        return [cents(v) for v in value]
    return None if value is None else round(value, 2)


def rounded(result: dict) -> dict:
    """A copy of the figures for printing: every amount rounded to the cent; percentages,
    counts and z keep their precision."""
    out = dict(result)
    for section, keys in AMOUNTS.items():
        if section in out:
            out[section] = {k: cents(v) if k in keys else v for k, v in out[section].items()}
    if "books_gap" in out:
        out["books_gap"]["by_difference"] = {
            name: {k: cents(v) for k, v in gap.items()}
            for name, gap in out["books_gap"]["by_difference"].items()}
    if "sweep" in out:
        out["sweep"] = {**out["sweep"], "points": [
            {**p, "net_mean": cents(p["net_mean"]), "net_ci95": cents(p["net_ci95"])}
            for p in out["sweep"]["points"]]}
    return out
