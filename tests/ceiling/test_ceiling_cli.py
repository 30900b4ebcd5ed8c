"""`zizer ceiling`, and the ceiling in other reports: the figures and the line that a report
takes from `zizer_cli.ceiling.figures`, the command's report, JSON and plot, its refusals, and the
native solver's refusals of values a caller may pass."""

import json

import pytest

from zizer_cli import native
from zizer_cli.ceiling import figures as ceiling
from zizer_cli.ceiling import run as ceiling_run
from zizer_cli.__main__ import main

DEFAULT_PLAY = {"kind": "single number", "spot": "number 0", "stake": 0.1}


def test_the_figures_and_the_line_of_a_report():
    figures = ceiling.figures("BCGame", "Immersive Roulette", 1000, 100, 500)
    assert figures == {"best_percent": pytest.approx(82.47176250702), "bound_percent": pytest.approx(500 / 6),
                       "play": DEFAULT_PLAY}
    assert ceiling.line(figures) == "the best any play can reach here: 82.47% (no betting can beat 83.33%)"
    # The casino's table when none is named.
    assert ceiling.figures("Coral", None, 1000, 100, 500) == ceiling.figures("Coral", "French Roulette Gold",
                                                                           1000, 100, 500)


@pytest.mark.parametrize("money, bound, refused", [
    # 0.01 chips over 5,000: more balances than the solver takes; the bound stands.
    ((5000, 1000, 4000), 80.0, "balances of the table's grid"),
    ((1000, 0, 500), None, "the goal must be above 0"),
    ((1000, 100, "500"), None, "max_loss must be an int or a float, not str"),
])
def test_a_figure_that_cannot_be_had_reads_n_a_with_the_reason(money, bound, refused):
    figures = ceiling.figures("Stake_us", "StakeUs Roulette", *money)
    assert figures["best_percent"] is None and figures["play"] is None
    assert figures["bound_percent"] == (pytest.approx(bound) if bound else None)
    assert refused in figures["refused"]
    text = ceiling.line(figures)
    assert text.startswith("the best any play can reach here: n/a (no betting can beat ")
    assert refused in text


@pytest.mark.parametrize("arguments, error, message", [
    (("Immersive Roulette", 1000, 100, float("nan")), ValueError, "max_loss must be a whole number"),
    (("Immersive Roulette", 1000, 1e-7, 500), ValueError, "goal must be a whole number of millionths"),
    (("Immersive Roulette", -5, 100, 500), ValueError, "the balance must be above 0"),
    (("Immersive Roulette", 2**60, 100, 500), ValueError, "2**53"),
    (("Immersive Roulette", None, 100, 500), TypeError, "balance must be an int or a float"),
    ((7, 1000, 100, 500), TypeError, "incompatible function arguments"),
])
def test_the_solver_refuses_values_with_the_runtimes_errors(arguments, error, message):
    with pytest.raises(error, match=message.replace("*", r"\*")):
        native.solve_ceiling(*arguments)


def test_the_bound_counts_from_a_floor_of_zero_when_the_loss_limit_passes_the_balance():
    assert native.ceiling_bound(300, 100, 500) == pytest.approx(300 / 400)
    assert native.ceiling_bound(1000, 100, 500) == pytest.approx(500 / 600)


def test_the_report(capsys):
    assert main(["ceiling"]) == 0
    out = capsys.readouterr().out.splitlines()
    assert out == [
        "The ceiling at BCGame, Immersive Roulette (USD): balance 1000, goal 100, max loss 500",
        out[1],
        "Best chance with one spot a spin: 82.4718%; its play at 1000: 0.10 on a single number (number 0)",
        "No betting can beat 83.3333%: the chance of the target times the span (600) cannot pass the "
        "distance from the floor (500)",
        "the best any play can reach here: 82.47% (no betting can beat 83.33%)"]
    assert out[1].startswith("6,001 balances from 500 to 1100 on a grid of 0.1; solved in ")


def test_the_json_and_the_sessions_played(capsys):
    assert main(["ceiling", "--casino", "Coral", "--balance", "200", "--goal", "20", "--max-loss", "100",
                 "--json", "--play", "20000", "--seed", "9", "--threads", "2"]) == 0
    r = json.loads(capsys.readouterr().out)
    solved = native.solve_ceiling("French Roulette Gold", 200, 20, 100)
    assert r["best_percent"] == pytest.approx(100 * solved.best)
    assert r["bound_percent"] == pytest.approx(100 / 1.2)
    assert r["la_partage"] is True and r["unit"] == 0.05 and r["balances"] == 2401
    assert (r["floor"], r["target"]) == (100, 220)
    assert r["play"] == dict(zip(("kind", "spot", "stake"), solved.play_at(solved.start)))
    played = r["played"]
    assert played == {**solved.play(20000, 9, threads=2), "seed": 9, "success_percent": played["success_percent"],
                      "ci95": played["ci95"], "solver_inside": True}
    assert played["ci95"][0] <= r["best_percent"] <= played["ci95"][1]


def test_the_search_over_every_stake_gives_the_same_figures(capsys):
    money = ["--balance", "60", "--goal", "10", "--max-loss", "30"]
    figures = []
    for search in ("fast", "every-stake"):
        assert main(["ceiling", *money, "--json", "--search", search]) == 0
        figures.append(json.loads(capsys.readouterr().out))
    assert figures[0]["best_percent"] == pytest.approx(figures[1]["best_percent"], abs=1e-9)
    assert figures[0]["sweeps"]["plays_scored"] < figures[1]["sweeps"]["plays_scored"]


def test_the_plot(tmp_path, capsys):
    path = tmp_path / "ceiling.png"
    assert main(["ceiling", "--balance", "100", "--goal", "10", "--max-loss", "50", "--plot", str(path)]) == 0
    assert capsys.readouterr().out.endswith(f"Plot written to {path}\n")
    assert path.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_an_unwritable_plot_is_refused_before_any_work(tmp_path, capsys, monkeypatch):
    monkeypatch.setattr(ceiling_run, "solve", lambda *args: pytest.fail("solved before the refusal"))
    assert main(["ceiling", "--plot", str(tmp_path / "missing" / "c.png")]) == 1
    captured = capsys.readouterr()
    assert captured.out == ""
    assert captured.err == (f"zizer ceiling: cannot write the --plot file '{tmp_path / 'missing' / 'c.png'}': "
                            f"there is no folder '{tmp_path / 'missing'}'\n")


def test_money_the_solver_refuses_ends_with_one_line(capsys):
    assert main(["ceiling", "--balance", "100000", "--max-loss", "50000", "--goal", "10000"]) == 1
    assert capsys.readouterr().err == ("zizer ceiling: the money spans 600000 balances of the table's grid; "
                                       "the limit is 200000\n")


def test_the_backtest_shows_the_ceiling(capsys):
    args = ["backtest", "--sessions", "200", "--casino", "Coral", "--balance", "300", "--goal", "30",
            "--max-loss", "150"]
    assert main([*args, "--json"]) == 0
    r = json.loads(capsys.readouterr().out)
    figures = ceiling.figures("Coral", "French Roulette Gold", 300, 30, 150)
    assert r["ceiling"] == {**figures, "best_percent": pytest.approx(figures["best_percent"]),
                            "bound_percent": pytest.approx(figures["bound_percent"])}
    assert main(args) == 0
    out = capsys.readouterr().out.splitlines()
    assert f"Ceiling: {ceiling.line(figures)}" in out
