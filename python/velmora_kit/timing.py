"""Converting clock time to pips and back.

A pip is 1/64 of a beat. Time is turned into pips by one rule, stated here and
kept everywhere in the kit:

    pips = round_half_away(seconds * bpm * 64 / 60)
    pips for frame n = round_half_away(n * bpm * 64 / (60 * fps))

evaluated left to right in doubles (the multiplication by 64 is exact), and
rounded to the nearest integer with a half rounding away from zero, as C++
``std::round`` does: 2.5 -> 3, -2.5 -> -3, 0.5 -> 1, -0.5 -> -1. Python's own
``round`` rounds halves to even (``round(2.5) == 2``) and is not used.

With ``exact=True`` the same expressions are returned unrounded, as float
pips, for reading a pattern between its rows (``velmora_kit.sample_at``).

With a whole frame number, bpm and frame rate the two products of the frame
rule are exact integers (up to 2**53), so the one division decides alone
whether a frame falls exactly on a half pip.

The result is a signed 32-bit pip, the range that ``velmora.sample`` takes;
a time that maps outside it (a product that overflows to infinity included)
raises OverflowError rather than wrapping. Times and frames may also be numpy
arrays (bpm and fps stay single numbers): the answer is then an array of the
same shape, int64 for whole pips and float64 for exact ones, computed by the
same expressions element by element, and one element out of range fails the
whole call. Booleans and text are refused with TypeError wherever a number is
expected; a time or tempo that is NaN or infinite raises ValueError.
"""

import math
import numbers
import operator
from typing import TYPE_CHECKING, Any, Literal, SupportsFloat, SupportsIndex, Union, overload

if TYPE_CHECKING:
    import numpy as np
    import numpy.typing as npt

    FloatArray = npt.NDArray[np.float64]
    IntArray = npt.NDArray[np.int64]
else:
    FloatArray = Any
    IntArray = Any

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

_RANGE = "pips outside the signed 32-bit pip range"


def _is_bool(value: object) -> bool:
    t = type(value)
    return isinstance(value, bool) or (t.__module__ == "numpy" and t.__name__ in ("bool_", "bool"))


def _refuse_non_number(name: str, value: object) -> None:
    if _is_bool(value) or isinstance(value, (str, bytes, bytearray)):
        raise TypeError(f"{name} must be a number, not {type(value).__name__}")


def _float(name: str, value: _Real) -> float:
    """`value` as a float: a real number, not a bool and not text."""
    if type(value) is float:
        return value
    _refuse_non_number(name, value)
    if isinstance(value, numbers.Integral) or (hasattr(value, "__index__") and not hasattr(value, "__float__")):
        try:
            return float(operator.index(value))
        except OverflowError:
            raise OverflowError(f"{name} is too large") from None
    try:
        return float(value)
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be a number, not {type(value).__name__}") from None


def _index(name: str, value: SupportsIndex) -> int:
    if _is_bool(value):
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}")
    return operator.index(value)


def _numpy() -> Any:
    import numpy
    return numpy


def _is_array(value: object) -> bool:
    """A list, a tuple or a numpy array (not a numpy scalar) of times, frames or pips."""
    if isinstance(value, (list, tuple)):
        return True
    return hasattr(value, "__array__") and hasattr(value, "ndim") and not isinstance(value, numbers.Number)


def _array(name: str, value: Any, whole: bool) -> Any:
    np = _numpy()
    if isinstance(value, np.ma.MaskedArray):
        raise TypeError(f"{name} must not be a masked array")
    a = np.asarray(value)
    kind = a.dtype.kind
    if kind == "b" or kind not in ("iu" if whole else "iuf"):
        raise TypeError(f"{name} must be an array of {'integers' if whole else 'real numbers'}, not {a.dtype}")
    return a.astype(np.float64)


def round_half_away(value: float) -> int:
    """The integer nearest to `value`, a half rounding away from zero (C++ std::round).

    Raises ValueError for NaN or an infinity.
    """
    v = _float("value", value)
    if not math.isfinite(v):
        raise ValueError(f"cannot round {v!r} to a pip")
    a = abs(v)
    whole = math.floor(a)
    # a - whole is exact for every finite double, so halves are seen exactly.
    n = whole + 1 if a - whole >= 0.5 else whole
    return -n if v < 0 else n


def _positive(name: str, value: _Real) -> float:
    v = _float(name, value)
    if not (math.isfinite(v) and v > 0.0):
        raise ValueError(f"{name} must be finite and positive, not {v!r}")
    return v


def _finite(name: str, value: _Real) -> float:
    v = _float(name, value)
    if not math.isfinite(v):
        raise ValueError(f"{name} must be finite, not {v!r}")
    return v


def _exact(value: float) -> float:
    # NaN cannot arise from finite inputs; an overflow shows as an infinity.
    if not PIP_MIN <= value <= PIP_MAX:
        raise OverflowError(_RANGE)
    return value


def _pip(value: float) -> int:
    if not math.isfinite(value):
        raise OverflowError(_RANGE)
    p = round_half_away(value)
    if not PIP_MIN <= p <= PIP_MAX:
        raise OverflowError(_RANGE)
    return p


def _exact_array(np: Any, values: Any) -> Any:
    if values.size and not (np.all(values >= PIP_MIN) and np.all(values <= PIP_MAX)):
        raise OverflowError(_RANGE)
    return values


