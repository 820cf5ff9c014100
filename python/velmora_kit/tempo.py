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
within its segment's bounds, so the map is monotone across segment boundaries as well. The
arithmetic runs in the kit's native part (src/kit/tempo.hpp), one float or a whole array per call;
a `velmora_kit.Player` on a map asks it natively every frame.

A map of one constant segment computes ``(seconds - start) * bpm * 64 / 60`` exactly as
``velmora_kit.timing.pips_from_seconds`` does, so with ``start_seconds=0`` its pips are the same
doubles and `whole_pips` the same integers.

The map's other units: ``tempo_points`` (`TempoPoint` and `Meter`, checked when made),
``tempo_bars`` (bars and meters: `bar_beat`, `next_bar_pip`, `bar_pip`, and the snapping of bar
lines) and ``tempo_sources`` (the constructors from beat times, MIDI files and audio).

Every conversion takes a number or an array (anything numpy turns into float64) and answers in
kind: a float for a scalar, a float64 array of the same shape for an array. Times and pips must be
finite (ValueError otherwise).
"""

from __future__ import annotations

import os
from typing import IO, TYPE_CHECKING, Any, List, Optional, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

from . import _native
from . import tempo_sources as _sources
from .tempo_bars import BarsOfMap, MeterLike, checked_meters
from .tempo_points import FloatArray, IntArray, Meter, TempoPoint, finite, finite_array, floats, positive, \
    round_half_away

if TYPE_CHECKING:
    from .midi import MidiTiming

__all__ = ["TempoMap", "TempoPoint", "Meter"]

_Array = Union[Sequence[float], Sequence[int], npt.NDArray[Any]]
_Source = Union[str, "os.PathLike[str]", IO[bytes]]
PointLike = Union[TempoPoint, Tuple[float, float], Tuple[float, float, bool]]


def _checked_points(points: Any) -> Tuple[TempoPoint, ...]:
    if points is None or isinstance(points, (str, bytes)) or not hasattr(points, "__iter__"):
        raise TypeError("a tempo map is made from a sequence of tempo points (TempoPoint or "
                        f"(seconds, bpm[, ramp]) tuples), not {type(points).__name__}")
    pts: List[TempoPoint] = []
    for i, raw in enumerate(points):
        try:
            pt = raw if isinstance(raw, TempoPoint) else TempoPoint(*raw)
        except (TypeError, ValueError) as e:
            raise type(e)(f"tempo point {i}: {e}") from None
        if pts and not pt.seconds > pts[-1].seconds:
            raise ValueError(f"tempo point {i} at {pt.seconds!r} s does not come after point {i - 1} "
                             f"at {pts[-1].seconds!r} s")
        pts.append(pt)
    if not pts:
        raise ValueError("a tempo map needs at least one tempo point")
    return tuple(pts)


class TempoMap(BarsOfMap):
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

    __slots__ = ("_core", "_t", "_b", "_points", "_meters", "_anchor", "_first")

    def __init__(self, points: Sequence[PointLike], *, meters: Optional[Sequence[MeterLike]] = None,
                 anchor: Optional[float] = None) -> None:
        pts = _checked_points(points)
        ms = checked_meters(meters)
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
        a = pts[0].seconds if anchor is None else finite("anchor", anchor)
        at = np.flatnonzero(t == a)
        if at.size:  # the anchor on a point: that point is pip 0 exactly
            shift = float(c[at[0]])
        else:
            shift = self._make_core(t, c, b, k, be, ms).pips(a)
        self._set(t, c - shift, b, k, be, ms, pts, a)

    # -- construction ---------------------------------------------------------------------------

    @staticmethod
    def _make_core(t: FloatArray, p: FloatArray, b: FloatArray, k: FloatArray, be: FloatArray,
                   meters: Tuple[Meter, ...]) -> "_native.TempoCore":
        return _native.TempoCore(t, p, b, k, be, [m.beat for m in meters], [m.beats_per_bar for m in meters])

    def _set(self, t: FloatArray, p: FloatArray, b: FloatArray, k: FloatArray, be: FloatArray,
             meters: Tuple[Meter, ...], points: Optional[Tuple[TempoPoint, ...]], anchor: float) -> None:
        self._core = self._make_core(t, p, b, k, be, meters)
        self._t, self._b = t, b
        self._meters = meters
        self._points = points
        self._anchor = anchor
        # One constant segment from clock time 0: the frame rule of velmora_kit.timing applies.
        self._first = (float(p[0]), float(b[0])) if len(t) == 1 and t[0] == 0.0 else None

    @classmethod
    def _from_segments(cls, t: FloatArray, p: FloatArray, b: FloatArray, k: FloatArray, be: FloatArray,
                       meters: Tuple[Meter, ...], points: Optional[Tuple[TempoPoint, ...]],
                       anchor: float) -> "TempoMap":
        """A map of ready segments (starts, pips, tempos, slopes, end tempos); `points` None: held tempos
        at the starts, made when asked for."""
        self = cls.__new__(cls)
        self._set(t, p, b, k, be, meters, points, anchor)
        return self

    @classmethod
    def constant(cls, bpm: float, *, start_seconds: float = 0.0, beats_per_bar: float = 4) -> "TempoMap":
        """One tempo for ever, beat 0 (and bar 0) at clock time `start_seconds`."""
        return cls([TempoPoint(start_seconds, bpm)], meters=[Meter(0.0, beats_per_bar)], anchor=start_seconds)

    @classmethod
    def from_beats(cls, times: _Array, *, beats_per_bar: float = 4, downbeat: int = 0) -> "TempoMap":
        """A map through beat times in seconds; see ``velmora_kit.tempo_sources.from_beats``."""
        return _sources.from_beats(cls, times, beats_per_bar=beats_per_bar, downbeat=downbeat)

    @classmethod
    def from_midi(cls, path_or_file: _Source) -> "TempoMap":
        """The map of a standard MIDI file; see ``velmora_kit.tempo_sources.from_midi``."""
        return _sources.from_midi(cls, path_or_file)

    @classmethod
    def _from_midi_timing(cls, timing: "MidiTiming") -> "TempoMap":
        return _sources.from_midi_timing(cls, timing)

    @classmethod
    def from_audio(cls, path_or_samples: Union[str, "os.PathLike[str]", IO[bytes], _Array], *,
                   sample_rate: Optional[float] = None, latency: Optional[float] = None,
                   beats_per_bar: float = 4, downbeat: Union[int, str] = "auto") -> "TempoMap":
        """A map through the beats found in audio; see ``velmora_kit.tempo_sources.from_audio``."""
        return _sources.from_audio(cls, path_or_samples, sample_rate=sample_rate, latency=latency,
                                   beats_per_bar=beats_per_bar, downbeat=downbeat)

    # -- description ----------------------------------------------------------------------------

    @property
    def points(self) -> Tuple[TempoPoint, ...]:
        """The tempo points the map is made of, in clock order."""
        if self._points is None:
            self._points = tuple(TempoPoint._make((s, v, False)) for s, v in zip(self._t.tolist(), self._b.tolist()))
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
        n, m = len(self._t), len(self._meters)
        return (f"TempoMap({n} tempo point{'s' if n != 1 else ''}, "
                f"{m} meter{'s' if m != 1 else ''}, anchor={self._anchor!r})")

    # -- conversions ----------------------------------------------------------------------------

    @overload
    def pips(self, seconds: float) -> float: ...
    @overload
    def pips(self, seconds: _Array) -> FloatArray: ...

    def pips(self, seconds: Union[float, _Array]) -> Union[float, FloatArray]:
        """The fractional pip at clock time `seconds` (a number or an array of them)."""
        if type(seconds) is float or type(seconds) is int:
            return self._core.pips(seconds)
        out = self._core.pips_many(floats(seconds, "seconds"))
        return float(out) if out.ndim == 0 else out

    @overload
    def seconds(self, pips: float) -> float: ...
    @overload
    def seconds(self, pips: _Array) -> FloatArray: ...

    def seconds(self, pips: Union[float, _Array]) -> Union[float, FloatArray]:
        """The clock time of the fractional pip `pips` (a number or an array of them)."""
        if type(pips) is float or type(pips) is int:
            return self._core.seconds(pips)
        out = self._core.seconds_many(floats(pips, "pips"))
        return float(out) if out.ndim == 0 else out

    @overload
    def whole_pips(self, seconds: float) -> int: ...
    @overload
    def whole_pips(self, seconds: _Array) -> IntArray: ...

    def whole_pips(self, seconds: Union[float, _Array]) -> Union[int, IntArray]:
        """The whole pip for `velmora.sample` at `seconds`: `pips` rounded with a half away from
        zero, as ``velmora_kit.timing`` rounds; OverflowError outside the signed 32-bit range."""
        r = round_half_away(self._core.pips_many(floats(seconds, "seconds")))
        return int(r) if r.ndim == 0 else r

    def _frame_pips(self, frame: Union[float, _Array], fps: float) -> Tuple[FloatArray, bool]:
        f = positive("fps", fps)
        n, scalar = finite_array(frame, "frame")
        if self._first is not None:
            # The frame rule of velmora_kit.timing, operation for operation.
            p0, b0 = self._first
            out: FloatArray = p0 + n * b0 * 64.0 / (60.0 * f)
        else:
            out = self._core.pips_many(n / f)
        return out, scalar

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
        r = round_half_away(out)
        return int(r) if scalar else r

    @overload
    def frames(self, pips: float, fps: float) -> float: ...
    @overload
    def frames(self, pips: _Array, fps: float) -> FloatArray: ...

    def frames(self, pips: Union[float, _Array], fps: float) -> Union[float, FloatArray]:
        """The fractional frame number at which pip `pips` is reached, at `fps` frames a second."""
        f = positive("fps", fps)
        out = self._core.seconds_many(floats(pips, "pips")) * f
        return float(out) if out.ndim == 0 else out

    @overload
    def bpm(self, seconds: float) -> float: ...
    @overload
    def bpm(self, seconds: _Array) -> FloatArray: ...

    def bpm(self, seconds: Union[float, _Array]) -> Union[float, FloatArray]:
        """The tempo in beats per minute at clock time `seconds`."""
        if type(seconds) is float or type(seconds) is int:
            return self._core.bpm(seconds)
        out = self._core.bpm_many(floats(seconds, "seconds"))
        return float(out) if out.ndim == 0 else out

