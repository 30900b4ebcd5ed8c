"""Streets, double streets, dozens, the history summaries and the power split."""

import itertools
import math

import pytest
from hypothesis import given, strategies as st

import Zizer_By_Ovellio as z


@pytest.mark.parametrize("result, street", [(0, -1), (1, 0), (2, 0), (3, 0), (4, 1), (33, 10),
                                            (34, 11), (36, 11), (0.0, -1), (4.5, 1), (True, 0),
                                            (-5, -2), (-3, -2), (2**80, 402975273204876369199104)])
def test_find_street(result, street):
    answer = z.find_street(result)
    assert answer == street and type(answer) is int


@pytest.mark.parametrize("result, double_streets", [(0, [-1]), (3, [1]), (4, [1, 2]), (6, [1, 2]),
                                                    (7, [2, 3]), (33, [10, 11]), (34, [11]),
                                                    (36, [11]), (5.0, [1, 2]), (3.0, [1])])
def test_find_double_streets(result, double_streets):
    assert z.find_double_streets(result) == double_streets


@pytest.mark.parametrize("result, dozen", [(0, 0), (12, 1), (13, 2), (24, 2), (25, 3), (36, 3),
                                           (37, 0), (12.5, 0), (13.0, 2), (-1, 0), (True, 1)])
def test_get_dozen(result, dozen):
    assert z.get_dozen(result) == dozen


@pytest.mark.parametrize("lst, last_two", [([], []), ([0, 0], []), ([7, 7], [7]),
                                           ([5, 0, 7, 7, 0], [5, 7]), ([1, 2, 1], [2, 1]),
                                           ([3, 1, 2], [1, 2]), ((2, 0, 3), [2, 3]),
                                           ([1.0, 1], [1.0])])
def test_last_two_hit(lst, last_two):
    assert z.last_two_hit(lst) == last_two


@pytest.mark.parametrize("results, dozens", [([], [1, 3]), ([0, 0], [1, 3]), ([5], [1, 2]),
                                             ([20, 14], [2, 1]), ([30], [3, 1]),
                                             ([0, 30, 2, 15], [3, 1]), ([13, 14, 36], [2, 3])])
def test_first_two_dozens(results, dozens):
    assert z.first_two_dozens(results) == dozens


def test_first_two_dozens_consumes_no_more_than_it_needs():
    history = iter([14, 20, 3, 30])
    assert z.first_two_dozens(history) == [2, 1]
    assert next(history) == 30
    assert z.first_two_dozens(itertools.count(1)) == [1, 2]


@pytest.mark.parametrize("args, split", [((0,), (0, -1)), ((1,), (0, 0)), ((2,), (1, 0)),
                                         ((3,), (1, 1)), ((5,), (2, 1)), ((6,), (2, 2)),
                                         ((7,), (2, 3)), ((8,), (3, 0)), ((1024,), (10, 0)),
                                         ((1023,), (9, 511)), ((9, 3), (2, 0)), ((2.5,), (1, 0.5)),
                                         ((2**80,), (80, 0)), ((2**80 + 5,), (80, 5)),
                                         ((10, 2.0), (3, 2.0)), ((2**63 - 1,), (62, 2**62 - 1))])
def test_power_and_remainder(args, split):
    answer = z.power_and_remainder(*args)
    assert answer == split
    assert [type(v) for v in answer] == [type(v) for v in split]


def test_power_and_remainder_by_keyword_and_its_refusals():
    assert z.power_and_remainder(n=27, base=3) == (3, 0)
    message = "Number must be non-negative and base must be greater than 1."
    for args in [(-1,), (5, 1), (5, 0.5), (float("-inf"),)]:
        with pytest.raises(ValueError, match=message):
            z.power_and_remainder(*args)
    with pytest.raises(ValueError, match="finite"):
        z.power_and_remainder(float("inf"))
    exponent, remainder = z.power_and_remainder(float("nan"))
    assert exponent == 0 and math.isnan(remainder)


def reference_find_street(result):
    if result == 0:
        return -1
    if result % 3 == 0:
        return int(result / 3 - 1)
    return math.floor(result / 3)


def reference_get_dozen(result):
    if 1 <= result <= 12:
        return 1
    if 13 <= result <= 24:
        return 2
    if 25 <= result <= 36:
        return 3
    return 0


numbers = st.one_of(st.integers(), st.floats(allow_nan=False, allow_infinity=False),
                    st.booleans())


@given(numbers)
def test_numbers_follow_the_runtimes_arithmetic(result):
    assert z.find_street(result) == reference_find_street(result)
    assert z.get_dozen(result) == reference_get_dozen(result)


anything = st.one_of(st.none(), st.text(), st.integers(), st.floats(), st.lists(st.integers()),
                     st.dictionaries(st.text(), st.integers()), st.binary(), st.complex_numbers())


@given(anything, anything)
def test_any_value_gives_an_answer_or_a_python_exception(a, b):
    for call in (lambda: z.find_street(a), lambda: z.find_double_streets(a),
                 lambda: z.get_dozen(a), lambda: z.last_two_hit(a), lambda: z.first_two_dozens(a),
                 lambda: z.power_and_remainder(a if not isinstance(a, int) else a % 10**6, b)):
        try:
            call()
        except Exception:
            pass


def test_an_exception_of_the_values_own_comparison_passes_through():
    class Odd:
        def __eq__(self, other):
            raise LookupError("no comparison")
    with pytest.raises(LookupError, match="no comparison"):
        z.find_street(Odd())
    with pytest.raises(LookupError, match="no comparison"):
        z.last_two_hit([1, Odd()])
