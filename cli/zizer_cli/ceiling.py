"""`ceiling`: the best chance any play can reach for the player's money at the table.

Solves natively the best chance of reaching the goal before the loss limit with one
spot a spin (an even chance, a dozen, a double street, a street or a single number,
any stake the table's chips make up to its maximum, never past the loss limit), and
prints it beside the bound that no betting at all can beat: the distance from the
floor over the span from the floor to the target.

A report of another command shows the two as one line: `figures` gives them (the
JSON object `ceiling` of `zizer backtest --json`), `line` the text.
"""

import argparse
import json
import sys
import time

from zizer_cli import estimate, extras, options

LINE = "the best any play can reach here: {best} (no betting can beat {bound})"


def solve(table, balance, goal, max_loss, search="fast"):
    """The native solution (zizer_cli.native.Ceiling). ValueError for money it refuses."""
    from zizer_cli import native

    return native.solve_ceiling(table, balance, goal, max_loss, search=search)


def play_of(solved, index):
    """The play at a balance index as a mapping (kind, spot, stake), or None."""
    play = solved.play_at(index)
    return None if play is None else dict(zip(("kind", "spot", "stake"), play))


def figures(casino, table, balance, goal, max_loss) -> dict:
    """The ceiling of the money at the table (None: the casino's table): `best_percent` (the
    best chance with one spot a spin), `bound_percent` (what no betting can beat) and `play`
    (the best play at the initial balance: kind, spot, stake). A figure that cannot be had
    is None, with the reason as `refused`."""
    from zizer_cli import native

    table = table or options.table_of(argparse.Namespace(casino=casino, table=None))
    try:
        bound = 100 * native.ceiling_bound(balance, goal, max_loss)
    except (ValueError, TypeError) as refused:
        return {"best_percent": None, "bound_percent": None, "play": None, "refused": str(refused)}
    try:
        solved = solve(table, balance, goal, max_loss)
    except ValueError as refused:
        return {"best_percent": None, "bound_percent": bound, "play": None, "refused": str(refused)}
    return {"best_percent": 100 * solved.best, "bound_percent": bound, "play": play_of(solved, solved.start)}


def line(figures: dict) -> str:
    """The report line of `figures`: "the best any play can reach here: X% (no betting can
    beat Y%)"; a figure that cannot be had reads "n/a" with the reason after the line."""
    text = LINE.format(best=_percent(figures["best_percent"]), bound=_percent(figures["bound_percent"]))
    if figures.get("refused"):
        text += f" [{figures['refused']}]"
    return text


def _percent(value, places=2):
    return "n/a" if value is None else f"{value:.{places}f}%"


def describe_play(play) -> str:
    if play is None:
        return "no stake possible"
    article = "an" if play["kind"][0] in "aeiou" else "a"
    return f"{play['stake']:.2f} on {article} {play['kind']} ({play['spot']})"


def register(subparsers: argparse._SubParsersAction) -> None:
    parser = subparsers.add_parser(
        "ceiling", help="the best chance any play can reach for the money at the table",
        description=__doc__.split("\n\n")[1].replace("\n", " "))
    options.add_table(parser)
    options.add_money(parser, None)
    options.add_seed(parser, "with --play: the seed of the first session's table")
    group = parser.add_argument_group("ceiling")
    group.add_argument("--play", type=options.positive_int, default=0, metavar="SESSIONS",
                       help="also play the best play for SESSIONS sessions at the simulated casino, "
                            "session i at the table seeded SEED + i (the backtest's tables), and show "
                            "its success rate with its 95%% interval beside the solver's")
    group.add_argument("--threads", type=options.positive_int, default=None,
                       help="threads for --play (default: every core)")
    group.add_argument("--search", choices=("fast", "every-stake"), default="fast",
                       help="fast (default), or the reference over every stake (about balances**2 "
                            "a sweep: slow beyond a few thousand balances)")
    group.add_argument("--plot", metavar="FILE.png", type=options.output_path,
                       help="write a PNG: the best chance against the balance, the initial balance "
                            "marked, and the play at each balance")
    group.add_argument("--json", action="store_true", help="print one JSON object instead of the report")
    parser.set_defaults(run=run_ceiling)


