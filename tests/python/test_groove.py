"""The beat grid as a groove, held on the stored tables through the module: every two styles look
different in every archetype, ghost notes decorate without turning the sides, nothing stands still
for more than a beat, spring rises into its strokes and rings on the grid, and the son clave leads
the side accents. (What removing hats or swing changes needs the generator; its unit tests hold it.)"""
import math
from fractions import Fraction

import numpy as np
import pytest

import velmora

from test_club_scores import GHOST, STYLES, group_notes, read_score

MOTIONS = ["bounce", "step", "orbit", "glide", "surge", "recoil", "flutter", "dive", "pendulum", "figure8", "box",
           "corkscrew", "spiral", "slalom", "spring", "ricochet"]
VARIANTS = {frozenset(p) for p in [("amen_four_bar", "amen_no_ghosts"), ("son_clave_32", "son_clave_23"),
                                   ("dembow", "dembow_push")]}
FLOOR = 0.05


@pytest.fixture(scope="module")
def grid():
    """{motion: {style: array (period, 3)}} of every stored beat table."""
    periods = {e["name"]: e["period_pips"] for e in velmora.catalogue()}
    out = {}
    for m in MOTIONS:
        out[m] = {}
        for s in STYLES:
            name = f"beat_{s}_{m}"
            out[m][s] = np.array([velmora.sample(name, p).as_tuple() for p in range(periods[name])])
    return out


