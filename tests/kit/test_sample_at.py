"""sample_at: patterns read between their rows; bit for bit on whole pips; the Catmull-Rom cubic, the
monotone cubic and straight lines between them."""
import math

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

import velmora
import velmora_kit
from velmora_kit import batch, sample_at

import rules
from report import assert_close

NAMES = [e["name"] for e in velmora.catalogue()]
PROCEDURAL = set(rules.PROCEDURAL)
WHOLE = [0, 1, -1, 63, 64, 1000, -777, 2**31 - 1, -(2**31)]


def module_rows(sample, pips):
    return np.array([sample(int(p)).as_tuple() for p in pips], dtype=np.float64)


@pytest.fixture(scope="module")
def cycles():
    """Every built-in's cycle, read through sample_at at its whole pips (linear, as floats)."""
    return {n: sample_at(n, np.arange(velmora_kit.lookup(n).period_pips, dtype=np.float64)) for n in NAMES}


@pytest.fixture(scope="module")
def copies(cycles):
    """Every built-in's cycle as a SampledPattern, for properties run over all of them at once."""
    return [velmora.SampledPattern("copy", "", rows.tolist()) for rows in cycles.values()]


def test_every_builtin_at_whole_pips_is_its_own_row(cycles, copies):
    assert len(cycles) == 1731
    for (name, rows), own in zip(cycles.items(), copies):
        pips = np.array(WHOLE, dtype=np.float64)
        want = module_rows(lambda p: velmora.sample(name, p), WHOLE)
        between = np.concatenate([pips, pips[:-2] + 0.5])
        for smooth in (True, "monotone"):
            got = sample_at(name, between, smooth=smooth)
            assert got[:len(WHOLE)].tobytes() == want.tobytes(), (name, smooth)  # negative zeros included
            # between rows a table reads as its cycle does (the property tests run on the cycles); a
            # procedural rudiment reads by its rule (test_procedural_fractional.py), except monotone
            if smooth == "monotone" or name not in PROCEDURAL:
                assert got.tobytes() == sample_at(own, between, smooth=smooth).tobytes(), (name, smooth)
        assert rows.tobytes() == module_rows(lambda p: velmora.sample(name, p), range(rows.shape[0])).tobytes()


@pytest.mark.parametrize("name", ["bounce", "circle", "step_touch", "clay_background", "helix", "single_paradiddle",
                                  "lfo_breathe", "path_rose_5", NAMES[-1]])
@pytest.mark.parametrize("smooth", [False, True, "monotone"])
def test_scalar_forms(name, smooth):
    for p in WHOLE:
        want = velmora.sample(name, p).as_tuple()
        for given_as in (p, float(p), np.float64(p), np.int32(p) if abs(p) < 2**31 - 1 else p):
            got = sample_at(name, given_as, smooth=smooth)
            assert type(got) is tuple and np.array([got]).tobytes() == np.array([want]).tobytes()
    # a scalar answers as the array form does
    pips = np.array([0.25, -3.5, 1e6 + 0.125, 2**31 - 1.5])
    arr = sample_at(name, pips, smooth=smooth)
    assert np.array([sample_at(name, float(p), smooth=smooth) for p in pips]).tobytes() == arr.tobytes()


def test_caller_pattern_library_name_and_iterables():
    rows = [(0.0, 1.0, -0.0), (0.5, -1.0, 0.25), (-0.5, 0.0, 1.0)]
    own = velmora.SampledPattern("own", "", rows)
    lib = velmora.PatternLibrary([own])
    pips = [0, 1, 2, 3, -1, -2, 2**31 - 1, -(2**31)]
    want = module_rows(own.sample, pips)
    for smooth in (False, True, "monotone"):
        assert sample_at(own, np.array(pips, dtype=float), smooth=smooth).tobytes() == want.tobytes()
        assert sample_at("own", pips, smooth=smooth, library=lib).tobytes() == want.tobytes()
        assert sample_at("own", (p for p in pips), smooth=smooth, library=lib).tobytes() == want.tobytes()
        assert sample_at("helix", [3.5], library=lib, smooth=smooth).tobytes() == \
            sample_at("helix", [3.5], smooth=smooth).tobytes()
    # linear halfway, wrapping across the seam from the last row to the first
    assert sample_at(own, [0.5, 2.5, -0.5]).tolist() == [[0.25, 0.0, 0.125], [-0.25, 0.5, 0.5], [-0.25, 0.5, 0.5]]
    assert sample_at(own, np.array([], dtype=float)).shape == (0, 3)


