"""The workers of `zizer search`: the trials queued on the study, played in this process
or in worker processes that share the threads, until none is left; Ctrl+C; the progress
line.

The search queues the trials that make up --trials in all, one for each slot (0 to
--trials - 1) that no trial of the study holds yet, and every worker takes queued trials
until none is left, so that any number of workers (and other machines on the same
storage) finish exactly --trials trials: a worker that asks just after the last queued
trial was taken gets a trial of its own, which is pruned at once, unplayed. Searches that
start at once on one study may both queue a slot; of the trials that hold it, the one
numbered first plays it and the others are pruned unplayed, marked as its duplicates. A
worker that finds no queued trial but running ones waits for them, failing and queueing
again those whose heartbeat stopped (`zizer_cli.search.storage`); the trial queued again
keeps the slot.

The random sampler draws each of a trial's settings from the search's seed, the trial's
slot and the setting's name alone, so that the same slot gets the same settings whichever
worker, process or machine plays it: one worker and many play the same trials.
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
from zizer_cli.search.storage import SLOT, finished

DUPLICATE = "duplicate_of"  # the user attribute of a trial pruned for holding another's slot
POLL = 0.5  # seconds between two looks at the study while workers play


def sampler_of(name: str, seed: int, worker_seed: int):
    """The sampler of one worker: `seed` is the search's, `worker_seed` the worker's."""
    if name == "random":
        return SlotRandomSampler(seed)
    if name == "nsga2":
        return optuna.samplers.NSGAIISampler(seed=worker_seed)
    return optuna.samplers.TPESampler(seed=worker_seed, constant_liar=True)


def worker_seed(seed: int, worker: int, started: int) -> int:
    """The sampler's seed of one worker of a run: the search's, apart for each worker and
    for each run of the study (so that a continued study draws afresh)."""
    return int(numpy.random.SeedSequence([seed, worker, started]).generate_state(1)[0])


class SlotRandomSampler(optuna.samplers.BaseSampler):
    """Optuna's random sampler, seeded for each parameter of each trial from the search's
    seed, the trial's slot and the parameter's name: a slot's settings do not depend on
    the worker that draws them, nor on the parameters drawn before (a trial queued again
    after its worker was killed draws those that it had not drawn yet as it would have)."""

    def __init__(self, seed: int):
        self.seed = seed

    def infer_relative_search_space(self, study, trial):
        return {}

    def sample_relative(self, study, trial, search_space):
        return {}

    def sample_independent(self, study, trial, param_name, param_distribution):
        name = int.from_bytes(param_name.encode(), "little")
        seed = numpy.random.SeedSequence([self.seed, trial.user_attrs[SLOT], name]).generate_state(1)[0]
        sampler = optuna.samplers.RandomSampler(seed=int(seed))
        return sampler.sample_independent(study, trial, param_name, param_distribution)


class Worker:
    """Plays the study's queued trials until none is left (or `stopping()` says so)."""

    def __init__(self, search: Search, index: int, started: int, stopping, on_trial=None):
        """`started`: the trials the study had finished when this run began."""
        self.search, self.stopping, self.on_trial = search, stopping, on_trial
        a = search.args
        self.study = search.open(sampler_of(a.sampler, a.seed, worker_seed(a.seed, index, started)))

    def objective(self, trial):
        if SLOT not in trial.user_attrs:
            raise optuna.TrialPruned("asked after the last queued trial was taken")
        first = holders(trial.study).get(trial.user_attrs[SLOT], trial.number)
        if first != trial.number:
            trial.set_user_attr(DUPLICATE, first)
            raise optuna.TrialPruned(f"a duplicate of trial {first}, queued for the same slot")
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
            elif free_slots(self.study, self.search.args.trials):
                # A slot that no trial holds: its trial failed and is not queued again yet
                # (or its worker was killed before it queued it again).
                queue_trials(self.search, self.study)
            else:
                return


def state_counts(study) -> dict:
    counts = dict.fromkeys(TrialState, 0)
    for trial in study.get_trials(deepcopy=False):
        counts[trial.state] += 1
    return counts


def holders(study) -> dict[int, int]:
    """Every slot held, with the number of the trial that plays it: the first numbered of
    those that hold it, neither failed nor pruned as a duplicate."""
    first = {}
    for trial in study.get_trials(deepcopy=False):
        slot = trial.user_attrs.get(SLOT)
        if slot is not None and trial.state != TrialState.FAIL and DUPLICATE not in trial.user_attrs:
            first.setdefault(slot, trial.number)
    return first


def free_slots(study, trials: int) -> list[int]:
    """The slots of `trials` that no trial holds."""
    held = holders(study)
    return [slot for slot in range(trials) if slot not in held]


def queue_trials(search: Search, study) -> None:
    """Queues a trial for every slot of --trials that no trial holds, the --from file's in
    the first of them (unless the study has tried its settings already)."""
    free = free_slots(study, search.args.trials)
    if search.args.start is not None and free:
        import Zizer_By_Ovellio

        settings = settings_mapping(search.args.start, Zizer_By_Ovellio)
        params = search.space.params_of(settings, search.args.base_unit)
        if not any(t.system_attrs.get("fixed_params", t.params) == params for t in study.get_trials(deepcopy=False)):
            study.enqueue_trial(params, user_attrs={SLOT: free.pop(0), "from": str(search.args.start)})
    for slot in free:
        study.enqueue_trial({}, user_attrs={SLOT: slot})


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
