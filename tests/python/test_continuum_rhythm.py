"""Continuum rhythmic families: canon, echo, ladder, necklace, accent_walk, triplet, dialogue, burst.

Each family is rebuilt here from its rule with a separate implementation of the
accent-pulse vocabulary, and every row of all 128 tables is compared with the
stored 12-decimal values.
"""

import math

import pytest

import velmora
from support import entries, table, round12

# --- names, in listing order --------------------------------------------------

CANON_MOTIFS = [(0, 3, 7, 10), (0, 2, 5, 11), (0, 4, 6, 9), (0, 1, 7, 9),
                (0, 3, 5, 8, 11), (0, 2, 7, 10, 11), (0, 1, 4, 8, 10), (0, 2, 3, 6, 9)]
CANON_VARIANTS = {"close": (1.0, 2.0), "late": (2.5, 5.0)}
CANON = [f"canon_{m:02d}_{v}" for m in range(1, 9) for v in ("close", "late")]

ECHO_KINDS = ("regular", "shrinking", "expanding", "crossed")
ECHO = [f"echo_{kind}_{n}" for n in (3, 4, 5, 6) for kind in ECHO_KINDS]

LADDER_DENSITIES = [(2, 3, 4, 6), (3, 5, 4, 2), (2, 5, 3, 7), (4, 3, 6, 5), (2, 4, 7, 3), (3, 6, 2, 5),
                    (5, 3, 7, 4), (6, 4, 3, 2), (2, 7, 4, 5), (7, 3, 5, 2), (4, 7, 3, 6), (5, 2, 6, 3),
                    (3, 4, 5, 7), (6, 5, 4, 3), (7, 5, 3, 4), (4, 6, 7, 5)]
LADDER = ["ladder_{}_{}_{}_{}".format(*d) for d in LADDER_DENSITIES]

NECKLACE_WORDS = ["1001011000101100", "1010001101010010", "1100100100011010", "1011010001001001",
                  "1000110101100010", "1101000100101010", "1010010011100010", "1110001001010010",
                  "1001100010100101", "1100010100100110", "1010100011001001", "1001001111010010",
                  "1100101000101001", "1011000100010110", "1001010010011100", "1110010001010100"]
NECKLACE = [f"necklace_{m:02d}" for m in range(1, 17)]

WALKS = [(5, 1), (5, 2), (7, 1), (7, 2), (7, 3), (8, 1), (8, 3), (9, 1),
         (9, 2), (9, 4), (10, 3), (11, 2), (11, 3), (12, 5), (13, 3), (13, 5)]
ACCENT_WALK = [f"accent_walk_{n}_{k}" for n, k in WALKS]

TRIPLET_BASES = ["0.102.0.1..1", "02.0.1.21.2.", "021.2.0..02.", "0.1.2102...1",
                 "02.02..2..21", "0..021.210..", "021..1.2.0.1", "0.10.1..102."]
TRIPLET = [f"triplet_{m:02d}_{v}" for m in range(1, 9) for v in ("answer", "turnaround")]

DIALOGUE_GROUPS = [(3, 4, 5), (5, 3, 4), (3, 5, 2), (2, 5, 4), (4, 3, 2), (3, 2, 4, 5), (5, 2, 3, 4),
                   (2, 3, 5, 3), (3, 4, 3, 5), (5, 4, 2, 3), (2, 4, 5, 2), (4, 5, 3, 2), (3, 5, 4, 3),
                   (5, 3, 2, 5), (2, 5, 3, 5), (4, 3, 5, 4)]
DIALOGUE_PERIODS = [384, 384, 320, 352, 288, 448, 448, 416, 480, 448, 416, 448, 480, 480, 480, 512]
DIALOGUE = ["dialogue_" + "_".join(map(str, g)) for g in DIALOGUE_GROUPS]

BURST_COUNTS = [(3, 5, 2), (4, 3, 6), (5, 2, 4), (2, 7, 3), (3, 4, 5), (5, 3, 7), (6, 2, 5), (4, 7, 2),
                (7, 3, 4), (2, 5, 6), (5, 7, 3), (3, 6, 4), (4, 5, 7), (6, 3, 5), (7, 4, 3), (5, 6, 2)]
BURST = ["burst_{}_{}_{}".format(*c) for c in BURST_COUNTS]

FAMILIES = CANON + ECHO + LADDER + NECKLACE + ACCENT_WALK + TRIPLET + DIALOGUE + BURST

