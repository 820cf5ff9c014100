"""The collections as a whole: registry order, figures per collection, and stored-table invariants."""
from collections import Counter

import pytest

import velmora

from test_club_scores import CLUB_STYLES
from test_dancefloor import NAMES as DANCEFLOOR

PROCEDURAL = 15

INITIAL = """lfo_breathe lfo_surge lfo_soft_gate lfo_double_pump lfo_ratchet lfo_glide_stair lfo_morph
lfo_flower rhythm_euclid_3_8 rhythm_euclid_5_12 rhythm_three_two rhythm_half_time
rudiment_double_paradiddle rudiment_paradiddle_diddle rudiment_six_stroke rudiment_flam_accent
ease_rebound ease_anticipate ease_overshoot ease_elastic akwf_round_saw akwf_quick_return
akwf_multi_lobe akwf_plateau groove_a_played groove_a_grid groove_b_played groove_b_grid""".split()

EXPANSION = """lfo_twin_swell lfo_pulse_hold lfo_sweep_ratchet lfo_triplet_wobble lfo_breathing_orbit
lfo_seeded_drift lfo_pendulum_dwell lfo_reverse_swell path_lissajous_2_3 path_rose_4 path_rose_5
path_bowed_diamond path_orbit_dwell path_torus_knot path_woven_3d path_crank_slider rhythm_five_four
rhythm_seven_four rhythm_euclid_7_16 rhythm_euclid_5_16 rhythm_swung_answer rhythm_group_332
rhythm_group_223 rhythm_three_four_five""".split()


def _pairs(text):
    return [tuple(p.split(",")) for p in text.split()]


def _atlas_names():
    names = """wave_pinched wave_shouldered wave_folded wave_double_fold wave_rounded_square
    wave_soft_rectifier wave_skew_warp wave_scoop_warp wave_shelf_wave wave_notched wave_bottle wave_reed
    wave_unequal_peaks wave_ripple_return wave_soft_teeth wave_warped_fold env_lift_hold_drop
    env_inhale_exhale env_triple_swell env_rising_echo env_falling_echo env_anticipation env_plateau_scoop
    env_hesitant env_double_hold env_swell_recoil env_late_release env_split_attack env_suspended
    env_valley_peaks env_four_breaths env_return_stair""".split()
    for shape in "up_down pendulum octave unequal question answer ratchet stairs".split():
        names += [f"seq_{shape}_even", f"seq_{shape}_lilt"]
    names += [f"noise_{kind}_{k}" for kind, ks in (("drift", (5, 7, 9, 11)), ("orbit", (6, 8, 10, 12)),
                                                   ("ripple", (5, 7, 9, 11)), ("depth", (6, 8, 10, 12)))
              for k in ks]
    names += [f"orbit_harmonic_{k:02d}" for k in range(1, 17)]
    names += ["weave_%s_%s" % p for p in _pairs("1,3 1,4 1,5 2,5 2,7 3,4 3,5 3,7 3,8 4,5 4,7 4,9 5,6 5,7 5,8 5,9")]
    names += [f"polar_rose_{p}" for p in (3, 6, 7, 8, 9, 10, 11, 12)]
    names += [f"polar_scallop_{k}" for k in range(2, 10)]
    spiro = _pairs("3,1 4,1 5,2 5,1 7,2 7,3 8,3 9,4")
    names += ["spiro_inside_%s_%s" % p for p in spiro] + ["spiro_outside_%s_%s" % p for p in spiro]
    names += ["space_torus_%s_%s" % p for p in _pairs("2,5 2,7 3,4 3,5 3,7 4,5 4,7 5,6")]
    names += ["space_weave_%s_%s_%s" % p for p in _pairs("1,2,3 1,3,4 2,3,4 2,3,7 2,5,7 3,4,5 3,5,7 4,5,7")]
    names += ["mech_" + m for m in """piston_short piston_long offset_crank scotch_yoke whitworth elliptic_cam
    two_lobe_cam three_lobe_cam escapement paddle wobble_plate rocking_beam coupled_cranks crank_rocker
    piston_balance cam_return""".split()]
    names += ["euclid_%s_%s" % p for p in _pairs(
        "2,5 3,7 3,10 4,9 4,11 5,9 5,11 5,13 5,14 6,13 7,12 7,15 7,17 8,19 9,20 11,24")]
    names += ["poly_%s_%s" % p for p in _pairs(
        "2,5 2,7 2,9 3,5 3,7 3,8 3,10 4,5 4,7 4,9 5,6 5,7 5,8 5,9 6,7 7,8")]
    names += ["meter_" + g for g in """2_3 3_2 3_2_2 2_3_2 3_4 4_3 2_2_2_3 2_3_2_2 3_2_3_2 3_3_2_3 2_2_3_2_3
    3_3_3_2 4_3_3 3_4_4 2_3_3_2_3 3_3_3_4""".split()]
    names += [f"swing_{style}_{ratio}" for ratio in ("3_5", "2_3", "5_7", "3_4")
              for style in ("push", "answer", "skip", "shuffle")]
    names += [f"stick_study_{k:02d}" for k in range(1, 17)]
    names += ["gesture_" + g for g in """side_reach cross_reach low_scoop high_arc corner_taps diagonal_touch
    box_return zigzag_lift duck_sway push_pull reach_depth bow_turn heel_toe hop_answer spiral_reach
    diamond_depth""".split()]
    return names


