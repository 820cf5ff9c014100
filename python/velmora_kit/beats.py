"""Beats of band music: a tempo curve without octave jumps, librosa's tracker steered by it, each
tracked beat moved onto its attack below one analysis frame, and a smooth path through the beats.

- `tempo_curve` follows the tempogram (onset autocorrelation per frame) with a Viterbi path over
  tempo: a change of tempo costs in proportion to its size in octaves squared, so the path follows
  a ramp, a ritardando or a step in tempo but does not leap to twice, half or 3:2 the tempo where
  the music's accents make another metrical level briefly stronger. A log-normal prior around
  `PRIOR_BPM` picks the level (half-time drums at 140 bpm are heard at 140, not 70).
- `track` runs librosa's dynamic-programming tracker steered by that curve, and `fold_octaves` mends
  what octave errors it still makes: a run of beats at twice the tempo of the beats before is
  thinned to its stronger half, a single interval twice as long is split.
- `attacks` takes each tracked beat to the peak of a fine onset envelope (hop `FINE_HOP`, about
  1.5 ms at 22050 Hz) near it, with parabolic interpolation between envelope frames; the search
  window is centred on the piece's own median lag between the tracker's beats and the peaks.
- `smooth` draws beat times whose intervals change smoothly (a Whittaker smoother, penalising the
  second difference of beat times, that is the change of the beat interval) while every smoothed
  beat stays within `TOLERANCE` of its attack: beats further off are weighted up and the fit redone.

All functions take the librosa module, so that importing this module needs only numpy.
"""

from __future__ import annotations

import importlib
from types import ModuleType
from typing import Any, List

import numpy as np
import numpy.typing as npt

__all__ = ["HOP_LENGTH", "FINE_HOP", "TOLERANCE", "onset_envelope", "tempo_curve", "track", "fold_octaves",
           "attacks", "smooth", "periods"]

FloatArray = npt.NDArray[np.float64]

HOP_LENGTH = 256            # the tracker's onset envelope: about 11.6 ms at 22050 Hz
FINE_HOP = 32               # the envelope the beats are refined on: about 1.5 ms
MIN_BPM, MAX_BPM = 40.0, 240.0
PRIOR_BPM, PRIOR_OCTAVES = 120.0, 0.6
PRIOR_WEIGHT = 0.5         # per frame, against CHANGE_COST: the path keeps its level through a ritardando
FINE_FFT = 512              # about 23 ms: a short window, so the flux peaks close to the attack
CHANGE_COST = 3000          # cost of a tempo change of one octave squared, per frame, in log units
TOLERANCE = 0.012           # seconds a smoothed beat may lie from its attack
SMOOTHING = 400.0           # weight of the interval changes against the beats' distances


def onset_envelope(librosa: ModuleType, y: npt.NDArray[Any], sr: float, hop: int,
                   n_fft: int = 2048) -> FloatArray:
    """librosa's onset strength (spectral flux of the log-power mel spectrogram) every `hop` samples."""
    env = librosa.onset.onset_strength(y=y, sr=sr, hop_length=hop, n_fft=n_fft)
    return np.asarray(env, dtype=np.float64)


def tempo_curve(librosa: ModuleType, envelope: FloatArray, sr: float) -> FloatArray:
    """The tempo in bpm at each frame of `envelope` (hop HOP_LENGTH): a Viterbi path through the
    tempogram that changes tempo smoothly."""
    gram = np.asarray(librosa.feature.tempogram(onset_envelope=envelope, sr=sr, hop_length=HOP_LENGTH,
                                                win_length=256), dtype=np.float64)
    with np.errstate(divide="ignore"):
        bpms = np.asarray(librosa.tempo_frequencies(gram.shape[0], hop_length=HOP_LENGTH, sr=sr))
    keep = np.flatnonzero((bpms >= MIN_BPM) & (bpms <= MAX_BPM))
    bpms = bpms[keep]
    gram = np.maximum(gram[keep], 0.0)
    gram /= np.maximum(gram.max(axis=0, keepdims=True), 1e-12)
    octave = np.log2(bpms)
    prior = -0.5 * ((octave - np.log2(PRIOR_BPM)) / PRIOR_OCTAVES) ** 2
    emission = np.log(gram + 1e-3) + PRIOR_WEIGHT * prior[:, None]
    jump = CHANGE_COST * (octave[:, None] - octave[None, :]) ** 2      # [to, from]
    frames = gram.shape[1]
    score = emission[:, 0].copy()
    back = np.zeros((frames, len(bpms)), dtype=np.int32)
    for f in range(1, frames):
        total = score[None, :] - jump
        back[f] = total.argmax(axis=1)
        score = total[np.arange(len(bpms)), back[f]] + emission[:, f]
    path = np.empty(frames, dtype=np.int64)
    path[-1] = int(score.argmax())
    for f in range(frames - 1, 0, -1):
        path[f - 1] = back[f, path[f]]
    curve: FloatArray = bpms[path]
    return curve


def track(librosa: ModuleType, envelope: FloatArray, sr: float, curve: FloatArray) -> FloatArray:
    """librosa's dynamic-programming tracker on `envelope`, steered by the tempo `curve`."""
    _, beats = librosa.beat.beat_track(onset_envelope=envelope, sr=sr, hop_length=HOP_LENGTH,
                                       bpm=curve, units="time")
    return np.asarray(beats, dtype=np.float64)


