"""Designed families rebuilt from the rule each states at the top of its generator file.

Every stored row of every member is compared, to the stored 12 decimals, with
the row the stated rule gives when it is applied here from scratch: ribbon,
braid and contour of the continuum collection, the depth lane of
arm_coupled_09 to _16 (x and y are rebuilt in test_continuum_paths.py), and the
three designed waves of the atlas (wave_scoop_warp, wave_shelf_wave,
wave_warped_fold). A failure names the member, the first row and axis that
differ, both values and how many rows differ.
"""
import bisect
import ctypes
import ctypes.util
import math

import pytest

from support import entries, round12, smootherstep, table

TWO_PI = 2.0 * math.pi
AXES = "xyz"


def cyc_sin(n, period):
    """sin(2 pi n / period) from the whole phase count n, reduced to the first quarter wave."""
    r = n % period
    sign = 1.0
    if r >= period // 2:
        sign, r = -1.0, r - period // 2
    if r > period // 4:
        r = period // 2 - r
    return sign * math.sin(TWO_PI * r / period) + 0.0


def cyc_cos(n, period):
    return cyc_sin(n + period // 4, period)


def peak(rows):
    return max(abs(v) for row in rows for v in row)


def normalised(rows, to=0.82):
    """Every coordinate scaled by to / (largest magnitude over all rows and axes)."""
    scale = to / peak(rows)
    return [tuple(v * scale for v in row) for row in rows]


def assert_rows(name, expected):
    """The stored table of `name` holds exactly the 12-decimal forms of `expected`."""
    stored = table(name)
    want = [tuple(round12(v) for v in row) for row in expected]
    assert len(stored) == len(want), f"{name}: {len(stored)} rows stored, the rule gives {len(want)}"
    bad = [(i, k) for i in range(len(want)) for k in range(3) if stored[i][k] != want[i][k]]
    if bad:
        i, k = bad[0]
        rows = sorted({i for i, _ in bad})
        pytest.fail(f"{name}: {len(rows)} of {len(want)} rows differ from the rule; first row {i}, "
                    f"{AXES[k]} stored {stored[i][k]!r}, rule gives {want[i][k]!r} "
                    f"(row stored {stored[i]}, rule {want[i]})")


# --- ribbon ---------------------------------------------------------------------

RIBBON_PAIRS = [(1, 2), (1, 3), (1, 4), (1, 5), (2, 3), (2, 5), (3, 4), (3, 5)]
RIBBON_DEPTHS = {"slim": 0.11, "deep": 0.27}
RIBBON = [(f"ribbon_{a}_{b}_{w}", a, b, d) for w, d in RIBBON_DEPTHS.items() for a, b in RIBBON_PAIRS]


def ribbon_rule(a, b, depth, period=1024):
    rows = []
    for i in range(period):
        r = (1.0 + 0.16 * cyc_cos(b * i, period)) / 1.16
        rows.append((r * cyc_cos(a * i, period), 0.72 * r * cyc_sin(a * i, period),
                     depth * cyc_sin(b * i, period)))
    return normalised(rows)


@pytest.mark.parametrize("name,a,b,depth", RIBBON, ids=[c[0] for c in RIBBON])
def test_ribbon_follows_its_rule(name, a, b, depth):
    assert_rows(name, ribbon_rule(a, b, depth))


# --- braid ----------------------------------------------------------------------

BRAID_PAIRS = [(1, 2), (1, 3), (1, 4), (1, 5), (2, 3), (2, 5), (3, 4), (3, 5),
               (1, 6), (2, 7), (3, 7), (4, 5), (4, 7), (5, 6), (5, 7), (5, 8)]


def braid_rule(a, b, period=1024):
    d = [cyc_sin(b * i, period) * (1.0 + 0.3 * cyc_cos((a + 1) * i, period)) for i in range(period)]
    depth_scale = 0.415 / 0.82 / max(abs(v) for v in d)
    rows = []
    for i in range(period):
        r = 0.62 + 0.38 * cyc_cos(b * i, period)
        rows.append((r * cyc_cos(a * i, period), 0.8 * r * cyc_sin(a * i, period), depth_scale * d[i]))
    return normalised(rows)


@pytest.mark.parametrize("a,b", BRAID_PAIRS, ids=[f"braid_{a}_{b}" for a, b in BRAID_PAIRS])
def test_braid_follows_its_rule(a, b):
    assert_rows(f"braid_{a}_{b}", braid_rule(a, b))


# --- contour --------------------------------------------------------------------

# p, q, ripple count k, ripple depth e, bow B, height H, left taper L
CONTOUR_SHAPES = [
    (0.85, 0.80, 6, 0.113, 0.037, 0.587, 0.0), (1.15, 0.85, 8, 0.088, -0.053, 0.612, 0.0),
    (0.90, 0.90, 5, 0.127, 0.038, 0.585, 0.262), (1.25, 0.80, 7, 0.113, -0.043, 0.594, 0.258),
    (0.80, 1.10, 10, 0.080, 0.037, 0.601, 0.0), (1.05, 0.95, 9, 0.102, -0.052, 0.569, 0.174),
    (0.95, 0.85, 6, 0.102, 0.036, 0.591, 0.170), (1.30, 1.00, 8, 0.103, -0.052, 0.624, 0.0),
    (0.90, 0.85, 7, 0.095, 0.039, 0.595, 0.202), (1.10, 0.80, 6, 0.110, -0.048, 0.545, 0.0),
    (0.85, 1.05, 9, 0.094, 0.040, 0.587, 0.224), (1.20, 0.90, 10, 0.070, -0.056, 0.620, 0.0),
    (1.00, 0.80, 5, 0.139, 0.025, 0.588, 0.262), (0.80, 0.95, 8, 0.092, -0.060, 0.590, 0.0),
    (1.15, 1.10, 7, 0.105, 0.024, 0.615, 0.225), (0.95, 0.90, 6, 0.106, -0.042, 0.584, 0.177),
]
CONTOUR_FINE = 8192


# The C library's hypot, which the generator calls: Python's math.hypot rounds some lengths
# differently, and differently from one Python release to another.
_libm = ctypes.CDLL(ctypes.util.find_library("m"))
_libm.hypot.restype = ctypes.c_double
_libm.hypot.argtypes = [ctypes.c_double, ctypes.c_double]
c_hypot = _libm.hypot


def eased_power(v, a):
    """E(v, a) = v ((v^2 + 0.2^2) / (1 + 0.2^2))^((a - 1) / 2)."""
    return v * ((v * v + 0.2 * 0.2) / (1.0 + 0.2 * 0.2)) ** ((a - 1.0) / 2.0)


def contour_rule(nn, period=1024):
    p, q, k, e, bow, height, taper = CONTOUR_SHAPES[nn - 1]
    fine = CONTOUR_FINE
    flip = (-1.0) ** k

    def outline(cu, su, rho):
        c, s = eased_power(cu, p), eased_power(su, q)
        return rho * c * (1.0 - taper * (1.0 - c) / 2.0), height * rho * s + bow * (1.0 - c * c)

    def paired_length(upper, lower):
        run = [0.0]
        for j in range(fine):
            (a0, a1), (b0, b1) = (upper[j], upper[j + 1]), (lower[j], lower[j + 1])
            run.append(run[j] + (c_hypot(a1[0] - a0[0], a1[1] - a0[1])
                                 + c_hypot(b1[0] - b0[0], b1[1] - b0[1])) / 2.0)
        return run

    cu = [1.0] + [math.cos(math.pi * j / fine) for j in range(1, fine)] + [-1.0]
    su = [0.0] + [math.sin(math.pi * j / fine) for j in range(1, fine)] + [0.0]
    bare = paired_length([outline(c, s, 1.0) for c, s in zip(cu, su)],
                         [outline(-c, -s, 1.0) for c, s in zip(cu, su)])
    phase = [math.pi * length / bare[fine] for length in bare]
    ripple = [math.cos(k * f) for f in phase]
    run = paired_length([outline(c, s, 1.0 - e * r) for c, s, r in zip(cu, su, ripple)],
                        [outline(-c, -s, 1.0 - e * flip * r) for c, s, r in zip(cu, su, ripple)])
    half = period // 2
    upper, lower = [], []
    for i in range(half):
        if i == 0:
            c, s, r = 1.0, 0.0, 1.0
        else:
            target = run[fine] * i / half
            j = bisect.bisect_left(run, target)
            g = (target - run[j - 1]) / (run[j] - run[j - 1])
            u = math.pi * (j - 1 + g) / fine
            f = phase[j - 1] + g * (phase[j] - phase[j - 1])
            c, s, r = math.cos(u), math.sin(u), math.cos(k * f)
        upper.append(outline(c, s, 1.0 - e * r) + (0.0,))
        lower.append(outline(-c, -s, 1.0 - e * flip * r) + (0.0,))
    rows = normalised(upper + lower)
    if nn >= 9:
        depth = 1.0 - 0.02 * (nn - 9)
        rows = [(x, y, depth * (0.155 * cyc_sin(2 * i, period) ** 2 - 0.075 * (1.0 - cyc_cos(2 * i, period))))
                for i, (x, y, _) in enumerate(rows)]
    return rows


@pytest.mark.parametrize("nn", range(1, 17), ids=[f"contour_shaped_{nn:02d}" for nn in range(1, 17)])
def test_contour_follows_its_rule(nn):
    assert_rows(f"contour_shaped_{nn:02d}", contour_rule(nn))


# --- arm_coupled ----------------------------------------------------------------

ARM_PARAMS = [(0.6, 1, 2, 0.4), (0.75, 1, 3, 0.35), (0.8, 2, 3, 0.45), (0.6, 2, 5, 0.3),
              (0.9, 1, 4, 0.5), (0.7, 3, 4, 0.45), (0.55, 3, 5, 0.5), (0.65, 2, 7, 0.3),
              (1.2, 1, 2, 0.75), (1.3, 1, 3, 0.65), (1.15, 2, 3, 0.8), (1.4, 2, 5, 0.7),
              (1.2, 1, 4, 0.9), (1.35, 3, 4, 0.7), (1.15, 3, 5, 0.9), (1.25, 2, 7, 0.8)]
# The depth terms (h, a, psi) of members 09 to 16.
ARM_DEPTH = [
    [(1, 0.071, 0.4), (2, 0.075, 3.2), (5, 0.030, 1.8), (8, 0.010, 2.2)],
    [(1, 0.080, 3.5), (2, 0.060, 0.3), (3, 0.035, 0.4), (7, 0.012, 5.2)],
    [(1, 0.065, 2.7), (2, 0.070, 1.2), (4, 0.030, 1.6), (6, 0.015, 5.1)],
    [(1, 0.075, 1.3), (2, 0.055, 0.2), (3, 0.040, 3.0), (8, 0.010, 3.9)],
    [(1, 0.070, 1.9), (2, 0.065, 1.0), (5, 0.035, 0.7), (7, 0.012, 3.8)],
    [(1, 0.085, 2.7), (2, 0.050, 0.7), (4, 0.030, 4.9), (6, 0.015, 5.4)],
    [(1, 0.060, 1.8), (2, 0.080, 0.4), (3, 0.030, 3.4), (8, 0.012, 4.0)],
    [(1, 0.078, 2.8), (2, 0.062, 5.4), (5, 0.028, 6.0), (7, 0.014, 2.9)],
]


def arm_rule(member, period=1024):
    a, p, k, b = ARM_PARAMS[member - 1]

    def tip(t):
        th = TWO_PI * t
        phi1 = a * math.sin(p * th) + 0.18 * math.sin(2.0 * th)
        phi2 = b * math.sin(k * th + 0.4)
        return math.sin(phi1) + 0.48 * math.sin(phi1 + phi2), -math.cos(phi1) - 0.48 * math.cos(phi1 + phi2)

    scale = 0.82 / max(abs(v) for j in range(2 * period) for v in tip(j / (2 * period)))
    terms = ARM_DEPTH[member - 9] if member >= 9 else []
    rows = []
    for i in range(period):
        t = i / period
        x, y = tip(t)
        z = 0.0
        for h, amplitude, psi in terms:
            z += amplitude * (math.cos(h * (TWO_PI * t) - psi) - math.cos(psi))
        rows.append((x * scale, y * scale, z))
    return rows


@pytest.mark.parametrize("member", range(1, 17), ids=[f"arm_coupled_{m:02d}" for m in range(1, 17)])
def test_arm_coupled_follows_its_rule_on_every_axis(member):
    assert_rows(f"arm_coupled_{member:02d}", arm_rule(member))


# --- the three designed waves of the atlas ----------------------------------------

WAVE_PERIOD = 512


def scoop_warp(i):
    """A crest of 0.82 over rows 64 to 192, a fall warped by u^1.137 down to -0.82 at row 384, and a
    return warped by u^0.8204673149811601 that passes row 0 and reaches the crest again at row 576."""
    if 64 <= i <= 192:
        return 0.82
    if 192 < i < 384:
        return 0.82 - 1.64 * smootherstep(((i - 192) / 192.0) ** 1.137)
    return -0.82 + 1.64 * smootherstep((((i - 384) % WAVE_PERIOD) / 192.0) ** 0.8204673149811601)


SHELF_TERMS = [  # harmonic, sine and cosine coefficient
    (1, 0.8037140762587308, 0.032620457635194056),
    (3, 0.24298712184036178, 0.0897437483154412),
    (5, 0.0004922647281899684, -0.009018535862957363),
    (7, -0.029947789786318166, -0.025045675610017228),
    (9, -0.011802152699446218, -0.02163959565166091),
]


def shelf_wave(i):
    """Odd harmonics 1 to 9; the second half cycle is the first one negated."""
    if i >= WAVE_PERIOD // 2:
        return 0.0 - shelf_wave(i - WAVE_PERIOD // 2)
    th = TWO_PI * (i / WAVE_PERIOD)
    x = 0.0
    for n, s, c in SHELF_TERMS:
        x += s * math.sin(n * th) + c * math.cos(n * th)
    return x


FOLD_TERMS = [(1, 0.675286), (3, 0.395714), (5, 0.197141), (7, 0.068714), (9, 0.020286), (11, 0.005286)]


def warped_fold(i):
    """Odd sine harmonics 1 to 11, odd about row 0 and mirrored about row 128."""
    def quarter(j):
        th = TWO_PI * (j / WAVE_PERIOD)
        x = 0.0
        for n, size in FOLD_TERMS:
            x += size * math.sin(n * th)
        return x
    if i <= 128:
        return quarter(i)
    if i <= 256:
        return quarter(256 - i)
    return 0.0 - warped_fold(i - 256)


DESIGNED_WAVES = {"wave_scoop_warp": scoop_warp, "wave_shelf_wave": shelf_wave, "wave_warped_fold": warped_fold}


@pytest.mark.parametrize("name", sorted(DESIGNED_WAVES))
def test_designed_wave_follows_its_rule(name):
    wave = DESIGNED_WAVES[name]
    assert_rows(name, normalised([(wave(i), 0.0, 0.0) for i in range(WAVE_PERIOD)]))


# --- coverage -----------------------------------------------------------------------

def test_every_member_of_the_families_is_rebuilt():
    rebuilt = ({c[0] for c in RIBBON} | {f"braid_{a}_{b}" for a, b in BRAID_PAIRS}
               | {f"contour_shaped_{nn:02d}" for nn in range(1, 17)}
               | {f"arm_coupled_{m:02d}" for m in range(1, 17)} | set(DESIGNED_WAVES))
    listed = {n for n in entries() if n.split("_")[0] in ("ribbon", "braid", "contour")
              or n.startswith("arm_coupled_")}
    assert listed | set(DESIGNED_WAVES) == rebuilt
    assert set(DESIGNED_WAVES) <= set(entries())


# --- rhythm_ and rudiment_ pulse trains (initial and expansion collections) ------------

def circular_distance(i, c, n):
    d = math.fmod(i - c, n)
    if d > n / 2:
        return d - n
    if d <= -n / 2:
        return d + n
    return d


def pulse(i, c, w, n):
    """Raised-cosine weight 0.5 + 0.5 cos(pi d / w) within |d| < w of the centre, else 0."""
    d = circular_distance(i, c, n)
    return 0.0 if abs(d) >= w else 0.5 + 0.5 * math.cos(math.pi * d / w)


def train(period, events):
    """events: (centre, x, y, z amplitudes, half-width); the pulses of an axis add."""
    rows = []
    for i in range(period):
        x = y = z = 0.0
        for c, ax, ay, az, w in events:
            f = pulse(i, c, w, period)
            x += ax * f
            y += ay * f
            z += az * f
        rows.append((x, y, z))
    return rows


def euclid(k, n):
    return [s for s in range(n) if (s * k) % n < k]


def sign(j):
    return 1.0 if j % 2 == 0 else -1.0


def sixteen_step_halves(k):
    """E(k, 16) on a 16-pip grid in both halves of 512 pips, one alternation through both; steps
    divisible by 4 accented (1.0), the others 0.72."""
    events = []
    for half in range(2):
        for s in euclid(k, 16):
            f = 1.0 if s % 4 == 0 else 0.72
            events.append((256.0 * half + 16.0 * s, sign(len(events)) * (0.76 * f), -0.3 * f, 0.0, 12.0))
    return events


def lateral_against_vertical(nx):
    return ([(512.0 * j / nx, sign(j) * 0.72, 0.0, 0.0, 12.0) for j in range(nx)]
            + [(64.0 * j, 0.0, sign(j) * 0.68, 0.0, 12.0) for j in range(8)])


def accent_groups(centres, factors, ax, ay):
    return [(c, sign(j) * (ax * f), ay * f, 0.0, 16.0) for j, (c, f) in enumerate(zip(centres, factors))]


def swung_answer():
    events = []
    for b in range(4):
        side = 1.0 if b < 2 else -1.0
        events.append((64.0 * b, side * (0.78 * 1.0), -0.3 * 1.0, 0.0, 8.0))
        events.append((64.0 * b + 128.0 / 3, side * (0.78 * 0.6), -0.3 * 0.6, 0.0, 8.0))
    return events


RHYTHM_TRAINS = {
    "rhythm_euclid_3_8": (256, [(32.0 * s, sign(j) * 0.8, -0.3, 0.0, 12.0) for j, s in enumerate(euclid(3, 8))]),
    "rhythm_euclid_5_12": (256, [(256.0 * s / 12, sign(j) * 0.8, -0.3, 0.0, 12.0)
                                 for j, s in enumerate(euclid(5, 12))]),
    "rhythm_three_two": (256, [(256.0 * j / 3, 0.78, 0.0, 0.0, 24.0) for j in range(3)]
                         + [(0.0, 0.0, 0.78, 0.0, 24.0), (128.0, 0.0, 0.78, 0.0, 24.0)]),
    "rhythm_half_time": (256, [(0.0, 0.0, 0.85, 0.0, 16.0), (96.0, 0.0, 0.4675, 0.0, 16.0),
                               (128.0, 0.85, -0.25, 0.0, 16.0), (224.0, -0.4, -0.1, 0.0, 12.0)]),
    "rhythm_five_four": (512, lateral_against_vertical(10)),
    "rhythm_seven_four": (512, lateral_against_vertical(14)),
    "rhythm_euclid_7_16": (512, sixteen_step_halves(7)),
    "rhythm_euclid_5_16": (512, sixteen_step_halves(5)),
    "rhythm_swung_answer": (256, swung_answer()),
    "rhythm_group_332": (512, accent_groups([0, 96, 192, 256, 352, 448], [1, 0.72, 0.86, 1, 0.72, 0.86],
                                            0.76, -0.38)),
    "rhythm_group_223": (448, accent_groups([0, 64, 128, 224, 288, 352], [1, 0.7, 0.85, 1, 0.7, 0.85],
                                            0.74, -0.4)),
    "rhythm_three_four_five": (512, [(512.0 * j / 3, 0.7, 0.0, 0.0, 24.0) for j in range(3)]
                               + [(128.0 * j, 0.0, -0.7, 0.0, 24.0) for j in range(4)]
                               + [(512.0 * j / 5, 0.0, 0.0, 0.55, 24.0) for j in range(5)]),
}


def sticking(hands, accents, half_width):
    """Stroke k of n centred at 256 k / n; R swings +x, L -x; accents 1.0, the others 0.6."""
    n = len(hands)
    return [(256.0 * k / n, 1.0 if hand == "R" else -1.0, 1.0 if k in accents else 0.6, half_width)
            for k, hand in enumerate(hands)]


def rudiment(strokes):
    """Each stroke swings 0.82 factor hand sideways and dips 0.42 factor, as one raised-cosine pulse."""
    return train(256, [(c, 0.82 * f * hand, -0.42 * f, 0.0, w) for c, hand, f, w in strokes])


FLAM = sorted(sticking("RLRLRL", (0, 3), 16.0) + [(120.0, 1.0, 0.32, 8.0), (248.0, -1.0, 0.32, 8.0)])
RUDIMENTS = {
    "rudiment_double_paradiddle": sticking("RLRLRRLRLRLL", (0, 6), 28.0 / 3),
    "rudiment_paradiddle_diddle": sticking("RLRRLLLRLLRR", (0, 6), 28.0 / 3),
    "rudiment_six_stroke": sticking("RLLRRLLRRLLR", (0, 5, 6, 11), 28.0 / 3),
    "rudiment_flam_accent": FLAM,
}


@pytest.mark.parametrize("name", sorted(RHYTHM_TRAINS))
def test_rhythm_train_follows_its_rule(name):
    period, events = RHYTHM_TRAINS[name]
    assert_rows(name, train(period, events))


@pytest.mark.parametrize("name", sorted(RUDIMENTS))
def test_rudiment_follows_its_rule(name):
    assert_rows(name, rudiment(RUDIMENTS[name]))


def test_every_rhythm_and_rudiment_table_is_rebuilt():
    listed = {n for n in entries() if n.startswith(("rhythm_", "rudiment_"))}
    assert listed == set(RHYTHM_TRAINS) | set(RUDIMENTS)


# --- akwf_ waveforms (initial collection) ------------------------------------------------

AKWF_KNOTS = {
    "akwf_round_saw": [(0, 0.007), (48, 0.588), (92, 0.46), (137.5, 0.0), (190, -0.47599104551776494),
                       (232, -0.85), (255, -0.024)],
    "akwf_quick_return": [(0, 0.05), (3, 0.62), (15, 0.85), (70, 0.5310531775421012), (123.5, 0.0),
                          (248, -0.808), (255, -0.137)],
    "akwf_multi_lobe": [(11, 0.85), (22.5, 0.0), (33, -0.42), (44.5, 0.0), (61, 0.55), (78.5, 0.0),
                        (100, -0.50), (121.5, 0.0), (135, 0.38), (149.5, 0.0), (161, -0.662), (176.5, 0.0),
                        (194, 0.4795517014933981), (212.5, 0.0), (234, -0.36), (255.5, 0.0)],
    "akwf_plateau": [(0, -0.007), (35, -0.50), (75, -0.8187839355643332), (101, -0.847), (118, -0.70),
                     (132.5, 0.0), (150, 0.78), (174, 0.85), (205, 0.80), (235, 0.45), (255, 0.013)],
}


def periodic_monotone_cubic(knots, n):
    """The cyclic monotone cubic through the knots: a knot's slope is 0 where the secants either side
    differ in sign (or one is 0), else their weighted harmonic mean with weights 2 h_j + h_(j-1) and
    h_j + 2 h_(j-1); each stretch is the cubic Hermite segment between its knots."""
    k = len(knots)
    times = [t for t, _ in knots]
    values = [v for _, v in knots]
    h = [(times[j + 1] if j + 1 < k else times[0] + n) - times[j] for j in range(k)]
    d = [(values[(j + 1) % k] - values[j]) / h[j] for j in range(k)]
    m = []
    for j in range(k):
        dp, dn = d[j - 1], d[j]
        if dp * dn <= 0.0:
            m.append(0.0)
        else:
            w1, w2 = 2.0 * h[j] + h[j - 1], h[j] + 2.0 * h[j - 1]
            m.append((w1 + w2) / (w1 / dp + w2 / dn))

    def curve(i):
        t = i + n if i < times[0] else i
        j = next((q for q in range(k - 1) if times[q] <= t < times[q + 1]), k - 1)
        s = (t - times[j]) / h[j]
        s2 = s * s
        s3 = s2 * s
        e = (j + 1) % k
        return ((2.0 * s3 - 3.0 * s2 + 1.0) * values[j] + (s3 - 2.0 * s2 + s) * h[j] * m[j]
                + (-2.0 * s3 + 3.0 * s2) * values[e] + (s3 - s2) * h[j] * m[e])
    return curve


def akwf_rule(name, period=256):
    """The drawn cycle with its mean removed, scaled so that its largest magnitude is 0.85."""
    curve = periodic_monotone_cubic(AKWF_KNOTS[name], period)
    x = [curve(i) for i in range(period)]
    mean = 0.0
    for v in x:
        mean += v
    mean /= period
    return normalised([(v - mean, 0.0, 0.0) for v in x], to=0.85)


@pytest.mark.parametrize("name", sorted(AKWF_KNOTS))
def test_akwf_follows_its_rule(name):
    assert_rows(name, akwf_rule(name))


def test_every_akwf_table_is_rebuilt():
    assert {n for n in entries() if n.startswith("akwf_")} == set(AKWF_KNOTS)


# --- groove_ excerpts (initial collection) -------------------------------------------------

# Voice weights: sideways x, vertical y, half-widths of the x and y pulses in pips.
GROOVE_VOICES = {
    "a": {"kick": (-0.027, -0.40, 12, 10), "snare": (0.631, 0.444, 10, 14), "accent": (0.0, 0.0, 10, 10),
          "hat": (0.079, 0.0, 6, 6), "open_hat": (-0.189, 0.0, 10, 10), "ghost": (0.197, 0.211, 8, 8)},
    "b": {"kick": (-0.087, -0.529, 12, 10), "snare": (0.701, 0.304, 10, 14), "accent": (1.0, 0.318, 10, 14),
          "hat": (-0.053, 0.036, 6, 6), "open_hat": (-0.309, 0.044, 10, 10), "ghost": (0.201, 0.214, 8, 8)},
}
# Closed hi-hats on every eighth (accented 0.9 on the beats, else 0.6): their performed offsets.
GROOVE_HAT_OFFSETS = {
    "a": [0.6, 1.2, 0.8, 1.0, 0.9, -0.4, 0.4, 1.1, 0.5, 1.6, 0.6, 1.3, 0.5, 0.2, 0.4, 1.8],
    "b": [0.1, 0.6, 1.0, 0.9, 0.5, 1.4, 0.9, -0.3, 1.2, 0.4, 0.3, 0.7, 0.6, 1.3, 0.1, -6.0],
}
# The other hits: sixteenth, performed offset in pips, voice, velocity.
GROOVE_HITS = {
    "a": [(0, -0.4, "kick", 1.0), (3, 1.2, "kick", 0.7), (6, 1.3, "kick", 0.8), (10, -0.8, "kick", 0.75),
          (16, -0.8, "kick", 0.95), (19, 1.0, "kick", 0.7), (22, 0.5, "kick", 0.8), (27, 0.9, "kick", 0.7),
          (4, 2.7, "snare", 0.92), (12, 2.6, "snare", 1.0), (20, 3.0, "snare", 0.93), (28, 2.6, "snare", 0.95),
          (7, 1.9, "ghost", 0.5), (9, 2.4, "ghost", 0.45), (13, -5.8, "ghost", 0.55), (15, 2.0, "ghost", 0.5),
          (23, 1.5, "ghost", 0.5), (25, 2.6, "ghost", 0.45), (31, 1.7, "ghost", 0.5), (30, -1.6, "open_hat", 1.0)],
    "b": [(0, -0.4, "kick", 1.0), (6, -1.6, "kick", 0.8), (9, -2.2, "kick", 0.75), (14, 0.4, "kick", 0.7),
          (16, 0.8, "kick", 0.95), (19, 2.8, "kick", 0.75), (24, -1.3, "kick", 0.8), (26, 1.6, "kick", 0.7),
          (4, 0.0, "accent", 1.0), (15, 1.5, "accent", 1.0115), (12, 2.4, "snare", 0.95), (20, 2.5, "snare", 1.0),
          (28, 2.7, "snare", 0.92), (7, 2.2, "ghost", 0.5), (13, -6.3, "ghost", 0.5), (21, -5.6, "ghost", 0.55),
          (23, 2.0, "ghost", 0.45), (27, 1.4, "ghost", 0.5), (29, 2.9, "ghost", 0.45), (31, 1.1, "ghost", 0.5),
          (30, -1.6, "open_hat", 0.9)],
}
# Per table and axis: the measured lowest and highest row and the tone exponent gamma.
GROOVE_AXES = {
    "groove_a_played": ((-0.220435, 0.674498, 1.002936319889130), (-0.305881, 0.485902, 1.000813149016383)),
    "groove_a_grid": ((-0.220472, 0.648819, 0.999817382191304), (-0.306614, 0.468031, 0.981470226796403)),
    "groove_b_played": ((-0.306504, 1.0, 0.999190771920086), (-0.428659, 0.419079, 1.031024137982754)),
    "groove_b_grid": ((-0.283083, 1.0, 1.003189364770871), (-0.412142, 0.37708, 0.974720688637884)),
}


def groove_rule(name, period=512):
    excerpt, quantised = name.split("_")[1], name.endswith("_grid")
    voices = GROOVE_VOICES[excerpt]
    hits = ([(2 * k, off, "hat", 0.9 if (2 * k) % 4 == 0 else 0.6)
             for k, off in enumerate(GROOVE_HAT_OFFSETS[excerpt])] + GROOVE_HITS[excerpt])
    lanes = []
    for axis, (lo, hi, gamma) in enumerate(GROOVE_AXES[name]):
        raw = []
        for i in range(period):
            v = 0.0
            for sixteenth, offset, voice, velocity in hits:
                t = 16.0 * sixteenth + offset
                if quantised:  # the nearest sixteenth, wrapped into the cycle
                    centre = math.fmod(16.0 * math.floor(t / 16.0 + 0.5) + period, period)
                else:
                    centre = math.fmod(t + period, period)
                wx, wy, hx, hy = voices[voice]
                weight = wx if axis == 0 else wy
                if voice == "hat" and axis == 0 and (sixteenth // 2) % 2 != 0:  # hats swing sides by eighths
                    weight = -weight
                v += velocity * weight * pulse(i, centre, hx if axis == 0 else hy, period)
            raw.append(v + 0.04 * math.sin(TWO_PI * 2 * i / period + axis * math.pi / 2))
        low, high = min(raw), max(raw)
        lanes.append([lo + (hi - lo) * math.pow((v - low) / (high - low), gamma) for v in raw])
    return [(x, y, 0.0) for x, y in zip(*lanes)]


@pytest.mark.parametrize("name", sorted(GROOVE_AXES))
def test_groove_follows_its_rule(name):
    assert_rows(name, groove_rule(name))


def test_every_groove_table_is_rebuilt():
    assert {n for n in entries() if n.startswith("groove_")} == set(GROOVE_AXES)
