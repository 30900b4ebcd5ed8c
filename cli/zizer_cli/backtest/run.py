"""`zizer backtest` at work: every figure of the report measured (the sessions written to
--per-session as they come, the plot drawn), then the report or its JSON, and a status
of 1 with a last line when sessions ended by an error.

The --per-session file is written to a temporary file beside it and moved into place
when the run is done: an interrupted or failed run leaves the file as it was (or none),
and says so, rather than a part of the sessions under the file's name."""

import argparse

from zizer_cli.backtest import figures, plot, report
from zizer_cli.backtest.runner import ROW_COLUMNS, Context
from zizer_cli.ceiling import figures as ceiling
from zizer_cli.common import files, options
from zizer_cli.common.errors import CommandError, raise_for_errors
from zizer_cli.common.settings import SettingsError


def measure(args: argparse.Namespace) -> dict:
    """Every figure the report shows, as one mapping (the JSON object of --json, before
    its amounts are rounded to the cent)."""
    context = Context(args)
    with files.rows(args.per_session, "--per-session", ROW_COLUMNS) as write_rows:
        result = context.play(args.base_unit, rows=write_rows, histograms=bool(args.plot))
    histograms = result.pop("histograms", None)
    result.update(context.model(args.base_unit))
    result["ceiling"] = ceiling.figures(args.casino, context.table, args.balance, args.goal, args.max_loss)
    result["threads"] = context.threads
    result["seconds_per_spin"] = args.seconds_per_spin
    result["options"] = {**options.echoed_money(args, context.table), "sessions": args.sessions,
                         **options.echoed_play(args),
                         "settings": None if args.settings is None else str(args.settings)}
    if args.sweep or args.plot:
        result["sweep"] = context.sweep()
    if args.plot:
        plot.plot(result, histograms, args.plot)
    return result


def run_backtest(args: argparse.Namespace) -> int:
    try:
        result = measure(args)
    except (SettingsError, ValueError, TypeError) as error:
        raise CommandError(error) from None
    options.print_report(args, figures.rounded(result), report.lines(result))
    raise_for_errors(result["errors"], result["sessions"])
    return 0
