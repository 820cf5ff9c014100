"""The player: frames at any rate, changes on the beat or bar, crossfades, layers, bad input."""
import math
import re

import numpy as np
import pytest

import velmora
import velmora_kit
from velmora_kit import Player, batch, sample_at

import rules
from report import assert_at_most, assert_close

FPS = [24, 30, 60, 90, 120, 144, 240, 360]
BPM = [60, 90, 120, 128, 174]
# Patterns of two or three axes whose path never stands still. (A one-axis pattern at its turn
# gives two frames either side of the peak the same value, as its rule does.)
MOVING = ["circle", "figure_eight", "helix", "path_lissajous_2_3", "polar_rose_7", "orbit_harmonic_05",
          "path_torus_knot"]


def frame_times(fps, bpm, period, periods=2):
    n = int(math.ceil(periods * period / 64 * 60 / bpm * fps))
    return np.arange(n + 1) / fps


@pytest.mark.parametrize("smooth", [False, True])
@pytest.mark.parametrize("fps", FPS)
def test_no_frame_repeats_the_previous_position(fps, smooth):
    for bpm in BPM:
        for name in MOVING:
            p = Player(bpm, smooth=smooth)
            p.play(name)
            v = p.offsets(frame_times(fps, bpm, velmora_kit.lookup(name).period_pips))
            same = np.all(v[1:] == v[:-1], axis=1)
            assert not same.any(), (name, bpm, int(np.argmax(same)))
    # what the whole pips gave: at 240 fps and 128 bpm frames repeat
    t = frame_times(240, 128, 64)
    whole = batch.sample("circle", velmora_kit.pips_from_seconds(t, 128))
    assert np.all(whole[1:] == whole[:-1], axis=1).mean() > 0.3


def step_errors(name, smooth):
    """Largest |frame step - the rule's frame step| over the frame-rate grid, as a share of the
    largest step of the rule at that rate, and the largest RMS distance from the rule."""
    rows = batch.sample_period(name)
    rule = rules.Rule(name, rows)
    worst, rms = 0.0, 0.0
    for fps in FPS:
        for bpm in BPM:
            u = velmora_kit.pips_from_seconds(frame_times(fps, bpm, rule.period), bpm, exact=True)
            truth = rule(u)
            v = sample_at(name, u, smooth=smooth)
            dt, dv = np.diff(truth, axis=0), np.diff(v, axis=0)
            worst = max(worst, np.max(np.linalg.norm(dv - dt, axis=1)) / np.max(np.linalg.norm(dt, axis=1)))
            rms = max(rms, float(np.sqrt(np.mean(np.sum((v - truth) ** 2, axis=1)))))
    return worst, rms


# The largest frame-step error, as a share of the largest frame step, over the 40 frame rates and
# tempos; `benchmarks/measure_motion.py` prints every pattern's figure. Near a row where an axis
# turns, the monotone curve's slope is 0 while the rule's is up to half a row's curvature, so a
# pattern of P pips per turn is off by up to about pi / P of its speed there in both modes.
FAMILY_BOUNDS = {  # family: (linear, smooth)
    "motion": (0.15, 0.065),
    "path": (0.014, 0.010),
    "polar": (0.025, 0.020),
    "orbit_harmonic": (0.036, 0.030),
}
CORNERED = {"bounce", "step_touch"}  # rules with corners: a smooth curve cannot follow them


@pytest.mark.parametrize("family", sorted(FAMILY_BOUNDS))
def test_frame_steps_follow_the_rule(family):
    lin_bound, smooth_bound = FAMILY_BOUNDS[family]
    for name in rules.families()[family]:
        lin, lin_rms = step_errors(name, False)
        if name in CORNERED:
            if name == "bounce":  # a triangle wave: exact between its rows when read linearly
                assert lin < 1e-9
            continue
        sm, sm_rms = step_errors(name, True)
        assert lin <= lin_bound and sm <= smooth_bound, (name, lin, sm)
        assert sm < lin and sm_rms < lin_rms, (name, lin, sm, lin_rms, sm_rms)


@pytest.mark.parametrize("name", ["bounce", "circle", "clay_background", "five_stroke_roll", "lfo_breathe",
                                  "path_rose_5", "polar_rose_3", velmora.catalogue()[-1]["name"]])
