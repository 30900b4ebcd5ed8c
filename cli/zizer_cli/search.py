"""`search`: which settings to enter in the form, for this money at this table.

Searches the settings form's every choice and the base unit with Optuna: each trial
plays its settings natively over the same search sessions (table seeds SEED to SEED + N
- 1). The study lives in a storage, so that a search stopped by Ctrl+C or killed
continues where it was when the same command runs again, and any number of worker
processes, here or on other machines, share it. Then the best (or the front of success
rate and mean result) and the settings of `zizer session` are played again on fresh
holdout sessions that no trial played, and ranked by those figures, with the search
figure beside each: the best of many noisy trials looks better on the sessions it was
picked on than it is.

The space is `zizer_cli.search_space`'s, the storage `zizer_cli.search_storage`'s, the
report `zizer_cli.search_report`'s.
"""

import argparse
import contextlib
import csv
import json
import math
import pathlib
import shlex
import signal
import sys
import time
import warnings

from zizer_cli import backtest, extras, form, options, search_report, sizing
from zizer_cli.backtest import positive_int
from zizer_cli.backtest_figures import cents
from zizer_cli.estimate import Z_95
from zizer_cli.search_space import BASE_UNIT, UNBOUNDED_HIGH, Space, SpaceError

DEFAULT_TRIALS = 1500
DEFAULT_SESSIONS = 30_000
DEFAULT_HOLDOUT = 100_000
DEFAULT_OUT = "zizer-search"
DEFAULT_TOP = 5
SAMPLERS = ("random", "tpe", "nsga2")
# Random search: on this space (some thirty mostly categorical parameters whose effects
# come in steps, measured with noise) it found better settings than TPE and NSGA-II at
# the default budget, at less cost a trial (bench/bench_search.py, README).
DEFAULT_SAMPLER = "random"
QUEUED = "queued"  # the user attribute of a trial that the search queued
OBJECTIVES = {"success": ["success_percent"], "result": ["net_mean"], "both": ["success_percent", "net_mean"]}
POLL = 0.5  # seconds between two looks at the study while workers play
ROW_OUTCOME, ROW_CASINO_BALANCE = 2, 7  # in the backtest's rows


def register(subparsers: argparse._SubParsersAction) -> None:
    parser = subparsers.add_parser(
        "search", help="search the settings form for the settings that reach the goal most often",
        description=__doc__.split("\n\n")[1].replace("\n", " "))
    options.add_table(parser)
    options.add_money(parser, "the base unit of the default settings and of the --from file's trial")
    options.add_seed(parser, "the first search session's table seed, and the sampler's seed")
    options.add_play(parser, settings=False)
    add_options(parser)
    parser.set_defaults(run=run_search)


def key_value(text: str) -> tuple[str, str]:
    name, equals, value = text.partition("=")
    if not equals or not name:
        raise argparse.ArgumentTypeError(f"not KEY=VALUE: {text!r}")
    return name, value


def key_range(text: str) -> tuple[str, tuple]:
    name, value = key_value(text)
    low, colon, high = value.partition(":")
    if not colon:
        raise argparse.ArgumentTypeError(f"not KEY=LOW:HIGH: {text!r}")
    return name, (options.amount(low), options.amount(high))


