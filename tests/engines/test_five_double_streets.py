"""DIZ_Five_Double_Streets played on the stand-in casino with scripted results."""

import itertools
import types

import pytest

from engine_runs import FRENCH, GP, PLAGUE, REGULAR, SLUT, betting_passes, chip_actions, five_ds_settings

ENGINE = "DIZ_Five_Double_Streets"
# With "Street #1" and "Street #6" open, GP covers the double streets [2, 4, 7, 9, 11].
LOSE, WIN = 3, 5  # 3 lies only in double street 1; 5 lies in double street 2
FIVE_CLICKS, TEN_CLICKS = [0.1] * 5, [0.1] * 10


# "plan" puts the unit 0.2 down as a chip of 0.1 doubled once; 1.2 and 0.6 it
# places chip by chip, as the old way does.
@pytest.mark.parametrize("plan, level_one_pauses", [("Old way", FIVE_CLICKS),
                                                    ("plan", FIVE_CLICKS + [0.2])])
def test_worked_example(play, host, clock, plan, level_one_pauses):
    run = play(ENGINE, five_ds_settings(), results=[2, 0, 20, 30, 10, 5], goal=0.2, plan=plan)

    assert run.outcome == (7, [1, 2, 3, 4, 5], 100.2, [99.0, 97.0, 98.2, 99.4, 100.0], [], True)
    assert run.wagers() == [1.0, 2.0, 6.0, 6.0, 3.0, 1.0]
    assert chip_actions(host) == ["fresh", "repeat+double x1", "fresh", "repeat", "fresh", "fresh"]
    assert host.balance == 100.2
    assert clock.sleeps() == ([0.01] + level_one_pauses + [0.01, 0.2, 0.5] + [0.01] + TEN_CLICKS +
                              [0.01, 0.2] + [0.01] + TEN_CLICKS + [0.01] + level_one_pauses)
    # Spin 3 places 1.2 per double street: a chip of 1, then one of 0.2, each on
    # every position; the chip calls carry the tracked balance before booking.
    third = betting_passes(host)[2]
    chips = [(c.name, c.args[2:]) for c in third if c.name.startswith(("click_at_base", "click_on"))]
    six = [("click_on_six", (d,)) for d in (2, 4, 7, 9, 11)]
    assert chips == ([("click_at_base_unit", ("USD", 1, 97.0, 100.0, 7))] + six +
                     [("click_at_base_unit", ("USD", 0.2, 97.0, 100.0, 7))] + six)


def test_one_pass_calls_the_host_in_order(play, host):
    play(ENGINE, five_ds_settings(), results=[LOSE], max_loss=2.5)  # one loss ends the run

    assert host.log.names() == [
        "size", "max_bets", "can_I_bet", "update_graph", "keep_alive", "click_at", "sleep",
        "click_at", "optimize_bet_placement", "find_best_combination", "click_at_base_unit",
        *["click_on_six", "sleep"] * 5, "bet_time_closed", "can_I_bet", "result_check",
        "la_partage_tables"]
    assert host.calls("optimize_bet_placement")[0].args == ("BCGame", "Immersive Roulette", "USD", 5, 1.0, 7)
    assert host.calls("find_best_combination")[0].args == ("BCGame", "Immersive Roulette", "USD", 0.2, 7)
    assert host.calls("max_bets")[0].args == ("BCGame", "Immersive Roulette")
    assert host.calls("result_check")[0].args == ("BCGame", "Immersive Roulette", 1)


def test_returns_the_very_lists_and_appends_to_them(play):
    spins, balances, results = [0], [100.0], ["before"]
    run = play(ENGINE, five_ds_settings(), casino="Stake_us", results=[WIN, WIN], goal=0.4,
               spin=41, spins=spins, balances=balances, result_list=results)

    assert run.outcome.spins is spins and run.outcome.balances is balances
    assert run.outcome.results is results
    assert spins == [0, 41] and balances == [100.0, 100.2]
    assert results == ["before", WIN, WIN]
    assert run.outcome.spin == 43 and run.outcome.balance == 100.4


@pytest.mark.parametrize("casino, recorded", [("Stake_us", [WIN, 0]), ("BCGame", [])])
def test_only_stake_us_records_the_results(play, casino, recorded):
    run = play(ENGINE, five_ds_settings(), casino=casino, results=[WIN, 0], max_loss=2.5)
    assert run.results == recorded


