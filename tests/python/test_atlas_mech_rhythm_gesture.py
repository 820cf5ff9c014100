"""Atlas mechanism, rhythm, stick-study and gesture families, seen through the module.

Other atlas families are generated elsewhere, so members are located by name and
only their relative order (and the contiguity of this block) is checked.
"""

import pytest

import velmora

# ---------------------------------------------------------------------------
# Expected names, in listing order.

MECH = [
    ("mech_piston_short", "Short-rod piston", 2),
    ("mech_piston_long", "Long-rod piston", 2),
    ("mech_offset_crank", "Offset crank", 2),
    ("mech_scotch_yoke", "Yoke with rocking linkage", 2),
    ("mech_whitworth", "Quick-return linkage study", 2),
    ("mech_elliptic_cam", "Elliptic cam follower", 2),
    ("mech_two_lobe_cam", "Two-lobe cam follower", 2),
    ("mech_three_lobe_cam", "Three-lobe cam follower", 2),
    ("mech_escapement", "Soft escapement study", 2),
    ("mech_paddle", "Paddle-wheel tip", 2),
    ("mech_wobble_plate", "Wobble-plate trace", 3),
    ("mech_rocking_beam", "Rocking beam", 2),
    ("mech_coupled_cranks", "Coupled cranks", 2),
    ("mech_crank_rocker", "Crank and rocker study", 3),
    ("mech_piston_balance", "Piston and balance mass", 3),
    ("mech_cam_return", "Cam rise and return", 2),
]

EUCLID = [(2, 5), (3, 7), (3, 10), (4, 9), (4, 11), (5, 9), (5, 11), (5, 13),
          (5, 14), (6, 13), (7, 12), (7, 15), (7, 17), (8, 19), (9, 20), (11, 24)]

POLY = [(2, 5), (2, 7), (2, 9), (3, 5), (3, 7), (3, 8), (3, 10), (4, 5),
        (4, 7), (4, 9), (5, 6), (5, 7), (5, 8), (5, 9), (6, 7), (7, 8)]

METERS = [(2, 3), (3, 2), (3, 2, 2), (2, 3, 2), (3, 4), (4, 3), (2, 2, 2, 3), (2, 3, 2, 2),
          (3, 2, 3, 2), (3, 3, 2, 3), (2, 2, 3, 2, 3), (3, 3, 3, 2), (4, 3, 3), (3, 4, 4),
          (2, 3, 3, 2, 3), (3, 3, 3, 4)]

SWING_RATIOS = [(3, 5), (2, 3), (5, 7), (3, 4)]
SWING_STYLES = ["push", "answer", "skip", "shuffle"]

STICK_STROKES = {
    1: "RLRRLRLL", 2: "RRLRLLRL", 3: "RLLRLRRL", 4: "RRLLRLRL",
    5: "RLRLRRLL", 6: "RRRLLLRL", 7: "RLLLRRRL", 8: "RRLRRLLL",
    9: "RLRRLLRL", 10: "RRLLRLLR", 11: "RLRLLRRL", 12: "RRRLRLLL",
    13: "RRRRLRLL", 14: "RRLLLRRL", 15: "RLRRRLLL", 16: "RRLRLLLR",
}

GESTURES = [
    ("gesture_side_reach", "side reach", 2),
    ("gesture_cross_reach", "cross and reach", 2),
    ("gesture_low_scoop", "low scoop", 2),
    ("gesture_high_arc", "high arc", 2),
    ("gesture_corner_taps", "corner taps", 2),
    ("gesture_diagonal_touch", "diagonal touch", 2),
    ("gesture_box_return", "box and centre", 2),
    ("gesture_zigzag_lift", "zigzag lift", 2),
    ("gesture_duck_sway", "duck and sway", 2),
    ("gesture_push_pull", "push and pull", 3),
    ("gesture_reach_depth", "reach through depth", 3),
    ("gesture_bow_turn", "bow and turn", 3),
    ("gesture_heel_toe", None, 2),
    ("gesture_hop_answer", "hop and answer", 2),
    ("gesture_spiral_reach", "spiral reach", 3),
    ("gesture_diamond_depth", "depth diamond", 3),
]


