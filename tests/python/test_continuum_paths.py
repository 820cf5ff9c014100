"""Continuum geometric paths with exact rules: silhouette, spline, tour, scan,
surface, arm_coupled and dwell, recomputed row by row from their rules and
compared with the stored 12-decimal values."""

import math

import pytest

from support import entries, table, round12, smootherstep

TWO_PI = 2.0 * math.pi

SILHOUETTE = [f"silhouette_harmonic_{k:02d}" for k in range(1, 17)]
SPLINE_SHAPES = """kite hourglass hook crown bow crooked_cross asymmetric_star scoop rising_kite
    twisted_bow cup bridge double_bay slanted_loop fork folded_crown""".split()
SPLINE = ["spline_" + s for s in SPLINE_SHAPES]
TOUR_NK = [(5, 2), (7, 2), (7, 3), (8, 3), (9, 2), (9, 4), (10, 3), (11, 2),
           (11, 3), (11, 4), (12, 5), (13, 2), (13, 3), (13, 4), (13, 5), (14, 3)]
TOUR = [f"tour_{n}_{k}" for n, k in TOUR_NK]
SCAN_KINDS = ("flat", "bowed", "tilted", "depth")
SCAN = [f"scan_{kind}_{r}" for r in (3, 4, 5, 6) for kind in SCAN_KINDS]
SURFACE_AB = [(1, 2), (1, 3), (1, 4), (1, 5), (2, 3), (2, 5), (3, 4), (3, 5)]
SURFACE = [f"surface_{a}_{b}_{w}" for w in ("low", "wide") for a, b in SURFACE_AB]
ARM = [f"arm_coupled_{k:02d}" for k in range(1, 17)]
DWELL = [f"dwell_phrase_{k:02d}" for k in range(1, 17)]

FAMILIES = [SILHOUETTE, SPLINE, TOUR, SCAN, SURFACE, ARM, DWELL]


def grid_peak(raw, period, axes=3):
    """Largest raw magnitude over the doubled grid, half-pip points j / 2."""
    return max(abs(v) for j in range(2 * period) for v in raw(j / 2.0)[:axes])


def scaled(raw, period, scale):
    return [tuple(round12(v * scale) for v in raw(float(i))) for i in range(period)]


def first_mismatch(name, expected, axes=3):
    stored = table(name)
    for i, (got, want) in enumerate(zip(stored, expected)):
        if got[:axes] != want[:axes]:
            return i, got, want
    return None


# --- catalogue entries ------------------------------------------------------

DESCRIPTIONS = {
    "silhouette": "Three unequal harmonic components, with cross-axis phases and a small linked depth term.",
    "spline": "Periodic cubic tangents connect asymmetrical controls with unequal segment times.",
    "tour": "A noncircular vertex tour with eased corners and alternating dwell lengths.",
    "scan": "An eased serpentine scan and an explicit outer return to the starting point.",
    "surface": "A varying-radius surface path with coupled longitude and latitude; all three coordinates "
               "are retained.",
    "arm_coupled": "Tip position of two kinematically driven links; not a dynamics simulation or "
                   "anatomical model.",
    "dwell": "Two unequal lift-and-hold gestures, a transfer and a settling return; holds have finite "
             "musical duration.",
}

INFO_CASES = (
    [(n, 1024, 3, DESCRIPTIONS["silhouette"]) for n in SILHOUETTE]
    + [(n, 512, 2 if j < 8 else 3, DESCRIPTIONS["spline"]) for j, n in enumerate(SPLINE)]
    + [(n, 1024, 2 if j < 8 else 3, DESCRIPTIONS["tour"]) for j, n in enumerate(TOUR)]
    + [(n, 1024, 3 if n.startswith("scan_depth") else 2, DESCRIPTIONS["scan"]) for n in SCAN]
    + [(n, 1024, 3, DESCRIPTIONS["surface"]) for n in SURFACE]
    + [(n, 1024, 2 if j < 8 else 3, DESCRIPTIONS["arm_coupled"]) for j, n in enumerate(ARM)]
    + [(n, 1024, 3, DESCRIPTIONS["dwell"]) for n in DWELL]
)


@pytest.mark.parametrize("name,period,dimensions,description", INFO_CASES, ids=[c[0] for c in INFO_CASES])
def test_catalogue_entry(name, period, dimensions, description):
    entry = entries()[name][1]
    assert entry == {"name": name, "description": description, "period_pips": period,
                     "dimensions": dimensions}


