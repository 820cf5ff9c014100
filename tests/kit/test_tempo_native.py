"""The tempo map's native arithmetic against the closed forms in numpy and Python floats, to the bit;
bar lines that snap; tempo points and meters checked when made; a player that follows a map natively."""
import math
from fractions import Fraction

import numpy as np
import pytest

import velmora
import velmora_kit
from tempo_reference import ReferenceMap
from velmora_kit import Meter, TempoMap, TempoPoint
from velmora_kit.midi import MidiTiming

SNAP = 1e-9 * 64          # pips


def bits(a):
    return np.asarray(a, dtype=np.float64).view(np.int64)


def first_difference(got, want):
    bad = np.flatnonzero(bits(got) != bits(want))
    return None if not bad.size else (int(bad[0]), float(np.ravel(got)[bad[0]]), float(np.ravel(want)[bad[0]]))


def drifting(rng, n, ramps):
    t = np.cumsum(rng.uniform(0.05, 120.0, n)) - 60.0
    return [TempoPoint(float(a), float(b), bool(r)) for a, b, r in
            zip(t, rng.uniform(20.0, 300.0, n), rng.random(n) < ramps)]


# (label, points, meters, anchor): every kind of segment, anchors on and off points.
rng = np.random.default_rng(26)
MAPS = [
    ("one tempo", [(0.0, 120.0)], None, None),
    ("one tempo, late start", [(2.5, 97.3)], [(0, 3)], 2.5),
    ("one tempo, anchor off it", [(1.0, 174.0)], None, -3.3),
    ("steps", [(0, 120), (4, 60), (8, 133.3), (9, 30)], [(0, 4), (7, 3.5), (12.25, 3)], 0.0),
    ("quickening ramp", [(0, 60, True), (10, 120)], None, 0.0),
    ("slowing ramp", [(0, 90, True), (10, 60)], None, 0.0),
    ("ramps both ways, anchor inside", [(-5, 80, True), (3, 160, True), (20, 70), (21, 110, True), (40, 100)],
     [(-2, 4), (30, 7)], 7.77),
    ("40 points, mostly ramps", drifting(rng, 40, 0.8), [(0, 4), (64, 3), (100.5, 2.5)], 12.0),
    ("1200 points, half ramps", drifting(rng, 1200, 0.5), None, None),
]


def both(points, meters, anchor):
    return TempoMap(points, meters=meters, anchor=anchor), ReferenceMap(points, meters=meters, anchor=anchor)


def probe_times(m, rng):
    edges = np.array([p.seconds for p in m.points])
    near = np.concatenate([edges, np.nextafter(edges, -np.inf), np.nextafter(edges, np.inf)])
    span = edges[-1] - edges[0] + 100.0
    return np.concatenate([near, rng.uniform(edges[0] - span, edges[-1] + span, 3000), [m.anchor, 0.0, -0.0]])


@pytest.mark.parametrize("label, points, meters, anchor", MAPS, ids=[m[0] for m in MAPS])
def test_native_conversions_are_the_closed_forms_to_the_bit(label, points, meters, anchor):
    m, ref = both(points, meters, anchor)
    r = np.random.default_rng(len(label))
    s = probe_times(m, r)
    # times in order fall into long runs within a segment, read a run at a time
    edges = np.array([q.seconds for q in m.points])
    ordered = np.sort(np.concatenate([s, np.linspace(edges[0] - 5.0, edges[-1] + 5.0, 20000)]))
    checks = [("pips of an array", m.pips(s), ref.pips(s)),
              ("pips of times in order", m.pips(ordered), ref.pips(ordered)),
              ("bpm of an array", m.bpm(s), ref.bpm(s))]
    p = np.concatenate([ref.pips(s), r.uniform(-3e6, 3e6, 2000)])
    checks.append(("seconds of an array", m.seconds(p), ref.seconds(p)))
    checks.append(("pips of one float", [m.pips(float(x)) for x in s], [ref.pips(float(x)) for x in s]))
    checks.append(("seconds of one float", [m.seconds(float(x)) for x in p[:3000]],
                   [ref.seconds(float(x)) for x in p[:3000]]))
    checks.append(("whole pips", m.whole_pips(s[np.abs(ref.pips(s)) < 2e9]).astype(np.float64),
                   ref.whole_pips(s[np.abs(ref.pips(s)) < 2e9]).astype(np.float64)))
    for what, got, want in checks:
        # numpy's minimum may give +0.0 where the float path keeps -0.0: equal values, compared as values
        # there, every other double bit for bit.
        got, want = np.asarray(got, dtype=np.float64), np.asarray(want, dtype=np.float64)
        zero = (got == 0) & (want == 0)
        diff = first_difference(np.where(zero, 0.0, got), np.where(zero, 0.0, want))
        assert diff is None, f"{label}: {what}: element {diff[0]} is {diff[1]!r}, the closed form gives {diff[2]!r}"


