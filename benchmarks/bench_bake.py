"""Baking 10^4 frames of 100 tracks, side by side with what it is made of.

In interleaved rounds, best of each:

1. ``bake.frames`` of 100 tracks (100 different patterns, then 10 patterns of 10 tracks each, which
   share one read) over 10^4 frames at 60 fps, through a constant tempo and a 1200-point tempo map;
2. its parts: ``TempoMap.pips`` of the 10^4 frame times, and ``sample_at`` of 10^4 pips for one
   pattern, times 100 (the floor of a bake that reads every track);
3. for scale, a Python loop of ``Player.offsets`` per track (one player per track).

Then, once each, the writers of the same bake: CSV, JSON and .glb (their time is formatting).

Run after `pip install ".[numpy,gltf]"` (or with PYTHONPATH at a build's src/python):
    python benchmarks/bench_bake.py [--frames 10000] [--tracks 100] [--runs 7]
"""
import argparse
import os
import tempfile
import time

import numpy as np

import velmora
from interleave import best_of_interleaved
from drifting_map import drifting_map
from velmora_kit import Player, TempoMap, bake, sample_at


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--frames", type=int, default=10_000)
    parser.add_argument("--tracks", type=int, default=100)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    names = [e["name"] for e in velmora.catalogue()]
    rng = np.random.default_rng(7)
    distinct = [names[int(k)] for k in rng.choice(len(names), args.tracks, replace=False)]
    shared = [bake.Track(distinct[k % 10], name=f"t{k}", scale=1.0 + k) for k in range(args.tracks)]
    drifting = drifting_map(rng)
    frames = range(args.frames)
    fps = 60.0
    times = np.arange(args.frames) / fps
    pips = TempoMap.constant(120).pips(times)
    players = []
    for name in distinct:
        p = Player(120)
        p.play(name)
        players.append(p)

    cases = [
        (f"bake.frames, {args.tracks} patterns, 120 bpm", lambda: bake.frames(distinct, tempo=120, fps=fps, frames=frames)),
        (f"bake.frames, {args.tracks} patterns, 1200-point map",
         lambda: bake.frames(distinct, tempo=drifting, fps=fps, frames=frames)),
        (f"bake.frames, {args.tracks} tracks of 10 patterns, 120 bpm",
         lambda: bake.frames(shared, tempo=120, fps=fps, frames=frames)),
        ("TempoMap.pips of the frame times, 1200-point map", lambda: drifting.pips(times)),
        (f"sample_at x {args.tracks} (smooth)", lambda: [sample_at(n, pips, smooth=True) for n in distinct]),
        (f"Player.offsets x {args.tracks}", lambda: [p.offsets(times) for p in players]),
    ]
    for name in distinct:  # every pattern's cycle read once before timing
        sample_at(name, pips[:2])
    best = best_of_interleaved(cases, args.runs)
    print(f"{args.frames} frames x {args.tracks} tracks at {fps:g} fps, best of {args.runs} interleaved runs:")
    for label, seconds in best.items():
        print(f"  {seconds * 1e3:9.1f} ms  {label}")

    with tempfile.TemporaryDirectory() as d:
        print("writers of the 120 bpm bake (once each):")
        for suffix, write in (("csv", bake.to_csv), ("json", bake.to_json), ("glb", bake.to_gltf)):
            path = os.path.join(d, "bench." + suffix)
            t = time.perf_counter()
            write(path, distinct, tempo=120, fps=fps, frames=frames)
            took = time.perf_counter() - t
            print(f"  {took * 1e3:9.1f} ms  to_{'gltf' if suffix == 'glb' else suffix}  "
                  f"({os.path.getsize(path) / 1e6:.1f} MB)")


if __name__ == "__main__":
    main()
