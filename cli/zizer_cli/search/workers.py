"""The workers of `zizer search`: the trials queued on the study (`zizer_cli.search.queue`),
played in this process or in worker processes that share the threads, until the
exploration (`zizer_cli.search.explore`) and the climb (`zizer_cli.search.climb`) are done;
Ctrl+C; the progress line.

A worker takes the study's queued trials in the order of their numbers and tops the
exploration's queue up when none is left; once every slot is played it queues the climb's
first judge, and the judges queue the rest. A worker that finds nothing queued but trials
running elsewhere waits for them, failing and queueing again those whose heartbeat stopped
(`zizer_cli.search.storage`). Every finished trial keeps its key's figure: the same search
on one worker or on many ends with the same trials' figures and the same climb.
"""

import argparse
import contextlib
import signal
import sys
import time
import warnings

import numpy
import optuna
from optuna.exceptions import UpdateFinishedTrialError
from optuna.trial import TrialState

from zizer_cli.common import options
from zizer_cli.common.progress import Progress
from zizer_cli.common.text import minutes
from zizer_cli.search.climb import CLIMB, JUDGE, STATE, Climb, judge_key, last_judged, of_climb
from zizer_cli.search.explore import SLOT, Slots
from zizer_cli.search.invocation import Search
from zizer_cli.search.queue import ERROR, Ledger, params_of
from zizer_cli.search.rungs import RUNGS, SessionErrors, Span, rungs_of
from zizer_cli.search.storage import fail_stale, heard_from, heartbeat

POLL = 0.02  # seconds between two looks at the study while other workers play
RUNG = "rung"  # in a trial's "search" figures: the sessions it played


class Interrupted(Exception):
    """A trial given up by a stop: it fails, and the next run plays its key again."""


class Duplicate(Exception):
    """A trial whose key another trial holds: it fails at once, unplayed."""


def sampler_of(name: str, seed: int):
    if name == "random":  # the exploration's parameters are drawn when queued (`explore.Drawn`)
        return optuna.samplers.RandomSampler(seed=seed)
    if name == "nsga2":
        return optuna.samplers.NSGAIISampler(seed=seed)
    if name == "tpe-group":  # the parameters drawn together, split where the form's choices hide some
        return optuna.samplers.TPESampler(seed=seed, constant_liar=True, multivariate=True, group=True)
    return optuna.samplers.TPESampler(seed=seed, constant_liar=True)


def worker_seed(seed: int, worker: int, started: int) -> int:
    """The sampler's seed of one worker of a run of TPE or NSGA-II: the search's, apart for
    each worker and for each run of the study."""
    return int(numpy.random.SeedSequence([seed, worker, started]).generate_state(1)[0])


def climbs(search: Search) -> bool:
    """Whether the search climbs: one objective and a budget (both objectives explore only)."""
    return len(search.objective) == 1 and search.args.climb > 0


def exploration_rungs(search: Search) -> tuple[int, ...]:
    """The rungs of the exploration's trials: none for both objectives (Optuna's pruners
    take one figure)."""
    return rungs_of(search.args.sessions, RUNGS if len(search.objective) == 1 else ())


