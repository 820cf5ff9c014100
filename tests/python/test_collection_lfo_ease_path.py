"""The lfo_, ease_ and path_ patterns of the initial and expansion collections.

Stored values are the generating rules rounded to 12 decimal places, so the
fixed values are compared with == against their 12-decimal literals, and each
whole table is compared with == against the rule evaluated here in Python
(IEEE doubles, the C maths library's sin/cos/exp/tanh, the same order of
operations) and rounded to 12 places.
"""

import math

import pytest

import velmora
from support import smootherstep

PROCEDURAL_COUNT = 15

# Registry positions 0-51: the initial and expansion collections in listing order.
FIRST_TWO_COLLECTIONS = [
    "lfo_breathe", "lfo_surge", "lfo_soft_gate", "lfo_double_pump", "lfo_ratchet",
    "lfo_glide_stair", "lfo_morph", "lfo_flower",
    "rhythm_euclid_3_8", "rhythm_euclid_5_12", "rhythm_three_two", "rhythm_half_time",
    "rudiment_double_paradiddle", "rudiment_paradiddle_diddle", "rudiment_six_stroke",
    "rudiment_flam_accent",
    "ease_rebound", "ease_anticipate", "ease_overshoot", "ease_elastic",
    "akwf_round_saw", "akwf_quick_return", "akwf_multi_lobe", "akwf_plateau",
    "groove_a_played", "groove_a_grid", "groove_b_played", "groove_b_grid",
    "lfo_twin_swell", "lfo_pulse_hold", "lfo_sweep_ratchet", "lfo_triplet_wobble",
    "lfo_breathing_orbit", "lfo_seeded_drift", "lfo_pendulum_dwell", "lfo_reverse_swell",
    "path_lissajous_2_3", "path_rose_4", "path_rose_5", "path_bowed_diamond",
    "path_orbit_dwell", "path_torus_knot", "path_woven_3d", "path_crank_slider",
    "rhythm_five_four", "rhythm_seven_four", "rhythm_euclid_7_16", "rhythm_euclid_5_16",
    "rhythm_swung_answer", "rhythm_group_332", "rhythm_group_223", "rhythm_three_four_five",
]

ATTRIBUTED = "An attributed D3 easing curve, assembled into a closed outward-and-return loop."