def add_options(parser: argparse.ArgumentParser) -> None:
    group = parser.add_argument_group("search")
    group.add_argument("--trials", type=positive_int, default=DEFAULT_TRIALS,
                       help=f"trials in all, those of earlier runs of the study included (default {DEFAULT_TRIALS:,})")
    group.add_argument("--sessions", type=positive_int, default=DEFAULT_SESSIONS,
                       help=f"sessions per trial, at table seeds SEED to SEED + N - 1 for every trial "
                            f"(default {DEFAULT_SESSIONS:,})")
    group.add_argument("--holdout", type=positive_int, default=DEFAULT_HOLDOUT,
                       help=f"fresh sessions that measure the best and the default settings again, at seeds "
                            f"no trial played (default {DEFAULT_HOLDOUT:,})")
    group.add_argument("--objective", choices=tuple(OBJECTIVES), default="success",
                       help="what a trial maximises: the success rate, the mean result per session, or both "
                            "(the front of the two) (default success)")
    group.add_argument("--sampler", choices=SAMPLERS, default=DEFAULT_SAMPLER,
                       help=f"Optuna's sampler (default {DEFAULT_SAMPLER})")
    group.add_argument("--top", type=positive_int, default=DEFAULT_TOP, metavar="K",
                       help=f"with --objective both, the points of the front measured again (default {DEFAULT_TOP})")
    group.add_argument("--fix", type=key_value, action="append", default=[], metavar="KEY=VALUE",
                       help=f"hold a form field (its name in the settings file; a menu's value or label) "
                            f"or {BASE_UNIT} at one value; repeatable")
    group.add_argument("--range", type=key_range, action="append", default=[], metavar="KEY=LOW:HIGH",
                       help=f"the values a number field (or {BASE_UNIT}) ranges over, within the form's bounds "
                            f"(default: the form's, up to {UNBOUNDED_HIGH} where it sets no maximum); repeatable")
    group.add_argument("--from", dest="start", type=pathlib.Path, metavar="FILE",
                       help="a settings file to try first (at --base-unit)")
    group.add_argument("--out", type=pathlib.Path, default=pathlib.Path(DEFAULT_OUT), metavar="DIR",
                       help=f"where best.json, front/K.json, trials.csv and the default journal go "
                            f"(default ./{DEFAULT_OUT})")
    group.add_argument("--storage", metavar="URL",
                       help="the study's storage: an Optuna database URL (sqlite:///..., postgresql://...), "
                            "redis://..., or a journal file's path (default: DIR/journal.log)")
    group.add_argument("--workers", type=positive_int, default=1,
                       help="worker processes on this machine, sharing the threads (default 1)")
    group.add_argument("--threads", type=positive_int, default=None,
                       help="threads in all (default: every core)")
    group.add_argument("--progress", choices=("auto", "always", "never"), default="auto",
                       help="progress on stderr (auto: when stderr is a terminal)")
    group.add_argument("--plot", metavar="FILE.png", type=options.output_path,
                       help="write a PNG: every trial's search figure in order with the running best (and the "
                            "front against all trials)")
    group.add_argument("--json", action="store_true", help="print one JSON object instead of the report")


def figures(result: dict) -> dict:
    """The figures of one backtest that the search reports: the success rate and the mean
    result per session (the casino's final balance minus the initial), each with its 95%
    interval."""
    return {"sessions": result["sessions"], "success_percent": result["success_percent"],
            "ci95": result["ci95"], "net_mean": cents(result["net"]["mean"]), "net_ci95": cents(result["net"]["ci95"])}


def paired_difference(a: list, b: list) -> tuple[float, list[float]]:
    """The mean of a - b over paired sessions, with its 95% interval."""
    d = [x - y for x, y in zip(a, b)]
    mean = sum(d) / len(d)
    spread = Z_95 * math.sqrt(sum((x - mean) ** 2 for x in d) / max(1, len(d) - 1) / len(d))
    return mean, [mean - spread, mean + spread]


def difference(best_rows, default_rows, balance) -> dict:
    """The best against the default settings on the same holdout sessions, session for
    session: the points of success and the mean result (from the casino's final balance)."""
    won = [[100.0 * (row[ROW_OUTCOME] == "Won") for row in rows] for rows in (best_rows, default_rows)]
    net = [[row[ROW_CASINO_BALANCE] - balance for row in rows] for rows in (best_rows, default_rows)]
    points, points_ci = paired_difference(*won)
    mean, mean_ci = paired_difference(*net)
    return {"success_points": points, "ci95": points_ci, "net_mean": mean, "net_ci95": mean_ci}


