"""Beat times from audio through librosa's beat tracker (the optional extra ``velmora[audio]``).

`beat_times` returns the clock times of the beats librosa finds in an audio file or in samples;
`velmora_kit.TempoMap.from_audio` builds a map through them. The tracker is given a tempo estimate
per frame rather than one for the whole piece, so that music whose tempo changes is followed across
the change, and its onset envelope is taken every 256 samples (about 12 ms at 22050 Hz).
"""

from __future__ import annotations

import importlib
import math
import os
import warnings
from types import ModuleType
from typing import IO, Any, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

__all__ = ["AudioFileError", "beat_times"]

INSTALL_HINT = 'pip install "velmora[audio]"'
HOP_LENGTH = 256
DEFAULT_RATE = 22050


class AudioFileError(ValueError):
    """Audio that cannot give beats: `source` names the file or samples, `problem` what is wrong."""

    def __init__(self, source: str, problem: str) -> None:
        super().__init__(f"{source}: {problem}")
        self.source = source
        self.problem = problem


def _librosa() -> ModuleType:
    try:
        return importlib.import_module("librosa")
    except ImportError as e:
        raise ImportError(f"beat tracking audio needs librosa and soundfile, the optional extra: {INSTALL_HINT}",
                          name="librosa") from e


def beat_times(path_or_samples: Union[str, "os.PathLike[str]", IO[bytes], Sequence[float], npt.NDArray[Any]], *,
               sample_rate: Optional[float] = None) -> npt.NDArray[np.float64]:
    """The times in seconds of the beats tracked in an audio file or in mono samples.

    A path or a binary file object is read (and mixed to mono) by librosa at `sample_rate`, 22050 Hz
    if None; samples must be one-dimensional and finite, with their `sample_rate` given. Raises AudioFileError when the
    audio cannot be read or holds fewer than two beats, ImportError naming the extra when librosa
    is not installed.
    """
    librosa = _librosa()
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
    envelope = librosa.onset.onset_strength(y=y, sr=rate_f, hop_length=HOP_LENGTH)
    tempo = librosa.feature.tempo(onset_envelope=envelope, sr=rate_f, hop_length=HOP_LENGTH, aggregate=None)
    # A tempo per frame (aggregate=None) steers the tracker from librosa 0.10.2 on; 0.10.0 takes one tempo.
    _, beats = librosa.beat.beat_track(onset_envelope=envelope, sr=rate_f, hop_length=HOP_LENGTH,
                                       bpm=tempo, units="time")
    times = np.asarray(beats, dtype=np.float64)
    if times.size < 2:
        raise AudioFileError(source, f"the beat tracker found {times.size} beat{'s' if times.size != 1 else ''}, "
                                     "fewer than the two a tempo map needs")
    return times
