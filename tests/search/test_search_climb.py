"""The exploration's and the climb's pieces: the halving ranked by slot is Optuna's
successive halving when the slots play in order, and decides the same again out of order;
a slot's parameters come from the seed and the slot alone; a neighbour differs from its
start in one parameter (and in the fields that parameter shows or hides), the fields a menu
shows come from the donors or the form; the rule that stops a neighbour at a lower rung;
rungs that play the very sessions of one backtest over them all; sessions that end by an
error leave no figure; a duplicate of a queued key is told apart from the trial that
counts."""

import random

import optuna
import pytest
from optuna.trial import TrialState

from zizer_cli.common import form
from zizer_cli.common.statistics import Z_95
from zizer_cli.search.climb import hopeless
from zizer_cli.search.explore import Slots, drawn_params, slot_key
from zizer_cli.search.nearby import BLEND, blends, complete, cycle, neighbours, sections
from zizer_cli.search.queue import ERROR, KEY, Ledger, params_of, queue
from zizer_cli.search.rungs import RUNGS, SessionErrors, Span, rungs_of
from zizer_cli.search.space import TRIPLES, Space

UNITS = [0.5, 1, 5]
REGULAR_GP = {"option_menu_five_ds_OV": "DIZ Five Double Streets GP", "option_menu_gp_setup_OV": "Regular Setup"}
STEPS = (*RUNGS, 30_000)


@pytest.fixture(scope="module")
def space():
    return Space(form.read(), UNITS)


def quiet_study(**options):
    optuna.logging.set_verbosity(optuna.logging.ERROR)
    return optuna.create_study(direction="maximize", **options)


def figures_by_slot(seed: int, slots: int, ties: bool) -> list[list[float]]:
    rng = random.Random(seed)
    return [[float(rng.randint(0, 6)) if ties else rng.random() for _ in STEPS] for _ in range(slots)]


def optuna_halving(values: list[list[float]]) -> list[int]:
    """The sessions each slot reaches under Optuna's own SuccessiveHalvingPruner, the slots
    played one after another."""
    study = quiet_study(pruner=optuna.pruners.SuccessiveHalvingPruner(min_resource=RUNGS[0], reduction_factor=3))
    reached = []
    for row in values:
        trial = study.ask()
        for step, value in zip(STEPS, row):
            trial.report(value, step)
            if step == STEPS[-1]:
                study.tell(trial, value)
            elif trial.should_prune():
                study.tell(trial, state=TrialState.PRUNED)
                break
        reached.append(step)
    return reached


def slot_halving(values: list[list[float]]) -> tuple[list[int], list[list[bool]]]:
    """The sessions each slot reaches under the search's halving ranked by slot, the slots
    played one after another; and every decision taken again once all are played."""
    study = quiet_study()
    slots = Slots(Ledger(study), None, 0, len(values), STEPS)
    reached, decisions = [], []
    for slot, row in enumerate(values):
        queue(study, slot_key(slot), {}, {"slot": slot})
        trial = study.ask()
        mine = []
        for rung, (step, value) in enumerate(zip(STEPS, row)):
            trial.report(value, step)
            slots.refresh()
            goes_on = step == STEPS[-1] or slots.goes_on(slot, rung, value, play=None, stopping=lambda: False)
            mine.append(goes_on)
            if not goes_on:
                study.tell(trial, state=TrialState.PRUNED)
                break
        else:
            study.tell(trial, row[-1])
        reached.append(step)
        decisions.append(mine)
    slots.refresh()
    again = [[rung == len(STEPS) - 1 or slots.goes_on(slot, rung, values[slot][rung], play=None,
                                                      stopping=lambda: False) for rung in range(len(mine))]
             for slot, mine in enumerate(decisions)]
    return reached, decisions == again


@pytest.mark.parametrize(("seed", "slots", "ties"), [(1, 60, False), (2, 200, False), (3, 120, True)])
def test_the_halving_by_slot_is_optunas_successive_halving_and_decides_alike_out_of_order(seed, slots, ties):
    values = figures_by_slot(seed, slots, ties)
    reached, same_again = slot_halving(values)
    assert reached == optuna_halving(values)
    assert same_again
    # The halving stops many trials at the first rung (fewer where figures tie); the first
    # trial always goes on.
    assert reached[0] == STEPS[-1] and reached.count(STEPS[0]) > slots / 3


