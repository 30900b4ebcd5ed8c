"""The look that every PNG of the commands shares: matplotlib's Figure (imported when a
plot is drawn: matplotlib is of the "cli" extra) with a constrained layout, each
panel's small legend and faint grid, and the resolution of the file."""

DPI = 110
GRID_ALPHA = 0.3


def figure(width: float, height: float):
    """A new figure of `width` by `height` inches."""
    from matplotlib.figure import Figure

    return Figure(figsize=(width, height), layout="constrained")


def finish(axes, legend: bool = True, **where) -> None:
    """A panel's small legend (placed by `where`'s legend options) and its grid."""
    if legend:
        axes.legend(fontsize="small", **where)
    axes.grid(alpha=GRID_ALPHA)


def save(figure, path) -> None:
    figure.savefig(path, dpi=DPI)
