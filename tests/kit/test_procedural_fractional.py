"""The fifteen procedural rudiments read smoothly are their own rules at the fractional pip.

The rules are those of rules.py (the motion formulas, and the drum rudiments' stroke lists and
envelope written again there). Both are evaluated with numpy at real pips and compared with ``sample_at(...,
smooth=True)`` and the player, at random fractional pips and at the places where a rule changes
its piece (segment and side boundaries, keyframes, stroke starts and ends), just before and after
whole pips included.
"""
import math

import numpy as np
import pytest

import rules
import velmora
from velmora_kit import Player, sample_at

DRUMS = rules.DRUMS
MOTION = {"bounce": 64, "sway": 128, "circle": 64, "figure_eight": 128, "step_touch": 128, "box_step": 256,
          "helix": 256, "clay_background": 256}
NAMES = list(MOTION) + list(DRUMS)


def rule(name, u):
    return rules.procedural(name, u)


def period_of(name):
    return DRUMS[name][0] if name in DRUMS else MOTION[name]


def corners(name):
    """Whole pips where the rule changes its piece: stroke starts and ends, segment sides, keyframes."""
    if name in DRUMS:
        period, strokes = DRUMS[name]
        return sorted({s for s, *_ in strokes} | {(s + n) % period for s, _, _, n in strokes})
    return {"step_touch": [0, 32, 64, 96], "box_step": [0, 64, 128, 192], "bounce": [0, 32],
            "clay_background": [k[0] for k in rules.CLAY[:-1]]}.get(name, [0])


def pips(name, rng):
    period = period_of(name)
    near = np.array([c + k * period + e for c in corners(name) for k in (-3, 0, 5)
                     for e in (-1e-6, -1e-12, 1e-12, 1e-6, 0.5)])
    return np.concatenate([
        rng.uniform(-3 * period, 3 * period, 3000),
        rng.uniform(-(2.0**31), 2.0**31 - 2, 1000),
        rng.integers(-(2**31) + 1, 2**31 - 2, 500) + rng.choice([-1e-9, 1e-9, 0.25], 500),
        near,
    ])


def worst_miss(name, u, got):
    want = rule(name, u)
    off = np.abs(got - want).max(axis=1)
    j = int(np.argmax(off))
    return off[j], f"{name} at pip {float(u[j])!r}: {got[j].tolist()}, expected the rule's {want[j].tolist()}"


@pytest.mark.parametrize("name", NAMES)
def test_smooth_reading_is_the_rule_at_fractional_pips(name):
    u = pips(name, np.random.default_rng(sum(map(ord, name))))
    off, where = worst_miss(name, u, sample_at(name, u, smooth=True))
    assert off <= 1e-9, f"off the rule by {off:.3g}: {where}"
    # one pip at a time answers the same, bit for bit
    one = np.array([sample_at(name, float(p), smooth=True) for p in u[::97]])
    assert one.tobytes() == sample_at(name, u[::97], smooth=True).tobytes(), name


@pytest.mark.parametrize("name", NAMES)
def test_whole_pips_are_the_rudiment_bit_for_bit(name):
    period = period_of(name)
    k = np.concatenate([np.arange(-period - 3, 2 * period + 3), [2**31 - 1, -(2**31), -(2**31) + 1]])
    want = np.array([velmora.sample(name, int(p)).as_tuple() for p in k])
    assert sample_at(name, k.astype(np.float64), smooth=True).tobytes() == want.tobytes(), name
    # and the rudiment is its rule there too (the rows the table of rules.py was checked against)
    assert np.abs(rule(name, k.astype(np.float64)) - want).max() <= 1e-12, name


@pytest.mark.parametrize("name", ["circle", "step_touch", "clay_background", "flam", "five_stroke_roll"])
@pytest.mark.parametrize("bpm", [90, 128.5, 174])
def test_player_plays_the_rule(name, bpm):
    t = np.arange(0, 8, 1 / 144)
    p = Player(bpm)
    p.play(name)
    u = p.clock.pips(t)
    off, where = worst_miss(name, u, p.offsets(t))
    assert off <= 1e-9, f"the player at {bpm} bpm is off the rule by {off:.3g}: {where}"
    # restarted on the next beat: the rule from its pip 0 at the change
    q = Player(bpm)
    q.play("sway")
    q.offset(0.1)
    change = q.play(name, at="beat", restart=True)
    later = t[t >= change.start_seconds]
    u = q.clock.pips(later) - change.start_pip
    off, where = worst_miss(name, u, q.offsets(later))
    assert off <= 1e-9, f"restarted, the player at {bpm} bpm is off the rule by {off:.3g}: {where}"


def test_frame_steps_are_the_rules_where_rows_once_were_read():
    # the figures the rows gave: bounce's frame steps 36 % off in smooth mode, the drums up to 41 %
    for name in ("bounce", "single_stroke_roll", "flam", "drag"):
        for fps, bpm in ((60, 90), (144, 128), (240, 174)):
            u = np.arange(0, 2 * period_of(name), bpm * 64 / 60 / fps) + 0.37
            d = np.diff(rule(name, u), axis=0)
            got = np.diff(sample_at(name, u, smooth=True), axis=0)
            share = np.linalg.norm(got - d, axis=1).max() / np.linalg.norm(d, axis=1).max()
            assert share < 1e-8, f"{name} at {fps} fps, {bpm} bpm: frame steps off by {share * 100:.3g} %"


