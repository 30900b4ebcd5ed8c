"""The strategy's settings form as the installer inserts it, read from the installer's own
payload files (installed beside this package as `zizer_cli/payload`, from the same files
that the installer module embeds): every field the settings file can carry, with the
choices of its menu or the bounds of its number field and the form's own texts.

The markup holds the menus and the first number field of each progression group; the
fields that a group's "+" button adds come from its script, which numbers them on from a
counter up to the value that reveals the next group (or, in the last group, up to its
limit): the same field names, placeholders aside, and the same minimum as the markup's.

The search reads its space from the form, and `zizer_cli.common.settings` checks a
settings file against it.
"""

import dataclasses
import html.parser
import importlib.resources
import re

from zizer_cli import native

PAYLOAD = importlib.resources.files("zizer_cli") / "payload"
MARKUP = "settings_form.html"
MENU_ENTRY = "menu_entry.html"
SCRIPTS = ("five_double_streets.js", "nine_streets.js")

COUNTER = re.compile(r"^var (\w+) = (\d+);$", re.M)
ADD_FUNCTION = re.compile(
    r"function (?P<function>\w+)\(\) \{\s*var row = document\.getElementById\('(?P<group>[^']+)'\)"
    r".*?(?P<counter>\w+)\+\+;\s*if \((?P=counter) (?P<test>===|>) (?P<stop>\d+)\)"
    r".*?name=\"(?P<prefix>[^\"']*)' \+ (?P=counter) \+ '(?P<suffix>[^\"']*)\"[^>]*? min=\"(?P<min>\d+)\"",
    re.S)

# The containers that the form's scripts show only for some choices, with the menu values
# that show them: the five-double-street option's GP variant and its setups. Every other
# field is shown whenever the strategy is chosen.
REGULAR = {"option_menu_five_ds_OV": "DIZ Five Double Streets GP"}
SHOWN_WHEN = {
    "gp_container_streets_OV": {**REGULAR, "option_menu_gp_setup_OV": "Regular Setup"},
    "gp_container_french_setup_OV": {**REGULAR, "option_menu_gp_setup_OV": "French Setup"},
    "gp_container_french_high_streets_OV": {**REGULAR, "option_menu_gp_setup_OV": "French Setup",
                                            "option_menu_gp_french_setup_OV": "High"},
    "gp_container_french_low_streets_OV": {**REGULAR, "option_menu_gp_setup_OV": "French Setup",
                                           "option_menu_gp_french_setup_OV": "Low"},
}
# The containers whose menus and fields a saved form always holds: the menus that the
# form's scripts require whenever the strategy is chosen, and the recoveries' hits,
# without which the strategy does not start (the form leaves every other number field
# free: the strategy fills in a progression or the change of streets left empty).
REQUIRED = ("zizer_by_ovellio_container", "five_ds_container_OV", "gp_container_setup_OV",
            "5DS_mode_container_OV", "9s_mode_container_OV", "9s_container_streets_OV",
            "nb_hits_5DS_OV_container", "nb_hits_9s_OV_container")
# The top of a number field whose form sets no maximum: the largest whole number the
# strategy takes exactly (its counts and multipliers stay below 2**53).
OPEN_HIGH = native.EXACT_INTEGERS - 1


@dataclasses.dataclass(frozen=True)
class Field:
    """One field of the form, by the name under which the settings file carries its value."""

    name: str
    label: str  # the form's text for it: a menu's placeholder, a number field's placeholder
    containers: tuple[str, ...]  # the ids of the `div`s around it, outermost first
    options: tuple[tuple[str, str], ...] = ()  # a menu's choices: (value, shown label)
    low: int | None = None  # a number field's min and max (None: none)
    high: int | None = None
    added_by: str | None = None  # the "+" button's function that adds the field
    section: str = ""  # the text of the form's last sentence before the field

    @property
    def menu(self) -> bool:
        return bool(self.options)

    @property
    def highest(self) -> int:
        """A number field's top: the form's maximum, else OPEN_HIGH."""
        return OPEN_HIGH if self.high is None else self.high

    @property
    def required(self) -> bool:
        """Whether a saved form always holds the field (REQUIRED)."""
        return any(c in REQUIRED for c in self.containers)

    def shown(self, value: str) -> str:
        """The form's label for a menu's value (a number field shows the value itself)."""
        return dict(self.options).get(value, value)


