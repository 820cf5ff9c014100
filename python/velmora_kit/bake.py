"""Baking motion to files: every track's offset at every frame, as an array, CSV, JSON, glTF or a schedule.

    from velmora_kit import bake
    tracks = [bake.Track("helix", name="lamp", scale=0.5, base=(0, 2, 0)), "bounce"]
    values = bake.frames(tracks, tempo=128, fps=60, frames=range(0, 600))   # (600, 2, 3)
    bake.to_gltf("scene.glb", tracks, tempo=TempoMap.from_midi("song.mid"), fps=60, frames=range(600))
    bake.schedule("bounce", tempo=120, fps=24, frames=range(48), axis="x")  # "0:(-1.000000), 1:(...), ..."

Frame n is at clock time ``n / fps``. `tempo` is a bpm (a constant map of four beats a bar, beat 0
at time 0) or a tempo map such as ``velmora_kit.TempoMap`` (any object with ``pips``, ``seconds``,
``bar_beat`` and ``next_bar_pip``); every frame's time becomes fractional pips through it, and each
track's pattern is read there as the player reads it: ``sample_at(pattern, pips,
smooth=track.smooth)``. A track's value is ``offset * scale + base`` per axis. Tracks of the same
pattern (and library and curve) are read once, in one vectorised call over all frames.

Writers, each taking the tracks and the same keywords as `frames`:

- ``to_csv(path, tracks, ...)``: a header ``frame,seconds,bar,beat,<name>_x,<name>_y,<name>_z,...``
  and one row per frame; numbers are written in Python's shortest round-trip form, so reading
  them back gives the same doubles;
- ``to_json(path, tracks, ...)``: an object with ``fps``, ``tracks`` (name, pattern, scale, base,
  smooth of each), ``columns`` (the CSV header) and ``frames``, one flat object per frame keyed by
  those columns (``pandas.DataFrame(doc["frames"])`` is the CSV's table);
- ``to_gltf(path, tracks, ...)``: a glTF 2.0 scene, binary for ``.glb``, JSON with its buffer
  embedded for ``.gltf`` (see `velmora_kit.gltf`); needs pygltflib (``velmora[gltf]``);
- ``schedule(track, ..., axis)``: the keyframe string ``"0:(0.120000), 1:(0.150000), ..."`` of one
  axis, each value times `scale` plus `offset`, to six decimals.

Bad input raises before anything is computed or written: an unknown pattern (UnknownPatternError,
a KeyError naming the closest names), an fps that is not finite and positive, an empty or reversed
frame range, a scale or base that is not finite, two tracks of one name (ValueError), a path that
cannot be written (an OSError saying why). Files are written to a temporary file in the same folder
and renamed over the path: they appear whole or not at all.

Command line::

    python -m velmora_kit.bake --pattern helix --pattern bounce --midi song.mid --fps 60 \\
        --frames 0:600 --scale 0.5 --out scene.glb

writes the file the suffix of ``--out`` names (``.csv``, ``.json``, ``.glb``, ``.gltf``, or
``.txt`` for the schedule of one pattern along ``--axis``). ``--frames START:STOP`` is a range:
STOP is not included.
"""
from __future__ import annotations

import argparse
import csv
import io
import json
import math
import numbers
import os
import sys
from typing import TYPE_CHECKING, Any, Dict, List, NamedTuple, Optional, Sequence, Tuple, Union

import velmora

from . import files
from .batch import period_of
from .patterns import lookup
from .sampling import sample_at

if TYPE_CHECKING:
    import numpy as np
    import numpy.typing as npt

    FloatArray = npt.NDArray[np.float64]
else:
    FloatArray = Any

__all__ = ["Track", "Baked", "bake", "frames", "to_csv", "to_json", "to_gltf", "schedule", "main"]

AXES = ("x", "y", "z")
SUFFIXES = (".csv", ".json", ".glb", ".gltf", ".txt")


def _real(name: str, value: Any) -> float:
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    v = float(value)
    if not math.isfinite(v):
        raise ValueError(f"{name} must be finite, not {v!r}")
    return v


