"""Live motion over OSC: frame timing on a simulated clock, messages through a real python-osc
server on 127.0.0.1, the command line's errors and its quiet Ctrl-C."""
import math
import os
import signal
import subprocess
import sys
import threading
import time

import mido
import numpy as np
import pytest
from pythonosc.dispatcher import Dispatcher
from pythonosc.osc_server import BlockingOSCUDPServer
from pythonosc.udp_client import SimpleUDPClient

from velmora_kit import Meter, Player, TempoMap, TempoPoint, sample_at
from velmora_kit.osc import BEAT_ADDRESS, Streamer, beats

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE = os.path.join(ROOT, "examples", "osc_stream.py")


class FakeClock:
    """Monotonic seconds that move only when slept; each sleep overshoots by up to `late` seconds,
    and once the clock passes `stall_at` one sleep takes `stall` seconds longer."""

    def __init__(self, seed, late=1.5e-3, start=8123.25, stall_at=math.inf, stall=0.0):
        self.now = start
        self.rng = np.random.default_rng(seed)
        self.late = late
        self.stall_at = stall_at
        self.stall = stall
        self.sent = []   # (clock time, address, arguments)

    def clock(self):
        return self.now

    def sleep(self, seconds):
        assert seconds > 0, f"asked to sleep {seconds} s"
        self.now += max(seconds, 1e-6) + self.rng.uniform(0.0, self.late)   # a sleep takes a microsecond at least
        if self.now >= self.stall_at:
            self.now += self.stall
            self.stall_at = math.inf

    def send(self, address, arguments):
        self.sent.append((self.now, address, list(arguments)))


def frames_of(sent, address):
    return [(t, a) for t, addr, a in sent if addr == address]


@pytest.mark.parametrize("fps", [60.0, 144.0, 29.97])
def test_a_minute_of_frames_leaves_on_time(fps):
    fake = FakeClock(seed=int(fps))
    start = fake.now
    s = Streamer(["helix", "circle"], 128, fps=fps, send=fake.send, clock=fake.clock, sleep=fake.sleep)
    s.run(61.0)
    expected = math.ceil(61.0 * fps)
    for address in ("/velmora/helix", "/velmora/circle"):
        got = frames_of(fake.sent, address)
        assert len(got) == expected == s.frames, f"{address}: {len(got)} frames, expected {expected}"
        late = np.array([t - start for t, _ in got]) - np.arange(expected) / fps
        assert late.min() >= 0.0, f"{address}: frame {int(late.argmin())} left {-late.min() * 1000:.3f} ms early"
        worst = int(late.argmax())
        assert late.max() < 2e-3, f"{address}: frame {worst} left {late.max() * 1000:.3f} ms after {worst}/{fps}"
    assert s.skipped == 0


def test_a_late_frame_is_sent_late_not_shifted_and_the_stale_ones_dropped():
    fps = 60.0
    fake = FakeClock(seed=4, late=0.0, stall_at=8123.25 + 100 / fps - 1e-3, stall=0.040)
    start = fake.now
    s = Streamer(["helix"], 120, fps=fps, send=fake.send, clock=fake.clock, sleep=fake.sleep)
    s.run(1.9)   # 114 frames, less than helix's period (2 s at 120 bpm): no two frames alike
    got = frames_of(fake.sent, "/velmora/helix")
    # Frame 100 came 40 ms late, when 101 and 102 were due: 100 and 101 are dropped, 102 goes late.
    player = Player(120)
    player.play("helix")
    by_frame = {}
    for t, args in got:
        n = next(k for k in range(114) if [float(v) for v in player.offset(k / fps)] == args)
        by_frame[n] = t - start
    assert sorted(by_frame) == [k for k in range(114) if k not in (100, 101)], "frames 100 and 101 must be dropped"
    assert s.skipped == 2 and s.frames == 112
    assert abs(by_frame[102] - (100 / fps + 0.040)) < 1e-9, f"frame 102 left at {by_frame[102]}, when the stall ended"
    for k in (99, 103, 110, 113):
        assert abs(by_frame[k] - k / fps) < 1e-9, f"frame {k} left at {by_frame[k]}, not on its time {k / fps}"


