"""DIZ_Nine_Streets played on the stand-in casino with scripted results: chip
actions, pauses, balances against the casino's own, street groups and their
switching, the conservative reduction, spins settled without a wager, and the
settings values the form can leave behind."""

import pytest

import Trend_View

CASINO, TABLE, CURRENCY, VERSION = "BCGame", "Immersive Roulette", "USD", "v7"
FINE_TABLE = "StakeUs Roulette"  # chips from 0.01

# Group 1 leaves streets #1, #5 and #12 open, group 2 leaves #2, #6 and #10 open
# (street indexes 0, 4, 11 and 1, 5, 9).
GROUP_1 = [1, 2, 3, 5, 6, 7, 8, 9, 10]
GROUP_2 = [0, 2, 3, 4, 6, 7, 8, 10, 11]

MULTIPLIER_KEYS = [f"9s_prog_{k}_OV" for k in range(1, 10)]


def settings(prog=0, mode="Agressive", multipliers=(), **overrides):
    data = {
        "option_menu_first_street_OV": "Street #1",
        "option_menu_second_street_OV": "Street #5",
        "option_menu_third_street_OV": "Street #12",
        "prog_streets_OV": prog,
        "option_menu_first_street_after_change_OV": "Street #2",
        "option_menu_second_street_after_change_OV": "Street #6",
        "option_menu_third_street_after_change_OV": "Street #10",
        "9s_option_menu_mode_OV": mode,
    }
    data.update(zip(MULTIPLIER_KEYS, multipliers))
    data.update(overrides)
    return data


def play(zizer, host, data, *, results=(), base_unit=0.2, initial=100.0, goal=30.0,
         max_loss=100.0, casino=CASINO, table=TABLE, spin=1, trend_view=None, live=False,
         **options):
    """Resets the casino with `initial` on its balance and runs one recovery."""
    host.reset(results=list(results), balance=initial, **options)
    return zizer.DIZ_Nine_Streets(casino, table, CURRENCY, base_unit, initial, goal, max_loss,
                                  VERSION, spin, [], [], data, [], trend_view, live)


def chip_actions(host):
    """Per settled spin, the chip actions and pauses since the previous result."""
    spins, current = [], []
    for call in host.log.entries:
        if call.name == "result_check":
            spins.append(current)
            current = []
        elif call.name == "click_at_base_unit":
            current.append(("chip", call.args[3]))
        elif call.name == "click_on_triple":
            current.append(("street", call.args[2]))
        elif call.name == "click_at_repeat":
            current.append("repeat")
        elif call.name == "click_at_double":
            current.append("double")
        elif call.name == "sleep":
            current.append(call.args[0])
    return spins


def fresh(chips, streets=GROUP_1):
    """A fresh placement: for each (chip, count), the chip and then `count`
    clicks on every street, 0.1 s after each click."""
    actions = []
    for chip, count in chips:
        actions.append(("chip", chip))
        for street in streets:
            actions += [("street", street + 1), 0.1] * count
    return actions


CENTRE = [0.01]  # between the two clicks on the screen centre
REPEAT = ["repeat", 0.2]
DOUBLE = ["double", 0.5]


def casino_balances(host, initial):
    """The casino's balance after every settled spin."""
    balances, balance = [], initial
    for spin in host.settled:
        balance += spin.paid - spin.staked
        balances.append(round(balance, 2))
    return balances


def assert_books_what_the_table_takes(host, initial, out):
    """The tracked balance equals the casino's own after every settled spin."""
    tracked = out[3] + [out[2]]
    assert tracked == casino_balances(host, initial)[-len(tracked):]
    assert round(float(host.exact_balance), 2) == out[2]


def staked(host):
    return [round(spin.staked, 2) for spin in host.settled]


# Agressive, unit 0.2, multipliers 2 and 3, streets never change: two misses,
# then a hit that leaves the balance 1.8 below the mark, then the same wager
# repeated, which wins the recovery back.
WORKED_RESULTS = [2, 14, 20, 26]


