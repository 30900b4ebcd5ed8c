"""The PNG of `zizer campaign --plot`: the bankroll over the K sessions as bands (the
median, the middle 50% and 90% of campaigns; a campaign that stopped keeps its final
balance) with the first campaigns drawn as lines, the chance of ruin (and of the target)
by session, and the distribution of the final bankroll."""

from zizer_cli.common import drawing
from zizer_cli.common.text import money, money_settings

BINS = 80
LINES = 8  # campaigns drawn as lines


def plot(result: dict, native: dict, path) -> None:
    o, b = result["options"], result["by_session"]
    bankroll, floor, target = result["bankroll"], result["floor"], o["target"]
    figure = drawing.figure(17, 6.5)
    over_time, ruin, final = figure.subplots(1, 3, width_ratios=(1.6, 1, 1))
    figure.suptitle(f"Zizer By Ovellio as played at {o['casino']}, {o['table']}: campaigns of up to "
                    f"{o['sessions_per_campaign']} sessions, {money_settings(o['balance'], o['goal'], o['max_loss'])} "
                    f"a session")

    sessions = b["sessions"]
    over_time.fill_between(sessions, b["p5"], b["p95"], color="tab:blue", alpha=0.15, label="90% of campaigns")
    over_time.fill_between(sessions, b["p25"], b["p75"], color="tab:blue", alpha=0.3, label="50% of campaigns")
    over_time.plot(sessions, b["median"], color="tab:blue", linewidth=2, label="median")
    for k, path_ in enumerate(native["paths"][:LINES]):
        over_time.plot(range(len(path_) + 1), [bankroll, *path_], color="grey", linewidth=0.8, alpha=0.7,
                       label="a few campaigns" if k == 0 else None)
        if len(path_) < o["sessions_per_campaign"] and path_ and path_[-1] < floor:
            over_time.plot(len(path_), path_[-1], "x", color="tab:red", markersize=6,
                           label="ruined" if k == 0 else None)
    over_time.axhline(bankroll, color="black", linestyle=":", linewidth=1, label=f"bankroll {money(bankroll)}")
    over_time.axhline(floor, color="tab:red", linestyle="--", linewidth=1, label=f"floor {money(floor)}")
    if target is not None:
        over_time.axhline(bankroll + target, color="tab:green", linestyle="--", linewidth=1,
                          label=f"target {money(bankroll + target)}")
    over_time.set_xlabel("sessions played")
    over_time.set_ylabel(f"bankroll ({o['currency']})")
    over_time.set_title(f"the bankroll over the sessions ({result['campaigns']:,} campaigns)")
    drawing.finish(over_time, loc="upper center", bbox_to_anchor=(0.5, -0.13), ncol=4)

    ruin.plot(sessions, b["ruined_percent"], color="tab:red", linewidth=2, label="ruined")
    if target is not None:
        ruin.plot(sessions, b["target_percent"], color="tab:green", linewidth=2, label=f"ahead by {money(target)}")
    ruin.set_ylim(0, 100)
    ruin.set_xlabel("sessions played")
    ruin.set_ylabel("campaigns (%)")
    ruin.set_title(f"ruined by each session: {result['ruin']['percent']:.1f}% within {o['sessions_per_campaign']}")
    drawing.finish(ruin)

    balances, campaigns = zip(*native["final_balance"].pairs())
    final.hist(balances, weights=campaigns, bins=min(BINS, len(balances)), color="tab:purple", alpha=0.75)
    f = result["final_balance"]
    final.axvline(f["median"], color="black", linewidth=1.5, label=f"median {money(f['median'])}")
    final.axvline(f["mean"], color="black", linestyle="--", linewidth=1, label=f"mean {money(f['mean'])}")
    final.axvline(bankroll, color="black", linestyle=":", linewidth=1, label=f"bankroll {money(bankroll)}")
    final.axvline(floor, color="tab:red", linestyle="--", linewidth=1, label=f"floor {money(floor)}")
    final.set_xlabel(f"final bankroll ({o['currency']})")
    final.set_ylabel("campaigns")
    final.set_title(f"where the campaigns end: {result['ahead']['percent']:.1f}% ahead")
    drawing.finish(final)
    drawing.save(figure, path)