def measure(args: argparse.Namespace) -> dict:
    """Every figure the report shows, as one mapping (the JSON object of --json)."""
    from zizer_cli import native

    table = options.table_of(args)
    started = time.perf_counter()
    solved = solve(table, args.balance, args.goal, args.max_loss, args.search)
    seconds = time.perf_counter() - started
    result = {
        "options": {"casino": args.casino, "table": table, "currency": args.currency,
                    "balance": args.balance, "goal": args.goal, "max_loss": args.max_loss,
                    "search": args.search},
        "best_percent": 100 * solved.best, "bound_percent": 100 * solved.bound,
        "play": play_of(solved, solved.start),
        "la_partage": solved.la_partage, "floor": solved.floor, "target": solved.target,
        "unit": solved.unit, "balances": solved.balances, "seconds": seconds,
        "sweeps": solved.sweeps, "kinds": list(native.CEILING_KINDS)}
    if args.play:
        played = solved.play(args.play, args.seed, threads=args.threads or 0)
        percent = 100 * played["won"] / played["sessions"]
        low, high = estimate.confidence_interval(percent, played["sessions"])
        played.update(seed=args.seed, success_percent=percent, ci95=[low, high],
                      solver_inside=low <= result["best_percent"] <= high)
        result["played"] = played
    if args.plot:
        from zizer_cli import ceiling_plot

        ceiling_plot.plot(result, solved.curve(), args.plot)
    return result


def lines(r: dict) -> list[str]:
    o = r["options"]
    span = r["target"] - r["floor"]
    out = [f"The ceiling at {o['casino']}, {o['table']} ({o['currency']}): balance {o['balance']}, "
           f"goal {o['goal']}, max loss {o['max_loss']}" + (" (La Partage)" if r["la_partage"] else ""),
           f"{r['balances']:,} balances from {r['floor']:g} to {r['target']:g} on a grid of {r['unit']:g}; "
           f"solved in {r['seconds']:.2f} s ({r['sweeps']['every_stake']} sweeps over every stake, "
           f"{r['sweeps']['candidates']} over the candidates)",
           f"Best chance with one spot a spin: {r['best_percent']:.4f}%; its play at {o['balance']}: "
           f"{describe_play(r['play'])}",
           f"No betting can beat {r['bound_percent']:.4f}%: the chance of the target times the span "
           f"({span:g}) cannot pass the distance from the floor ({o['balance'] - r['floor']:g})"]
    if "played" in r:
        p = r["played"]
        out.append(f"Played: {p['success_percent']:.2f}% of {p['sessions']:,} sessions (table seeds "
                   f"{p['seed']} to {p['seed'] + p['sessions'] - 1}) reach the goal (95% confidence "
                   f"interval {p['ci95'][0]:.2f}% to {p['ci95'][1]:.2f}%), {p['spins']:,} spins; the "
                   f"solver's {r['best_percent']:.2f}% is {'inside' if p['solver_inside'] else 'OUTSIDE'} it")
    out.append(line({"best_percent": r["best_percent"], "bound_percent": r["bound_percent"]}))
    return out


def run_ceiling(args: argparse.Namespace) -> int:
    if args.plot:
        extras.require("zizer ceiling", "drawing the --plot file")
    try:
        result = measure(args)
    except (ValueError, TypeError) as error:
        print(f"zizer ceiling: {error}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("zizer ceiling: interrupted", file=sys.stderr)
        return 130
    if args.json:
        print(json.dumps(result))
        return 0
    for text in lines(result):
        print(text)
    if args.plot:
        print(f"Plot written to {args.plot}")
    return 0