@pytest.mark.parametrize("plan, first_spin, third_spin", [
    ("Old way", fresh([(0.2, 1)]), fresh([(1, 1), (0.2, 1)])),
    # Plans: 0.2 is a 0.1 chip doubled once; 1.2 is a 1 and a 0.2 chip.
    ("plan", fresh([(0.1, 1)]) + DOUBLE, fresh([(1, 1), (0.2, 1)])),
])
def test_worked_example(zizer, host, plan, first_spin, third_spin):
    spins, balances, results = [], [], []
    host.reset(results=WORKED_RESULTS, balance=100.0, plan=plan)
    out = zizer.DIZ_Nine_Streets(CASINO, TABLE, CURRENCY, 0.2, 100.0, 1.8, 100.0, VERSION, 7,
                                 spins, balances, settings(multipliers=[2, 3]), results,
                                 None, False)

    assert out == (11, [7, 8, 9], 101.8, [98.2, 94.6, 98.2], [], True)
    assert out[1] is spins and out[3] is balances and out[4] is results
    assert chip_actions(host) == [
        CENTRE + first_spin,
        CENTRE + REPEAT + DOUBLE,  # multiplier 2: the lost chips again, doubled once
        CENTRE + third_spin,       # multiplier 3: afresh, unit 1.2
        CENTRE + REPEAT,           # partial recovery: the same 10.8 again
    ]
    assert staked(host) == [1.8, 3.6, 10.8, 10.8]
    assert casino_balances(host, 100.0) == [98.2, 94.6, 98.2, 101.8]
    asks = host.calls("optimize_bet_placement")
    assert [c.args for c in asks] == [(CASINO, TABLE, CURRENCY, 9, amount, VERSION)
                                      for amount in (1.8, 10.8)
                                      for _ in range(1 if plan == "Old way" else 2)]
    units = [c.args[3] for c in host.calls("find_best_combination")]
    assert units == ([0.2, 1.2] if plan == "Old way" else [])
    # Chips are selected with the balance before the wager is booked.
    assert [c.args[4:6] for c in host.calls("click_at_base_unit")][-2:] == [(94.6, 100.0)] * 2
    assert {c.args for c in host.calls("click_at_repeat") + host.calls("click_at_double")} == {
        (CASINO, TABLE, 100.0, VERSION)}
    assert {c.args for c in host.calls("click_at")} == {(960.0, 540.0)}


def test_live_graph_is_drawn_at_every_betting_turn(zizer, host):
    view = Trend_View.TrendView("title", "Zizer By Ovellio", "icon", 100.0)
    play(zizer, host, settings(multipliers=[2, 3]), results=WORKED_RESULTS, goal=1.8,
         trend_view=view, live=True)
    assert [tuple(u) for u in view.updates] == [
        ("Zizer By Ovellio", [], [], 1.8),
        ("Zizer By Ovellio", [1], [98.2], 3.6),
        ("Zizer By Ovellio", [1, 2], [98.2, 94.6], 10.8),
        ("Zizer By Ovellio", [1, 2, 3], [98.2, 94.6, 98.2], 10.8),
    ]
    names = [n for n in host.log.names() if n in ("update_graph", "keep_alive", "click_at")]
    assert names[:4] == ["update_graph", "keep_alive", "click_at", "click_at"]
    assert view.keep_alive_calls == 4


def test_graph_left_alone_without_live_stats(zizer, host):
    view = Trend_View.TrendView("title", "Zizer By Ovellio", "icon", 100.0)
    play(zizer, host, settings(multipliers=[2, 3]), results=WORKED_RESULTS, goal=1.8,
         trend_view=view, live=False)
    assert view.updates == [] and view.keep_alive_calls == 0


# Two misses; the third wager (multiplier 50) no longer fits in the loss limit.
@pytest.mark.parametrize("multiplier, second_spin", [
    (1, REPEAT),                    # 2**0: the same chips, the same wager
    (2, REPEAT + DOUBLE),
    (4, REPEAT + DOUBLE + DOUBLE),
    (3, fresh([(0.5, 1), (0.1, 1)])),
    (5, fresh([(1, 1)])),
    (6, fresh([(1, 1), (0.2, 1)])),
])
def test_chip_action_after_a_loss_follows_the_multiplier(zizer, host, multiplier, second_spin):
    out = play(zizer, host, settings(multipliers=[multiplier, 50]), results=[0, 0], max_loss=50)
    assert chip_actions(host)[1] == CENTRE + second_spin
    assert staked(host) == [1.8, round(1.8 * multiplier, 2)]
    assert out[5] is False
    assert_books_what_the_table_takes(host, 100.0, out)


