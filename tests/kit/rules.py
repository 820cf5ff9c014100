"""The continuous rules behind some built-in patterns, evaluated at fractional pips.

Used to measure how closely a pattern read between its rows follows the motion its rows were
taken from: the eight motion rudiments (their formulas), the seven drum rudiments (their stroke
lists and envelope), the closed curves of the `path_` family,
the atlas polar curves and harmonic orbits. Each rule gives an (n, 3) array for an array of
fractional pips. Tables normalised to 0.82 over their rows are matched by one scale factor fitted
to the stored rows (the stored values are those rows rounded to 12 decimals).
"""
import math

import numpy as np

TAU = 2 * math.pi

# The fifteen procedural rudiments, in the catalogue's order.
PROCEDURAL = ["bounce", "sway", "circle", "figure_eight", "step_touch", "box_step", "helix", "clay_background",
              "single_stroke_roll", "double_stroke_roll", "multiple_bounce_roll", "single_paradiddle", "flam", "drag",
              "five_stroke_roll"]


def _e(t):
    return (3 - (t + t)) * (t * t)


def _xy(x, y, z=None):
    z = np.zeros_like(x) if z is None else z
    return np.stack([x, y, z], axis=1)


STEP_TOUCH = [(-1.0, 0.0), (0.0, 1.0), (1.0, 0.0), (0.0, -1.0)]
BOX = [(-1.0, -1.0), (1.0, -1.0), (1.0, 1.0), (-1.0, 1.0)]
CLAY = [(0, 0, 0.0), (23, 2, -0.1), (33, 13, -0.8), (49, 5, -0.4), (87, -3, 0.2), (100, -14, 0.9),
        (118, -5, 0.5), (154, 1, 0.0), (169, 12, 1.0), (187, 4, 0.5), (215, -2, -0.2), (228, -10, -0.9),
        (243, -3, -0.3), (256, 0, 0.0)]


