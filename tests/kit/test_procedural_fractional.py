"""The fifteen procedural rudiments read smoothly are their own rules at the fractional pip.

The motion rules are those of rules.py; the drum rudiments' stroke lists and envelope are written
again here. Both are evaluated with numpy at real pips and compared with ``sample_at(...,
smooth=True)`` and the player, at random fractional pips and at the places where a rule changes
its piece (segment and side boundaries, keyframes, stroke starts and ends), just before and after
whole pips included.
"""
import math

import numpy as np
import pytest

import rules
import velmora
from velmora_kit import Player, sample_at

# (start, hand, amplitude, length) of every stroke, and the period.
DRUMS = {
    "single_stroke_roll": (64, [(0, 1, 0.92, 8), (8, -1, 0.92, 8), (16, 1, 0.92, 8), (24, -1, 0.92, 8),
                                (32, 1, 0.92, 8), (40, -1, 0.92, 8), (48, 1, 0.92, 8), (56, -1, 0.92, 8)]),
    "double_stroke_roll": (64, [(0, 1, 0.88, 8), (8, 1, 0.72, 8), (16, -1, 0.88, 8), (24, -1, 0.72, 8),
                                (32, 1, 0.88, 8), (40, 1, 0.72, 8), (48, -1, 0.88, 8), (56, -1, 0.72, 8)]),
    "multiple_bounce_roll": (64, [(0, 1, 0.92, 6), (6, 1, 0.68, 6), (12, 1, 0.48, 6), (18, 1, 0.32, 6),
                                  (32, -1, 0.92, 6), (38, -1, 0.68, 6), (44, -1, 0.48, 6), (50, -1, 0.32, 6)]),
    "single_paradiddle": (128, [(0, 1, 1.0, 8), (8, -1, 0.72, 8), (16, 1, 0.72, 8), (24, 1, 0.72, 8),
                                (32, -1, 1.0, 8), (40, 1, 0.72, 8), (48, -1, 0.72, 8), (56, -1, 0.72, 8),
                                (64, 1, 1.0, 8), (72, -1, 0.72, 8), (80, 1, 0.72, 8), (88, 1, 0.72, 8),
                                (96, -1, 1.0, 8), (104, 1, 0.72, 8), (112, -1, 0.72, 8), (120, -1, 0.72, 8)]),
    "flam": (64, [(0, -1, 0.34, 10), (5, 1, 0.9, 14), (32, 1, 0.34, 10), (37, -1, 0.9, 14)]),
    "drag": (64, [(0, -1, 0.28, 8), (5, -1, 0.32, 8), (10, 1, 0.88, 14),
                  (32, 1, 0.28, 8), (37, 1, 0.32, 8), (42, -1, 0.88, 14)]),
    "five_stroke_roll": (128, [(0, 1, 0.72, 9), (8, 1, 0.62, 9), (16, -1, 0.72, 9), (24, -1, 0.62, 9),
                               (36, 1, 1.0, 14), (64, -1, 0.72, 9), (72, -1, 0.62, 9), (80, 1, 0.72, 9),
                               (88, 1, 0.62, 9), (100, -1, 1.0, 14)]),
}
MOTION = {"bounce": 64, "sway": 128, "circle": 64, "figure_eight": 128, "step_touch": 128, "box_step": 256,
          "helix": 256, "clay_background": 256}
NAMES = list(MOTION) + list(DRUMS)


def drum(name, u):
    """The stroke envelope at real pips u: a sin^2 bump per sounding stroke, x by hand, y down by 0.72."""
    period, strokes = DRUMS[name]
    c = np.mod(u, period)
    sx = np.zeros_like(c)
    sy = np.zeros_like(c)
    for start, hand, amplitude, length in strokes:
        d = np.mod(c - start, period)
        b = np.sin(d / length * math.pi)
        w = np.where(d < length, amplitude * b * b, 0.0)
        sx += hand * w
        sy -= 0.72 * w
    return np.stack([np.clip(sx, -1, 1), np.clip(sy, -1, 1), np.zeros_like(c)], axis=1)


def rule(name, u):
    u = np.asarray(u, dtype=np.float64)
    return drum(name, u) if name in DRUMS else rules._procedural(name, u)


def period_of(name):
    return DRUMS[name][0] if name in DRUMS else MOTION[name]