class Track:
    """One moving thing: a pattern read through the tempo, times `scale`, plus `base` (x, y, z).

    `name` (default the pattern's name) names the track's columns, its glTF node and its schedule;
    `smooth` reads between pips as ``sample_at(..., smooth=True)`` does (a procedural pattern by its
    own rule, a table along the Catmull-Rom cubic through its rows) or linearly (False); `library` is a
    velmora.PatternLibrary whose names the pattern may also be.
    """

    __slots__ = ("pattern", "name", "scale", "base", "smooth", "library")

    pattern: str
    name: str
    scale: float
    base: Tuple[float, float, float]
    smooth: bool
    library: Optional[velmora.PatternLibrary]

    def __init__(self, pattern: str, *, name: Optional[str] = None, scale: float = 1.0,
                 base: Sequence[float] = (0.0, 0.0, 0.0), smooth: bool = True,
                 library: Optional[velmora.PatternLibrary] = None) -> None:
        if not isinstance(pattern, str):
            raise TypeError(f"pattern must be a pattern name (str), not {type(pattern).__name__}")
        if library is not None and not isinstance(library, velmora.PatternLibrary):
            raise TypeError(f"library must be a velmora.PatternLibrary, not {type(library).__name__}")
        try:
            period_of(pattern, library)
        except (ValueError, TypeError):
            lookup(pattern, library)  # UnknownPatternError with the closest names
            raise
        if name is None:
            name = pattern
        if not isinstance(name, str) or not name:
            raise ValueError(f"a track's name must be a non-empty str, not {name!r}")
        if not isinstance(smooth, bool):
            raise TypeError(f"smooth must be True or False, not {smooth!r}")
        try:
            parts = tuple(base)
        except TypeError:
            raise TypeError(f"base must be three numbers (x, y, z), not {base!r}") from None
        if len(parts) != 3:
            raise ValueError(f"base must be three numbers (x, y, z), not {len(parts)}")
        b = tuple(_real(f"base {a}", v) for a, v in zip(AXES, parts))
        object.__setattr__(self, "pattern", pattern)
        object.__setattr__(self, "name", name)
        object.__setattr__(self, "scale", _real("scale", scale))
        object.__setattr__(self, "base", b)
        object.__setattr__(self, "smooth", smooth)
        object.__setattr__(self, "library", library)

    def __setattr__(self, key: str, value: Any) -> None:
        raise AttributeError("a Track cannot be changed; make a new one")

    def __repr__(self) -> str:
        return (f"Track({self.pattern!r}, name={self.name!r}, scale={self.scale!r}, base={self.base!r}, "
                f"smooth={self.smooth!r}{', library=...' if self.library is not None else ''})")

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Track):
            return NotImplemented
        return (self.pattern, self.name, self.scale, self.base, self.smooth) == \
            (other.pattern, other.name, other.scale, other.base, other.smooth) and self.library is other.library

    def __hash__(self) -> int:
        return hash((self.pattern, self.name, self.scale, self.base, self.smooth, id(self.library)))


TrackLike = Union[Track, str]
Tempo = Union[float, int, Any]


class Baked(NamedTuple):
    """A bake with what the writers need beside the values."""

    tracks: Tuple[Track, ...]
    frames: range
    fps: float
    tempo: Any
    """The tempo map the frames were read through."""
    seconds: FloatArray
    """(n,) clock time of each frame."""
    pips: FloatArray
    """(n,) fractional pips of each frame."""
    values: FloatArray
    """(n, tracks, 3) offsets."""


def _tracks(tracks: Union[TrackLike, Sequence[TrackLike]]) -> Tuple[Track, ...]:
    items: Sequence[Any] = [tracks] if isinstance(tracks, (str, Track)) else tracks
    try:
        given = list(items)
    except TypeError:
        raise TypeError(f"tracks must be a sequence of Track or pattern names, not {type(tracks).__name__}") from None
    out: List[Track] = []
    for t in given:
        if isinstance(t, Track):
            out.append(t)
        elif isinstance(t, str):
            out.append(Track(t))
        else:
            raise TypeError(f"a track must be a Track or a pattern name, not {type(t).__name__}")
    if not out:
        raise ValueError("there are no tracks to bake")
    seen: Dict[str, int] = {}
    for k, t in enumerate(out):
        if t.name in seen:
            raise ValueError(f"tracks {seen[t.name]} and {k} are both named {t.name!r}; give each its own name=")
        seen[t.name] = k
    return tuple(out)


