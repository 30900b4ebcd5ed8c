"""Scripted and recording stand-ins for the wheel of the simulation tests."""


class WheelScriptExhausted(AssertionError):
    """The run drew more results than the script holds."""


class ScriptedWheel:
    """`Lotmark.spin_wheel` stand-in: answers the scripted values in order and
    raises WheelScriptExhausted past their end; `draws` counts the calls."""

    def __init__(self, results):
        self.results = list(results)
        self.draws = 0

    def __call__(self):
        if self.draws >= len(self.results):
            raise WheelScriptExhausted(f"more than {len(self.results)} draws")
        self.draws += 1
        return self.results[self.draws - 1]


class RecordingWheel:
    """Draws from a seeded stand-in wheel and records every result, so that
    the same results can be replayed to another simulator."""

    def __init__(self, draw):
        self.draw = draw
        self.results = []

    def __call__(self):
        self.results.append(self.draw())
        return self.results[-1]
