"""The bankroll it takes (`zizer campaign --ruin P`): the search over planted chances of
ruin, monotone or not, finds the smallest balance whose chance is at most P with one step
less above it, and from there on at every balance it tried; played, the balance it reports
has a measured chance of ruin at most P and one chip less a chance above P."""

import json

import pytest

from zizer_cli.__main__ import main
from zizer_cli.campaign import figures, report, ruin


def steps(*pieces):
    """A planted chance of ruin by steps: (from step, chance) pieces, the first from 1."""
    def chance(m):
        assert m >= 1, "a balance of 0 is never played"
        return [c for start, c in pieces if m >= start][-1]
    return chance


# (chance of ruin, where the search starts, P, the answer, whether the chances tried fall)
PLANTED = {
    "a falling step, from below": (steps((1, 1.0), (37, 0.5), (80, 0.05)), 10, 0.1, 80, True),
    "a falling step, from above": (steps((1, 1.0), (37, 0.5), (80, 0.05)), 5000, 0.1, 80, True),
    "at P exactly": (steps((1, 0.3), (50, 0.1)), 7, 0.1, 50, True),
    "at most P from the first step": (steps((1, 0.01)), 100, 0.1, 1, True),
    "a bump above P that the check finds": (steps((1, 1.0), (40, 0.05), (56, 0.2), (58, 0.05)), 10, 0.1, 58,
                                            False),
    "a rise above P that leaves the answer": (steps((1, 0.5), (40, 0.6), (64, 0.05)), 10, 0.1, 64,
                                              False),
}


@pytest.mark.parametrize("case", PLANTED)
def test_the_search_finds_the_smallest_balance_at_most_p_from_there_on(case):
    chance, start, limit, answer, monotone = PLANTED[case]
    calls = []
    found = ruin.search(lambda m: calls.append(m) or chance(m), start, limit, 10**6)
    assert found.steps == answer
    assert found.monotone is monotone
    assert len(calls) == len(set(calls)) == len(found.tried) and calls[0] == start
    assert found.tried[answer] <= limit and (answer == 1 or found.tried[answer - 1] > limit)
    assert all(c <= limit for m, c in found.tried.items() if m > answer)
    assert {answer + 1, answer + 2} <= found.tried.keys() or answer == 1


def test_a_chance_at_p_below_the_answer_is_named():
    found = ruin.search(steps((1, 1.0), (40, 0.05), (56, 0.2), (58, 0.05)), 10, 0.1, 10**6)
    assert found.first_at_limit == 40 and found.steps == 58


def test_the_report_says_where_the_chance_is_not_monotone():
    chance = steps((1, 1.0), (40, 0.05), (56, 0.2), (58, 0.05))
    found = ruin.search(chance, 10, 0.1, 10**6)
    ruined = {m: round(1000 * c) for m, c in found.tried.items()}
    search = figures.ruin_figures(found, 0.1, 1000, ruined)
    assert (search["at"]["balance"], search["below"]["balance"]) == pytest.approx((5.8, 5.7))
    head, note = report.ruin_lines({"ruin_search": search, "options": {"sessions_per_campaign": 30}})
    assert head.startswith("Bankroll for at most 10% ruin within 30 sessions: 5.80, 5.00% (95% confidence "
                           "interval ") and head.endswith("ruined; one chip less, 5.70: 20.00%")
    assert note.startswith(f"  not monotone in the bankroll at these seeds ({len(found.tried)} bankrolls tried")
    assert note.endswith(": 5.00% at 4.00 already, above 10% again higher up; at most 10% at every bankroll "
                         "tried from 5.80 on")


def test_no_balance_at_most_p_up_to_the_highest():
    found = ruin.search(steps((1, 0.5)), 3, 0.0, 100)
    assert found.steps is None and sorted(found.tried) == [3, 6, 12, 24, 48, 96, 100]


@pytest.mark.parametrize("highest, answer", [(58, 58), (59, 58), (200, 58)])
def test_the_search_tries_no_balance_above_the_highest(highest, answer):
    found = ruin.search(steps((1, 1.0), (40, 0.05), (56, 0.2), (58, 0.05)), 10, 0.1, highest)
    assert found.steps == answer and max(found.tried) <= highest


SMALL = ["--campaigns", "300", "--sessions-per-campaign", "5", "--seed", "5", "--threads", "3", "--json"]


def campaign_json(capsys, *args):
    assert main(["campaign", *SMALL, *args]) == 0
    return json.loads(capsys.readouterr().out)


@pytest.mark.parametrize("args, limit", [
    ([], 0.2),
    (["--casino", "Coral", "--balance", "300.5", "--max-loss", "200", "--floor", "150", "--goal", "30"], 0.05),
])
def test_the_bankroll_found_is_at_most_p_and_one_chip_less_above(capsys, args, limit):
    search = campaign_json(capsys, *args, "--ruin", str(limit))["ruin_search"]
    assert search["found"] and search["unit"] == 0.1
    at, below = search["at"], search["below"]
    assert below["balance"] == pytest.approx(at["balance"] - 0.1)
    measured = {}
    for balance in (at["balance"], below["balance"]):
        replay = campaign_json(capsys, *args, "--balance", f"{balance:.2f}")
        measured[balance] = replay["ruin"]["percent"]
    assert measured[at["balance"]] == at["percent"] <= 100 * limit
    assert measured[below["balance"]] == below["percent"] > 100 * limit
    tried = dict((balance, percent) for balance, percent in search["tried"])
    assert tried[at["balance"]] == at["percent"] and all(p <= 100 * limit for b, p in tried.items()
                                                          if b > at["balance"])