def _procedural(name, p):
    z = np.zeros_like(p)
    if name == "bounce":
        p = np.mod(p, 64)
        return _xy(1.0 - np.abs(p / 64 - 0.5) * 4.0, z)
    if name == "sway":
        return _xy(np.sin(np.mod(p, 128) / 128 * TAU), z)
    if name == "circle":
        a = np.mod(p, 64) / 64 * TAU - math.pi / 2
        return _xy(np.cos(a), np.sin(a))
    if name == "figure_eight":
        a = np.mod(p, 128) / 128 * TAU
        return _xy(np.sin(a), np.sin(2 * a))
    if name == "step_touch":
        p = np.mod(p, 128)
        i = np.minimum((p // 32).astype(int), 3)
        t = (p - 32 * i) / 32
        fr = np.array([s[0] for s in STEP_TOUCH])[i]
        to = np.array([s[1] for s in STEP_TOUCH])[i]
        return _xy((to - fr) * _e(t) + fr, -(np.sin(t * math.pi) * 0.35))
    if name == "box_step":
        p = np.mod(p, 256)
        i = np.minimum((p // 64).astype(int), 3)
        t = (p - 64 * i) / 64
        c = np.array(BOX)
        a, b = c[i], c[(i + 1) % 4]
        e = _e(t)
        return _xy((b[:, 0] - a[:, 0]) * e + a[:, 0], (b[:, 1] - a[:, 1]) * e + a[:, 1])
    if name == "helix":
        t = np.mod(p, 256) / 256
        return _xy(np.cos(t * 2 * TAU), np.sin(t * 2 * TAU), np.sin(t * TAU))
    if name == "clay_background":
        p = np.mod(p, 256)
        pips = np.array([k[0] for k in CLAY], dtype=float)
        xs = np.array([k[1] / 14 for k in CLAY])
        ys = np.array([k[2] for k in CLAY])
        s = np.clip(np.searchsorted(pips, p, side="left") - 1, 0, 12)
        t = (p - pips[s]) / (pips[s + 1] - pips[s])
        e = _e(t)
        return _xy((xs[s + 1] - xs[s]) * e + xs[s], (ys[s + 1] - ys[s]) * e + ys[s])
    return None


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


def procedural(name, p):
    """Any of the fifteen procedural rudiments at real pips p, as an (n, 3) array."""
    p = np.asarray(p, dtype=np.float64)
    return drum(name, p) if name in DRUMS else _procedural(name, p)


def _path(name, p, n):
    th = TAU * p / n
    if name == "path_lissajous_2_3":
        return _xy(0.78 * np.sin(2 * th), 0.68 * np.sin(3 * th))
    if name == "path_rose_4":
        r = 0.82 * np.cos(2 * th)
        return _xy(r * np.cos(th), r * np.sin(th))
    if name == "path_rose_5":
        ph = math.pi * p / n
        r = 0.82 * np.cos(5 * ph)
        return _xy(r * np.cos(ph), r * np.sin(ph))
    if name == "path_bowed_diamond":
        return _xy(0.8 * np.cos(th) ** 3, 0.8 * np.sin(th) ** 3)
    if name == "path_orbit_dwell":
        ph = th - np.sin(th)
        return _xy(0.8 * np.cos(ph), 0.6 * np.sin(ph))
    if name == "path_torus_knot":
        rho = 0.54 + 0.22 * np.cos(3 * th)
        return _xy(rho * np.cos(2 * th), rho * np.sin(2 * th), 0.36 * np.sin(3 * th))
    if name == "path_woven_3d":
        return _xy(0.72 * np.sin(2 * th), 0.64 * np.sin(3 * th), 0.48 * np.sin(5 * th))
    if name == "path_crank_slider":
        return _xy(0.78 * (np.cos(th) + np.sqrt(9 - np.sin(th) ** 2) - 3), 0.3 * np.sin(th))
    return None


ORBITS = [(2, 0.18, 0.0), (3, 0.22, 0.0), (4, 0.25, 0.0), (5, 0.28, 0.0), (6, 0.25, 0.0), (7, 0.2, 0.0),
          (8, 0.15, 0.0), (9, 0.13, 0.0)] + [(h, k, ph) for h, k, ph in zip(
              range(2, 10), [0.34, 0.31, 0.29, 0.26, 0.23, 0.2, 0.17, 0.14], [0.5, 0.8, 1.1, 1.4, 1.7, 2.0, 2.3, 2.6])]


def _raw_atlas(name, p, n):
    t = p / n
    th = TAU * t
    if name.startswith("polar_rose_"):
        k = int(name.rsplit("_", 1)[1])
        ph = math.pi * t if k % 2 else TAU * t
        k = k if k % 2 else k // 2
        r = np.cos(k * ph)
        return _xy(r * np.cos(ph), r * np.sin(ph))
    if name.startswith("polar_scallop_"):
        k = int(name.rsplit("_", 1)[1])
        r = 0.58 + 0.24 * np.cos(k * th + 0.2 * np.sin(th))
        return _xy(r * np.cos(th), r * np.sin(th))
    if name.startswith("orbit_harmonic_"):
        h, k, ph = ORBITS[int(name.rsplit("_", 1)[1]) - 1]
        return _xy(np.cos(th) + k * np.cos(h * th + ph), 0.72 * np.sin(th) - k * np.sin((h + 1) * th - ph))
    return None


def families():
    """The rule-backed names by family."""
    import velmora
    names = [e["name"] for e in velmora.catalogue()]
    return {
        "motion": ["bounce", "sway", "circle", "figure_eight", "step_touch", "box_step", "helix", "clay_background"],
        "path": [n for n in names if n.startswith("path_")],
        "polar": [n for n in names if n.startswith("polar_")],
        "orbit_harmonic": [n for n in names if n.startswith("orbit_harmonic_")],
    }


class Rule:
    """The continuous motion of `name`, as a function of fractional pips."""

    def __init__(self, name, rows):
        self.name = name
        self.period = rows.shape[0]
        self.scale = 1.0
        whole = np.arange(self.period, dtype=float)
        raw = self._raw(whole)
        if raw is None:
            raise KeyError(name)
        if not (name in families()["motion"] or name.startswith("path_") or name.startswith("polar_scallop_")):
            self.scale = float(np.sum(raw * rows) / np.sum(raw * raw))
        assert np.max(np.abs(self(whole) - rows)) < 1e-6, name  # the rule reproduces its rows

    def _raw(self, p):
        p = np.asarray(p, dtype=float)
        r = _procedural(self.name, p)
        if r is None:
            r = _path(self.name, p, self.period)
        if r is None:
            r = _raw_atlas(self.name, p, self.period)
        return r

    def __call__(self, p):
        return self._raw(p) * self.scale


def harmonics(r):
    """(indices, coefficients) of the harmonics of rows r (a loop) that are not zero, as a real series
    needs them."""
    period = r.shape[0]
    spectrum = np.fft.rfft(r, axis=0) / period
    spectrum[1:] *= 2.0
    if period % 2 == 0:
        spectrum[-1] /= 2.0
    keep = np.flatnonzero(np.abs(spectrum).max(axis=1) > 1e-9)
    return keep, spectrum[keep]


def trigonometric(r, u):
    """The band-limited curve through rows r (a loop) at pips u: the sum of its harmonics."""
    k, c = harmonics(r)
    phase = np.exp(2j * np.pi * np.outer(np.mod(u, r.shape[0]), k) / r.shape[0])
    return np.einsum("nk,ka->na", phase, c).real   # not through BLAS's threads
