"""Finding patterns: every built-in with its collection and family, and a filter.

The collection and family of a built-in follow from its place in the catalogue
and its name:

- the first fifteen entries are the procedural patterns: collection
  ``procedural``, family ``motion`` (bounce to clay_background) or ``drum``
  (single_stroke_roll to five_stroke_roll);
- every other name starts with the prefix of its family (``lfo_``,
  ``orbit_harmonic_``, ``beat_`` ...); the longest known prefix decides;
- the families lfo, rhythm, rudiment, ease, akwf, groove and path make up the
  initial collection (its first 28 entries, in catalogue order) and the
  expansion collection (the rest);
- sixteen families make up atlas and twenty make up continuum;
- ``beat_<style>_<motion>`` patterns are club while they lead with the club
  motions (bounce, step, orbit, glide), and dancefloor from the first other
  motion on, as the registry lists club before dancefloor.

A ``beat_<style>_<motion>`` pattern also has its drum ``style`` (what lies
between ``beat_`` and the motion, e.g. ``four_floor``) and its ``motion`` (one
of the sixteen archetypes, e.g. ``bounce``); every other entry has None for
both.

Because nothing depends on fixed positions, the rule holds for whatever the
catalogue holds at run time. Entries of a PatternLibrary's own patterns (after
the built-ins) are collection ``library``, family ``library``.
"""

from __future__ import annotations

import math
import numbers
import operator
from functools import lru_cache

import velmora

# Type checkers alone read these names, so that importing this module loads no typing (nor difflib).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, FrozenSet, Iterable, List, Optional, Sequence, Tuple, Union

    _Choice = Union[None, str, Iterable[str]]
    _Number = Union[None, int, Iterable[int]]
    _Beats = Union[None, float, Iterable[float]]

PROCEDURAL_MOTION = (
    "bounce", "sway", "circle", "figure_eight", "step_touch", "box_step", "helix", "clay_background",
)
PROCEDURAL_DRUM = (
    "single_stroke_roll", "double_stroke_roll", "multiple_bounce_roll", "single_paradiddle", "flam",
    "drag", "five_stroke_roll",
)
EARLY_FAMILIES = ("lfo", "rhythm", "rudiment", "ease", "akwf", "groove", "path")
ATLAS_FAMILIES = (
    "wave", "env", "seq", "noise", "orbit_harmonic", "weave", "polar", "spiro", "space", "mech",
    "euclid", "poly", "meter", "swing", "stick_study", "gesture",
)
CONTINUUM_FAMILIES = (
    "ribbon", "contour", "silhouette", "spline", "tour", "scan", "reach", "surface", "braid",
    "arm_coupled", "dwell", "packet", "canon", "echo", "ladder", "necklace", "accent_walk", "triplet",
    "dialogue", "burst",
)
BEAT_FAMILY = "beat"
CLUB_MOTIONS = ("bounce", "step", "orbit", "glide")
DANCEFLOOR_MOTIONS = (
    "surge", "recoil", "flutter", "dive", "pendulum", "figure8", "box", "corkscrew", "spiral", "slalom",
    "spring", "ricochet",
)
BEAT_MOTIONS = CLUB_MOTIONS + DANCEFLOOR_MOTIONS
INITIAL_SIZE = 28

COLLECTIONS = ("procedural", "initial", "expansion", "atlas", "continuum", "club", "dancefloor")
FAMILIES = (("motion", "drum") + EARLY_FAMILIES + ATLAS_FAMILIES + CONTINUUM_FAMILIES + (BEAT_FAMILY,))
LIBRARY = "library"
UNKNOWN = "unknown"

# Prefixes longest first, so that e.g. orbit_harmonic_ is tried before any shorter one.
_PREFIXES = sorted(((f + "_", f) for f in EARLY_FAMILIES + ATLAS_FAMILIES + CONTINUUM_FAMILIES + (BEAT_FAMILY,)),
                   key=lambda p: -len(p[0]))

__all__ = [
    "PatternInfo", "COLLECTIONS", "FAMILIES", "BEAT_MOTIONS", "UnknownPatternError", "classify", "list_patterns",
    "find", "lookup", "styles", "did_you_mean",
]


