"""Atlas shaped waves (wave_), phrase envelopes (env_) and programmed sequences (seq_)."""

import math

import pytest

import velmora

PERIOD = 512

WAVE_LABELS = [
    ("wave_pinched", "Pinched sine"),
    ("wave_shouldered", "Shouldered sine"),
    ("wave_folded", "Folded sine"),
    ("wave_double_fold", "Double-fold wave"),
    ("wave_rounded_square", "Rounded square"),
    ("wave_soft_rectifier", "Soft rectified swell"),
    ("wave_skew_warp", "Phase-skew sweep"),
    ("wave_scoop_warp", "Scooped return"),
    ("wave_shelf_wave", "Shelf and scoop"),
    ("wave_notched", "Notched crest"),
    ("wave_bottle", "Bottle-neck swell"),
    ("wave_reed", "Reed flutter"),
    ("wave_unequal_peaks", "Unequal double crest"),
    ("wave_ripple_return", "Rippled recovery"),
    ("wave_soft_teeth", "Soft triple teeth"),
    ("wave_warped_fold", "Warped wave fold"),
]

ENV_LABELS = [
    ("env_lift_hold_drop", "Lift, hold, settle"),
    ("env_inhale_exhale", "Long inhale, short exhale"),
    ("env_triple_swell", "Three unequal swells"),
    ("env_rising_echo", "Rising echo ladder"),
    ("env_falling_echo", "Falling echo ladder"),
    ("env_anticipation", "Backward anticipation"),
    ("env_plateau_scoop", "Plateau then scoop"),
    ("env_hesitant", "Hesitant reach"),
    ("env_double_hold", "Two-height hold"),
    ("env_swell_recoil", "Deep swell and recoil"),
    ("env_late_release", "Late release"),
    ("env_split_attack", "Split attack"),
    ("env_suspended", "Suspended answer"),
    ("env_valley_peaks", "Valley between peaks"),
    ("env_four_breaths", "Four breathing accents"),
    ("env_return_stair", "Stepped soft recovery"),
]

# Knots (pip, level) of each envelope, closing at 512 on level 0.
ENV_KNOTS = {
    "env_lift_hold_drop": [(0, 0), (64, -0.8), (192, -0.8), (256, 0.2), (320, 0)],
    "env_inhale_exhale": [(0, 0), (320, -0.8), (384, 0.1), (448, 0)],
    "env_triple_swell": [(0, 0), (64, -0.8), (128, 0), (192, -0.5), (256, 0), (384, -0.3)],
    "env_rising_echo": [(0, 0), (64, -0.25), (128, 0), (192, -0.5), (256, 0), (320, -0.8), (384, 0)],
    "env_falling_echo": [(0, 0), (64, -0.8), (128, 0), (192, -0.45), (256, 0), (320, -0.15)],
    "env_anticipation": [(0, 0), (64, 0.35), (128, 0), (192, -0.82), (256, -0.82), (384, 0.12)],
    "env_plateau_scoop": [(0, 0), (64, -0.7), (256, -0.7), (320, -0.3), (384, 0.4)],
    "env_hesitant": [(0, 0), (64, -0.3), (128, -0.2), (192, -0.5), (256, -0.4), (320, -0.8)],
    "env_double_hold": [(0, 0), (64, -0.4), (192, -0.4), (256, -0.8), (384, -0.8)],
    "env_swell_recoil": [(0, 0), (192, -0.8), (256, 0.5), (320, -0.2), (384, 0.08)],
    "env_late_release": [(0, 0), (256, -0.8), (384, -0.8), (448, 0.25)],
    "env_split_attack": [(0, 0), (32, -0.6), (64, -0.2), (128, -0.8), (320, -0.2)],
    "env_suspended": [(0, 0), (64, -0.75), (128, 0), (256, 0), (384, -0.55), (448, -0.55)],
    "env_valley_peaks": [(0, 0), (64, -0.7), (192, -0.3), (256, -0.82), (384, 0.2)],
    "env_four_breaths": [(0, 0), (64, -0.7), (128, 0), (192, -0.5), (256, 0), (320, -0.8), (384, 0), (448, -0.3)],
    "env_return_stair": [(0, 0), (128, -0.8), (192, -0.8), (256, -0.5), (320, -0.5), (384, -0.2), (448, -0.2)],
}

SEQ_SHAPES = [
    ("up_down", [-8, -3, 2, 8, 4, -1]),
    ("pendulum", [0, 8, 0, -8, 0, 4, 0, -4]),
    ("octave", [0, 8, 2, 6.5, -2, -8, -4, -6.5]),
    ("unequal", [0, 6, -2, 8, -7, 1]),
    ("question", [-6, -2, 3, 8, 6, 2]),
    ("answer", [6, 1, -8, -5, -1, 3]),
    ("ratchet", [0, 3, 0, 6, 0, 8, 0, -3]),
    ("stairs", [-8, -4, 0, 4, 8, 8, 0, -8]),
]
SEQ_NAMES = [f"seq_{shape}_{timing}" for shape, _ in SEQ_SHAPES for timing in ("even", "lilt")]
SEQ_X = {f"seq_{shape}_{timing}": xs for shape, xs in SEQ_SHAPES for timing in ("even", "lilt")}