# (rows of x, pip, Catmull-Rom): 0.5 (2 p1 + (p2 - p0) f + (2 p0 - 5 p1 + 4 p2 - p3) f^2
# + (3 p1 - p0 - 3 p2 + p3) f^3), rows wrapped around the loop, limited to [-1, 1].
@pytest.mark.parametrize("xs, pip, cubic", [
    ([0.0, 1.0], 0.5, 0.5),                             # p0 = p2 = 1, p1 = p3 = 0: 0.5 (1.5 - 0.5)
    ([0.0, 0.25, 0.5, 0.75], 1.5, 0.375),               # rows on a line: the line itself
    ([-1.0, -0.5, 0.5, 1.0], 1.25, -0.2734375),         # 0.5 (-1 + 0.375 + 0.09375 - 0.015625)
    ([0.0, 0.0, 0.0, 1.0, 0.5, 0.25], 1.5, -0.0625),    # three held rows before an attack dip
    ([0.0, 0.0, 0.0, 1.0, 0.5, 0.25], 0.5, -0.015625),  # p0 is the last row, 0.25
    ([0.1, 0.1, 0.1, 0.1, 1.0], 1.5, 0.1),              # four equal rows: exactly held
    ([0.1, 0.1, 0.1, 0.1, 1.0], 1.0 + 2**-30, 0.1),
    ([0.5, 1.0, 0.8, 0.0], 1.25, 1.0),                  # 1.01328125 limited to 1
    ([-0.5, -1.0, -0.8, 0.0], 1.25, -1.0),
])
def test_catmull_rom_values(xs, pip, cubic):
    own = velmora.SampledPattern("own", "", [(x, -x, 0.0) for x in xs])
    got = sample_at(own, pip, smooth=True)
    assert got[0] == pytest.approx(cubic, abs=1e-15), f"x at pip {pip} of rows {xs}: {got[0]!r}, expected {cubic!r}"
    assert got[1] == pytest.approx(-cubic, abs=1e-15), f"y at pip {pip} of rows {xs}: {got[1]!r}, expected {-cubic!r}"
    if len(set(xs[:4])) == 1:
        assert got[0] == xs[0], f"held rows {xs[:4]} read as {got[0]!r} at pip {pip}"


def test_held_stretches_stay_exactly_held():
    rng = np.random.default_rng(7)
    held = rng.uniform(-1, 1, 200)
    rows = np.repeat(held, 4)   # every value held over four rows
    own = velmora.SampledPattern("own", "", np.stack([rows, rows[::-1], np.zeros_like(rows)], axis=1).tolist())
    t = np.arange(rows.size).reshape(-1, 4)[:, :3].ravel() + rng.uniform(0, 1, 3 * held.size)
    inside = np.floor(t).astype(int) % 4 == 1      # rows i - 1 .. i + 2 all in one held run
    v = sample_at(own, t[inside], smooth=True)
    want = rows[np.floor(t[inside]).astype(int)]
    bad = np.flatnonzero(v[:, 0] != want)
    assert bad.size == 0, f"held rows left at pips {t[inside][bad[:5]]}: {v[bad[:5], 0]}, expected {want[bad[:5]]}"


# (rows of x, pip, linear, smooth): the monotone cubic's values at unit spacing.
# Tangents: 0 where the secants turn or one is 0, else 2 d0 d1 / (d0 + d1).
@pytest.mark.parametrize("xs, pip, linear, smooth", [
    ([0.0, 1.0], 0.5, 0.5, 0.5),                        # both rows are extremes: tangents 0, symmetric
    ([0.0, 1.0], 0.25, 0.25, 0.15625),                  # (3 - 2f) f^2
    ([0.0, 0.0, 0.0, 1.0, 0.5, 0.25], 2.5, 0.5, 0.5),   # attack from a held 0: both tangents 0
    ([0.0, 0.0, 0.0, 1.0, 0.5, 0.25], 1.5, 0.0, 0.0),   # a held value stays held
    ([0.0, 0.25, 0.5, 0.75], 1.5, 0.375, 0.375),         # tangents 0.25 each: the line itself
    ([-1.0, -0.5, 0.5, 1.0], 1.5, 0.0, 0.0),             # m = 2/3 at rows 1 and 2, symmetric
    ([-1.0, -0.5, 0.5, 1.0], 1.25, -0.25, -0.28125),     # -0.5 + f (m0 + f (c2 + f c3)), m = 2/3
])
def test_interpolated_values(xs, pip, linear, smooth):
    own = velmora.SampledPattern("own", "", [(x, 0.0, 0.0) for x in xs])
    assert sample_at(own, pip)[0] == linear
    assert sample_at(own, pip, smooth="monotone")[0] == pytest.approx(smooth, abs=1e-15)


