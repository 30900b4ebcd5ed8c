"""`zizer campaign`: the JSON figures against the campaigns' own rows (--per-campaign), the
readable report showing them, the target beside the ceiling for the same money, the plot,
sessions stopped at the spin limit counted apart, and a run whose sessions ended by an
error ending with status 1. (Its refusals are in tests/cli/test_bad_inputs.py.)"""

import csv
import json
import math
import re

import pytest

from zizer_cli import native
from zizer_cli.__main__ import main
from zizer_cli.ceiling import figures as ceiling
from zizer_cli.common.statistics import confidence_interval, median_ranks

SEED, CAMPAIGNS, K = 31, 400, 6
SMALL = ["--campaigns", str(CAMPAIGNS), "--sessions-per-campaign", str(K), "--seed", str(SEED),
         "--threads", "3"]


def campaign_json(capsys, *args):
    assert main(["campaign", "--json", *SMALL, *args]) == 0
    out = capsys.readouterr().out
    assert out.count("\n") == 1  # one JSON object on standard output, nothing else
    return json.loads(out)


def nearest_rank(values, per_mille):
    return sorted(values)[max(1, math.ceil(per_mille * len(values) / 1000)) - 1]


def test_the_json_figures_are_those_of_the_campaigns_rows(tmp_path, capsys):
    path = tmp_path / "campaigns.csv"
    r = campaign_json(capsys, "--floor", "600", "--stop-loss", "350", "--per-campaign", str(path))
    with path.open(newline="") as file:
        rows = list(csv.DictReader(file))
    assert list(rows[0]) == list(native.CAMPAIGN_COLUMNS)
    assert [int(row["first_seed"]) for row in rows] == [SEED + K * c for c in range(CAMPAIGNS)]
    finals = [float(row["final_balance"]) for row in rows]
    endings = {name: sum(row["ending"] == name for row in rows) for name in native.CAMPAIGN_ENDINGS}
    assert r["endings"] == endings and endings["ruin"] and endings["stop_loss"] and r["target"] is None
    for figure, count in [("ahead", sum(f > 1000 for f in finals)), ("ruin", endings["ruin"]),
                          ("stop_loss", endings["stop_loss"])]:
        assert r[figure]["campaigns"] == count
        assert r[figure]["percent"] == 100 * count / CAMPAIGNS
        assert r[figure]["ci95"] == pytest.approx(list(confidence_interval(100 * count / CAMPAIGNS, CAMPAIGNS)))
    f = r["final_balance"]
    assert (f["median"], f["p5"], f["p95"], f["min"], f["max"]) == pytest.approx(
        [nearest_rank(finals, 500), nearest_rank(finals, 50), nearest_rank(finals, 950), min(finals), max(finals)])
    low, high = median_ranks(CAMPAIGNS)
    assert f["median_ci95"] == pytest.approx([sorted(finals)[low - 1], sorted(finals)[high - 1]])
    assert f["mean"] == pytest.approx(sum(finals) / CAMPAIGNS, abs=0.005)
    assert r["net"]["mean"] == pytest.approx(f["mean"] - 1000, abs=0.005)
    assert r["wagered"]["total"] == pytest.approx(sum(float(row["wagered"]) for row in rows), abs=0.01)
    ruined = [int(row["sessions"]) for row in rows if row["ending"] == "ruin"]
    assert r["ruin"]["sessions_before"]["median"] == nearest_rank(ruined, 500)
    spins = sum(int(row["spins"]) for row in rows)
    assert r["spins"]["total"] == spins and r["hours"]["mean"] == pytest.approx(spins / CAMPAIGNS * 45 / 3600)
    assert r["sessions"]["total"] == sum(int(row["sessions"]) for row in rows) == \
        r["sessions"]["won"] + r["sessions"]["lost"] + r["sessions"]["errors"] + r["sessions"]["spin_limit"]
    b = r["by_session"]
    assert b["sessions"] == list(range(K + 1)) and b["median"][0] == 1000
    assert b["ruined_percent"][-1] == r["ruin"]["percent"] and b["ruined_percent"][0] == 0
    assert r["seeds"] == {"first": SEED, "last": SEED + CAMPAIGNS * K - 1,
                          "scheme": "session k of campaign c (from 0) at the table seeded SEED + c K + k"}
    assert abs(r["law"]["z"]) < 4 and r["law"]["campaigns"] == CAMPAIGNS


