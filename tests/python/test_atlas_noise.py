"""Atlas noise paths, recomputed from their documented hash recipe.

Point j of lane L ("x", "y", "z", or "r" for a ripple radius) of pattern P
takes the SHA-256 digest of the UTF-8 text "velmora/noise/P/L/j"; its first
8 bytes, read big-endian as an unsigned 64-bit integer u, give the value
(u >> 11) / 2^52 - 1. Points sit at the real times 1024 j / K, and a lane
moves between them by smootherstep, closed at pip 1024.
"""

import hashlib
import math
from functools import lru_cache

import pytest

import velmora
from support import round12, smootherstep

N = 1024
DRIFT = [f"noise_drift_{k}" for k in (5, 7, 9, 11)]
ORBIT = [f"noise_orbit_{k}" for k in (6, 8, 10, 12)]
RIPPLE = [f"noise_ripple_{k}" for k in (5, 7, 9, 11)]
DEPTH = [f"noise_depth_{k}" for k in (6, 8, 10, 12)]
NOISE = DRIFT + ORBIT + RIPPLE + DEPTH


def control_value(name, lane, j):
    digest = hashlib.sha256(f"velmora/noise/{name}/{lane}/{j}".encode("utf-8")).digest()
    u = int.from_bytes(digest[:8], "big")
    return (u >> 11) / 2.0 ** 52 - 1.0


def points(name, lane):
    k = int(name.rsplit("_", 1)[1])
    return [1024.0 * j / k for j in range(k)], [control_value(name, lane, j) for j in range(k)]


def lane_rows(times, levels):
    times, levels = times + [float(N)], levels + [levels[0]]
    out = []
    for i in range(N):
        j = max(j for j in range(len(times) - 1) if times[j] <= i)
        u = (i - times[j]) / (times[j + 1] - times[j])
        out.append(levels[j] + (levels[j + 1] - levels[j]) * smootherstep(u))
    return out


def scale_of(rows):
    return 0.82 / max(abs(v) for row in rows for v in row)


def raw_rows(name):
    kind = name.split("_")[1]
    theta = [2.0 * math.pi * i / N for i in range(N)]
    if kind == "depth":
        x, y, z = (lane_rows(*points(name, a)) for a in "xyz")
        if -min(z) > max(z):
            z = [-v for v in z]
        return list(zip(x, y, z))
    if kind == "ripple":
        times, values = points(name, "r")
        sizes = [0.54 + (1.0 - 0.54) * ((v + 1.0) / 2.0) for v in values]
        rho = lane_rows(times, [s if j % 2 == 0 else -s for j, s in enumerate(sizes)])
        return [(r * math.cos(t + 2.954), r * math.sin(t + 2.954), 0.0) for r, t in zip(rho, theta)]
    x, y = (lane_rows(*points(name, a)) for a in "xy")
    if kind == "drift":
        return [(0.2815 + 0.345 * a, -0.2535 + b, 0.0) for a, b in zip(x, y)]
    assert kind == "orbit"
    return [(math.cos(t) + 0.5 * a, 1.04 * (math.sin(t) + 0.5 * b), 0.0) for a, b, t in zip(x, y, theta)]


@lru_cache(maxsize=None)
def stored(name):
    return tuple(velmora.sample(name, i).as_tuple() for i in range(N))


def harmonic_1(values):
    re = sum(v * math.cos(2.0 * math.pi * i / N) for i, v in enumerate(values))
    im = sum(v * math.sin(2.0 * math.pi * i / N) for i, v in enumerate(values))
    return 2.0 * math.hypot(re, im) / N


def test_digest_recipe_reference_point():
    # The recipe on one message, worked by hand from its digest.
    digest = hashlib.sha256(b"velmora/noise/noise_drift_5/x/0").hexdigest()
    u = int(digest[:16], 16)
    assert control_value("noise_drift_5", "x", 0) == (u >> 11) * 2.0 ** -52 - 1.0
    assert -1.0 <= control_value("noise_drift_5", "x", 0) < 1.0


