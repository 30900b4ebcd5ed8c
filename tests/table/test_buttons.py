"""The minus and plus buttons: positions, scaling, presses, pauses and the pointer."""

import pytest

MINUS, PLUS = "click_on_minus", "click_on_plus"


def presses(host):
    return [call.args for call in host.calls("click_at")]


@pytest.mark.parametrize("button, casino, table, screen, point", [
    (MINUS, "Shuffle", "Roulette", (1920, 1080), (1896.0, 975.0)),
    (PLUS, "BCGame", "Immersive Roulette", (1920, 1080), (1896.0, 916.0)),
    (MINUS, "Coral", "French Roulette Gold", (1366, 768), (1348.925, 975 * 768 / 1080)),
    (MINUS, "Stake_com", "Pragmatic Roulette Classic", (1920, 1080), (166 * 1920 / 1366, 973.125)),
    (PLUS, "Stake_com", "Pragmatic Roulette Classic", (1366, 768), (225.0, 692.0)),
    (MINUS, "Stake_us", "StakeUs Roulette", (1366, 768), (1093.0, 431.0)),
    (PLUS, "Stake_us", "StakeUs Roulette", (1366, 768), (1093.0, 321.0)),
])
def test_presses_at_the_position_scaled_to_the_screen(zizer, host, button, casino, table, screen,
                                                      point):
    host.reset(screen=screen)
    getattr(zizer, button)(casino, table, 3)
    assert presses(host) == [point] * 3
    names = [entry.name for entry in host.log.entries]
    assert names == ["size"] + ["click_at", "sleep"] * 3 + ["mouse_controller.position"]
    assert host.clock.sleeps() == [0.01] * 3
    assert host.pointer == (screen[0] / 2, screen[1] / 2)


def test_scaled_coordinates_are_exact_quotients(zizer, host):
    host.reset(screen=(1366, 768))
    zizer.click_on_minus("BCGame", "Roulette", 1)
    (x, y), = presses(host)
    assert x == 1348.925 and y == 693.3333333333334


def test_zero_or_negative_clicks_still_park_the_pointer(zizer, host):
    for count in (0, -4):
        host.reset(screen=(1365, 768))
        zizer.click_on_plus("Stake_us", "StakeUs Roulette", count)
        assert presses(host) == []
        assert host.pointer == (682.5, 384.0)


@pytest.mark.parametrize("casino, table", [("Stake_us", "Immersive Roulette"),
                                           ("Coral", "StakeUs Roulette"), ("Unknown", "Roulette"),
                                           ("bcgame", "Roulette"), ("BCGame", "roulette"),
                                           (None, None), (3, [])])
def test_unsupported_pairs_do_nothing(zizer, host, casino, table):
    assert zizer.click_on_minus(casino, table, 5) is None
    assert host.log.entries == []


def test_a_non_integer_count_fails_after_the_screen_read_and_before_any_press(zizer, host):
    with pytest.raises(TypeError):
        zizer.click_on_minus("Stake_us", "StakeUs Roulette", 2.0)
    assert [entry.name for entry in host.log.entries] == ["size"]


def test_a_failing_press_leaves_the_pointer_where_it_was(zizer, host, monkeypatch):
    def broken(x, y):
        raise OSError("screen gone")
    monkeypatch.setattr(zizer.Rotavex, "click_at", broken)
    with pytest.raises(OSError, match="screen gone"):
        zizer.click_on_plus("Stake_us", "StakeUs Roulette", 2)
    assert host.calls("mouse_controller.position") == []
