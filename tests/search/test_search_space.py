"""The search space as read from the installed form: the fields the strategy reads, the
choices and bounds, the fields that a choice makes irrelevant, the street menus the form
narrows, --fix and --range, and a settings file back to its parameters."""

import itertools
import re

import optuna
import pytest

from zizer_cli.common.settings import FORM
from zizer_cli.common import form
from zizer_cli.search.space import BASE_UNIT, UNBOUNDED_HIGH, Space, SpaceError, street_number

UNITS = [0.5, 1, 5]
FRENCH_STREETS = {"High": "gp_container_french_high_streets_OV", "Low": "gp_container_french_low_streets_OV"}


@pytest.fixture(scope="module")
def the_form():
    return form.read()


def draws(space: Space, count: int, seed: int = 7):
    """`count` settings drawn at random from the space, with their parameters."""
    study = optuna.create_study(sampler=optuna.samplers.RandomSampler(seed=seed))
    for _ in range(count):
        trial = study.ask()
        settings, unit = space.sample(trial)
        yield settings, unit, trial.params
        study.tell(trial, 0.0)


class Recorder(dict):
    """An empty settings mapping that records every key looked up in it."""

    def __init__(self):
        super().__init__()
        self.seen = set()

    def __getitem__(self, key):
        self.seen.add(key)
        raise KeyError(key)

    def get(self, key, default=None):
        self.seen.add(key)
        return default

    def __contains__(self, key):
        self.seen.add(key)
        return False


def test_the_form_holds_every_field_the_strategy_reads_and_the_plus_buttons_fields(the_form, zizer):
    recorder = Recorder()
    zizer.process_data(recorder)
    assert {f.name for f in the_form.fields} == recorder.seen
    progressions = [f for f in the_form.fields if "_prog_" in f.name]
    assert [f.name for f in progressions] == [f"{e}_prog_{n}_OV" for e in ("5DS", "9s") for n in range(1, 10)]
    assert {(f.low, f.high) for f in progressions} == {(2, None)}
    assert [f.added_by is None for f in progressions[:9]] == [True, False, False] * 3
    assert the_form.field("option_menu_gp_setup_OV").shown("French Setup") == "High/Low + 2 DS"
    assert the_form.strategy == "Zizer by Ovellio"


def test_number_fields_range_from_the_forms_minimum_to_the_default_bound_or_the_asked_range(the_form):
    space = Space(the_form, UNITS, ranges={"nb_hits_9s_OV": (2, 30)})
    bounds = {c.param: (c.low, c.high) for c in space.choices if c.number}
    assert bounds["nb_hits_5DS_OV"] == (1, UNBOUNDED_HIGH)
    assert bounds["5DS_prog_4_OV"] == (2, UNBOUNDED_HIGH)
    assert bounds["nb_hits_9s_OV"] == (2, 30)
    assert [v[0] for v in space.base_unit.values] == UNITS


@pytest.mark.parametrize(("fixes", "ranges", "says"), [
    ({"no_such_field": "1"}, {}, "no field 'no_such_field'"),
    ({"option_menu_five_ds_OV": "Martingale"}, {}, "is not a choice of option_menu_five_ds_OV"),
    ({"nb_hits_5DS_OV": "0"}, {}, "takes a whole number from 1"),
    ({"5DS_prog_1_OV": "2.5"}, {}, "takes a whole number from 2"),
    ({"9s_prog_1_OV": "99999999999999999999"}, {}, r"takes a whole number from 2 to 2\*\*53 - 1, not '9"),
    ({"option_menu_first_street_OV": "Street #4", "option_menu_third_street_OV": "Street #4"}, {},
     "the same street is fixed twice"),
    ({"option_menu_gp_first_street_OV": "Street #11", "option_menu_gp_second_street_OV": "Street #2"}, {},
     "the form offers no choice"),
    ({}, {"prog_streets_OV": (0, 5)}, r"ranges over whole numbers within 1 to 2\*\*53 - 1, not 0:5"),
    ({}, {"prog_streets_OV": (6, 5)}, "not 6:5"),
    ({}, {"prog_streets_OV": (2.5, 3.5)}, "ranges over whole numbers .* not 2.5:3.5"),
    ({}, {"9s_prog_1_OV": (2, 99999999999999999999999)}, "not 2:99999999999999999999999"),
    ({}, {"9s_option_menu_mode_OV": (1, 2)}, "9s_option_menu_mode_OV is a menu: --fix picks one of its choices"),
    ({"nb_hits_9s_OV": "3"}, {"nb_hits_9s_OV": (2, 4)}, "nb_hits_9s_OV is both fixed and ranged"),
    ({}, {BASE_UNIT: (20, 30)}, "no base unit"),
    *[({BASE_UNIT: text}, {}, f"base_unit={re.escape(text)} is not one of the table's base units that the money "
                              f"allows: 0.5, 1, 5") for text in ("abc", "nan", "3", "-5", "")],
])
def test_fixes_and_ranges_the_space_cannot_take_are_refused_with_the_reason(the_form, fixes, ranges, says):
    with pytest.raises(SpaceError, match=says):
        Space(the_form, UNITS, fixes, ranges)


