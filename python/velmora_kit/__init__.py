"""A companion kit for velmora: clock time to pips, batch sampling, finding patterns, a gallery.

- ``velmora_kit.timing``: pips from seconds at a bpm and back, pips for frame n at a frame rate,
  rounding a half pip away from zero;
- ``velmora_kit.batch``: a whole period, or any array of pips, of a pattern as a numpy array of
  shape (n, 3), computed natively (numpy is the optional extra ``velmora[numpy]``);
- ``velmora_kit.sample_at``: a pattern read between its rows at fractional pips: the procedural
  rudiments by their own rules, tables along a Catmull-Rom cubic (or a monotone one, or linearly);
- ``velmora_kit.Player``: patterns played against a clock for a render loop, changed now, on
  the next beat or bar, with a crossfade;
- ``velmora_kit.patterns``: the module of every built-in with its collection and family
  (``list_patterns()``), ``find``, ``lookup``, ``styles()`` and ``BEAT_MOTIONS``;
- ``velmora_kit.gallery``: ``python -m velmora_kit.gallery gallery.html`` writes a static page
  showing every built-in.
- ``velmora_kit.TempoMap``: clock time to fractional pips and back through tempo changes, ramps and
  meters, from a bpm, a MIDI file (``velmora[midi]``), beat times or audio (``velmora[audio]``);
  it needs numpy, so the rest of the kit works without it;
- ``velmora_kit.bake``: tracks of patterns baked through a tempo at a frame rate to an array, CSV,
  JSON, glTF 2.0 (``velmora[gltf]``) or a keyframe schedule (``python -m velmora_kit.bake``);
- ``velmora_kit.osc``: live motion over OSC (``velmora[osc]``, ``python -m velmora_kit.osc``);
  ``velmora_kit.midiclock``: a MIDI clock followed as a player's clock.

Submodules and the names below are imported on first use (``velmora_kit.Player``,
``from velmora_kit import find``), so that ``import velmora_kit`` itself stays quick.
"""
from ._version import __version__

# The module of each public name, imported when the name is first asked for.
_HOMES = {
    "COLLECTIONS": "patterns",
    "FAMILIES": "patterns",
    "PatternInfo": "patterns",
    "find": "patterns",
    "list_patterns": "patterns",
    "lookup": "patterns",
    "Change": "player",
    "Player": "player",
    "sample_at": "sampling",
    "pips_for_frame": "timing",
    "pips_from_seconds": "timing",
    "round_half_away": "timing",
    "seconds_from_pips": "timing",
    "Meter": "tempo",
    "TempoMap": "tempo",
    "TempoPoint": "tempo",
}
_SUBMODULES = ("audio", "bake", "batch", "gallery", "midi", "midiclock", "osc", "patterns", "player", "sampling",
               "tempo", "timing")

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
    "list_patterns",
    "lookup",
    "pips_for_frame",
    "pips_from_seconds",
    "round_half_away",
    "sample_at",
    "seconds_from_pips",
]

TYPE_CHECKING = False
if TYPE_CHECKING:
    from . import audio, bake, batch, gallery, midi, midiclock, osc, patterns, player, sampling, tempo, timing
    from .patterns import COLLECTIONS, FAMILIES, PatternInfo, find, list_patterns, lookup
    from .player import Change, Player
    from .sampling import sample_at
    from .tempo import Meter, TempoMap, TempoPoint
    from .timing import pips_for_frame, pips_from_seconds, round_half_away, seconds_from_pips


def _load(module: str, asked: str) -> object:
    from importlib import import_module

    try:
        return import_module("." + module, __name__)
    except ImportError as e:
        if module != "tempo" or e.name != "numpy":
            raise
        raise ImportError(f'velmora_kit.{asked} needs numpy: pip install "velmora[numpy]"', name="numpy") from e


def __getattr__(name: str) -> object:
    home = _HOMES.get(name)
    if home is not None:
        value = getattr(_load(home, name), name)
        globals()[name] = value
        return value
    if name in _SUBMODULES:
        return _load(name, name)
    raise AttributeError(f"module 'velmora_kit' has no attribute {name!r}")


def __dir__() -> "list[str]":
    return sorted(set(globals()) | set(__all__) | set(_SUBMODULES))
