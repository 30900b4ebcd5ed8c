"""Fixtures of the installer tests: the module, stand-in host folders, runs."""

import shutil

import pytest

from host_files import HOSTPAGE, import_installer


@pytest.fixture(scope="session")
def installer(tmp_path_factory):
    """The module, imported once onto an empty folder (its run finds nothing
    to edit there), for the tests of its published operations."""
    return import_installer(tmp_path_factory.mktemp("empty_base"))


@pytest.fixture
def host_folder(tmp_path):
    """A copy of the stand-in host page: index.html and scripts.js."""
    folder = tmp_path / "host"
    shutil.copytree(HOSTPAGE, folder)
    return folder


@pytest.fixture
def install(capsys):
    """Runs the installation on a folder; returns the printed lines."""

    def run(folder):
        capsys.readouterr()
        import_installer(folder)
        return capsys.readouterr().out.splitlines()

    return run