def fold_octaves(times: FloatArray, strength: FloatArray) -> FloatArray:
    """Beats with runs at twice the tempo of the beats before them thinned to every other beat (the
    half with the stronger onsets kept), and single intervals twice as long as those before them
    split at their middle: the tracker's octave errors, where the music slows or its accents shift.

    `strength` is the onset strength at each beat. The reference interval is the median of the last
    six kept intervals, so it follows a ritardando or a ramp as the music changes."""
    n = len(times)
    if n < 6:
        return times
    keep = [0, 1]                       # indices into times of the beats kept, -1 for an inserted one
    kept_times = [float(times[0]), float(times[1])]
    i = 2
    while i < n:
        ref = float(np.median(np.diff(kept_times[-7:])))
        step = float(times[i]) - kept_times[-1]
        if step < 0.7 * ref:
            j = i
            while j + 1 < n and times[j + 1] - times[j] < 0.7 * ref:
                j += 1
            if j > i:                   # two or more short intervals: a run at twice the tempo
                with_last = list(range(i - 1, j + 1, 2))
                without = list(range(i, j + 1, 2))
                if keep[-1] == i - 1 and np.mean(strength[without]) > np.mean(strength[with_last]):
                    keep.pop()
                    kept_times.pop()
                    chosen = without
                else:
                    chosen = with_last[1:]
                keep += chosen
                kept_times += [float(times[k]) for k in chosen]
                i = j + 1
                continue
        elif 1.6 * ref < step < 2.4 * ref:
            kept_times.append(kept_times[-1] + step / 2.0)
            keep.append(-1)
        keep.append(i)
        kept_times.append(float(times[i]))
        i += 1
    out: FloatArray = np.array(kept_times)
    return out


def _peak(env: FloatArray, lo: int, hi: int) -> float:
    """The interpolated frame of the highest point of env[lo:hi]."""
    k = lo + int(np.argmax(env[lo:hi]))
    if 0 < k < len(env) - 1:
        a, b, c = env[k - 1], env[k], env[k + 1]
        den = a - 2.0 * b + c
        if den < 0:
            return float(k + 0.5 * (a - c) / den)
    return float(k)


def attacks(fine: FloatArray, sr: float, beats: FloatArray, period: FloatArray) -> FloatArray:
    """Each beat moved to the attack the fine onset envelope shows near it (times in seconds).

    `period` is the beat period (seconds) at each beat; the search reaches a sixth of it either side
    of the beat's place after the piece's median lag."""
    step = FINE_HOP / sr
    n = len(fine)

    def peaks(centres: FloatArray, reach: FloatArray) -> FloatArray:
        out = np.empty(len(centres))
        for i, (c, r) in enumerate(zip(centres, reach)):
            lo = max(int(np.floor((c - r) / step)), 0)
            hi = min(int(np.ceil((c + r) / step)) + 1, n)
            out[i] = _peak(fine, lo, hi) * step if hi > lo else c
        return out

    wide = np.minimum(period * 0.2, 0.08)
    lag = float(np.median(peaks(beats, wide) - beats))
    return peaks(beats + lag, np.minimum(period / 6.0, 0.05))


def smooth(times: FloatArray, tolerance: float = TOLERANCE, strength: float = SMOOTHING) -> FloatArray:
    """Beat times near `times` whose intervals change smoothly, each within `tolerance` seconds of
    its own time (for three or more beats; fewer are returned as they are)."""
    solveh_banded = importlib.import_module("scipy.linalg").solveh_banded   # scipy comes with librosa

    n = len(times)
    if n < 3:
        return times.copy()
    # The second-difference operator D ((n-2) by n) gives D'D, a symmetric band of half-width 2:
    # each row (1, -2, 1) of D adds its outer product to the band.
    diag0, diag1, diag2 = np.zeros(n), np.zeros(n - 1), np.zeros(n - 2)
    for k, c in enumerate((1.0, -2.0, 1.0)):
        diag0[k:n - 2 + k] += c * c
    for k, (c, e) in enumerate(((1.0, -2.0), (-2.0, 1.0))):
        diag1[k:n - 2 + k] += c * e
    diag2 += 1.0
    # Scale the beat times to the beat period, so that the strength does not depend on the tempo.
    scale = float(np.median(np.diff(times)))
    b = (times - times[0]) / scale
    weights = np.ones(n)
    x = b
    for _ in range(40):
        band = np.zeros((3, n))
        band[2] = strength * diag0 + weights
        band[1, 1:] = strength * diag1
        band[0, 2:] = strength * diag2
        x = solveh_banded(band, weights * b)
        off = np.abs(x - b) * scale
        if off.max() <= tolerance:
            break
        weights = np.where(off > 0.7 * tolerance, weights * 4.0, weights)
    out: FloatArray = x * scale + times[0]
    if np.max(np.abs(out - times)) > tolerance or np.any(np.diff(out) <= 0):
        return times.copy()
    return out


def periods(times: FloatArray) -> FloatArray:
    """The beat period at each beat: the mean of its two intervals (one at the ends)."""
    step = np.diff(times)
    left = np.concatenate([step[:1], step])
    right = np.concatenate([step, step[-1:]])
    out: FloatArray = 0.5 * (left + right)
    return out

