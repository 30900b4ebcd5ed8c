"""The exact success percentage against chains solved by hand and in rational arithmetic."""

import math
from fractions import Fraction as F

import hypothesis
import hypothesis.strategies as st
import pytest

from zizer_cli.exact import MAX_SPAN_UNITS, exact_percentage

import rational_chain

W = 37  # results on the wheel


def close(percentage, probability):
    return math.isclose(percentage, 100 * probability, rel_tol=1e-12, abs_tol=1e-12)


# Chains small enough to solve on paper (u = 1, balance 1000 unless shown).
P_RECOVERY_4_IN_FOUR = F(30, W) + F(7, W) * F(30, W) ** 3  # loses at 50, wins back at 100 in three wins
PAPER_CASES = [
    pytest.param(1, 1000, 0, 500, F(1), id="goal 0: yes without a turn"),
    pytest.param(1, 1000, -5, 500, F(1), id="negative goal: yes"),
    pytest.param(1, 1000, 100, 29, F(0), id="max loss below 30 units: no"),
    pytest.param(1, 1000, 10, 30, F(18, W), id="two or three hits reach the goal"),
    pytest.param(1, 1000, 20, 30, F(14, W) * F(24, W) + F(4, W), id="dozens then goal"),
    # p = (14/37 * 24/37 + 4/37) * (10/37 + 27/37 * p): the step-3 loss comes back to the start.
    pytest.param(1, 1000, 40, 30, F(4840, 37585), id="cycle back to step 1"),
    # The step-4 recovery won in its first turn ends exactly at its target, which counts.
    pytest.param(1, 1000, 10, 50, F(14, W) * F(30, W) + F(18, W), id="recovery won at its target"),
    # A 100-unit stake that exactly meets the loss limit is played.
    pytest.param(1, 1000, 10, 150, F(14, W) * P_RECOVERY_4_IN_FOUR + F(18, W) + F(5, W) * F(27, W),
                 id="stake meeting the loss limit"),
    pytest.param(0.07, 1000.07, 0.7, 10.5, F(14, W) * P_RECOVERY_4_IN_FOUR + F(18, W) + F(5, W) * F(27, W),
                 id="the same in 7-cent units"),
    pytest.param(25, 3, 250, 3750, F(14, W) * P_RECOVERY_4_IN_FOUR + F(18, W) + F(5, W) * F(27, W),
                 id="the same in 25-unit amounts"),
]


@pytest.mark.parametrize("base_unit, balance, goal, max_loss, probability", PAPER_CASES)
def test_chains_worked_on_paper(base_unit, balance, goal, max_loss, probability):
    assert close(exact_percentage(base_unit, balance, goal, max_loss), probability)


# (unit, goal, max loss) in cents: integral and cent amounts, deep recoveries, goals
# reached only over many recoveries.
RATIONAL_CASES = [(100, 10_000, 50_000), (100, 5_000, 20_000), (100, 30_000, 12_000), (7, 10_000, 50_000),
                  (5, 1_003, 4_999), (13, 2_000, 100_000), (250, 1_000, 250_000), (1, 91, 89)]


@pytest.mark.parametrize("unit, goal, max_loss", RATIONAL_CASES)
def test_matches_the_chain_in_rational_arithmetic(unit, goal, max_loss):
    expected = rational_chain.probability(unit, goal, max_loss)
    assert 0 < expected < 1
    assert close(exact_percentage(unit / 100, 1234.56, goal / 100, max_loss / 100), expected)


@pytest.mark.parametrize("balance", [0, 1000, 1000.07, -250.5, 10**12])
def test_the_initial_balance_only_sets_the_first_reference(balance):
    assert exact_percentage(0.5, balance, 100, 500) == exact_percentage(0.5, 1, 100, 500)


def test_keyword_arguments_and_float_result():
    by_name = exact_percentage(max_loss=500, goal=100, initial_balance=1000, base_unit=1)
    assert type(by_name) is float and by_name == exact_percentage(1, 1000, 100, 500)


SIMULATOR_REFUSES = [
    (0, 1000, 100, 500), (-1, 1000, 100, 500), (0.0001, 1000, 100, 500), (math.nan, 1000, 100, 500),
    (1, math.inf, 100, 500), (1, 1000, -math.inf, 500), (1, 1000, 100, math.nan), (0.01, 1e17, 100, 500),
]


@pytest.mark.parametrize("args", SIMULATOR_REFUSES)
def test_refuses_what_the_simulator_refuses_with_its_message(zizer, args):
    with pytest.raises(ValueError) as simulator:
        zizer.Zizer_By_Ovellio_Simulator(*args)
    with pytest.raises(ValueError) as exact:
        exact_percentage(*args)
    assert str(exact.value) == str(simulator.value)


@pytest.mark.parametrize("args, message", [
    ((0.005, 1000, 100, 500), "base_unit must be a whole number of cents"),
    ((1, 1000.001, 100, 500), "initial_balance must be a whole number of cents"),
    ((1, 1000, 0.1 + 0.2, 500), "goal must be a whole number of cents"),
    ((1, 1000, 100, 1e14), "max_loss must be a whole number of cents \\(at most 10\\*\\*13\\)"),
    ((1, 10**14, 100, 500), "initial_balance must be a whole number of cents"),
    ((0.01, 1000, 4000, 1000.01), "above the exact solver's limit of 500000 base units"),
])
def test_refused_amounts(args, message):
    with pytest.raises(ValueError, match=message):
        exact_percentage(*args)


def test_the_span_limit_is_inclusive():
    assert MAX_SPAN_UNITS == 500_000
    assert 0 < exact_percentage(0.01, 1000, 100, 4900) < 100


@pytest.mark.parametrize("value", ["1", None, [1], 1j, F(1, 2)])
def test_non_numbers_raise_type_error(value):
    with pytest.raises(TypeError, match="must be an int or a float"):
        exact_percentage(1, 1000, value, 500)


def test_integer_types_count_as_ints():
    assert exact_percentage(True, 1000, 100, 500) == exact_percentage(1, 1000, 100, 500)


def test_wrong_argument_count():
    with pytest.raises(TypeError):
        exact_percentage(1, 1000, 100)


class Raising:
    def __index__(self):
        raise ZeroDivisionError("from __index__")


AMOUNTS = st.one_of(
    st.integers(min_value=-10**20, max_value=10**20), st.floats(allow_nan=True, allow_infinity=True),
    st.decimals(allow_nan=False, places=2, min_value=-10**6, max_value=10**6).map(lambda d: float(d)),
    st.booleans(), st.none(), st.text(max_size=3), st.just(Raising()), st.lists(st.integers(), max_size=2))


@hypothesis.settings(max_examples=400, deadline=None)
@hypothesis.given(st.tuples(AMOUNTS, AMOUNTS, AMOUNTS, AMOUNTS))
def test_any_values_give_a_percentage_or_a_python_error(args):
    try:
        value = exact_percentage(*args)
    except (TypeError, ValueError, OverflowError, ZeroDivisionError) as error:
        if isinstance(error, ZeroDivisionError):
            assert str(error) == "from __index__"
        return
    assert type(value) is float and 0 <= value <= 100