_FIELDS = ("index", "name", "description", "period_pips", "dimensions", "collection", "family", "style", "motion")


class PatternInfo:
    """One catalogue entry with its collection and family (immutable, compared and hashed by value).

    - index: position in the catalogue (0 is bounce);
    - name, description, period_pips, dimensions: as the catalogue lists them;
    - collection, family: see the module's documentation;
    - style: the drum style of a ``beat_<style>_<motion>`` pattern (``four_floor`` ...), otherwise None;
    - motion: the motion archetype of a ``beat_<style>_<motion>`` pattern (``bounce`` ...), otherwise None.
    """

    __slots__ = _FIELDS
    __match_args__ = _FIELDS
    index: int
    name: str
    description: str
    period_pips: int
    dimensions: int
    collection: str
    family: str
    style: Optional[str]
    motion: Optional[str]

    def __init__(self, index: int, name: str, description: str, period_pips: int, dimensions: int,
                 collection: str, family: str, style: Optional[str] = None, motion: Optional[str] = None) -> None:
        for field, value in zip(_FIELDS, (index, name, description, period_pips, dimensions, collection, family,
                                          style, motion)):
            object.__setattr__(self, field, value)

    def _values(self) -> Tuple[Any, ...]:
        return tuple(getattr(self, f) for f in _FIELDS)

    def __setattr__(self, field: str, value: Any) -> None:
        raise AttributeError(f"cannot assign to field {field!r}: a PatternInfo is immutable")

    def __delattr__(self, field: str) -> None:
        raise AttributeError(f"cannot delete field {field!r}: a PatternInfo is immutable")

    def __repr__(self) -> str:
        return "PatternInfo(" + ", ".join(f"{f}={getattr(self, f)!r}" for f in _FIELDS) + ")"

    def __eq__(self, other: object) -> bool:
        if other.__class__ is not self.__class__:
            return NotImplemented
        return self._values() == other._values()

    def __hash__(self) -> int:
        return hash(self._values())

    def __reduce__(self) -> Tuple[Any, ...]:
        return (PatternInfo, self._values())

    @property
    def period_beats(self) -> float:
        """The period in beats (period_pips / 64)."""
        return self.period_pips / velmora.PIPS_PER_BEAT


def family_of(name: str) -> str:
    """The family of a tabulated built-in name by its prefix, or "unknown"."""
    if name in PROCEDURAL_MOTION:
        return "motion"
    if name in PROCEDURAL_DRUM:
        return "drum"
    for prefix, family in _PREFIXES:
        if name.startswith(prefix):
            return family
    return UNKNOWN


def _beat_motion(name: str) -> str:
    for motion in BEAT_MOTIONS:
        if name.endswith("_" + motion):
            return motion
    return ""


def beat_parts(name: str) -> Tuple[Optional[str], Optional[str]]:
    """(style, motion) of a ``beat_<style>_<motion>`` name, or (None, None) for any other name."""
    if not name.startswith(BEAT_FAMILY + "_"):
        return None, None
    motion = _beat_motion(name)
    style = name[len(BEAT_FAMILY) + 1:len(name) - len(motion) - 1] if motion else ""
    if not style:
        return None, None
    return style, motion


def classify(names: Sequence[str]) -> List[Tuple[str, str]]:
    """(collection, family) for each built-in name, in catalogue order."""
    out: List[Tuple[str, str]] = []
    early = 0
    club_run = True
    for index, name in enumerate(names):
        family = family_of(name)
        if index < 15 and family in ("motion", "drum"):
            collection = "procedural"
        elif family in EARLY_FAMILIES:
            collection = "initial" if early < INITIAL_SIZE else "expansion"
            early += 1
        elif family in ATLAS_FAMILIES:
            collection = "atlas"
        elif family in CONTINUUM_FAMILIES:
            collection = "continuum"
        elif family == BEAT_FAMILY:
            if club_run and _beat_motion(name) not in CLUB_MOTIONS:
                club_run = False
            collection = "club" if club_run else "dancefloor"
        else:
            collection = UNKNOWN
        out.append((collection, family))
    return out


