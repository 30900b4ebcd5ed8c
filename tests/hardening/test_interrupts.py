"""Ctrl+C and threads. An interruption that arrives while an estimate, a
search, a recovery or any wait of a live session runs stops the call with
KeyboardInterrupt and leaves the settings file whole; a session that waits
lets other Python threads run; estimates on two threads each give the result
they give alone."""

import contextlib
import gc
import json
import random
import signal
import sys
import threading
import time

import pytest

import Rotavex

from values import FORM

HUGE = 10**6  # amounts for which a run of the simulator practically never ends
needs_timer_signal = pytest.mark.skipif(not hasattr(signal, "setitimer"),
                                        reason="the timer signal stands in for Ctrl+C (POSIX)")


@contextlib.contextmanager
def ctrl_c_after(seconds):
    """The runtime's Ctrl+C handler, fired by a timer signal after `seconds`:
    KeyboardInterrupt in the main thread at its next signal check. The
    collector is off meanwhile, its callbacks (hypothesis keeps one) too, and
    what it had to collect is collected first: the interpreter drops an
    exception raised while a callback or a finalizer that it runs is running
    (a worker of a parallel run holds other tests' garbage, with finalizers,
    whenever this test comes)."""
    callbacks = gc.callbacks[:]
    gc.callbacks.clear()
    gc.collect()
    collecting = gc.isenabled()
    gc.disable()
    previous = signal.signal(signal.SIGALRM, signal.default_int_handler)
    signal.setitimer(signal.ITIMER_REAL, seconds)
    try:
        yield
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
        if collecting:
            gc.enable()
        gc.callbacks[:] = callbacks


@pytest.fixture
def settings_file(tmp_path, monkeypatch):
    monkeypatch.setenv("APPDATA", str(tmp_path))
    (tmp_path / "Ovellio_Roulette").mkdir()
    path = tmp_path / "Ovellio_Roulette" / "form_data.txt"
    path.write_text(json.dumps(FORM))
    return path


def session(zizer, casino="BCGame"):
    return zizer.Zizer_By_Ovellio_Strategy(casino, Rotavex.CASINO_TABLES[casino], "USD", 0.2,
                                           100.0, 30, 60, 0, "a@b.c", "v3", False)


@needs_timer_signal
@pytest.mark.parametrize("request_name, arguments", [
    ("Zizer_By_Ovellio_Percentage", (0.01, HUGE, HUGE, HUGE)),
    ("Zizer_By_Ovellio_Optimal_Base_Unit", ("BCGame", "Immersive Roulette", "USD", HUGE, HUGE,
                                            HUGE)),
])
def test_ctrl_c_stops_an_estimate(zizer, capsys, request_name, arguments):
    # The stand-in wheel is a C iterator: no Python code runs between draws,
    # so only the estimate's own signal checks can stop it.
    with pytest.raises(KeyboardInterrupt), ctrl_c_after(0.2):
        getattr(zizer, request_name)(*arguments)


def never(*_arguments):
    return False


@needs_timer_signal
@pytest.mark.parametrize("engine", ["DIZ_Five_Double_Streets", "DIZ_Nine_Streets"])
def test_ctrl_c_stops_a_recovery_that_waits_for_bets(zizer, host, monkeypatch, engine):
    monkeypatch.setattr(Rotavex, "can_I_bet", never)
    with pytest.raises(KeyboardInterrupt), ctrl_c_after(0.2):
        getattr(zizer, engine)("BCGame", "Immersive Roulette", "USD", 0.2, 100.0, 50, 100, "v3",
                               1, [], [], FORM, [], None, False)


@needs_timer_signal
@pytest.mark.parametrize("wait", ["settings file empty", "table not ready", "betting closed"])
def test_ctrl_c_stops_each_wait_of_a_session_and_leaves_the_settings_whole(
        zizer, host, monkeypatch, settings_file, wait):
    original = settings_file.read_text()
    if wait == "settings file empty":
        settings_file.write_text(original := "")
    elif wait == "table not ready":
        host.reset(light_rounds=10**15)
    else:
        monkeypatch.setattr(Rotavex, "can_I_bet", never)
    with pytest.raises(KeyboardInterrupt), ctrl_c_after(0.2):
        session(zizer)
    assert settings_file.read_text() in ("", original)