# (registry position, name, period, dimensions, description)
ENTRIES = [
    (0, "lfo_breathe", 256, 1,
     "A four-beat, single-axis sine. The quiet reference for judging busier shapes."),
    (1, "lfo_surge", 256, 1,
     "A long rounded sweep and short recovery; an independently authored smooth-reset shape."),
    (2, "lfo_soft_gate", 256, 1,
     "Short smooth transitions separated by long stationary dwells. No square-wave teleport."),
    (3, "lfo_double_pump", 256, 2, "Two unequal pumps and a breathing space within four beats."),
    (4, "lfo_ratchet", 256, 2, "A four-hit decaying burst, then a rest. Every event is peak-aligned."),
    (5, "lfo_glide_stair", 256, 1, "Five rounded steps traverse the field, then a smooth return."),
    (6, "lfo_morph", 512, 2,
     "An eight-beat blend between a sine and skewed triangle; movement changes within the phrase."),
    (7, "lfo_flower", 512, 2,
     "Related rotations form an original three-lobed XY loop over eight beats."),
    (16, "ease_rebound", 256, 1, ATTRIBUTED),
    (17, "ease_anticipate", 256, 1, ATTRIBUTED),
    (18, "ease_overshoot", 256, 1, ATTRIBUTED),
    (19, "ease_elastic", 256, 1,
     "Original windowed, decaying oscillation; not a copied D3 curve. Peak scaled to .8."),
    (28, "lfo_twin_swell", 512, 2,
     "Two broad swells of unequal depth, with a gentle lateral answer. Eight beats."),
    (29, "lfo_pulse_hold", 256, 1,
     "A smooth outward pulse, sustained plateau, smaller opposite recoil, and rest."),
    (30, "lfo_sweep_ratchet", 512, 2,
     "A slow lateral sweep followed by three decaying vertical ratchets; no reset jump."),
    (31, "lfo_triplet_wobble", 512, 2,
     "Three rounded oscillations per two beats, breathing in depth over an eight-beat phrase."),
    (32, "lfo_breathing_orbit", 512, 2,
     "A closed ellipse expands and contracts twice during its eight-beat revolution."),
    (33, "lfo_seeded_drift", 1024, 2,
     "Two independently seeded smooth random lanes; irregular-looking but exactly periodic and "
     "seekable."),
    (34, "lfo_pendulum_dwell", 512, 2,
     "Rounded saturation slows the pendulum near either side; a shallow arc connects the turns."),
    (35, "lfo_reverse_swell", 512, 2,
     "A long anticipatory rise, quick softened return, and two diminishing aftershocks."),
    (36, "path_lissajous_2_3", 512, 2,
     "Two horizontal cycles cross three vertical cycles in a closed eight-beat Lissajous path."),
    (37, "path_rose_4", 512, 2,
     "A signed radial oscillation draws four petals, passing through the centre between them."),
    (38, "path_rose_5", 512, 2,
     "Five petals in one complete eight-beat traversal; the odd-petal parameter runs through pi, "
     "not two pi."),
    (39, "path_bowed_diamond", 512, 2,
     "An astroid-shaped loop with inward-curved edges and naturally slow corners."),
    (40, "path_orbit_dwell", 512, 2,
     "An ellipse whose phase slows to zero speed at the loop boundary and accelerates through the "
     "opposite side."),
    (41, "path_torus_knot", 1024, 3,
     "Two turns around the axis and three through the tube. XYZ is retained; the demo projects "
     "depth."),
    (42, "path_woven_3d", 1024, 3,
     "Independent two-, three-, and five-cycle XYZ oscillations close after sixteen beats."),
    (43, "path_crank_slider", 256, 2,
     "Horizontal slider-crank travel with rod length three and crank radius one; vertical motion "
     "follows the crank tip."),
]
NAMES = [e[1] for e in ENTRIES]
PERIOD = {e[1]: e[2] for e in ENTRIES}
DIMENSIONS = {e[1]: e[3] for e in ENTRIES}


@pytest.fixture(scope="module")
def catalogue():
    return velmora.catalogue()


@pytest.fixture(scope="module")
def tables():
    return {name: [velmora.sample(name, i).as_tuple() for i in range(PERIOD[name])] for name in NAMES}


# ---------------------------------------------------------------------------
# Catalogue entries


@pytest.mark.parametrize("position,name,period,dimensions,description", ENTRIES,
                         ids=[e[1] for e in ENTRIES])
def test_catalogue_entry(catalogue, position, name, period, dimensions, description):
    matches = [e for e in catalogue if e["name"] == name]
    assert matches == [{"name": name, "description": description, "period_pips": period,
                        "dimensions": dimensions}]
    assert FIRST_TWO_COLLECTIONS[position] == name


def test_first_two_collections_follow_the_procedural_entries_in_listing_order(catalogue):
    names = [e["name"] for e in catalogue]
    present = [n for n in FIRST_TWO_COLLECTIONS if n in names]
    assert set(NAMES) <= set(present)
    # Whatever families are filled in, the first two collections open the
    # tabulated part of the catalogue, in listing order; complete, each entry
    # stands at index 15 + registry position.
    assert names[PROCEDURAL_COUNT:PROCEDURAL_COUNT + len(present)] == present
    assert names[PROCEDURAL_COUNT] == "lfo_breathe"
    if len(present) == len(FIRST_TWO_COLLECTIONS):
        for position, name, *_ in ENTRIES:
            assert names[PROCEDURAL_COUNT + position] == name


# ---------------------------------------------------------------------------
# Fixed values, exact to the stored 12 decimals

SEEDED_X = [0.073681248811, 0.602833500982, 0.380098359734, 0.787097347851,
            -0.710648647689, 0.466493500809, -0.496392090816, -0.57411383677]
SEEDED_Y = [0.071011606311, 0.035962627311, 0.396668543632, -0.609786446646,
            -0.406132276906]

