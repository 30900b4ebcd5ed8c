"""Chips placed by clicks, settled with real payouts and La Partage, exactly."""

from fractions import Fraction

import pytest

import Rotavex

CASINO, TABLE, CURRENCY = "BCGame", "Immersive Roulette", "USD"
FRENCH = "French Roulette Gold"


def select(chip, table=TABLE):
    Rotavex.click_at_base_unit(CASINO, table, CURRENCY, chip, 0, 0, None)


def spin(result_table=TABLE):
    assert Rotavex.bet_time_closed(CASINO, result_table) is True


@pytest.mark.parametrize("click, args, spot, hit, miss, ratio", [
    (Rotavex.click_on_red, (), "red", 1, 2, 1),
    (Rotavex.click_on_black, (), "black", 2, 1, 1),
    (Rotavex.click_on_odd, (), "odd", 35, 36, 1),
    (Rotavex.click_on_even, (), "even", 36, 35, 1),
    (Rotavex.click_on_first_half, (), "first_half", 18, 19, 1),
    (Rotavex.click_on_second_half, (), "second_half", 19, 18, 1),
    (Rotavex.click_on_twelve, (2,), "dozen 2", 24, 25, 2),
    (Rotavex.click_on_six, (1,), "six 1", 6, 7, 5),
    (Rotavex.click_on_six, (11,), "six 11", 31, 30, 5),
    (Rotavex.click_on_triple, (12,), "triple 12", 34, 33, 11),
    (Rotavex.click_on_triple, (1,), "triple 1", 3, 4, 11),
])
def test_each_spot_pays_its_ratio_and_loses_to_other_numbers_and_zero(
        host, click, args, spot, hit, miss, ratio):
    host.reset(results=[hit, miss, 0], balance=100)
    for _ in range(3):
        select(0.5)
        click(CASINO, TABLE, *args)
        assert host.layout == {spot: 0.5}
        spin()
    assert [(s.result, s.staked, s.paid) for s in host.settled] == [
        (hit, 0.5, 0.5 * (ratio + 1)), (miss, 0.5, 0.0), (0, 0.5, 0.0)]
    assert host.balance == 100 - 1.5 + 0.5 * (ratio + 1)


def test_wheel_click_puts_one_chip_on_each_of_five_neighbours(host):
    host.reset(results=[34], balance=10)
    select(0.1)
    Rotavex.click_on_the_wheel(CASINO, TABLE, 17)
    assert host.layout == {f"number {n}": 0.1 for n in (2, 25, 17, 34, 6)}
    spin()
    assert host.exact_balance == Fraction(10) - Fraction(5, 10) + Fraction(36, 10)


def test_chips_add_up_per_spot_and_balance_stays_exact(host):
    host.reset(results=[7], balance=1, base_units=[0.01, 0.1, 0.2])
    for chip in (0.1, 0.2, 0.01):
        select(chip)
        for _ in range(3):
            Rotavex.click_on_red(CASINO, TABLE)
    assert host.exact_balance == Fraction(1) - 3 * Fraction(31, 100)
    assert host.layout == {"red": 0.93}
    spin()
    assert host.balance == 1.93  # 1 - 0.93 + 2 * 0.93, with no float drift


@pytest.mark.parametrize("table, refund", [(FRENCH, 1.0), (TABLE, 0.0)])
def test_zero_returns_half_the_even_money_stakes_only_at_la_partage_tables(host, table, refund):
    host.reset(results=[0], balance=100)
    select(1, table)
    for click in (Rotavex.click_on_red, Rotavex.click_on_even):
        click(CASINO, table)
    Rotavex.click_on_twelve(CASINO, table, 1)
    Rotavex.click_on_six(CASINO, table, 3)
    spin(table)
    assert host.settled[-1].paid == refund
    assert host.balance == 96 + refund


def test_la_partage_list_is_configurable(host):
    host.reset(results=[0], la_partage=["Immersive Roulette"], balance=10)
    assert Rotavex.la_partage_tables() == ["Immersive Roulette"]
    select(0.1)
    Rotavex.click_on_first_half(CASINO, TABLE)
    spin()
    assert host.exact_balance == Fraction(10) - Fraction(1, 20)


def test_repeat_places_last_settled_bets_and_double_doubles_the_layout(host):
    host.reset(results=[5, 13, 9], balance=100)
    select(1)
    Rotavex.click_on_six(CASINO, TABLE, 3)
    Rotavex.click_on_red(CASINO, TABLE)
    spin()                      # 5: six 3 loses, red wins 2
    assert host.balance == 100
    Rotavex.click_at_repeat(CASINO, TABLE, 100, None)
    assert host.layout == {"six 3": 1.0, "red": 1.0}
    Rotavex.click_at_double(CASINO, TABLE, 100, None)
    Rotavex.click_at_double(CASINO, TABLE, 100, None)
    assert host.layout == {"six 3": 4.0, "red": 4.0}
    assert host.balance == 92
    spin()                      # 13: both lose
    Rotavex.click_at_repeat(CASINO, TABLE, 100, None)
    assert host.layout == {"six 3": 4.0, "red": 4.0}
    spin()                      # 9: six 3 pays 24, red 8
    assert host.balance == 84 + 32


def test_repeat_after_a_spin_without_bets_places_nothing(host):
    host.reset(results=[1, 2])
    select(1)
    Rotavex.click_on_red(CASINO, TABLE)
    spin()
    spin()
    Rotavex.click_at_repeat(CASINO, TABLE, 0, None)
    Rotavex.click_at_double(CASINO, TABLE, 0, None)
    assert host.layout == {}


def test_settled_chips_leave_the_layout_and_the_selected_chip_stays(host):
    select(0.2)
    Rotavex.click_on_odd(CASINO, TABLE)
    spin()
    assert host.layout == {}
    assert host.selected_chip == 0.2
    Rotavex.click_on_odd(CASINO, TABLE)
    assert host.layout == {"odd": 0.2}


@pytest.mark.parametrize("action, error", [
    (lambda: Rotavex.click_on_red(CASINO, TABLE), RuntimeError),            # no chip selected
    (lambda: select(0.3), ValueError),                                     # no such chip
    (lambda: select("1"), TypeError),
    (lambda: Rotavex.click_on_twelve(CASINO, TABLE, 4), ValueError),
    (lambda: Rotavex.click_on_six(CASINO, TABLE, 0), ValueError),
    (lambda: Rotavex.click_on_six(CASINO, TABLE, 2.0), TypeError),
    (lambda: Rotavex.click_on_triple(CASINO, TABLE, 13), ValueError),
    (lambda: Rotavex.click_on_the_wheel(CASINO, TABLE, 37), ValueError),
])
def test_impossible_clicks_raise_and_take_no_money(host, action, error):
    with pytest.raises(error):
        action()
    assert host.balance == 1000 and host.layout == {}


def test_a_scripted_value_that_is_not_a_wheel_number_wins_nothing(host):
    host.reset(results=[True, "7"], balance=10)
    for _ in range(2):
        select(1)
        Rotavex.click_on_red(CASINO, TABLE)
        Rotavex.click_on_triple(CASINO, TABLE, 1)
        spin()
    assert [s.paid for s in host.settled] == [0.0, 0.0]
    assert Rotavex.result_check(CASINO, TABLE, 1) == "7"
