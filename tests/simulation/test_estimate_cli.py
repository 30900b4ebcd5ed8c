"""The `zizer estimate` command: its options reach the module, its figures are
the module's, each with its 95% confidence interval."""

import re

import pytest

from casino import DEFAULT_SEED
from zizer_cli import __main__ as cli
from zizer_cli.common.statistics import confidence_interval
from zizer_cli.estimate.model import RUNS

LINE = re.compile(r"(?P<what>Base unit|Optimal base unit) (?P<unit>\S+): (?P<pct>[\d.]+)% of 10,000 simulated runs "
                  r"reach the goal \(95% confidence interval (?P<low>[\d.]+)% to (?P<high>[\d.]+)%\)")


def figures(output):
    return [(m["what"], m["unit"], float(m["pct"]), float(m["low"]), float(m["high"]))
            for m in LINE.finditer(output)]


def test_the_default_run_estimates_both_figures(capsys, host):
    import Rotavex
    import Zizer_By_Ovellio as zizer

    assert cli.main([]) == 0
    out = capsys.readouterr().out
    assert "Please wait while calculating the probability ...\n" in out
    assert "Please wait while calculating the optimal base unit ...\n" in out
    (_, unit, pct, low, high), (_, best_unit, best, best_low, best_high) = figures(out)
    # The same figures as the module's own calls on the same seeded wheel.
    Rotavex.reset(seed=DEFAULT_SEED)
    assert zizer.Zizer_By_Ovellio_Percentage(1, 1000, 100, 500) == pct
    assert zizer.Zizer_By_Ovellio_Optimal_Base_Unit("BCGame", "Immersive Roulette", "USD", 1000, 100, 500) == (
        float(best_unit) if "." in best_unit else int(best_unit), best)
    assert unit == "1" and low < pct < high and best_low < best < best_high


def test_options_reach_the_module(capsys, monkeypatch, host):
    import Zizer_By_Ovellio as zizer
    calls = []

    def percentage(*args):
        calls.append(("percentage", args))
        return 50.0

    def optimal(*args):
        calls.append(("optimal", args))
        return 0.5, 75.0
    monkeypatch.setattr(zizer, "Zizer_By_Ovellio_Percentage", percentage)
    monkeypatch.setattr(zizer, "Zizer_By_Ovellio_Optimal_Base_Unit", optimal)
    assert cli.main(["estimate", "--casino", "Coral", "--currency", "usd", "--balance", "250.5",
                     "--goal", "25", "--max-loss", "100", "--base-unit", "0.5", "--seed", "7"]) == 0
    assert calls == [("percentage", (0.5, 250.5, 25, 100)),
                     ("optimal", ("Coral", "French Roulette Gold", "USD", 250.5, 25, 100))]
    out = capsys.readouterr().out
    assert "Coral, French Roulette Gold (USD)" in out and "wheel seed 7" in out
    assert figures(out) == [("Base unit", "0.5", 50.0, 49.02, 50.98), ("Optimal base unit", "0.5", 75.0, 74.14, 75.84)]


def test_the_seed_sets_the_wheel(capsys, host):
    runs = []
    for seed in ("1", "1", "2"):
        assert cli.main(["estimate", "--seed", seed, "--goal", "20", "--balance", "100", "--max-loss", "60"]) == 0
        runs.append(figures(capsys.readouterr().out))
    assert runs[0] == runs[1] != runs[2]


def test_amounts_the_module_would_refuse_are_refused_by_the_options(capsys, host, monkeypatch):
    import Zizer_By_Ovellio as zizer

    monkeypatch.setattr(zizer, "Zizer_By_Ovellio_Percentage", lambda *args: pytest.fail("estimated"))
    with pytest.raises(SystemExit) as stop:
        cli.main(["estimate", "--base-unit", "0"])
    assert stop.value.code == 1
    assert capsys.readouterr().err == "zizer estimate: argument --base-unit: must be above 0, got '0'\n"


@pytest.mark.parametrize("option", [["--goal", "much"], ["--balance", "nan"], ["--seed", "1.5"]])
def test_options_that_are_not_numbers_are_refused(capsys, option):
    with pytest.raises(SystemExit) as stop:
        cli.main(["estimate", *option])
    assert stop.value.code == 1


@pytest.mark.parametrize("percentage, interval", [
    (50.0, (49.02, 50.98)),
    (64.89, (63.95, 65.82)),
    (0.0, (0.0, 0.04)),
    (100.0, (99.96, 100.0)),
])
def test_the_confidence_interval_is_wilsons(percentage, interval):
    low, high = confidence_interval(percentage, RUNS)
    assert (round(low, 2), round(high, 2)) == interval