def _pair(prefix, a, b):
    return f"{prefix}{a}_{b}"


EUCLID_TEXT = "Evenly distributed accents with alternating sides; first onset is the phrase accent."
POLY_TEXT = ("Two independent pulse trains share an eight-beat boundary. "
             "Each right-lane gesture includes depth.")
METER_TEXT = ("Group starts lean alternately left and right; "
              "quieter subdivisions mark the eighth-note grid.")
STICK_TEXT = ("Original R/L movement study with accented group leads, followed by its "
              "hand-swapped answer. Not an official rudiment transcription.")
MECH_FRAME = "; an original kinematic-style position study, not an engineering simulation."
HEEL_TOE_TEXT = ("An original single-point heel-toe abstract gesture. Abstract motion, "
                 "not a full-body dance or biomechanical recording.")


def _expected():
    """(name, description, period, dimensions) for every member, in listing order."""
    out = []
    for name, label, dims in MECH:
        out.append((name, label + MECH_FRAME, 512, dims))
    for k, n in EUCLID:
        out.append((_pair("euclid_", k, n), EUCLID_TEXT, 32 * n, 2))
    for a, b in POLY:
        out.append((_pair("poly_", a, b), POLY_TEXT, 512, 3))
    for groups in METERS:
        out.append(("meter_" + "_".join(map(str, groups)), METER_TEXT, 32 * sum(groups), 3))
    for p, q in SWING_RATIOS:
        for style in SWING_STYLES:
            text = (f"Eight-beat {style} score with offbeats at {p}/{q} of each beat; "
                    "peaks follow the score.")
            out.append((f"swing_{style}_{p}_{q}", text, 512, 2 if style == "answer" else 3))
    for n in range(1, 17):
        out.append((f"stick_study_{n:02d}", STICK_TEXT, 512, 2))
    for name, label, dims in GESTURES:
        text = HEEL_TOE_TEXT if label is None else (
            f"An original single-point {label} gesture. "
            "Abstract motion, not a full-body dance or biomechanical recording.")
        out.append((name, text, 512, dims))
    return out


EXPECTED = _expected()
FAMILIES = ["mech_", "euclid_", "poly_", "meter_", "swing_", "stick_study_", "gesture_"]


@pytest.fixture(scope="module")
def entries():
    return {e["name"]: (pos, e) for pos, e in enumerate(velmora.catalogue())}


def stored(*values):
    """The stored form of computed expectations: rounded to 12 decimal places."""
    return tuple(round(v, 12) + 0.0 for v in values)


def rows(name, period):
    return [velmora.sample(name, i).as_tuple() for i in range(period)]


# ---------------------------------------------------------------------------
# Values fixed exactly by the rules.

STATED = [
    ("mech_piston_short", 128, (-0.219718337794, 0.246, 0.0)),
    ("mech_offset_crank", 0, (0.809100443058, 0.0, 0.0)),
    ("mech_crank_rocker", 128, (0.0, 0.544717169155, 0.0)),
    ("euclid_2_5", 0, (0.75, -0.32, 0.0)),
    ("euclid_2_5", 8, (0.5625, -0.24, 0.0)),
    ("euclid_2_5", 24, (0.0, 0.0, 0.0)),
    ("euclid_2_5", 96, (-0.5625, -0.24, 0.0)),
    ("euclid_2_5", 160, (0.75, -0.32, 0.0)),   # one period later: row 0 again
    ("euclid_2_5", -64, (-0.5625, -0.24, 0.0)),  # wraps to row 96
    ("meter_2_3", 32, (0.0, -0.1134, 0.0504)),
    ("swing_push_2_3", 40, (0.05625, -0.1125, 0.0675)),
    ("stick_study_01", 4, (0.555, -0.255, 0.0)),
    ("gesture_diamond_depth", 0, (0.0, -0.82, 0.0)),
    ("gesture_diamond_depth", 170, (0.819999514101, -0.000000485899, 0.819999514101)),
    ("gesture_side_reach", 200, (0.82, -0.540783919981, 0.0)),
] + [(_pair("poly_", a, b), 0, (0.0, -0.52, 0.22)) for a, b in POLY]


