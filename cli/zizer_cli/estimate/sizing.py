"""The sizing report of `zizer estimate`: the exact success percentage beside the
estimate, a table over the table's candidate base units, with a progress bar for the
estimates that take a while, and the plot (`zizer_cli.estimate.plot`)."""

import dataclasses
import sys

from zizer_cli.common import options
from zizer_cli.common.progress import Progress, wanted
from zizer_cli.estimate import plot
from zizer_cli.estimate.model import RUNS, count_successes, exact_or_reason, interval, plays_exact_cents


@dataclasses.dataclass
class Row:
    base_unit: object
    eligible: bool
    successes: int | None  # None: not simulated
    exact: float | None
    why_not_exact: str | None = None
    binary_exact: bool = True  # see plays_exact_cents
    picked: bool = False

    @property
    def score(self):
        return 0.0 if self.successes is None else round(self.successes * 100 / RUNS, 2)


def sizing_rows(zizer, candidates, balance, goal, max_loss, progress_stream, show_progress):
    """One Row per candidate in the host's order, scored as the module's search scores them:
    eligible when not above the goal, the balance and the loss limit (tested in that order)
    and accepted by the simulator; the first of the best scores is the pick."""
    rows = []
    for unit in candidates:
        eligible = options.eligible(unit, balance, goal, max_loss)
        successes = None
        if eligible:
            progress = Progress(progress_stream, f"base unit {unit}", RUNS, show_progress)
            try:
                successes = count_successes(zizer, unit, balance, goal, max_loss, progress)
            except ValueError:
                progress.close()
                eligible = False
        exact, why = exact_or_reason(unit, balance, goal, max_loss)
        binary = exact is not None and plays_exact_cents(unit, balance, goal, max_loss)
        rows.append(Row(unit, eligible, successes, exact, why, binary))
    best = max(row.score for row in rows)
    next(row for row in rows if row.score == best).picked = True
    return rows


def format_table(rows):
    """The sizing table as text lines."""
    lines = [f"{'base unit':>10}  {'estimate':>9}  {'95% interval':>17}  {'exact':>9}  {'eligible':>8}",
             "-" * 62]
    for row in rows:
        if row.successes is None:
            band = "not simulated"
        else:
            low, high = interval(row.successes)
            band = f"{low:6.2f}% - {high:6.2f}%"
        estimate = f"{row.score:8.2f}%"
        exact = "n/a" if row.exact is None else f"{row.exact:8.4f}%"
        if row.exact is not None and not row.binary_exact:
            exact += "*"
        mark = "  <- picked" if row.picked else ""
        lines.append(f"{row.base_unit!s:>10}  {estimate:>9}  {band:>17}  {exact:>9}  "
                     f"{'yes' if row.eligible else 'no':>8}{mark}")
    reasons = sorted({row.why_not_exact for row in rows if row.why_not_exact})
    lines += [f"n/a: {reason}" for reason in reasons]
    if any(row.exact is not None and not row.binary_exact for row in rows):
        lines.append("*: exact cents; amounts that are not whole multiples of 0.25 leave the simulator's "
                     "floating-point ties to move its estimate")
    return lines


def describe_exact(unit, balance, goal, max_loss):
    value, why = exact_or_reason(unit, balance, goal, max_loss)
    if value is None:
        return f"no exact value ({why})"
    note = "" if plays_exact_cents(unit, balance, goal, max_loss) else \
        " (exact cents; the simulator's floating-point ties may move its estimate)"
    return f"exact {value:.4f}% on a fair wheel{note}"


def report(args, zizer, table, unit, best):
    """After the estimate and the search: the exact values, the table and the plot asked for.
    Returns the command's exit status."""
    import Rotavex

    amounts = (args.balance, args.goal, args.max_loss)
    if args.exact:
        print(f"Base unit {args.base_unit}: {describe_exact(args.base_unit, *amounts)}")
        print(f"Optimal base unit {unit}: {describe_exact(unit, *amounts)}")
    if not (args.sizing or args.plot):
        return 0
    show = wanted(args.progress)
    # The search's own draws: the wheel from its seed, after the first estimate.
    Rotavex.reset(seed=args.seed)
    count_successes(zizer, args.base_unit, *amounts, Progress(sys.stderr, "replaying the first estimate", RUNS, show))
    candidates = Rotavex.get_base_units(args.casino, table, args.currency)
    rows = sizing_rows(zizer, candidates, *amounts, sys.stderr, show)
    if args.plot:
        plot.plot(rows, args.plot, balance=args.balance, goal=args.goal, max_loss=args.max_loss,
                  title=f"Zizer By Ovellio on {args.casino}, {table}")
    sizing = [f"Base units of {table} ({args.currency}), {RUNS:,} runs each:", *format_table(rows)]
    return options.print_report(args, None, sizing if args.sizing else [])