def _tempo(tempo: Tempo) -> Any:
    if isinstance(tempo, bool):
        raise TypeError("tempo must be a bpm or a tempo map, not a bool")
    if isinstance(tempo, numbers.Real):
        bpm = float(tempo)
        if not (math.isfinite(bpm) and bpm > 0):
            raise ValueError(f"bpm must be finite and positive, not {bpm!r}")
        from .tempo import TempoMap
        return TempoMap.constant(bpm)
    for method in ("pips", "seconds", "bar_beat", "next_bar_pip"):
        if not callable(getattr(tempo, method, None)):
            raise TypeError(f"tempo must be a bpm or a tempo map with a {method}() method "
                            f"(such as velmora_kit.TempoMap), not {type(tempo).__name__}")
    return tempo


def _fps(fps: Any) -> float:
    if isinstance(fps, bool) or not isinstance(fps, numbers.Real):
        raise TypeError(f"fps must be a real number, not {type(fps).__name__}")
    v = float(fps)
    if not (math.isfinite(v) and v > 0):
        raise ValueError(f"fps must be finite and positive, not {v!r}")
    return v


def _frames(frames: Any) -> range:
    if not isinstance(frames, range):
        raise TypeError(f"frames must be a range of frame numbers, not {type(frames).__name__}")
    if frames.step < 0:
        raise ValueError(f"frames must run forward, not {frames!r}")
    if len(frames) == 0:
        raise ValueError(f"frames is an empty range: {frames!r}")
    return frames


def bake(tracks: Union[TrackLike, Sequence[TrackLike]], *, tempo: Tempo, fps: float, frames: range) -> Baked:
    """The bake of `tracks` with the frames' times, pips and the tempo map (see `frames`)."""
    ts = _tracks(tracks)
    rate = _fps(fps)
    r = _frames(frames)
    clock = _tempo(tempo)
    from .batch import _numpy
    np = _numpy()
    numbers_ = np.arange(r.start, r.stop, r.step, dtype=np.int64).astype(np.float64)
    seconds = numbers_ / rate
    pips = np.ascontiguousarray(clock.pips(seconds), dtype=np.float64)
    if pips.shape != seconds.shape:
        raise ValueError("the tempo map gave pips of another shape than the times")
    read: Dict[Tuple[str, int, bool], Any] = {}
    for t in ts:
        key = (t.pattern, id(t.library), t.smooth)
        if key not in read:
            read[key] = sample_at(t.pattern, pips, smooth=t.smooth, library=t.library)
    values = np.stack([read[(t.pattern, id(t.library), t.smooth)] for t in ts], axis=1)
    values *= np.array([t.scale for t in ts], dtype=np.float64)[None, :, None]
    values += np.array([t.base for t in ts], dtype=np.float64)[None, :, :]
    return Baked(ts, r, rate, clock, seconds, pips, values)


def frames(tracks: Union[TrackLike, Sequence[TrackLike]], *, tempo: Tempo, fps: float, frames: range) -> FloatArray:
    """Every track's value at every frame, as a float64 array of shape (frames, tracks, 3).

    Row i is frame ``frames[i]`` at clock time ``frames[i] / fps``; column k is ``tracks[k]``
    (a Track or a pattern name) read at that time's pips, times its scale, plus its base.
    """
    values: FloatArray = bake(tracks, tempo=tempo, fps=fps, frames=frames).values
    return values


# -- tables -------------------------------------------------------------------------------------

def columns(tracks: Sequence[Track]) -> List[str]:
    """The header of the CSV file and the keys of the JSON file's frames."""
    return ["frame", "seconds", "bar", "beat"] + [f"{t.name}_{a}" for t in tracks for a in AXES]