@pytest.mark.parametrize("name,pip,expected", STATED, ids=[f"{n}@{p}" for n, p, _ in STATED])
def test_stated_values(name, pip, expected):
    assert velmora.sample(name, pip).as_tuple() == expected


# ---------------------------------------------------------------------------
# Catalogue: names, order, periods, dimensions, descriptions.

def test_members_form_one_block_in_listing_order(entries):
    missing = [e[0] for e in EXPECTED if e[0] not in entries]
    assert missing == []
    positions = [entries[e[0]][0] for e in EXPECTED]
    # The seven families stand back to back in listing order, nothing between them.
    assert positions == list(range(positions[0], positions[0] + len(EXPECTED)))


@pytest.mark.parametrize("prefix", FAMILIES)
def test_family_size(prefix):
    assert sum(1 for e in EXPECTED if e[0].startswith(prefix)) == 16
    listed = [e["name"] for e in velmora.catalogue() if e["name"].startswith(prefix)]
    assert listed == [e[0] for e in EXPECTED if e[0].startswith(prefix)]


@pytest.mark.parametrize("name,description,period,dimensions", EXPECTED, ids=[e[0] for e in EXPECTED])
def test_catalogue_entry(entries, name, description, period, dimensions):
    _, entry = entries[name]
    assert entry == {"name": name, "description": description, "period_pips": period,
                     "dimensions": dimensions}


def test_named_periods(entries):
    assert entries["euclid_2_5"][1]["period_pips"] == 160
    assert entries["euclid_11_24"][1]["period_pips"] == 768
    assert entries["meter_2_3"][1]["period_pips"] == 160
    assert entries["meter_3_3_3_4"][1]["period_pips"] == 416


# ---------------------------------------------------------------------------
# Table shape, per member.

@pytest.mark.parametrize("name,description,period,dimensions", EXPECTED, ids=[e[0] for e in EXPECTED])
def test_axis_use_range_and_wrap(name, description, period, dimensions):
    table = rows(name, period)
    used = [any(r[a] != 0.0 for r in table) for a in range(3)]
    assert used[dimensions - 1]
    assert not any(used[dimensions:])
    assert all(-1.0 <= v <= 1.0 for r in table for v in r)
    assert velmora.sample(name, period).as_tuple() == table[0]
    assert velmora.sample(name, -1).as_tuple() == table[-1]


NORMALISED = [e[0] for e in EXPECTED if e[0].startswith(("mech_", "gesture_"))]


@pytest.mark.parametrize("name", NORMALISED)
def test_normalised_peak_is_exactly_082(name):
    # Scaled over the sampled rows, so the stored peak is 0.82 exactly even where
    # the raw pose of magnitude 1 falls between rows.
    peak = max(abs(v) for r in rows(name, 512) for v in r)
    assert peak == 0.82


# ---------------------------------------------------------------------------
# Euclidean rhythms: onset structure.

def euclid_steps(k, n):
    return [s for s in range(n) if (s * k) % n < k]


@pytest.mark.parametrize("k,n,steps", [(2, 5, [0, 3]), (3, 7, [0, 3, 5]),
                                       (7, 12, [0, 2, 4, 6, 7, 9, 11])])
def test_euclid_step_rule_examples(k, n, steps):
    assert euclid_steps(k, n) == steps


