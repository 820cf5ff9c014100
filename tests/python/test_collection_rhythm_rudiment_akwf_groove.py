"""rhythm_, rudiment_, akwf_ and groove_ patterns of the initial and expansion collections."""

import pytest

import velmora

EN_DASH = "\u2013"
STUDY = ("; equal triplet spacing over four beats. This is a movement interpretation, "
         "not a complete drum-performance notation.")

# name, period, dimensions, description; groups in listing order, each group
# standing as one unbroken run of the catalogue.
INITIAL_RHYTHM_RUDIMENT = [
    ("rhythm_euclid_3_8", 256, 2,
     "3 evenly distributed onsets on a 8-step grid. Alternating lateral gestures."),
    ("rhythm_euclid_5_12", 256, 2,
     "5 evenly distributed onsets on a 12-step grid. Alternating lateral gestures."),
    ("rhythm_three_two", 256, 2,
     "Three horizontal gestures interlock with two vertical gestures in one four-beat cycle."),
    ("rhythm_half_time", 256, 2,
     "A strong downbeat, snare-like accent on beat three, and smaller offbeat shuffles."),
    ("rudiment_double_paradiddle", 256, 2, "Visual sticking study RLRLRR LRLRLL" + STUDY),
    ("rudiment_paradiddle_diddle", 256, 2, "Visual sticking study RLRRLL LRLLRR" + STUDY),
    ("rudiment_six_stroke", 256, 2, "Visual sticking study RLLRRL LRRLLR" + STUDY),
    ("rudiment_flam_accent", 256, 2,
     "Opposite-hand grace gestures lead accented groups of three; deliberately expanded for "
     "visible motion."),
]
INITIAL_AKWF_GROOVE = [
    ("akwf_round_saw", 256, 1,
     "AKWF_R_asym_saw_05_256.h: an actual CC0 waveform slowed to a four-beat position loop."),
    ("akwf_quick_return", 256, 1,
     "AKWF_R_asym_saw_15_256.h: an actual CC0 waveform slowed to a four-beat position loop."),
    ("akwf_multi_lobe", 256, 1,
     "AKWF_0001_256.h: an actual CC0 waveform slowed to a four-beat position loop."),
    ("akwf_plateau", 256, 1,
     "AKWF_0010_256.h: an actual CC0 waveform slowed to a four-beat position loop."),
    ("groove_a_played", 512, 2,
     f"Two-bar funk excerpt A (4{EN_DASH}12 source beats), performed microtiming."),
    ("groove_a_grid", 512, 2,
     f"Two-bar funk excerpt A (4{EN_DASH}12 source beats), same hits quantised to sixteenths."),
    ("groove_b_played", 512, 2,
     f"Two-bar funk excerpt B (36{EN_DASH}44 source beats), performed microtiming."),
    ("groove_b_grid", 512, 2,
     f"Two-bar funk excerpt B (36{EN_DASH}44 source beats), same hits quantised to sixteenths."),
]
EXPANSION_RHYTHM = [
    ("rhythm_five_four", 512, 2,
     "5 lateral hits against four vertical hits per four beats; two bars preserve alternating "
     "directions."),
    ("rhythm_seven_four", 512, 2,
     "7 lateral hits against four vertical hits per four beats; two bars preserve alternating "
     "directions."),
    ("rhythm_euclid_7_16", 512, 2,
     "7 evenly distributed onsets on a sixteen-step grid, repeated with alternating sides over "
     "eight beats."),
    ("rhythm_euclid_5_16", 512, 2,
     "5 evenly distributed onsets on a sixteen-step grid, repeated with alternating sides over "
     "eight beats."),
    ("rhythm_swung_answer", 256, 2,
     "A two-to-one swung call on the right, answered on the left; four beats and eight "
     "peak-aligned gestures."),
    ("rhythm_group_332", 512, 2,
     "Groups of three, three, and two eighth notes. Six alternating accents make an eight-beat "
     "loop."),
    ("rhythm_group_223", 448, 2,
     "Two 7/8 bars grouped as 2+2+3 eighth notes: a seven-quarter-note loop, not forced into "
     "four beats."),
    ("rhythm_three_four_five", 512, 3,
     "Three X, four Y, and five Z gestures share an eight-beat phrase, with exact rational peak "
     "times."),
]
# First registry position of each group; the catalogue lists the fifteen
# procedural patterns before the registry.
GROUP_START = [(INITIAL_RHYTHM_RUDIMENT, 8), (INITIAL_AKWF_GROOVE, 20), (EXPANSION_RHYTHM, 44)]
ALL = INITIAL_RHYTHM_RUDIMENT + INITIAL_AKWF_GROOVE + EXPANSION_RHYTHM
PERIOD = {name: period for name, period, _, _ in ALL}
DIMS = {name: dims for name, _, dims, _ in ALL}


