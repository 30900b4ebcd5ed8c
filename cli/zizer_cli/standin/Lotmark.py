"""Stand-in for the host's wheel simulation: `spin_wheel()` returns the next result, 0 to 36.

`spin_wheel` is called millions of times by the simulator, so by default it is
the `__next__` of a C-level iterator over blocks of random bytes (a Python frame
runs once per block of a few thousand results, not per call). `configure`
(called at every `Rotavex.reset`) reseeds it, puts scripted results in front of the
draws or makes it log its calls; it rebinds `spin_wheel`, so look it up as
`Lotmark.spin_wheel` at call time.
"""

import itertools
import random

from casino import DEFAULT_SEED, HOST

BLOCK_BYTES = 8192
# A byte below 222 = 6 * 37 gives byte % 37; the others are dropped, so every
# result 0 to 36 is equally likely.
_RESULT_OF_BYTE = bytes(b % 37 for b in range(256))
_REJECTED = bytes(range(222, 256))

_rng = random.Random()


def _block():
    return _rng.randbytes(BLOCK_BYTES).translate(_RESULT_OF_BYTE, _REJECTED)


def _logged(draw):
    def spin_wheel():
        HOST.log.record("Lotmark", "spin_wheel")
        return draw()
    return spin_wheel


def configure(seed=DEFAULT_SEED, results=None, log=False):
    """Reseeds the draws; `results` (any values) come first, in order; `log` records each call."""
    global spin_wheel
    _rng.seed(seed)
    draws = itertools.chain.from_iterable(iter(_block, None))
    source = draws if results is None else itertools.chain(list(results), draws)
    spin_wheel = _logged(source.__next__) if log else source.__next__


HOST.on_reset(configure)
