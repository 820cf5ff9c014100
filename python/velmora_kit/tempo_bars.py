"""Bars and meters of a tempo map: which bar a time falls in, and where bar lines are.

A meter says how many beats a bar holds (7/8 is 3.5 beats of a quarter note), from a beat on. Bar
0 starts at the first meter's beat (beat 0 in every constructor of the map), the first meter also
holds before its beat, a meter change starts a new bar, and a bar cut short by a meter change
still counts as a bar. A change that falls within rounding (1e-9 of a bar) of a bar line opens no
empty bar.

Bar lines snap: a time or pip within `SNAP_BEATS` (1e-9 beat) of a bar line, on either side, reads
as that bar at beat 0.0, so that times computed in floating point (a frame's time, a beat's time
from a tempo in microseconds) land on the bar they mean. `bar_beat` gives the 0-based bar and the
fractional beat within it, `next_bar_pip` the first bar line at or after a pip (a line just
before it counts), `bar_pip` where a bar starts. The arithmetic runs in the kit's native part.
"""

from __future__ import annotations

from typing import TYPE_CHECKING, List, Optional, Sequence, Tuple, Union, overload

from .tempo_points import FloatArray, IntArray, Meter, finite, floats

if TYPE_CHECKING:
    from ._native import TempoCore

__all__ = ["SNAP_BEATS", "BarsOfMap", "checked_meters"]

SNAP_BEATS = 1e-9
_Array = Union[Sequence[float], Sequence[int], FloatArray]
MeterLike = Union[Meter, Tuple[float, float]]


def checked_meters(meters: Optional[Sequence[MeterLike]]) -> Tuple[Meter, ...]:
    """The meters as `Meter`s in strictly increasing beat order (default 4/4 from beat 0)."""
    ms: List[Meter] = []
    for i, raw in enumerate([Meter(0.0, 4.0)] if meters is None else meters):
        try:
            m = raw if isinstance(raw, Meter) else Meter(*raw)
        except (TypeError, ValueError) as e:
            raise type(e)(f"meter {i}: {e}") from None
        if ms and not m.beat > ms[-1].beat:
            raise ValueError(f"meter {i} at beat {m.beat!r} does not come after meter {i - 1} "
                             f"at beat {ms[-1].beat!r}")
        ms.append(m)
    if not ms:
        raise ValueError("a tempo map needs at least one meter")
    return tuple(ms)


class BarsOfMap:
    """The bar methods of a tempo map, on its native arithmetic (`_core`)."""

    __slots__ = ()
    _core: "TempoCore"

    @overload
    def bar_beat(self, seconds: float) -> Tuple[int, float]: ...
    @overload
    def bar_beat(self, seconds: _Array) -> Tuple[IntArray, FloatArray]: ...

    def bar_beat(self, seconds: Union[float, _Array]) -> Union[Tuple[int, float], Tuple[IntArray, FloatArray]]:
        """The 0-based bar at clock time `seconds` and the fractional beat within it (from 0); a time
        within 1e-9 beat of a bar line is that bar at beat 0.0."""
        if type(seconds) is float or type(seconds) is int:
            bar, beat = self._core.bar_beat(seconds)
            return int(bar), float(beat)
        s = floats(seconds, "seconds")
        bars, beats = self._core.bar_beat_many(s)
        if s.ndim == 0:
            return int(bars), float(beats)
        return bars, beats

    def next_bar_pip(self, pip: float) -> float:
        """The pip of the first bar line at or after `pip`, following the meter changes; a line
        within 1e-9 beat before `pip` is that line."""
        return float(self._core.next_bar_pip(finite("pip", pip)))

    def bar_pip(self, bar: int) -> float:
        """The pip at which 0-based bar `bar` starts (negative bars lie before the first meter)."""
        return float(self._core.bar_pip(int(bar)))
