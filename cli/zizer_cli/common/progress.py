"""The progress line on stderr: a bar drawn once the work has taken a moment, and the
--progress choice that turns it on."""

import sys
import time

CHOICES = ("auto", "always", "never")  # --progress: auto draws when stderr is a terminal
DELAY = 0.5  # seconds of work before a bar appears
BAR_WIDTH = 30
clock = time.monotonic  # the progress bar's clock


def wanted(choice: str) -> bool:
    """Whether the --progress choice draws the bar."""
    return choice == "always" or (choice == "auto" and sys.stderr.isatty())


class Progress:
    """A one-line bar on `stream`, drawn once the work has taken longer than DELAY."""

    def __init__(self, stream, label, total, enabled=True):
        self.stream, self.label, self.total, self.enabled = stream, label, total, enabled
        self.started = clock()
        self.shown = False

    def update(self, done):
        if not self.enabled or (not self.shown and clock() - self.started < DELAY):
            return
        filled = BAR_WIDTH * done // self.total
        self.stream.write(f"\r{self.label} [{'#' * filled}{'.' * (BAR_WIDTH - filled)}] {done}/{self.total}")
        self.stream.flush()
        self.shown = True

    def close(self):
        if self.shown:
            self.stream.write("\r" + " " * (len(self.label) + BAR_WIDTH + 2 * len(str(self.total)) + 5) + "\r")
            self.stream.flush()
