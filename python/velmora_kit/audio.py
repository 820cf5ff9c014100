"""Beats and bar lines from audio through librosa (the optional extra ``velmora[audio]``).

`analyse` reads an audio file or mono samples and returns the beats on their attacks, the smooth
path the tempo map follows through them and the index of the first beat that starts a bar;
`beat_times` gives the beats alone; `tempo_map` builds the `velmora_kit.TempoMap` that
``TempoMap.from_audio`` returns. The steps are in `velmora_kit.beats` (tempo curve, tracking, attack
refinement, smoothing) and `velmora_kit.downbeat` (bar phase); samples at other rates than 22050 Hz
are resampled to it first. Input that gives doubtful beats (too short, too few beats on attacks, a
tempo outside 40-240 bpm or most beats on no attack) warns with a `DoubtfulAudioWarning` naming the
reason; the first analysis in a process warns once with an `AnalysisStartWarning`, since librosa's
tracker is compiled by numba then (about 15 s the first time after installing, seconds later on).
"""

from __future__ import annotations

import importlib
import math
import os
import warnings
from types import ModuleType
from typing import IO, Any, NamedTuple, Optional, Sequence, Tuple, Type, TypeVar, Union

import numpy as np
import numpy.typing as npt

from . import beats as _beats
from . import downbeat as _downbeat
from ._caller import caller_level

__all__ = ["AudioFileError", "AudioBeats", "DoubtfulAudioWarning", "AnalysisStartWarning",
           "DEFAULT_LATENCY", "analyse", "beat_times", "tempo_map"]

INSTALL_HINT = 'pip install "velmora[audio]"'
HOP_LENGTH = _beats.HOP_LENGTH
DEFAULT_RATE = 22050
# The attacks the refined beats land on lie this much after the notes' starts in band mixes
# rendered from MIDI (General MIDI drums, bass and piano through fluidsynth): the median lag behind
# the MIDI's beats was 11.2 to 12.0 ms in each of the band pieces of tests/kit/band.py but the ramp
# (4.9 ms, which fluidsynth plays early).
DEFAULT_LATENCY = 0.011
MIN_SECONDS = 6.0           # shorter audio holds too few bars to trust a tempo or a bar line
MIN_BEATS = 8
PLAUSIBLE_BPM = (40.0, 240.0)
SUPPORT = 0.1               # an attack: onset strength over this share of the piece's loudest

FloatArray = npt.NDArray[np.float64]
_Source = Union[str, "os.PathLike[str]", IO[bytes], Sequence[float], npt.NDArray[Any]]
_started = False


class AudioFileError(ValueError):
    """Audio that cannot give beats: `source` names the file or samples, `problem` what is wrong."""

    def __init__(self, source: str, problem: str) -> None:
        super().__init__(f"{source}: {problem}")
        self.source = source
        self.problem = problem


class DoubtfulAudioWarning(UserWarning):
    """Beats from audio that may well be wrong; `reason` is "too short", "too few beats" or
    "implausible tempo"."""

    def __init__(self, message: str, reason: str = "") -> None:
        super().__init__(message)
        self.reason = reason


class AnalysisStartWarning(UserWarning):
    """The first beat tracking in a process: librosa's tracker is being compiled by numba."""


class AudioBeats(NamedTuple):
    """What `analyse` finds: `tracked`, the beat tracker's beat times, its octave errors folded
    back (see `velmora_kit.beats.fold_octaves`); `beats`, each of those moved onto its attack; `smooth`, the smooth path through them the map follows (within `beats.TOLERANCE`
    of each); `downbeat`, the index of the first beat that starts a bar (None when not asked);
    `margin`, how clearly that phase won (standard deviations); `bpm`, the tempo of the path at
    each beat; `seconds`, the length of the audio."""

    tracked: FloatArray
    beats: FloatArray
    smooth: FloatArray
    downbeat: Optional[int]
    margin: float
    bpm: FloatArray
    seconds: float


def _doubt(source: str, reason: str, detail: str) -> None:
    warnings.warn(DoubtfulAudioWarning(f"{source}: {reason}: {detail}", reason), stacklevel=caller_level())


