"""The simulated casino behind the stand-in host modules: one roulette table in rounds.

A round is open for bets until `bet_time_closed` closes it: the wheel turns, the
chips on the layout are settled, the result joins the history and the next round
opens at once. Stakes leave the casino balance when a chip is placed; payouts
come back at settlement. The table itself, with its wheel (random.Random(seed)),
its rules and its exact books, is the simulated casino's (`zizer_cli.native`), the
same table the backtest plays at; this host adds the host's side: the call log,
the virtual clock, the graphs, the records and the scripted answers. The views
are floats (`exact_balance` is exact).
"""

from collections import deque
from fractions import Fraction
import functools
import operator
from typing import NamedTuple

from calllog import CallLog
from clock import VirtualClock
import roulette
import table_data
from zizer_cli import native

DEFAULT_SEED = 20240601
START_TIME = native.START_TIME  # the virtual wall clock at reset, in seconds (the casino's)
HISTORY_LENGTH = native.SHOWN_RESULTS  # results a table shows; drawn at reset by default
MAX_SEED = 2**64 - 1
OLD_WAY = "Old way"
PLAN = "plan"


class Settlement(NamedTuple):
    round: int       # 1 for the first spin after reset
    result: object   # the wheel result, as result_check answers it
    staked: float    # the chips on the layout when betting closed
    paid: float      # what came back (stakes of winning spots included)


class Email(NamedTuple):
    casino: str
    table: str
    to_addr: str
    result: object
    currency: str
    base_unit: object
    initial_balance: object
    balance: object
    goal: object
    total_time: str
    strategy: str
    from_addr: str


class Size(NamedTuple):
    width: int
    height: int


def host_call(module="Rotavex"):
    """Records every call of the method in the host's log before running it."""
    def wrap(method):
        @functools.wraps(method)
        def call(self, *args, **kwargs):
            self.log.record(module, method.__name__, args, kwargs)
            return method(self, *args, **kwargs)
        return call
    return wrap


def _even_chance_click(field):
    spot = native.even_chance_spot(roulette.EVEN_CHANCES.index(field))

    def click(self, casino, table):
        self._table.place(spot)
    click.__name__ = click.__qualname__ = f"click_on_{field}"
    click.__doc__ = f"Places the selected chip on {field}."
    return host_call()(click)


def _as_list(values, what):
    if isinstance(values, (str, bytes)):
        raise TypeError(f"{what} must be a list, got {values!r}")
    return list(values)


