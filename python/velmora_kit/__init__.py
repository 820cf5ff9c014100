"""A companion kit for velmora: clock time to pips, batch sampling, finding patterns, a gallery.

- ``velmora_kit.timing``: pips from seconds at a bpm and back, pips for frame n at a frame rate,
  rounding a half pip away from zero;
- ``velmora_kit.batch``: a whole period, or any array of pips, of a pattern as a numpy array of
  shape (n, 3), computed natively (numpy is the optional extra ``velmora[numpy]``);
- ``velmora_kit.sample_at``: a pattern read between its rows at fractional pips, linearly or
  along a smooth monotone curve;
- ``velmora_kit.Player``: patterns played against a clock for a render loop, changed now, on
  the next beat or bar, with a crossfade;
- ``velmora_kit.patterns``: every built-in with its collection and family, and ``find``;
- ``velmora_kit.gallery``: ``python -m velmora_kit.gallery gallery.html`` writes a static page
  showing every built-in.
- ``velmora_kit.TempoMap``: clock time to fractional pips and back through tempo changes, ramps and
  meters, from a bpm, a MIDI file (``velmora[midi]``), beat times or audio (``velmora[audio]``);
  it needs numpy and is imported on first use, so the rest of the kit works without it.
"""
from typing import TYPE_CHECKING, Any

from ._version import __version__
from .patterns import COLLECTIONS, FAMILIES, PatternInfo, find, lookup, patterns
from .player import Change, Player
from .sampling import sample_at
from .timing import pips_for_frame, pips_from_seconds, round_half_away, seconds_from_pips

if TYPE_CHECKING:
    from .tempo import Meter, TempoMap, TempoPoint

_TEMPO_NAMES = ("Meter", "TempoMap", "TempoPoint")


def __getattr__(name: str) -> Any:
    if name in _TEMPO_NAMES:
        try:
            from . import tempo
        except ImportError as e:
            if e.name != "numpy":
                raise
            raise ImportError(f'velmora_kit.{name} needs numpy: pip install "velmora[numpy]"', name="numpy") from e
        return getattr(tempo, name)
    raise AttributeError(f"module 'velmora_kit' has no attribute {name!r}")


__all__ = [
    "__version__",
    "COLLECTIONS",
    "Change",
    "FAMILIES",
    "Meter",
    "PatternInfo",
    "Player",
    "TempoMap",
    "TempoPoint",
    "find",
    "lookup",
    "patterns",
    "pips_for_frame",
    "pips_from_seconds",
    "round_half_away",
    "sample_at",
    "seconds_from_pips",
]
