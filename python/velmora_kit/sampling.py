"""Reading a pattern between its rows: ``sample_at`` at fractional pips.

``sample_at(pattern, pips, smooth=False, library=None)`` reads any pattern at real-valued
pips: a built-in name, a ``velmora.SampledPattern``, a name that ``library`` answers, or a
``velmora.SampledRecording``. One pip (a float or an int) gives a tuple ``(x, y, z)`` (a
recording gives a list with one value per axis, like its own ``sample``); a one-dimensional
array of pips gives a float64 array of shape (n, 3) (for a recording, (n, axes)).

At a whole pip the answer is the pattern's own row, bit for bit: ``sample_at("helix", 5.0)``
is ``velmora.sample("helix", 5).as_tuple()``. Between rows i = floor(t) and i + 1 (the last row
of a loop is followed by its first):

- linear (``smooth=False``): ``y_i + f * (y_{i+1} - y_i)`` with f = t - i;
- smooth (``smooth=True``): a cubic Hermite curve through the rows, per axis, with Fritsch and
  Carlson's monotone tangents (0 where the rows turn or hold, otherwise the harmonic mean of the
  secants on either side). Its first derivative is continuous, and on every stretch between two
  rows it runs monotonically from one row to the other: it never overshoots, a drum stroke's
  attack rises without ringing, and a held value stays held.

Either way a value lies between the two rows around it, so within [-1, 1]. A recording answers
from its first pip to its last (inclusive) and raises IndexError "Pip outside non-looping
recording" for anything else, followed by the pip (and its index in an array) and the span; at its two ends the smooth curve takes its end tangent from the
end row's one secant. A recording's rows are read through its own ``sample``, only those from
the row before the smallest pip asked to two after the largest.

Errors: a NaN pip raises ValueError; a pip outside the signed 32-bit range, infinities included,
OverflowError; booleans, text and arrays of anything but real numbers TypeError; an array of
more than one dimension ValueError; an unknown name ValueError "Unknown dance rudiment: <name>",
then the closest known names when some are close ("; did you mean bounce?").
numpy is needed (the optional extra ``velmora[numpy]``).
"""

import math
import numbers
import operator
from typing import TYPE_CHECKING, Any, List, Optional, Tuple, Union, overload

import velmora

from . import _native, batch

if TYPE_CHECKING:
    import numpy as np
    import numpy.typing as npt

    FloatArray = npt.NDArray[np.float64]
else:
    FloatArray = Any

__all__ = ["sample_at"]

Pattern = Union[str, bytes, velmora.SampledPattern]
PipValue = Union[float, int]
_RANGE = "pips must lie in the signed 32-bit range"


def _bool_like(value: object) -> bool:
    t = type(value)
    return isinstance(value, bool) or (t.__module__ == "numpy" and t.__name__ in ("bool_", "bool"))


def _is_scalar(pips: object) -> bool:
    return isinstance(pips, numbers.Number) or _bool_like(pips) or isinstance(pips, (str, bytes, bytearray)) or \
        not (isinstance(pips, (list, tuple)) or hasattr(pips, "__array__") or hasattr(pips, "__iter__"))


def _scalar_pip(pip: object) -> float:
    if type(pip) is float:
        v = pip
    elif _bool_like(pip) or isinstance(pip, (str, bytes, bytearray)):
        raise TypeError(f"a pip must be a real number, not {type(pip).__name__}")
    elif isinstance(pip, numbers.Integral):
        i = operator.index(pip)
        if not -(2**31) <= i <= 2**31 - 1:
            raise OverflowError(_RANGE)
        v = float(i)
    elif isinstance(pip, numbers.Real) or hasattr(pip, "__float__"):
        v = float(pip)
    else:
        raise TypeError(f"a pip must be a real number, not {type(pip).__name__}")
    if math.isnan(v):
        raise ValueError("pips must not be NaN")
    if not -(2**31) <= v <= 2**31 - 1:
        raise OverflowError(_RANGE)
    return v


def _pip_array(np: Any, pips: Any) -> Any:
    if not isinstance(pips, np.ndarray) and not isinstance(pips, (list, tuple)):
        pips = list(pips)
    a = batch._real_vector(pips, "pips")
    if a.dtype.kind in "iu" and a.size and (int(a.min()) < -(2**31) or int(a.max()) > 2**31 - 1):
        raise OverflowError(_RANGE)  # before any large integer is rounded into range
    return np.ascontiguousarray(a, dtype=np.float64)


