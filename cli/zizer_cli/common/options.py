"""The options the commands share: the table, the money, the seed, how the strategy is
played (its settings file, the chip placement answer, the host's timing, the sessions'
spin limit), and the --threads, --progress, --plot and --json of the commands that take
them; the checks of them all before a command's work.

A session and a backtest that take the same options play the same sessions: session i
of `zizer backtest --seed S` is `zizer session --seed S+i`.
"""

import argparse
import json
import os
import pathlib
import tempfile

from zizer_cli import native
from zizer_cli.common import extras, money, progress, settings, standin_path, types
from zizer_cli.common.errors import CommandError
from zizer_cli.common.types import SEEDS, SEEDS_TEXT, DrawnPath, OutputPath, SettingsPath, plot_path, seed

DEFAULT_CASINO = "BCGame"
DEFAULT_BALANCE = 1000
DEFAULT_GOAL = 100
DEFAULT_MAX_LOSS = 500
DEFAULT_BASE_UNIT = 1
THREADS_PER_CORE = 4  # --threads at the most, per core: more only wait for each other
# The options that count what is played at table seeds SEED, SEED + 1, ...: sessions, or
# runs of sessions each (the option that counts a run's sessions).
SEEDED = {"sessions": None, "play": None, "campaigns": "sessions_per_campaign"}


def placement_answer(placement: str) -> str:
    """What the stand-in host's optimize_bet_placement answers for a --placement name (one
    of native.PLACEMENTS, in the same order as the stand-in's answers)."""
    standin_path.activate()
    from casino import OLD_WAY, PLAN

    return dict(zip(native.PLACEMENTS, (OLD_WAY, PLAN)))[placement]


def cores() -> int:
    """The cores this process may run on (what --threads means by every core)."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:  # not on every platform
        return os.cpu_count() or 1


def max_threads() -> int:
    """The most threads --threads may ask for on this machine."""
    return THREADS_PER_CORE * cores()


def _table_data():
    """The stand-in casino's tables (its module `table_data`)."""
    standin_path.activate()
    import table_data

    return table_data


def add_command(subparsers: argparse._SubParsersAction, name: str, help: str, doc: str, run,
            **defaults) -> argparse.ArgumentParser:
    """The subcommand `name`, which `run` runs: its description is the second paragraph
    of `doc` (its module's text); `defaults` are further defaults of its namespace
    (`needs`, `checks`: see `check`)."""
    parser = subparsers.add_parser(name, help=help, description=doc.split("\n\n")[1].replace("\n", " "))
    parser.set_defaults(run=run, **defaults)
    return parser


def defaults(add_options) -> dict:
    """The defaults of the options that `add_options(parser)` declares, for a caller
    that has only the shared ones (the demo)."""
    parser = argparse.ArgumentParser()
    add_options(parser)
    return vars(parser.parse_args([]))


def add_table(parser: argparse.ArgumentParser) -> None:
    tables = _table_data()
    parser.add_argument("--casino", default=DEFAULT_CASINO,
                        help=f"casino name (default {DEFAULT_CASINO}; known: {', '.join(tables.CASINO_TABLES)})")
    parser.add_argument("--table", help="roulette table (default: the casino's table)")
    parser.add_argument("--currency", default=tables.CURRENCY,
                        help=f"currency (default {tables.CURRENCY}; known: {tables.CURRENCY})")


def add_money(parser: argparse.ArgumentParser, base_unit_help: str | None) -> None:
    """The money options; --base-unit too unless `base_unit_help` is None."""
    for option, default, what in [
            ("--balance", DEFAULT_BALANCE, "initial balance"),
            ("--goal", DEFAULT_GOAL, "profit at which a session or run stops with success"),
            ("--max-loss", DEFAULT_MAX_LOSS, "largest loss below the balance a stake may bring"),
            ("--base-unit", DEFAULT_BASE_UNIT, base_unit_help)][:4 if base_unit_help else 3]:
        parser.add_argument(option, type=money.amount, default=default,
                            help=f"{what} (default {default}; above 0, at most {money.LARGEST:,})")