def test_keywords_work_as_positions(zizer, host):
    import Rotavex

    host.reset(results=[WIN], balance=100)
    answer = zizer.DIZ_Five_Double_Streets(
        liveStats=False, trend_view=None, results=[], data=five_ds_settings(), balances=[],
        spins=[], spin=1, version=7, max_loss=100, goal=0.2, initial_balance=100,
        base_unit=0.2, currency="USD", table=Rotavex.CASINO_TABLES["BCGame"], casino="BCGame")
    assert answer == (2, [], 100.2, [], [], True)
    assert "update_graph" not in host.log.names()


def test_wrong_argument_count_names_the_engine(zizer):
    with pytest.raises(TypeError, match="DIZ_Five_Double_Streets"):
        zizer.DIZ_Five_Double_Streets(*range(14))


# After one loss at Level 1 the multiplier m decides the next chip action.
@pytest.mark.parametrize("option, m, action, wager", [
    (GP, 1, "repeat", 1.0),
    (GP, 2, "repeat+double x1", 2.0),
    (GP, 3, "fresh", 3.0),
    (GP, 4, "repeat+double x2", 4.0),
    (GP, 6, "fresh", 6.0),
    (PLAGUE, 4, "repeat+double x2", 4.0),
    (PLAGUE, 3, "fresh", 3.0),
    (PLAGUE, 1, "repeat", 1.0),
    (SLUT, 4, "fresh", 4.0),
    (SLUT, 1, "fresh", 1.0),
])
def test_multiplier_after_a_loss_chooses_the_chip_action(play, host, option, m, action, wager):
    # Zero loses under every option and leaves the Plague selection where it was.
    run = play(ENGINE, five_ds_settings(option=option, progs=(m,)), results=[0, 0],
               max_loss=1.0 + wager)
    assert chip_actions(host) == ["fresh", action]
    assert run.wagers() == [1.0, wager]
    assert host.balance == run.outcome.balance == 100.0 - 1.0 - wager


@pytest.mark.parametrize("blank", [None, "", " ", 0, False, "absent"])
def test_blank_multipliers_double_the_wager(play, host, blank):
    progs = () if blank == "absent" else (blank,) * 9
    run = play(ENGINE, five_ds_settings(progs=progs), results=[0, 0, 0], max_loss=7.0)
    assert run.wagers() == [1.0, 2.0, 4.0]
    assert chip_actions(host) == ["fresh", "repeat+double x1", "repeat+double x1"]


@pytest.mark.parametrize("value, wager", [(2.7, 2.0), (3.99, 3.0), ("3", 3.0), (True, 1.0)])
def test_multipliers_take_the_runtime_int(play, value, wager):
    run = play(ENGINE, five_ds_settings(progs=(value,)), results=[0, 0], max_loss=1.0 + wager)
    assert run.wagers() == [1.0, wager]


def test_ninth_loss_uses_the_last_multiplier_and_later_losses_double(play, host):
    progs = (1,) * 8 + (3,)
    run = play(ENGINE, five_ds_settings(progs=progs), results=[LOSE] * 12, max_loss=36.0)
    assert run.wagers() == [1.0] * 9 + [3.0, 6.0, 12.0]
    assert chip_actions(host) == ["fresh"] + ["repeat"] * 8 + ["fresh"] + ["repeat+double x1"] * 2
    assert run.outcome.balance == 100.0 - 9.0 - 21.0


def test_mark_rises_with_a_win_above_it(play):
    # The first win lifts the mark to 100.2; after a loss, wins at 2.0 bring the
    # balance to 99.6 and 100.0, both still below the mark, so the wager stays.
    run = play(ENGINE, five_ds_settings(progs=(2,), mode="Agressive"),
               results=[WIN, LOSE, WIN, WIN, WIN], goal=0.4)
    assert run.balances == [100.2, 99.2, 99.6, 100.0]
    assert run.wagers() == [1.0, 1.0, 2.0, 2.0, 2.0]
    assert run.outcome.balance == 100.4 and run.outcome.cont is True


