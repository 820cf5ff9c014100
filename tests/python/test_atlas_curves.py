"""Atlas curve families: harmonic orbits, weaves, polar curves, rolling circles, space curves."""

import math

import pytest

import velmora
from support import entries, table, round12

TWO_PI = 2.0 * math.pi

ORBIT_HARMONIC = [f"orbit_harmonic_{m:02d}" for m in range(1, 17)]
WEAVE_CYCLES = [(1, 3), (1, 4), (1, 5), (2, 5), (2, 7), (3, 4), (3, 5), (3, 7),
                (3, 8), (4, 5), (4, 7), (4, 9), (5, 6), (5, 7), (5, 8), (5, 9)]
WEAVE = [f"weave_{a}_{b}" for a, b in WEAVE_CYCLES]
ROSE_PETALS = [3, 6, 7, 8, 9, 10, 11, 12]
POLAR = [f"polar_rose_{p}" for p in ROSE_PETALS] + [f"polar_scallop_{k}" for k in range(2, 10)]
ROLLING = [(3, 1, 0.45), (4, 1, 0.6), (5, 2, 1.5), (5, 1, 0.55),
           (7, 2, 1.3), (7, 3, 2.1), (8, 3, 1.8), (9, 4, 3.2)]
SPIRO = ([f"spiro_inside_{R}_{r}" for R, r, _ in ROLLING]
         + [f"spiro_outside_{R}_{r}" for R, r, _ in ROLLING])
TORUS = [(2, 5), (2, 7), (3, 4), (3, 5), (3, 7), (4, 5), (4, 7), (5, 6)]
SPACE_LANES = [(1, 2, 3), (1, 3, 4), (2, 3, 4), (2, 3, 7), (2, 5, 7), (3, 4, 5), (3, 5, 7), (4, 5, 7)]
SPACE = ([f"space_torus_{p}_{q}" for p, q in TORUS]
         + ["space_weave_{}_{}_{}".format(*abc) for abc in SPACE_LANES])

FAMILIES = ORBIT_HARMONIC + WEAVE + POLAR + SPIRO + SPACE


def normalised(rows):
    scale = 0.82 / max(abs(v) for row in rows for v in row)
    return [tuple(round12(v * scale) for v in row) for row in rows]


# --- catalogue entries ------------------------------------------------------

def test_members_stand_together_in_listing_order():
    positions = [entries()[name][0] for name in FAMILIES]
    assert positions == list(range(positions[0], positions[0] + len(FAMILIES)))


def weave_description(a, b):
    return f"{a} horizontal and {b} vertical cycles; a phase-offset, closed 16-beat traversal."


INFO_CASES = (
    [(n, 512, 2, "An ellipse combined with unequal horizontal and vertical harmonic ripples.")
     for n in ORBIT_HARMONIC]
    + [(f"weave_{a}_{b}", 1024, 2, weave_description(a, b)) for a, b in WEAVE_CYCLES]
    + [(n, 1024, 2, "A complete signed-radius rose traversal; odd-petal roses use a half-turn parameter.")
       for n in POLAR[:8]]
    + [(n, 1024, 2, "A positive-radius scalloped loop; no centre crossings, with an asymmetrically bent lobe.")
       for n in POLAR[8:]]
    + [(n, 1024, 2, "A closed inside-rolling circle trace, with pen radius smaller than the rolling radius.")
       for n in SPIRO[:8]]
    + [(n, 1024, 2, "A closed outside-rolling circle trace, with pen radius smaller than the rolling radius.")
       for n in SPIRO[8:]]
    + [(n, 1024, 3, "A genuine XYZ closed torus-knot trajectory. The demo uses an oblique projection.")
       for n in SPACE[:8]]
    + [(n, 1024, 3, "Three coprime-frequency coordinate lanes with distinct phase offsets.")
       for n in SPACE[8:]]
)


@pytest.mark.parametrize("name,period,dimensions,description", INFO_CASES, ids=[c[0] for c in INFO_CASES])
def test_catalogue_entry(name, period, dimensions, description):
    entry = entries()[name][1]
    assert entry == {"name": name, "description": description, "period_pips": period,
                     "dimensions": dimensions}


# --- stated values ----------------------------------------------------------

STATED = (
    [("weave_1_3", 0, (0.296525158688, 0.0, 0.0)),
     ("polar_rose_3", 0, (0.82, 0.0, 0.0)),
     ("space_weave_1_2_3", 0, (0.0, 0.255458432554, 0.439019415501)),
     ("orbit_harmonic_09", 0, (0.805333178614, 0.101105434941, 0.0))]
    + [(n, 0, (0.82, 0.0, 0.0)) for n in POLAR[8:]]
    + [(n, 0, (0.296525158688, 0.0, 0.0)) for n in WEAVE]
    + [(n, 0, (0.0, 0.255458432554, 0.439019415501)) for n in SPACE[8:]]
    # Pip 0 and pip period wrap onto the same row.
    + [("weave_1_3", 1024, (0.296525158688, 0.0, 0.0)),
       ("space_weave_1_2_3", -1024, (0.0, 0.255458432554, 0.439019415501))]
)


@pytest.mark.parametrize("name,pip,expected", STATED, ids=[f"{n}@{p}" for n, p, _ in STATED])
def test_stated_value(name, pip, expected):
    assert velmora.sample(name, pip).as_tuple() == expected


