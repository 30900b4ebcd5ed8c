"""`zizer estimate --exact --sizing --plot`: the exact values, the sizing table, the progress bar, the plot."""

import io
import re

import pytest

from zizer_cli import __main__ as cli
from zizer_cli.common import progress
from zizer_cli.estimate import plot, sizing
from zizer_cli.exact import exact_percentage

TABLE_ROW = re.compile(r"^\s*(\S+)\s+(\d+\.\d\d)%\s+(.+?)\s+(\S+%\*?|n/a)\s+(yes|no)(  <- picked)?$")


def table_rows(out):
    return [m.groups() for m in map(TABLE_ROW.match, out.splitlines()) if m]


def test_exact_values_beside_the_estimates(capsys, host):
    assert cli.main(["estimate", "--exact", "--base-unit", "2"]) == 0
    out = capsys.readouterr().out
    optimal = re.search(r"Optimal base unit (\S+):", out).group(1)
    assert f"Base unit 2: exact {exact_percentage(2, 1000, 100, 500):.4f}% on a fair wheel\n" in out
    assert f"Optimal base unit {optimal}: exact {exact_percentage(float(optimal), 1000, 100, 500):.4f}%" in out


def test_amounts_off_the_quarter_grid_are_flagged(capsys, host):
    assert cli.main(["estimate", "--exact", "--base-unit", "0.07", "--goal", "7", "--max-loss", "35"]) == 0
    out = capsys.readouterr().out
    assert "Base unit 0.07: exact" in out and "floating-point ties may move its estimate" in out


@pytest.mark.parametrize("seed", ["1", "20240601"])
def test_the_table_scores_the_candidates_as_the_search_does(capsys, host, seed):
    args = ["--seed", seed, "--balance", "300", "--goal", "40", "--max-loss", "250"]
    assert cli.main(["estimate", *args, "--sizing"]) == 0
    out = capsys.readouterr().out
    unit, best = re.search(r"Optimal base unit (\S+): (\d+\.\d\d)%", out).groups()
    rows = table_rows(out)
    assert [r[0] for r in rows] == [str(u) for u in host.get_base_units("BCGame", "Immersive Roulette", "USD")]
    picked = [r for r in rows if r[5]]
    assert [(r[0], r[1]) for r in picked] == [(unit, best)]
    for base_unit, score, band, exact, eligible, _ in rows:
        expected_eligible = float(base_unit) <= 40
        assert eligible == ("yes" if expected_eligible else "no")
        if eligible == "no":
            assert score == "0.00" and band == "not simulated"
        else:
            assert exact.rstrip("*") == f"{exact_percentage(float(base_unit), 300, 40, 250):.4f}%"
            assert exact.endswith("*") == (round(float(base_unit) * 100) % 25 != 0)


def test_a_candidate_the_simulator_refuses_is_not_eligible(capsys, host, monkeypatch):
    import Rotavex

    monkeypatch.setattr(Rotavex, "get_base_units", lambda casino, table, currency: [0, -1, 1, 0.0001])
    assert cli.main(["estimate", "--sizing"]) == 0
    rows = table_rows(capsys.readouterr().out)
    assert [(r[0], r[2], r[4]) for r in rows] == [
        ("0", "not simulated", "no"), ("-1", "not simulated", "no"), ("1", rows[2][2], "yes"),
        ("0.0001", "not simulated", "no")]
    assert rows[2][5] and rows[0][3] == "n/a"


def test_the_plot_marks_the_picked_unit(tmp_path, capsys, host, monkeypatch):
    figures = []
    draw = plot.plot
    monkeypatch.setattr(plot, "plot", lambda *a, **k: figures.append(draw(*a, **k)) or figures[-1])
    path = tmp_path / "sizing.png"
    assert cli.main(["estimate", "--plot", str(path)]) == 0
    out = capsys.readouterr().out
    unit = re.search(r"Optimal base unit (\S+):", out).group(1)
    assert f"Plot written to {path}" in out
    assert path.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    by_unit, by_goal = figures[0].axes
    assert by_unit.get_xlabel() == "base unit" and by_goal.get_xlabel().startswith("goal")
    assert by_unit.get_ylabel() == by_goal.get_ylabel() == "success probability (%)"
    labels = [line.get_label() for line in by_unit.get_lines()]
    assert f"picked: {unit}" in labels
    assert f"picked base unit {unit}" in by_goal.get_title()
    goals, values = next(line for line in by_goal.get_lines() if line.get_label().startswith("exact")).get_data()
    assert values[list(goals).index(100)] == pytest.approx(exact_percentage(float(unit), 1000, 100, 500))


def test_a_plot_with_nothing_eligible(tmp_path, capsys, host, monkeypatch):
    import Rotavex

    monkeypatch.setattr(Rotavex, "get_base_units", lambda casino, table, currency: [0, 0.0001, 1000])
    path = tmp_path / "none.png"
    assert cli.main(["estimate", "--plot", str(path), "--sizing"]) == 0
    rows = table_rows(capsys.readouterr().out)
    assert [(r[0], r[4], bool(r[5])) for r in rows] == [("0", "no", True), ("0.0001", "no", False),
                                                        ("1000", "no", False)]
    assert path.stat().st_size > 0


def test_interrupted_table(capsys, host, monkeypatch):
    def interrupt(*args):
        raise KeyboardInterrupt

    monkeypatch.setattr(sizing, "count_successes", interrupt)
    assert cli.main(["estimate", "--sizing"]) == 130
    assert "zizer estimate: interrupted" in capsys.readouterr().err


class FakeClock:
    def __init__(self):
        self.now = 0.0

    def __call__(self):
        return self.now


def test_the_progress_bar_appears_only_for_long_work(monkeypatch):
    stream, clock = io.StringIO(), FakeClock()
    monkeypatch.setattr(progress, "clock", clock)
    bar = progress.Progress(stream, "base unit 1", 10_000)
    bar.update(100)
    assert stream.getvalue() == ""
    clock.now = progress.DELAY
    bar.update(5_000)
    assert stream.getvalue().endswith("base unit 1 [" + "#" * 15 + "." * 15 + "] 5000/10000")
    bar.close()
    assert stream.getvalue().endswith("\r") and stream.getvalue().count("\r") == 3


def test_the_progress_bar_can_be_switched_off(monkeypatch):
    stream, clock = io.StringIO(), FakeClock()
    monkeypatch.setattr(progress, "clock", clock)
    bar = progress.Progress(stream, "x", 10, enabled=False)
    clock.now = 60
    bar.update(5)
    bar.close()
    assert stream.getvalue() == ""


def test_progress_always_draws_on_a_slow_estimate(capsys, host, monkeypatch):
    ticks = iter(range(0, 10**9))
    monkeypatch.setattr(progress, "clock", lambda: next(ticks))
    assert cli.main(["estimate", "--sizing", "--progress", "always"]) == 0
    err = capsys.readouterr().err
    assert "replaying the first estimate [" in err and "base unit 0.1 [" + "#" * 30 + "] 10000/10000" in err
