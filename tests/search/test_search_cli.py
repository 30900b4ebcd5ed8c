"""`zizer search`: the report and its JSON, the holdout that replays with `zizer backtest`,
the files of --out, the study that continues, is shared by workers and survives Ctrl+C
and SIGKILL, and what it refuses before any work."""

import contextlib
import io
import json
import os
import pathlib
import shlex
import signal
import time

import optuna
import pytest
from optuna.storages import JournalStorage
from optuna.storages.journal import JournalFileBackend
from optuna.trial import TrialState

from searches import by_key, climb_of, search, searched, start, trials_of, wait_for
from zizer_cli.ceiling import figures as ceiling
from zizer_cli.common.settings import FORM
from zizer_cli.__main__ import main
from zizer_cli.search import storage as search_storage
from zizer_cli.search.storage import GRACE, STUDY

FIGURES = {"sessions", "success_percent", "ci95", "net_mean", "net_ci95"}


def study_of(out):
    return optuna.load_study(study_name=STUDY, storage=JournalStorage(JournalFileBackend(str(out / "journal.log"))))


def has_study(out) -> bool:
    """Whether the search in `out` has made its study (its journal can exist a moment
    before it holds one)."""
    try:
        return (out / "journal.log").exists() and study_of(out) is not None
    except KeyError:
        return False


def explored(out) -> list[dict]:
    return [row for row in trials_of(out) if row["kind"] == "exploration" and row["state"] != "FAIL"]


def backtest_json(*argv) -> dict:
    text = io.StringIO()
    with contextlib.redirect_stdout(text):
        assert main(["backtest", *argv, "--json"]) == 0
    return json.loads(text.getvalue())


def test_the_report_ranks_by_the_holdout_and_the_holdout_replays_with_the_backtest(tmp_path, capsys):
    r = searched(tmp_path, "default")
    assert r["trials"] == 6 and r["search_seeds"] == [20240601, 20240900]
    assert r["holdout_seeds"] == [20240901, 20241500]
    assert set(r["best"]) >= {"settings", "base_unit", "search", "holdout"} and r["front"] == []
    assert set(r["best"]["search"]) >= FIGURES and set(r["default"]["holdout"]) >= FIGURES
    assert r["best"]["search"]["sessions"] == 300 and r["best"]["holdout"]["sessions"] == 600
    assert r["storage"] == str(tmp_path / "journal.log")
    assert json.loads((tmp_path / "best.json").read_text()) == r["best"]["settings"]
    # The best is the climb's pick; its search figure is the one its trial played.
    rows = {int(row["number"]): row for row in trials_of(tmp_path)}
    assert r["best"]["trial"] == r["climb"]["pick"]["trial"]
    assert float(rows[r["best"]["trial"]]["success_percent"]) == r["best"]["search"]["success_percent"]
    # Every amount to the cent.
    for figures in (r["difference"], r["best"]["holdout"], r["best"]["search"], r["default"]["holdout"]):
        for amount in [figures["net_mean"], *figures["net_ci95"]]:
            assert round(amount, 2) == amount

    words = shlex.split(r["replay"])
    assert words[:2] == ["zizer", "backtest"]
    replayed = backtest_json(*words[2:])
    assert replayed["sessions"] == 600 and replayed["options"]["seed"] == r["holdout_seeds"][0]
    holdout = r["best"]["holdout"]
    assert (replayed["success_percent"], replayed["ci95"]) == (holdout["success_percent"], holdout["ci95"])
    assert (replayed["net"]["mean"], replayed["net"]["ci95"]) == (holdout["net_mean"], holdout["net_ci95"])

    # The same command again: no trial more, the same figures, as the report prints them.
    status, text, errors = search(tmp_path, "default")
    assert (status, errors) == (0, "")
    capsys.readouterr()
    assert main(["backtest", *words[2:]]) == 0
    success_line = next(line for line in capsys.readouterr().out.splitlines() if line.startswith("Success: "))
    assert f"{holdout['success_percent']:.2f}% of 600 sessions" in success_line
    assert f"mean result {holdout['net_mean']:+,.2f} a session" in success_line
    assert f"mean result {holdout['net_mean']:+,.2f} ({holdout['net_ci95'][0]:+,.2f} to" in text
    assert f"{holdout['success_percent']:6.2f}% of 600 sessions reach the goal ({holdout['ci95'][0]:.2f}% to " \
           f"{holdout['ci95'][1]:.2f}%)" in text
    assert "Exploration: 6 trials" in text and "Replay the holdout: " + r["replay"] in text
    assert len(explored(tmp_path)) == 6
    # The ceiling for the same money, as the backtest shows it.
    assert r["ceiling"] == replayed["ceiling"] and r["ceiling"]["best_percent"] < r["ceiling"]["bound_percent"]
    below = r["best"]["points_below_ceiling"]
    assert below == pytest.approx(r["ceiling"]["best_percent"] - holdout["success_percent"])
    assert f"Ceiling: {ceiling.line(r['ceiling'])}; the best's holdout figure is {below:.2f} points below it" \
        in text.splitlines()


