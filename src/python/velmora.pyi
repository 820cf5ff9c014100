"""Integer-pip rhythmic position functions"""

from collections.abc import Iterator, KeysView, Sequence, Set as AbstractSet, ValuesView
from typing import Final, SupportsFloat, SupportsIndex, TypedDict, TypeVar, Union

from typing_extensions import disjoint_base

_T = TypeVar("_T")

# What the module accepts where it takes a sequence: any sequence, and also
# generators, sets, dict views, map and zip objects (a dict itself is refused).
_Sequence = Union[Sequence[_T], Iterator[_T], AbstractSet[_T], KeysView[_T], ValuesView[_T]]
# Text is passed as its UTF-8 bytes; bytes and bytearray are passed as they are.
_Text = Union[str, bytes, bytearray]
# A converting pip: at run time an int, a bool or an object with __index__ or
# __int__, within the signed 32-bit range; a float is refused. The stub takes
# only what has __index__ (int, numpy's integers), so that mypy refuses a float
# pip, which has __int__ too (the binding's own signature reads
# SupportsInt | SupportsIndex); an object with __int__ alone passes at run time
# but not here. bool is a subclass of int, so mypy lets True through as a pip,
# as the module does (it is the pip 1). A pip beyond 32 bits passes mypy and
# raises the binding's generic TypeError at run time.
_Pip = SupportsIndex
# A strict pip: an int, a bool or an object with __index__, within the signed
# 32-bit range.
_StrictPip = SupportsIndex
_Double = Union[SupportsFloat, SupportsIndex]

PIPS_PER_BEAT: Final[int]
"""Pips in one beat: 64."""

# The binding library's metaclass of every class of the module.
class _pybind11_type(type): ...

# Every class of the module lays out its instances its own way: no class can
# derive from two of them, and an instance's __class__ cannot change to another.

class _CatalogueEntry(TypedDict):
    name: str
    description: str
    period_pips: int
    dimensions: int

@disjoint_base
class SampledRecording(metaclass=_pybind11_type):
    """A non-looping multi-axis recording, one row of floats per pip from `start_pip` on."""

    def __init__(
        self,
        name: _Text,
        dimensions: _Sequence[_Text],
        samples: _Sequence[_Sequence[_Double]],
        bpm: _Double,
        beat_zero_seconds: _Double = 0.0,
        start_pip: _Pip = 0,
    ) -> None:
        """Builds a recording named `name` with one axis per name in `dimensions` and one row per pip.

        Raises ValueError for an invalid identifier, a non-finite or non-positive bpm, an empty or
        oversized recording, a duplicate axis, a ragged row or a value outside [-1, 1].
        """
    @property
    def name(self) -> str:
        """The recording's name."""
    @property
    def dimensions(self) -> list[str]:
        """A new list of the axis names, in the order given."""
    @property
    def sample_count(self) -> int:
        """The number of rows."""
    @property
    def bpm(self) -> float:
        """The tempo in beats per minute."""
    @property
    def beat_zero_seconds(self) -> float:
        """The time of beat zero, in seconds."""
    @property
    def start_pip(self) -> int:
        """The pip of the first row."""
    def sample(self, pip: _StrictPip) -> list[float]:
        """The row at `pip` as a new list of floats, one per axis.

        Raises IndexError "Pip outside non-looping recording" outside
        [start_pip, start_pip + sample_count).
        """

@disjoint_base
class Offset3(metaclass=_pybind11_type):
    """An (x, y, z) offset, each within [-1, 1]; read-only, with identity equality.

    Instances are only returned by the module: the class has no constructor.
    """

    def __init__(self, *args: object, **kwargs: object) -> None:
        """Not callable: Offset3 has no constructor and raises TypeError."""

    @property
    def x(self) -> float:
        """The first axis."""
    @property
    def y(self) -> float:
        """The second axis."""
    @property
    def z(self) -> float:
        """The third axis."""
    def as_tuple(self) -> tuple[float, float, float]:
        """A new tuple (x, y, z); compare values through it."""

