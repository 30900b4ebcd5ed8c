"""`zizer search` with its study on a PostgreSQL server (the test run's own: see
tests/postgresql_server.py): the same command on three machines, started at once on one
new database, shares its trials; one killed in the middle of a trial loses nothing; and
together they end where one search ends alone, the climb included. Then the passwords of
the recipe for several machines (docs/search.md)."""

import contextlib
import json
import os
import signal
import time
import uuid

import optuna
import psycopg
import pytest
from optuna.trial import TrialState

import postgresql_server
from searches import by_key, climb_of, search, searched, start, wait_for
from zizer_cli.search.queue import KEY, Ledger
from zizer_cli.search import storage
from zizer_cli.search.storage import STUDY

MACHINES = 3
TRIALS = 24  # the exploration's trials of the "cluster" search
HELD = storage.HEARTBEAT + 1.0  # seconds a stopped search is held, to tell its trial from the others'
WAIT = 300  # seconds at most for a search to end, or to be caught in a trial


@contextlib.contextmanager
def study_at(url: str):
    """The search's study in the database `url`, its connections closed afterwards."""
    storage = optuna.storages.RDBStorage(url, skip_table_creation=True, skip_compatibility_check=True)
    try:
        yield optuna.load_study(study_name=STUDY, storage=storage)
    finally:
        storage.engine.dispose()


def study_exists(url: str) -> bool:
    """Whether the study is in the database `url` (asked without Optuna, which would make
    its tables)."""
    with psycopg.connect(url) as connection:
        if connection.execute("SELECT to_regclass('studies')").fetchone()[0] is None:
            return False
        return connection.execute("SELECT 1 FROM studies WHERE study_name = %s", [STUDY]).fetchone() is not None


def playing(trial) -> bool:
    """Whether a trial plays sessions: the exploration's and the climb's neighbours (a
    judge runs while its neighbours play)."""
    return trial.user_attrs.get(KEY, "").startswith(("slot ", "climb "))


def running(study) -> set[int]:
    """The trials that play sessions now: those that count for their key (a duplicate
    that a machine has just taken ends at once, unplayed)."""
    ledger = Ledger(study).refresh()
    return {t.number for t in ledger.running() if playing(t) and ledger.of(t.user_attrs[KEY]).number == t.number}


def heartbeats(url: str) -> dict:
    """The running trials' latest heartbeats, by trial id."""
    with psycopg.connect(url) as connection:
        return dict(connection.execute("SELECT trial_id, heartbeat FROM trial_heartbeats").fetchall())


def kill_in_a_trial(process, study, url: str) -> int:
    """Kills the search `process` with SIGKILL in the middle of one of its trials that play
    sessions; returns that trial's number. The search is stopped (SIGSTOP) while such trials
    run; its trial is the one of that moment still running without a heartbeat since, HELD
    seconds later (longer than a heartbeat's interval) or, where another machine's beat is
    late, later still, within the grace after which the others would fail it. One stopped
    between two trials goes on (SIGCONT) and is stopped again."""
    deadline = time.monotonic() + WAIT
    while True:
        wait_for(lambda: process.poll() is not None or running(study), "a trial that plays", WAIT)
        assert process.poll() is None, "the search ended before it was caught in a trial"
        os.kill(process.pid, signal.SIGSTOP)
        stopped, caught, beats = time.monotonic(), running(study), heartbeats(url)
        pause = HELD
        while caught:
            time.sleep(pause)
            pause = 0.5
            ids = {t.number: t._trial_id for t in study.get_trials(deepcopy=False)}
            still, beats_now = running(study), heartbeats(url)
            caught = {n for n in caught & still if beats_now.get(ids[n]) == beats.get(ids[n])}
            if len(caught) == 1 or time.monotonic() - stopped > storage.GRACE - 2:
                break
        if len(caught) == 1:
            process.kill()
            process.wait()
            return caught.pop()
        os.kill(process.pid, signal.SIGCONT)
        assert time.monotonic() < deadline, "the search was never caught in a trial"


@contextlib.contextmanager
def machines_of(outs: list, url: str):
    """The same search started on each of `outs` with the study in `url`; those still
    running at the end are killed, and their pipes closed."""
    machines = [start(out, "cluster", "--storage", url, "--json") for out in outs]
    try:
        yield machines
    finally:
        for machine in machines:
            if machine.poll() is None:
                machine.kill()
            machine.communicate()


