"""The options the commands share: the table, the money, the seed, and how the strategy
is played (its settings file, the chip placement answer, the host's timing).

A session and a backtest that take the same options play the same sessions: session i
of `zizer backtest --seed S` is `zizer session --seed S+i`.
"""

import argparse
import os
import pathlib
import tempfile

from zizer_cli.common import standin_path
from zizer_cli.common.types import OutputPath, amount, rate, seed

DEFAULT_CASINO = "BCGame"
DEFAULT_BALANCE = 1000
DEFAULT_GOAL = 100
DEFAULT_MAX_LOSS = 500
DEFAULT_BASE_UNIT = 1
PLACEMENTS = {"old-way": "Old way", "plan": "plan"}  # option: the stand-in's answer


def cores() -> int:
    """The cores this process may run on (what --threads means by every core)."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:  # not on every platform
        return os.cpu_count() or 1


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
