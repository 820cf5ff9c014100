"""Tempo maps: exact closed forms, the timing rule for one constant tempo, monotone round trips."""
import math
import subprocess
import sys

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import velmora
import velmora_kit
from velmora_kit import Meter, TempoMap, TempoPoint, timing

from report import assert_close

RNG = np.random.default_rng(20261219)
SNAP = 1e-9 * 64          # pips: a time within 1e-9 beat of a bar line reads as that line


# -- one constant tempo is the timing rule ----------------------------------------------------

@pytest.mark.parametrize("bpm", [1.0, 60, 90.5, 120, 128, 174, 97.3, 333.3333])
def test_constant_map_is_the_timing_rule_bit_for_bit(bpm):
    m = TempoMap.constant(bpm)
    s = np.concatenate([RNG.uniform(-5e4, 5e4, 4000), RNG.uniform(-2, 2, 1000), [0.0, -0.0, 1e-300, 7.5]])
    want = np.array([x * bpm * timing.PIPS_PER_BEAT / 60.0 for x in s])
    got = m.pips(s)
    assert np.array_equal(got, want), int(np.flatnonzero(got != want)[0])
    assert all(m.pips(float(x)) == w for x, w in zip(s[:200], want[:200]))
    assert all(m.whole_pips(float(x)) == timing.pips_from_seconds(x, bpm) for x in s[:2000])
    assert np.array_equal(m.whole_pips(s), [timing.pips_from_seconds(x, bpm) for x in s])
    pips = np.concatenate([np.arange(-300, 301), RNG.integers(-2**31, 2**31, 500)])
    back = np.array([timing.seconds_from_pips(int(p), bpm) for p in pips])
    assert np.array_equal(m.seconds(pips), back)


@pytest.mark.parametrize("fps, bpm", [(60, 120), (128, 60), (24, 100), (29.97, 120), (144, 128), (30, 90)])
def test_constant_map_frames_follow_the_frame_rule(fps, bpm):
    m = TempoMap.constant(bpm)
    frames = np.arange(-500, 5000)
    want = np.array([n * bpm * 64 / (60.0 * fps) for n in frames])
    assert np.array_equal(m.pips_for_frame(frames, fps), want)
    assert [m.whole_pips_for_frame(int(n), fps) for n in frames] == [timing.pips_for_frame(int(n), fps, bpm)
                                                                       for n in frames]
    assert np.allclose(m.frames(m.pips_for_frame(frames, fps), fps), frames, rtol=0, atol=1e-9)


def test_constant_map_with_a_start_time_and_halves_round_away():
    m = TempoMap.constant(60, start_seconds=2.5, beats_per_bar=3)
    s = np.array([2.5, 2.5 + 1 / 128, 2.5 - 1 / 128, 2.5 + 3 / 128, 2.5 - 3 / 128, 0.0, 3.5, 5.5])
    assert m.pips(s).tolist() == [0.0, 0.5, -0.5, 1.5, -1.5, -160.0, 64.0, 192.0]
    assert m.whole_pips(s).tolist() == [0, 1, -1, 2, -2, -160, 64, 192]
    assert m.bar_beat(5.5) == (1, 0.0) and m.bar_beat(2.0) == (-1, 2.5)
    assert m.anchor == 2.5 and m.seconds(0) == 2.5


# -- ramps: closed forms against their definition ----------------------------------------------

# (points, seconds, pips): hand-integrated values, all exact in binary.
EXACT = [
    ([(0, 60, True), (10, 120)], [0, 5, 10, 11, -1], [0, 400, 960, 1088, -64]),      # 60 -> 120 over 10 s
    ([(0, 90, True), (10, 60)], [5, 10, 12], [440, 800, 928]),                        # 90 -> 60 over 10 s
    ([(0, 120), (4, 60, True), (8, 120), (9, 30)], [4, 6, 8, 9, 11], [512, 672, 896, 1024, 1088]),
    ([(-2, 120), (0, 240)], [-3, -2, 0, 1], [-384, -256, 0, 256]),                    # anchor on a later point
]


