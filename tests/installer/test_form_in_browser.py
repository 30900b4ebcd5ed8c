"""The installed form in headless Chromium (the `browser` of tests/conftest.py):
what shows, what is required, the "+" buttons, the street menus, and the
settings file a save gives."""

import json
import shutil

import pytest

from host_files import HOSTPAGE, import_installer

STRATEGY = "#option_menu_strategy"
ZIZER = "Zizer By Ovellio"

pytestmark = pytest.mark.browser

CONTAINERS = [
    "zizer_by_ovellio_container", "first_sentence", "nb_hits_5DS_OV_container", "five_ds_container_OV",
    "gp_container_setup_OV", "gp_container_french_setup_OV", "gp_container_streets_OV",
    "gp_container_french_high_streets_OV", "gp_container_french_low_streets_OV",
    "5DS_prog-container-group-1_OV", "5DS_prog-container-group-2_OV", "5DS_prog-container-group-3_OV",
    "5DS_mode_container_OV", "second_sentence", "nb_hits_9s_OV_container", "9s_container_streets_OV",
    "change-streets-container-group_OV", "container_streets_after_change_OV",
    "9s-prog-container-group-1_OV", "9s-prog-container-group-2_OV", "9s-prog-container-group-3_OV",
    "9s_mode_container_OV",
]
SHOWN_FOR_ZIZER = {
    "zizer_by_ovellio_container", "first_sentence", "nb_hits_5DS_OV_container", "five_ds_container_OV",
    "gp_container_setup_OV", "5DS_prog-container-group-1_OV", "5DS_mode_container_OV", "second_sentence",
    "nb_hits_9s_OV_container", "9s_container_streets_OV", "change-streets-container-group_OV",
    "9s-prog-container-group-1_OV", "9s_mode_container_OV",
}
REQUIRED_FOR_ZIZER = {
    "color_bet_container_OV", "parity_bet_container_OV", "range_bet_container_OV", "option_menu_five_ds_OV",
    "option_menu_gp_setup_OV", "5DS_option_menu_mode_OV", "option_menu_first_street_OV",
    "option_menu_second_street_OV", "option_menu_third_street_OV", "9s_option_menu_mode_OV",
}
AFTER_CHANGE_MENUS = {"option_menu_first_street_after_change_OV", "option_menu_second_street_after_change_OV",
                      "option_menu_third_street_after_change_OV"}

# The flex style the add functions set for three fields, "0 0 " + 100 / 3 +
# "%", as the browser reads it back.
FLEX_OF_THREE = "0 0 33.3333%"

STATE = """() => {
    const shown = [], required = [];
    for (const id of %s) {
        const element = document.getElementById(id);
        if (!element.classList.contains('hidden')) shown.push(id);
    }
    for (const field of document.querySelectorAll('[required]:not(#option_menu_strategy)')) required.push(field.id);
    return {shown, required};
}""" % json.dumps(CONTAINERS)


class Form:
    """The installed stand-in page in a browser tab."""

    def __init__(self, page):
        self.page = page
        self.errors = []
        self.saved = []
        page.on("pageerror", lambda error: self.errors.append(str(error)))
        page.on("console", lambda message: message.type == "error" and self.errors.append(message.text))
        page.expose_function("rotavexSaveSettings", self.saved.append)

    def state(self):
        state = self.page.evaluate(STATE)
        return set(state["shown"]), set(state["required"])

    def choose(self, menu, value):
        self.page.select_option(f"[id={menu!r}]", value)

    def options(self, menu):
        return self.page.eval_on_selector(
            f"[id={menu!r}]", "menu => [...menu.options].filter(o => !o.hidden).map(o => o.value)")

    def value(self, selector):
        return self.page.eval_on_selector(selector, "element => element.value")

    def plus(self, group):
        self.page.locator(f"[id={group!r}] a.btn").last.click()

    def save(self):
        """Clicks Save and returns the status it shows."""
        status = self.page.locator("#save_status")
        status.evaluate("element => { element.textContent = ''; }")
        self.page.click("#save_button")
        self.page.wait_for_function("document.getElementById('save_status').textContent !== ''")
        return status.text_content()

    def field_names(self, group):
        return self.page.eval_on_selector_all(f"[id={group!r}] input", "fields => fields.map(f => f.name)")


