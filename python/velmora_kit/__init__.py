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
"""

from ._version import __version__
from .patterns import COLLECTIONS, FAMILIES, PatternInfo, find, lookup, patterns
from .player import Change, Player
from .sampling import sample_at
from .timing import pips_for_frame, pips_from_seconds, round_half_away, seconds_from_pips

__all__ = [
    "__version__",
    "COLLECTIONS",
    "Change",
    "FAMILIES",
    "PatternInfo",
    "Player",
    "find",
    "lookup",
    "patterns",
    "pips_for_frame",
    "pips_from_seconds",
    "round_half_away",
    "sample_at",
    "seconds_from_pips",
]
