"""The start of a session: the settings file and its wait, refused settings and
arguments, the wait while the table is light."""

import json
import os
import threading
import time

import pytest

from session_log import SETTINGS, kinds

WAGER_CALLS = {"find_best_combination", "click_at_base_unit", "click_on_red", "click_on_black"}


def nothing_happened_at_the_table(host):
    assert not WAGER_CALLS & set(host.log.names())
    assert not host.saved_balances and not host.saved_data and not host.emails


def test_the_settings_are_consumed_and_the_file_left_empty(host, engines, play, settings_path):
    host.reset(results=[2])
    play()
    assert settings_path.read_text() == ""
    assert engines.calls[0][1][11] == SETTINGS


def test_the_settings_folder_is_made_when_missing(host, engines, play, tmp_path, monkeypatch,
                                                  zizer):
    monkeypatch.setenv("APPDATA", str(tmp_path / "new" / "appdata"))
    with pytest.raises(FileNotFoundError):
        play()
    assert (tmp_path / "new" / "appdata" / "Ovellio_Roulette").is_dir()
    nothing_happened_at_the_table(host)


@pytest.mark.parametrize("number", [1, -1, "0", None, 0.5])
def test_a_session_starts_only_from_the_settings_file(host, play, settings_path, number):
    with pytest.raises(ValueError, match="number must be 0"):
        play(number=number)
    assert host.log.entries == []
    assert json.loads(settings_path.read_text()) == SETTINGS


@pytest.mark.parametrize("number", [0, 0.0, False])
def test_any_zero_starts_the_session(host, engines, play, number):
    host.reset(results=[2])
    play(number=number)
    assert kinds(host) == ["grind", "DIZ_Five_Double_Streets"]


@pytest.mark.parametrize("key, value, got", [
    ("nb_hits_5DS_OV", 0, "0"),
    ("nb_hits_9s_OV", "0", "0"),
    ("nb_hits_5DS_OV", -2, "-2"),
    ("nb_hits_5DS_OV", "", "''"),
    ("nb_hits_9s_OV", "x", "'x'"),
    ("nb_hits_9s_OV", "2.5", "'2.5'"),
    ("nb_hits_5DS_OV", None, "None"),  # key missing
    ("nb_hits_9s_OV", [3], r"\[3\]"),
    ("nb_hits_9s_OV", 2**53, str(2**53)),
    ("nb_hits_5DS_OV", "1" * 30, f"'{'1' * 30}'"),
])
def test_refused_hits_end_the_session_before_any_wager(host, play, settings, key, value, got):
    settings(**{key: value})
    message = (rf"^the setting {key} must be a whole number of at least 1 "
               rf"\(and below 2\*\*53\), got {got}$")
    with pytest.raises(ValueError, match=message):
        play()
    nothing_happened_at_the_table(host)
    assert "max_bets" not in host.log.names()


@pytest.mark.parametrize("hits", ["4", 4, 4.9, True])
def test_hits_take_the_runtimes_int(host, engines, play, settings, hits):
    settings(nb_hits_9s_OV=hits)
    host.reset(results=[20])
    play()
    # ceil(100 / hits) / 10 without fine chips
    assert engines.calls[0][1][3] == {4: 2.5, 1: 10.0}[int(hits)]


def test_settings_that_are_not_json_end_the_session(host, play, settings_path):
    settings_path.write_text('{"nb_hits_5DS_OV": "3", ')
    with pytest.raises(json.JSONDecodeError):
        play()
    nothing_happened_at_the_table(host)


def test_settings_that_are_not_a_mapping_end_the_session(host, play, settings_path):
    settings_path.write_text("[1, 2]")
    with pytest.raises(AttributeError):
        play()
    nothing_happened_at_the_table(host)


def test_a_missing_appdata_ends_the_session(host, play, monkeypatch):
    monkeypatch.delenv("APPDATA")
    with pytest.raises(KeyError, match="APPDATA"):
        play()
    nothing_happened_at_the_table(host)


