"""The PNG of `zizer search --plot`: every trial's search figure in the order the trials
were numbered: the exploration's by the rung it reached (the pruned ones at their last
rung's figure), the running best of those played in full, the climb's starts, neighbours
and each path's figure through its accepted moves, and the pick's holdout figure; the
figures below the upper three quarters of the full trials are left out of view. With
both objectives, also the front of success rate and mean result against all trials."""

from optuna.trial import TrialState

from zizer_cli.common import drawing
from zizer_cli.common.text import money_settings
from zizer_cli.search.climb import CLIMB
from zizer_cli.search.explore import SLOT
from zizer_cli.search.queue import Ledger
from zizer_cli.search.workers import RUNG

RUNG_COLOURS = ("#c8c8c8", "#9ecae1", "#4292c6", "#08519c")  # the lowest rung palest


def figure_of(trial):
    """(number, figure, sessions played) of a trial with a figure, else None."""
    found = trial.user_attrs.get("search")
    if found is None or trial.state not in (TrialState.COMPLETE, TrialState.PRUNED) or trial.values is None:
        return None
    return trial.number, trial.values[0], found[RUNG]


def plot(search, study, result: dict, path) -> None:
    trials = Ledger(study).refresh().trials
    both = len(search.objective) > 1
    figure = drawing.figure(11 if both else 8, 5.2)
    panels = figure.subplots(1, 2 if both else 1)
    by_trial = panels[0] if both else panels
    o = result["options"]
    figure.suptitle(f"Zizer By Ovellio searched at {o['casino']}, {o['table']}\n"
                    f"{money_settings(o['balance'], o['goal'], o['max_loss'])}")

    explored = [f for f in (figure_of(t) for t in trials if SLOT in t.user_attrs) if f]
    rungs = result["exploration"]["rungs"]
    for index, rung in enumerate(rungs):
        points = [f for f in explored if f[2] == rung]
        full = rung == rungs[-1]
        label = (f"exploration, all {rung:,} search sessions" if full else f"exploration, stopped at {rung:,}")
        by_trial.plot([f[0] for f in points], [f[1] for f in points], ".", markersize=5 if full else 2,
                      color=RUNG_COLOURS[len(RUNG_COLOURS) - len(rungs) + index], alpha=0.8 if full else 0.5,
                      label=f"{label} ({len(points):,})")
    climbed = [f for f in (figure_of(t) for t in trials if CLIMB in t.user_attrs) if f]
    if climbed:
        by_trial.plot([f[0] for f in climbed], [f[1] for f in climbed], ".", color="tab:purple", alpha=0.25,
                      markersize=3, label=f"climb's neighbours ({len(climbed):,}), at the rung each reached")
    running, best, numbers = [], float("-inf"), []
    for number, value, rung in explored:
        if rung == rungs[-1]:
            best = max(best, value)
            numbers.append(number)
            running.append(best)
    by_trial.step(numbers, running, where="post", color="tab:orange", label="best so far (exploration)")
    climb = result["climb"]
    if climb and climbed:
        begun, ended = min(f[0] for f in climbed), max(f[0] for f in climbed)
        for index, each in enumerate(climb["paths"]):
            by_trial.plot([each["start"]], [each["start_search"]], "o", color="tab:red", fillstyle="none",
                          label="the climb's starts" if index == 0 else None)
            xs = [begun, *(m["trial"] for m in each["moves"]), ended]
            ys = [each["start_search"], *(m["search"] for m in each["moves"]), each["end_search"]]
            by_trial.step(xs, ys, where="post", color="tab:red", linewidth=1,
                          label="each path's figure, up at each accepted move" if index == 0 else None)
            by_trial.plot(xs[1:-1], ys[1:-1], "^", color="tab:red", markersize=5)
    chosen = result["best"]
    key = search.objective[0]
    held = chosen["holdout"][key]
    interval = chosen["holdout"]["ci95" if key == "success_percent" else "net_ci95"]
    by_trial.errorbar([chosen["trial"]], [held], yerr=[[held - interval[0]], [interval[1] - held]], fmt="*",
                      color="tab:green", markersize=12, capsize=4,
                      label=f"the pick on the {o['holdout']:,} holdout sessions")
    full = sorted(f[1] for f in explored if f[2] == rungs[-1])
    top = max([held, *(f[1] for f in explored + climbed)])
    low = full[len(full) // 4] if full else held  # the upper three quarters of the full trials
    by_trial.set_ylim(low - 0.5 * (top - low) - 1e-9, top + 0.1 * (top - low) + 1e-9)
    by_trial.set_xlabel("trial")
    by_trial.set_ylabel("sessions reaching the goal (%)" if key == "success_percent" else "mean result per session")
    by_trial.set_title("the search figure of every trial")
    drawing.finish(by_trial, loc="lower right")

    if both:
        against = panels[1]
        full = [t for t in trials if SLOT in t.user_attrs and t.state == TrialState.COMPLETE]
        front = {t.number for t in study.best_trials}
        against.plot([t.values[0] for t in full], [t.values[1] for t in full], ".", color="grey", alpha=0.4,
                     label="trials (search)")
        points = sorted((t for t in full if t.number in front), key=lambda t: t.values[0])
        against.plot([t.values[0] for t in points], [t.values[1] for t in points], "o-", color="tab:orange",
                     label="front (search)")
        measured = result["front"]
        against.plot([e["holdout"]["success_percent"] for e in measured], [e["holdout"]["net_mean"] for e in measured],
                     "*", color="tab:green", markersize=12, label="front points on the holdout")
        default = result["default"]["holdout"]
        against.plot([default["success_percent"]], [default["net_mean"]], "X", color="tab:red", markersize=10,
                     label=f"default settings (base unit {result['default']['base_unit']}), holdout")
        against.set_xlabel("sessions reaching the goal (%)")
        against.set_ylabel("mean result per session")
        against.set_title("success rate against mean result")
        drawing.finish(against)
    drawing.save(figure, path)
