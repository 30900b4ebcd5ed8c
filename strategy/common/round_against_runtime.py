"""Checks the core's decimal rounding against the runtime's round(x, n), bit for
bit, on random and tricky doubles: every value to two decimals (the money rule),
and a part of them to 0, 1 and 3 (the recovery's target is rounded to one).
Usage: round_against_runtime.py PART/PARTS [LAUNCHER ...] ORACLE: the values
whose index is PART - 1 modulo PARTS (so that ctest runs the parts side by side;
1/1 for all), where a launcher (such as wine for a cross-built oracle) starts the
oracle program."""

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


OTHER_PLACES = {0: 16, 1: 4, 3: 16}  # places: every k-th value is rounded to them too


def main(part, command):
    index, parts = map(int, part.split("/"))
    values = [v for c in cases() for v in (c, -c)]
    pairs = [(v, 2) for v in values] + [(v, n) for n, step in OTHER_PLACES.items()
                                        for v in values[::step]]
    pairs = pairs[index - 1::parts]
    out = subprocess.run(command, input="".join(f"{v.hex()} {n}\n" for v, n in pairs),
                         capture_output=True, text=True, check=True).stdout.split()
    assert len(out) == len(pairs), "the oracle stopped early"
    mismatches = [(v, n, got) for (v, n), got in zip(pairs, out)
                  if float.fromhex(got).hex() != round(v, n).hex()]
    for v, n, got in mismatches[:10]:
        print(f"round({v!r}, {n}): runtime {round(v, n)!r}, core {float.fromhex(got)!r}")
    print(f"{len(pairs)} values, {len(mismatches)} mismatches")
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