DESCRIPTIONS = {
    "canon": "A rational-beat motif passes between lateral and depth lanes, with an altered second-half response.",
    "echo": "An original decaying call and a differently directed answer; echo spacing is preserved as fractions.",
    "ladder": "Four two-beat regions change subdivision density while accents mark region starts.",
    "necklace": "A hand-authored binary accent word; its complement moves the other side and rising accents add depth.",
    "accent_walk": "A four-bar grid keeps its pulse spacing while a two-accent motif migrates between bars.",
    "triplet": "Triplet-grid gestures with deliberate omissions; gaps either answer off-grid or rotate after four beats.",
    "dialogue": "Different eighth-note group lengths pass a phrase between directions, with late pickup responses.",
    "burst": "Three unevenly subdivided directional bursts, deliberate gaps and a late settling accent.",
}


def family_of(name):
    return "accent_walk" if name.startswith("accent_walk") else name.split("_")[0]


# --- the pulse vocabulary -----------------------------------------------------

RAISED_COSINE = "raised cosine"
SMOOTHSTEP = "smoothstep"

# voice: (direction vector, shape, rise fraction)
VOICES = [
    ((-0.31, -0.12, 0.0), RAISED_COSINE, 0.4),
    ((0.29, -0.15, 0.0), RAISED_COSINE, 0.6),
    ((0.08, 0.05, 0.32), SMOOTHSTEP, 0.5),
    ((0.06, -0.32, 0.12), SMOOTHSTEP, 1 / 3),
    ((-0.032, 0.24, -0.072), RAISED_COSINE, 2 / 3),
]


def h(shape, s):
    if shape == RAISED_COSINE:
        return 0.5 - 0.5 * math.cos(math.pi * s)
    return s * s * (3.0 - 2.0 * s)


def pulse_weight(voice, d, width):
    _, shape, r = VOICES[voice]
    before = width * r
    after = width * (1.0 - r)
    if -before < d <= 0.0:
        return h(shape, 1.0 + d / before)
    if 0.0 < d < after:
        return h(shape, 1.0 - d / after)
    return 0.0


def seam_distance(i, t0, period):
    """i - t0 reduced into (-period / 2, period / 2]."""
    d = math.fmod(i - t0, period)
    if d > period / 2:
        return d - period
    if d <= -period / 2:
        return d + period
    return d


def rows_of(period, pulses):
    """pulses: (t0, amplitude, voice, width), added in this order."""
    out = []
    for i in range(period):
        x = y = z = 0.0
        for t0, amplitude, voice, width in pulses:
            f = pulse_weight(voice, seam_distance(i, t0, period), width)
            if f:
                vx, vy, vz = VOICES[voice][0]
                x += amplitude * vx * f
                y += amplitude * vy * f
                z += amplitude * vz * f
        out.append((round12(x), round12(y), round12(z)))
    return out


# --- the family rules ---------------------------------------------------------

def triplet_time(slot):
    return slot * 64.0 / 3.0


def canon_pulses(motif, variant):
    d1, d2 = CANON_VARIANTS[variant]
    pulses = []
    for o in motif:
        pulses += [(triplet_time(o), 0.9, 0, 24.0),
                   (triplet_time(o + d1), 0.7, 1, 24.0),
                   (triplet_time(math.fmod(12.0 + o, 24.0)), 0.6, 2, 24.0),
                   (triplet_time(math.fmod(12.0 + o + d2, 24.0)), 0.55, 3, 32.0)]
    return 512, pulses


ECHO_CALL = [1, 0.83, 0.6889, 0.571787, 0.474583, 0.393904]
ECHO_ANSWER = [1, 0.688, 0.7396, 0.508845, 0.54700875, 0.376342]


def echo_pulses(kind, n):
    if kind == "shrinking":
        gaps = [32.0 * (1.0 - k / n) for k in range(n - 1)]
    elif kind == "expanding":
        gaps = [32.0 * (k + 1) / n for k in range(n - 1)]
    else:
        gaps = [32.0] * (n - 1)
    times = [0.0]
    for g in gaps:
        times.append(times[-1] + g)
    width = 16.0 if kind == "shrinking" else 24.0
    call_voices = (0, 3, 1, 2) if kind == "crossed" else (0, 1)
    call = [(times[k], ECHO_CALL[k], call_voices[k % len(call_voices)], width) for k in range(n)]
    answer = [(256.0 + times[k], ECHO_ANSWER[k], (4, 2)[k % 2], width) for k in range(n)]
    return 512, call + answer


def ladder_pulses(densities):
    later = (0.68, 0.76, 0.60)
    pulses = []
    for r, d in enumerate(densities):
        width = min(24.0, 0.75 * 128.0 / d)
        for k in range(d):
            pulses.append((128.0 * r + k * 128.0 / d, 1.0 if k == 0 else later[(k - 1) % 3], (r + k) % 4, width))
    return 512, pulses


