"""The results of `zizer search`: the climb's pick (or the exploration's best, or the
front) and the default settings played again on the holdout, the best against the default
settings session for session, the exploration's and the climb's summaries, the settings
files and trials.csv of --out (each written whole or not at all), and the replay command."""

from __future__ import annotations

import csv
import json
import pathlib
import shlex
from typing import TYPE_CHECKING

from optuna.trial import TrialState

from zizer_cli import native
from zizer_cli.backtest.figures import cents
from zizer_cli.ceiling import figures as ceiling
from zizer_cli.common import files, options
from zizer_cli.common.errors import CommandError
from zizer_cli.common.settings import FORM
from zizer_cli.common.statistics import paired_difference
from zizer_cli.search.climb import CLIMB, JUDGE, STATE, last_judged, of_climb
from zizer_cli.search.explore import SLOT, Slots, slot_key
from zizer_cli.search.queue import ERROR, KEY, Ledger, params_of
from zizer_cli.search.rungs import session_values
from zizer_cli.search.space import BASE_UNIT, Space
from zizer_cli.search.storage import shown
from zizer_cli.search.workers import RUNG, climbs, exploration_rungs

if TYPE_CHECKING:
    from zizer_cli.search.invocation import Search



def difference(best_rows, default_rows, balance) -> dict:
    """The best against the default settings on the same holdout sessions, session for
    session: the points of success and the mean result (from the casino's final balance),
    the amounts to the cent."""
    points, points_ci = paired_difference(*(session_values(rows, "success_percent", balance)
                                            for rows in (best_rows, default_rows)))
    mean, mean_ci = paired_difference(*(session_values(rows, "net_mean", balance)
                                        for rows in (best_rows, default_rows)))
    return {"success_points": points, "ci95": points_ci, "net_mean": cents(mean), "net_ci95": cents(mean_ci)}


class Tally:
    """What the study holds of this search: the exploration's trials and the climb's."""

    def __init__(self, search: Search, study):
        self.search = search
        self.ledger = Ledger(study)
        self.slots = Slots(self.ledger, search.space, search.sampler_seed, search.args.trials, ())
        self.slots.refresh()
        self.slots.total = max(search.args.trials, self.slots.highest + 1)
        self.climbing = climbs(search)
        self.judged = last_judged(self.ledger, self.slots.total) if self.climbing else None

    def exploration(self) -> list:
        """The exploration's trials that count, by slot."""
        return [t for t in (self.ledger.done(slot_key(k)) for k in range(self.slots.highest + 1)) if t is not None]

    def climbed(self) -> list:
        return [t for t in self.ledger.trials if CLIMB in t.user_attrs and of_climb(t, self.slots.total)
                and t.state in (TrialState.COMPLETE, TrialState.PRUNED)]

    def done(self) -> bool:
        """Whether the exploration and the climb (if any) are done."""
        if not self.slots.complete():
            return False
        return not self.climbing or (self.judged is not None and self.judged.user_attrs[STATE]["done"] is True)

    def text(self) -> str:
        explored = self.slots.count()
        text = f"{explored:,} of {self.slots.total:,} exploration trials finished"
        if self.climbing and explored >= self.slots.total:
            text = f"the exploration's {self.slots.total:,} trials and {len(self.climbed()):,} of the climb's finished"
        return text


def entry_of(search: Search, trial) -> dict:
    """A trial measured again: its settings, and its figures on all the search sessions
    (played again at once when it stopped at a rung)."""
    a = search.args
    settings, unit = search.space.settings_of(params_of(trial))
    return {"trial": trial.number, "settings": settings, BASE_UNIT: unit,
            "search": search.play(settings, unit, a.seed, a.sessions)}


