"""The look that every PNG of the commands shares: matplotlib's Figure (imported when a
plot is drawn: matplotlib is of the "cli" extra) with a constrained layout, each
panel's small legend and faint grid, and the resolution of the file, which is written
whole or not at all (`files.replaced`)."""

from zizer_cli.common import files
from zizer_cli.common.errors import CommandError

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
    """Writes the figure to the PNG file of --plot (see `write`)."""
    write(path, lambda file: figure.savefig(file, format="png", dpi=DPI))


def write(path, draw, option: str = "--plot") -> None:
    """Writes the PNG file that `option` named, whole or not at all: `draw(file)` draws into
    the binary file object. Raises CommandError where the file cannot be written."""
    try:
        with files.replaced(path, "wb") as file:
            draw(file)
    except OSError as error:
        raise CommandError(f"cannot write the {option} file '{path}': {error.strerror or error}") from None