@pytest.mark.parametrize("members", FAMILIES, ids=[f[0].rsplit("_", 1)[0] for f in FAMILIES])
def test_members_stand_together_in_listing_order(members):
    positions = [entries()[name][0] for name in members]
    assert positions == list(range(positions[0], positions[0] + 16))


def test_families_keep_the_collection_order():
    firsts = [entries()[f[0]][0] for f in FAMILIES]
    assert firsts == sorted(firsts)
    # silhouette to scan follow one another directly.
    assert firsts[1:4] == [firsts[0] + 16, firsts[0] + 32, firsts[0] + 48]


@pytest.mark.parametrize("name", [n for n, _, d, _ in INFO_CASES if d == 2])
def test_planar_members_keep_z_at_zero(name):
    assert all(row[2] == 0.0 for row in table(name))


# --- silhouette ---------------------------------------------------------------

SILHOUETTE_PARAMS = [
    (1, 2, 3, 0.20, 0.16), (1, 3, 5, 0.35, 0.12), (2, 3, 4, 0.30, 0.18), (2, 5, 7, 0.23, 0.16),
    (1, 4, 7, 0.35, 0.21), (3, 4, 5, 0.28, 0.14), (2, 7, 9, 0.19, 0.12), (3, 5, 8, 0.30, 0.17),
    (1, 2, 5, 0.40, 0.22), (1, 5, 8, 0.27, 0.24), (2, 3, 7, 0.34, 0.20), (3, 7, 10, 0.26, 0.16),
    (2, 4, 9, 0.33, 0.23), (3, 4, 9, 0.29, 0.25), (4, 5, 7, 0.25, 0.21), (4, 7, 11, 0.21, 0.16),
]


def silhouette_raw(h1, h2, h3, a, b):
    def raw(q):  # q in pips
        th = TWO_PI * (q / 1024)
        return (math.cos(h1 * th) + a * math.sin(h2 * th + 0.3) + b * math.cos(h3 * th),
                0.65 * math.sin(h1 * th + 0.2) + b * math.sin(h2 * th) - a * math.cos(h3 * th + 0.1),
                0.12 * math.sin((h1 + h2) * th) * math.sin(th))
    return raw


@pytest.mark.parametrize("name,params", list(zip(SILHOUETTE, SILHOUETTE_PARAMS)), ids=SILHOUETTE)
def test_silhouette_follows_its_rule(name, params):
    raw = silhouette_raw(*params)
    expected = scaled(raw, 1024, 0.82 / grid_peak(raw, 1024))
    assert first_mismatch(name, expected) is None


# --- spline -------------------------------------------------------------------