@lru_cache(maxsize=1)
def _builtins() -> Tuple[PatternInfo, ...]:
    entries = velmora.catalogue()
    kinds = classify([e["name"] for e in entries])
    return tuple(
        PatternInfo(i, e["name"], e["description"], e["period_pips"], e["dimensions"], c, f,
                    *(beat_parts(e["name"]) if f == BEAT_FAMILY else (None, None)))
        for i, (e, (c, f)) in enumerate(zip(entries, kinds))
    )


@lru_cache(maxsize=1)
def _builtin_styles() -> Tuple[str, ...]:
    return tuple(sorted({p.style for p in _builtins() if p.style is not None}))


def styles() -> List[str]:
    """The drum styles of the built-in ``beat_<style>_<motion>`` patterns, sorted."""
    return list(_builtin_styles())


def _library(library: Any) -> Optional[velmora.PatternLibrary]:
    if library is not None and not isinstance(library, velmora.PatternLibrary):
        raise TypeError(f"library must be a velmora.PatternLibrary or None, not {type(library).__name__}")
    return library


def list_patterns(library: Optional[velmora.PatternLibrary] = None) -> List[PatternInfo]:
    """Every built-in pattern (and, with `library`, the library's own after them) in catalogue order."""
    _library(library)
    builtins = _builtins()
    out = list(builtins)
    if library is not None:
        for i, e in enumerate(library.catalogue()[len(builtins):], start=len(builtins)):
            out.append(PatternInfo(i, e["name"], e["description"], e["period_pips"], e["dimensions"],
                                   LIBRARY, LIBRARY))
    return out


# The former name of list_patterns, for code that imports it from this module.
patterns = list_patterns


def did_you_mean(names: Union[str, Sequence[str]], known: Sequence[str], n: int = 3) -> str:
    """"; did you mean a, b?" naming the known names closest to `names` (up to `n` each), or "" when none is close."""
    import difflib

    close = [m for u in ([names] if isinstance(names, str) else names)
             for m in difflib.get_close_matches(u, known, n=n, cutoff=0.6)]
    return f"; did you mean {', '.join(dict.fromkeys(close))}?" if close else ""


def pattern_hint(name: Union[str, bytes], library: Optional[velmora.PatternLibrary] = None) -> str:
    """The suggestion for a pattern name the module does not know: the closest names of the built-ins
    (and of `library`'s own), as ``did_you_mean`` words it."""
    text = name.decode("utf-8", "replace") if isinstance(name, bytes) else name
    source = library if isinstance(library, velmora.PatternLibrary) else velmora
    return did_you_mean(text[:200], [e["name"] for e in source.catalogue()])


class UnknownPatternError(KeyError):
    """No entry has the name looked up; the message names the closest names there are."""

    def __str__(self) -> str:
        return str(self.args[0]) if self.args else ""


def lookup(name: str, library: Optional[velmora.PatternLibrary] = None) -> PatternInfo:
    """The entry named `name`.

    Raises TypeError when `name` is not a string or `library` not a PatternLibrary, and
    UnknownPatternError (a KeyError) naming the closest names when no entry has the name.
    """
    if not isinstance(name, str):
        raise TypeError(f"name must be a str, not {type(name).__name__}")
    entries = list_patterns(_library(library))
    for p in entries:
        if p.name == name:
            return p
    raise UnknownPatternError(f"unknown pattern {name[:80]!r}{did_you_mean(name, [p.name for p in entries])}")


def _items(value: Any, single: Any) -> List[Any]:
    """`value` as a list: one value (of the `single` kinds, or anything not iterable), or an iterable's items."""
    if isinstance(value, single):
        return [value]
    try:
        return list(value)
    except TypeError:
        return [value]


def _choices(what: str, value: _Choice, known: Sequence[str]) -> Optional[FrozenSet[str]]:
    if value is None:
        return None
    items = _items(value, str)
    for v in items:
        if not isinstance(v, str):
            raise TypeError(f"{what} must be a str or an iterable of str, not {type(v).__name__}")
    chosen = frozenset(items)
    unknown = sorted(chosen.difference(known))
    if unknown:
        hint = did_you_mean(unknown, known, n=1)
        listing = f"; known: {', '.join(known)}" if len(known) <= 30 else ""
        raise ValueError(f"unknown {what} {', '.join(unknown)}{hint}{listing}")
    return chosen


