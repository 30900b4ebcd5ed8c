"""The live session played on the stand-in casino with scripted results: the step cycle,
each wager's chips and clicks, the dozens and the wheel sections, settlement with La
Partage, the stop conditions and the end of the session. The recovery engines are fakes
here (see conftest.py)."""

import os
import pathlib
import subprocess
import sys

import pytest
import Rotavex

from session_log import BLACK, EVEN, HIGH, LOW, ODD, RED, kinds, outcome, wagers

FIVE, NINE = "DIZ_Five_Double_Streets", "DIZ_Nine_Streets"
# The table's results before the session, latest first.
HISTORY = [5, 30, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17]


def calls_between(host, first, last):
    """Names of the logged calls from the first call named `first` up to the next `last`."""
    names = host.log.names()
    start = names.index(first)
    return names[start:names.index(last, start) + 1]


# Settings Red, Odd, Low at a table without La Partage; the engines stop at once.
@pytest.mark.parametrize("results, placed, balances", [
    # one chance wins (2: low): -10, the five-double-street recovery
    ([2], ["grind", FIVE], [1000, 990]),
    # none wins: -30, the nine-street recovery; the zero the same without La Partage
    ([20], ["grind", NINE], [1000, 970]),
    ([0], ["grind", NINE], [1000, 970]),
    # two win (19: red, odd): +10, the dozens; they miss (30, 0): -40
    ([19, 30], ["grind", "dozens", NINE], [1000, 1010, 970]),
    ([19, 0], ["grind", "dozens", NINE], [1000, 1010, 970]),
    # the dozens hit (13): +20, the wheel sections; they miss: -30, back to the grind
    ([19, 13, 0, 20], ["grind", "dozens", "sections", "grind", NINE],
     [1000, 1010, 1030, 1000, 970]),
    # all three win (1): +30, the wheel sections; they hit (33): +78
    ([1, 33, 2], ["grind", "sections", "grind", FIVE], [1000, 1030, 1108, 1098]),
    ([1, 0, 2], ["grind", "sections", "grind", FIVE], [1000, 1030, 1000, 990]),
])
def test_the_step_cycle(host, engines, play, results, placed, balances):
    host.reset(results=results, history=HISTORY)
    play()
    assert kinds(host) == placed
    final = balances[-1]
    spins = list(range(len(balances))) + [len(balances) - 1]
    assert host.saved_balances == [spins, balances + [final]]
    assert outcome(host) == ("Lost", final)
    # No engine placed anything, so the casino agrees with the driver's books.
    assert host.balance == final
    name, args = engines.calls[0]
    assert args[4] == balances[-1] and args[8] == len(balances)


@pytest.mark.parametrize("colour, parity, half, clicks", [
    (BLACK, EVEN, HIGH, ["click_on_black", "click_on_even", "click_on_second_half"]),
    (RED, ODD, LOW, ["click_on_red", "click_on_odd", "click_on_first_half"]),
    # any other text clicks red, even and the first half
    ("Zizer By Ovellio Blue", "odd", "", ["click_on_red", "click_on_even",
                                          "click_on_first_half"]),
])
def test_the_grind_clicks_each_chip_on_the_three_chances(host, engines, play, settings, colour,
                                                        parity, half, clicks):
    settings(color_bet_container_OV=colour, parity_bet_container_OV=parity,
             range_bet_container_OV=half)
    host.reset(results=[0], history=HISTORY)
    play(base_unit=0.7)  # 7.0 a spot: a 5 and a 2
    assert wagers(host)[0] == [("chip", 5), *[(c,) for c in clicks],
                               ("chip", 2), *[(c,) for c in clicks]]
    selections = host.calls("click_at_base_unit")
    assert [c.args for c in selections] == [
        ("BCGame", "Immersive Roulette", "USD", chip, 1000, 1000, "v3") for chip in (5, 2)]
    assert calls_between(host, "find_best_combination", "bet_time_closed") == [
        "find_best_combination",
        *(["click_at_base_unit"] + [n for c in clicks for n in (c, "sleep")]) * 2,
        "sleep", "bet_time_closed"]
    assert host.clock.sleeps()[:7] == [0.01] * 6 + [1]
    assert host.calls("find_best_combination")[0].args == (
        "BCGame", "Immersive Roulette", "USD", 7.0, "v3")