def test_the_default_settings_are_those_of_a_session_measured_on_the_same_holdout(tmp_path):
    r = searched(tmp_path, "default")
    assert r["default"]["settings"] == FORM and r["default"]["base_unit"] == 1
    first, last = r["holdout_seeds"]
    played = backtest_json("--seed", str(first), "--sessions", str(last - first + 1))
    assert played["success_percent"] == r["default"]["holdout"]["success_percent"]
    assert played["net"]["mean"] == r["default"]["holdout"]["net_mean"]
    d = r["difference"]
    assert d["success_points"] == pytest.approx(
        r["best"]["holdout"]["success_percent"] - r["default"]["holdout"]["success_percent"])
    assert d["net_mean"] == pytest.approx(r["best"]["holdout"]["net_mean"] - r["default"]["holdout"]["net_mean"],
                                          abs=0.01)
    assert d["ci95"][0] < d["success_points"] < d["ci95"][1]


@pytest.mark.parametrize(("points", "says"), [
    ([1.5, 3.0], "The best beats the default settings by more than the interval."),
    ([-0.4, 1.2], "Nothing found beats the default settings by more than the interval"),
    ([-3.0, -1.0], "The default settings beat the best found"),
])
def test_the_verdict_says_plainly_when_nothing_beats_the_default_settings(points, says):
    from zizer_cli.search.report import verdict

    assert verdict({"ci95": points}).startswith(says)


def test_both_objectives_rank_the_front_on_the_holdout_and_write_its_files(tmp_path):
    plot = tmp_path / "search.png"
    r = searched(tmp_path, "both", "--plot", str(plot))
    front = r["front"]
    assert 1 <= len(front) <= 3 and front[0] == r["best"]
    assert [e["holdout"]["success_percent"] for e in front] == sorted(
        (e["holdout"]["success_percent"] for e in front), reverse=True)
    for rank, entry in enumerate(front, 1):
        assert json.loads((tmp_path / "front" / f"{rank}.json").read_text()) == entry["settings"]
    # No point of the front is beaten on both search figures by another trial.
    values = [(float(t["success_percent"]), float(t["net_mean"])) for t in trials_of(tmp_path)]
    for entry in front:
        s, n = entry["search"]["success_percent"], entry["search"]["net_mean"]
        assert not any(a >= s and b >= n and (a, b) != (s, n) for a, b in values)
    assert plot.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_one_worker_and_one_seed_give_the_same_trials(tmp_path):
    for name in ("a", "b"):
        searched(tmp_path / name, "tpe")
    searched(tmp_path / "other", "tpe", "--seed", "6")
    same, other = trials_of(tmp_path / "a"), trials_of(tmp_path / "other")
    assert same == trials_of(tmp_path / "b") and same != other


def test_three_workers_finish_exactly_the_trials_asked_for(tmp_path):
    r = searched(tmp_path, "workers")
    rows = explored(tmp_path)
    assert r["trials"] == len(rows) == 12 and {row["key"] for row in rows} == {f"slot {k}" for k in range(12)}
    # A slot queued twice (two workers topping the queue up at once) is played once: the
    # other trial fails at once, unplayed.
    assert all(row["success_percent"] == "" for row in trials_of(tmp_path) if row["state"] == "FAIL")


def test_a_continued_search_keeps_its_trials_and_adds_up_to_the_new_total(tmp_path):
    first = searched(tmp_path, "default", "--trials", "4")
    before = trials_of(tmp_path)
    r = searched(tmp_path, "default", "--trials", "7")
    after = trials_of(tmp_path)
    assert r["trials"] == 7 and after[:len(before)] == before and len(explored(tmp_path)) == 7
    # The exploration grew: the search climbed again, from its seven trials.
    assert r["climb"]["trials"] and first["climb"]["trials"]
    assert {row["key"].split()[1] for row in after if row["kind"] == "judge"} == {"4", "7"}


