"""`zizer session` at work: the session of the parsed options printed, its graph drawn
to a PNG (when matplotlib, of the "cli" extra, is there), its end as a status: 1 for a
session that an error ended or that reached the spin limit."""

import argparse
import pathlib
import sys
import tempfile

from zizer_cli import native
from zizer_cli.common import drawing, extras, options
from zizer_cli.common.errors import CommandError, OutputError
from zizer_cli.common.settings import SettingsError, settings_text
from zizer_cli.session.play import play

DEFAULT_PNG = pathlib.Path(tempfile.gettempdir()) / "zizer-session.png"


def play_session(args: argparse.Namespace, png: pathlib.Path | None, out=None) -> list:
    """Plays the session of the parsed options, prints it (to `out`, standard output by
    default) and draws its graph to `png`; returns the saved record. With `png` None the
    session plays without its live graph (liveStats off). Raises native.SpinLimitReached
    for a session that reached the spin limit, after its last line."""
    out = sys.stdout if out is None else out
    table = options.table_of(args)
    print(f"Zizer By Ovellio at {args.casino} ({table}), seed {args.seed}: base unit "
          f"{args.base_unit:g}, balance {args.balance:g}, goal {args.goal:g}, loss limit "
          f"{args.max_loss:g}", file=out)
    try:
        host = play(args.casino, table, args.currency, args.seed, args.base_unit, args.balance,
                    args.goal, args.max_loss, settings=settings_text(args.settings),
                    placement=args.placement, miss_rate=args.miss_rate, late_rate=args.late_rate,
                    spin_limit=args.spin_limit, live_stats=png is not None, out=out, keep_log=False)
    except native.SpinLimitReached:
        import Rotavex

        host = Rotavex.host  # the chips of the spin not played counted back, as the backtest counts them
        balance = host.balance + sum(host.layout.values())
        print(f"Outcome: stopped at the spin limit, balance {balance:.2f} after {host.round - 1} spins",
              file=out)
        raise
    (record,) = host.saved_data
    print(f"Outcome: {record[7]}, balance {record[6]:.2f} after {host.round - 1} spins", file=out)
    print(f"Duration: {record[8]}", file=out)
    print(f"Saved record: {record}", file=out)
    if png is not None:
        drawing.write(png, host.graphs[-1].save_png, "--png")
        print(f"Balance graph: {png}", file=out)
    return record


def graph_path(args: argparse.Namespace) -> pathlib.Path | None:
    """Where the session's graph goes: `--png` (whose extra was asked for with the options),
    else DEFAULT_PNG; None (with a line on stderr) when matplotlib is missing."""
    if args.png is not None:
        return args.png
    line = extras.missing(f"zizer {args.command}", "playing without the balance graph: drawing it")
    if line is not None:
        print(line, file=sys.stderr)
        return None
    return DEFAULT_PNG


def run_session(args: argparse.Namespace) -> int:
    png = graph_path(args)
    try:
        play_session(args, png)
    except OutputError:
        raise
    except (SettingsError, CommandError) as error:
        raise CommandError(error) from None
    except native.SpinLimitReached as reached:
        raise CommandError(f"{reached} (--spin-limit {args.spin_limit}) without reaching the goal "
                           "or the loss limit") from None
    except Exception as error:  # the strategy module's own, ending the session
        raise CommandError(f"the session ended with {type(error).__name__}: {error}") from None
    return 0