def test_progression_runs_out_after_the_ninth_multiplier(zizer, host):
    # The tenth loss's wager uses the ninth multiplier (4: two doubles); from
    # level 11 every loss doubles the wager (one double press).
    out = play(zizer, host, settings(multipliers=[1] * 8 + [4]), results=[0] * 12)
    assert staked(host) == [1.8] * 9 + [7.2, 14.4, 28.8]
    actions = chip_actions(host)
    assert actions[1:9] == [CENTRE + REPEAT] * 8
    assert actions[9] == CENTRE + REPEAT + DOUBLE + DOUBLE
    assert actions[10:] == [CENTRE + REPEAT + DOUBLE] * 2
    assert out[2] == 33.4
    assert_books_what_the_table_takes(host, 100.0, out)


def placements(host):
    """Per spin: the street group of a fresh placement, or "repeat"."""
    shown = []
    for actions in chip_actions(host):
        streets = [a[1] - 1 for a in actions if isinstance(a, tuple) and a[0] == "street"]
        if "repeat" in actions:
            shown.append("repeat")
        else:
            shown.append({tuple(GROUP_1): 1, tuple(GROUP_2): 2}[tuple(dict.fromkeys(streets))])
    return shown


@pytest.mark.parametrize("prog, expected", [
    (0, [1, "repeat", "repeat", "repeat", "repeat"]),
    (1, [1, 2, 1, 2, 1]),
    (2, [1, "repeat", 2, "repeat", 1]),
    (3, [1, "repeat", "repeat", 2, "repeat"]),
])
def test_streets_switch_after_the_set_number_of_losses(zizer, host, prog, expected):
    out = play(zizer, host, settings(prog=prog, multipliers=[1] * 9), results=[0] * 5,
               max_loss=10)
    assert placements(host) == expected
    assert_books_what_the_table_takes(host, 100.0, out)


def test_partial_recoveries_do_not_reset_the_loss_count(zizer, host):
    # The result 2 lies on street #1: open in group 1, covered in group 2.
    out = play(zizer, host, settings(prog=2, multipliers=[1] * 9), results=[0, 0, 2, 0, 0, 0],
               max_loss=10)
    assert placements(host) == [1, "repeat", 2, "repeat", "repeat", 1]
    assert [spin.paid for spin in host.settled] == [0, 0, 2.4, 0, 0, 0]
    assert_books_what_the_table_takes(host, 100.0, out)


def test_full_recovery_goes_back_to_group_one(zizer, host):
    # Spin 2 on group 2 wins 13 back exactly to the mark (a full recovery);
    # spin 3 is on group 1 again and its loss switches to group 2.
    out = play(zizer, host, settings(prog=1, multipliers=[3, 3]), results=[0, 13, 0, 0],
               max_loss=10)
    assert placements(host) == [1, 2, 1, 2]
    assert staked(host) == [1.8, 5.4, 1.8, 5.4]
    assert casino_balances(host, 100.0) == [98.2, 100.0, 98.2, 92.8]
    assert_books_what_the_table_takes(host, 100.0, out)


@pytest.mark.parametrize("table", [TABLE, "French Roulette Gold"])  # the second: La Partage
def test_a_result_on_a_left_open_street_or_zero_is_a_miss(zizer, host, table):
    out = play(zizer, host, settings(multipliers=[1, 1, 1, 50]), results=[0, 1, 13, 36],
               max_loss=10, table=table)
    assert [spin.paid for spin in host.settled] == [0, 0, 0, 0]
    assert out[2] == round(100 - 4 * 1.8, 2)


@pytest.mark.parametrize("result", [4, 9, 10, 33])
def test_a_result_on_one_of_the_nine_streets_returns_twelve_units(zizer, host, result):
    out = play(zizer, host, settings(), results=[result], goal=0.6)
    assert out[2] == 100.6 and out[5] is True


@pytest.mark.parametrize("mode, data, base_unit, table, fourth_spin", [
    # A deficit of 1.8 below a third of the 10.8 wager: a unit of ceil(18 / 3) / 10.
    ("Conservative", dict(multipliers=[2, 3]), 0.2, TABLE, fresh([(0.5, 1), (0.1, 1)])),
    ("Agressive", dict(multipliers=[2, 3]), 0.2, TABLE, REPEAT),
    ("anything else", dict(multipliers=[2, 3]), 0.2, TABLE, REPEAT),
    # Fine chips: 0.45 below the mark, a unit of ceil(45 / 3) / 100 = 0.15.
    ("Conservative", dict(multipliers=[2, 3]), 0.05, FINE_TABLE, fresh([(0.1, 1), (0.05, 1)])),
    # A deficit of 3.6, the rounded third of the 10.8 wager, is not below it.
    ("Conservative", dict(multipliers=[3, 2]), 0.2, TABLE, REPEAT),
])
def test_conservative_mode_shrinks_the_wager_near_the_mark(zizer, host, mode, data, base_unit,
                                                          table, fourth_spin):
    out = play(zizer, host, settings(mode=mode, **data), results=WORKED_RESULTS,
               base_unit=base_unit, table=table, goal=30 * base_unit)
    assert chip_actions(host)[3] == CENTRE + fourth_spin
    assert_books_what_the_table_takes(host, 100.0, out)


