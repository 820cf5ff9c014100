"""Tempo maps against the constant-tempo clock they generalise, side by side.

1. One frame: ``Player.offset(seconds)`` through a ``TempoMap`` (one constant tempo; a ten-hour map
   of 1200 tempo points, half of them ramps) against ``Player(bpm)`` and one ``velmora.sample``,
   in interleaved rounds; and ``TempoMap.pips(seconds)`` alone for one float.
2. Many times: ``TempoMap.pips`` and ``TempoMap.seconds`` of 10^6 times in one call, against the
   constant-tempo formula ``seconds * bpm * 64 / 60`` on the same numpy array.

Run after `pip install ".[numpy]"` (or with PYTHONPATH at a build's src/python):
    python benchmarks/bench_tempo.py [--calls 20000] [--rounds 15] [--times 1000000]
"""
import argparse
import statistics
import time

import numpy as np

import velmora
from interleave import best_of_interleaved
from velmora_kit import Player, TempoMap, TempoPoint

NAME = "beat_house_classic_orbit"


def per_call(fn, args):
    """ns per call of fn(a) for a in args (loop included)."""
    t = time.perf_counter()
    for a in args:
        fn(a)
    return (time.perf_counter() - t) / len(args) * 1e9


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calls", type=int, default=20000)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--times", type=int, default=1_000_000)
    args = parser.parse_args()
    rng = np.random.default_rng(1)
    points = np.arange(0, 36000, 30.0)
    drifting = TempoMap([TempoPoint(float(s), float(b), bool(r)) for s, b, r in
                         zip(points, 124 + rng.normal(0, 4, points.size), rng.random(points.size) < 0.5)])
    constant = TempoMap.constant(120)

    seconds = np.sort(rng.uniform(0, 36000, args.calls)).tolist()
    pips = [int(s * 128) for s in seconds]
    players = {}
    for label, tempo in (("bpm", 120), ("constant map", constant), ("1200-point map", drifting)):
        p = Player(tempo)
        p.play(NAME)
        players[label] = p
    cases = [("velmora.sample(name, pip)", lambda q: velmora.sample(NAME, q), pips)]
    cases += [(f"Player({label}).offset(s)", p.offset, seconds) for label, p in players.items()]
    cases += [("TempoMap.pips(s), constant", constant.pips, seconds),
              ("TempoMap.pips(s), 1200 points", drifting.pips, seconds)]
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
        print(f"  {label:36s} {m:7.0f} ns ({min(r):.0f} to {max(r):.0f})   {m / base:5.2f} x velmora.sample")

    s = rng.uniform(-100, 36000, args.times)
    p = drifting.pips(s)
    many = [
        ("seconds * 120 * 64 / 60", lambda: s * 120.0 * 64.0 / 60.0),
        ("TempoMap.pips, constant", lambda: constant.pips(s)),
        ("TempoMap.pips, 1200 points", lambda: drifting.pips(s)),
        ("TempoMap.seconds, 1200 points", lambda: drifting.seconds(p)),
    ]
    runs = max(5, args.rounds // 3)
    best = best_of_interleaved(many, runs)
    base = best[many[0][0]]
    print(f"{args.times} times in one call, best of {runs} interleaved runs")
    for label, _ in many:
        b = best[label]
        print(f"  {label:36s} {b * 1e3:7.2f} ms   {b / base:6.1f} x the formula")


if __name__ == "__main__":
    main()