@pytest.mark.parametrize("label, points, meters, anchor", MAPS[3:8], ids=[m[0] for m in MAPS[3:8]])
def test_native_bars_are_the_closed_forms_away_from_the_lines(label, points, meters, anchor):
    m, ref = both(points, meters, anchor)
    s = probe_times(m, np.random.default_rng(5))
    bars, beats = m.bar_beat(s)
    want_bars, want_beats = ref.bar_beat(s)
    length = np.array([ref._m_len[max(int(np.searchsorted(ref._m_pip, q, side="right")) - 1, 0)]
                       for q in ref.pips(s)])
    away = (want_beats * 64 > SNAP) & (length - want_beats * 64 > SNAP)
    assert away.sum() > 2000
    assert np.array_equal(bars[away], want_bars[away]), label
    assert first_difference(beats[away], want_beats[away]) is None, label
    p = ref.pips(s[away])
    lines = np.array([m.next_bar_pip(float(q)) for q in p])
    assert first_difference(lines, [ref.next_bar_pip(float(q)) for q in p]) is None, label
    for bar in range(-6, 30):
        assert m.bar_pip(bar) == ref.bar_pip(bar), (label, bar)


@pytest.mark.parametrize("make", [TempoMap, ReferenceMap], ids=["native", "closed forms"])
def test_both_against_numerical_integration_of_the_tempo(make):
    integrate = pytest.importorskip("scipy.integrate")
    r = np.random.default_rng(11)
    for _ in range(20):
        points = drifting(r, int(r.integers(2, 7)), 0.7)
        m = make(points, anchor=float(r.uniform(points[0].seconds - 50, points[-1].seconds + 50)))
        edges = [p.seconds for p in points]
        for s in r.uniform(edges[0] - 100, edges[-1] + 100, 10):
            lo, hi = sorted((m.anchor, s))
            inner = [e for e in edges if lo < e < hi]
            area, _ = integrate.quad(lambda x: float(m.bpm(x)), lo, hi, points=inner or None, limit=200,
                                     epsabs=1e-12, epsrel=1e-13)
            want = math.copysign(area * 64 / 60, s - m.anchor)
            assert abs(m.pips(float(s)) - want) <= 1e-9 * max(1.0, abs(want)), (points, s, m.pips(float(s)), want)
            assert abs(m.seconds(want) - s) <= 1e-9 * max(1.0, abs(s)), (points, want)


def test_beat_lists_and_midi_timing_give_the_doubles_of_exact_fractions():
    r = np.random.default_rng(3)
    times = np.cumsum(r.uniform(0.2, 0.9, 3000))
    m, ref = TempoMap.from_beats(times, downbeat=17, beats_per_bar=3), ReferenceMap.from_beats(times, downbeat=17,
                                                                                                  beats_per_bar=3)
    s = r.uniform(-10, times[-1] + 10, 5000)
    assert first_difference(m.pips(s), ref.pips(s)) is None
    for tpb, gap in ((96, 5000), (480, 5000), (997, 5000), (480, 2**34)):   # the last: sums beyond 2**53
        ticks = np.cumsum(r.integers(1, gap, 4000)).tolist()
        tempos = [(int(t), int(v)) for t, v in zip(ticks, r.integers(200_000, 1_500_000, len(ticks)))]
        meters = [(0, 3, 4), (ticks[100], 7, 8), (ticks[2000], 5, 4)]
        timing = MidiTiming(tpb, tempos, meters)
        got, want = TempoMap._from_midi_timing(timing), ReferenceMap._from_midi_timing(timing)
        assert (ticks[-1] * 1_500_000 > 2**53) == (gap > 5000)
        assert got.points == want.points, tpb
        assert got.meters == tuple(want.meters), tpb
        # clock times to the nearest double of the exact sum of ticks times microseconds
        acc = Fraction(0)
        for (t0, v0), (t1, _) in zip([(0, 500000)] + tempos[:-1], tempos):
            acc += Fraction((t1 - t0) * v0, tpb * 1_000_000)
        assert got.points[-1].seconds == float(acc), tpb
        s = r.uniform(-5, got.points[-1].seconds + 5, 4000)
        assert first_difference(got.pips(s), want.pips(s)) is None, tpb


# -- bar lines snap ------------------------------------------------------------------------------

BEAT = 0.666667                               # a beat of 666667 microseconds
WALTZ = TempoMap.constant(60000000 / 666667, beats_per_bar=3)


@pytest.mark.parametrize("bar", [1, 2, 4, 5, 8, 17, 100, 999])
def test_a_bar_start_computed_in_floating_point_reads_as_that_bar(bar):
    t = bar * 3 * BEAT
    assert WALTZ.bar_beat(t) == (bar, 0.0), (bar, t, WALTZ.pips(t) / 64)
    assert WALTZ.bar_beat(np.array([t]))[1].tolist() == [0.0]
    assert WALTZ.next_bar_pip(WALTZ.pips(t)) == bar * 192.0


