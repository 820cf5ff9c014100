"""How smoothly patterns move at real frame rates: whole pips against the kit's fractional readings.

Prints the figures quoted in the README's section on frame rates, each over all positions: frame grids
started at many random pips (not one grid from pip 0, which never lands next to some rows).
1. frames that repeat the previous frame's position (circle; 144 fps at 120 bpm, 240 fps at 128 bpm);
2. circle at 60 fps and 90 bpm: how far each frame's step is off the true motion (median, 95th
   percentile and largest of |step - true step| / |true step|) and the largest distance from the true
   position, over 256 grids;
3. the largest frame step at a pattern change, cut on whole pips against a crossfade;
4. the fifteen procedural rudiments: the largest distance from their rule and the largest frame-step
   error (share of the largest true frame step) at 60/144/240 fps x 90/128/174 bpm;
5. the tables whose rows are band-limited (no harmonic above a quarter of the period): the same two
   figures against the trigonometric interpolation of their rows, the worst table named;
6. every table: how far a reading passes beyond the two rows around it.
"True" is the pattern's rule (tests/kit/rules.py) or, for a table, the band-limited curve through
its rows. The readings: whole pips (the kit's rounding), linear (smooth=False), monotone
(smooth="monotone") and smooth (smooth=True).

Run with PYTHONPATH at a build's src/python (or after pip install ".[numpy]"):
    python benchmarks/measure_motion.py
"""
import os
import sys

import numpy as np

import velmora
import velmora_kit
from velmora_kit import Player, batch, sample_at

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "kit"))
import rules  # noqa: E402
from rules import harmonics, trigonometric  # noqa: E402

FPS = [60, 144, 240]
BPM = [90, 128, 174]
MODES = (("linear", False), ("monotone", "monotone"), ("smooth", True))
PROCEDURAL = rules.PROCEDURAL


def frames(fps, bpm, pips):
    n = int(np.ceil(pips / 64 * 60 / bpm * fps))
    return np.arange(n + 1) / fps


def figures(name, truth, period, rng, grids=4):
    """{mode: (largest distance from the truth, largest frame-step error as a share of the largest
    true step)} over the 9 frame rates and tempos, `grids` random starting pips each, and over every
    stretch between rows at 16 places."""
    out = {}
    dense = (np.arange(period)[:, None] + (np.arange(16) + rng.uniform(0, 1, 16)) / 16).ravel()
    starts = {(fps, bpm): rng.uniform(0, period, grids) for fps in FPS for bpm in BPM}
    for label, smooth in MODES:
        far = float(np.abs(sample_at(name, dense, smooth=smooth) - truth(dense)).max())
        step = 0.0
        for (fps, bpm), s in starts.items():
            grid = np.arange(int(period / (bpm * 64 / 60 / fps)) + 2) * (bpm * 64 / 60 / fps)
            for u0 in s:
                u = u0 + grid
                d = np.diff(truth(u), axis=0)
                got = np.diff(sample_at(name, u, smooth=smooth), axis=0)
                step = max(step, float(np.linalg.norm(got - d, axis=1).max() / np.linalg.norm(d, axis=1).max()))
        out[label] = (far, step)
    return out


def worst(per_name):
    """{mode: (largest distance, its name, largest step error, its name)} over the patterns."""
    out = {}
    for label, _ in MODES:
        far = max(per_name.items(), key=lambda kv: kv[1][label][0])
        step = max(per_name.items(), key=lambda kv: kv[1][label][1])
        out[label] = (far[1][label][0], far[0], step[1][label][1], step[0])
    return out


def print_worst(title, per_name):
    print(title)
    for label, (far, far_name, step, step_name) in worst(per_name).items():
        print(f"   {label:9s}: largest distance {far:.2g} ({far_name}); frame steps off by up to "
              f"{step * 100:.3f} % ({step_name})")