def relative_distance(a, b):
    """RMS of the row difference, both tables looped to a common length, over the tables' own RMS."""
    n = math.lcm(len(a), len(b))
    ta, tb = np.tile(a, (n // len(a), 1)), np.tile(b, (n // len(b), 1))
    own = math.sqrt((np.mean(np.sum(a * a, axis=1)) + np.mean(np.sum(b * b, axis=1))) / 2)
    return math.sqrt(np.mean(np.sum((ta - tb) ** 2, axis=1))) / own


def test_relative_distance_measures_what_it_says():
    a = np.array([[0.3, 0.0, 0.0], [0.0, 0.4, 0.0]])
    assert relative_distance(a, a) == 0.0
    assert relative_distance(a, -a) == pytest.approx(2.0)
    assert relative_distance(a, np.tile(a, (3, 1))) == 0.0  # looped to a common length


# ---------------------------------------------------------------------------
# 1. Distinct grooves

@pytest.mark.parametrize("motion", MOTIONS)
def test_every_two_styles_differ_in_every_archetype(grid, motion):
    tables = grid[motion]
    by_period = {}
    for s in STYLES:
        by_period.setdefault(len(tables[s]), []).append(s)
    closest = (9.0, None)
    # Styles of one period at once: squared distances from the Gram matrix of the flattened tables.
    for period, styles in by_period.items():
        flat = np.stack([tables[s].ravel() for s in styles])
        own = np.sum(flat * flat, axis=1) / period
        diff = (own[:, None] + own[None, :] - 2 * flat @ flat.T / period).clip(min=0)
        rel = np.sqrt(diff) / np.sqrt((own[:, None] + own[None, :]) / 2)
        for i in range(len(styles)):
            for j in range(i + 1, len(styles)):
                if frozenset((styles[i], styles[j])) not in VARIANTS and rel[i, j] < closest[0]:
                    closest = (rel[i, j], (styles[i], styles[j]))
    for i, a in enumerate(STYLES):
        for b in STYLES[i + 1:]:
            if len(tables[a]) != len(tables[b]) and frozenset((a, b)) not in VARIANTS:
                d = relative_distance(tables[a], tables[b])
                if d < closest[0]:
                    closest = (d, (a, b))
    assert closest[0] >= FLOOR, (motion, closest)


@pytest.mark.parametrize("pair", [("speed_garage", "bassline"), ("house_shuffle", "disco"),
                                  ("house_shuffle", "techno_drive"), ("ukg_two_step", "dnb_two_step")])
def test_scores_that_share_their_onsets_no_longer_look_alike(grid, pair):
    """These pairs were near twins; on average over the archetypes they now differ by well over the floor."""
    a, b = pair
    mean = sum(relative_distance(grid[m][a], grid[m][b]) for m in MOTIONS) / len(MOTIONS)
    assert mean >= 0.12, (pair, mean)


# ---------------------------------------------------------------------------
# 3. Ghosts decorate

def envelope_reach(i, t, n):
    d = (i - t + n / 2) % n - n / 2
    return -6.4 < d < 29.44


def ghost_times(style):
    _, lanes = read_score(style)
    return [float(t) for t, v in group_notes(lanes, "snare") if v <= GHOST]


@pytest.mark.parametrize("motion", MOTIONS)
def test_the_amen_studies_differ_only_near_the_ghosts(grid, motion):
    full, plain = grid[motion]["amen_four_bar"], grid[motion]["amen_no_ghosts"]
    ghosts = ghost_times("amen_four_bar")
    n = len(full)
    diff = np.max(np.abs(full - plain), axis=1)
    assert diff.max() > 0.0  # the ghosts do show
    assert diff.max() <= 0.03, motion  # and only as small excursions
    if motion == "spring":
        # The ghost's own ringing dies down; a beat after the last ghost nothing of it is left to see.
        far = [i for i in range(n) if all((i - t) % n >= 64 + 29.44 for t in ghosts)]
        assert far and diff[far].max() < 1e-3
    else:
        far = [i for i in range(n) if not any(envelope_reach(i, t, n) for t in ghosts)]
        assert far and diff[far].max() == 0.0, motion


@pytest.mark.parametrize("style", ["amen_four_bar", "jungle_ghosts", "dnb_rolling", "house_jack", "dnb_push",
                                   "ukg_four_four"])
def test_snare_sides_alternate_on_main_strokes_only(grid, style):
    """bounce's x is the sided sum of the main snares: at each main snare the side turns, ghost or not between."""
    _, lanes = read_score(style)
    snares = group_notes(lanes, "snare")
    assert any(v <= GHOST for _, v in snares)
    main = [t for t, v in snares if v > GHOST]
    x = grid["bounce"][style][:, 0]
    assert len(main) >= 2
    # Strokes closer than the envelope overlap; away from that each takes the next side.
    n = len(x)
    lone = [k for k, t in enumerate(main) if t.denominator == 1
            and all(not envelope_reach(int(t), float(u), n) for j, u in enumerate(main) if j != k)]
    sides = {k: np.sign(x[int(main[k])]) for k in lone}
    assert lone
    assert all(sides[k] == (1 if k % 2 == 0 else -1) for k in lone), (style, sides)
    # A ghost that no main stroke reaches moves nothing sideways.
    for t in ghost_times(style):
        if float(t).is_integer() and not any(envelope_reach(int(t), float(u), n) for u in main):
            assert x[int(t)] == 0.0


# ---------------------------------------------------------------------------
# 4. Motion between hits

def longest_rest(rows):
    quiet = np.linalg.norm(rows, axis=1) < 0.01
    run = best = 0
    for q in np.concatenate([quiet, quiet]):
        run = run + 1 if q else 0
        best = max(best, run)
    return min(best, len(rows))


@pytest.mark.parametrize("motion", MOTIONS)
def test_no_table_rests_for_more_than_a_beat(grid, motion):
    for style in STYLES:
        if style == "four_floor" and motion in ("bounce", "step"):
            continue  # fixed by their worked values: the bare pulse returns to rest between its kicks
        assert longest_rest(grid[motion][style]) <= 64, (style, motion, longest_rest(grid[motion][style]))


def test_the_bare_pulse_bounce_still_rests_between_kicks(grid):
    assert longest_rest(grid["bounce"]["four_floor"]) > 0


def test_spring_rises_into_each_stroke_without_a_jump(grid):
    rows = grid["spring"]["four_floor"]
    steps = np.linalg.norm(np.diff(np.vstack([rows, rows[:1]]), axis=0), axis=1)
    for t in (0, 64, 128, 192):
        # The first pip after a kick moves a tenth of the fastest step at most, and the pace grows pip by pip
        # into the first crest.
        assert steps[t] < 0.1 * steps.max(), t
        assert all(steps[t + k] < steps[t + k + 1] for k in range(4)), t
    assert steps.max() * 64 < 5.0  # units a beat, against about 12 at a stroke when the spring jumped


def test_spring_rings_on_the_sixteenth_grid(grid):
    """After a lone kick the ringing crosses rest on each sixteenth line."""
    x = grid["spring"]["four_floor"][:, 0]
    for kick in (0, 64, 128, 192):
        for line in (16, 32, 48):
            t = kick + line
            assert np.sign(x[t - 1]) != np.sign(x[t + 1]), (kick, line)


# ---------------------------------------------------------------------------
# 5. The son clave leads the side accents

@pytest.mark.parametrize("style", ["son_clave_32", "son_clave_23"])
def test_the_clave_drives_bounce_and_step_side_accents(grid, style):
    _, lanes = read_score(style)
    assert lanes["clave"][0] == "snare"
    clave = [t for t, _ in lanes["clave"][1]]
    kicks = {t for t, _ in group_notes(lanes, "kick")}
    bounce_x = grid["bounce"][style][:, 0]
    sides = [np.sign(bounce_x[int(t)]) for t in clave]
    assert sides == [1 if k % 2 == 0 else -1 for k in range(len(clave))]
    assert all(abs(bounce_x[int(t)]) >= 0.2 for t in clave)
    step_x = grid["step"][style][:, 0]
    off_beat = [t for t in clave if t not in kicks]
    assert off_beat and all(abs(step_x[int(t)]) >= 0.2 for t in off_beat)
    # Kicks alone would step every beat to alternate sides; the clave strokes in between turn them.
    kick_sides = [np.sign(step_x[int(t)]) for t in sorted(kicks)]
    assert kick_sides != [1 if k % 2 == 0 else -1 for k in range(len(kick_sides))]


def test_the_two_claves_are_one_figure_a_bar_apart(grid):
    _, three_two = read_score("son_clave_32")
    _, two_three = read_score("son_clave_23")
    a = [t for t, _ in three_two["clave"][1]]
    b = sorted((t + 256) % 512 for t, _ in two_three["clave"][1])
    assert a == b == sorted(a) and all(isinstance(t, Fraction) for t in a)