SPLINE_CONTROLS = {
    "kite": [(0, -1, 0), (0.7, -0.25, 0), (0.35, 0.8, 0), (-0.85, 0.15, 0)],
    "hourglass": [(-0.8, -0.7, 0), (0.9, 0.6, 0), (-0.8, 0.8, 0), (0.7, -0.9, 0)],
    "hook": [(0, 0, 0), (-0.8, -0.2, 0), (-0.7, -0.9, 0), (0.6, -0.7, 0), (0.9, 0.5, 0), (0.1, 0.8, 0)],
    "crown": [(-0.9, 0.5, 0), (-0.8, -0.6, 0), (-0.3, -0.05, 0), (0, -0.9, 0), (0.4, -0.05, 0),
              (0.8, -0.6, 0), (0.9, 0.5, 0)],
    "bow": [(-0.9, 0, 0), (-0.1, -0.7, 0), (0.8, -0.4, 0), (0.15, 0, 0), (0.9, 0.65, 0), (-0.3, 0.8, 0)],
    "crooked_cross": [(0, -0.9, 0), (0.2, -0.25, 0), (0.9, -0.1, 0), (0.25, 0.25, 0), (0.1, 0.8, 0),
                      (-0.3, 0.3, 0), (-0.8, 0.1, 0), (-0.3, -0.3, 0)],
    "asymmetric_star": [(0, -1, 0), (0.25, -0.3, 0), (0.95, -0.25, 0), (0.4, 0.25, 0), (0.6, 0.9, 0),
                        (-0.1, 0.45, 0), (-0.7, 0.65, 0), (-0.5, -0.1, 0), (-0.8, -0.7, 0),
                        (-0.2, -0.4, 0)],
    "scoop": [(-0.85, -0.5, 0), (-0.7, 0.5, 0), (0, 0.9, 0), (0.9, 0.2, 0), (0.6, -0.7, 0),
              (0.1, -0.25, 0)],
    "rising_kite": [(0, -1, 0.2), (0.7, -0.25, -0.6), (0.35, 0.8, 0.7), (-0.85, 0.15, -0.25)],
    "twisted_bow": [(-0.9, 0, 0.1), (-0.1, -0.7, 0.8), (0.8, -0.4, -0.2), (0.15, 0, -0.6),
                    (0.9, 0.65, 0.5), (-0.3, 0.8, -0.35)],
    "cup": [(-0.8, -0.8, 0), (-0.65, 0.65, 0.4), (0.2, 0.85, -0.3), (0.85, 0.15, 0.6), (0.6, -0.8, 0),
            (0.25, -0.4, -0.5)],
    "bridge": [(-0.9, 0.2, -0.2), (-0.5, -0.8, 0.5), (0.5, -0.6, -0.3), (0.9, 0.3, 0.4),
               (0.2, 0.6, -0.7), (-0.3, 0.7, 0.1)],
    "double_bay": [(-0.9, 0, 0), (-0.4, -0.8, 0.3), (0, -0.2, -0.2), (0.6, -0.7, 0.6), (0.9, 0.3, 0.1),
                   (0.3, 0.8, -0.5), (-0.2, 0.3, 0.3), (-0.6, 0.7, -0.4)],
    "slanted_loop": [(-0.9, -0.6, -0.4), (0.1, -0.85, 0.3), (0.75, -0.25, 0.7), (0.85, 0.5, -0.1),
                     (-0.1, 0.8, -0.65), (-0.65, 0.4, 0.2)],
    "fork": [(0, 0.8, 0.2), (-0.2, 0, -0.4), (-0.85, -0.5, 0.4), (-0.25, -0.7, 0.7), (0.1, -0.2, -0.5),
             (0.8, -0.8, 0.25), (0.55, 0.4, -0.2)],
    "folded_crown": [(-0.9, 0.5, -0.4), (-0.8, -0.6, 0.5), (-0.3, -0.05, -0.7), (0, -0.9, 0.2),
                     (0.4, -0.05, 0.6), (0.8, -0.6, -0.4), (0.9, 0.5, 0.5)],
}


def spline_raw(controls, period=512):
    pts = [tuple(float(v) for v in p) for p in controls]
    k = len(pts)
    durations = [(2.0, 2.7, 3.4)[j % 3] for j in range(k)]
    sums = [0.0]
    for d in durations:
        sums.append(sums[-1] + d)
    total = sums[-1]
    times = [period * sums[j] / total for j in range(k)] + [float(period)]
    tangents = []
    for j in range(k):
        t_prev = times[k - 1] - period if j == 0 else times[j - 1]
        nxt, prv = pts[(j + 1) % k], pts[(j - 1) % k]
        tangents.append(tuple(0.9 * (nxt[a] - prv[a]) / (times[j + 1] - t_prev) for a in range(3)))

    def raw(q):
        j = max(s for s in range(k) if times[s] <= q)
        h = times[j + 1] - times[j]
        s = (q - times[j]) / h
        s2 = s * s
        s3 = s2 * s
        h00, h10 = 2.0 * s3 - 3.0 * s2 + 1.0, s3 - 2.0 * s2 + s
        h01, h11 = -2.0 * s3 + 3.0 * s2, s3 - s2
        p0, p1, m0, m1 = pts[j], pts[(j + 1) % k], tangents[j], tangents[(j + 1) % k]
        return tuple(h00 * p0[a] + h10 * h * m0[a] + h01 * p1[a] + h11 * h * m1[a] for a in range(3))
    return raw


@pytest.mark.parametrize("shape", SPLINE_SHAPES)
def test_spline_follows_its_rule(shape):
    raw = spline_raw(SPLINE_CONTROLS[shape])
    expected = scaled(raw, 512, 0.82 / grid_peak(raw, 512))
    assert first_mismatch("spline_" + shape, expected) is None


