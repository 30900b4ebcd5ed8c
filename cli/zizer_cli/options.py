"""The options the commands share: the table, the money, the seed, and how the strategy
is played (its settings file, the chip placement answer, the host's timing).

A session and a backtest that take the same options play the same sessions: session i
of `zizer backtest --seed S` is `zizer session --seed S+i`.
"""

import argparse
import json
import math
import os
import pathlib
import tempfile

from zizer_cli import standin_path

DEFAULT_CASINO = "BCGame"
DEFAULT_BALANCE = 1000
DEFAULT_GOAL = 100
DEFAULT_MAX_LOSS = 500
DEFAULT_BASE_UNIT = 1
PLACEMENTS = {"old-way": "Old way", "plan": "plan"}  # option: the stand-in's answer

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


def _read(text: str, convert, what: str):
    try:
        return convert(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not {what}: {text!r}") from None


def amount(text: str) -> int | float:
    """An amount as typed: a whole number stays an int, as a host passes it."""
    try:
        return int(text)
    except ValueError:
        pass
    value = _read(text, float, "a number")
    if not math.isfinite(value):
        raise argparse.ArgumentTypeError(f"not a finite amount: {text!r}")
    return value


def rate(text: str) -> float:
    """A probability 0 to 1."""
    value = _read(text, float, "a number")
    if not 0 <= value <= 1:
        raise argparse.ArgumentTypeError(f"a rate is 0 to 1, got {text!r}")
    return value


def positive_int(text: str) -> int:
    """A count: 1 or more."""
    value = _read(text, int, "a whole number")
    if value < 1:
        raise argparse.ArgumentTypeError(f"must be 1 or more, got {text!r}")
    return value


def seed(text: str) -> int:
    """A table seed 0 to 2**64 - 1."""
    value = _read(text, int, "a whole number")
    if not 0 <= value < 2**64:
        raise argparse.ArgumentTypeError(f"a seed is 0 to 2**64 - 1, got {text!r}")
    return value


def add_table(parser: argparse.ArgumentParser) -> None:
    standin_path.activate()
    from table_data import CASINO_TABLES, CURRENCY

    parser.add_argument("--casino", default=DEFAULT_CASINO,
                        help=f"casino name (default {DEFAULT_CASINO}; known: {', '.join(CASINO_TABLES)})")
    parser.add_argument("--table", help="roulette table (default: the casino's table)")
    parser.add_argument("--currency", default=CURRENCY, help=f"currency (default {CURRENCY})")


def add_money(parser: argparse.ArgumentParser, base_unit_help: str | None) -> None:
    """The money options; --base-unit too unless `base_unit_help` is None."""
    for option, default, what in [
            ("--balance", DEFAULT_BALANCE, "initial balance"),
            ("--goal", DEFAULT_GOAL, "profit at which a session or run stops with success"),
            ("--max-loss", DEFAULT_MAX_LOSS, "largest loss below the balance a stake may bring"),
            ("--base-unit", DEFAULT_BASE_UNIT, base_unit_help)][:4 if base_unit_help else 3]:
        parser.add_argument(option, type=amount, default=default, help=f"{what} (default {default})")


def add_seed(parser: argparse.ArgumentParser, what: str) -> None:
    standin_path.activate()
    from casino import DEFAULT_SEED

    parser.add_argument("--seed", type=seed, default=DEFAULT_SEED, help=f"{what} (default {DEFAULT_SEED})")


def add_play(parser: argparse.ArgumentParser, settings: bool = True) -> None:
    """How the strategy is played: the settings (unless `settings` is false), the chip
    placement answer, the host's timing."""
    group = parser.add_argument_group("the strategy as played")
    if settings:
        group.add_argument("--settings", metavar="FILE", type=pathlib.Path,
                           help="the strategy's settings file as the host saves it (the form's JSON; "
                                "default: the settings of `zizer session`)")
    group.add_argument("--placement", choices=tuple(PLACEMENTS), default="old-way",
                       help="what the host's optimize_bet_placement answers: \"Old way\" (chip "
                            "combinations) or a doubling plan (default old-way)")
    group.add_argument("--miss-rate", type=rate, default=0.0, metavar="P",
                       help="chance that a betting turn finds its window missed (default 0)")
    group.add_argument("--late-rate", type=rate, default=0.0, metavar="P",
                       help="chance that a result turn finds the result late (default 0)")


def eligible(base_unit, balance, goal, max_loss) -> bool:
    """Whether the optimal-base-unit operation considers a candidate unit: not above the
    goal, the balance and the loss limit (tested in that order)."""
    return base_unit <= goal and base_unit <= balance and base_unit <= max_loss


def table_of(args: argparse.Namespace) -> str:
    """The table the options name: `--table`, else the casino's."""
    standin_path.activate()
    from table_data import CASINO_TABLES

    return args.table or CASINO_TABLES[args.casino]


class OptionError(ValueError):
    """Options a command refuses before any work; the text is its one line."""


class OutputPath(type(pathlib.Path())):
    """A file named on the command line for a command to write."""


def output_path(text: str) -> OutputPath:
    """The argparse type of an option that names a file to write: `check` makes sure it
    can be written before the command starts its work."""
    return OutputPath(text)


def check_table(args: argparse.Namespace) -> None:
    """Refuses a casino or table the stand-in casino does not know: its figures would be
    some other table's."""
    standin_path.activate()
    from table_data import CASINO_TABLES, TABLES

    known = ", ".join(f"{casino} ({table})" for casino, table in CASINO_TABLES.items())
    if args.casino not in CASINO_TABLES:
        raise OptionError(f"the stand-in casino does not know the casino '{args.casino}'; "
                          f"it knows {known}")
    if args.table is not None and args.table not in TABLES:
        raise OptionError(f"the stand-in casino does not know the table '{args.table}'; "
                          f"it knows {', '.join(TABLES)}")


def check_output(option: str, path: pathlib.Path) -> None:
    """Refuses a file that cannot be written: a folder that does not exist or cannot be
    written (a trial file cannot be made there), or a name that is a folder or a file
    that cannot be written."""
    folder = path.parent
    refused = f"cannot write the {option} file '{path}'"
    if not folder.is_dir():
        raise OptionError(f"{refused}: there is no folder '{folder}'")
    if path.is_dir():
        raise OptionError(f"{refused}: it is a folder")
    if path.exists():
        if not os.access(path, os.W_OK):
            raise OptionError(f"{refused}: the file is not writable")
        return
    try:
        tempfile.TemporaryFile(dir=folder).close()
    except OSError as error:
        raise OptionError(f"{refused}: the folder '{folder}' is not writable ({error.strerror})") from None


def check(args: argparse.Namespace) -> None:
    """What every command checks before its work: the table, and every file to write."""
    if hasattr(args, "casino"):
        check_table(args)
    for name, value in vars(args).items():
        if isinstance(value, OutputPath):
            check_output("--" + name.replace("_", "-"), value)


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
