"""Reading a whole session off the stand-in host: its settings, its wagers and its record."""

from Rotavex import CASINO_TABLES

RED, BLACK = "Zizer By Ovellio Red", "Zizer By Ovellio Black"
EVEN, ODD = "Zizer By Ovellio Even", "Zizer By Ovellio Odd"
LOW, HIGH = "Zizer By Ovellio Low", "Zizer By Ovellio High"

# The driver's own settings; the engines' settings are left out unless a test adds them.
SETTINGS = {"nb_hits_5DS_OV": "3", "nb_hits_9s_OV": "4", "color_bet_container_OV": RED,
            "parity_bet_container_OV": ODD, "range_bet_container_OV": LOW}

ENGINES = ("DIZ_Five_Double_Streets", "DIZ_Nine_Streets")
CHOICE_CLICKS = {"click_on_red", "click_on_black", "click_on_odd", "click_on_even",
                 "click_on_first_half", "click_on_second_half"}
NUMBERED_CLICKS = {"click_on_twelve", "click_on_the_wheel"}

TABLES = CASINO_TABLES  # casino: its table at the stand-in casino


def wagers(host):
    """The wagers in the order they were placed: an engine's name for a hand-over, else
    the list of the wager's chip selections ("chip", value) and clicks (name, *spot)."""
    placed = []
    for call in host.log.entries:
        if call.module == "engine":
            placed.append(call.name)
        elif call.name == "find_best_combination":
            placed.append([])
        elif call.name == "click_at_base_unit":
            placed[-1].append(("chip", call.args[3]))
        elif call.name in CHOICE_CLICKS:
            placed[-1].append((call.name,))
        elif call.name in NUMBERED_CLICKS:
            placed[-1].append((call.name, call.args[2]))
    return placed


def kinds(host):
    """Each wager's kind: "grind", "dozens", "sections" or the engine's name."""
    def kind(wager):
        if isinstance(wager, str):
            return wager
        names = {click[0] for click in wager}
        return ("grind" if names & CHOICE_CLICKS else
                "dozens" if "click_on_twelve" in names else "sections")
    return [kind(wager) for wager in wagers(host)]


def outcome(host):
    """(result, balance) of the saved session record."""
    (record,) = host.saved_data
    return record[7], record[6]