class Search:
    """One invocation: the options, the space, the seeds and the storage."""

    def __init__(self, args: argparse.Namespace):
        # The backtests' own options at their defaults, and the default settings.
        args = argparse.Namespace(**{**backtest.defaults(), **vars(args), "settings": None})
        self.args = args
        self.context = self.backtests(args.seed, args.sessions)
        candidates = [u for u in self.context.rotavex.get_base_units(args.casino, self.context.table, args.currency)
                      if options.eligible(u, args.balance, args.goal, args.max_loss)]
        fixes = dict(args.fix)
        if BASE_UNIT in fixes:
            fixes[BASE_UNIT] = options.amount(fixes[BASE_UNIT])
        self.space = Space(form.read(), candidates, fixes, dict(args.range))
        self.search_seeds = [args.seed, args.seed + args.sessions - 1]
        self.holdout_seeds = holdout_seeds(args.seed, args.sessions, args.holdout)
        self.objective = OBJECTIVES[args.objective]
        self.url = args.storage or str(args.out / "journal.log")

    def identity(self) -> dict:
        a = self.args
        return {"table": {"casino": a.casino, "table": self.context.table, "currency": a.currency,
                          "placement": a.placement, "miss_rate": a.miss_rate, "late_rate": a.late_rate},
                "money": {"balance": a.balance, "goal": a.goal, "max_loss": a.max_loss},
                "search_seeds": self.search_seeds, "objective": a.objective,
                "space": self.space.fingerprint()}

    def open(self, sampler=None):
        from zizer_cli import search_storage

        if self.args.storage is None:
            try:
                self.args.out.mkdir(parents=True, exist_ok=True)
            except OSError as error:
                raise search_storage.StorageError(f"cannot make the folder '{self.args.out}': {error}") from None
        return search_storage.open_study(self.url, self.identity(), ["maximize"] * len(self.objective), sampler)

    def backtests(self, seed: int, sessions: int) -> backtest.Context:
        """The backtests of `sessions` sessions from table seed `seed` (their own progress
        bar off: the search has its own)."""
        return backtest.Context(argparse.Namespace(**{**vars(self.args), "seed": seed, "sessions": sessions,
                                                      "progress": "never"}))

    def play(self, settings, base_unit, seed, sessions, rows=None):
        """The figures of the settings at `sessions` sessions from table seed `seed`; the
        sessions' rows are appended to the list `rows` when one is given."""
        a = self.args
        context = self.context if (seed, sessions) == (a.seed, a.sessions) else self.backtests(seed, sessions)
        return figures(context.play(base_unit, settings=settings, rows=None if rows is None else rows.extend))


def holdout_seeds(seed: int, sessions: int, holdout: int) -> list[int]:
    """The holdout's table seeds [first, last]: right after the search seeds, or right
    before them when the seeds run out."""
    if seed + sessions + holdout <= 2**64:
        return [seed + sessions, seed + sessions + holdout - 1]
    if seed >= holdout:
        return [seed - holdout, seed - 1]
    raise ValueError(f"no {holdout:,} table seeds outside the search seeds fit in 0 to 2**64 - 1")


def sampler_of(name: str, seed: int):
    import optuna

    if name == "random":
        return optuna.samplers.RandomSampler(seed=seed)
    if name == "nsga2":
        return optuna.samplers.NSGAIISampler(seed=seed)
    return optuna.samplers.TPESampler(seed=seed, constant_liar=True)


def worker_seed(seed: int, worker: int, started: int) -> int:
    """The sampler's seed of one worker of a run: the search's, apart for each worker and
    for each run of the study (so that a continued study draws afresh)."""
    import numpy

    return int(numpy.random.SeedSequence([seed, worker, started]).generate_state(1)[0])


class Worker:
    """Plays the study's queued trials until none is left (or `stopping()` says so)."""

    def __init__(self, search: Search, index: int, started: int, stopping, on_trial=None):
        """`started`: the trials the study had finished when this run began."""
        import optuna

        self.search, self.stopping, self.on_trial = search, stopping, on_trial
        self.study = search.open(sampler_of(search.args.sampler, worker_seed(search.args.seed, index, started)))
        self.optuna = optuna

    def objective(self, trial):
        if not trial.user_attrs.get(QUEUED):
            raise self.optuna.TrialPruned("asked after the last queued trial was taken")
        s = self.search
        settings, base_unit = s.space.sample(trial)
        found = s.play(settings, base_unit, s.args.seed, s.args.sessions)
        trial.set_user_attr("settings", settings)
        trial.set_user_attr(BASE_UNIT, base_unit)
        trial.set_user_attr("search", found)
        return [found[name] for name in s.objective]

    def after_trial(self, study, trial):
        if self.on_trial:
            self.on_trial()
        if self.stopping() or not study.get_trials(deepcopy=False, states=states("WAITING")):
            study.stop()

    def run(self):
        waiting, running = states("WAITING", "RUNNING")
        while not self.stopping():
            counts = state_counts(self.study)
            if counts[waiting]:
                self.study.optimize(self.objective, callbacks=[self.after_trial], gc_after_trial=False)
            elif counts[running]:  # another worker's, or a killed worker's
                time.sleep(POLL)
                self.optuna.storages.fail_stale_trials(self.study)
            else:
                return


def states(*names: str) -> tuple:
    """Optuna's trial states by name (Optuna is imported only once a search runs)."""
    from optuna.trial import TrialState

    return tuple(TrialState[name] for name in names)


