"""The published operations of both modules, read from the modules themselves
(so that every operation is covered as soon as it is published), and the
values their parameters take: plausible ones by parameter name, any value
otherwise. Files are only ever drawn inside a scratch folder."""

import ast
import collections
import contextlib
import dataclasses
import importlib
import io
import json
import os
import pathlib
import tempfile

from hypothesis import strategies as st

from drawn_host import DrawnObject, amounts, chips, wheel
from installer_import import INSTALLER, import_installer
from values import (CASINOS, LABELS, STREETS, TABLES, TEXTS, Planted, PlantedInterrupt,
                    anything, make_hostile, texts)

STRATEGY = "Zizer_By_Ovellio"

# Examples tried per operation in this process, for the closing summary.
EXAMPLES = collections.Counter()


@dataclasses.dataclass(frozen=True)
class Operation:
    module: str
    name: str
    parameters: tuple  # names, in order
    required: int  # how many have no default

    @property
    def catches_ordinary_errors(self):
        """The insertions report their own ordinary errors as a printed line."""
        return self.module == INSTALLER and self.name.startswith("add_code_after_")

    def __str__(self):
        return f"{self.module}.{self.name}"


def _signature(function):
    text = function.__nb_signature__[0][0].replace("\\0", "...")
    definition = ast.parse(text + ": ...").body[0]
    names = tuple(argument.arg for argument in definition.args.args)
    return names, len(names) - len(definition.args.defaults)


def published(module):
    """Every nanobind function the module publishes, in module order."""
    return [Operation(module.__name__, name, *_signature(value))
            for name, value in vars(module).items()
            if type(value).__name__ == "nb_func" and not name.startswith("_")]


def load_installer():
    """The installer module, imported (so installed) onto an empty folder,
    without the messages of that installation."""
    with contextlib.redirect_stdout(io.StringIO()):
        return import_installer(tempfile.mkdtemp(prefix="installer_base_"))


MODULES = {STRATEGY: importlib.import_module(STRATEGY), INSTALLER: load_installer()}
OPERATIONS = [operation for module in MODULES.values() for operation in published(module)]


# Settings files and host files ----------------------------------------------

SETTINGS_KEYS = [
    "option_menu_first_street_OV", "option_menu_second_street_OV",
    "option_menu_third_street_OV", "prog_streets_OV",
    "option_menu_first_street_after_change_OV", "option_menu_second_street_after_change_OV",
    "option_menu_third_street_after_change_OV", "9s_option_menu_mode_OV",
    *[f"9s_prog_{k}_OV" for k in range(1, 10)], "option_menu_five_ds_OV",
    "option_menu_gp_setup_OV", "option_menu_gp_french_setup_OV",
    "option_menu_gp_first_street_OV", "option_menu_gp_second_street_OV",
    *[f"5DS_prog_{k}_OV" for k in range(1, 10)], "5DS_option_menu_mode_OV", "nb_hits_5DS_OV",
    "nb_hits_9s_OV", "color_bet_container_OV", "parity_bet_container_OV",
    "range_bet_container_OV", "option_menu_gp_french_low_first_street_OV",
    "option_menu_gp_french_low_second_street_OV", "option_menu_gp_french_high_first_street_OV",
    "option_menu_gp_french_high_second_street_OV",
]
json_values = st.recursive(
    st.one_of(st.none(), st.booleans(), st.integers(-5, 20), st.floats(-1e3, 1e3),
              st.sampled_from(TEXTS), st.text(max_size=6)),
    lambda inner: st.one_of(st.lists(inner, max_size=3),
                            st.dictionaries(st.text(max_size=4), inner, max_size=3)),
    max_leaves=4)
numbers_as_host_stores_them = st.one_of(st.integers(1, 6), st.integers(1, 6).map(str))


