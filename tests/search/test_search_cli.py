"""`zizer search`: the report and its JSON, the holdout that replays with `zizer backtest`,
the files of --out, the study that continues, is shared by workers and survives Ctrl+C
and SIGKILL, and what it refuses before any work."""

import contextlib
import csv
import io
import json
import shlex
import signal
import time

import optuna
import pytest
from optuna.storages import JournalStorage
from optuna.storages.journal import JournalFileBackend
from optuna.trial import TrialState

from searches import search, searched, start, wait_for
from zizer_cli.ceiling import figures as ceiling
from zizer_cli.common.settings import FORM
from zizer_cli.__main__ import main
from zizer_cli.search import storage as search_storage
from zizer_cli.search.storage import GRACE, SLOT, STUDY
from zizer_cli.search.workers import DUPLICATE

FIGURES = {"sessions", "success_percent", "ci95", "net_mean", "net_ci95"}


def study_of(out):
    return optuna.load_study(study_name=STUDY, storage=JournalStorage(JournalFileBackend(str(out / "journal.log"))))


def trials_of(out) -> list[dict]:
    with open(out / "trials.csv", newline="") as file:
        return list(csv.DictReader(file))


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
    # The best is the trial with the best search figure.
    rows = trials_of(tmp_path)
    assert max(float(row["success_percent"]) for row in rows) == r["best"]["search"]["success_percent"]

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
    assert "6 finished" in text and "Replay the holdout: " + r["replay"] in text
    assert len(trials_of(tmp_path)) == 6
    # The ceiling for the same money, as the backtest shows it.
    assert r["ceiling"] == replayed["ceiling"] and r["ceiling"]["best_percent"] < r["ceiling"]["bound_percent"]
    assert f"Ceiling: {ceiling.line(r['ceiling'])}" in text.splitlines()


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
    rows = trials_of(tmp_path)
    complete = [row for row in rows if row["state"] == "COMPLETE"]
    assert r["trials"] == len(complete) == 12
    assert len({row["number"] for row in complete}) == 12
    # A trial asked for after the last queued one was taken is pruned at once, unplayed.
    assert all(row["state"] == "PRUNED" and row["success_percent"] == "" for row in rows if row not in complete)


def test_a_slot_queued_twice_by_searches_started_at_once_is_played_once_with_its_own_settings(tmp_path):
    searched(tmp_path, "default", "--trials", "2")
    study = study_of(tmp_path)
    for slot in (0, 2, 2, 3):  # what two searches starting at once on this study may queue
        study.enqueue_trial({}, user_attrs={SLOT: slot})
    r = searched(tmp_path, "default", "--trials", "4")
    trials = study_of(tmp_path).trials
    played = {t.user_attrs[SLOT]: t for t in trials if t.state == TrialState.COMPLETE}
    assert r["trials"] == 4 and sorted(played) == [0, 1, 2, 3]
    # The trial numbered first plays the slot; the other is pruned unplayed, naming it.
    assert [(t.state, t.user_attrs.get(DUPLICATE)) for t in trials[2:]] == [
        (TrialState.PRUNED, 0), (TrialState.COMPLETE, None), (TrialState.PRUNED, 3), (TrialState.COMPLETE, None)]
    assert all("search" not in t.user_attrs for t in trials if t.state == TrialState.PRUNED)
    # Each slot drew the settings that a search alone draws for it.
    alone = searched(tmp_path / "alone", "default", "--trials", "4")
    assert [played[slot].params for slot in range(4)] == [t.params for t in study_of(tmp_path / "alone").trials]
    assert r["best"]["settings"] == alone["best"]["settings"]