@pytest.mark.parametrize("smooth", [False, True])
def test_whole_pips_are_the_module_rows(name, smooth):
    # at 120 bpm a pip lasts 1/128 s and k/128 s gives exactly pip k
    pips = [0, 1, 17, 64, 255, -1, -300, 2**31 - 1, -(2**31)]
    p = Player(120, smooth=smooth)
    p.play(name)
    want = np.array([velmora.sample(name, k).as_tuple() for k in pips])
    got = np.array([p.offset(k / 128) for k in pips])
    assert got.tobytes() == want.tobytes()
    assert p.offsets(np.array(pips) / 128).tobytes() == want.tobytes()


def test_caller_pattern_and_library_name():
    own = velmora.SampledPattern("own", "", [(0.5, -0.0, 0.0), (-1.0, 1.0, 0.25), (0.0, 0.5, -0.5)])
    lib = velmora.PatternLibrary([own])
    for pattern, kw in ((own, {}), ("own", {"library": lib})):
        p = Player(60)  # 1/64 s a pip
        p.play(pattern, **kw)
        got = p.offsets(np.arange(-4, 8) / 64)
        assert got.tobytes() == np.array([own.sample(k).as_tuple() for k in range(-4, 8)]).tobytes()


def test_start_seconds_puts_beat_zero_on_the_clock():
    p = Player(120, start_seconds=1.25)
    p.play("helix")
    assert p.now == 1.25 and p.offset(1.25) == velmora.sample("helix", 0).as_tuple()
    assert p.offset(1.25 + 5 / 128) == velmora.sample("helix", 5).as_tuple()
    assert p.offset(1.25 - 3 / 128) == velmora.sample("helix", -3).as_tuple()
    assert p.clock.bar_beat(1.25 + 2.5) == (1, 1.0)   # 5 beats in: bar 1, beat 1


@pytest.mark.parametrize("now, at, start", [
    (0.0, "now", 0.0), (0.0, "beat", 0.0), (0.0, "bar", 0.0),          # asked on a line: starts there
    (0.5, "bar", 256.0), (2.0, "bar", 256.0), (2.0, "beat", 256.0),    # 2 s at 120 bpm is pip 256
    (2.001, "bar", 512.0), (2.001, "beat", 320.0), (2.001, "now", 2.001 * 128),
    (-0.3, "bar", 0.0), (-0.3, "beat", -0.0), (-2.3, "bar", -256.0),
])
def test_change_starts_now_on_the_beat_or_on_the_bar(now, at, start):
    p = Player(120)
    p.play("circle")
    p.offset(now)
    change = p.play("helix", at=at)
    assert change.start_pip == start and change.end_pip == start
    assert change.start_seconds == pytest.approx(start / 128, abs=1e-12)
    # a cut: the old pattern just before the line, the new one on it
    if change.start_pip > now * 128:
        t = math.nextafter(change.start_seconds, -math.inf)
        assert p.offset(t) == sample_at("circle", p.clock.pips(t), smooth=True)
    assert p.offset(change.start_seconds) == pytest.approx(sample_at("helix", start, smooth=True), abs=1e-12)


def test_bar_line_exactly_with_whole_pip_frames():
    # 60 bpm: one pip every 1/64 s, frames on whole pips; bars every 256 pips
    p = Player(60, smooth=False)
    p.play("circle")
    p.offset(3.3)
    assert p.play("helix", at="bar").start_pip == 256.0
    v = p.offsets(np.arange(250, 262) / 64)
    for k, row in zip(range(250, 262), v):
        want = velmora.sample("circle" if k < 256 else "helix", k).as_tuple()
        assert tuple(row) == want, k


class BarsOfThree:
    """A tempo map at 60 bpm, beat 0 at 0.5 s, three beats a bar: enough for the player."""

    def pips(self, seconds):
        return (np.asarray(seconds, dtype=float) - 0.5) * 64.0 if not isinstance(seconds, float) \
            else (seconds - 0.5) * 64.0

    def seconds(self, pips):
        return pips / 64.0 + 0.5

    def next_bar_pip(self, pip):
        return math.ceil(pip / 192) * 192.0

    def bar_beat(self, seconds):
        beats = self.pips(seconds) / 64
        return math.floor(beats / 3), beats % 3


