"""Continuum reach and packet families: entries, and the facts of their shapes measured on the stored rows."""

import math

import pytest

from support import entries, smootherstep, table

TWO_PI = 2.0 * math.pi

REACH_COUNTS = [3, 4, 5, 7]
REACH_KINDS = ["scoop", "hook", "lift", "recoil"]
REACH = [f"reach_{k}_{n}" for n in REACH_COUNTS for k in REACH_KINDS]
PACKET_KINDS = ["alternating", "cascading", "crossing", "depth"]
PACKET = [f"packet_{k}_{n}" for n in range(2, 6) for k in PACKET_KINDS]

REACH_TEXT = "Separate shaped reaches depart from and settle at a shared centre, without reset jumps."
PACKET_TEXT = ("Compact, smooth-edged oscillation packets arranged around a closed phrase, "
               "with shaped side motion.")


def kind_and_count(name):
    parts = name.split("_")
    return parts[1], int(parts[2])


def step(rows, i):
    a, b = rows[i % len(rows)], rows[(i + 1) % len(rows)]
    return max(abs(b[k] - a[k]) for k in range(3))


def gap(a, b, n):
    d = (a - b) % n
    return min(d, n - d)


# --- catalogue entries ------------------------------------------------------

@pytest.mark.parametrize("family", [REACH, PACKET], ids=["reach", "packet"])
def test_members_stand_together_in_listing_order(family):
    positions = [entries()[name][0] for name in family]
    assert positions == list(range(positions[0], positions[0] + 16))


INFO_CASES = (
    [(n, 1024, 3 if kind_and_count(n)[0] == "lift" else 2, REACH_TEXT) for n in REACH]
    + [(n, 512, 3 if kind_and_count(n)[0] == "depth" else 2, PACKET_TEXT) for n in PACKET]
)


@pytest.mark.parametrize("name,period,dimensions,description", INFO_CASES, ids=[c[0] for c in INFO_CASES])
def test_catalogue_entry(name, period, dimensions, description):
    assert entries()[name][1] == {"name": name, "description": description, "period_pips": period,
                                  "dimensions": dimensions}


@pytest.mark.parametrize("name", REACH + PACKET)
def test_starts_at_the_centre_and_stores_no_negative_zero(name):
    rows = table(name)
    assert rows[0] == (0.0, 0.0, 0.0)
    assert all(math.copysign(1.0, v) == 1.0 for row in rows for v in row if v == 0.0)
    assert any(row[0] != 0.0 for row in rows)


# --- reach ------------------------------------------------------------------

def reach_of(i, n):
    return i * n // 1024


def planar(row):
    return math.hypot(row[0], row[1])


def far_row(rows, n, k):
    return max((i for i in range(1024) if reach_of(i, n) == k), key=lambda i: planar(rows[i]))


def far_points(name):
    rows = table(name)
    n = kind_and_count(name)[1]
    out = []
    for k in range(n):
        f = far_row(rows, n, k)
        out.append((f, planar(rows[f]), math.degrees(math.atan2(rows[f][1], rows[f][0]))))
    return out


def rest_times(name):
    kind, n = kind_and_count(name)
    reach = 1024 / n
    times = [k * reach for k in range(n)]
    if kind == "recoil":
        times += [k * reach + reach / 3 for k in range(n)]
    return times


@pytest.mark.parametrize("name", REACH)
def test_reach_returns_to_the_centre_between_reaches(name):
    rows = table(name)
    n = kind_and_count(name)[1]
    for k in range(n):
        nearest = rows[round(k * 1024 / n) % 1024]
        assert max(abs(v) for v in nearest) < 2e-4


@pytest.mark.parametrize("name", REACH)
def test_reach_rests_only_at_its_rests(name):
    # A step under a quarter of 0.82 per reach length counts as standing still.
    rows = table(name)
    n = kind_and_count(name)[1]
    reach = 1024 / n
    still = 0.25 * 0.82 / reach
    times = rest_times(name)
    for i in range(1024):
        if step(rows, i) < still:
            assert min(gap(i + 0.5, t, 1024) for t in times) <= reach / 8, i
    for t in times:
        assert step(rows, math.floor(t)) < still, t
    # Elsewhere the path keeps moving well above that.
    moving = [step(rows, i) for i in range(1024) if min(gap(i + 0.5, t, 1024) for t in times) > reach / 8]
    assert min(moving) > still