def add_seed(parser: argparse.ArgumentParser, what: str) -> None:
    standin_path.activate()
    from casino import DEFAULT_SEED

    parser.add_argument("--seed", type=seed, default=DEFAULT_SEED, help=f"{what} (default {DEFAULT_SEED})")


def add_money_at_table(parser: argparse.ArgumentParser, base_unit: str | None, seed: str) -> None:
    """The table, the money (--base-unit with the help `base_unit`, unless it is None) and
    the seed with the help `seed`, in the order of every command's help but the session's."""
    add_table(parser)
    add_money(parser, base_unit)
    add_seed(parser, seed)


def add_play(parser: argparse.ArgumentParser, settings: bool = True) -> None:
    """How the strategy is played: the settings (unless `settings` is false), the chip
    placement answer, the host's timing."""
    group = parser.add_argument_group("the strategy as played")
    if settings:
        group.add_argument("--settings", metavar="FILE", type=types.settings_path,
                           help="the strategy's settings file as the host saves it (the form's JSON; "
                                "default: the settings of `zizer session`)")
    group.add_argument("--placement", choices=native.PLACEMENTS, default=native.PLACEMENTS[0],
                       help="what the host's optimize_bet_placement answers: \"Old way\" (chip "
                            "combinations) or a doubling plan (default old-way)")
    group.add_argument("--miss-rate", type=types.rate_below_one, default=0.0, metavar="P",
                       help="chance that a betting turn finds its window missed, below 1 (default 0)")
    group.add_argument("--late-rate", type=types.rate, default=0.0, metavar="P",
                       help="chance that a result turn finds the result late (default 0)")
    group.add_argument("--spin-limit", type=types.count(types.LARGEST_C_COUNT), default=native.DEFAULT_SPIN_LIMIT,
                       metavar="N", help="spins after which a session that has not ended is ended, "
                                         f"counted apart (default {native.DEFAULT_SPIN_LIMIT:,})")


def add_threads(group, what: str) -> None:
    """--threads: `what` they are for; None (the default) is every core."""
    group.add_argument("--threads", type=types.count(max_threads), default=None,
                       help=f"{what} (default: every core; at most {THREADS_PER_CORE} a core)")


def add_progress(group, what: str) -> None:
    """--progress: `what` the command draws on stderr (`progress.wanted` reads the choice)."""
    group.add_argument("--progress", choices=progress.CHOICES, default="auto",
                       help=f"{what} (auto: when stderr is a terminal)")


def add_plot(group, what: str) -> None:
    """--plot FILE.png: `what` the PNG shows; `check` asks for the plotting extra."""
    group.add_argument("--plot", metavar="FILE.png", type=plot_path, help=f"write a PNG: {what}")


def add_json(group) -> None:
    group.add_argument("--json", action="store_true", help="print one JSON object instead of the report")


# The options of the files a report names at its end, with what each holds.
WRITTEN = {"per_session": "Sessions", "per_campaign": "Campaigns", "plot": "Plot"}


def print_report(args: argparse.Namespace, figures: dict | None, lines: list[str]) -> int:
    """A command's report: with --json the one JSON object of `figures`, else its `lines`
    and a line for each file it wrote; the command's status (0)."""
    if getattr(args, "json", False):
        print(json.dumps(figures))
        return 0
    for line in lines:
        print(line)
    for option, what in WRITTEN.items():
        if getattr(args, option, None):
            print(f"{what} written to {getattr(args, option)}")
    return 0


def echoed_money(args: argparse.Namespace, table: str) -> dict:
    """The table and money options as a command's JSON echoes them (`add_money_at_table`)."""
    return {"casino": args.casino, "table": table, "currency": args.currency, "base_unit": args.base_unit,
            "balance": args.balance, "goal": args.goal, "max_loss": args.max_loss, "seed": args.seed}


def echoed_play(args: argparse.Namespace) -> dict:
    """The options of the play as a command's JSON echoes them (`add_play`)."""
    return {"placement": args.placement, "miss_rate": args.miss_rate, "late_rate": args.late_rate,
            "spin_limit": args.spin_limit}


def eligible(base_unit, balance, goal, max_loss) -> bool:
    """Whether the optimal-base-unit operation considers a candidate unit: not above the
    goal, the balance and the loss limit (tested in that order)."""
    return base_unit <= goal and base_unit <= balance and base_unit <= max_loss


