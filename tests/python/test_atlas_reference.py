"""Atlas mechanisms, rhythm families, stick studies and gestures recomputed row by row.

Each table is rebuilt here from its family's rule alone (raw rows, peak
normalisation where the family has it, rounding to 12 decimal places) and
compared with every stored row. test_atlas_mech_rhythm_gesture.py checks
names, entries and chosen rows; this file checks every row.
"""
import math
from fractions import Fraction

import pytest

import velmora

PI = math.pi
TWO_PI = 2.0 * math.pi


def round12(v):
    return float("%.12f" % v) + 0.0


def normalised(raw):
    scale = 0.82 / max(abs(v) for row in raw for v in row)
    return [tuple(round12(v * scale) for v in row) for row in raw]


def rounded(raw):
    return [tuple(round12(v) for v in row) for row in raw]


def table(name, period):
    return [velmora.sample(name, i).as_tuple() for i in range(period)]


def first_difference(name, want):
    got = table(name, len(want))
    for i, (g, w) in enumerate(zip(got, want)):
        if g != w:
            return i, g, w
    return None


# ---------------------------------------------------------------------------
# Mechanisms: theta = 2 pi i / 512, normalised to 0.82.

def _mech(x, y, z=lambda th: 0.0):
    return lambda th: (x(th), y(th), z(th))


sin, cos, sqrt, tanh, atan = math.sin, math.cos, math.sqrt, math.tanh, math.atan
MECH = {
    "mech_piston_short": _mech(lambda th: cos(th) + sqrt(4 - sin(th) ** 2) - 2, lambda th: 0.3 * sin(th)),
    "mech_piston_long": _mech(lambda th: cos(th) + sqrt(16 - sin(th) ** 2) - 4, lambda th: 0.25 * sin(2 * th)),
    "mech_offset_crank": _mech(lambda th: cos(th) + sqrt(9 - (sin(th) + 0.6) ** 2) - 2.8,
                               lambda th: 0.35 * sin(th)),
    "mech_scotch_yoke": _mech(cos, lambda th: 0.35 * sin(th) + 0.18 * sin(3 * th)),
    "mech_whitworth": _mech(lambda th: sin(th + 0.72 * sin(th)), lambda th: 0.4 * cos(th)),
    "mech_elliptic_cam": _mech(lambda th: 0.3 * sin(th),
                               lambda th: 1 / sqrt(cos(th) ** 2 + 4 * sin(th) ** 2) - 0.65),
    "mech_two_lobe_cam": _mech(lambda th: 0.3 * sin(th), lambda th: 0.2 * cos(th) + 0.55 * cos(2 * th)),
    "mech_three_lobe_cam": _mech(lambda th: 0.125 * sin(th), lambda th: 0.1 * cos(th) + 0.5 * cos(3 * th)),
    "mech_escapement": _mech(lambda th: tanh(3 * sin(th)), lambda th: 0.1 * sin(th) + 0.35 * cos(2 * th)),
    "mech_paddle": _mech(lambda th: cos(th) + 0.23 * cos(4 * th), lambda th: sin(th) + 0.23 * sin(4 * th)),
    "mech_wobble_plate": _mech(cos, lambda th: 0.35 * sin(th), lambda th: 0.5 * sin(2 * th + 0.3)),
    "mech_rocking_beam": _mech(lambda th: sin(0.9 * sin(th)),
                               lambda th: 1 - cos(0.9 * sin(th)) + 0.1 * sin(2 * th)),
    "mech_coupled_cranks": _mech(lambda th: cos(th) + 0.35 * cos(3 * th + 0.6),
                                 lambda th: sin(th) - 0.35 * sin(3 * th + 0.6)),
    "mech_crank_rocker": _mech(cos, lambda th: 0.6 * atan(2 * sin(th)), lambda th: 0.15 * cos(3 * th)),
    "mech_piston_balance": _mech(cos, lambda th: 0.5 * sin(2 * th), lambda th: 0.25 * sin(th)),
    "mech_cam_return": _mech(lambda th: sin(th + 0.8 * sin(th)), lambda th: 0.4 * cos(2 * th + 0.3 * sin(th))),
}


