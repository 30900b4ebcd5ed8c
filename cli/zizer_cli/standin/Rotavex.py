"""Stand-in for the host's main module: a simulated single-zero roulette table.

Usage (tests get this from the `host` and `clock` fixtures of tests/conftest.py):

    import Rotavex
    host = Rotavex.reset(results=[17, 0, 5], la_partage=["French Roulette Gold"],
                         balance=100, plan="plan")
    monkeypatch.setattr(Zizer_By_Ovellio, "time", host.clock)   # no real pauses
    ... run the strategy ...
    host.calls("click_on_six")         # [Call(module, name, args, kwargs), ...]
    host.balance                       # the casino's own balance, from the chips placed

reset(**options), the same as host.reset, returns `host` (always the same object)
in a fresh state:
    results=[...]       wheel results of the next spins, in order; then seeded draws.
                        Any value may be scripted: one that is not 0..36 wins nothing.
    seed=DEFAULT_SEED   seeds the table's draws and Lotmark.spin_wheel.
    history=None        results the table shows before the first spin, LATEST FIRST
                        (result_check(k) = history[k-1]); default: 13 seeded draws.
    la_partage=("French Roulette Gold",)   la_partage_tables(); a zero there returns
                        half of every even-money stake.
    max_bets=None       one list for every table (0 straight-up, 3 street, 4 double
                        street); default: per table, see table_data.py.
    base_units=None     one ordered list of chip values for every table and currency;
                        default: per table ("StakeUs Roulette" has chips below 0.1).
    plan="Old way"      optimize_bet_placement answers "Old way"; "plan": a pair
                        (bets, doubles), one chip doubled k times when the unit
                        amount / n is chip * 2**k, else chips one by one; or a callable
                        (casino, table, currency, n, amount, version) whose answer is
                        returned as it is.
    light_rounds=0      is_light answers True that many times, then False.
    screen=(1920, 1080) pyautogui.size().
    balance=1000        the casino balance.
    max_calls=None      after that many logged calls the next one raises
                        CallBudgetExceeded (so that nothing can loop for ever).
    can_I_bet_answers=[...], bet_time_closed_answers=[...]   truth values used one per
                        call while they last: False answers False and changes nothing
                        (a skipped turn), True behaves as usual.
    start_time, time_limit   the virtual clock's start and the virtual seconds after
                        which a sleep raises VirtualTimeLimit.
    spin_limit=0        the spins after which bet_time_closed raises zizer_cli.native.SpinLimitReached
                        (the backtest's spin limit; 0: none).
    keep_log=True       False: the log keeps no call and each graph only its latest
                        update, with the strategy's own lists (a long session stays small).
    lotmark_results=None, lotmark_log=False   scripted Lotmark.spin_wheel results (then
                        seeded draws); log its calls (off: it must stay fast).

Tables: CASINO_TABLES maps the casinos the strategy knows to a table ("Stake_us":
"StakeUs Roulette" with chips below 0.1, "BCGame": "Immersive Roulette", "Coral":
"French Roulette Gold", the La Partage table); CURRENCY is "USD". Other table names
get default chips and maxima; the currency does not change the chips.

Rounds: can_I_bet is True while a round is open (always, unless scripted);
bet_time_closed closes betting, spins, settles the layout, puts the result in front
of the history, opens the next round and answers True. So the result turn of a pass
settles the wager of the same pass, and result_check(1) is the result just settled.
Chips: click_at_base_unit selects a chip the table has; each click_on_* places it
and takes its value off the balance; click_at_repeat places the last settled spin's
bets again; click_at_double doubles the layout. Payouts: number 35, street 11,
double street 5, dozen 2, even chances 1 to 1.

Log: every call of Rotavex, pyautogui, Trend_View and the clock ("time": "sleep",
"time"), in order: host.log.entries, host.calls(name, module), host.log.names().
The pointer move is logged as "mouse_controller.position". Lotmark logs only with
lotmark_log=True.
Views: host.balance (float; exact_balance: Fraction), host.layout, host.history
(latest first), host.round, host.settled (Settlement per spin), host.selected_chip,
host.graphs (TrendView windows), host.saved_balances, host.saved_data, host.emails,
host.muted, host.section_length, host.pointer, host.clock (elapsed, sleeps()).
"""

from calllog import Call, CallBudgetExceeded
from casino import DEFAULT_SEED, HOST as host, OLD_WAY, PLAN, Settlement
from clock import VirtualTimeLimit
from table_data import CASINO_TABLES, CURRENCY
import Lotmark  # noqa: F401  (its draws follow every reset)

# Puts the stand-in host in a fresh state (options above) and returns `host`.
reset = host.reset


class _MouseController:
    """`position = (x, y)` moves the pointer; the move is logged."""

    @property
    def position(self):
        return host.pointer

    @position.setter
    def position(self, value):
        host.move_pointer(value)


mouse_controller = _MouseController()

# Table state.
can_I_bet = host.can_I_bet
bet_time_closed = host.bet_time_closed
result_check = host.result_check
is_light = host.is_light
max_bets = host.max_bets
la_partage_tables = host.la_partage_tables
get_base_units = host.get_base_units
wheel_sections = host.wheel_sections

# Chip plans.
find_best_combination = host.find_best_combination
optimize_bet_placement = host.optimize_bet_placement

# Chips on the layout.
click_at_base_unit = host.click_at_base_unit
click_on_red = host.click_on_red
click_on_black = host.click_on_black
click_on_odd = host.click_on_odd
click_on_even = host.click_on_even
click_on_first_half = host.click_on_first_half
click_on_second_half = host.click_on_second_half
click_on_twelve = host.click_on_twelve
click_on_six = host.click_on_six
click_on_triple = host.click_on_triple
click_on_the_wheel = host.click_on_the_wheel
click_at_repeat = host.click_at_repeat
click_at_double = host.click_at_double

# Screen, sound and records.
click_at = host.click_at
mute = host.mute
speak_message = host.speak_message
adjust_length_section = host.adjust_length_section
format_time = host.format_time
save_balance = host.save_balance
save_data = host.save_data
send_email = host.send_email