def test_the_readable_report_shows_the_json_figures(capsys):
    r = campaign_json(capsys)
    assert main(["campaign", *SMALL]) == 0
    out = capsys.readouterr().out
    number = r"([-+]?[\d,]+\.\d+)"

    def figures(pattern):
        found = re.search(pattern, out, re.M)
        assert found, pattern
        return [float(x.replace(",", "")) for x in found.groups()]

    assert re.search(rf"^Seeds: session k of campaign c \(from 0\) plays the table seeded {SEED} \+ {K} c \+ k: "
                     rf"{SEED} to {SEED + CAMPAIGNS * K - 1}; on 3 threads", out, re.M)
    assert figures(rf"^Ahead after {K} sessions: {number}% \(95% confidence interval {number}% to {number}%\)") == \
        pytest.approx([r["ahead"]["percent"], *r["ahead"]["ci95"]], abs=0.005)
    assert figures(rf"^Ruined within {K} sessions: {number}% \(95% confidence interval {number}% to {number}%\): "
                   r"the balance fell below the floor of 500\.00; sessions played before ruin: median (\d+)") == \
        pytest.approx([r["ruin"]["percent"], *r["ruin"]["ci95"], r["ruin"]["sessions_before"]["median"]], abs=0.005)
    f = r["final_balance"]
    assert figures(rf"^Bankroll after {K} sessions: median {number} \(95% interval {number} to {number}\), "
                   rf"mean {number} \(95% interval {number} to {number}\)") == \
        pytest.approx([f["median"], *f["median_ci95"], f["mean"], *f["mean_ci95"]], abs=0.005)
    assert figures(rf"^Cost: a campaign ends {number} on average .*, wagering {number}, of which the house edge "
                   rf"keeps {number} in expectation$") == \
        pytest.approx([r["net"]["mean"], r["wagered"]["mean"], r["edge_paid"]["mean"]], abs=0.005)
    assert figures(r"the wheel's law across campaigns: .* \(z = ([-\d.]+) over 400 campaigns, within chance\)") == \
        pytest.approx([r["law"]["z"]], abs=0.005)
    assert re.search(r"^Time at the table at 45 s a spin: \d+:\d\d:\d\d a campaign on average", out, re.M)
    assert "Target:" not in out and "Stop-loss:" not in out and "Bankroll for" not in out


def test_the_target_stands_beside_the_ceiling_for_the_same_money(capsys):
    args = ["--target", "300", "--floor", "650", "--stop-loss", "200"]
    r = campaign_json(capsys, *args)
    best = ceiling.figures("BCGame", None, 1000, 300, 350)  # the bankroll above the floor: 350
    assert r["ceiling"] == best
    assert r["target"]["campaigns"] == r["endings"]["target"] > 0
    assert r["target"]["percent"] <= best["bound_percent"]
    assert main(["campaign", *SMALL, *args]) == 0
    out = capsys.readouterr().out
    assert re.search(rf"^Target: ahead by 300\.00 in {r['target']['percent']:.2f}% ", out, re.M)
    assert (f"  the ceiling for a bankroll of 1,000.00 above a floor of 650.00 to 1,300.00: "
            f"{ceiling.line(best)}") in out
    assert re.search(rf"^Stop-loss: behind by 200\.00 in {r['stop_loss']['percent']:.2f}% ", out, re.M)


def test_the_plot(tmp_path, capsys):
    png = tmp_path / "campaign.png"
    assert main(["campaign", *SMALL, "--target", "200", "--plot", str(png)]) == 0
    assert f"Plot written to {png}" in capsys.readouterr().out
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def rows_of(path):
    with path.open(newline="") as file:
        return list(csv.DictReader(file))


def test_sessions_at_the_spin_limit_are_counted_apart_in_the_figures_the_rows_and_the_report(tmp_path, capsys):
    path = tmp_path / "campaigns.csv"
    limited = ["--miss-rate", "0.3", "--spin-limit", "40", "--per-campaign", str(path)]
    r = campaign_json(capsys, *limited)
    rows = rows_of(path)
    s = r["sessions"]
    assert s["spin_limit"] == sum(int(row["spin_limit"]) for row in rows) > 0
    assert s["total"] == s["won"] + s["lost"] + s["errors"] + s["spin_limit"] == sum(int(row["sessions"]) for row in rows)
    assert s["errors"] == 0 and r["options"]["spin_limit"] == 40
    # The campaign goes on after such a session: only ruin ends one before its K sessions here.
    assert all(row["sessions"] == str(K) for row in rows if row["ending"] != "ruin")
    assert main(["campaign", *SMALL, *limited]) == 0
    assert (f"Sessions: {s['total']:,} played, {s['won']:,} won, {s['lost']:,} lost, {s['spin_limit']:,} stopped at "
            "the spin limit (40 spins), 0 ended by an error\n") in capsys.readouterr().out


@pytest.mark.parametrize("json_", [False, True])
def test_a_run_whose_sessions_ended_by_an_error_prints_its_figures_and_ends_with_status_1(tmp_path, capsys, json_):
    path = tmp_path / "campaigns.csv"
    assert main(["campaign", *SMALL, "--base-unit", "0.05", "--per-campaign", str(path),
                 *(["--json"] if json_ else [])]) == 1
    out, err = capsys.readouterr()
    errors = sum(int(row["errors"]) for row in rows_of(path))
    sessions = sum(int(row["sessions"]) for row in rows_of(path))
    assert 0 < errors < sessions
    assert err == f"zizer campaign: {errors:,} of {sessions:,} sessions ended by an error\n"
    if json_:
        assert json.loads(out)["sessions"]["errors"] == errors
    else:
        assert f"{errors:,} ended by an error" in out and f"Campaigns written to {path}" in out