@dataclasses.dataclass(frozen=True)
class Form:
    strategy: str  # the strategy's entry in the host's strategy menu, as shown
    fields: tuple[Field, ...]  # in the form's order
    texts: dict[str, str]  # the text of each `div` that holds only text, by id

    def field(self, name: str) -> Field:
        for field in self.fields:
            if field.name == name:
                return field
        raise KeyError(name)


class _Markup(html.parser.HTMLParser):
    """The fields and texts of the settings markup, in document order."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack: list[list] = []  # per open `div`: its id, its text, whether it holds an element
        self.fields: list[Field] = []
        self.texts: dict[str, str] = {}
        self.menu: dict | None = None
        self.option: list | None = None
        self.section = ""

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if self.stack:
            self.stack[-1][2] = True
        if tag == "div":
            self.stack.append([a.get("id"), [], False])
        elif tag == "select":
            self.menu = {"name": a["name"], "placeholder": "", "options": []}
        elif tag == "option" and self.menu is not None:
            self.option = [a.get("value", ""), "disabled" in a]
        elif tag == "input" and a.get("type") == "number":
            self.fields.append(Field(a["name"], a.get("placeholder", ""), self.containers(),
                                     low=_whole(a.get("min")), high=_whole(a.get("max")), section=self.section))

    def handle_data(self, data):
        if self.option is not None:
            self.option.append(data)
        elif self.stack:
            self.stack[-1][1].append(data)

    def handle_endtag(self, tag):
        if tag == "option" and self.option is not None:
            value, disabled, *label = self.option
            label = "".join(label).strip()
            if disabled and not value:
                self.menu["placeholder"] = label
            else:
                self.menu["options"].append((value, label))
            self.option = None
        elif tag == "select" and self.menu is not None:
            m = self.menu
            self.fields.append(Field(m["name"], m["placeholder"], self.containers(), tuple(m["options"]),
                                     section=self.section))
            self.menu = None
        elif tag == "div" and self.stack:
            name, text, holds_elements = self.stack.pop()
            if name and not holds_elements and "".join(text).strip():
                self.section = self.texts[name] = "".join(text).strip()

    def containers(self) -> tuple[str, ...]:
        return tuple(name for name, _, _ in self.stack if name)


def _whole(text: str | None) -> int | None:
    return None if text is None else int(text)


def added_fields(script: str, markup_fields: list[Field]) -> dict[str, list[Field]]:
    """The fields each "+" button of `script` adds, by the group they go into."""
    starts = {name: int(value) for name, value in COUNTER.findall(script)}
    added: dict[str, list[Field]] = {}
    for m in ADD_FUNCTION.finditer(script):
        start, stop = starts[m["counter"]], int(m["stop"])
        last = stop - 1 if m["test"] == "===" else stop  # === reveals the next group at `stop`
        first = next(f for f in markup_fields if m["group"] in f.containers)
        added[m["group"]] = [
            Field(f"{m['prefix']}{n}{m['suffix']}", first.label, first.containers, low=int(m["min"]),
                  added_by=m["function"], section=first.section)
            for n in range(start + 1, last + 1)]
    return added


def read(payload=PAYLOAD) -> Form:
    """The form of the payload: its fields in order, each group's added fields after its
    markup field."""
    markup = _Markup()
    markup.feed((payload / MARKUP).read_text(encoding="ascii"))
    added: dict[str, list[Field]] = {}
    for script in SCRIPTS:
        added.update(added_fields((payload / script).read_text(encoding="ascii"), markup.fields))
    fields = []
    for field in markup.fields:
        fields.append(field)
        for group, extra in added.items():
            if group in field.containers:
                fields += extra
    entry = _Markup()
    entry.feed("<select name='strategy'>" + (payload / MENU_ENTRY).read_text(encoding="ascii") + "</select>")
    (_, strategy), = entry.fields[0].options
    return Form(strategy, tuple(fields), markup.texts)