FIXED_ROWS = [
    ("lfo_breathe", 1, (0.019632982818, 0.0, 0.0)),
    ("lfo_breathe", 64, (0.8, 0.0, 0.0)),
    ("lfo_breathe", 192, (-0.8, 0.0, 0.0)),
    ("lfo_surge", 0, (-0.8, 0.0, 0.0)),
    ("lfo_surge", 96, (0.0, 0.0, 0.0)),
    ("lfo_surge", 192, (0.8, 0.0, 0.0)),
    ("lfo_ratchet", 0, (0.8, -0.5, 0.0)),
    ("lfo_morph", 256, (-0.8, 0.0, 0.0)),  # pure skewed triangle at its trough
    ("ease_elastic", 0, (0.0, 0.0, 0.0)),
    ("ease_elastic", 106, (0.8, 0.0, 0.0)),
    ("ease_elastic", 128, (0.0, 0.0, 0.0)),
    ("path_rose_5", 0, (0.82, 0.0, 0.0)),
    ("path_rose_5", 256, (0.0, 0.0, 0.0)),
    ("path_orbit_dwell", 0, (0.8, 0.0, 0.0)),
    ("path_torus_knot", 0, (0.76, 0.0, 0.0)),
    ("path_torus_knot", 512, (0.32, 0.0, 0.0)),
    # Sampling wraps by the period in both directions.
    ("path_torus_knot", 1024, (0.76, 0.0, 0.0)),
    ("path_torus_knot", -512, (0.32, 0.0, 0.0)),
    ("lfo_breathe", -255, (0.019632982818, 0.0, 0.0)),
] + [("lfo_seeded_drift", 128 * k, None) for k in range(8)]


@pytest.mark.parametrize("name,pip,expected", FIXED_ROWS,
                         ids=[f"{n}@{p}" for n, p, _ in FIXED_ROWS])
