"""Batch sampling with velmora_kit, side by side with the module's own calls.

Run after `pip install ".[numpy]"` (or with PYTHONPATH at a build's src/python):
    python benchmarks/bench_kit.py [--pips 100000] [--rounds 15] [--rss-pips 100000000]

1. many pips: a Python loop over velmora.sample (or SampledPattern.sample)
   against one kit batch call;
2. a library's own name against the same rows as a SampledPattern, in batch;
3. one pip a call, as a frame loop asks: the kit's batch.sample against
   velmora.sample, interleaved rounds, ns per call and their ratio;
4. peak memory (Linux's VmHWM, reset before the call; each case in a fresh
   interpreter) of very large requests against the size of their result
   (--rss-pips 0 skips it).
"""
import argparse
import json
import statistics
import subprocess
import sys
import timeit

import numpy as np

import velmora
from velmora_kit import batch


def best(fn, repeat):
    return min(timeit.repeat(fn, number=1, repeat=repeat))


def per_call(fn, calls):
    return timeit.timeit(fn, number=calls) / calls


def many_pips(n):
    pips = np.arange(-n // 2, n - n // 2, dtype=np.int64)
    pip_list = pips.tolist()
    own = velmora.SampledPattern("own", "", [(k / 1000, 0.0, 0.0) for k in range(1000)])
    cat = velmora.catalogue()
    cases = [("bounce", "bounce"), ("lfo_breathe", "lfo_breathe"),
             (cat[-1]["name"], cat[-1]["name"]), ("SampledPattern (1000 rows)", own)]
    print(f"1. {n} pips per call; best of several runs; speed-up = bare sample loop / kit batch")
    print(f"{'pattern':34s} {'loop: sample':>13s} {'+as_tuple':>10s} {'kit batch':>11s} {'speed-up':>9s}")
    for label, pattern in cases:
        if isinstance(pattern, str):
            def bare(name=pattern):
                return [velmora.sample(name, p) for p in pip_list]

            def loop(name=pattern):
                return [velmora.sample(name, p).as_tuple() for p in pip_list]
        else:
            def bare(pattern=pattern):
                return [pattern.sample(p) for p in pip_list]

            def loop(pattern=pattern):
                return [pattern.sample(p).as_tuple() for p in pip_list]
        plain = best(bare, 3)
        slow = best(loop, 3)
        fast = best(lambda: batch.sample(pattern, pips), 20)
        assert np.array_equal(np.array(loop()), batch.sample(pattern, pips))
        print(f"{label:34s} {plain * 1e3:10.2f} ms {slow * 1e3:7.2f} ms {fast * 1e3:8.3f} ms "
              f"{plain / fast:8.0f}x")
    period = best(lambda: batch.sample_period(cat[-1]["name"]), 50)
    print(f"sample_period({cat[-1]['name']}): {period * 1e6:.1f} us")


def library_against_pattern(n, rounds):
    print(f"\n2. a library's own name against the same rows as a SampledPattern, {n} pips a call "
          f"(median of {rounds} interleaved rounds)")
    pips = np.arange(-n // 2, n - n // 2, dtype=np.int64)
    print(f"{'rows':>6s} {'SampledPattern':>15s} {'library name':>13s} {'ratio':>6s} {'first library call':>19s}")
    for period in (64, 1024, 65535):
        rows = [((k % 200) / 200, -(k % 100) / 100, 0.0) for k in range(period)]
        own = velmora.SampledPattern("own_rows", "", rows)
        lib = velmora.PatternLibrary([own])
        first = best(lambda: batch.sample("own_rows", pips, library=velmora.PatternLibrary([own])), 3)
        assert np.array_equal(batch.sample("own_rows", pips, library=lib), batch.sample(own, pips))
        a, b = [], []
        for _ in range(rounds):
            a.append(best(lambda: batch.sample(own, pips), 3))
            b.append(best(lambda: batch.sample("own_rows", pips, library=lib), 3))
        ma, mb = statistics.median(a), statistics.median(b)
        print(f"{period:6d} {ma * 1e3:12.3f} ms {mb * 1e3:10.3f} ms {mb / ma:6.2f} {first * 1e3:16.3f} ms")


def one_pip(rounds, calls=20000):
    print(f"\n3. one pip a call: ns per call, median of {rounds} interleaved rounds of {calls} calls "
          "(ratio = kit / velmora.sample, each round's own)")
    own = velmora.SampledPattern("own_frame", "", [(k / 512, 0.0, 0.0) for k in range(512)])
    lib = velmora.PatternLibrary([own])
    arr = np.array([100], dtype=np.int64)
    name = "beat_house_classic_orbit"
    cases = [
        ("velmora.sample(name, pip)", lambda: velmora.sample(name, 100)),
        ("batch.sample(name, [pip])", lambda: batch.sample(name, [100])),
        ("batch.sample(name, array([pip]))", lambda: batch.sample(name, arr)),
        ("batch.sample(name, [pip], dtype=float32)", lambda: batch.sample(name, [100], dtype=np.float32)),
        ("PatternLibrary.sample(own, pip)", lambda: lib.sample("own_frame", 100)),
        ("batch.sample(own, [pip], library=)", lambda: batch.sample("own_frame", [100], library=lib)),
        ("SampledPattern.sample(pip)", lambda: own.sample(100)),
        ("batch.sample(SampledPattern, [pip])", lambda: batch.sample(own, [100])),
    ]
    for _, fn in cases:
        fn()
    times = {label: [] for label, _ in cases}
    ratios = {label: [] for label, _ in cases}
    for _ in range(rounds):
        base = None
        for label, fn in cases:
            t = per_call(fn, calls)
            times[label].append(t)
            if base is None:
                base = t
            ratios[label].append(t / base)
    print(f"{'case':44s} {'ns':>7s} {'ratio':>6s} {'(range)':>13s}")
    for label, _ in cases:
        r = ratios[label]
        print(f"{label:44s} {statistics.median(times[label]) * 1e9:7.0f} {statistics.median(r):6.2f} "
              f"({min(r):.2f} to {max(r):.2f})")


RSS_CASE = r"""
import json, sys
import numpy as np
from velmora_kit import batch

def status(key):  # kB
    with open("/proc/self/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith(key + ":"))

n, case = int(sys.argv[1]), sys.argv[2]
batch.sample("helix", [0])
pips = None
if case.startswith("array"):
    pips = np.arange(n, dtype=np.int32)
with open("/proc/self/clear_refs", "w") as f:
    f.write("5")  # the peak (VmHWM) starts again from the current size
base = status("VmRSS")
if case == "range float32":
    r = batch.sample("helix", range(n), dtype=np.float32)
elif case == "range float64":
    r = batch.sample("helix", range(n))
elif case == "array float32 out=":
    r = np.empty((n, 3), dtype=np.float32)
    batch.sample("helix", pips, out=r)
elif case == "array float32":
    r = batch.sample("helix", pips, dtype=np.float32)
peak = status("VmHWM")
want = batch.sample("helix", [n - 1]).astype(r.dtype)
assert r.shape == (n, 3) and (r[-1] == want[0]).all()
print(json.dumps({"base": base, "peak": peak, "result": r.nbytes}))
"""


def peak_memory(n):
    print(f"\n4. peak memory of {n} pips of helix, each case in a fresh interpreter "
          "(peak during the call minus the size before it; the pips' own array, where there is one, is made before)")
    print(f"{'case':22s} {'result':>10s} {'peak - before':>14s} {'ratio':>6s}")
    for case in ("range float32", "array float32 out=", "array float32", "range float64"):
        run = subprocess.run([sys.executable, "-c", RSS_CASE, str(n), case], capture_output=True, text=True)
        if run.returncode != 0:
            print(f"{case:22s} failed: {run.stderr.strip().splitlines()[-1:]}")
            continue
        f = json.loads(run.stdout)
        grown = (f["peak"] - f["base"]) * 1024
        print(f"{case:22s} {f['result'] / 2**20:7.0f} MiB {grown / 2**20:11.0f} MiB {grown / f['result']:6.2f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pips", type=int, default=100_000)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--rss-pips", type=int, default=100_000_000)
    args = parser.parse_args()
    many_pips(args.pips)
    library_against_pattern(args.pips, args.rounds)
    one_pip(args.rounds)
    if args.rss_pips:
        peak_memory(args.rss_pips)


if __name__ == "__main__":
    main()
