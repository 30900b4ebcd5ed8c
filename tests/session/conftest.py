"""Whole sessions on the stand-in casino: the settings file, fake recovery engines
and the session call."""

import json

import pytest

from session_log import ENGINES, SETTINGS, TABLES


@pytest.fixture
def settings_path(tmp_path, monkeypatch):
    """The settings file under a fresh APPDATA, holding SETTINGS."""
    monkeypatch.setenv("APPDATA", str(tmp_path))
    folder = tmp_path / "Ovellio_Roulette"
    folder.mkdir()
    path = folder / "form_data.txt"
    path.write_text(json.dumps(SETTINGS))
    return path


@pytest.fixture
def settings(settings_path):
    """settings(**changes) rewrites the file with SETTINGS changed; a value of None drops
    the key. Returns the mapping written."""
    def write(**changes):
        data = {**SETTINGS, **changes}
        data = {key: value for key, value in data.items() if value is not None}
        settings_path.write_text(json.dumps(data))
        return data
    return write


class FakeEngines:
    """Both recovery engines, bound on the module: each call is logged in the host's log
    (module "engine") and kept whole in `calls`. The verdicts in `verdicts` are used in
    order: True wins the target back at once (balance + target), False stops with the
    balance unchanged; once they run out every engine stops."""

    def __init__(self, host):
        self.host = host
        self.verdicts = []
        self.calls = []  # (name, args) with the very objects passed
        self.answer = None  # a callable(name, args) replacing the usual answer

    def engine(self, name):
        def play(*args):
            self.host.log.record("engine", name, args)
            self.calls.append((name, args))
            if self.answer is not None:
                return self.answer(name, args)
            spin, spins, balances, results = args[8], args[9], args[10], args[12]
            cont = self.verdicts.pop(0) if self.verdicts else False
            balance = args[4] + args[5] if cont else args[4]
            return spin, spins, balance, balances, results, cont
        return play


@pytest.fixture
def engines(zizer, host, monkeypatch):
    fakes = FakeEngines(host)
    for name in ENGINES:
        monkeypatch.setattr(zizer, name, fakes.engine(name), raising=False)
    return fakes


@pytest.fixture
def play(zizer, settings_path):
    """play(casino, ...) runs one session with the money settings given (base unit 1,
    balance 1000, goal and loss limit 1000 unless changed)."""
    def run(casino="BCGame", table=None, *, currency="USD", base_unit=1, initial_balance=1000,
            goal=1000, max_loss=1000, number=0, to_addr="player@example.com", version="v3",
            live=False):
        return zizer.Zizer_By_Ovellio_Strategy(
            casino, TABLES.get(casino, "Immersive Roulette") if table is None else table,
            currency, base_unit, initial_balance, goal, max_loss, number, to_addr, version, live)
    return run
