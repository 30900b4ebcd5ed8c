"""Where a one-thread backtest spends its time: the top functions of the native module.

Builds the pack with its symbols (the release build's optimisation, -O3, plus -g; not
stripped) into build/profile, plays one case of bench/bench_backtest.py on one thread
under a profiler and prints the functions that took the largest shares:

- perf (the default): samples of the CPU clock, `perf record -e cpu-clock`, every
  thread of the process (the worker's functions are nearly all of it);
- callgrind (--instructions): instructions executed inside the worker, the same
  figure on a loaded machine as on an idle one (and about 50 times slower).

A function's share counts its own code and what the compiler inlined into it.
Debian's linux-perf and valgrind come from scripts/debian-packages-bench.txt.

Usage: .venv/bin/python bench/profile_backtest.py [--instructions] [--case NAME]
       [--sessions N] [--top N] [--rev REV]
  --rev: profile another commit's module (built from a git worktree in build/profile-REV)
"""

import argparse
import os
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "bench"))

import bench_backtest  # noqa: E402  (the cases, the built trees)

WORKER = "zizer::backtest::Backtest::work*"


def _split_top(text):
    """The comma-separated parts of a template's arguments, at their own level."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        depth += {"<": 1, "(": 1, ">": -1, ")": -1}.get(c, 0)
        if c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    return parts + [text[start:]]


def _strip(text):
    """Parameter lists dropped; of a template's arguments only the first kept."""
    out, i = [], 0
    while i < len(text):
        if text[i] in "(<":
            depth = 0
            for j in range(i, len(text)):
                depth += {"<": 1, "(": 1, ">": -1, ")": -1}.get(text[j], 0)
                if depth == 0:
                    break
            if text[i] == "<":
                out.append("<" + _strip(_split_top(text[i + 1:j])[0]).strip() + ">")
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def short_name(symbol):
    """A C++ symbol by its classes and function: no namespaces, parameters, clones."""
    symbol = re.sub(r" \[clone [^]]*\]", "", symbol).replace("(anonymous namespace)::", "")
    symbol = re.sub(r"\{lambda\([^)]*\)#\d+\}", "lambda", symbol)
    symbol = symbol.replace("non-virtual thunk to ", "")
    return re.sub(r"\b[a-z_][a-z_0-9]*::", "", _strip(symbol))


def perf_profile(command, sessions_env, out_dir):
    data = out_dir / "perf.data"
    subprocess.run(["perf", "record", "-q", "-e", "cpu-clock", "-F", "2000", "-o", str(data), "--",
                    *command], check=True, env=sessions_env, stdout=subprocess.DEVNULL)
    report = subprocess.run(["perf", "report", "-i", str(data), "--no-children", "--sort", "symbol",
                             "--stdio", "-q"], check=True, capture_output=True, text=True).stdout
    shares = {}
    for line in report.splitlines():
        match = re.match(r"\s*([\d.]+)%\s+\[[.k]\]\s+(.*?)(?:\s+-\s+-)?\s*$", line)
        if match:
            name = short_name(match.group(2)).strip()
            shares[name] = shares.get(name, 0.0) + float(match.group(1))
    return shares, "perf samples of the CPU clock, the whole process"


def callgrind_profile(command, sessions_env, out_dir):
    out = out_dir / "callgrind.out"
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                    f"--toggle-collect={WORKER}", *command], check=True, env=sessions_env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    report = subprocess.run(["callgrind_annotate", "--auto=no", "--inclusive=no",
                             "--threshold=100", str(out)], check=True, capture_output=True,
                            text=True).stdout
    total, counts = 0, {}
    for line in report.splitlines():
        match = re.match(r"\s*([\d,]+) \(\s*[\d.]+%\)\s+(.*)$", line)
        if not match:
            continue
        count, where = int(match.group(1).replace(",", "")), match.group(2)
        if "PROGRAM TOTALS" in where:
            total = count
            continue
        # "file:function [object]": inlined code is listed by its file under its function.
        function = re.sub(r"\s+\[[^]]*\]$", "", where.strip()).split(":", 1)[-1]
        name = short_name(function).strip()
        counts[name] = counts.get(name, 0) + count
    return {name: 100 * c / total for name, c in counts.items()}, \
        f"callgrind, {total:,} instructions inside the worker"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--instructions", action="store_true", help="count instructions (callgrind)")
    parser.add_argument("--case", choices=[c.name for c in bench_backtest.CASES], default="bcgame")
    parser.add_argument("--sessions", type=int, help="default 200,000 (perf), 5,000 (callgrind)")
    parser.add_argument("--top", type=int, default=25)
    parser.add_argument("--rev", help="another commit to profile")
    args = parser.parse_args()
    sessions = args.sessions or (5_000 if args.instructions else 200_000)
    subprocess.run([str(ROOT / "scripts" / "install_debian_packages.sh"),
                    str(ROOT / "scripts" / "debian-packages-bench.txt")], check=True)
    site, tree = bench_backtest.build_site(args.rev, "profile", symbols=True)
    env = dict(os.environ, PYTHONPATH=str(site))
    command = [sys.executable, str(ROOT / "bench" / "bench_backtest.py"), "--play", args.case,
               "--sessions", str(sessions), "--standin", str(tree / "cli" / "zizer_cli" / "standin")]
    load = os.getloadavg()[0]
    with tempfile.TemporaryDirectory() as out_dir:
        profile = callgrind_profile if args.instructions else perf_profile
        shares, how = profile(command, env, pathlib.Path(out_dir))
    case = next(c for c in bench_backtest.CASES if c.name == args.case)
    print(f"{case.title}, {sessions:,} sessions on one thread ({args.rev or 'this tree'}); {how}; "
          f"load average {load:.1f}")
    print(f"{'share':>7}  function")
    for name, share in sorted(shares.items(), key=lambda item: -item[1])[:args.top]:
        print(f"{share:6.2f}%  {name}")


if __name__ == "__main__":
    main()
