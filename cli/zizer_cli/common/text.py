"""The text of the reports' amounts, percents and durations."""


def money(value, sign=False) -> str:
    """An amount to the cent, with its thousands, signed when asked (-51.70, +109.82);
    "n/a" for None."""
    return "n/a" if value is None else f"{value:{'+' if sign else ''},.2f}"


def money_settings(balance, goal, max_loss) -> str:
    """The money of a session as the reports state it: "balance 1000, goal 100, max loss 500"."""
    return f"balance {balance}, goal {goal}, max loss {max_loss}"


def host_timing(miss_rate: float, late_rate: float) -> str:
    """The host's timing as the reports state it: "missed betting windows 5%, late results 0%"."""
    return f"missed betting windows {miss_rate:.0%}, late results {late_rate:.0%}"


def percent(value, places=2) -> str:
    """A percentage to `places` decimals (64.89%); "n/a" for None."""
    return "n/a" if value is None else f"{value:.{places}f}%"


def share(part: int, whole: int) -> str:
    """`part` of `whole` as a percentage to one decimal; "-" when `whole` is 0."""
    return f"{100 * part / whole:.1f}%" if whole else "-"


def duration(seconds: float) -> str:
    """A duration to the second as hours:minutes:seconds (0:22:30)."""
    total = round(seconds)
    return f"{total // 3600}:{total // 60 % 60:02d}:{total % 60:02d}"


def minutes(seconds: float) -> str:
    """A duration to the second below as minutes:seconds, the minutes unbounded (75:04)."""
    return f"{int(seconds) // 60}:{int(seconds) % 60:02d}"