@pytest.fixture
def form(browser, tmp_path, capsys):
    folder = tmp_path / "host"
    shutil.copytree(HOSTPAGE, folder)
    import_installer(folder)
    assert capsys.readouterr().out == ""
    page = browser.new_page()
    form = Form(page)
    page.goto((folder / "index.html").as_uri())
    yield form
    page.close()
    assert form.errors == []


def test_page_loads_with_the_strategy_in_the_menu_and_its_fields_hidden(form):
    assert form.errors == []
    assert form.page.eval_on_selector(
        f'{STRATEGY} option[value="{ZIZER}"]', "option => option.textContent") == "Zizer by Ovellio"
    assert form.options("option_menu_strategy")[-2:] == [ZIZER, "Tidal Ladder"]
    assert form.state() == (set(), set())


def test_choosing_the_strategy_shows_its_containers_and_marks_its_fields(form):
    form.choose("option_menu_strategy", ZIZER)
    assert form.state() == (SHOWN_FOR_ZIZER, REQUIRED_FOR_ZIZER)
    form.choose("option_menu_strategy", "Mosaic")
    shown, required = form.state()
    assert shown == set() and required == {"option_menu_mosaic_tiles"}


@pytest.mark.parametrize("prefix, groups", [
    ("5DS", ["5DS_prog-container-group-1_OV", "5DS_prog-container-group-2_OV", "5DS_prog-container-group-3_OV"]),
    ("9s", ["9s-prog-container-group-1_OV", "9s-prog-container-group-2_OV", "9s-prog-container-group-3_OV"]),
])
def test_plus_buttons_add_the_progression_fields_and_reveal_the_next_groups(form, prefix, groups):
    form.choose("option_menu_strategy", ZIZER)
    first, second, third = groups
    form.plus(first)
    form.plus(first)
    assert form.field_names(first) == [f"{prefix}_prog_{n}_OV" for n in (1, 2, 3)]
    assert form.page.eval_on_selector_all(
        f"[id={first!r}] input", "fields => fields.map(f => [f.id, f.placeholder, f.min])")[1:] == [
        [f"{prefix}_prog_input_2_OV", "On 2nd", "2"], [f"{prefix}_prog_input_3_OV", "On 3rd", "2"]]
    assert form.page.eval_on_selector_all(
        f"[id={first!r}] > .input-row > .input-row", "rows => rows.map(r => r.style.flex)") == [FLEX_OF_THREE] * 3
    assert second not in form.state()[0]
    form.plus(first)
    assert second in form.state()[0] and len(form.field_names(first)) == 3
    form.plus(second)
    form.plus(second)
    assert form.field_names(second) == [f"{prefix}_prog_{n}_OV" for n in (4, 5, 6)]
    form.plus(second)
    assert third in form.state()[0]
    for _ in range(3):
        form.plus(third)
    assert form.field_names(third) == [f"{prefix}_prog_{n}_OV" for n in (7, 8, 9)]
    assert form.page.eval_on_selector_all(f"[id={third!r}] a.btn", "buttons => buttons.map(b => b.textContent)") == [
        "+", "+", ""]
    # Past its reveal value the first group's counter goes on without limit.
    form.plus(first)
    assert form.field_names(first)[-1] == f"{prefix}_prog_5_OV"