def test_monotone_curve_has_a_continuous_slope_and_never_rings():
    # a drum-like stroke: held, a sharp attack, a decay, a hold, a negative swing
    xs = [0, 0, 0, 1, 0.6, 0.35, 0.2, 0.2, 0.2, -0.5, -1, -0.7, -0.1, 0, 0, 0]
    own = velmora.SampledPattern("own", "", [(x, -x, 0.0) for x in xs])
    t = np.arange(0, len(xs), 1 / 256)
    v = sample_at(own, t, smooth="monotone")
    rows = np.array(xs)
    i = np.floor(t).astype(int)
    a, b = rows[i], rows[(i + 1) % len(xs)]
    assert np.all(v[:, 0] >= np.minimum(a, b)) and np.all(v[:, 0] <= np.maximum(a, b))
    assert np.array_equal(v[:, 1], -v[:, 0])
    # monotone on every stretch: no step against the direction of its rows
    step = np.diff(v[:, 0])
    seg = (b - a)[:-1]
    assert np.all(step * np.sign(seg) >= -1e-15)
    # held rows stay exactly held
    assert np.all(v[(t >= 0) & (t <= 2), 0] == 0.0) and np.all(v[(t >= 6) & (t <= 8), 0] == 0.2)
    # the slope is continuous across every row: left and right differences agree
    h = 1e-6
    for k in range(len(xs)):
        left = (sample_at(own, k, smooth="monotone")[0] - sample_at(own, (k - h) % len(xs), smooth="monotone")[0]) / h
        right = (sample_at(own, k + h, smooth="monotone")[0] - sample_at(own, k, smooth="monotone")[0]) / h
        assert left == pytest.approx(right, abs=1e-4), k


@settings(max_examples=10, deadline=None)
@given(pips=hnp.arrays(np.float64, 16, elements=st.floats(-(2**31), 2**31 - 1, allow_nan=False)))
def test_every_builtin_between_rows_stays_between_them_linear_and_monotone(copies, pips):
    pips = np.concatenate([pips, pips % 1024])  # and some near the start of every cycle
    below = np.floor(pips).astype(np.int64)
    above = np.minimum(below + 1, 2**31 - 1)
    for name, own in zip(NAMES, copies):
        a, b = batch.sample(own, below), batch.sample(own, above)
        lo, hi = np.minimum(a, b), np.maximum(a, b)
        for smooth in (False, "monotone"):
            v = sample_at(own, pips, smooth=smooth)
            bad = (v < lo) | (v > hi) | (np.abs(v) > 1.0)
            if bad.any():
                k, axis = (int(i) for i in np.argwhere(bad)[0])
                raise AssertionError(
                    f"{name} ({'smooth' if smooth else 'linear'}) at pip {float(pips[k])!r}, axis {'xyz'[axis]}: "
                    f"{float(v[k, axis])!r}, not between the rows {float(a[k, axis])!r} and {float(b[k, axis])!r} "
                    f"({int(bad.sum())} values out of place)")


RECORDING = velmora.SampledRecording("take", ["pan", "tilt"], [(0.0, 0.1), (0.2, 0.3), (0.4, 0.9), (1.0, 0.9)],
                                     bpm=120, start_pip=10)


@pytest.mark.parametrize("smooth", [False, True, "monotone"])
def test_recording_inside_its_span(smooth):
    for p in range(10, 14):
        assert sample_at(RECORDING, p, smooth=smooth) == RECORDING.sample(p)
        assert sample_at(RECORDING, float(p), smooth=smooth) == RECORDING.sample(p)
    got = sample_at(RECORDING, [10.5, 11.5, 12.5, 13.0, 10.0], smooth=smooth)
    assert got.shape == (5, 2)
    if smooth is False:
        assert got[:3].tolist() == [[0.1, 0.2], [0.30000000000000004, 0.6000000000000001], [0.7, 0.9]]
    elif smooth is True:
        # the end rows stand in for the missing neighbours: at 10.5 pan reads rows (0, 0, 0.2, 0.4),
        # 0.5 (0.2 / 2 + 0.4 / 4 - 0.2 / 8) = 0.0875, and tilt (0.1, 0.1, 0.3, 0.9),
        # 0.5 (0.2 + 0.2 / 2 + 0 / 4 + 0.2 / 8) = 0.1625
        assert got[0].tolist() == pytest.approx([0.0875, 0.1625], abs=1e-15)
        # at 12.5, tilt's rows 0.3, 0.9, 0.9 and the repeated end row 0.9: 0.5 (1.8 + 0.3 - 0.3 + 0.075)
        assert got[2, 1] == pytest.approx(0.9375, abs=1e-15) and 0.2 < got[1, 0] < 0.4
    else:
        # ends take their one secant as tangent; the held tilt (0.9, 0.9) stays held
        assert got[2, 1] == 0.9 and 0.2 < got[1, 0] < 0.4
        # the first row's tangent is the first secant, which row 11's tangent equals: a straight line
        assert got[0, 0] == pytest.approx(0.1, abs=1e-15)
    assert got[3].tolist() == RECORDING.sample(13) and got[4].tolist() == RECORDING.sample(10)
    assert type(sample_at(RECORDING, 10.5, smooth=smooth)) is list