@pytest.mark.parametrize("name", [n for n in REACH if n.startswith("reach_recoil")])
def test_recoil_rests_a_third_of_the_way_at_its_far_point(name):
    n = kind_and_count(name)[1]
    reach = 1024 / n
    for k, (f, _, _) in enumerate(far_points(name)):
        assert gap(f, k * reach + reach / 3, 1024) <= 1


@pytest.mark.parametrize("name", REACH)
def test_reach_directions_and_lengths(name):
    kind, n = kind_and_count(name)
    fars = far_points(name)
    _, d0, a0 = fars[0]
    assert abs(a0) < 15  # the first reach points along +x
    for k, (_, d, a) in enumerate(fars[1:], start=1):
        off = (a - a0 - 360 * k / n + 180) % 360 - 180
        assert abs(off) < 2  # equal angles round the circle
        assert d < d0
        if kind != "hook":
            assert 0.65 <= d <= 0.82


@pytest.mark.parametrize("kind", ["scoop", "lift", "recoil"])
def test_other_reaches_span_about_066_to_082(kind):
    lengths = [d for n in REACH_COUNTS for _, d, _ in far_points(f"reach_{kind}_{n}")[1:]]
    assert round(min(lengths), 2) == 0.66
    assert round(max(lengths), 2) in (0.81, 0.82)


@pytest.mark.parametrize("name", REACH)
def test_reach_peak_is_082_on_x_in_the_first_reach(name):
    rows = table(name)
    n = kind_and_count(name)[1]
    peak = max(abs(v) for row in rows for v in row)
    assert 0.8196 <= peak <= 0.82
    i = max(range(1024), key=lambda j: rows[j][0])
    assert rows[i][0] == peak and reach_of(i, n) == 0


def first_reach_sides(name):
    rows = table(name)
    n = kind_and_count(name)[1]
    f = far_points(name)[0][0]
    ys = [rows[i][1] for i in range(1024) if reach_of(i, n) == 0]
    return ys[:f + 1], ys[f + 1:]


@pytest.mark.parametrize("name", [n for n in REACH if kind_and_count(n)[0] in ("scoop", "lift")])
def test_scoop_far_point_and_bulges(name):
    _, d0, a0 = far_points(name)[0]
    assert round(d0, 3) == 0.823
    assert 4.4 <= a0 <= 5.0
    out, back = first_reach_sides(name)
    assert round(max(out), 2) == 0.12 and min(out) >= 0.0
    assert round(min(back), 2) == -0.12


@pytest.mark.parametrize("name", [n for n in REACH if n.startswith("reach_hook")])
def test_hook_swings_036_and_comes_back_on_the_same_side(name):
    out, back = first_reach_sides(name)
    assert round(min(out), 2) == -0.36 and max(out) <= 0.0
    assert 0.0 < max(back) <= 0.01 * 0.36


@pytest.mark.parametrize("n", REACH_COUNTS)
def test_scoop_and_hook_move_identically_along_each_reach(n):
    scoop, hook = table(f"reach_scoop_{n}"), table(f"reach_hook_{n}")
    lateral = 0.0
    for i in range(1024):
        th = TWO_PI * reach_of(i, n) / n
        c, s = math.cos(th), math.sin(th)
        assert abs((scoop[i][0] - hook[i][0]) * c + (scoop[i][1] - hook[i][1]) * s) <= 3e-12, i
        lateral = max(lateral, abs(-(scoop[i][0] - hook[i][0]) * s + (scoop[i][1] - hook[i][1]) * c))
    assert lateral > 0.3


@pytest.mark.parametrize("n", REACH_COUNTS)
def test_lift_is_scoop_with_depth(n):
    scoop, lift = table(f"reach_scoop_{n}"), table(f"reach_lift_{n}")
    assert [r[:2] for r in lift] == [r[:2] for r in scoop]
    zs = [r[2] for r in lift]
    assert round(max(zs), 3) == 0.393
    assert round(min(zs), 2) == -0.39


# --- packet -----------------------------------------------------------------

REST = (0.0, 0.0, 0.0)


def stretches(rows):
    out = []
    for i, row in enumerate(rows):
        if row == REST:
            continue
        if i == 0 or rows[i - 1] == REST:
            out.append([i, i])
        else:
            out[-1][1] = i
    return out


def sign_changes(values):
    signs = [v > 0 for v in values if v != 0.0]
    return sum(a != b for a, b in zip(signs, signs[1:]))