def necklace_pulses(word):
    pulses = []
    for k, bit in enumerate(word):
        if bit == "1":
            pulses.append((32.0 * k, 0.8, 0, 64.0 / 3.0))
            if word[k - 1] == "0":  # word[-1] is slot 15, the slot before slot 0
                pulses.append((32.0 * k + 32.0 / 3.0, 0.5, 2, 16.0))
        else:
            pulses.append((32.0 * k, 0.35, 1, 64.0 / 3.0))
    return 512, pulses


def accent_walk_pulses(n, k):
    width = min(24.0, 0.75 * 256.0 / n)
    pulses = []
    for b in range(4):
        accents = {(b * k) % n, (b * k + 2) % n}
        for i in range(n):
            t0 = (b * n + i) * 256.0 / n
            if i in accents:
                pulses += [(t0, 0.95, (i + b) % 2, width), (t0, 0.48, 2, 64.0 / 3.0)]
            else:
                pulses.append((t0, 0.4, (i + b) % 2, width))
    return 1024, pulses


def triplet_pulses(base, variant):
    pulses = []
    for half in (0, 1):
        for k in range(12):
            cell = base[k] if variant == "answer" or half == 0 else base[(k + 3) % 12]
            slot = 12 * half + k
            if cell == ".":
                if variant == "answer":
                    pulses.append((256.0 * half + (k + 0.5) * 64.0 / 3.0, 0.6, 3, 16.0))
                continue
            voice = int(cell)
            amplitude = 0.95 if voice == 0 and slot in (0, 6, 12, 18) else 0.65
            pulses.append((triplet_time(slot), amplitude, voice, 16.0))
    return 512, pulses


def dialogue_pulses(groups):
    pulses = []
    start = 0
    for j, g in enumerate(groups):
        voice = (0, 1, 3, 2)[j]
        pulses += [(32.0 * (start + k), 1.0 if k == 0 else 0.55, voice, 24.0) for k in range(g)]
        start += g
        pulses.append((32.0 * start - 16.0, 0.5625, 4, 16.0))
    return 32 * sum(groups), pulses


def burst_pulses(counts):
    pulses = []
    for start, voice, n in zip((0.0, 160.0, 320.0), (0, 3, 1), counts):
        for k in range(n):
            t0 = start + k * 96.0 / n
            pulses.append((t0, round(0.9 - 0.25 * k / (n - 1), 6), voice, 12.8))
            if k % 2 == 0:
                pulses.append((t0 + 32.0 / 3.0, 0.42, 2, 12.8))
    pulses.append((496.0, 1.0, 4, 64.0 / 3.0))
    return 512, pulses


RULES = (
    [(f"canon_{m + 1:02d}_{v}", canon_pulses(motif, v))
     for m, motif in enumerate(CANON_MOTIFS) for v in ("close", "late")]
    + [(f"echo_{kind}_{n}", echo_pulses(kind, n)) for n in (3, 4, 5, 6) for kind in ECHO_KINDS]
    + [(name, ladder_pulses(d)) for name, d in zip(LADDER, LADDER_DENSITIES)]
    + [(name, necklace_pulses(w)) for name, w in zip(NECKLACE, NECKLACE_WORDS)]
    + [(name, accent_walk_pulses(n, k)) for name, (n, k) in zip(ACCENT_WALK, WALKS)]
    + [(f"triplet_{m + 1:02d}_{v}", triplet_pulses(base, v))
       for m, base in enumerate(TRIPLET_BASES) for v in ("answer", "turnaround")]
    + [(name, dialogue_pulses(g)) for name, g in zip(DIALOGUE, DIALOGUE_GROUPS)]
    + [(name, burst_pulses(c)) for name, c in zip(BURST, BURST_COUNTS)]
)


@pytest.mark.parametrize("name,rule", RULES, ids=[n for n, _ in RULES])
def test_table_follows_its_rule(name, rule):
    period, pulses = rule
    expected = rows_of(period, pulses)
    stored = table(name)
    assert len(stored) == period
    mismatches = [i for i in range(period) if stored[i] != expected[i]]
    assert mismatches == [], (
        f"{len(mismatches)} rows differ, first {mismatches[0]}: "
        f"{stored[mismatches[0]]} != {expected[mismatches[0]]}")


def test_rules_cover_every_member_once():
    assert [n for n, _ in RULES] == FAMILIES


# --- catalogue entries ----------------------------------------------------------

def test_members_stand_together_in_listing_order():
    positions = [entries()[name][0] for name in FAMILIES]
    assert positions == list(range(positions[0], positions[0] + len(FAMILIES)))
    assert len(FAMILIES) == 128


