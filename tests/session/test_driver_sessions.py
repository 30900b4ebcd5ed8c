"""Whole sessions with the module's own recovery engines on the stand-in casino,
and the driver's books against the casino's own balance over many seeded sessions."""

import json
import random

import pytest
import Rotavex
import Trend_View

from session_log import BLACK, EVEN, HIGH, LOW, ODD, RED, SETTINGS, kinds, outcome

SESSIONS = 1000
TABLES = {
    # table: (casino, base units whose every wager the chips make exactly)
    "StakeUs Roulette": ("Stake_us", [0.01, 0.02, 0.05, 0.1, 0.13, 0.2]),
    "Immersive Roulette": ("BCGame", [0.1, 0.2, 0.3, 0.5, 1]),
    "French Roulette Gold": ("Coral", [0.1, 0.2, 0.4, 1]),
}
LABELS = [f"Street #{n}" for n in range(1, 13)]
FIVE_DS_OPTIONS = ["DIZ Five Double Streets GP", "DIZ Five Double Streets Slut",
                   "DIZ Five Double Streets Plague"]


def full_settings(rng):
    """The whole form, drawn at random. The five-double-street engine plays the regular
    setup on streets 1 and 6, whose every selection carries the five units it books (its
    own booking differences are pinned with the engine)."""
    first, after = rng.sample(LABELS, 3), rng.sample(LABELS, 3)
    data = {
        "option_menu_first_street_OV": first[0], "option_menu_second_street_OV": first[1],
        "option_menu_third_street_OV": first[2], "prog_streets_OV": rng.choice([1, 2, "3"]),
        "option_menu_first_street_after_change_OV": after[0],
        "option_menu_second_street_after_change_OV": after[1],
        "option_menu_third_street_after_change_OV": after[2],
        "9s_option_menu_mode_OV": rng.choice(["Conservative", "Agressive"]),
        "option_menu_five_ds_OV": rng.choice(FIVE_DS_OPTIONS),
        "option_menu_gp_setup_OV": "Regular Setup",
        "option_menu_gp_first_street_OV": "Street #1", "option_menu_gp_second_street_OV": "Street #6",
        "5DS_option_menu_mode_OV": rng.choice(["Conservative", "Agressive"]),
        "nb_hits_5DS_OV": rng.randint(1, 5), "nb_hits_9s_OV": str(rng.randint(1, 5)),
        "color_bet_container_OV": rng.choice([RED, BLACK]),
        "parity_bet_container_OV": rng.choice([EVEN, ODD]),
        "range_bet_container_OV": rng.choice([LOW, HIGH]),
    }
    for k in range(1, 10):
        data[f"9s_prog_{k}_OV"] = rng.choice([2, 3])
        data[f"5DS_prog_{k}_OV"] = rng.choice([2, "3"])
    return data


@pytest.fixture
def doubled_numbers(host, monkeypatch):
    """Records, for every spin, what a number covered by both wheel sections earned at
    the table beyond the one win the driver books for it: [(spin, extra), ...]."""
    extras = []
    close = Rotavex.bet_time_closed

    def closing(casino, table):
        layout = host.layout
        answer = close(casino, table)
        numbers = {spot: stake for spot, stake in layout.items() if spot.startswith("number ")}
        if answer and numbers and len(numbers) < 10:
            stake = numbers.get(f"number {host.history[0]}", 0)
            single = min(numbers.values())
            if stake > single:
                extras.append((host.round - 1, 36 * (stake - single)))
        return answer

    monkeypatch.setattr(Rotavex, "bet_time_closed", closing)
    return extras


