"""The PNG of `zizer estimate --plot`: the success probability against the base unit
(the estimates with their 95% intervals and the exact values, the picked unit marked)
and, for the picked unit, against the goal."""

import math

from zizer_cli.common import drawing
from zizer_cli.common.text import money_settings
from zizer_cli.estimate.model import exact_or_reason, interval


def goal_grid(base_unit, goal, points=60):
    """Goals in whole cents from one base unit to twice `goal`, for the plot against the goal
    (none for a unit below one cent)."""
    unit_cents = round(base_unit * 100)
    if unit_cents <= 0:
        return []
    top = max(2 * round(goal * 100), 2 * unit_cents)
    step = max(unit_cents, math.ceil(top / points / unit_cents) * unit_cents)
    return [cents / 100 for cents in range(unit_cents, top + 1, step)]


def plot(rows, path, *, balance, goal, max_loss, title):
    """Writes the PNG: success against base unit (estimates with their 95% intervals and the
    exact values, the picked unit marked) and, for the picked unit, against the goal."""
    figure = drawing.figure(11, 4.6)
    by_unit, by_goal = figure.subplots(1, 2)
    figure.suptitle(title)

    exact = [(float(r.base_unit), r.exact) for r in rows if r.exact is not None]
    if exact:
        by_unit.plot(*zip(*exact), "o-", color="tab:blue", label="exact (fair wheel)")
    simulated = [r for r in rows if r.successes is not None]
    if simulated:
        low_high = [interval(r.successes) for r in simulated]
        units = [float(r.base_unit) for r in simulated]
        scores = [r.score for r in simulated]
        by_unit.errorbar(units, scores, yerr=[[s - lo for s, (lo, _) in zip(scores, low_high)],
                                              [hi - s for s, (_, hi) in zip(scores, low_high)]],
                         fmt="s", color="tab:orange", capsize=3, label="estimate, 95% interval")
    ineligible = [float(r.base_unit) for r in rows if not r.eligible]
    if ineligible:
        by_unit.plot(ineligible, [0.0] * len(ineligible), "x", color="grey", label="not eligible")
    picked = next(r for r in rows if r.picked)
    by_unit.axvline(float(picked.base_unit), color="tab:green", linestyle="--")
    by_unit.plot([float(picked.base_unit)], [picked.score], "*", color="tab:green", markersize=16,
                 label=f"picked: {picked.base_unit}")
    units = [float(r.base_unit) for r in rows]
    if min(units) > 0 and max(units) / min(units) > 20:
        by_unit.set_xscale("log")
    by_unit.set_xlabel("base unit")
    by_unit.set_ylabel("success probability (%)")
    by_unit.set_title(money_settings(balance, goal, max_loss))
    drawing.finish(by_unit)

    curve = []
    for g in goal_grid(float(picked.base_unit), goal):
        value, _ = exact_or_reason(picked.base_unit, balance, g, max_loss)
        if value is not None:
            curve.append((g, value))
    if curve:
        by_goal.plot(*zip(*curve), ".-", drawstyle="steps-pre", color="tab:blue", label="exact (fair wheel)")
    if picked.exact is not None:
        by_goal.plot([goal], [picked.exact], "*", color="tab:green", markersize=16, label=f"goal {goal}")
    by_goal.axvline(goal, color="tab:green", linestyle="--")
    by_goal.set_xlabel("goal (profit above the reference balance)")
    by_goal.set_ylabel("success probability (%)")
    by_goal.set_title(f"picked base unit {picked.base_unit}, max loss {max_loss}")
    drawing.finish(by_goal, legend=bool(curve))
    drawing.save(figure, path)
    return figure
