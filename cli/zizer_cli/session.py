"""`session`: one live session of the strategy at a seeded table of the simulated casino;
`demo` (the default command): that session, then the success estimate and the backtest
report for the same settings.

The session runs on the stand-in host's virtual clock (its pauses take no time), from
the settings file (by default the form below) written to a temporary APPDATA. Every
spin prints one line: the step of the wager on the table (read from its spots: 1 the
even-money grind, 2 the dozens, 3 the wheel sections, 4 the five-double-street
recovery, 5 the nine-street recovery), the wager, the result and the casino's balance
after it. Then come the outcome, the duration and the saved record, and the live graph
is drawn to a PNG (which needs matplotlib, of the "cli" extra: without it an explicit
`--png` stops the command before it plays, and the default graph is left out with a
line saying so). Session i of `zizer backtest --seed S` is this session with
`--seed S+i` and the same options.
"""

import argparse
import contextlib
import os
import pathlib
import sys
import tempfile

from zizer_cli import extras, options, standin_path
from zizer_cli.options import FORM  # noqa: F401  (the default settings, for callers)

DEFAULT_PNG = pathlib.Path(tempfile.gettempdir()) / "zizer-session.png"
TO_ADDR = "player@example.com"
VERSION = "zizer-cli"

EVEN_CHANCES = {"red": "red", "black": "black", "odd": "odd", "even": "even",
                "first_half": "1-18", "second_half": "19-36"}
STEP_OF_SPOT = {"dozen": 2, "number": 3, "six": 4, "triple": 5}
SPOT_NAMES = {"dozen": "dozens", "number": "numbers", "six": "double streets",
              "triple": "streets"}


def register(subparsers: argparse._SubParsersAction) -> None:
    session = subparsers.add_parser(
        "session", help="play one live session at a seeded table of the simulated casino",
        description=__doc__.splitlines()[0])
    add_session_arguments(session, "the table's seed")
    session.set_defaults(run=run_session)
    demo = subparsers.add_parser(
        "demo", help="a live session, the success estimate and the backtest report (the default command)",
        description="One live session at a seeded table, then the success estimate and the "
                    "optimal base unit for the same money settings, then the backtest of the "
                    "strategy as played with the same settings.")
    add_session_arguments(demo, "the seed of the table and of the estimate's wheel")
    demo.set_defaults(run=run_demo)


def add_session_arguments(parser: argparse.ArgumentParser, seed_help: str) -> None:
    options.add_table(parser)
    options.add_seed(parser, seed_help)
    options.add_money(parser, "one unit")
    options.add_play(parser)
    parser.add_argument("--png", type=options.output_path,
                        help=f"where to draw the balance graph (default {DEFAULT_PNG})")


def describe(layout: dict) -> tuple[str, str]:
    """The step and the wager of the chips on the layout."""
    if not layout:
        return "-", "no wager"
    numbered = {}  # kind: indexes, in placement order
    for spot in layout:
        if spot not in EVEN_CHANCES:
            kind, index = spot.split()
            numbered.setdefault(kind, []).append(index)
    step = max((STEP_OF_SPOT[kind] for kind in numbered), default=1)
    parts = [" ".join(EVEN_CHANCES[spot] for spot in layout if spot in EVEN_CHANCES)]
    parts += [f"{SPOT_NAMES[kind]} {' '.join(indexes)}" for kind, indexes in numbered.items()]
    return str(step), f"{', '.join(p for p in parts if p)} ({sum(layout.values()):.2f})"


@contextlib.contextmanager
def settings_folder(text: str):
    """APPDATA pointing at a temporary folder whose settings file holds `text`."""
    saved = os.environ.get("APPDATA")
    with tempfile.TemporaryDirectory(prefix="zizer-session-") as folder:
        path = pathlib.Path(folder) / "Ovellio_Roulette"
        path.mkdir()
        (path / "form_data.txt").write_text(text)
        os.environ["APPDATA"] = folder
        try:
            yield
        finally:
            if saved is None:
                os.environ.pop("APPDATA", None)
            else:
                os.environ["APPDATA"] = saved


@contextlib.contextmanager
def spin_lines(rotavex, host, out):
    """Prints a line for every spin the table settles."""
    close = rotavex.bet_time_closed

    def closing(casino, table):
        layout = host.layout
        answer = close(casino, table)
        if answer and out is not None:
            step, wager = describe(layout)
            print(f"{host.round - 1:5d}  step {step}  {wager:<50}  result {host.history[0]:2d}"
                  f"  balance {host.balance:9.2f}", file=out)
        return answer

    rotavex.bet_time_closed = closing
    try:
        yield
    finally:
        rotavex.bet_time_closed = close


