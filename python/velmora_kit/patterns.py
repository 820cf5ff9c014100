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

Because nothing depends on fixed positions, the rule holds for whatever the
catalogue holds at run time. Entries of a PatternLibrary's own patterns (after
the built-ins) are collection ``library``, family ``library``.
"""

from dataclasses import dataclass
from functools import lru_cache
from typing import FrozenSet, Iterable, List, Optional, Sequence, Tuple, Union

import velmora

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
INITIAL_SIZE = 28

COLLECTIONS = ("procedural", "initial", "expansion", "atlas", "continuum", "club", "dancefloor")
FAMILIES = (("motion", "drum") + EARLY_FAMILIES + ATLAS_FAMILIES + CONTINUUM_FAMILIES + (BEAT_FAMILY,))
LIBRARY = "library"
UNKNOWN = "unknown"

# Prefixes longest first, so that e.g. orbit_harmonic_ is tried before any shorter one.
_PREFIXES = sorted(((f + "_", f) for f in EARLY_FAMILIES + ATLAS_FAMILIES + CONTINUUM_FAMILIES + (BEAT_FAMILY,)),
                   key=lambda p: -len(p[0]))

__all__ = [
    "PatternInfo", "COLLECTIONS", "FAMILIES", "classify", "patterns", "find", "lookup",
]


@dataclass(frozen=True)
class PatternInfo:
    """One catalogue entry with its collection and family."""

    index: int
    """Position in the catalogue (0 is bounce)."""
    name: str
    description: str
    period_pips: int
    dimensions: int
    collection: str
    family: str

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
    for motion in CLUB_MOTIONS + DANCEFLOOR_MOTIONS:
        if name.endswith("_" + motion):
            return motion
    return ""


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
        PatternInfo(i, e["name"], e["description"], e["period_pips"], e["dimensions"], c, f)
        for i, (e, (c, f)) in enumerate(zip(entries, kinds))
    )


def patterns(library: Optional[velmora.PatternLibrary] = None) -> List[PatternInfo]:
    """Every built-in pattern (and, with `library`, the library's own after them) in catalogue order."""
    builtins = _builtins()
    out = list(builtins)
    if library is not None:
        for i, e in enumerate(library.catalogue()[len(builtins):], start=len(builtins)):
            out.append(PatternInfo(i, e["name"], e["description"], e["period_pips"], e["dimensions"],
                                   LIBRARY, LIBRARY))
    return out


def lookup(name: str, library: Optional[velmora.PatternLibrary] = None) -> PatternInfo:
    """The entry named `name`; KeyError when there is none."""
    for p in patterns(library):
        if p.name == name:
            return p
    raise KeyError(name)


_Choice = Union[None, str, Iterable[str]]
_Number = Union[None, int, Iterable[int]]


def _choices(what: str, value: _Choice, known: Sequence[str]) -> Optional[FrozenSet[str]]:
    if value is None:
        return None
    chosen = frozenset([value] if isinstance(value, str) else value)
    unknown = sorted(chosen.difference(known))
    if unknown:
        raise ValueError(f"unknown {what} {', '.join(unknown)}; known: {', '.join(known)}")
    return chosen


def _numbers(value: _Number) -> Optional[FrozenSet[int]]:
    if value is None:
        return None
    return frozenset([value] if isinstance(value, int) else value)


def words_of(words: Union[str, Iterable[str]]) -> List[str]:
    """The lower-cased search words: a string is split at white space."""
    items = words.split() if isinstance(words, str) else [w for part in words for w in part.split()]
    return [w.lower() for w in items]


def matches(info: PatternInfo, words: Sequence[str]) -> bool:
    """True when every (lower-case) word occurs in the entry's name or description, ignoring case."""
    text = (info.name + " " + info.description).lower()
    return all(w in text for w in words)


def find(
    words: Union[str, Iterable[str]] = "",
    *,
    collection: _Choice = None,
    family: _Choice = None,
    dimensions: _Number = None,
    period_pips: _Number = None,
    library: Optional[velmora.PatternLibrary] = None,
) -> List[PatternInfo]:
    """The entries that meet every given condition, in catalogue order.

    - words: every word must occur in the name or the description, ignoring case
      (a string is split at white space; "" matches everything);
    - collection, family: one name or several (any of them); an unknown name raises ValueError;
    - dimensions, period_pips: one number or several (any of them).
    """
    known_collections = COLLECTIONS + ((LIBRARY,) if library is not None else ())
    known_families = FAMILIES + ((LIBRARY,) if library is not None else ())
    cs = _choices("collection", collection, known_collections)
    fs = _choices("family", family, known_families)
    ds = _numbers(dimensions)
    ps = _numbers(period_pips)
    ws = words_of(words)
    return [
        p for p in patterns(library)
        if (cs is None or p.collection in cs)
        and (fs is None or p.family in fs)
        and (ds is None or p.dimensions in ds)
        and (ps is None or p.period_pips in ps)
        and matches(p, ws)
    ]