def _is_bool(v: Any) -> bool:
    return isinstance(v, bool) or type(v).__name__ in ("bool_", "bool")


def _integer(what: str, v: Any) -> int:
    """`v` as an int when it is an integer of any integer type (numpy's too), never a bool."""
    if not _is_bool(v):
        try:
            return operator.index(v)
        except TypeError:
            pass
    raise TypeError(f"{what} must be an integer or integers, not {type(v).__name__}")


def _numbers(what: str, value: _Number, low: int, high: Optional[int]) -> Optional[FrozenSet[int]]:
    if value is None:
        return None
    out = set()
    for v in _items(value, ()):
        n = _integer(what, v)
        if n < low or (high is not None and n > high):
            bound = f"{low} to {high}" if high is not None else "a positive integer"
            raise ValueError(f"{what} must be {bound}, not {n}")
        out.add(n)
    return frozenset(out)


def _beats(value: _Beats) -> Optional[FrozenSet[float]]:
    if value is None:
        return None
    out = set()
    for v in _items(value, ()):
        if _is_bool(v) or not isinstance(v, numbers.Real):
            raise TypeError(f"period_beats must be a number or numbers, not {type(v).__name__}")
        b = float(v)
        if not (math.isfinite(b) and b > 0.0):
            raise ValueError(f"period_beats must be finite and positive, not {b!r}")
        out.add(b)
    return frozenset(out)


def words_of(words: Union[str, Iterable[str]]) -> List[str]:
    """The lower-cased search words: a string is split at white space."""
    items = _items(words, str)
    for part in items:
        if not isinstance(part, str):
            raise TypeError(f"words must be a str or an iterable of str, not {type(part).__name__}")
    return [w.lower() for part in items for w in part.split()]


def matches(info: PatternInfo, words: Sequence[str]) -> bool:
    """True when every (lower-case) word occurs in the entry's name or description, ignoring case."""
    text = (info.name + " " + info.description).lower()
    return all(w in text for w in words)


def find(
    words: Union[str, Iterable[str]] = "",
    *,
    collection: _Choice = None,
    family: _Choice = None,
    style: _Choice = None,
    motion: _Choice = None,
    dimensions: _Number = None,
    period_pips: _Number = None,
    period_beats: _Beats = None,
    library: Optional[velmora.PatternLibrary] = None,
) -> List[PatternInfo]:
    """The entries that meet every given condition, in catalogue order.

    - words: every word must occur in the name or the description, ignoring case
      (a string is split at white space; "" matches everything);
    - collection, family, style, motion: one name or several (any of them); an unknown name
      raises ValueError naming the closest known ones; style and motion select
      ``beat_<style>_<motion>`` patterns (``styles()`` and ``BEAT_MOTIONS`` list them);
    - dimensions (1 to 3), period_pips (positive): one integer of any integer type (numpy's too)
      or several; anything else raises TypeError, a value out of range ValueError;
    - period_beats: one positive number of beats or several (2.5 is 160 pips);
    - library: a velmora.PatternLibrary whose own patterns join the search, or None.
    """
    library = _library(library)
    known_collections = COLLECTIONS + ((LIBRARY,) if library is not None else ())
    known_families = FAMILIES + ((LIBRARY,) if library is not None else ())
    cs = _choices("collection", collection, known_collections)
    fs = _choices("family", family, known_families)
    ss = _choices("style", style, _builtin_styles())
    ms = _choices("motion", motion, BEAT_MOTIONS)
    ds = _numbers("dimensions", dimensions, 1, 3)
    ps = _numbers("period_pips", period_pips, 1, None)
    bs = _beats(period_beats)
    ws = words_of(words)
    return [
        p for p in list_patterns(library)
        if (cs is None or p.collection in cs)
        and (fs is None or p.family in fs)
        and (ss is None or p.style in ss)
        and (ms is None or p.motion in ms)
        and (ds is None or p.dimensions in ds)
        and (ps is None or p.period_pips in ps)
        and (bs is None or p.period_beats in bs)
        and matches(p, ws)
    ]
