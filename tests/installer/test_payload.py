"""The five blocks (and the earlier nine-street block that an installation
replaces): embedded byte for byte, their exact texts, and the form they
describe (container order, menus, field names = settings keys)."""

import html.parser
import subprocess

import pytest

from host_files import PAYLOAD, PAYLOAD_FILES, REPO

STREETS = [f"Street #{k}" for k in range(1, 13)]


@pytest.mark.parametrize(("name", "file_name"), PAYLOAD_FILES.items())
def test_blocks_are_the_payload_files_byte_for_byte(installer, name, file_name):
    data = (PAYLOAD / file_name).read_bytes()
    code = getattr(installer, name)
    assert code.encode("ascii") == data
    assert "\t" not in code and "\r" not in code


@pytest.mark.parametrize("file_name", PAYLOAD_FILES.values())
def test_payload_files_are_kept_from_line_end_and_whitespace_fixes(file_name):
    attributes = subprocess.run(
        ["git", "check-attr", "text", "whitespace", "--", f"installer/payload/{file_name}"],
        cwd=REPO, capture_output=True, text=True, check=True).stdout
    assert attributes.splitlines() == [
        f"installer/payload/{file_name}: text: unset",
        f"installer/payload/{file_name}: whitespace: unset",
    ]


def test_the_one_line_blocks_are_exact(installer):
    assert installer.code1 == "\n" + " " * 44 + '<option value="Zizer By Ovellio">Zizer by Ovellio</option>\n'
    assert installer.code3 == "\ntoggleFiveDSOVOptions();\ntoggleNineSOVOptions();\n"


def test_settings_markup_is_cut_for_the_line_that_closes_it(installer):
    code = installer.code2
    assert code.split("\n", 1)[0] == " " * 25
    assert code.endswith("</select>\n")
    assert code.count("<div") == code.count("</div>") + 1


@pytest.mark.parametrize(
    ("name", "declarations", "open_inside"),
    [
        ("code4",
         ["fivedsaddContainer1OV", "fivedsaddContainer2OV", "fivedsaddContainer3OV", "resetFivedsProgression",
          "ordinalSuffix", "toggleFiveDSOVOptions", "setRequired", "updateMenuOptions", "resetMenuOptions",
          "setRequired"],
         "field.removeAttribute('required');"),
        ("code5",
         ["ninesaddContainer1OV", "ninesaddContainer2OV", "ninesaddContainer3OV", "resetNinesProgression",
          "ordinalSuffix", "toggleNineSOVOptions"],
         "setRequired(streetsContainer, false);"),
    ],
)
def test_script_blocks_declare_in_order_and_end_three_levels_deep(installer, name, declarations, open_inside):
    code = getattr(installer, name)
    assert code.startswith("\n") and code.endswith("\n")
    declared = [line[len("function "):line.index("(")] for line in code.splitlines() if line.startswith("function ")]
    assert declared == declarations
    assert code.count("{") - code.count("}") == 3
    assert code.rstrip("\n").splitlines()[-1].strip() == open_inside
    counters = [line for line in code.splitlines() if line.startswith("var ")]
    prefix = "fivedsContainerCount" if name == "code4" else "ninesContainerCount"
    assert counters == [f"var {prefix}1 = 1;", f"var {prefix}2 = 4;", f"var {prefix}3 = 7;"]


class FormOutline(html.parser.HTMLParser):
    """The containers (divs directly in the block), menus and number fields."""

    def __init__(self):
        super().__init__()
        self.depth = 0
        self.containers = []
        self.menus = {}
        self.menu = None
        self.option = None
        self.fields = {}

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag == "div":
            if self.depth == 0:
                self.containers.append((attributes.get("id"), attributes.get("class")))
            self.depth += 1
        elif tag == "select":
            assert attributes["id"] == attributes["name"]
            self.menu = self.menus.setdefault(attributes["id"], [])
        elif tag == "option":
            self.option = attributes
            self.menu.append([attributes["value"], "", "disabled" in attributes and "selected" in attributes])
        elif tag == "input":
            assert attributes["type"] == "number"
            self.fields[attributes["name"]] = (attributes["id"], attributes["placeholder"], attributes["min"])

    def handle_endtag(self, tag):
        if tag == "div":
            self.depth -= 1
        elif tag == "option":
            self.option = None

    def handle_data(self, data):
        if self.option is not None:
            self.menu[-1][1] += data


def outline(code):
    parser = FormOutline()
    parser.feed(code + "</div>\n")
    parser.close()
    return parser


def test_settings_containers_in_document_order(installer):
    form = outline(installer.code2)
    assert form.containers == [
        ("zizer_by_ovellio_container", "input-row hidden"),
        ("first_sentence", "fs-3-4 fw-light text-muted hidden"),
        ("nb_hits_5DS_OV_container", "hidden"),
        ("five_ds_container_OV", "hidden"),
        ("gp_container_setup_OV", "hidden"),
        ("gp_container_french_setup_OV", "hidden"),
        ("gp_container_streets_OV", "input-row hidden"),
        ("gp_container_french_high_streets_OV", "input-row hidden"),
        ("gp_container_french_low_streets_OV", "input-row hidden"),
        ("5DS_prog-container-group-1_OV", "hidden"),
        ("5DS_prog-container-group-2_OV", "hidden"),
        ("5DS_prog-container-group-3_OV", "hidden"),
        ("5DS_mode_container_OV", "hidden"),
        ("second_sentence", "fs-3-4 fw-light text-muted hidden"),
        ("nb_hits_9s_OV_container", "hidden"),
        ("9s_container_streets_OV", "input-row hidden"),
        ("change-streets-container-group_OV", "hidden"),
        ("container_streets_after_change_OV", "input-row hidden"),
        ("9s-prog-container-group-1_OV", "hidden"),
        ("9s-prog-container-group-2_OV", "hidden"),
        ("9s-prog-container-group-3_OV", "hidden"),
        ("9s_mode_container_OV", "hidden"),
    ]
    assert '<div id ="zizer_by_ovellio_container"' in installer.code2
    assert ">For the recovery of the Ten base units:</div>" in installer.code2
    assert ">For the recovery of the Thrity base units:</div>" in installer.code2
    for inner in ["container_first_street_after_chang_OVe", "gp_container_french_low_second_street_OV",
                  "prog_streets_container_OV", "5DS_prog_container_3_OV", "9s_prog_container_1_OV"]:
        assert f'<div id="{inner}"' in installer.code2


