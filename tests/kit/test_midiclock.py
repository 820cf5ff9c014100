"""The MIDI clock follower: jittered mido clock messages turned into the player's clock.

A simulated master plays ticks at exact times; each message arrives with a seeded jitter. Phase
errors are measured in milliseconds: the follower's pips at a time minus the master's true pips
then, over the true pips a second.
"""
import math

import mido
import numpy as np
import pytest

from velmora_kit import Player, sample_at
from velmora_kit.midiclock import MidiClock

TICK_PIPS = 64 / 24


def jitter(rng, kind, n):
    if kind == "uniform":
        return rng.uniform(-1e-3, 1e-3, n)
    return rng.normal(0.0, 0.5e-3, n)


class Master:
    """A master clock: song ticks at true times, sent as messages that arrive jittered."""

    def __init__(self, seed, kind="uniform", t=1.0):
        self.rng = np.random.default_rng(seed)
        self.kind = kind
        self.t = t              # the true time of the next tick
        self.tick = 0           # the song tick the next clock is
        self.running = False
        self.sent = []          # (arrival time, message)
        self.marks = []         # (true time, song tick, tick length) of every tick played

    def send(self, kind, at=None, **fields):
        t = self.t if at is None else at
        self.sent.append((t, mido.Message(kind, **fields)))

    def start(self, lead=0.004):
        self.tick = 0
        self.running = True
        self.send("start", self.t - lead)

    def play(self, beats, bpm, clocks=True):
        """`beats` beats of clocks at `bpm` (counted only while running; silent when not `clocks`)."""
        length = 60.0 / (bpm * 24)
        n = int(round(beats * 24))
        times = self.t + length * np.arange(n)
        arrivals = times + jitter(self.rng, self.kind, n)
        for tt, a in zip(times, arrivals):
            if clocks:
                self.sent.append((float(a), mido.Message("clock")))
            if self.running:
                self.marks.append((float(tt), self.tick, length))
                self.tick += 1
        self.t = float(times[-1] + length)

    def true_pips(self, t):
        """Song pips at true time t, between the ticks played (before the next tick comes)."""
        times = [m[0] for m in self.marks]
        i = int(np.searchsorted(times, t, side="right")) - 1
        tt, tick, length = self.marks[i]
        return (tick + min((t - tt) / length, 1.0)) * TICK_PIPS, TICK_PIPS / length


def replay(clock, sent, until):
    """Feeds every message arriving before `until` that the clock has not had yet."""
    while replay.i < len(sent) and sent[replay.i][0] <= until:
        t, m = sent[replay.i]
        clock.feed(m, t)
        replay.i += 1


def phase_errors_ms(master, times):
    """The follower's phase error (ms) at each time, feeding the messages in order of arrival."""
    clock = MidiClock()
    sent = sorted(master.sent, key=lambda e: e[0])
    replay.i = 0
    out = []
    for t in times:
        replay(clock, sent, t)
        p, rate = master.true_pips(t)
        out.append((clock.pips(float(t)) - p) / rate * 1000.0)
    return clock, np.array(out)


def grid(t0, t1, step=0.0037):
    return np.arange(t0, t1, step)


@pytest.mark.parametrize("kind", ["uniform", "gaussian"])
@pytest.mark.parametrize("bpm", [60.0, 120.0, 174.0])
@pytest.mark.parametrize("seed", [1, 2])
def test_beat_phase_within_2_ms_after_two_beats(seed, bpm, kind):
    m = Master(seed, kind)
    m.start()
    began = m.t
    m.play(10, bpm)
    after = began + 2 * 60.0 / bpm
    clock, err = phase_errors_ms(m, grid(after, m.t - 0.001))
    worst = float(np.abs(err).max())
    assert worst < 2.0, f"{bpm} bpm, {kind} jitter: phase off by up to {worst:.3f} ms after two beats"
    assert abs(clock.bpm - bpm) < 0.005 * bpm, f"tempo {clock.bpm:.3f}, expected {bpm}"