def test_the_setup_choices_show_the_street_menus(form):
    form.choose("option_menu_strategy", ZIZER)
    form.choose("option_menu_five_ds_OV", "DIZ Five Double Streets GP")
    form.choose("option_menu_gp_setup_OV", "Regular Setup")
    shown, required = form.state()
    assert "gp_container_streets_OV" in shown and {"option_menu_gp_first_street_OV",
                                                   "option_menu_gp_second_street_OV"} <= required
    form.choose("option_menu_gp_setup_OV", "French Setup")
    shown, required = form.state()
    assert "gp_container_streets_OV" not in shown and "gp_container_french_setup_OV" in shown
    assert "option_menu_gp_french_setup_OV" in required and "option_menu_gp_first_street_OV" not in required
    for choice, container, menus in [("Low", "gp_container_french_low_streets_OV", "low"),
                                     ("High", "gp_container_french_high_streets_OV", "high")]:
        form.choose("option_menu_gp_french_setup_OV", choice)
        shown, required = form.state()
        street_containers = {"gp_container_streets_OV", "gp_container_french_high_streets_OV",
                             "gp_container_french_low_streets_OV"}
        assert shown & street_containers == {container}
        assert {f"option_menu_gp_french_{menus}_first_street_OV",
                f"option_menu_gp_french_{menus}_second_street_OV"} <= required


@pytest.mark.parametrize("option", ["DIZ Five Double Streets Slut", "DIZ Five Double Streets Plague"])
def test_other_five_double_street_options_show_no_street_menu(form, option):
    form.choose("option_menu_strategy", ZIZER)
    form.choose("option_menu_five_ds_OV", option)
    for setup in ("Regular Setup", "French Setup"):
        form.choose("option_menu_gp_setup_OV", setup)
        shown, required = form.state()
        assert shown == SHOWN_FOR_ZIZER and "option_menu_gp_setup_OV" in required


@pytest.mark.parametrize(
    ("options", "streets_shown"),
    [(["DIZ Five Double Streets GP", "DIZ Five Double Streets Slut"], False),
     (["DIZ Five Double Streets Slut", "DIZ Five Double Streets GP"], True)],
    ids=["gp-then-slut", "slut-then-gp"],
)
def test_setup_listeners_pile_up_and_the_last_attached_decides(form, options, streets_shown):
    form.choose("option_menu_strategy", ZIZER)
    for option in options:
        form.choose("option_menu_five_ds_OV", option)
    form.choose("option_menu_gp_setup_OV", "Regular Setup")
    shown, required = form.state()
    assert ("gp_container_streets_OV" in shown) is streets_shown
    assert ("option_menu_gp_first_street_OV" in required) is streets_shown


def streets(*numbers):
    return [f"Street #{n}" for n in numbers]


SECOND_STREETS = [
    ("Regular Setup", None, "option_menu_gp_first_street_OV", "option_menu_gp_second_street_OV", first, seconds)
    for first, seconds in [(1, (2, 4, 6, 8, 10, 12)), (3, (4, 6, 8, 10, 12)), (5, (6, 8, 10, 12)),
                           (7, (8, 10, 12)), (9, (10, 12)), (11, (12,))]
] + [
    ("French Setup", "Low", "option_menu_gp_french_low_first_street_OV", "option_menu_gp_french_low_second_street_OV",
     first, seconds) for first, seconds in [(7, (8, 10, 12)), (9, (10, 12)), (11, (12,))]
] + [
    ("French Setup", "High", "option_menu_gp_french_high_first_street_OV",
     "option_menu_gp_french_high_second_street_OV", first, seconds)
    for first, seconds in [(1, (2, 4, 6)), (3, (4, 6)), (5, (6,))]
]


@pytest.mark.parametrize(("setup", "french", "first_menu", "second_menu", "first", "seconds"), SECOND_STREETS)
def test_first_street_narrows_the_second_street_menu(form, setup, french, first_menu, second_menu, first, seconds):
    form.choose("option_menu_strategy", ZIZER)
    form.choose("option_menu_five_ds_OV", "DIZ Five Double Streets GP")
    form.choose("option_menu_gp_setup_OV", setup)
    if french:
        form.choose("option_menu_gp_french_setup_OV", french)
    form.choose(first_menu, f"Street #{first}")
    assert form.options(second_menu) == streets(*seconds)
    assert form.value(f"[id={second_menu!r}]") == f"Street #{seconds[0]}"


