"""Reading the timing of a standard MIDI file: its tempo and time-signature events.

`read_timing` returns the ticks per beat and the set_tempo and time_signature events that make the
file's tempo map, in playback order; `velmora_kit.TempoMap.from_midi` builds a map from them. In a
format-1 file the first track is the conductor track: when it carries tempo events only its tempos
count, and when it carries time signatures only its meters count (tools such as abc2midi repeat
meter events in the accompaniment tracks, off the bar lines); a file whose first track carries
neither kind has them taken from every track. A time signature that does not fall on a bar line of
the meter in force (the file's first is kept wherever it falls) is dropped with a
`MidiTimingWarning`, as are events of the other tracks that the
conductor track overrides. The events are
parsed by mido (the optional extra ``velmora[midi]``), one track chunk at a time, after this module
has checked the file's chunk structure itself, so that a file that is not MIDI, is cut short,
declares more tracks than it holds, or counts time in SMPTE frames raises `MidiFileError`, naming
the file and the fault, rather than an error from inside the parser or a map read from a part of
the file.
"""

from __future__ import annotations

import importlib
import io
import os
import struct
import warnings
from fractions import Fraction
from types import ModuleType
from typing import IO, Any, List, NamedTuple, Tuple, Union

from ._caller import caller_level

__all__ = ["MidiFileError", "MidiTiming", "MidiTimingWarning", "read_timing"]

INSTALL_HINT = 'pip install "velmora[midi]"'


class MidiFileError(ValueError):
    """A file that cannot give a tempo map: `source` names the file, `problem` says what is wrong."""

    def __init__(self, source: str, problem: str) -> None:
        super().__init__(f"{source}: {problem}")
        self.source = source
        self.problem = problem


class MidiTimingWarning(UserWarning):
    """Tempo or meter events of a MIDI file left out of its tempo map, and why."""


class MidiTiming(NamedTuple):
    """The timing of a MIDI file: ticks per beat (quarter note), ``(tick, microseconds per beat)``
    for each set_tempo and ``(tick, numerator, denominator)`` for each time_signature of the map
    (see the module's account of which count), in the order playback meets them (by tick, then
    track, then place in the track)."""

    ticks_per_beat: int
    tempos: List[Tuple[int, int]]
    meters: List[Tuple[int, int, int]]


def _mido() -> ModuleType:
    try:
        return importlib.import_module("mido")
    except ImportError as e:
        raise ImportError(f"reading MIDI files needs mido, the optional extra: {INSTALL_HINT}",
                          name="mido") from e


def _read_source(path_or_file: Union[str, "os.PathLike[str]", IO[bytes]]) -> Tuple[str, bytes]:
    if isinstance(path_or_file, (str, os.PathLike)):
        name = os.fspath(path_or_file)
        with open(name, "rb") as f:
            return name, f.read()
    read = getattr(path_or_file, "read", None)
    if read is None:
        raise TypeError(f"expected a path or a binary file object, not {type(path_or_file).__name__}")
    name = str(getattr(path_or_file, "name", "<MIDI data>"))
    data = read()
    if not isinstance(data, (bytes, bytearray)):
        raise TypeError(f"{name}: the file object must be opened in binary mode")
    return name, bytes(data)


def _chunks(name: str, data: bytes) -> Tuple[int, int, List[bytes]]:
    """Checks the header and chunk lengths; returns (format, ticks per beat, MTrk chunks)."""
    if len(data) < 8 or data[:4] != b"MThd":
        raise MidiFileError(name, "not a MIDI file (it does not start with an MThd header chunk)")
    (hlen,) = struct.unpack(">L", data[4:8])
    if hlen < 6:
        raise MidiFileError(name, f"the MThd header chunk holds {hlen} bytes, fewer than the 6 it needs")
    if 8 + hlen > len(data):
        raise MidiFileError(name, "truncated inside the MThd header chunk")
    fmt, ntracks, division = struct.unpack(">HHH", data[8:14])
    if division & 0x8000:
        fps = 256 - (division >> 8)
        raise MidiFileError(name, f"uses SMPTE time division ({fps} frames a second, {division & 0xFF} "
                                  "ticks a frame), which has no beats; only ticks per beat are supported")
    if division == 0:
        raise MidiFileError(name, "declares 0 ticks per beat")
    if fmt == 2:
        raise MidiFileError(name, "is format 2 (independent sequences), which has no single tempo map")
    if fmt not in (0, 1):
        raise MidiFileError(name, f"declares the unknown format {fmt}")
    if ntracks == 0:
        raise MidiFileError(name, "declares no tracks")
    if fmt == 0 and ntracks != 1:
        raise MidiFileError(name, f"is format 0 but declares {ntracks} tracks")
    tracks: List[bytes] = []
    pos = 8 + hlen
    while pos < len(data):
        if pos + 8 > len(data):
            raise MidiFileError(name, f"truncated: {len(data) - pos} stray bytes at byte {pos} "
                                      "where a chunk header should be")
        kind = data[pos:pos + 4]
        (size,) = struct.unpack(">L", data[pos + 4:pos + 8])
        if pos + 8 + size > len(data):
            what = f"track {len(tracks)}" if kind == b"MTrk" else f"chunk {kind!r}"
            raise MidiFileError(name, f"truncated: {what} at byte {pos} declares {size} bytes but only "
                                      f"{len(data) - pos - 8} follow")
        if kind == b"MTrk":
            tracks.append(data[pos:pos + 8 + size])
        pos += 8 + size  # chunks of other kinds are skipped, as the standard asks
    if len(tracks) != ntracks:
        state = "truncated: " if len(tracks) < ntracks else ""
        raise MidiFileError(name, f"{state}the header declares {ntracks} track{'s' if ntracks != 1 else ''} "
                                  f"but the file holds {len(tracks)}")
    return fmt, division, tracks


