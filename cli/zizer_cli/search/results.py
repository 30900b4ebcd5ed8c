"""The results of `zizer search`: the best (or the front) and the default settings played
again on the holdout, the best against the default settings session for session, the
settings files and trials.csv of --out (each written whole or not at all), and the
replay command."""

from __future__ import annotations

import csv
import json
import pathlib
import shlex
from typing import TYPE_CHECKING

from zizer_cli import native
from zizer_cli.backtest.runner import ROW_COLUMNS
from zizer_cli.ceiling import figures as ceiling
from zizer_cli.common import files
from zizer_cli.common.errors import CommandError
from zizer_cli.common.settings import FORM
from zizer_cli.common.statistics import paired_difference
from zizer_cli.search.space import BASE_UNIT, Space
from zizer_cli.search.storage import finished, place, shown

if TYPE_CHECKING:
    from zizer_cli.search.invocation import Search

ROW_OUTCOME, ROW_CASINO_BALANCE = ROW_COLUMNS.index("outcome"), ROW_COLUMNS.index("casino_balance")


def difference(best_rows, default_rows, balance) -> dict:
    """The best against the default settings on the same holdout sessions, session for
    session: the points of success and the mean result (from the casino's final balance)."""
    won = [[100.0 * (row[ROW_OUTCOME] == "Won") for row in rows] for rows in (best_rows, default_rows)]
    net = [[row[ROW_CASINO_BALANCE] - balance for row in rows] for rows in (best_rows, default_rows)]
    points, points_ci = paired_difference(*won)
    mean, mean_ci = paired_difference(*net)
    return {"success_points": points, "ci95": points_ci, "net_mean": mean, "net_ci95": mean_ci}


def best_trials(search: Search, study) -> list:
    """The trials measured again: the best by the search figure, or up to --top points of the
    front spread along it; of equal figures, the trial queued first."""
    trials = finished(study)
    if len(search.objective) == 1:
        return [max(trials, key=lambda t: (t.values[0], -place(t)))]
    front = sorted(study.best_trials, key=lambda t: (-t.values[0], place(t)))
    k = min(search.args.top, len(front))
    if k == len(front):
        return front
    return [front[round(i * (len(front) - 1) / (k - 1))] if k > 1 else front[0] for i in range(k)]


def measure(search: Search, study) -> dict:
    """Writes the best's settings files and trials.csv, and measures the best and the default
    settings again on the holdout; every figure the report shows."""
    a = search.args
    out = a.out
    out.mkdir(parents=True, exist_ok=True)
    key = search.objective[0]
    first, last = search.holdout_seeds
    entries = []
    for trial in best_trials(search, study):
        entry = {"trial": trial.number, "settings": trial.user_attrs["settings"],
                 BASE_UNIT: trial.user_attrs[BASE_UNIT], "search": trial.user_attrs["search"]}
        entry["rows"] = []
        entry["holdout"] = search.play(entry["settings"], entry[BASE_UNIT], first, last - first + 1, entry["rows"])
        entries.append(entry)
    entries.sort(key=lambda e: (-e["holdout"][key], e["trial"]))
    best = entries[0]
    write_settings(out / "best.json", best["settings"])
    front = entries if len(search.objective) > 1 else []
    if front:
        (out / "front").mkdir(exist_ok=True)
        for rank, entry in enumerate(front, 1):
            write_settings(out / "front" / f"{rank}.json", entry["settings"])
        for stale in (out / "front").glob("*.json"):
            if not stale.stem.isdigit() or not 1 <= int(stale.stem) <= len(front):
                stale.unlink()
    default = {"settings": dict(FORM), BASE_UNIT: a.base_unit}
    default["search"] = search.play(None, a.base_unit, a.seed, a.sessions)
    default_rows = []
    default["holdout"] = search.play(None, a.base_unit, first, last - first + 1, default_rows)
    versus = difference(best.pop("rows"), default_rows, a.balance)
    for entry in front:
        entry.pop("rows", None)
    trials = write_trials(search, study, out / "trials.csv")
    return {"trials": trials, "search_seeds": search.search_seeds, "holdout_seeds": search.holdout_seeds,
            "objective": a.objective, "sampler": a.sampler, "best": best, "default": default,
            "difference": versus, "front": front, "storage": shown(search.url), "out": str(out),
            "space": space_summary(search.space), "options": options_of(search),
            "replay": replay(search, out / "best.json", best[BASE_UNIT]),
            "ceiling": ceiling.figures(a.casino, search.context.table, a.balance, a.goal, a.max_loss)}


def unwritten(path: pathlib.Path, error: OSError) -> CommandError:
    return CommandError(f"cannot write '{path}': {error.strerror or error}")


def write_settings(path: pathlib.Path, settings: dict) -> None:
    try:
        files.write_text(path, json.dumps(settings))
    except OSError as error:
        raise unwritten(path, error) from None


def write_trials(search: Search, study, path: pathlib.Path) -> int:
    """trials.csv: every trial, its settings, search figures and state; returns the number
    of finished trials."""
    try:
        write_rows(search, study, path)
    except OSError as error:
        raise unwritten(path, error) from None
    return len(finished(study))


def write_rows(search: Search, study, path: pathlib.Path) -> None:
    names = [f.name for f in search.space.form.fields]
    figure_names = ["success_percent", "ci95_low", "ci95_high", "net_mean"]
    with files.replaced(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(["number", "state", BASE_UNIT, *figure_names, *names])
        for trial in study.get_trials(deepcopy=False):
            found = trial.user_attrs.get("search")
            values = ["", "", "", ""] if found is None else [
                found["success_percent"], *found["ci95"], found["net_mean"]]
            settings = trial.user_attrs.get("settings", {})
            writer.writerow([trial.number, trial.state.name, trial.user_attrs.get(BASE_UNIT, ""), *values,
                             *(settings.get(name, "") for name in names)])


def space_summary(space: Space) -> dict:
    sampled = space.sampled
    return {"parameters": [c.param for c in sampled],
            "base_units": [v[0] for v in space.base_unit.values],
            "fixed": {**space.fixes}}


def options_of(search: Search) -> dict:
    a = search.args
    return {"casino": a.casino, "table": search.context.table, "currency": a.currency, "balance": a.balance,
            "goal": a.goal, "max_loss": a.max_loss, "base_unit": a.base_unit, "seed": a.seed,
            "sessions": a.sessions, "holdout": a.holdout, "trials": a.trials, "placement": a.placement,
            "miss_rate": a.miss_rate, "late_rate": a.late_rate, "spin_limit": a.spin_limit,
            "workers": a.workers}


def replay(search: Search, path: pathlib.Path, base_unit) -> str:
    """The backtest command that plays the best's holdout again."""
    a = search.args
    first, last = search.holdout_seeds
    words = ["zizer", "backtest", "--settings", str(path), "--casino", a.casino, "--table", search.context.table,
             "--currency", a.currency, "--balance", str(a.balance), "--goal", str(a.goal),
             "--max-loss", str(a.max_loss), "--base-unit", str(base_unit), "--seed", str(first),
             "--sessions", str(last - first + 1)]
    if a.placement != "old-way":
        words += ["--placement", a.placement]
    if a.miss_rate:
        words += ["--miss-rate", str(a.miss_rate)]
    if a.late_rate:
        words += ["--late-rate", str(a.late_rate)]
    if a.spin_limit != native.DEFAULT_SPIN_LIMIT:
        words += ["--spin-limit", str(a.spin_limit)]
    return shlex.join(words)
