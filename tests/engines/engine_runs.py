"""What the engine tests share: settings texts and mappings, the six values an
engine answers, and readings of what an engine did at the table."""

from typing import NamedTuple

GP = "DIZ Five Double Streets GP"
SLUT = "DIZ Five Double Streets Slut"
PLAGUE = "DIZ Five Double Streets Plague"
REGULAR = "Regular Setup"
FRENCH = "French Setup"


def five_ds_settings(option=GP, setup=REGULAR, first="Street #1", second="Street #6",
                     progs=(2, 3), mode="Conservative", **keys):
    """A settings mapping for the five-double-street engine; progs fill 5DS_prog_1_OV on."""
    data = {
        "option_menu_five_ds_OV": option,
        "option_menu_gp_setup_OV": setup,
        "option_menu_gp_first_street_OV": first,
        "option_menu_gp_second_street_OV": second,
        "5DS_option_menu_mode_OV": mode,
    }
    for k, value in enumerate(progs, start=1):
        data[f"5DS_prog_{k}_OV"] = value
    data.update(keys)
    return data


class Outcome(NamedTuple):
    spin: object
    spins: list
    balance: object
    balances: list
    results: list
    cont: object


class EngineRun(NamedTuple):
    outcome: Outcome
    spins: list      # the list objects passed in
    balances: list
    results: list
    graph: object    # the TrendView passed in, or None

    def wagers(self):
        """The wager of every betting pass, as the live graph was given it."""
        return [update.stake for update in self.graph.updates]


def betting_passes(host):
    """The host calls of every betting pass, from its first centre click on
    (each betting pass clicks the centre of the screen twice)."""
    passes, centre_clicks = [], 0
    for call in host.log.entries:
        if call.name == "click_at":
            centre_clicks += 1
            if centre_clicks % 2 == 1:
                passes.append([])
        if passes:
            passes[-1].append(call)
    return passes


def chip_action(calls):
    """What a betting pass did with the chips: "fresh", "repeat" or "repeat+double xk"."""
    names = [call.name for call in calls]
    if "optimize_bet_placement" in names:
        return "fresh"
    if "click_at_repeat" in names:
        presses = names.count("click_at_double")
        return "repeat" if presses == 0 else f"repeat+double x{presses}"
    return "none"


def chip_actions(host):
    return [chip_action(calls) for calls in betting_passes(host)]