# Many pips are read in blocks of 128, and a drum rudiment's strokes in vectors of 4 or 8 pips: counts
# around those sizes, whole pips among fractional ones and fractions next to whole pips at any place.
@pytest.mark.parametrize("name", NAMES)
@pytest.mark.parametrize("count", [1, 3, 7, 9, 127, 129, 300])
def test_blocks_of_any_length_read_every_pip_as_alone(name, count):
    rng = np.random.default_rng(count * 1000 + sum(map(ord, name)))
    period = period_of(name)
    u = rng.uniform(-4 * period, 4 * period, count)
    whole = rng.random(count) < 0.3
    u[whole] = np.floor(u[whole])
    near = ~whole & (rng.random(count) < 0.3)
    u[near] = np.round(u[near]) + rng.choice([-1e-12, 1e-12, -2.0**-40], int(near.sum()))
    got = sample_at(name, u, smooth=True)
    alone = np.array([sample_at(name, float(p), smooth=True) for p in u])
    k = int(np.argmax(np.any(got != alone, axis=1))) if (got != alone).any() else -1
    assert k < 0, f"{name}, {count} pips: pip {u[k]!r} read {got[k].tolist()} in the array, {alone[k].tolist()} alone"
    want = np.array([velmora.sample(name, int(p)).as_tuple() for p in u[whole]]).reshape(-1, 3)
    assert got[whole].tobytes() == want.tobytes(), f"{name}, {count} pips: whole pips {u[whole].tolist()} are not the rudiment's rows"
    off, where = worst_miss(name, u, got)
    assert off <= 1e-9, f"{count} pips: off the rule by {off:.3g}: {where}"


# The sines between whole pips come from a polynomial of the rules' own: as close to the formula as the
# C library's sine where the fraction is exact (pips below 2^20), over every place of the argument.
@pytest.mark.parametrize("name", [n for n in NAMES if n not in ("bounce", "box_step", "clay_background")])
def test_sines_between_pips_are_as_close_as_libm(name):
    period = period_of(name)
    u = np.concatenate([np.random.default_rng(7).uniform(0, 2.0**20, 20000),
                        np.linspace(0, period, 4 * period * 64, endpoint=False) + 1 / 128])
    off, where = worst_miss(name, u, sample_at(name, u, smooth=True))
    assert off <= 1e-14, f"off the rule by {off:.3g}: {where}"


# One frame through the player reads its rule by the same block reader as many pips: frame by frame,
# the frames in one call and sample_at agree bit for bit (a single voice at full weight adds nothing).
@pytest.mark.parametrize("name", ["helix", "clay_background", "single_stroke_roll", "flam", "five_stroke_roll"])
def test_one_frame_reads_as_many_pips(name):
    p = Player(128)
    p.play(name)
    t = np.arange(0, 3, 1 / 144)
    u = p.clock.pips(t)
    want = sample_at(name, u, smooth=True)
    for label, got in (("Player.offset frame by frame", np.array([p.offset(x) for x in t])),
                       ("Player.offsets", p.offsets(t))):
        bad = np.flatnonzero(np.any(got != want, axis=1))
        assert bad.size == 0, (f"{name}: {label} at pip {u[bad[0]]!r} gave {got[bad[0]].tolist()}, "
                               f"sample_at {want[bad[0]].tolist()}")


LANES_SCRIPT = """
import sys
import numpy as np
from velmora_kit import sample_at
u = np.load(sys.argv[1])
np.save(sys.argv[2], np.stack([sample_at(name, u, smooth=True) for name in sys.argv[3:]]))
"""


# The block readers have builds for AVX-512, AVX2 and neither; VELMORA_KIT_RULE_LANES holds a process
# to a narrower one than its processor runs. Every build gives the same values bit for bit, so each is
# checked here against this process's own (the widest), which the tests above hold to the rules. Two
# tables read smoothly go with them: their cubic is read two pips to a vector of eight lanes with
# AVX-512, one pip to four lanes without.
TABLES = ["beat_house_classic_orbit", "path_lissajous_2_3"]


@pytest.mark.parametrize("lanes", ["avx2", "scalar"])
def test_every_build_of_the_block_reader_reads_the_same(lanes, tmp_path):
    import os
    import subprocess
    import sys

    rng = np.random.default_rng(11)
    u = np.concatenate([pips(name, rng)[::5] for name in NAMES])
    u = np.concatenate([u, np.floor(u[:300])])
    np.save(tmp_path / "u.npy", u)
    env = dict(os.environ, VELMORA_KIT_RULE_LANES=lanes)
    subprocess.run([sys.executable, "-c", LANES_SCRIPT, str(tmp_path / "u.npy"), str(tmp_path / "got.npy")]
                   + NAMES + TABLES, env=env, check=True)
    got = np.load(tmp_path / "got.npy")
    for name, g in zip(NAMES + TABLES, got):
        want = sample_at(name, u, smooth=True)
        bad = np.flatnonzero(np.any(g != want, axis=1))
        assert bad.size == 0, (f"{name}, the {lanes} build: pip {u[bad[0]]!r} read {g[bad[0]].tolist()}, "
                               f"the widest build {want[bad[0]].tolist()}")