def test_a_slot_waits_for_a_lower_slot_and_plays_it_when_it_is_queued(space):
    study = quiet_study()
    ledger = Ledger(study)
    slots = Slots(ledger, space, 7, 2, STEPS)
    slots.refresh().to_queue()
    low, high = (study.ask() for _ in range(2))
    assert [t.user_attrs[KEY] for t in ledger.refresh().trials] == [slot_key(0), slot_key(1)]
    study._storage.set_trial_state_values(low._trial_id, TrialState.WAITING)  # slot 0 queued again, unplayed
    high.report(0.5, STEPS[0])
    played = []

    def play(trial):
        played.append(trial.number)
        study._storage.set_trial_state_values(trial._trial_id, TrialState.RUNNING)
        study._storage.set_trial_intermediate_value(trial._trial_id, STEPS[0], 0.9)
        study.tell(trial.number, state=TrialState.PRUNED)

    assert slots.refresh().goes_on(1, 0, 0.5, play, stopping=lambda: False) is False  # below slot 0's 0.9
    assert played == [0]
    # Stopped while waiting, the answer is no: the trial is given up, not ranked.
    other = Slots(Ledger(quiet_study()), space, 7, 2, STEPS)
    other.refresh().to_queue()
    assert other.goes_on(1, 0, 0.5, play=None, stopping=lambda: True) is False


def test_a_slot_draws_its_parameters_from_the_seed_and_the_slot_alone(space):
    assert drawn_params(space, 5, 3) == drawn_params(space, 5, 3)
    assert len({str(drawn_params(space, seed, slot)) for seed in (5, 6) for slot in range(20)}) == 40
    study = quiet_study()
    params = drawn_params(space, 5, 3)
    queue(study, slot_key(3), params, {"slot": 3})
    trial = study.ask()
    assert params_of(Ledger(study).refresh().trials[0]) == params and trial.params == {}


def test_of_a_keys_trials_the_first_that_did_not_simply_fail_counts():
    study = quiet_study()
    for _ in range(4):
        queue(study, "slot 0", {}, {})
    trials = [study.ask() for _ in range(4)]
    study.tell(trials[0], state=TrialState.FAIL)  # its worker's death
    ledger = Ledger(study).refresh()
    assert ledger.of("slot 0").number == 1
    assert [ledger.duplicate(t) for t in ledger.trials] == [True, False, True, True]
    trials[1].set_user_attr(ERROR, "1 of 2 sessions ended by an error")
    study.tell(trials[1], state=TrialState.FAIL)  # failed by its sessions: it counted
    assert Ledger(study).refresh().done("slot 0").number == 1
    assert Ledger(study).refresh().of("slot 9") is None


def drawn(space: Space, seed: int, fixed: dict | None = None) -> dict:
    """The parameters of one settings drawn at random (with `fixed` held)."""
    study = quiet_study(sampler=optuna.samplers.RandomSampler(seed=seed))
    if fixed:
        study.enqueue_trial(fixed)
    trial = study.ask()
    space.sample(trial)
    return dict(trial.params)


@pytest.mark.parametrize("seed", [1, 2, 3])
def test_every_neighbour_is_one_other_value_of_one_shown_parameter(space, seed):
    start = drawn(space, seed)
    donors = [drawn(space, 100 + seed), {c.param: c.keys()[0] for c in space.sampled}]
    menus = {"option_menu_five_ds_OV", "option_menu_gp_setup_OV", "option_menu_gp_french_setup_OV"}
    shown = {c.param: c for c in space.sampled if c.param in start}
    for param, choice in shown.items():
        found = neighbours(space, start, param, donors, [start])
        others = [k for k in choice.keys() if k != start[param]]
        if len(choice.fields) > 1:  # a street group: one of its menus changed, the others kept
            streets = 12 if param in TRIPLES else None
            kept = [sum(a == b for a, b in zip(choice.by_key[k], choice.by_key[start[param]])) for k, _ in found]
            if streets:
                kept = [len(set(choice.by_key[k]) & set(choice.by_key[start[param]])) for k, _ in found]
                assert len(found) == 3 * (streets - 3)
            assert set(kept) == {len(choice.fields) - 1}
            others = [k for k in others if k in dict(found)]
        assert sorted(map(str, (key for key, _ in found))) == sorted(map(str, others))
        for key, q in found:
            assert q[param] == key and space.params_of(*space.settings_of(q)) == q
            changed = {k for k in set(start) | set(q) if start.get(k) != q.get(k)}
            assert changed == {param} or param in menus
    assert neighbours(space, start, "no such parameter", donors, []) == []
    # A visited point is not a neighbour again.
    param = next(iter(shown))
    (first, q), *_ = neighbours(space, start, param, donors, [start])
    assert all(found != q for _, found in neighbours(space, start, param, donors, [start, q]))


