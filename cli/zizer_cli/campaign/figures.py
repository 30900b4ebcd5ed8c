"""The figures of a run of campaigns, from the native ones: each chance with its Wilson
interval, the bankroll after K sessions (median with the order-statistic interval, mean
with the normal one, percentiles), the sessions and the hours, the bands by session, and
the JSON object with its amounts rounded to the cent."""

from zizer_cli.backtest.figures import SECONDS_PER_HOUR, cents
from zizer_cli.common.statistics import confidence_interval, mean_interval, median_ranks

# The percentiles of the bands and of the final bankroll, per mille, by name.
BAND_PERCENTILES = {"p5": 50, "p25": 250, "median": 500, "p75": 750, "p95": 950}


def chance(count: int, campaigns: int) -> dict:
    """A count of campaigns as a percentage with its 95% interval."""
    percent = 100 * count / campaigns
    return {"campaigns": count, "percent": percent, "ci95": list(confidence_interval(percent, campaigns))}


def spread(distribution, scale=1.0) -> dict:
    """The median, 90th percentile, largest and mean of counted values (times `scale`)."""
    total = distribution.total()
    mean = sum(value * count for value, count in distribution.pairs()) / total if total else 0.0
    return {"median": scale * distribution.percentile(500), "p90": scale * distribution.percentile(900),
            "max": scale * distribution.at_rank(total), "mean": scale * mean}


def final_balance(native: dict) -> dict:
    """The bankroll after the campaigns: its median with a distribution-free 95% interval, its
    mean with the normal one, its percentiles, the lowest and the highest."""
    d, n, net = native["final_balance"], native["campaigns"], native["net"]
    low, high = median_ranks(n)
    mean = native["bankroll"] + net["mean"]
    figures = {name: d.percentile(per_mille) for name, per_mille in BAND_PERCENTILES.items()}
    figures.update(median_ci95=[d.at_rank(low), d.at_rank(high)], mean=mean,
                   mean_ci95=mean_interval(mean, net["standard_error"]), min=d.at_rank(1), max=d.at_rank(n))
    return figures


def by_session(native: dict) -> dict:
    """At each session where the bands are kept: the bankroll after it (a campaign that
    stopped keeps its final balance), and the chance of ruin and of the target by then."""
    n = native["campaigns"]
    bands = {name: [band.percentile(per_mille) for band in native["bands"]]
             for name, per_mille in BAND_PERCENTILES.items()}
    return {"sessions": native["band_sessions"], **bands, "bin": native["band_width"],
            "ruined_percent": [100 * count / n for count in native["ruined_by"]],
            "target_percent": [100 * count / n for count in native["target_by"]]}


def derive(native: dict, seconds_per_spin: float) -> dict:
    """The figures of the report from a native result (the Distribution objects read)."""
    n, endings = native["campaigns"], native["endings"]
    outcomes = native["session_outcomes"]
    hours = seconds_per_spin / SECONDS_PER_HOUR
    net = native["net"]
    figures = {
        "campaigns": n, "bankroll": native["bankroll"], "floor": native["floor"],
        "endings": endings,
        "ahead": chance(native["ahead"], n),
        "ruin": {**chance(endings["ruin"], n), "sessions_before": spread(native["ruin_sessions"])},
        "target": chance(endings["target"], n),
        "stop_loss": chance(endings["stop_loss"], n),
        "final_balance": final_balance(native),
        "net": {**net, "ci95": mean_interval(net["mean"], net["standard_error"])},
        "wagered": native["wagered"], "edge_paid": native["edge_paid"], "law": native["law"],
        "sessions": {**spread(native["sessions"]), "total": sum(outcomes.values()), **outcomes},
        "spins": {**spread(native["spins"]), "total": native["spins_total"]},
        "hours": {**spread(native["spins"], hours), "total": native["spins_total"] * hours},
        "by_session": by_session(native),
        "error_messages": native["error_messages"],
        "threads": native["threads"], "seconds": native["seconds"],
    }
    return figures


def ruin_figures(found, unit: float, campaigns: int, ruined: dict) -> dict:
    """The JSON object of --ruin: the balance found with its chance of ruin and interval, the
    balance one chip below it, whether the chances tried fall with the balance, and every
    balance tried. `ruined`: the campaigns ruined at each balance tried, by steps."""
    def at(steps):
        if steps == 0:  # ruined by definition, never played
            return {"balance": 0.0, "percent": 100.0, "ci95": [100.0, 100.0], "played": False}
        return {"balance": steps * unit, **chance(ruined[steps], campaigns), "played": True}

    figures = {"limit_percent": 100 * found.limit, "unit": unit, "monotone": found.monotone,
               "found": found.steps is not None,
               "tried": [[steps * unit, 100 * chance_] for steps, chance_ in sorted(found.tried.items())]}
    if found.steps is not None:
        figures.update(at=at(found.steps), below=at(found.steps - 1))
    else:
        figures["highest_tried"] = max(found.tried) * unit
    if found.first_at_limit is not None:
        figures["first_at_limit"] = at(found.first_at_limit)
    return figures


# The amounts of each section of the JSON object: rounded to the cent when printed.
AMOUNTS = {
    "final_balance": ("p5", "p25", "median", "p75", "p95", "median_ci95", "mean", "mean_ci95", "min", "max"),
    "net": ("mean", "ci95", "standard_error"),
    "wagered": ("mean", "total"),
    "edge_paid": ("mean", "total"),
    "law": ("realised", "expected", "standard_error"),
    "by_session": ("p5", "p25", "median", "p75", "p95", "bin"),
}


def rounded(figures: dict) -> dict:
    """A copy of the figures for printing: every amount rounded to the cent; percentages,
    counts and z keep their precision."""
    out = dict(figures)
    for section, keys in AMOUNTS.items():
        out[section] = {k: cents(v) if k in keys else v for k, v in out[section].items()}
    for key in ("bankroll", "floor"):
        out[key] = cents(out[key])
    if "ruin_search" in out:
        search = out["ruin_search"] = dict(out["ruin_search"])
        search["tried"] = [[cents(balance), percent] for balance, percent in search["tried"]]
        for key in ("at", "below", "first_at_limit"):
            if key in search:
                search[key] = {**search[key], "balance": cents(search[key]["balance"])}
    return out