@pytest.mark.parametrize("points, seconds, pips", EXACT)
def test_ramps_and_steps_exact_values(points, seconds, pips):
    m = TempoMap(points, anchor=0.0)
    assert m.pips(seconds).tolist() == pips
    assert np.allclose(m.seconds(pips), seconds, rtol=0, atol=1e-12)


def random_ramp_map(rng):
    n = int(rng.integers(2, 7))
    t = np.cumsum(rng.uniform(0.5, 200.0, n)) - 100.0
    points = [TempoPoint(float(a), float(b), bool(r)) for a, b, r in
              zip(t, rng.uniform(30.0, 240.0, n), rng.random(n) < 0.7)]
    return TempoMap(points, anchor=float(rng.uniform(t[0] - 50, t[-1] + 50)))


def test_ramps_against_numerical_integration():
    integrate = pytest.importorskip("scipy.integrate")
    rng = np.random.default_rng(7)
    for _ in range(30):
        m = random_ramp_map(rng)
        beat0 = m.anchor
        edges = [p.seconds for p in m.points]
        for s in rng.uniform(edges[0] - 100, edges[-1] + 100, 12):
            lo, hi = sorted((beat0, s))
            inner = [e for e in edges if lo < e < hi]
            area, _ = integrate.quad(lambda x: float(m.bpm(x)), lo, hi, points=inner or None, limit=200,
                                     epsabs=1e-12, epsrel=1e-13)
            want = math.copysign(area * 64 / 60, s - beat0)
            assert abs(m.pips(s) - want) <= 1e-9 * max(1.0, abs(want)), (m.points, s)


def test_bpm_follows_the_ramp():
    m = TempoMap([(0, 60, True), (10, 120), (20, 90, True), (30, 60)])
    assert m.bpm([-5, 0, 2.5, 10, 15, 20, 25, 30, 99]).tolist() == [60, 60, 75, 120, 120, 90, 75, 60, 60]
    # the slope of the pips is the tempo
    s = np.linspace(0.1, 29.9, 50)
    h = 1e-5
    slope = (m.pips(s + h) - m.pips(s - h)) / (2 * h)
    assert np.allclose(slope, m.bpm(s) * 64 / 60, rtol=1e-6)


# -- monotone and round trips, for any map ------------------------------------------------------

@st.composite
def tempo_maps(draw):
    n = draw(st.integers(1, 6))
    gaps = draw(st.lists(st.floats(0.01, 3600.0), min_size=n, max_size=n))
    bpms = draw(st.lists(st.floats(20.0, 300.0), min_size=n, max_size=n))
    ramps = draw(st.lists(st.booleans(), min_size=n, max_size=n))
    start = draw(st.floats(-600.0, 600.0))
    t = start + np.cumsum(gaps) - gaps[0]
    anchor = draw(st.one_of(st.sampled_from([float(x) for x in t]), st.floats(-1000.0, 8000.0)))
    return TempoMap([TempoPoint(float(a), b, r) for a, b, r in zip(t, bpms, ramps)], anchor=anchor)


HOURS = st.floats(-3 * 3600.0, 10 * 3600.0)


@settings(max_examples=300, deadline=None)
@given(tempo_maps(), st.lists(HOURS, min_size=2, max_size=50))
def test_pips_are_monotone_and_round_trip(m, seconds):
    s = np.sort(np.array(seconds))
    p = m.pips(s)
    assert np.all(np.diff(p) >= 0)
    assert np.max(np.abs(m.seconds(p) - s)) <= 1e-9
    back = m.seconds(np.sort(p))
    assert np.all(np.diff(back) >= 0)


@settings(max_examples=200, deadline=None)
@given(tempo_maps(), st.lists(st.floats(-2e6, 4e6), min_size=1, max_size=30))
def test_seconds_round_trip_in_pips(m, pips):
    p = np.array(pips)
    s = m.seconds(p)
    # one pip lasts at least 60 / (300 * 64) s: 1e-9 s is under 2e-5 pips at any tempo here
    assert np.max(np.abs(m.pips(s) - p)) <= 2e-5


