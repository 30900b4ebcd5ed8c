"""The fixed five-step model's figures: the module's own estimate, RUNS runs of
`Zizer_By_Ovellio_Simulator` on the stand-in host's wheel counted as
`Zizer_By_Ovellio_Percentage` counts them (in the same order of draws, so that the
figures are the ones the module gives for the same seed), and the exact success
probability under a fair single-zero wheel (`zizer_cli.exact.exact_percentage`)."""

from zizer_cli import native
from zizer_cli.common.statistics import confidence_interval
from zizer_cli.exact import exact_percentage

RUNS = native.ESTIMATE_RUNS  # the simulated runs of one estimate of the module
PROGRESS_STEP = 100  # runs between two looks at the clock


def count_successes(zizer, base_unit, balance, goal, max_loss, progress):
    """The number of "yes" answers in RUNS simulator runs. ValueError if the simulator refuses the amounts."""
    simulate = zizer.Zizer_By_Ovellio_Simulator
    yes = 0
    for done in range(1, RUNS + 1):
        yes += simulate(base_unit, balance, goal, max_loss) == "yes"
        if done % PROGRESS_STEP == 0:
            progress.update(done)
    progress.close()
    return yes


def interval(successes: int) -> tuple[float, float]:
    """The 95% interval, in percent, of an estimate that counted `successes` in RUNS runs."""
    return confidence_interval(successes * 100 / RUNS, RUNS)


def exact_or_reason(base_unit, balance, goal, max_loss):
    """(exact percentage, None), or (None, why it cannot be computed)."""
    try:
        return exact_percentage(base_unit, balance, goal, max_loss), None
    except ValueError as refused:
        return None, str(refused)


def plays_exact_cents(*amounts):
    """True when every amount is a whole multiple of 0.25: binary floating point then holds
    each stake, payout and balance of a run exactly, and the simulator plays the chain that
    the exact value solves run for run. With other whole-cent amounts its unrounded
    recovery balances can settle a tie of exact money (a target won back to the cent) the
    other way, and its estimate can stand a few points off the exact value."""
    return all(round(a * 100) % 25 == 0 for a in amounts)
