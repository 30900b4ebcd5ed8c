"""Double-street selection (GP, Slut, Plague; regular and French setups) and street selection."""

import re
import types

import pytest

GP = "DIZ Five Double Streets GP"
SLUT = "DIZ Five Double Streets Slut"
PLAGUE = "DIZ Five Double Streets Plague"
REGULAR, FRENCH = "Regular Setup", "French Setup"
CASINO, TABLE = "Stake_com", "Immersive Roulette"


def numbers_of(position):
    """The numbers a position covers."""
    if position == "Low":
        return set(range(1, 19))
    if position == "High":
        return set(range(19, 37))
    return set(range(3 * position - 2, 3 * position + 4))


def street_numbers(label_number):
    return set(range(3 * label_number - 2, 3 * label_number + 1))


def assert_well_formed(positions):
    """"Low" first, "High" last, ascending double streets between, no number covered twice."""
    inner = [p for p in positions if p not in ("Low", "High")]
    assert inner == sorted(inner) and all(isinstance(d, int) and 1 <= d <= 11 for d in inner)
    assert "Low" not in positions[1:] and "High" not in positions[:-1]
    covered = [n for p in positions for n in numbers_of(p)]
    assert len(covered) == len(set(covered)), positions


def gp(zizer, first, second, setup=REGULAR):
    return zizer.bet_on_double_streets(CASINO, TABLE, 1, first, second, setup, GP)


# --- GP ---------------------------------------------------------------------------------

@pytest.mark.parametrize("first, second, setup, expected", [
    (1, 6, REGULAR, [2, 4, 7, 9, 11]),
    (5, 6, REGULAR, [1, 3, 7, 9, 11]),
    (11, 12, REGULAR, [1, 3, 5, 7, 9]),
    (3, 2, REGULAR, [4, 6, 8, 10]),
    (1, 4, FRENCH, [2, 5, "High"]),
    (9, 12, FRENCH, ["Low", 7, 10]),
    # Both open streets in the even double street 2: the six disjoint ones stay, six units.
    (2, 3, REGULAR, [1, 3, 5, 7, 9, 11]),
    # The open streets 1 to 6 form double street 1; the rest takes five disjoint ones.
    (2, 1, REGULAR, [3, 5, 7, 9, 11]),
    (7, 7, REGULAR, [1, 3, 5, 8, 10]),
    (6, 1, FRENCH, [2, 4, "High"]),
    (7, 1, FRENCH, ["Low", 8, 10]),
])
def test_gp_leaves_the_two_streets_open(zizer, host, first, second, setup, expected):
    assert gp(zizer, f"Street #{first}", f"Street #{second}", setup) == expected
    assert host.log.entries == []


@pytest.mark.parametrize("setup", [REGULAR, FRENCH])
def test_gp_for_every_pair_of_streets(zizer, setup):
    for first in range(1, 13):
        for second in range(1, 13):
            positions = gp(zizer, f"Street #{first}", f"Street #{second}", setup)
            assert_well_formed(positions)
            covered = set().union(*map(numbers_of, positions))
            pair_in_even_double_street = first % 2 == 0 and second == first + 1
            if setup == REGULAR and not pair_in_even_double_street:
                assert not covered & (street_numbers(first) | street_numbers(second))
            if setup == REGULAR and first % 2 == 1 and second % 2 == 0 and second > first:
                assert len(positions) == 5, (first, second, positions)
            if setup == REGULAR and second < first:
                assert len(positions) in (4, 5), (first, second, positions)
            if setup == FRENCH:
                # The half of the first street keeps its double streets.
                assert positions[-1 if first <= 6 else 0] == ("High" if first <= 6 else "Low")


@pytest.mark.parametrize("setup", [None, "", "French setup", "Regular Setup ", 1, ["French Setup"]])
def test_gp_converts_only_for_the_french_setup_text(zizer, setup):
    assert gp(zizer, "Street #1", "Street #4", setup) == gp(zizer, "Street #1", "Street #4")