@pytest.mark.parametrize("text, unit", [("1", 1), ("1.0", 1), ("0.50", 0.5), ("5", 5)])
def test_a_fixed_base_unit_is_the_candidate_it_names(the_form, text, unit):
    space = Space(the_form, UNITS, {BASE_UNIT: text})
    assert [v[0] for v in space.base_unit.values] == [unit] and not space.base_unit.sampled


def test_drawn_settings_are_what_the_form_can_save(the_form):
    """Only the fields the form shows for the drawn choices, the streets as the scripts
    narrow them, every value a choice or a number within bounds."""
    space = Space(the_form, UNITS)
    seen = set()
    for settings, unit, _ in draws(space, 300):
        option, setup = settings["option_menu_five_ds_OV"], settings["option_menu_gp_setup_OV"]
        french = settings.get("option_menu_gp_french_setup_OV")
        regular = option == "DIZ Five Double Streets GP"
        assert (french is not None) == (regular and setup == "French Setup")
        shown_pairs = {c for c in ("gp_container_streets_OV", *FRENCH_STREETS.values())
                       if any(f.name in settings for f in the_form.fields if c in f.containers)}
        expected = set() if not regular else {"gp_container_streets_OV"} if setup == "Regular Setup" \
            else {FRENCH_STREETS[french]}
        assert shown_pairs == expected
        for container in expected:
            first, second = (settings[f.name] for f in the_form.fields if container in f.containers)
            assert street_number(second) > street_number(first)
        for prefix in ("option_menu_{}_street_OV", "option_menu_{}_street_after_change_OV"):
            streets = [settings[prefix.format(n)] for n in ("first", "second", "third")]
            assert len(set(streets)) == 3
        for field in the_form.fields:
            if field.name in settings:
                value = settings[field.name]
                assert value in dict(field.options) if field.menu else field.low <= int(value) <= UNBOUNDED_HIGH
        seen.add((option, setup, french, unit))
    # Every branch of the form was drawn.
    assert {(o, s, f) for o, s, f, _ in seen} == {
        *itertools.product(["DIZ Five Double Streets Slut", "DIZ Five Double Streets Plague"],
                           ["Regular Setup", "French Setup"], [None]),
        ("DIZ Five Double Streets GP", "Regular Setup", None),
        ("DIZ Five Double Streets GP", "French Setup", "Low"), ("DIZ Five Double Streets GP", "French Setup", "High")}


def test_fixed_fields_hold_and_leave_their_parameters_out(the_form):
    fixes = {"option_menu_five_ds_OV": "Regular", "option_menu_gp_setup_OV": "French Setup",
             "option_menu_gp_french_setup_OV": "High", "option_menu_gp_french_high_first_street_OV": "Street #3",
             "option_menu_second_street_OV": "Street #12", "nb_hits_9s_OV": "7", BASE_UNIT: 5}
    space = Space(the_form, UNITS, fixes)
    params = {c.param for c in space.sampled}
    assert not params & {"option_menu_five_ds_OV", "option_menu_gp_setup_OV", "nb_hits_9s_OV", BASE_UNIT}
    for settings, unit, _ in draws(space, 40):
        assert unit == 5 and settings["nb_hits_9s_OV"] == "7"
        assert settings["option_menu_five_ds_OV"] == "DIZ Five Double Streets GP"
        assert settings["option_menu_gp_french_high_first_street_OV"] == "Street #3"
        assert settings["option_menu_gp_french_high_second_street_OV"] in ("Street #4", "Street #6")
        assert settings["option_menu_second_street_OV"] == "Street #12"
        assert "Street #12" not in (settings["option_menu_first_street_OV"], settings["option_menu_third_street_OV"])


def test_a_settings_file_gives_back_the_parameters_that_draw_it(the_form):
    space = Space(the_form, UNITS)
    for settings, unit, params in draws(space, 50, seed=11):
        assert space.params_of(settings, unit) == params
    # The default settings lie in the space (their French half is hidden by the regular setup).
    params = space.params_of(FORM, 1)
    assert "option_menu_gp_french_setup_OV" not in params and params[BASE_UNIT] == 1


@pytest.mark.parametrize(("change", "says"), [
    ({"5DS_prog_3_OV": "12"}, "5DS_prog_3_OV is '12', outside the space"),
    ({"nb_hits_5DS_OV": ""}, "nb_hits_5DS_OV is '', outside the space"),
    ({"option_menu_gp_first_street_OV": "Street #7"}, "is not a choice of the space"),
    ({"option_menu_third_street_OV": "Street #1"}, "is not a choice of the space"),
])
def test_a_settings_file_outside_the_space_is_refused(the_form, change, says):
    with pytest.raises(SpaceError, match=says):
        Space(the_form, UNITS).params_of({**FORM, **change}, 1)