def test_spline_kite_overshoots_to_its_stated_scale():
    m = grid_peak(spline_raw(SPLINE_CONTROLS["kite"]), 512)
    assert abs(m - 1.004324573) < 5e-10
    assert table("spline_kite")[0] == (0.0, -0.816469119322, 0.0)


# --- tour and scan --------------------------------------------------------------

def eased_path(stops, times, period=1024):
    """Straight legs between closed stops reached at the given real times."""
    n = len(stops)
    ends = list(times[1:]) + [float(period)]

    def raw(i):
        j = max(s for s in range(n) if times[s] <= i)
        t0, t1 = times[j], ends[j]
        a, b = stops[j], stops[(j + 1) % n]
        e = smootherstep((i - t0) / (t1 - t0))
        return tuple(a[c] + (b[c] - a[c]) * e for c in range(3))
    return raw


def tour_rule(n, k, depth):
    def vertex(m):
        phi = TWO_PI * m / n
        r = 0.975 + 0.2 * math.cos(3.0 * phi + 0.2)
        return (r * math.cos(phi), 0.68 * r * math.sin(phi), 0.275 * math.sin(2.0 * phi) if depth else 0.0)

    scale = 0.82 / vertex(0)[0]
    units = [(3, 2, 2)[j % 3] for j in range(n)]
    stops = [tuple(v * scale for v in vertex((j * k) % n)) for j in range(n)]
    times = [1024 * sum(units[:j]) / sum(units) for j in range(n)]
    return eased_path(stops, times)


@pytest.mark.parametrize("name,nk", list(zip(TOUR, TOUR_NK)), ids=TOUR)
def test_tour_follows_its_rule(name, nk):
    raw = tour_rule(*nk, depth=TOUR.index(name) >= 8)
    expected = [tuple(round12(v) for v in raw(float(i))) for i in range(1024)]
    assert first_mismatch(name, expected) is None


def test_tour_5_2_legs_last_three_two_and_two_units():
    # Legs of 256, 170.67, 170.67, 256 and 170.67 pips: the path rests on a
    # vertex exactly where a leg starts, so rows 0 and 256 are stops 0 and 1.
    rows = table("tour_5_2")
    assert rows[0] == (0.82, 0.0, 0.0)
    assert rows[256] == tuple(round12(v) for v in tour_rule(5, 2, False)(256.0))
    assert rows[256] != rows[255] and rows[256][0] < 0


def scan_rule(kind, rows):
    pts = []
    for r in range(rows):
        y = -0.7 + 1.4 * r / (rows - 1)
        start = -0.7 if r % 2 == 0 else 0.7
        pts += [(start, y, 0.0), (-start, y, 0.0)]
    shaped = []
    for x, y, z in pts:
        if kind == "bowed":
            x2 = x + 0.2 * math.cos(math.pi * y)
            shaped.append((x2, y + 0.1 * math.sin(2.0 * x2), 0.0))
        elif kind == "tilted":
            shaped.append((x + 0.3 * y, y - 0.2 * x, 0.0))
        elif kind == "depth":
            u, v = x / 0.7, y / 0.7
            shaped.append((x, y, 0.38 * math.cos(math.pi * v / 2.0 + 0.4 * u)))
        else:
            shaped.append((x, y, z))
    shaped += [(0.98, 1.0, 0.1 if kind == "depth" else 0.0), (-1.0, 1.0, 0.0), (-1.0, -0.95, 0.0)]
    legs = 2 * rows + 3
    stops = [tuple(v * 0.82 for v in w) for w in shaped]
    return eased_path(stops, [1024 * w / legs for w in range(legs)])


@pytest.mark.parametrize("name", SCAN)
def test_scan_follows_its_rule(name):
    _, kind, rows = name.split("_")
    raw = scan_rule(kind, int(rows))
    expected = [tuple(round12(v) for v in raw(float(i))) for i in range(1024)]
    assert first_mismatch(name, expected) is None


def test_scan_tilted_shears_from_the_original_coordinates():
    # Waypoint 0 of scan_tilted_3, (-0.7, -0.7) sheared from the original x
    # and y: (-0.7 - 0.21, -0.7 + 0.14) x 0.82. Shearing y from the new x
    # would give -0.7 + 0.182 instead.
    assert table("scan_tilted_3")[0] == (-0.7462, -0.4592, 0.0)