def test_the_from_file_is_tried_first_and_fixes_hold(tmp_path):
    out = tmp_path / "out"
    searched(out, "from")
    first, *rest = [row for row in trials_of(out) if row["kind"] != "judge"]
    hidden = {"option_menu_gp_french_setup_OV"}  # the regular setup hides the French half
    assert {k: v for k, v in first.items() if k in FORM and v} == \
        {k: v for k, v in FORM.items() if k not in hidden}
    played = backtest_json("--sessions", "300")
    assert float(first["success_percent"]) == played["success_percent"]
    assert {(row["base_unit"], row["nb_hits_5DS_OV"]) for row in [first, *rest]} == {("1", "3")}
    # Continued, the study keeps it as its first trial.
    searched(out, "from", "--trials", "8")
    assert [row["key"] for row in trials_of(out)].count("slot 0") == 1 and trials_of(out)[0] == first


@pytest.mark.parametrize(("change", "says"), [
    (["--goal", "50"], "money balance 1000, goal 100, max loss 500, not balance 1000, goal 50, max loss 500"),
    (["--casino", "Coral"], "table casino BCGame"),
    (["--sessions", "200"], "search seeds [20240601, 20240900], not [20240601, 20240800]"),
    (["--objective", "both"], "objective success, not both"),
    (["--fix", "nb_hits_9s_OV=2"], "another space (the form's fields, --fix, --range or the table's base units)"),
])
def test_a_study_made_for_another_search_is_refused_before_any_work(tmp_path, change, says):
    searched(tmp_path, "default", "--trials", "2")
    journal = (tmp_path / "journal.log").read_bytes()
    status, text, errors = search(tmp_path, "default", *change)
    assert (status, text) == (1, "") and errors.count("\n") == 1
    assert errors.startswith(f"zizer search: the study in '{tmp_path / 'journal.log'}' was made for another search: ")
    assert says in errors and errors.endswith("; use another --out or --storage\n")
    assert (tmp_path / "journal.log").read_bytes() == journal


@pytest.mark.parametrize(("storage", "says"), [
    ("{tmp}", "IsADirectoryError"),
    ("sqlite:///{tmp}/missing/study.db", "OperationalError: (sqlite3.OperationalError) unable to open database file"),
    ("{tmp}/garbage.log", "JSONDecodeError"),
    ("postgresql://zizer@/study?host={tmp}/no-server", "OperationalError: (psycopg.OperationalError) connection "),
])
def test_a_storage_that_cannot_be_opened_is_refused_in_one_line(tmp_path, storage, says):
    (tmp_path / "garbage.log").write_text("not a journal\n{}\n")
    status, text, errors = search(tmp_path / "out", "default", "--storage", storage.format(tmp=tmp_path))
    assert (status, text) == (1, "") and errors.count("\n") == 1
    assert errors.startswith(f"zizer search: cannot open the storage '{storage.format(tmp=tmp_path)}': ")
    assert says in errors
    assert not (tmp_path / "out").exists()


@pytest.mark.parametrize(("url", "shown"), [
    ("sqlite:////srv/zizer/study.db", "sqlite:////srv/zizer/study.db"),
    ("/srv/zizer/journal.log", "/srv/zizer/journal.log"),
    ("postgresql://zizer@db.example/zizer", "postgresql://zizer@db.example/zizer"),
    ("postgresql://zizer:s%40cret@db.example:5432/zizer?sslmode=require",
     "postgresql://zizer:***@db.example:5432/zizer?sslmode=require"),
    ("postgresql://zizer@/zizer?host=/run/postgresql&password=secret", "postgresql://zizer@/zizer?host=/run/postgresql&password=***"),
    ("redis://:secret@localhost:6379/0", "redis://:***@localhost:6379/0"),
])
def test_a_storage_is_printed_with_its_password_hidden_and_otherwise_as_given(url, shown):
    assert search_storage.shown(url) == shown


@pytest.fixture(params=["sqlite", "postgresql"])
def database_url(request, tmp_path):
    if request.param == "sqlite":
        return f"sqlite:///{tmp_path}/study.db"
    return request.getfixturevalue("postgresql_database")