def mech_table(name):
    rule = MECH[name]
    return normalised([rule(TWO_PI * (i / 512)) for i in range(512)])


@pytest.mark.parametrize("name", list(MECH))
def test_mechanism_rows(name):
    assert first_difference(name, mech_table(name)) is None


# ---------------------------------------------------------------------------
# Rhythm families: raised-cosine pulses on a grid, summed, not normalised.

def circular_distance(i, c, n):
    d = math.fmod(i - c, n)
    if d > n / 2:
        d -= n
    elif d <= -n / 2:
        d += n
    return d


def weight(i, c, w, n):
    d = circular_distance(i, c, n)
    if abs(d) >= w:
        return 0.0
    return math.cos(PI * d / (2 * w)) ** 2


def pulses_table(period, pulses):
    """pulses: (centre, half-width, (vx, vy, vz)) with the accent already in the vector."""
    raw = []
    for i in range(period):
        row = [0.0, 0.0, 0.0]
        for c, w, vector in pulses:
            k = weight(i, c, w, period)
            if k:
                for a in range(3):
                    row[a] += vector[a] * k
        raw.append(row)
    return rounded(raw)


EUCLID = [(2, 5), (3, 7), (3, 10), (4, 9), (4, 11), (5, 9), (5, 11), (5, 13),
          (5, 14), (6, 13), (7, 12), (7, 15), (7, 17), (8, 19), (9, 20), (11, 24)]


def euclid_table(k, n):
    onsets = [s for s in range(n) if (s * k) % n < k]
    pulses = []
    for j, s in enumerate(onsets):
        f = 1.0 if j == 0 else 0.75
        side = 0.75 if j % 2 == 0 else -0.75
        pulses.append((32 * s, 24, (side * f, -0.32 * f, 0.0)))
    return pulses_table(32 * n, pulses)


@pytest.mark.parametrize("k,n", EUCLID, ids=[f"euclid_{k}_{n}" for k, n in EUCLID])
def test_euclid_rows(k, n):
    assert first_difference(f"euclid_{k}_{n}", euclid_table(k, n)) is None


POLY = [(2, 5), (2, 7), (2, 9), (3, 5), (3, 7), (3, 8), (3, 10), (4, 5),
        (4, 7), (4, 9), (5, 6), (5, 7), (5, 8), (5, 9), (6, 7), (7, 8)]


def poly_table(a, b):
    pulses = []
    for count, vector in ((a, (-0.62, -0.26, 0.0)), (b, (0.62, -0.26, 0.22))):
        for j in range(count):
            f = 1.0 if j == 0 else 0.65
            pulses.append((512 * j / count, 22.4, tuple(v * f for v in vector)))
    return pulses_table(512, pulses)


@pytest.mark.parametrize("a,b", POLY, ids=[f"poly_{a}_{b}" for a, b in POLY])
def test_poly_rows(a, b):
    assert first_difference(f"poly_{a}_{b}", poly_table(a, b)) is None


METERS = [(2, 3), (3, 2), (3, 2, 2), (2, 3, 2), (3, 4), (4, 3), (2, 2, 2, 3), (2, 3, 2, 2),
          (3, 2, 3, 2), (3, 3, 2, 3), (2, 2, 3, 2, 3), (3, 3, 3, 2), (4, 3, 3), (3, 4, 4),
          (2, 3, 3, 2, 3), (3, 3, 3, 4)]


def meter_table(groups):
    pulses = []
    slot = 0
    for j, g in enumerate(groups):
        for m in range(g):
            if m == 0:
                pulses.append((32 * slot, 19.2, (0.72 if j % 2 == 0 else -0.72, -0.33, 0.0)))
            else:
                pulses.append((32 * slot, 32 / 3, (0.0, -0.1134, 0.0504)))
            slot += 1
    return pulses_table(32 * slot, pulses)


