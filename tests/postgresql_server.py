"""A PostgreSQL server for the tests, made from Debian's packages (scripts/debian-packages.txt)
and never the system's service: `initdb` makes a cluster in a new folder, `pg_ctl` starts
it there with its Unix socket in that folder and no TCP port, and `stop` ends it and removes
the folder.

The server refuses to run as root, so a test run as root runs it as `nobody` (a user that
every Debian system has). That user cannot enter pytest's folders (`/tmp/pytest-of-root`
is root's alone), so the server's folder is a new one in the system's temporary folder, with
a short path, as a Unix socket's path must be (at most 107 bytes).

Local connections as the superuser SUPERUSER need no password; every other user gives
its password (scram-sha-256), as on a server that several machines share.
"""

from __future__ import annotations

import glob
import os
import pathlib
import shutil
import subprocess
import tempfile

SUPERUSER = "zizer"
RUN_AS = "nobody"  # the user that runs the server when the tests run as root
DEBIAN_BINARIES = "/usr/lib/postgresql/*/bin"  # one folder per major version installed
HBA = f"local all {SUPERUSER} trust\nlocal all all scram-sha-256\n"
SETTINGS = [  # a throwaway cluster: no TCP, and no waiting for the disk
    "listen_addresses=''", "fsync=off", "synchronous_commit=off", "full_page_writes=off"]
TIMEOUT = 120  # seconds for initdb, and for pg_ctl to start or stop the server


class Unavailable(Exception):
    """No PostgreSQL server can run here; the text says why."""


def binaries() -> pathlib.Path:
    """The folder of `initdb` and `pg_ctl`: on the PATH, else the newest of Debian's
    versions. Raises Unavailable."""
    if os.name == "nt":
        raise Unavailable("the tests' PostgreSQL server listens on a Unix socket: POSIX only")
    on_path = shutil.which("initdb")
    if on_path and shutil.which("pg_ctl"):
        return pathlib.Path(on_path).parent
    found = [pathlib.Path(folder) for folder in glob.glob(DEBIAN_BINARIES)
             if os.access(pathlib.Path(folder) / "initdb", os.X_OK)]
    if not found:
        raise Unavailable("no PostgreSQL server installed (Debian's package postgresql, "
                          "scripts/debian-packages.txt)")
    return max(found, key=lambda folder: int(folder.parent.name) if folder.parent.name.isdigit() else 0)


def server_user() -> pwd.struct_passwd | None:
    """The user that runs the server: None for the tests' own, `nobody` for root. Raises
    Unavailable."""
    import pwd

    if os.geteuid() != 0:
        return None
    try:
        return pwd.getpwnam(RUN_AS)
    except KeyError:
        raise Unavailable(f"the tests run as root and there is no user {RUN_AS!r} to run the server, "
                          "which refuses root") from None


def run(command: list, user: pwd.struct_passwd | None) -> None:
    """Runs a PostgreSQL program as `user` (None: as the tests). Raises Unavailable when
    it cannot switch to that user, AssertionError with its output when it fails."""
    switch = {} if user is None else {"user": user.pw_uid, "group": user.pw_gid, "extra_groups": []}
    env = {"PATH": os.defpath, "LANG": "C.UTF-8"}
    try:
        done = subprocess.run([str(c) for c in command], capture_output=True, text=True, env=env, cwd="/",
                              timeout=TIMEOUT, check=False, **switch)
    except PermissionError as error:
        raise Unavailable(f"cannot run the server as {user.pw_name}: {error}") from None
    assert done.returncode == 0, f"{command[0]} failed ({done.returncode}):\n{done.stdout}{done.stderr}"


def start() -> dict:
    """Makes a cluster in a new folder and starts its server; returns what `url` and `stop`
    need (picklable). Raises Unavailable."""
    bin_dir, user = binaries(), server_user()
    folder = pathlib.Path(tempfile.mkdtemp(prefix="zizer-pg-"))
    server = {"bin": str(bin_dir), "folder": str(folder), "user": None if user is None else user.pw_name}
    try:
        if user is not None:
            os.chown(folder, user.pw_uid, user.pw_gid)
        data = folder / "data"
        run([bin_dir / "initdb", "--pgdata", data, "--username", SUPERUSER, "--auth", "trust",
             "--encoding", "UTF8", "--locale", "C", "--no-sync"], user)
        (data / "pg_hba.conf").write_text(HBA)
        options = " ".join(f"-c {setting}" for setting in [*SETTINGS, f"unix_socket_directories='{folder}'"])
        run([bin_dir / "pg_ctl", "start", "--pgdata", data, "--log", folder / "server.log", "--wait",
             "--silent", "--options", options], user)
    except BaseException:
        shutil.rmtree(folder, ignore_errors=True)
        raise
    return server


def stop(server: dict) -> None:
    """Stops the server (the connections left are ended) and removes its folder."""
    import pwd

    user = None if server["user"] is None else pwd.getpwnam(server["user"])
    folder = pathlib.Path(server["folder"])
    try:
        run([pathlib.Path(server["bin"]) / "pg_ctl", "stop", "--pgdata", folder / "data", "--mode", "fast",
             "--wait", "--silent"], user)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def url(server: dict, database: str, user: str = SUPERUSER, password: str | None = None) -> str:
    """The storage URL of `database` on the server, over its socket."""
    credentials = user if password is None else f"{user}:{password}"
    return f"postgresql://{credentials}@/{database}?host={server['folder']}"


def execute(server: dict, *statements: str) -> None:
    """Runs SQL statements as the superuser, each on its own (CREATE DATABASE runs outside
    any transaction)."""
    import psycopg

    with psycopg.connect(host=server["folder"], dbname="postgres", user=SUPERUSER, autocommit=True) as connection:
        for statement in statements:
            connection.execute(statement)


def set_up(folder: pathlib.Path) -> dict:
    """For `run_once`: the server that `start` started, or {"unavailable": why}."""
    try:
        return start()
    except Unavailable as why:
        return {"unavailable": str(why)}


def tear_down(server: dict) -> None:
    """For `run_once`: stops the server that `set_up` started."""
    if "unavailable" not in server:
        stop(server)
