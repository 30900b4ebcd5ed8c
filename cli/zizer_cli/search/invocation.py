"""One invocation of `zizer search`: its options with those of the backtests it plays,
the space, the search and holdout seeds, and the storage of its study."""

import argparse

from zizer_cli.backtest.figures import cents
from zizer_cli.backtest.runner import DEFAULT_SECONDS_PER_SPIN, Context
from zizer_cli.common import form, options
from zizer_cli.common.settings import settings_mapping
from zizer_cli.common.types import SEEDS, SEEDS_TEXT
from zizer_cli.search.space import BASE_UNIT, Space

JOURNAL = "journal.log"  # the default journal's name in --out
OBJECTIVES = {"success": ["success_percent"], "result": ["net_mean"], "both": ["success_percent", "net_mean"]}


def figures(result: dict) -> dict:
    """The figures of one backtest that the search reports: the success rate and the mean
    result per session (the casino's final balance minus the initial), each with its 95%
    interval."""
    return {"sessions": result["sessions"], "success_percent": result["success_percent"],
            "ci95": result["ci95"], "net_mean": cents(result["net"]["mean"]), "net_ci95": cents(result["net"]["ci95"])}


class Search:
    """One invocation: the options, the space, the seeds and the storage."""

    def __init__(self, args: argparse.Namespace):
        # The default settings, and the table's pace that the backtests need (the search
        # reports no durations).
        args = argparse.Namespace(**{**vars(args), "settings": None, "seconds_per_spin": DEFAULT_SECONDS_PER_SPIN})
        self.args = args
        self.context = self.backtests(args.seed, args.sessions)
        candidates = [u for u in self.context.rotavex.get_base_units(args.casino, self.context.table, args.currency)
                      if options.eligible(u, args.balance, args.goal, args.max_loss)]
        self.space = Space(form.read(), candidates, dict(args.fix), dict(args.range))
        self.search_seeds = [args.seed, args.seed + args.sessions - 1]
        self.holdout_seeds = holdout_seeds(args.seed, args.sessions, args.holdout)
        self.confirm_seeds = confirm_seeds(args.seed, args.sessions, args.holdout)
        self.objective = OBJECTIVES[args.objective]
        self.sampler_seed = args.seed if args.sampler_seed is None else args.sampler_seed
        self.url = args.storage or str(args.out / JOURNAL)
        self.contexts = {(args.seed, args.sessions): self.context}
        self.start_params = None
        if args.start is not None:  # --from: the parameters of the exploration's first trial
            self.start_params = self.space.params_of(settings_mapping(args.start, self.context.zizer),
                                                     args.base_unit)

    def identity(self) -> dict:
        a = self.args
        return {"table": {"casino": a.casino, "table": self.context.table, "currency": a.currency,
                          "placement": a.placement, "miss_rate": a.miss_rate, "late_rate": a.late_rate,
                          "spin_limit": a.spin_limit},
                "money": {"balance": a.balance, "goal": a.goal, "max_loss": a.max_loss},
                "search_seeds": self.search_seeds, "sampler_seed": self.sampler_seed, "objective": a.objective,
                "space": self.space.fingerprint()}

    def open(self, sampler=None):
        from zizer_cli.search import storage

        if self.args.storage is None:
            try:
                self.args.out.mkdir(parents=True, exist_ok=True)
            except OSError as error:
                raise storage.StorageError(f"cannot make the folder '{self.args.out}': {error}") from None
        return storage.open_study(self.url, self.identity(), ["maximize"] * len(self.objective), sampler)

    def backtests(self, seed: int, sessions: int) -> Context:
        """The backtests of `sessions` sessions from table seed `seed` (their own progress
        bar off: the search has its own)."""
        return Context(argparse.Namespace(**{**vars(self.args), "seed": seed, "sessions": sessions,
                                             "progress": "never"}))

    def part(self, settings, base_unit, seed: int, sessions: int, rows: bool = False) -> dict:
        """The native figures of the settings at `sessions` sessions from table seed `seed`,
        with the sessions' `rows` (in seed order) when asked."""
        if (seed, sessions) not in self.contexts:
            self.contexts[seed, sessions] = self.backtests(seed, sessions)
        kept = [] if rows else None
        result = self.contexts[seed, sessions].play(base_unit, settings=settings,
                                                     rows=None if kept is None else kept.extend)
        if rows:
            result["rows"] = kept
        return result

    def play(self, settings, base_unit, seed, sessions, rows=None):
        """The figures of the settings at `sessions` sessions from table seed `seed`; the
        sessions' rows are appended to the list `rows` when one is given."""
        result = self.part(settings, base_unit, seed, sessions, rows is not None)
        if rows is not None:
            rows.extend(result["rows"])
        return figures(result)


def holdout_seeds(seed: int, sessions: int, holdout: int) -> list[int]:
    """The holdout's table seeds [first, last]: right after the search seeds, or right
    before them when the seeds run out."""
    if seed + sessions + holdout <= SEEDS:
        return [seed + sessions, seed + sessions + holdout - 1]
    if seed >= holdout:
        return [seed - holdout, seed - 1]
    raise ValueError(f"no {holdout:,} table seeds outside the search seeds fit in 0 to {SEEDS_TEXT}")


def confirm_seeds(seed: int, sessions: int, holdout: int) -> list[int]:
    """The climb's confirm sessions' table seeds [first, last], as many as the search's:
    after both the search and the holdout seeds, or before them when the seeds run out."""
    blocks = [[seed, seed + sessions - 1], holdout_seeds(seed, sessions, holdout)]
    last = max(b[1] for b in blocks)
    if last + sessions < SEEDS:
        return [last + 1, last + sessions]
    first = min(b[0] for b in blocks)
    if first >= sessions:
        return [first - sessions, first - 1]
    raise ValueError(f"no {sessions:,} table seeds for the climb's confirm sessions fit in 0 to {SEEDS_TEXT} "
                     "beside the search and holdout seeds")
