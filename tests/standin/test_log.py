"""The call log, the call budget, the virtual clock and the other stand-in modules."""

import math

import pytest

import Lotmark
import Rotavex
import Trend_View
import pyautogui


def test_every_module_and_the_clock_record_into_one_ordered_log(host, clock):
    Rotavex.can_I_bet("BCGame", "Immersive Roulette")
    clock.sleep(0.5)
    pyautogui.size()
    window = Trend_View.TrendView("Live Stats", "Zizer By Ovellio", "icon.ico", 100)
    window.keep_alive()
    Rotavex.mouse_controller.position = (960.0, 540.0)
    assert [(c.module, c.name, c.args) for c in host.log.entries] == [
        ("Rotavex", "can_I_bet", ("BCGame", "Immersive Roulette")),
        ("time", "sleep", (0.5,)),
        ("pyautogui", "size", ()),
        ("Trend_View", "TrendView", ("Live Stats", "Zizer By Ovellio", "icon.ico", 100)),
        ("Trend_View", "keep_alive", ()),
        ("Rotavex", "mouse_controller.position", ((960.0, 540.0),)),
    ]
    assert host.pointer == Rotavex.mouse_controller.position == (960.0, 540.0)


def test_calls_filter_by_name_and_module_and_lists_are_recorded_as_they_were(host):
    spins = [0]
    Rotavex.save_balance(spins)
    spins.append(1)
    Rotavex.save_balance(spins)
    Rotavex.click_at(1.5, 2)
    assert [c.args for c in host.calls("save_balance")] == [([0],), ([0, 1],)]
    assert host.saved_balances == [[0], [0, 1]]
    assert host.calls(module="Rotavex") == host.log.entries
    assert host.calls("sleep") == [] and host.log.names() == [
        "save_balance", "save_balance", "click_at"]


def test_reset_empties_the_log_but_keeps_the_same_objects(host, clock):
    log = host.log
    Rotavex.mute("BCGame", "T")
    assert Rotavex.reset() is host and host.log is log and host.clock is clock
    assert host.log.entries == [] and host.muted is False


def test_the_call_budget_raises_at_the_first_call_past_it(host, clock):
    host.reset(max_calls=3)
    for _ in range(3):
        Rotavex.can_I_bet("BCGame", "T")
    with pytest.raises(Rotavex.CallBudgetExceeded, match="3 calls"):
        clock.sleep(1)
    assert clock.elapsed == 0 and len(host.log.entries) == 3


def test_clock_advances_only_virtually_and_records_every_pause(host, clock):
    start = clock.time()
    clock.sleep(1)
    clock.sleep(0.01)
    clock.sleep(7)
    assert clock.time() - start == pytest.approx(8.01)
    assert clock.sleeps() == [1, 0.01, 7]
    assert host.log.names(module="time") == ["time", "sleep", "sleep", "sleep", "time"]


@pytest.mark.parametrize("seconds, error", [(-1, ValueError), (math.nan, ValueError),
                                            (math.inf, ValueError), ("1", TypeError)])
def test_clock_refuses_what_time_sleep_refuses(clock, seconds, error):
    with pytest.raises(error):
        clock.sleep(seconds)


def test_clock_raises_past_its_virtual_time_limit(host, clock):
    host.reset(time_limit=10)
    clock.sleep(10)
    with pytest.raises(Rotavex.VirtualTimeLimit):
        clock.sleep(0.5)


def test_screen_size_is_configurable(host):
    host.reset(screen=(1366, 768))
    size = pyautogui.size()
    assert size == (1366, 768) and (size.width, size.height) == (1366, 768)


def test_trend_view_keeps_copies_of_each_update_and_draws_a_png(host, tmp_path):
    window = Trend_View.TrendView("Live Stats", "Zizer By Ovellio", "icon.ico", 100)
    xs, ys = [0], [100]
    window.update_graph("Zizer By Ovellio", xs, ys, 0)
    xs.append(1)
    ys.append(103.5)
    window.update_graph("Zizer By Ovellio", xs, ys, 3)
    window.run()
    assert [(u.xs, u.ys, u.stake) for u in window.updates] == [
        ([0], [100], 0), ([0, 1], [100, 103.5], 3)]
    assert host.graphs == [window] and window.ran
    path = tmp_path / "balance.png"
    window.save_png(path)
    assert path.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_session_records_and_email_are_kept_not_sent(host):
    Rotavex.save_data(["22/12/2026", "Coral", "Zizer By Ovellio", 1, 100, 10, 110, "Won", "x"])
    Rotavex.send_email("Coral", "T", "me@example.org", "Won", "USD", 1, 100, 110, 10,
                       "00:01:00", "Zizer By Ovellio", from_addr="maker@example.org")
    assert host.saved_data[0][7] == "Won"
    assert host.emails[0].from_addr == "maker@example.org" and host.emails[0].balance == 110
    with pytest.raises(TypeError):  # the sender goes by keyword
        Rotavex.send_email(*"abcdefghijkl")


def test_lotmark_is_seeded_scriptable_and_silent_by_default(host):
    def draws(n=1000, **options):
        Rotavex.reset(**options)
        return [Lotmark.spin_wheel() for _ in range(n)]

    seeded = draws(seed=11)
    assert draws(seed=11) == seeded and draws(seed=12) != seeded
    assert set(seeded) == set(range(37))
    assert draws(3, lotmark_results=[0, 40]) == [0, 40, draws(1)[0]]
    assert host.log.entries == []
    draws(2, lotmark_log=True)
    assert host.log.names() == ["spin_wheel", "spin_wheel"]
