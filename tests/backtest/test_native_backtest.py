"""The command line's native backtest called directly: a timing rate it cannot play is
refused with a ValueError before any worker starts (a worker that met it would have no
caller to hand the error to)."""

import math

import pytest
import Rotavex  # noqa: F401  (the stand-in host, before the strategy module)

from zizer_cli import native
from zizer_cli.common.settings import FORM


@pytest.mark.parametrize("rates, message", [
    ({"miss_rate": 2.0}, "the miss rate must be 0 to 1"),
    ({"late_rate": -0.5}, "the late rate must be 0 to 1"),
    ({"miss_rate": math.nan}, "the miss rate must be 0 to 1"),
])
def test_a_rate_outside_0_to_1_is_refused(rates, message):
    with pytest.raises(ValueError, match=message):
        native.backtest(FORM, "BCGame", "Immersive Roulette", "USD", 1, 1000, 100, 500,
                        sessions=50, threads=2, **rates)
