"""The strategy's books against the casino's over many drawn backtests: the tracked balance
equals the casino's at every graph point and at the end of every session, but for the
differences the strategy's rules keep knowingly, each counted by name; none unexplained."""

import collections
import os
import random

import pytest

from draws import form, play
from zizer_cli import native
from zizer_cli.common.settings import FORM

SEED = 20261224
BACKTESTS = int(os.environ.get("ZIZER_BOOKS_BACKTESTS", 500))
SESSIONS = 200  # per backtest
NAMED = ("wheel_section_seam", "five_double_street_units", "la_partage_half_refund")


def test_the_books_match_the_casino_but_for_the_named_differences():
    rng = random.Random(SEED)
    differ, sessions, spins, errors = collections.Counter(), 0, 0, 0
    for _ in range(BACKTESTS):
        result = native.backtest(form(rng), currency="USD", sessions=SESSIONS,
                                 seed=rng.randrange(2**64 - SESSIONS), **play(rng))
        differ.update(result["books_differ"])
        sessions += result["sessions"]
        spins += result["spins"]["total"]
        errors += result["errors"]
    print(f"\n{sessions:,} sessions, {spins:,} spins, {errors:,} ended by a refused setting; "
          f"sessions whose books differed: {dict(differ)}")
    assert sessions == BACKTESTS * SESSIONS and spins > 20 * sessions
    assert errors < sessions / 10
    assert differ["unexplained"] == 0
    if BACKTESTS >= 500:  # enough drawn tables and settings for every named kind
        assert all(differ[name] > 0 for name in NAMED)


@pytest.mark.parametrize("threads", [1, 3])
def test_a_backtest_is_the_same_whatever_the_thread_count(threads):
    rng = random.Random(SEED + 1)
    settings, money = form(rng, faults=0), play(rng)
    runs = [native.backtest(settings, currency="USD", sessions=300, seed=99, threads=t, rows=True,
                            **money) for t in (threads, 2)]
    for run in runs:
        run.pop("threads")
    assert runs[0] == runs[1]


@pytest.mark.parametrize("colour", ["Zizer By Ovellio Red", "Zizer By Ovellio Black", "Purple", "", None])
def test_a_colour_text_outside_the_form_is_clicked_and_settled_alike(colour):
    # Any text but the black one clicks red and counts red; a setting that counted the
    # other colour would leave nearly every session's books unexplained.
    settings = {**FORM, "color_bet_container_OV": colour}
    result = native.backtest(settings, "BCGame", "Immersive Roulette", "USD", 1, 1000, 100, 500,
                             sessions=2000, threads=2)
    assert result["errors"] == 0 and result["books_differ"]["unexplained"] == 0
    same_as = "Zizer By Ovellio Black" if colour == "Zizer By Ovellio Black" else "Zizer By Ovellio Red"
    assert result["won"] == native.backtest({**FORM, "color_bet_container_OV": same_as}, "BCGame",
                                            "Immersive Roulette", "USD", 1, 1000, 100, 500,
                                            sessions=2000, threads=2)["won"]
