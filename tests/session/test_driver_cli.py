"""The command-line demo of a live session: `zizer session`."""

import os
import re

import pytest
import Zizer_By_Ovellio

from zizer_cli.__main__ import main

SPIN_LINE = re.compile(r"^ *(\d+)  step ([1-5-])  (.+) +result +(\d+)  balance +(-?[\d.]+)$")


@pytest.mark.parametrize("casino", ["BCGame", "Stake_us", "Coral"])
def test_the_session_prints_every_spin_then_its_record_and_draws_its_graph(
        capsys, tmp_path, monkeypatch, casino):
    monkeypatch.setenv("APPDATA", "left alone")
    png = tmp_path / "graph.png"
    assert main(["session", "--casino", casino, "--png", str(png)]) == 0
    lines = capsys.readouterr().out.splitlines()
    assert lines[0].startswith(f"Zizer By Ovellio at {casino}")
    spins = [SPIN_LINE.match(line) for line in lines[1:-4]]
    assert all(spins) and len(spins) > 3
    assert [int(m[1]) for m in spins] == list(range(1, len(spins) + 1))
    assert {m[2] for m in spins} <= set("12345")
    outcome, duration, record, graph = lines[-4:]
    match = re.fullmatch(r"Outcome: (Won|Lost), balance ([\d.]+) after (\d+) spins", outcome)
    assert match and int(match[3]) == len(spins)
    # the casino's balance after the last spin is the session's saved balance
    assert float(spins[-1][5]) == pytest.approx(float(match[2]))
    assert record.startswith("Saved record: [") and f"'{match[1]}'" in record
    assert re.fullmatch(r"Duration: \d\d:\d\d:\d\d", duration)
    assert graph == f"Balance graph: {png}"
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert os.environ["APPDATA"] == "left alone"
    assert Zizer_By_Ovellio.time.__name__ == "time"


def test_the_same_seed_plays_the_same_session(capsys, tmp_path):
    runs = []
    for _ in range(2):
        main(["session", "--seed", "3", "--goal", "20", "--png", str(tmp_path / "g.png")])
        runs.append(capsys.readouterr().out)
    assert runs[0] == runs[1]
    assert "goal 20" in runs[0].splitlines()[0]


def test_the_default_run_plays_a_session_then_estimates_for_its_money(capsys, tmp_path,
                                                                      monkeypatch):
    # The graph's default place, in the temporary folder, made this test's own.
    default_png = tmp_path / "temp" / "zizer-session.png"
    default_png.parent.mkdir()
    monkeypatch.setattr("zizer_cli.session.run.DEFAULT_PNG", default_png)
    monkeypatch.chdir(tmp_path)
    assert main([]) == 0
    out = capsys.readouterr().out
    session, estimate, report = out.split("\n\n")
    lines = session.splitlines()
    assert lines[0] == ("Zizer By Ovellio at BCGame (Immersive Roulette), seed 20240601: "
                        "base unit 1, balance 1000, goal 100, loss limit 500")
    assert all(SPIN_LINE.match(line) for line in lines[1:-4])
    assert lines[-4].startswith("Outcome: ")
    assert estimate.startswith("Zizer By Ovellio on BCGame, Immersive Roulette (USD): balance "
                               "1000, goal 100, max loss 500, wheel seed 20240601")
    assert "Base unit 1: " in estimate and "Optimal base unit " in estimate
    assert report.startswith("Zizer By Ovellio as played at BCGame, Immersive Roulette (USD): "
                             "base unit 1, balance 1000, goal 100, max loss 500")
    assert sorted(tmp_path.rglob("*")) == [default_png.parent, default_png]  # nothing in the working folder


def test_the_demo_estimates_for_the_sessions_own_settings(capsys, tmp_path, monkeypatch):
    import Zizer_By_Ovellio

    asked = []
    monkeypatch.setattr(Zizer_By_Ovellio, "Zizer_By_Ovellio_Percentage",
                        lambda *money: asked.append(money) or 50.0)
    monkeypatch.setattr(Zizer_By_Ovellio, "Zizer_By_Ovellio_Optimal_Base_Unit",
                        lambda *args: asked.append(args) or (0.5, 60.0))
    assert main(["demo", "--casino", "Coral", "--seed", "5", "--base-unit", "0.5",
                 "--balance", "250.5", "--goal", "20", "--max-loss", "80",
                 "--png", str(tmp_path / "g.png")]) == 0
    out = capsys.readouterr().out
    assert "seed 5: base unit 0.5, balance 250.5, goal 20, loss limit 80" in out
    assert "wheel seed 5" in out
    # the estimate, its search, then the backtest's fixed model for the same money
    assert asked == [(0.5, 250.5, 20, 80), ("Coral", "French Roulette Gold", "USD", 250.5, 20, 80),
                     (0.5, 250.5, 20, 80)]
    assert "Zizer By Ovellio as played at Coral, French Roulette Gold (USD): base unit 0.5" in out
