"""The smooth reading of tables (the Catmull-Rom cubic) against the curve through their rows.

A table whose rows are band-limited (no harmonic above a quarter of its period) has one natural curve
through its rows: the trigonometric interpolation of the rows, computed here from their DFT. The cubic
must stay close to it, and frames read through it must step as that curve steps. Over every table the
cubic stays in [-1, 1] and close to the two rows around it, holds held stretches exactly, and the
monotone reading never leaves the two rows around.
"""
import numpy as np
import pytest

import velmora
from velmora_kit import batch, sample_at

import rules
from rules import harmonics, trigonometric

PROCEDURAL = set(rules.PROCEDURAL)
TABLES = [e["name"] for e in velmora.catalogue() if e["name"] not in PROCEDURAL]
FPS = [60, 144, 240]
BPM = [90, 128, 174]


@pytest.fixture(scope="module")
def rows():
    return {name: batch.sample_period(name) for name in TABLES}


@pytest.fixture(scope="module")
def band_limited(rows):
    """The tables whose rows have no harmonic above a quarter of their period (beyond rounding)."""
    picked = {}
    for name, r in rows.items():
        k, _ = harmonics(r)
        if k.size and k.max() <= r.shape[0] // 4:
            picked[name] = r
    return picked


def test_band_limited_tables_are_the_smooth_families(band_limited):
    # the families whose rows are sampled from smooth closed curves are all found by their spectrum
    names = set(TABLES)
    for prefix in ("path_rose", "path_lissajous", "polar_", "orbit_harmonic_", "ribbon_", "spiro_", "braid_"):
        family = {n for n in names if n.startswith(prefix)}
        assert family, prefix
        missing = sorted(family - set(band_limited))
        assert not missing, f"{prefix} tables not band-limited by their DFT: {missing}"
    assert len(band_limited) >= 200, f"only {len(band_limited)} band-limited tables found"


def test_band_limited_tables_follow_the_trigonometric_curve(band_limited):
    rng = np.random.default_rng(24)
    worst = (0.0, "", 0.0)
    for name, r in band_limited.items():
        period = r.shape[0]
        # every stretch between two rows, at fractions spread over it, shifted at random
        u = (np.arange(period)[:, None] + (np.arange(8) + rng.uniform(0, 1, 8)) / 8).ravel()
        got = sample_at(name, u, smooth=True)
        off = np.abs(got - trigonometric(r, u)).max(axis=1)
        at = int(np.argmax(off))
        if off[at] > worst[0]:
            worst = (float(off[at]), name, float(u[at]))
    assert worst[0] <= 1e-4, f"{worst[1]} at pip {worst[2]!r} is {worst[0]:.3g} from the band-limited curve (at most 1e-4)"


def test_frame_steps_follow_the_trigonometric_curve(band_limited):
    rng = np.random.default_rng(60)
    bad = []
    for name, r in band_limited.items():
        period = r.shape[0]
        for fps in FPS:
            for bpm in BPM:
                step = bpm * 64 / 60 / fps
                u = rng.uniform(0, period) + np.arange(int(period / step) + 2) * step  # one loop from a random pip
                d = np.diff(trigonometric(r, u), axis=0)
                got = np.diff(sample_at(name, u, smooth=True), axis=0)
                share = np.linalg.norm(got - d, axis=1).max() / np.linalg.norm(d, axis=1).max()
                if share > 0.005:
                    bad.append(f"{name} at {fps} fps, {bpm} bpm from pip {u[0]:.3f}: frame steps off by "
                               f"{share * 100:.3f} % of the largest true step (at most 0.5 %)")
    assert not bad, "\n".join(bad[:10])


@pytest.fixture(scope="module")
def readings(rows):
    """Every table read at two random places in every stretch between rows: (name, pips, rows before,
    rows after, the rows i - 1 .. i + 2 all equal, cubic, monotone)."""
    rng = np.random.default_rng(1716)
    out = []
    for name, r in rows.items():
        period = r.shape[0]
        i = np.repeat(np.arange(period), 2)
        u = i + rng.uniform(0, 1, i.size)
        u[::7] = i[::7] + 0.5
        before, after = r[i], r[(i + 1) % period]
        held = (r[i - 1] == before) & (before == after) & (after == r[(i + 2) % period])
        out.append((name, u, before, after, held, sample_at(name, u, smooth=True),
                    sample_at(name, u, smooth="monotone")))
    return out


def test_every_table_stays_within_unit_range_and_near_its_rows(readings):
    worst = (0.0, "", 0.0)
    for name, u, before, after, _, cubic, _ in readings:
        assert np.all(np.abs(cubic) <= 1.0), f"{name} leaves [-1, 1]: {cubic[np.abs(cubic) > 1][:3]}"
        lo, hi = np.minimum(before, after), np.maximum(before, after)
        beyond = np.maximum(lo - cubic, cubic - hi).max(axis=1)
        at = int(np.argmax(beyond))
        if beyond[at] > worst[0]:
            worst = (float(beyond[at]), name, float(u[at]))
    assert worst[0] <= 0.01, f"{worst[1]} at pip {worst[2]!r} is {worst[0]:.4f} beyond the two rows around (at most 0.01)"