def test_a_database_storage_holds_the_study(tmp_path, database_url):
    url = database_url
    r = searched(tmp_path / "out", "default", "--storage", url, "--trials", "3")
    assert r["storage"] == url and r["trials"] == 3
    assert not (tmp_path / "out" / "journal.log").exists()
    assert searched(tmp_path / "out", "default", "--storage", url, "--trials", "4")["trials"] == 4


class Lost(BaseException):
    """A worker's death, at the moment it has taken a trial."""


@pytest.mark.filterwarnings("ignore::optuna.exceptions.ExperimentalWarning")
def test_a_worker_lost_as_it_takes_a_trial_leaves_it_to_be_failed_and_played_again(tmp_path, database_url,
                                                                                monkeypatch):
    url = database_url
    searched(tmp_path / "out", "default", "--storage", url, "--trials", "2", "--climb", "0")
    taken = optuna.Trial

    def lost(study, trial_id):
        raise Lost

    monkeypatch.setattr(optuna, "Trial", lost)
    with pytest.raises(Lost):
        search(tmp_path / "out", "default", "--storage", url, "--trials", "3", "--climb", "0")
    monkeypatch.setattr(optuna, "Trial", taken)
    storage = optuna.storages.RDBStorage(url, heartbeat_interval=1, grace_period=1)
    study = optuna.load_study(study_name=STUDY, storage=storage)
    (running,) = study.get_trials(states=(TrialState.RUNNING,))
    # Heard from as it was taken: the database fails it once the grace is over (SQLite
    # keeps the heartbeat's time to the second).
    time.sleep(2.5)
    optuna.storages.fail_stale_trials(study)
    assert study.get_trials()[running.number].state == TrialState.FAIL
    storage.engine.dispose()
    assert searched(tmp_path / "out", "default", "--storage", url, "--trials", "3", "--climb", "0")["trials"] == 3


@pytest.mark.parametrize(("argv", "says"), [
    (["--fix", "nb_hits_9s_OV"], "not KEY=VALUE"),
    (["--range", "nb_hits_9s_OV=3"], "not KEY=LOW:HIGH"),
])
def test_malformed_fixes_and_ranges_are_refused_by_the_parser(tmp_path, capsys, argv, says):
    with pytest.raises(SystemExit) as exit_:
        main(["search", *argv, "--out", str(tmp_path)])
    assert exit_.value.code == 1 and says in capsys.readouterr().err


@pytest.mark.parametrize(("argv", "says"), [
    (["--fix", "nb_hits_9s_OV=0"], "nb_hits_9s_OV takes a whole number from 1 to 2**53 - 1, not '0'"),
    (["--from", "{tmp}/missing.json"], "cannot read the settings file"),
])
def test_what_the_space_cannot_take_is_refused_in_one_line(tmp_path, argv, says):
    status, text, errors = search(tmp_path / "out", "default", *(a.format(tmp=tmp_path) for a in argv))
    assert (status, text) == (1, "") and errors == f"zizer search: {errors.split(': ', 1)[1]}"
    assert says in errors and errors.count("\n") == 1


def complete_trials(out) -> dict[int, tuple]:
    return {t.number: (t.values, t.user_attrs["params"])
            for t in study_of(out).get_trials(states=(TrialState.COMPLETE,))}


def test_a_search_killed_in_a_trial_loses_no_finished_trial_and_continues_to_the_total(tmp_path):
    process = start(tmp_path, "long")
    wait_for(lambda: has_study(tmp_path) and len(complete_trials(tmp_path)) >= 2
             and study_of(tmp_path).get_trials(states=(TrialState.RUNNING,)))
    process.kill()
    process.communicate()
    finished = complete_trials(tmp_path)
    (killed,) = study_of(tmp_path).get_trials(states=(TrialState.RUNNING,))

    began = time.monotonic()
    process = start(tmp_path, "long")
    out, errors = process.communicate(timeout=300)
    assert (process.returncode, errors) == (0, ""), errors
    assert "Exploration: 5 trials" in out
    after = complete_trials(tmp_path)
    assert len(after) == 5 and all(after[number] == figures for number, figures in finished.items())
    # The killed worker's trial went stale, failed, and was played again with the parameters
    # it had drawn.
    study = study_of(tmp_path)
    assert study.trials[killed.number].state == TrialState.FAIL
    (retry,) = [t for t in study.trials if t.system_attrs.get("failed_trial") == killed.number]
    assert retry.state == TrialState.COMPLETE and killed.user_attrs["params"] == retry.user_attrs["params"]
    assert time.monotonic() - began < GRACE + 60


