"""The ordered record of every call made to the stand-in host, with a call budget."""

from typing import NamedTuple


class CallBudgetExceeded(RuntimeError):
    """More host calls were made than the budget set by `Rotavex.reset(max_calls=...)`."""


class Call(NamedTuple):
    module: str  # "Rotavex", "Trend_View", "Lotmark", "pyautogui" or "time"
    name: str    # e.g. "click_on_six", "update_graph", "sleep"
    args: tuple
    kwargs: dict


def _snapshot(value):
    # Lists are copied so that the record shows them as they were at the call.
    return list(value) if isinstance(value, list) else value


class CallLog:
    def __init__(self, max_calls=None):
        self.entries: list[Call] = []
        self.max_calls = max_calls
        self.keeping = True  # False: calls are not kept (a long session stays small)

    def record(self, module, name, args=(), kwargs=None):
        """Appends one call; raises CallBudgetExceeded once the budget is used up."""
        if self.max_calls is not None and len(self.entries) >= self.max_calls:
            raise CallBudgetExceeded(
                f"the host's budget of {self.max_calls} calls is used up (next: {module}.{name})")
        if not self.keeping:
            return
        self.entries.append(Call(module, name, tuple(_snapshot(a) for a in args),
                                 {k: _snapshot(v) for k, v in (kwargs or {}).items()}))

    def calls(self, name=None, module=None):
        """The calls with that name (and module), in call order; all calls without filters."""
        return [c for c in self.entries
                if (name is None or c.name == name) and (module is None or c.module == module)]

    def names(self, module=None):
        """The call names in order, e.g. for asserting on a sequence of clicks."""
        return [c.name for c in self.calls(module=module)]