def test_conservative_reduction_on_an_exact_return(play, host):
    # base 0.2: loss (99.0), m = 4: win of 4.0 -> 99.8, deficit 0.2 < unit 0.8:
    # the unit becomes ceil(0.2 * 10) / 10 = 0.2; the next win lands on the mark.
    run = play(ENGINE, five_ds_settings(progs=(4,)), results=[LOSE, WIN, WIN, WIN], goal=0.2)
    assert run.balances == [99.0, 99.8, 100.0]
    assert run.wagers() == [1.0, 4.0, 1.0, 1.0]
    assert chip_actions(host) == ["fresh", "repeat+double x2", "fresh", "fresh"]
    assert run.outcome.balance == 100.2 and run.outcome.cont is True


@pytest.mark.parametrize("base_unit, progs, results, limit, reduced", [
    # A deficit of 0.23 below the unit: the unit rounds up to hundredths for a
    # base unit below 0.1, to tenths otherwise.
    (0.01, (18, 4), [LOSE, LOSE, WIN], 0.72, 5 * 0.23),
    (0.23, (4,), [LOSE, WIN], 0.92, 5 * 0.3),
])
def test_conservative_reduction_rounds_up_the_deficit(play, base_unit, progs, results, limit,
                                                       reduced):
    # Two more losses double the reduced wager past the table maximum.
    run = play(ENGINE, five_ds_settings(progs=progs), base_unit=base_unit,
               results=results + [LOSE, LOSE], base_units=[0.01, 0.1, 1],
               max_bets=[100, 0, 0, 0, limit])
    deficit = round(100.0 - run.balances[len(results) - 1], 2)
    assert deficit < limit
    assert run.wagers()[len(results):] == [reduced, round(2 * reduced, 2)]
    assert run.outcome.cont is False


def test_aggressive_keeps_the_wager_after_a_partial_win(play, host):
    run = play(ENGINE, five_ds_settings(progs=(4,), mode="Agressive"), results=[LOSE, WIN, WIN],
               goal=0.2)
    assert run.wagers() == [1.0, 4.0, 4.0]
    assert chip_actions(host) == ["fresh", "repeat+double x2", "repeat"]
    assert run.outcome.balance == 100.6


@pytest.mark.parametrize("option, action", [(GP, "repeat"), (PLAGUE, "fresh"), (SLUT, "fresh")])
def test_partial_win_repeats_only_under_gp(play, host, option, action):
    # A loss, then m = 4 and a win below the mark; mode Agressive keeps the wager.
    # Plague leaves open the double street of 20 (7) and covers 27 like the others.
    play(ENGINE, five_ds_settings(option=option, progs=(4,), mode="Agressive"),
         results=[0, 27, 0], max_loss=9.0, history=[20] * 13)
    assert chip_actions(host)[2] == action


@pytest.mark.parametrize("casino, setup, refund", [
    ("Coral", FRENCH, 0.3),     # La Partage table, a half among the positions: 1.5 units
    ("BCGame", FRENCH, 0.0),    # no La Partage there
    ("Coral", REGULAR, 0.0),    # double streets only: nothing comes back
])
def test_la_partage_returns_a_unit_and_a_half_on_zero(play, host, casino, setup, refund):
    # GP French with "Street #1" and "Street #4": [2, 5, "High"].
    data = five_ds_settings(setup=setup, first="Street #1", second="Street #4")
    run = play(ENGINE, data, casino=casino, results=[0], max_loss=2.5)
    assert run.outcome.balance == pytest.approx(99.0 + refund)
    assert host.balance == pytest.approx(run.outcome.balance)


@pytest.mark.parametrize("result, won", [(5, True), (3, False), (19, True), (0, False), (36, True), (34, True)])
def test_hit_test_of_the_regular_selection(play, result, won):
    # [2, 4, 7, 9, 11]: 5 lies in double street 2, 3 only in 1, 19 in 6 and 7, 34 in 11.
    run = play(ENGINE, five_ds_settings(), results=[result], goal=0.2, max_loss=2.5)
    assert run.outcome.balance == (100.2 if won else 99.0)


@pytest.mark.parametrize("result, won", [(12, True), (18, True), (19, True), (27, False), (34, False), (0, False)])
def test_hit_test_of_the_french_selection(play, result, won):
    # ["Low", 7, 10] with "Street #9" and "Street #12": Low wins 1 to 18, 7 is 19-24, 10 is 28-33.
    data = five_ds_settings(setup=FRENCH, first="Street #9", second="Street #12")
    run = play(ENGINE, data, results=[result], goal=0.2, max_loss=2.5)
    assert run.outcome.balance == (100.2 if won else 99.0)