def _bar_beat(b: Baked) -> Tuple[List[int], List[float]]:
    bar, beat = b.tempo.bar_beat(b.seconds)
    return [int(x) for x in bar], [float(x) for x in beat]


def _rows(b: Baked) -> List[List[Any]]:
    bars, beats = _bar_beat(b)
    flat = b.values.reshape(len(b.frames), -1).tolist()
    secs = b.seconds.tolist()
    return [[n, s, bar, beat] + vals for n, s, bar, beat, vals in zip(b.frames, secs, bars, beats, flat)]


def csv_bytes(b: Baked) -> bytes:
    text = io.StringIO()
    w = csv.writer(text, lineterminator="\n")
    w.writerow(columns(b.tracks))
    w.writerows(_rows(b))
    return text.getvalue().encode("utf-8")


def json_bytes(b: Baked) -> bytes:
    cols = columns(b.tracks)
    doc = {
        "fps": b.fps,
        "tracks": [{"name": t.name, "pattern": t.pattern, "scale": t.scale, "base": list(t.base),
                    "smooth": t.smooth} for t in b.tracks],
        "columns": cols,
        "frames": [dict(zip(cols, row)) for row in _rows(b)],
    }
    return json.dumps(doc, allow_nan=False, separators=(",", ":")).encode("utf-8")


def _write(path: Any, build: Any, tracks: Any, tempo: Tempo, fps: float, frames: range) -> None:
    target = files.check_writable(path)
    data = build(bake(tracks, tempo=tempo, fps=fps, frames=frames))
    files.write_whole(target, data)


def to_csv(path: Union[str, "os.PathLike[str]"], tracks: Union[TrackLike, Sequence[TrackLike]], *,
           tempo: Tempo, fps: float, frames: range) -> None:
    """Write the bake as CSV: a header naming each track's columns, one row per frame."""
    _write(path, csv_bytes, tracks, tempo, fps, frames)


def to_json(path: Union[str, "os.PathLike[str]"], tracks: Union[TrackLike, Sequence[TrackLike]], *,
            tempo: Tempo, fps: float, frames: range) -> None:
    """Write the bake as JSON: the tracks, the columns, and one flat object per frame."""
    _write(path, json_bytes, tracks, tempo, fps, frames)


def to_gltf(path: Union[str, "os.PathLike[str]"], tracks: Union[TrackLike, Sequence[TrackLike]], *,
            tempo: Tempo, fps: float, frames: range) -> None:
    """Write the bake as a glTF 2.0 scene: ``.glb`` binary, ``.gltf`` JSON with an embedded buffer."""
    from . import gltf
    p = files.check_writable(path)
    suffix = os.path.splitext(p)[1].lower()
    if suffix not in (".glb", ".gltf"):
        raise ValueError(f"a glTF file's name must end in .glb or .gltf, not {suffix or 'nothing'!r}: {p}")
    gltf.require()
    b = bake(tracks, tempo=tempo, fps=fps, frames=frames)
    files.write_whole(p, gltf.encode(b, binary=suffix == ".glb"))


def _axis(axis: Any) -> int:
    if isinstance(axis, str) and axis.lower() in AXES:
        return AXES.index(axis.lower())
    if isinstance(axis, int) and not isinstance(axis, bool) and 0 <= axis <= 2:
        return axis
    raise ValueError(f"axis must be 'x', 'y' or 'z' (or 0, 1, 2), not {axis!r}")


def _six(v: float) -> str:
    s = f"{v:.6f}"
    return "0.000000" if s == "-0.000000" else s


def schedule(track: TrackLike, *, tempo: Tempo, fps: float, frames: range, axis: Union[str, int],
             scale: float = 1.0, offset: float = 0.0) -> str:
    """One axis of one track as a keyframe schedule: ``"0:(0.120000), 1:(0.150000), ..."``.

    Each frame number is followed by the track's value on `axis` ('x', 'y' or 'z'), times `scale`,
    plus `offset`, to six decimals (a value that rounds to zero is written without a sign).
    """
    a = _axis(axis)
    k = _real("scale", scale)
    o = _real("offset", offset)
    if not isinstance(track, (Track, str)):
        raise TypeError(f"a track must be a Track or a pattern name, not {type(track).__name__}")
    b = bake([track], tempo=tempo, fps=fps, frames=frames)
    vals = (b.values[:, 0, a] * k + o).tolist()
    return ", ".join(f"{n}:({_six(v)})" for n, v in zip(b.frames, vals))