@pytest.mark.parametrize("name", FAMILIES)
def test_peak_is_exactly_082(name):
    assert max(abs(v) for row in table(name) for v in row) == 0.82


@pytest.mark.parametrize("name", WEAVE)
def test_weave_horizontal_amplitude(name):
    # The sampled sine misses its crest, so the stored x amplitude exceeds 0.82.
    rows = table(name)
    a = int(name.split("_")[1])
    raw_peak = max(abs(math.sin(TWO_PI * a * (i / 1024) + 0.37)) for i in range(1024))
    assert abs(0.82 / raw_peak - 0.8200013950636) < 5e-14
    assert max(abs(r[0]) for r in rows) == 0.82
    assert max(abs(r[1]) for r in rows) == round12(0.8125 * 0.82 / raw_peak)


def test_rose_6_traces_its_three_petals_twice_and_rose_8_does_not():
    six, eight = table("polar_rose_6"), table("polar_rose_8")
    assert all(six[i] == six[i + 512] for i in range(512))
    assert sum(eight[i] == eight[i + 512] for i in range(512)) < 10


# --- the rules, recomputed ----------------------------------------------------

def orbit_rule(m):
    hk = [(2, 0.18, 0.0), (3, 0.22, 0.0), (4, 0.25, 0.0), (5, 0.28, 0.0),
          (6, 0.25, 0.0), (7, 0.2, 0.0), (8, 0.15, 0.0), (9, 0.13, 0.0),
          (2, 0.34, 0.5), (3, 0.31, 0.8), (4, 0.29, 1.1), (5, 0.26, 1.4),
          (6, 0.23, 1.7), (7, 0.2, 2.0), (8, 0.17, 2.3), (9, 0.14, 2.6)][m]
    h, k, phi = hk

    def row(i):
        th = TWO_PI * i / 512
        return (math.cos(th) + k * math.cos(h * th + phi),
                0.72 * math.sin(th) - k * math.sin((h + 1) * th - phi), 0.0)
    return 512, row


def weave_rule(a, b):
    return 1024, lambda i: (math.sin(TWO_PI * a * (i / 1024) + 0.37),
                            0.8125 * math.sin(TWO_PI * b * (i / 1024)), 0.0)


def rose_rule(p):
    k = p if p % 2 else p // 2

    def row(i):
        phi = (math.pi if p % 2 else TWO_PI) * (i / 1024)
        r = math.cos(k * phi)
        return (r * math.cos(phi), r * math.sin(phi), 0.0)
    return 1024, row


def scallop_rule(k):
    def row(i):
        th = TWO_PI * i / 1024
        r = 0.58 + 0.24 * math.cos(k * th + 0.2 * math.sin(th))
        return (r * math.cos(th), r * math.sin(th), 0.0)
    return 1024, row


def spiro_rule(inside, R, r, d):
    turns = r // math.gcd(R, r)
    R, r = float(R), float(r)

    def row(i):
        phi = TWO_PI * turns * (i / 1024)
        if inside:
            return ((R - r) * math.cos(phi) + d * math.cos(((R - r) / r) * phi),
                    (R - r) * math.sin(phi) - d * math.sin(((R - r) / r) * phi), 0.0)
        return ((R + r) * math.cos(phi) - d * math.cos(((R + r) / r) * phi),
                (R + r) * math.sin(phi) - d * math.sin(((R + r) / r) * phi), 0.0)
    return 1024, row


def torus_rule(p, q):
    def row(i):
        th = TWO_PI * i / 1024
        rho = 0.58 + 0.2 * math.cos(q * th)
        return (rho * math.cos(p * th), rho * math.sin(p * th), 0.42 * math.sin(q * th))
    return 1024, row


def space_weave_rule(a, b, c):
    return 1024, lambda i: (math.sin(TWO_PI * a * (i / 1024)),
                            0.8 * math.sin(TWO_PI * b * (i / 1024) + 0.4),
                            0.7 * math.cos(TWO_PI * c * (i / 1024) + 0.7))


RULES = (
    [(n, orbit_rule(m)) for m, n in enumerate(ORBIT_HARMONIC)]
    + [(f"weave_{a}_{b}", weave_rule(a, b)) for a, b in WEAVE_CYCLES]
    + [(f"polar_rose_{p}", rose_rule(p)) for p in ROSE_PETALS]
    + [(f"polar_scallop_{k}", scallop_rule(k)) for k in range(2, 10)]
    + [(f"spiro_inside_{R}_{r}", spiro_rule(True, R, r, d)) for R, r, d in ROLLING]
    + [(f"spiro_outside_{R}_{r}", spiro_rule(False, R, r, d)) for R, r, d in ROLLING]
    + [(f"space_torus_{p}_{q}", torus_rule(p, q)) for p, q in TORUS]
    + [("space_weave_{}_{}_{}".format(*abc), space_weave_rule(*abc)) for abc in SPACE_LANES]
)


@pytest.mark.parametrize("name,rule", RULES, ids=[n for n, _ in RULES])
def test_table_follows_its_rule(name, rule):
    period, row = rule
    expected = normalised([row(i) for i in range(period)])
    stored = table(name)
    mismatches = [i for i in range(period) if stored[i] != expected[i]]
    assert mismatches == [], f"first differing row {mismatches[:1]}: {stored[mismatches[0]]} != {expected[mismatches[0]]}"
