"""The PNG of `zizer ceiling --plot`: the best chance against the balance beside the bound
that no betting can beat (and the gap between them), the initial balance marked, and the
play at each balance."""


from zizer_cli.common import drawing
from zizer_cli.common.text import money_settings


def plot(result: dict, curve, path) -> None:
    balances, values, kinds, stakes = curve
    o = result["options"]
    floor, target, start = result["floor"], result["target"], o["balance"]
    figure = drawing.figure(11, 9)
    chance, gap, plays = figure.subplots(3, 1, sharex=True, height_ratios=(3, 1.4, 2.4))
    figure.suptitle(f"The ceiling at {o['casino']}, {o['table']}: {money_settings(start, o['goal'], o['max_loss'])}"
                    + (" (La Partage)" if result["la_partage"] else ""))

    best = [100 * v for v in values]
    bound = [100 * (b - floor) / (target - floor) for b in balances]
    chance.plot(balances, best, color="tab:blue", linewidth=1, label="best chance, one spot a spin")
    chance.plot(balances, bound, "--", color="grey",
                label="no betting can beat: (balance - floor) / (target - floor)")
    chance.plot([start], [result["best_percent"]], "*", color="tab:green", markersize=16,
                label=f"initial balance {start}: {result['best_percent']:.2f}% "
                      f"(bound {result['bound_percent']:.2f}%)")
    chance.set_ylabel("chance of the target (%)")
    chance.set_title(f"{result['balances']:,} balances on a grid of {result['unit']:g} from the floor "
                     f"{floor:g} to the target {target:g}")

    gap.plot(balances, [u - v for u, v in zip(bound, best)], color="tab:red", linewidth=1)
    gap.plot([start], [result["bound_percent"] - result["best_percent"]], "*", color="tab:green",
             markersize=12)
    gap.set_ylabel("bound - best\n(points)")
    gap.set_title("what the house edge keeps from the best play")

    for k, label in enumerate(result["kinds"]):
        points = [(b, s) for b, kind, s in zip(balances, kinds, stakes) if kind == k]
        if points:
            plays.plot(*zip(*points), ".", markersize=2, label=label)
    plays.set_yscale("log")
    plays.set_xlabel("balance")
    plays.set_ylabel("stake")
    plays.set_title("the play at each balance: the kind of its spot and its stake")
    for axes in (chance, gap, plays):
        axes.axvline(start, color="tab:green", linestyle=":")
    drawing.finish(chance, loc="upper left")
    drawing.finish(gap, legend=False)
    drawing.finish(plays, markerscale=6, ncol=len(result["kinds"]), loc="upper center", bbox_to_anchor=(0.5, -0.2))
    drawing.save(figure, path)
