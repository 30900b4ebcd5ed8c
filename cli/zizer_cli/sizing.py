"""The sizing report of `zizer estimate`: the exact success percentage beside the
estimate, a table over the table's candidate base units, a progress bar for the
estimates that take a while, and a PNG plot.

The exact value is the success probability of the simulator's model under a fair
single-zero wheel (`zizer_cli.exact.exact_percentage`); the estimate is the
module's own: 10,000 runs of `Zizer_By_Ovellio_Simulator` on the stand-in host's
wheel, counted as `Zizer_By_Ovellio_Percentage` counts them, in the same order of
draws, so that the figures are the ones the module gives for the same seed.
"""

import argparse
import dataclasses
import math
import sys
import time

from zizer_cli import native, options
from zizer_cli.exact import exact_percentage

RUNS = native.ESTIMATE_RUNS
PROGRESS_DELAY = 0.5  # seconds of work before a bar appears
PROGRESS_STEP = 100  # runs between two looks at the clock
BAR_WIDTH = 30
clock = time.monotonic  # the progress bar's clock


class Progress:
    """A one-line bar on `stream`, drawn once the work has taken longer than PROGRESS_DELAY."""

    def __init__(self, stream, label, total, enabled=True):
        self.stream, self.label, self.total, self.enabled = stream, label, total, enabled
        self.started = clock()
        self.shown = False

    def update(self, done):
        if not self.enabled or (not self.shown and clock() - self.started < PROGRESS_DELAY):
            return
        filled = BAR_WIDTH * done // self.total
        self.stream.write(f"\r{self.label} [{'#' * filled}{'.' * (BAR_WIDTH - filled)}] {done}/{self.total}")
        self.stream.flush()
        self.shown = True

    def close(self):
        if self.shown:
            self.stream.write("\r" + " " * (len(self.label) + BAR_WIDTH + 2 * len(str(self.total)) + 5) + "\r")
            self.stream.flush()


def count_successes(zizer, base_unit, balance, goal, max_loss, progress):
    """The number of "yes" answers in RUNS simulator runs. ValueError if the simulator refuses the amounts."""
    simulate = zizer.Zizer_By_Ovellio_Simulator
    yes = 0
    for done in range(1, RUNS + 1):
        yes += simulate(base_unit, balance, goal, max_loss) == "yes"
        if done % PROGRESS_STEP == 0:
            progress.update(done)
    progress.close()
    return yes


def exact_or_reason(base_unit, balance, goal, max_loss):
    """(exact percentage, None), or (None, why it cannot be computed)."""
    try:
        return exact_percentage(base_unit, balance, goal, max_loss), None
    except ValueError as refused:
        return None, str(refused)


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


def goal_grid(base_unit, goal, points=60):
    """Goals in whole cents from one base unit to twice `goal`, for the plot against the goal
    (none for a unit below one cent)."""
    unit_cents = round(base_unit * 100)
    if unit_cents <= 0:
        return []
    top = max(2 * round(goal * 100), 2 * unit_cents)
    step = max(unit_cents, math.ceil(top / points / unit_cents) * unit_cents)
    return [cents / 100 for cents in range(unit_cents, top + 1, step)]


def plot(rows, path, *, balance, goal, max_loss, title, interval):
    """Writes the PNG: success against base unit (estimates with their 95% intervals and the
    exact values, the picked unit marked) and, for the picked unit, against the goal."""
    from matplotlib.figure import Figure

    figure = Figure(figsize=(11, 4.6), layout="constrained")
    by_unit, by_goal = figure.subplots(1, 2)
    figure.suptitle(title)

    exact = [(float(r.base_unit), r.exact) for r in rows if r.exact is not None]
    if exact:
        by_unit.plot(*zip(*exact), "o-", color="tab:blue", label="exact (fair wheel)")
    simulated = [r for r in rows if r.successes is not None]
    if simulated:
        low_high = [interval(r.successes, RUNS) for r in simulated]
        units = [float(r.base_unit) for r in simulated]
        scores = [r.score for r in simulated]
        by_unit.errorbar(units, scores, yerr=[[s - lo for s, (lo, _) in zip(scores, low_high)],
                                              [hi - s for s, (_, hi) in zip(scores, low_high)]],
                         fmt="s", color="tab:orange", capsize=3, label="estimate, 95% interval")
    ineligible = [float(r.base_unit) for r in rows if not r.eligible]
    if ineligible:
        by_unit.plot(ineligible, [0.0] * len(ineligible), "x", color="grey", label="not eligible")
    picked = next(r for r in rows if r.picked)
    by_unit.axvline(float(picked.base_unit), color="tab:green", linestyle="--")
    by_unit.plot([float(picked.base_unit)], [picked.score], "*", color="tab:green", markersize=16,
                 label=f"picked: {picked.base_unit}")
    units = [float(r.base_unit) for r in rows]
    if min(units) > 0 and max(units) / min(units) > 20:
        by_unit.set_xscale("log")
    by_unit.set_xlabel("base unit")
    by_unit.set_ylabel("success probability (%)")
    by_unit.set_title(f"balance {balance}, goal {goal}, max loss {max_loss}")
    by_unit.legend(fontsize="small")
    by_unit.grid(alpha=0.3)

    curve = []
    for g in goal_grid(float(picked.base_unit), goal):
        value, _ = exact_or_reason(picked.base_unit, balance, g, max_loss)
        if value is not None:
            curve.append((g, value))
    if curve:
        by_goal.plot(*zip(*curve), ".-", drawstyle="steps-pre", color="tab:blue", label="exact (fair wheel)")
    if picked.exact is not None:
        by_goal.plot([goal], [picked.exact], "*", color="tab:green", markersize=16, label=f"goal {goal}")
    by_goal.axvline(goal, color="tab:green", linestyle="--")
    by_goal.set_xlabel("goal (profit above the reference balance)")
    by_goal.set_ylabel("success probability (%)")
    by_goal.set_title(f"picked base unit {picked.base_unit}, max loss {max_loss}")
    if curve:
        by_goal.legend(fontsize="small")
    by_goal.grid(alpha=0.3)
    figure.savefig(path, dpi=110)
    return figure


