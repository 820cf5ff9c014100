"""The player and fractional-pip sampling against the whole-pip calls they replace, side by side.

1. One frame: ``Player.offset(seconds)`` from Python (one pattern; two layers; during a crossfade;
   through a tempo-map object) against one ``velmora.sample(name, pip)`` call, in interleaved rounds.
2. Many pips: ``sample_at(name, 10**6 fractional pips, smooth=True)`` (and linear) against
   ``batch.sample(name, 10**6 whole pips)``.
3. Many frames: ``Player.offsets`` of 10^5 sorted frame times (on a bpm, on a constant TempoMap and
   on one of 1200 tempo points; one pattern, and during a crossfade) against ``batch.sample`` of
   the same number of whole pips, the cost of one batch pip per frame.

Run after `pip install ".[numpy]"` (or with PYTHONPATH at a build's src/python):
    python benchmarks/bench_player.py [--calls 20000] [--rounds 15] [--pips 1000000] [--frames 100000]
    python benchmarks/bench_player.py --smoke      # a few seconds: every case once, small sizes
"""
import argparse
import statistics
import time

import numpy as np

import velmora
from interleave import best_of_interleaved
from velmora_kit import Player, TempoMap, TempoPoint, batch, sample_at

NAME = "beat_house_classic_orbit"


class MapLike:
    """A constant tempo written as a tempo map object (what a TempoMap looks like to the player)."""

    def __init__(self, bpm):
        self.k = bpm * 64 / 60

    def pips(self, seconds):
        return seconds * self.k if isinstance(seconds, float) else np.asarray(seconds, dtype=float) * self.k

    def seconds(self, pips):
        return pips / self.k

    def next_bar_pip(self, pip):
        return float(-(-pip // 256) * 256)

    def bar_beat(self, seconds):
        beats = self.pips(seconds) / 64
        return int(beats // 4), beats % 4


def per_call(fn, args, rounds):
    """ns per call, median over rounds, of fn(a) for a in args (loop included)."""
    out = []
    for _ in range(rounds):
        t = time.perf_counter()
        for a in args:
            fn(a)
        out.append((time.perf_counter() - t) / len(args) * 1e9)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calls", type=int, default=20000)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--pips", type=int, default=1_000_000)
    parser.add_argument("--frames", type=int, default=100_000)
    parser.add_argument("--smoke", action="store_true", help="every case once at small sizes (a check that it runs)")
    args = parser.parse_args()
    if args.smoke:
        args.calls, args.rounds, args.pips, args.frames = 200, 1, 2000, 2000
    rng = np.random.default_rng(1)

    seconds = (np.sort(rng.uniform(0, 600, args.calls))).tolist()
    pips = [int(s * 128) for s in seconds]   # the same times at 120 bpm, as whole pips
    one = Player(120)
    one.play(NAME)
    two = Player(120)
    two.play(NAME)
    two.play("helix", layer="extra", gain=0.3)
    fade = Player(120)
    fade.play(NAME)
    fade.play("circle", blend_beats=10**6)   # a crossfade that lasts the whole run
    mapped = Player(MapLike(120))
    mapped.play(NAME)
    cases = [
        ("velmora.sample(name, pip)", lambda p: velmora.sample(NAME, p), pips),
        ("Player.offset(s), one pattern", one.offset, seconds),
        ("Player.offset(s), two layers", two.offset, seconds),
        ("Player.offset(s), in a crossfade", fade.offset, seconds),
        ("Player.offset(s), tempo-map object", mapped.offset, seconds),
    ]
    results = {label: [] for label, _, _ in cases}
    for _ in range(args.rounds):                    # interleaved: one round of each, in turn
        for label, fn, a in cases:
            results[label] += per_call(fn, a, 1)
    base = statistics.median(results[cases[0][0]])
    print(f"one frame: {args.calls} calls x {args.rounds} interleaved rounds, ns per call (loop included), "
          "median and range")
    for label, _, _ in cases:
        r = results[label]
        m = statistics.median(r)
        print(f"  {label:38s} {m:7.0f} ns ({min(r):.0f} to {max(r):.0f})   {m / base:5.2f} x velmora.sample")

    n = args.pips
    whole = rng.integers(-(2**31), 2**31 - 1, n).astype(np.int64)
    frac = rng.uniform(-1e6, 1e6, n)
    batch.sample(NAME, whole[:10])          # the cycle is built once before timing
    many = [
        ("batch.sample, whole pips (int64)", lambda: batch.sample(NAME, whole)),
        ("sample_at, fractional, smooth", lambda: sample_at(NAME, frac, smooth=True)),
        ("sample_at, fractional, linear", lambda: sample_at(NAME, frac)),
    ]
    runs = 1 if args.smoke else max(5, args.rounds // 3)
    best = best_of_interleaved(many, runs)
    base = best[many[0][0]]
    print(f"{n} pips of {NAME} in one call, best of {runs} interleaved runs")
    for label, _ in many:
        b = best[label]
        print(f"  {label:38s} {b * 1e3:7.2f} ms   {b / base:5.2f} x batch.sample")

    frames = np.sort(rng.uniform(0, 600, args.frames))
    frame_pips = (frames * 128).astype(np.int64)      # the same times at 120 bpm, as whole pips
    points = np.arange(0, 36000, 30.0)
    drifting = TempoMap([TempoPoint(float(s), float(b), bool(r)) for s, b, r in
                         zip(points, 124 + rng.normal(0, 4, points.size), rng.random(points.size) < 0.5)])
    clocks = [("bpm", 120), ("constant map", TempoMap.constant(120)), ("1200-point map", drifting)]
    offsets = [("batch.sample, whole pips (int64)", lambda: batch.sample(NAME, frame_pips))]
    for label, clock in clocks:
        for fading in (False, True):
            p = Player(clock)
            p.play(NAME)
            if fading:
                p.play("circle", blend_beats=10**6)
            offsets.append((f"offsets, {label}" + (", crossfade" if fading else ""),
                            lambda p=p: p.offsets(frames)))
    best = best_of_interleaved(offsets, runs)
    base = best[offsets[0][0]]
    print(f"{args.frames} frame times (or whole pips) in one call, best of {runs} interleaved runs")
    for label, _ in offsets:
        b = best[label]
        print(f"  {label:38s} {b * 1e3:7.2f} ms   {b / base:5.2f} x batch.sample")


if __name__ == "__main__":
    main()