@pytest.mark.parametrize("first, second, expected", [
    ("Street #07", "Street #8", [1, 3, 5, 9, 11]),
    ("7", "x8y", [1, 3, 5, 9, 11]),
    ("Street #1 2", "Street #6", [2, 4, 7, 9, 11]),
    ("Street #\u0661", "Street #\u0666", [2, 4, 7, 9, 11]),  # Arabic-Indic digits 1 and 6
    ("Street #0", "Street #12", [1, 3, 5, 7, 9]),
    ("Street #" + "9" * 30, "Street #" + "9" * 29 + "8", [1, 3, 5, 7, 9, 11]),
    ("Street #" + "9" * 30, "Street #" + "1" + "0" * 30, [1, 3, 5, 7, 9, 11]),
    ("Street #3", "Street #" + "9" * 25, [1, 4, 6, 8, 10]),
    ("Street #" + "9" * 25, "Street #3", [1, 4, 6, 8, 10]),
])
def test_gp_reads_the_first_run_of_digits(zizer, first, second, expected):
    assert gp(zizer, first, second) == expected


def test_gp_with_huge_labels_in_the_french_setup_keeps_their_side(zizer):
    huge = "Street #" + "9" * 40
    assert gp(zizer, huge, "Street #2", FRENCH) == ["Low", 7, 9, 11]


@pytest.mark.parametrize("first, second, error", [
    ("", "Street #2", AttributeError),
    ("Street #1", "Street #", AttributeError),
    (None, "Street #2", TypeError),
    ("Street #1", -1, TypeError),
    (b"Street #1", "Street #2", TypeError),
    ("Street #" + "1" * 5000, "Street #2", ValueError),
])
def test_gp_label_errors(zizer, host, first, second, error):
    with pytest.raises(error):
        gp(zizer, first, second)


def test_gp_reads_labels_with_the_bound_re(zizer, monkeypatch):
    searched = []

    def search(pattern, text):
        searched.append((pattern, text))
        return re.search(pattern, text.replace("five", "5").replace("six", "6"))

    monkeypatch.setattr(zizer, "re", types.SimpleNamespace(search=search))
    assert gp(zizer, "five", "six") == [1, 3, 7, 9, 11]
    assert searched == [(r"\d+", "five"), (r"\d+", "six")]


# --- Slut -------------------------------------------------------------------------------

@pytest.mark.parametrize("spin, setup, expected", [
    (4, REGULAR, [1, 3, 5, 9, 11]),
    (2, FRENCH, [1, 5, "High"]),
    (5, FRENCH, ["Low", 7, 11]),
    (1, REGULAR, [3, 5, 7, 9, 11]),
    (6, REGULAR, [1, 3, 5, 7, 9]),
    (7, REGULAR, [3, 5, 7, 9, 11]),
    (1, FRENCH, [3, 5, "High"]),
    (4, FRENCH, ["Low", 9, 11]),
    (6, FRENCH, ["Low", 7, 9]),
    (0, REGULAR, [1, 3, 5, 7, 9]),
    (-1, REGULAR, [1, 3, 5, 7, 11]),
    (10**30 + 1, REGULAR, [1, 3, 5, 7, 11]),
    (True, REGULAR, [3, 5, 7, 9, 11]),
    (4, None, [1, 3, 5, 9, 11]),
])
def test_slut_rotates_the_open_double_street(zizer, host, spin, setup, expected):
    positions = zizer.bet_on_double_streets(CASINO, TABLE, spin, None, None, setup, SLUT)
    assert positions == expected
    assert_well_formed(positions)
    assert host.log.entries == []


@pytest.mark.parametrize("spin", [2.0, "3", None, [1]])
def test_slut_needs_an_integer_spin(zizer, spin):
    with pytest.raises(TypeError):
        zizer.bet_on_double_streets(CASINO, TABLE, spin, None, None, REGULAR, SLUT)


# --- Plague -----------------------------------------------------------------------------

def plague(zizer, setup=REGULAR):
    return zizer.bet_on_double_streets(CASINO, TABLE, None, None, None, setup, PLAGUE)