def best_trials(search: Search, tally: Tally) -> list:
    """The trials measured again: the climb's pick, or the best by the search figure, or up
    to --top points of the front spread along it."""
    explored = [t for t in tally.exploration() if t.state == TrialState.COMPLETE]
    if not explored:
        raise CommandError(no_figure(tally))
    if len(search.objective) == 1:
        if tally.judged is not None:
            return [tally.ledger.trials[tally.judged.user_attrs[STATE]["pick"]["trial"]]]
        return [max(explored, key=lambda t: (t.values[0], -t.user_attrs[SLOT]))]
    front = sorted(tally.ledger.study.best_trials,
                   key=lambda t: (-t.values[0], t.number))
    k = min(search.args.top, len(front))
    if k == len(front):
        return front
    return [front[round(i * (len(front) - 1) / (k - 1))] if k > 1 else front[0] for i in range(k)]


def no_figure(tally: Tally) -> str:
    failed = [t for t in tally.exploration() if ERROR in t.user_attrs]
    why = f"; {len(failed):,} failed: {failed[0].user_attrs[ERROR]}" if failed else ""
    return f"no trial of the exploration played all its sessions{why}"


def measure(search: Search, study) -> dict:
    """Writes the best's settings files and trials.csv, and measures the best and the default
    settings again on the holdout; every figure the report shows."""
    a = search.args
    out = a.out
    out.mkdir(parents=True, exist_ok=True)
    key = search.objective[0]
    first, last = search.holdout_seeds
    tally = Tally(search, study)
    entries = []
    for trial in best_trials(search, tally):
        entry = entry_of(search, trial)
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
    write_trials(search, tally, out / "trials.csv")
    ceiling_figures = ceiling.figures(a.casino, search.context.table, a.balance, a.goal, a.max_loss)
    best["points_below_ceiling"] = None if ceiling_figures.get("best_percent") is None else \
        ceiling_figures["best_percent"] - best["holdout"]["success_percent"]
    return {"trials": tally.slots.count(), "exploration": exploration_summary(search, tally),
            "climb": climb_summary(search, tally), "search_seeds": search.search_seeds,
            "holdout_seeds": search.holdout_seeds, "objective": a.objective, "sampler": a.sampler, "best": best,
            "default": default, "difference": versus, "front": front, "storage": shown(search.url), "out": str(out),
            "space": space_summary(search.space), "options": options_of(search),
            "replay": replay(search, out / "best.json", best[BASE_UNIT]),
            "ceiling": ceiling_figures}


def exploration_summary(search: Search, tally: Tally) -> dict:
    """The exploration: its trials, how many reached each rung, and those that failed."""
    trials = tally.exploration()
    rungs = exploration_rungs(search)
    failed = [t for t in trials if ERROR in t.user_attrs]
    return {"trials": len(trials), "rungs": list(rungs),
            "reached": [sum(1 for t in trials if t.user_attrs.get("search", {}).get(RUNG, 0) >= r) for r in rungs],
            "failed": len(failed), "failed_first": failed[0].user_attrs[ERROR] if failed else None}


def climb_summary(search: Search, tally: Tally) -> dict | None:
    """The climb: its paths (start, moves with their gains, end), its trials and its pick;
    None when the search did not climb."""
    if not tally.climbing or tally.judged is None:
        return None
    state = tally.judged.user_attrs[STATE]
    money = search.objective[0] == "net_mean"
    round_gain = cents if money else (lambda v: v)
    paths = []
    for path in state["paths"]:
        moves = [{"trial": m["trial"], "param": m["param"], "value": m["value"], "search": round_gain(m["search"]),
                  "gain": round_gain(m["gain"]["points"]), "ci95": round_gain(m["gain"]["ci95"]),
                  "confirm_gain": round_gain(m["confirm"]["points"]), "confirm_ci": round_gain(m["confirm"]["ci"]),
                  "confirm_z": m["confirm"]["z"]} for m in path["moves"]]
        paths.append({"start": path["start"], "start_search": round_gain(tally.ledger.trials[path["start"]].values[0]),
                      "end": path["trial"], "end_search": round_gain(path["value"]), "moves": moves,
                      "refused": path["refused"], "ended": path["done"]})
    c1, c2 = search.confirm_seeds
    pick = state["pick"]
    return {"trials": len(tally.climbed()), "steps": state["step"], "budget": search.args.climb,
            "confirm_seeds": [c1, c2], "paths": paths, "moved": any(p["moves"] for p in paths),
            "pick": {"trial": pick["trial"], "search_and_confirm": round_gain(pick["value"]),
                     "sessions": pick["sessions"]}}


