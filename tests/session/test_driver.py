"""The live session played on the stand-in casino with scripted results: the step cycle,
each wager's chips and clicks, the dozens and the wheel sections, settlement with La
Partage, the stop conditions and the end of the session. The recovery engines are fakes
here (see conftest.py)."""

import pytest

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
    # the winning colour is red only for the red text: any other counts black
    ("Zizer By Ovellio Blue", "x", "x", 2, "sections"),  # black, even, low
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