@pytest.mark.parametrize("history, setup, expected, pauses", [
    ([8], REGULAR, [1, 5, 7, 9, 11], 0),
    ([5], REGULAR, [3, 5, 7, 9, 11], 0),
    ([0, 35], REGULAR, [1, 3, 5, 7, 9], 1),
    ([20], FRENCH, ["Low", 9, 11], 0),
    ([20], None, ["Low", 9, 11], 0),
    ([20], "regular setup", ["Low", 9, 11], 0),
    ([0, 0, 16], FRENCH, [1, 3, "High"], 2),
    ([18, 0], "x", [1, 3, "High"], 0),
    ([1], REGULAR, [3, 5, 7, 9, 11], 0),
    ([36], FRENCH, ["Low", 7, 9], 0),
])
def test_plague_opens_the_double_street_of_the_latest_non_zero_result(
        zizer, host, clock, history, setup, expected, pauses):
    host.reset(history=history + [7] * (13 - len(history)))
    assert plague(zizer, setup) == expected
    checks = [call.args for call in host.calls("result_check")]
    assert checks == [(CASINO, TABLE, k) for k in range(1, pauses + 2)]
    assert clock.sleeps() == [0.5] * pauses
    assert host.log.names()[:2] == (["result_check", "sleep"] if pauses else ["result_check"])


@pytest.mark.parametrize("setup", [REGULAR, FRENCH])
def test_plague_gives_up_after_thirteen_zero_results(zizer, host, clock, setup):
    host.reset(history=[0] * 13)
    assert plague(zizer, setup) == [1, 3, 5, 7, 9, 11]
    assert host.log.names() == ["result_check", "sleep"] * 13
    assert [call.args[2] for call in host.calls("result_check")] == list(range(1, 14))


def test_plague_for_every_result(zizer, host):
    for result in range(1, 37):
        for setup in (REGULAR, FRENCH):
            host.reset(history=[result] * 13)
            positions = plague(zizer, setup)
            assert_well_formed(positions)
            covered = set().union(*map(numbers_of, positions))
            assert result not in covered
            # Regular: five of the six disjoint double streets; French: the other half too.
            assert len(covered) == 30 if setup == REGULAR else len(covered) in (30, 33)


def test_plague_lets_the_host_errors_through(zizer, host, clock):
    host.reset(history=[0, 0])
    with pytest.raises(IndexError):
        plague(zizer)
    assert clock.sleeps() == [0.5, 0.5]


@pytest.mark.parametrize("answer", [37, -1, "8", None])
def test_plague_refuses_a_result_off_the_wheel(zizer, host, answer):
    host.reset(history=[answer])
    with pytest.raises(ValueError):
        plague(zizer)


def test_plague_locates_the_result_by_name(zizer, host, monkeypatch):
    asked = []
    own = zizer.find_double_streets

    def find_double_streets(result):
        asked.append(result)
        return own(result)

    monkeypatch.setattr(zizer, "find_double_streets", find_double_streets)
    host.reset(history=[0, 8])
    assert plague(zizer) == [1, 5, 7, 9, 11]
    assert asked == [8]


@pytest.mark.parametrize("pair, street, expected", [
    ([2, 3], 0, [1, 5, 7, 9, 11]),       # an even street picks the second of the pair
    ([9, 10], 7, ["Low", 7, 11]),        # an odd street the first; French conversion
    ([2, 3], 1, ValueError),             # double street 2 is none of the six
    ([4], 0, ValueError),
])
def test_plague_takes_the_pair_and_its_parity_from_the_module(zizer, host, monkeypatch, pair,
                                                              street, expected):
    monkeypatch.setattr(zizer, "find_double_streets", lambda result: list(pair))
    monkeypatch.setattr(zizer, "find_street", lambda result: street)
    host.reset(history=[8])
    if expected is ValueError:
        with pytest.raises(ValueError):
            plague(zizer, FRENCH)
    else:
        assert plague(zizer, FRENCH if "Low" in expected else REGULAR) == expected


# --- options ----------------------------------------------------------------------------

@pytest.mark.parametrize("option", [None, "", "DIZ Five Double Streets gp", GP + " ", 3])
def test_an_unknown_option_fails_without_host_calls(zizer, host, option):
    with pytest.raises(ValueError, match="option"):
        zizer.bet_on_double_streets(CASINO, TABLE, 1, "Street #1", "Street #6", REGULAR, option)
    assert host.log.entries == []


def test_double_streets_by_keyword(zizer):
    assert zizer.bet_on_double_streets(
        option=GP, setup=FRENCH, second_street="Street #12", first_street="Street #9", spin=1,
        table=TABLE, casino=CASINO) == ["Low", 7, 10]
    with pytest.raises(TypeError, match="bet_on_double_streets"):
        zizer.bet_on_double_streets(CASINO, TABLE, 1, "Street #1", "Street #6", REGULAR)