@settings(max_examples=100, deadline=None)
@given(tempo_maps())
def test_monotone_across_every_segment_boundary(m):
    # Adjacent doubles around each point: where rounding would show a step backwards.
    for pt in m.points:
        s = np.array([pt.seconds])
        for _ in range(8):
            s = np.concatenate([[np.nextafter(s[0], -np.inf)], s, [np.nextafter(s[-1], np.inf)]])
        assert np.all(np.diff(m.pips(s)) >= 0), pt
        p = m.pips(pt.seconds)
        q = np.array([p])
        for _ in range(8):
            q = np.concatenate([[np.nextafter(q[0], -np.inf)], q, [np.nextafter(q[-1], np.inf)]])
        assert np.all(np.diff(m.seconds(q)) >= 0), pt


@settings(max_examples=200, deadline=None)
@given(tempo_maps(), st.lists(HOURS, min_size=1, max_size=20), st.lists(st.floats(-2e6, 4e6), max_size=20))
def test_one_value_gives_the_doubles_of_an_array(m, seconds, pips):
    # A float takes its own path through the same operations: the same doubles come out.
    ends = [x for pt in m.points for x in (pt.seconds, np.nextafter(pt.seconds, -np.inf))]
    s = np.array(seconds + ends)
    assert np.array_equal(m.pips(s), [m.pips(float(x)) for x in s])
    p = np.array(pips + m.pips(np.array(ends)).tolist())
    assert np.array_equal(m.seconds(p), [m.seconds(float(x)) for x in p])
    assert m.pips(3) == m.pips(np.int64(3)) == m.pips(np.array(3.0)) == m.pips([3])[0]


def test_long_set_round_trips_to_a_nanosecond():
    # Ten hours of a drifting set: a tempo point every 30 s, half of them ramps.
    rng = np.random.default_rng(3)
    t = np.arange(0, 36000, 30.0)
    m = TempoMap([TempoPoint(float(a), float(b), bool(r)) for a, b, r in
                  zip(t, 124 + rng.normal(0, 4, t.size), rng.random(t.size) < 0.5)])
    s = rng.uniform(-600, 37000, 100_000)
    assert np.max(np.abs(m.seconds(m.pips(s)) - s)) <= 1e-9
    assert np.all(np.diff(m.pips(np.sort(s))) >= 0)


# -- beat lists ----------------------------------------------------------------------------------

