"""The workers of `zizer search`: the trials queued on the study, played in this process
or in worker processes that share the threads, until none is left; Ctrl+C; the progress
line.

The search queues the trials that make up --trials in all, and every worker takes queued
trials until none is left, so that any number of workers (and other machines on the
same storage) finish exactly --trials trials: a worker that asks just after the last
queued trial was taken gets a trial of its own, which is pruned at once, unplayed. A
worker that finds no queued trial but running ones waits for them, failing and queueing
again those whose heartbeat stopped (`zizer_cli.search.storage`).
"""

import argparse
import contextlib
import signal
import sys
import time
import warnings

import numpy
import optuna
from optuna.trial import TrialState

from zizer_cli.common import options
from zizer_cli.common.progress import Progress
from zizer_cli.common.settings import settings_mapping
from zizer_cli.common.text import minutes
from zizer_cli.search.invocation import Search
from zizer_cli.search.space import BASE_UNIT
from zizer_cli.search.storage import finished

QUEUED = "queued"  # the user attribute of a trial that the search queued
POLL = 0.5  # seconds between two looks at the study while workers play


def sampler_of(name: str, seed: int):
    if name == "random":
        return optuna.samplers.RandomSampler(seed=seed)
    if name == "nsga2":
        return optuna.samplers.NSGAIISampler(seed=seed)
    return optuna.samplers.TPESampler(seed=seed, constant_liar=True)


def worker_seed(seed: int, worker: int, started: int) -> int:
    """The sampler's seed of one worker of a run: the search's, apart for each worker and
    for each run of the study (so that a continued study draws afresh)."""
    return int(numpy.random.SeedSequence([seed, worker, started]).generate_state(1)[0])


class Worker:
    """Plays the study's queued trials until none is left (or `stopping()` says so)."""

    def __init__(self, search: Search, index: int, started: int, stopping, on_trial=None):
        """`started`: the trials the study had finished when this run began."""
        self.search, self.stopping, self.on_trial = search, stopping, on_trial
        self.study = search.open(sampler_of(search.args.sampler, worker_seed(search.args.seed, index, started)))

    def objective(self, trial):
        if not trial.user_attrs.get(QUEUED):
            raise optuna.TrialPruned("asked after the last queued trial was taken")
        s = self.search
        settings, base_unit = s.space.sample(trial)
        found = s.play(settings, base_unit, s.args.seed, s.args.sessions)
        trial.set_user_attr("settings", settings)
        trial.set_user_attr(BASE_UNIT, base_unit)
        trial.set_user_attr("search", found)
        return [found[name] for name in s.objective]

    def after_trial(self, study, trial):
        if self.on_trial:
            self.on_trial()
        if self.stopping() or not study.get_trials(deepcopy=False, states=(TrialState.WAITING,)):
            study.stop()

    def run(self):
        while not self.stopping():
            counts = state_counts(self.study)
            if counts[TrialState.WAITING]:
                self.study.optimize(self.objective, callbacks=[self.after_trial], gc_after_trial=False)
            elif counts[TrialState.RUNNING]:  # another worker's, or a killed worker's
                time.sleep(POLL)
                optuna.storages.fail_stale_trials(self.study)
            else:
                return


def state_counts(study) -> dict:
    counts = dict.fromkeys(TrialState, 0)
    for trial in study.get_trials(deepcopy=False):
        counts[trial.state] += 1
    return counts


def queue_trials(search: Search, study) -> None:
    """Queues the trials that make up --trials in all, the --from file's first (unless the
    study has it already)."""
    def taken():
        counts = state_counts(study)
        return counts[TrialState.COMPLETE] + counts[TrialState.RUNNING] + counts[TrialState.WAITING]

    if search.args.start is not None:
        import Zizer_By_Ovellio

        settings = settings_mapping(search.args.start, Zizer_By_Ovellio)
        params = search.space.params_of(settings, search.args.base_unit)
        if taken() < search.args.trials:
            study.enqueue_trial(params, user_attrs={QUEUED: True, "from": str(search.args.start)},
                                skip_if_exists=True)
    for _ in range(search.args.trials - taken()):
        study.enqueue_trial({}, user_attrs={QUEUED: True})


def work_in_process(args_dict: dict, index: int, started: int, threads: int, stop_event) -> None:
    """A worker process: plays queued trials until none is left or the parent asks it to stop
    (it leaves Ctrl+C to its parent)."""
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
        self.asked = True
        signal.signal(signal.SIGINT, signal.default_int_handler)
        print("\nzizer search: stopping after the running trials (Ctrl+C again stops at once)", file=sys.stderr)

    def restore(self):
        signal.signal(signal.SIGINT, self.previous)


class Watch:
    """The progress line: trials done, the best so far, the time left."""

    def __init__(self, search: Search, study, enabled: bool):
        self.search, self.study = search, study
        self.total = search.args.trials
        self.done_before = len(finished(study))
        self.started = time.monotonic()
        self.bar = Progress(sys.stderr, self.label(None, None), self.total, enabled)

    def label(self, best, left):
        best_text = "-" if best is None else f"{best:.2f}"
        left_text = "-" if left is None else minutes(left)
        return f"trials (best {best_text}, {left_text} left)"

    def update(self):
        trials = finished(self.study)
        best = max((t.values[0] for t in trials), default=None)
        done_now = len(trials) - self.done_before
        left = None
        if done_now > 0:
            left = (time.monotonic() - self.started) / done_now * max(0, self.total - len(trials))
        self.bar.label = self.label(best, left)
        self.bar.update(min(len(trials), self.total))

    def close(self):
        self.bar.close()


def run_workers(search: Search, study, stop: Stop, watch: Watch) -> None:
    """Plays the queued trials: in this process for one worker, else in worker processes
    that share the threads."""
    a = search.args
    started = len(study.get_trials(deepcopy=False, states=(TrialState.COMPLETE, TrialState.FAIL, TrialState.PRUNED)))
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
                worker.join(POLL / len(workers))
    except KeyboardInterrupt:
        for worker in workers:
            worker.terminate()
        raise
    finally:
        for worker in workers:
            worker.join()
