"""Every settings file the searches of the tests write (searches.py), driven into the
installed form in headless Chromium as a player would enter it: each value set into its
field, in the form's order (a progression field after a click on its group's "+"), then
saved. The saved settings file must be the search's, so the search proposes nothing the
form cannot express. The browser is the `browser` of tests/conftest.py."""

import json
import pathlib
import shutil

import pytest

from installer_import import import_installer
from searches import SEARCHES, search, settings_files
from zizer_cli.common import form

HOSTPAGE = pathlib.Path(__file__).resolve().parents[2] / "cli" / "zizer_cli" / "install" / "hostpage"

pytestmark = pytest.mark.browser


@pytest.fixture(scope="module")
def page_url(tmp_path_factory):
    folder = tmp_path_factory.mktemp("host")
    shutil.copytree(HOSTPAGE, folder, dirs_exist_ok=True)
    import_installer(folder)
    return (folder / "index.html").as_uri()


def progression_group(field: form.Field) -> str:
    return next(c for c in field.containers if "container-group" in c)


def saved_by_the_form(browser, url: str, settings: dict) -> dict:
    """The settings file the installed form saves after `settings` were entered."""
    page = browser.new_page()
    saved, errors = [], []
    page.on("pageerror", lambda error: errors.append(str(error)))
    page.expose_function("rotavexSaveSettings", saved.append)
    page.goto(url)
    page.select_option("#option_menu_strategy", "Zizer By Ovellio")
    previous = None
    for field in form.read().fields:
        if field.name not in settings:
            continue
        selector = f"[name={field.name!r}]"
        if field.menu:
            offered = page.eval_on_selector(
                selector, "(menu, value) => [...menu.options].some(o => o.value === value && !o.hidden && !o.disabled)",
                settings[field.name])
            assert offered, f"{field.name} does not offer {settings[field.name]!r}"
            page.select_option(selector, settings[field.name])
        else:
            if field.added_by or not page.locator(selector).is_visible():
                # The "+" of the group that holds the field, or of the one before it that reveals it.
                group = progression_group(field if field.added_by else previous)
                page.locator(f"[id={group!r}] a.btn").last.click()
            page.fill(selector, settings[field.name])
        previous = field
    page.click("#save_button")
    page.wait_for_function("document.getElementById('save_status').textContent !== ''")
    status = page.text_content("#save_status")
    page.close()
    assert (status, errors) == ("Saved.", [])
    (text,) = saved
    return {name: value for name, value in json.loads(text).items() if name.endswith("_OV")}


@pytest.mark.parametrize("name", SEARCHES)
def test_every_settings_file_a_search_writes_is_what_the_form_saves(browser, page_url, tmp_path, name):
    status, _, errors = search(tmp_path, name)
    assert (status, errors) == (0, "")
    for path in settings_files(tmp_path):
        settings = json.loads(path.read_text())
        assert saved_by_the_form(browser, page_url, settings) == settings, path.name
