"""`zizer backtest`: the JSON figures, the readable report, the per-session rows (each the
session `zizer session` plays with its seed), the sweep beside the module's pick, the plot,
the settings file and the report at the end of `zizer demo`."""

import csv
import json
import re

import pytest
import Rotavex
import Zizer_By_Ovellio

from zizer_cli import native
from zizer_cli.common.settings import FORM
from zizer_cli.common.statistics import confidence_interval
from zizer_cli.session.play import play
from zizer_cli.__main__ import main
from zizer_cli.exact import exact_percentage

SMALL = ["--sessions", "300", "--seed", "77", "--threads", "3"]


def backtest_json(capsys, *args):
    assert main(["backtest", "--json", *SMALL, *args]) == 0
    out = capsys.readouterr().out
    assert out.count("\n") == 1  # one JSON object on standard output, nothing else
    return json.loads(out)


def test_the_json_figures(capsys):
    r = backtest_json(capsys, "--base-unit", "0.5", "--goal", "50", "--max-loss", "200")
    assert r["sessions"] == 300 and r["won"] + r["lost"] + r["errors"] == 300
    assert r["success_percent"] == pytest.approx(100 * r["won"] / 300)
    assert r["ci95"] == pytest.approx(list(confidence_interval(r["success_percent"], 300)))
    assert r["ci95"][0] <= r["success_percent"] <= r["ci95"][1]
    spins = r["spins"]
    assert spins["median"] <= spins["p90"] <= spins["p99"] <= spins["max"] <= spins["total"]
    assert 0 <= r["drawdown"]["median"] <= r["drawdown"]["p90"] <= r["drawdown"]["max"]
    assert set(r["books_differ"]) == {"wheel_section_seam", "five_double_street_units",
                                      "la_partage_half_refund", "unexplained"}
    assert r["books_differ"]["unexplained"] == 0
    assert r["exact_percent"] == pytest.approx(exact_percentage(0.5, 1000, 50, 200))
    Rotavex.reset(seed=77)
    assert r["model_percent"] == Zizer_By_Ovellio.Zizer_By_Ovellio_Percentage(0.5, 1000, 50, 200)
    assert r["threads"] == 3 and r["seconds"] > 0
    five, nine = r["recoveries"]["DIZ_Five_Double_Streets"], r["recoveries"]["DIZ_Nine_Streets"]
    for tally in (five, nine):
        assert tally["runs"] == tally["won_back"] + tally["loss_limit"] + tally["table_limit"] + tally["errors"]
    assert five["runs"] > 0 and nine["runs"] > 0


def test_the_figures_do_not_depend_on_the_thread_count(capsys):
    runs = [backtest_json(capsys, "--threads", threads) for threads in ("1", "4")]
    for run in runs:
        del run["threads"], run["seconds"], run["options"]
    assert runs[0] == runs[1]


def test_each_row_is_the_session_of_its_seed(tmp_path, capsys):
    rows_file = tmp_path / "sessions.csv"
    args = ["--casino", "Coral", "--base-unit", "0.2", "--goal", "20", "--max-loss", "100",
            "--placement", "plan", "--miss-rate", "0.1", "--late-rate", "0.05"]
    r = backtest_json(capsys, *args, "--per-session", str(rows_file))
    with rows_file.open(newline="") as file:
        rows = list(csv.reader(file))
    assert rows[0] == ["index", "seed", "outcome", "final_balance", "spins", "wagered", "edge_paid",
                       "casino_balance"]
    assert len(rows) == 301 and [int(row[1]) for row in rows[1:]] == list(range(77, 377))
    assert sum(row[2] == "Won" for row in rows[1:]) == r["won"]
    assert sum(float(row[5]) for row in rows[1:]) == pytest.approx(r["wagered"]["total"])
    assert sum(float(row[7]) - 1000 for row in rows[1:]) / 300 == pytest.approx(r["net"]["mean"], abs=0.005)
    for index, seed, outcome, balance, spins, wagered, edge, casino in rows[1:40:7]:
        host = play("Coral", "French Roulette Gold", "USD", int(seed), 0.2, 1000, 20, 100,
                            placement="plan", miss_rate=0.1, late_rate=0.05, live_stats=False)
        (record,) = host.saved_data
        assert (record[7], record[6], host.round - 1) == (outcome, float(balance), int(spins))
        assert host.balance + sum(host.layout.values()) == pytest.approx(float(casino), abs=1e-9)
        assert sum(spin.staked for spin in host.settled) == pytest.approx(float(wagered), abs=1e-9)