def test_the_books_match_the_casino_over_many_sessions(host, play, settings_path,
                                                       doubled_numbers, monkeypatch):
    rng = random.Random(20261222)
    spins = recovered = checked = 0
    # Every graph update between spins (nothing on the layout) shows the latest tracked
    # balance, the driver's or an engine's: (tracked, the casino's, what the doubly
    # covered numbers have paid so far).
    points = []
    update = Trend_View.TrendView.update_graph

    def updating(self, label, xs, ys, stake):
        if not host.layout:
            points.append((ys[-1], host.balance, sum(gain for _, gain in doubled_numbers)))
        update(self, label, xs, ys, stake)

    monkeypatch.setattr(Trend_View.TrendView, "update_graph", updating)
    for seed in range(SESSIONS):
        table = rng.choice(sorted(TABLES))
        casino, units = TABLES[table]
        base_unit = rng.choice(units)
        initial = rng.choice([200, 500.0, 1000])
        goal, max_loss = round(base_unit * rng.randint(10, 100), 2), round(
            base_unit * rng.randint(50, 400), 2)
        settings_path.write_text(json.dumps(full_settings(rng)))
        host.reset(seed=seed, balance=initial, max_calls=200_000)
        doubled_numbers.clear()
        points.clear()
        play(casino, table, base_unit=base_unit, initial_balance=initial, goal=goal,
             max_loss=max_loss, live=True)
        for tracked, casino_balance, paid_twice in points:
            assert casino_balance == pytest.approx(tracked + paid_twice, abs=1e-6), seed
        checked += len(points)
        result, balance = outcome(host)
        # The table pays a number that both wheel sections cover twice, while the
        # driver books one win for it: the second section is shifted by raw wheel
        # positions, so across the seam between positions 36 and 0 it can still
        # overlap the first.
        extra = sum(gain for _, gain in doubled_numbers)
        assert host.balance == pytest.approx(float(balance) + float(extra), abs=1e-6), seed
        assert result == ("Won" if balance >= initial + goal else "Lost")
        spins += len(host.settled)
        recovered += bool(host.calls("click_on_six") or host.calls("click_on_triple"))
    # the sessions played, and most of them through a recovery
    assert spins > 10 * SESSIONS and recovered > SESSIONS / 2 and checked > spins


def test_a_number_covered_by_both_sections_is_paid_twice_and_booked_once(
        host, engines, play, settings, doubled_numbers):
    settings(color_bet_container_OV=RED, parity_bet_container_OV=EVEN,
             range_bet_container_OV=HIGH)
    # 32 wins all three chances; the table showed 26 before it. The sections around
    # 32 and 26 share three numbers, so the second moves forward by three positions,
    # past the end of the wheel, to 15, whose section still holds 0, 32, 15 and 19.
    host.reset(results=[32, 32, 0], history=[26] * 13)
    play()
    assert kinds(host) == ["grind", "sections", "grind", "DIZ_Nine_Streets"]
    assert [c.args[2] for c in host.calls("click_on_the_wheel")] == [32, 15] * 2  # a 2 and a 1
    assert outcome(host) == ("Lost", 1000 + 30 + 78 - 30)
    assert doubled_numbers == [(2, 108)]
    assert host.balance == 1000 + 30 + 78 - 30 + 108


def table_play(host):
    """The kinds of spot clicked, in order, runs of one kind taken once."""
    kinds_of = {"click_on_six": "double streets", "click_on_triple": "streets",
                "click_on_twelve": "dozens", "click_on_the_wheel": "sections",
                **{f"click_on_{chance}": "grind" for chance in (
                    "red", "black", "odd", "even", "first_half", "second_half")}}
    played = []
    for name in host.log.names():
        kind = kinds_of.get(name)
        if kind and (not played or played[-1] != kind):
            played.append(kind)
    return played


@pytest.mark.parametrize("casino", ["BCGame", "Stake_us", "Coral"])
@pytest.mark.parametrize("loss, recovery", [(2, "double streets"), (20, "streets")])
def test_after_a_recovery_by_an_engine_the_grind_goes_on(host, play, settings_path, casino,
                                                         loss, recovery):
    data = {**full_settings(random.Random(casino)), **SETTINGS}  # Red, Odd, Low
    settings_path.write_text(json.dumps(data))
    # 2 wins only the low half (ten units lost), 20 nothing (thirty units lost)
    host.reset(seed=7, results=[loss], max_calls=100_000)
    play(casino, goal=40, max_loss=400, live=True)
    played = table_play(host)
    assert played[:3] == ["grind", recovery, "grind"]
    result, balance = outcome(host)
    assert result == ("Won" if balance >= 1040 else "Lost")
    (graph,) = host.graphs
    assert graph.updates[-1].xs == host.saved_balances[0]
    assert graph.updates[-1].ys == host.saved_balances[1]
    assert host.balance == pytest.approx(balance)