@pytest.mark.parametrize("name", TOUR + SCAN)
def test_path_reaches_082_exactly(name):
    assert max(abs(v) for row in table(name) for v in row) == 0.82


# --- surface --------------------------------------------------------------------

SURFACE_PHI = {(1, 2): (0.50, 1.10), (1, 3): (0.65, 1.20), (1, 4): (0.80, 1.00), (1, 5): (0.55, 1.25),
               (2, 3): (0.60, 1.15), (2, 5): (0.75, 1.00), (3, 4): (0.50, 1.20), (3, 5): (0.70, 1.05)}


def surface_point(a, b, latitude, t):
    th = TWO_PI * t
    rho = (0.82 / 1.15) * (1.0 + 0.15 * math.cos(3.0 * th))
    lam = a * th + 0.22 * math.sin(2.0 * th)
    phi = latitude * math.sin(b * th + 0.17 * math.sin(th))
    return (rho * math.cos(phi) * math.cos(lam), rho * math.cos(phi) * math.sin(lam), rho * math.sin(phi))


def surface_params(name):
    _, a, b, width = name.split("_")
    a, b = int(a), int(b)
    return a, b, SURFACE_PHI[(a, b)][width == "wide"]


@pytest.mark.parametrize("name", SURFACE)
def test_surface_follows_its_rule(name):
    # The second half is evaluated one period earlier, at t = (i - 1024) / 1024.
    a, b, lat = surface_params(name)
    expected = [tuple(round12(v) for v in surface_point(a, b, lat, (i if i <= 512 else i - 1024) / 1024))
                for i in range(1024)]
    assert first_mismatch(name, expected) is None


@pytest.mark.parametrize("name", SURFACE)
def test_surface_matches_the_plain_time_parameter(name):
    a, b, lat = surface_params(name)
    worst = max(abs(s - e) for i, row in enumerate(table(name))
                for s, e in zip(row, surface_point(a, b, lat, i / 1024)))
    assert worst < 1e-12


@pytest.mark.parametrize("name", SURFACE)
def test_surface_symmetries_and_start(name):
    rows = table(name)
    assert rows[0] == (0.82, 0.0, 0.0)
    broken = [i for i in range(1, 1024)
              if rows[1024 - i] != (rows[i][0], -rows[i][1], -rows[i][2])]
    assert broken == []


# --- arm_coupled ------------------------------------------------------------------

ARM_PARAMS = [(0.6, 1, 2, 0.4), (0.75, 1, 3, 0.35), (0.8, 2, 3, 0.45), (0.6, 2, 5, 0.3),
              (0.9, 1, 4, 0.5), (0.7, 3, 4, 0.45), (0.55, 3, 5, 0.5), (0.65, 2, 7, 0.3),
              (1.2, 1, 2, 0.75), (1.3, 1, 3, 0.65), (1.15, 2, 3, 0.8), (1.4, 2, 5, 0.7),
              (1.2, 1, 4, 0.9), (1.35, 3, 4, 0.7), (1.15, 3, 5, 0.9), (1.25, 2, 7, 0.8)]


def arm_raw(a, p, k, b):
    def raw(q):
        th = TWO_PI * (q / 1024)
        phi1 = a * math.sin(p * th) + 0.18 * math.sin(2.0 * th)
        phi2 = b * math.sin(k * th + 0.4)
        return (math.sin(phi1) + 0.48 * math.sin(phi1 + phi2),
                -math.cos(phi1) - 0.48 * math.cos(phi1 + phi2), 0.0)
    return raw


@pytest.mark.parametrize("name,params", list(zip(ARM, ARM_PARAMS)), ids=ARM)
def test_arm_coupled_follows_its_rule_in_x_and_y(name, params):
    raw = arm_raw(*params)
    expected = scaled(raw, 1024, 0.82 / grid_peak(raw, 1024, axes=2))
    assert first_mismatch(name, expected, axes=2) is None


def test_arm_coupled_01_first_row():
    assert table("arm_coupled_01")[0] == (0.041308172698, -0.817766002001, 0.0)


def harmonic(values, h):
    n = len(values)
    re = sum(v * math.cos(TWO_PI * h * i / n) for i, v in enumerate(values))
    im = sum(v * math.sin(TWO_PI * h * i / n) for i, v in enumerate(values))
    return re / n if h == 0 else 2.0 * math.hypot(re, im) / n