def test_the_readable_report_shows_the_json_figures(capsys):
    r = backtest_json(capsys, "--seconds-per-spin", "60")
    assert main(["backtest", *SMALL, "--seconds-per-spin", "60"]) == 0
    out = capsys.readouterr().out
    n, e = r["net"], r["edge_paid"]
    success = re.search(r"^Success: ([\d.]+)% of 300 sessions reach the goal \(95% confidence interval "
                        r"([\d.]+)% to ([\d.]+)%\); mean result ([-+][\d.,]+) a session \(95% interval "
                        r"([-+][\d.,]+) to ([-+][\d.,]+)\), median ([-+][\d.,]+)$", out, re.M)
    assert [float(x) for x in success.groups()] == pytest.approx(
        [r["success_percent"], *r["ci95"], n["mean"], *n["ci95"], n["median"]], abs=0.005)
    sizes = re.search(r"a session won ends ([-+][\d.]+) on average, one lost ([-+][\d.]+); ([-+][\d.]+) a "
                      r"spin, ([-+][\d.]+) an hour at 60 s a spin", out)
    assert [float(x) for x in sizes.groups()] == pytest.approx(
        [n["won_mean"], n["lost_mean"], n["per_spin"], n["per_hour"]], abs=0.005)
    assert n["per_hour"] == pytest.approx(60 * n["per_spin"], abs=0.01)
    cost = re.search(r"^Cost: ([\d.,]+) wagered a session, of which the house edge keeps ([\d.]+) in "
                     r"expectation \(2\.70% of the stakes\)$", out, re.M)
    assert [float(x.replace(",", "")) for x in cost.groups()] == pytest.approx(
        [r["wagered"]["mean"], e["mean"]], abs=0.005)
    assert re.search(r"z = -?[\d.]+ over 300 sessions, within chance\)$", out, re.M)
    anatomy = re.search(r"would reach the goal ([\d.]+)% of the time; the edge of ([\d.]+) a session "
                        r"costs ([\d.]+) points of that", out)
    assert [float(x) for x in anatomy.groups()] == pytest.approx(
        [r["fair_percent"], e["ended_mean"], r["edge_points"]], abs=0.005)
    assert re.search(r"fixed five-step model for the same money: [\d.]+% estimated over 10,000 "
                     r"simulated runs, exact [\d.]+%", out)
    assert re.search(r"^Session length at 60 s a spin: median (\d+) spins \((\d+):(\d\d):(\d\d)\)", out, re.M)
    assert "Deepest fall below the initial balance: median " in out
    assert "five-double-street recovery (after a 10-unit loss): " in out
    assert "nine-street recovery (after a 30-unit loss): " in out
    assert re.search(r"^Books: ", out, re.M) and "unexplained" not in out


def test_the_session_length_at_the_tables_pace(capsys):
    r = backtest_json(capsys, "--seconds-per-spin", "30")
    assert r["seconds_per_spin"] == 30.0
    assert main(["backtest", *SMALL, "--seconds-per-spin", "30"]) == 0
    median = re.search(r"median (\d+) spins \((\d+):(\d\d):(\d\d)\)", capsys.readouterr().out)
    assert int(median[1]) == r["spins"]["median"]
    assert int(median[2]) * 3600 + int(median[3]) * 60 + int(median[4]) == 30 * int(median[1])


def test_the_sweep_shows_the_best_unit_beside_the_modules_pick(capsys):
    r = backtest_json(capsys, "--sweep", "--sessions", "100")
    points = r["sweep"]["points"]
    assert [p["base_unit"] for p in points] == Rotavex.get_base_units("BCGame", "Immersive Roulette", "USD")
    played = [p for p in points if p["eligible"]]
    assert all(p["success_percent"] is not None for p in played)
    assert not any(p["success_percent"] is not None for p in points if not p["eligible"])
    best = max(p["success_percent"] for p in played)
    assert r["sweep"]["best"] == {"base_unit": next(p["base_unit"] for p in played
                                                    if p["success_percent"] == best), "percent": best}
    assert main(["estimate", "--seed", "77"]) == 0
    pick = re.search(r"Optimal base unit (\S+): ([\d.]+)%", capsys.readouterr().out)
    assert r["sweep"]["model_pick"] == {"base_unit": int(pick[1]), "percent": float(pick[2])}