@pytest.mark.parametrize("k,n", EUCLID, ids=[_pair("euclid_", k, n) for k, n in EUCLID])
def test_euclid_onsets(k, n):
    name = _pair("euclid_", k, n)
    steps = euclid_steps(k, n)
    assert len(steps) == k and steps[0] == 0
    onset = {s: j for j, s in enumerate(steps)}
    for s in range(n):
        got = velmora.sample(name, 32 * s).as_tuple()
        if s in onset:
            j = onset[s]
            f = 1.0 if j == 0 else 0.75
            side = 0.75 if j % 2 == 0 else -0.75
            assert got == stored(side * f, -0.32 * f, 0.0), (s, j)
        else:
            assert got == (0.0, 0.0, 0.0), s
        # Half-width 24: silent 24 pips after a step unless the next step sounds.
        if (s + 1) % n not in onset:
            assert velmora.sample(name, 32 * s + 24).as_tuple() == (0.0, 0.0, 0.0), s


# ---------------------------------------------------------------------------
# Meters and stick studies: slot values where pulses do not overlap.

@pytest.mark.parametrize("groups", METERS, ids=["_".join(map(str, g)) for g in METERS])
def test_meter_slots(groups):
    name = "meter_" + "_".join(map(str, groups))
    slot = 0
    for j, g in enumerate(groups):
        for m in range(g):
            got = velmora.sample(name, 32 * slot).as_tuple()
            if m == 0:
                assert got == ((0.72 if j % 2 == 0 else -0.72), -0.33, 0.0), slot
            else:
                assert got == (0.0, -0.1134, 0.0504), slot
            slot += 1


@pytest.mark.parametrize("study", sorted(STICK_STROKES))
def test_stick_study_strokes(study):
    name = f"stick_study_{study:02d}"
    first = STICK_STROKES[study]
    swapped = first.translate(str.maketrans("RL", "LR"))
    for m, hand in enumerate(first + swapped):
        f = 1.0 if m % 4 == 0 else 0.55
        h = 1.0 if hand == "R" else -1.0
        assert velmora.sample(name, 32 * m).as_tuple() == stored(0.74 * f * h, -0.34 * f, 0.0), m
        assert velmora.sample(name, 32 * m + 12).as_tuple() == (0.0, 0.0, 0.0), m


# ---------------------------------------------------------------------------
# Swing styles differ where the rules say.

@pytest.mark.parametrize("p,q", SWING_RATIOS)
def test_swing_styles(p, q):
    tail = f"{p}_{q}"
    push = rows(f"swing_push_{tail}", 512)
    skip = rows(f"swing_skip_{tail}", 512)
    answer = rows(f"swing_answer_{tail}", 512)
    # Beat 0 is a bar start (factor 0.9) leaning right in every style.
    for table in (push, skip, answer):
        assert table[0] == stored(0.65 * 0.9, -0.24 * 0.9, 0.0)
    # Skip drops the beat pulses of beats 2 and 6 and nothing else.
    assert push[128] == stored(0.65 * 0.65, -0.24 * 0.65, 0.0)
    assert skip[128] == skip[384] == (0.0, 0.0, 0.0)
    differ = [i for i in range(512) if push[i] != skip[i]]
    assert differ and all(abs(i - 128) < 12.8 or abs(i - 384) < 12.8 for i in differ)
    # Answer carries no offbeats in the first half: beat 1 stands alone.
    assert answer[64] == stored(-0.65 * 0.65, -0.24 * 0.65, 0.0)
    assert all(answer[i] == (0.0, 0.0, 0.0) for i in range(13, 52))


# ---------------------------------------------------------------------------
# Gestures: poses held and reached.

def test_gesture_side_reach_holds_x_on_its_second_leg():
    table = rows("gesture_side_reach", 512)
    assert all(table[i][0] == 0.82 for i in range(147, 220))
    assert table[146][0] < 0.82 and table[220][0] < 0.82


def test_gesture_diamond_depth_reaches_poses_on_rows():
    table = rows("gesture_diamond_depth", 512)
    assert table[256] == (0.0, 0.82, 0.0)  # third pose, on a row
    assert table[0] == (0.0, -0.82, 0.0)