@pytest.fixture(scope="module")
def catalogue():
    return velmora.catalogue()


@pytest.fixture(scope="module")
def index(catalogue):
    return {entry["name"]: i for i, entry in enumerate(catalogue)}


_rows_cache = {}


def rows(name):
    if name not in _rows_cache:
        _rows_cache[name] = [velmora.sample(name, i).as_tuple() for i in range(PERIOD[name])]
    return _rows_cache[name]


@pytest.mark.parametrize("name,period,dims,description", ALL, ids=[e[0] for e in ALL])
def test_catalogue_entry(catalogue, index, name, period, dims, description):
    assert catalogue[index[name]] == {
        "name": name, "description": description, "period_pips": period, "dimensions": dims}


@pytest.mark.parametrize("group,start", GROUP_START, ids=["rhythm_rudiment", "akwf_groove", "expansion"])
def test_group_is_one_run_in_listing_order(catalogue, index, group, start):
    first = index[group[0][0]]
    assert [index[name] for name, _, _, _ in group] == list(range(first, first + len(group)))
    if len(catalogue) == 15 + 1716:
        assert first == 15 + start


def test_groups_in_collection_order(index):
    firsts = [index[group[0][0]] for group, _ in GROUP_START]
    assert firsts == sorted(firsts)


def test_only_groove_descriptions_hold_a_non_ascii_character():
    for name, _, _, description in ALL:
        extra = {c for c in description if ord(c) > 127}
        assert extra == ({EN_DASH} if name.startswith("groove_") else set()), name
        assert description.count(EN_DASH) == (1 if name.startswith("groove_") else 0)


# Rows fixed by the rules, as stored to 12 decimals.
EXACT = [
    ("rhythm_euclid_3_8", 0, (0.8, -0.3, 0.0)),
    ("rhythm_euclid_3_8", 96, (-0.8, -0.3, 0.0)),
    ("rhythm_euclid_3_8", 192, (0.8, -0.3, 0.0)),
    ("rhythm_euclid_3_8", 48, (0.0, 0.0, 0.0)),
    ("rhythm_euclid_5_12", 0, (0.8, -0.3, 0.0)),
    ("rhythm_euclid_5_12", 64, (-0.8, -0.3, 0.0)),
    ("rhythm_euclid_5_12", 107, (0.798477879237, -0.299429204714, 0.0)),
    ("rhythm_three_two", 0, (0.78, 0.78, 0.0)),
    ("rhythm_three_two", 128, (0.0, 0.78, 0.0)),
    ("rhythm_half_time", 0, (0.0, 0.85, 0.0)),
    ("rhythm_half_time", 96, (0.0, 0.4675, 0.0)),
    ("rhythm_half_time", 128, (0.85, -0.25, 0.0)),
    ("rhythm_half_time", 224, (-0.4, -0.1, 0.0)),
    # Both trains alternate from +1 at pip 0, the vertical one included.
    ("rhythm_five_four", 0, (0.72, 0.68, 0.0)),
    ("rhythm_five_four", 64, (0.0, -0.68, 0.0)),
    ("rhythm_five_four", 256, (-0.72, 0.68, 0.0)),
    ("rhythm_five_four", 448, (0.0, -0.68, 0.0)),
    ("rhythm_seven_four", 0, (0.72, 0.68, 0.0)),
    ("rhythm_seven_four", 256, (-0.72, 0.68, 0.0)),
    ("rhythm_euclid_7_16", 0, (0.76, -0.3, 0.0)),
    ("rhythm_euclid_7_16", 48, (-0.5472, -0.216, 0.0)),
    ("rhythm_euclid_7_16", 256, (-0.76, -0.3, 0.0)),
    ("rhythm_euclid_7_16", 304, (0.5472, -0.216, 0.0)),
    ("rhythm_swung_answer", 0, (0.78, -0.3, 0.0)),
    ("rhythm_swung_answer", 64, (0.78, -0.3, 0.0)),
    ("rhythm_swung_answer", 128, (-0.78, -0.3, 0.0)),
    ("rhythm_swung_answer", 192, (-0.78, -0.3, 0.0)),
    ("rhythm_group_332", 0, (0.76, -0.38, 0.0)),
    ("rhythm_group_332", 96, (-0.5472, -0.2736, 0.0)),
    ("rhythm_group_332", 192, (0.6536, -0.3268, 0.0)),
    ("rhythm_group_332", 256, (-0.76, -0.38, 0.0)),
    ("rhythm_group_223", 0, (0.74, -0.4, 0.0)),
    ("rhythm_group_223", 64, (-0.518, -0.28, 0.0)),
    ("rhythm_group_223", 128, (0.629, -0.34, 0.0)),
    ("rhythm_group_223", 224, (-0.74, -0.4, 0.0)),
    ("rhythm_three_four_five", 0, (0.7, -0.7, 0.55)),
    ("rhythm_three_four_five", 128, (0.0, -0.7, 0.0)),
    ("rudiment_double_paradiddle", 0, (0.82, -0.42, 0.0)),
    ("rudiment_double_paradiddle", 64, (-0.492, -0.252, 0.0)),
    ("rudiment_double_paradiddle", 128, (-0.82, -0.42, 0.0)),
    ("rudiment_double_paradiddle", 192, (0.492, -0.252, 0.0)),
    ("rudiment_paradiddle_diddle", 64, (0.492, -0.252, 0.0)),
    ("rudiment_paradiddle_diddle", 128, (-0.82, -0.42, 0.0)),
    ("rudiment_paradiddle_diddle", 192, (-0.492, -0.252, 0.0)),
    ("rudiment_six_stroke", 64, (0.492, -0.252, 0.0)),
    ("rudiment_six_stroke", 128, (-0.82, -0.42, 0.0)),
    ("rudiment_six_stroke", 192, (-0.492, -0.252, 0.0)),
    ("rudiment_flam_accent", 0, (0.82, -0.42, 0.0)),
    ("rudiment_flam_accent", 128, (-0.82, -0.42, 0.0)),
    # Grace peak plus the rising half of the accent that follows it.
    ("rudiment_flam_accent", 120, (-0.1476, -0.3444, 0.0)),
    ("rudiment_flam_accent", 248, (0.1476, -0.3444, 0.0)),
    ("rudiment_flam_accent", 112, (0.0, 0.0, 0.0)),
]