def test_a_tempo_map_sets_the_clock_and_the_bars():
    m = BarsOfThree()
    p = Player(m, start_seconds=0.5)
    p.play("helix")
    assert p.clock is m
    assert p.offset(0.5 + 7 / 64) == velmora.sample("helix", 7).as_tuple()
    p.offset(0.5 + 200 / 64)                      # pip 200: the next bar line is at 384
    c = p.play("circle", at="bar", blend_beats=1)
    assert (c.start_pip, c.end_pip, c.start_seconds, c.end_seconds) == (384.0, 448.0, 6.5, 7.5)
    assert p.offsets(np.array([6.5]))[0].tolist() == list(velmora.sample("helix", 384).as_tuple())
    assert p.offset(7.5) == velmora.sample("circle", 448).as_tuple()
    with pytest.raises(ValueError):
        p.offset(math.nan)
    with pytest.raises(TypeError):
        p.offset("7.5")
    assert p.offset(7.5) == velmora.sample("circle", 448).as_tuple()


@pytest.mark.parametrize("fps, bpm, blend", [(60, 120, 2.0), (144, 128, 1.0), (24, 90, 4.0), (240, 174, 0.5)])
@pytest.mark.parametrize("first, second, restart", [
    ("circle", "helix", False), ("path_rose_5", "figure_eight", True), ("beat_house_classic_orbit", "sway", False),
])
def test_crossfade_steps_are_no_larger_than_the_patterns_own(fps, bpm, blend, first, second, restart):
    p = Player(bpm)
    p.play(first)
    p.offset(1.0)
    change = p.play(second, at="bar", blend_beats=blend, restart=restart)
    t = np.arange(int(change.start_seconds * fps) - 5, int(change.end_seconds * fps) + 6) / fps
    mixed = p.offsets(t)
    u = velmora_kit.pips_from_seconds(t, bpm, exact=True)
    a = sample_at(first, u, smooth=True)
    b = sample_at(second, u - change.start_pip if restart else u, smooth=True)
    x = np.clip((u - change.start_pip) / (change.end_pip - change.start_pip), 0, 1)
    w = ((3 - 2 * x) * x * x)[:, None]
    fade = f"{first} > {second} over {blend} beats at {fps} fps, {bpm} bpm"

    def frame(k):
        return f"frame {k}, t = {t[k]:.6f} s, pip {u[k]:.4f} (weight {w[k, 0]:.4f})"

    assert_close(mixed, (1 - w) * a + w * b, atol=1e-12, what=f"mix of {fade}", where=frame)
    # frame by frame: |step| <= the larger of the two patterns' steps + |weight step| * |b - a|
    step = np.abs(np.diff(mixed, axis=0))
    own = np.maximum(np.abs(np.diff(a, axis=0)), np.abs(np.diff(b, axis=0)))
    assert_at_most(step, own + np.abs(np.diff(w, axis=0)) * np.abs(b - a)[:-1] + 1e-12,
                   what=f"frame steps of {fade}", where=frame)
    # and so over the whole fade
    bound = own.max() + np.max(np.abs(np.diff(w, axis=0)) * np.abs(b - a)[:-1]) + 1e-12
    assert step.max() <= bound, f"largest frame step of {fade}: {step.max()!r} > {bound!r}"
    # the fade eases in and out: no step of the weight at either end
    assert (w[0, 0], w[-1, 0]) == (0, 1), f"weights at the frames either side of {fade}: {w[0, 0]}, {w[-1, 0]}"


def test_restart_reads_row_zero_at_the_change():
    p = Player(60, smooth=False)
    p.play("circle")
    p.offset(1.0 + 10 / 64)                          # pip 74
    c = p.play("helix", at="beat", restart=True)     # from pip 128
    assert c.start_pip == 128.0
    for k in range(128, 140):
        assert p.offset(k / 64) == velmora.sample("helix", k - 128).as_tuple()
    p.play("box_step", restart=True)                 # now: pip 139, read from row 0 at once
    assert p.offset(139 / 64) == velmora.sample("box_step", 0).as_tuple()
    assert p.offset(140 / 64) == velmora.sample("box_step", 1).as_tuple()


def test_layers_gains_clamp_and_stop():
    p = Player(60, smooth=False)
    p.play("box_step")                               # x, y in [-1, 1]
    p.play("box_step", layer="twice", gain=0.5)
    p.play("sway", layer="neg", gain=-0.25)
    for k in (0, 32, 64, 100, 200):
        box, sway = velmora.sample("box_step", k), velmora.sample("sway", k)
        want = [max(-1.0, min(1.0, v)) for v in (box.x * 1.5 - 0.25 * sway.x, box.y * 1.5, 0.0)]
        assert p.offset(k / 64) == pytest.approx(want, abs=1e-15)
    assert p.offset(0.0)[:2] == (-1.0, -1.0)        # -1.5 on both axes, clamped
    p.stop(layer="twice")
    p.stop(layer="neg")
    assert p.offset(64 / 64) == velmora.sample("box_step", 64).as_tuple()
    c = p.stop(at="bar", blend_beats=1)
    assert (c.start_pip, c.end_pip) == (256.0, 320.0)
    assert p.offset(256 / 64) == velmora.sample("box_step", 256).as_tuple()
    assert p.offset(288 / 64) == pytest.approx(tuple(0.5 * v for v in velmora.sample("box_step", 288).as_tuple()))
    assert p.offset(320 / 64) == (0.0, 0.0, 0.0)