@pytest.mark.parametrize("pips, where", [
    (9.999, "pip 9.999"), (13.001, "pip 13.001"), (9, "pip 9.0"), (14, "pip 14.0"),
    ([10.5, 13.5], "pip 13.5 \\(index 1\\)"), ([12.0, 11.0, -3.0, 20.0], "pip -3.0 \\(index 2\\)"),
    ([9.5], "pip 9.5"),
])
def test_recording_outside_its_span(pips, where):
    # the module's message, then the first pip outside and the span
    for smooth in (False, True):
        with pytest.raises(IndexError, match=f"^Pip outside non-looping recording: {where} is outside 'take', "
                                             "which spans pips 10 to 13$"):
            sample_at(RECORDING, pips, smooth=smooth)


def monotone_reference(rows, t):
    """The recording's curve at pip t (its rows from pip 0), written out independently: Fritsch and
    Carlson's tangents, each end's tangent its one secant."""
    rows = np.asarray(rows, dtype=np.float64)
    i = int(math.floor(t))
    f = t - i
    if f == 0.0:
        return rows[i]
    d = np.diff(rows, axis=0)

    def tangent(r):
        d0 = d[r - 1] if r > 0 else d[r]
        d1 = d[r] if r < len(d) else d[r - 1]
        return np.where(d0 * d1 > 0, 2 * d0 * d1 / np.where(d0 + d1 == 0, 1, d0 + d1), 0.0)

    m0, m1 = tangent(i), tangent(i + 1)
    h00, h10, h01, h11 = 2 * f**3 - 3 * f**2 + 1, f**3 - 2 * f**2 + f, -2 * f**3 + 3 * f**2, f**3 - f**2
    return h00 * rows[i] + h10 * m0 + h01 * rows[i + 1] + h11 * m1


def catmull_rom_reference(rows, t):
    """The recording's smooth curve at pip t (its rows from pip 0), written out independently: the
    uniform Catmull-Rom cubic through the rows around, each end row standing in for the missing
    neighbour beyond it, limited to [-1, 1]."""
    rows = np.asarray(rows, dtype=np.float64)
    i = int(math.floor(t))
    f = t - i
    if f == 0.0:
        return rows[i]
    last = len(rows) - 1
    p0, p1, p2, p3 = (rows[min(max(k, 0), last)] for k in (i - 1, i, i + 1, i + 2))
    v = 0.5 * (2 * p1 + (p2 - p0) * f + (2 * p0 - 5 * p1 + 4 * p2 - p3) * f * f
               + (3 * p1 - p0 - 3 * p2 + p3) * f * f * f)
    return np.clip(v, -1.0, 1.0)


LONG_TAKE = [(0.0, -1.0, 0.5), (0.3, -0.2, 0.5), (0.1, 0.4, 0.5), (0.9, 0.5, 0.2), (1.0, 0.1, -0.3),
             (0.2, 0.3, -0.9), (-0.6, 0.8, -1.0), (-0.4, 1.0, 0.7)]


@pytest.mark.parametrize("smooth", [False, True, "monotone"])
def test_recording_single_fractional_pips_read_the_right_rows(smooth):
    # One pip at a time, so the rows read are only those around that pip: near either end the curve
    # needs the row before and the two after it, and a block one row short changes the value.
    rec = velmora.SampledRecording("long", ["a", "b", "c"], LONG_TAKE, bpm=120, start_pip=-20)
    rows = np.array(LONG_TAKE)
    for t in np.arange(0, len(LONG_TAKE) - 1 + 1e-9, 0.125):
        got = sample_at(rec, -20 + float(t), smooth=smooth)
        if smooth == "monotone":
            want = monotone_reference(rows, float(t))
        elif smooth:
            want = catmull_rom_reference(rows, float(t))
        else:
            i = min(int(t), len(rows) - 2)
            want = rows[i] + (t - i) * (rows[i + 1] - rows[i])
        assert_close(got, want, atol=1e-15, what=f"{ {True: 'smooth', False: 'linear'}.get(smooth, smooth)} read of one pip",
                     where=lambda k: f"pip {-20 + t} (row {t} of {len(rows)})")


