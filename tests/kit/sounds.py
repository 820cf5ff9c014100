"""Click tracks synthesised for the tests: a decaying 1 kHz tone at each given time, every fourth
click louder, as a float64 array of the given length."""
import numpy as np

RATE = 22050


def clicks(times, seconds, rate=RATE, pitch=1000.0):
    y = np.zeros(int(seconds * rate))
    n = int(0.03 * rate)
    tone = np.sin(2 * np.pi * pitch * np.arange(n) / rate) * np.exp(-np.arange(n) / (0.004 * rate))
    for j, c in enumerate(times):
        at = int(round(c * rate))
        part = tone[:len(y) - at]
        y[at:at + len(part)] += (0.9 if j % 4 == 0 else 0.45) * part
    return y