def same(*texts):
    return [(text, text) for text in texts]


MENUS = {
    "color_bet_container_OV": ("Select a color:", [("Zizer By Ovellio Red", "Red"), ("Zizer By Ovellio Black", "Black")]),
    "parity_bet_container_OV": ("Select a parity:", [("Zizer By Ovellio Even", "Even"), ("Zizer By Ovellio Odd", "Odd")]),
    "range_bet_container_OV": ("Select a range:", [("Zizer By Ovellio Low", "Low"), ("Zizer By Ovellio High", "High")]),
    "option_menu_five_ds_OV": ("Select an DIZ 5DS option:", [
        ("DIZ Five Double Streets GP", "Regular"), ("DIZ Five Double Streets Slut", "Slut"),
        ("DIZ Five Double Streets Plague", "Plague")]),
    "option_menu_gp_setup_OV": ("Choose your setup:", [("Regular Setup", "Regular Setup"), ("French Setup", "High/Low + 2 DS")]),
    "option_menu_gp_french_setup_OV": ("Choose between high/low:", [("Low", "Low (1-18)"), ("High", "High (19-36)")]),
    "option_menu_gp_first_street_OV": ("First street to leave open:", same(*STREETS[0::2])),
    "option_menu_gp_second_street_OV": ("Second street to leave open:", same(*STREETS[1::2])),
    "option_menu_gp_french_high_first_street_OV": ("First street to leave open:", same(*STREETS[0:6:2])),
    "option_menu_gp_french_high_second_street_OV": ("Second street to leave open:", same(*STREETS[1:6:2])),
    "option_menu_gp_french_low_first_street_OV": ("First street to leave open:", same(*STREETS[6::2])),
    "option_menu_gp_french_low_second_street_OV": ("Second street to leave open:", same(*STREETS[7::2])),
    "5DS_option_menu_mode_OV": ("Select the mode:", same("Conservative", "Agressive")),
    "option_menu_first_street_OV": ("1st strt to leave", same(*STREETS)),
    "option_menu_second_street_OV": ("2nd strt to leave", same(*STREETS)),
    "option_menu_third_street_OV": ("3rd strt to leave", same(*STREETS)),
    "option_menu_first_street_after_change_OV": ("1st strt to leave", same(*STREETS)),
    "option_menu_second_street_after_change_OV": ("2nd strt to leave", same(*STREETS)),
    "option_menu_third_street_after_change_OV": ("3rd strt to leave", same(*STREETS)),
    "9s_option_menu_mode_OV": ("Select the mode:", same("Conservative", "Agressive")),
}

FIELDS = {
    "nb_hits_5DS_OV": ("nb_hits_5DS_OV", "Recovery in n hits", "1"),
    "5DS_prog_1_OV": ("5DS_prog_input_1_OV", "Progression on 1st loss", "2"),
    "5DS_prog_4_OV": ("5DS_prog_input_2_OV", "On 4th", "2"),
    "5DS_prog_7_OV": ("5DS_prog_input_3_OV", "On 7th", "2"),
    "nb_hits_9s_OV": ("nb_hits_9s_OV", "Recovery in n hits", "1"),
    "prog_streets_OV": ("prog_streets_input_OV", "Change streets after n progressions", "1"),
    "9s_prog_1_OV": ("9s_prog_input_1_OV", "Progression on 1st loss", "2"),
    "9s_prog_4_OV": ("9s_prog_input_2_OV", "On 4th", "2"),
    "9s_prog_7_OV": ("9s_prog_input_3_OV", "On 7th", "2"),
}


def test_settings_menus_and_fields(installer):
    form = outline(installer.code2)
    menus = {}
    for name, options in form.menus.items():
        (value, placeholder, is_placeholder), *rest = options
        assert value == "" and is_placeholder, name
        assert not any(flag for _, _, flag in rest), name
        menus[name] = (placeholder, [(value, label) for value, label, _ in rest])
    assert menus == MENUS
    assert list(menus) == list(MENUS)
    assert form.fields == FIELDS


@pytest.mark.parametrize(
    ("group", "adder"),
    [("5DS_prog_input_1_OV", "fivedsaddContainer1OV()"), ("5DS_prog_input_2_OV", "fivedsaddContainer2OV()"),
     ("5DS_prog_input_3_OV", "fivedsaddContainer3OV()"), ("9s_prog_input_1_OV", "ninesaddContainer1OV()"),
     ("9s_prog_input_2_OV", "ninesaddContainer2OV()"), ("9s_prog_input_3_OV", "ninesaddContainer3OV()")],
)
def test_each_progression_field_has_its_plus_button(installer, group, adder):
    field_line, button_line = installer.code2.split(f'id="{group}"', 1)[1].splitlines()[:2]
    assert button_line.strip() == f'<a class="btn" onclick="{adder}">+</a>'