def _librosa() -> ModuleType:
    try:
        return importlib.import_module("librosa")
    except ImportError as e:
        raise ImportError(f"beat tracking audio needs librosa and soundfile, the optional extra: {INSTALL_HINT}",
                          name="librosa") from e


def _load(librosa: ModuleType, path_or_samples: _Source,
          sample_rate: Optional[float]) -> Tuple[str, npt.NDArray[Any], float]:
    """(a name for the source, mono samples, their rate), or AudioFileError naming the fault."""
    is_file = hasattr(path_or_samples, "read")
    if is_file or isinstance(path_or_samples, (str, os.PathLike)):
        if is_file:
            source = str(getattr(path_or_samples, "name", "<audio file object>"))
        else:
            source = os.fspath(path_or_samples)  # type: ignore[arg-type]
            if not os.path.exists(source):
                raise FileNotFoundError(f"no such audio file: {source}")
        rate = DEFAULT_RATE if sample_rate is None else sample_rate
        try:
            with warnings.catch_warnings():  # librosa's notes on falling back from one reader to another
                warnings.simplefilter("ignore")
                y, sr = librosa.load(path_or_samples if is_file else source, sr=rate, mono=True)
        except ImportError:
            raise  # a part of librosa's stack missing here (a numpy too old for scipy, say): not the file's fault
        except Exception as e:  # soundfile and audioread raise their own types
            detail = f"{type(e).__name__}: {e}" if str(e) else type(e).__name__
            raise AudioFileError(source, f"cannot be read as audio ({detail})") from None
    else:
        source = "audio samples"
        if sample_rate is None:
            raise TypeError("samples need their sample_rate")
        try:
            y = np.asarray(path_or_samples, dtype=np.float32)
        except (TypeError, ValueError):
            raise TypeError("samples must be a one-dimensional array of numbers") from None
        if y.ndim != 1:
            raise AudioFileError(source, f"must be one-dimensional (mono), not of shape {y.shape}")
        if not np.all(np.isfinite(y)):
            raise AudioFileError(source, "hold values that are not finite")
        sr = sample_rate
    rate_f = float(sr)
    if not (math.isfinite(rate_f) and rate_f > 0):
        raise ValueError(f"sample_rate must be finite and positive, not {sr!r}")
    if y.size < 2 * HOP_LENGTH:
        raise AudioFileError(source, f"is too short to track beats ({y.size} samples)")
    return source, y, rate_f