def test_street_limit_ends_the_run_before_any_pass(play, host):
    run = play(ENGINE, five_ds_settings(), max_bets=[100, 0, 0, 0, 0.19])
    assert run.outcome == (1, [], 100.0, [], [], False)
    assert host.log.names() == ["size", "max_bets"]


def test_street_limit_ends_the_run_with_money_left(play):
    # Each loss doubles the wager; a unit of 0.8 passes the maximum of 0.5.
    run = play(ENGINE, five_ds_settings(progs=()), results=[0, 0, 0], max_bets=[100, 0, 0, 0, 0.5])
    assert run.wagers() == [1.0, 2.0]
    assert run.outcome.balance == 97.0 and run.outcome.cont is False


def test_stop_loss_ends_when_the_next_wager_does_not_fit(play):
    run = play(ENGINE, five_ds_settings(progs=()), results=[0, 0, 0], max_loss=6.9)
    assert run.wagers() == [1.0, 2.0]  # 97.0 - 4.0 would pass 93.1
    assert run.outcome.balance == 97.0 and run.outcome.cont is False


def test_goal_met_at_the_start_returns_at_once(play, host):
    run = play(ENGINE, five_ds_settings(), goal=0)
    assert run.outcome.cont is True and host.log.names() == ["size", "max_bets"]


def test_rounds_the_start_values(play):
    run = play(ENGINE, five_ds_settings(), initial_balance=100.004, goal=0.196, results=[WIN])
    assert run.outcome.balance == 100.2 and run.outcome.cont is True


# Betting turns that place nothing book nothing, and a spin settled with no
# wager since the previous settlement pays nothing and moves nothing.
def test_first_pass_with_betting_closed_settles_as_no_bet(play, host):
    data = five_ds_settings(option=SLUT)
    run = play(ENGINE, data, casino="Stake_us", results=[7, 1], goal=0.2,
               can_I_bet_answers=[False, True])
    # The first spin (7) had no wager: nothing booked, nothing paid, but the
    # engine's own spin counter moved on, so Slut leaves double street 3 open.
    assert run.results == [7, 1]
    assert [c.args[2] for c in host.calls("click_on_six")] == [1, 5, 7, 9, 11]
    assert run.outcome.balance == 100.2 == host.balance
    assert run.outcome.spin == 3
    assert (run.spins, run.balances) == ([1], [100.0])


def test_skipped_betting_turn_keeps_level_and_wager_but_clears_the_repeat(play, host):
    run = play(ENGINE, five_ds_settings(progs=(2,)), results=[LOSE, 20, LOSE], max_loss=3.0,
               can_I_bet_answers=[True, True, False, True, True, True])
    assert run.wagers() == [1.0, 2.0]
    # The loss asked for repeat-and-double; the spin settled without a bet
    # cleared the flags, so the same wager goes on afresh.
    assert chip_actions(host) == ["fresh", "fresh"]
    assert run.outcome.balance == 97.0 == host.balance
    assert run.outcome.spin == 4


def test_wager_placed_then_settled_after_a_closed_turn_is_booked_once(play, host):
    # The chips go down, the table does not close at once; the next pass finds
    # betting closed and then the spin settles with the chips of the first pass.
    run = play(ENGINE, five_ds_settings(), results=[WIN], goal=0.2,
               bet_time_closed_answers=[False], can_I_bet_answers=[True, False, True])
    assert run.outcome.balance == 100.2 == host.balance
    assert chip_actions(host) == ["fresh"]
    assert run.outcome.spin == 2


def test_balances_are_recorded_at_each_betting_pass_after_the_first(play):
    run = play(ENGINE, five_ds_settings(), results=[LOSE, 0, LOSE], spin=10, max_loss=10.0)
    assert run.spins == [10, 11]
    assert run.balances == [99.0, 97.0]
    assert [u.xs for u in run.graph.updates] == [[], [10], [10, 11]]
    assert all(u.label == "Zizer By Ovellio" for u in run.graph.updates)
    assert run.graph.keep_alive_calls == 3