def period_of(name):
    if name.startswith("accent_walk"):
        return 1024
    if name.startswith("dialogue"):
        return DIALOGUE_PERIODS[DIALOGUE.index(name)]
    return 512


@pytest.mark.parametrize("name", FAMILIES)
def test_catalogue_entry(name):
    assert entries()[name][1] == {"name": name, "description": DESCRIPTIONS[family_of(name)],
                                  "period_pips": period_of(name), "dimensions": 3}


# --- stated values --------------------------------------------------------------

VOICE0 = (-0.31, -0.12, 0.0)
VOICE1 = (0.29, -0.15, 0.0)
VOICE4 = (-0.032, 0.24, -0.072)

STATED = [
    ("echo_regular_3", 256, VOICE4),
    ("burst_3_5_2", 496, VOICE4),
    ("necklace_01", 96, (-0.248, -0.096, 0.0)),
    ("ladder_2_3_4_6", 0, VOICE0),
    ("ladder_2_3_4_6", 128, VOICE1),
    # Pip 0 and pip P share row 0; pip -1 is the last row.
    ("ladder_2_3_4_6", 512, VOICE0),
    ("dialogue_4_3_2", -288, VOICE0),
    ("burst_3_5_2", 496 - 512, VOICE4),
]


@pytest.mark.parametrize("name,pip,expected", STATED, ids=[f"{n}@{p}" for n, p, _ in STATED])
def test_stated_value(name, pip, expected):
    assert velmora.sample(name, pip).as_tuple() == expected


@pytest.mark.parametrize("name", FAMILIES)
def test_pip_minus_one_is_the_last_row(name):
    assert velmora.sample(name, -1).as_tuple() == table(name)[-1]


def test_dialogue_3_4_5_pickups_peak_at_80_208_368():
    rows = table("dialogue_3_4_5")
    assert len(rows) == 384
    # Alone at its peak, a pickup stores 0.5625 times voice 4's vector.
    pickup = tuple(round12(0.5625 * v) for v in VOICE4)
    assert [i for i, row in enumerate(rows) if row == pickup] == [80, 208, 368]


# --- row 0 ---------------------------------------------------------------------

def scaled_voice0(k):
    return tuple(round12(k * v) for v in VOICE0)


BARE_CANON = ["canon_02_close", "canon_02_late", "canon_03_close", "canon_03_late", "canon_04_close",
              "canon_05_close", "canon_05_late", "canon_07_late", "canon_08_close", "canon_08_late"]

ROW0 = (
    [(n, 1.0) for n in LADDER + DIALOGUE]
    + [(n, 1.0) for n in ECHO if not n.startswith("echo_expanding")]
    + [(n, 0.95) for n in TRIPLET]
    + [(n, 0.9) for n in BURST + BARE_CANON]
    + [(n, 0.8) for n in NECKLACE]
)


@pytest.mark.parametrize("name,factor", ROW0, ids=[n for n, _ in ROW0])
def test_row_0_is_a_voice_0_accent(name, factor):
    assert velmora.sample(name, 0).as_tuple() == scaled_voice0(factor)


def test_row_0_literals():
    assert scaled_voice0(0.95) == (-0.2945, -0.114, 0.0)
    assert scaled_voice0(0.9) == (-0.279, -0.108, 0.0)
    assert scaled_voice0(0.8) == (-0.248, -0.096, 0.0)


MIXED = ([n for n in CANON if n not in BARE_CANON]
         + [n for n in ECHO if n.startswith("echo_expanding")] + ACCENT_WALK)


@pytest.mark.parametrize("name", MIXED)
def test_row_0_mixes_overlapping_pulses(name):
    row = velmora.sample(name, 0).as_tuple()
    assert row[2] != 0.0 or row not in [scaled_voice0(k) for k in (1.0, 0.95, 0.9, 0.8)]


def test_exactly_ten_canon_patterns_open_on_the_bare_accent():
    bare = [n for n in CANON if velmora.sample(n, 0).as_tuple() == scaled_voice0(0.9)]
    assert bare == BARE_CANON


# --- shapes the rules imply ------------------------------------------------------

@pytest.mark.parametrize("name", [b for b, c in zip(BURST, BURST_COUNTS) if c[0] == 4])
def test_burst_amplitudes_are_rounded_to_six_places(name):
    # The first burst of four peaks alone at pips 0, 24, 48 and 72, each at its
    # amplitude times voice 0's vector; 0.9 - 0.25 / 3 is used as 0.816667.
    rows = table(name)
    amplitudes = (0.9, 0.816667, 0.733333, 0.65)
    assert [rows[24 * k] for k in range(4)] == [scaled_voice0(a) for a in amplitudes]
    assert rows[24] != scaled_voice0(0.9 - 0.25 / 3)