def test_catalogue_entries_in_listing_order():
    listing = [e for e in velmora.catalogue() if e["name"].startswith("noise_")]
    assert [e["name"] for e in listing] == NOISE
    positions = [i for i, e in enumerate(velmora.catalogue()) if e["name"].startswith("noise_")]
    assert positions == list(range(positions[0], positions[0] + 16))
    for e in listing:
        kind = e["name"].split("_")[1]
        assert e["description"] == (
            f"Indexed SHA-256 control points in a closed {kind} path. No mutable random state.")
        assert e["period_pips"] == 1024
        assert e["dimensions"] == (3 if kind == "depth" else 2)


@pytest.mark.parametrize("name", NOISE)
def test_table_is_recomputed_from_the_hashed_points(name):
    raw = raw_rows(name)
    scale = scale_of(raw)
    expected = [tuple(round12(v * scale) for v in row) for row in raw]
    table = stored(name)
    bad = [i for i in range(N) if table[i] != expected[i]]
    assert bad == [], f"row {bad[0]}: {table[bad[0]]} != {expected[bad[0]]}"


@pytest.mark.parametrize("name", NOISE)
def test_peak_is_exactly_082(name):
    assert max(abs(v) for row in stored(name) for v in row) == 0.82


def test_depth_8_knot_rows_hold_the_normalised_control_values():
    table = stored("noise_depth_8")
    scale = scale_of(raw_rows("noise_depth_8"))
    z_sign = 1.0 if raw_rows("noise_depth_8")[0][2] == control_value("noise_depth_8", "z", 0) else -1.0
    for j in range(8):
        row = table[128 * j]
        assert row[0] == round12(control_value("noise_depth_8", "x", j) * scale)
        assert row[1] == round12(control_value("noise_depth_8", "y", j) * scale)
        assert row[2] == round12(z_sign * control_value("noise_depth_8", "z", j) * scale)
    # Between the knots every stored row follows smootherstep from the stored knot rows.
    for axis in range(3):
        eased = lane_rows([128.0 * j for j in range(8)], [table[128 * j][axis] for j in range(8)])
        assert max(abs(eased[i] - table[i][axis]) for i in range(N)) < 2e-12


@pytest.mark.parametrize("name", DEPTH)
def test_depth_never_peaks_on_negative_z(name):
    assert min(row[2] for row in stored(name)) >= -0.819999514101


@pytest.mark.parametrize("name,x_range,y_range", [
    ("noise_drift_5", (0.15, 0.69), (-0.82, 0.69)),
    ("noise_ripple_5", (-0.82, 0.53), (-0.55, 0.65)),
])
def test_stated_extents(name, x_range, y_range):
    table = stored(name)
    xs, ys = [r[0] for r in table], [r[1] for r in table]
    assert (round(min(xs), 2), round(max(xs), 2)) == x_range
    assert (round(min(ys), 2), round(max(ys), 2)) == y_range


@pytest.mark.parametrize("name", DRIFT)
def test_drift_wanders_around_an_off_centre_mean(name):
    table = stored(name)
    mean = (sum(r[0] for r in table) / N, sum(r[1] for r in table) / N)
    assert math.hypot(*mean) > 0.1


def test_orbit_6_revolution_sizes():
    table = stored("noise_orbit_6")
    assert round(harmonic_1([r[0] for r in table]), 2) == 0.71
    assert round(harmonic_1([r[1] for r in table]), 2) == 0.66


@pytest.mark.parametrize("name", RIPPLE)
def test_ripple_crosses_the_centre_between_its_lobes(name):
    k = int(name.rsplit("_", 1)[1])
    table = stored(name)
    # The path reaches the centre K - 1 times: at each pass the distance from
    # the centre has a local minimum close to zero.
    radius = [math.hypot(r[0], r[1]) for r in table]
    near = [i for i in range(N) if radius[i] < 0.02
            and radius[i] <= radius[i - 1] and radius[i] <= radius[(i + 1) % N]]
    assert len(near) == k - 1
