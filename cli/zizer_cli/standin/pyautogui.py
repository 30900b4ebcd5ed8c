"""Stand-in for the desktop automation facility: `size()` gives the screen as Size(width, height).

The size is set by `Rotavex.reset(screen=(width, height))`; each call is logged.
"""

from casino import HOST, Size

size = HOST.size
