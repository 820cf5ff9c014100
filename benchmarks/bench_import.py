"""Import time of velmora_kit, as `python -X importtime` reports it, beside the imports around it.

Each case runs in a fresh interpreter, one of each case in turn per round, and the figure is
the cumulative microseconds importtime gives the case's top-level module; the table shows the
median and the range over the rounds. Cases:

- ``import velmora_kit``: the package itself (its names and submodules load on first use);
- ``import velmora``: the module it sits beside (one extension module);
- ``velmora_kit.find``, ``velmora_kit.Player``, ``velmora_kit.sample_at``: the package and the
  first use of one name, which imports that name's module (and what it needs);
- ``import typing``: for scale.

    PYTHONPATH=build/dev/src/python python3 benchmarks/bench_import.py [--runs 21] [--limit-ms 8]

Exits 1 when the median of ``import velmora_kit`` is above ``--limit-ms``.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

CASES = [
    ("import velmora_kit", "import velmora_kit", "velmora_kit"),
    ("import velmora", "import velmora", "velmora"),
    ("velmora_kit.find", "import velmora_kit; velmora_kit.find", None),
    ("velmora_kit.Player", "import velmora_kit; velmora_kit.Player", None),
    ("velmora_kit.sample_at", "import velmora_kit; velmora_kit.sample_at", None),
    ("import typing", "import typing", "typing"),
]
LINE = re.compile(r"^import time:\s+(\d+) \|\s+(\d+) \|(\s*)(\S+)$")


def imported_us(code, top):
    """Microseconds of the imports `code` makes: the cumulative time of module `top`, or (top None)
    the sum of the cumulative times of every top-level import but those of start-up, which counts
    the modules a name imports on first use too."""
    run = subprocess.run([sys.executable, "-X", "importtime", "-c", code], capture_output=True, text=True,
                         env=os.environ, check=True)
    total = 0
    for line in run.stderr.splitlines():
        m = LINE.match(line)
        if not m:
            continue
        cumulative, indent, name = int(m.group(2)), len(m.group(3)), m.group(4)
        if top is not None and name == top and indent == 1:
            return cumulative
        if top is None and indent == 1 and name not in BASE:
            total += cumulative
    if top is not None:
        if top in STARTED:
            return 0           # already imported by start-up here (a .pth file of site-packages, say)
        raise RuntimeError(f"importtime did not list {top}:\n{run.stderr[-2000:]}")
    return total


def startup_modules():
    """The modules an empty interpreter already imports at start-up (site and its kin): those
    imported at the top level, and every one at any depth."""
    run = subprocess.run([sys.executable, "-X", "importtime", "-c", "pass"], capture_output=True, text=True,
                         env=os.environ, check=True)
    found = [m for m in map(LINE.match, run.stderr.splitlines()) if m]
    return {m.group(4) for m in found if len(m.group(3)) == 1}, {m.group(4) for m in found}


BASE = set()
STARTED = set()


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=21, help="rounds of fresh interpreters (default 21)")
    parser.add_argument("--limit-ms", type=float, default=8.0, help="the most import velmora_kit may take")
    args = parser.parse_args(argv)
    top_level, every = startup_modules()
    BASE.update(top_level)
    STARTED.update(every)
    times = {label: [] for label, _, _ in CASES}
    for _ in range(args.runs):
        for label, code, top in CASES:
            times[label].append(imported_us(code, top) / 1000.0)
    base = statistics.median(times["import velmora_kit"])
    print(f"{'case':24} {'median ms':>10} {'min':>7} {'max':>7} {'x import velmora_kit':>21}")
    for label, _, _ in CASES:
        ts = times[label]
        med = statistics.median(ts)
        print(f"{label:24} {med:10.2f} {min(ts):7.2f} {max(ts):7.2f} {med / base:21.2f}")
    print(f"{args.runs} rounds, python {sys.version.split()[0]}; limit for import velmora_kit: {args.limit_ms} ms")
    early = sorted(top for _, _, top in CASES if top in STARTED)
    if early:
        print(f"imported at start-up by this interpreter already, so counted 0: {', '.join(early)}")
    return 0 if base <= args.limit_ms else 1


if __name__ == "__main__":
    sys.exit(main())