@pytest.mark.parametrize("value, error, match", [
    ("x", ValueError, "invalid literal"),
    ("2.7", ValueError, "invalid literal"),
    (float("nan"), ValueError, "NaN"),
    (float("inf"), OverflowError, "infinity"),
    (10**30, OverflowError, "2\\*\\*53"),
    ([2], TypeError, "int"),
    ("0", ValueError, "is 0 as an integer"),   # a wager of 0 would never end the run
    (0.5, ValueError, "is 0 as an integer"),
])
def test_unusable_multiplier_fails_before_any_host_call(play, host, value, error, match):
    with pytest.raises(error, match=match):
        play(ENGINE, five_ds_settings(progs=(2, 3, 2, 2, value)))
    assert host.log.names() == []


def test_negative_multiplier_fails_at_the_repeat_and_double(play, host):
    with pytest.raises(ValueError, match="Number must be non-negative and base must be greater than 1."):
        play(ENGINE, five_ds_settings(progs=(-3,)), results=[LOSE])
    assert chip_actions(host) == ["fresh", "none"]


@pytest.mark.parametrize("argument, value, error", [
    ("base_unit", None, TypeError),
    ("base_unit", "0.2", TypeError),
    ("initial_balance", 2**60, ValueError),
    ("spin", 1.5, TypeError),
    ("spin", "1", TypeError),
    ("spin", -2**63, OverflowError),
])
def test_unusable_arguments_raise(play, argument, value, error):
    with pytest.raises(error):
        play(ENGINE, five_ds_settings(), **{argument: value})


@pytest.mark.parametrize("base_unit", [0, 0.0, -0.2])
def test_base_unit_of_zero_or_less_is_refused(play, host, base_unit):
    # Staking nothing the run would never end; below zero every wager would be a gain.
    with pytest.raises(ValueError, match="base unit must be above 0"):
        play(ENGINE, five_ds_settings(), base_unit=base_unit)
    assert host.log.names() == []


@pytest.mark.parametrize("base_unit", [float("nan"), float("inf")])
def test_base_unit_beyond_numbers_ends_at_once(play, host, base_unit):
    run = play(ENGINE, five_ds_settings(), base_unit=base_unit)
    assert run.outcome.cont is False and host.log.names() == ["size", "max_bets"]


@pytest.mark.parametrize("option", [None, "", "DIZ Five Double Streets"])
def test_unknown_option_fails_at_the_selection(play, host, option):
    with pytest.raises(ValueError, match="option"):
        play(ENGINE, five_ds_settings(option=option))
    assert "optimize_bet_placement" not in host.log.names()


def test_mode_other_than_conservative_never_shrinks(play):
    run = play(ENGINE, five_ds_settings(progs=(4,), mode=None), results=[LOSE, WIN, WIN], goal=0.2)
    assert run.wagers() == [1.0, 4.0, 4.0]


PRESS = "click_at_double"


# The plan puts one small chip down and doubles it: at unit 0.2 a chip of 0.1
# and one press (0.05 and two presses at "Stake_us"); at unit 0.4 after a Slut
# loss, 0.1 and two presses (0.05 and three at "Stake_us").
@pytest.mark.parametrize("casino, betting_pass, presses", [
    ("BCGame", 0, [PRESS, 0.2]),                    # Level 1: 0.2 s after each press
    ("Stake_us", 0, [0.5, PRESS, 0.5] * 2),         # Level 1 at Stake_us: 0.5 s before and after
    ("BCGame", 1, [PRESS, 0.2] * 2),                # above Level 1: 0.2 s after
    ("Stake_us", 1, [PRESS, 0.5] * 3),              # above Level 1 at Stake_us: 0.5 s after only
])
def test_plan_double_presses_and_their_pauses(play, host, casino, betting_pass, presses):
    play(ENGINE, five_ds_settings(option=SLUT), casino=casino, plan="plan", results=[1, 0],
         max_loss=3.5)
    calls = betting_passes(host)[betting_pass]
    names = [c.name for c in calls]
    assert names.count("optimize_bet_placement") == 2  # asked, then taken as the plan
    last_chip = max(i for i, name in enumerate(names) if name == "click_on_six")
    end = names.index("bet_time_closed")
    tail = [c.args[0] if c.name == "sleep" else c.name for c in calls[last_chip + 2:end]]
    assert tail == presses


def test_selection_is_asked_by_name_on_every_betting_pass(play, zizer, monkeypatch):
    asked = []

    def selection(*args):
        asked.append(args)
        return [2, 4, 7, 9, 11]

    monkeypatch.setattr(zizer, "bet_on_double_streets", selection)
    data = five_ds_settings(setup=FRENCH, first="Street #3", second="Street #8")
    play(ENGINE, data, results=[LOSE, 0, LOSE], max_loss=10.0)
    assert asked == [("BCGame", "Immersive Roulette", k, "Street #3", "Street #8", FRENCH, GP)
                     for k in (1, 2, 3)]