@pytest.mark.parametrize("argument, value, error", [
    ("base_unit", "1", TypeError),
    ("initial_balance", None, TypeError),
    ("goal", [], TypeError),
    ("max_loss", 2**60, ValueError),
])
def test_money_arguments_must_be_numbers(host, play, settings_path, argument, value, error):
    with pytest.raises(error):
        play(**{argument: value})
    assert host.log.entries == []
    assert json.loads(settings_path.read_text()) == SETTINGS


def test_the_empty_settings_file_is_read_again_after_a_pause(zizer, host, engines, play,
                                                             settings_path, monkeypatch):
    answers = [None, None, dict(SETTINGS, nb_hits_5DS_OV=2)]

    def read_by_name(path):
        host.log.record("module", "read_data_from_file", (path,))
        return answers.pop(0)

    monkeypatch.setattr(zizer, "read_data_from_file", read_by_name)
    host.reset(results=[2], time_limit=60)
    play()
    names = [c.name for c in host.log.entries]
    assert names[:7] == ["time", "read_data_from_file", "sleep", "read_data_from_file", "sleep",
                         "read_data_from_file", "max_bets"]
    assert host.clock.sleeps()[:2] == [0.01, 0.01]
    assert host.calls("read_data_from_file")[0].args == (str(settings_path),)
    assert engines.calls[0][1][3] == 5.0  # ceil(100 / 2) / 10: the settings of the third read
    assert settings_path.read_text() == ""  # emptied after the first read


class ThreadFriendlyClock:
    """The virtual clock, except that the settings polls really pause (releasing the GIL)."""

    def __init__(self, clock):
        self.clock = clock

    def time(self):
        return self.clock.time()

    def sleep(self, seconds):
        self.clock.sleep(seconds)
        if seconds == 0.01:
            time.sleep(0.01)


def test_settings_written_by_another_thread_are_picked_up(zizer, host, engines, play,
                                                          settings_path, monkeypatch):
    settings_path.write_text("")
    monkeypatch.setattr(zizer, "time", ThreadFriendlyClock(host.clock))
    host.reset(results=[2], time_limit=60)
    polled = threading.Event()
    original_sleep = host.clock.sleep

    def writer():
        polled.wait(10)
        staging = settings_path.with_suffix(".new")
        staging.write_text(json.dumps({**SETTINGS, "nb_hits_5DS_OV": 5}))
        os.replace(staging, settings_path)

    def sleep(seconds):
        polled.set()
        original_sleep(seconds)

    monkeypatch.setattr(host.clock, "sleep", sleep)
    thread = threading.Thread(target=writer)
    thread.start()
    try:
        play()
    finally:
        thread.join()
    assert kinds(host) == ["grind", "DIZ_Five_Double_Streets"]
    assert engines.calls[0][1][3] == 2.0  # ceil(100 / 5) / 10
    # settings that arrived during the wait stay in the file
    assert json.loads(settings_path.read_text())["nb_hits_5DS_OV"] == 5


def test_the_light_table_is_muted_and_announced_once(host, engines, play):
    host.reset(results=[2], light_rounds=3)
    play()
    names = [(c.name, *c.args) if c.name == "sleep" else c.name for c in host.log.entries]
    start = names.index("is_light")
    assert names[start:start + 12] == [
        "is_light", "mute", "speak_message", ("sleep", 7), "speak_message", ("sleep", 0.01),
        "is_light", ("sleep", 0.01), "is_light", ("sleep", 0.01), "is_light",
        "adjust_length_section"]
    assert host.muted


def test_a_ready_table_is_not_muted(host, engines, play):
    host.reset(results=[2])
    play()
    assert not {"mute", "speak_message"} & set(host.log.names())
    assert host.log.names()[:4] == ["time", "max_bets", "is_light", "adjust_length_section"]
