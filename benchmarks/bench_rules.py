"""The 15 procedural rudiments read between whole pips, against the whole-pip batch path, side by side.

For each rudiment: ``sample_at(name, 10**6 random non-negative fractional pips, smooth=True)`` (its
rule at the fractional pip) against ``batch.sample(name, the same pips floored)`` (base). With
``--before DIR`` the same cases also run on a second build (DIR holds its importable ``velmora`` and
``velmora_kit``, e.g. an older tree's build/dev/src/python): each build in a worker process of its
own, one call of each case on each build in turn, round after round, so that both see the same load.
Every figure is the best of the rounds; every ratio is to the base of the same build.

    PYTHONPATH=build/dev/src/python python benchmarks/bench_rules.py [--before DIR] [--rounds 7]
    python benchmarks/bench_rules.py --smoke      # a few seconds: every case once, small sizes
"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "kit"))
from rules import PROCEDURAL as NAMES  # noqa: E402

CASES = ("base", "smooth")


def worker(n):
    """Answers lines "name case" on stdin with the seconds of one call, until stdin closes."""
    import numpy as np
    from velmora_kit import batch, sample_at

    frac = np.random.default_rng(1).uniform(0, 2**31 - 2, n)
    whole = np.floor(frac).astype(np.int64)
    for name in NAMES:                                 # every cycle built before timing
        batch.sample(name, whole[:10])
        sample_at(name, frac[:10], smooth=True)
    calls = {"base": lambda name: batch.sample(name, whole), "smooth": lambda name: sample_at(name, frac, smooth=True)}
    for line in sys.stdin:
        name, case = line.split()
        t = time.perf_counter()
        calls[case](name)
        print(time.perf_counter() - t, flush=True)


def start(path, n):
    env = dict(os.environ)
    if path is not None:
        env["PYTHONPATH"] = os.pathsep.join([path, os.path.dirname(os.path.abspath(__file__))])
    return subprocess.Popen([sys.executable, os.path.abspath(__file__), "--worker", "--pips", str(n)], env=env,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--before", help="the importable packages of a second build to run beside this one")
    parser.add_argument("--pips", type=int, default=1_000_000)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--smoke", action="store_true", help="every case once at small sizes (a check that it runs)")
    parser.add_argument("--worker", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.worker:
        worker(args.pips)
        return
    if args.smoke:
        args.pips, args.rounds = 2000, 1
    builds = [("this build", None)] + ([("before", args.before)] if args.before else [])
    workers = {label: start(path, args.pips) for label, path in builds}
    best = {}
    try:
        for _ in range(args.rounds):
            for name in NAMES:
                for case in CASES:
                    for label, _ in builds:
                        w = workers[label]
                        w.stdin.write(f"{name} {case}\n")
                        w.stdin.flush()
                        s = float(w.stdout.readline())
                        key = (label, name, case)
                        best[key] = min(best.get(key, s), s)
    finally:
        for w in workers.values():
            w.stdin.close()
            w.wait()
    print(f"{args.pips} pips in one call, best of {args.rounds} interleaved rounds; smooth / base of the same build")
    header = "  rudiment              " + "".join(f"| {label}: base ms, smooth ms, ratio " for label, _ in builds)
    print(header)
    for name in NAMES:
        row = f"  {name:22s}"
        for label, _ in builds:
            b, s = best[(label, name, "base")], best[(label, name, "smooth")]
            row += f"| {b * 1e3:7.2f} {s * 1e3:8.2f} {s / b:6.2f} x          "
        print(row)


if __name__ == "__main__":
    main()
