"""Python-side construction times at the limits, through the velmora module.

Run with the built module on the path, for example
    PYTHONPATH=<build>/src/python python3 benchmarks/bench_construction.py

Inputs are built once, outside the timed calls; each case reports the median
of several timeit repetitions of one construction.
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


def main():
    print("built-in catalogue: %d entries" % len(velmora.catalogue()))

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