def test_shrunk_wager_lands_exactly_on_the_mark(zizer, host):
    out = play(zizer, host, settings(mode="Conservative", multipliers=[2, 3]),
               results=WORKED_RESULTS + [0], goal=6.0)
    assert staked(host)[:5] == [1.8, 3.6, 10.8, 5.4, 1.8]
    assert casino_balances(host, 100.0)[:5] == [98.2, 94.6, 98.2, 100.0, 98.2]
    assert chip_actions(host)[4] == CENTRE + fresh([(0.2, 1)])  # back at Level 1
    assert_books_what_the_table_takes(host, 100.0, out)


@pytest.mark.parametrize("casino, table, doubles, recorded", [
    # 0.2 on each street: a 0.05 chip doubled twice at fine chips, 0.1 doubled once.
    ("Stake_us", FINE_TABLE, [0.5] + DOUBLE + [0.5] + DOUBLE, [20]),
    (CASINO, FINE_TABLE, DOUBLE + DOUBLE, []),
    (CASINO, TABLE, DOUBLE, []),
])
def test_stake_us_pauses_before_doubling_and_keeps_results(zizer, host, casino, table, doubles,
                                                          recorded):
    chip = 0.05 if table == FINE_TABLE else 0.1
    out = play(zizer, host, settings(), results=[20], goal=0.6, casino=casino, table=table,
               plan="plan")
    assert chip_actions(host) == [CENTRE + fresh([(chip, 1)]) + doubles]
    assert out[4] == recorded and out[5] is True


@pytest.mark.parametrize("base_unit, goal, plays, cont", [
    (1.01, 5.0, False, False),  # unit above the street maximum of 1.0
    (1.01, 0, False, True),     # ... with the goal already met
    (1.0, 0.4, True, True),     # the maximum itself is allowed
])
def test_street_maximum_ends_the_run_at_once(zizer, host, base_unit, goal, plays, cont):
    out = play(zizer, host, settings(), results=[20], base_unit=base_unit, goal=goal,
               max_bets=[100, 200, 400, 1.0, 600, 1000, 2000])
    assert out[5] is cont
    if plays:
        assert out[0] == 2
    else:
        assert host.log.names() == ["size", "max_bets"]
        assert out == (1, [], 100.0, [], [], cont)


def test_first_pass_with_betting_closed_settles_as_no_bet(zizer, host):
    # The table closes and reopens before the engine could bet: that spin is
    # counted and its result kept, but nothing is booked or paid.
    out = play(zizer, host, settings(), results=[7, 20], goal=0.6, casino="Stake_us",
               table=FINE_TABLE, can_I_bet_answers=[False])
    assert out == (3, [1], 100.6, [100.0], [7, 20], True)
    assert staked(host) == [0, 1.8]
    assert_books_what_the_table_takes(host, 100.0, out)


def test_later_spin_without_a_wager_settles_as_no_bet(zizer, host):
    # Spin 1 loses; betting is closed at the next pass, so spin 2 passes
    # without a wager: level and wager stay, and with nothing to repeat the
    # 3.6 goes down afresh at spin 3.
    out = play(zizer, host, settings(), results=[0, 5, 20], goal=0.6,
               can_I_bet_answers=[True, True, False])
    actions = chip_actions(host)
    assert actions[1] == []
    assert actions[2] == CENTRE + fresh([(0.2, 2)])
    assert staked(host)[:3] == [1.8, 0, 3.6]
    assert out[3][:2] == [98.2, 99.4]
    assert_books_what_the_table_takes(host, 100.0, out)


