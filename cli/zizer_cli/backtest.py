"""`backtest`: the strategy as the player set it up, measured over many sessions.

Plays the real session driver and both real recovery engines natively at the
simulated casino, session i at the table seeded SEED + i (the session that
`zizer session --seed SEED+i` plays through the strategy module with the same
options), over every core, and reports the success rate and the mean result of a
session with their 95% intervals, what the sessions wager and the house edge they
pay, the fixed model's estimate and exact value beside them, how long sessions
last, how deep they dip, how the recoveries ran and ended, and whether the
strategy's books matched the casino's.
"""

import argparse
import contextlib
import csv
import io
import json
import os
import sys
import time

from zizer_cli import backtest_figures, backtest_report, ceiling, extras, native, options, sizing, standin_path

DEFAULT_SESSIONS = 10_000
# A row of --per-session: the native rows' columns up to casino_balance (the rest serve the
# checks of the wheel's law). final_balance is the strategy's tracked balance, casino_balance
# the casino's (with any chips left on the layout counted back).
ROW_COLUMNS = native.ROW_COLUMNS[:native.ROW_COLUMNS.index("casino_balance") + 1]
# A live table's usual round, from one opening of the bets to the next.
DEFAULT_SECONDS_PER_SPIN = 45.0


def cores() -> int:
    """The cores this process may run on."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:  # not on every platform
        return os.cpu_count() or 1


def seconds(text: str) -> float:
    value = options.amount(text)
    if value <= 0:
        raise argparse.ArgumentTypeError(f"must be above 0, got {text!r}")
    return float(value)


def register(subparsers: argparse._SubParsersAction) -> None:
    parser = subparsers.add_parser(
        "backtest", help="measure the strategy as played over many sessions at the simulated casino",
        description=__doc__.split("\n\n")[1].replace("\n", " "))
    options.add_table(parser)
    options.add_money(parser, "one unit")
    options.add_seed(parser, "the seed of the first session's table")
    options.add_play(parser)
    add_options(parser)
    parser.set_defaults(run=run_backtest)


def add_options(parser: argparse.ArgumentParser) -> None:
    """The backtest's own options (the demo takes their defaults)."""
    group = parser.add_argument_group("backtest")
    group.add_argument("--sessions", type=options.positive_int, default=DEFAULT_SESSIONS,
                       help=f"sessions to play (default {DEFAULT_SESSIONS:,})")
    group.add_argument("--threads", type=options.positive_int, default=None,
                       help="threads to play them on (default: every core)")
    group.add_argument("--seconds-per-spin", type=seconds, default=DEFAULT_SECONDS_PER_SPIN,
                       metavar="S",
                       help=f"the table's pace, for session durations (default {DEFAULT_SECONDS_PER_SPIN:g}: "
                            "a live table's usual round)")
    group.add_argument("--progress", choices=("auto", "always", "never"), default="auto",
                       help="progress bar on stderr (auto: when stderr is a terminal)")
    group.add_argument("--plot", metavar="FILE.png", type=options.output_path,
                       help="write a PNG: success rate against the base unit as played and for the "
                            "fixed model, the distribution of spins per session and that of a "
                            "session's result")
    group.add_argument("--per-session", metavar="FILE.csv", type=options.output_path,
                       help="write a CSV row per session: " + ", ".join(ROW_COLUMNS))
    group.add_argument("--sweep", action="store_true",
                       help="also play the table's candidate base units: the best as played beside "
                            "the pick of Zizer_By_Ovellio_Optimal_Base_Unit, with each unit's mean "
                            "result")
    group.add_argument("--json", action="store_true",
                       help="print one JSON object instead of the report")


def defaults() -> dict:
    """The backtest options' defaults, for a caller that has only its own options."""
    parser = argparse.ArgumentParser()
    add_options(parser)
    return vars(parser.parse_args([]))


