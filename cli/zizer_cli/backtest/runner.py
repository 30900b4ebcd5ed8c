"""The backtests of one invocation, played natively: the sessions at one base unit with
the figures that follow from them, the fixed model's figures for the same money, and the
sweep over the table's candidate base units. The search plays its trials through it too.
"""

import argparse
import contextlib
import io
import sys
import time

from zizer_cli import native
from zizer_cli.backtest import figures
from zizer_cli.common import options, standin_path
from zizer_cli.common.progress import Progress, wanted
from zizer_cli.common.settings import settings_mapping
from zizer_cli.estimate.model import exact_or_reason

# A row of --per-session: the native rows' columns up to casino_balance (the rest serve the
# checks of the wheel's law). final_balance is the strategy's tracked balance, casino_balance
# the casino's (with any chips left on the layout counted back).
ROW_COLUMNS = native.ROW_COLUMNS[:native.ROW_COLUMNS.index("casino_balance") + 1]
# A live table's usual round, from one opening of the bets to the next.
DEFAULT_SECONDS_PER_SPIN = 45.0


class Context:
    """What every backtest of one invocation shares: the options, the table, the modules
    and the settings mapping."""

    def __init__(self, args: argparse.Namespace):
        standin_path.activate()
        import Rotavex
        import Zizer_By_Ovellio

        self.args, self.rotavex, self.zizer, self.native = args, Rotavex, Zizer_By_Ovellio, native
        self.table = options.table_of(args)
        self.settings = settings_mapping(args.settings, Zizer_By_Ovellio)
        self.threads = args.threads or options.cores()
        self.show_progress = wanted(args.progress)

    def play(self, base_unit, *, settings=None, rows=None, histograms=False, label="sessions"):
        """Plays the sessions at one base unit, with the settings mapping `settings` (default:
        the invocation's): the native figures with the derived ones.
        `rows`: called with the rows of the sessions, a list at a time, in seed order."""
        a = self.args
        progress = Progress(sys.stderr, label, a.sessions, self.show_progress)
        started = time.perf_counter()
        try:
            result = self.native.backtest(
                self.settings if settings is None else settings, a.casino, self.table, a.currency,
                base_unit, a.balance, a.goal, a.max_loss, placement=a.placement, sessions=a.sessions, seed=a.seed,
                threads=self.threads, miss_rate=a.miss_rate, late_rate=a.late_rate, spin_limit=a.spin_limit,
                progress=lambda played, total: progress.update(played), rows=rows or False,
                histograms=histograms)
        finally:
            progress.close()
        result["seconds"] = time.perf_counter() - started
        return figures.derive(result, a.seconds_per_spin)

    @contextlib.contextmanager
    def estimate_wheel(self):
        """The module's estimates as `zizer estimate` asks them: from the wheel of the
        invocation's seed, the module's messages left out."""
        self.rotavex.reset(seed=self.args.seed)
        with contextlib.redirect_stdout(io.StringIO()):
            yield

    def model(self, base_unit):
        """The fixed model for the same money: the module's percentage, as `zizer estimate`
        draws it, and its exact value; each None with the reason where it has none."""
        a = self.args
        with self.estimate_wheel():
            try:
                percent, why = self.zizer.Zizer_By_Ovellio_Percentage(base_unit, a.balance, a.goal, a.max_loss), None
            except ValueError as refused:
                percent, why = None, str(refused)
        exact, why_not_exact = exact_or_reason(base_unit, a.balance, a.goal, a.max_loss)
        return {"model_percent": percent, "model_refused": why, "exact_percent": exact,
                "exact_refused": why_not_exact}

    def model_pick(self):
        """Zizer_By_Ovellio_Optimal_Base_Unit as `zizer estimate` asks it: after the estimate
        of the base unit, on the same wheel."""
        a = self.args
        with self.estimate_wheel():
            try:
                self.zizer.Zizer_By_Ovellio_Percentage(a.base_unit, a.balance, a.goal, a.max_loss)
                unit, percent = self.zizer.Zizer_By_Ovellio_Optimal_Base_Unit(
                    a.casino, self.table, a.currency, a.balance, a.goal, a.max_loss)
            except ValueError:
                return None
        return {"base_unit": unit, "percent": percent}

    def sweep(self):
        """The table's candidate base units as played: one backtest per eligible unit (the
        search's own test: not above the goal, the balance and the loss limit)."""
        a = self.args
        candidates = self.rotavex.get_base_units(a.casino, self.table, a.currency)
        points = []
        for unit in candidates:
            eligible = options.eligible(unit, a.balance, a.goal, a.max_loss)
            point = {"base_unit": unit, "eligible": eligible, "success_percent": None, "ci95": None,
                     "errors": None, "net_mean": None, "net_ci95": None}
            if eligible:
                played = self.play(unit, label=f"base unit {unit}")
                point.update(success_percent=played["success_percent"], ci95=played["ci95"],
                             errors=played["errors"], net_mean=played["net"]["mean"],
                             net_ci95=played["net"]["ci95"])
            point.update(exact_percent=exact_or_reason(unit, a.balance, a.goal, a.max_loss)[0])
            points.append(point)
        scores = [p["success_percent"] or 0.0 for p in points]
        best = points[scores.index(max(scores))] if points else None
        return {"points": points, "best": best and {"base_unit": best["base_unit"],
                                                    "percent": best["success_percent"] or 0.0},
                "model_pick": self.model_pick()}