def plays_exact_cents(*amounts):
    """True when every amount is a whole multiple of 0.25: binary floating point then holds
    each stake, payout and balance of a run exactly, and the simulator plays the chain that
    the exact value solves run for run. With other whole-cent amounts its unrounded
    recovery balances can settle a tie of exact money (a target won back to the cent) the
    other way, and its estimate can stand a few points off the exact value."""
    return all(round(a * 100) % 25 == 0 for a in amounts)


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


def format_table(rows, interval):
    """The sizing table as text lines."""
    lines = [f"{'base unit':>10}  {'estimate':>9}  {'95% interval':>17}  {'exact':>9}  {'eligible':>8}",
             "-" * 62]
    for row in rows:
        if row.successes is None:
            estimate = f"{row.score:8.2f}%"
            band = "not simulated"
        else:
            low, high = interval(row.successes, RUNS)
            estimate = f"{row.score:8.2f}%"
            band = f"{low:6.2f}% - {high:6.2f}%"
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


def add_options(parser: argparse.ArgumentParser) -> None:
    """The sizing options of `zizer estimate`."""
    group = parser.add_argument_group("exact value and sizing report")
    group.add_argument("--exact", action="store_true",
                       help="print the exact success percentage (fair wheel) beside each estimate")
    group.add_argument("--sizing", action="store_true",
                       help="print a table over the table's base units: estimate, 95%% interval, exact value, "
                            "eligibility and the one the search picks")
    group.add_argument("--plot", metavar="FILE.png", type=options.output_path,
                       help="write a PNG of the success probability against the base unit and, for the "
                            "picked unit, against the goal")
    group.add_argument("--progress", choices=("auto", "always", "never"), default="auto",
                       help="progress bar on stderr for estimates that take longer than a moment "
                            "(auto: when stderr is a terminal)")


def describe_exact(unit, balance, goal, max_loss):
    value, why = exact_or_reason(unit, balance, goal, max_loss)
    if value is None:
        return f"no exact value ({why})"
    note = "" if plays_exact_cents(unit, balance, goal, max_loss) else \
        " (exact cents; the simulator's floating-point ties may move its estimate)"
    return f"exact {value:.4f}% on a fair wheel{note}"


def report(args, zizer, table, interval, unit, best):
    """After the estimate and the search: the exact values, the table and the plot asked for.
    Returns the command's exit status."""
    import Rotavex

    amounts = (args.balance, args.goal, args.max_loss)
    if args.exact:
        print(f"Base unit {args.base_unit}: {describe_exact(args.base_unit, *amounts)}")
        print(f"Optimal base unit {unit}: {describe_exact(unit, *amounts)}")
    if not (args.sizing or args.plot):
        return 0
    show = args.progress == "always" or (args.progress == "auto" and sys.stderr.isatty())
    try:
        # The search's own draws: the wheel from its seed, after the first estimate.
        Rotavex.reset(seed=args.seed)
        count_successes(zizer, args.base_unit, *amounts, Progress(sys.stderr, "replaying the first estimate", RUNS, show))
        candidates = Rotavex.get_base_units(args.casino, table, args.currency)
        rows = sizing_rows(zizer, candidates, *amounts, sys.stderr, show)
    except KeyboardInterrupt:
        print("zizer estimate: interrupted", file=sys.stderr)
        return 130
    if args.sizing:
        print(f"Base units of {table} ({args.currency}), {RUNS:,} runs each:")
        for line in format_table(rows, lambda successes, runs: interval(successes * 100 / runs)):
            print(line)
    if args.plot:
        plot(rows, args.plot, balance=args.balance, goal=args.goal, max_loss=args.max_loss,
             title=f"Zizer By Ovellio on {args.casino}, {table}",
             interval=lambda successes, runs: interval(successes * 100 / runs))
        print(f"Plot written to {args.plot}")
    return 0
