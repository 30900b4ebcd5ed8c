"""The ceiling as another command's report shows it: `figures` (the JSON object `ceiling`
of `zizer backtest --json`) and `line`, its text."""

import argparse

from zizer_cli.common import options
from zizer_cli.common.text import percent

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
    text = LINE.format(best=percent(figures["best_percent"]), bound=percent(figures["bound_percent"]))
    if figures.get("refused"):
        text += f" [{figures['refused']}]"
    return text