ATLAS = _atlas_names()


def _continuum_names():
    ab = _pairs("1,2 1,3 1,4 1,5 2,3 2,5 3,4 3,5")
    names = [f"ribbon_{a}_{b}_{w}" for w in ("slim", "deep") for a, b in ab]
    names += [f"contour_shaped_{k:02d}" for k in range(1, 17)]
    names += [f"silhouette_harmonic_{k:02d}" for k in range(1, 17)]
    names += ["spline_" + s for s in """kite hourglass hook crown bow crooked_cross asymmetric_star scoop
    rising_kite twisted_bow cup bridge double_bay slanted_loop fork folded_crown""".split()]
    names += ["tour_%s_%s" % p for p in _pairs(
        "5,2 7,2 7,3 8,3 9,2 9,4 10,3 11,2 11,3 11,4 12,5 13,2 13,3 13,4 13,5 14,3")]
    names += [f"scan_{kind}_{r}" for r in (3, 4, 5, 6) for kind in ("flat", "bowed", "tilted", "depth")]
    names += [f"reach_{kind}_{n}" for n in (3, 4, 5, 7) for kind in ("scoop", "hook", "lift", "recoil")]
    names += [f"surface_{a}_{b}_{w}" for w in ("low", "wide") for a, b in ab]
    names += ["braid_%s_%s" % p for p in _pairs(
        "1,2 1,3 1,4 1,5 2,3 2,5 3,4 3,5 1,6 2,7 3,7 4,5 4,7 5,6 5,7 5,8")]
    names += [f"arm_coupled_{k:02d}" for k in range(1, 17)]
    names += [f"dwell_phrase_{k:02d}" for k in range(1, 17)]
    names += [f"packet_{kind}_{n}" for n in (2, 3, 4, 5)
              for kind in ("alternating", "cascading", "crossing", "depth")]
    names += [f"canon_{k:02d}_{v}" for k in range(1, 9) for v in ("close", "late")]
    names += [f"echo_{kind}_{n}" for n in (3, 4, 5, 6) for kind in ("regular", "shrinking", "expanding", "crossed")]
    names += ["ladder_" + d for d in """2_3_4_6 3_5_4_2 2_5_3_7 4_3_6_5 2_4_7_3 3_6_2_5 5_3_7_4 6_4_3_2 2_7_4_5
    7_3_5_2 4_7_3_6 5_2_6_3 3_4_5_7 6_5_4_3 7_5_3_4 4_6_7_5""".split()]
    names += [f"necklace_{k:02d}" for k in range(1, 17)]
    names += ["accent_walk_%s_%s" % p for p in _pairs(
        "5,1 5,2 7,1 7,2 7,3 8,1 8,3 9,1 9,2 9,4 10,3 11,2 11,3 12,5 13,3 13,5")]
    names += [f"triplet_{k:02d}_{v}" for k in range(1, 9) for v in ("answer", "turnaround")]
    names += ["dialogue_" + g for g in """3_4_5 5_3_4 3_5_2 2_5_4 4_3_2 3_2_4_5 5_2_3_4 2_3_5_3 3_4_3_5 5_4_2_3
    2_4_5_2 4_5_3_2 3_5_4_3 5_3_2_5 2_5_3_5 4_3_5_4""".split()]
    names += ["burst_" + g for g in """3_5_2 4_3_6 5_2_4 2_7_3 3_4_5 5_3_7 6_2_5 4_7_2 7_3_4 2_5_6 5_7_3 3_6_4
    4_5_7 6_3_5 7_4_3 5_6_2""".split()]
    return names