def test_one_row_recording_answers_only_at_its_pip():
    one = velmora.SampledRecording("one", ["a"], [(0.5,)], bpm=60, start_pip=-3)
    assert sample_at(one, -3.0, smooth=True) == [0.5]
    for p in (-3.5, -2.5, -2.0):
        with pytest.raises(IndexError):
            sample_at(one, p)


@pytest.mark.parametrize("pattern, pips, kwargs, error, message", [
    ("bounce", math.nan, {}, ValueError, "NaN"),
    ("bounce", [0.5, math.nan], {}, ValueError, "NaN"),
    ("bounce", math.inf, {}, OverflowError, "32-bit"),
    ("bounce", [-math.inf], {}, OverflowError, "32-bit"),
    ("bounce", 2.0**31, {}, OverflowError, "32-bit"),
    ("bounce", 2**31 - 0.5, {}, OverflowError, "32-bit"),      # past the last pip, though it rounds inside
    ("bounce", -(2**31) - 0.001, {}, OverflowError, "32-bit"),
    ("bounce", 2**64, {}, OverflowError, "32-bit"),
    ("bounce", np.array([2**40], dtype=np.int64), {}, OverflowError, "32-bit"),
    ("bounce", np.array([2**63 - 1]), {}, OverflowError, "32-bit"),   # not rounded into range first
    ("bounce", True, {}, TypeError, "bool"),
    ("bounce", np.bool_(True), {}, TypeError, "bool"),
    ("bounce", "1.5", {}, TypeError, "str"),
    ("bounce", np.array([True]), {}, TypeError, "bool"),
    ("bounce", np.array([1 + 2j]), {}, TypeError, "complex"),
    ("bounce", ["1.5"], {}, TypeError, "<U3"),
    ("bounce", np.ma.masked_array([1.0, 2.0], mask=[0, 1]), {}, TypeError, "masked"),
    ("bounce", np.zeros((2, 2)), {}, ValueError, "one-dimensional"),
    ("bounce", 1.5, {"smooth": 1}, TypeError, "smooth"),
    ("no_such_pattern", 1.5, {}, ValueError, "^Unknown dance rudiment: no_such_pattern$"),
    ("no_such_pattern", [1.5], {"library": velmora.PatternLibrary([])}, ValueError, "Unknown dance rudiment"),
    (RECORDING, 10.5, {"library": velmora.PatternLibrary([])}, TypeError, "library"),
    (RECORDING, math.nan, {}, ValueError, "NaN"),
    (RECORDING, 2.0**31, {}, OverflowError, "32-bit"),
    (42, 1.5, {}, TypeError, "pattern"),
])
def test_bad_input(pattern, pips, kwargs, error, message):
    with pytest.raises(error, match=message):
        sample_at(pattern, pips, **kwargs)


def test_range_ends_are_accepted():
    for p in (-(2**31), 2**31 - 1, float(2**31 - 1), -(2.0**31) + 0.5):
        assert all(abs(v) <= 1 for v in sample_at("helix", p, smooth=True))


@pytest.mark.parametrize("period", [1, 2, 3, 7, 64, 1000, 4096, 65535])
def test_whole_pips_wrap_into_any_period(period):
    rng = np.random.default_rng(period)
    own = velmora.SampledPattern("own", "", rng.uniform(-1, 1, (period, 3)).tolist())
    pips = np.concatenate([rng.integers(-(2**31), 2**31, 3000), [-(2**31), -(2**31) + 1, 2**31 - 1, 2**31 - 2, -1, 0],
                           np.arange(-2 * period - 2, 2 * period + 2)])
    want = batch.sample(own, pips)
    for smooth in (False, True):
        assert sample_at(own, pips.astype(np.float64), smooth=smooth).tobytes() == want.tobytes()
    # and halfway, the mean of the two rows around (linear)
    mid = pips[pips < 2**31 - 1].astype(np.float64) + 0.5
    lo, hi = batch.sample(own, np.floor(mid).astype(np.int64)), batch.sample(own, np.floor(mid).astype(np.int64) + 1)
    assert np.allclose(sample_at(own, mid), (lo + hi) / 2, atol=1e-15, rtol=0)
