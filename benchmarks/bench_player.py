"""The player and fractional-pip sampling against the whole-pip calls they replace, side by side.

1. One frame: ``Player.offset(seconds)`` from Python (one pattern; two layers; during a crossfade;
   through a tempo-map object) against one ``velmora.sample(name, pip)`` call, in interleaved rounds.
2. Many pips: ``sample_at(name, 10**6 random non-negative fractional pips)`` in each mode against
   ``batch.sample(name, the same pips floored)``, for a table and for two procedural rudiments (read by
   their rules); and whole pips of mixed sign against the same pips made non-negative, through
   ``batch.sample`` and through ``sample_at``. Every ratio is to the line marked (base) above it.
3. Many frames: ``Player.offsets`` of 10^5 sorted frame times (on a bpm, on a constant TempoMap and
   on one of 1200 tempo points; one pattern, and during a crossfade into ``circle``, read by its
   rule; and on a bpm and on the 1200 points a crossfade between two tables) against ``batch.sample``
   of the same number of whole pips, the cost of one batch pip per frame.

Run after `pip install ".[numpy]"` (or with PYTHONPATH at a build's src/python):
    python benchmarks/bench_player.py [--calls 20000] [--rounds 15] [--pips 1000000] [--frames 100000]
    python benchmarks/bench_player.py --smoke      # a few seconds: every case once, small sizes
"""
import argparse
import statistics

import numpy as np

import velmora
from interleave import best_of_interleaved, per_call
from drifting_map import drifting_map
from velmora_kit import Player, TempoMap, batch, sample_at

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
            results[label].append(per_call(fn, a))
    base = statistics.median(results[cases[0][0]])
    print(f"one frame: {args.calls} calls x {args.rounds} interleaved rounds, ns per call (loop included), "
          "median and range")
    for label, _, _ in cases:
        r = results[label]
        m = statistics.median(r)
        print(f"  {label:38s} {m:7.0f} ns ({min(r):.0f} to {max(r):.0f})   {m / base:5.2f} x velmora.sample")

    n = args.pips
    frac = rng.uniform(0, 2**31 - 2, n)               # random non-negative fractional pips
    whole = np.floor(frac).astype(np.int64)           # the same pips, whole
    mixed = whole * rng.choice([-1, 1], n)            # the same magnitudes, half of them negative
    runs = 1 if args.smoke else max(5, args.rounds // 3)
    groups = []
    for name in (NAME, "circle", "single_paradiddle"):
        batch.sample(name, whole[:10])                # the cycle is built once before timing
        groups.append((f"{n} pips of {name}", [
            ("batch.sample, whole pips (base)", lambda name=name: batch.sample(name, whole)),
            ("sample_at, fractional, smooth", lambda name=name: sample_at(name, frac, smooth=True)),
            ("sample_at, fractional, monotone", lambda name=name: sample_at(name, frac, smooth="monotone")),
            ("sample_at, fractional, linear", lambda name=name: sample_at(name, frac)),
        ]))
    whole_f, mixed_f = whole.astype(np.float64), mixed.astype(np.float64)
    groups.append((f"{n} whole pips of {NAME}, non-negative against mixed sign", [
        ("batch.sample, non-negative (base)", lambda: batch.sample(NAME, whole)),
        ("batch.sample, mixed sign", lambda: batch.sample(NAME, mixed)),
        ("sample_at smooth, non-negative (base)", lambda: sample_at(NAME, whole_f, smooth=True)),
        ("sample_at smooth, mixed sign", lambda: sample_at(NAME, mixed_f, smooth=True)),
    ]))
    every = [((title, label), fn) for title, cases in groups for label, fn in cases]
    best = best_of_interleaved(every, runs)
    print(f"many pips in one call, best of {runs} interleaved runs of every case below")
    for title, cases in groups:
        print(f"  {title}")
        base = None
        for label, _ in cases:
            b = best[(title, label)]
            if label.endswith("(base)"):
                base = b
            print(f"    {label:40s} {b * 1e3:7.2f} ms   {b / base:5.2f} x base")

    frames = np.sort(rng.uniform(0, 600, args.frames))
    frame_pips = (frames * 128).astype(np.int64)      # the same times at 120 bpm, as whole pips
    drifting = drifting_map(rng)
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
    # the mixer's own cost apart from a rule's sines: a crossfade between two tables
    for label, clock in (clocks[0], clocks[2]):
        tables = Player(clock)
        tables.play(NAME)
        tables.play("path_lissajous_2_3", blend_beats=10**6)
        offsets.append((f"offsets, {label}, crossfade of two tables", lambda p=tables: p.offsets(frames)))
    best = best_of_interleaved(offsets, runs)
    base = best[offsets[0][0]]
    print(f"{args.frames} frame times (or whole pips) in one call, best of {runs} interleaved runs")
    for label, _ in offsets:
        b = best[label]
        print(f"  {label:50s} {b * 1e3:7.2f} ms   {b / base:5.2f} x batch.sample")


if __name__ == "__main__":
    main()
