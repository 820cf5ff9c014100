"""The 1200-point tempo map the benchmarks time against: a point every 30 s over ten hours, tempos
drifting around 124 bpm, half of the segments ramps; drawn from the caller's random generator."""
import numpy as np

from velmora_kit import TempoMap, TempoPoint


def drifting_map(rng):
    points = np.arange(0, 36000, 30.0)
    return TempoMap([TempoPoint(float(s), float(b), bool(r)) for s, b, r in
                     zip(points, 124 + rng.normal(0, 4, points.size), rng.random(points.size) < 0.5)])
