"""The climb after the exploration: from the best --starts distinct settings that the
exploration played in full, one setting at a time, the neighbours of each point (every
other value of one parameter that the form shows for its choices, the base unit among
them) are queued on the study, so that every worker on the storage plays the climb as it
plays the exploration.

- The parameters are stepped in turn, those with the fewest values first (the street
  groups last: a neighbour there changes one of the group's menus, as a player would),
  then a blend (one part of the form as another path has it: the first fields, or a
  recovery's section), over and over; a path ends when a whole cycle of them moved it nowhere,
  and all end at --climb trials. A menu choice that shows fields the point lacks takes for
  them the values of the best trial of the exploration that has them, or the form's.
- A neighbour plays the search sessions in rungs (`rungs.CLIMB_RUNGS`), compared session
  for session with its start on the same sessions; it stops at a rung below the last when
  its gain is not at least one standard error above 0, or when it played exactly its
  start's sessions (a choice these settings never reach).
- A neighbour replaces its start only when its gain on all the search sessions is beyond
  chance (its paired 95% interval lies above 0) and when the gain holds on the confirm
  sessions, which neither the exploration nor the holdout plays (their interval at
  CONFIRM_Z standard errors above 0); the largest gains are tried first, up to TRIES.
- Each step ends with a judge, queued after its neighbours (key "judge J", the J-th):
  whichever worker takes it waits for them, decides the moves, queues the next step with
  the next judge, and keeps the climb's state in its user attribute STATE. Every decision reads session figures only,
  so the climb ends at the same settings whatever the number of workers.
- When every path has ended, the pick is the end with the best figure over the search and
  the confirm sessions together.
"""

from __future__ import annotations

import copy
import time

import optuna
from optuna.trial import TrialState

from zizer_cli.common.settings import FORM
from zizer_cli.common.statistics import Z_95, paired_difference
from zizer_cli.search.explore import SLOT
from zizer_cli.search.queue import KEY, Ledger, params_of, queue
from zizer_cli.search.rungs import CLIMB_RUNGS, SessionErrors, Span, rungs_of
from zizer_cli.search.nearby import BLEND, blends, cycle, neighbours
from zizer_cli.search.space import Space, SpaceError
from zizer_cli.search.storage import fail_stale

TRIES = 3  # the neighbours beyond chance that a step confirms at most, largest gain first
CONFIRM_Z = 2.576  # the standard errors above 0 that a gain must lie on the confirm sessions (99%)
GOES_ON_Z = 1.0  # the standard errors above 0 that a neighbour's gain must lie at a rung below the last
CLIMB = "climb"  # a neighbour's user attribute: where it stands in the climb
JUDGE = "judge"  # a judge's user attribute: its step
STATE = "climb_state"  # a judge's user attribute: the climb's state after it
WAIT = 0.005  # seconds between two looks at the study while neighbours play elsewhere


def neighbour_key(explored: int, step: int, index: int) -> str:
    """The key of a neighbour of the climb after an exploration of `explored` trials (a
    continued search that explores further climbs again)."""
    return f"{CLIMB} {explored} {step} {index}"


def judge_key(explored: int, number: int) -> str:
    return f"{JUDGE} {explored} {number}"


def hopeless(gain: dict) -> bool:
    """Whether a gain at a rung below the last stops the neighbour: not one standard error
    above 0, or no session played otherwise than by its start."""
    error = (gain["ci95"][1] - gain["points"]) / Z_95
    return error == 0 or gain["points"] - GOES_ON_Z * error < 0


def gain_of(values: list, start: list, z: float = Z_95) -> dict:
    points, interval = paired_difference(values, start, z)
    return {"points": points, "ci95": interval, "sessions": min(len(values), len(start))}


def of_climb(trial, explored: int) -> bool:
    """Whether a trial is a neighbour or a judge of the climb after an exploration of
    `explored` trials."""
    words = trial.user_attrs.get(KEY, "").split()
    return words[:1] in ([CLIMB], [JUDGE]) and words[1:2] == [str(explored)]


def last_judged(ledger: Ledger, explored: int):
    """The latest judge of the climb after an exploration of `explored` trials that has
    judged its step (None: none yet)."""
    prefix = judge_key(explored, "")
    steps = sorted((int(key[len(prefix):]) for key in ledger.keys if key.startswith(prefix)), reverse=True)
    for step in steps:
        judge = ledger.done(judge_key(explored, step))
        if judge is not None and STATE in judge.user_attrs:
            return judge
    return None


