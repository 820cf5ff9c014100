"""Tempo maps from audio: a click track synthesised here that changes tempo, tracked by librosa."""
import numpy as np
import pytest

from velmora_kit import TempoMap
from velmora_kit.audio import AudioFileError, beat_times

pytest.importorskip("librosa")

RATE = 22050
# 120 bpm for 10 s (20 clicks), then 96 bpm (0.625 s a beat) for 16 more; every fourth click louder.
CLICKS = np.concatenate([np.arange(20) * 0.5, 10.0 + np.arange(16) * 0.625])


def click_track(clicks=CLICKS, seconds=20.5, rate=RATE):
    y = np.zeros(int(seconds * rate))
    n = int(0.03 * rate)
    tone = np.sin(2 * np.pi * 1000.0 * np.arange(n) / rate) * np.exp(-np.arange(n) / (0.004 * rate))
    for j, c in enumerate(clicks):
        at = int(round(c * rate))
        part = tone[:len(y) - at]
        y[at:at + len(part)] += (0.9 if j % 4 == 0 else 0.45) * part
    return y


@pytest.fixture(scope="module")
def samples():
    return click_track()


@pytest.fixture(scope="module")
def tracked(samples):
    return beat_times(samples, sample_rate=RATE)


def nearest(times):
    """Index of the nearest true click for each time, and the signed distance to it."""
    d = times[:, None] - CLICKS[None, :]
    j = np.abs(d).argmin(axis=1)
    return j, d[np.arange(len(times)), j]


def test_tracked_beats_lie_on_the_clicks(tracked):
    j, err = nearest(tracked)
    assert np.mean(np.abs(err) <= 0.05) >= 0.9, np.round(err * 1000)
    assert len(tracked) >= 0.9 * len(CLICKS)
    assert np.all(np.diff(j[np.abs(err) <= 0.05]) > 0)       # each click tracked at most once


def test_map_keeps_every_true_beat_on_its_pip(samples, tracked):
    j, err = nearest(tracked)
    # The downbeat by hand, as a user would pick it: the first tracked beat on a loud click.
    d = int(np.flatnonzero((j % 4 == 0) & (np.abs(err) <= 0.05))[0])
    m = TempoMap.from_audio(samples, sample_rate=RATE, downbeat=d, beats_per_bar=4)
    true_pips = (np.arange(len(CLICKS)) - j[d]) * 64.0
    off = m.seconds(true_pips) - CLICKS
    assert np.max(np.abs(off)) <= 0.05, np.round(off * 1000)
    rate = m.bpm(CLICKS) * 64 / 60
    late = np.abs(m.pips(CLICKS) - true_pips) / rate
    k = int(np.argmax(late))
    assert late[k] <= 0.05, f"click {k} at {CLICKS[k]} s: pip {m.pips(CLICKS)[k]}, expected {true_pips[k]} (within 0.05 s)"
    bars, beats = m.bar_beat(CLICKS)           # the loud clicks start the bars
    k = int(np.argmax(np.abs(bars * 4 + beats - true_pips / 64)))
    assert abs(bars[k] * 4 + beats[k] - true_pips[k] / 64) <= 0.1, \
        f"click {k}: bar {bars[k]}, beat {beats[k]:.3f}, expected {true_pips[k] / 64} beats from bar 0 (within 0.1)"
    assert np.all((beats[::4] < 0.1) | (beats[::4] > 3.9)), f"beats of the loud clicks: {np.round(beats[::4], 3)}"


def test_latency_moves_every_beat_earlier(samples, tracked):
    plain = TempoMap.from_audio(samples, sample_rate=RATE)
    late = TempoMap.from_audio(samples, sample_rate=RATE, latency=0.015)
    p = np.linspace(-200, 3000, 97)
    got, want = late.seconds(p), plain.seconds(p) - 0.015
    k = int(np.argmax(np.abs(got - want)))
    assert abs(got[k] - want[k]) <= 1e-12, f"pip {p[k]} with latency 0.015: {got[k]} s, expected {want[k]} s"
    assert plain.seconds(0) == tracked[0]


def test_audio_file(tmp_path, samples, tracked):
    sf = pytest.importorskip("soundfile")
    path = tmp_path / "clicks.wav"
    sf.write(str(path), samples.astype(np.float32), RATE, subtype="FLOAT")
    assert np.array_equal(beat_times(path), tracked)
    m = TempoMap.from_audio(str(path), downbeat=3)
    assert m.seconds(0) == tracked[3]
    with open(path, "rb") as f:
        assert np.array_equal(beat_times(f), tracked)
    junk = tmp_path / "junk.wav"
    junk.write_bytes(b"RIFF not really audio" * 10)
    with pytest.raises(AudioFileError, match="junk.wav: cannot be read as audio"):
        TempoMap.from_audio(junk)
    with pytest.raises(FileNotFoundError, match="nowhere.wav"):
        TempoMap.from_audio(tmp_path / "nowhere.wav")


@pytest.mark.parametrize("args, kw, error, words", [
    ((np.zeros((2, 5000)),), {"sample_rate": RATE}, AudioFileError, "one-dimensional"),
    ((np.full(5000, np.nan),), {"sample_rate": RATE}, AudioFileError, "not finite"),
    ((np.zeros(5000),), {}, TypeError, "sample_rate"),
    ((np.zeros(5000),), {"sample_rate": -1.0}, ValueError, "sample_rate must be finite and positive"),
    ((np.zeros(100),), {"sample_rate": RATE}, AudioFileError, "too short"),
    ((np.zeros(3 * RATE),), {"sample_rate": RATE}, AudioFileError, "fewer than the two"),
    ((click_track(seconds=3.0),), {"sample_rate": RATE, "latency": float("nan")}, ValueError, "latency"),
])
def test_bad_audio_is_refused(args, kw, error, words):
    with pytest.raises(error, match=words):
        TempoMap.from_audio(*args, **kw)