def test_a_change_asked_before_a_pending_one_starts_replaces_it():
    p = Player(60, smooth=False)
    p.play("circle")
    p.offset(250 / 64)
    p.play("helix", at="bar")                        # pending at 256
    p.play("sway", blend_beats=1)                    # from 250 to 314: fades from circle, not from helix
    for k in (256, 280, 300):
        x = (k - 250) / 64
        w = (3 - 2 * x) * x * x
        want = [(1 - w) * c + w * s for c, s in zip(velmora.sample("circle", k).as_tuple(),
                                                    velmora.sample("sway", k).as_tuple())]
        assert p.offset(k / 64) == pytest.approx(want, abs=1e-15), k
    assert p.offset(320 / 64) == velmora.sample("sway", 320).as_tuple()
    p.play("sway", at="beat")                        # 320 is a beat line: starts at once
    assert p._mix.voices("main") == 1


def test_completed_changes_are_forgotten():
    p = Player(120)
    for k in range(100):
        p.offset(k * 0.5)
        p.play(["circle", "helix"][k % 2], at="beat", blend_beats=0.5)
    assert p._mix.voices("main") <= 3


def test_before_any_play_the_player_is_still():
    p = Player(120)
    assert p.offset(3.0) == (0.0, 0.0, 0.0) and p.offsets([1.0, 2.0]).tolist() == [[0.0] * 3] * 2
    assert p.now == 2.0


BAD = [
    (lambda: Player(0), ValueError), (lambda: Player(-120), ValueError), (lambda: Player(math.nan), ValueError),
    (lambda: Player(math.inf), ValueError), (lambda: Player("120"), TypeError), (lambda: Player(True), TypeError),
    (lambda: Player(object()), TypeError), (lambda: Player(120, start_seconds=math.nan), ValueError),
    (lambda: Player(120, smooth="yes"), TypeError),
]


@pytest.mark.parametrize("make, error", BAD)
def test_bad_construction(make, error):
    with pytest.raises(error):
        make()


@pytest.mark.parametrize("call, error, message", [
    (lambda p: p.offset(math.nan), ValueError, "finite"),
    (lambda p: p.offset(math.inf), ValueError, "finite"),
    (lambda p: p.offset("1.0"), TypeError, "str"),
    (lambda p: p.offset(True), TypeError, "bool"),
    (lambda p: p.offset(np.bool_(True)), TypeError, "bool"),
    (lambda p: p.offset(None), TypeError, None),
    (lambda p: p.offset(1e300), OverflowError, "32-bit"),
    (lambda p: p.offset(10**400), OverflowError, None),
    (lambda p: p.offsets([0.0, math.nan]), ValueError, "finite"),
    (lambda p: p.offsets([0.0, 1e300]), OverflowError, "32-bit"),
    (lambda p: p.offsets(np.array([True])), TypeError, "bool"),
    (lambda p: p.offsets(np.zeros((2, 2))), ValueError, "one-dimensional"),
    (lambda p: p.play("no_such_pattern"), ValueError, "^Unknown dance rudiment: no_such_pattern$"),
    (lambda p: p.play("own", library=velmora.PatternLibrary([])), ValueError, "Unknown dance rudiment: own"),
    (lambda p: p.play(velmora.SampledRecording("r", ["a"], [(0.0,)], bpm=60)), TypeError, "loop"),
    (lambda p: p.play("helix", at="next"), ValueError, "at"),
    (lambda p: p.play("helix", at=1), TypeError, "at"),
    (lambda p: p.play("helix", blend_beats=-1), ValueError, "blend"),
    (lambda p: p.play("helix", blend_beats=math.inf), ValueError, "blend"),
    (lambda p: p.play("helix", gain=math.nan), ValueError, "gain"),
    (lambda p: p.play("helix", gain="1"), TypeError, "gain"),
    (lambda p: p.play("helix", restart=1), TypeError, "restart"),
    (lambda p: p.play("helix", layer=3), TypeError, "layer"),
    (lambda p: batch.sample("helix", np.array([1.5])), TypeError, "integers"),   # whole pips only there
])
def test_bad_input_and_the_player_keeps_working(call, error, message):
    p = Player(120)
    p.play("circle")
    assert p.offset(0.25) == velmora.sample("circle", 32).as_tuple()
    with pytest.raises(error, match=message):
        call(p)
    assert p.now == 0.25
    assert p.offset(0.125) == velmora.sample("circle", 16).as_tuple()
    assert p.offsets([0.25]).tolist() == [list(velmora.sample("circle", 32).as_tuple())]


