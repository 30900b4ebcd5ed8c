"""`session`: one live session of the strategy at a seeded table of the simulated casino;
`demo` (the default command): that session, then the success estimate for the same
money settings.

The session runs on the stand-in host's virtual clock (its pauses take no time), from
a settings file written to a temporary APPDATA. Every spin prints one line: the step
of the wager on the table (read from its spots: 1 the even-money grind, 2 the
dozens, 3 the wheel sections, 4 the five-double-street recovery, 5 the nine-street
recovery), the wager, the result and the casino's balance after it. Then come the
outcome, the duration and the saved record, and the live graph is drawn to a PNG
(which needs matplotlib, of the "cli" extra: without it an explicit `--png` stops the
command before it plays, and the default graph is left out with a line saying so).
The money settings and the seed default to those of `estimate`.
"""

import argparse
import contextlib
import json
import os
import pathlib
import sys
import tempfile

from zizer_cli import estimate, extras, standin_path

DEFAULT_PNG = pathlib.Path(tempfile.gettempdir()) / "zizer-session.png"
TO_ADDR = "player@example.com"
VERSION = "zizer-cli"

# A whole strategy form, as the host saves it.
FORM = {
    "option_menu_first_street_OV": "Street #1",
    "option_menu_second_street_OV": "Street #5",
    "option_menu_third_street_OV": "Street #9",
    "prog_streets_OV": "3",
    "option_menu_first_street_after_change_OV": "Street #2",
    "option_menu_second_street_after_change_OV": "Street #6",
    "option_menu_third_street_after_change_OV": "Street #10",
    "9s_option_menu_mode_OV": "Conservative",
    **{f"9s_prog_{k}_OV": "2" for k in range(1, 10)},
    "option_menu_five_ds_OV": "DIZ Five Double Streets GP",
    "option_menu_gp_setup_OV": "Regular Setup",
    "option_menu_gp_french_setup_OV": "Low",
    "option_menu_gp_first_street_OV": "Street #1",
    "option_menu_gp_second_street_OV": "Street #6",
    **{f"5DS_prog_{k}_OV": "2" for k in range(1, 10)},
    "5DS_option_menu_mode_OV": "Conservative",
    "nb_hits_5DS_OV": "3",
    "nb_hits_9s_OV": "3",
    "color_bet_container_OV": "Zizer By Ovellio Red",
    "parity_bet_container_OV": "Zizer By Ovellio Odd",
    "range_bet_container_OV": "Zizer By Ovellio Low",
}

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
        "demo", help="a live session, then the success estimate (the default command)",
        description="One live session at a seeded table, then the success estimate and the "
                    "optimal base unit for the same money settings.")
    add_session_arguments(demo, "the seed of the table and of the estimate's wheel")
    demo.set_defaults(run=run_demo)


def add_session_arguments(parser: argparse.ArgumentParser, seed_help: str) -> None:
    standin_path.activate()
    import Rotavex
    from casino import DEFAULT_SEED

    parser.add_argument("--casino", choices=sorted(Rotavex.CASINO_TABLES),
                        default=estimate.DEFAULT_CASINO,
                        help=f"the casino, played on its table (default {estimate.DEFAULT_CASINO})")
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED,
                        help=f"{seed_help} (default {DEFAULT_SEED})")
    for option, default, what in [
            ("--base-unit", estimate.DEFAULT_BASE_UNIT, "one unit"),
            ("--balance", estimate.DEFAULT_BALANCE, "the balance at the start"),
            ("--goal", estimate.DEFAULT_GOAL, "the profit to reach"),
            ("--max-loss", estimate.DEFAULT_MAX_LOSS, "the loss limit")]:
        parser.add_argument(option, type=estimate.amount, default=default,
                            help=f"{what} (default {default})")
    parser.add_argument("--png", type=pathlib.Path,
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
def settings_folder(form: dict):
    """APPDATA pointing at a temporary folder that holds the settings file."""
    saved = os.environ.get("APPDATA")
    with tempfile.TemporaryDirectory(prefix="zizer-session-") as folder:
        path = pathlib.Path(folder) / "Ovellio_Roulette"
        path.mkdir()
        (path / "form_data.txt").write_text(json.dumps(form))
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
        if answer:
            step, wager = describe(layout)
            print(f"{host.round - 1:5d}  step {step}  {wager:<50}  result {host.history[0]:2d}"
                  f"  balance {host.balance:9.2f}", file=out)
        return answer

    rotavex.bet_time_closed = closing
    try:
        yield
    finally:
        rotavex.bet_time_closed = close


def play_session(casino: str, seed: int, base_unit: float, balance: float, goal: float,
                 max_loss: float, png: pathlib.Path | None, out=None) -> list:
    """Plays the session, prints it (to `out`, standard output by default) and draws its
    graph to `png`; returns the saved record. With `png` None the session plays without its
    live graph (liveStats off)."""
    out = sys.stdout if out is None else out
    standin_path.activate()
    import Rotavex
    import Zizer_By_Ovellio

    host = Rotavex.reset(seed=seed, balance=balance)
    table = Rotavex.CASINO_TABLES[casino]
    print(f"Zizer By Ovellio at {casino} ({table}), seed {seed}: base unit {base_unit:g}, "
          f"balance {balance:g}, goal {goal:g}, loss limit {max_loss:g}", file=out)
    bound_time = Zizer_By_Ovellio.time
    Zizer_By_Ovellio.time = host.clock
    try:
        with settings_folder(FORM), spin_lines(Rotavex, host, out):
            Zizer_By_Ovellio.Zizer_By_Ovellio_Strategy(
                casino, table, Rotavex.CURRENCY, base_unit, balance, goal, max_loss, 0, TO_ADDR,
                VERSION, png is not None)
    finally:
        Zizer_By_Ovellio.time = bound_time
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


def run_session(args: argparse.Namespace) -> int:
    play_session(args.casino, args.seed, args.base_unit, args.balance, args.goal, args.max_loss,
                 graph_path(args))
    return 0


def run_demo(args: argparse.Namespace) -> int:
    run_session(args)
    print()
    # The estimate's own options, as `zizer estimate` would take them.
    parser = argparse.ArgumentParser(prog="zizer")
    estimate.register(parser.add_subparsers())
    estimate_args = parser.parse_args([
        "estimate", "--casino", args.casino, "--seed", str(args.seed),
        "--base-unit", repr(args.base_unit), "--balance", repr(args.balance),
        "--goal", repr(args.goal), "--max-loss", repr(args.max_loss)])
    return estimate.run_estimate(estimate_args)
