"""`zizer campaign`: the JSON figures against the campaigns' own rows (--per-campaign), the
readable report showing them, the target beside the ceiling for the same money, the plot,
and the options no campaign can play refused in one line before any work."""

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
        r["sessions"]["won"] + r["sessions"]["lost"] + r["sessions"]["errors"]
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


@pytest.fixture
def unplayed(monkeypatch):
    monkeypatch.setattr(native, "campaign", lambda *args, **kwargs: pytest.fail("played before the check"))


# (options, the line); the floor, the target and the stop-loss as the money options are typed.
REFUSED = [
    (["--floor", "1500"], "zizer campaign: the floor (1500) is above the balance (1000): every campaign would "
                          "be ruined before its first session (--floor sets another)"),
    (["--balance", "300"], "zizer campaign: the max loss, the default floor, (500) is above the balance (300): "
                           "every campaign would be ruined before its first session (--floor sets another)"),
]
# (options, argparse's line after the usage)
UNREADABLE = [
    (["--floor", "0"], "argument --floor: must be above 0, got '0'"),
    (["--target", "-50"], "argument --target: must be above 0, got '-50'"),
    (["--stop-loss", "nan"], "argument --stop-loss: not a finite amount: 'nan'"),
    (["--ruin", "1"], "argument --ruin: a chance of ruin to find is 0 to below 1, got '1'"),
    (["--ruin", "-0.1"], "argument --ruin: a rate is 0 to 1, got '-0.1'"),
    (["--campaigns", "0"], "argument --campaigns: must be 1 or more, got '0'"),
    (["--sessions-per-campaign", "2.5"], "argument --sessions-per-campaign: not a whole number: '2.5'"),
]


@pytest.mark.parametrize("args, line", REFUSED)
def test_options_no_campaign_can_play_are_refused_in_one_line(capsys, unplayed, args, line):
    assert main(["campaign", *args]) == 1
    assert capsys.readouterr() == ("", line + "\n")


@pytest.mark.parametrize("args, line", UNREADABLE)
def test_unreadable_options_are_refused_by_the_parser(capsys, unplayed, args, line):
    with pytest.raises(SystemExit) as ended:
        main(["campaign", *args])
    out, err = capsys.readouterr()
    assert ended.value.code == 1 and out == ""
    assert err == f"zizer campaign: {line}\n"


def test_seeds_past_2_64_minus_1_are_refused_before_any_work(tmp_path, capsys):
    rows = tmp_path / "campaigns.csv"
    assert main(["campaign", "--seed", str(2**64 - 10), "--campaigns", "4", "--sessions-per-campaign", "3",
                 "--per-campaign", str(rows)]) == 1
    assert capsys.readouterr() == ("", "zizer campaign: the last session's seed would pass 2**64 - 1\n")
    assert not rows.exists()
