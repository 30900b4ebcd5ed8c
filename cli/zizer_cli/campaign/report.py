"""The readable report of `zizer campaign`, from the figures that --json prints: what a
player asks first (ahead after K sessions, ruined within them, the bankroll after them,
the sessions before ruin), then the cost and the wheel's law, the target beside the
ceiling, the time at the table, and the bankroll it takes."""

from zizer_cli.backtest.report import LAW_Z
from zizer_cli.ceiling import figures as ceiling
from zizer_cli.common.text import duration, host_timing, money, money_settings, percent


def chance(c: dict) -> str:
    """"8.04% (95% confidence interval 7.52% to 8.59%)"."""
    return f"{percent(c['percent'])} (95% confidence interval {percent(c['ci95'][0])} to {percent(c['ci95'][1])})"


def sessions(k: int) -> str:
    """"30 sessions", "1 session"."""
    return f"{k:,} session{'' if k == 1 else 's'}"


def interval(values) -> str:
    return f"{money(values[0])} to {money(values[1])}"


def rules(r: dict) -> str:
    """What ends a campaign, as the report states it."""
    o = r["options"]
    out = f"once its balance is below the floor of {money(r['floor'])}"
    if o["target"] is not None:
        out += f", ahead by {money(o['target'])}"
    if o["stop_loss"] is not None:
        out += f", behind by {money(o['stop_loss'])}"
    return out


def lead_lines(r: dict) -> list[str]:
    """What a player asks first."""
    k, f, ruin = r["options"]["sessions_per_campaign"], r["final_balance"], r["ruin"]
    before = ruin["sessions_before"]
    out = [f"Ahead after {sessions(k)}: {chance(r['ahead'])} of campaigns",
           f"Ruined within {sessions(k)}: {chance(ruin)}: the balance fell below the floor of {money(r['floor'])}"]
    if ruin["campaigns"]:
        out[-1] += (f"; sessions played before ruin: median {before['median']:.0f}, 90% within "
                    f"{before['p90']:.0f}")
    out.append(f"Bankroll after {sessions(k)}: median {money(f['median'])} (95% interval "
               f"{interval(f['median_ci95'])}), mean {money(f['mean'])} (95% interval {interval(f['mean_ci95'])}); "
               f"90% of campaigns end between {money(f['p5'])} and {money(f['p95'])}")
    return out


def cost_lines(r: dict) -> list[str]:
    n, w, e, law = r["net"], r["wagered"], r["edge_paid"], r["law"]
    verdict = "within chance" if abs(law["z"]) < LAW_Z else "beyond chance: the table does not pay by the wheel's law"
    return [f"Cost: a campaign ends {money(n['mean'], True)} on average (95% interval {money(n['ci95'][0], True)} "
            f"to {money(n['ci95'][1], True)}), wagering {money(w['mean'])}, of which the house edge keeps "
            f"{money(e['mean'])} in expectation",
            f"  the wheel's law across campaigns: a mean result of {money(law['realised'], True)} against "
            f"{money(law['expected'], True)} expected (z = {law['z']:.2f} over {law['campaigns']:,} campaigns, "
            f"{verdict})"]


def rule_lines(r: dict) -> list[str]:
    """The target beside the ceiling for the same money, and the stop-loss."""
    o, out = r["options"], []
    if r["target"] is not None:
        out.append(f"Target: ahead by {money(o['target'])} in {chance(r['target'])} of campaigns")
        out.append(f"  the ceiling for a bankroll of {money(r['bankroll'])} above a floor of {money(r['floor'])} "
                   f"to {money(r['bankroll'] + o['target'])}: {ceiling.line(r['ceiling'])}")
    if r["stop_loss"] is not None:
        out.append(f"Stop-loss: behind by {money(o['stop_loss'])} in {chance(r['stop_loss'])} of campaigns")
    return out


def time_lines(r: dict) -> list[str]:
    h, s, pace = r["hours"], r["sessions"], r["options"]["seconds_per_spin"]
    return [f"Time at the table at {pace:g} s a spin: {duration(h['mean'] * 3600)} a campaign on average, "
            f"median {duration(h['median'] * 3600)}, 90% within {duration(h['p90'] * 3600)}; "
            f"{s['mean']:.1f} sessions a campaign on average, median {s['median']:.0f}",
            f"Sessions: {s['total']:,} played, {s['won']:,} won, {s['lost']:,} lost, {s['spin_limit']:,} stopped at "
            f"the spin limit ({r['options']['spin_limit']:,} spins), {s['errors']:,} ended by an error"]


def ruin_lines(r: dict) -> list[str]:
    s, k = r["ruin_search"], r["options"]["sessions_per_campaign"]
    limit = f"{s['limit_percent']:g}%"
    head = f"Bankroll for at most {limit} ruin within {sessions(k)}"
    if not s["found"]:
        return [f"{head}: none up to {money(s['highest_tried'])} ({len(s['tried'])} bankrolls tried)"]
    at, below = s["at"], s["below"]
    below_text = percent(below["percent"]) if below["played"] else "ruined before any session"
    out = [f"{head}: {money(at['balance'])}, {chance(at)} ruined; one chip less, {money(below['balance'])}: "
           f"{below_text}"]
    tried = (f"{len(s['tried'])} bankrolls tried, on the same seeds, from {money(s['tried'][0][0])} to "
             f"{money(s['tried'][-1][0])}")
    if s["monotone"]:
        return out + [f"  the chance of ruin falls with the bankroll at all {tried}"]
    line = f"  not monotone in the bankroll at these seeds ({tried})"
    if "first_at_limit" in s:
        first = s["first_at_limit"]
        line += f": {percent(first['percent'])} at {money(first['balance'])} already, above {limit} again higher up"
    return out + [line + f"; at most {limit} at every bankroll tried from {money(at['balance'])} on"]


def lines(r: dict) -> list[str]:
    o, seeds = r["options"], r["seeds"]
    k = o["sessions_per_campaign"]
    out = [f"Zizer By Ovellio as played at {o['casino']}, {o['table']} ({o['currency']}): base unit "
           f"{o['base_unit']}, {money_settings(o['balance'], o['goal'], o['max_loss'])} a session",
           f"Settings: {o['settings'] or 'those of `zizer session`'}; placement {o['placement']}; "
           f"{host_timing(o['miss_rate'], o['late_rate'])}",
           f"Campaigns: {r['campaigns']:,} of up to {sessions(k)} from a bankroll of {money(r['bankroll'])}, each "
           f"session from the balance the previous one left; a campaign stops {rules(r)}",
           f"Seeds: session k of campaign c (from 0) plays the table seeded {seeds['first']} + {k} c + k: "
           f"{seeds['first']} to {seeds['last']}; on {r['threads']} thread{'s' if r['threads'] != 1 else ''} "
           f"in {r['seconds']:.2f} s, {r['spins']['total'] / max(r['seconds'], 1e-9) / 1e6:.1f} million spins "
           f"per second"]
    out += lead_lines(r) + cost_lines(r) + rule_lines(r) + time_lines(r)
    for message, count in sorted(r["error_messages"].items(), key=lambda item: -item[1])[:5]:
        out.append(f"  {count:,} x {message}")
    if "ruin_search" in r:
        out += ruin_lines(r)
    return out