@pytest.mark.parametrize("name,pip,expected", EXACT, ids=[f"{n}@{p}" for n, p, _ in EXACT])
def test_exact_row(name, pip, expected):
    assert velmora.sample(name, pip).as_tuple() == expected


@pytest.mark.parametrize("half", [0, 1])
def test_euclid_5_16_pulse_sizes_and_signs(half):
    # E(5, 16) = steps 0, 4, 7, 10, 13; steps 0 and 4 are accented. The
    # alternation runs on into the second half, which starts on -1.
    base = 256 * half
    sign = 1.0 if half == 0 else -1.0
    expected = [
        (0, (sign * 0.76, -0.3, 0.0)),
        (64, (-sign * 0.76, -0.3, 0.0)),
        (112, (sign * 0.5472, -0.216, 0.0)),
        (160, (-sign * 0.5472, -0.216, 0.0)),
        (208, (sign * 0.5472, -0.216, 0.0)),
    ]
    for offset, row in expected:
        assert velmora.sample("rhythm_euclid_5_16", base + offset).as_tuple() == row


def test_euclid_5_12_between_pip_pulses_stay_below_full_size():
    x = [r[0] for r in rows("rhythm_euclid_5_12")]
    # Only the pulses centred on pips 0 and 64 reach full size.
    assert x.count(0.8) == 1 and x.count(-0.8) == 1
    for lo, hi in [(95, 118), (159, 182), (202, 225)]:
        assert max(abs(v) for v in x[lo:hi]) < 0.8


@pytest.mark.parametrize("name,period,dims,_d", ALL, ids=[e[0] for e in ALL])
def test_table_invariants(name, period, dims, _d):
    table = rows(name)
    assert velmora.sample(name, period).as_tuple() == table[0]
    assert velmora.sample(name, -1).as_tuple() == table[-1]
    used = [any(r[a] != 0.0 for r in table) for a in range(3)]
    assert used[dims - 1] and not any(used[dims:])
    assert all(-1.0 <= v <= 1.0 for r in table for v in r)
    step = max(abs(b[a] - c[a]) for b, c in zip(table, table[1:]) for a in range(3))
    wrap = max(abs(table[-1][a] - table[0][a]) for a in range(3))
    assert wrap <= step