def test_the_fifth_bar_start_of_the_waltz():
    # 5 * 3 * 0.666667 s is 14.999999999999998 beats as doubles: bar 5 at beat 0.0, not bar 4 at 3.0.
    assert WALTZ.pips(5 * 3 * BEAT) / 64 < 15
    assert WALTZ.bar_beat(5 * 3 * BEAT) == (5, 0.0)
    assert WALTZ.bar_beat(4 * 3 * BEAT) == (4, 0.0)


# 4/4, then 7/8 from beat 8, then 3/4 from beat 14.5, which cuts a 7/8 bar short (at 60 bpm: beats = seconds).
METERED = TempoMap([(0.0, 60.0)], meters=[Meter(0, 4), Meter(8, 3.5), Meter(14.5, 3)])


@pytest.mark.parametrize("beat, bar, at, line", [
    (4.0 - 0.9e-9, 1, 0.0, 4.0),              # just before a bar line, inside the snap
    (4.0 + 0.9e-9, 1, 0.0, 4.0),              # just after it
    (4.0 - 2e-9, 0, 4.0 - 2e-9, 4.0),         # outside the snap on either side: as computed
    (4.0 + 2e-9, 1, 2e-9, 8.0),
    (8.0 - 0.9e-9, 2, 0.0, 8.0),              # a meter change
    (14.5 - 0.9e-9, 4, 0.0, 14.5),            # the change that cuts a bar short
    (14.5 + 0.9e-9, 4, 0.0, 14.5),
    (14.5 - 2e-9, 3, 3.0 - 2e-9, 14.5),
    (-4.0 - 0.9e-9, -1, 0.0, -4.0),           # before the first meter
    (0.0 - 0.9e-9, 0, 0.0, 0.0),
])
def test_snapping_at_bar_lines_and_meter_changes(beat, bar, at, line):
    got_bar, got_beat = METERED.bar_beat(beat)
    assert (got_bar, got_beat == pytest.approx(at, abs=1e-12)) == (bar, True), (beat, got_bar, got_beat)
    assert METERED.next_bar_pip(beat * 64) == line * 64, beat
    bars, beats = METERED.bar_beat(np.array([beat, beat]))
    assert bars.tolist() == [got_bar] * 2 and beats.tolist() == [got_beat] * 2


def test_a_player_changing_at_a_bar_line_computed_in_floating_point_starts_on_it():
    player = velmora_kit.Player(WALTZ)
    player.play("bounce")
    player.offset(5 * 3 * BEAT)
    change = player.play("circle", at="bar")
    assert change.start_pip == 5 * 192.0, change
    bpm = velmora_kit.Player(120)                 # the constant clock's bars snap alike
    bpm.play("bounce")
    bpm.offset(2.0 - 1e-12)
    assert bpm.play("circle", at="bar").start_pip == 256.0
    assert bpm.clock.bar_beat(2.0 - 1e-12) == (1, 0.0)
    assert bpm.play("helix", at="beat").start_pip == 256.0


# -- tempo points and meters are checked when made -------------------------------------------------

@pytest.mark.parametrize("make, error, words", [
    (lambda: TempoPoint(0, -10), ValueError, "bpm must be finite and positive, not -10.0"),
    (lambda: TempoPoint(0, 0), ValueError, "bpm must be finite and positive"),
    (lambda: TempoPoint(0, math.inf), ValueError, "bpm must be finite and positive"),
    (lambda: TempoPoint(math.nan, 120), ValueError, "seconds must be finite, not nan"),
    (lambda: TempoPoint("0", 120), TypeError, "seconds must be a number"),
    (lambda: TempoPoint(0, True), TypeError, "bpm must be a number"),
    (lambda: Meter(0, 0), ValueError, "beats_per_bar must be finite and positive, not 0.0"),
    (lambda: Meter(0, -3), ValueError, "beats_per_bar must be finite and positive"),
    (lambda: Meter(math.inf, 4), ValueError, "beat must be finite, not inf"),
    (lambda: Meter(0, None), TypeError, "beats_per_bar must be a number"),
    (lambda: TempoMap(None), TypeError, r"sequence of tempo points \(TempoPoint or \(seconds, bpm\[, ramp\]\) "
                                        r"tuples\), not NoneType"),
    (lambda: TempoMap(120), TypeError, "sequence of tempo points"),
    (lambda: TempoMap("120"), TypeError, "sequence of tempo points"),
    (lambda: TempoMap([(0, 120), (1, -5)]), ValueError, "tempo point 1: bpm must be finite and positive"),
    (lambda: TempoMap([(0, 120)], meters=[(0, 4), (8, 0)]), ValueError, "meter 1: beats_per_bar must be"),
])
def test_points_meters_and_maps_refuse_what_they_cannot_be(make, error, words):
    with pytest.raises(error, match=words):
        make()