def test_the_plot(tmp_path, capsys):
    png = tmp_path / "backtest.png"
    assert main(["backtest", *SMALL, "--sessions", "100", "--plot", str(png)]) == 0
    assert f"Plot written to {png}" in capsys.readouterr().out
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


@pytest.mark.parametrize("content, message", [
    ("", "is empty"),
    ("{not json", "is not valid JSON"),
    (None, "cannot read the settings file"),
])
def test_a_settings_file_the_strategy_cannot_start_from(tmp_path, capsys, content, message):
    path = tmp_path / "form.json"
    if content is not None:
        path.write_text(content)
    for command in ("backtest", "session"):
        assert main([command, "--settings", str(path)]) == 1
        err = capsys.readouterr().err
        assert err.startswith(f"zizer {command}: ") and message in err and err.count("\n") == 1


def test_a_settings_file_whose_values_the_engines_refuse(tmp_path, capsys):
    path = tmp_path / "form.json"
    path.write_text(json.dumps({**FORM, "5DS_prog_2_OV": "two"}))
    # the command line refuses the file before any work ...
    assert main(["backtest", "--settings", str(path)]) == 1
    assert capsys.readouterr().err == (f"zizer backtest: the settings file '{path}' holds \"two\" in 5DS_prog_2_OV; "
                                       "the form takes a whole number of at least 2 (below 2**53)\n")
    # ... whose sessions end where the engine first reads the value, in the backtest as in the module
    r = native.backtest({**FORM, "5DS_prog_2_OV": "two"}, "BCGame", "Immersive Roulette", "USD", 1, 1000, 100,
                        500, sessions=200, threads=2)
    assert r["errors"] == r["recoveries"]["DIZ_Five_Double_Streets"]["errors"] > 0
    assert list(r["error_messages"]) == ["ValueError: invalid literal for int() with base 10: 'two'"]
    with pytest.raises(ValueError, match="'two'"):
        play("BCGame", "Immersive Roulette", "USD", 77, 1, 1000, 100, 500,
                     settings=path.read_text(), live_stats=False)


def test_the_demo_ends_with_the_backtest_report(capsys, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    assert main(["demo", "--png", str(tmp_path / "g.png")]) == 0
    played, estimated, report = capsys.readouterr().out.split("\n\n")
    assert report.startswith("Zizer By Ovellio as played at BCGame, Immersive Roulette (USD)")
    assert "10,000 sessions (table seeds 20240601 to 20250600)" in report
    assert re.search(r"^Success: [\d.]+% of 10,000 sessions", report, re.M)


def test_sessions_at_the_spin_limit_are_counted_apart_in_the_json_the_rows_and_the_report(tmp_path, capsys):
    rows_file = tmp_path / "rows.csv"
    args = ["--miss-rate", "0.95", "--spin-limit", "150"]
    r = backtest_json(capsys, *args, "--per-session", str(rows_file))
    assert 0 < r["spin_limit"] < r["sessions"] and r["errors"] == 0
    assert r["won"] + r["lost"] + r["spin_limit"] == r["sessions"] == 300
    assert r["spins"]["max"] == 150 and r["options"]["spin_limit"] == 150
    for t in r["recoveries"].values():
        assert t["runs"] == t["won_back"] + t["loss_limit"] + t["table_limit"] + t["errors"] + t["spin_limit"]
    assert sum(t["spin_limit"] for t in r["recoveries"].values()) > 0
    with open(rows_file, newline="") as file:
        rows = list(csv.DictReader(file))
    limited = [row for row in rows if row["outcome"] == "spin limit"]
    assert len(limited) == r["spin_limit"] and {row["spins"] for row in limited} == {"150"}
    assert main(["backtest", *SMALL, *args]) == 0
    report = capsys.readouterr().out
    assert (f"Outcomes: {r['won']:,} won, {r['lost']:,} lost, {r['spin_limit']:,} stopped at the spin limit "
            "(150 spins), 0 ended by an error") in report.splitlines()
    assert "at the session's spin limit" in report
