"""Batch sampling: many pips of one pattern into a numpy array in one native call.

``sample(pattern, pips)`` gives an array of shape (len(pips), 3), float64, whose
row k is exactly ``pattern.sample(pips[k]).as_tuple()`` (or
``velmora.sample(name, pips[k])`` for a built-in name); ``sample_period`` gives
the rows of pips 0 to period - 1. numpy is an optional extra
(``pip install velmora[numpy]``); without it these functions raise
ModuleNotFoundError saying so, and the rest of the kit works.
"""

from typing import TYPE_CHECKING, Any, Iterable, Optional, Union

import velmora

from . import _native

if TYPE_CHECKING:
    import numpy as np
    import numpy.typing as npt

    FloatArray = npt.NDArray[np.float64]
else:
    FloatArray = Any

__all__ = ["sample", "sample_period", "period_of", "numpy_available"]

_MISSING = (
    "velmora_kit batch sampling needs numpy, which is not installed; "
    "install it with: pip install 'velmora[numpy]' (or pip install numpy)"
)

Pattern = Union[str, bytes, velmora.SampledPattern]


def _numpy() -> Any:
    try:
        import numpy
    except ModuleNotFoundError as e:
        raise ModuleNotFoundError(_MISSING, name="numpy") from e
    return numpy


def numpy_available() -> bool:
    """True when numpy can be imported (batch sampling works)."""
    try:
        _numpy()
    except ModuleNotFoundError:
        return False
    return True


def _pips(np: Any, pips: Any) -> Any:
    a = np.asarray(pips)
    if a.size == 0:
        a = a.astype(np.int32)
    if a.dtype == np.bool_:
        a = a.astype(np.int64)
    if a.dtype.kind not in "iu":
        raise TypeError(f"pips must be integers, not {a.dtype}")
    if a.ndim != 1:
        raise ValueError(f"pips must be one-dimensional, not of shape {a.shape}")
    if a.size and (int(a.min()) < -(2**31) or int(a.max()) > 2**31 - 1):
        raise OverflowError("pips must lie in the signed 32-bit range")
    return np.ascontiguousarray(a, dtype=np.int32)


def period_of(pattern: Pattern, library: Optional[velmora.PatternLibrary] = None) -> int:
    """The period in pips of a built-in name, a library name or a caller pattern."""
    if isinstance(pattern, velmora.SampledPattern):
        return pattern.period_pips
    name = pattern.decode() if isinstance(pattern, bytes) else pattern
    if library is not None:
        return int(_native.library_period(library, name))
    return int(_native.builtin_period(name))


def sample(pattern: Pattern, pips: Union[Iterable[int], "npt.ArrayLike"], *,
           library: Optional[velmora.PatternLibrary] = None) -> "FloatArray":
    """Rows (x, y, z) of `pattern` at every pip of `pips`, as a float64 array of shape (n, 3).

    `pattern` is a built-in name, a velmora.SampledPattern, or (with `library`) any name the
    library answers. `pips` is a one-dimensional sequence or array of integers within the signed
    32-bit range. An unknown name raises ValueError "Unknown dance rudiment: <name>", floats raise
    TypeError and out-of-range pips OverflowError, as velmora.sample refuses them.
    """
    np = _numpy()
    p = _pips(np, pips)
    out: "FloatArray" = np.empty((p.shape[0], 3), dtype=np.float64)
    if isinstance(pattern, velmora.SampledPattern):
        if library is not None:
            raise TypeError("library= is for pattern names, not SampledPattern objects")
        _native.sample_pattern(pattern, p, out)
    elif library is not None:
        _native.sample_library(library, pattern, p, out)
    else:
        _native.sample_builtin(pattern, p, out)
    return out


def sample_period(pattern: Pattern, *, library: Optional[velmora.PatternLibrary] = None) -> "FloatArray":
    """The rows of pips 0 to period - 1 of `pattern`, as a float64 array of shape (period, 3)."""
    np = _numpy()
    return sample(pattern, np.arange(period_of(pattern, library), dtype=np.int32), library=library)