def test_another_thread_runs_while_a_session_waits_for_its_settings(zizer, host, settings_file):
    settings_file.write_text("")
    outcome = {}

    def play():
        try:
            outcome["result"] = session(zizer)
        except BaseException as error:  # noqa: B036  (reported below)
            outcome["error"] = error

    player = threading.Thread(target=play)
    player.start()
    # The session cannot go on before this thread writes the settings: every
    # step of this loop runs while the session waits.
    steps = 0
    for steps in range(1, 51):
        threading.Event().wait(0.002)
    settings_file.write_text(json.dumps(FORM))
    player.join()
    assert steps == 50 and outcome == {"result": None}
    assert host.saved_data, "the session played once its settings came"


class PerThreadWheel:
    """A Lotmark whose spin_wheel draws from the calling thread's own seeded
    generator (Python code, so the interpreter switches threads between draws)."""

    def __init__(self):
        self.local = threading.local()

    def seed(self, seed):
        self.local.rng = random.Random(seed)

    @property
    def spin_wheel(self):
        rng = self.local.rng
        return lambda: rng.randrange(37)


def test_two_estimates_on_two_threads_each_give_their_own_result(zizer, monkeypatch, capsys):
    wheel = PerThreadWheel()
    monkeypatch.setattr(zizer, "Lotmark", wheel)
    amounts = (1, 200, 20, 50)

    def estimate(seed):
        wheel.seed(seed)
        return zizer.Zizer_By_Ovellio_Percentage(*amounts)

    alone = {seed: estimate(seed) for seed in (11, 12)}
    together = {}
    threads = [threading.Thread(target=lambda s=seed: together.__setitem__(s, estimate(s)))
               for seed in alone]
    previous = sys.getswitchinterval()
    sys.setswitchinterval(1e-5)
    try:
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    finally:
        sys.setswitchinterval(previous)
    assert together == alone and alone[11] != alone[12]


@needs_timer_signal
def test_ctrl_c_stops_a_backtest_on_every_thread():
    from zizer_cli import native

    started = time.monotonic()
    with pytest.raises(KeyboardInterrupt), ctrl_c_after(0.3):
        native.backtest(FORM, "BCGame", "Immersive Roulette", "USD", 0.1, 10**6, 10**5, 10**5,
                        sessions=10**6, threads=4)
    assert time.monotonic() - started < 5
    # the workers are gone: the next backtest plays as usual
    assert native.backtest(FORM, "BCGame", "Immersive Roulette", "USD", 1, 1000, 100, 500,
                           sessions=10, threads=4)["sessions"] == 10


@needs_timer_signal
def test_ctrl_c_stops_campaigns_on_every_thread_and_their_rows():
    from zizer_cli import native

    for rows in (None, lambda got: time.sleep(0.01)):
        started = time.monotonic()
        with pytest.raises(KeyboardInterrupt), ctrl_c_after(0.3):
            native.campaign(FORM, "BCGame", "Immersive Roulette", "USD", 0.1, 10**6, 10**5, 10**5,
                            campaigns=10**6, sessions_per_campaign=1000, threads=4, rows=rows)
        assert time.monotonic() - started < 5
    assert native.campaign(FORM, "BCGame", "Immersive Roulette", "USD", 1, 1000, 100, 500,
                           campaigns=10, threads=4)["campaigns"] == 10


@needs_timer_signal
def test_ctrl_c_stops_the_ceilings_solver_and_its_sessions():
    from zizer_cli import native

    started = time.monotonic()
    with pytest.raises(KeyboardInterrupt), ctrl_c_after(0.3):
        native.solve_ceiling("StakeUs Roulette", 1000, 400, 600)  # 100,000 balances: seconds of work
    assert time.monotonic() - started < 5
    solved = native.solve_ceiling("Immersive Roulette", 1000, 100, 500)
    started = time.monotonic()
    with pytest.raises(KeyboardInterrupt), ctrl_c_after(0.3):
        solved.play(10**9, 1, threads=4)
    assert time.monotonic() - started < 5
    assert solved.play(10, 1, threads=4)["sessions"] == 10


def test_ctrl_c_while_a_backtest_reads_its_settings_reaches_the_caller():
    from zizer_cli import native

    class Interrupting(dict):
        def get(self, key, default=None):
            raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        native.backtest(Interrupting(FORM), "BCGame", "Immersive Roulette", "USD", 1, 1000, 100,
                        500, sessions=10)