def test_beats_follow_a_tempo_map_with_a_meter_change():
    # 120 bpm for 2 s (4 beats), then 90 bpm; 4/4 for two bars, then 7/8 (3.5 beats) from beat 8.
    m = TempoMap([TempoPoint(0, 120), TempoPoint(2, 90)], meters=[Meter(0, 4), Meter(8, 3.5)])
    fake = FakeClock(seed=9, late=2e-4)
    start = fake.now
    s = Streamer(["bounce"], m, fps=50, send=fake.send, clock=fake.clock, sleep=fake.sleep)
    s.run(11.0)
    got = frames_of(fake.sent, BEAT_ADDRESS)
    beat_positions = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11.5, 12.5, 13.5, 14.5, 15, 16, 17, 18]
    labels = [(0, 0), (0, 1), (0, 2), (0, 3), (1, 0), (1, 1), (1, 2), (1, 3), (2, 0), (2, 1), (2, 2), (2, 3),
              (3, 0), (3, 1), (3, 2), (3, 3), (4, 0), (4, 1), (4, 2), (4, 3)]
    times = [2 + (b - 4) * 60 / 90 if b > 4 else b * 0.5 for b in beat_positions]
    expect = [(t, lab) for t, lab in zip(times, labels) if t < 11.0 - 1 / 50 + 1e-9]
    assert [tuple(a) for _, a in got] == [lab for _, lab in expect], "bar and beat of each beat message"
    for (t, a), (want, lab) in zip(got, expect):
        assert all(type(v) is int for v in a)
        assert 0.0 <= t - start - want < 1e-3, f"beat {lab} left at {t - start:.6f} s, due at {want:.6f} s"
    assert s.beats == len(expect)
    # Beats are sent before the frame due at the same time.
    first = [addr for _, addr, _ in fake.sent[:3]]
    assert first[:2] == [BEAT_ADDRESS, "/velmora/bounce"]


@pytest.mark.parametrize("first_pip, expect", [
    (0.0, [(0.0, 0, 0), (64.0, 0, 1), (128.0, 0, 2)]),
    (100.0, [(128.0, 0, 2), (192.0, 0, 3), (256.0, 1, 0)]),
    (-64.0, [(-64.0, -1, 3), (0.0, 0, 0), (64.0, 0, 1)]),
])
def test_beats_from_inside_a_bar(first_pip, expect):
    m = TempoMap.constant(120)
    it = beats(m, first_pip)
    assert [next(it) for _ in expect] == expect


class Receiver:
    """A python-osc server on 127.0.0.1 (a free port) recording every message in order of arrival."""

    def __init__(self):
        self.got = []
        self.lock = threading.Lock()
        d = Dispatcher()
        d.set_default_handler(self._record)
        self.server = BlockingOSCUDPServer(("127.0.0.1", 0), d)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
        self.thread.start()

    def _record(self, address, *args):
        with self.lock:
            self.got.append((time.monotonic(), address, list(args)))

    def messages(self):
        with self.lock:
            return list(self.got)

    def wait_for(self, count, timeout=30.0):
        end = time.monotonic() + timeout
        while len(self.messages()) < count and time.monotonic() < end:
            time.sleep(0.01)
        return self.messages()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


@pytest.fixture
def receiver():
    r = Receiver()
    yield r
    r.close()


def f32(v):
    return float(np.float32(v))