class Worker:
    """Plays the study's queued trials until the search is done (or `stopping()` says so)."""

    def __init__(self, search: Search, index: int, started: int, stopping, on_trial=None):
        """`started`: the trials the study had when this run began."""
        a = search.args
        self.search, self.stopping, self.on_trial = search, stopping, on_trial
        self.study = search.open(sampler_of(a.sampler, worker_seed(search.sampler_seed, index, started)))
        self.ledger = Ledger(self.study)
        self.rungs = exploration_rungs(search)
        self.slots = Slots(self.ledger, search.space, search.sampler_seed, a.trials, self.rungs,
                           draws=a.sampler == "random", start=search.start_params)
        self.slots.refresh()
        self.slots.total = max(a.trials, self.slots.highest + 1)
        self.climb = Climb(search, self.ledger, a.climb, self.slots.total) if climbs(search) else None

    # The loop.
    def run(self) -> None:
        while not self.stopping():
            self.slots.refresh()
            if any(self.take(t) for t in self.ledger.waiting() if self.mine(t)):
                continue
            if not self.slots.complete():
                queued = len(self.ledger.trials)
                self.slots.to_queue()
                if len(self.ledger.refresh().trials) > queued:
                    continue
            elif self.climb is None or self.climbed():
                return
            elif self.climb_to_queue():
                continue
            time.sleep(POLL)
            fail_stale(self.study)

    def climbed(self) -> bool:
        """Whether the climb has ended (its last judge's state says so)."""
        judged = last_judged(self.ledger, self.slots.total)
        return judged is not None and judged.user_attrs[STATE]["done"] is True

    def climb_to_queue(self) -> bool:
        """Queues the climb's next judge where none counts (the first, or one lost to a
        stop); True when it queued one."""
        judged = last_judged(self.ledger, self.slots.total)
        step = 0 if judged is None else judged.user_attrs[JUDGE] + 1
        if self.ledger.of(judge_key(self.slots.total, step)) is None:
            self.climb.queue_judge(step)
            return True
        return False

    def mine(self, trial) -> bool:
        """Whether a queued trial is this search's to play: the exploration's, or the
        climb's after this exploration when it climbs (one of a climb before the
        exploration grew, or of a search that climbs no more, stays queued)."""
        return SLOT in trial.user_attrs or (self.climb is not None and of_climb(trial, self.slots.total))

    # One trial.
    def take(self, frozen) -> bool:
        """Plays a queued trial here, unless another worker took it first."""
        storage = self.study._storage
        heard_from(storage, frozen._trial_id)
        try:
            if not storage.set_trial_state_values(frozen._trial_id, state=TrialState.RUNNING):
                return False
        except UpdateFinishedTrialError:
            return False
        trial = optuna.Trial(self.study, frozen._trial_id)
        frozen = self.ledger.refresh().trials[frozen.number]
        state, values = TrialState.FAIL, None
        with heartbeat(storage, frozen._trial_id):
            try:
                values = self.play(trial, frozen)
                state = TrialState.COMPLETE
            except optuna.TrialPruned:
                state = TrialState.PRUNED
            except SessionErrors as error:
                trial.set_user_attr(ERROR, str(error))
            except (Duplicate, Interrupted):
                pass
            except BaseException:
                self.study.tell(trial, state=TrialState.FAIL)
                raise
        self.study.tell(trial, values, state=state)
        if self.on_trial:
            self.on_trial()
        return True

    def play(self, trial: optuna.Trial, frozen) -> list:
        """Plays one of this search's trials (`mine`): its values, or TrialPruned."""
        attrs = frozen.user_attrs
        if self.ledger.duplicate(frozen):
            raise Duplicate
        if SLOT in attrs:
            return self.explore(trial, frozen)
        if CLIMB in attrs:
            values, stop = self.climb.neighbour(trial, frozen, self.reporter(trial))
            if stop:
                raise optuna.TrialPruned(stop)
            return values
        state = self.climb.judge(frozen, self.take, self.stopping)
        if state is None:
            raise Interrupted
        trial.set_user_attr(STATE, state)
        raise optuna.TrialPruned("a judge has no figure")

    def reporter(self, trial: optuna.Trial):
        """Reports a rung's figure; at the trial's end keeps its figures ("search")."""
        key = self.search.objective[0]

        def report(span: Span, rung: int, extra: dict, last: bool):
            if len(self.search.objective) == 1:
                trial.report(span.value(key), rung)
            if last:
                trial.set_user_attr("search", {**span.figures(), RUNG: rung, **extra})
        return report

    def explore(self, trial: optuna.Trial, frozen) -> list:
        s, a = self.search, self.search.args
        params = params_of(frozen)
        settings, unit = s.space.settings_of(params) if params else s.space.sample(trial)
        slot = frozen.user_attrs[SLOT]
        report = self.reporter(trial)
        span, done = Span(), 0
        for index, rung in enumerate(self.rungs):
            span.add(s.part(settings, unit, a.seed + done, rung - done))
            done = rung
            last = rung == self.rungs[-1]
            report(span, rung, {}, last)  # the figure first: the higher slots rank against it
            goes_on = last or self.slots.goes_on(slot, index, span.value(s.objective[0]), self.take,
                                                 self.stopping)
            if not goes_on and self.stopping():
                raise Interrupted
            if not goes_on:
                trial.set_user_attr("search", {**span.figures(), RUNG: rung})
                raise optuna.TrialPruned(f"stopped at {rung:,} sessions")
        return [span.value(name) for name in s.objective]