@pytest.mark.parametrize("kind", ["uniform", "gaussian"])
@pytest.mark.parametrize("first, then", [(120.0, 90.0), (120.0, 150.0), (100.0, 103.0), (140.0, 70.0)])
def test_a_tempo_change_is_followed_within_one_beat(first, then, kind):
    m = Master(7, kind)
    m.start()
    m.play(4, first)
    change = m.t
    m.play(6, then)
    after = change + 60.0 / then
    clock, err = phase_errors_ms(m, grid(after, m.t - 0.001))
    worst = float(np.abs(err).max())
    assert worst < 2.0, f"{first} -> {then} bpm: phase off by up to {worst:.3f} ms one beat after the change"
    assert abs(clock.bpm - then) < 0.005 * then, f"tempo {clock.bpm:.3f}, expected {then}"


@pytest.mark.parametrize("kind", ["uniform", "gaussian"])
@pytest.mark.parametrize("then", [120.0, 90.0, 60.0, 150.0])
def test_the_clock_never_runs_back_nor_jumps_at_a_steady_tempo(then, kind):
    m = Master(17, kind)
    m.start()
    m.play(6, 120.0)
    change = m.t
    m.play(6, then)
    clock = MidiClock()
    sent = sorted(m.sent, key=lambda e: e[0])
    replay.i = 0
    step = 0.0005
    prev = None
    for t in np.arange(0.99, m.t, step):
        replay(clock, sent, t)
        p = clock.pips(float(t))
        if prev is not None:
            assert p >= prev, f"at {t:.4f} s the clock ran back from pip {prev} to {p}"
            if t < change or then <= 120.0:
                limit = 1.6 * step * 120.0 * 64 / 60
                assert p - prev < limit, f"at {t:.4f} s the clock jumped {p - prev:.4f} pips in {step} s"
        prev = p


@pytest.mark.parametrize("clocks_while_stopped", [True, False])
def test_stop_and_continue_stay_in_phase(clocks_while_stopped):
    m = Master(3)
    m.start()
    m.play(3.5, 120.0)
    stopped = m.t - 0.010   # stop between two ticks
    m.send("stop", stopped)
    m.running = False
    m.play(5, 120.0, clocks=clocks_while_stopped)   # 2.5 s stopped; the master may go on ticking
    m.send("continue", m.t - 0.003)
    m.running = True
    resumed = m.t
    m.play(4, 120.0)

    clock = MidiClock()
    sent = sorted(m.sent, key=lambda e: e[0])
    replay.i = 0
    replay(clock, sent, stopped + 0.0005)
    held = clock.pips(stopped + 0.0005)
    last_tick = 3.5 * 24 - 1
    assert last_tick * TICK_PIPS <= held <= (last_tick + 1) * TICK_PIPS, \
        f"held at pip {held}, expected between the last tick ({last_tick * TICK_PIPS}) and the next"
    for t in grid(stopped + 0.001, resumed - 0.0011, 0.05):
        replay(clock, sent, t)
        assert clock.pips(float(t)) == held, f"at {t:.3f} s, stopped, pips {clock.pips(float(t))} != held {held}"
        assert not clock.running
    replay(clock, sent, resumed - 0.0011)
    assert clock.running and clock.pips(resumed - 0.0011) == held, "the position must hold until the next clock"
    assert clock.song_tick == 3.5 * 24, f"next tick {clock.song_tick}, expected {3.5 * 24}"

    errs = []
    for t in grid(resumed + 0.0015, m.t - 0.001):
        replay(clock, sent, t)
        p, rate = m.true_pips(t)
        errs.append((clock.pips(float(t)) - p) / rate * 1000.0)
    worst = float(np.abs(errs).max())
    assert worst < 2.0, f"after continue ({'with' if clocks_while_stopped else 'without'} clocks " \
                        f"while stopped): phase off by up to {worst:.3f} ms"
    assert clock.pips(float(m.t)) >= held


