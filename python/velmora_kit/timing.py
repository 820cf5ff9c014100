"""Converting clock time to pips and back.

A pip is 1/64 of a beat. Time is turned into pips by one rule, stated here and
kept everywhere in the kit:

    pips = round_half_away(seconds * bpm * 64 / 60)
    pips for frame n = round_half_away(n * bpm * 64 / (60 * fps))

evaluated left to right in doubles (the multiplication by 64 is exact), and
rounded to the nearest integer with a half rounding away from zero, as C++
``std::round`` does: 2.5 -> 3, -2.5 -> -3, 0.5 -> 1, -0.5 -> -1. Python's own
``round`` rounds halves to even (``round(2.5) == 2``) and is not used.

With a whole frame number, bpm and frame rate the two products of the frame
rule are exact integers (up to 2**53), so the one division decides alone
whether a frame falls exactly on a half pip.

The result is a signed 32-bit pip, the range that ``velmora.sample`` takes;
a time that maps outside it raises OverflowError rather than wrapping.
"""

import math
import operator
from typing import SupportsFloat, SupportsIndex, Union

PIPS_PER_BEAT = 64
PIP_MIN = -(2**31)
PIP_MAX = 2**31 - 1

_Real = Union[SupportsFloat, SupportsIndex]

__all__ = [
    "PIPS_PER_BEAT",
    "PIP_MIN",
    "PIP_MAX",
    "round_half_away",
    "pips_from_seconds",
    "seconds_from_pips",
    "pips_for_frame",
    "pips_per_second",
]


def round_half_away(value: float) -> int:
    """The integer nearest to `value`, a half rounding away from zero (C++ std::round).

    Raises ValueError for NaN or an infinity.
    """
    v = float(value)
    if not math.isfinite(v):
        raise ValueError(f"cannot round {v!r} to a pip")
    a = abs(v)
    whole = math.floor(a)
    # a - whole is exact for every finite double, so halves are seen exactly.
    n = whole + 1 if a - whole >= 0.5 else whole
    return -n if v < 0 else n


def _positive(name: str, value: _Real) -> float:
    v = float(value)
    if not (math.isfinite(v) and v > 0.0):
        raise ValueError(f"{name} must be finite and positive, not {v!r}")
    return v


def _finite(name: str, value: _Real) -> float:
    v = float(value)
    if not math.isfinite(v):
        raise ValueError(f"{name} must be finite, not {v!r}")
    return v


def _pip(value: float) -> int:
    p = round_half_away(value)
    if not PIP_MIN <= p <= PIP_MAX:
        raise OverflowError(f"{p} pips lie outside the signed 32-bit pip range")
    return p


def pips_per_second(bpm: _Real) -> float:
    """How many pips pass in one second at `bpm` beats per minute: bpm * 64 / 60."""
    return _positive("bpm", bpm) * PIPS_PER_BEAT / 60.0


def pips_from_seconds(seconds: _Real, bpm: _Real) -> int:
    """The pip at `seconds` after beat zero at `bpm`: round_half_away(seconds * bpm * 64 / 60).

    Negative times give negative pips. Raises ValueError for a non-finite time or a bpm that is
    not finite and positive, and OverflowError when the pip is outside the 32-bit range.
    """
    s = _finite("seconds", seconds)
    b = _positive("bpm", bpm)
    return _pip(s * b * PIPS_PER_BEAT / 60.0)


def seconds_from_pips(pips: SupportsIndex, bpm: _Real) -> float:
    """The time in seconds of `pips` at `bpm`: pips * 60 / (bpm * 64), the inverse of pips_from_seconds."""
    b = _positive("bpm", bpm)
    return operator.index(pips) * 60.0 / (b * PIPS_PER_BEAT)


def pips_for_frame(frame: SupportsIndex, fps: _Real, bpm: _Real) -> int:
    """The pip shown at frame `frame` (frame 0 at beat zero) at `fps` frames per second and `bpm`.

    round_half_away(frame * bpm * 64 / (60 * fps)); negative frames give negative pips.
    """
    n = operator.index(frame)
    f = _positive("fps", fps)
    b = _positive("bpm", bpm)
    return _pip(n * b * PIPS_PER_BEAT / (60.0 * f))