class Context:
    """What every backtest of one invocation shares: the options, the table, the modules
    and the settings mapping."""

    def __init__(self, args: argparse.Namespace):
        standin_path.activate()
        import Rotavex
        import Zizer_By_Ovellio

        self.args, self.rotavex, self.zizer, self.native = args, Rotavex, Zizer_By_Ovellio, native
        self.table = options.table_of(args)
        self.settings = options.settings_mapping(args.settings, Zizer_By_Ovellio)
        self.threads = args.threads or cores()
        self.show_progress = args.progress == "always" or (args.progress == "auto" and sys.stderr.isatty())

    def play(self, base_unit, *, settings=None, rows=None, histograms=False, label="sessions"):
        """Plays the sessions at one base unit, with the settings mapping `settings` (default:
        the invocation's): the native figures with the derived ones.
        `rows`: called with the rows of the sessions, a list at a time, in seed order."""
        a = self.args
        progress = sizing.Progress(sys.stderr, label, a.sessions, self.show_progress)
        started = time.perf_counter()
        try:
            result = self.native.backtest(
                self.settings if settings is None else settings, a.casino, self.table, a.currency,
                base_unit, a.balance, a.goal, a.max_loss, placement=a.placement, sessions=a.sessions, seed=a.seed,
                threads=self.threads, miss_rate=a.miss_rate, late_rate=a.late_rate,
                progress=lambda played, total: progress.update(played), rows=rows or False,
                histograms=histograms)
        finally:
            progress.close()
        result["seconds"] = time.perf_counter() - started
        return backtest_figures.derive(result, a.seconds_per_spin)

    def model(self, base_unit):
        """The fixed model for the same money: the module's percentage, as `zizer estimate`
        draws it, and its exact value; each None with the reason where it has none."""
        a = self.args
        self.rotavex.reset(seed=a.seed)
        with contextlib.redirect_stdout(io.StringIO()):
            try:
                percent, why = self.zizer.Zizer_By_Ovellio_Percentage(base_unit, a.balance, a.goal, a.max_loss), None
            except ValueError as refused:
                percent, why = None, str(refused)
        exact, why_not_exact = sizing.exact_or_reason(base_unit, a.balance, a.goal, a.max_loss)
        return {"model_percent": percent, "model_refused": why, "exact_percent": exact,
                "exact_refused": why_not_exact}

    def model_pick(self):
        """Zizer_By_Ovellio_Optimal_Base_Unit as `zizer estimate` asks it: after the estimate
        of the base unit, on the same wheel."""
        a = self.args
        self.rotavex.reset(seed=a.seed)
        with contextlib.redirect_stdout(io.StringIO()):
            try:
                self.zizer.Zizer_By_Ovellio_Percentage(a.base_unit, a.balance, a.goal, a.max_loss)
                unit, percent = self.zizer.Zizer_By_Ovellio_Optimal_Base_Unit(
                    a.casino, self.table, a.currency, a.balance, a.goal, a.max_loss)
            except ValueError:
                return None
        return {"base_unit": unit, "percent": percent}

    def sweep(self):
        """The table's candidate base units as played: one backtest per eligible unit (the
        search's own test: not above the goal, the balance and the loss limit)."""
        a = self.args
        candidates = self.rotavex.get_base_units(a.casino, self.table, a.currency)
        points = []
        for unit in candidates:
            eligible = options.eligible(unit, a.balance, a.goal, a.max_loss)
            point = {"base_unit": unit, "eligible": eligible, "success_percent": None, "ci95": None,
                     "errors": None, "net_mean": None, "net_ci95": None}
            if eligible:
                played = self.play(unit, label=f"base unit {unit}")
                point.update(success_percent=played["success_percent"], ci95=played["ci95"],
                             errors=played["errors"], net_mean=played["net"]["mean"],
                             net_ci95=played["net"]["ci95"])
            point.update(exact_percent=sizing.exact_or_reason(unit, a.balance, a.goal, a.max_loss)[0])
            points.append(point)
        scores = [p["success_percent"] or 0.0 for p in points]
        best = points[scores.index(max(scores))] if points else None
        return {"points": points, "best": best and {"base_unit": best["base_unit"],
                                                    "percent": best["success_percent"] or 0.0},
                "model_pick": self.model_pick()}


def measure(args: argparse.Namespace) -> dict:
    """Every figure the report shows, as one mapping (the JSON object of --json, before
    its amounts are rounded to the cent)."""
    context = Context(args)
    with rows_file(args.per_session) as write_rows:
        result = context.play(args.base_unit, rows=write_rows, histograms=bool(args.plot))
    histograms = result.pop("histograms", None)
    result.update(context.model(args.base_unit))
    result["ceiling"] = ceiling.figures(args.casino, context.table, args.balance, args.goal, args.max_loss)
    result["threads"] = context.threads
    result["seconds_per_spin"] = args.seconds_per_spin
    result["options"] = {
        "casino": args.casino, "table": context.table, "currency": args.currency,
        "base_unit": args.base_unit, "balance": args.balance, "goal": args.goal,
        "max_loss": args.max_loss, "seed": args.seed, "sessions": args.sessions,
        "placement": args.placement, "miss_rate": args.miss_rate, "late_rate": args.late_rate,
        "settings": None if args.settings is None else str(args.settings)}
    if args.sweep or args.plot:
        result["sweep"] = context.sweep()
    if args.plot:
        from zizer_cli import backtest_plot

        backtest_plot.plot(result, histograms, args.plot)
    return result


@contextlib.contextmanager
def rows_file(path):
    """A function writing rows to the CSV file at `path` as they come (None without a
    path), so that the rows of a long backtest are never all held at once."""
    if path is None:
        yield None
        return
    with open(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(ROW_COLUMNS)
        yield lambda rows: writer.writerows(row[:len(ROW_COLUMNS)] for row in rows)


def run_backtest(args: argparse.Namespace) -> int:
    if args.plot:
        extras.require("zizer backtest", "drawing the --plot file")
    try:
        result = measure(args)
    except (options.SettingsError, ValueError, TypeError, OSError) as error:
        print(f"zizer backtest: {error}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("zizer backtest: interrupted", file=sys.stderr)
        return 130
    if args.json:
        print(json.dumps(backtest_figures.rounded(result)))
        return 0
    for line in backtest_report.lines(result):
        print(line)
    if args.per_session:
        print(f"Sessions written to {args.per_session}")
    if args.plot:
        print(f"Plot written to {args.plot}")
    return 0


def run_report(args: argparse.Namespace) -> int:
    """The report with the backtest's default options, for the options of `zizer demo`."""
    return run_backtest(argparse.Namespace(**{**defaults(), **vars(args)}))
