"""The fifteen procedural rudiments recomputed whole, independently of the library.

Each rudiment is rebuilt here from its formula, the clay keyframes or its
stroke list, with the same order of operations, and compared bit for bit with
the module at every pip of its period (and at the same pips shifted by whole
periods far from zero). Python's floats are IEEE doubles and math.sin and
math.cos are the C library's, so the results must agree exactly.
"""
import math
import struct

import pytest

import velmora

PI = 3.141592653589793
TWO_PI = 6.283185307179586
FOUR_PI = 12.566370614359172
HALF_PI = 1.5707963267948966


def bits(values):
    return struct.pack("<3d", *values)


def ease(t):
    return (3 - (t + t)) * (t * t)


def bounce(p):
    return (1.0 - (abs((p * 0.015625) - 0.5) * 4.0), 0.0, 0.0)


def sway(p):
    return (math.sin((p * 0.0078125) * TWO_PI), 0.0, 0.0)


def circle(p):
    a = ((p * 0.015625) * TWO_PI) - HALF_PI
    return (math.cos(a), math.sin(a), 0.0)


def figure_eight(p):
    a = (p * 0.0078125) * TWO_PI
    return (math.sin(a), math.sin(a + a), 0.0)


STEP_TOUCH = [(-1.0, 0.0), (0.0, 1.0), (1.0, 0.0), (0.0, -1.0)]


