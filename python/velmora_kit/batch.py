"""Batch sampling: many pips of one pattern into a numpy array in one native call.

``sample(pattern, pips)`` gives an array of shape (len(pips), 3), float64, whose
row k is exactly ``pattern.sample(pips[k]).as_tuple()`` (or
``velmora.sample(name, pips[k])`` for a built-in name, ``library.sample(name,
pips[k])`` with ``library=``); ``sample_period`` gives the rows of pips 0 to
period - 1. numpy is an optional extra (``pip install velmora[numpy]``); without
it these functions raise ModuleNotFoundError saying so, and the rest of the kit
works.

Pips are any iterable of integers (a list, a tuple, a range, a generator) or any
one-dimensional integer array (numpy of any integer dtype and byte order,
``array.array``, a memoryview). They are checked as they are read:

- an integer outside the signed 32-bit range raises OverflowError, however large
  (2**31 as well as 2**64 or 10**300), with a message naming its index, never
  its digits;
- booleans (``True``, ``numpy.True_``, an array of dtype bool) raise TypeError: they
  are not read as the pips 0 and 1; so do floats, even integral ones such as 2.0,
  and float arrays, empty ones included;
- a masked array raises TypeError: its masked pips would otherwise be read as if
  unmasked; give ``pips.compressed()`` or ``pips.filled(value)``;
- a nested sequence or a 2-D array raises ValueError, and so does a single int.

The module's own functions answer some of these differently, and the kit leaves
them as they are: ``velmora.sample(name, 2**31)`` raises the binding's generic
TypeError ("incompatible function arguments"), not OverflowError, and takes
``True`` as the pip 1. For type checkers, the module's stub types every pip as
``SupportsIndex`` (as ``sample`` here types its pips), so ``mypy --strict``
refuses a float pip; it lets ``True`` through, since ``bool`` is a subclass of
``int``, and it cannot see a pip beyond 32 bits.

A name is sampled once over its period and its cycle kept (built-ins and a
library's own names alike, up to 262144 rows of cycles per library and as many
for the built-ins, the oldest dropped first); every pip is then answered
natively from the cycle. A library's cycles are kept for that library object
only, while it lives. A ``SampledPattern`` is sampled natively pip by pip. An
unknown name raises ValueError with the module's own message, "Unknown dance
rudiment: " followed by the name (like the module's, it stops at a NUL byte in
the name: ``"bou\\0nce"`` gives "Unknown dance rudiment: bou"), then the closest
known names, if any are close ("; did you mean bounce?"). A library's
names are answered by its native ``sample``: a Python subclass that overrides
``sample`` is not consulted.

Very large requests: ``out=`` takes a C-contiguous, writable numpy array of
shape (n, 3) and dtype float64 or float32 and fills it (the pips are read
straight into it, no intermediate array, generators included; without ``out``
a generator's pips are gathered first, 4 bytes each); ``dtype=numpy.float32`` halves the
result, each value rounded to the nearest float32. So ``sample(name,
range(10**8), dtype=numpy.float32)`` needs no memory beyond its 1.2 GB result.
When an error is found part way through the pips, ``out`` may have been
partly written.
"""

import threading
import weakref
from typing import TYPE_CHECKING, Any, Dict, Hashable, Iterable, Optional, SupportsIndex, Tuple, Union

import velmora

from . import _native

if TYPE_CHECKING:
    import numpy as np
    import numpy.typing as npt

    FloatArray = npt.NDArray[np.floating[Any]]
else:
    FloatArray = Any

__all__ = ["sample", "sample_period", "period_of", "numpy_available"]

_MISSING = (
    "velmora_kit batch sampling needs numpy, which is not installed; "
    "install it with: pip install 'velmora[numpy]' (or pip install numpy)"
)

Pattern = Union[str, bytes, velmora.SampledPattern]

# Rows of cycles kept for the built-ins, and for each library's own names.
CACHE_ROWS = 262144

_np: Any = None


def _numpy() -> Any:
    global _np
    if _np is None:
        try:
            import numpy
        except ModuleNotFoundError as e:
            raise ModuleNotFoundError(_MISSING, name="numpy") from e
        _np = numpy
    return _np


def _real_vector(values: Any, name: str) -> Any:
    """`values` as a one-dimensional numpy array of integers or floats (an empty one as float64),
    refusing masked arrays, other dtypes and other shapes; no copy is made here."""
    np = _numpy()
    if isinstance(values, np.ma.MaskedArray):
        raise TypeError(f"{name} must not be a masked array")
    a = np.asarray(values)
    if a.size == 0:
        a = a.astype(np.float64)
    if a.dtype.kind not in "iuf":
        raise TypeError(f"{name} must be real numbers, not {a.dtype}")
    if a.ndim != 1:
        raise ValueError(f"{name} must be one-dimensional, not of shape {a.shape}")
    return a