def test_every_held_stretch_stays_exactly_held(readings):
    stretches = 0
    for name, u, before, _, held, cubic, monotone in readings:
        stretches += int(held.sum())
        for label, v in (("smooth", cubic), ("monotone", monotone)):
            moved = held & (v != before)
            if moved.any():
                j, a = np.argwhere(moved)[0]
                pytest.fail(f"{name} ({label}) at pip {float(u[j])!r}, axis {a}: {v[j, a]!r} in a stretch held at {before[j, a]!r}")
    assert stretches > 10000, f"only {stretches} held readings: the fixture no longer reaches held stretches"


def test_monotone_never_leaves_the_two_rows_around(readings):
    for name, u, before, after, _, _, monotone in readings:
        lo, hi = np.minimum(before, after), np.maximum(before, after)
        out = (monotone < lo) | (monotone > hi)
        if out.any():
            j, a = np.argwhere(out)[0]
            pytest.fail(f"{name} (monotone) at pip {float(u[j])!r}, axis {a}: {monotone[j, a]!r} outside the rows "
                        f"{before[j, a]!r} and {after[j, a]!r}")


def test_caller_patterns_and_library_entries_read_as_the_tables_they_copy(rows):
    rng = np.random.default_rng(5)
    names = ["lfo_triplet_wobble", "path_rose_5", TABLES[0], TABLES[-1]]
    own = [velmora.SampledPattern("own_" + str(k), "", rows[n].tolist()) for k, n in enumerate(names)]
    library = velmora.PatternLibrary(own)
    for name, pattern in zip(names, own):
        u = rng.uniform(-(2.0**31), 2.0**31 - 2, 4000)
        want = sample_at(name, u, smooth=True)
        assert sample_at(pattern, u, smooth=True).tobytes() == want.tobytes(), name
        assert sample_at(pattern.name, u, smooth=True, library=library).tobytes() == want.tobytes(), name
        one = [sample_at(pattern, float(p), smooth=True) for p in u[:50]]
        assert np.array(one).tobytes() == want[:50].tobytes(), name


def test_recording_reads_as_the_loop_inside_its_span_and_repeats_its_end_rows(rows):
    r = rows["path_rose_5"][:40]
    rec = velmora.SampledRecording("take", ["x", "y", "z"], r.tolist(), bpm=120, start_pip=1000)
    loop = velmora.SampledPattern("loop", "", r.tolist())
    inner = 1001 + np.linspace(0, 36, 500, endpoint=False)   # rows i - 1 .. i + 2 all inside the span
    got = sample_at(rec, inner, smooth=True)
    assert got.tobytes() == sample_at(loop, inner - 1000, smooth=True).tobytes()
    # the stretch from the first row: the first row stands in for the row before it
    f = np.linspace(0.05, 0.95, 19)
    t = ((1000 + f) - 1000)[:, None]   # the fractions as the pips hold them
    p0, p1, p2, p3 = r[0], r[0], r[1], r[2]
    want = 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                  (3 * p1 - p0 - 3 * p2 + p3) * t * t * t)
    assert np.abs(sample_at(rec, 1000 + f, smooth=True) - want).max() < 1e-15
    # and the stretch to the last row: the last row stands in for the row after it
    t = ((1038 + f) - 1038)[:, None]
    p0, p1, p2, p3 = r[-3], r[-2], r[-1], r[-1]
    want = 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                  (3 * p1 - p0 - 3 * p2 + p3) * t * t * t)
    assert np.abs(sample_at(rec, 1038 + f, smooth=True) - want).max() < 1e-15


@pytest.mark.parametrize("smooth", [True, "monotone", False])
def test_player_reads_as_sample_at_in_every_mode(smooth):
    from velmora_kit import Player
    t = np.arange(0, 6, 1 / 90)
    for name in ("lfo_triplet_wobble", "circle", "drag"):
        p = Player(128, smooth=smooth)
        p.play(name)
        assert p.smooth is smooth
        got = p.offsets(t)
        want = sample_at(name, p.clock.pips(t), smooth=smooth)
        assert got.tobytes() == want.tobytes(), f"{name}: the player (smooth={smooth!r}) reads otherwise than sample_at"
        assert np.array([p.offset(s) for s in t[::37]]).tobytes() == want[::37].tobytes(), name


@pytest.mark.parametrize("smooth", [1, "yes", None, "Monotone"])
def test_bad_smooth(smooth):
    from velmora_kit import Player
    with pytest.raises(TypeError, match="smooth"):
        sample_at("circle", 1.5, smooth=smooth)
    with pytest.raises(TypeError, match="smooth"):
        Player(120, smooth=smooth)