def test_real_stream_to_a_python_osc_server(receiver):
    fps, bpm = 50.0, 240.0
    client = SimpleUDPClient("127.0.0.1", receiver.port)
    s = Streamer(["helix", "figure_eight"], bpm, fps=fps, send=client.send_message)
    s.run(0.6)
    total = 2 * s.frames + s.beats
    got = receiver.wait_for(total, timeout=5.0)
    assert len(got) == total, f"received {len(got)} messages, sent {total}"
    assert s.beats == 3 and s.frames + s.skipped == 30
    assert [a for _, addr, a in got if addr == BEAT_ADDRESS] == [[0, 0], [0, 1], [0, 2]]
    assert {addr for _, addr, _ in got} == {"/velmora/helix", "/velmora/figure_eight", BEAT_ADDRESS}
    for name in ("helix", "figure_eight"):
        values = [a for _, addr, a in got if addr == f"/velmora/{name}"]
        assert all(len(a) == 3 and all(type(v) is float for v in a) for a in values), f"{name}: three floats"
        n = 0
        for a in values:  # frames in order, any dropped ones left out
            while n < 30 and a != [f32(v) for v in sample_at(name, n / fps * bpm * 64 / 60, smooth=True)]:
                n += 1
            assert n < 30, f"{name}: {a} is no frame's offset (as float32) after the ones before it"
            n += 1
    start = got[0][0]
    beat_times = [t - start for t, addr, _ in got if addr == BEAT_ADDRESS]
    assert beat_times[2] == pytest.approx(0.5, abs=0.05), f"beat 2 arrived {beat_times[2]:.3f} s after beat 0"


def run_cli(*args, **kw):
    return subprocess.run([sys.executable, "-m", "velmora_kit.osc", *args], capture_output=True, text=True,
                          timeout=60, **kw)


def write_midi(path, bpm):
    mid = mido.MidiFile(ticks_per_beat=480)
    track = mido.MidiTrack()
    track.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(bpm), time=0))
    track.append(mido.MetaMessage("end_of_track", time=480 * 16))
    mid.tracks.append(track)
    mid.save(path)


def test_cli_streams_a_midi_files_tempo_for_the_given_seconds(receiver, tmp_path):
    song = str(tmp_path / "song.mid")
    write_midi(song, 300)   # a beat every 0.2 s
    r = run_cli("--pattern", "circle", "--midi", song, "--fps", "20", "--seconds", "0.5",
                "--port", str(receiver.port))
    assert r.returncode == 0, r.stderr
    got = receiver.wait_for(13, timeout=5.0)
    beats_got = [a for _, addr, a in got if addr == BEAT_ADDRESS]
    circle = [a for _, addr, a in got if addr == "/velmora/circle"]
    assert beats_got == [[0, 0], [0, 1], [0, 2]], f"beats {beats_got}"
    assert 1 <= len(circle) <= 10 and circle[0] == [f32(v) for v in sample_at("circle", 0.0, smooth=True)]