CONTINUUM = _continuum_names()

CLUB = [f"beat_{s}_{m}" for s in CLUB_STYLES for m in ("bounce", "step", "orbit", "glide")]

# collection: (first registry position, names, {period: tables}, (dims 1, 2, 3))
FIGURES = {
    "initial": (0, INITIAL, {256: 22, 512: 6}, (12, 16, 0)),
    "expansion": (28, EXPANSION, {256: 3, 448: 1, 512: 17, 1024: 3}, (1, 20, 3)),
    "atlas": (52, ATLAS, {160: 3, 224: 5, 288: 4, 320: 3, 352: 5, 384: 2, 416: 4, 448: 1, 480: 1,
                          512: 144, 544: 1, 608: 1, 640: 1, 768: 1, 1024: 80}, (16, 168, 72)),
    "continuum": (308, CONTINUUM, {288: 1, 320: 1, 352: 1, 384: 2, 416: 2, 448: 4, 480: 4, 512: 129,
                                   1024: 176}, (0, 68, 252)),
    "club": (628, CLUB, {256: 4, 512: 124, 768: 4, 1024: 12}, (0, 45, 99)),
    "dancefloor": (772, DANCEFLOOR, {256: 12, 512: 884, 768: 12, 1024: 36}, (0, 4, 940)),
}


@pytest.fixture(scope="module")
def registry():
    return velmora.catalogue()[PROCEDURAL:]


@pytest.fixture(scope="module")
def stored(registry):
    """Every row of every table over one period, by name, in registry order."""
    return {e["name"]: [velmora.sample(e["name"], p).as_tuple() for p in range(e["period_pips"])] for e in registry}


def test_registry_holds_the_collections_in_order(registry):
    expected = INITIAL + EXPANSION + ATLAS + CONTINUUM + CLUB + DANCEFLOOR
    assert len(ATLAS) == 256 and len(CONTINUUM) == 320 and len(CLUB) == 144 and len(DANCEFLOOR) == 944
    assert len(set(expected)) == len(expected)
    assert [e["name"] for e in registry] == expected
    assert len(velmora.catalogue()) == PROCEDURAL + len(expected)


@pytest.mark.parametrize("collection", FIGURES)
def test_collection_figures(registry, collection):
    first, names, periods, dims = FIGURES[collection]
    entries = registry[first:first + len(names)]
    assert [e["name"] for e in entries] == names
    assert dict(Counter(e["period_pips"] for e in entries)) == periods
    counted = Counter(e["dimensions"] for e in entries)
    assert (counted[1], counted[2], counted[3]) == dims


def test_names_and_descriptions(registry):
    for e in registry:
        assert 8 <= len(e["name"]) <= 32
        assert 41 <= len(e["description"]) <= 233, e["name"]
        non_ascii = {c for c in e["description"] if ord(c) > 127}
        assert non_ascii <= {"\u2013", "\u2014"}, e["name"]
        # The club and dancefloor descriptions join label and motion text with one em dash between blanks.
        em_dashes = e["description"].count("\u2014")
        assert em_dashes == (1 if e["name"].startswith("beat_") else 0), e["name"]
        assert em_dashes == e["description"].count(" \u2014 "), e["name"]
    en_dash = [e["name"] for e in registry if "\u2013" in e["description"]]
    assert en_dash == ["groove_a_played", "groove_a_grid", "groove_b_played", "groove_b_grid"]