@pytest.mark.parametrize("name", PACKET)
def test_packet_stretches_and_rests(name):
    rows = table(name)
    n = kind_and_count(name)[1]
    assert 77 <= sum(row == REST for row in rows) <= 80
    runs = stretches(rows)
    assert len(runs) == n
    assert rows[-1] == REST  # the last stretch is followed by a rest, too
    for first, last in runs:
        # Smooth edges: the path leaves the rest and regains it without a jump.
        assert max(abs(v) for v in rows[first] + rows[last]) < 2e-4
        assert rows[first - 1] == REST and rows[last + 1] == REST


@pytest.mark.parametrize("name", PACKET)
def test_packet_x_oscillates_and_y_moves_more_slowly(name):
    rows = table(name)
    for first, last in stretches(rows):
        x_turns = sign_changes([r[0] for r in rows[first:last + 1]])
        y_turns = sign_changes([r[1] for r in rows[first:last + 1]])
        assert x_turns >= 2
        assert y_turns < x_turns


@pytest.mark.parametrize("name", PACKET)
def test_packet_extents(name):
    rows = table(name)
    kind = kind_and_count(name)[0]
    xs = [r[0] for r in rows]
    assert 0.8196 <= max(abs(v) for row in rows for v in row) <= 0.82
    assert round(max(xs), 3) == 0.82
    if kind == "cascading":
        assert -0.70 <= min(xs) and round(min(xs), 2) == -0.70
    else:
        assert round(min(xs), 3) == -0.82
    if kind == "depth":
        zs = [r[2] for r in rows]
        assert round(max(zs), 3) == 0.347 and round(min(zs), 3) == -0.347


@pytest.mark.parametrize("n", range(2, 6))
def test_packet_depth_is_alternating_with_depth(n):
    base, depth = table(f"packet_alternating_{n}"), table(f"packet_depth_{n}")
    assert [r[:2] for r in depth] == [r[:2] for r in base]
    assert any(r[2] != 0.0 for r in depth)


# --- the constructions, recomputed -------------------------------------------

def reach_rule(kind, n, i):
    q = 1 / 3 if kind == "recoil" else 0.442
    k = reach_of(i, n)
    s = (i * n - k * 1024) / 1024
    th = TWO_PI * k / n
    length = 1.0 if k == 0 else 0.99 - 0.19 * (k - 1) / (n - 2)
    a = 0.5 - 0.5 * math.cos(math.pi * s / q) if s < q else 0.5 + 0.5 * math.cos(math.pi * (s - q) / (1 - q))
    sp = math.sin(math.pi * s)
    if kind in ("scoop", "lift"):
        b = (0.12 / 0.82) / (3 * math.sqrt(3) / 8) * sp * sp * math.sin(TWO_PI * s)
    elif kind == "hook":
        b = -1.6558 * sp * sp * ((1 + math.cos(math.pi * s)) ** 4 / 16 - 0.005)
    else:
        b = (0.4 if s < q else -0.4) * a * (1 - a)
    z = (0.393 / 0.82) * length * (1 if k % 2 == 0 else -1) * a if kind == "lift" else 0.0
    return (0.82 * length * (a * math.cos(th) - b * math.sin(th)),
            0.82 * length * (a * math.sin(th) + b * math.cos(th)), 0.82 * z)


def packet_rule(kind, n, i):
    m = 1 + 435 // n
    c = 2 if n <= 3 else 1
    for j in range(n):
        start = round(j * 512 / n)
        if start < i < start + m:
            tau = (i - start) / m
            env = smootherstep(1 - abs(2 * tau - 1))
            swing = env * math.cos(TWO_PI * c * (tau - 0.5))
            sign = 1 if j % 2 == 0 else -1
            if kind == "cascading":
                alpha = (35 / 41) ** j
                row = (alpha * sign * swing, 0.45 * alpha * env, 0.0)
            elif kind == "crossing":
                row = (sign * swing, 1.2 * sign * env * (1 - 2 * tau), 0.0)
            else:
                z = (0.347 / 0.82) * sign * env * math.cos(math.pi * c * (tau - 0.5)) if kind == "depth" else 0.0
                row = (sign * swing, 0.45 * sign * env, z)
            return tuple(0.82 * v for v in row)
    return REST


@pytest.mark.parametrize("name", REACH + PACKET)
def test_rows_follow_the_construction(name):
    kind, n = kind_and_count(name)
    rule = reach_rule if name.startswith("reach") else packet_rule
    for i, row in enumerate(table(name)):
        want = rule(kind, n, i)
        assert max(abs(row[k] - want[k]) for k in range(3)) <= 1.5e-12, i