def cycle_of(pattern: Pattern, library: Optional[velmora.PatternLibrary] = None) -> "FloatArray":
    """One period of rows of a built-in name, a library name or a SampledPattern, as (period, 3) float64."""
    if isinstance(pattern, velmora.SampledRecording):
        raise TypeError("a SampledRecording does not loop; sample_at reads it by its own span")
    if not isinstance(pattern, (str, bytes, velmora.SampledPattern)):
        raise TypeError("pattern must be a name or a velmora.SampledPattern, "
                        f"not {type(pattern).__name__}")
    if isinstance(pattern, velmora.SampledPattern):
        rows: "FloatArray" = batch.sample_period(pattern, library=library)
        return rows
    # A name reads the batch sampler's kept cycle itself (read-only), not a copy of it.
    batch._check_library(library)
    kept: "FloatArray" = batch._numpy().asarray(batch._cycle(pattern, library))
    return kept


def _recording(np: Any, rec: velmora.SampledRecording, pips: Any, smooth: bool) -> Any:
    first = rec.start_pip
    last = first + rec.sample_count - 1
    out = np.empty((pips.shape[0], len(rec.dimensions)), dtype=np.float64)
    if pips.shape[0] == 0:
        return out
    lo, hi = float(pips.min()), float(pips.max())
    if math.isnan(lo) or math.isnan(hi) or not (-(2**31) <= lo and hi <= 2**31 - 1) or lo < first or hi > last:
        # the native call reports the first bad pip with its own error
        try:
            _native.sample_span(np.zeros((1, out.shape[1])), first, first, first, pips, out, smooth)
        except IndexError as e:
            k = int(np.argmax((pips < first) | (pips > last)))
            where = f" (index {k})" if pips.shape[0] > 1 else ""
            raise IndexError(f"{e}: pip {float(pips[k])!r}{where} is outside {rec.name!r}, "
                             f"which spans pips {first} to {last}") from None
    a = max(first, math.floor(lo) - 1)
    b = min(last, math.floor(hi) + 2)
    block = np.array([rec.sample(p) for p in range(a, b + 1)], dtype=np.float64)
    _native.sample_span(block, a, first, last, pips, out, smooth)
    return out


@overload
def sample_at(pattern: Pattern, pips: PipValue, *, smooth: bool = ...,
              library: Optional[velmora.PatternLibrary] = ...) -> Tuple[float, float, float]: ...
@overload
def sample_at(pattern: velmora.SampledRecording, pips: PipValue, *, smooth: bool = ...,
              library: None = ...) -> List[float]: ...
@overload
def sample_at(pattern: Union[Pattern, velmora.SampledRecording], pips: "npt.ArrayLike", *, smooth: bool = ...,
              library: Optional[velmora.PatternLibrary] = ...) -> "FloatArray": ...


def sample_at(pattern: Any, pips: Any, *, smooth: bool = False,
              library: Optional[velmora.PatternLibrary] = None) -> Any:
    """`pattern` read at fractional `pips`, between its rows linearly or (``smooth=True``) smoothly.

    One pip gives an (x, y, z) tuple (a list of the axes for a SampledRecording), an array of
    pips an (n, 3) float64 array (n rows of the axes for a recording). At a whole pip the result
    is the pattern's own sample, bit for bit. See the module's documentation for the curves and
    the errors.
    """
    if not isinstance(smooth, bool):
        raise TypeError("smooth must be True or False")
    np = batch._numpy()
    if isinstance(pattern, velmora.SampledRecording):
        if library is not None:
            raise TypeError("library= is for pattern names, not SampledRecording objects")
        if _is_scalar(pips):
            row: List[float] = _recording(np, pattern, np.array([_scalar_pip(pips)]), smooth)[0].tolist()
            return row
        return _recording(np, pattern, _pip_array(np, pips), smooth)
    if _is_scalar(pips):
        t = _scalar_pip(pips)
        value: Tuple[float, float, float] = _native.sample_cycle_one(cycle_of(pattern, library), t, smooth)
        return value
    p = _pip_array(np, pips)
    cycle = cycle_of(pattern, library)
    out = np.empty((p.shape[0], 3), dtype=np.float64)
    _native.sample_cycle(cycle, p, out, smooth)
    return out