@pytest.mark.parametrize("groups", METERS, ids=["meter_" + "_".join(map(str, g)) for g in METERS])
def test_meter_rows(groups):
    assert first_difference("meter_" + "_".join(map(str, groups)), meter_table(groups)) is None


SWING = [(style, p, q) for p, q in [(3, 5), (2, 3), (5, 7), (3, 4)]
         for style in ["push", "answer", "skip", "shuffle"]]


def swing_table(style, p, q):
    r = p / q
    pulses = []
    for k in range(8):
        s = 1.0 if k % 2 == 0 else -1.0
        f = 0.9 if k in (0, 4) else 0.65
        if not (style == "skip" and k in (2, 6)):
            pulses.append((64 * k, 12.8, (0.65 * f * s, -0.24 * f, 0.0)))
        offbeat = 64 * k + 64 * r
        if style in ("push", "skip"):
            pulses.append((offbeat, 8, (0.075, -0.15, 0.09)))
        elif style == "answer" and k >= 4 or style == "shuffle":
            pulses.append((offbeat, 12.8, (-0.325 * s, -0.12, 0.0)))
        if style == "shuffle" and k in (3, 7):
            pulses.append((64 * k + 32 * r, 6.4, (0.0525, -0.105, 0.063)))
    return pulses_table(512, pulses)


@pytest.mark.parametrize("style,p,q", SWING, ids=[f"swing_{s}_{p}_{q}" for s, p, q in SWING])
def test_swing_rows(style, p, q):
    assert first_difference(f"swing_{style}_{p}_{q}", swing_table(style, p, q)) is None


STICK = ["RLRRLRLL", "RRLRLLRL", "RLLRLRRL", "RRLLRLRL", "RLRLRRLL", "RRRLLLRL", "RLLLRRRL", "RRLRRLLL",
         "RLRRLLRL", "RRLLRLLR", "RLRLLRRL", "RRRLRLLL", "RRRRLRLL", "RRLLLRRL", "RLRRRLLL", "RRLRLLLR"]


def stick_table(strokes):
    strokes += strokes.translate(str.maketrans("RL", "LR"))
    pulses = []
    for m, hand in enumerate(strokes):
        f = 1.0 if m % 4 == 0 else 0.55
        h = 1.0 if hand == "R" else -1.0
        pulses.append((32 * m, 12, (0.74 * f * h, -0.34 * f, 0.0)))
    return pulses_table(512, pulses)


@pytest.mark.parametrize("study", range(1, 17), ids=[f"stick_study_{n:02d}" for n in range(1, 17)])
def test_stick_study_rows(study):
    assert first_difference(f"stick_study_{study:02d}", stick_table(STICK[study - 1])) is None


# ---------------------------------------------------------------------------
# Gestures: eased tours of key poses, normalised to 0.82.

