"""Where a search's study lives: Optuna's file journal in the --out folder by default, or
any storage that --storage names, as Optuna's own command line reads it: a URL of
"redis://" for a journal in Redis, another URL (such as "sqlite:///study.db" or
"postgresql://...") for a database, anything else the path of a journal file (on a shared
folder for several machines).

The file journal is locked for each write with a lock of the operating system
(ProcessLock), which a killed process lets go of at once; Optuna's own file locks stay
behind a killed process until their grace period has passed (on Windows the journal keeps
Optuna's lock). Its writes are not forced to the disk one by one (UnsyncedJournal): a
killed process loses nothing the kernel has, and a trial of a thousand sessions would
otherwise spend most of its time waiting for the disk. A journal whose last line was cut
(a writer killed in the middle of a write, a full disk, a machine that lost its power) is
opened with that line dropped, saying so (`mend_torn_journal`): the finished trials before
it are kept, and the next write does not land on the cut line.

Every storage keeps a running trial's heartbeat: a worker records one every HEARTBEAT
seconds while it plays a trial, and a trial not heard from for GRACE seconds (its worker
was killed) is failed and queued again with the same parameters
(RetryHeartbeatStaleTrialCallback), so that the study still reaches its total. Databases
keep the heartbeat themselves; the file journal keeps it in the trial's system
attributes (HeartbeatJournal).

Several searches may open one database at once (the same command started on several
machines): the first makes Optuna's tables and the others, whose making collided with its,
find them made when they try again (OPEN_TRIES).

A storage's URL is printed with its password hidden (`shown`): the report, the JSON and the
messages may be kept or shared.

A study remembers what it was made for (`identity`: the table, the money, the seeds,
the objective and the space): a search that asks for another is refused before any work.
"""

import contextlib
import json
import os
import sys
import threading
import time
import urllib.parse
import warnings
import weakref

import optuna
from optuna.storages import JournalStorage, RDBStorage, RetryHeartbeatStaleTrialCallback
from optuna.storages._heartbeat import BaseHeartbeat, is_heartbeat_enabled
from optuna.storages.journal import JournalFileBackend, JournalFileOpenLock, JournalRedisBackend
from optuna.trial import TrialState

STUDY = "zizer search"
HEARTBEAT = 2  # seconds between two heartbeats of a running trial
GRACE = 10  # seconds without one after which a running trial counts as its worker's death
IDENTITY = "zizer_search"  # the study's user attribute that holds what it was made for
LAST_HEARD = "heartbeat"  # the trial's system attribute with its latest heartbeat (journal)
OPEN_TRIES = 5  # tries at opening a database whose tables another search is making
OPEN_PAUSE = 0.2  # seconds between two of them


class StorageError(Exception):
    """A storage that cannot be opened, or a study made for another search; one line."""


def retry_callback() -> RetryHeartbeatStaleTrialCallback:
    """Optuna's callback that queues a stale trial again (marked experimental there)."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", optuna.exceptions.ExperimentalWarning)
        return RetryHeartbeatStaleTrialCallback()


class ProcessLock(JournalFileOpenLock):
    """The journal's write lock: an exclusive `flock` on a file beside the journal."""

    def __init__(self, journal: str):
        super().__init__(journal)
        self.path = journal + ".flock"
        self.file = None

    def acquire(self) -> bool:
        import fcntl

        self.file = open(self.path, "ab")
        fcntl.flock(self.file.fileno(), fcntl.LOCK_EX)
        return True

    def release(self) -> None:
        import fcntl

        fcntl.flock(self.file.fileno(), fcntl.LOCK_UN)
        self.file.close()
        self.file = None


class HeartbeatJournal(JournalStorage, BaseHeartbeat):
    """Optuna's journal storage with the heartbeat that its database storage keeps."""

    def __init__(self, backend):
        super().__init__(backend)
        self.retry = retry_callback()

    def record_heartbeat(self, trial_id: int) -> None:
        self.set_trial_system_attr(trial_id, LAST_HEARD, time.time())

    def _get_stale_trial_ids(self, study_id: int) -> list[int]:
        now = time.time()
        return [t._trial_id for t in self.get_all_trials(study_id, deepcopy=False, states=(TrialState.RUNNING,))
                if now - max(t.system_attrs.get(LAST_HEARD, 0), t.datetime_start.timestamp()) > GRACE]

    def get_heartbeat_interval(self) -> int:
        return HEARTBEAT

    def get_heartbeat_stale_trial_callback(self):
        return self.retry


STALE_LOOKS = 1.0  # seconds between two looks for stale trials by one process
_looked = [0.0]


def heard_from(storage, trial_id: int) -> None:
    """Records a database's trial as heard from just before a worker takes it. A database
    fails a running trial by its heartbeat only once it has one: a worker lost between
    taking a trial and its first beat would leave it running for ever, and every other
    worker waiting for it. (A journal's trial counts as heard from at its start.)"""
    if is_heartbeat_enabled(storage) and not isinstance(storage, HeartbeatJournal):
        storage.record_heartbeat(trial_id)


@contextlib.contextmanager
def heartbeat(storage, trial_id: int):
    """A running trial's heartbeat every HEARTBEAT seconds while the block runs, the first
    HEARTBEAT seconds after its start (which `heard_from` recorded), so that a short trial
    writes none."""
    if not is_heartbeat_enabled(storage):
        yield
        return
    stop = threading.Event()

    def beat():
        wait = HEARTBEAT
        while not stop.wait(wait):
            storage.record_heartbeat(trial_id)
            wait = HEARTBEAT

    thread = threading.Thread(target=beat, daemon=True)
    thread.start()
    try:
        yield
    finally:
        stop.set()
        thread.join()