def numpy_available() -> bool:
    """True when numpy can be imported (batch sampling works)."""
    try:
        _numpy()
    except ModuleNotFoundError:
        return False
    return True


class _Cycles:
    """Cycles by name, the oldest dropped first once they hold more than `budget` rows."""

    def __init__(self, budget: int) -> None:
        self.by_name: Dict[Hashable, Any] = {}
        self.rows = 0
        self.budget = budget
        self.lock = threading.Lock()

    def add(self, key: Hashable, cycle: Any) -> Any:
        with self.lock:
            kept = self.by_name.get(key)
            if kept is not None:
                return kept
            self.by_name[key] = cycle
            self.rows += cycle.period
            while self.rows > self.budget and len(self.by_name) > 1:
                oldest = next(iter(self.by_name))
                self.rows -= self.by_name.pop(oldest).period
        return cycle


_BUILTIN = _Cycles(CACHE_ROWS)
_builtin_cycles = _BUILTIN.by_name
_gather = _native.gather
_sample_pattern = _native.sample_pattern
_Pattern = velmora.SampledPattern

# Each library's cycles, by the library's id, beside a weak reference to that
# very library: an entry is used only while its reference still leads to the
# library asked about, and is dropped when the library goes, so a new library
# at a reused id never meets an old library's cycles.
_LIBRARIES: Dict[int, Tuple["weakref.ref[velmora.PatternLibrary]", _Cycles]] = {}


def _library_cycles(library: velmora.PatternLibrary) -> _Cycles:
    key = id(library)
    entry = _LIBRARIES.get(key)
    if entry is not None and entry[0]() is library:
        return entry[1]

    def forget(ref: "weakref.ref[velmora.PatternLibrary]", key: int = key) -> None:
        kept = _LIBRARIES.get(key)
        if kept is not None and kept[0] is ref:
            _LIBRARIES.pop(key, None)

    cycles = _Cycles(CACHE_ROWS)
    try:
        ref = weakref.ref(library, forget)
    except TypeError:   # a subclass without weak references: cycles for this call only
        return cycles
    _LIBRARIES[key] = (ref, cycles)
    return cycles


def _check_library(library: Any) -> None:
    if library is not None and not isinstance(library, velmora.PatternLibrary):
        raise TypeError(f"library must be a velmora.PatternLibrary, not {type(library).__name__}")


def _name(pattern: Any) -> Union[str, bytes]:
    """The name as a plain str or bytes, a key of the caches."""
    if type(pattern) is str or type(pattern) is bytes:
        return pattern
    if isinstance(pattern, str):
        return str.__str__(pattern)
    if isinstance(pattern, (bytes, bytearray)):
        return bytes(pattern)
    raise TypeError("pattern must be a pattern name (str) or a velmora.SampledPattern, "
                    f"not {type(pattern).__name__}")


def _text(name: Union[str, bytes]) -> Union[str, bytes]:
    """The name, refused with TypeError when it has no UTF-8 form (lone surrogates)."""
    if isinstance(name, str):
        try:
            name.encode("utf-8")
        except UnicodeEncodeError:
            raise TypeError(f"pattern name {name!r} cannot be encoded as UTF-8") from None
    return name


def _cycle(pattern: Any, library: Optional[velmora.PatternLibrary]) -> Any:
    name = _name(pattern)
    cycles = _library_cycles(library) if library is not None else None
    cycle = _builtin_cycles.get(name)
    if cycle is not None:
        return cycle
    if cycles is not None:
        cycle = cycles.by_name.get(name)
        if cycle is not None:
            return cycle
    name = _text(name)
    # A library keeps the meaning of every built-in name and only adds names,
    # so a built-in is answered from the built-ins with or without one.
    try:
        if library is None or cycles is None or _native.is_builtin(name):
            return _BUILTIN.add(name, _native.builtin_cycle(name))
        return cycles.add(name, _native.library_cycle(library, name))
    except ValueError as e:
        raise _with_hint(e, name, library) from None


def _with_hint(error: ValueError, name: Union[str, bytes], library: Optional[velmora.PatternLibrary]) -> ValueError:
    """The module's error for an unknown name, its message followed by the closest names there are."""
    if not str(error).startswith("Unknown dance rudiment"):
        return error
    from .patterns import pattern_hint

    return ValueError(f"{error}{pattern_hint(name, library)}")


_FLOAT32: Dict[Any, bool] = {}   # the usual ways of naming the two dtypes, once numpy is there