def test_checked_points_keep_their_fields_as_numbers():
    pt, meter = TempoPoint(np.int64(3), 120), Meter(np.float32(1.5), 7 / 2)
    assert pt == (3.0, 120.0, False) and type(pt.seconds) is float and isinstance(pt, tuple)
    assert meter == (1.5, 3.5) and type(meter.beat) is float
    assert repr(pt) == "TempoPoint(seconds=3.0, bpm=120.0, ramp=False)"
    assert TempoMap([pt, (10, 90, True)]).points == (pt, TempoPoint(10.0, 90.0, True))


# -- the player follows a map natively -----------------------------------------------------------

class CountingMap(TempoMap):
    """A TempoMap that counts the calls into its Python conversions."""
    __slots__ = ("calls",)

    def pips(self, seconds):
        self.calls += 1
        return super().pips(seconds)


def test_a_player_on_a_map_asks_no_python_per_frame():
    m = CountingMap([(0, 120), (6, 90, True), (12, 150)], meters=[Meter(0, 4), Meter(10, 3.5)])
    m.calls = 0
    player = velmora_kit.Player(m, smooth=False)
    player.play("helix")
    before = m.calls
    times = np.linspace(-2.0, 30.0, 2001)
    one = [player.offset(float(s)) for s in times]
    many = player.offsets(times)
    assert m.calls == before, f"{m.calls - before} calls into the map's Python per frame"
    want = np.array([velmora_kit.sample_at("helix", [p])[0] for p in TempoMap.pips(m, times)])
    assert np.array_equal(np.array(one), want) and np.array_equal(many, want)
    assert player.now == 30.0


def test_a_player_on_a_map_gives_the_rows_at_whole_pips_across_many_segments():
    m = TempoMap(drifting(np.random.default_rng(4), 300, 0.5))
    player = velmora_kit.Player(m)
    player.play("beat_house_classic_orbit")
    pips = np.arange(-500, 200_000, 37).astype(np.float64)
    s = m.seconds(pips)
    whole = np.abs(m.pips(s) - np.round(m.pips(s))) == 0
    got = player.offsets(s[whole])
    want = np.array([velmora.sample("beat_house_classic_orbit", int(p)).as_tuple() for p in m.pips(s[whole])])
    assert whole.sum() > 1000 and np.array_equal(got, want)
    # frames moving backwards and jumping find their segment as well as frames moving on
    back = s[::-1][: 3000]
    assert np.array_equal(player.offsets(back)[:, 0], [player.offset(float(x))[0] for x in back])


# -- the examples' displays ----------------------------------------------------------------------

def example(name):
    import importlib.util
    import os
    path = os.path.join(os.path.dirname(__file__), "..", "..", "examples", name + ".py")
    spec = importlib.util.spec_from_file_location(f"example_{name}", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def test_the_examples_show_a_bar_line_computed_in_floating_point_as_that_bar():
    follow = example("follow_music")
    line = follow.frame_line(WALTZ, 5 * 3 * BEAT, (0.0, 0.0, 0.0), "helix")
    assert " bar   6 beat  1.00 " in line, line
    # 0.003 beat before the line: the bar's last hundredth, not a fourth beat of a 3/4 bar
    line = follow.frame_line(WALTZ, 5 * 3 * BEAT - 0.002, (0.0, 0.0, 0.0), "helix")
    assert " bar   5 beat  3.99 " in line, line
    animate = example("animate")
    pip = WALTZ.pips(5 * 3 * BEAT)
    assert pip < 960 and animate.beat_number(pip) == 16, pip
    assert [animate.beat_number(p) for p in (0.0, 63.9999, 64 - 1e-8, 64.0, -1e-8, -0.5)] == [1, 1, 2, 2, 1, 0]


@pytest.mark.parametrize("tempo", [120, TempoMap([(0, 120), (6, 90, True), (12, 150)])], ids=["bpm", "map"])
def test_offsets_refusing_a_late_time_leave_the_player_as_it_was(tempo):
    player = velmora_kit.Player(tempo)
    player.play("helix")
    player.offset(1.5)
    times = np.linspace(0.0, 20.0, 3000)
    times[2500] = 1e9                                # its pip leaves the 32-bit range
    with pytest.raises(OverflowError, match="32-bit"):
        player.offsets(times)
    times[2500], times[2900] = 5.0, math.nan
    with pytest.raises(ValueError, match="finite"):
        player.offsets(times)
    assert player.now == 1.5
    times[2900] = 6.0
    assert np.array_equal(player.offsets(times), [player.offset(float(s)) for s in times])
