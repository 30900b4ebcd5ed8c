"""The strategy module's frame: what import binds, the operations' signatures,
and the late lookup of every binding on the module."""

import datetime
import os
import subprocess
import sys
import textwrap

import pytest

import Zizer_By_Ovellio as zizer_module

BOUND_NAMES = ["Rotavex", "time", "datetime", "os", "Lotmark", "math", "pyautogui", "json",
               "Trend_View", "re"]

OPERATIONS = {  # name: parameters, in the order of the module's table
    "read_data_from_file": ["file_path"],
    "process_data": ["data"],
    "power_and_remainder": ["n", "base"],
    "find_street": ["result"],
    "find_double_streets": ["result"],
    "bet_on_double_streets": ["casino", "table", "spin", "first_street", "second_street",
                              "setup", "option"],
    "bet_on_streets": ["streets_group", "first_street", "second_street", "third_street", "prog",
                       "first_street_after_change", "second_street_after_change",
                       "third_street_after_change"],
    "DIZ_Five_Double_Streets": ["casino", "table", "currency", "base_unit", "initial_balance",
                                "goal", "max_loss", "version", "spin", "spins", "balances",
                                "data", "results", "trend_view", "liveStats"],
    "DIZ_Nine_Streets": ["casino", "table", "currency", "base_unit", "initial_balance", "goal",
                         "max_loss", "version", "spin", "spins", "balances", "data", "results",
                         "trend_view", "liveStats"],
    "get_dozen": ["result"],
    "last_two_hit": ["lst"],
    "first_two_dozens": ["results"],
    "click_on_minus": ["casino", "table", "nb_clicks"],
    "click_on_plus": ["casino", "table", "nb_clicks"],
    "Zizer_By_Ovellio_Strategy": ["casino", "table", "currency", "base_unit", "initial_balance",
                                  "goal", "max_loss", "number", "to_addr", "version",
                                  "liveStats"],
    "Zizer_By_Ovellio_Simulator": ["base_unit", "initial_balance", "goal", "max_loss"],
    "Zizer_By_Ovellio_Percentage": ["base_unit", "initial_balance", "goal", "max_loss"],
    "Zizer_By_Ovellio_Optimal_Base_Unit": ["casino", "table", "currency", "initial_balance",
                                           "goal", "max_loss"],
}
PUBLISHED = [name for name in OPERATIONS if hasattr(zizer_module, name)]


def public_names(module):
    return [name for name in vars(module) if not name.startswith("__")]


def test_import_binds_the_host_modules_then_the_operations_in_order():
    assert public_names(zizer_module) == BOUND_NAMES + list(OPERATIONS)
    assert zizer_module.datetime is datetime.datetime
    assert zizer_module.Rotavex is sys.modules["Rotavex"]


@pytest.mark.parametrize("missing", ["Trend_View", "Lotmark", "Rotavex", "pyautogui"])
def test_a_missing_host_module_fails_the_import_with_its_own_error(missing):
    script = textwrap.dedent(f"""
        import sys
        sys.path.insert(0, {os.path.dirname(zizer_module.Rotavex.__file__)!r})
        class Hide:
            def find_spec(self, name, path=None, target=None):
                if name == {missing!r}:
                    raise ModuleNotFoundError("No module named {missing!r}", name={missing!r})
        sys.meta_path.insert(0, Hide())
        try:
            import Zizer_By_Ovellio
        except ModuleNotFoundError as error:
            assert error.name == {missing!r}, error
            assert "Zizer_By_Ovellio" not in sys.modules
            print("refused")
    """)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    assert run.stdout.strip() == "refused", run.stderr


@pytest.mark.parametrize("name", PUBLISHED)
def test_a_wrong_argument_count_raises_a_type_error_naming_the_operation(name):
    operation = getattr(zizer_module, name)
    too_many = [None] * (len(OPERATIONS[name]) + 1)
    with pytest.raises(TypeError, match=name):
        operation(*too_many)
    if name != "power_and_remainder":  # its base has a default
        with pytest.raises(TypeError, match=name):
            operation(*too_many[:-2])


@pytest.mark.parametrize("name", PUBLISHED)
def test_parameters_are_named_as_in_the_table(name):
    signature = getattr(zizer_module, name).__nb_signature__[0][0]
    for parameter in OPERATIONS[name]:
        assert f"{parameter}:" in signature or f"{parameter}=" in signature, signature


def test_operations_call_one_another_through_the_module(zizer, monkeypatch):
    assert zizer.find_double_streets(20) == [6, 7]
    monkeypatch.setattr(zizer, "find_street", lambda result: 100)
    assert zizer.find_double_streets(20) == [100, 101]
    monkeypatch.setattr(zizer, "get_dozen", lambda result: {7: 3, 8: 2}.get(result, 0))
    assert zizer.first_two_dozens([7, 8]) == [3, 2]


def test_host_modules_are_looked_up_when_used(zizer, host, monkeypatch):
    pauses = []

    class Clock:
        @staticmethod
        def sleep(seconds):
            pauses.append(seconds)

    monkeypatch.setattr(zizer, "time", Clock)
    zizer.click_on_plus("Stake_us", "StakeUs Roulette", 2)
    assert pauses == [0.01, 0.01]
    assert host.clock.sleeps() == []
