"""Continuum measured families: ribbon, contour and braid, held to their facts on the stored tables."""

import cmath

import pytest

import velmora
from support import entries, table

RIBBON_PAIRS = [(1, 2), (1, 3), (1, 4), (1, 5), (2, 3), (2, 5), (3, 4), (3, 5)]
RIBBON = [f"ribbon_{a}_{b}_{w}" for w in ("slim", "deep") for a, b in RIBBON_PAIRS]
CONTOUR = [f"contour_shaped_{k:02d}" for k in range(1, 17)]
BRAID_PAIRS = [(1, 2), (1, 3), (1, 4), (1, 5), (2, 3), (2, 5), (3, 4), (3, 5),
               (1, 6), (2, 7), (3, 7), (4, 5), (4, 7), (5, 6), (5, 7), (5, 8)]
BRAID = [f"braid_{a}_{b}" for a, b in BRAID_PAIRS]

ALL = RIBBON + CONTOUR + BRAID

RIBBON_TEXT = "A curved elliptical spine with variable radial width and linked depth deflection."
CONTOUR_TEXT = "Signed-power oval edges with local ripples and an asymmetric bow."
BRAID_TEXT = "An offset tube centreline and a rolling cross-section with a second depth ripple."


def lane(name, axis):
    return [row[axis] for row in table(name)]


def pair_of(name):
    parts = name.split("_")
    return int(parts[1]), int(parts[2])


