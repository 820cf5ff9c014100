"""Tempo maps: clock time to fractional pips and back for music whose tempo and meter change.

A `TempoMap` is a sequence of segments over clock time. Each segment starts at a clock time, holds a
tempo or ramps it linearly in bpm over clock time to the next segment's start (what a sequencer
draws), and the map carries its meters (beats per bar from a given beat on) and an anchor, the clock
time of beat 0 (pip 0). Before the first segment the map goes on at the first segment's tempo and
after the last at the last one's, so every finite time has a pip and negative pips are as valid as
positive ones (patterns loop both ways).

Within a segment the conversions are closed forms. With ``c = 64 / 60`` pips per beat-per-minute
second, a segment that starts at time ``t0`` and pip ``p0`` with tempo ``b`` and slope ``k`` (bpm per
second) has

    pips(t) = p0 + (b * dt + k * dt**2 / 2) * 64 / 60,          dt = t - t0

and the inverse solves that quadratic as ``dt = 2q / (b + sqrt(b**2 + 2kq))`` with
``q = (p - p0) * 60 / 64``, a form without cancellation. Each ramp is evaluated from the end of the
segment where that keeps every term of the sum the same sign (a slowing ramp's pips, a quickening
ramp's seconds), so the conversions are monotone in floating point too, and every value is kept
within its segment's bounds, so the map is monotone across segment boundaries as well.

A map of one constant segment computes ``(seconds - start) * bpm * 64 / 60`` exactly as
``velmora_kit.timing.pips_from_seconds`` does, so with ``start_seconds=0`` its pips are the same
doubles and `whole_pips` the same integers.

Bars: a meter says how many beats a bar holds (7/8 is 3.5 beats of a quarter note), from a beat on;
bar 0 starts at the first meter's beat (beat 0 in every constructor here), a meter change starts a
new bar, and a bar cut short by a meter change still counts as a bar. `bar_beat` gives the 0-based
bar and the fractional beat within it, and `next_bar_pip` the first bar line at or after a pip.

Every conversion takes a number or an array (anything numpy turns into float64) and answers in
kind: a float for a scalar, a float64 array of the same shape for an array. Times and pips must be
finite (ValueError otherwise).
"""

from __future__ import annotations

import math
import os
from bisect import bisect_right
from fractions import Fraction
from typing import IO, TYPE_CHECKING, Any, List, NamedTuple, Optional, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

from .timing import PIP_MAX, PIP_MIN, PIPS_PER_BEAT

if TYPE_CHECKING:
    from .midi import MidiTiming

__all__ = ["TempoMap", "TempoPoint", "Meter"]

FloatArray = npt.NDArray[np.float64]
IntArray = npt.NDArray[np.int64]
_Array = Union[Sequence[float], Sequence[int], npt.NDArray[Any]]
_Source = Union[str, "os.PathLike[str]", IO[bytes]]

_DEFAULT_MIDI_TEMPO = 500000  # microseconds per quarter note: 120 bpm


class TempoPoint(NamedTuple):
    """A tempo from a clock time on: `bpm` at `seconds`; with `ramp` the tempo moves linearly over
    clock time from here to the next point's bpm, else it holds until the next point."""

    seconds: float
    bpm: float
    ramp: bool = False


class Meter(NamedTuple):
    """`beats_per_bar` beats a bar (fractional for meters such as 7/8: 3.5) from beat `beat` on."""

    beat: float
    beats_per_bar: float


def _finite_array(value: Any, name: str) -> Tuple[FloatArray, bool]:
    scalar = np.ndim(value) == 0
    try:
        arr = np.asarray(value, dtype=np.float64)
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be a number or an array of numbers, not {value!r}"[:200]) from None
    if not np.all(np.isfinite(arr)):
        if scalar:
            raise ValueError(f"{name} must be finite, not {float(arr)!r}")
        bad = int(np.flatnonzero(~np.isfinite(arr.ravel()))[0])
        raise ValueError(f"{name} must be finite; element {bad} is {float(arr.ravel()[bad])!r}")
    return arr, scalar