class Casino:
    def __init__(self):
        self.log = CallLog()
        self.clock = VirtualClock(self.log, START_TIME)
        self.graphs = []  # the Trend_View.TrendView windows, in creation order
        self._reset_hooks = []
        self.reset()

    def reset(self, *, results=None, seed=DEFAULT_SEED, history=None,
              la_partage=table_data.LA_PARTAGE_TABLES, max_bets=None, base_units=None,
              plan=OLD_WAY, light_rounds=0, screen=(1920, 1080), balance=1000,
              max_calls=None, can_I_bet_answers=None, bet_time_closed_answers=None,
              start_time=START_TIME, time_limit=None, lotmark_results=None, lotmark_log=False,
              miss_rate=0.0, late_rate=0.0, spin_limit=0, keep_log=True):
        """Starts afresh: empty log, new round 1, balance and answers as given.

        The log, the clock and this object stay the same objects across resets.
        The wheel simulation (Lotmark) is reseeded with `seed` too.
        """
        if not (plan in (OLD_WAY, PLAN) or callable(plan)):
            raise ValueError(f"plan must be {OLD_WAY!r}, {PLAN!r} or a callable, got {plan!r}")
        seed = operator.index(seed)
        if not 0 <= seed <= MAX_SEED:
            raise ValueError(f"seed must be 0 to 2**64 - 1, got {seed!r}")
        self._table = native.Table(seed, miss_rate, late_rate, spin_limit)
        self._start_balance = roulette.money(balance)  # the table keeps what moved since
        self._screen = Size(*screen)
        self._light_left = operator.index(light_rounds)
        self.log.entries.clear()
        self.log.max_calls = max_calls
        self.log.keeping = keep_log
        self.clock.restart(start_time, time_limit)
        self.graphs.clear()
        self._shown = []  # the values shown that are no wheel number; code 37 + i is the i-th
        if history is not None:
            self._table.show_history([self._code(r) for r in _as_list(history, "history")])
        if results is not None:
            self._table.queue_results([self._code(r) for r in _as_list(results, "results")])
        self._la_partage = _as_list(la_partage, "la_partage")
        self._max_bets = None if max_bets is None else _as_list(max_bets, "max_bets")
        self._base_units = None if base_units is None else _as_list(base_units, "base_units")
        self._plan = plan
        self._can_bet_answers = deque(can_I_bet_answers or ())
        self._closed_answers = deque(bet_time_closed_answers or ())
        self._chip = None    # the selected chip, as the host passed it
        self.settled: list[Settlement] = []
        self.saved_balances, self.saved_data, self.emails = [], [], []
        self.muted = False
        self.section_length = None
        self.pointer = None
        self._wheel_simulation = (seed, lotmark_results, lotmark_log)
        for hook in self._reset_hooks:
            hook(*self._wheel_simulation)
        return self

    def on_reset(self, hook):
        """Calls hook(seed, lotmark_results, lotmark_log) now and after every reset."""
        self._reset_hooks.append(hook)
        hook(*self._wheel_simulation)

    # Views for tests.

    @property
    def balance(self):
        return float(self.exact_balance)

    @property
    def exact_balance(self):
        return self._start_balance + Fraction(self._table.balance, roulette.TICKS)

    @property
    def history(self):
        """Past results, latest first."""
        return [self._value(code) for code in self._table.history()]

    @property
    def layout(self):
        """Chips on the layout this round: {"red": 1.0, "six 3": 0.2, "number 17": 0.1, ...}."""
        return {spot: roulette.view(stake) for spot, stake in self._table.layout()}

    @property
    def round(self):
        """The round now open: 1 before the first spin after reset."""
        return self._table.round

    @property
    def selected_chip(self):
        return self._chip

    def calls(self, name=None, module=None):
        return self.log.calls(name, module)

    # Table state.

    @host_call()
    def can_I_bet(self, casino, table):
        """True while the round is open for bets (a scripted answer comes first)."""
        if self._can_bet_answers:
            return bool(self._can_bet_answers.popleft())
        return self._table.can_I_bet()

    @host_call()
    def bet_time_closed(self, casino, table):
        """Closes betting, spins, settles, opens the next round and answers True; False
        when the result is late (then the next call settles). Scripted False: nothing."""
        if self._closed_answers and not self._closed_answers.popleft():
            return False
        if not self._table.bet_time_closed(table in self._la_partage):
            return False
        number, result, staked, paid = self._table.last_settlement
        self.settled.append(Settlement(number, self._value(result), roulette.view(staked),
                                       roulette.view(paid)))
        return True

    @host_call()
    def result_check(self, casino, table, k):
        """The result k spins back, 1 = latest, k from 1 to 13."""
        return self._value(self._table.result(roulette.whole(k, 1, HISTORY_LENGTH,
                                                             "history position")))

    @host_call()
    def is_light(self, casino, table):
        if self._light_left > 0:
            self._light_left -= 1
            return True
        return False

    @host_call()
    def max_bets(self, casino, table):
        return list(self._table_data(table)[1] if self._max_bets is None else self._max_bets)

    @host_call()
    def la_partage_tables(self):
        return list(self._la_partage)

    @host_call()
    def get_base_units(self, casino, table, currency):
        return self._chips(table)

    @host_call()
    def wheel_sections(self, number, length):
        return roulette.wheel_sections(number, length)

    # Chip plans.

    @host_call()
    def find_best_combination(self, casino, table, currency, amount, version):
        """{chip: count}, largest chip first, making up `amount` on one spot."""
        return dict(roulette.greedy_chips(amount, self._chips(table)))

    @host_call()
    def optimize_bet_placement(self, casino, table, currency, n, amount, version):
        """ "Old way", or the plan (bets, doubles) that puts amount / n on each of n spots."""
        if callable(self._plan):
            return self._plan(casino, table, currency, n, amount, version)
        if self._plan == OLD_WAY:
            return OLD_WAY
        spots = roulette.whole(n, 1, native.WHEEL_SIZE, "number of spots")
        return roulette.doubling_plan(roulette.money(amount) / spots, self._chips(table))

    # Chips on the layout.

    @host_call()
    def click_at_base_unit(self, casino, table, currency, chip, balance, initial_balance,
                           version):
        """Selects the chip of that value; the table must have it."""
        value = roulette.money(chip)
        if value not in {roulette.money(c) for c in self._chips(table)}:
            raise ValueError(f"{table!r} has no chip of {chip!r}")
        self._table.select_chip(roulette.ticks(chip))
        self._chip = chip

    click_on_red = _even_chance_click("red")
    click_on_black = _even_chance_click("black")
    click_on_odd = _even_chance_click("odd")
    click_on_even = _even_chance_click("even")
    click_on_first_half = _even_chance_click("first_half")
    click_on_second_half = _even_chance_click("second_half")

    @host_call()
    def click_on_twelve(self, casino, table, dozen):
        self._table.place(roulette.spot("dozen", dozen))

    @host_call()
    def click_on_six(self, casino, table, double_street):
        self._table.place(roulette.spot("six", double_street))

    @host_call()
    def click_on_triple(self, casino, table, street):
        self._table.place(roulette.spot("triple", street))

    @host_call()
    def click_on_the_wheel(self, casino, table, number):
        """One chip on each number of the 5-number section centred on `number`."""
        for n in roulette.wheel_sections(number, 5):
            self._table.place(roulette.spot("number", n))

    @host_call()
    def click_at_repeat(self, casino, table, initial_balance, version):
        """Places the bets of the last settled spin again."""
        self._table.repeat()

    @host_call()
    def click_at_double(self, casino, table, initial_balance, version):
        """Doubles every chip on the layout."""
        self._table.double_up()

    # Screen, sound and records.

    @host_call()
    def click_at(self, x, y):
        pass

    def move_pointer(self, position):
        self.log.record("Rotavex", "mouse_controller.position", (position,))
        self.pointer = position

    @host_call("pyautogui")
    def size(self):
        return self._screen

    @host_call()
    def mute(self, casino, table):
        self.muted = True

    @host_call()
    def speak_message(self):
        pass

    @host_call()
    def adjust_length_section(self, casino, table, length):
        self.section_length = length

    @host_call()
    def format_time(self, seconds):
        """Whole seconds as "HH:MM:SS"."""
        total = operator.index(seconds)
        if total < 0:
            raise ValueError(f"a duration cannot be negative: {seconds!r}")
        return f"{total // 3600:02d}:{total // 60 % 60:02d}:{total % 60:02d}"

    @host_call()
    def save_balance(self, values):
        self.saved_balances.append(list(values))

    @host_call()
    def save_data(self, record):
        self.saved_data.append(list(record))

    @host_call()
    def send_email(self, casino, table, to_addr, result, currency, base_unit, initial_balance,
                   balance, goal, total_time, strategy, *, from_addr):
        """Keeps the e-mail in `emails`; nothing is sent."""
        self.emails.append(Email(casino, table, to_addr, result, currency, base_unit,
                                 initial_balance, balance, goal, total_time, strategy, from_addr))

    # Internals.

    def _table_data(self, table):
        known = table_data.TABLES.get(table) if isinstance(table, str) else None
        return known or table_data.DEFAULT_TABLE

    def _chips(self, table):
        return list(self._table_data(table)[0] if self._base_units is None else self._base_units)

    def _code(self, result):
        """The table's code of a result: the number itself, or 37 on for other values."""
        if type(result) is int and 0 <= result <= 36:
            return result
        self._shown.append(result)
        return 36 + len(self._shown)

    def _value(self, code):
        return code if code <= 36 else self._shown[code - 37]


HOST = Casino()