def test_restart_far_from_the_start_of_the_pip_range():
    # a restart at pip -2^31 read at pip 2^31 - 1: 2^32 - 1 pips into the pattern
    p = Player(60, start_seconds=2**31 / 64, smooth=False)
    assert p.offset(0.0) == (0.0, 0.0, 0.0)
    assert p.play("circle", restart=True).start_pip == -(2**31)
    assert p.offset((2**32 - 1) / 64) == velmora.sample("circle", 63).as_tuple()
    assert p.offset((2**32 - 1.5) / 64) == sample_at("circle", 62.5)


def run_animate(*args):
    import os
    import subprocess
    import sys
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    r = subprocess.run([sys.executable, os.path.join(root, "examples", "animate.py"), "--no-clear", *args],
                       capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    return [line for line in r.stdout.splitlines() if line.startswith("velmora at")], r.stdout


def test_animation_reads_between_rows_and_crossfades():
    # 1920 bpm at 48 fps: 42.67 pips a frame over 8 beats; the change is asked halfway, at pip 256,
    # which is a bar line, so it starts there
    heads, out = run_animate("--beats", "8", "--bpm", "1920", "--fps", "48", "--blend", "1", "helix", "bounce")
    pips = [float(h.split("pip ")[1].split()[0]) for h in heads]
    assert any(p != int(p) for p in pips) and len(pips) == 13
    assert "helix > bounce" in out and "bounce > helix" in out
    assert out.index("pip 213.333") < out.index("helix > bounce") < out.index("pip 298.667")
    heads, out = run_animate("--beats", "8", "--bpm", "1920", "--fps", "48", "--whole-pips", "helix", "bounce")
    assert all(float(h.split("pip ")[1].split()[0]).is_integer() for h in heads)


def clocks():
    """The player's clocks: a bpm, a tempo map object of the player's own protocol, TempoMaps."""
    from velmora_kit import Meter, TempoMap, TempoPoint
    return [
        ("bpm 120", lambda: 120),
        ("BarsOfThree", BarsOfThree),
        ("TempoMap.constant", lambda: TempoMap.constant(90, start_seconds=0.25)),
        ("TempoMap ramp, 7/8", lambda: TempoMap([TempoPoint(0, 100, ramp=True), TempoPoint(6, 150)],
                                                meters=[Meter(0, 4), Meter(8, 3.5)], anchor=0.25)),
    ]


CLOCKS = [pytest.param(make, id=label) for label, make in clocks()]


@pytest.mark.parametrize("make", CLOCKS)
@pytest.mark.parametrize("asked", ["offset", "offsets", "offsets then offset"])
def test_now_is_the_latest_time_asked_for(make, asked):
    # the times out of order, so that the first, the largest and the last differ
    times = [2.0, 7.0, 4.75]
    p = Player(make(), start_seconds=0.25)
    p.play("circle")
    if asked == "offset":
        for t in times:
            p.offset(t)
    elif asked == "offsets":
        p.offsets(np.array(times))
    else:
        p.offsets(np.array([9.0, 1.0]))
        p.offset(times[-1])
    assert p.now == times[-1], f"now after asking for {times} by {asked}: {p.now}, expected {times[-1]}"
    now_pip = float(p.clock.pips(times[-1]))
    for at, want in (("now", now_pip), ("beat", math.ceil(now_pip / 64) * 64.0),
                     ("bar", float(p.clock.next_bar_pip(now_pip)))):
        c = p.play("helix", at=at)
        assert c.start_pip == pytest.approx(want, abs=1e-9), \
            f'play(at="{at}") after {asked} of {times}: starts at pip {c.start_pip}, expected {want} (now\'s pip {now_pip})'


@pytest.mark.parametrize("make", CLOCKS)
@pytest.mark.parametrize("how", [
    {"at": "bar"}, {"at": "beat", "restart": True}, {"at": "now", "blend_beats": 1.0}, {"at": "now", "restart": True},
    {"at": "bar", "layer": "second"}, {"at": "now", "blend_beats": 0.5, "layer": "second"},
])
def test_a_pattern_cut_in_later_is_silent_before_its_start(make, how):
    p = Player(make(), start_seconds=0.25)
    layered = how.get("layer", "main") != "main"
    if layered:
        p.play("circle")   # the main layer plays throughout; the second one joins later
    p.offset(1.8)
    c = p.play("helix", **how)
    t = np.linspace(c.start_seconds - 1.5, c.start_seconds, 41)[:-1]
    t = t[t < c.start_seconds]
    base = np.array([sample_at("circle", float(p.clock.pips(s)), smooth=True) for s in t]) if layered \
        else np.zeros((t.size, 3))
    for got, label in ((p.offsets(t), "offsets"), (np.array([p.offset(s) for s in t]), "offset")):
        assert_close(got, base, atol=1e-12, what=f"{label} before the start ({c.start_seconds:.6f} s) of helix {how}",
                     where=lambda k: f"t = {t[k]:.6f} s")
    # from its start on it sounds
    after = p.offset(c.start_seconds + 0.3)
    alone = after if not layered else tuple(np.subtract(after, sample_at("circle", float(p.clock.pips(
        c.start_seconds + 0.3)), smooth=True)))
    assert np.any(np.abs(alone) > 1e-3), f"helix {how} silent 0.3 s after its start: {after}"


PLAY_SNIPPET = '''from velmora_kit import Player

p = Player(120)
p.play("helix", at="bar")
p.stop(at="beat")
p.play("helix", at="next")  # error
at = "now"
p.play("helix", at=at)  # error
'''


def test_at_is_one_of_three_literals_to_mypy(tmp_path):
    import os
    import subprocess
    import sys
    import typing

    assert typing.get_type_hints(Player.play)["at"] == typing.Literal["now", "beat", "bar"]
    (tmp_path / "snippet.py").write_text(PLAY_SNIPPET, encoding="utf-8")
    kit = os.path.dirname(os.path.dirname(velmora_kit.__file__))
    velmora_dir = os.path.dirname(velmora.__file__)
    env = dict(os.environ)
    # A build tree is named to mypy; an installed package it finds itself (it refuses site-packages
    # on MYPYPATH).
    if not any(os.path.basename(d) in ("site-packages", "dist-packages") for d in (kit, velmora_dir)):
        env["MYPYPATH"] = os.pathsep.join(dict.fromkeys([kit, velmora_dir]))
    run = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--follow-imports=silent", "--cache-dir",
                          str(tmp_path / "cache"), "snippet.py"], cwd=tmp_path, env=env, capture_output=True,
                         text=True, timeout=600)
    assert run.returncode in (0, 1), f"mypy itself failed ({run.returncode}):\n{run.stdout[-2000:]}{run.stderr[-2000:]}"
    errors = sorted({int(m.group(1)) for m in re.finditer(r"^snippet\.py:(\d+): error:", run.stdout, re.M)})
    want = [n for n, line in enumerate(PLAY_SNIPPET.splitlines(), 1) if line.endswith("# error")]
    assert errors == want, f"mypy's errors on lines {errors}, expected on {want}:\n{run.stdout[-2000:]}"
    assert all('"Literal[\'now\', \'beat\', \'bar\']"' in line for line in run.stdout.splitlines()
               if ": error:" in line), run.stdout[-2000:]


def test_repr_says_the_clock_now_and_each_layer():
    p = Player(128, start_seconds=0.35, smooth=False)
    assert repr(p) == "<velmora_kit.Player on constant clock: 128 bpm, beat 0 at 0.35 s; linear; now 0.35 s; " \
                      "nothing played>"
    p.play("helix")
    p.offset(2.0)
    p.play("circle", at="bar", blend_beats=2)
    p.play(velmora.SampledPattern("own", "", [(0.5, 0.0, 0.0)]), layer="accent", gain=0.5)
    p.stop(layer="accent", at="beat")
    assert repr(p) == ("<velmora_kit.Player on constant clock: 128 bpm, beat 0 at 0.35 s; linear; now 2 s; "
                       "main: circle from pip 256; accent: stop from pip 256>")
    m = Player(BarsOfThree())
    m.play("sway", layer="bass")
    assert re.fullmatch(r"<velmora_kit\.Player on <.*BarsOfThree object at 0x[0-9a-f]+>; smooth; now 0 s; "
                        r"bass: sway from pip -32>", repr(m)), repr(m)   # now (0 s) is pip -32 on that map
