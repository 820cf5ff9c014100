"""Tempo maps made from music: beat times, a standard MIDI file, audio.

Each function here makes a `velmora_kit.TempoMap` (given as `cls`) and is what the map's
constructor of the same name runs:

- `from_beats`: a map through beat times in seconds, constant between consecutive beats;
- `from_midi`: the tempo and time-signature events of a MIDI file, read by ``velmora_kit.midi``,
  with clock times computed exactly (integer ticks times microseconds, divided once);
- `from_audio`: the beats librosa's tracker finds (``velmora_kit.audio``), through `from_beats`.
"""

from __future__ import annotations

import itertools
import math
import os
from typing import IO, TYPE_CHECKING, Any, List, Optional, Sequence, Tuple, Type, Union

import numpy as np
import numpy.typing as npt

from .tempo_points import Meter, positive
from .timing import PIPS_PER_BEAT

if TYPE_CHECKING:
    from .midi import MidiTiming
    from .tempo import TempoMap

__all__ = ["from_beats", "from_midi", "from_midi_timing", "from_audio"]

_Array = Union[Sequence[float], Sequence[int], npt.NDArray[Any]]
_Source = Union[str, "os.PathLike[str]", IO[bytes]]

_DEFAULT_MIDI_TEMPO = 500000  # microseconds per quarter note: 120 bpm


def from_beats(cls: "Type[TempoMap]", times: _Array, *, beats_per_bar: float = 4, downbeat: int = 0) -> "TempoMap":
    """A map through beat times in seconds (a beat tracker's or a DAW's export).

    `times` must be finite, strictly increasing and at least two. Beat i of the list is beat
    ``i - downbeat`` of the map, so ``times[downbeat]`` is beat 0, pip 0 and the start of bar 0;
    the tempo is constant between consecutive beats and goes on at the first interval's tempo
    before the first beat and at the last interval's after the last.
    """
    try:
        arr = np.asarray(times, dtype=np.float64)
    except (TypeError, ValueError):
        raise TypeError("beat times must be a list or array of numbers") from None
    if arr.ndim != 1:
        raise ValueError(f"beat times must be one-dimensional, not of shape {arr.shape}")
    if arr.size < 2:
        raise ValueError(f"a tempo map from beat times needs at least two beats, not {arr.size}")
    bad = np.flatnonzero(~np.isfinite(arr))
    if bad.size:
        raise ValueError(f"beat time {int(bad[0])} is {float(arr[bad[0]])!r}; beat times must be finite")
    steps = np.diff(arr)
    bad = np.flatnonzero(~(steps > 0))
    if bad.size:
        i = int(bad[0])
        raise ValueError(f"beat times must be strictly increasing: beat {i + 1} at {float(arr[i + 1])!r} s "
                         f"does not come after beat {i} at {float(arr[i])!r} s")
    if isinstance(downbeat, bool) or not isinstance(downbeat, (int, np.integer)):
        raise TypeError(f"downbeat must be an index into the beat times, not {downbeat!r}")
    d = int(downbeat)
    if not 0 <= d < arr.size:
        raise ValueError(f"downbeat {d} is not an index of the {arr.size} beat times")
    bpb = positive("beats_per_bar", beats_per_bar)
    bpm = 60.0 / steps
    b = np.append(bpm, bpm[-1])
    p = (np.arange(arr.size, dtype=np.float64) - d) * PIPS_PER_BEAT
    return cls._from_segments(arr.copy(), p, b, np.zeros(arr.size), b.copy(), (Meter(0.0, bpb),), None,
                              float(arr[d]))


def from_midi(cls: "Type[TempoMap]", path_or_file: _Source) -> "TempoMap":
    """The map of a standard MIDI file (format 0 or 1): its set_tempo and time_signature events
    as ``velmora_kit.midi.read_timing`` takes them, at any ticks per beat; 120 bpm and 4/4 until
    the first ones.

    Tick 0 is beat 0 at clock time 0. Needs mido (``pip install "velmora[midi]"``); a file that
    is not MIDI, is truncated or malformed, or counts time in SMPTE frames raises
    `velmora_kit.midi.MidiFileError` naming the file and the fault.
    """
    from .midi import read_timing
    return from_midi_timing(cls, read_timing(path_or_file))


def from_midi_timing(cls: "Type[TempoMap]", timing: "MidiTiming") -> "TempoMap":
    """The map of a MIDI file's timing (see `from_midi`)."""
    tpb = timing.ticks_per_beat
    n = len(timing.tempos)
    flat = np.fromiter(itertools.chain.from_iterable(timing.tempos), dtype=np.int64, count=2 * n)
    ticks = np.concatenate([[0], flat[0::2]])
    tempos = np.concatenate([[_DEFAULT_MIDI_TEMPO], flat[1::2]])
    # Of the events at one tick the later wins, as in playback.
    keep = np.append(ticks[1:] != ticks[:-1], True)
    ticks, tempos = ticks[keep], tempos[keep]
    # Exact clock times: the sum of ticks * microseconds-per-beat is an integer, divided once. While
    # every sum stays below 2**53 the doubles hold the integers exactly and one division rounds the
    # exact quotient once; beyond, Python's integers do the same.
    if int(ticks[-1]) * int(tempos.max()) < 2**53:
        acc = np.concatenate([[0], np.cumsum(np.diff(ticks) * tempos[:-1])])
        t = acc.astype(np.float64) / float(tpb * 1_000_000)
        pips = (ticks * PIPS_PER_BEAT).astype(np.float64) / float(tpb)
    else:
        total, starts = 0, [0.0]
        for i in range(1, len(ticks)):
            total += (int(ticks[i]) - int(ticks[i - 1])) * int(tempos[i - 1])
            starts.append(total / (tpb * 1_000_000))
        t = np.array(starts)
        pips = np.array([int(tick) * PIPS_PER_BEAT / tpb for tick in ticks])
    b = 60_000_000.0 / tempos.astype(np.float64)
    meters: List[Meter] = [Meter(0.0, 4.0)]
    for tick, num, den in timing.meters:
        m = Meter(tick / tpb, num * 4.0 / den)
        if m.beat == meters[-1].beat:
            meters[-1] = m
        else:
            meters.append(m)
    return cls._from_segments(t, pips, b, np.zeros(len(t)), b.copy(), tuple(meters), None, 0.0)


def from_audio(cls: "Type[TempoMap]", path_or_samples: Union[str, "os.PathLike[str]", IO[bytes], _Array], *,
               sample_rate: Optional[float] = None, latency: Optional[float] = None,
               beats_per_bar: float = 4, downbeat: Union[int, str] = "auto") -> "TempoMap":
    """A map through the beats found in an audio file or in samples.

    A path or binary file object is read through librosa (resampled to `sample_rate` if given,
    else 22050 Hz);
    samples are a one-dimensional array with their `sample_rate`. `latency` (seconds) is taken
    off every beat (None: ``velmora_kit.audio.DEFAULT_LATENCY``, calibrated on band mixes).
    ``downbeat="auto"`` finds the bar lines from the audio; an int is the index of the beat that
    starts a bar (see `from_beats`; ``velmora_kit.audio.beat_times`` lists the beats). Needs
    librosa and soundfile (``pip install "velmora[audio]"``); see ``velmora_kit.audio``.
    """
    from .audio import tempo_map
    return tempo_map(cls, path_or_samples, sample_rate=sample_rate, latency=latency,
                     beats_per_bar=beats_per_bar, downbeat=downbeat)
