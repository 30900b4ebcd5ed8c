"""Stand-in for the host's live balance graph window.

A `TrendView` draws nothing on screen: it records its calls in the host's log,
keeps a copy of every update in `updates` (with the host's log off, only the latest,
holding the strategy's own lists: a long session stays small) and can draw the latest
series to a PNG file (`save_png`, with matplotlib on its Agg canvas, imported only then).
"""

from typing import NamedTuple

from casino import HOST


class Update(NamedTuple):
    label: object
    xs: list
    ys: list
    stake: object


class TrendView:
    def __init__(self, title, label, icon, initial_balance):
        HOST.log.record("Trend_View", "TrendView", (title, label, icon, initial_balance))
        self.title, self.label, self.icon = title, label, icon
        self.initial_balance = initial_balance
        self.updates: list[Update] = []
        self.keep_alive_calls = 0
        self.ran = False
        HOST.graphs.append(self)

    def update_graph(self, label, xs, ys, stake):
        HOST.log.record("Trend_View", "update_graph", (label, xs, ys, stake))
        if HOST.log.keeping:
            self.updates.append(Update(label, list(xs), list(ys), stake))
        else:
            self.updates[:] = [Update(label, xs, ys, stake)]

    def keep_alive(self):
        HOST.log.record("Trend_View", "keep_alive")
        self.keep_alive_calls += 1

    def run(self):
        HOST.log.record("Trend_View", "run")
        self.ran = True

    def save_png(self, path):
        """Draws the series of the latest update, balance against spin, to `path` (a file
        name or a binary file object)."""
        if not self.updates:
            raise ValueError("the graph has had no update to draw")
        from matplotlib.figure import Figure

        last = self.updates[-1]
        figure = Figure(figsize=(8, 4.5), dpi=100)
        axes = figure.add_subplot()
        axes.plot(last.xs, last.ys, label=str(last.label))
        axes.axhline(self.initial_balance, color="grey", linestyle="--", linewidth=0.8)
        axes.set(title=str(self.title), xlabel="Spin", ylabel="Balance")
        axes.legend()
        figure.savefig(path, format="png")
