#!/usr/bin/env bash
# Sets up a fresh machine for the pack: Debian packages, a CPython 3.12
# virtual environment in .venv, the test tools, and the pack itself with the
# command line's extra.
# Usage: scripts/setup.sh   (idempotent; later runs only rebuild what changed)
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's PostgreSQL is there for the tests of the search on a database server, which
# start a server of their own in a temporary folder. Installed for the first time, its
# package would also make a cluster of its own and start it as the system's service: a
# line in createcluster.d (read by postgresql-common) tells it to make none.
if ! dpkg-query -W -f='${Status}' postgresql-common 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO mkdir -p /etc/postgresql-common/createcluster.d
  echo "create_main_cluster = off" | $SUDO tee /etc/postgresql-common/createcluster.d/no-main-cluster.conf >/dev/null
fi
scripts/install_debian_packages.sh scripts/debian-packages.txt

find_python() {
  for candidate in python3.12 "$HOME"/.pyenv/versions/3.12*/bin/python3.12 python3.13 python3; do
    if command -v "$candidate" >/dev/null 2>&1 &&
       "$candidate" -c 'import sys; sys.exit(sys.version_info < (3, 12))' 2>/dev/null; then
      echo "$candidate"; return
    fi
  done
  echo "setup: no CPython 3.12 or later found" >&2; exit 1
}

if [[ ! -x .venv/bin/python ]]; then
  "$(find_python)" -m venv .venv
fi
.venv/bin/python -m pip install -q --upgrade pip
.venv/bin/python -m pip install -q -r requirements-test.txt
# The pack's build requirements (pyproject.toml's build-system) in .venv, and the
# pack built with them, with the command line's own extra (matplotlib for its PNG
# files). Built in .venv rather than in pip's isolated environment, whose folder
# is new every time, so that a rebuild recompiles only what changed.
.venv/bin/python -m pip install -q $(.venv/bin/python -c \
  'import tomllib; print(*tomllib.load(open("pyproject.toml", "rb"))["build-system"]["requires"])')
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 .venv/bin/python -m pip install -q --no-build-isolation ".[cli]"
echo "setup: $(.venv/bin/python --version) ready in .venv"