def test_ctrl_c_stops_after_the_running_trials_and_says_how_to_continue(tmp_path):
    process = start(tmp_path, "long", "--progress", "always")
    wait_for(lambda: has_study(tmp_path) and len(complete_trials(tmp_path)) >= 2)
    process.send_signal(signal.SIGINT)
    out, errors = process.communicate(timeout=120)
    assert process.returncode == 130 and out == ""
    assert "stopping after the running trials" in errors and "trials (best " in errors
    finished = len(complete_trials(tmp_path))
    assert f"stopped with {finished} of 5 exploration trials finished, kept in {tmp_path / 'journal.log'}; " \
           "the same command continues the search" in errors
    assert not study_of(tmp_path).get_trials(states=(TrialState.FAIL, TrialState.RUNNING))

    process = start(tmp_path, "long")
    out, errors = process.communicate(timeout=300)
    assert (process.returncode, errors) == (0, "") and len(complete_trials(tmp_path)) == 5


def worker_processes(parent: int) -> list[int]:
    """The worker processes of a search (multiprocessing's spawned children, not its
    resource tracker)."""
    children = pathlib.Path(f"/proc/{parent}/task/{parent}/children").read_text().split()
    return [int(c) for c in children if b"spawn_main" in pathlib.Path(f"/proc/{c}/cmdline").read_bytes()]


def test_three_workers_one_killed_in_a_trial_end_where_one_worker_ends(tmp_path):
    alone = searched(tmp_path / "alone", "rungs", "--json")
    crowd_out = tmp_path / "crowd"
    process = start(crowd_out, "crowd", "--json")
    wait_for(lambda: has_study(crowd_out)
             and len(study_of(crowd_out).get_trials(states=(TrialState.RUNNING,))) == 3)  # each worker in a trial
    os.kill(worker_processes(process.pid)[0], signal.SIGKILL)
    out, errors = process.communicate(timeout=300)
    assert (process.returncode, errors) == (0, ""), errors
    crowd = json.loads(out)
    # Every key's trial has the same state, figures and settings as with one worker: exactly
    # --trials exploration trials, none lost.
    keys = by_key(crowd_out)
    assert keys == by_key(tmp_path / "alone")
    assert sorted(k for k in keys if k.startswith("slot ")) == sorted(f"slot {k}" for k in range(24))
    assert crowd["trials"] == alone["trials"] == 24 and crowd["exploration"] == alone["exploration"]
    assert climb_of(crowd) == climb_of(alone) and crowd["climb"]["trials"] > 0
    # The killed worker's trial failed by its heartbeat and was played again; none was
    # played twice: one trial with a figure a key.
    study = study_of(crowd_out)
    assert any("failed_trial" in t.system_attrs for t in study.trials)
    played = [t.user_attrs["key"] for t in study.trials if t.state in (TrialState.COMPLETE, TrialState.PRUNED)]
    assert len(played) == len(set(played))


def test_a_journal_cut_in_its_last_line_is_opened_without_it(tmp_path):
    searched(tmp_path, "default", "--trials", "3", "--climb", "0")
    journal = tmp_path / "journal.log"
    whole = journal.read_bytes()
    cut = b'{"op_code":4,"worker_id":"killed","study_id":0,"datetime_st'
    journal.write_bytes(whole + cut)
    status, text, errors = search(tmp_path, "default", "--trials", "5", "--climb", "0", "--json")
    assert status == 0
    assert errors == (f"zizer search: the journal '{journal}' ended in a line cut short ({len(cut)} bytes of a "
                      "write that did not finish): dropped it, the trials before it are kept\n")
    assert json.loads(text)["trials"] == 5 and journal.read_bytes().startswith(whole)
    status, text, errors = search(tmp_path, "default", "--trials", "5", "--climb", "0")
    assert (status, errors) == (0, "")


def test_a_smaller_trials_than_the_study_holds_is_said_and_the_study_kept(tmp_path):
    searched(tmp_path, "default")
    status, text, errors = search(tmp_path, "default", "--trials", "3", "--json")
    assert status == 0 and json.loads(text)["trials"] == 6
    assert errors == (f"zizer search: the study in {tmp_path / 'journal.log'} holds 6 exploration trials, more than "
                      "--trials 3: the search goes on with all of them\n")