def _is_float32(np: Any, dtype: Any, out: Any) -> bool:
    if not _FLOAT32:
        for spelling, is32 in ((np.float32, True), (np.float64, False), ("float32", True), ("float64", False)):
            _FLOAT32[spelling] = _FLOAT32[np.dtype(spelling)] = is32
    if dtype is None:
        return isinstance(out, np.ndarray) and out.dtype == np.float32
    try:
        d = np.dtype(dtype)
    except TypeError:
        raise TypeError(f"dtype must be numpy.float64 or numpy.float32, not {dtype!r}") from None
    if d != np.float64 and d != np.float32:
        raise TypeError(f"dtype must be numpy.float64 or numpy.float32, not {d}")
    return bool(d == np.float32)


def period_of(pattern: Pattern, library: Optional[velmora.PatternLibrary] = None) -> int:
    """The period in pips of a built-in name, a library name or a caller pattern."""
    _check_library(library)
    if isinstance(pattern, velmora.SampledPattern):
        return pattern.period_pips
    name = _text(_name(pattern))
    try:
        if library is None:
            return _native.period(name)
        return _native.library_period(library, name)
    except ValueError as e:
        raise _with_hint(e, name, library) from None


def sample(pattern: Pattern, pips: Union[Iterable[SupportsIndex], "npt.NDArray[np.integer[Any]]"], *,
           library: Optional[velmora.PatternLibrary] = None, out: Optional["FloatArray"] = None,
           dtype: Any = None) -> "FloatArray":
    """Rows (x, y, z) of `pattern` at every pip of `pips`, as an array of shape (n, 3).

    `pattern` is a built-in name, a velmora.SampledPattern, or (with `library`, a
    velmora.PatternLibrary) any name the library answers. `pips` is an iterable of integers or a
    one-dimensional integer array, each within the signed 32-bit range. The result is float64, or
    float32 with dtype=numpy.float32; with `out` (a C-contiguous writable array of shape (n, 3),
    float64 or float32) it is `out`, filled.

    Raises ValueError "Unknown dance rudiment: <name>" (then "; did you mean ...?" when a known
    name is close) for an unknown name, OverflowError for a pip outside 32 bits, TypeError for
    booleans, floats, masked arrays and a `library` that is not a PatternLibrary; see the module's
    documentation for the rest.
    """
    # A name whose cycle is kept, and no out: straight to the native sampler.
    if type(pattern) is str and out is None:
        if library is None:
            cycle = _builtin_cycles.get(pattern)
        else:
            # Only a PatternLibrary that was asked about before has an entry.
            entry = _LIBRARIES.get(id(library))
            if entry is not None and entry[0]() is library:
                cycle = _builtin_cycles.get(pattern) or entry[1].by_name.get(pattern)
            else:
                cycle = None
        if cycle is not None:
            if dtype is None:
                return _gather(cycle, pips)  # type: ignore[no-any-return]
            try:
                float32 = _FLOAT32.get(dtype)
            except TypeError:   # an unhashable dtype: refused below
                float32 = None
            if float32 is not None:
                return _gather(cycle, pips, None, float32)  # type: ignore[no-any-return]
    elif library is None and out is None and dtype is None and _np is not None and type(pattern) is _Pattern:
        return _sample_pattern(pattern, pips)  # type: ignore[no-any-return]
    _check_library(library)
    np = _numpy()
    float32 = _is_float32(np, dtype, out)
    if out is not None and isinstance(out, np.ma.MaskedArray):
        raise TypeError("out must be a plain numpy array, not a masked array")
    if isinstance(pattern, velmora.SampledPattern):
        if library is not None:
            raise TypeError("library= is for pattern names, not SampledPattern objects")
        return _native.sample_pattern(pattern, pips, out, float32)  # type: ignore[no-any-return]
    return _native.gather(_cycle(pattern, library), pips, out, float32)  # type: ignore[no-any-return]


def sample_period(pattern: Pattern, *, library: Optional[velmora.PatternLibrary] = None) -> "FloatArray":
    """The rows of pips 0 to period - 1 of `pattern`, as a new float64 array of shape (period, 3).

    A name's rows come from the same kept cycle as `sample`'s, so a second call costs one copy.
    """
    _check_library(library)
    np = _numpy()
    if isinstance(pattern, velmora.SampledPattern):
        if library is not None:
            raise TypeError("library= is for pattern names, not SampledPattern objects")
        return np.array(_native.pattern_cycle(pattern), dtype=np.float64)  # type: ignore[no-any-return]
    return np.array(_cycle(pattern, library), dtype=np.float64)  # type: ignore[no-any-return]