def _round_array(np: Any, values: Any) -> Any:
    if values.size and not np.all(np.isfinite(values)):
        raise OverflowError(_RANGE)
    a = np.abs(values)
    whole = np.floor(a)
    n = whole + (a - whole >= 0.5)
    p = np.where(values < 0, -n, n)
    if p.size and not (np.all(p >= PIP_MIN) and np.all(p <= PIP_MAX)):
        raise OverflowError(_RANGE)
    return p.astype(np.int64)


def _finite_array(np: Any, name: str, values: Any) -> None:
    if values.size and not np.all(np.isfinite(values)):
        raise ValueError(f"{name} must be finite")


def pips_per_second(bpm: _Real) -> float:
    """How many pips pass in one second at `bpm` beats per minute: bpm * 64 / 60."""
    v = _positive("bpm", bpm) * PIPS_PER_BEAT / 60.0
    if math.isinf(v):
        raise OverflowError("bpm is too large")
    return v


@overload
def pips_from_seconds(seconds: _Real, bpm: _Real, *, exact: "Literal[False]" = ...) -> int: ...
@overload
def pips_from_seconds(seconds: _Real, bpm: _Real, *, exact: "Literal[True]") -> float: ...
@overload
def pips_from_seconds(seconds: "npt.ArrayLike", bpm: _Real, *, exact: "Literal[False]" = ...) -> "IntArray": ...
@overload
def pips_from_seconds(seconds: "npt.ArrayLike", bpm: _Real, *, exact: "Literal[True]") -> "FloatArray": ...


def pips_from_seconds(seconds: Any, bpm: _Real, *, exact: bool = False) -> Any:
    """The pip at `seconds` after beat zero at `bpm`: round_half_away(seconds * bpm * 64 / 60).

    With ``exact=True`` the unrounded float ``seconds * bpm * 64 / 60``. `seconds` may be a numpy
    array (or a list) of times: the answer is then an array of the same shape. Negative times give
    negative pips. Raises ValueError for a non-finite time or a bpm that is not finite and positive,
    OverflowError when the pip is outside the 32-bit range, and TypeError for text or booleans.
    """
    b = _positive("bpm", bpm)
    if _is_array(seconds):
        np = _numpy()
        s = _array("seconds", seconds, whole=False)
        _finite_array(np, "seconds", s)
        with np.errstate(over="ignore"):
            p = s * b * PIPS_PER_BEAT / 60.0
        return _exact_array(np, p) if exact else _round_array(np, p)
    v = _finite("seconds", seconds) * b * PIPS_PER_BEAT / 60.0
    return _exact(v) if exact else _pip(v)


@overload
def seconds_from_pips(pips: SupportsIndex, bpm: _Real) -> float: ...
@overload
def seconds_from_pips(pips: "npt.ArrayLike", bpm: _Real) -> "FloatArray": ...


def seconds_from_pips(pips: Any, bpm: _Real) -> Any:
    """The time in seconds of `pips` at `bpm`: pips * 60 / (bpm * 64), the inverse of pips_from_seconds.

    `pips` is a whole number, or an array of whole numbers (giving a float64 array).
    """
    b = _positive("bpm", bpm)
    if _is_array(pips):
        np = _numpy()
        with np.errstate(over="ignore"):
            s = _array("pips", pips, whole=True) * 60.0 / (b * PIPS_PER_BEAT)
        if s.size and not np.all(np.isfinite(s)):
            raise OverflowError("seconds overflow")
        return s
    v = _index("pips", pips) * 60.0 / (b * PIPS_PER_BEAT)
    if math.isinf(v):
        raise OverflowError("seconds overflow")
    return v


@overload
def pips_for_frame(frame: SupportsIndex, fps: _Real, bpm: _Real, *, exact: "Literal[False]" = ...) -> int: ...
@overload
def pips_for_frame(frame: SupportsIndex, fps: _Real, bpm: _Real, *, exact: "Literal[True]") -> float: ...
@overload
def pips_for_frame(frame: "npt.ArrayLike", fps: _Real, bpm: _Real, *,
                   exact: "Literal[False]" = ...) -> "IntArray": ...
@overload
def pips_for_frame(frame: "npt.ArrayLike", fps: _Real, bpm: _Real, *, exact: "Literal[True]") -> "FloatArray": ...


def pips_for_frame(frame: Any, fps: _Real, bpm: _Real, *, exact: bool = False) -> Any:
    """The pip shown at frame `frame` (frame 0 at beat zero) at `fps` frames per second and `bpm`.

    round_half_away(frame * bpm * 64 / (60 * fps)), or that value unrounded with ``exact=True``;
    negative frames give negative pips. Frames are whole numbers (a float raises TypeError), or an
    array of them.
    """
    f = _positive("fps", fps)
    b = _positive("bpm", bpm)
    if _is_array(frame):
        np = _numpy()
        n = _array("frame", frame, whole=True)
        with np.errstate(over="ignore"):
            p = n * b * PIPS_PER_BEAT / (60.0 * f)
        return _exact_array(np, p) if exact else _round_array(np, p)
    try:
        v = _index("frame", frame) * b * PIPS_PER_BEAT / (60.0 * f)
    except OverflowError:
        raise OverflowError(_RANGE) from None
    return _exact(v) if exact else _pip(v)