def main():
    rng = np.random.default_rng(2024)
    circle = lambda u: rules.procedural("circle", u)  # noqa: E731

    print("1. frames repeating the previous frame's position (circle, 8 beats, 64 random starts)")
    for fps, bpm in ((144, 120), (240, 128), (60, 90)):
        t = frames(fps, bpm, 512)
        shares = {"whole pips": [], "linear": [], "smooth": []}
        for s in rng.uniform(0, 1, 64):
            u = velmora_kit.pips_from_seconds(t + s, bpm, exact=True)
            whole = batch.sample("circle", velmora_kit.pips_from_seconds(t + s, bpm))
            shares["whole pips"].append(np.mean(np.all(whole[1:] == whole[:-1], axis=1)))
            for label, smooth in (("linear", False), ("smooth", True)):
                v = sample_at("circle", u, smooth=smooth)
                shares[label].append(np.mean(np.all(v[1:] == v[:-1], axis=1)))
        row = ", ".join(f"{k} {np.mean(v) * 100:.1f} %" for k, v in shares.items())
        print(f"   {fps} fps, {bpm} bpm ({bpm * 64 / 60 / fps:.3f} pips a frame): {row}")

    print("2. circle at 60 fps, 90 bpm (1.6 pips a frame), 8 beats from 256 random starts: frame steps "
          "against the true motion")
    t = frames(60, 90, 512)
    offs = {}
    fars = {}
    for s in rng.uniform(0, 64, 256):
        u = s + velmora_kit.pips_from_seconds(t, 90, exact=True)
        truth = circle(u)
        dt = np.diff(truth, axis=0)
        readings = {"whole pips": batch.sample("circle", np.floor(u + 0.5).astype(np.int64))}
        for label, smooth in MODES:
            readings[label] = sample_at("circle", u, smooth=smooth)
        for k, v in readings.items():
            offs.setdefault(k, []).append(np.linalg.norm(np.diff(v, axis=0) - dt, axis=1) / np.linalg.norm(dt, axis=1))
            fars[k] = max(fars.get(k, 0.0), float(np.max(np.linalg.norm(v - truth, axis=1))))
    for k, o in offs.items():
        o = np.concatenate(o)
        print(f"   {k:10s}: step off by median {np.median(o) * 100:.2f} %, 95th percentile "
              f"{np.percentile(o, 95) * 100:.2f} %, largest {o.max() * 100:.2f} %; largest distance from the "
              f"true position {fars[k]:.2g}")

    print("3. a pattern change (circle to helix on the bar, 60 fps, 120 bpm): the largest frame step")
    t = np.arange(0, 4 * 60 + 1) / 60
    for label, blend in (("cut on whole pips", None), ("cut, smooth", 0.0), ("crossfade over 1 beat", 1.0),
                         ("crossfade over 2 beats", 2.0)):
        if blend is None:
            pips = velmora_kit.pips_from_seconds(t, 120)
            v = np.where((pips < 256)[:, None], batch.sample("circle", pips), batch.sample("helix", pips))
        else:
            p = Player(120)
            p.play("circle")
            p.offset(1.0)
            p.play("helix", at="bar", blend_beats=blend)
            v = p.offsets(t)
        steps = np.linalg.norm(np.diff(v, axis=0), axis=1)
        alone = max(np.linalg.norm(np.diff(sample_at(n, t * 128, smooth=True), axis=0), axis=1).max()
                    for n in ("circle", "helix"))
        print(f"   {label:24s}: largest step {steps.max():.3f} (the patterns alone: {alone:.3f})")

    per = {name: figures(name, lambda u, n=name: rules.procedural(n, u), batch.period_of(name), rng)
           for name in PROCEDURAL}
    print_worst("4. the 15 procedural rudiments against their rules, 60/144/240 fps x 90/128/174 bpm", per)

    tables = [e["name"] for e in velmora.catalogue() if e["name"] not in set(PROCEDURAL)]
    cycles = {n: batch.sample_period(n) for n in tables}
    limited = {n: r for n, r in cycles.items() if harmonics(r)[0].max(initial=0) <= r.shape[0] // 4}
    per = {name: figures(name, lambda u, r=r: trigonometric(r, u), r.shape[0], rng, grids=2)
           for name, r in limited.items()}
    print_worst(f"5. the {len(limited)} band-limited tables against the trigonometric curve through their rows", per)

    print(f"6. all {len(tables)} tables, 8 random places in every stretch: the largest excursion beyond the "
          "two rows around")
    for label, smooth in MODES:
        beyond, where = 0.0, ""
        for name, r in cycles.items():
            i = np.repeat(np.arange(r.shape[0]), 8)
            u = i + rng.uniform(0, 1, i.size)
            v = sample_at(name, u, smooth=smooth)
            a, b = r[i], r[(i + 1) % r.shape[0]]
            e = float(np.maximum(np.minimum(a, b) - v, v - np.maximum(a, b)).max())
            if e > beyond:
                beyond, where = e, name
        print(f"   {label:9s}: {beyond:.4f}{f' ({where})' if where else ''}")


if __name__ == "__main__":
    main()