@st.composite
def form_settings(draw):
    """The mapping of a filled-in form, as the host saves it."""
    streets = st.sampled_from(STREETS)
    values = {key: draw(streets) for key in SETTINGS_KEYS if "street" in key}
    for key in SETTINGS_KEYS:
        if "prog" in key or key.startswith("nb_hits"):
            values[key] = draw(numbers_as_host_stores_them)
    for key, choices in [("9s_option_menu_mode_OV", LABELS[0:2]), ("5DS_option_menu_mode_OV", LABELS[0:2]),
                         ("option_menu_gp_setup_OV", LABELS[2:4]),
                         ("option_menu_gp_french_setup_OV", LABELS[4:6]),
                         ("option_menu_five_ds_OV", LABELS[6:9]),
                         ("color_bet_container_OV", LABELS[9:11]),
                         ("parity_bet_container_OV", LABELS[11:13]),
                         ("range_bet_container_OV", LABELS[13:15])]:
        values[key] = draw(st.sampled_from(choices))
    some_keys = st.one_of(st.just(()), st.sets(st.sampled_from(SETTINGS_KEYS), max_size=2))
    for key in draw(some_keys):
        values[key] = draw(json_values)  # a field the host stored oddly
    for key in draw(some_keys):
        values.pop(key, None)
    return values


settings_mappings = st.one_of(
    form_settings(), form_settings(),
    st.dictionaries(st.sampled_from(SETTINGS_KEYS),
                    st.one_of(st.sampled_from(TEXTS), numbers_as_host_stores_them, json_values),
                    max_size=40))
settings_files = st.one_of(
    settings_mappings.map(json.dumps), st.just(""), json_values.map(json.dumps),
    st.text(max_size=30), st.just('{"nb_hits_5DS_OV": 3'), st.just("\ufeff{}"))

ANCHORS = ['<option value="Lantern Sweep">Lantern Sweep</option> ',
           " " * 40 + '<input type="number" id="kestrelPick_center_input" '
           'name="kestrelPick_center" placeholder="Your pick" min="1" max="36">',
           "toggleMosaicOptions();", 'kestrelPickInput.value = "";']
line_texts = st.one_of(st.sampled_from(ANCHORS + ["{", "}", "<div>", "</div>", "<div></div>",
                                                  "function toggleFiveDSOVOptions() {", ""]),
                       st.text(max_size=12))
host_file_texts = st.builds(
    lambda lines, ends: "".join(line + end for line, end in zip(lines, ends)),
    st.lists(line_texts, max_size=12),
    st.lists(st.sampled_from(["\n", "\r\n", "\r", ""]), min_size=12, max_size=12))
# Text as the host wrote it, or bytes that are not text at all.
host_file_bytes = st.one_of(host_file_texts.map(lambda text: text.encode("utf-8", "surrogatepass")),
                            st.binary(max_size=40))


@dataclasses.dataclass
class ScratchFile:
    """A file the operation may rewrite, drawn inside the scratch folder."""
    path: pathlib.Path
    content: bytes | None  # None: the path does not exist; b"" also for a folder
    is_folder: bool = False

    def create(self):
        if self.is_folder:
            self.path.mkdir()
        elif self.content is not None:
            self.path.write_bytes(self.content)
        self.inode = self.path.stat().st_ino if self.path.exists() else None

    def replaced(self):
        """Whether the file was written anew (a rewrite puts a new file in its place)."""
        return self.path.exists() and self.path.stat().st_ino != self.inode

    def unchanged(self):
        if self.is_folder:
            return self.path.is_dir()
        if self.content is None:
            return not self.path.exists()
        return self.path.read_bytes() == self.content


def _may_name_a_file(value):
    # An int (or anything with __index__) is a file descriptor to open(), and
    # text or a path-like names a file: only scratch paths may do either. The
    # hostile objects' special methods all raise, so they name nothing.
    if isinstance(value, (int, str, bytes)):
        return True
    kind = type(value)
    return not getattr(kind, "_hostile", False) and (
        hasattr(kind, "__index__") or hasattr(kind, "__fspath__"))


