"""The strategy's settings file: the form that a session plays when no file is given, as
the host saves it, and a file read as the host and the strategy module read it."""

import json
import pathlib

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


class SettingsError(ValueError):
    """A settings file the strategy cannot start from."""


def settings_text(path: pathlib.Path | None) -> str:
    """The settings file's text as the host saves it (the default form when no file is given)."""
    if path is None:
        return json.dumps(FORM)
    try:
        text = path.read_text()
    except OSError as error:
        raise SettingsError(f"cannot read the settings file: {error}") from None
    if not text:
        raise SettingsError(f"the settings file '{path}' is empty: a session would wait for it")
    try:
        json.loads(text)
    except ValueError as error:
        raise SettingsError(f"the settings file '{path}' is not valid JSON: {error}") from None
    return text


def settings_mapping(path: pathlib.Path | None, zizer) -> object:
    """The settings file parsed as the strategy module reads it (read_data_from_file)."""
    if path is None:
        return dict(FORM)
    settings_text(path)
    return zizer.read_data_from_file(str(path))