# --- streets ----------------------------------------------------------------------------

LABELS_1 = ("Street #1", "Street #5", "Street #12")
LABELS_2 = ("Street #2", "Street #6", "Street #10")


@pytest.mark.parametrize("group, prog, after_change, expected", [
    (1, 0, LABELS_2, [1, 2, 3, 5, 6, 7, 8, 9, 10]),
    (1, 3, LABELS_2, [1, 2, 3, 5, 6, 7, 8, 9, 10]),
    (2, 3, LABELS_2, [0, 2, 3, 4, 6, 7, 8, 10, 11]),
    (2, 0, (-1, -1, -1), [1, 2, 3, 5, 6, 7, 8, 9, 10]),
    (2, 0.0, (None, "", " "), [1, 2, 3, 5, 6, 7, 8, 9, 10]),
    (7, 0, LABELS_2, [1, 2, 3, 5, 6, 7, 8, 9, 10]),
    (3, 2, LABELS_2, list(range(12))),
    (None, 2, (-1, -1, -1), list(range(12))),
    ("1", 2, LABELS_2, list(range(12))),
    (True, 2, LABELS_2, [1, 2, 3, 5, 6, 7, 8, 9, 10]),
    (2.0, 2, LABELS_2, [0, 2, 3, 4, 6, 7, 8, 10, 11]),
    (2, None, LABELS_2, [0, 2, 3, 4, 6, 7, 8, 10, 11]),
    (2, "0", LABELS_2, [0, 2, 3, 4, 6, 7, 8, 10, 11]),
    (2, False, LABELS_2, [1, 2, 3, 5, 6, 7, 8, 9, 10]),
])
def test_streets_leave_the_three_labels_of_the_group_open(zizer, group, prog, after_change,
                                                          expected):
    assert zizer.bet_on_streets(group, *LABELS_1, prog, *after_change) == expected


@pytest.mark.parametrize("labels, expected", [
    (("Street #12", "Street #07", "Street #3"), [0, 1, 3, 4, 5, 7, 8, 9, 10]),
    (("12", "x2y", "Street #1 0"), [2, 3, 4, 5, 6, 7, 8, 9, 10]),
    (("Street #\u0663", "Street #4", "Street #5"), [0, 1, 5, 6, 7, 8, 9, 10, 11]),
])
def test_streets_read_the_first_run_of_digits(zizer, labels, expected):
    assert zizer.bet_on_streets(1, *labels, 0, None, None, None) == expected


@pytest.mark.parametrize("labels, error", [
    (("Street #1", "Street #1", "Street #2"), ValueError),
    (("Street #13", "Street #1", "Street #2"), ValueError),
    (("Street #0", "Street #1", "Street #2"), ValueError),
    (("Street #" + "9" * 30, "Street #1", "Street #2"), ValueError),
    (("Street #1", "", "Street #2"), AttributeError),
    (("Street #1", "Street #2", -1), TypeError),
    (("Street #1", None, "Street #2"), TypeError),
    # Every label is read before any street is taken out.
    (("Street #13", "Street #1", None), TypeError),
])
def test_streets_label_errors(zizer, labels, error):
    with pytest.raises(error):
        zizer.bet_on_streets(1, *labels, 0, None, None, None)


def test_streets_by_keyword_and_argument_count(zizer):
    assert zizer.bet_on_streets(
        third_street_after_change="Street #10", second_street_after_change="Street #6",
        first_street_after_change="Street #2", prog=3, third_street="Street #12",
        second_street="Street #5", first_street="Street #1",
        streets_group=2) == [0, 2, 3, 4, 6, 7, 8, 10, 11]
    with pytest.raises(TypeError, match="bet_on_streets"):
        zizer.bet_on_streets(1, *LABELS_1, 0, None, None)


def test_streets_return_a_new_list_each_call(zizer):
    first = zizer.bet_on_streets(1, *LABELS_1, 0, None, None, None)
    first.append(99)
    assert zizer.bet_on_streets(1, *LABELS_1, 0, None, None, None) == [1, 2, 3, 5, 6, 7, 8, 9,
                                                                        10]