class Climb:
    """The climb of one search in one process: its plays of the starts (kept, for the
    neighbours and the judges of this process) and its steps."""

    def __init__(self, search, ledger: Ledger, budget: int, explored: int):
        """`explored`: the exploration's trials, from which it climbs."""
        self.search, self.ledger, self.budget, self.explored_total = search, ledger, budget, explored
        self.space: Space = search.space
        self.key = search.objective[0]
        self.names = cycle(self.space)
        self.played: dict[tuple[int, str], list] = {}
        self.fallbacks: list[dict] | None = None

    # The plays, kept by trial number and sessions.
    def confirmed(self, number: int) -> list | None:
        """A trial's per-session values on the confirm sessions (None: some ended by an
        error there)."""
        try:
            return self.values(number, "confirm")
        except SessionErrors:
            return None

    def values(self, number: int, where: str) -> list:
        """A trial's per-session values on the search ("search") or confirm ("confirm")
        sessions. Raises SessionErrors."""
        if (number, where) not in self.played:
            s = self.search
            first, last = (s.search_seeds if where == "search" else s.confirm_seeds)
            settings, unit = self.space.settings_of(params_of(self.ledger.trials[number]))
            span = Span(self.key, s.args.balance)
            span.add(s.part(settings, unit, first, last - first + 1, rows=True))
            self.played[number, where] = span.values
        return self.played[number, where]

    def explored(self) -> list:
        """The exploration's trials played in full, best first (ties: the lower slot)."""
        full = [t for t in self.ledger.trials if t.state == TrialState.COMPLETE
                and t.user_attrs.get(SLOT, self.explored_total) < self.explored_total]
        return sorted(full, key=lambda t: (-t.values[0], t.user_attrs[SLOT]))

    def donors(self) -> list[dict]:
        """Where a neighbour takes the fields it shows that its point lacks: the
        exploration's trials played in full, best first, then the form's defaults, then
        each parameter's first value."""
        if self.fallbacks is None:
            try:  # the form's defaults, where the space holds them (--fix and --range may not)
                default = self.space.params_of(FORM, self.search.args.base_unit)
            except SpaceError:
                default = {}
            firsts = {c.param: c.keys()[0] for c in self.space.sampled}
            self.fallbacks = [params_of(t) for t in self.explored()] + [default, firsts]
        return self.fallbacks

    # The state: what the judges keep.
    def begin(self) -> dict:
        """The climb's state before its first step: a path from each of the best distinct
        settings of the exploration."""
        paths, seen = [], []
        for trial in self.explored():
            params = params_of(trial)
            if params not in seen:
                seen.append(params)
                paths.append({"start": trial.number, "trial": trial.number, "params": params,
                              "value": trial.values[0], "moves": [], "refused": 0, "quiet": 0,
                              "last": None, "done": None})
            if len(paths) == self.search.args.starts:
                break
        return {"step": 0, "queued": 0, "paths": paths, "done": None, "pick": None}

    def step_neighbours(self, state: dict) -> list[tuple[int, object, dict]]:
        """(path, value, parameters) of the neighbours of the state's step, in order."""
        param = self.names[(state["step"] - 1) % len(self.names)]
        found = []
        for index, path in enumerate(state["paths"]):
            if path["done"] is None and path["last"] != param:
                visited = [path["params"]] + [m["params"] for m in path["moves"]]
                near = blends(self.space, state["paths"], index, self.donors(), visited) if param == BLEND else \
                    neighbours(self.space, path["params"], param, self.donors(), visited)
                found += [(index, key, q) for key, q in near]
        return found

    def advance(self, state: dict) -> tuple[dict, list]:
        """The state at the next step that has neighbours (a path quiet a whole cycle ends;
        at the budget every path ends), with those neighbours; none when the climb ended."""
        while True:
            active = [p for p in state["paths"] if p["done"] is None]
            for path in active:
                if path["quiet"] >= len(self.names):
                    path["done"] = "a whole cycle of the parameters moved it nowhere"
            if not [p for p in state["paths"] if p["done"] is None]:
                return self.finish(state), []
            state = {**state, "step": state["step"] + 1}
            found = self.step_neighbours(state)
            if state["queued"] + len(found) > self.budget:
                for path in state["paths"]:
                    path["done"] = path["done"] or f"the climb's budget of {self.budget:,} trials"
                return self.finish(state), []
            if found:
                return {**state, "queued": state["queued"] + len(found)}, found
            for path in state["paths"]:  # a step with nothing to try moves nothing
                if path["done"] is None:
                    path["quiet"] += 1

    def finish(self, state: dict) -> dict:
        """The ended climb with its pick: the end with the best figure over the search and
        confirm sessions together (ties: the first path)."""
        best = None
        for path in state["paths"]:
            both = self.values(path["trial"], "search") + (self.confirmed(path["trial"]) or [])
            figure = sum(both) / len(both)
            if best is None or figure > best["value"]:
                best = {"trial": path["trial"], "value": figure, "sessions": len(both)}
        return {**state, "done": True, "pick": best}

    def queue_step(self, state: dict, found: list, judge: int) -> None:
        """Queues the neighbours of the state's step, then the judge after `judge`."""
        for index, entry in enumerate(found):
            self.queue_neighbour(state, index, entry)
        self.queue_judge(judge + 1)

    def queue_neighbour(self, state: dict, index: int, entry: tuple) -> None:
        path, key, params = entry
        queue(self.ledger.study, neighbour_key(self.explored_total, state["step"], index), params,
              {CLIMB: {"step": state["step"], "path": path, "from": state["paths"][path]["trial"], "index": index,
                       "param": self.names[(state["step"] - 1) % len(self.names)], "value": key}})

    def queue_judge(self, step: int) -> None:
        queue(self.ledger.study, judge_key(self.explored_total, step), {}, {JUDGE: step})

    def state_before(self, judge: int, stopping) -> dict | None:
        """The state that the judge `judge` starts from, once the judge before it has ended
        (None: it was lost, or queued again after its worker's death, and is to be played
        first; or a stop came first)."""
        if judge == 0:
            return self.begin()
        while True:
            previous = self.ledger.refresh().of(judge_key(self.explored_total, judge - 1))
            if previous is None or previous.state == TrialState.WAITING or stopping():
                return None
            if previous.state.is_finished():
                return copy.deepcopy(previous.user_attrs.get(STATE))
            time.sleep(WAIT)
            fail_stale(self.ledger.study)

    # The trials.
    def neighbour(self, trial: optuna.Trial, frozen, report) -> tuple[list, str | None]:
        """Plays a neighbour against its start: (its values, why it stopped or None);
        `report(span, rung, extra, last)` reports each rung (and the figures at the last)."""
        s = self.search
        c = frozen.user_attrs[CLIMB]
        settings, unit = self.space.settings_of(params_of(frozen))
        start = self.values(c["from"], "search")
        span, done, stop = Span(self.key, s.args.balance), 0, None
        rungs = rungs_of(s.args.sessions, CLIMB_RUNGS)
        for rung in rungs:
            span.add(s.part(settings, unit, s.args.seed + done, rung - done, rows=True))
            done = rung
            gain = gain_of(span.values, start)
            if rung != rungs[-1] and hopeless(gain):
                stop = f"no gain at {rung:,} sessions"
            report(span, rung, {"gain": {"points": gain["points"], "ci95": gain["ci95"]}},
                   last=stop is not None or rung == rungs[-1])
            if stop:
                break
        return [span.value(self.key)], stop

    def judge(self, frozen, play, stopping) -> dict | None:
        """Judges the step of a judge trial and queues the next: the new state (None when
        stopped while waiting for the step's neighbours)."""
        judge = frozen.user_attrs[JUDGE]
        state = self.state_before(judge, stopping)
        if state is None:  # the judge before it was lost: it comes first
            return None
        if judge == 0:
            state, found = self.advance(state)
        else:
            trials = self.wait(state, play, stopping)
            if trials is None:
                return None
            state, found = self.advance(self.decide(state, trials))
        if found:
            self.queue_step(state, found, judge)
        return state

    def wait(self, state: dict, play, stopping) -> list | None:
        """The step's neighbours, once every one is finished (those queued and not running
        are played here; those lost are queued again)."""
        found = self.step_neighbours(state)
        while True:
            self.ledger.refresh()
            trials = [self.ledger.done(neighbour_key(self.explored_total, state["step"], i)) for i in range(len(found))]
            missing = [i for i, t in enumerate(trials) if t is None]
            if not missing:
                return trials
            if stopping():
                return None
            i = missing[0]
            trial = self.ledger.of(neighbour_key(self.explored_total, state["step"], i))
            if trial is None:
                self.queue_neighbour(state, i, found[i])
            elif trial.state == TrialState.WAITING:
                play(trial)
            else:
                time.sleep(WAIT)
                fail_stale(self.ledger.study)

    def decide(self, state: dict, trials: list) -> dict:
        """Moves each path to its best confirmed neighbour of the step."""
        state = {**state, "paths": [dict(p) for p in state["paths"]]}
        param = self.names[(state["step"] - 1) % len(self.names)]
        for index, path in enumerate(state["paths"]):
            if path["done"] is not None:
                continue
            mine = [t for t in trials if t.user_attrs[CLIMB]["path"] == index and t.state == TrialState.COMPLETE]
            beyond = sorted((t for t in mine if t.user_attrs["search"]["gain"]["ci95"][0] > 0),
                            key=lambda t: (-t.user_attrs["search"]["gain"]["points"], t.user_attrs[CLIMB]["index"]))
            moved = False
            start = self.confirmed(path["trial"])
            for trial in beyond[:TRIES]:
                mine_there = self.confirmed(trial.number)
                check = None if start is None or mine_there is None else gain_of(mine_there, start, CONFIRM_Z)
                if check is None or check["ci95"][0] <= 0:
                    path["refused"] += 1
                    continue
                gain = trial.user_attrs["search"]["gain"]
                path["moves"] = [*path["moves"], {
                    "trial": trial.number, "param": param, "value": trial.user_attrs[CLIMB]["value"],
                    "params": params_of(trial), "search": trial.values[0], "gain": gain,
                    "confirm": {"points": check["points"], "ci": check["ci95"], "z": CONFIRM_Z}}]
                path.update(trial=trial.number, params=params_of(trial), value=trial.values[0], quiet=0, last=param)
                moved = True
                break
            if not moved:
                path["quiet"] += 1
        seen = []
        for path in state["paths"]:  # paths that met go on as one
            if path["done"] is None and path["params"] in seen:
                path["done"] = "joined another path"
            seen.append(path["params"])
        return state
