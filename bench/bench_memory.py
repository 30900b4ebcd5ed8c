"""Peak resident memory of `zizer backtest` against the number of sessions: each run in a
fresh process of its own (the report, without --per-session), its peak read from the
operating system when it ends. The figures of a run do not grow with its sessions, so the
peaks stay within a few megabytes of each other.

Usage: .venv/bin/python bench/bench_memory.py [--sessions 100000 10000000] [--threads N]
"""

import argparse
import os
import subprocess
import sys
import time

ZIZER = os.path.join(os.path.dirname(sys.executable), "zizer")


def peak_of(sessions: int, threads: int | None) -> tuple[float, float]:
    """(peak resident megabytes, seconds) of one backtest in a process of its own."""
    argv = [ZIZER, "backtest", "--sessions", str(sessions), "--json"]
    if threads:
        argv += ["--threads", str(threads)]
    started = time.perf_counter()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit(f"bench_memory: {' '.join(argv)} failed")
    return usage.ru_maxrss / 1024, time.perf_counter() - started  # ru_maxrss: kilobytes


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sessions", type=int, nargs="+", default=[100_000, 10_000_000])
    parser.add_argument("--threads", type=int, default=None)
    args = parser.parse_args()
    peaks = []
    for sessions in args.sessions:
        peak, seconds = peak_of(sessions, args.threads)
        peaks.append(peak)
        print(f"{sessions:>13,} sessions: peak resident memory {peak:6.1f} MB ({seconds:.1f} s)")
    print(f"largest difference: {max(peaks) - min(peaks):.1f} MB")


if __name__ == "__main__":
    main()
