"""The readable report of `zizer search`, from the figures that --json prints, and the
best's settings as the form shows them."""

from __future__ import annotations

from typing import TYPE_CHECKING

from zizer_cli.ceiling import figures as ceiling
from zizer_cli.common.text import host_timing, money, money_settings
from zizer_cli.search.nearby import BLEND
from zizer_cli.search.space import BASE_UNIT

if TYPE_CHECKING:
    from zizer_cli.common.form import Form


def signed(value: float) -> str:
    return money(value, True)


def entry_lines(name: str, e: dict) -> list[str]:
    return [f"  {name}, base unit {e[BASE_UNIT]}",
            f"      holdout {figure(e['holdout'])}",
            f"      search  {figure(e['search'])}"]


def figure(f: dict) -> str:
    low, high = f["ci95"]
    net_low, net_high = f["net_ci95"]
    return (f"{f['success_percent']:6.2f}% of {f['sessions']:,} sessions reach the goal ({low:.2f}% to "
            f"{high:.2f}%), mean result {signed(f['net_mean'])} ({signed(net_low)} to {signed(net_high)})")


def lines(r: dict, form: Form) -> list[str]:
    o = r["options"]
    first, last = r["search_seeds"]
    h_first, h_last = r["holdout_seeds"]
    out = [f"Search of the settings of Zizer By Ovellio at {o['casino']}, {o['table']} ({o['currency']}): "
           f"{money_settings(o['balance'], o['goal'], o['max_loss'])}",
           f"Placement {o['placement']}; {host_timing(o['miss_rate'], o['late_rate'])}",
           f"Space: {len(r['space']['parameters'])} parameters from the form's fields and the base unit "
           f"({', '.join(map(str, r['space']['base_units']))})"
           + (f"; fixed: {', '.join(f'{k}={v}' for k, v in r['space']['fixed'].items())}" if r['space']['fixed'] else ""),
           *exploration_lines(r),
           *climb_lines(r),
           f"Holdout: {o['holdout']:,} fresh sessions at table seeds {h_first} to {h_last}, which no trial played",
           "Ranked by the holdout figures (95% intervals); the search figures beside show the optimism "
           "of picking the best:"]
    for rank, e in enumerate([r["best"], *r["front"][1:]], 1):
        out += entry_lines(f"{rank}. trial {e['trial']}", e)
    out += entry_lines("default settings (those of `zizer session`)", r["default"])
    v = r["difference"]
    low, high = v["ci95"]
    out.append(f"Best against the default settings on the same holdout sessions: {signed(v['success_points'])} "
               f"points ({signed(low)} to {signed(high)}), mean result {signed(v['net_mean'])} "
               f"({signed(v['net_ci95'][0])} to {signed(v['net_ci95'][1])})")
    out.append(verdict(v))
    below = r["best"]["points_below_ceiling"]
    out.append(f"Ceiling: {ceiling.line(r['ceiling'])}"
               + ("" if below is None else f"; the best's holdout figure is {below:.2f} points below it"))
    out.append(f"What to choose in the form ({form.strategy}), with base unit {r['best'][BASE_UNIT]}:")
    out += ["  " + line for line in form_lines(r["best"]["settings"], form)]
    out.append(f"Replay the holdout: {r['replay']}")
    written = [f"{r['out']}/best.json"] + ([f"{r['out']}/front/1.json to {len(r['front'])}.json"] if r["front"] else [])
    out.append(f"Written: {', '.join(written)}, {r['out']}/trials.csv")
    return out


def exploration_lines(r: dict) -> list[str]:
    o, e = r["options"], r["exploration"]
    first, last = r["search_seeds"]
    out = [f"Exploration: {r['trials']:,} trial{'' if r['trials'] == 1 else 's'} ({r['sampler']} sampler, seed "
           f"{o['sampler_seed']}, objective "
           f"{r['objective']}) of up to {o['sessions']:,} sessions at table seeds {first} to {last}; study in "
           f"{r['storage']}"]
    if len(e["rungs"]) > 1:
        reached = ", ".join(f"{n:,} reached {rung:,}" for rung, n in zip(e["rungs"], e["reached"]))
        out.append(f"  in rungs of the same sessions, one in three going on (successive halving): {reached}")
    if e["failed"]:
        out.append(f"  {e['failed']:,} failed, their sessions ending by errors (such as: {e['failed_first']})")
    return out


def climb_lines(r: dict) -> list[str]:
    c = r["climb"]
    if c is None:
        return []
    c1, c2 = c["confirm_seeds"]
    out = [f"Climb: {c['trials']:,} trials in {c['steps']:,} steps (at most {c['budget']:,}) from the best "
           f"{len(c['paths'])} distinct settings, one setting at a time; a move needs its gain on the search "
           f"sessions beyond chance (95%) and confirmed on {c2 - c1 + 1:,} more sessions at table seeds {c1} to "
           f"{c2} (99%)"]
    unit = "" if r["objective"] == "success" else " (mean result)"
    for index, path in enumerate(c["paths"], 1):
        out.append(f"  path {index} from trial {path['start']} ({path['start_search']:.2f} on the search sessions): "
                   f"{len(path['moves'])} move{'' if len(path['moves']) == 1 else 's'}, {path['refused']} refused "
                   f"by the confirm sessions; ended: {path['ended']}")
        for m in path["moves"]:
            move = f"blend: {m['value']}" if m["param"] == BLEND else f"{m['param']} -> {m['value']}"
            out.append(f"    {move}: gain {signed(m['gain'])}{unit} ({signed(m['ci95'][0])} to "
                       f"{signed(m['ci95'][1])}), confirmed {signed(m['confirm_gain'])} ({signed(m['confirm_ci'][0])} "
                       f"to {signed(m['confirm_ci'][1])}); now {m['search']:.2f} (trial {m['trial']})")
    if not c["moved"]:
        out.append("  The climb found nothing beyond chance: no neighbour's gain held on both the search and the "
                   "confirm sessions; the pick is the best start")
    p = c["pick"]
    out.append(f"  Pick: trial {p['trial']}, the end with the best figure over the search and confirm sessions "
               f"together ({p['search_and_confirm']:.2f} over {p['sessions']:,})")
    return out


def verdict(v: dict) -> str:
    low, high = v["ci95"]
    if low > 0:
        return "The best beats the default settings by more than the interval."
    if high < 0:
        return "The default settings beat the best found: the search found nothing better."
    return ("Nothing found beats the default settings by more than the interval: the difference "
            "may be chance.")


def form_lines(settings: dict, form: Form) -> list[str]:
    """The settings field by field with the form's labels, in the form's order under the
    form's sentences; a progression group's fields on one line (its "+" adds the next)."""
    out, done, section = [], set(), ""
    for field in form.fields:
        if field.name in done or field.name not in settings:
            continue
        if field.section != section:
            section = field.section
            out.append(section)
        names = [field.name] + [f.name for f in form.fields if f.added_by and f.containers == field.containers]
        done.update(names)
        values = ", ".join(field.shown(settings[n]) for n in names if n in settings)
        more = ", then \"+\" for each next" if len(names) > 1 else ""
        out.append(f"{'  ' if section else ''}{field.label.rstrip(':')}{more}: {values}")
    return out
