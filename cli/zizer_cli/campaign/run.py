"""`zizer campaign` at work: the options that no campaign could play refused, the
campaigns played (their rows written to --per-campaign as they come), the ceiling for
the target, the bankroll search of --ruin, the plot, then the report or its JSON."""

import argparse
import csv
import sys
import time
from fractions import Fraction

from zizer_cli import native
from zizer_cli.backtest.runner import Context
from zizer_cli.campaign import figures, plot, report, ruin
from zizer_cli.ceiling import figures as ceiling
from zizer_cli.common import options, progress
from zizer_cli.common.errors import CommandError
from zizer_cli.common.progress import Progress
from zizer_cli.common.settings import SettingsError
from zizer_cli.common.text import money

PATHS = 12  # the campaigns whose balances the plot draws as lines


def check(args: argparse.Namespace) -> None:
    """Refuses a floor above the balance: every campaign would be ruined before its first
    session."""
    floor = args.max_loss if args.floor is None else args.floor
    if floor > args.balance:
        named = "the max loss, the default floor," if args.floor is None else "the floor"
        raise options.OptionError(f"{named} ({floor}) is above the balance ({args.balance}): every campaign "
                                  "would be ruined before its first session (--floor sets another)")


class RowsFile:
    """Writes the rows of the campaigns to the CSV file at `path` as they come; the file is
    made with the first rows, so that campaigns refused before any work leave none."""

    def __init__(self, path):
        self.path, self.file, self.writer = path, None, None

    def __call__(self, rows):
        if self.file is None:
            self.file = open(self.path, "w", newline="")
            self.writer = csv.writer(self.file)
            self.writer.writerow(native.CAMPAIGN_COLUMNS)
        self.writer.writerows(rows)

    def close(self):
        if self.file is not None:
            self.file.close()


def play(context: Context, bankroll, *, rows=None, paths=0, label="campaigns", since=None) -> dict:
    """The native campaigns of the invocation from `bankroll`, with the seconds they took.
    `since`: the progress clock's time from which the bar's delay counts (default now)."""
    a = context.args
    bar = Progress(sys.stderr, label, a.campaigns, context.show_progress)
    if since is not None:
        bar.started = since
    started = time.perf_counter()
    try:
        result = native.campaign(
            context.settings, a.casino, context.table, a.currency, a.base_unit, bankroll, a.goal,
            a.max_loss, placement=a.placement, campaigns=a.campaigns,
            sessions_per_campaign=a.sessions_per_campaign, seed=a.seed, threads=context.threads,
            miss_rate=a.miss_rate, late_rate=a.late_rate, floor=a.floor, target=a.target,
            stop_loss=a.stop_loss, progress=lambda played, total: bar.update(played), rows=rows,
            paths=paths)
    finally:
        bar.close()
    result["seconds"] = time.perf_counter() - started
    return result


def smallest_chip(table: str) -> Fraction:
    """The table's smallest chip, exactly: the step of the bankrolls --ruin tries."""
    chips = dict(native.TABLES).get(table, native.DEFAULT_TABLE)[0]
    return Fraction(min(ticks for ticks, _ in chips), native.TICKS_PER_UNIT)


def exact(amount) -> Fraction:
    """An amount as typed (an int, or a float read as the decimal it prints), exactly."""
    return Fraction(str(amount))


def as_typed(amount: Fraction) -> int | float:
    """An amount as a host passes a typed one: a whole number as an int."""
    return amount.numerator if amount.denominator == 1 else float(amount)


def find_bankroll(context: Context, limit: float) -> dict:
    """--ruin: the smallest bankroll in whole chips whose chance of ruin is at most `limit`,
    every bankroll tried on the invocation's seeds (ruin.search)."""
    a = context.args
    chip = smallest_chip(context.table)
    ruined = {}
    since = progress.clock()  # a bar once the search has taken a moment, whatever each run takes

    def ruin_at(steps):
        bankroll = as_typed(steps * chip)
        played = play(context, bankroll, label=f"ruin at bankroll {money(bankroll)} ({len(ruined) + 1} tried)",
                      since=since)
        ruined[steps] = played["endings"]["ruin"]
        return ruined[steps] / a.campaigns

    start = max(1, int(exact(a.balance) / chip))
    found = ruin.search(ruin_at, start, limit)
    return figures.ruin_figures(found, float(chip), a.campaigns, ruined)


def measure(args: argparse.Namespace) -> dict:
    """Every figure the report shows, as one mapping (the JSON object of --json, before its
    amounts are rounded to the cent)."""
    check(args)
    context = Context(args)
    rows = RowsFile(args.per_campaign) if args.per_campaign else None
    try:
        played = play(context, args.balance, rows=rows, paths=PATHS if args.plot else 0)
    finally:
        if rows:
            rows.close()
    result = figures.derive(played, args.seconds_per_spin)
    for rule in ("target", "stop_loss"):
        if getattr(args, rule) is None:
            result[rule] = None
    if args.target is not None:
        # The ceiling's loss limit is what the bankroll holds above the floor.
        above_floor = as_typed(exact(args.balance) - exact(result["floor"]))
        result["ceiling"] = ceiling.figures(args.casino, context.table, args.balance, args.target, above_floor)
    result["options"] = {
        "casino": args.casino, "table": context.table, "currency": args.currency,
        "base_unit": args.base_unit, "balance": args.balance, "goal": args.goal,
        "max_loss": args.max_loss, "seed": args.seed, "campaigns": args.campaigns,
        "sessions_per_campaign": args.sessions_per_campaign, "floor": args.floor,
        "target": args.target, "stop_loss": args.stop_loss, "ruin": args.ruin,
        "placement": args.placement, "miss_rate": args.miss_rate, "late_rate": args.late_rate,
        "seconds_per_spin": args.seconds_per_spin,
        "settings": None if args.settings is None else str(args.settings)}
    result["seeds"] = {"first": args.seed, "last": args.seed + args.campaigns * args.sessions_per_campaign - 1,
                       "scheme": "session k of campaign c (from 0) at the table seeded SEED + c K + k"}
    if args.ruin is not None:
        result["ruin_search"] = find_bankroll(context, args.ruin)
    if args.plot:
        plot.plot(result, played, args.plot)
    return result


def run_campaign(args: argparse.Namespace) -> int:
    try:
        result = measure(args)
    except (SettingsError, ValueError, TypeError, OSError) as error:
        raise CommandError(error) from None
    return options.print_report(args, figures.rounded(result), report.lines(result))
