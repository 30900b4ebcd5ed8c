"""The readable report of `zizer backtest` (and the end of `zizer demo`), from the
figures that --json prints."""

from zizer_cli.ceiling import figures as ceiling
from zizer_cli.common.text import duration, host_timing, money, money_settings, percent, share
from zizer_cli.estimate.model import RUNS

ENGINES = {"DIZ_Five_Double_Streets": "five-double-street recovery (after a 10-unit loss)",
           "DIZ_Nine_Streets": "nine-street recovery (after a 30-unit loss)"}
DIFFERENCES = {"wheel_section_seam": "the two wheel sections shared a number across the wheel's seam",
               "five_double_street_units": "a five-double-street selection of four or six units, booked as five",
               "la_partage_half_refund": "a La Partage refund on a half, booked as round(1.5 x unit, 2)",
               "unexplained": "unexplained"}


# Beyond this many standard errors the results do not follow the wheel's law.
LAW_Z = 4


def money_lines(r: dict) -> list[str]:
    """The success rate beside the mean result, what a session costs, and why the success
    rate is what it is."""
    n, low, high = r["net"], *r["ci95"]
    out = [f"Success: {r['success_percent']:.2f}% of {r['sessions']:,} sessions reach the goal "
           f"(95% confidence interval {low:.2f}% to {high:.2f}%); mean result {money(n['mean'], True)} a "
           f"session (95% interval {money(n['ci95'][0], True)} to {money(n['ci95'][1], True)}), "
           f"median {money(n['median'], True)}",
           f"  a session won ends {money(n['won_mean'], True)} on average, one lost "
           f"{money(n['lost_mean'], True)}; {money(n['per_spin'], True)} a spin, "
           f"{money(n['per_hour'], True)} an hour at {r['seconds_per_spin']:g} s a spin"]
    w, e, law = r["wagered"], r["edge_paid"], r["law"]
    out.append(f"Cost: {money(w['mean'])} wagered a session, of which the house edge keeps "
               f"{money(e['mean'])} in expectation ({e['percent_of_wagered']:.2f}% of the stakes)")
    verdict = "within chance" if abs(law["z"]) < LAW_Z else "beyond chance: the table does not pay by the wheel's law"
    out.append(f"  the wheel's law: a mean result of {money(law['realised'], True)} against "
               f"{money(law['expected'], True)} expected (z = {law['z']:.2f} over {law['sessions']:,} "
               f"sessions, {verdict})")
    if r["fair_percent"] is not None:
        out.append(f"Without the house edge, sessions won and lost by these amounts would reach the goal "
                   f"{r['fair_percent']:.2f}% of the time; the edge of {money(e['ended_mean'])} a session "
                   f"costs {r['edge_points']:.2f} points of that")
    return out


def lines(r: dict) -> list[str]:
    o = r["options"]
    out = [f"Zizer By Ovellio as played at {o['casino']}, {o['table']} ({o['currency']}): base unit "
           f"{o['base_unit']}, {money_settings(o['balance'], o['goal'], o['max_loss'])}",
           f"Settings: {o['settings'] or 'those of `zizer session`'}; placement {o['placement']}; "
           f"{host_timing(o['miss_rate'], o['late_rate'])}",
           f"{r['sessions']:,} sessions (table seeds {o['seed']} to {o['seed'] + r['sessions'] - 1}) "
           f"on {r['threads']} thread{'s' if r['threads'] != 1 else ''} in {r['seconds']:.2f} s, "
           f"{r['spins']['total'] / max(r['seconds'], 1e-9) / 1e6:.1f} million spins per second"]
    out += money_lines(r)
    model = "no estimate" if r["model_percent"] is None else \
        f"{r['model_percent']:.2f}% estimated over {RUNS:,} simulated runs"
    exact = f"exact {r['exact_percent']:.4f}%" if r["exact_percent"] is not None else \
        f"no exact value ({r['exact_refused']})"
    out.append(f"Model: the fixed five-step model for the same money: {model}, {exact} (the success "
               f"rate of its own rules in base units, not of the strategy as played)")
    out.append(f"Ceiling: {ceiling.line(r['ceiling'])}")
    out.append(f"Outcomes: {r['won']:,} won, {r['lost']:,} lost, {r['spin_limit']:,} stopped at the spin limit "
               f"({o['spin_limit']:,} spins), {r['errors']:,} ended by an error")
    for message, count in sorted(r["error_messages"].items(), key=lambda item: -item[1])[:5]:
        out.append(f"  {count:,} x {message}")
    s, pace = r["spins"], r["seconds_per_spin"]
    out.append(f"Session length at {pace:g} s a spin: median {s['median']:.0f} spins "
               f"({duration(s['median'] * pace)}), 90% within {s['p90']:.0f} ({duration(s['p90'] * pace)}), "
               f"99% within {s['p99']:.0f} ({duration(s['p99'] * pace)}), longest {s['max']:.0f} "
               f"({duration(s['max'] * pace)}); {s['total']:,} spins in all")
    d = r["drawdown"]
    out.append(f"Deepest fall below the initial balance: median {d['median']:.2f}, 90% within "
               f"{d['p90']:.2f}, 99% within {d['p99']:.2f}, deepest {d['max']:.2f}")
    out.append("Recoveries:")
    for name, t in r["recoveries"].items():
        out.append(f"  {ENGINES[name]}: {t['runs']:,} runs, {t['won_back']:,} won back "
                   f"({share(t['won_back'], t['runs'])}), {t['loss_limit']:,} stopped at the loss limit, "
                   f"{t['table_limit']:,} at the table limit, {t['errors']:,} ended by an error"
                   + (f", {t['spin_limit']:,} at the session's spin limit" if t["spin_limit"] else ""))
    books, gaps = r["books_differ"], r["books_gap"]["by_difference"]
    differing = {name: count for name, count in books.items() if count}
    if not differing:
        out.append("Books: the tracked balance equals the casino's at every graph point of every session")
    else:
        out.append(f"Books: sessions whose tracked balance differed from the casino's, by cause "
                   f"(at the end {money(r['books_gap']['total'])} in all, at most "
                   f"{money(r['books_gap']['largest'])} in a session):")
        out += [f"  {count:,}: {DIFFERENCES[name]} ({money(gaps[name]['total'])} in all, at most "
                f"{money(gaps[name]['largest'])} in a session)" for name, count in differing.items()]
    if "sweep" in r:
        out += sweep_lines(r["sweep"])
    return out


def sweep_lines(sweep: dict) -> list[str]:
    out = [f"{'base unit':>10}  {'as played':>9}  {'95% interval':>17}  {'mean result':>11}  "
           f"{'model exact':>11}  eligible"]
    for p in sweep["points"]:
        band = "not played" if p["ci95"] is None else f"{p['ci95'][0]:6.2f}% - {p['ci95'][1]:6.2f}%"
        played = "-" if p["success_percent"] is None else f"{p['success_percent']:8.2f}%"
        result = "-" if p["net_mean"] is None else money(p["net_mean"], True)
        out.append(f"{p['base_unit']!s:>10}  {played:>9}  {band:>17}  {result:>11}  "
                   f"{percent(p['exact_percent'], 4):>11}  {'yes' if p['eligible'] else 'no'}")
    best, pick = sweep["best"], sweep["model_pick"]
    if best:
        line = f"Best base unit as played: {best['base_unit']} ({best['percent']:.2f}%)"
        if pick:
            line += (f"; Zizer_By_Ovellio_Optimal_Base_Unit picks {pick['base_unit']} "
                     f"({pick['percent']:.2f}% in the fixed model)")
        out.append(line)
    return out