# akwf_: values to 3 decimals, the largest and smallest value with their
# pips, the pips after which the sign changes, and stretches that strictly
# rise or fall.
AKWF = {
    "akwf_round_saw": dict(values={0: 0.007, 48: 0.588, 232: -0.85, 255: -0.024}, top=48, bottom=232,
                           changes=[137], rising=[(0, 48), (232, 255)], falling=[(48, 232)]),
    "akwf_quick_return": dict(values={0: 0.050, 15: 0.85, 248: -0.808, 255: -0.137}, top=15, bottom=248,
                              changes=[123], rising=[(0, 15), (248, 255)], falling=[(15, 248)]),
    "akwf_multi_lobe": dict(values={11: 0.85, 161: -0.662}, top=11, bottom=161,
                            changes=[22, 44, 78, 121, 149, 176, 212], rising=[], falling=[]),
    "akwf_plateau": dict(values={0: -0.007, 101: -0.847, 174: 0.85, 255: 0.013}, top=174, bottom=101,
                         changes=[132], rising=[(101, 174)], falling=[(0, 101), (174, 255)]),
}


@pytest.mark.parametrize("name", sorted(AKWF))
def test_akwf_measured_shape(name):
    facts = AKWF[name]
    x = [r[0] for r in rows(name)]
    assert abs(sum(x)) < 1e-9
    assert max(abs(v) for v in x) == 0.85
    assert x[facts["top"]] == max(x) and x.index(max(x)) == facts["top"]
    assert x[facts["bottom"]] == min(x) and x.index(min(x)) == facts["bottom"]
    for pip, value in facts["values"].items():
        assert round(x[pip], 3) == value, pip
    assert [i for i in range(255) if (x[i] < 0) != (x[i + 1] < 0)] == facts["changes"]
    assert 0.0 not in x
    for lo, hi in facts["rising"]:
        assert all(x[i + 1] > x[i] for i in range(lo, hi))
    for lo, hi in facts["falling"]:
        assert all(x[i + 1] < x[i] for i in range(lo, hi))


# groove_: (min, max, mean) of x and y to 6 decimals.
GROOVE = {
    "groove_a_played": ((-0.220435, 0.674498, 0.065502), (-0.305881, 0.485902, 0.051898)),
    "groove_a_grid": ((-0.220472, 0.648819, 0.065502), (-0.306614, 0.468031, 0.051898)),
    "groove_b_played": ((-0.306504, 1.0, 0.068098), (-0.428659, 0.419079, 0.030045)),
    "groove_b_grid": ((-0.283083, 1.0, 0.062894), (-0.412142, 0.37708, 0.027749)),
}


@pytest.mark.parametrize("name", sorted(GROOVE))
def test_groove_measured_extents_and_means(name):
    table = rows(name)
    assert all(r[2] == 0.0 for r in table)
    for axis, (lo, hi, mean) in enumerate(GROOVE[name]):
        v = [r[axis] for r in table]
        assert (round(min(v), 6), round(max(v), 6), round(sum(v) / 512, 6)) == (lo, hi, mean)
        assert abs(v[511] - v[0]) <= 0.02


@pytest.mark.parametrize("name,pip", [("groove_b_played", 64), ("groove_b_grid", 240)])
def test_groove_b_peaks_at_one(name, pip):
    x = [r[0] for r in rows(name)]
    assert x[pip] == 1.0 and x.index(1.0) == pip and x.count(1.0) == 1


@pytest.mark.parametrize("excerpt", ["a", "b"])
def test_played_and_grid_differ_where_hits_moved(excerpt):
    played, grid = rows(f"groove_{excerpt}_played"), rows(f"groove_{excerpt}_grid")
    diffs = [abs(p[a] - g[a]) for p, g in zip(played, grid) for a in (0, 1)]
    assert 0.25 < max(diffs) <= 0.35
    # Away from the moved hits the two versions stay close.
    assert sorted(diffs)[len(diffs) // 2] < 0.05


def prominent_peaks(v, reach=6, rise=0.05):
    n = len(v)
    return [i for i in range(n)
            if v[i] >= v[i - 1] and v[i] >= v[(i + 1) % n]
            and v[i] - max(v[i - reach], v[(i + reach) % n]) >= rise]


@pytest.mark.parametrize("excerpt", ["a", "b"])
@pytest.mark.parametrize("axis", [0, 1])
def test_grid_hits_sit_on_sixteenths(excerpt, axis):
    grid = prominent_peaks([r[axis] for r in rows(f"groove_{excerpt}_grid")])
    played = prominent_peaks([r[axis] for r in rows(f"groove_{excerpt}_played")])
    assert len(grid) >= 6 and all(p % 16 == 0 for p in grid)
    off = [p for p in played if min(p % 16, 16 - p % 16) >= 2]
    assert len(off) >= len(played) // 2