def test_stored_tables(registry, stored):
    """Every row of every table: range, axis use, closure, no negative zero, uniqueness."""
    seen = {}
    for e in registry:
        name, n = e["name"], e["period_pips"]
        assert n % 32 == 0 and 160 <= n <= 1024, name
        rows = stored[name]
        assert rows == [velmora.sample(name, p + n).as_tuple() for p in range(n)]
        values = [v for r in rows for v in r]
        assert all(-1.0 <= v <= 1.0 for v in values), name
        assert all(str(v) != "-0.0" for v in values), name
        moving = [any(r[a] != 0.0 for r in rows) for a in range(3)]
        highest = 3 if moving[2] else 2 if moving[1] else 1 if moving[0] else 0
        assert highest == e["dimensions"], name
        assert moving[1] or not moving[2], name
        step = max(abs(rows[i][a] - rows[i - 1][a]) for i in range(1, n) for a in range(3))
        wrap = max(abs(rows[-1][a] - rows[0][a]) for a in range(3))
        assert wrap <= step, name
        key = tuple(rows)
        assert key not in seen, f"{name} repeats {seen.get(key)}"
        seen[key] = name
        # Stored values carry at most 12 decimal places.
        assert all(round(v, 12) == v for v in values), name


# ---------------------------------------------------------------------------
# Figures of the whole library.

PERIODS = {160: 3, 224: 5, 256: 41, 288: 5, 320: 4, 352: 6, 384: 4, 416: 6, 448: 6, 480: 5, 512: 1304, 544: 1,
           608: 1, 640: 1, 768: 17, 1024: 307}


def test_tables_rows_and_periods(registry):
    assert len(registry) == 1716 and len(velmora.catalogue()) == 1731
    rows = sum(e["period_pips"] for e in registry)
    assert (rows, rows * 24) == (1022912, 24549888)
    assert dict(Counter(e["period_pips"] for e in registry)) == PERIODS
    assert velmora.catalogue()[-1]["name"] == "beat_dembow_push_ricochet"


def test_eighteen_tables_of_two_dimensions_move_on_y_alone(registry, stored):
    y_alone = [e["name"] for e in registry if e["dimensions"] == 2 and all(r[0] == 0.0 for r in stored[e["name"]])]
    # The last of them is the club's bare pulse bounce.
    assert len(y_alone) == 18 and y_alone[-1] == "beat_four_floor_bounce"


def test_name_index_ends(registry):
    names = sorted(e["name"].encode() for e in registry)
    assert [n.decode() for n in names[:3]] == ["accent_walk_10_3", "accent_walk_11_2", "accent_walk_11_3"]
    assert [n.decode() for n in names[-3:]] == ["weave_5_7", "weave_5_8", "weave_5_9"]
    assert names.index(b"beat_jungle_switch_bounce") < names.index(b"beat_jungle_switchback_bounce")


@pytest.mark.parametrize("axis,low,high", [(0, -0.85586587211, 1.0), (1, -0.92, 0.85),
                                           (2, -0.819999514101, 0.92)])
def test_library_extremes_are_reached_and_never_passed(stored, axis, low, high):
    values = [r[axis] for rows in stored.values() for r in rows]
    assert min(values) == low and max(values) == high


def test_only_the_bassline_dive_reaches_the_deepest_z(stored):
    deepest = [name for name, rows in stored.items() if max(r[2] for r in rows) >= 0.92]
    assert deepest == ["beat_bassline_dive"]
    assert max(r[2] for r in stored["beat_bassline_dive"]) == 0.92


def test_x_lower_bound_is_reached_by_a_dancefloor_table(stored):
    lowest = min(min(r[0] for r in stored[n]) for n in DANCEFLOOR)
    assert lowest == -0.85586587211
