"""The strategy's settings file: the form that a session plays when no file is given, as
the host saves it; a file that the player hands a command, checked against the form
before any work; and a file read as the host and the strategy module read it.

The check is the command line's, not the strategy's (which takes whatever the host
stores): the file must hold a JSON object in which every field of the form that it fills
holds what the form offers (a menu's text, a whole number within the number field's
bounds), and the fields that a saved form always holds (`form.REQUIRED`) are filled.
Keys the form does not know are left alone: a host's file holds its other fields too.
"""

import json
import os
import pathlib
import stat

from zizer_cli.common import form as form_reader

# The settings form of a session when no settings file is given, as the host saves it.
FORM = {
    "option_menu_first_street_OV": "Street #1",
    "option_menu_second_street_OV": "Street #5",
    "option_menu_third_street_OV": "Street #9",
    "prog_streets_OV": "3",
    "option_menu_first_street_after_change_OV": "Street #2",
    "option_menu_second_street_after_change_OV": "Street #6",
    "option_menu_third_street_after_change_OV": "Street #10",
    "9s_option_menu_mode_OV": "Conservative",
    **{f"9s_prog_{k}_OV": "2" for k in range(1, 10)},
    "option_menu_five_ds_OV": "DIZ Five Double Streets GP",
    "option_menu_gp_setup_OV": "Regular Setup",
    "option_menu_gp_french_setup_OV": "Low",
    "option_menu_gp_first_street_OV": "Street #1",
    "option_menu_gp_second_street_OV": "Street #6",
    **{f"5DS_prog_{k}_OV": "2" for k in range(1, 10)},
    "5DS_option_menu_mode_OV": "Conservative",
    "nb_hits_5DS_OV": "3",
    "nb_hits_9s_OV": "3",
    "color_bet_container_OV": "Zizer By Ovellio Red",
    "parity_bet_container_OV": "Zizer By Ovellio Odd",
    "range_bet_container_OV": "Zizer By Ovellio Low",
}

# The largest settings file read: the form's is a few kilobytes, and a device such as
# /dev/zero would never end.
LARGEST_FILE = 2**20
JSON_KINDS = {type(None): "null", list: "a list", str: "a text", bool: "true or false",
              int: "a number", float: "a number"}


class SettingsError(ValueError):
    """A settings file the strategy cannot start from, or one outside the form; one line."""


def read_text(path: pathlib.Path) -> str:
    """The file's text, as the strategy module reads it (the runtime's default encoding)."""
    try:
        status = os.stat(path)
        if stat.S_ISDIR(status.st_mode):
            raise IsADirectoryError(21, "Is a directory")
        if not stat.S_ISREG(status.st_mode):
            raise SettingsError(f"the settings file '{path}' is not a file (a device or a pipe, which the "
                                "strategy reads as empty)")
        if status.st_size > LARGEST_FILE:
            raise SettingsError(f"the settings file '{path}' holds {status.st_size:,} bytes: a settings file "
                                f"holds at most {LARGEST_FILE:,}")
        text = path.read_text()
    except UnicodeDecodeError as error:
        raise SettingsError(f"the settings file '{path}' is not text ({error.reason} at byte "
                            f"{error.start})") from None
    except OSError as error:
        raise SettingsError(f"cannot read the settings file '{path}': {error.strerror}") from None
    if not text:
        raise SettingsError(f"the settings file '{path}' is empty: a session would wait for it")
    return text


def parsed(path: pathlib.Path) -> object:
    try:
        return json.loads(read_text(path))
    except RecursionError:
        raise SettingsError(f"the settings file '{path}' nests its JSON too deep to read") from None
    except ValueError as error:
        if isinstance(error, SettingsError):
            raise
        raise SettingsError(f"the settings file '{path}' is not valid JSON: {error}") from None


def shown(value) -> str:
    """A value of the file as a refusal shows it: its JSON, cut short."""
    text = json.dumps(value)
    return text if len(text) <= 40 else text[:37] + "..."


def blank(value) -> bool:
    """Left empty, as the host stores a field left unset."""
    return value is None or (isinstance(value, str) and not value.strip())


def allowed(field: form_reader.Field) -> str:
    """What the form allows in a field, as a refusal states it."""
    if field.menu:
        return "the form offers " + ", ".join(f"'{value}'" for value, _ in field.options)
    if field.high is None:
        return f"the form takes a whole number of at least {field.low:,} (below 2**{field.highest.bit_length()})"
    return f"the form takes a whole number from {field.low:,} to {field.high:,}"


def fits(field: form_reader.Field, value) -> bool:
    if field.menu:
        return isinstance(value, str) and value in dict(field.options)
    if isinstance(value, bool) or not isinstance(value, (int, str)):
        return False
    text = str(value).strip()
    return text.lstrip("-").isdigit() and text.isascii() and field.low <= int(text) <= field.highest


def check(data: object, path, form: form_reader.Form | None = None) -> dict:
    """`data` (a settings file's parsed JSON) when it is what the form can save; raises
    SettingsError naming the first field that is not, with what the form allows."""
    if not isinstance(data, dict):
        kind = JSON_KINDS.get(type(data), type(data).__name__)
        raise SettingsError(f"the settings file '{path}' holds {kind}, not the form's fields "
                            "(a JSON object)")
    for field in (form or form_reader.read()).fields:
        value = data.get(field.name)
        if blank(value):
            if field.required:
                raise SettingsError(f"the settings file '{path}' leaves {field.name} empty; "
                                    f"{allowed(field)}")
        elif not fits(field, value):
            raise SettingsError(f"the settings file '{path}' holds {shown(value)} in "
                                f"{field.name}; {allowed(field)}")
    return data


def load(path: pathlib.Path | None) -> dict:
    """The settings mapping of the file at `path`, checked against the form (the default
    form when no file is given). Raises SettingsError."""
    if path is None:
        return dict(FORM)
    return check(parsed(path), path)


def settings_text(path: pathlib.Path | None) -> str:
    """The settings file's text as the host saves it (the default form when no file is given)."""
    if path is None:
        return json.dumps(FORM)
    parsed(path)
    return read_text(path)


def settings_mapping(path: pathlib.Path | None, zizer) -> object:
    """The settings file parsed as the strategy module reads it (read_data_from_file)."""
    if path is None:
        return dict(FORM)
    settings_text(path)
    return zizer.read_data_from_file(str(path))
