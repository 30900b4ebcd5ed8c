"""One session through the strategy module at a seeded table of the stand-in casino, on
its virtual clock, from a settings file in a temporary APPDATA, with a line per spin:
the spin's number, the step of the wager (read from the table's spots), the wager, the
result and the casino's balance."""

import contextlib
import os
import pathlib
import tempfile

from zizer_cli import native
from zizer_cli.common import options, standin_path
from zizer_cli.common.settings import settings_text

TO_ADDR = "player@example.com"
VERSION = "zizer-cli"

EVEN_CHANCES = {"red": "red", "black": "black", "odd": "odd", "even": "even",
                "first_half": "1-18", "second_half": "19-36"}
STEP_OF_SPOT = {"dozen": 2, "number": 3, "six": 4, "triple": 5}
SPOT_NAMES = {"dozen": "dozens", "number": "numbers", "six": "double streets",
              "triple": "streets"}


def describe(layout: dict) -> tuple[str, str]:
    """The step and the wager of the chips on the layout."""
    if not layout:
        return "-", "no wager"
    numbered = {}  # kind: indexes, in placement order
    for spot in layout:
        if spot not in EVEN_CHANCES:
            kind, index = spot.split()
            numbered.setdefault(kind, []).append(index)
    step = max((STEP_OF_SPOT[kind] for kind in numbered), default=1)
    parts = [" ".join(EVEN_CHANCES[spot] for spot in layout if spot in EVEN_CHANCES)]
    parts += [f"{SPOT_NAMES[kind]} {' '.join(indexes)}" for kind, indexes in numbered.items()]
    return str(step), f"{', '.join(p for p in parts if p)} ({sum(layout.values()):.2f})"


@contextlib.contextmanager
def settings_folder(text: str):
    """APPDATA pointing at a temporary folder whose settings file holds `text`."""
    saved = os.environ.get("APPDATA")
    with tempfile.TemporaryDirectory(prefix="zizer-session-") as folder:
        path = pathlib.Path(folder) / "Ovellio_Roulette"
        path.mkdir()
        (path / "form_data.txt").write_text(text)
        os.environ["APPDATA"] = folder
        try:
            yield
        finally:
            if saved is None:
                os.environ.pop("APPDATA", None)
            else:
                os.environ["APPDATA"] = saved


@contextlib.contextmanager
def spin_lines(rotavex, host, out):
    """Prints a line for every spin the table settles."""
    close = rotavex.bet_time_closed

    def closing(casino, table):
        layout = host.layout
        answer = close(casino, table)
        if answer and out is not None:
            step, wager = describe(layout)
            print(f"{host.round - 1:5d}  step {step}  {wager:<50}  result {host.history[0]:2d}"
                  f"  balance {host.balance:9.2f}", file=out)
        return answer

    rotavex.bet_time_closed = closing
    try:
        yield
    finally:
        rotavex.bet_time_closed = close


def play(casino, table, currency, seed, base_unit, balance, goal, max_loss, *, settings=None,
         placement=native.PLACEMENTS[0], miss_rate=0.0, late_rate=0.0, spin_limit=native.DEFAULT_SPIN_LIMIT,
         la_partage=None, live_stats=True, out=None, keep_log=True):
    """Plays one session through the strategy module at the stand-in casino's table seeded
    `seed` and returns the host. `settings`: the settings file's text (default: the form);
    `la_partage`: the La Partage tables (default: the casino's); `keep_log`: the host's
    log of every call (off, a long session stays small). A line per spin goes to `out`
    when given. Errors of the session propagate; one that reaches `spin_limit` spins ends
    with native.SpinLimitReached."""
    standin_path.activate()
    import Rotavex
    import Zizer_By_Ovellio
    from table_data import LA_PARTAGE_TABLES

    host = Rotavex.reset(seed=seed, balance=balance, plan=options.placement_answer(placement),
                         miss_rate=miss_rate, late_rate=late_rate, spin_limit=spin_limit,
                         la_partage=LA_PARTAGE_TABLES if la_partage is None else la_partage,
                         keep_log=keep_log)
    bound_time = Zizer_By_Ovellio.time
    Zizer_By_Ovellio.time = host.clock
    try:
        with settings_folder(settings_text(None) if settings is None else settings), \
                spin_lines(Rotavex, host, out):
            Zizer_By_Ovellio.Zizer_By_Ovellio_Strategy(
                casino, table, currency, base_unit, balance, goal, max_loss, 0, TO_ADDR,
                VERSION, live_stats)
    finally:
        Zizer_By_Ovellio.time = bound_time
    return host
