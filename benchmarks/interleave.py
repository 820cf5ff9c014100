"""Timing shared by the benchmarks: whole calls run in interleaved rounds, best of each, and the
cost of one call over many."""
import time


def best_of_interleaved(cases, runs):
    """{label: shortest seconds} of each (label, fn) in `cases`, one call of each in turn per run."""
    times = {label: [] for label, _ in cases}
    for _ in range(runs):
        for label, fn in cases:
            t = time.perf_counter()
            fn()
            times[label].append(time.perf_counter() - t)
    return {label: min(ts) for label, ts in times.items()}


def per_call(fn, args):
    """ns per call of fn(a) for a in args (loop included)."""
    t = time.perf_counter()
    for a in args:
        fn(a)
    return (time.perf_counter() - t) / len(args) * 1e9