def _positive(name: str, value: Any) -> float:
    try:
        v = float(value)
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be a number, not {value!r}") from None
    if not (math.isfinite(v) and v > 0.0):
        raise ValueError(f"{name} must be finite and positive, not {v!r}")
    return v


def _round_half_away(a: FloatArray) -> IntArray:
    mag = np.abs(a)
    whole = np.floor(mag)
    n = np.where(mag - whole >= 0.5, whole + 1.0, whole)
    r = np.where(a < 0, -n, n)
    if r.size and (r.min() < PIP_MIN or r.max() > PIP_MAX):
        bad = r[(r < PIP_MIN) | (r > PIP_MAX)].ravel()[0]
        raise OverflowError(f"{int(bad)} pips lie outside the signed 32-bit pip range")
    return r.astype(np.int64)


class TempoMap:
    """Clock time to fractional pips and back, through tempo segments, meters and an anchor.

    Build one with `constant`, `from_midi`, `from_beats` or `from_audio`, or from tempo points::

        TempoMap([TempoPoint(0.0, 120.0, ramp=True), TempoPoint(30.0, 140.0)],
                 meters=[Meter(0, 4), Meter(64, 3)], anchor=0.0)

    `points` are `TempoPoint`s (or ``(seconds, bpm[, ramp])`` tuples) in strictly increasing clock
    time with finite positive bpm; the last point's tempo holds for ever after it (its `ramp` flag is
    ignored), the first one's before it. `meters` are `Meter`s (or ``(beat, beats_per_bar)``) in
    strictly increasing beat order, default four beats a bar from beat 0; the first one also holds
    before its beat. `anchor` is the clock time of beat 0, default the first point's time.
    """

    __slots__ = ("_t", "_p", "_b", "_k", "_te", "_pe", "_be", "_m_pip", "_m_len", "_m_bar",
                 "_single", "_points", "_meters", "_anchor", "_lists")
    _lists: Tuple[List[float], ...]

    def __init__(self, points: Sequence[Union[TempoPoint, Tuple[float, float], Tuple[float, float, bool]]],
                 *, meters: Optional[Sequence[Union[Meter, Tuple[float, float]]]] = None,
                 anchor: Optional[float] = None) -> None:
        pts: List[TempoPoint] = []
        for i, raw in enumerate(points):
            pt = TempoPoint(*raw)
            s = float(pt.seconds)
            if not math.isfinite(s):
                raise ValueError(f"tempo point {i}: seconds must be finite, not {s!r}")
            bpm = _positive(f"tempo point {i}: bpm", pt.bpm)
            if pts and not s > pts[-1].seconds:
                raise ValueError(f"tempo point {i} at {s!r} s does not come after point {i - 1} "
                                 f"at {pts[-1].seconds!r} s")
            pts.append(TempoPoint(s, bpm, bool(pt.ramp)))
        if not pts:
            raise ValueError("a tempo map needs at least one tempo point")
        n = len(pts)
        t = np.array([pt.seconds for pt in pts])
        b = np.array([pt.bpm for pt in pts])
        be = b.copy()
        k = np.zeros(n)
        for i in range(n - 1):
            if pts[i].ramp and pts[i + 1].bpm != pts[i].bpm:
                be[i] = pts[i + 1].bpm
                k[i] = (be[i] - b[i]) / (t[i + 1] - t[i])
        # Pips from the first point, each segment's whole integral (the trapezoid is exact for a ramp).
        c = np.zeros(n)
        for i in range(n - 1):
            dur = t[i + 1] - t[i]
            step = dur * b[i] * 64.0 / 60.0 if k[i] == 0 else dur * (b[i] + be[i]) * 32.0 / 60.0
            c[i + 1] = c[i] + step
        a = float(pts[0].seconds if anchor is None else anchor)
        if not math.isfinite(a):
            raise ValueError(f"anchor must be finite, not {a!r}")
        self._set_segments(t, c, b, k, be)
        shift = float(self._pips_array(np.array([a]))[0])
        at = np.flatnonzero(t == a)
        if at.size:  # the anchor on a point: that point is pip 0 exactly
            shift = float(c[at[0]])
        self._set_segments(t, c - shift, b, k, be)
        self._set_meters(meters)
        self._points = tuple(pts)
        self._anchor = a

    # -- construction ---------------------------------------------------------------------------

    def _set_segments(self, t: FloatArray, p: FloatArray, b: FloatArray, k: FloatArray,
                      be: FloatArray) -> None:
        self._t, self._p, self._b, self._k, self._be = t, p, b, k, be
        self._te = np.append(t[1:], np.inf)
        self._pe = np.append(p[1:], np.inf)
        self._single = len(t) == 1
        # The same numbers as Python floats, for one time at a time (a render loop's every frame).
        self._lists = tuple([float(x) for x in a] for a in (t, p, b, k, self._te, self._pe, be))

    def _set_meters(self, meters: Optional[Sequence[Union[Meter, Tuple[float, float]]]]) -> None:
        ms: List[Meter] = []
        for i, raw in enumerate([Meter(0.0, 4.0)] if meters is None else meters):
            m = Meter(*raw)
            beat = float(m.beat)
            if not math.isfinite(beat):
                raise ValueError(f"meter {i}: beat must be finite, not {beat!r}")
            bpb = _positive(f"meter {i}: beats_per_bar", m.beats_per_bar)
            if ms and not beat > ms[-1].beat:
                raise ValueError(f"meter {i} at beat {beat!r} does not come after meter {i - 1} "
                                 f"at beat {ms[-1].beat!r}")
            ms.append(Meter(beat, bpb))
        if not ms:
            raise ValueError("a tempo map needs at least one meter")
        starts = np.array([m.beat * PIPS_PER_BEAT for m in ms])
        lengths = np.array([m.beats_per_bar * PIPS_PER_BEAT for m in ms])
        bars = np.zeros(len(ms), dtype=np.int64)
        for i in range(1, len(ms)):
            # A bar cut short by the change still counts; a tiny tolerance keeps a change that
            # sits on a bar line (up to rounding of its beat) from opening an empty bar.
            span = (starts[i] - starts[i - 1]) / lengths[i - 1]
            bars[i] = bars[i - 1] + math.ceil(span - 1e-9)
        self._m_pip, self._m_len, self._m_bar = starts, lengths, bars
        self._meters = tuple(ms)

    @classmethod
    def constant(cls, bpm: float, *, start_seconds: float = 0.0, beats_per_bar: float = 4) -> "TempoMap":
        """One tempo for ever, beat 0 (and bar 0) at clock time `start_seconds`."""
        return cls([TempoPoint(start_seconds, bpm)], meters=[Meter(0.0, beats_per_bar)], anchor=start_seconds)

    @classmethod
    def from_beats(cls, times: _Array, *, beats_per_bar: float = 4, downbeat: int = 0) -> "TempoMap":
        """A map through beat times in seconds (a beat tracker's or a DAW's export).

        `times` must be finite, strictly increasing and at least two. Beat i of the list is beat
        ``i - downbeat`` of the map, so ``times[downbeat]`` is beat 0, pip 0 and the start of bar 0;
        the tempo is constant between consecutive beats and goes on at the first interval's tempo
        before the first beat and at the last interval's after the last.
        """
        try:
            arr = np.asarray(times, dtype=np.float64)
        except (TypeError, ValueError):
            raise TypeError("beat times must be a list or array of numbers") from None
        if arr.ndim != 1:
            raise ValueError(f"beat times must be one-dimensional, not of shape {arr.shape}")
        if arr.size < 2:
            raise ValueError(f"a tempo map from beat times needs at least two beats, not {arr.size}")
        bad = np.flatnonzero(~np.isfinite(arr))
        if bad.size:
            raise ValueError(f"beat time {int(bad[0])} is {float(arr[bad[0]])!r}; beat times must be finite")
        steps = np.diff(arr)
        bad = np.flatnonzero(~(steps > 0))
        if bad.size:
            i = int(bad[0])
            raise ValueError(f"beat times must be strictly increasing: beat {i + 1} at {float(arr[i + 1])!r} s "
                             f"does not come after beat {i} at {float(arr[i])!r} s")
        if isinstance(downbeat, bool) or not isinstance(downbeat, (int, np.integer)):
            raise TypeError(f"downbeat must be an index into the beat times, not {downbeat!r}")
        d = int(downbeat)
        if not 0 <= d < arr.size:
            raise ValueError(f"downbeat {d} is not an index of the {arr.size} beat times")
        bpb = _positive("beats_per_bar", beats_per_bar)
        self = cls.__new__(cls)
        bpm = 60.0 / steps
        b = np.append(bpm, bpm[-1])
        p = (np.arange(arr.size, dtype=np.float64) - d) * PIPS_PER_BEAT
        self._set_segments(arr.copy(), p, b, np.zeros(arr.size), b.copy())
        self._set_meters([Meter(0.0, bpb)])
        self._points = tuple(TempoPoint(float(s), float(v)) for s, v in zip(arr, b))
        self._anchor = float(arr[d])
        return self

    @classmethod
    def from_midi(cls, path_or_file: _Source) -> "TempoMap":
        """The map of a standard MIDI file (format 0 or 1): its set_tempo and time_signature events
        as ``velmora_kit.midi.read_timing`` takes them, at any ticks per beat; 120 bpm and 4/4 until the first ones.

        Tick 0 is beat 0 at clock time 0. Needs mido (``pip install "velmora[midi]"``); a file that
        is not MIDI, is truncated or malformed, or counts time in SMPTE frames raises
        `velmora_kit.midi.MidiFileError` naming the file and the fault.
        """
        from .midi import read_timing
        return cls._from_midi_timing(read_timing(path_or_file))

    @classmethod
    def _from_midi_timing(cls, timing: "MidiTiming") -> "TempoMap":
        tpb = timing.ticks_per_beat
        changes: List[Tuple[int, int]] = [(0, _DEFAULT_MIDI_TEMPO)]
        for tick, tempo in timing.tempos:
            if tick == changes[-1][0]:
                changes[-1] = (tick, tempo)  # the later of events at one tick wins, as in playback
            else:
                changes.append((tick, tempo))
        # Exact clock times: the sum of ticks * microseconds-per-beat is an integer, divided once.
        acc = 0
        starts: List[float] = []
        for i, (tick, tempo) in enumerate(changes):
            if i:
                prev_tick, prev_tempo = changes[i - 1]
                acc += (tick - prev_tick) * prev_tempo
            starts.append(float(Fraction(acc, tpb * 1_000_000)))
        t = np.array(starts)
        p = np.array([float(Fraction(tick * PIPS_PER_BEAT, tpb)) for tick, _ in changes])
        b = np.array([60_000_000.0 / tempo for _, tempo in changes])
        meters: List[Meter] = [Meter(0.0, 4.0)]
        for tick, num, den in timing.meters:
            m = Meter(float(Fraction(tick, tpb)), num * 4.0 / den)
            if m.beat == meters[-1].beat:
                meters[-1] = m
            else:
                meters.append(m)
        self = cls.__new__(cls)
        self._set_segments(t, p, b, np.zeros(len(t)), b.copy())
        self._set_meters(meters)
        self._points = tuple(TempoPoint(float(s), float(v)) for s, v in zip(t, b))
        self._anchor = 0.0
        return self

    @classmethod
    def from_audio(cls, path_or_samples: Union[str, "os.PathLike[str]", IO[bytes], _Array], *,
                   sample_rate: Optional[float] = None, latency: Optional[float] = None,
                   beats_per_bar: float = 4, downbeat: Union[int, str] = "auto") -> "TempoMap":
        """A map through the beats librosa's beat tracker finds in an audio file or in samples.

        A path or binary file object is read through librosa (resampled to `sample_rate` if given,
        else 22050 Hz);
        samples are a one-dimensional array with their `sample_rate`. `latency` (seconds) is taken
        off every beat (None: ``velmora_kit.audio.DEFAULT_LATENCY``, calibrated on band mixes).
        ``downbeat="auto"`` finds the bar lines from the audio; an int is the index of the beat that
        starts a bar (see `from_beats`; ``velmora_kit.audio.beat_times`` lists the beats). Needs
        librosa and soundfile (``pip install "velmora[audio]"``); see ``velmora_kit.audio``.
        """
        from .audio import tempo_map
        return tempo_map(cls, path_or_samples, sample_rate=sample_rate, latency=latency,
                         beats_per_bar=beats_per_bar, downbeat=downbeat)

    # -- description ----------------------------------------------------------------------------

    @property
    def points(self) -> Tuple[TempoPoint, ...]:
        """The tempo points the map is made of, in clock order."""
        return self._points

    @property
    def meters(self) -> Tuple[Meter, ...]:
        """The meters, in beat order; the first holds before its beat too."""
        return self._meters

    @property
    def anchor(self) -> float:
        """The clock time of beat 0 (pip 0)."""
        return self._anchor

    def __repr__(self) -> str:
        return (f"TempoMap({len(self._points)} tempo point{'s' if len(self._points) != 1 else ''}, "
                f"{len(self._meters)} meter{'s' if len(self._meters) != 1 else ''}, anchor={self._anchor!r})")

    # -- conversions ----------------------------------------------------------------------------

    def _pips_array(self, s: FloatArray) -> FloatArray:
        if self._single:
            t0, p0, b0 = self._lists[0][0], self._lists[1][0], self._lists[2][0]
            out: FloatArray = p0 + (s - t0) * b0 * 64.0 / 60.0
            return out
        i = np.searchsorted(self._t, s, side="right") - 1
        np.maximum(i, 0, out=i)
        dt = s - self._t[i]
        b = self._b[i]
        k = np.where(dt < 0, 0.0, self._k[i])  # before the first segment: its first tempo
        # Constant and quickening: from the segment's start, every term growing with dt.
        fwd: FloatArray = np.minimum(self._p[i] + (dt * b + 0.5 * k * dt * dt) * 64.0 / 60.0, self._pe[i])
        slow = k < 0
        if not slow.any():
            return fwd
        # Slowing: from the segment's end, u = time left, every term growing with u
        # (the last segment, endless and constant, gives NaN here and is never chosen).
        u = self._te[i] - s
        be = self._be[i]
        with np.errstate(invalid="ignore"):
            back = np.maximum(self._pe[i] - (u * be - 0.5 * k * u * u) * 64.0 / 60.0, self._p[i])
        return np.where(slow, back, fwd)

    def _seconds_array(self, p: FloatArray) -> FloatArray:
        if self._single:
            t0, p0, b0 = self._lists[0][0], self._lists[1][0], self._lists[2][0]
            one: FloatArray = t0 + (p - p0) * 60.0 / (b0 * 64.0)
            return one
        i = np.searchsorted(self._p, p, side="right") - 1
        np.maximum(i, 0, out=i)
        dp = p - self._p[i]
        b = self._b[i]
        const: FloatArray = self._t[i] + dp * 60.0 / (b * 64.0)
        k = np.where(dp < 0, 0.0, self._k[i])
        const = np.minimum(const, self._te[i])
        if not k.any():
            return const
        with np.errstate(invalid="ignore", divide="ignore"):
            # Slowing: from the start, the root's denominator grows with q.
            q = dp * 60.0 / 64.0
            fwd = self._t[i] + 2.0 * q / (b + np.sqrt(np.maximum(b * b + 2.0 * k * q, 0.0)))
            fwd = np.minimum(fwd, self._te[i])
            # Quickening: from the end, the root's denominator shrinks as q' grows.
            qe = np.maximum(self._pe[i] - p, 0.0) * 60.0 / 64.0
            be = self._be[i]
            back = self._te[i] - 2.0 * qe / (be + np.sqrt(np.maximum(be * be - 2.0 * k * qe, 0.0)))
            back = np.maximum(back, self._t[i])
        return np.where(k < 0, fwd, np.where(k > 0, back, const))

    def _pips_scalar(self, s: float) -> float:
        # _pips_array for one float, operation for operation (the same doubles).
        t, p, b, k, te, pe, be = self._lists
        i = max(bisect_right(t, s) - 1, 0)
        dt = s - t[i]
        if self._single:
            return p[i] + dt * b[i] * 64.0 / 60.0
        ki = 0.0 if dt < 0 else k[i]
        if ki < 0:
            u = te[i] - s
            return max(pe[i] - (u * be[i] - 0.5 * ki * u * u) * 64.0 / 60.0, p[i])
        return min(p[i] + (dt * b[i] + 0.5 * ki * dt * dt) * 64.0 / 60.0, pe[i])

    def _seconds_scalar(self, q: float) -> float:
        # _seconds_array for one float, operation for operation (the same doubles).
        t, p, b, k, te, pe, be = self._lists
        i = max(bisect_right(p, q) - 1, 0)
        dp = q - p[i]
        const = t[i] + dp * 60.0 / (b[i] * 64.0)
        if self._single:
            return const
        ki = 0.0 if dp < 0 else k[i]
        if ki < 0:
            x = dp * 60.0 / 64.0
            return min(t[i] + 2.0 * x / (b[i] + math.sqrt(max(b[i] * b[i] + 2.0 * ki * x, 0.0))), te[i])
        if ki > 0:
            x = max(pe[i] - q, 0.0) * 60.0 / 64.0
            return max(te[i] - 2.0 * x / (be[i] + math.sqrt(max(be[i] * be[i] - 2.0 * ki * x, 0.0))), t[i])
        return min(const, te[i])

    @overload
    def pips(self, seconds: float) -> float: ...
    @overload
    def pips(self, seconds: _Array) -> FloatArray: ...

    def pips(self, seconds: Union[float, _Array]) -> Union[float, FloatArray]:
        """The fractional pip at clock time `seconds` (a number or an array of them)."""
        if type(seconds) is float or type(seconds) is int:
            v = float(seconds)
            if not math.isfinite(v):
                raise ValueError(f"seconds must be finite, not {v!r}")
            return self._pips_scalar(v)
        s, scalar = _finite_array(seconds, "seconds")
        out = self._pips_array(s.ravel()).reshape(s.shape)
        return float(out) if scalar else out

    @overload
    def seconds(self, pips: float) -> float: ...
    @overload
    def seconds(self, pips: _Array) -> FloatArray: ...

    def seconds(self, pips: Union[float, _Array]) -> Union[float, FloatArray]:
        """The clock time of the fractional pip `pips` (a number or an array of them)."""
        if type(pips) is float or type(pips) is int:
            v = float(pips)
            if not math.isfinite(v):
                raise ValueError(f"pips must be finite, not {v!r}")
            return self._seconds_scalar(v)
        p, scalar = _finite_array(pips, "pips")
        out = self._seconds_array(p.ravel()).reshape(p.shape)
        return float(out) if scalar else out

    @overload
    def whole_pips(self, seconds: float) -> int: ...
    @overload
    def whole_pips(self, seconds: _Array) -> IntArray: ...

    def whole_pips(self, seconds: Union[float, _Array]) -> Union[int, IntArray]:
        """The whole pip for `velmora.sample` at `seconds`: `pips` rounded with a half away from
        zero, as ``velmora_kit.timing`` rounds; OverflowError outside the signed 32-bit range."""
        s, scalar = _finite_array(seconds, "seconds")
        r = _round_half_away(self._pips_array(s.ravel()).reshape(s.shape))
        return int(r) if scalar else r

    def _frame_pips(self, frame: Union[float, _Array], fps: float) -> Tuple[FloatArray, bool]:
        f = _positive("fps", fps)
        n, scalar = _finite_array(frame, "frame")
        flat = n.ravel()
        if self._single and self._t[0] == 0.0:
            # The frame rule of velmora_kit.timing, operation for operation.
            out = self._p[0] + flat * self._b[0] * 64.0 / (60.0 * f)
        else:
            out = self._pips_array(flat / f)
        return out.reshape(n.shape), scalar

    @overload
    def pips_for_frame(self, frame: float, fps: float) -> float: ...
    @overload
    def pips_for_frame(self, frame: _Array, fps: float) -> FloatArray: ...

    def pips_for_frame(self, frame: Union[float, _Array], fps: float) -> Union[float, FloatArray]:
        """The fractional pip shown at frame `frame` (frame 0 at clock time 0) at `fps` frames a second."""
        out, scalar = self._frame_pips(frame, fps)
        return float(out) if scalar else out

    @overload
    def whole_pips_for_frame(self, frame: float, fps: float) -> int: ...
    @overload
    def whole_pips_for_frame(self, frame: _Array, fps: float) -> IntArray: ...

    def whole_pips_for_frame(self, frame: Union[float, _Array], fps: float) -> Union[int, IntArray]:
        """`pips_for_frame` rounded with a half away from zero, as ``velmora_kit.timing`` rounds."""
        out, scalar = self._frame_pips(frame, fps)
        r = _round_half_away(out)
        return int(r) if scalar else r

    @overload
    def frames(self, pips: float, fps: float) -> float: ...
    @overload
    def frames(self, pips: _Array, fps: float) -> FloatArray: ...

    def frames(self, pips: Union[float, _Array], fps: float) -> Union[float, FloatArray]:
        """The fractional frame number at which pip `pips` is reached, at `fps` frames a second."""
        f = _positive("fps", fps)
        p, scalar = _finite_array(pips, "pips")
        out = (self._seconds_array(p.ravel()) * f).reshape(p.shape)
        return float(out) if scalar else out

    @overload
    def bpm(self, seconds: float) -> float: ...
    @overload
    def bpm(self, seconds: _Array) -> FloatArray: ...

    def bpm(self, seconds: Union[float, _Array]) -> Union[float, FloatArray]:
        """The tempo in beats per minute at clock time `seconds`."""
        s, scalar = _finite_array(seconds, "seconds")
        flat = s.ravel()
        i = np.maximum(np.searchsorted(self._t, flat, side="right") - 1, 0)
        dt = np.maximum(flat - self._t[i], 0.0)
        out = np.where(self._k[i] != 0, np.minimum(dt, self._te[i] - self._t[i]) * self._k[i] + self._b[i],
                       self._b[i]).reshape(s.shape)
        return float(out) if scalar else out

    # -- bars -----------------------------------------------------------------------------------

    def _bar_beat_pips(self, p: FloatArray) -> Tuple[IntArray, FloatArray]:
        j = np.maximum(np.searchsorted(self._m_pip, p, side="right") - 1, 0)
        rel = p - self._m_pip[j]
        length = self._m_len[j]
        n = np.floor(rel / length)
        inside = rel - n * length
        low = inside < 0
        high = inside >= length
        n = np.where(low, n - 1, np.where(high, n + 1, n))
        inside = np.where(low, inside + length, np.where(high, inside - length, inside))
        return self._m_bar[j] + n.astype(np.int64), inside / PIPS_PER_BEAT

    @overload
    def bar_beat(self, seconds: float) -> Tuple[int, float]: ...
    @overload
    def bar_beat(self, seconds: _Array) -> Tuple[IntArray, FloatArray]: ...

    def bar_beat(self, seconds: Union[float, _Array]) -> Union[Tuple[int, float], Tuple[IntArray, FloatArray]]:
        """The 0-based bar at clock time `seconds` and the fractional beat within it (from 0)."""
        s, scalar = _finite_array(seconds, "seconds")
        bar, beat = self._bar_beat_pips(self._pips_array(s.ravel()))
        if scalar:
            return int(bar[0]), float(beat[0])
        return bar.reshape(s.shape), beat.reshape(s.shape)

    def next_bar_pip(self, pip: float) -> float:
        """The pip of the first bar line at or after `pip`, following the meter changes."""
        p = float(pip)
        if not math.isfinite(p):
            raise ValueError(f"pip must be finite, not {p!r}")
        j = max(int(np.searchsorted(self._m_pip, p, side="right")) - 1, 0)
        start = float(self._m_pip[j])
        length = float(self._m_len[j])
        line = start + math.ceil((p - start) / length) * length
        if line < p:  # p - start lost p's last digits
            line += length
        elif line - length >= p:  # the division rounded up past a bar line
            line -= length
        if j + 1 < len(self._m_pip):
            line = min(line, float(self._m_pip[j + 1]))
        return line

    def bar_pip(self, bar: int) -> float:
        """The pip at which 0-based bar `bar` starts (negative bars lie before the first meter)."""
        n = int(bar)
        j = max(int(np.searchsorted(self._m_bar, n, side="right")) - 1, 0)
        return float(self._m_pip[j] + (n - int(self._m_bar[j])) * self._m_len[j])
