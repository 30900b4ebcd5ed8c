"""`zizer search` with its study on a PostgreSQL server (the test run's own: see
tests/postgresql_server.py): the same command on three machines, started at once on one
new database, shares its trials; one killed in the middle of a trial loses nothing; and
together they find what one search finds alone. Then the passwords of the recipe for
several machines (docs/search.md)."""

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
from searches import SEARCHES, search, searched, start, wait_for
from zizer_cli.search.storage import SLOT, STUDY, finished
from zizer_cli.search.workers import DUPLICATE, holders

MACHINES = 3
TRIALS = int(SEARCHES["cluster"][SEARCHES["cluster"].index("--trials") + 1])
# A stopped search's trial is told from the others' by outliving them: it is the one still
# running after HELD times the longest trial so far (and MARGIN seconds more).
HELD, MARGIN = 4, 0.3
WAIT = 120  # seconds at most for a search to end, or to be caught in a trial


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


def running(study) -> set[int]:
    return {t.number for t in study.get_trials(deepcopy=False, states=(TrialState.RUNNING,))}


def duration(trial) -> float:
    return (trial.datetime_complete - trial.datetime_start).total_seconds()


def kill_in_a_trial(process, study) -> tuple[int, float]:
    """Kills the search `process` with SIGKILL in the middle of one of its trials, one that
    plays its slot; returns that trial's number and the seconds it outlived the others'
    trials. The search is stopped (SIGSTOP) when every machine is in a trial; its trial is
    the one of that moment still running once the others' are surely over. One stopped
    between two trials, or in one that it prunes as a duplicate, goes on (SIGCONT) and is
    stopped again later."""
    deadline = time.monotonic() + WAIT
    while True:
        wait_for(lambda: finished(study) and len(running(study)) == MACHINES, "every machine in a trial")
        os.kill(process.pid, signal.SIGSTOP)
        first = holders(study)
        caught = {t.number for t in study.get_trials(deepcopy=False, states=(TrialState.RUNNING,))
                  if first.get(t.user_attrs.get(SLOT)) == t.number}
        held = HELD * max(map(duration, finished(study))) + MARGIN
        if caught:
            time.sleep(held)
            caught &= running(study)
        if len(caught) == 1:
            process.kill()
            process.wait()
            return caught.pop(), held
        os.kill(process.pid, signal.SIGCONT)
        assert time.monotonic() < deadline, "the search was never caught in a trial"


def by_slot(study) -> dict[int, tuple]:
    """Each finished trial's settings and figures, by the slot it played."""
    return {t.user_attrs[SLOT]: (t.params, t.values, t.user_attrs["search"]) for t in finished(study)}


def reported(result: dict) -> dict:
    """The --json object less what names the machine's run rather than what it found: the
    trials' numbers, the storage and the out folder."""
    out = result["out"]
    drop = {"storage", "out", "trial"}
    trimmed = {k: v for k, v in result.items() if k not in drop}
    trimmed["best"] = {k: v for k, v in result["best"].items() if k not in drop}
    trimmed["front"] = [{k: v for k, v in e.items() if k not in drop} for e in result["front"]]
    trimmed["replay"] = result["replay"].replace(out, "OUT")
    return trimmed


def assert_same_search(together: dict, together_study, alone: dict, alone_study) -> None:
    """The searches of several machines on one study found what one search finds alone:
    every slot played with the same settings to the same figures, and the same --json
    object but for the names of the run (`reported`): the best's settings, base unit and
    figures on the search and the holdout sessions, the difference from the default
    settings, and whatever else the search reports of its trials and how it chose."""
    assert by_slot(together_study) == by_slot(alone_study)
    assert reported(together) == reported(alone)


def test_three_machines_on_one_database_share_its_trials_and_lose_none_to_a_killed_one(
        postgresql_database, tmp_path):
    url = postgresql_database
    machines = [start(tmp_path / f"machine-{i}", "cluster", "--storage", url, "--json") for i in range(MACHINES)]
    killed = machines[0]
    wait_for(lambda: study_exists(url), "the study")
    with study_at(url) as study:
        trial, held = kill_in_a_trial(killed, study)
    assert killed.returncode == -signal.SIGKILL

    results = []
    for machine in machines[1:]:
        out, errors = machine.communicate(timeout=WAIT)
        assert (machine.returncode, errors) == (0, ""), errors
        results.append(json.loads(out))
    killed.communicate()
    alone = searched(tmp_path / "alone", "cluster")

    with study_at(url) as study:
        trials = study.get_trials()
        states = {state: [t for t in trials if t.state == state] for state in TrialState}
        # The killed machine's trial was caught right: it outlived trials that all took less.
        assert all(duration(t) < held for t in states[TrialState.COMPLETE]), held
        # Every slot played once, by one machine; the killed trial failed (its heartbeat
        # stopped) and was played again with the settings it had drawn.
        assert sorted(t.user_attrs[SLOT] for t in states[TrialState.COMPLETE]) == list(range(TRIALS))
        assert [t.number for t in states[TrialState.FAIL]] == [trial]
        (failed,) = states[TrialState.FAIL]
        (played,) = [t for t in states[TrialState.COMPLETE] if t.user_attrs[SLOT] == failed.user_attrs[SLOT]]
        assert played.number > failed.number and failed.params.items() <= played.params.items()
        assert not states[TrialState.RUNNING] and not states[TrialState.WAITING]
        # Anything else is pruned unplayed: a slot queued twice by machines that started at
        # once, or a trial asked for after the last queued one was taken.
        assert all("search" not in t.user_attrs and (DUPLICATE in t.user_attrs or SLOT not in t.user_attrs)
                   for t in states[TrialState.PRUNED])
        alone_study = optuna.load_study(study_name=STUDY, storage=optuna.storages.JournalStorage(
            optuna.storages.journal.JournalFileBackend(str(tmp_path / "alone" / "journal.log"))))
        for result in results:
            assert result["trials"] == TRIALS
            assert_same_search(result, study, alone, alone_study)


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
