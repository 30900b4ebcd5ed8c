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
workers `zizer_cli.search_workers`', the holdout and the files `zizer_cli.search_results`',
the report `zizer_cli.search_report`'s.
"""

import argparse
import json
import pathlib
import sys

from zizer_cli import backtest, extras, form, options, search_report
from zizer_cli.backtest_figures import cents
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
OBJECTIVES = {"success": ["success_percent"], "result": ["net_mean"], "both": ["success_percent", "net_mean"]}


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
    group.add_argument("--trials", type=options.positive_int, default=DEFAULT_TRIALS,
                       help=f"trials in all, those of earlier runs of the study included (default {DEFAULT_TRIALS:,})")
    group.add_argument("--sessions", type=options.positive_int, default=DEFAULT_SESSIONS,
                       help=f"sessions per trial, at table seeds SEED to SEED + N - 1 for every trial "
                            f"(default {DEFAULT_SESSIONS:,})")
    group.add_argument("--holdout", type=options.positive_int, default=DEFAULT_HOLDOUT,
                       help=f"fresh sessions that measure the best and the default settings again, at seeds "
                            f"no trial played (default {DEFAULT_HOLDOUT:,})")
    group.add_argument("--objective", choices=tuple(OBJECTIVES), default="success",
                       help="what a trial maximises: the success rate, the mean result per session, or both "
                            "(the front of the two) (default success)")
    group.add_argument("--sampler", choices=SAMPLERS, default=DEFAULT_SAMPLER,
                       help=f"Optuna's sampler (default {DEFAULT_SAMPLER})")
    group.add_argument("--top", type=options.positive_int, default=DEFAULT_TOP, metavar="K",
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
    group.add_argument("--workers", type=options.positive_int, default=1,
                       help="worker processes on this machine, sharing the threads (default 1)")
    group.add_argument("--threads", type=options.positive_int, default=None,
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


def run_search(args: argparse.Namespace) -> int:
    extras.require("zizer search", "searching", module="optuna")
    if args.plot:
        extras.require("zizer search", "drawing the --plot file")
    from zizer_cli import search_workers

    with search_workers.quiet_optuna():
        return search_and_report(args)


def search_and_report(args: argparse.Namespace) -> int:
    from zizer_cli import search_results, search_workers
    from zizer_cli.search_storage import StorageError

    try:
        search = Search(args)
        study = search.open()
        search_workers.queue_trials(search, study)
    except (SpaceError, StorageError, options.SettingsError, ValueError) as error:
        print(f"zizer search: {error}", file=sys.stderr)
        return 1
    args = search.args
    show = args.progress == "always" or (args.progress == "auto" and sys.stderr.isatty())
    watch = search_workers.Watch(search, study, show)
    stop = search_workers.Stop()
    try:
        search_workers.run_workers(search, study, stop, watch)
    except KeyboardInterrupt:
        stop.asked = True
    finally:
        stop.restore()
        watch.close()
    finished = len(search_workers.finished(study))
    if stop.asked or finished < args.trials:
        why = "stopped" if stop.asked else "ended"
        print(f"zizer search: {why} with {finished:,} of {args.trials:,} trials finished, kept in "
              f"{search.url}; the same command continues the search", file=sys.stderr)
        if stop.asked or not finished:
            return 130 if stop.asked else 1
    try:
        result = search_results.measure(search, study)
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
