"""Checks the core's two-decimal rounding against the runtime's round(x, 2),
bit for bit, on random and tricky doubles.
Usage: round_against_runtime.py [LAUNCHER ...] ORACLE, where a launcher (such as
wine for a cross-built oracle) starts the oracle program."""

import random
import struct
import subprocess
import sys

SEED = 20261222


def cases():
    rng = random.Random(SEED)
    yield from (0.125, 0.375, 2.675, 1.005, 0.005, 0.015, 0.025, 1e16, 2.0**53, 1e300,
                5e-324, 1.7976931348623157e308, 3.5000000000000004, 4.200000000000001)
    for _ in range(300_000):  # arbitrary finite doubles
        value = struct.unpack("<d", rng.getrandbits(64).to_bytes(8, "little"))[0]
        if value == value and abs(value) != float("inf"):
            yield value
    for _ in range(300_000):  # money with three decimals: many look like ties
        yield rng.randrange(-10**9, 10**9) / 1000
    for _ in range(100_000):  # exact ties k/8 and near ties
        tie = rng.randrange(-10**7, 10**7) / 8
        yield tie
        yield tie + rng.choice((-1, 1)) * 1e-12
    for _ in range(100_000):  # products like the strategy's stakes
        yield rng.randrange(1, 400) * rng.randrange(1, 10**5) / 100


def main(command):
    values = [v for c in cases() for v in (c, -c)]
    out = subprocess.run(command, input="".join(f"{v.hex()}\n" for v in values),
                         capture_output=True, text=True, check=True).stdout.split()
    mismatches = [(v, got) for v, got in zip(values, out)
                  if float.fromhex(got).hex() != round(v, 2).hex()]
    assert len(out) == len(values), "the oracle stopped early"
    for v, got in mismatches[:10]:
        print(f"round({v!r}, 2): runtime {round(v, 2)!r}, core {float.fromhex(got)!r}")
    print(f"{len(values)} values, {len(mismatches)} mismatches")
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