def play(casino, table, currency, seed, base_unit, balance, goal, max_loss, *, settings=None,
         placement="old-way", miss_rate=0.0, late_rate=0.0, la_partage=None, live_stats=True,
         out=None):
    """Plays one session through the strategy module at the stand-in casino's table seeded
    `seed` and returns the host. `settings`: the settings file's text (default: the form);
    `la_partage`: the La Partage tables (default: the casino's). A line per spin goes to
    `out` when given. Errors of the session propagate."""
    standin_path.activate()
    import Rotavex
    import Zizer_By_Ovellio
    from table_data import LA_PARTAGE_TABLES

    host = Rotavex.reset(seed=seed, balance=balance, plan=options.PLACEMENTS[placement],
                         miss_rate=miss_rate, late_rate=late_rate,
                         la_partage=LA_PARTAGE_TABLES if la_partage is None else la_partage)
    bound_time = Zizer_By_Ovellio.time
    Zizer_By_Ovellio.time = host.clock
    try:
        with settings_folder(options.settings_text(None) if settings is None else settings), \
                spin_lines(Rotavex, host, out):
            Zizer_By_Ovellio.Zizer_By_Ovellio_Strategy(
                casino, table, currency, base_unit, balance, goal, max_loss, 0, TO_ADDR,
                VERSION, live_stats)
    finally:
        Zizer_By_Ovellio.time = bound_time
    return host


def play_session(args: argparse.Namespace, png: pathlib.Path | None, out=None) -> list:
    """Plays the session of the parsed options, prints it (to `out`, standard output by
    default) and draws its graph to `png`; returns the saved record. With `png` None the
    session plays without its live graph (liveStats off)."""
    out = sys.stdout if out is None else out
    table = options.table_of(args)
    print(f"Zizer By Ovellio at {args.casino} ({table}), seed {args.seed}: base unit "
          f"{args.base_unit:g}, balance {args.balance:g}, goal {args.goal:g}, loss limit "
          f"{args.max_loss:g}", file=out)
    host = play(args.casino, table, args.currency, args.seed, args.base_unit, args.balance,
                args.goal, args.max_loss, settings=options.settings_text(args.settings),
                placement=args.placement, miss_rate=args.miss_rate, late_rate=args.late_rate,
                live_stats=png is not None, out=out)
    (record,) = host.saved_data
    print(f"Outcome: {record[7]}, balance {record[6]:.2f} after {host.round - 1} spins", file=out)
    print(f"Duration: {record[8]}", file=out)
    print(f"Saved record: {record}", file=out)
    if png is not None:
        host.graphs[-1].save_png(png)
        print(f"Balance graph: {png}", file=out)
    return record


def graph_path(args: argparse.Namespace) -> pathlib.Path | None:
    """Where the session's graph goes: `--png`, else DEFAULT_PNG; None (with a line on
    stderr) when matplotlib is missing and no `--png` was given. Raises extras.MissingExtra
    for a `--png` that cannot be drawn."""
    command = f"zizer {args.command}"
    if args.png is not None:
        extras.require(command, "drawing the balance graph")
        return args.png
    line = extras.missing(command, "playing without the balance graph: drawing it")
    if line is not None:
        print(line, file=sys.stderr)
        return None
    return DEFAULT_PNG


def session_arguments(*argv: str) -> argparse.Namespace:
    """The parsed options of `zizer session` (the defaults, changed by `argv`)."""
    parser = argparse.ArgumentParser(prog="zizer")
    register(parser.add_subparsers(dest="command"))
    return parser.parse_args(["session", *argv])


def run_session(args: argparse.Namespace) -> int:
    png = graph_path(args)
    try:
        play_session(args, png)
    except options.SettingsError as error:
        print(f"zizer {args.command}: {error}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print(f"zizer {args.command}: interrupted", file=sys.stderr)
        return 130
    except Exception as error:  # the strategy module's own, ending the session
        print(f"zizer {args.command}: the session ended with {type(error).__name__}: {error}",
              file=sys.stderr)
        return 1
    return 0


def run_demo(args: argparse.Namespace) -> int:
    from zizer_cli import backtest, estimate

    status = run_session(args)
    if status:
        return status
    print()
    status = estimate.run_estimate(argparse.Namespace(**{**estimate.defaults(), **vars(args)}))
    if status:
        return status
    print()
    return backtest.run_report(args)
