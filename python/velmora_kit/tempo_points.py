"""What a tempo map is made of: `TempoPoint` and `Meter`, checked when made, and the number checks
the map's units share.

A `TempoPoint` is a tempo from a clock time on; a `Meter` is a number of beats a bar from a beat
on. Both are named tuples whose fields are checked as they are made: a time or beat that is not
finite, a tempo or bar length that is not finite and positive raises ValueError naming the field,
text where a number goes TypeError. The map (``velmora_kit.tempo``) takes them, or plain tuples of
the same fields, which it makes into them.
"""

from __future__ import annotations

import math
from typing import Any, NamedTuple, Tuple

import numpy as np
import numpy.typing as npt

from .timing import PIP_MAX, PIP_MIN

__all__ = ["TempoPoint", "Meter"]

FloatArray = npt.NDArray[np.float64]
IntArray = npt.NDArray[np.int64]


def number(name: str, value: Any) -> float:
    """`value` as a float; TypeError naming `name` for text, booleans and other non-numbers."""
    if isinstance(value, (str, bytes, bytearray, bool, np.bool_)):
        raise TypeError(f"{name} must be a number, not {value!r}")
    try:
        return float(value)
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be a number, not {value!r}") from None


def finite(name: str, value: Any) -> float:
    """`value` as a finite float; ValueError naming `name` otherwise."""
    v = number(name, value)
    if not math.isfinite(v):
        raise ValueError(f"{name} must be finite, not {v!r}")
    return v


def positive(name: str, value: Any) -> float:
    """`value` as a finite positive float; ValueError naming `name` otherwise."""
    v = number(name, value)
    if not (math.isfinite(v) and v > 0.0):
        raise ValueError(f"{name} must be finite and positive, not {v!r}")
    return v


def floats(value: Any, name: str) -> FloatArray:
    """`value` (a number or an array of numbers) as a float64 array, without a copy when it is one."""
    if type(value) is np.ndarray and value.dtype == np.float64:
        return value
    try:
        return np.asarray(value, dtype=np.float64)
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be a number or an array of numbers, not {value!r}"[:200]) from None


def finite_array(value: Any, name: str) -> Tuple[FloatArray, bool]:
    """`value` as a float64 array of finite values and whether it was a scalar."""
    arr = floats(value, name)
    scalar = np.ndim(value) == 0
    if not np.all(np.isfinite(arr)):
        if scalar:
            raise ValueError(f"{name} must be finite, not {float(arr)!r}")
        bad = int(np.flatnonzero(~np.isfinite(arr.ravel()))[0])
        raise ValueError(f"{name} must be finite; element {bad} is {float(arr.ravel()[bad])!r}")
    return arr, scalar


def round_half_away(a: FloatArray) -> IntArray:
    """Fractional pips rounded with a half away from zero; OverflowError outside the 32-bit range."""
    mag = np.abs(a)
    whole = np.floor(mag)
    n = np.where(mag - whole >= 0.5, whole + 1.0, whole)
    r = np.where(a < 0, -n, n)
    if r.size and (r.min() < PIP_MIN or r.max() > PIP_MAX):
        bad = r[(r < PIP_MIN) | (r > PIP_MAX)].ravel()[0]
        raise OverflowError(f"{int(bad)} pips lie outside the signed 32-bit pip range")
    return r.astype(np.int64)


class _TempoPointFields(NamedTuple):
    seconds: float
    bpm: float
    ramp: bool = False


class TempoPoint(_TempoPointFields):
    """A tempo from a clock time on: `bpm` at `seconds`; with `ramp` the tempo moves linearly over
    clock time from here to the next point's bpm, else it holds until the next point.

    `seconds` must be finite and `bpm` finite and positive (ValueError naming the field)."""

    __slots__ = ()

    def __new__(cls, seconds: float, bpm: float, ramp: bool = False) -> "TempoPoint":
        return super().__new__(cls, finite("seconds", seconds), positive("bpm", bpm), bool(ramp))


class _MeterFields(NamedTuple):
    beat: float
    beats_per_bar: float


class Meter(_MeterFields):
    """`beats_per_bar` beats a bar (fractional for meters such as 7/8: 3.5) from beat `beat` on.

    `beat` must be finite and `beats_per_bar` finite and positive (ValueError naming the field)."""

    __slots__ = ()

    def __new__(cls, beat: float, beats_per_bar: float) -> "Meter":
        return super().__new__(cls, finite("beat", beat), positive("beats_per_bar", beats_per_bar))