@disjoint_base
class SampledPattern(metaclass=_pybind11_type):
    """A caller-defined looping pattern: one (x, y, z) row per pip of its period."""

    def __init__(self, name: _Text, description: _Text, samples: _Sequence[Sequence[_Double]]) -> None:
        """Builds a pattern from an identifier, a free-text description and rows of exactly three numbers.

        Raises TypeError for a row that is not three numbers, and ValueError "Invalid pattern name",
        "A pattern requires 1..65535 samples (one per pip)" or
        "Pattern samples must be finite and within [-1, 1]".
        """
    @property
    def name(self) -> str:
        """The pattern's name."""
    @property
    def description(self) -> str:
        """The pattern's description."""
    @property
    def period_pips(self) -> int:
        """The number of rows, which is the period in pips."""
    def sample(self, pip_count: _StrictPip) -> Offset3:
        """The row at `pip_count` wrapped into the period (pip -1 is the last row)."""

@disjoint_base
class PatternLibrary(metaclass=_pybind11_type):
    """Caller patterns layered over the built-in catalogue; built-in names keep their meaning."""

    def __init__(self, patterns: _Sequence[SampledPattern] = []) -> None:
        """Builds a library from copies of `patterns`; exact copies of built-ins are dropped.

        Raises ValueError "Too many patterns", "Duplicate pattern name: <name>",
        "Pattern pack is too large" or "Cannot override default pattern: <name>".
        """
    def sample(self, name: _Text, pip_count: _StrictPip) -> Offset3:
        """The library's pattern `name` at `pip_count`, otherwise the built-in one.

        Raises ValueError "Unknown dance rudiment: <name>" when neither has the name.
        """
    def catalogue(self) -> list[_CatalogueEntry]:
        """A new list of the built-in entries followed by the library's own, as dicts."""

def sample(name: _Text, pip_count: _Pip) -> Offset3:
    """The built-in pattern `name` at `pip_count`.

    Raises ValueError "Unknown dance rudiment: <name>" for an unknown name.
    """

def catalogue() -> list[_CatalogueEntry]:
    """A new list of every built-in pattern as a dict: name, description, period_pips, dimensions."""

def bounce(pip: _Pip, /) -> Offset3:
    """One-beat vertical bounce (64 pips, x only)."""

def sway(pip: _Pip, /) -> Offset3:
    """Two-beat side-to-side sway (128 pips, x only)."""

def circle(pip: _Pip, /) -> Offset3:
    """One-beat circular orbit (64 pips, x and y)."""

def figure_eight(pip: _Pip, /) -> Offset3:
    """Two-beat figure eight (128 pips, x and y)."""

def step_touch(pip: _Pip, /) -> Offset3:
    """Two-beat side step with a small lift (128 pips, x and y)."""

def box_step(pip: _Pip, /) -> Offset3:
    """Four-beat softened square path (256 pips, x and y)."""

def helix(pip: _Pip, /) -> Offset3:
    """Four-beat double-turn helix (256 pips, x, y and z)."""

def clay_background(pip: _Pip, /) -> Offset3:
    """Clay/Stars four-beat accented background drift (256 pips, x and y)."""

def single_stroke_roll(pip: _Pip, /) -> Offset3:
    """Alternating R/L strokes with smooth attack and decay (64 pips, x and y)."""

def double_stroke_roll(pip: _Pip, /) -> Offset3:
    """RRLL strokes with a softer second motion (64 pips, x and y)."""

def multiple_bounce_roll(pip: _Pip, /) -> Offset3:
    """Decaying same-hand bounce clusters (64 pips, x and y)."""

def single_paradiddle(pip: _Pip, /) -> Offset3:
    """RLRR LRLL with accented lead strokes (128 pips, x and y)."""

def flam(pip: _Pip, /) -> Offset3:
    """Grace motion flowing into an opposite-hand primary motion (64 pips, x and y)."""

def drag(pip: _Pip, /) -> Offset3:
    """Two grace motions flowing into an opposite-hand primary motion (64 pips, x and y)."""

def five_stroke_roll(pip: _Pip, /) -> Offset3:
    """Two diddles resolving to an accented fifth motion (128 pips, x and y)."""
