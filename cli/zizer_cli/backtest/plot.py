"""The PNG of `zizer backtest --plot`: the success rate against the base unit for the
strategy as played (each with its 95% interval) beside the fixed model's exact curve,
and at the chosen base unit the distribution of spins per session and that of a
session's result (the casino's final balance minus the initial), from the run's exact
histograms."""

from zizer_cli.common import drawing
from zizer_cli.common.text import money_settings

BINS = 60


def plot(result: dict, histograms: dict, path) -> None:
    o = result["options"]
    figure = drawing.figure(16, 5)
    by_unit, by_length, by_result = figure.subplots(1, 3)
    figure.suptitle(f"Zizer By Ovellio as played at {o['casino']}, {o['table']}: "
                    f"{money_settings(o['balance'], o['goal'], o['max_loss'])}")

    points = result["sweep"]["points"]
    played = [p for p in points if p["success_percent"] is not None]
    if played:
        units = [float(p["base_unit"]) for p in played]
        rates = [p["success_percent"] for p in played]
        below = [max(0.0, r - p["ci95"][0]) for r, p in zip(rates, played)]
        above = [max(0.0, p["ci95"][1] - r) for r, p in zip(rates, played)]
        by_unit.errorbar(units, rates, yerr=[below, above],
                         fmt="s-", color="tab:orange", capsize=3,
                         label=f"as played, {o['sessions']:,} sessions, 95% interval")
    exact = [(float(p["base_unit"]), p["exact_percent"]) for p in points if p["exact_percent"] is not None]
    if exact:
        by_unit.plot(*zip(*exact), "o--", color="tab:blue", label="fixed model, exact (fair wheel)")
    by_unit.axvline(float(o["base_unit"]), color="tab:green", linestyle=":",
                    label=f"base unit {o['base_unit']}")
    units = [float(p["base_unit"]) for p in points if float(p["base_unit"]) > 0]
    if units and max(units) / min(units) > 20:
        by_unit.set_xscale("log")
    by_unit.set_xlabel("base unit")
    by_unit.set_ylabel("sessions reaching the goal (%)")
    by_unit.set_title("success rate against the base unit")
    drawing.finish(by_unit, loc="upper center", bbox_to_anchor=(0.5, -0.16), ncol=2)

    spins, sessions = zip(*histograms["spins"])
    by_length.hist(spins, weights=sessions, bins=min(BINS, len(spins)), color="tab:purple", alpha=0.8)
    s = result["spins"]
    for value, style, name in [(s["median"], "-", "median"), (s["p90"], "--", "90%"), (s["p99"], ":", "99%")]:
        by_length.axvline(value, color="black", linestyle=style, linewidth=1, label=f"{name}: {value:.0f}")
    by_length.set_xlabel("spins per session")
    by_length.set_ylabel("sessions")
    by_length.set_title(f"session length at base unit {o['base_unit']} "
                        f"({result['seconds_per_spin']:g} s a spin)")
    drawing.finish(by_length)

    results, sessions = zip(*histograms["net"])
    by_result.hist(results, weights=sessions, bins=min(BINS, len(results)), color="tab:red", alpha=0.7)
    n = result["net"]
    by_result.axvline(n["mean"], color="black", linestyle="-", linewidth=1.5, label=f"mean: {n['mean']:+,.2f}")
    by_result.axvline(n["median"], color="black", linestyle="--", linewidth=1, label=f"median: {n['median']:+,.2f}")
    by_result.axvline(0, color="grey", linestyle=":", linewidth=1)
    by_result.set_xlabel(f"result of a session ({o['currency']}): final balance minus {o['balance']}")
    by_result.set_ylabel("sessions")
    by_result.set_title(f"what a session brings: {result['won']:,} won, {result['lost']:,} lost")
    drawing.finish(by_result)
    drawing.save(figure, path)