WAVE_NAMES = [n for n, _ in WAVE_LABELS]
ENV_NAMES = [n for n, _ in ENV_LABELS]

WAVE_FRAME = "; a continuous shaped control wave, mapped to horizontal displacement."
ENV_FRAME = " over an eight-beat phrase; smooth, resting joins."


@pytest.fixture(scope="module")
def listing():
    return velmora.catalogue()


@pytest.fixture(scope="module")
def entries(listing):
    return {e["name"]: e for e in listing}


_tables = {}


def table(name):
    """Every stored row of a pattern, as (x, y, z) tuples."""
    if name not in _tables:
        _tables[name] = [velmora.sample(name, i).as_tuple() for i in range(PERIOD)]
    return _tables[name]


def xs(name):
    return [r[0] for r in table(name)]


# --- independent reference of the closed rules ------------------------------


def smootherstep(u):
    return u * u * u * (u * (6 * u - 15) + 10)


def level_sequence(times, levels, i, n=PERIOD):
    times = list(times) + [n]
    levels = list(levels) + [levels[0]]
    for j in range(len(times) - 1):
        if times[j] <= i < times[j + 1]:
            return levels[j] + (levels[j + 1] - levels[j]) * smootherstep((i - times[j]) / (times[j + 1] - times[j]))
    raise AssertionError("row outside the knots")


def normalised(rows):
    peak = max(abs(v) for r in rows for v in r)
    return [tuple(v * 0.82 / peak for v in r) for r in rows]


CLOSED_WAVES = {
    "wave_pinched": lambda t: math.sin(t) ** 3,
    "wave_shouldered": lambda t: 0.69 * math.sin(t) + 0.31 * math.sin(3 * t),
    "wave_folded": lambda t: math.sin(2.2 * math.sin(t)),
    "wave_double_fold": lambda t: math.sin(3.8 * math.sin(t)),
    "wave_rounded_square": lambda t: math.tanh(2 * math.sin(t)),
    "wave_skew_warp": lambda t: math.sin(t + 0.7 * math.sin(t)),
    "wave_notched": lambda t: math.sin(t) - 0.36 * math.sin(3 * t) + 0.12 * math.cos(5 * t),
    "wave_bottle": lambda t: math.sin(t) / (1 + 0.9 * math.cos(t) ** 2),
    "wave_reed": lambda t: 0.85 * math.sin(t) + 0.2 * math.sin(8 * t) - 0.2 * math.sin(6 * t),
    "wave_unequal_peaks": lambda t: 0.67 * math.sin(t) + 0.4 * math.sin(2 * t + 0.8),
    "wave_ripple_return": lambda t: math.sin(t)
    + 0.09 * math.sin(5 * t)
    + 0.045 * math.sin(4 * t)
    + 0.045 * math.sin(6 * t),
    "wave_soft_rectifier": lambda t: math.sqrt(math.sin(t) ** 2 + 0.13) - 0.7,
    "wave_soft_teeth": lambda t: math.tanh(1.8 * (math.sin(t) + 0.4 * math.sin(3 * t))),
}


