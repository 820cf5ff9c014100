"""Reading a pattern between its rows: ``sample_at`` at fractional pips.

``sample_at(pattern, pips, smooth=False, library=None)`` reads any pattern at real-valued
pips: a built-in name, a ``velmora.SampledPattern``, a name that ``library`` answers, or a
``velmora.SampledRecording``. One pip (a float or an int) gives a tuple ``(x, y, z)`` (a
recording gives a list with one value per axis, like its own ``sample``); a one-dimensional
array of pips gives a float64 array of shape (n, 3) (for a recording, (n, axes)).

At a whole pip the answer is the pattern's own row, bit for bit: ``sample_at("helix", 5.0)``
is ``velmora.sample("helix", 5).as_tuple()``. Between rows i = floor(t) and i + 1 (the last row
of a loop is followed by its first), with f = t - i:

- ``smooth=True``: the fifteen procedural rudiments (bounce, sway, circle, figure_eight,
  step_touch, box_step, helix, clay_background and the seven drum rudiments) are their own rules
  evaluated at the fractional pip: the same expressions as the library's integer rudiments, with a
  real p (the eased segments and the stroke envelope's sin^2 bumps included). Every table (the
  other built-ins, a library's own names, a ``SampledPattern``, a recording) is read through a
  uniform Catmull-Rom cubic, per axis, through rows p0 = i - 1, p1 = i, p2 = i + 1, p3 = i + 2:
  ``0.5 * (2 p1 + (p2 - p0) f + (2 p0 - 5 p1 + 4 p2 - p3) f^2 + (3 p1 - p0 - 3 p2 + p3) f^3)``,
  limited to [-1, 1]; four equal rows give exactly their value, so a held stretch stays held.
  Through rows sampled from a smooth motion it follows that motion closely (on the built-in
  tables whose rows are band-limited, within 5e-5 of the band-limited curve through them); where
  the rows turn sharply it may pass a little beyond the two rows around (at most 0.007 on the
  built-in tables), as the motion between the rows itself does.
- ``smooth="monotone"``: a cubic Hermite curve through the rows, per axis, with Fritsch and
  Carlson's monotone tangents (0 where the rows turn or hold, otherwise the harmonic mean of the
  secants on either side), for every pattern, the procedural ones read through their rows too. Its
  first derivative is continuous, and on every stretch between two rows it runs monotonically from
  one row to the other: it never leaves the range of the two rows around, but it flattens the
  peaks of smooth motion between rows.
- ``smooth=False``: linear, ``y_i + f * (y_{i+1} - y_i)``, between the two rows around.

A recording answers from its first pip to its last (inclusive) and raises IndexError "Pip
outside non-looping recording" for anything else, followed by the pip (and its index in an
array) and the span. At its two ends the cubic takes the end row
itself as the missing neighbour (the row before the first is the first, the row after the last
is the last), and the monotone curve takes its end tangent from the end row's one secant. A
recording's rows are read through its own ``sample``, only those from the row before the smallest
pip asked to two after the largest.

Errors: a NaN pip raises ValueError; a pip outside the signed 32-bit range, infinities included,
OverflowError; booleans, text and arrays of anything but real numbers TypeError; an array of
more than one dimension ValueError; an unknown name ValueError "Unknown dance rudiment: <name>",
then the closest known names when some are close ("; did you mean bounce?");
a ``smooth`` other than True, False or "monotone" TypeError.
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
Smooth = Union[bool, str]
_RANGE = "pips must lie in the signed 32-bit range"

# The native reader's modes.
LINEAR, CUBIC, MONOTONE = 0, 1, 2


def mode_of(smooth: object) -> int:
    """The native mode of a ``smooth`` argument: False linear, True cubic, "monotone" monotone."""
    if smooth is True:
        return CUBIC
    if smooth is False:
        return LINEAR
    if isinstance(smooth, str) and smooth == "monotone":
        return MONOTONE
    raise TypeError(f'smooth must be True, False or "monotone", not {smooth!r}')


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


def kept_cycle(pattern: Pattern, library: Optional[velmora.PatternLibrary] = None) -> Any:
    """The rows to read `pattern` from: for a name the batch sampler's kept cycle itself (a
    read-only buffer whose ``rule`` names a procedural rudiment's rule, -1 for a table), for a
    SampledPattern its rows as a (period, 3) float64 array."""
    if isinstance(pattern, (str, bytes)):
        batch._check_library(library)
        return batch._cycle(pattern, library)
    if isinstance(pattern, velmora.SampledRecording):
        raise TypeError("a SampledRecording does not loop; sample_at reads it by its own span")
    if not isinstance(pattern, velmora.SampledPattern):
        raise TypeError("pattern must be a name or a velmora.SampledPattern, "
                        f"not {type(pattern).__name__}")
    return batch.sample_period(pattern, library=library)


def rule_of(cycle: Any) -> int:
    """The procedural rule a kept cycle names, -1 for rows alone."""
    rule: int = getattr(cycle, "rule", -1)
    return rule


def _recording(np: Any, rec: velmora.SampledRecording, pips: Any, smooth: int) -> Any:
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
def sample_at(pattern: Pattern, pips: PipValue, *, smooth: Smooth = ...,
              library: Optional[velmora.PatternLibrary] = ...) -> Tuple[float, float, float]: ...
@overload
def sample_at(pattern: velmora.SampledRecording, pips: PipValue, *, smooth: Smooth = ...,
              library: None = ...) -> List[float]: ...
@overload
def sample_at(pattern: Union[Pattern, velmora.SampledRecording], pips: "npt.ArrayLike", *, smooth: Smooth = ...,
              library: Optional[velmora.PatternLibrary] = ...) -> "FloatArray": ...


def sample_at(pattern: Any, pips: Any, *, smooth: Smooth = False,
              library: Optional[velmora.PatternLibrary] = None) -> Any:
    """`pattern` read at fractional `pips`: linearly, smoothly (``smooth=True``: a procedural
    rudiment by its own rule, a table by a Catmull-Rom cubic) or by a monotone cubic
    (``smooth="monotone"``).

    One pip gives an (x, y, z) tuple (a list of the axes for a SampledRecording), an array of
    pips an (n, 3) float64 array (n rows of the axes for a recording). At a whole pip the result
    is the pattern's own sample, bit for bit. See the module's documentation for the curves and
    the errors.
    """
    mode = mode_of(smooth)
    np = batch._numpy()
    if isinstance(pattern, velmora.SampledRecording):
        if library is not None:
            raise TypeError("library= is for pattern names, not SampledRecording objects")
        if _is_scalar(pips):
            row: List[float] = _recording(np, pattern, np.array([_scalar_pip(pips)]), mode)[0].tolist()
            return row
        return _recording(np, pattern, _pip_array(np, pips), mode)
    if _is_scalar(pips):
        t = _scalar_pip(pips)
        cycle = kept_cycle(pattern, library)
        value: Tuple[float, float, float] = _native.sample_cycle_one(cycle, t, mode, rule_of(cycle))
        return value
    p = _pip_array(np, pips)
    cycle = kept_cycle(pattern, library)
    out = np.empty((p.shape[0], 3), dtype=np.float64)
    _native.sample_cycle(cycle, p, out, mode, rule_of(cycle))
    return out