def test_fixed_rows(name, pip, expected):
    got = velmora.sample(name, pip).as_tuple()
    if name == "lfo_seeded_drift":
        # x passes exactly through its keyframe values, every 128 pips.
        assert got[0] == SEEDED_X[pip // 128]
        assert got[2] == 0.0
        if pip == 0:
            assert got[1] == SEEDED_Y[0]
    else:
        assert got == expected


# ---------------------------------------------------------------------------
# Shape facts


@pytest.mark.parametrize("name,first,last,value", [
    ("lfo_soft_gate", 32, 128, (0.8, 0.0, 0.0)),
    ("lfo_soft_gate", 160, 255, (-0.8, 0.0, 0.0)),
    ("lfo_pulse_hold", 32, 128, (0.8, 0.0, 0.0)),
    ("lfo_pulse_hold", 192, 255, (0.0, 0.0, 0.0)),
    ("lfo_ratchet", 56, 248, (0.0, 0.0, 0.0)),
    ("lfo_glide_stair", 160, 192, (0.8, 0.0, 0.0)),
    ("lfo_reverse_swell", 384, 511, (0.0, 0.0, 0.0)),
])
def test_dwells(tables, name, first, last, value):
    rows = tables[name][first:last + 1]
    assert rows == [value] * (last - first + 1)
    # The dwell is left as soon as it ends: the neighbours differ from it.
    assert tables[name][first - 1] != value
    if last + 1 < PERIOD[name]:
        assert tables[name][last + 1] != value


def test_ratchet_hits_decay_and_peak_on_their_centres(tables):
    rows = tables["lfo_ratchet"]
    assert [rows[c] for c in (0, 16, 32, 48)] == [
        (0.8, -0.5, 0.0), (0.656, -0.41, 0.0), (0.512, -0.32, 0.0), (0.368, -0.23, 0.0)]
    # The hit at pip 0 also covers the last pips of the cycle, symmetrically.
    for d in range(1, 8):
        assert rows[256 - d] == rows[d]
    assert rows[8] == rows[24] == rows[40] == (0.0, 0.0, 0.0)


@pytest.mark.parametrize("name", ["ease_rebound", "ease_anticipate", "ease_overshoot"])
def test_ease_curves_run_out_and_return(tables, name):
    x = [r[0] for r in tables[name]]
    assert all(r[1] == 0.0 and r[2] == 0.0 for r in tables[name])
    assert x[0] == -0.65
    assert x[128] == 0.65
    # The smoothstep return falls strictly from 0.65 back towards -0.65; it
    # is symmetric, so the step across the wrap is as small as its first
    # step, 1.3 S(1/128), about 2.37e-4.
    assert all(a > b for a, b in zip(x[128:], x[129:]))
    assert 0.0 < x[255] - x[0] < 2.4e-4
    assert abs((x[255] - x[0]) - (x[128] - x[129])) <= 2e-12


@pytest.mark.parametrize("name,pip,extreme", [
    ("ease_anticipate", 54, -0.78),
    ("ease_overshoot", 74, 0.78),
])
def test_back_curves_go_beyond_their_ends(tables, name, pip, extreme):
    x = [r[0] for r in tables[name]]
    beyond = min(x) if extreme < 0 else max(x)
    assert x.index(beyond) == pip
    assert round(beyond, 2) == extreme
    assert abs(beyond) > 0.65


def test_rebound_dips_between_its_bounces(tables):
    x = [r[0] for r in tables["ease_rebound"]][:129]
    # Bounce-out falls back to 3/4, 15/16 and 63/64 at t = 6/11, 9/11 and
    # 21/22: the only dips of the outward run lie on the rows nearest those.
    dips = [i for i in range(1, 128) if x[i] < x[i - 1] and x[i] < x[i + 1]]
    assert dips == [70, 105, 122]
    for pip, level in zip(dips, (3 / 4, 15 / 16, 63 / 64)):
        assert abs(x[pip] - (-0.65 + 1.3 * level)) < 1e-3


def test_elastic_peak_is_unique_and_scaled_to_point_eight(tables):
    x = [r[0] for r in tables["ease_elastic"]]
    assert max(abs(v) for v in x) == 0.8
    assert [i for i, v in enumerate(x) if abs(v) == 0.8] == [106]


def test_orbit_dwell_barely_moves_across_the_wrap(tables):
    rows = tables["path_orbit_dwell"]
    for a in range(2):
        assert abs(rows[511][a] - rows[0][a]) < 1e-6
        assert abs(rows[1][a] - rows[0][a]) < 1e-6
    # ... while on the opposite side it moves fast.
    assert abs(rows[257][0] - rows[256][0]) > 1e-3 or abs(rows[257][1] - rows[256][1]) > 1e-2


@pytest.mark.parametrize("name", NAMES)
def test_table_invariants(tables, name):
    rows = tables[name]
    dims = DIMENSIONS[name]
    assert len(rows) == PERIOD[name]
    assert all(-1.0 <= v <= 1.0 and math.isfinite(v) for r in rows for v in r)
    assert all(v == 0.0 for r in rows for v in r[dims:])
    assert any(r[dims - 1] != 0.0 for r in rows)
    step = max(abs(b[a] - c[a]) for b, c in zip(rows, rows[1:]) for a in range(3))
    wrap = max(abs(rows[-1][a] - rows[0][a]) for a in range(3))
    assert wrap <= step


def test_tables_are_distinct(tables):
    assert len({tuple(rows) for rows in tables.values()}) == len(NAMES)


# ---------------------------------------------------------------------------
# Every row against the rule


TWO_PI = 2.0 * math.pi


def smoothstep(t):
    return 3.0 * (t * t) - 2.0 * (t * t * t)


def lane(knots, i, ease=smootherstep):
    for (p, a), (q, b) in zip(knots, knots[1:]):
        if p <= i < q:
            return a + (b - a) * ease((i - p) / (q - p))
    raise AssertionError("pip outside the keyframes")


def pulse(amplitude, centre, half_width, i, n):
    d = math.fmod(i - centre, n)
    if d > n / 2:
        d -= n
    elif d <= -n / 2:
        d += n
    if abs(d) >= half_width:
        return 0.0
    return amplitude * (0.5 + 0.5 * math.cos(math.pi * d / half_width))


def skewed_triangle(p):
    return -1.0 + 2.0 * p / 0.23 if p < 0.23 else 1.0 - 2.0 * (p - 0.23) / 0.77


def lfo_morph(i):
    th = TWO_PI * i / 512
    w = (1.0 - math.cos(th)) / 2.0
    p = (i % 128) / 128
    return (0.8 * ((1.0 - w) * math.sin(TWO_PI * i / 128) + w * skewed_triangle(p)),
            0.2 * math.sin(th), 0.0)


def bounce_out(t):
    b = 7.5625
    if t < 4 / 11:
        return b * (t * t)
    if t < 8 / 11:
        return b * ((t - 6 / 11) * (t - 6 / 11)) + 3 / 4
    if t < 10 / 11:
        return b * ((t - 9 / 11) * (t - 9 / 11)) + 15 / 16
    return b * ((t - 21 / 22) * (t - 21 / 22)) + 63 / 64


S_BACK = 1.70158


def back_in(t):
    return (t * t) * ((S_BACK + 1.0) * t - S_BACK)


def back_out(t):
    return ((t - 1.0) * (t - 1.0)) * ((S_BACK + 1.0) * (t - 1.0) + S_BACK) + 1.0


def ease_loop(curve):
    def rule(i):
        if i <= 128:
            return (-0.65 + 1.3 * curve(i / 128), 0.0, 0.0)
        t = (i - 128) / 128
        return (0.65 - 1.3 * smoothstep(t), 0.0, 0.0)
    return rule


def elastic_g(i):
    return math.sin(math.pi * i / 256) ** 2 * math.exp(-2.0 * i / 256) * math.sin(6.0 * math.pi * i / 256)


ELASTIC_G = max(abs(elastic_g(i)) for i in range(256))


def polar(r, phi):
    return (r * math.cos(phi), r * math.sin(phi), 0.0)


def theta(i, n):
    return TWO_PI * i / n


SEEDED_X_KNOTS = [(128 * k, v) for k, v in enumerate(SEEDED_X)] + [(1024, SEEDED_X[0])]
SEEDED_Y_KNOTS = list(zip([0, 204.8, 409.6, 614.4, 819.2], SEEDED_Y)) + [(1024, SEEDED_Y[0])]

RULES = {
    "lfo_breathe": lambda i: (0.8 * math.sin(theta(i, 256)), 0.0, 0.0),
    "lfo_surge": lambda i: (lane([(0, -0.8), (192, 0.8), (256, -0.8)], i), 0.0, 0.0),
    "lfo_soft_gate": lambda i: (
        lane([(0, -0.8), (32, 0.8), (128, 0.8), (160, -0.8), (256, -0.8)], i), 0.0, 0.0),
    "lfo_double_pump": lambda i: (
        0.0, lane([(0, 0.0), (32, -0.85), (64, 0.0), (96, -0.55), (128, 0.0), (256, 0.0)], i), 0.0),
    "lfo_ratchet": lambda i: (
        sum(pulse(a, c, 8, i, 256) for a, c in zip((0.8, 0.656, 0.512, 0.368), (0, 16, 32, 48))),
        sum(pulse(a, c, 8, i, 256) for a, c in zip((-0.5, -0.41, -0.32, -0.23), (0, 16, 32, 48))),
        0.0),
    "lfo_glide_stair": lambda i: (
        lane([(0, -0.8), (32, -0.8), (64, -0.4), (96, 0.0), (128, 0.4), (160, 0.8), (192, 0.8),
              (256, -0.8)], i), 0.0, 0.0),
    "lfo_morph": lfo_morph,
    "lfo_flower": lambda i: (0.56 * math.cos(theta(i, 512)) - 0.28 * math.cos(2 * theta(i, 512)),
                             0.56 * math.sin(theta(i, 512)) + 0.28 * math.sin(2 * theta(i, 512)),
                             0.0),
    "ease_rebound": ease_loop(bounce_out),
    "ease_anticipate": ease_loop(back_in),
    "ease_overshoot": ease_loop(back_out),
    "ease_elastic": lambda i: (0.8 * elastic_g(i) / ELASTIC_G, 0.0, 0.0),
    "lfo_twin_swell": lambda i: (
        lane([(0, 0.0), (128, 0.2), (256, 0.0), (384, -0.32), (512, 0.0)], i),
        lane([(0, 0.0), (128, -0.85), (256, 0.0), (384, -0.45), (512, 0.0)], i), 0.0),
    "lfo_pulse_hold": lambda i: (
        lane([(0, 0.0), (32, 0.8), (128, 0.8), (160, -0.35), (192, 0.0), (256, 0.0)], i), 0.0, 0.0),
    "lfo_sweep_ratchet": lambda i: (
        lane([(0, -0.75), (256, 0.75), (384, 0.75), (512, -0.75)], i),
        sum(pulse(a, c, 12, i, 512) for a, c in zip((-0.65, -0.507, -0.364), (256, 288, 320))),
        0.0),
    "lfo_triplet_wobble": lambda i: (
        0.85 * (0.65 - 0.3 * math.cos(theta(i, 512))) * math.sin(TWO_PI * (3 * i) / 128),
        0.22 * math.sin(theta(i, 512)), 0.0),
    "lfo_breathing_orbit": lambda i: (
        (0.56 + 0.22 * math.cos(2 * theta(i, 512))) * math.cos(theta(i, 512)),
        (0.48 + 0.18 * math.cos(2 * theta(i, 512))) * math.sin(theta(i, 512)), 0.0),
    "lfo_seeded_drift": lambda i: (lane(SEEDED_X_KNOTS, i, smoothstep),
                                   lane(SEEDED_Y_KNOTS, i, smoothstep), 0.0),
    "lfo_pendulum_dwell": lambda i: (
        0.78 * math.tanh(2.8 * math.sin(theta(i, 512))) / math.tanh(2.8),
        0.22 * math.cos(TWO_PI * i / 256), 0.0),
    "lfo_reverse_swell": lambda i: (
        lane([(0, 0.0), (192, -0.24), (224, 0.24), (384, 0.0), (512, 0.0)], i),
        lane([(0, 0.0), (192, -0.82), (224, 0.0), (256, -0.38), (288, 0.0), (320, -0.18),
              (352, 0.0), (512, 0.0)], i), 0.0),
    "path_lissajous_2_3": lambda i: (0.78 * math.sin(2 * theta(i, 512)),
                                     0.68 * math.sin(3 * theta(i, 512)), 0.0),
    "path_rose_4": lambda i: polar(0.82 * math.cos(2 * theta(i, 512)), theta(i, 512)),
    "path_rose_5": lambda i: polar(0.82 * math.cos(5 * (math.pi * i / 512)), math.pi * i / 512),
    "path_bowed_diamond": lambda i: (0.8 * math.cos(theta(i, 512)) ** 3,
                                     0.8 * math.sin(theta(i, 512)) ** 3, 0.0),
    "path_orbit_dwell": lambda i: (
        0.8 * math.cos(theta(i, 512) - math.sin(theta(i, 512))),
        0.6 * math.sin(theta(i, 512) - math.sin(theta(i, 512))), 0.0),
    "path_torus_knot": lambda i: (
        (0.54 + 0.22 * math.cos(3 * theta(i, 1024))) * math.cos(2 * theta(i, 1024)),
        (0.54 + 0.22 * math.cos(3 * theta(i, 1024))) * math.sin(2 * theta(i, 1024)),
        0.36 * math.sin(3 * theta(i, 1024))),
    "path_woven_3d": lambda i: (0.72 * math.sin(2 * theta(i, 1024)),
                                0.64 * math.sin(3 * theta(i, 1024)),
                                0.48 * math.sin(5 * theta(i, 1024))),
    "path_crank_slider": lambda i: (
        0.78 * (math.cos(theta(i, 256)) + math.sqrt(9.0 - math.sin(theta(i, 256)) ** 2) - 3.0),
        0.3 * math.sin(theta(i, 256)), 0.0),
}


def test_every_pattern_has_a_rule():
    assert sorted(RULES) == sorted(NAMES)


@pytest.mark.parametrize("name", NAMES)
def test_table_matches_rule(tables, name):
    expected = [tuple(round(v, 12) for v in RULES[name](i)) for i in range(PERIOD[name])]
    mismatched = [i for i, (got, want) in enumerate(zip(tables[name], expected)) if got != want]
    assert mismatched == [], f"{name}: rows {mismatched[:8]} differ, e.g. " + (
        f"{tables[name][mismatched[0]]} vs {expected[mismatched[0]]}" if mismatched else "")
