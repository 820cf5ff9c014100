"""Runs one audio analysis in this process alone, so that librosa's functions are compiled into its
numba cache before the kit's tests analyse audio in several processes at once.

numba's on-disk cache is not safe for concurrent first compiles: processes compiling the same function
at the same moment can leave an index naming another process's machine code, and every later call
of that function crashes (a segmentation fault inside librosa's beat tracker). Once compiled, the
cache is only read, which any number of processes may do. Run as ``python3 tests/kit/warm_audio.py``;
it does nothing (and says so) without librosa.
"""
import sys
import time
import warnings

import numpy as np


def clicks(seconds=12.0, bpm=120.0, rate=22050):
    """A click track at `bpm`, every fourth click louder, with a low thump on it: the kind of input
    the tests give, so that the same specialisations are compiled."""
    y = np.zeros(int(seconds * rate), dtype=np.float32)
    n = int(0.05 * rate)
    t = np.arange(n) / rate
    click = np.sin(2 * np.pi * 1000.0 * t) * np.exp(-t / 0.004)
    thump = np.sin(2 * np.pi * 60.0 * t) * np.exp(-t / 0.03)
    for j, at in enumerate(np.arange(0.25, seconds - 0.1, 60.0 / bpm)):
        k = int(at * rate)
        tone = click + (thump if j % 4 == 0 else 0.0)
        y[k:k + n] += (0.9 if j % 4 == 0 else 0.45) * tone[:len(y) - k]
    return y, rate


def main():
    try:
        from velmora_kit import TempoMap
        from velmora_kit.audio import analyse
    except ImportError as e:
        print(f"warm_audio: skipped ({e})")
        return 0
    began = time.monotonic()
    y, rate = clicks()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            analyse(y, sample_rate=rate, beats_per_bar=4)
            TempoMap.from_audio(y, sample_rate=rate)
            TempoMap.from_audio(y, sample_rate=rate, downbeat=0)
        except ImportError as e:
            print(f"warm_audio: skipped ({e})")
            return 0
    print(f"warm_audio: librosa's compiled functions ready in {time.monotonic() - began:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