def test_a_menu_that_shows_fields_takes_them_from_the_first_donor_that_has_them(space):
    start = drawn(space, 4, REGULAR_GP)
    french_high = drawn(space, 5, {**REGULAR_GP, "option_menu_gp_setup_OV": "French Setup",
                                   "option_menu_gp_french_setup_OV": "High"})
    plain = drawn(space, 6, REGULAR_GP)  # a donor without the French fields comes first
    q = complete(space, {**start, "option_menu_gp_setup_OV": "French Setup"}, [plain, french_high])
    assert q["option_menu_gp_french_setup_OV"] == "High"
    assert q["gp_container_french_high_streets_OV"] == french_high["gp_container_french_high_streets_OV"]
    shown = {"option_menu_gp_setup_OV", "option_menu_gp_french_setup_OV", "gp_container_french_high_streets_OV"}
    assert set(q) == set(start) - {"gp_container_streets_OV"} | shown
    assert all(q[k] == start[k] for k in set(q) - shown)


def test_the_climb_steps_the_parameters_with_the_fewest_values_first_then_blends(space):
    names = cycle(space)
    params = names[:-1]
    sizes = [len(next(c for c in space.sampled if c.param == name).keys()) for name in params]
    assert sizes == sorted(sizes) and set(params) == {c.param for c in space.sampled}
    assert names[-3:] == ["9s_container_streets_OV", "container_streets_after_change_OV", BLEND]


def test_a_blend_takes_one_part_of_the_form_from_another_path(space):
    points = [drawn(space, seed, REGULAR_GP) for seed in (8, 9, 10)]
    paths = [{"params": p} for p in points]
    part = sections(space)
    found = blends(space, paths, 0, [], [points[0]])
    assert len(found) == 2 * len(set(part.values()))  # every part of each other path (all differ here)
    for what, q in found:
        other = int(what.rsplit("path ", 1)[1].split()[0]) - 1
        taken = {part[k] for k in q if q[k] != points[0].get(k)}
        (name,) = taken  # one part changed, as the other path has it
        assert all(q[k] == points[other][k] for k in q if part[k] == name)
        assert all(q[k] == points[0][k] for k in q if part[k] != name)
        assert space.params_of(*space.settings_of(q)) == q
    assert {what.split(", as")[0] for what, _ in found} == {"the first fields", "For the recovery of the Ten base "
                                                             "units", "For the recovery of the Thrity base units"}
    # A path with the same part as the point adds no blend of it.
    same = [{"params": points[0]}, {"params": dict(points[0])}]
    assert blends(space, same, 0, [], [points[0]]) == []


@pytest.mark.parametrize(("points", "error", "stops"), [
    (0.4, 0.5, True),  # above 0, yet not one standard error above it
    (0.6, 0.5, False),
    (-0.6, 0.5, True),
    (0.0, 0.0, True),  # not one session played otherwise than by its start
    (3.0, 0.0, True),
])
def test_a_neighbour_stops_at_a_lower_rung_unless_its_gain_is_a_standard_error_above_0(points, error, stops):
    assert hopeless({"points": points, "ci95": [points - Z_95 * error, points + Z_95 * error]}) is stops


@pytest.mark.parametrize(("sessions", "below", "expected"), [
    (30_000, RUNGS, (1_000, 3_000, 10_000, 30_000)),
    (20_000, RUNGS, (1_000, 3_000, 10_000, 20_000)),
    (10_000, (3_000, 10_000), (3_000, 10_000)),
    (300, RUNGS, (300,)),
    (30_000, (), (30_000,)),
])
def test_the_rungs_end_at_the_trials_sessions(sessions, below, expected):
    assert rungs_of(sessions, below) == expected


@pytest.fixture(scope="module")
def search():
    from zizer_cli.__main__ import build_parser
    from zizer_cli.search.invocation import Search

    return Search(build_parser().parse_args(["search", "--sessions", "300", "--threads", "2", "--progress", "never"]))


@pytest.mark.parametrize("key", ["success_percent", "net_mean"])
def test_rungs_play_the_sessions_of_one_backtest_over_them_all(search, key):
    settings, unit = search.space.settings_of(drawn(search.space, 3))
    a = search.args
    parts, whole = Span(key, a.balance), Span(key, a.balance)
    for first, count in ((0, 100), (100, 200)):
        parts.add(search.part(settings, unit, a.seed + first, count, rows=True))
    whole.add(search.part(settings, unit, a.seed, 300, rows=True))
    assert parts.values == whole.values and len(parts.values) == 300
    assert parts.figures() == whole.figures()
    played = search.play(settings, unit, a.seed, 300)
    assert parts.figures() == {k: played[k] for k in ("sessions", "success_percent", "ci95", "net_mean")}


def test_sessions_that_end_by_an_error_leave_no_figure():
    span = Span()
    with pytest.raises(SessionErrors, match=r"^2 of 10 sessions ended by an error \(such as: stake refused\)$"):
        span.add({"sessions": 10, "won": 3, "errors": 2, "error_messages": {"stake refused": 2},
                  "net": {"mean": 1.0}})
    assert span.sessions == 0