@pytest.mark.parametrize("colour, parity, half, result, placed", [
    # any text but the black one clicks red and counts red: 2 is black, even, low
    ("Zizer By Ovellio Blue", "x", "x", 2, "dozens"),
    (BLACK, EVEN, HIGH, 20, "sections"),
    (BLACK, EVEN, HIGH, 19, FIVE),  # only the high half
    (RED, EVEN, HIGH, 19, "dozens"),
])
def test_the_settings_texts_choose_the_winning_numbers(host, engines, play, settings, colour,
                                                       parity, half, result, placed):
    settings(color_bet_container_OV=colour, parity_bet_container_OV=parity,
             range_bet_container_OV=half)
    host.reset(results=[result, 0, 20], history=HISTORY)
    play()
    assert kinds(host)[1] == placed


@pytest.mark.parametrize("colour", [RED, "Purple", "Zizer By Ovellio Blue", ""])
@pytest.mark.parametrize("result", [1, 2, 19, 20])
def test_the_colour_clicked_is_the_colour_settled(host, engines, play, settings, colour, result):
    # Odd and low beside the colour: 1 red odd low, 2 black even low, 19 red odd high,
    # 20 black even high. The engines stop at once, so the driver's balance at the end is
    # the casino's whenever the grind was settled as the casino paid it.
    settings(color_bet_container_OV=colour)
    host.reset(results=[result, 0, 20], history=HISTORY)
    play()
    assert wagers(host)[0][1] == ("click_on_red",)
    assert outcome(host)[1] == host.balance


def test_the_dozens_and_the_sections_click_in_turn_for_each_chip(host, engines, play):
    host.reset(results=[19, 13, 0, 20], history=HISTORY)
    play()
    grind, dozens, sections = wagers(host)[:3]
    # 20 a dozen: two chips of 10; the latest dozen first
    assert dozens == [("chip", 10)] + [("click_on_twelve", 2), ("click_on_twelve", 1)] * 2
    # 3 a number: a 2 and a 1, on the section of the latest result, then the other
    assert sections == [("chip", 2), ("click_on_the_wheel", 13), ("click_on_the_wheel", 19),
                        ("chip", 1), ("click_on_the_wheel", 13), ("click_on_the_wheel", 19)]
    assert [c.args for c in host.calls("find_best_combination")][1:3] == [
        ("BCGame", "Immersive Roulette", "USD", 20, "v3"),
        ("BCGame", "Immersive Roulette", "USD", 3, "v3")]
    assert host.section_length == 5


def skipped_spins(count):
    """can_I_bet answers that skip `count` whole passes after the first spin was read."""
    return [True, True] + [False, False] * count


@pytest.mark.parametrize("history, spun_unseen, dozens, reads", [
    # 14 (two chances) then the table's history 20, 0, 3, 30, ...: dozens 2, 2, 0, 1
    ([20, 0, 3, 30, 7, 8, 9, 10, 11, 12, 13, 14, 15], [], [2, 1], 4),
    # the latest thirteen results are all zero: no dozen seen
    (HISTORY, [0] * 13, [1, 3], 13),
    # only dozen 3 seen, paired with 1; only dozen 1 seen, paired with 2
    (HISTORY, [25, 36, 30, 27, 26, 33, 31, 28, 29, 32, 34, 35, 25], [3, 1], 13),
    (HISTORY, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1], [1, 2], 13),
])
def test_the_dozens_are_the_two_latest_seen(host, engines, play, history, spun_unseen, dozens,
                                            reads):
    host.reset(results=[14, *spun_unseen, 0], history=history,
               can_I_bet_answers=skipped_spins(len(spun_unseen)))
    play()
    assert kinds(host) == ["grind", "dozens", NINE]
    assert wagers(host)[1][1:3] == [("click_on_twelve", dozens[0]), ("click_on_twelve", dozens[1])]
    names = host.log.names()
    start = names.index("find_best_combination", names.index("find_best_combination") + 1)
    before = host.log.entries[:start]
    assert [c.name for c in before[-2 * reads:]] == ["sleep", "result_check"] * reads
    assert [c.args[2] for c in before[-2 * reads:] if c.name == "result_check"] == list(
        range(1, reads + 1))
    assert host.clock.sleeps().count(0.5) == reads