def test_nine_street_menus_hide_each_others_choice_within_their_group(form):
    form.choose("option_menu_strategy", ZIZER)
    form.choose("option_menu_first_street_OV", "Street #4")
    every = [""] + streets(*range(1, 13))
    assert form.options("option_menu_first_street_OV") == streets(*range(1, 13))
    for menu in ("option_menu_second_street_OV", "option_menu_third_street_OV"):
        assert form.options(menu) == [street for street in every if street != "Street #4"]
    for menu in AFTER_CHANGE_MENUS:
        assert form.options(menu) == every
    form.choose("option_menu_third_street_OV", "Street #9")
    assert form.options("option_menu_second_street_OV") == [
        street for street in every if street not in ("Street #4", "Street #9")]
    assert "Street #9" not in form.options("option_menu_first_street_OV")
    assert "Street #4" in form.options("option_menu_first_street_OV")


def test_change_count_shows_the_after_change_menus(form):
    form.choose("option_menu_strategy", ZIZER)
    form.page.fill("#prog_streets_input_OV", "2")
    shown, required = form.state()
    assert "container_streets_after_change_OV" in shown and AFTER_CHANGE_MENUS <= required
    form.page.fill("#prog_streets_input_OV", "")
    shown, required = form.state()
    assert "container_streets_after_change_OV" not in shown and not AFTER_CHANGE_MENUS & required
    form.page.fill("#prog_streets_input_OV", "3")
    form.choose("option_menu_strategy", "Kestrel Pick")
    shown, required = form.state()
    # Leaving the strategy hides the menus and takes their marks away.
    assert shown == set() and required == {"kestrelPick_center_input"}


@pytest.mark.parametrize(("other", "fill", "values"), [
    ("Kestrel Pick", lambda page: page.fill("#kestrelPick_center_input", "17"), {"kestrelPick_center": "17"}),
    ("Mosaic", lambda page: page.select_option("#option_menu_mosaic_tiles", "6"), {"option_menu_mosaic_tiles": "6"}),
], ids=["kestrel-pick", "mosaic"])
def test_unset_after_change_menus_keep_no_other_strategy_from_being_saved(form, other, fill, values):
    form.choose("option_menu_strategy", ZIZER)
    form.page.fill("#prog_streets_input_OV", "2")
    form.choose("option_menu_strategy", other)
    fill(form.page)
    assert form.save() == "Saved."
    (text,) = form.saved
    saved = json.loads(text)
    assert saved["option_menu_strategy"] == other
    assert {name: saved.get(name) for name in values} == values
    assert not AFTER_CHANGE_MENUS & saved.keys()

    # Back at the strategy, the change count still asks for the streets after the change.
    form.choose("option_menu_strategy", ZIZER)
    assert form.state() == (SHOWN_FOR_ZIZER | {"container_streets_after_change_OV"},
                            REQUIRED_FOR_ZIZER | AFTER_CHANGE_MENUS)
    assert form.save() == "Please fill in the required fields." and len(form.saved) == 1


def test_another_strategy_resets_the_progression_groups(form):
    form.choose("option_menu_strategy", ZIZER)
    for group in ("5DS_prog-container-group-1_OV", "9s-prog-container-group-1_OV"):
        for _ in range(3):
            form.plus(group)
    form.page.fill("[id='5DS_prog_input_1_OV']", "5")
    form.choose("option_menu_strategy", "Mosaic")
    form.choose("option_menu_strategy", ZIZER)
    assert form.state()[0] == SHOWN_FOR_ZIZER
    for prefix, group in (("5DS", "5DS_prog-container-group-"), ("9s", "9s-prog-container-group-")):
        assert [form.field_names(f"{group}{n}_OV") for n in (1, 2, 3)] == [
            [f"{prefix}_prog_1_OV"], [f"{prefix}_prog_4_OV"], [f"{prefix}_prog_7_OV"]]
    assert form.value("[id='5DS_prog_input_1_OV']") == ""
    form.plus("5DS_prog-container-group-1_OV")
    assert form.field_names("5DS_prog-container-group-1_OV") == ["5DS_prog_1_OV", "5DS_prog_2_OV"]


