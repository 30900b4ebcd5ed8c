"""A virtual clock that stands in for the `time` module's `sleep` and `time`."""

import math
import numbers


class VirtualTimeLimit(RuntimeError):
    """A sleep carried the virtual clock past its limit."""


class VirtualClock:
    """`sleep(seconds)` advances the clock at once and is recorded; `time()` reads it.

    Bind it where the code under test looks up its time module, e.g.
    `monkeypatch.setattr(Zizer_By_Ovellio, "time", clock)`.
    """

    def __init__(self, log, start=0.0, limit=None):
        self._log = log
        self.restart(start, limit)

    def restart(self, start, limit=None):
        """Sets the clock to `start`; `limit`: seconds after it that a sleep may not pass."""
        self.start = float(start)
        self.now = self.start
        self.limit = limit

    def time(self):
        self._log.record("time", "time")
        return self.now

    def sleep(self, seconds):
        self._log.record("time", "sleep", (seconds,))
        if isinstance(seconds, bool) or not isinstance(seconds, numbers.Real):
            raise TypeError(f"sleep() needs a number of seconds, got {seconds!r}")
        if not seconds >= 0 or math.isinf(seconds):
            raise ValueError(f"sleep length must be non-negative and finite, got {seconds!r}")
        self.now += seconds
        if self.limit is not None and self.now - self.start > self.limit:
            raise VirtualTimeLimit(
                f"virtual time passed its limit of {self.limit} s ({self.now - self.start:g} s)")

    @property
    def elapsed(self):
        """Virtual seconds slept since the clock started."""
        return self.now - self.start

    def sleeps(self):
        """The pauses requested so far, in order."""
        return [c.args[0] for c in self._log.calls("sleep", module="time")]