def seq_times(k, lilt):
    if not lilt:
        return [PERIOD * j / k for j in range(k)]
    return [PERIOD * (2 * ((j + 1) // 2) + j // 2) / (3 * k // 2) for j in range(k)]


def reference(name):
    if name in CLOSED_WAVES:
        f = CLOSED_WAVES[name]
        return normalised([(f(2 * math.pi * (i / PERIOD)), 0.0, 0.0) for i in range(PERIOD)])
    if name in ENV_KNOTS:
        times, levels = zip(*ENV_KNOTS[name])
        return [(0.0, level_sequence(times, levels, i), 0.0) for i in range(PERIOD)]
    xs_ = SEQ_X[name]
    k = len(xs_)
    times = seq_times(k, name.endswith("_lilt"))
    lx = [v / 8 for v in xs_]
    ly = [0.35 * math.sin(2 * math.pi * j / k) for j in range(k)]
    return normalised([(level_sequence(times, lx, i), level_sequence(times, ly, i), 0.0) for i in range(PERIOD)])


# --- listing, periods, dimensions, descriptions ------------------------------


def test_families_stand_in_listing_order(listing):
    names = [e["name"] for e in listing]
    expected = WAVE_NAMES + ENV_NAMES + SEQ_NAMES
    assert len(expected) == 48 and len(set(expected)) == 48
    for name in expected:
        assert names.count(name) == 1, name
    start = names.index("wave_pinched")
    # The three families are contiguous and back to back: wave, env, seq.
    assert names[start : start + 48] == expected


@pytest.mark.parametrize(
    "name, description, dimensions",
    [(n, label + WAVE_FRAME, 1) for n, label in WAVE_LABELS]
    + [(n, label + ENV_FRAME, 2) for n, label in ENV_LABELS]
    + [
        (n, f"A programmed position sequence with {n.rsplit('_', 1)[1]} segment durations and softened transitions.", 2)
        for n in SEQ_NAMES
    ],
)
def test_catalogue_entry(entries, name, description, dimensions):
    assert entries[name] == {
        "name": name,
        "description": description,
        "period_pips": PERIOD,
        "dimensions": dimensions,
    }


# --- stated values -----------------------------------------------------------


@pytest.mark.parametrize(
    "name, pip, expected",
    [
        ("env_lift_hold_drop", 208, (0.0, -0.696484375, 0.0)),
        ("wave_pinched", 128, (0.82, 0.0, 0.0)),
        ("seq_up_down_even", 0, (-0.82, 0.0, 0.0)),
        ("wave_soft_rectifier", 0, (-0.766759270208, 0.0, 0.0)),
        ("wave_soft_teeth", 128, (0.687939623792, 0.0, 0.0)),
        ("wave_scoop_warp", 0, (0.588231994538, 0.0, 0.0)),
        ("wave_shelf_wave", 0, (0.066660398826, 0.0, 0.0)),
        # The same rows through the wrap of the cycle.
        ("env_lift_hold_drop", 208 - 512, (0.0, -0.696484375, 0.0)),
        ("wave_soft_teeth", 128 + 3 * 512, (0.687939623792, 0.0, 0.0)),
    ],
)
def test_stated_values(name, pip, expected):
    assert velmora.sample(name, pip).as_tuple() == expected


@pytest.mark.parametrize("name", sorted(CLOSED_WAVES) + ENV_NAMES + SEQ_NAMES)
def test_rows_follow_the_rule(name):
    # 12-decimal storage: a value may sit one unit of the last place away from
    # a reference that rounds on the other side of a tie.
    for i, (got, want) in enumerate(zip(table(name), reference(name))):
        assert got == pytest.approx(want, abs=1.5e-12, rel=0), (name, i)


# --- axis use ----------------------------------------------------------------


@pytest.mark.parametrize("name", WAVE_NAMES)
def test_waves_move_on_x_alone(name):
    rows = table(name)
    assert all(y == 0.0 and z == 0.0 for _, y, z in rows)
    assert max(abs(x) for x, _, _ in rows) == 0.82


@pytest.mark.parametrize("name", ENV_NAMES)
def test_envelopes_move_on_y_alone(name):
    rows = table(name)
    assert all(x == 0.0 and z == 0.0 for x, _, z in rows)
    assert any(y != 0.0 for _, y, _ in rows)


@pytest.mark.parametrize("name", ENV_NAMES)
def test_envelopes_rest_on_their_knots_unscaled(name):
    ys = [r[1] for r in table(name)]
    for pip, level in ENV_KNOTS[name]:
        assert ys[pip] == level, (name, pip)
    # A resting join: the rows on each side of a knot lie on the same side of
    # its level when the level is an extreme of its neighbours.
    knots = ENV_KNOTS[name] + [(PERIOD, 0)]
    for (t0, a), (t1, b), (t2, c) in zip(knots, knots[1:], knots[2:]):
        if (b - a) * (c - b) < 0:
            assert (ys[t1 - 1] - b) * (ys[(t1 + 1) % PERIOD] - b) > 0, (name, t1)


@pytest.mark.parametrize("name", SEQ_NAMES)
def test_sequences_use_x_and_y(name):
    rows = table(name)
    assert all(z == 0.0 for _, _, z in rows)
    assert any(y != 0.0 for _, y, _ in rows)
    assert max(max(abs(x), abs(y)) for x, y, _ in rows) == 0.82


# --- normalisation of the sequences ------------------------------------------

# Members whose every largest-level knot falls between rows.
SEQ_LIFTED = {
    "seq_answer_even",
    "seq_pendulum_lilt",
    "seq_octave_lilt",
    "seq_unequal_lilt",
    "seq_question_lilt",
    "seq_answer_lilt",
    "seq_ratchet_lilt",
}


@pytest.mark.parametrize("name", SEQ_NAMES)
def test_sequence_peak_row(name):
    xs_ = SEQ_X[name]
    k = len(xs_)
    times = seq_times(k, name.endswith("_lilt"))
    top = max(abs(v) for v in xs_)
    top_times = [t for t, v in zip(times, xs_) if abs(v) == top]
    assert (name in SEQ_LIFTED) == all(t != int(t) for t in top_times)
    x = xs(name)
    peak_rows = [i for i, v in enumerate(x) if abs(v) == 0.82]
    assert peak_rows
    if name in SEQ_LIFTED:
        # The sampled peak is a row beside a knot, not the knot itself.
        near = {math.floor(t) for t in top_times} | {math.ceil(t) for t in top_times}
        assert set(peak_rows) <= near
    else:
        # A largest-level knot on a row holds the full level there.
        assert any(int(t) in peak_rows for t in top_times if t == int(t))


@pytest.mark.parametrize(
    "name, pip, axis, level",
    [
        ("seq_answer_even", 0, 0, 6 / 8),  # knot 0, x = 6/8
        ("seq_answer_lilt", 0, 0, 6 / 8),
        ("seq_question_lilt", 0, 0, -6 / 8),
        ("seq_pendulum_lilt", 128, 1, 0.35),  # knot 2 of 8, y = 0.35
        ("seq_octave_lilt", 128, 1, 0.35),
        ("seq_ratchet_lilt", 128, 1, 0.35),
    ],
)
def test_lifted_sequences_store_above_the_scaled_level(name, pip, axis, level):
    got = table(name)[pip][axis]
    assert abs(got) > 0.82 * abs(level) and got * level > 0
    assert abs(got) < 0.83 * abs(level)  # slightly above, not rescaled


@pytest.mark.parametrize(
    "name, pip, axis, stored",
    [
        ("seq_up_down_lilt", 0, 0, -0.82),
        ("seq_stairs_lilt", 0, 0, -0.82),
        ("seq_question_even", 0, 0, -0.615),
        ("seq_pendulum_even", 128, 1, 0.287),
        ("seq_ratchet_even", 128, 1, 0.287),
        ("seq_octave_even", 64, 0, 0.82),
    ],
)
def test_unlifted_sequences_store_the_scaled_level(name, pip, axis, stored):
    assert table(name)[pip][axis] == stored


# --- the three designed waves ------------------------------------------------


def local_max(x, i):
    n = len(x)
    return x[i] > x[i - 1] and x[i] > x[(i + 1) % n]


def local_min(x, i):
    n = len(x)
    return x[i] < x[i - 1] and x[i] < x[(i + 1) % n]


def test_scoop_warp():
    x = xs("wave_scoop_warp")
    assert x[0] == 0.588231994538
    assert all(round(v, 2) == 0.82 and v <= 0.82 for v in x[64:193])
    assert min(x) == -0.82 and x.index(-0.82) == 384 and x.count(-0.82) == 1
    # A single trough: falls from the crest down to row 384, rises back to row 64.
    fall = x[192:385]
    rise = x[384:] + x[:65]
    assert all(b < a for a, b in zip(fall, fall[1:]))
    assert all(b > a for a, b in zip(rise, rise[1:]))
    assert round(sum(x) / PERIOD, 3) == 0.267


def test_shelf_wave():
    x = xs("wave_shelf_wave")
    assert all(x[i + 256] == -x[i] for i in range(256))
    assert x[0] == 0.066660398826
    shoulders = [i for i in range(45, 52) if local_max(x, i)]
    dips = [i for i in range(109, 116) if local_min(x, i)]
    assert len(shoulders) == 1 and round(x[shoulders[0]], 3) == 0.740
    assert len(dips) == 1 and round(x[dips[0]], 3) == 0.547
    assert max(x) == 0.82 and x.index(0.82) == 191 and x.count(0.82) == 1
    assert min(x) == -0.82 and x.index(-0.82) == 447 and x.count(-0.82) == 1
    # No turning points besides the shoulder, the dip, the crest and their mirrors.
    turns = [i for i in range(PERIOD) if local_max(x, i) or local_min(x, i)]
    assert turns == [shoulders[0], dips[0], 191, shoulders[0] + 256, dips[0] + 256, 447]


def test_warped_fold():
    x = xs("wave_warped_fold")
    assert all(x[-i % PERIOD] == -x[i] for i in range(PERIOD))
    assert all(x[(256 - i) % PERIOD] == x[i] for i in range(PERIOD))
    assert max(x) == 0.82 and x.index(0.82) == 33 and local_max(x, 33)
    assert round(x[128], 3) == 0.423 and local_min(x, 128)
    sizes = {1: 0.675, 3: 0.396, 5: 0.197, 7: 0.069, 9: 0.020, 11: 0.005}
    for n in range(1, 25):
        s = sum(v * math.sin(2 * math.pi * n * i / PERIOD) for i, v in enumerate(x)) * 2 / PERIOD
        c = sum(v * math.cos(2 * math.pi * n * i / PERIOD) for i, v in enumerate(x)) * 2 / PERIOD
        assert round(s, 3) == sizes.get(n, 0.0), n
        assert abs(c) < 1e-9, n
