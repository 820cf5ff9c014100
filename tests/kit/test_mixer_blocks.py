"""Many frames at once (Player.offsets, mixed a block of pips at a time) against one frame at a time
(Player.offset), bit for bit: crossfades starting and ending inside a block, layers, gains, silence,
restarted patterns, negative zeros, limiting, every reading mode and every kind of clock."""
import numpy as np
import pytest

import velmora
from velmora_kit import Player, TempoMap, TempoPoint

TABLE = "beat_house_classic_orbit"


class SlowClock:
    """A clock object of its own (not a TempoMap): 75 pips a second from 0.1 s on, in Python."""

    def pips(self, seconds):
        return (np.asarray(seconds, dtype=np.float64) - 0.1) * 75.0 if not isinstance(seconds, float) \
            else (seconds - 0.1) * 75.0

    def seconds(self, pips):
        return pips / 75.0 + 0.1

    def next_bar_pip(self, pip):
        return float(-(-pip // 256) * 256)

    def bar_beat(self, seconds):
        beats = self.pips(seconds) / 64
        return int(beats // 4), beats % 4


CLOCKS = {
    "bpm": lambda: 120,
    "constant map": lambda: TempoMap.constant(97),
    "map": lambda: TempoMap([TempoPoint(0.0, 120.0, False), TempoPoint(3.0, 90.0, True),
                             TempoPoint(7.0, 140.0, False), TempoPoint(9.5, 60.0, True)]),
    "clock object": SlowClock,
}

# Patterns whose rows hold negative zeros: a lone voice of gain 1 passes them through.
SIGNED_ZEROS = velmora.SampledPattern("signed_zeros", "", [
    (-0.0, -0.0, -0.0), (0.5, -0.0, 0.0), (-0.0, 1.0, -0.0), (-0.75, -0.0, 0.25)])


def times_around(p, pip, spread, n):
    """n sorted clock times whose pips run from `spread` pips before `pip` to as far after it,
    half of them on whole pips, and `pip` itself."""
    seconds = p.clock.seconds(np.linspace(pip - spread, pip + spread, n))
    whole = np.asarray(p.clock.seconds(np.round(np.asarray(p.clock.pips(seconds))[::2])), dtype=np.float64)
    t = np.concatenate([np.asarray(seconds, dtype=np.float64), whole, [float(p.clock.seconds(pip))]])
    return np.sort(t)


def one_pattern(p):
    p.play(TABLE)
    return times_around(p, 3000, 2900, 1283)


def one_pattern_scaled_past_the_limits(p):
    p.play("helix", gain=-1.7)
    return times_around(p, 700, 650, 1100)


def crossfade_ending_inside(p):
    # a fade of half a beat: it starts, runs and ends within a few blocks of frames
    p.play(TABLE)
    p.offset(2.0)
    c = p.play("circle", at="beat", blend_beats=0.5)
    return times_around(p, c.start_pip + 16, 300, 1301)


def layers_gains_and_silence(p):
    p.play(TABLE, gain=0.8)
    p.play("helix", layer="second", gain=-0.7)          # the sum leaves [-1, 1] where both swing
    p.play("path_lissajous_2_3", layer="third", gain=0.45, blend_beats=2.0)
    p.offset(1.0)
    c = p.stop(at="bar", blend_beats=1.0, layer="second")  # the second layer fades to silence
    p.offset(float(p.clock.seconds(c.start_pip + 20)))
    p.play("bounce", at="beat", restart=True, layer="third", blend_beats=0.75)
    return times_around(p, c.start_pip + 40, 600, 2047)


def restarted_pattern(p):
    p.play("helix")
    p.offset(1.3)
    c = p.play(TABLE, at="beat", restart=True, blend_beats=1.0)
    p.offset(float(p.clock.seconds(c.start_pip + 100)))
    p.play("figure_eight", at="beat", restart=True, layer="second")   # cut in, mid-block
    return times_around(p, c.start_pip + 60, 400, 1030)


def signed_zeros_with_a_later_change(p):
    # until the change starts its voice weighs 0 and must leave the -0.0 of the voice before it
    p.play(SIGNED_ZEROS)
    p.offset(float(p.clock.seconds(1900)))
    c = p.play("circle", at="bar", blend_beats=1.0)
    p.offset(float(p.clock.seconds(2300)))
    p.play(SIGNED_ZEROS, at="bar", layer="second", gain=-1.0)
    return times_around(p, c.start_pip, 700, 900)


def long_fades_overlapping_at_block_starts(p):
    # frames a pip apart from 100 pips before the first fade, so that blocks of 512 frames start 924
    # pips into it (nine tenths of its 1024, under a newer fade at a third of its 832) and 1436 pips
    # into it (nineteen twentieths of the newer one, the older now wholly in behind it): a voice
    # nearly in must still be weighed at each frame
    p.play(TABLE)
    p.offset(float(p.clock.seconds(1000)))
    first = p.play("circle", at="beat", blend_beats=16)
    p.offset(float(p.clock.seconds(first.start_pip + 600)))
    p.play("helix", at="beat", blend_beats=13)
    pips = first.start_pip - 100 + np.arange(2200) + 0.25
    return np.asarray(p.clock.seconds(pips), dtype=np.float64)


SCENES = [one_pattern, one_pattern_scaled_past_the_limits, crossfade_ending_inside, layers_gains_and_silence, restarted_pattern,
          signed_zeros_with_a_later_change, long_fades_overlapping_at_block_starts]


def first_difference(got, want):
    """The (frame, axis) of the first value whose bits differ, or None."""
    diff = np.argwhere(got.view(np.uint64) != want.view(np.uint64))
    return None if diff.size == 0 else tuple(int(i) for i in diff[0])


@pytest.mark.parametrize("smooth", [True, False, "monotone"], ids=["smooth", "linear", "monotone"])
@pytest.mark.parametrize("clock", sorted(CLOCKS))
@pytest.mark.parametrize("scene", SCENES, ids=[s.__name__ for s in SCENES])
def test_many_frames_are_each_frame_bit_for_bit(scene, clock, smooth):
    p = Player(CLOCKS[clock](), smooth=smooth)
    times = scene(p)
    many = p.offsets(times)
    one = np.array([p.offset(float(s)) for s in times])
    at = first_difference(many, one)
    assert at is None, (
        f"{scene.__name__} on {clock}, smooth={smooth!r}: offsets gives {many[at]!r} at frame {at[0]} "
        f"(t = {times[at[0]]!r} s, pip {float(p.clock.pips(float(times[at[0]])))!r}), axis {at[1]}; "
        f"offset gives {one[at]!r}")


def test_the_scenes_meet_what_they_are_for():
    # a scene that lost its point (no fade inside the frames, nothing limited, no -0.0) tests less
    p = Player(120)
    t = crossfade_ending_inside(p)
    fade_in = np.array([p.offset(float(s)) for s in t])
    q = Player(120)
    q.play(TABLE)
    alone = q.offsets(t)
    differs = np.any(fade_in != alone, axis=1)
    assert differs.any() and not differs.all(), "the crossfade should start inside the frames"
    for scene in (layers_gains_and_silence, one_pattern_scaled_past_the_limits):
        p = Player(120)
        v = p.offsets(scene(p))
        assert np.any(np.abs(v) == 1.0), f"{scene.__name__}: the sum should be limited to [-1, 1] somewhere"
    p = Player(60)
    v = p.offsets(signed_zeros_with_a_later_change(p))
    assert np.any(np.signbit(v) & (v == 0.0)), "some frames should be -0.0"


@pytest.mark.parametrize("n", [1, 2, 3, 5, 511, 512, 513, 1027])
@pytest.mark.parametrize("clock", ["bpm", "map"])
def test_frame_counts_off_the_lanes_and_the_blocks(n, clock):
    # a crossfade that lasts throughout, so that every frame, the last ones of a block too, mixes two
    # voices of three moving axes
    p = Player(CLOCKS[clock]())
    p.play(TABLE)
    p.play("path_torus_knot", blend_beats=10**6, layer="main")
    p.play("helix", layer="second", gain=0.5)
    times = np.sort(np.random.default_rng(n).uniform(0.0, 12.0, n))
    many = p.offsets(times)
    one = np.array([p.offset(float(s)) for s in times])
    at = first_difference(many, one)
    assert at is None, (f"{n} frames on {clock}: offsets gives {many[at]!r} at frame {at[0]} (t = {times[at[0]]!r} s), "
                        f"axis {at[1]}; offset gives {one[at]!r}")