def test_hit_test_and_power_split_are_asked_by_name(play, zizer, host, monkeypatch):
    monkeypatch.setattr(zizer, "find_double_streets", lambda result: [1])  # every result in 1
    monkeypatch.setattr(zizer, "power_and_remainder", lambda n: (3, 0.0))
    run = play(ENGINE, five_ds_settings(), results=[2, 0], max_loss=3.0)
    # [2, 4, 7, 9, 11] does not hold double street 1: both spins lose; the
    # answered split presses double three times.
    assert chip_actions(host) == ["fresh", "repeat+double x3"]
    assert run.outcome.balance == 97.0


@pytest.mark.parametrize("answer, won", [([2.0], True), ([True], False), (["7"], False), ([None, 4], True)])
def test_rebound_hit_test_answers_compare_as_the_runtime_does(play, zizer, monkeypatch, answer, won):
    # [2, 4, 7, 9, 11]: 2.0 == 2 is among them; True == 1 is not; "7" equals no number.
    monkeypatch.setattr(zizer, "find_double_streets", lambda result: answer)
    run = play(ENGINE, five_ds_settings(), results=[3], goal=0.2, max_loss=2.5)
    assert run.outcome.balance == (100.2 if won else 99.0)


def test_settings_are_read_afresh_for_every_value(play, zizer, monkeypatch):
    original, reads = zizer.process_data, []

    def process_data(data):
        reads.append(data)
        return original(data)

    monkeypatch.setattr(zizer, "process_data", process_data)
    # Eight multipliers given (each read for the blank test and again to convert), one blank.
    play(ENGINE, five_ds_settings(progs=(2,) * 8), goal=0)
    assert len(reads) == 4 + 8 * 2 + 1 + 1


def test_plague_looks_back_before_placing(play, host, clock):
    # History latest first: 0 then 35 leaves double street 11 open, after one
    # pause for the zero.
    play(ENGINE, five_ds_settings(option=PLAGUE), history=[0, 35] + [1] * 11, results=[0],
         max_loss=2.5)
    [first] = betting_passes(host)
    assert [c.args[2] for c in first if c.name == "result_check"] == [1, 2, 1]
    assert [c.args[2] for c in first if c.name == "click_on_six"] == [1, 3, 5, 7, 9]
    assert clock.sleeps()[:3] == [0.01, 0.5, 0.1]


@pytest.mark.parametrize("key, value, error", [
    ("option_menu_gp_first_street_OV", None, TypeError),
    ("option_menu_gp_first_street_OV", "", AttributeError),
    ("option_menu_gp_second_street_OV", "x", AttributeError),
    ("option_menu_five_ds_OV", -3, ValueError),
    ("option_menu_five_ds_OV", 10**30, ValueError),
])
def test_unusable_selection_settings_fail_at_the_first_selection(play, host, key, value, error):
    with pytest.raises(error):
        play(ENGINE, five_ds_settings(**{key: value}))
    assert host.log.names()[-1] == "click_at"  # after the centre clicks, before any chip


@pytest.mark.parametrize("key, value, third_wager", [
    ("option_menu_gp_setup_OV", None, 1.0),   # any setup but "French Setup": regular under GP
    ("option_menu_gp_setup_OV", 2.7, 1.0),
    ("5DS_option_menu_mode_OV", " ", 4.0),    # any mode but "Conservative" keeps the wager
    ("5DS_option_menu_mode_OV", 10**30, 4.0),
])
def test_other_setting_values_play_as_their_otherwise_branch(play, host, key, value, third_wager):
    # A loss, then a win at 4.0 leaves the balance 0.2 below the mark.
    run = play(ENGINE, five_ds_settings(progs=(4,), **{key: value}), results=[LOSE, WIN, WIN],
               goal=0.2)
    assert [c.args[2] for c in host.calls("click_on_six")][:5] == [2, 4, 7, 9, 11]
    assert run.wagers()[:3] == [1.0, 4.0, third_wager]


@pytest.mark.parametrize("name, k", [("sleep", 3), ("can_I_bet", 4), ("result_check", 2),
                                     ("click_on_six", 7)])
