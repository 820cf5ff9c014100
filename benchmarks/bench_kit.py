"""Batch sampling with velmora_kit against a Python loop over velmora.sample, side by side.

Run after `pip install ".[numpy]"` (or with PYTHONPATH at a build's src/python):
    python benchmarks/bench_kit.py [--pips 100000]
"""
import argparse
import timeit

import numpy as np

import velmora
from velmora_kit import batch


def best(fn, repeat):
    return min(timeit.repeat(fn, number=1, repeat=repeat))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pips", type=int, default=100_000)
    args = parser.parse_args()
    n = args.pips
    pips = np.arange(-n // 2, n - n // 2, dtype=np.int64)
    pip_list = pips.tolist()
    own = velmora.SampledPattern("own", "", [(k / 1000, 0.0, 0.0) for k in range(1000)])
    cat = velmora.catalogue()
    cases = [("bounce", "bounce"), ("lfo_breathe", "lfo_breathe"),
             (cat[-1]["name"], cat[-1]["name"]), ("SampledPattern (1000 rows)", own)]
    print(f"{n} pips per call; best of several runs; speed-up = bare sample loop / kit batch")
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


if __name__ == "__main__":
    main()