@st.composite
def file_arguments(draw, folder, contents):
    """A path in `folder` (as str, bytes, a path object or a hostile str) with
    drawn content, or a value that names no file at all."""
    kind = draw(st.sampled_from(["file", "file", "file", "missing", "folder", "no path"]))
    if kind == "no path":
        return None, draw(anything().filter(lambda value: not _may_name_a_file(value)))
    path = folder / draw(st.sampled_from(["index.html", "scripts.js", "form_data.txt", "é.txt"]))
    scratch = ScratchFile(path, draw(contents) if kind == "file" else
                          (b"" if kind == "folder" else None), kind == "folder")
    form = draw(st.sampled_from(["str", "bytes", "path", "hostile"]))
    if form == "bytes":
        value = os.fsencode(path)
    elif form == "path":
        value = path
    elif form == "hostile":
        value = make_hostile(str, str(path), tuple(draw(st.sets(st.sampled_from(
            ["__eq__", "__hash__", "__str__", "__format__", "__add__", "__len__"]),
            min_size=1, max_size=2))), draw(st.sampled_from([Planted, PlantedInterrupt])))
    else:
        value = str(path)
    return scratch, value


# Plausible values by parameter name; any other parameter takes any value.
PLAUSIBLE = {
    "casino": st.sampled_from(CASINOS),
    "table": st.sampled_from(TABLES),
    "currency": st.just("USD"),
    "version": st.one_of(st.sampled_from(["1", "2"]), st.integers(0, 3)),
    "nb_clicks": st.integers(-2, 6),
    "result": st.one_of(st.integers(-3, 40), st.sampled_from([0.0, 3.0, 36.0, 7.5, True])),
    "number": st.one_of(st.just(0), st.just(0), wheel),
    "n": st.one_of(st.integers(0, 5000), st.floats(0, 1e6)),
    "base": st.one_of(st.integers(2, 10), st.floats(1.5, 10)),
    "lst": st.lists(st.integers(0, 3), max_size=10),
    "results": st.lists(wheel, max_size=14),
    "spins": st.lists(st.integers(0, 50), max_size=8),
    "balances": st.lists(amounts, max_size=8),
    "spin": st.integers(0, 60),
    "streets_group": st.sampled_from([1, 2, 3, 0]),
    "prog": st.one_of(st.integers(0, 5), st.sampled_from([0.0, "3"])),
    "setup": st.sampled_from(["Regular Setup", "French Setup"]),
    "option": st.sampled_from(LABELS[6:9]),
    "base_unit": chips,
    "initial_balance": st.integers(1, 2000),
    "goal": st.integers(1, 500),
    "max_loss": st.integers(1, 2000),
    "data": settings_mappings,
    "liveStats": st.booleans(),
    "to_addr": texts(),
    "code_to_add": st.one_of(line_texts, st.text(max_size=20)),
    "target_line": st.one_of(st.sampled_from(ANCHORS), line_texts),
    "start_markers": st.one_of(st.lists(line_texts, max_size=3), st.text(max_size=3)),
}
for _name in ("first_street", "second_street", "third_street", "first_street_after_change",
              "second_street_after_change", "third_street_after_change"):
    PLAUSIBLE[_name] = st.sampled_from(STREETS)


def argument_values(draw, operation, host, folder):
    """The drawn arguments of one call, with the scratch files they name.
    Usually one or two arguments are arbitrary values, the rest plausible."""
    hostile = draw(st.one_of(st.just(()), st.sets(st.sampled_from(operation.parameters),
                                                  min_size=1, max_size=2)))
    values, files = {}, []
    for name in operation.parameters:
        if name == "file_path":
            contents = host_file_bytes if operation.module == INSTALLER else settings_files.map(
                str.encode)
            scratch, values[name] = draw(file_arguments(folder / f"arg{len(files)}", contents))
            if scratch is not None:
                files.append(scratch)
        elif name == "trend_view" and name not in hostile:
            values[name] = DrawnObject(host, "graph window")
        elif name in hostile or name not in PLAUSIBLE:
            values[name] = draw(anything(), label=name)
        else:
            values[name] = draw(PLAUSIBLE[name], label=name)
    return values, files
