"""The exploration: --trials trials of settings drawn at random, played in rungs
(`zizer_cli.search.rungs`), the hopeless ones stopped early by successive halving.

Its figures do not depend on the number of workers nor on the order in which they play:

- Trial K of the exploration ("slot K") draws its parameters from the search's seed and K
  alone (Optuna's RandomSampler seeded with both), when it is queued; a trial queued again
  (after its worker's death) keeps its slot and its parameters.
- The halving is Optuna's SuccessiveHalvingPruner's rule (at a rung, a trial goes on when
  fewer than one in REDUCTION of the trials at that rung are above it, the first trials
  always), with the trials at a rung taken in the order of their slots: slot K is ranked
  against itself and the lower slots that reached the rung, once each of them has been
  decided there. With one worker playing the slots in order this is Optuna's pruner
  exactly; with several, a trial that reaches a rung before a lower slot waits for it (and
  plays it itself when it is queued, not running), so the decisions are the same.
- The queue is topped up as the workers need (QUEUE_AHEAD slots ahead), never all at
  once: a search of 10**8 trials starts at once, and a stop leaves no queue behind.
"""

from __future__ import annotations

import bisect
import time

import numpy
import optuna

from zizer_cli.search.queue import ERROR, Ledger, queue
from zizer_cli.search.rungs import REDUCTION
from zizer_cli.search.space import Space
from zizer_cli.search.storage import fail_stale

SLOT = "slot"  # the user attribute: the exploration trial's slot
QUEUE_AHEAD = 8  # slots queued ahead of those taken
WAIT = 0.005  # seconds between two looks at the study while a lower slot plays elsewhere


def slot_key(slot: int) -> str:
    return f"{SLOT} {slot}"


class Drawn:
    """A stand-in trial that draws each parameter uniformly (as Optuna's RandomSampler
    does: every value of a menu, every whole number of a field alike) from a generator
    seeded by the search's seed and the slot: the parameters of slot K are the same
    whoever draws them."""

    def __init__(self, seed: int, slot: int):
        self.rng = numpy.random.default_rng(numpy.random.SeedSequence([seed, slot]))
        self.params: dict = {}

    def suggest_int(self, name: str, low: int, high: int) -> int:
        self.params[name] = int(self.rng.integers(low, high, endpoint=True))
        return self.params[name]

    def suggest_categorical(self, name: str, choices):
        self.params[name] = choices[int(self.rng.integers(len(choices)))]
        return self.params[name]


def drawn_params(space: Space, seed: int, slot: int) -> dict:
    drawn = Drawn(seed, slot)
    space.sample(drawn)
    return drawn.params


class Slots:
    """The exploration's slots as this process knows them: which are queued, which are
    decided at each rung (and with which figure)."""

    def __init__(self, ledger: Ledger, space: Space, seed: int, total: int, rungs: tuple[int, ...],
                 draws: bool = True, start: dict | None = None):
        """`total`: the slots of the exploration; `rungs`: the steps its trials report at;
        `draws`: whether the slots' parameters are drawn when queued (else the study's
        sampler draws them in the trial); `start`: the parameters of slot 0 (--from)."""
        self.ledger, self.space, self.seed, self.total, self.rungs = ledger, space, seed, total, rungs
        self.draws, self.start = draws, start
        self.highest = -1  # the highest slot queued
        self.seen = 0  # trials looked at for their slot
        # At each rung: how many of the lowest slots are decided there, and the sorted
        # figures of those of them that reached it.
        self.decided = [0] * len(rungs)
        self.reached: list[list[float]] = [[] for _ in rungs]
        self.finished = 0  # how many of the lowest slots have finished

    def refresh(self) -> Slots:
        self.ledger.refresh()
        for trial in self.ledger.trials[self.seen:]:
            self.highest = max(self.highest, trial.user_attrs.get(SLOT, -1))
        self.seen = len(self.ledger.trials)
        while self.finished <= self.highest and self.ledger.done(slot_key(self.finished)):
            self.finished += 1
        return self

    def count(self) -> int:
        """The exploration's finished trials (pruned and failed ones included)."""
        return self.finished + sum(1 for k in range(self.finished + 1, self.highest + 1)
                                   if self.ledger.done(slot_key(k)))

    def complete(self) -> bool:
        return self.finished >= self.total

    def to_queue(self) -> None:
        """Queues the slots lost (every trial of theirs simply failed) and the next ones,
        up to QUEUE_AHEAD waiting."""
        study = self.ledger.study
        waiting = sum(1 for t in self.ledger.waiting() if SLOT in t.user_attrs)
        lost = [k for k in range(self.finished, self.highest + 1) if self.ledger.of(slot_key(k)) is None]
        fresh = range(self.highest + 1, min(self.total, self.highest + 1 + max(0, QUEUE_AHEAD - waiting)))
        for k in [*lost, *fresh]:
            params = self.start if k == 0 and self.start is not None else \
                drawn_params(self.space, self.seed, k) if self.draws else {}
            queue(study, slot_key(k), params, {SLOT: k})

    def state(self, slot: int, rung: int):
        """The slot's figure at the rung; None when it finished below it; ... (Ellipsis)
        while it is undecided there."""
        trial = self.ledger.of(slot_key(slot))
        if trial is None:
            return ...
        value = trial.intermediate_values.get(self.rungs[rung])
        if value is not None:
            return value
        if trial.state in (optuna.trial.TrialState.COMPLETE, optuna.trial.TrialState.PRUNED) or \
                ERROR in trial.user_attrs:
            return None
        return ...

    def goes_on(self, slot: int, rung: int, value: float, play, stopping) -> bool:
        """Whether slot `slot`, at `value` on rung `rung`, goes on to the next rung: once
        every lower slot is decided there. `play(trial)` plays a lower slot's queued trial
        here; `stopping()` gives up the wait (the answer is then False)."""
        while True:
            ranked, lower = self.lower(slot, rung)
            if ranked:
                break
            if stopping():
                return False
            waiting = lower
            if waiting is None:
                self.to_queue()
            elif waiting.state == optuna.trial.TrialState.WAITING:
                play(waiting)
            else:
                time.sleep(WAIT)
                fail_stale(self.ledger.study)
            self.refresh()
        reached, extra = lower
        above = len(reached) - bisect.bisect_right(reached, value) + sum(1 for v in extra if v > value)
        return above < max(1, (len(reached) + len(extra) + 1) // REDUCTION)

    def lower(self, slot: int, rung: int):
        """(True, (the figures at the rung of the slots below `slot` that reached it: a
        sorted list and a list of the rest)), or (False, the trial that counts of the first
        lower slot undecided there, or None when it has none)."""
        if slot < self.decided[rung]:  # a slot played out of order: ranked afresh
            values = [self.state(k, rung) for k in range(slot)]
            return True, (sorted(v for v in values if v is not None), [])
        extra = []
        for k in range(self.decided[rung], slot):
            state = self.state(k, rung)
            if state is ...:
                return False, self.ledger.of(slot_key(k))
            if k == self.decided[rung]:
                self.decided[rung] += 1
                if state is not None:
                    bisect.insort(self.reached[rung], state)
            elif state is not None:
                extra.append(state)
        return True, (self.reached[rung], extra)