def work_in_process(args_dict: dict, index: int, started: int, threads: int, stop_event) -> None:
    """A worker process: plays queued trials until the search is done or the parent asks it
    to stop (it leaves Ctrl+C to its parent)."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    with quiet_optuna():
        args = argparse.Namespace(**{**args_dict, "threads": threads})
        Worker(Search(args), index, started, stop_event.is_set).run()


@contextlib.contextmanager
def quiet_optuna():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", optuna.exceptions.ExperimentalWarning)
        verbosity = optuna.logging.get_verbosity()
        optuna.logging.set_verbosity(optuna.logging.WARNING)
        try:
            yield
        finally:
            optuna.logging.set_verbosity(verbosity)


class Stop:
    """Ctrl+C: the first stops after the running trials, the second at once."""

    def __init__(self):
        self.asked = False
        self.previous = signal.signal(signal.SIGINT, self.ask)

    def ask(self, signum, frame):
        if self.asked:  # a second Ctrl+C that came before the handler was swapped
            raise KeyboardInterrupt
        self.asked = True
        signal.signal(signal.SIGINT, signal.default_int_handler)
        print("\nzizer search: stopping after the running trials (Ctrl+C again stops at once)", file=sys.stderr)

    def restore(self):
        signal.signal(signal.SIGINT, self.previous)


class Watch:
    """The progress line: the exploration's trials done, the best so far, the time left;
    then the climb's trials and step."""

    def __init__(self, search: Search, study, enabled: bool):
        self.search = search
        self.ledger = Ledger(study)
        self.slots = Slots(self.ledger, search.space, search.sampler_seed, search.args.trials, ())
        self.done_before = self.slots.refresh().count()
        self.total = max(search.args.trials, self.slots.highest + 1)
        self.started = time.monotonic()
        self.bar = Progress(sys.stderr, self.label(None, None), self.total, enabled)

    def label(self, best, left):
        best_text = "-" if best is None else f"{best:.2f}"
        left_text = "-" if left is None else minutes(left)
        return f"trials (best {best_text}, {left_text} left)"

    def update(self):
        done = self.slots.refresh().count()
        full = [t.values[0] for t in self.ledger.trials if t.state == TrialState.COMPLETE and t.values]
        best = max(full, default=None)
        if done >= self.total:
            climbed = sum(1 for t in self.ledger.trials if CLIMB in t.user_attrs and t.state.is_finished())
            self.bar.label = f"climb: {climbed:,} trials (best {'-' if best is None else f'{best:.2f}'})"
        else:
            done_now = done - self.done_before
            left = None
            if done_now > 0:
                left = (time.monotonic() - self.started) / done_now * max(0, self.total - done)
            self.bar.label = self.label(best, left)
        self.bar.update(min(done, self.total))

    def close(self):
        self.bar.close()


def run_workers(search: Search, study, stop: Stop, watch: Watch) -> None:
    """Plays the queued trials: in this process for one worker, else in worker processes
    that share the threads."""
    a = search.args
    started = len(study.get_trials(deepcopy=False))
    if a.workers == 1:
        Worker(search, 0, started, lambda: stop.asked, watch.update).run()
        return
    import multiprocessing

    context = multiprocessing.get_context("spawn")
    stop_event = context.Event()
    threads = max(1, (a.threads or options.cores()) // a.workers)
    args_dict = {**vars(a), "run": None}
    workers = [context.Process(target=work_in_process, args=(args_dict, index, started, threads, stop_event))
               for index in range(a.workers)]
    for worker in workers:
        worker.start()
    try:
        while any(worker.is_alive() for worker in workers):
            if stop.asked:
                stop_event.set()
            watch.update()
            for worker in workers:
                worker.join(0.5 / len(workers))
    except KeyboardInterrupt:
        for worker in workers:
            worker.terminate()
        raise
    finally:
        for worker in workers:
            worker.join()
