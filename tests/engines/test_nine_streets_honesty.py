"""The nine-street engine's tracked balance against the stand-in casino's own,
over many seeded recoveries, for both answers of optimize_bet_placement.

The chip values and units are chosen so that every wager can be made exactly
(units in multiples of the smallest chip). The engine books nine units per
spin, pays twelve on a hit and has no even-money refund, which is what the
table takes and pays: no difference between the two is left knowingly, so
any difference is a fault."""

import random
from collections import Counter

import pytest

SEEDS = range(80)

TABLES = {
    # table: (casino, units the engine may start from)
    "StakeUs Roulette": ("Stake_us", [0.01, 0.02, 0.05, 0.07, 0.1, 0.13, 0.2]),
    "Immersive Roulette": ("BCGame", [0.1, 0.2, 0.3, 0.5, 1]),
    "French Roulette Gold": ("Coral", [0.1, 0.2, 0.4, 1]),
}


def random_settings(rng):
    labels = [f"Street #{n}" for n in range(1, 13)]
    group_1, group_2 = rng.sample(labels, 3), rng.sample(labels, 3)
    data = {
        "option_menu_first_street_OV": group_1[0],
        "option_menu_second_street_OV": group_1[1],
        "option_menu_third_street_OV": group_1[2],
        "prog_streets_OV": rng.choice([0, 1, 2, 3, "2", None]),
        "option_menu_first_street_after_change_OV": group_2[0],
        "option_menu_second_street_after_change_OV": group_2[1],
        "option_menu_third_street_after_change_OV": group_2[2],
        "9s_option_menu_mode_OV": rng.choice(["Conservative", "Agressive"]),
    }
    for k in range(1, 10):
        data[f"9s_prog_{k}_OV"] = rng.choice([1, 2, 2, 3, 4, "", None])
    return data


def recovery(zizer, host, seed, plan):
    """One seeded recovery; the spins settled, with the casino's balance after
    each, and the tracked balances the engine reported."""
    rng = random.Random(seed)
    table = rng.choice(sorted(TABLES))
    casino, units = TABLES[table]
    base_unit = rng.choice(units)
    initial = rng.choice([100.0, 250.5, 1000])
    goal, max_loss = round(30 * base_unit, 1), rng.choice([20, 60, 150]) * base_unit
    host.reset(seed=seed, balance=initial, plan=plan)
    spins, balances = [], []
    out = zizer.DIZ_Nine_Streets(casino, table, "USD", base_unit, initial, goal, max_loss, "v",
                                 1, spins, balances, random_settings(rng), [], None, False)
    casino_after, balance = [], initial
    for spin in host.settled:
        balance += spin.paid - spin.staked
        casino_after.append(round(balance, 2))
    assert out[5] == (out[2] >= round(initial + goal, 2) - 1e-9)
    return out, casino_after


def reduced_wagers(host, casino_after):
    """Wins that stayed below the recovery mark (the highest balance so far)
    and were followed by a different wager: the conservative reduction."""
    count, mark = 0, casino_after[0] - host.settled[0].paid + host.settled[0].staked
    for i, spin in enumerate(host.settled[:-1]):
        if spin.paid and casino_after[i] < mark and host.settled[i + 1].staked != spin.staked:
            count += 1
        mark = max(mark, casino_after[i])
    return count


def street_sets(host):
    """The distinct sets of streets that fresh placements covered."""
    sets, current = set(), set()
    for call in host.log.entries:
        if call.name == "click_on_triple":
            current.add(call.args[2])
        elif call.name == "result_check" and current:
            sets.add(frozenset(current))
            current = set()
    return sets


@pytest.mark.parametrize("plan", ["Old way", "plan"])
def test_tracked_balance_is_the_casinos_after_every_spin(zizer, host, plan):
    seen = Counter()
    for seed in SEEDS:
        out, casino_after = recovery(zizer, host, seed, plan)
        tracked = out[3] + [out[2]]  # after every settled spin but the last, then the last
        assert tracked == casino_after, f"seed {seed}"
        names = host.log.names()
        seen["reduced"] += reduced_wagers(host, casino_after)
        seen["switched"] += len(street_sets(host)) > 1
        seen["spins"] += len(casino_after)
        seen["repeats"] += names.count("click_at_repeat")
        seen["doubles"] += names.count("click_at_double")
        seen["won back"] += out[5]
    # The runs went through the paths that move money differently.
    assert seen["spins"] > 800 and seen["repeats"] > 50 and seen["doubles"] > 50
    assert seen["reduced"] > 5 and seen["switched"] > 10
    assert 10 < seen["won back"] < len(SEEDS) - 10