def test_three_machines_on_one_database_share_its_trials_and_end_where_one_ends_alone(
        postgresql_database, tmp_path):
    url = postgresql_database
    outs = [tmp_path / f"machine-{i}" for i in range(MACHINES)]
    with machines_of(outs, url) as machines:
        killed = machines[0]
        wait_for(lambda: study_exists(url), "the study", WAIT)
        with study_at(url) as study:
            trial = kill_in_a_trial(killed, study, url)
        assert killed.returncode == -signal.SIGKILL
        results = []
        for machine in machines[1:]:
            out, errors = machine.communicate(timeout=WAIT)
            assert (machine.returncode, errors) == (0, ""), errors
            results.append(json.loads(out))
    alone = searched(tmp_path / "alone", "cluster", "--json")

    with study_at(url) as study:
        ledger = Ledger(study).refresh()
        # It failed (its heartbeat stopped) and its key was played again by another machine.
        failed = ledger.trials[trial]
        assert failed.state == TrialState.FAIL
        again = ledger.of(failed.user_attrs[KEY])
        assert again.number > trial and again.state in (TrialState.COMPLETE, TrialState.PRUNED)
        # No key played twice: one trial with a figure a key, none left running or queued.
        keys = [t.user_attrs[KEY] for t in ledger.trials if t.state in (TrialState.COMPLETE, TrialState.PRUNED)]
        assert len(keys) == len(set(keys))
        assert not ledger.running() and not ledger.waiting()
    for out, result in zip(outs[1:], results):
        # Exactly --trials exploration trials; every key's trial with the same state, figures
        # and settings as alone; the same climb, pick and holdout figures.
        assert result["trials"] == alone["trials"] == TRIALS
        keys = by_key(out)
        assert sorted(k for k in keys if k.startswith("slot ")) == sorted(f"slot {k}" for k in range(TRIALS))
        assert keys == by_key(tmp_path / "alone")
        assert result["exploration"] == alone["exploration"]
        assert climb_of(result) == climb_of(alone) and alone["climb"]["trials"] > 0


@pytest.fixture
def player(postgresql, tmp_path):
    """A user with a password and a database of its own on the server, as the recipe makes
    them, and a .pgpass file that holds the password; the user, database and password."""
    user, database, password = (f"{what}_{uuid.uuid4().hex}" for what in ("player", "study", "pw"))
    postgresql_server.execute(postgresql, f"CREATE ROLE {user} LOGIN PASSWORD '{password}'",
                              f"CREATE DATABASE {database} OWNER {user}")
    (tmp_path / "pgpass").write_text(f"*:*:{database}:{user}:{password}\n")
    (tmp_path / "pgpass").chmod(0o600)
    return user, database, password


@pytest.mark.parametrize("given", ["pgpass", "url"])
def test_a_users_password_comes_from_a_pgpass_or_the_url_and_is_never_printed(postgresql, player, tmp_path,
                                                                           monkeypatch, given):
    user, database, password = player
    monkeypatch.setenv("PGPASSFILE", str(tmp_path / ("pgpass" if given == "pgpass" else "no-pgpass")))
    url = postgresql_server.url(postgresql, database, user, password if given == "url" else None)
    status, text, errors = search(tmp_path / "out", "default", "--storage", url, "--trials", "2", "--json")
    assert (status, errors) == (0, "") and password not in text
    r = json.loads(text)
    assert r["trials"] == 2 and r["storage"] == url.replace(f":{password}@", ":***@")


def test_a_user_without_its_password_is_refused_in_one_line(postgresql, player, tmp_path, monkeypatch):
    user, database, _ = player
    monkeypatch.setenv("PGPASSFILE", str(tmp_path / "no-pgpass"))
    url = postgresql_server.url(postgresql, database, user)
    status, text, errors = search(tmp_path / "out", "default", "--storage", url)
    assert (status, text) == (1, "") and errors.count("\n") == 1
    assert errors.startswith(f"zizer search: cannot open the storage '{url}': OperationalError: ")
    assert "no password supplied" in errors