def fill_progressions(form, prefix, groups, values):
    for group in groups[:2]:
        form.plus(group)
        form.plus(group)
        form.plus(group)
    form.plus(groups[2])
    form.plus(groups[2])
    for n, value in zip(range(1, 10), values):
        form.page.fill(f'input[name="{prefix}_prog_{n}_OV"]', str(value))


FIVE_DS_GROUPS = ["5DS_prog-container-group-1_OV", "5DS_prog-container-group-2_OV", "5DS_prog-container-group-3_OV"]
NINE_S_GROUPS = ["9s-prog-container-group-1_OV", "9s-prog-container-group-2_OV", "9s-prog-container-group-3_OV"]


@pytest.mark.parametrize(
    ("setup", "french", "first_menu", "first", "second"),
    [("Regular Setup", None, "option_menu_gp_first_street_OV", "Street #5", "Street #6"),
     ("French Setup", "Low", "option_menu_gp_french_low_first_street_OV", "Street #9", "Street #10"),
     ("French Setup", "High", "option_menu_gp_french_high_first_street_OV", "Street #3", "Street #4")],
)
def test_saved_form_gives_the_settings_record(form, zizer, tmp_path, setup, french, first_menu, first, second):
    form.choose("option_menu_strategy", ZIZER)
    form.choose("color_bet_container_OV", "Zizer By Ovellio Black")
    form.choose("parity_bet_container_OV", "Zizer By Ovellio Odd")
    form.choose("range_bet_container_OV", "Zizer By Ovellio High")
    form.page.fill("#nb_hits_5DS_OV", "4")
    form.choose("option_menu_five_ds_OV", "DIZ Five Double Streets GP")
    form.choose("option_menu_gp_setup_OV", setup)
    if french:
        form.choose("option_menu_gp_french_setup_OV", french)
    form.choose(first_menu, first)
    fill_progressions(form, "5DS", FIVE_DS_GROUPS, range(2, 11))
    form.choose("5DS_option_menu_mode_OV", "Agressive")
    form.page.fill("#nb_hits_9s_OV", "6")
    for menu, street in (("first", 2), ("second", 5), ("third", 11)):
        form.choose(f"option_menu_{menu}_street_OV", f"Street #{street}")
    form.page.fill("#prog_streets_input_OV", "3")
    for menu, street in (("first", 1), ("second", 7), ("third", 12)):
        form.choose(f"option_menu_{menu}_street_after_change_OV", f"Street #{street}")
    fill_progressions(form, "9s", NINE_S_GROUPS, range(12, 21))
    form.choose("9s_option_menu_mode_OV", "Conservative")
    form.page.click("#save_button")
    form.page.wait_for_function("document.getElementById('save_status').textContent === 'Saved.'")

    settings_file = tmp_path / "form_data.txt"
    (text,) = form.saved
    settings_file.write_text(text)
    record = zizer.process_data(zizer.read_data_from_file(str(settings_file)))
    assert list(record) == [
        "Street #2", "Street #5", "Street #11", "3", "Street #1", "Street #7", "Street #12", "Conservative",
        *[str(n) for n in range(12, 21)],
        "DIZ Five Double Streets GP", setup, french, first, second,
        *[str(n) for n in range(2, 11)],
        "Agressive", "4", "6", "Zizer By Ovellio Black", "Zizer By Ovellio Odd", "Zizer By Ovellio High",
    ]
