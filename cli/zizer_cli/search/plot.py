"""The PNG of `zizer search --plot`: every finished trial's search figure in the order the
trials were numbered, with the running best and the best's holdout figure; with both
objectives, also the front of success rate and mean result against all trials."""

from zizer_cli.common import drawing
from zizer_cli.common.text import money_settings
from zizer_cli.search.space import BASE_UNIT
from zizer_cli.search.storage import finished


def plot(search, study, result: dict, path) -> None:
    trials = finished(study)
    both = len(search.objective) > 1
    figure = drawing.figure(11 if both else 7, 4.8)
    panels = figure.subplots(1, 2 if both else 1)
    by_trial = panels[0] if both else panels
    o = result["options"]
    figure.suptitle(f"Zizer By Ovellio searched at {o['casino']}, {o['table']}\n"
                    f"{money_settings(o['balance'], o['goal'], o['max_loss'])}")

    numbers = [t.number for t in trials]
    values = [t.values[0] for t in trials]
    what = "sessions reaching the goal (%)" if search.objective[0] == "success_percent" else "mean result per session"
    by_trial.plot(numbers, values, ".", color="tab:blue", alpha=0.5, label=f"trial, {o['sessions']:,} search sessions")
    running, best = [], float("-inf")
    for value in values:
        best = max(best, value)
        running.append(best)
    by_trial.step(numbers, running, where="post", color="tab:orange", label="best so far (search)")
    chosen = result["best"]
    held = chosen["holdout"][search.objective[0]]
    interval = chosen["holdout"]["ci95" if search.objective[0] == "success_percent" else "net_ci95"]
    by_trial.errorbar([chosen["trial"]], [held], yerr=[[held - interval[0]], [interval[1] - held]], fmt="*",
                      color="tab:green", markersize=12, capsize=4,
                      label=f"best on the {o['holdout']:,} holdout sessions")
    by_trial.set_xlabel("trial")
    by_trial.set_ylabel(what)
    by_trial.set_title("the search figure of every trial")
    drawing.finish(by_trial)

    if both:
        against = panels[1]
        front = {t.number for t in study.best_trials}
        against.plot([t.values[0] for t in trials], [t.values[1] for t in trials], ".", color="grey", alpha=0.4,
                     label="trials (search)")
        points = sorted((t for t in trials if t.number in front), key=lambda t: t.values[0])
        against.plot([t.values[0] for t in points], [t.values[1] for t in points], "o-", color="tab:orange",
                     label="front (search)")
        measured = result["front"]
        against.plot([e["holdout"]["success_percent"] for e in measured], [e["holdout"]["net_mean"] for e in measured],
                     "*", color="tab:green", markersize=12, label="front points on the holdout")
        default = result["default"]["holdout"]
        against.plot([default["success_percent"]], [default["net_mean"]], "X", color="tab:red", markersize=10,
                     label=f"default settings (base unit {result['default'][BASE_UNIT]}), holdout")
        against.set_xlabel("sessions reaching the goal (%)")
        against.set_ylabel("mean result per session")
        against.set_title("success rate against mean result")
        drawing.finish(against)
    drawing.save(figure, path)