@pytest.mark.parametrize("colour, parity, result, before, second", [
    (RED, ODD, 1, 13, 13),   # apart already
    (RED, ODD, 1, 5, 10),    # one number shared, the second lies before: one back
    (RED, ODD, 1, 1, 22),    # the same centre: forward by the five shared
    (RED, EVEN, 12, 3, 32),  # three shared past the wheel's last position: wraps forward
    (BLACK, ODD, 15, 32, 35),  # four shared before its first position: wraps backward
])
def test_the_second_wheel_section_moves_off_the_first(host, engines, play, settings, colour,
                                                      parity, result, before, second):
    settings(color_bet_container_OV=colour, parity_bet_container_OV=parity)
    host.reset(results=[result, 0, 20], history=[before, *HISTORY[1:]])
    play()
    assert kinds(host)[:2] == ["grind", "sections"]
    clicks = [click for click in wagers(host)[1] if click[0] == "click_on_the_wheel"]
    assert clicks[:2] == [("click_on_the_wheel", result), ("click_on_the_wheel", second)]
    sections = [c.args[0] for c in host.calls("wheel_sections")]
    assert sections == ([result, before] if second == before else [result, before, second])
    assert all(c.args[1] == 5 for c in host.calls("wheel_sections"))


def test_stake_us_keeps_the_results_and_resizes_the_sections_before_each(host, engines, play):
    # 1 wins all three with one result stored: the second section starts on the same centre
    host.reset(results=[1, 0, 14, 13, 9, 20], history=HISTORY)
    play("Stake_us")
    assert kinds(host) == ["grind", "sections", "grind", "dozens", "sections", "grind", NINE]
    placed = wagers(host)
    assert placed[1][1:3] == [("click_on_the_wheel", 1), ("click_on_the_wheel", 22)]
    # the dozens of the stored results, newest first: 14, then 0 and 1
    assert placed[3][1:3] == [("click_on_twelve", 2), ("click_on_twelve", 1)]
    # the second centre is the result before the latest
    assert placed[4][1:3] == [("click_on_the_wheel", 13), ("click_on_the_wheel", 14)]
    assert not host.calls("adjust_length_section")
    assert not [c for c in host.calls("result_check") if c.args[2] != 1]
    names = host.log.names()
    for start in [i for i, name in enumerate(names) if name == "wheel_sections"][::2]:
        assert names[start - 19:start] == (["size"] + ["click_at", "sleep"] * 5
                                           + ["mouse_controller.position", "sleep", "size"]
                                           + ["click_at", "sleep"] * 2
                                           + ["mouse_controller.position"])
    presses = [c for c in host.calls("sleep") if c.args[0] == 0.1]
    assert len(presses) == 2
    name, args = engines.calls[0]
    assert args[12] == [1, 0, 14, 13, 9, 20]


def test_a_la_partage_zero_refunds_half_and_halves_every_later_nine_street_target(
        host, engines, play):
    engines.verdicts = [True, True]
    host.reset(results=[0, 2, 20])
    play("Coral")
    assert kinds(host) == ["grind", NINE, "grind", FIVE, "grind", NINE]
    targets = [(name, args[4], args[5]) for name, args in engines.calls]
    # 1000 - 30 + 15; won back (+15); the grind loses 10, won back; then loses 30
    assert targets == [(NINE, 985, 15), (FIVE, 990, 10), (NINE, 970, 15)]
    assert host.saved_balances[1] == [1000, 985, 1000, 990, 1000, 970, 970]


def test_a_zero_elsewhere_refunds_nothing(host, engines, play):
    host.reset(results=[0], la_partage=["Another Table"])
    play("Coral")
    assert [(args[4], args[5]) for name, args in engines.calls] == [(970, 30)]


@pytest.mark.parametrize("goal, max_loss, results, placed, result", [
    # the goal reached exactly ends the session, won; a unit short it goes on
    (10, 1000, [19, 0], ["grind"], "Won"),
    (11, 1000, [19, 0], ["grind", "dozens", NINE], "Lost"),
    # balance 970 against the line 1000 - max_loss + 30: on it the session goes on
    (1000, 60, [20], ["grind", NINE], "Lost"),
    (1000, 59, [20], ["grind"], "Lost"),
])
def test_the_session_stops_at_its_goal_and_its_loss_limit(host, engines, play, goal, max_loss,
                                                          results, placed, result):
    host.reset(results=results)
    play(goal=goal, max_loss=max_loss)
    assert kinds(host) == placed
    assert outcome(host)[0] == result


