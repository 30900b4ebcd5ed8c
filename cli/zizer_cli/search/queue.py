"""The study's queue: every trial the search plays is queued on the study under a key (its
user attribute KEY) that says what it is, so that any number of workers, here or on other
machines, play each exactly once and the study's figures do not depend on which worker
played what, nor when:

- "slot K": the exploration's K-th trial (its parameters drawn from the search's seed and K);
- "climb S P N": the N-th neighbour of the climb's path P at its step S;
- "judge S": the climb's step S judged, and the next one queued.

A key can be queued twice (two workers that top the queue up at once, a trial queued again
after its worker's death): of a key's trials, the one that counts is the first (by number)
that did not simply fail; a worker that takes any other of them ends it as failed at once,
unplayed (`Ledger.duplicate`). A trial that failed because its sessions ended by errors
(user attribute ERROR) has counted: its key is done, without a figure.
"""

from __future__ import annotations

import optuna
from optuna.trial import FrozenTrial, TrialState

KEY = "key"
PARAMS = "params"  # a queued trial's parameters (a user attribute: without their distributions, small)
ERROR = "error"  # a trial whose sessions ended by an error: the reason
FINAL = (TrialState.COMPLETE, TrialState.PRUNED, TrialState.FAIL)


def counts(trial: FrozenTrial) -> bool:
    """Whether the trial can be its key's: any but one that simply failed (a duplicate, a
    worker's death, an interruption)."""
    return trial.state != TrialState.FAIL or ERROR in trial.user_attrs


class Ledger:
    """The study's trials by key, as this process last read them. Trial numbers index the
    study's list of trials."""

    def __init__(self, study: optuna.Study):
        self.study = study
        self.trials: list[FrozenTrial] = []
        self.keys: dict[str, list[int]] = {}
        self.indexed = 0

    def refresh(self) -> Ledger:
        self.trials = self.study.get_trials(deepcopy=False)
        for trial in self.trials[self.indexed:]:
            key = trial.user_attrs.get(KEY)
            if key is not None:
                self.keys.setdefault(key, []).append(trial.number)
        self.indexed = len(self.trials)
        return self

    def of(self, key: str) -> FrozenTrial | None:
        """The key's trial that counts (None: none queued, or every one simply failed)."""
        for number in self.keys.get(key, ()):
            if counts(self.trials[number]):
                return self.trials[number]
        return None

    def done(self, key: str) -> FrozenTrial | None:
        """The key's trial that counts, once it is finished."""
        trial = self.of(key)
        return trial if trial is not None and trial.state in FINAL else None

    def duplicate(self, trial: FrozenTrial) -> bool:
        """Whether a trial just taken is not its key's (another counts)."""
        first = self.of(trial.user_attrs[KEY])
        return first is not None and first.number != trial.number

    def waiting(self) -> list[FrozenTrial]:
        return [t for t in self.trials if t.state == TrialState.WAITING]

    def running(self) -> list[FrozenTrial]:
        return [t for t in self.trials if t.state == TrialState.RUNNING]


def params_of(trial: FrozenTrial) -> dict:
    """A trial's parameters: those it was queued with, or those the study's sampler drew."""
    return trial.user_attrs.get(PARAMS) or trial.params


def queue(study: optuna.Study, key: str, params: dict, attrs: dict) -> None:
    """Queues a trial with its parameters (one write; the street groups' distributions
    would take some twenty kilobytes a trial)."""
    study.add_trial(optuna.trial.create_trial(state=TrialState.WAITING,
                                              user_attrs={KEY: key, **({PARAMS: params} if params else {}), **attrs}))