def spectrum(values):
    """Amplitudes of harmonics 0 .. n/2 of a lane whose length is a power of two."""
    def fft(xs):
        n = len(xs)
        if n == 1:
            return list(xs)
        even, odd = fft(xs[0::2]), fft(xs[1::2])
        out = [0j] * n
        for k in range(n // 2):
            t = cmath.exp(-2j * cmath.pi * k / n) * odd[k]
            out[k], out[k + n // 2] = even[k] + t, even[k] - t
        return out
    n = len(values)
    return [abs(c) for c in fft([complex(v) for v in values])[: n // 2 + 1]]


def dominant_harmonic(values):
    amps = spectrum(values)
    return max(range(1, len(amps)), key=lambda h: amps[h])


def mirrored(values, sign):
    n = len(values)
    return all(values[(n - i) % n] == sign * values[i] for i in range(n))


def half_shift_gap(values, sign):
    n = len(values)
    return max(abs(values[(i + n // 2) % n] - sign * values[i]) for i in range(n))


def step(rows, a, b):
    return max(abs(rows[b][k] - rows[a][k]) for k in range(3))


def largest_inner_step(rows):
    return max(step(rows, i - 1, i) for i in range(1, len(rows)))


def wrap_step(rows):
    return step(rows, len(rows) - 1, 0)


# --- catalogue entries ------------------------------------------------------

def test_members_stand_in_listing_order():
    ribbon_contour = [entries()[n][0] for n in RIBBON + CONTOUR]
    assert ribbon_contour == list(range(ribbon_contour[0], ribbon_contour[0] + 32))
    braid = [entries()[n][0] for n in BRAID]
    assert braid == list(range(braid[0], braid[0] + 16))
    assert braid[0] > ribbon_contour[-1]


INFO_CASES = (
    [(n, 3, RIBBON_TEXT) for n in RIBBON]
    + [(n, 2 if k < 8 else 3, CONTOUR_TEXT) for k, n in enumerate(CONTOUR)]
    + [(n, 3, BRAID_TEXT) for n in BRAID]
)


@pytest.mark.parametrize("name,dimensions,description", INFO_CASES, ids=[c[0] for c in INFO_CASES])
def test_catalogue_entry(name, dimensions, description):
    assert entries()[name][1] == {"name": name, "description": description, "period_pips": 1024,
                                  "dimensions": dimensions}
    assert len(table(name)) == 1024


# --- facts shared by all three ---------------------------------------------

@pytest.mark.parametrize("name", ALL)
def test_peak_magnitude_is_exactly_082(name):
    assert max(abs(v) for row in table(name) for v in row) == 0.82


@pytest.mark.parametrize("name", ALL)
def test_axes_follow_dimensions_and_the_table_closes(name):
    rows = table(name)
    dims = entries()[name][1]["dimensions"]
    assert any(r[0] != 0.0 for r in rows) and any(r[1] != 0.0 for r in rows)
    assert any(r[2] != 0.0 for r in rows) == (dims == 3)
    assert wrap_step(rows) <= largest_inner_step(rows)
    assert velmora.sample(name, 1024).as_tuple() == rows[0]
    assert velmora.sample(name, -1).as_tuple() == rows[1023]


# --- ribbon -------------------------------------------------------------------

@pytest.mark.parametrize("name", RIBBON)
def test_ribbon_starts_on_the_peak(name):
    assert table(name)[0] == (0.82, 0.0, 0.0)


@pytest.mark.parametrize("name", RIBBON)
def test_ribbon_symmetries(name):
    assert mirrored(lane(name, 0), 1.0)
    assert mirrored(lane(name, 1), -1.0)
    assert mirrored(lane(name, 2), -1.0)


@pytest.mark.parametrize("name", RIBBON)
def test_ribbon_spectra_peak_at_harmonic_a(name):
    a, _ = pair_of(name)
    assert dominant_harmonic(lane(name, 0)) == a
    assert dominant_harmonic(lane(name, 1)) == a


@pytest.mark.parametrize("name", RIBBON)
def test_ribbon_extents(name):
    x, y, z = (lane(name, k) for k in range(3))
    assert -0.82 <= min(x) <= -0.56
    assert 0.37 <= max(abs(v) for v in y) <= 0.76
    low, high = (0.057, 0.119) if name.endswith("_slim") else (0.187, 0.258)
    assert low <= max(abs(v) for v in z) <= high


@pytest.mark.parametrize("name", RIBBON)
def test_ribbon_is_smooth_and_closes_with_an_ordinary_step(name):
    rows = table(name)
    n = len(rows)
    assert wrap_step(rows) == step(rows, 0, 1)
    bend = max(abs(rows[(i + 1) % n][k] - 2.0 * rows[i][k] + rows[i - 1][k])
               for i in range(n) for k in range(3))
    assert bend <= 0.001


# --- contour ------------------------------------------------------------------

@pytest.mark.parametrize("name", CONTOUR)
def test_contour_horizontal_reach(name):
    x = lane(name, 0)
    assert max(x) == 0.82
    assert min(x) == -0.82 or -0.74 <= min(x) <= -0.66


@pytest.mark.parametrize("name", CONTOUR)
def test_contour_starts_on_the_positive_x_axis(name):
    x0, y0, z0 = table(name)[0]
    assert 0.70 <= x0 <= 0.77 and y0 == 0.0 and z0 == 0.0


@pytest.mark.parametrize("name", CONTOUR)
def test_contour_bow_makes_top_and_bottom_differ(name):
    y = lane(name, 1)
    assert 0.42 <= max(y) <= 0.60
    assert -0.59 <= min(y) <= -0.46
    assert abs(max(y) + min(y)) >= 0.03


@pytest.mark.parametrize("name", CONTOUR[8:])
def test_contour_depth_term(name):
    z = lane(name, 2)
    assert mirrored(z, 1.0)
    assert half_shift_gap(z, 1.0) == 0.0
    assert -0.15 <= min(z) <= -0.12
    assert 0.07 <= max(z) <= 0.09


def pace(rows):
    """Largest step over the median step, and largest second difference over the median one, round the loop."""
    n = len(rows)
    speed = [sum((rows[(i + 1) % n][k] - rows[i][k]) ** 2 for k in range(3)) ** 0.5 for i in range(n)]
    bend = [sum((rows[(i + 1) % n][k] - 2 * rows[i][k] + rows[i - 1][k]) ** 2 for k in range(3)) ** 0.5
            for i in range(n)]
    return max(speed) / sorted(speed)[n // 2], max(bend) / sorted(bend)[n // 2]


@pytest.mark.parametrize("name", CONTOUR)
def test_contour_travels_at_an_even_pace(name):
    """No spike where the oval crosses an axis: speed within twice its median, acceleration within four times."""
    speed, bend = pace(table(name))
    assert speed <= 2.0 and bend <= 4.0, (name, speed, bend)


@pytest.mark.parametrize("name", CONTOUR)
def test_contour_closes_with_an_ordinary_step(name):
    rows = table(name)
    steps = sorted(step(rows, i - 1, i) for i in range(1, len(rows)))
    assert wrap_step(rows) <= 2 * steps[len(steps) // 2]


@pytest.mark.parametrize("name", BRAID)
def test_braid_pace(name):
    speed, bend = pace(table(name))
    assert speed <= 1.9 and bend <= 2.3, (name, speed, bend)


# --- braid --------------------------------------------------------------------

@pytest.mark.parametrize("name", BRAID)
def test_braid_row_0_and_odd_y(name):
    x0, y0, z0 = table(name)[0]
    assert 0.73 <= x0 <= 0.82 and y0 == 0.0 and z0 == 0.0
    assert mirrored(lane(name, 1), -1.0)


@pytest.mark.parametrize("name", BRAID)
def test_braid_depth_span(name):
    z = lane(name, 2)
    assert -0.43 <= min(z) <= -0.39
    assert 0.40 <= max(z) <= 0.44


def half_period_case(a, b):
    if a % 2 == 0:
        return "neither"
    return "repeats" if b % 2 == 0 else "flips"


@pytest.mark.parametrize("name", BRAID)
def test_braid_depth_half_period(name):
    z = lane(name, 2)
    repeat_gap, flip_gap = half_shift_gap(z, 1.0), half_shift_gap(z, -1.0)
    case = half_period_case(*pair_of(name))
    if case == "repeats":
        assert repeat_gap == 0.0 and flip_gap > 0.1
    elif case == "flips":
        assert flip_gap == 0.0 and repeat_gap > 0.1
    else:
        assert repeat_gap > 0.05 and flip_gap > 0.05

