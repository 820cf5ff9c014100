"""How smoothly patterns move at real frame rates: whole pips against the player's fractional ones.

Prints the figures quoted in the README's section on frame rates:
1. frames that repeat the previous frame's position (circle; 144 fps at 120 bpm, 240 fps at 128 bpm);
2. at 60 fps and 90 bpm, how far each frame's step is off the true motion (median and 95th
   percentile of |step - true step| / |true step|) and the largest distance from the true position;
3. the largest frame step at a pattern change, cut on whole pips against a crossfade;
4. for every pattern whose rule is known (tests/kit/rules.py), the largest frame-step error as a share
   of the largest frame step over 8 frame rates x 5 tempos, and the RMS distance from the rule.
"True" is the pattern's rule (its formula, evaluated at the frame's fractional pip).

Run with PYTHONPATH at a build's src/python (or after pip install ".[numpy]"):
    python benchmarks/measure_motion.py [--families]
"""
import argparse
import os
import sys

import numpy as np

import velmora_kit
from velmora_kit import Player, batch, sample_at

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "kit"))
import rules  # noqa: E402

FPS = [24, 30, 60, 90, 120, 144, 240, 360]
BPM = [60, 90, 120, 128, 174]


def frames(fps, bpm, pips):
    n = int(np.ceil(pips / 64 * 60 / bpm * fps))
    return np.arange(n + 1) / fps


def modes(name, t, bpm):
    """Positions at times t: whole pips (the kit's rounding), linear and smooth through the player."""
    out = {"whole pips": batch.sample(name, velmora_kit.pips_from_seconds(t, bpm))}
    for label, smooth in (("linear", False), ("smooth", True)):
        p = Player(bpm, smooth=smooth)
        p.play(name)
        out[label] = p.offsets(t)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--families", action="store_true", help="also print every rule-backed pattern")
    args = parser.parse_args()
    circle = rules.Rule("circle", batch.sample_period("circle"))

    print("1. frames repeating the previous frame's position (circle, 8 beats)")
    for fps, bpm in ((144, 120), (240, 128), (60, 90)):
        t = frames(fps, bpm, 512)
        row = ", ".join(f"{k} {np.mean(np.all(v[1:] == v[:-1], axis=1)) * 100:.1f} %"
                        for k, v in modes("circle", t, bpm).items())
        print(f"   {fps} fps, {bpm} bpm ({bpm * 64 / 60 / fps:.3f} pips a frame): {row}")

    print("2. 60 fps, 90 bpm (1.6 pips a frame), circle over 8 beats: frame steps against the true motion")
    t = frames(60, 90, 512)
    truth = circle(velmora_kit.pips_from_seconds(t, 90, exact=True))
    dt = np.diff(truth, axis=0)
    for k, v in modes("circle", t, 90).items():
        off = np.linalg.norm(np.diff(v, axis=0) - dt, axis=1) / np.linalg.norm(dt, axis=1)
        far = np.max(np.linalg.norm(v - truth, axis=1))
        print(f"   {k:10s}: step off by median {np.median(off) * 100:.2f} %, 95th percentile "
              f"{np.percentile(off, 95) * 100:.2f} %; largest distance from the true position {far:.2g}")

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
        print(f"   {label:24s}: largest step {steps.max():.3f} (the patterns alone: "
              f"{max(np.linalg.norm(np.diff(sample_at(n, t * 128, smooth=True), axis=0), axis=1).max() for n in ('circle', 'helix')):.3f})")

    print("4. largest frame-step error (share of the largest frame step) and RMS distance from the rule,")
    print("   over 8 frame rates x 5 tempos; by family: the worst member")
    fams = rules.families()
    for fam, names in fams.items():
        worst = {}
        for name in names:
            rule = rules.Rule(name, batch.sample_period(name))
            figs = {}
            for smooth in (False, True):
                e = rms = 0.0
                for fps in FPS:
                    for bpm in BPM:
                        u = velmora_kit.pips_from_seconds(frames(fps, bpm, 2 * rule.period), bpm, exact=True)
                        tr = rule(u)
                        v = sample_at(name, u, smooth=smooth)
                        d = np.diff(tr, axis=0)
                        e = max(e, np.max(np.linalg.norm(np.diff(v, axis=0) - d, axis=1)) /
                                np.max(np.linalg.norm(d, axis=1)))
                        rms = max(rms, float(np.sqrt(np.mean(np.sum((v - tr) ** 2, axis=1)))))
                figs[smooth] = (e, rms)
            if args.families:
                print(f"   {name:24s} linear {figs[False][0] * 100:6.2f} % rms {figs[False][1]:.1e} | "
                      f"smooth {figs[True][0] * 100:6.2f} % rms {figs[True][1]:.1e}")
            for smooth in (False, True):
                w = worst.setdefault(smooth, (0.0, 0.0, ""))
                if figs[smooth][0] > w[0]:
                    worst[smooth] = (figs[smooth][0], figs[smooth][1], name)
        print(f"   {fam:15s} linear {worst[False][0] * 100:6.2f} % ({worst[False][2]}) | "
              f"smooth {worst[True][0] * 100:6.2f} % ({worst[True][2]})")


if __name__ == "__main__":
    main()