@pytest.mark.parametrize("name", ARM[8:])
def test_arm_coupled_depth_lane(name):
    rows = table(name)
    z = [r[2] for r in rows]
    peak = max(abs(v) for v in z)
    assert z[0] == 0.0
    assert 0.147 <= peak <= 0.177
    # x and y set the scale (their peak on the doubled grid may fall between
    # rows); the lane stays far below it.
    assert 0.8195 < max(max(abs(r[0]), abs(r[1])) for r in rows) <= 0.82
    assert 0.01 <= abs(harmonic(z, 0)) <= 0.03
    assert max(harmonic(z, h) for h in range(9, 512)) < 1e-9
    assert max(harmonic(z, h) for h in range(3, 9)) > 0.005
    # Smooth everywhere, across the wrap too.
    steps = [abs(z[(i + 1) % 1024] - z[i]) for i in range(1024)]
    bends = [abs(z[(i + 1) % 1024] - 2.0 * z[i] + z[i - 1]) for i in range(1024)]
    assert max(steps) < 0.004 and max(bends) < 1e-4


def test_arm_coupled_09_depth_harmonics():
    z = [r[2] for r in table("arm_coupled_09")]
    assert abs(harmonic(z, 0) - 0.022) < 5e-4
    assert abs(harmonic(z, 1) - 0.071) < 5e-4
    assert abs(harmonic(z, 2) - 0.075) < 5e-4


def test_arm_coupled_high_members_swing_higher():
    low = max(max(r[1] for r in table(n)) for n in ARM[:8])
    high = max(max(r[1] for r in table(n)) for n in ARM[8:])
    assert low < -0.35 and 0.15 < high < 0.2


# --- dwell ------------------------------------------------------------------------

DWELL_DURATIONS = [
    (1, 1, 2, 2, 1, 2, 1), (2, 1, 1, 2, 2, 2, 1), (1, 2, 2, 1, 3, 2, 1), (2, 2, 1, 1, 1, 2, 1),
    (1, 3, 1, 2, 2, 2, 1), (3, 1, 2, 1, 3, 2, 1), (2, 3, 1, 2, 1, 2, 1), (3, 2, 2, 1, 2, 2, 1),
    (1, 1, 3, 2, 3, 2, 1), (2, 1, 3, 1, 1, 2, 1), (1, 3, 2, 2, 2, 2, 1), (3, 1, 1, 3, 3, 2, 1),
    (2, 2, 3, 1, 1, 2, 1), (3, 3, 1, 2, 2, 2, 1), (1, 2, 3, 3, 3, 2, 1), (2, 3, 3, 2, 1, 2, 1),
]


def dwell_raw(member):
    a, b = (-0.65, 0.25, 0.0), (-0.3, -0.65, 0.2)
    if member < 8:
        c, d = (0.7, 0.1, -0.15), (0.05, 0.6, 0.35)
    else:
        c, d = (0.75, -0.3, -0.45), (0.15, 0.8, 0.5)
    moves = [(a, b), (b, b), (b, c), (c, c), (c, d), (d, a), (a, a)]
    dur = DWELL_DURATIONS[member]
    units = sum(dur)
    starts = [1024 * sum(dur[:k]) / units for k in range(7)] + [1024.0]

    def raw(q):
        k = max(j for j in range(7) if starts[j] <= q)
        p, r = moves[k]
        if p == r:
            return p
        e = smootherstep((q - starts[k]) / (starts[k + 1] - starts[k]))
        return tuple(p[i] + (r[i] - p[i]) * e for i in range(3))
    return raw


@pytest.mark.parametrize("member", range(16), ids=DWELL)
def test_dwell_follows_its_rule(member):
    raw = dwell_raw(member)
    m = grid_peak(raw, 1024)
    if member < 8:
        assert m == 0.7
    else:
        assert 0.8 - 3e-8 < m <= 0.8
    assert first_mismatch(DWELL[member], scaled(raw, 1024, 0.82 / m)) is None


def test_dwell_phrase_01_holds_b_from_pip_103_to_204():
    held = (-0.351428571429, -0.761428571429, 0.234285714286)
    rows = table("dwell_phrase_01")
    assert [i for i in range(1024) if rows[i] == held] == list(range(103, 205))
