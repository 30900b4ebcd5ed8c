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

The space is `zizer_cli.search.space`'s, the storage `zizer_cli.search.storage`'s, the
workers `zizer_cli.search.workers`', the holdout and the files `zizer_cli.search.results`',
the report `zizer_cli.search.report`'s.
"""

import argparse

from zizer_cli.common import options, types
from zizer_cli.search.invocation import JOURNAL, OBJECTIVES, confirm_seeds, holdout_seeds
from zizer_cli.search.run import run_search
from zizer_cli.search.space import BASE_UNIT, UNBOUNDED_HIGH

DEFAULT_TRIALS = 4000
DEFAULT_CLIMB = 5000
DEFAULT_STARTS = 10
THREADS_A_WORKER = 4  # the default workers: one for every four threads, at most MOST_DEFAULT_WORKERS
MOST_DEFAULT_WORKERS = 4
DEFAULT_SESSIONS = 30_000
DEFAULT_HOLDOUT = 100_000
DEFAULT_OUT = "zizer-search"
DEFAULT_TOP = 5
MOST_TRIALS = 10**9
# The holdout's rows are held for the comparison session for session (about 340 bytes a
# session for the best, each front point and the default settings).
MOST_HOLDOUT = 10**6
SAMPLERS = ("random", "tpe", "tpe-group", "nsga2")
# Random search: on this space (some thirty mostly categorical parameters whose effects
# come in steps, measured with noise) it found better settings than TPE (with or without
# its multivariate, grouped form) and NSGA-II at the default budget, at less cost a trial
# (bench/bench_search.py, README); drawn from the seed and the slot, its trials are the
# same whatever the number of workers.
DEFAULT_SAMPLER = "random"


def register(subparsers: argparse._SubParsersAction) -> None:
    parser = options.add_command(subparsers, "search", "search the settings form for the settings that reach "
                                 "the goal most often", __doc__, run_search, needs=[("optuna", "searching")],
                                 checks=[check])
    options.add_money_at_table(parser, "the base unit of the default settings and of the --from file's trial",
                               "the first search session's table seed, and the sampler's seed")
    options.add_play(parser, settings=False)
    add_options(parser)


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
    return name, (types.amount(low), types.amount(high))


def storage_url(text: str) -> str:
    if not text.strip():
        raise argparse.ArgumentTypeError(f"names no storage: {text!r} (a database URL, redis://..., "
                                         "or a journal file's path)")
    return text


def check(args: argparse.Namespace) -> None:
    """What the search's options must agree on, before any work: a thread for every
    worker, and holdout seeds beside the search seeds."""
    threads = args.threads or options.cores()
    if args.workers is None:  # short trials cost Python's time as much as the sessions': workers share it
        args.workers = max(1, min(MOST_DEFAULT_WORKERS, threads // THREADS_A_WORKER))
    if args.workers > threads:
        raise options.OptionError(f"--workers {args.workers} needs a thread each: at most {threads} "
                           f"(the --threads{'' if args.threads else ', every core'})")
    try:
        holdout_seeds(args.seed, args.sessions, args.holdout)
    except ValueError as error:
        raise options.OptionError(f"--holdout {args.holdout:,}: {error}") from None
    if args.climb:
        try:
            confirm_seeds(args.seed, args.sessions, args.holdout)
        except ValueError as error:
            raise options.OptionError(f"--sessions {args.sessions:,}: {error}; --climb 0 needs none") from None


def add_options(parser: argparse.ArgumentParser) -> None:
    group = parser.add_argument_group("search")
    group.add_argument("--trials", type=types.count(MOST_TRIALS), default=DEFAULT_TRIALS,
                       help=f"the exploration's trials in all, those of earlier runs of the study included "
                            f"(default {DEFAULT_TRIALS:,})")
    group.add_argument("--climb", type=types.count(MOST_TRIALS, low=0), default=DEFAULT_CLIMB, metavar="N",
                       help=f"the climb's trials at most, after the exploration (0: no climb; default "
                            f"{DEFAULT_CLIMB:,})")
    group.add_argument("--starts", type=types.positive_int, default=DEFAULT_STARTS, metavar="K",
                       help=f"the exploration's best distinct settings that the climb starts from (default "
                            f"{DEFAULT_STARTS})")
    group.add_argument("--sessions", type=types.count(types.SEEDS - 1), default=DEFAULT_SESSIONS,
                       help=f"sessions per trial, at table seeds SEED to SEED + N - 1 for every trial "
                            f"(default {DEFAULT_SESSIONS:,})")
    group.add_argument("--holdout", type=types.count(MOST_HOLDOUT), default=DEFAULT_HOLDOUT,
                       help=f"fresh sessions that measure the best and the default settings again, at seeds "
                            f"no trial played (default {DEFAULT_HOLDOUT:,})")
    group.add_argument("--sampler-seed", type=types.seed, metavar="N",
                       help="the seed of the trials' draws (default: --seed): other trials on the same sessions")
    group.add_argument("--objective", choices=tuple(OBJECTIVES), default="success",
                       help="what a trial maximises: the success rate, the mean result per session, or both "
                            "(the front of the two) (default success)")
    group.add_argument("--sampler", choices=SAMPLERS, default=DEFAULT_SAMPLER,
                       help=f"Optuna's sampler (default {DEFAULT_SAMPLER})")
    group.add_argument("--top", type=types.positive_int, default=DEFAULT_TOP, metavar="K",
                       help=f"with --objective both, the points of the front measured again (default {DEFAULT_TOP})")
    group.add_argument("--fix", type=key_value, action="append", default=[], metavar="KEY=VALUE",
                       help=f"hold a form field (its name in the settings file; a menu's value or label) "
                            f"or {BASE_UNIT} at one value; repeatable")
    group.add_argument("--range", type=key_range, action="append", default=[], metavar="KEY=LOW:HIGH",
                       help=f"the values a number field (or {BASE_UNIT}) ranges over, within the form's bounds "
                            f"(default: the form's, up to {UNBOUNDED_HIGH} where it sets no maximum); repeatable")
    group.add_argument("--from", dest="start", type=types.settings_path, metavar="FILE",
                       help="a settings file to try first (at --base-unit)")
    group.add_argument("--out", type=types.named_path, default=types.named_path(DEFAULT_OUT), metavar="DIR",
                       help=f"where best.json, front/K.json, trials.csv and the default journal go "
                            f"(default ./{DEFAULT_OUT})")
    group.add_argument("--storage", type=storage_url, metavar="URL",
                       help="the study's storage: an Optuna database URL (sqlite:///..., postgresql://...), "
                            f"redis://..., or a journal file's path (default: DIR/{JOURNAL})")
    group.add_argument("--workers", type=types.count(options.max_threads),
                       help=f"worker processes on this machine, sharing the threads: one at least each "
                            f"(default one for every {THREADS_A_WORKER} threads, at most {MOST_DEFAULT_WORKERS}; "
                            "the figures are the same whatever the number)")
    options.add_threads(group, "threads in all")
    options.add_progress(group, "progress on stderr")
    options.add_plot(group, "every trial's search figure in order with the running best (and the front "
                            "against all trials)")
    options.add_json(group)