def unwritten(path: pathlib.Path, error: OSError) -> CommandError:
    return CommandError(f"cannot write '{path}': {error.strerror or error}")


def write_settings(path: pathlib.Path, settings: dict) -> None:
    try:
        files.write_text(path, json.dumps(settings))
    except OSError as error:
        raise unwritten(path, error) from None


def write_trials(search: Search, tally: Tally, path: pathlib.Path) -> None:
    """trials.csv: every trial, its part, state, the sessions it played, its search figures
    and settings."""
    try:
        write_rows(search, tally, path)
    except OSError as error:
        raise unwritten(path, error) from None


def kind_of(trial) -> str:
    attrs = trial.user_attrs
    return "exploration" if SLOT in attrs else "climb" if CLIMB in attrs else "judge" if JUDGE in attrs else ""


def write_rows(search: Search, tally: Tally, path: pathlib.Path) -> None:
    names = [f.name for f in search.space.form.fields]
    figure_names = ["sessions", "success_percent", "ci95_low", "ci95_high", "net_mean", "gain", "gain_low",
                    "gain_high"]
    with files.replaced(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(["number", "key", "kind", "state", "error", BASE_UNIT, *figure_names, *names])
        for trial in tally.ledger.trials:
            found = trial.user_attrs.get("search")
            values = [""] * len(figure_names)
            if found is not None:
                gain = found.get("gain") or {"points": "", "ci95": ["", ""]}
                values = [found[RUNG], found["success_percent"], *found["ci95"], found["net_mean"], gain["points"],
                          *gain["ci95"]]
            settings, unit = search.space.settings_of(params_of(trial)) if params_of(trial) else ({}, "")
            writer.writerow([trial.number, trial.user_attrs.get(KEY, ""), kind_of(trial), trial.state.name,
                             trial.user_attrs.get(ERROR, ""), unit,
                             *values, *(settings.get(name, "") for name in names)])


def space_summary(space: Space) -> dict:
    sampled = space.sampled
    return {"parameters": [c.param for c in sampled],
            "base_units": [v[0] for v in space.base_unit.values],
            "fixed": {**space.fixes}}


def options_of(search: Search) -> dict:
    a = search.args
    return {**options.echoed_money(a, search.context.table), "sampler_seed": search.sampler_seed,
            "climb": a.climb, "starts": a.starts, "sessions": a.sessions, "holdout": a.holdout, "trials": a.trials,
            **options.echoed_play(a), "workers": a.workers}


def replay(search: Search, path: pathlib.Path, base_unit) -> str:
    """The backtest command that plays the best's holdout again."""
    a = search.args
    first, last = search.holdout_seeds
    words = ["zizer", "backtest", "--settings", str(path), "--casino", a.casino, "--table", search.context.table,
             "--currency", a.currency, "--balance", str(a.balance), "--goal", str(a.goal),
             "--max-loss", str(a.max_loss), "--base-unit", str(base_unit), "--seed", str(first),
             "--sessions", str(last - first + 1)]
    if a.placement != native.PLACEMENTS[0]:
        words += ["--placement", a.placement]
    if a.miss_rate:
        words += ["--miss-rate", str(a.miss_rate)]
    if a.late_rate:
        words += ["--late-rate", str(a.late_rate)]
    if a.spin_limit != native.DEFAULT_SPIN_LIMIT:
        words += ["--spin-limit", str(a.spin_limit)]
    return shlex.join(words)