def step_touch(p):
    start, end = STEP_TOUCH[p // 32]
    t = (p % 32) * 0.03125
    return ((end - start) * ease(t) + start, -(math.sin(t * PI) * 0.35), 0.0)


CORNERS = [(-1.0, -1.0), (1.0, -1.0), (1.0, 1.0), (-1.0, 1.0)]


def box_step(p):
    side = p // 64
    t = (p % 64) * 0.015625
    e = ease(t)
    (fx, fy), (tx, ty) = CORNERS[side], CORNERS[(side + 1) % 4]
    return ((tx - fx) * e + fx, (ty - fy) * e + fy, 0.0)


def helix(p):
    t = p * 0.00390625
    a = t * FOUR_PI
    return (math.cos(a), math.sin(a), math.sin(t * TWO_PI))


# (pip, k for x = k/14, y)
CLAY_KEYS = [(0, 0, 0.0), (23, 2, -0.1), (33, 13, -0.8), (49, 5, -0.4), (87, -3, 0.2), (100, -14, 0.9),
             (118, -5, 0.5), (154, 1, 0.0), (169, 12, 1.0), (187, 4, 0.5), (215, -2, -0.2),
             (228, -10, -0.9), (243, -3, -0.3), (256, 0, 0.0)]


def clay_table():
    keys = [(pip, k / 14, y) for pip, k, y in CLAY_KEYS]
    rows = []
    s = 0
    for i in range(256):
        while i > keys[s + 1][0]:
            s += 1
        (p0, x0, y0), (p1, x1, y1) = keys[s], keys[s + 1]
        t = float(i - p0) / float(p1 - p0)
        e = (3 - (t + t)) * (t * t)
        rows.append(((x1 - x0) * e + x0, (y1 - y0) * e + y0, 0.0))
    return rows


CLAY = clay_table()


def clay_background(p):
    return CLAY[p]


R, L = 1, -1
STROKES = {
    "single_stroke_roll": (64, [(s, R if s % 16 == 0 else L, 0.92, 8) for s in range(0, 64, 8)]),
    "double_stroke_roll": (64, [(0, R, 0.88, 8), (8, R, 0.72, 8), (16, L, 0.88, 8), (24, L, 0.72, 8),
                                (32, R, 0.88, 8), (40, R, 0.72, 8), (48, L, 0.88, 8), (56, L, 0.72, 8)]),
    "multiple_bounce_roll": (64, [(0, R, 0.92, 6), (6, R, 0.68, 6), (12, R, 0.48, 6), (18, R, 0.32, 6),
                                  (32, L, 0.92, 6), (38, L, 0.68, 6), (44, L, 0.48, 6), (50, L, 0.32, 6)]),
    "single_paradiddle": (128, [(8 * k, hand, 1.0 if k % 4 == 0 else 0.72, 8)
                                for k, hand in enumerate([R, L, R, R, L, R, L, L] * 2)]),
    "flam": (64, [(0, L, 0.34, 10), (5, R, 0.9, 14), (32, R, 0.34, 10), (37, L, 0.9, 14)]),
    "drag": (64, [(0, L, 0.28, 8), (5, L, 0.32, 8), (10, R, 0.88, 14),
                  (32, R, 0.28, 8), (37, R, 0.32, 8), (42, L, 0.88, 14)]),
    "five_stroke_roll": (128, [(0, R, 0.72, 9), (8, R, 0.62, 9), (16, L, 0.72, 9), (24, L, 0.62, 9),
                               (36, R, 1.0, 14), (64, L, 0.72, 9), (72, L, 0.62, 9), (80, R, 0.72, 9),
                               (88, R, 0.62, 9), (100, L, 1.0, 14)]),
}


def clamp(v):
    return -1.0 if v < -1 else 1.0 if v > 1 else v


def envelope(pip, period, strokes):
    sx = 0.0
    sy = 0.0
    for start, hand, amplitude, length in strokes:
        c = pip % period            # Python's % is the floored remainder, as wrap_pip
        d = (c - start) % period
        if d < length:
            s = math.sin((float(d) / float(length)) * PI)
            w = (amplitude * s) * s
            sy = sy - 0.72 * w
            sx = w * float(hand) + sx
    return (clamp(sx), clamp(sy), 0.0)


def drum(name):
    period, strokes = STROKES[name]
    return lambda p: envelope(p, period, strokes)


REFERENCES = {
    "bounce": (64, bounce), "sway": (128, sway), "circle": (64, circle),
    "figure_eight": (128, figure_eight), "step_touch": (128, step_touch), "box_step": (256, box_step),
    "helix": (256, helix), "clay_background": (256, clay_background),
}
REFERENCES.update({name: (period, drum(name)) for name, (period, _) in STROKES.items()})


def test_the_stroke_lists_are_the_rudiments_own():
    # Counts and periods of the lists written above, as the catalogue gives them.
    counts = {name: len(strokes) for name, (_, strokes) in STROKES.items()}
    assert counts == {"single_stroke_roll": 8, "double_stroke_roll": 8, "multiple_bounce_roll": 8,
                      "single_paradiddle": 16, "flam": 4, "drag": 6, "five_stroke_roll": 10}
    periods = {e["name"]: e["period_pips"] for e in velmora.catalogue()[:15]}
    assert periods == {name: period for name, (period, _) in REFERENCES.items()}


@pytest.mark.parametrize("name", list(REFERENCES))
def test_every_pip_of_the_period_matches_the_reference(name):
    period, reference = REFERENCES[name]
    function = getattr(velmora, name)
    for p in range(period):
        want = bits(reference(p))
        assert bits(function(p).as_tuple()) == want, (name, p)
        assert bits(velmora.sample(name, p).as_tuple()) == want, (name, p)


@pytest.mark.parametrize("name", list(REFERENCES))
def test_far_pips_match_the_reference_of_their_wrapped_pip(name):
    period, reference = REFERENCES[name]
    function = getattr(velmora, name)
    for p in list(range(-2**31, -2**31 + period)) + list(range(2**31 - period, 2**31)):
        assert bits(function(p).as_tuple()) == bits(reference(p % period)), (name, p)


def test_clay_reference_reproduces_the_keyframe_rows():
    # The rows on keyframe pips are ends of segments, so some differ from the
    # keyframe in the last bit; the reference must show that too.
    assert CLAY[23] == (2 / 14, -0.1, 0.0)
    assert CLAY[100] == (-1.0, 0.8999999999999999, 0.0)
    assert CLAY[49][0] == 0.3571428571428572
