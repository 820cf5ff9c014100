"""Batch sampling: many pips of one pattern into a numpy array in one native call.

``sample(pattern, pips)`` gives an array of shape (len(pips), 3), float64, whose
row k is exactly ``pattern.sample(pips[k]).as_tuple()`` (or
``velmora.sample(name, pips[k])`` for a built-in name); ``sample_period`` gives
the rows of pips 0 to period - 1. numpy is an optional extra
(``pip install velmora[numpy]``); without it these functions raise
ModuleNotFoundError saying so, and the rest of the kit works.
"""

from functools import lru_cache
from typing import TYPE_CHECKING, Any, Callable, Dict, Iterable, Optional, Union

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


def _text(name: Union[str, bytes]) -> str:
    return name.decode() if isinstance(name, bytes) else name


@lru_cache(maxsize=1)
def _builtin_periods() -> Dict[str, int]:
    return {e["name"]: e["period_pips"] for e in velmora.catalogue()}


def _period_in(periods: Dict[str, int], name: Union[str, bytes], sample: Callable[[Any, int], Any]) -> int:
    period = periods.get(_text(name))
    if period is None:
        sample(name, 0)  # raises the library's own "Unknown dance rudiment: " error
        raise ValueError("Unknown dance rudiment: " + _text(name))
    return period


def _builtin(name: Union[str, bytes]) -> bool:
    # A library keeps the meaning of every built-in name and only adds names,
    # so a built-in is answered from the built-ins with or without one.
    return _text(name) in _builtin_periods()


def period_of(pattern: Pattern, library: Optional[velmora.PatternLibrary] = None) -> int:
    """The period in pips of a built-in name, a library name or a caller pattern."""
    if isinstance(pattern, velmora.SampledPattern):
        return pattern.period_pips
    if library is not None and not _builtin(pattern):
        periods = {e["name"]: e["period_pips"] for e in library.catalogue()}
        return _period_in(periods, pattern, library.sample)
    return _period_in(_builtin_periods(), pattern, velmora.sample)


def _cycle_of(np: Any, sample: Callable[[int], Any], period: int) -> Any:
    rows = np.array([sample(i).as_tuple() for i in range(period)], dtype=np.float64)
    rows.setflags(write=False)
    return rows


# The cycles of the built-ins most recently sampled: at most 1024 rows each.
@lru_cache(maxsize=64)
def _builtin_cycle(name: str) -> Any:
    period = _period_in(_builtin_periods(), name, velmora.sample)
    return _cycle_of(_numpy(), lambda i: velmora.sample(name, i), period)


def sample(pattern: Pattern, pips: Union[Iterable[int], "npt.ArrayLike"], *,
           library: Optional[velmora.PatternLibrary] = None) -> "FloatArray":
    """Rows (x, y, z) of `pattern` at every pip of `pips`, as a float64 array of shape (n, 3).

    `pattern` is a built-in name, a velmora.SampledPattern, or (with `library`) any name the
    library answers. `pips` is a one-dimensional sequence or array of integers within the signed
    32-bit range. An unknown name raises ValueError "Unknown dance rudiment: <name>", floats raise
    TypeError and out-of-range pips OverflowError, as velmora.sample refuses them.

    A built-in or library pattern is sampled once over its period through the module and every
    pip answered natively from that cycle; a caller pattern is sampled natively pip by pip.
    """
    np = _numpy()
    p = _pips(np, pips)
    out: "FloatArray" = np.empty((p.shape[0], 3), dtype=np.float64)
    if isinstance(pattern, velmora.SampledPattern):
        if library is not None:
            raise TypeError("library= is for pattern names, not SampledPattern objects")
        _native.sample_pattern(pattern, p, out)
    elif library is not None and not _builtin(pattern):
        period = period_of(pattern, library)
        if p.shape[0] < period:
            for k, pip in enumerate(p.tolist()):
                out[k] = library.sample(pattern, pip).as_tuple()
        else:
            _native.gather(_cycle_of(np, lambda i: library.sample(pattern, i), period), p, out)
    else:
        _native.gather(_builtin_cycle(_text(pattern)), p, out)
    return out


def sample_period(pattern: Pattern, *, library: Optional[velmora.PatternLibrary] = None) -> "FloatArray":
    """The rows of pips 0 to period - 1 of `pattern`, as a float64 array of shape (period, 3)."""
    np = _numpy()
    return sample(pattern, np.arange(period_of(pattern, library), dtype=np.int32), library=library)