# -- command line -------------------------------------------------------------------------------

def _frame_range(text: str) -> range:
    start, sep, stop = text.partition(":")
    try:
        if not sep:
            raise ValueError
        return range(int(start), int(stop))
    except ValueError:
        raise argparse.ArgumentTypeError(f"--frames must be START:STOP (whole numbers), not {text!r}") from None


def _number(text: str) -> float:
    try:
        return float(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a number: {text!r}") from None


def _parser() -> argparse.ArgumentParser:
    p = argparse.ArgumentParser(
        prog="python -m velmora_kit.bake",
        description="Bake velmora patterns, following a tempo, to CSV, JSON, glTF (.glb/.gltf) or a "
                    "keyframe schedule (.txt), chosen by the suffix of --out.")
    p.add_argument("--pattern", action="append", required=True, metavar="NAME",
                   help="a pattern to bake, one track each (repeatable)")
    src = p.add_mutually_exclusive_group(required=True)
    src.add_argument("--bpm", type=_number, help="a constant tempo, four beats a bar")
    src.add_argument("--midi", metavar="FILE", help="follow the tempo and meter of a MIDI file")
    src.add_argument("--audio", metavar="FILE", help="follow the beats tracked in an audio file")
    p.add_argument("--fps", type=_number, default=30.0, help="frames a second (default 30)")
    p.add_argument("--frames", type=_frame_range, required=True, metavar="START:STOP",
                   help="the frames to bake, START included, STOP not (--frames=-10:100 for a negative START)")
    p.add_argument("--scale", type=_number, default=1.0, help="every offset times this (default 1)")
    p.add_argument("--linear", action="store_true", help="read between pips linearly, not smoothly")
    p.add_argument("--axis", default="y", choices=AXES, help="the axis of a .txt schedule (default y)")
    p.add_argument("--out", required=True, metavar="FILE", help="the file to write")
    return p


def main(argv: Optional[Sequence[str]] = None) -> int:
    """The command line; returns the exit status (0, or 2 after printing the error)."""
    parser = _parser()
    args = parser.parse_args(argv)
    try:
        suffix = os.path.splitext(args.out)[1].lower()
        if suffix not in SUFFIXES:
            raise ValueError(f"--out must end in one of {', '.join(SUFFIXES)}, not {suffix or 'nothing'!r}")
        if suffix == ".txt" and len(args.pattern) != 1:
            raise ValueError("a .txt schedule holds one axis of one track: give one --pattern")
        tracks = [Track(name, scale=args.scale, smooth=not args.linear) for name in args.pattern]
        rate = _fps(args.fps)
        files.check_writable(args.out)
        if suffix in (".glb", ".gltf"):
            from . import gltf
            gltf.require()
        from .tempo import TempoMap
        tempo: Any
        if args.bpm is not None:
            tempo = _tempo(args.bpm)
        elif args.midi is not None:
            tempo = TempoMap.from_midi(args.midi)
        else:
            tempo = TempoMap.from_audio(args.audio)
        kw: Dict[str, Any] = {"tempo": tempo, "fps": rate, "frames": args.frames}
        if suffix == ".csv":
            to_csv(args.out, tracks, **kw)
        elif suffix == ".json":
            to_json(args.out, tracks, **kw)
        elif suffix == ".txt":
            files.write_whole(args.out, (schedule(tracks[0], axis=args.axis, **kw) + "\n").encode("utf-8"))
        else:
            to_gltf(args.out, tracks, **kw)
    except (ValueError, TypeError, KeyError, OSError, ImportError, OverflowError) as e:
        message = str(e) if not isinstance(e, OSError) or not e.filename else f"{e.strerror}: {e.filename}"
        parser.exit(2, f"{parser.prog}: error: {message}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