def test_unsettled_pass_books_each_placement(zizer, host):
    # Betting stays open after the first placement: the next betting turn
    # places and books the wager again, and the spin then settles once (the
    # engine relies on one betting turn per spin). The hit leaves the balance
    # below the mark at Level 1, where the next wager goes down afresh.
    out = play(zizer, host, settings(), results=[20, 0], goal=1.5, max_loss=4.0,
               bet_time_closed_answers=[False])
    assert staked(host) == [3.6, 1.8]
    assert out == (3, [1], 97.0, [98.8], [], False)


@pytest.mark.parametrize("value, second_wager", [
    (None, 3.6), ("", 3.6), (" ", 3.6), (0, 3.6), (False, 3.6),  # blank: 2
    ("3", 5.4), (2.7, 3.6), (True, 1.8), (1, 1.8),
])
def test_multiplier_settings_are_normalised(zizer, host, value, second_wager):
    data = settings(multipliers=[value, 50])
    out = play(zizer, host, data, results=[0, 0], max_loss=50)
    assert staked(host) == [1.8, second_wager]
    assert_books_what_the_table_takes(host, 100.0, out)


@pytest.mark.parametrize("key, value, error", [
    ("9s_prog_1_OV", "x", ValueError),
    ("9s_prog_1_OV", "2.5", ValueError),
    ("9s_prog_9_OV", 10**30, OverflowError),
    ("prog_streets_OV", "x", ValueError),
    ("prog_streets_OV", 10**30, OverflowError),
])
def test_unconvertible_settings_fail_before_any_host_call(zizer, host, key, value, error):
    with pytest.raises(error):
        play(zizer, host, settings(**{key: value}), results=[0])
    assert host.log.entries == []


@pytest.mark.parametrize("label, error", [(None, TypeError), ("", AttributeError),
                                          ("Street #13", ValueError),
                                          ("Street #5", ValueError)])
def test_bad_first_street_fails_at_the_first_placement(zizer, host, label, error):
    with pytest.raises(error):
        play(zizer, host, settings(option_menu_first_street_OV=label), results=[0])
    assert host.log.names() == ["size", "max_bets", "can_I_bet", "click_at", "sleep", "click_at"]


def test_blank_after_change_streets_fail_at_the_first_switch(zizer, host):
    data = settings(prog=1, option_menu_second_street_after_change_OV=" ")
    with pytest.raises(TypeError):
        play(zizer, host, data, results=[0])
    assert staked(host) == [1.8]
    assert host.log.names()[-1] == "result_check"


def test_blank_change_setting_never_switches(zizer, host):
    data = settings(prog=None, multipliers=[1] * 9,
                    option_menu_first_street_after_change_OV=None)
    play(zizer, host, data, results=[0] * 5, max_loss=10)
    assert placements(host) == [1] + ["repeat"] * 4


def test_negative_change_setting_switches_on_its_multiples(zizer, host):
    play(zizer, host, settings(prog=-2, multipliers=[1] * 9), results=[0] * 5, max_loss=10)
    assert placements(host) == [1, "repeat", 2, "repeat", 1]


def test_negative_multiplier_fails_at_the_repeat_and_double(zizer, host):
    with pytest.raises(ValueError, match="Number must be non-negative and base must be greater"):
        play(zizer, host, settings(multipliers=[-3]), results=[0])
    assert staked(host) == [1.8]


@pytest.mark.parametrize("name, value", [
    ("base_unit", None), ("base_unit", "x"), ("initial_balance", "100"),
    ("goal", None), ("max_loss", [1]), ("spin", 1.5), ("spin", "1"),
])
def test_unusable_call_values_raise(zizer, host, name, value):
    arguments = dict(casino=CASINO, table=TABLE, currency=CURRENCY, base_unit=0.2,
                     initial_balance=100.0, goal=0.6, max_loss=100.0, version=VERSION, spin=1,
                     spins=[], balances=[], data=settings(), results=[], trend_view=None,
                     liveStats=False)
    arguments[name] = value
    host.reset(results=[20])
    with pytest.raises(TypeError):
        zizer.DIZ_Nine_Streets(**arguments)


def test_keyword_call_matches_the_positional_one(zizer, host):
    host.reset(results=[20], balance=100.0)
    out = zizer.DIZ_Nine_Streets(casino=CASINO, table=TABLE, currency=CURRENCY, base_unit=0.2,
                                 initial_balance=100.0, goal=0.6, max_loss=100.0,
                                 version=VERSION, spin=4, spins=[], balances=[],
                                 data=settings(), results=[], trend_view=None, liveStats=False)
    assert out == (5, [], 100.6, [], [], True)
    with pytest.raises(TypeError, match="DIZ_Nine_Streets"):
        zizer.DIZ_Nine_Streets(CASINO, TABLE)


