"""Python-side construction times at the limits, through the velmora module.

Run with the built module on the path, for example
    PYTHONPATH=<build>/src/python python3 benchmarks/bench_construction.py

Inputs are built once, outside the timed calls; each case reports the median
of several timeit repetitions of one construction. The resident set
size over 100,000 construct/destroy cycles of each class, accepted and
refused, which stays flat unless something leaks; they run first, while the
process is still small.
"""

import statistics
import timeit

import velmora

REPEAT = 7


def report(what, stmt, setup=None):
    if setup is not None:
        setup()
    times = timeit.repeat(stmt, repeat=REPEAT, number=1)
    print("%-66s median %9.3f ms  (min %9.3f, max %9.3f, %d runs)"
          % (what, 1e3 * statistics.median(times), 1e3 * min(times), 1e3 * max(times), REPEAT))


def rss_kib():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4


def refused(f):
    try:
        f()
    except ValueError:
        return
    raise AssertionError("expected a refusal")


def rss_over_cycles(what, cycle, cycles=100_000, warm=1000):
    for i in range(warm):
        cycle(i)
    before = rss_kib()
    for i in range(cycles // 10):
        cycle(i)
    tenth = rss_kib()
    for i in range(cycles // 10, cycles):
        cycle(i)
    after = rss_kib()
    print("%-66s RSS %7d KiB -> %7d after 10^4 -> %7d after 10^5 (%+d)" % (what, before, tenth, after, after - before))


def cycles():
    rows = [((i % 64) / 64, 0.0, -0.5) for i in range(256)]
    bad_rows = rows[:-1] + [(0.0, 0.0, 2.0)]

    def pattern(i):
        p = velmora.SampledPattern("cycle_pattern", "Cycle", rows)
        p.sample(i)
        refused(lambda: velmora.SampledPattern("cycle_pattern", "Cycle", bad_rows))

    bounce = velmora.SampledPattern("bounce", "One-beat vertical bounce",
                                    [velmora.bounce(i).as_tuple() for i in range(64)])
    own = [velmora.SampledPattern("own_%d" % k, "Own", rows[:64]) for k in range(8)]
    again = velmora.SampledPattern("own_0", "Again", rows[:8])

    def library(i):
        lib = velmora.PatternLibrary(own + [bounce])
        lib.sample("own_3", i)
        refused(lambda: velmora.PatternLibrary(own + [bounce, again]))

    rec_rows = [(0.25, -0.25, 1.0, -1.0)] * 256
    ragged = rec_rows[:-1] + [(0.25, -0.25, 1.0)]

    def recording(i):
        r = velmora.SampledRecording("take", ["a", "b", "c", "d"], rec_rows, 120.0, 0.0, i)
        r.sample(i)
        refused(lambda: velmora.SampledRecording("take", ["a", "b", "c", "d"], ragged, 120.0, 0.0, i))

    rss_over_cycles("SampledPattern, 256 rows, and one refused at its last row", pattern)
    rss_over_cycles("PatternLibrary, 8 own + a built-in copy, and one refused", library)
    rss_over_cycles("SampledRecording, 4 axes x 256 rows, and one refused", recording)


def main():
    print("built-in catalogue: %d entries" % len(velmora.catalogue()))
    # First, while the process is still small, so that the figures read plainly.
    cycles()

    big_rows = [(i / 65535, -i / 65535, 0.5 * i / 65535) for i in range(65535)]
    report("SampledPattern, 65535 rows (list of tuples)",
           lambda: velmora.SampledPattern("big", "Largest pattern", big_rows))

    rows_1024 = [[(((i + s) % 1024) / 1024, 0.0, 0.0) for i in range(1024)] for s in range(1024)]
    report("1024 SampledPatterns x 1024 rows (1048576 rows in all)",
           lambda: [velmora.SampledPattern("pattern_%d" % s, "Own", rows_1024[s]) for s in range(1024)])

    patterns = [velmora.SampledPattern("pattern_%d" % s, "Own", rows_1024[s]) for s in range(1024)]
    report("PatternLibrary of those 1024 patterns (copies 1048576 samples)",
           lambda: velmora.PatternLibrary(patterns))

    rec_rows = [(0.25, -0.25, (i % 100) / 100, -1.0) for i in range(2097152)]
    report("SampledRecording, 4 axes x 2097152 rows (8388608 values)",
           lambda: velmora.SampledRecording("take", ["a", "b", "c", "d"], rec_rows, 120.0))
    del rec_rows

    one_axis = [(0.5,)] * 8388608  # one shared row object
    report("SampledRecording, 1 axis x 8388608 rows (8388608 values)",
           lambda: velmora.SampledRecording("take", ["a"], one_axis, 120.0))


if __name__ == "__main__":
    main()