def analyse(path_or_samples: _Source, *, sample_rate: Optional[float] = None,
            beats_per_bar: Optional[int] = 4) -> AudioBeats:
    """The beats of an audio file or of mono samples, on their attacks, and the bar phase.

    A path or a binary file object is read (and mixed to mono) by librosa at `sample_rate`, 22050 Hz
    if None; samples must be one-dimensional and finite, with their `sample_rate` given. With
    `beats_per_bar` an int the downbeat (the first beat that starts a bar) is found from the audio;
    with None it is not looked for. Raises AudioFileError when the audio cannot be read or holds
    fewer than two beats, ImportError naming the extra when librosa is not installed; warns with a
    DoubtfulAudioWarning when the audio is too short, holds too few beats on attacks, or its tempo
    lies outside 40-240 bpm or most beats fall on no attack.
    """
    global _started
    librosa = _librosa()
    source, y, rate = _load(librosa, path_or_samples, sample_rate)
    seconds = y.size / rate
    if seconds < MIN_SECONDS:
        _doubt(source, "too short", f"{seconds:.2f} s of audio, under the {MIN_SECONDS:g} s a tempo "
                                    "and bar lines need")
    if not _started:
        warnings.warn(AnalysisStartWarning(
            "tracking beats for the first time in this process: librosa's beat tracker is being "
            "compiled by numba (about 15 s the first time after installing, a few seconds in each "
            "new process)"), stacklevel=caller_level())
        _started = True
    if rate != DEFAULT_RATE:
        # The analysis's frames, windows and costs are set for 22050 Hz: other rates are resampled.
        y = np.asarray(librosa.resample(np.asarray(y, dtype=np.float32), orig_sr=rate, target_sr=DEFAULT_RATE))
        rate = float(DEFAULT_RATE)
    envelope = _beats.onset_envelope(librosa, y, rate, HOP_LENGTH)
    curve = _beats.tempo_curve(librosa, envelope, rate)
    tracked = _beats.track(librosa, envelope, rate, curve)
    if tracked.size < 2:
        raise AudioFileError(source, f"the beat tracker found {tracked.size} beat{'s' if tracked.size != 1 else ''}, "
                                     "fewer than the two a tempo map needs")
    frames = np.clip(np.round(tracked * rate / HOP_LENGTH).astype(np.int64), 0, len(envelope) - 1)
    tracked = _beats.fold_octaves(tracked, envelope[frames])
    fine = _beats.onset_envelope(librosa, y, rate, _beats.FINE_HOP, _beats.FINE_FFT)
    beats = _beats.attacks(fine, rate, tracked, _beats.periods(tracked))
    # The beats that land on an attack (the tracker also keeps time through silence).
    at = np.clip(np.round(beats * rate / _beats.FINE_HOP).astype(np.int64), 0, len(fine) - 1)
    loud = float(np.percentile(fine, 99)) if fine.size else 0.0
    heard = np.flatnonzero(fine[at] > SUPPORT * loud)
    if heard.size < MIN_BEATS:
        _doubt(source, "too few beats", f"{heard.size} of the {tracked.size} beats tracked fall on an "
                                        f"attack, under the {MIN_BEATS} that show a tempo and a bar")
    if heard.size < 0.5 * tracked.size:
        _doubt(source, "implausible tempo", f"only {heard.size} of the {tracked.size} beats tracked fall on "
                                            "an attack: the music's pulse may be slower than "
                                            f"{PLAUSIBLE_BPM[0]:g} bpm, or have none")
    if not np.all(np.diff(beats) > 0):           # two beats drawn to one attack: keep the tracker's
        beats = tracked.copy()
    path = _beats.smooth(beats)
    bpm = 60.0 / _beats.periods(path)
    median = float(np.median(bpm))
    lo, hi = PLAUSIBLE_BPM
    if not lo <= median <= hi:
        _doubt(source, "implausible tempo", f"{median:.1f} bpm, outside the {lo:g}-{hi:g} bpm of music")
    downbeat: Optional[int] = None
    margin = 0.0
    if beats_per_bar is not None:
        downbeat, margin = _downbeat.downbeat_phase(librosa, y, rate, beats, int(beats_per_bar))
    return AudioBeats(tracked, beats, path, downbeat, margin, bpm, seconds)


def beat_times(path_or_samples: _Source, *, sample_rate: Optional[float] = None) -> FloatArray:
    """The times in seconds of the beats in an audio file or in mono samples, on their attacks
    (see `analyse`; the calibrated latency is not taken off)."""
    return analyse(path_or_samples, sample_rate=sample_rate, beats_per_bar=None).beats


_Map = TypeVar("_Map")


def tempo_map(cls: Type[_Map], path_or_samples: _Source, *, sample_rate: Optional[float] = None,
              latency: Optional[float] = None, beats_per_bar: float = 4,
              downbeat: Union[int, str] = "auto") -> _Map:
    """The map of ``TempoMap.from_audio``: through the smooth path of the analysed beats, less
    `latency` (DEFAULT_LATENCY if None), with bar 0 at the found downbeat or at beat `downbeat`."""
    lat = DEFAULT_LATENCY if latency is None else float(latency)
    if not math.isfinite(lat):
        raise ValueError(f"latency must be finite, not {lat!r}")
    auto = isinstance(downbeat, str)
    if auto and downbeat != "auto":
        raise ValueError(f'downbeat must be "auto" or the index of a beat, not {downbeat!r}')
    whole = float(beats_per_bar)
    meter: Optional[int] = int(whole) if auto and whole.is_integer() and whole >= 1 else None
    if auto and meter is None:
        raise ValueError(f'downbeat="auto" needs a whole number of beats a bar, not {beats_per_bar!r}')
    found = analyse(path_or_samples, sample_rate=sample_rate, beats_per_bar=meter)
    index = found.downbeat if auto else downbeat
    return cls.from_beats(found.smooth - lat, beats_per_bar=beats_per_bar, downbeat=index)  # type: ignore[attr-defined, no-any-return]