def corners(name):
    """Whole pips where the rule changes its piece: stroke starts and ends, segment sides, keyframes."""
    if name in DRUMS:
        period, strokes = DRUMS[name]
        return sorted({s for s, *_ in strokes} | {(s + n) % period for s, _, _, n in strokes})
    return {"step_touch": [0, 32, 64, 96], "box_step": [0, 64, 128, 192], "bounce": [0, 32],
            "clay_background": [k[0] for k in rules.CLAY[:-1]]}.get(name, [0])


def pips(name, rng):
    period = period_of(name)
    near = np.array([c + k * period + e for c in corners(name) for k in (-3, 0, 5)
                     for e in (-1e-6, -1e-12, 1e-12, 1e-6, 0.5)])
    return np.concatenate([
        rng.uniform(-3 * period, 3 * period, 3000),
        rng.uniform(-(2.0**31), 2.0**31 - 2, 1000),
        rng.integers(-(2**31) + 1, 2**31 - 2, 500) + rng.choice([-1e-9, 1e-9, 0.25], 500),
        near,
    ])


def worst_miss(name, u, got):
    want = rule(name, u)
    off = np.abs(got - want).max(axis=1)
    j = int(np.argmax(off))
    return off[j], f"{name} at pip {float(u[j])!r}: {got[j].tolist()}, expected the rule's {want[j].tolist()}"


@pytest.mark.parametrize("name", NAMES)
def test_smooth_reading_is_the_rule_at_fractional_pips(name):
    u = pips(name, np.random.default_rng(sum(map(ord, name))))
    off, where = worst_miss(name, u, sample_at(name, u, smooth=True))
    assert off <= 1e-9, f"off the rule by {off:.3g}: {where}"
    # one pip at a time answers the same, bit for bit
    one = np.array([sample_at(name, float(p), smooth=True) for p in u[::97]])
    assert one.tobytes() == sample_at(name, u[::97], smooth=True).tobytes(), name


@pytest.mark.parametrize("name", NAMES)
def test_whole_pips_are_the_rudiment_bit_for_bit(name):
    period = period_of(name)
    k = np.concatenate([np.arange(-period - 3, 2 * period + 3), [2**31 - 1, -(2**31), -(2**31) + 1]])
    want = np.array([velmora.sample(name, int(p)).as_tuple() for p in k])
    assert sample_at(name, k.astype(np.float64), smooth=True).tobytes() == want.tobytes(), name
    # and the rudiment is its rule there too (the rows the table of rules.py was checked against)
    assert np.abs(rule(name, k.astype(np.float64)) - want).max() <= 1e-12, name


@pytest.mark.parametrize("name", ["circle", "step_touch", "clay_background", "flam", "five_stroke_roll"])
@pytest.mark.parametrize("bpm", [90, 128.5, 174])
def test_player_plays_the_rule(name, bpm):
    t = np.arange(0, 8, 1 / 144)
    p = Player(bpm)
    p.play(name)
    u = p.clock.pips(t)
    off, where = worst_miss(name, u, p.offsets(t))
    assert off <= 1e-9, f"the player at {bpm} bpm is off the rule by {off:.3g}: {where}"
    # restarted on the next beat: the rule from its pip 0 at the change
    q = Player(bpm)
    q.play("sway")
    q.offset(0.1)
    change = q.play(name, at="beat", restart=True)
    later = t[t >= change.start_seconds]
    u = q.clock.pips(later) - change.start_pip
    off, where = worst_miss(name, u, q.offsets(later))
    assert off <= 1e-9, f"restarted, the player at {bpm} bpm is off the rule by {off:.3g}: {where}"


def test_frame_steps_are_the_rules_where_rows_once_were_read():
    # the figures the rows gave: bounce's frame steps 36 % off in smooth mode, the drums up to 41 %
    for name in ("bounce", "single_stroke_roll", "flam", "drag"):
        for fps, bpm in ((60, 90), (144, 128), (240, 174)):
            u = np.arange(0, 2 * period_of(name), bpm * 64 / 60 / fps) + 0.37
            d = np.diff(rule(name, u), axis=0)
            got = np.diff(sample_at(name, u, smooth=True), axis=0)
            share = np.linalg.norm(got - d, axis=1).max() / np.linalg.norm(d, axis=1).max()
            assert share < 1e-8, f"{name} at {fps} fps, {bpm} bpm: frame steps off by {share * 100:.3g} %"
