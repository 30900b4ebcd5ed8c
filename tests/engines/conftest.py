"""Fixtures for the recovery engines: one engine call on the stand-in casino,
and Ctrl+C arriving at chosen moments of a run."""

import signal
import types

import pytest
import Trend_View

from engine_runs import EngineRun, Outcome


@pytest.fixture
def play(zizer, host):
    """play(engine, data, **arguments): one engine call on the stand-in casino.

    The casino's own balance starts at the engine's initial balance. Defaults:
    casino "BCGame" on its table, base unit 0.2, initial balance 100.0, goal 50,
    max loss 100, spin 1, the live graph on (so the wagers can be read back).
    `results` and the other keywords go to the casino's reset (`results`: the
    wheel's next results); `result_list` is the driver's result list.
    """
    def run(engine, data, *, casino="BCGame", table=None, currency="USD", base_unit=0.2,
            initial_balance=100.0, goal=50, max_loss=100, version=7, spin=1, spins=None,
            balances=None, result_list=None, live=True, **reset):
        import Rotavex

        reset.setdefault("max_calls", 20_000)
        host.reset(balance=initial_balance, **reset)
        spins = [] if spins is None else spins
        balances = [] if balances is None else balances
        results = [] if result_list is None else result_list
        graph = Trend_View.TrendView("Zizer", "Zizer By Ovellio", "", initial_balance) if live else None
        host.log.entries.clear()  # the log starts with the engine's own calls
        outcome = getattr(zizer, engine)(
            casino, Rotavex.CASINO_TABLES.get(casino, "Any Table") if table is None else table,
            currency, base_unit, initial_balance, goal, max_loss, version, spin, spins,
            balances, data, results, graph, live)
        return EngineRun(Outcome(*outcome), spins, balances, results, graph)

    return run


@pytest.fixture
def ctrl_c_during_placement(zizer, monkeypatch):
    """ctrl_c_during_placement(click, arm=...): Ctrl+C arrives 10 ms after the first
    call of `arm` (the chip selection unless told), while the clicks named `click` and
    the double presses run as built-ins and the pauses go to a plain list (returned),
    so no Python code of theirs can notice it: only the engine's own loops can."""
    import Rotavex

    if not hasattr(signal, "setitimer"):
        pytest.skip("a timer signal (POSIX) stands in for Ctrl+C")

    def interrupt(signum, frame):
        raise KeyboardInterrupt

    previous = signal.signal(signal.SIGALRM, interrupt)

    def arrange(click, arm="click_at_base_unit"):
        armed = getattr(Rotavex, arm)

        def arming(*args):
            signal.setitimer(signal.ITIMER_REAL, 0.01)
            return armed(*args)

        pauses = []
        monkeypatch.setattr(zizer, "time", types.SimpleNamespace(sleep=pauses.append))
        monkeypatch.setattr(Rotavex, arm, arming)
        monkeypatch.setattr(Rotavex, click, "".format)        # takes any arguments, in C
        monkeypatch.setattr(Rotavex, "click_at_double", "".format)
        return pauses

    yield arrange
    signal.setitimer(signal.ITIMER_REAL, 0)
    signal.signal(signal.SIGALRM, previous)


@pytest.fixture
def interrupted_at(zizer, host, monkeypatch):
    """interrupted_at(name, k): the k-th call of time.sleep or of the Rotavex
    operation `name` raises KeyboardInterrupt (after it is logged)."""
    import Rotavex

    def arrange(name, k):
        owner = zizer.time if name == "sleep" else Rotavex
        target = getattr(owner, name)
        calls = []

        def interrupted(*args):
            calls.append(args)
            answer = target(*args)
            if len(calls) == k:
                raise KeyboardInterrupt
            return answer

        if name == "sleep":
            monkeypatch.setattr(zizer, "time", types.SimpleNamespace(sleep=interrupted))
        else:
            monkeypatch.setattr(Rotavex, name, interrupted)

    return arrange