def fail_stale(study) -> None:
    """Fails the trials whose heartbeat stopped (and queues them again), at most once every
    STALE_LOOKS seconds in a process."""
    now = time.monotonic()
    if now - _looked[0] >= STALE_LOOKS:
        _looked[0] = now
        optuna.storages.fail_stale_trials(study)


class UnsyncedJournal(JournalFileBackend):
    """Optuna's file journal, its appends written without waiting for the disk."""

    def append_logs(self, logs: list[dict]) -> None:
        from optuna.storages.journal._file import get_lock_file

        with get_lock_file(self._lock):
            text = "\n".join(json.dumps(log, separators=(",", ":")) for log in logs) + "\n"
            with open(self._file_path, "ab") as file:
                file.write(text.encode("utf-8"))


def mend_torn_journal(path: str, lock) -> None:
    """Cuts a journal file back to its last whole line, under the journal's lock, and says
    so on stderr: a last line without its end is a write that did not finish."""
    if not os.path.isfile(path) or not os.path.getsize(path):
        return
    lock.acquire()
    try:
        with open(path, "rb+") as file:
            size = file.seek(0, os.SEEK_END)
            file.seek(max(0, size - 1))
            if file.read(1) == b"\n":
                return
            keep = 0
            step = 1 << 16
            end = size
            while end > 0 and not keep:
                start = max(0, end - step)
                file.seek(start)
                found = file.read(end - start).rfind(b"\n")
                if found >= 0:
                    keep = start + found + 1
                end = start
            file.truncate(keep)
    finally:
        lock.release()
    print(f"zizer search: the journal '{path}' ended in a line cut short ({size - keep:,} bytes of a write that "
          "did not finish): dropped it, the trials before it are kept", file=sys.stderr)


def database(url: str) -> RDBStorage:
    """Optuna's database storage of `url`, with the heartbeat. Optuna makes its tables when
    they are missing; a search that collided with another making them tries again."""
    import sqlalchemy.exc

    for tries_left in reversed(range(OPEN_TRIES)):
        try:
            storage = RDBStorage(url, heartbeat_interval=HEARTBEAT, grace_period=GRACE,
                                 heartbeat_stale_trial_callback=retry_callback())
        except (sqlalchemy.exc.IntegrityError, sqlalchemy.exc.ProgrammingError):
            if not tries_left:
                raise
            time.sleep(OPEN_PAUSE)
        else:
            # Its connections are closed when it goes, rather than dropped open (which the
            # drivers warn of), and the server lets go of them at once.
            weakref.finalize(storage, storage.engine.dispose)
            return storage


def storage_of(url: str):
    """The storage that `url` names (see the module's text). Raises StorageError."""
    try:
        if url.startswith("redis://"):
            storage = HeartbeatJournal(JournalRedisBackend(url))
        elif "://" in url:
            storage = database(url)
        else:
            lock = JournalFileOpenLock(url) if os.name == "nt" else ProcessLock(url)
            if os.name != "nt":
                mend_torn_journal(url, lock)
            storage = HeartbeatJournal(UnsyncedJournal(url, lock_obj=lock))
        storage.get_all_studies()
    except Exception as error:  # every storage and driver has its own errors
        raise StorageError(f"cannot open the storage '{shown(url)}': {reason(error)}") from None
    return storage


def open_study(url: str, identity: dict, directions: list[str], sampler) -> optuna.Study:
    """The study of `url`, made for `identity` when it is new. Raises StorageError when it
    was made for another search."""
    storage = storage_of(url)
    try:
        if any(s.study_name == STUDY for s in storage.get_all_studies()):  # loading writes nothing
            study = optuna.load_study(study_name=STUDY, storage=storage, sampler=sampler)
        else:
            study = optuna.create_study(storage=storage, study_name=STUDY, directions=directions,
                                        sampler=sampler, load_if_exists=True)
        made_for = study.user_attrs.get(IDENTITY)
        if made_for is None:
            study.set_user_attr(IDENTITY, identity)
            made_for = identity
    except Exception as error:
        raise StorageError(f"cannot open the study in '{shown(url)}': {reason(error)}") from None
    differs = [name for name in identity if made_for.get(name) != identity[name]]
    if differs:
        raise StorageError(f"the study in '{shown(url)}' was made for another search: "
                           + "; ".join(difference(name, made_for.get(name), identity[name]) for name in differs)
                           + "; use another --out or --storage")
    return study


def shown(url: str) -> str:
    """`url` as the search prints it: a password in it (after the user name, or a `password`
    parameter) replaced by ***; a journal's path as it is."""
    if "://" not in url:
        return url
    parts = urllib.parse.urlsplit(url)
    query = urllib.parse.parse_qsl(parts.query, keep_blank_values=True)
    if parts.password is None and all(name != "password" for name, _ in query):
        return url
    netloc = parts.netloc
    if parts.password is not None:
        user_info, _, host = netloc.rpartition("@")
        netloc = f"{user_info.partition(':')[0]}:***@{host}"
    query_text = "&".join(f"{name}={'***' if name == 'password' else value}" for name, value in query)
    return urllib.parse.urlunsplit(parts._replace(netloc=netloc, query=query_text))


def reason(error: Exception) -> str:
    """An error in one line (a database's errors add lines of their own)."""
    lines = str(error).splitlines()
    return f"{type(error).__name__}: {lines[0]}" if lines else type(error).__name__


def difference(name: str, made: object, asked: object) -> str:
    what = name.replace("_", " ")
    if name == "space":  # a fingerprint
        return "another space (the form's fields, --fix, --range or the table's base units)"
    return f"{what} {describe(made)}, not {describe(asked)}"


def describe(value) -> str:
    if isinstance(value, dict):
        return ", ".join(f"{k.replace('_', ' ')} {v}" for k, v in value.items())
    return str(value)