def table_of(args: argparse.Namespace) -> str:
    """The table the options name: `--table`, else the casino's."""
    return args.table or _table_data().CASINO_TABLES[args.casino]


class OptionError(CommandError):
    """Options a command refuses before any work; the text is its one line."""


def check_table(args: argparse.Namespace) -> None:
    """Refuses a casino, table or currency the stand-in casino does not know: its figures
    would be some other table's; a currency it knows in other letters is named as it
    knows it."""
    tables = _table_data()
    known = ", ".join(f"{casino} ({table})" for casino, table in tables.CASINO_TABLES.items())
    if args.casino not in tables.CASINO_TABLES:
        raise OptionError(f"the stand-in casino does not know the casino '{args.casino}'; "
                          f"it knows {known}")
    if args.table is not None and args.table not in tables.TABLES:
        raise OptionError(f"the stand-in casino does not know the table '{args.table}'; "
                          f"it knows {', '.join(tables.TABLES)}")
    currencies = {tables.CURRENCY.casefold(): tables.CURRENCY}
    if args.currency.strip().casefold() not in currencies:
        raise OptionError(f"the stand-in casino does not know the currency '{args.currency}'; "
                          f"it knows {', '.join(currencies.values())}")
    args.currency = currencies[args.currency.strip().casefold()]


def check_seeds(seed: int, sessions: int, what: str, runs: str | None = None, each: int = 1) -> None:
    """Refuses sessions whose table seeds SEED to SEED + N - 1 would pass the last seed;
    `what` names them ("--sessions 2"). Played as runs of `each` sessions, `runs` names
    such a run ("campaign"), and the refusal says how many fit."""
    if sessions and seed + sessions > SEEDS:
        most = (SEEDS - seed) // each
        room = f"{most:,} session{'' if most == 1 else 's'}" if runs is None else \
            f"{most:,} {runs}{'' if most == 1 else 's'} of {each:,} sessions"
        raise OptionError(f"--seed {seed} with {what} would play table seeds past {SEEDS_TEXT}: at most "
                          f"{room} from that seed")


def check_seeded(args: argparse.Namespace) -> None:
    """Refuses the SEEDED options whose table seeds would pass the last seed."""
    for option, each in SEEDED.items():
        if not (hasattr(args, option) and hasattr(args, "seed")):
            continue
        count = getattr(args, option)
        if each is None:
            check_seeds(args.seed, count, f"--{option} {count:,}")
            continue
        per = getattr(args, each)
        check_seeds(args.seed, count * per, f"--{option} {count:,} and --{each.replace('_', '-')} {per:,} "
                    f"({count * per:,} sessions)", option.removesuffix("s"), per)


def check_settings(args: argparse.Namespace) -> None:
    """Refuses a settings file outside the form (`settings.load`) before any work."""
    for value in vars(args).values():
        if isinstance(value, SettingsPath):
            try:
                settings.load(value)
            except settings.SettingsError as error:
                raise OptionError(error) from None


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
    """What every command checks before its work, in this order (each option's value was
    checked by its type): the table and the currency, the table seeds of the sessions
    asked for, the command's own `checks` (functions of the options), every settings
    file, every file to write (no two options naming one), the modules of the extra that
    the command `needs` (its (module, purpose) pairs), and the plotting extra for every
    PNG file to draw. Raises OptionError and extras.MissingExtra."""
    if hasattr(args, "casino"):
        check_table(args)
    check_seeded(args)
    for own in getattr(args, "checks", ()):
        own(args)
    check_settings(args)
    written = {}  # the files to write, by their real path: the option that names each
    for name, value in vars(args).items():
        if isinstance(value, OutputPath):
            option = "--" + name.replace("_", "-")
            check_output(option, value)
            other = written.setdefault(os.path.realpath(value), option)
            if other != option:
                raise OptionError(f"{other} and {option} name the same file '{value}': the second would "
                                  "write over the first")
    command = f"zizer {args.command}"
    for module, purpose in getattr(args, "needs", ()):
        extras.require(command, purpose, module)
    for value in vars(args).values():
        if isinstance(value, DrawnPath):
            extras.require(command, value.purpose)