def test_a_slot_whose_failed_trial_was_never_queued_again_is_queued_again(tmp_path, monkeypatch):
    searched(tmp_path, "default", "--trials", "2")
    study = study_of(tmp_path)
    study.enqueue_trial({}, user_attrs={SLOT: 2})
    study.ask()  # a worker's trial, whose heartbeat then stops
    # Its worker is killed, and so is the one that fails the trial, before it queues it again.
    monkeypatch.setattr(search_storage, "GRACE", 1)
    monkeypatch.setattr(search_storage, "retry_callback", lambda: lambda study, trial: None)
    r = searched(tmp_path, "default", "--trials", "3")
    assert r["trials"] == 3
    slot_2 = [t.state for t in study_of(tmp_path).trials if t.user_attrs.get(SLOT) == 2]
    assert slot_2 == [TrialState.FAIL, TrialState.COMPLETE]


def test_a_continued_search_keeps_its_trials_and_adds_up_to_the_new_total(tmp_path):
    searched(tmp_path, "default", "--trials", "4")
    before = trials_of(tmp_path)
    r = searched(tmp_path, "default", "--trials", "7")
    after = trials_of(tmp_path)
    assert r["trials"] == 7 and after[:4] == before


def test_the_from_file_is_tried_first_and_fixes_hold(tmp_path):
    out = tmp_path / "out"
    searched(out, "from")
    first, *rest = trials_of(out)
    hidden = {"option_menu_gp_french_setup_OV"}  # the regular setup hides the French half
    assert {k: v for k, v in first.items() if k in FORM and v} == \
        {k: v for k, v in FORM.items() if k not in hidden}
    played = backtest_json("--sessions", "300")
    assert float(first["success_percent"]) == played["success_percent"]
    assert {(row["base_unit"], row["nb_hits_5DS_OV"]) for row in [first, *rest]} == {("1", "3")}
    # Continued with the same file, the study tries it once.
    searched(out, "from", "--trials", "8")
    assert [t.number for t in study_of(out).trials if "from" in t.user_attrs] == [0]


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
    return {t.number: (t.values, t.params) for t in study_of(out).get_trials(states=(TrialState.COMPLETE,))}


def test_a_search_killed_in_a_trial_loses_no_finished_trial_and_continues_to_the_total(tmp_path):
    process = start(tmp_path, "long")
    wait_for(lambda: (tmp_path / "journal.log").exists() and len(complete_trials(tmp_path)) >= 2
             and study_of(tmp_path).get_trials(states=(TrialState.RUNNING,)))
    process.kill()
    process.communicate()
    finished = complete_trials(tmp_path)
    (killed,) = study_of(tmp_path).get_trials(states=(TrialState.RUNNING,))

    began = time.monotonic()
    process = start(tmp_path, "long")
    out, errors = process.communicate(timeout=300)
    assert (process.returncode, errors) == (0, ""), errors
    assert "5 finished" in out
    after = complete_trials(tmp_path)
    assert len(after) == 5 and all(after[number] == figures for number, figures in finished.items())
    # The killed worker's trial went stale, failed, and was played again with the parameters
    # it had drawn.
    study = study_of(tmp_path)
    assert study.trials[killed.number].state == TrialState.FAIL
    (retry,) = [t for t in study.trials if t.system_attrs.get("failed_trial") == killed.number]
    assert retry.state == TrialState.COMPLETE and killed.params.items() <= retry.params.items()
    assert time.monotonic() - began < GRACE + 60


def test_ctrl_c_stops_after_the_running_trials_and_says_how_to_continue(tmp_path):
    process = start(tmp_path, "long", "--progress", "always")
    wait_for(lambda: (tmp_path / "journal.log").exists() and len(complete_trials(tmp_path)) >= 1)
    process.send_signal(signal.SIGINT)
    out, errors = process.communicate(timeout=120)
    assert process.returncode == 130 and out == ""
    assert "stopping after the running trials" in errors and "trials (best " in errors
    finished = len(complete_trials(tmp_path))
    assert f"stopped with {finished} of 5 trials finished, kept in {tmp_path / 'journal.log'}; " \
           "the same command continues the search" in errors
    assert not study_of(tmp_path).get_trials(states=(TrialState.FAIL, TrialState.RUNNING))

    process = start(tmp_path, "long")
    out, errors = process.communicate(timeout=300)
    assert (process.returncode, errors) == (0, "") and len(complete_trials(tmp_path)) == 5