def _parse_track(mido: ModuleType, name: str, index: int, division: int, chunk: bytes) -> Any:
    header = b"MThd" + struct.pack(">LHHH", 6, 1, 1, division)
    try:
        track = mido.MidiFile(file=io.BytesIO(header + chunk), clip=False).tracks[0]
    except EOFError:
        raise MidiFileError(name, f"track {index} is malformed: an event runs past the end of the "
                                  "track chunk") from None
    except Exception as e:  # mido raises OSError, ValueError, KeyError ... for bad bytes
        raise MidiFileError(name, f"track {index} is malformed: {e}") from None
    if not len(track) or track[-1].type != "end_of_track":
        raise MidiFileError(name, f"track {index} does not end with an end-of-track event "
                                  "(the file may be truncated)")
    return track


def read_timing(path_or_file: Union[str, "os.PathLike[str]", IO[bytes]]) -> MidiTiming:
    """The ticks per beat and the tempo and time-signature events of a MIDI file (path or binary
    file object). Raises MidiFileError for a file that cannot give a tempo map, ImportError naming
    the extra when mido is not installed."""
    mido = _mido()
    name, data = _read_source(path_or_file)
    _fmt, division, chunks = _chunks(name, data)
    events: List[Tuple[int, int, int, Any]] = []
    for k, chunk in enumerate(chunks):
        tick = 0
        for place, msg in enumerate(_parse_track(mido, name, k, division, chunk)):
            tick += msg.time
            if msg.type in ("set_tempo", "time_signature"):
                events.append((tick, k, place, msg))
    # (tick, track, place) is unique, so the messages are never compared; each track's events are
    # in order already, runs the sort merges.
    events.sort()
    # With every event on the first track there is nothing to choose between tracks.
    if _fmt == 1 and any(e[1] for e in events):
        events = _conductor(name, events)
    tempos: List[Tuple[int, int]] = []
    meters: List[Tuple[int, int, int]] = []
    for tick, k, _place, msg in events:
        if msg.type == "set_tempo":
            if msg.tempo <= 0:
                raise MidiFileError(name, f"set_tempo at tick {tick} on track {k} gives {msg.tempo} "
                                          "microseconds a beat")
            tempos.append((tick, int(msg.tempo)))
        else:
            num, den = int(msg.numerator), int(msg.denominator)
            if num <= 0 or not 1 <= den <= 128:
                raise MidiFileError(name, f"time_signature at tick {tick} on track {k} is {num}/{den}: the "
                                          "numerator must be positive and the denominator a power of two "
                                          "up to 128")
            meters.append((tick, num, den))
    return MidiTiming(division, tempos, _on_bar_lines(name, division, meters, events))


def _conductor(name: str, events: List[Tuple[int, int, int, Any]]) -> List[Tuple[int, int, int, Any]]:
    """The events of a format-1 file that make its map: of each kind, the first track's when it has
    any, else every track's."""
    kept = []
    for kind in ("set_tempo", "time_signature"):
        mine = [e for e in events if e[3].type == kind]
        if any(e[1] == 0 for e in mine):
            others = [e for e in mine if e[1] != 0]
            if others:
                tick, k = others[0][0], others[0][1]
                warnings.warn(MidiTimingWarning(
                    f"{name}: {len(others)} {kind} event{'s' if len(others) != 1 else ''} on tracks after the "
                    f"first (the first at tick {tick} on track {k}) left out: the first track, the conductor "
                    f"track, carries the {kind} events"), stacklevel=caller_level())
            mine = [e for e in mine if e[1] == 0]
        kept += mine
    kept.sort()
    return kept


def _on_bar_lines(name: str, division: int, meters: List[Tuple[int, int, int]],
                  events: List[Tuple[int, int, int, Any]]) -> List[Tuple[int, int, int]]:
    """The time signatures that fall on a bar line of the meter in force; the others are dropped
    with a MidiTimingWarning. The file's first time signature is kept wherever it falls (the 4/4
    before it is no meter of the score's), and one at the tick of the meter in force replaces it."""
    tracks = {(e[0], int(e[3].numerator), int(e[3].denominator)): e[1]
              for e in events if e[3].type == "time_signature"}
    kept: List[Tuple[int, int, int]] = []
    start, bar = 0, Fraction(1)
    for tick, num, den in meters:
        if kept and tick == kept[-1][0]:
            kept[-1] = (tick, num, den)
        elif kept and (tick - start) % bar:
            at = (tick - start) / bar
            track = tracks.get((tick, num, den), "?")
            warnings.warn(MidiTimingWarning(
                f"{name}: time_signature {num}/{den} at tick {tick} on track {track} dropped: it falls "
                f"{float(at % 1):.3g} of a bar after a bar line of the meter in force"), stacklevel=caller_level())
            continue
        else:
            kept.append((tick, num, den))
        start, bar = tick, Fraction(num * 4 * division, den)
    return kept