def test_a_search_of_a_hundred_million_trials_starts_at_once_and_stops_at_once(tmp_path):
    began = time.monotonic()
    process = start(tmp_path, "default", "--trials", "100000000")
    wait_for(lambda: has_study(tmp_path) and len(complete_trials(tmp_path)) >= 1, seconds=60)
    process.send_signal(signal.SIGINT)
    out, errors = process.communicate(timeout=60)
    assert process.returncode == 130 and time.monotonic() - began < 60
    finished = len([t for t in study_of(tmp_path).trials if t.state != TrialState.WAITING and "slot" in t.user_attrs])
    assert f"of 100,000,000 exploration trials finished" in errors
    assert (tmp_path / "journal.log").stat().st_size < 2000 * (finished + 20)  # no queue of 10**8 trials


def test_a_second_ctrl_c_stops_at_once_in_one_line(tmp_path):
    longer = ["--sessions", "400000", "--trials", "1"]  # a trial of a few seconds
    process = start(tmp_path, "long", *longer)
    wait_for(lambda: has_study(tmp_path)
             and study_of(tmp_path).get_trials(states=(TrialState.RUNNING,)))
    process.send_signal(signal.SIGINT)
    time.sleep(0.1)
    process.send_signal(signal.SIGINT)
    out, errors = process.communicate(timeout=60)
    assert process.returncode == 130 and out == ""
    assert errors == ("\nzizer search: stopping after the running trials (Ctrl+C again stops at once)\n\n"
                      "zizer search: stopped at once with 0 of 1 exploration trials finished, kept in "
                      f"{tmp_path / 'journal.log'}; the same command continues the search\n")
    states = [t.state for t in study_of(tmp_path).trials]
    assert states[0] == TrialState.FAIL and TrialState.RUNNING not in states  # the next run plays it at once
    process = start(tmp_path, "long", *longer)
    out, errors = process.communicate(timeout=300)
    assert (process.returncode, errors) == (0, "") and "Exploration: 1 trial (" in out


def test_a_trial_whose_sessions_end_by_errors_fails_and_the_search_says_why(tmp_path, monkeypatch):
    from zizer_cli.search.invocation import Search

    played = Search.part

    def erring(self, settings, base_unit, seed, sessions, rows=False):
        result = played(self, settings, base_unit, seed, sessions, rows)
        if settings is not None and base_unit == 0.5:
            result = {**result, "errors": 2, "error_messages": {"a stake the table refuses": 2}}
        return result

    monkeypatch.setattr(Search, "part", erring)
    r = searched(tmp_path, "default", "--range", "base_unit=0.5:1", "--trials", "8")
    failed = [row for row in trials_of(tmp_path) if row["error"] and row["kind"] == "exploration"]
    assert failed and all(row["state"] == "FAIL" and row["base_unit"] == "0.5" and row["success_percent"] == ""
                          for row in failed)
    assert failed[0]["error"] == "2 of 300 sessions ended by an error (such as: a stake the table refuses)"
    assert r["trials"] == 8 and r["exploration"]["failed"] == len(failed) and r["best"]["base_unit"] == 1
    status, text, errors = search(tmp_path / "all", "default", "--fix", "base_unit=0.5")
    assert (status, text) == (1, "")
    assert errors == ("zizer search: no trial of the exploration played all its sessions; 6 failed: 2 of 300 sessions "
                      "ended by an error (such as: a stake the table refuses)\n")


def test_a_search_killed_in_its_climb_continues_it_to_the_same_end(tmp_path):
    alone = searched(tmp_path / "alone", "rungs", "--json")
    out = tmp_path / "killed"
    process = start(out, "rungs", "--threads", "1")
    wait_for(lambda: has_study(out) and any(
        "climb" in t.user_attrs for t in study_of(out).get_trials(states=(TrialState.RUNNING,))))
    process.kill()
    process.communicate()
    process = start(out, "rungs", "--json")
    text, errors = process.communicate(timeout=300)
    assert (process.returncode, errors) == (0, ""), errors
    again = json.loads(text)
    assert climb_of(again) == climb_of(alone) and by_key(out) == by_key(tmp_path / "alone")
    assert any("failed_trial" in t.system_attrs for t in study_of(out).trials)  # the killed trial, played again