def state_counts(study) -> dict:
    from optuna.trial import TrialState

    counts = dict.fromkeys(TrialState, 0)
    for trial in study.get_trials(deepcopy=False):
        counts[trial.state] += 1
    return counts


def queue_trials(search: Search, study) -> None:
    """Queues the trials that make up --trials in all, the --from file's first (unless the
    study has it already)."""
    complete, running, waiting = states("COMPLETE", "RUNNING", "WAITING")

    def taken():
        counts = state_counts(study)
        return counts[complete] + counts[running] + counts[waiting]

    if search.args.start is not None:
        import Zizer_By_Ovellio

        settings = options.settings_mapping(search.args.start, Zizer_By_Ovellio)
        params = search.space.params_of(settings, search.args.base_unit)
        if taken() < search.args.trials:
            study.enqueue_trial(params, user_attrs={QUEUED: True, "from": str(search.args.start)},
                                skip_if_exists=True)
    for _ in range(search.args.trials - taken()):
        study.enqueue_trial({}, user_attrs={QUEUED: True})


def work_in_process(args_dict: dict, index: int, started: int, threads: int, stop_event) -> None:
    """A worker process: plays queued trials until none is left or the parent asks it to stop
    (it leaves Ctrl+C to its parent)."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    with quiet_optuna():
        args = argparse.Namespace(**{**args_dict, "threads": threads})
        Worker(Search(args), index, started, stop_event.is_set).run()


@contextlib.contextmanager
def quiet_optuna():
    import optuna

    with warnings.catch_warnings():
        warnings.simplefilter("ignore", optuna.exceptions.ExperimentalWarning)
        verbosity = optuna.logging.get_verbosity()
        optuna.logging.set_verbosity(optuna.logging.WARNING)
        try:
            yield
        finally:
            optuna.logging.set_verbosity(verbosity)


class Stop:
    """Ctrl+C: the first stops after the running trials, the second at once."""

    def __init__(self):
        self.asked = False
        self.previous = signal.signal(signal.SIGINT, self.ask)

    def ask(self, signum, frame):
        self.asked = True
        signal.signal(signal.SIGINT, signal.default_int_handler)
        print("\nzizer search: stopping after the running trials (Ctrl+C again stops at once)", file=sys.stderr)

    def restore(self):
        signal.signal(signal.SIGINT, self.previous)


class Watch:
    """The progress line: trials done, the best so far, the time left."""

    def __init__(self, search: Search, study, enabled: bool):
        self.search, self.study = search, study
        self.total = search.args.trials
        self.done_before = len(study.get_trials(deepcopy=False, states=states("COMPLETE")))
        self.started = time.monotonic()
        self.bar = sizing.Progress(sys.stderr, self.label(None, None), self.total, enabled)

    def label(self, best, left):
        best_text = "-" if best is None else f"{best:.2f}"
        left_text = "-" if left is None else f"{int(left) // 60}:{int(left) % 60:02d}"
        return f"trials (best {best_text}, {left_text} left)"

    def update(self):
        trials = self.study.get_trials(deepcopy=False, states=states("COMPLETE"))
        best = max((t.values[0] for t in trials), default=None)
        done_now = len(trials) - self.done_before
        left = None
        if done_now > 0:
            left = (time.monotonic() - self.started) / done_now * max(0, self.total - len(trials))
        self.bar.label = self.label(best, left)
        self.bar.update(min(len(trials), self.total))

    def close(self):
        self.bar.close()


def run_workers(search: Search, study, stop: Stop, watch: Watch) -> None:
    """Plays the queued trials: in this process for one worker, else in worker processes
    that share the threads."""
    a = search.args
    started = len(study.get_trials(deepcopy=False, states=states("COMPLETE", "FAIL", "PRUNED")))
    if a.workers == 1:
        Worker(search, 0, started, lambda: stop.asked, watch.update).run()
        return
    import multiprocessing

    context = multiprocessing.get_context("spawn")
    stop_event = context.Event()
    threads = max(1, (a.threads or backtest.cores()) // a.workers)
    args_dict = {**vars(a), "run": None}
    workers = [context.Process(target=work_in_process, args=(args_dict, index, started, threads, stop_event))
               for index in range(a.workers)]
    for worker in workers:
        worker.start()
    try:
        while any(worker.is_alive() for worker in workers):
            if stop.asked:
                stop_event.set()
            watch.update()
            for worker in workers:
                worker.join(POLL / len(workers))
    except KeyboardInterrupt:
        for worker in workers:
            worker.terminate()
        raise
    finally:
        for worker in workers:
            worker.join()


def best_trials(search: Search, study) -> list:
    """The trials measured again: the best by the search figure, or up to --top points of the
    front spread along it."""
    trials = study.get_trials(deepcopy=False, states=states("COMPLETE"))
    if len(search.objective) == 1:
        return [max(trials, key=lambda t: (t.values[0], -t.number))]
    front = sorted(study.best_trials, key=lambda t: (-t.values[0], t.number))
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
        for stale in (out / "front").glob("*.json"):
            stale.unlink()
        for rank, entry in enumerate(front, 1):
            write_settings(out / "front" / f"{rank}.json", entry["settings"])
    default = {"settings": dict(options.FORM), BASE_UNIT: a.base_unit}
    default["search"] = search.play(None, a.base_unit, a.seed, a.sessions)
    default_rows = []
    default["holdout"] = search.play(None, a.base_unit, first, last - first + 1, default_rows)
    versus = difference(best.pop("rows"), default_rows, a.balance)
    for entry in front:
        entry.pop("rows", None)
    trials = write_trials(search, study, out / "trials.csv")
    return {"trials": trials, "search_seeds": search.search_seeds, "holdout_seeds": search.holdout_seeds,
            "objective": a.objective, "sampler": a.sampler, "best": best, "default": default,
            "difference": versus, "front": front, "storage": search.url, "out": str(out),
            "space": space_summary(search.space), "options": options_of(search),
            "replay": replay(search, out / "best.json", best[BASE_UNIT])}


def write_settings(path: pathlib.Path, settings: dict) -> None:
    path.write_text(json.dumps(settings))


def write_trials(search: Search, study, path: pathlib.Path) -> int:
    """trials.csv: every trial, its settings, search figures and state; returns the number
    of finished trials."""
    names = [f.name for f in search.space.form.fields]
    figure_names = ["success_percent", "ci95_low", "ci95_high", "net_mean"]
    with open(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(["number", "state", BASE_UNIT, *figure_names, *names])
        for trial in study.get_trials(deepcopy=False):
            found = trial.user_attrs.get("search")
            values = ["", "", "", ""] if found is None else [
                found["success_percent"], *found["ci95"], found["net_mean"]]
            settings = trial.user_attrs.get("settings", {})
            writer.writerow([trial.number, trial.state.name, trial.user_attrs.get(BASE_UNIT, ""), *values,
                             *(settings.get(name, "") for name in names)])
    return len(study.get_trials(deepcopy=False, states=states("COMPLETE")))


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
            "miss_rate": a.miss_rate, "late_rate": a.late_rate, "workers": a.workers}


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
    return shlex.join(words)


def run_search(args: argparse.Namespace) -> int:
    extras.require("zizer search", "searching", module="optuna")
    if args.plot:
        extras.require("zizer search", "drawing the --plot file")
    with quiet_optuna():
        return search_and_report(args)


def search_and_report(args: argparse.Namespace) -> int:
    from zizer_cli.search_storage import StorageError

    try:
        search = Search(args)
        study = search.open()
        queue_trials(search, study)
    except (SpaceError, StorageError, options.SettingsError, ValueError) as error:
        print(f"zizer search: {error}", file=sys.stderr)
        return 1
    show = args.progress == "always" or (args.progress == "auto" and sys.stderr.isatty())
    watch = Watch(search, study, show)
    stop = Stop()
    try:
        run_workers(search, study, stop, watch)
    except KeyboardInterrupt:
        stop.asked = True
    finally:
        stop.restore()
        watch.close()
    finished = len(study.get_trials(deepcopy=False, states=states("COMPLETE")))
    if stop.asked or finished < args.trials:
        why = "stopped" if stop.asked else "ended"
        print(f"zizer search: {why} with {finished:,} of {args.trials:,} trials finished, kept in "
              f"{search.url}; the same command continues the search", file=sys.stderr)
        if stop.asked or not finished:
            return 130 if stop.asked else 1
    try:
        result = measure(search, study)
    except KeyboardInterrupt:
        print("zizer search: interrupted", file=sys.stderr)
        return 130
    if args.plot:
        from zizer_cli import search_plot

        search_plot.plot(search, study, result, args.plot)
    if args.json:
        print(json.dumps(result))
        return 0
    for line in search_report.lines(result, search.space.form):
        print(line)
    if args.plot:
        print(f"Plot written to {args.plot}")
    return 0
