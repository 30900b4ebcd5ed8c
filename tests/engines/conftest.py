"""Fixtures for the recovery engines: settings mappings, one engine call on the
stand-in casino, and readings of what the engine did at the table."""

import signal
import types
from typing import NamedTuple

import pytest
import Trend_View

GP = "DIZ Five Double Streets GP"
SLUT = "DIZ Five Double Streets Slut"
PLAGUE = "DIZ Five Double Streets Plague"
REGULAR = "Regular Setup"
FRENCH = "French Setup"


def five_ds_settings(option=GP, setup=REGULAR, first="Street #1", second="Street #6",
                     progs=(2, 3), mode="Conservative", **keys):
    """A settings mapping for the five-double-street engine; progs fill 5DS_prog_1_OV on."""
    data = {
        "option_menu_five_ds_OV": option,
        "option_menu_gp_setup_OV": setup,
        "option_menu_gp_first_street_OV": first,
        "option_menu_gp_second_street_OV": second,
        "5DS_option_menu_mode_OV": mode,
    }
    for k, value in enumerate(progs, start=1):
        data[f"5DS_prog_{k}_OV"] = value
    data.update(keys)
    return data


class Outcome(NamedTuple):
    spin: object
    spins: list
    balance: object
    balances: list
    results: list
    cont: object


class EngineRun(NamedTuple):
    outcome: Outcome
    spins: list      # the list objects passed in
    balances: list
    results: list
    graph: object    # the TrendView passed in, or None

    def wagers(self):
        """The wager of every betting pass, as the live graph was given it."""
        return [update.stake for update in self.graph.updates]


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


def betting_passes(host):
    """The host calls of every betting pass, from its first centre click on
    (each betting pass clicks the centre of the screen twice)."""
    passes, centre_clicks = [], 0
    for call in host.log.entries:
        if call.name == "click_at":
            centre_clicks += 1
            if centre_clicks % 2 == 1:
                passes.append([])
        if passes:
            passes[-1].append(call)
    return passes


def chip_action(calls):
    """What a betting pass did with the chips: "fresh", "repeat" or "repeat+double xk"."""
    names = [call.name for call in calls]
    if "optimize_bet_placement" in names:
        return "fresh"
    if "click_at_repeat" in names:
        presses = names.count("click_at_double")
        return "repeat" if presses == 0 else f"repeat+double x{presses}"
    return "none"


def chip_actions(host):
    return [chip_action(calls) for calls in betting_passes(host)]


@pytest.fixture
def ctrl_c_during_placement(zizer, monkeypatch):
    """ctrl_c_during_placement(click, arm=...): Ctrl+C arrives 10 ms after the first
    call of `arm` (the chip selection unless told), while the clicks named `click` and
    the double presses run as built-ins and the pauses go to a plain list (returned),
    so no Python code of theirs can notice it: only the engine's own loops can."""
    import Rotavex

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