def test_selection_and_hit_test_are_called_by_name(zizer, host, monkeypatch):
    # A rebound bet_on_streets and find_street are used as they stand now.
    asked = []

    def bet_on_streets(group, *labels):
        asked.append((group, labels))
        return [0, 1, 2, 3, 4, 5, 6, 7, 8]

    monkeypatch.setattr(zizer, "bet_on_streets", bet_on_streets)
    monkeypatch.setattr(zizer, "find_street", lambda result: 0)  # everything is street #1
    out = play(zizer, host, settings(prog=3), results=[36], goal=0.6)
    assert asked == [(1, ("Street #1", "Street #5", "Street #12", 3, "Street #2", "Street #6",
                          "Street #10"))]
    assert out[2] == 100.6  # the table did not pay 36; the rebound find_street said hit
    assert [a[1] for a in chip_actions(host)[0] if isinstance(a, tuple)][1:] == list(range(1, 10))


@pytest.mark.parametrize("answer", [[12], [-1], ["Street #1"], None])
def test_unusable_street_answers_raise(zizer, host, monkeypatch, answer):
    monkeypatch.setattr(zizer, "bet_on_streets", lambda *args: answer)
    with pytest.raises((TypeError, ValueError)):
        play(zizer, host, settings(), results=[0])


@pytest.mark.parametrize("data, reads", [
    # A blank-tested value is read again when it is kept or converted.
    (settings(), [0, 1, 2, 3, 4, 4, 5, 5, 6, 6, 7] + list(range(8, 17))),
    (settings(prog=2, multipliers=[3] * 9, option_menu_second_street_after_change_OV=""),
     [0, 1, 2, 3, 3, 4, 4, 5, 6, 6, 7] + [k for k in range(8, 17) for _ in range(2)]),
])
def test_settings_are_read_afresh_through_process_data(zizer, host, monkeypatch, data, reads):
    asked = []
    original = zizer.process_data

    class Record(tuple):
        def __getitem__(self, index):
            asked.append(index)
            return tuple.__getitem__(self, index)

    monkeypatch.setattr(zizer, "process_data", lambda d: Record(original(d)))
    play(zizer, host, data, results=[20], goal=0.6)
    assert asked == reads


@pytest.mark.parametrize("name, k", [("sleep", 3), ("can_I_bet", 4), ("result_check", 2),
                                     ("click_on_triple", 7)])
def test_ctrl_c_in_a_host_call_ends_the_run_at_once(zizer, host, interrupted_at, name, k):
    host.reset()
    interrupted_at(name, k)
    with pytest.raises(KeyboardInterrupt):
        zizer.DIZ_Nine_Streets(CASINO, TABLE, CURRENCY, 0.2, 100.0, 30.0, 100.0, VERSION, 1,
                               [], [], settings(), [], None, False)
    assert host.log.names()[-1] == name  # nothing after the interrupted call


@pytest.mark.parametrize("plan", ["Old way", "plan"])
def test_ctrl_c_stops_a_long_placement(zizer, host, ctrl_c_during_placement, monkeypatch, plan):
    import Rotavex

    chips = 1_000_000
    host.reset(plan=lambda *args: "Old way" if plan == "Old way" else ([0.1], [chips]))
    pauses = ctrl_c_during_placement("click_on_triple")
    monkeypatch.setattr(Rotavex, "find_best_combination", lambda *args: {0.2: chips})
    with pytest.raises(KeyboardInterrupt):
        zizer.DIZ_Nine_Streets(CASINO, TABLE, CURRENCY, 0.2, 100.0, 30.0, 100.0, VERSION, 1,
                               [], [], settings(), [], None, False)
    assert 0 < len(pauses) < chips  # it stopped inside the clicks or the presses


def test_plan_presses_double_only_for_counts_other_than_zero(zizer, host):
    # 0.0 == 0: no press, as for the integer 0.
    out = play(zizer, host, settings(), results=[20], goal=0.6,
               plan=lambda *args: ([0.1, 0], [1, 0.0]))
    assert chip_actions(host) == [CENTRE + fresh([(0.1, 1)]) + DOUBLE]
    assert out[2] == 100.6
    assert_books_what_the_table_takes(host, 100.0, out)