def test_cli_ctrl_c_ends_quietly(receiver):
    p = subprocess.Popen([sys.executable, "-m", "velmora_kit.osc", "--pattern", "helix", "--fps", "30",
                          "--port", str(receiver.port)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        got = receiver.wait_for(3, timeout=30.0)
        assert len(got) >= 3, "the stream never reached the server"
        p.send_signal(signal.SIGINT)
        out, err = p.communicate(timeout=30)
    finally:
        if p.poll() is None:
            p.kill()
    assert p.returncode in (0, 130), f"exit status {p.returncode}, stderr {err!r}"
    assert "Traceback" not in err and "KeyboardInterrupt" not in err, err
    assert {addr for _, addr, _ in got} <= {"/velmora/helix", BEAT_ADDRESS}


@pytest.mark.parametrize("args, message", [
    (["--pattern", "helx"], "unknown pattern 'helx'; did you mean helix"),
    (["--pattern", "helix", "--port", "0"], "--port must be from 1 to 65535, not 0"),
    (["--pattern", "helix", "--port", "65536"], "--port must be from 1 to 65535, not 65536"),
    (["--pattern", "helix", "--fps", "0"], "--fps must be positive and finite, not 0.0"),
    (["--pattern", "helix", "--fps", "-30"], "--fps must be positive and finite, not -30.0"),
    (["--pattern", "helix", "--fps", "nan"], "--fps must be positive and finite, not nan"),
    (["--pattern", "helix", "--fps", "inf"], "--fps must be positive and finite, not inf"),
    (["--pattern", "helix", "--bpm", "nan"], "--bpm must be positive and finite"),
    (["--pattern", "helix", "--seconds", "-1"], "--seconds must be positive and finite"),
    (["--pattern", "helix", "--pattern", "helix"], "--pattern helix given more than once"),
    (["--pattern", "helix", "--midi", "no/such/file.mid"], "--midi no/such/file.mid"),
    (["--pattern", "helix", "--bpm", "120", "--midi", "x.mid"], "not allowed with argument"),
    ([], "--pattern"),
])
def test_cli_bad_input_is_refused_before_anything_is_sent(receiver, args, message):
    extra = [] if "--port" in args else ["--port", str(receiver.port)]
    extra += [] if "--seconds" in args else ["--seconds", "0.2"]
    r = run_cli(*args, *extra)
    assert r.returncode == 2, f"exit status {r.returncode} for {args}; stderr {r.stderr!r}"
    assert message in r.stderr, f"for {args}: expected {message!r} in {r.stderr!r}"
    assert "Traceback" not in r.stderr
    time.sleep(0.1)
    assert receiver.messages() == [], f"{args}: sent {receiver.messages()[:3]} before refusing"


def test_without_python_osc_the_entry_point_names_the_extra():
    code = ("import sys, runpy; sys.modules['pythonosc'] = None; sys.argv = ['osc', '--pattern', 'helix'];"
            " runpy.run_module('velmora_kit.osc', run_name='__main__')")
    r = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60)
    assert r.returncode == 1 and 'ImportError: sending over OSC needs python-osc: pip install "velmora[osc]"' \
        in r.stderr, r.stderr


@pytest.mark.parametrize("kwargs, error, message", [
    (dict(tracks=["helix"], fps=0), ValueError, "fps must be positive and finite"),
    (dict(tracks=["helix"], fps=float("nan")), ValueError, "fps must be positive and finite"),
    (dict(tracks=[]), ValueError, "non-empty"),
    (dict(tracks="helix"), ValueError, "non-empty"),
    (dict(tracks=["helix", ("helix", "circle")]), ValueError, "given twice"),
    (dict(tracks=[("a/b", "helix")]), ValueError, "OSC address"),
    (dict(tracks=[("beat", "helix")]), ValueError, "beat messages"),
    (dict(tracks=[("caf\u00e9", "helix")]), ValueError, "OSC address"),
    (dict(tracks=[("two words", "helix")]), ValueError, "OSC address"),
    (dict(tracks=["no_such_thing"]), ValueError, "Unknown dance rudiment"),
])
def test_streamer_bad_input(kwargs, error, message):
    with pytest.raises(error, match=message):
        Streamer(send=lambda a, v: None, **kwargs)


def test_named_tracks_and_seconds_must_be_positive():
    fake = FakeClock(seed=1, late=0.0)
    s = Streamer([("left", "circle"), ("right", "circle")], 60, fps=10, send=fake.send, clock=fake.clock,
                 sleep=fake.sleep)
    with pytest.raises(ValueError, match="seconds must be positive and finite"):
        s.run(0.0)
    s.run(0.25)
    assert [addr for _, addr, _ in fake.sent] == [BEAT_ADDRESS] + ["/velmora/left", "/velmora/right"] * 3


def test_example_prints_what_a_receiver_gets():
    r = subprocess.run([sys.executable, EXAMPLE, "--pattern", "helix", "--pattern", "bounce", "--bpm", "240",
                        "--seconds", "0.6"], capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    beat_lines = [line for line in r.stdout.splitlines() if line.startswith("bar ")]
    assert [line.split(":")[0] for line in beat_lines] == ["bar 1 beat 1", "bar 1 beat 2", "bar 1 beat 3"], r.stdout
    assert "/velmora/helix" in beat_lines[0] and "/velmora/bounce" in beat_lines[-1]


def test_example_ends_quietly_on_a_closed_pipe():
    p = subprocess.Popen([sys.executable, EXAMPLE, "--bpm", "960", "--seconds", "20"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert p.stdout is not None and p.stderr is not None
    p.stdout.readline()
    p.stdout.close()  # as `| head -1` does
    err = p.stderr.read().decode()
    assert p.wait(timeout=60) == 0 and err == "", f"exit status {p.returncode}, stderr {err!r}"
