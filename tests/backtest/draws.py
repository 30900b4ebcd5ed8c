"""Drawn strategies as a player may set them up: the whole settings form (every option,
setup, mode and progression shape, now and then a value the engines refuse), money
settings whose every stake the table's chips can make, the table, the chip placement
answer and the host's timing."""

from Rotavex import CASINO_TABLES

LABELS = [f"Street #{k}" for k in range(1, 13)]
SMALLEST_CHIP_CENTS = {"StakeUs Roulette": 1, "Immersive Roulette": 10, "French Roulette Gold": 10}
RATES = (0.0, 0.0, 0.02, 0.1, 0.3)
BLANKS = ("", " ", None)  # what the host may store for a field left unset


def progression(rng):
    """Nine multipliers of one shape, as numbers or numeric text, some left blank."""
    shape = rng.choice(["doubling", "flat", "mixed", "steep", "blank"])
    values = {"doubling": [2] * 9, "flat": [1] * 9, "blank": [""] * 9,
              "mixed": [rng.randint(1, 4) for _ in range(9)],
              "steep": [rng.randint(3, 6) for _ in range(9)]}[shape]
    return [rng.choice([v, str(v)]) if v != "" else rng.choice(BLANKS) for v in values]


def form(rng, faults=0.03):
    """One settings form as the host saves it (keys of fields left unset are dropped)."""
    first, after = rng.sample(LABELS, 3), rng.sample(LABELS, 3)
    french = rng.random() < 0.5
    high = rng.random() < 0.5
    data = {
        "option_menu_first_street_OV": first[0], "option_menu_second_street_OV": first[1],
        "option_menu_third_street_OV": first[2],
        "prog_streets_OV": rng.choice(["", "0", 0, 1, 2, "3", 4]),
        "option_menu_first_street_after_change_OV": after[0],
        "option_menu_second_street_after_change_OV": after[1],
        "option_menu_third_street_after_change_OV": after[2],
        "9s_option_menu_mode_OV": rng.choice(["Conservative", "Agressive"]),
        "option_menu_five_ds_OV": rng.choice(["DIZ Five Double Streets GP", "DIZ Five Double Streets Slut",
                                              "DIZ Five Double Streets Plague"]),
        "option_menu_gp_setup_OV": "French Setup" if french else "Regular Setup",
        "option_menu_gp_french_setup_OV": "High" if high else "Low",
        "option_menu_gp_first_street_OV": rng.choice(LABELS[0::2]),
        "option_menu_gp_second_street_OV": rng.choice(LABELS[1::2]),
        "5DS_option_menu_mode_OV": rng.choice(["Conservative", "Agressive"]),
        "nb_hits_5DS_OV": rng.choice([rng.randint(1, 5), str(rng.randint(1, 5))]),
        "nb_hits_9s_OV": rng.choice([rng.randint(1, 5), str(rng.randint(1, 5))]),
        "color_bet_container_OV": rng.choice(["Zizer By Ovellio Red", "Zizer By Ovellio Black"]),
        "parity_bet_container_OV": rng.choice(["Zizer By Ovellio Even", "Zizer By Ovellio Odd"]),
        "range_bet_container_OV": rng.choice(["Zizer By Ovellio Low", "Zizer By Ovellio High"]),
    }
    if french:  # the menus of the French half the player chose
        pair = ("high", LABELS[0:6]) if high else ("low", LABELS[6:12])
        data[f"option_menu_gp_french_{pair[0]}_first_street_OV"] = rng.choice(pair[1][0::2])
        data[f"option_menu_gp_french_{pair[0]}_second_street_OV"] = rng.choice(pair[1][1::2])
    for engine in ("9s", "5DS"):
        for k, value in enumerate(progression(rng), 1):
            data[f"{engine}_prog_{k}_OV"] = value
    if rng.random() < faults:  # a value the strategy refuses somewhere
        key, value = rng.choice([("9s_prog_3_OV", "two"), ("5DS_prog_1_OV", "2.5"),
                                 ("option_menu_gp_first_street_OV", "Street"),
                                 ("option_menu_third_street_OV", "Street #13"),
                                 ("option_menu_first_street_after_change_OV", ""),
                                 ("option_menu_five_ds_OV", "DIZ Five"), ("nb_hits_9s_OV", "0")])
        data[key] = value
    return {key: value for key, value in data.items() if value is not None}


def play(rng):
    """The table, the money and the host for one backtest, as keyword arguments of both
    native.backtest and the stand-in session."""
    casino, table = rng.choice(sorted(CASINO_TABLES.items()))
    chip = SMALLEST_CHIP_CENTS[table]
    unit_cents = chip * rng.randint(1, 30 if chip == 1 else 10)

    def units(low, high):
        return round(unit_cents * rng.randint(low, high)) / 100

    return dict(casino=casino, table=table, base_unit=unit_cents / 100, initial_balance=units(100, 1500),
                goal=units(10, 150), max_loss=units(60, 600), placement=rng.choice(["old-way", "plan"]),
                miss_rate=rng.choice(RATES), late_rate=rng.choice(RATES),
                la_partage=[table] if rng.random() < 0.3 else None)