def test_ctrl_c_in_a_host_call_ends_the_run_at_once(play, host, interrupted_at, name, k):
    interrupted_at(name, k)
    with pytest.raises(KeyboardInterrupt):
        play(ENGINE, five_ds_settings(), results=[LOSE] * 5)
    assert host.log.names()[-1] == name  # nothing after the interrupted call


# A half takes three chips for each one a double street takes, however many
# the chip plan asks for; ["Low", 7, 10] puts the half first.
def test_a_huge_chip_count_on_a_half_places_its_chips(play, host, monkeypatch):
    import Rotavex

    class Placed(Exception):
        pass

    def placed(name):
        def click(*args):
            raise Placed(name)
        return click

    monkeypatch.setattr(Rotavex, "find_best_combination", lambda *args: {0.2: 2**62})
    monkeypatch.setattr(Rotavex, "click_on_first_half", placed("first half"))
    monkeypatch.setattr(Rotavex, "click_on_six", placed("double street"))
    with pytest.raises(Placed, match="first half"):
        play(ENGINE, five_ds_settings(setup=FRENCH, first="Street #9", second="Street #12"))


@pytest.mark.parametrize("plan", ["Old way", "plan"])
def test_ctrl_c_stops_a_long_placement(play, ctrl_c_during_placement, monkeypatch, plan):
    import Rotavex

    chips = 1_000_000
    pauses = ctrl_c_during_placement("click_on_six")
    monkeypatch.setattr(Rotavex, "find_best_combination", lambda *args: {0.2: chips})
    with pytest.raises(KeyboardInterrupt):
        play(ENGINE, five_ds_settings(), plan=lambda *args: "Old way" if plan == "Old way"
             else ([0.1], [chips]))
    assert 0 < len(pauses) < chips  # it stopped inside the clicks or the presses


def test_plan_presses_double_only_for_counts_other_than_zero(play, host):
    # 0.0 == 0: no press, as for the integer 0.
    run = play(ENGINE, five_ds_settings(), results=[WIN], goal=0.2,
               plan=lambda *args: ([0.1, 0], [1, 0.0]))
    assert run.outcome.balance == host.balance == 100.2
    assert host.log.names().count("click_at_double") == 1


def test_ctrl_c_stops_a_long_repeat_and_double(play, zizer, ctrl_c_during_placement, monkeypatch):
    presses = 1_000_000
    monkeypatch.setattr(zizer, "power_and_remainder", lambda m: (presses, 0))
    pauses = ctrl_c_during_placement("click_on_six", arm="click_at_repeat")
    with pytest.raises(KeyboardInterrupt):
        play(ENGINE, five_ds_settings(), results=[LOSE] * 3)
    assert 0 < len(pauses) < presses


# Answers are unpacked as the runtime unpacks them: an endless one ends too.
@pytest.mark.parametrize("answer, error", [
    (itertools.count, ValueError),                              # bets, doubles = endless
    (lambda: iter([[0.1], [1]]), None),                         # any iterable of two
    (lambda: (iter([0.1]), [1]), TypeError),                    # len(bets): not a sequence
    (lambda: ([0.1], 7), TypeError),                            # doubles[0]: not indexable
])
def test_plan_answers_are_read_as_the_runtime_reads_them(play, host, answer, error):
    def run():
        return play(ENGINE, five_ds_settings(), results=[WIN], goal=0.2,
                    plan=lambda *args: answer())

    if error is None:
        assert run().outcome.balance == host.balance == 100.2
    else:
        with pytest.raises(error):
            run()
        assert "click_at_base_unit" not in host.log.names()


@pytest.mark.parametrize("answer", [itertools.count, lambda: iter([1920]), lambda: 1920])
def test_unusable_screen_sizes_raise(play, host, zizer, monkeypatch, answer):
    monkeypatch.setattr(zizer, "pyautogui", types.SimpleNamespace(size=answer))
    with pytest.raises((ValueError, TypeError)):
        play(ENGINE, five_ds_settings())
    assert host.log.names() == []


def test_an_endless_power_split_answer_raises(play, zizer, host, monkeypatch):
    monkeypatch.setattr(zizer, "power_and_remainder", lambda m: itertools.count())
    with pytest.raises(ValueError, match="not a pair"):
        play(ENGINE, five_ds_settings(), results=[LOSE])
    assert chip_actions(host) == ["fresh", "none"]
