"""Finding the bar lines among tracked beats: which beat phase starts the bars.

Band music marks its bar starts in two ways this module measures at every beat: the harmony
changes there (chords change on the bar line far more often than inside the bar), and the low band
(kick drum and bass, below about 200 Hz) often attacks hardest there. For each beat the change of
chroma (the pitch-class profile) between the half bar before it and the half bar after it, and the
low-band onset strength at it, are standardised over the piece and summed, the low band at half
the weight (kicks on beats 1 and 3 alike, and a bass on 3, make it a weaker cue); the phase of the
bar (beat index modulo beats per bar) with the highest mean wins. `downbeat_phase` also returns a
margin, the winner's lead over the runner-up in standard deviations, which says how clear the
choice was. With no harmony (drums alone) or one chord throughout only the low band is left, and
the choice between beats 1 and 3 is a guess.
"""

from __future__ import annotations

from types import ModuleType
from typing import Any, Tuple

import numpy as np
import numpy.typing as npt

__all__ = ["downbeat_phase", "features", "LOW_BAND_HZ"]

FloatArray = npt.NDArray[np.float64]
LOW_BAND_HZ = 200.0
HOP = 512
CHROMA_WEIGHT = 1.0
LOW_WEIGHT = 0.5


def _standard(v: FloatArray) -> FloatArray:
    sd = float(np.std(v))
    out: FloatArray = (v - np.mean(v)) / sd if sd > 0 else np.zeros_like(v)
    return out


def features(librosa: ModuleType, y: npt.NDArray[Any], sr: float, beats: FloatArray,
             span: int = 1) -> Tuple[FloatArray, FloatArray]:
    """(low-band onset strength, chroma change) at each beat time in `beats`; the chroma change
    compares the mean chroma of the `span` beats before each beat with that of the `span` after."""
    mel = librosa.feature.melspectrogram(y=y, sr=sr, hop_length=HOP, n_mels=64, fmax=LOW_BAND_HZ * 4)
    freqs = librosa.mel_frequencies(n_mels=64, fmax=LOW_BAND_HZ * 4)
    low = librosa.power_to_db(mel[freqs <= LOW_BAND_HZ])
    low_env = np.asarray(librosa.onset.onset_strength(S=low, sr=sr, hop_length=HOP), dtype=np.float64)
    frames = np.asarray(librosa.time_to_frames(beats, sr=sr, hop_length=HOP))
    frames = np.clip(frames, 0, len(low_env) - 1)
    # The strongest low-band attack within a frame of the beat.
    padded = np.concatenate([[0.0], low_env, [0.0]])
    low_at = np.maximum(np.maximum(padded[frames], padded[frames + 1]), padded[frames + 2])
    chroma = np.asarray(librosa.feature.chroma_stft(y=y, sr=sr, hop_length=HOP), dtype=np.float64)
    bounds = np.clip(frames, 0, chroma.shape[1])
    sync = np.asarray(librosa.util.sync(chroma, bounds, aggregate=np.mean), dtype=np.float64)
    # sync's columns: before the first beat, then between beats, then after the last.
    sync /= np.maximum(np.linalg.norm(sync, axis=0, keepdims=True), 1e-12)
    change = np.zeros(len(beats))
    if sync.shape[1] >= len(beats) + 1:
        # Column j + 1 of sync lies between beats j and j + 1; sums over `span` columns by a
        # running total, the beats near the ends taking what there is.
        between = sync[:, 1:len(beats)]                        # between beat j and j + 1, j < n - 1
        total = np.concatenate([np.zeros((12, 1)), np.cumsum(between, axis=1)], axis=1)
        j = np.arange(len(beats))
        lo, hi = np.clip(j - span, 0, between.shape[1]), np.clip(j + span, 0, between.shape[1])
        mid = np.clip(j, 0, between.shape[1])
        before = total[:, mid] - total[:, lo]
        after = total[:, hi] - total[:, mid]
        before /= np.maximum(np.linalg.norm(before, axis=0, keepdims=True), 1e-12)
        after /= np.maximum(np.linalg.norm(after, axis=0, keepdims=True), 1e-12)
        change = 1.0 - np.sum(before * after, axis=0)
    return low_at, change


def downbeat_phase(librosa: ModuleType, y: npt.NDArray[Any], sr: float, beats: FloatArray,
                   beats_per_bar: int) -> Tuple[int, float]:
    """The index (0 to beats_per_bar - 1) of the first tracked beat that starts a bar, and the
    margin of that choice over the next best phase (in standard deviations of the beat scores)."""
    if beats_per_bar <= 1 or len(beats) < 2:
        return 0, 0.0
    low, change = features(librosa, y, sr, beats, max(beats_per_bar // 2, 1))
    score = LOW_WEIGHT * _standard(low) + CHROMA_WEIGHT * _standard(change)
    phase = np.arange(len(beats)) % beats_per_bar
    means = np.array([score[phase == k].mean() if np.any(phase == k) else -np.inf
                      for k in range(beats_per_bar)])
    order = np.argsort(means)[::-1]
    margin = float(means[order[0]] - means[order[1]])
    return int(order[0]), margin