def test_from_beats_puts_each_beat_on_its_pip():
    times = np.cumsum(RNG.uniform(0.3, 0.8, 400)) + 3.0
    for downbeat in (0, 1, 7, 399):
        m = TempoMap.from_beats(times, downbeat=downbeat, beats_per_bar=3)
        want = (np.arange(times.size) - downbeat) * 64.0
        assert_close(m.pips(times), want, atol=1e-9, what=f"pips of the beats, downbeat {downbeat}",
                     where=lambda k: f"beat {k} at {times[k]} s")
        assert np.array_equal(m.seconds(want), times)      # exactly the given times
        assert m.bar_beat(float(times[downbeat])) == (0, 0.0)
        bars, beats = m.bar_beat(times)
        assert np.array_equal(bars, (np.arange(times.size) - downbeat) // 3)
        assert_close(beats, (np.arange(times.size) - downbeat) % 3, atol=1e-9,
                     what=f"beat within the bar, downbeat {downbeat}", where=lambda k: f"beat {k} at {times[k]} s")
    # piecewise linear: half-way between two beats is half a beat
    mid = (times[:-1] + times[1:]) / 2
    assert_close(m.pips(mid), (np.arange(times.size - 1) - 399) * 64.0 + 32, atol=1e-9,
                 what="pips half-way between beats", where=lambda k: f"{mid[k]} s")


def test_from_beats_extends_at_the_nearest_tempo():
    m = TempoMap.from_beats([10.0, 10.5, 11.5, 13.5])      # 120, 60, 30 bpm between the beats
    assert m.pips([9.0, 9.75, 13.5, 15.5, 17.5]).tolist() == [-128, -32, 192, 256, 320]
    assert m.bpm([0.0, 10.2, 11.0, 12.0, 100.0]).tolist() == [120, 120, 60, 30, 30]


@pytest.mark.parametrize("times, kw, error, words", [
    ([], {}, ValueError, "at least two"),
    ([1.0], {}, ValueError, "at least two"),
    ([0.0, 0.5, 0.5, 1.0], {}, ValueError, "beat 2 at 0.5 s does not come after beat 1"),
    ([0.0, 0.5, 0.4], {}, ValueError, "strictly increasing"),
    ([0.0, math.nan, 1.0], {}, ValueError, "beat time 1 is nan"),
    ([0.0, 1.0, math.inf], {}, ValueError, "beat time 2 is inf"),
    ([[0.0, 1.0], [2.0, 3.0]], {}, ValueError, "one-dimensional"),
    (["a", "b"], {}, TypeError, "list or array of numbers"),
    ([0.0, 1.0], {"downbeat": 2}, ValueError, "downbeat 2 is not an index"),
    ([0.0, 1.0], {"downbeat": -1}, ValueError, "downbeat -1 is not an index"),
    ([0.0, 1.0], {"downbeat": 0.5}, TypeError, "downbeat must be an index"),
    ([0.0, 1.0], {"beats_per_bar": 0}, ValueError, "beats_per_bar must be finite and positive"),
])
def test_from_beats_refuses_bad_lists(times, kw, error, words):
    with pytest.raises(error, match=words.replace("(", r"\(")):
        TempoMap.from_beats(times, **kw)


# -- bars ----------------------------------------------------------------------------------------

# 4/4 for two bars, 7/8 (3.5 beats) for two, 3/4 from beat 14.5 -- that change cuts a 7/8 bar short.
METERED = TempoMap([(0.0, 60.0)], meters=[Meter(0, 4), Meter(8, 3.5), Meter(14.5, 3)])


@pytest.mark.parametrize("seconds, bar, beat", [
    (0.0, 0, 0.0), (3.5, 0, 3.5), (4.0, 1, 0.0), (7.999, 1, 3.999), (8.0, 2, 0.0), (11.5, 3, 0.0),
    (14.0, 3, 2.5), (14.5, 4, 0.0), (17.5, 5, 0.0), (20.25, 5, 2.75), (-0.5, -1, 3.5), (-8.0, -2, 0.0),
])
def test_bar_and_beat_through_meter_changes(seconds, bar, beat):
    got_bar, got_beat = METERED.bar_beat(seconds)
    assert got_bar == bar and type(got_bar) is int and got_beat == pytest.approx(beat, abs=1e-12)


@pytest.mark.parametrize("pip, line", [
    (0, 0), (0.5, 256), (256, 256), (300, 512), (512, 512), (513, 736), (736, 736), (737, 928),
    (900, 928), (928, 928), (929, 1120), (-1, 0), (-256, -256), (-300, -256), (1e6, 1e6 + 96),
])
def test_next_bar_pip_follows_the_meter(pip, line):
    assert METERED.next_bar_pip(pip) == line


def test_bar_pip_and_next_bar_agree():
    for bar in range(-5, 40):
        start = METERED.bar_pip(bar)
        assert METERED.next_bar_pip(start) == start
        assert METERED.bar_beat(METERED.seconds(start)) == (bar, 0.0)
        assert METERED.next_bar_pip(start + 1e-6) == METERED.bar_pip(bar + 1)


@st.composite
def metered_maps(draw):
    n = draw(st.integers(1, 5))
    gaps = draw(st.lists(st.integers(1, 40).map(lambda q: q / 4), min_size=n, max_size=n))   # quarter beats
    sizes = draw(st.lists(st.sampled_from([1, 2, 2.5, 3, 3.5, 4, 5, 6, 7, 0.75]), min_size=n, max_size=n))
    first = draw(st.integers(-8, 8))
    starts = first + np.cumsum(gaps) - gaps[0]
    return TempoMap([(0.0, 60.0)], meters=[Meter(float(b), float(z)) for b, z in zip(starts, sizes)])


@settings(max_examples=300, deadline=None)
@given(metered_maps(), st.lists(st.floats(-50.0, 200.0), min_size=1, max_size=30))
def test_bars_tile_the_beats(m, seconds):
    # At 60 bpm a second is a beat: bar_beat, bar_pip and next_bar_pip describe one tiling of bars,
    # a pip within SNAP of a line reading as that line.
    for s in seconds:
        p = m.pips(s)
        bar, beat = m.bar_beat(s)
        start, end = m.bar_pip(bar), m.bar_pip(bar + 1)
        assert start <= p + SNAP and p < end - SNAP, (s, bar, start, end)
        assert abs(start + beat * 64 - p) <= SNAP and 0 <= beat
        assert beat == 0.0 or SNAP < beat * 64 < end - start - SNAP, (s, beat)
        line = m.next_bar_pip(p)
        if abs(p - start - SNAP) > 1e-12:      # (exactly SNAP past a line may round either way)
            assert line == (start if start >= p - SNAP else end), (s, p, line, start, end)
        assert line in (start, end) and m.next_bar_pip(line) == line


# -- types and errors ----------------------------------------------------------------------------

def test_scalars_and_arrays_answer_in_kind():
    m = TempoMap([(0, 100, True), (5, 150)])
    assert type(m.pips(1)) is float and type(m.seconds(64)) is float and type(m.whole_pips(1.0)) is int
    grid = np.linspace(-3, 9, 12).reshape(3, 4)
    assert m.pips(grid).shape == (3, 4) and m.seconds(m.pips(grid)).shape == (3, 4)
    assert np.array_equal(m.pips(grid).ravel(), [m.pips(float(x)) for x in grid.ravel()])
    assert m.pips([]).shape == (0,)
    bars, beats = m.bar_beat(grid)
    assert bars.shape == beats.shape == (3, 4) and bars.dtype == np.int64
    assert velmora_kit.TempoMap is TempoMap and "TempoMap" in velmora_kit.__all__


@pytest.mark.parametrize("call, error, words", [
    (lambda m: m.pips(math.nan), ValueError, "seconds must be finite"),
    (lambda m: m.pips([0.0, math.inf]), ValueError, "element 1 is inf"),
    (lambda m: m.seconds(-math.inf), ValueError, "pips must be finite"),
    (lambda m: m.bar_beat(math.nan), ValueError, "seconds must be finite"),
    (lambda m: m.next_bar_pip(math.nan), ValueError, "pip must be finite"),
    (lambda m: m.pips("soon"), TypeError, "number or an array"),
    (lambda m: m.pips_for_frame(1, 0), ValueError, "fps must be finite and positive"),
    (lambda m: m.whole_pips(1e9), OverflowError, "32-bit"),
    (lambda m: m.whole_pips([0.0, -1e9]), OverflowError, "32-bit"),
])
def test_bad_times_are_refused(call, error, words):
    with pytest.raises(error, match=words):
        call(TempoMap.constant(120))


@pytest.mark.parametrize("make, words", [
    (lambda: TempoMap([]), "at least one tempo point"),
    (lambda: TempoMap([(0, 120), (0, 90)]), "tempo point 1 at 0.0 s does not come after"),
    (lambda: TempoMap([(0, 120), (-1, 90)]), "does not come after"),
    (lambda: TempoMap([(0, 0)]), "bpm must be finite and positive"),
    (lambda: TempoMap([(0, -120)]), "bpm must be finite and positive"),
    (lambda: TempoMap([(math.nan, 120)]), "seconds must be finite"),
    (lambda: TempoMap([(0, 120)], anchor=math.inf), "anchor must be finite"),
    (lambda: TempoMap([(0, 120)], meters=[]), "at least one meter"),
    (lambda: TempoMap([(0, 120)], meters=[(0, 4), (0, 3)]), "meter 1 at beat 0.0 does not come after"),
    (lambda: TempoMap([(0, 120)], meters=[(0, -4)]), "beats_per_bar must be finite and positive"),
    (lambda: TempoMap.constant(math.nan), "bpm must be finite and positive"),
])
def test_bad_maps_are_refused(make, words):
    with pytest.raises(ValueError, match=words):
        make()


# -- without the optional extras ----------------------------------------------------------------

WITHOUT = r"""
import io, sys
for name in sys.argv[1].split(","):
    sys.modules[name] = None                  # import of it now raises ImportError
import velmora, velmora_kit
from velmora_kit import timing
print("timing", timing.pips_from_seconds(2.0, 128), velmora_kit.find("helix")[0].name)
try:
    from velmora_kit import TempoMap
except ImportError as e:
    print("tempo:", e)
    sys.exit(0)
from velmora_kit.midi import MidiFileError
print("map", TempoMap.constant(120).pips(1.0), TempoMap.from_beats([0.0, 0.5, 1.5]).pips(2.5))
for call in (lambda: TempoMap.from_midi(io.BytesIO(b"MThd")),
             lambda: TempoMap.from_audio([0.0] * 4096, sample_rate=8000)):
    try:
        call()
    except ImportError as e:
        print("needs:", e)
"""


@pytest.mark.parametrize("blocked, lines", [
    ("mido,librosa,soundfile", ["timing 273 helix", "map 128.0 192.0",
                                'needs: reading MIDI files needs mido, the optional extra: pip install "velmora[midi]"',
                                'needs: beat tracking audio needs librosa and soundfile, the optional extra: '
                                'pip install "velmora[audio]"']),
    ("numpy", ["timing 273 helix", 'tempo: velmora_kit.TempoMap needs numpy: pip install "velmora[numpy]"']),
])
def test_without_the_optional_extras(blocked, lines):
    r = subprocess.run([sys.executable, "-c", WITHOUT, blocked], capture_output=True, text=True, timeout=120)
    assert r.returncode == 0, r.stderr[-2000:]
    assert r.stdout.splitlines() == lines


# -- the player on a tempo map ------------------------------------------------------------------

# 120 bpm, a ramp to 150 from 6 s to 12 s; 4/4, then 7/8 from beat 10 (a 4/4 bar cut short), then
# 3/4 from beat 16, which cuts the second 7/8 bar (13.5 to 17) short.
PLAYED = TempoMap([(0, 120), (6, 90, True), (12, 150)], meters=[Meter(0, 4), Meter(10, 3.5), Meter(16, 3)])


@pytest.mark.parametrize("now_beat, line_beat", [
    (14.5, 16.0),      # inside the cut-short 7/8 bar: the meter change is the next bar line
    (13.5, 13.5),      # on a 7/8 bar line: that line
    (9.0, 10.0),       # inside the cut-short 4/4 bar
    (16.5, 19.0),      # in 3/4: three beats after the change
    (-1.0, 0.0),
])
def test_player_changes_at_the_next_bar_of_the_map(now_beat, line_beat):
    player = velmora_kit.Player(PLAYED)
    player.play("bounce")
    now = PLAYED.seconds(now_beat * 64)
    player.offset(now)
    change = player.play("circle", at="bar")
    assert change.start_pip == line_beat * 64 == PLAYED.next_bar_pip(now_beat * 64)
    assert change.start_seconds == PLAYED.seconds(line_beat * 64)
    line = int(line_beat * 64)
    # the old pattern up to the line, the new one from it (times before now are not asked)
    for pip in range(max(line - 3, int(now_beat * 64)), line + 4):
        want = velmora.sample("bounce" if pip < line else "circle", pip).as_tuple()
        assert player.offset(PLAYED.seconds(float(pip))) == pytest.approx(want, abs=1e-9), pip


def test_player_follows_the_ramp():
    player = velmora_kit.Player(PLAYED, smooth=False)
    player.play("helix")
    pips = np.arange(0, 30 * 64, 7)
    got = player.offsets(PLAYED.seconds(pips.astype(np.float64)))
    want = np.array([velmora.sample("helix", int(p)).as_tuple() for p in pips])
    assert np.allclose(got, want, rtol=0, atol=1e-9)
