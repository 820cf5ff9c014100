"""Python-side sampling speed against two baselines, interleaved in one run.

Each case walks the same fixed list of (name, pip) queries (tabulated names in
a random order, pips spread over a wide range) and calls one function per
query:
  - velmora.sample, a rudiment and PatternLibrary.sample;
  - the binding's floor: velmora_floor, a bare pybind11 module built with the
    benchmarks that has the same call shapes and returns a new three-double
    object without doing any work;
  - a pure-Python dict-of-lists lookup of the same rows.
The cases run in turn, round after round (interleaved), so that a change in
the machine's load affects all of them alike; the median of the rounds is
reported, with its ratio to the floor of the same call shape.

Run with both modules on the path (they are built side by side):
    PYTHONPATH=<build>/src/python python3 benchmarks/bench_sample.py
"""

import random
import statistics
import sys
import timeit

import velmora
import velmora_floor

ROUNDS = 15
QUERIES = 20_000


def main():
    cat = velmora.catalogue()
    tabulated = [e["name"] for e in cat[15:]]
    rng = random.Random(1)
    queries = [(rng.choice(tabulated), rng.randrange(-1_000_000, 1_000_000)) for _ in range(QUERIES)]
    pips = [p for _, p in queries]

    rows = {e["name"]: [velmora.sample(e["name"], i).as_tuple() for i in range(e["period_pips"])]
            for e in cat[15:]}

    def dict_sample(name, pip):
        table = rows[name]
        return table[pip % len(table)]

    own = [velmora.SampledPattern("own_%d" % k, "", [(0.1, 0.2, 0.3)] * 64) for k in range(16)]
    lib = velmora.PatternLibrary(own)
    floor_lib = velmora_floor.Library()
    own_queries = [("own_%d" % rng.randrange(16), p) for p in pips]

    def walk(f, qs):
        def run():
            for n, p in qs:
                f(n, p)
        return run

    def walk_pips(f):
        def run():
            for p in pips:
                f(p)
        return run

    def empty_loop():
        for n, p in queries:
            pass

    # (label, callable, label of its floor)
    cases = [
        ("loop alone (for n, p in queries: pass)", empty_loop, None),
        ("velmora.sample(name, pip)", walk(velmora.sample, queries), "floor sample(name, pip)"),
        ("floor sample(name, pip)", walk(velmora_floor.sample, queries), None),
        ("dict-of-lists rows[name][pip % len]", walk(dict_sample, queries), "floor sample(name, pip)"),
        ("velmora.bounce(pip)", walk_pips(velmora.bounce), "floor rudiment(pip)"),
        ("velmora.helix(pip)", walk_pips(velmora.helix), "floor rudiment(pip)"),
        ("floor rudiment(pip)", walk_pips(velmora_floor.rudiment), None),
        ("PatternLibrary.sample(own name, pip), 16 own", walk(lib.sample, own_queries), "floor Library.sample"),
        ("PatternLibrary.sample(built-in name, pip)", walk(lib.sample, queries), "floor Library.sample"),
        ("floor Library.sample", walk(floor_lib.sample, queries), None),
    ]
    times = {label: [] for label, _, _ in cases}
    for _ in range(ROUNDS):
        for label, f, _ in cases:
            times[label].append(timeit.timeit(f, number=1) / QUERIES)
    median = {label: statistics.median(ts) for label, ts in times.items()}

    print("Python %s, %d built-in patterns, %d queries x %d interleaved rounds (median)"
          % (sys.version.split()[0], len(cat), QUERIES, ROUNDS))
    print("%-50s %10s %10s" % ("case", "ns/call", "x floor"))
    for label, _, floor in cases:
        ratio = "%10.2f" % (median[label] / median[floor]) if floor else "%10s" % "-"
        print("%-50s %10.0f %s" % (label, median[label] * 1e9, ratio))

    catalogue_runs = timeit.repeat(velmora.catalogue, number=20, repeat=7)
    print("%-50s %10.0f us" % ("velmora.catalogue()", statistics.median(catalogue_runs) / 20 * 1e6))


if __name__ == "__main__":
    main()