F = Fraction
GESTURES = {
    "gesture_side_reach": [(0, 0, 0), (1, 0, 0), (1, F(-3, 4), 0), (0, 0, 0), (F(-3, 4), 0, 0)],
    "gesture_cross_reach": [(-1, F(2, 7), 0), (F(6, 7), F(-5, 7), 0), (F(-6, 7), F(-5, 7), 0), (1, F(2, 7), 0)],
    "gesture_low_scoop": [(-1, F(-2, 7), 0), (F(-4, 7), F(6, 7), 0), (F(4, 7), F(6, 7), 0), (1, F(-2, 7), 0),
                          (0, F(-5, 7), 0)],
    "gesture_high_arc": [(-1, 0, 0), (F(-1, 2), F(-3, 4), 0), (F(1, 2), F(-3, 4), 0), (1, 0, 0), (0, F(1, 4), 0)],
    "gesture_corner_taps": [(0, 0, 0), (-1, F(-5, 7), 0), (0, 0, 0), (1, F(-5, 7), 0), (0, 0, 0),
                            (1, F(5, 7), 0), (0, 0, 0), (-1, F(5, 7), 0)],
    "gesture_diagonal_touch": [(-1, F(5, 7), 0), (0, 0, 0), (1, F(-5, 7), 0), (0, 0, 0), (F(5, 7), F(3, 7), 0)],
    "gesture_box_return": [(-1, F(5, 6), 0), (-1, F(-5, 6), 0), (1, F(-5, 6), 0), (1, F(5, 6), 0), (0, 0, 0)],
    "gesture_zigzag_lift": [(-1, F(5, 7), 0), (F(4, 7), F(1, 7), 0), (F(-4, 7), F(-2, 7), 0), (1, F(-6, 7), 0),
                            (0, 0, 0)],
    "gesture_duck_sway": [(-1, 0, 0), (F(-1, 2), F(9, 14), 0), (0, F(11, 14), 0), (1, 0, 0),
                          (F(1, 2), F(-5, 14), 0), (0, F(-3, 7), 0)],
    "gesture_push_pull": [(0, 0, 0), (F(3, 8), F(-1, 4), 1), (F(-3, 8), F(1, 4), F(-3, 4)), (F(5, 8), F(1, 8), 0)],
    "gesture_reach_depth": [(F(-5, 7), F(3, 7), 0), (0, F(-6, 7), 1), (F(5, 7), F(3, 7), 0),
                            (0, F(-3, 7), F(-5, 7))],
    "gesture_bow_turn": [(-1, 0, 0), (0, 1, F(7, 12)), (1, 0, 0), (0, F(-5, 12), F(-3, 4))],
    "gesture_heel_toe": [(0, 0, 0), (F(-8, 13), F(6, 13), 0), (-1, F(-6, 13), 0), (0, 0, 0),
                         (F(8, 13), F(6, 13), 0), (1, F(-6, 13), 0)],
    "gesture_hop_answer": [(0, 0, 0), (F(-6, 7), -1, 0), (F(-6, 7), 0, 0), (0, 0, 0), (F(6, 7), F(-4, 7), 0),
                           (F(6, 7), 0, 0)],
    "gesture_spiral_reach": [(0, 0, 0), (F(1, 2), F(-1, 2), F(1, 3)), (1, 0, F(2, 3)), (F(1, 2), 1, 1),
                             (-1, F(1, 2), F(1, 3)), (F(-1, 2), F(-5, 6), 0)],
    "gesture_diamond_depth": [(0, -1, 0), (1, 0, 1), (0, 1, 0), (-1, 0, -1)],
}
LEGS = [2, 1, 2, 1, 1, 2, 1, 1]


def smootherstep(u):
    return 6 * u ** 5 - 15 * u ** 4 + 10 * u ** 3


def gesture_table(name):
    poses = [tuple(float(v) for v in pose) for pose in GESTURES[name]]
    legs = LEGS[:len(poses)]
    unit = 512 / sum(legs)
    starts = [unit * sum(legs[:k]) for k in range(len(poses))] + [512.0]
    raw = []
    k = 0
    for i in range(512):
        while i >= starts[k + 1]:
            k += 1
        t0, t1 = starts[k], starts[k + 1]
        a, b = poses[k], poses[(k + 1) % len(poses)]
        s = smootherstep((i - t0) / (t1 - t0))
        raw.append(tuple(p + (q - p) * s for p, q in zip(a, b)))
    return normalised(raw)


def test_gesture_leg_rule_examples():
    # Five poses: units 2, 1, 2, 1, 1 of 512 / 7 pips each.
    legs = LEGS[:5]
    assert [sum(legs[:k]) / sum(legs) for k in range(5)] == [0, 2 / 7, 3 / 7, 5 / 7, 6 / 7]


@pytest.mark.parametrize("name", list(GESTURES))
def test_gesture_rows(name):
    assert first_difference(name, gesture_table(name)) is None