def test_song_position_and_start():
    m = Master(5)
    m.start()
    m.play(2, 120.0)
    m.send("stop", m.t - 0.01)
    m.running = False
    m.send("songpos", m.t + 0.2, pos=20)   # sixteenth 20: bar 1 beat 1 in 4/4
    m.t += 0.5
    m.send("continue", m.t - 0.003)
    m.running = True
    m.tick = 20 * 6
    resumed = m.t
    m.play(2, 120.0)
    m.send("stop", m.t - 0.01)
    m.running = False
    m.t += 0.3
    m.start()
    restarted = m.t
    m.play(2, 120.0)

    clock = MidiClock()
    sent = sorted(m.sent, key=lambda e: e[0])
    replay.i = 0
    replay(clock, sent, resumed - 0.1)
    assert clock.pips(resumed - 0.1) == 20 * 6 * TICK_PIPS, "song position 20 is pip 320 while stopped"
    assert clock.bar_beat(resumed - 0.1) == (1, 1.0)
    replay(clock, sent, resumed + 0.002)
    first = clock.pips(resumed + 0.002)
    assert abs(first - (320 + 0.002 * 128)) < 0.25, f"pip {first} just after continuing from song position 20"
    replay(clock, sent, restarted - 0.002)
    assert clock.pips(restarted - 0.002) == 0.0, "start holds pip 0 until its first clock"
    replay(clock, sent, restarted + 0.5 + 0.002)
    p = clock.pips(restarted + 0.5 + 0.002)
    assert abs(p - (64 + 0.002 * 128)) < 0.25, f"pip {p} one beat after the restart, expected about 64.3"


def test_before_any_message_and_other_messages():
    clock = MidiClock(bpm=90)
    assert clock.pips(5.0) == 0.0 and not clock.running and clock.bpm == 90
    assert clock.seconds(96.0) == pytest.approx(1.0, abs=1e-12), "pip 96 is a beat and a half: 1 s at 90 bpm"
    clock.feed(mido.Message("note_on", note=60), 1.0)
    clock.feed(mido.Message("control_change", control=7, value=3), 1.1)
    assert clock.pips(5.0) == 0.0 and clock.song_tick == 0


def test_arrays_agree_with_numbers_and_seconds_inverts_pips():
    m = Master(11)
    m.start()
    m.play(3, 128.0)
    clock = MidiClock()
    for t, msg in sorted(m.sent, key=lambda e: e[0]):
        clock.feed(msg, t)
    times = np.linspace(m.t - 0.1, m.t + 0.05, 17)
    arr = clock.pips(times)
    assert arr.dtype == np.float64 and arr.shape == (17,)
    assert [float(v) for v in arr] == [clock.pips(float(t)) for t in times]
    back = clock.seconds(arr)
    assert np.max(np.abs(back - times)) < 1e-9, "seconds(pips(t)) must give t back"
    assert clock.seconds(float(arr[3])) == back[3]
    assert clock.next_bar_pip(256.0) == 256.0 and clock.next_bar_pip(256.5) == 512.0
    assert clock.next_bar_pip(-10.0) == 0.0


def test_the_player_plays_on_the_followed_clock():
    m = Master(13)
    m.start()
    m.play(4, 120.0)
    clock = MidiClock()
    for t, msg in sorted(m.sent, key=lambda e: e[0]):
        clock.feed(msg, t)
    player = Player(clock)
    player.play("helix")
    for t in np.linspace(m.t - 0.5, m.t, 9):
        got = player.offset(float(t))
        want = sample_at("helix", clock.pips(float(t)), smooth=True)
        assert got == want, f"at {t:.3f} s: player {got}, helix at the clock's pip {want}"
    c = player.play("circle", at="bar")
    assert c.start_pip == clock.next_bar_pip(clock.pips(float(m.t))) == 256.0
    assert math.isclose(c.start_seconds, clock.seconds(256.0))


@pytest.mark.parametrize("make, error", [
    (lambda c: c.feed(mido.Message("clock"), float("nan")), ValueError),
    (lambda c: c.feed(mido.Message("clock"), "1.0"), TypeError),
    (lambda c: (c.feed(mido.Message("clock"), 2.0), c.feed(mido.Message("clock"), 1.0)), ValueError),
    (lambda c: MidiClock(window=1), ValueError),
    (lambda c: MidiClock(window=2.5), TypeError),
    (lambda c: MidiClock(bpm=0), ValueError),
    (lambda c: MidiClock(bpm=float("inf")), ValueError),
    (lambda c: MidiClock(gap_ticks=1), ValueError),
    (lambda c: MidiClock(beats_per_bar=True), TypeError),
])
def test_bad_input(make, error):
    with pytest.raises(error):
        make(MidiClock())
