"""`zizer ceiling` at work: the solution measured, with the best play played at the
simulated casino when asked, then the report or its JSON."""

import argparse
import time

from zizer_cli.ceiling import plot
from zizer_cli.ceiling.figures import line, play_of, solve
from zizer_cli.common import options
from zizer_cli.common.errors import CommandError
from zizer_cli.common.statistics import confidence_interval
from zizer_cli.common.text import money_settings


def describe_play(play) -> str:
    if play is None:
        return "no stake possible"
    article = "an" if play["kind"][0] in "aeiou" else "a"
    return f"{play['stake']:.2f} on {article} {play['kind']} ({play['spot']})"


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
        low, high = confidence_interval(percent, played["sessions"])
        played.update(seed=args.seed, success_percent=percent, ci95=[low, high],
                      solver_inside=low <= result["best_percent"] <= high)
        result["played"] = played
    if args.plot:
        plot.plot(result, solved.curve(), args.plot)
    return result


def lines(r: dict) -> list[str]:
    o = r["options"]
    span = r["target"] - r["floor"]
    out = [f"The ceiling at {o['casino']}, {o['table']} ({o['currency']}): "
           f"{money_settings(o['balance'], o['goal'], o['max_loss'])}" + (" (La Partage)" if r["la_partage"] else ""),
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
    try:
        result = measure(args)
    except (ValueError, TypeError) as error:
        raise CommandError(error) from None
    return options.print_report(args, result, lines(result))
