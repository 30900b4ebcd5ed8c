"""Table data and chip plans: chip values, maxima, combinations, placement plans."""

import pytest

import Rotavex
import table_data

TABLES = list(Rotavex.CASINO_TABLES.items())


@pytest.mark.parametrize("casino, table", TABLES)
def test_default_tables_have_ascending_chips_and_maxima_for_every_bet(host, casino, table):
    chips = Rotavex.get_base_units(casino, table, Rotavex.CURRENCY)
    assert chips == sorted(chips) and chips[0] > 0
    maxima = Rotavex.max_bets(casino, table)
    assert len(maxima) >= 5 and maxima[0] / 3 >= chips[0]


def test_one_table_has_fine_chips_and_the_others_do_not(host):
    smallest = {t: min(Rotavex.get_base_units(c, t, "USD")) for c, t in TABLES}
    assert smallest == {"StakeUs Roulette": 0.01, "Immersive Roulette": 0.1,
                        "French Roulette Gold": 0.1}
    assert Rotavex.la_partage_tables() == ["French Roulette Gold"]


@pytest.mark.parametrize("table", ["Pragmatic Roulette Classic", None, ["unhashable"]])
def test_other_tables_get_the_default_data(host, table):
    chips, maxima = table_data.DEFAULT_TABLE
    assert Rotavex.get_base_units("Shuffle", table, "EUR") == list(chips)
    assert Rotavex.max_bets("Shuffle", table) == list(maxima)


def test_configured_table_data_applies_to_every_table(host):
    host.reset(max_bets=[9, 0, 0, 3, 4], base_units=[0.5, 2])
    assert Rotavex.max_bets("Coral", "anything") == [9, 0, 0, 3, 4]
    assert Rotavex.get_base_units("BCGame", "Immersive Roulette", "EUR") == [0.5, 2]
    host.reset(base_units=[])
    assert Rotavex.get_base_units("BCGame", "Immersive Roulette", "USD") == []


@pytest.mark.parametrize("amount, combination", [
    (1.67, {1: 1, 0.5: 1, 0.1: 1, 0.05: 1, 0.02: 1}),
    (0.04, {0.02: 2}),
    (137, {100: 1, 25: 1, 10: 1, 2: 1}),
    (0, {}),
])
def test_best_combination_is_greedy_largest_first_in_cents(host, amount, combination):
    found = Rotavex.find_best_combination("Stake_us", "StakeUs Roulette", "USD", amount, None)
    assert found == combination
    assert list(found) == sorted(found, reverse=True)


@pytest.mark.parametrize("amount, error", [(0.15, ValueError), (-1, ValueError),
                                           ("1", TypeError)])
def test_an_amount_the_chips_cannot_make_raises(host, amount, error):
    with pytest.raises(error):
        Rotavex.find_best_combination("BCGame", "Immersive Roulette", "USD", amount, None)


@pytest.mark.parametrize("n, amount, plan", [
    (5, 2.0, ([0.05], [3])),          # unit 0.4 = 0.05 * 2**3
    (9, 9, ([0.5], [1])),             # unit 1 = 0.5 * 2: the most doubling wins
    (9, 0.09, ([0.01], [0])),         # the smallest chip, not doubled
    (9, 6.3, ([0.5, 0.2], [0, 0])),   # unit 0.7 is no chip * 2**k
])
def test_placement_plan_puts_the_unit_on_each_spot(host, n, amount, plan):
    host.reset(plan="plan")
    assert Rotavex.optimize_bet_placement("Stake_us", "StakeUs Roulette", "USD",
                                          n, amount, None) == plan


def test_placement_answer_defaults_to_old_way_and_can_be_anything(host):
    assert Rotavex.optimize_bet_placement("Coral", "T", "USD", 5, 1.0, None) == "Old way"
    host.reset(plan=lambda *call: ("odd", call))
    assert Rotavex.optimize_bet_placement("Coral", "T", "USD", 5, 1.0, "v") == (
        "odd", ("Coral", "T", "USD", 5, 1.0, "v"))
    with pytest.raises(ValueError):
        host.reset(plan="new way")


@pytest.mark.parametrize("number, section", [
    (0, [3, 26, 0, 32, 15]),
    (26, [35, 3, 26, 0, 32]),
    (17, [2, 25, 17, 34, 6]),
])
def test_wheel_sections_are_five_neighbours_centred_on_the_number(host, number, section):
    assert Rotavex.wheel_sections(number, 5) == section


def test_format_time_gives_hours_minutes_seconds(host):
    assert [Rotavex.format_time(s) for s in (0, 65, 3 * 3600 + 7)] == [
        "00:00:00", "00:01:05", "03:00:07"]
    with pytest.raises(TypeError):
        Rotavex.format_time(1.5)