@pytest.mark.parametrize("base_unit, placed", [(1, ["grind", NINE]), (1.01, [])])
def test_a_base_unit_above_a_third_of_the_straight_up_maximum_places_nothing(
        host, engines, play, base_unit, placed):
    host.reset(results=[20], max_bets=[3, 6, 12, 9, 18, 30, 60])
    play(base_unit=base_unit)
    assert kinds(host) == placed
    assert outcome(host) == ("Lost", 1000 if not placed else 970)
    assert len(host.emails) == 1


def test_without_live_stats_there_is_no_graph(host, engines, play):
    host.reset(results=[2])
    play(live=False)
    assert not host.calls(module="Trend_View") and not host.graphs
    assert engines.calls[0][1][13:] == (None, False)


def test_the_live_graph_follows_every_betting_turn(host, engines, play):
    host.reset(results=[2])
    play("Stake_us", base_unit=0.13, live=1)
    (graph,) = host.graphs
    assert host.calls("TrendView")[0].args == ("Live Stats", "Zizer By Ovellio",
                                               "assets/Rotavex_logo.ico", 1000)
    assert graph.updates == [
        ("Zizer By Ovellio", [0], [1000], 0),
        # the stake before any wager is 30 units unrounded, then the wager's own
        ("Zizer By Ovellio", [0], [1000], 30 * 0.13),
        ("Zizer By Ovellio", [0, 1], [1000, 998.7], 3.9),
        ("Zizer By Ovellio", [0, 1, 1], [1000, 998.7, 998.7], 0),
    ]
    assert graph.keep_alive_calls == 4 and graph.ran
    assert engines.calls[0][1][13:] == (graph, 1)
    assert host.log.names()[-1] == "run"
    names = [c.name for c in host.log.entries if c.module in ("Trend_View", "engine")]
    assert names == ["TrendView", "update_graph", "keep_alive", "update_graph", "keep_alive",
                     "update_graph", "keep_alive", FIVE, "update_graph", "keep_alive", "run"]


class Today:
    @staticmethod
    def now():
        import datetime
        return datetime.datetime(2027, 3, 4, 23, 59)


def test_the_end_saves_and_mails_the_session(zizer, host, engines, play, monkeypatch):
    monkeypatch.setattr(zizer, "datetime", Today)
    host.reset(results=[2], start_time=1000.75)
    play(base_unit=1, initial_balance=1000.004, goal=50, max_loss=200, to_addr="me@example.com")
    tail = [c.name for c in host.log.entries][-7:]
    assert tail == [FIVE, "time", "format_time", "save_balance", "save_balance", "save_data",
                    "send_email"]
    assert host.saved_balances == [[0, 1, 1], [1000.0, 990.0, 990.0]]
    elapsed = host.clock.elapsed
    assert host.calls("format_time")[0].args == (int(elapsed),) and elapsed > 1
    duration = host.format_time(int(elapsed))
    assert host.saved_data == [["04/03/2027", "BCGame", "Zizer By Ovellio", 1, 1000.004, 50,
                                990.0, "Lost", duration]]
    (email,) = host.emails
    assert tuple(email) == ("BCGame", "Immersive Roulette", "me@example.com", "Lost", "USD", 1,
                            1000.004, 990.0, 50, duration, "Zizer By Ovellio",
                            zizer.__email_sender__)


def test_the_sender_address_is_a_setting_of_the_module(zizer, host, engines, play, monkeypatch):
    monkeypatch.setattr(zizer, "__email_sender__", "desk@example.org")
    host.reset(results=[2])
    play()
    assert host.emails[0].from_addr == "desk@example.org"


@pytest.mark.parametrize("variable, sender", [
    ("ops@example.net", "ops@example.net"),
    (None, "sessions@ovellio-roulette.example"),
])
def test_the_sender_address_comes_from_the_environment_at_import(variable, sender):
    env = {key: value for key, value in os.environ.items() if key != "ZIZER_EMAIL_SENDER"}
    env["PYTHONPATH"] = str(pathlib.Path(Rotavex.__file__).parent)
    if variable is not None:
        env["ZIZER_EMAIL_SENDER"] = variable
    shown = subprocess.run(
        [sys.executable, "-c", "import Zizer_By_Ovellio as z; print(z.__email_sender__)"],
        env=env, capture_output=True, text=True, check=True)
    assert shown.stdout == sender + "\n"
