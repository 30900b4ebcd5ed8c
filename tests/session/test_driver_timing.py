"""The driver when the host's timing is not the usual one: a betting window missed (the
betting turn finds betting closed while the round runs, and the result turn of that pass
reads its result) is a spin without a bet, whatever the step; a late result settles the
wager in the pass that reads it. The recovery engines are fakes here (see conftest.py)."""

import pytest

from session_log import kinds, outcome, wagers

FIVE, NINE = "DIZ_Five_Double_Streets", "DIZ_Nine_Streets"
HISTORY = [5, 30, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17]
BET, MISS = [True, True], [False, True]  # a pass's two can_I_bet answers


def answers(*passes):
    return [answer for one_pass in passes for answer in one_pass]


# Settings Red, Odd, Low; a missed window on a result that would have moved the step. The
# balances are the graph's points, one at each betting turn: a missed pass has none.
@pytest.mark.parametrize("results, passes, placed, balances", [
    # the first pass, on 1 (all three chances): the grind is placed next pass and loses
    ([1, 20], [MISS, BET], ["grind", NINE], [1000, 970]),
    # the grind won two (19), the dozens' window missed on 13 (dozen 2): the dozens next
    ([19, 13, 0], [BET, MISS, BET], ["grind", "dozens", NINE], [1000, 1010, 970]),
    # the grind won all three (1), the sections' window missed: the sections next
    ([1, 19, 0, 20], [BET, MISS, BET, BET], ["grind", "sections", "grind", NINE],
     [1000, 1030, 1000, 970]),
])
def test_a_missed_window_is_a_spin_without_a_bet_in_every_step(host, engines, play, results,
                                                                passes, placed, balances):
    host.reset(results=results, history=HISTORY, can_I_bet_answers=answers(*passes))
    play()
    assert kinds(host) == placed
    assert host.saved_balances[1][:-1] == balances
    assert [s.result for s in host.settled] == results
    assert host.balance == outcome(host)[1] == balances[-1]
    # every result read counts a spin: the engine starts after all of them
    assert engines.calls[0][1][8] == len(results) + 1


def test_a_missed_window_after_a_recovery_moves_nothing(host, engines, play):
    engines.verdicts = [True]
    # 2: one chance, the recovery wins back 10; then a missed window on 1; then 20 loses all
    host.reset(results=[2, 1, 20], history=HISTORY,
               can_I_bet_answers=answers(BET, [True], MISS, BET))
    play()
    assert kinds(host) == ["grind", FIVE, "grind", NINE]
    assert [(name, args[4], args[5]) for name, args in engines.calls] == [(FIVE, 990, 10),
                                                                          (NINE, 970, 30)]


def test_a_missed_la_partage_zero_neither_refunds_nor_halves_the_target(host, engines, play):
    host.reset(results=[0, 20], can_I_bet_answers=answers(MISS, BET))
    play("Coral")
    assert kinds(host) == ["grind", NINE]
    assert [(args[4], args[5]) for name, args in engines.calls] == [(970, 30)]


def test_a_missed_window_at_stake_us_keeps_its_result(host, engines, play):
    host.reset(results=[7, 2], history=HISTORY, can_I_bet_answers=answers(MISS, BET))
    play("Stake_us", base_unit=0.13)
    assert engines.calls[0][1][12] == [7, 2]
    assert host.saved_balances[1][:-1] == [1000, 998.7]


def test_the_next_sections_centre_on_the_result_of_a_spin_without_a_bet(host, engines, play):
    # 1 wins all three; 0 misses the sections; 2 wins two... a missed window on 26, then
    # the sections again centre on 26
    host.reset(results=[1, 0, 1, 26, 0, 20], history=HISTORY,
               can_I_bet_answers=answers(BET, BET, BET, MISS, BET, BET))
    play()
    assert kinds(host) == ["grind", "sections", "grind", "sections", "grind", NINE]
    second = [click for click in wagers(host)[3] if click[0] == "click_on_the_wheel"]
    assert second[0] == ("click_on_the_wheel", 26)


def test_a_late_result_settles_the_wager_in_the_next_pass(host, engines, play):
    # the grind on 19 (two chances), its result late; the next pass finds betting closed,
    # reads 19 and settles the grind: the dozens follow
    host.reset(results=[19, 0], history=HISTORY, bet_time_closed_answers=[False],
               can_I_bet_answers=answers([True], MISS, BET))
    play()
    assert kinds(host) == ["grind", "dozens", NINE]
    assert [(s.round, s.result, s.staked, s.paid) for s in host.settled] == [
        (1, 19, 30.0, 40.0), (2, 0, 40.0, 0.0)]
    assert host.saved_balances[1][:-1] == [1000, 1010, 970]
    assert host.balance == 970
