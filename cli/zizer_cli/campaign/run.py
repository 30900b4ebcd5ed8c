"""`zizer campaign` at work: the campaigns played (their rows written to --per-campaign as
they come), the ceiling for the target, the bankroll search of --ruin, the plot, then the
report or its JSON, and a status of 1 with a last line when sessions ended by an error.

The --per-campaign file is written to a temporary file beside it and moved into place
when the campaigns are played: an interrupted or failed run leaves the file as it was
(or none), and says so, rather than a part of the campaigns under the file's name."""

import argparse
import sys
import time
from fractions import Fraction

from zizer_cli import native
from zizer_cli.backtest.runner import Context
from zizer_cli.campaign import figures, plot, report, ruin
from zizer_cli.ceiling import figures as ceiling
from zizer_cli.common import files, money, options, progress, text
from zizer_cli.common.errors import CommandError, raise_for_errors
from zizer_cli.common.progress import Progress
from zizer_cli.common.settings import SettingsError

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
            miss_rate=a.miss_rate, late_rate=a.late_rate, spin_limit=a.spin_limit, floor=a.floor,
            target=a.target, stop_loss=a.stop_loss, progress=lambda played, total: bar.update(played),
            rows=rows, paths=paths)
    finally:
        bar.close()
    result["seconds"] = time.perf_counter() - started
    return result


def smallest_chip(table: str) -> Fraction:
    """The table's smallest chip, exactly: the step of the bankrolls --ruin tries."""
    chips = dict(native.TABLES).get(table, native.DEFAULT_TABLE)[0]
    return Fraction(min(ticks for ticks, _ in chips), native.TICKS_PER_UNIT)


def find_bankroll(context: Context, limit: float) -> dict:
    """--ruin: the smallest bankroll in whole chips, up to the largest balance the money
    takes, whose chance of ruin is at most `limit`, every bankroll tried on the
    invocation's seeds (ruin.search)."""
    a = context.args
    chip = smallest_chip(context.table)
    ruined = {}
    since = progress.clock()  # a bar once the search has taken a moment, whatever each run takes

    def ruin_at(steps):
        bankroll = money.as_typed(steps * chip)
        played = play(context, bankroll, label=f"ruin at bankroll {text.money(bankroll)} ({len(ruined) + 1} tried)",
                      since=since)
        ruined[steps] = played["endings"]["ruin"]
        return ruined[steps] / a.campaigns

    start = max(1, int(money.exact(a.balance) / chip))
    found = ruin.search(ruin_at, start, limit, int(money.LARGEST / chip))
    return figures.ruin_figures(found, float(chip), a.campaigns, ruined)


def measure(args: argparse.Namespace) -> dict:
    """Every figure the report shows, as one mapping (the JSON object of --json, before its
    amounts are rounded to the cent)."""
    context = Context(args)
    with files.rows(args.per_campaign, "--per-campaign", native.CAMPAIGN_COLUMNS) as write_rows:
        played = play(context, args.balance, rows=write_rows, paths=plot.LINES if args.plot else 0)
    result = figures.derive(played, args.seconds_per_spin)
    for rule in ("target", "stop_loss"):
        if getattr(args, rule) is None:
            result[rule] = None
    if args.target is not None:
        # The ceiling's loss limit is what the bankroll holds above the floor.
        above_floor = money.as_typed(money.exact(args.balance) - money.exact(result["floor"]))
        result["ceiling"] = ceiling.figures(args.casino, context.table, args.balance, args.target, above_floor)
    result["options"] = {
        **options.echoed_money(args, context.table), "campaigns": args.campaigns,
        "sessions_per_campaign": args.sessions_per_campaign, "floor": args.floor,
        "target": args.target, "stop_loss": args.stop_loss, "ruin": args.ruin, **options.echoed_play(args),
        "seconds_per_spin": args.seconds_per_spin, "settings": None if args.settings is None else str(args.settings)}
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
    except (SettingsError, ValueError, TypeError) as error:
        raise CommandError(error) from None
    options.print_report(args, figures.rounded(result), report.lines(result))
    sessions = result["sessions"]
    raise_for_errors(sessions["errors"], sessions["total"])
    return 0
