"""Tempo maps from audio: band music (drums, bass and piano) written as MIDI with mido and rendered
by fluidsynth, measured against the MIDI's own beats and bars; a synthesised click track for the
arguments and the refusals; doubtful input and the first analysis's notice."""
import os
import subprocess
import sys
import warnings

import numpy as np
import pytest

from velmora_kit import TempoMap
from velmora_kit.audio import (DEFAULT_LATENCY, AnalysisStartWarning, AudioFileError, DoubtfulAudioWarning,
                               analyse, beat_times)
from velmora_kit.beats import TOLERANCE, fold_octaves, smooth

pytest.importorskip("librosa")
sf = pytest.importorskip("soundfile")
from report import assert_close  # noqa: E402
from sounds import RATE, clicks  # noqa: E402
import band  # noqa: E402  (needs mido, which the test extra installs)


# -- band music ----------------------------------------------------------------------------------

@pytest.fixture(scope="module")
def rendered(tmp_path_factory):
    """Each piece's wav file and its true beat and bar-start times (rendered once per module)."""
    out = {}
    folder = tmp_path_factory.mktemp("band")
    for name, piece in band.PIECES.items():
        stem = str(folder / name.replace(" ", "_").replace("/", "-"))
        band.write_piece(piece, stem + ".mid")
        band.render(stem + ".mid", stem + ".wav")
        out[name] = (stem + ".wav",) + band.truth(stem + ".mid", piece)
    return out


@pytest.fixture(scope="module")
def followed(rendered):
    """Each piece's analysis and its map, as a user makes it: TempoMap.from_audio(path)."""
    out = {}
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        for name, (wav, _beats, _bars) in rendered.items():
            meter = band.PIECES[name].meter
            out[name] = (analyse(wav, beats_per_bar=meter), TempoMap.from_audio(wav, beats_per_bar=meter))
    out["warnings"] = [w for w in seen if not issubclass(w.category, AnalysisStartWarning)]
    return out


def test_band_music_raises_no_doubt(followed):
    assert not followed["warnings"], [f"{w.category.__name__}: {w.message}" for w in followed["warnings"]]


def report(name, what, times, errors, limit):
    worst = np.argsort(-np.abs(errors))[:5]
    return (f"{name}: {what}: {np.mean(np.abs(errors) <= limit):.0%} within {limit * 1000:g} ms; worst: "
            + ", ".join(f"true {'beat' if 'beat' in what else 'bar'} {k} at {times[k]:.3f} s off by "
                        f"{errors[k] * 1000:+.1f} ms" for k in worst))


@pytest.mark.parametrize("name", band.FOUR_FOUR + ["waltz 3/4 at 150"])
def test_bar_lines_fall_on_the_true_bar_starts(rendered, followed, name):
    _wav, beats, bars = rendered[name]
    err = band.bar_errors(followed[name][1], bars, band.PIECES[name].meter)
    assert np.mean(np.abs(err) <= 0.05) >= 0.9, report(name, "bar starts on the map's bar lines", bars, err, 0.05)


@pytest.mark.parametrize("name", list(band.PIECES))
def test_true_beats_lie_on_the_maps_beats(rendered, followed, name):
    _wav, beats, _bars = rendered[name]
    err = band.beat_errors(followed[name][1], beats)
    assert np.mean(np.abs(err) <= 0.02) >= 0.85, report(name, "beats within 20 ms", beats, err, 0.02)
    # The calibrated latency leaves no lag of its own (fluidsynth plays the ramp's many tempo
    # changes early, by about 10 ms at its end, as its drums' waveform shows: the most any piece moves).
    assert abs(np.median(err)) <= 0.008, f"{name}: the map's beats lie {np.median(err) * 1000:+.1f} ms from " \
                                         "the true beats in the median"


@pytest.mark.parametrize("name", list(band.PIECES))
def test_map_passes_by_every_beat_found(followed, name):
    found, m = followed[name]
    on_map = m.seconds((np.arange(len(found.beats)) - found.downbeat) * 64.0)
    err = on_map - (found.beats - DEFAULT_LATENCY)
    worst = int(np.argmax(np.abs(err)))
    assert np.max(np.abs(err)) <= 0.02, f"{name}: found beat {worst} at {found.beats[worst]:.3f} s: the map " \
                                        f"passes {err[worst] * 1000:+.1f} ms from it"


@pytest.mark.parametrize("name", ["constant 120", "swung 96", "half-time 140", "waltz 3/4 at 150"])
def test_steady_tempo_gives_a_steady_speed(rendered, followed, name):
    _wav, beats, _bars = rendered[name]
    found, m = followed[name]
    inside = beats[(beats > found.beats[0]) & (beats < found.beats[-1])]
    bpm = m.bpm(inside)
    true = band.PIECES[name].tempos[0][1]
    off = bpm / true - 1.0
    k = int(np.argmax(np.abs(off)))
    assert np.max(np.abs(off)) <= 0.01, f"{name}: at true beat {k} ({inside[k]:.3f} s) the map runs at " \
                                        f"{bpm[k]:.2f} bpm, {off[k]:+.2%} from {true:g}"


@pytest.mark.parametrize("name", ["ritardando 120 to 60", "stepped 128 then 100", "ramped 90 to 130",
                                  "half-time 140"])
def test_no_tempo_octave_errors(rendered, followed, name):
    _wav, beats, _bars = rendered[name]
    found, m = followed[name]
    inside = np.flatnonzero((beats > found.beats[0]) & (beats < found.beats[-1]))[:-1]
    true_bpm = 60.0 / (beats[inside + 1] - beats[inside])
    ratio = m.bpm(0.5 * (beats[inside] + beats[inside + 1])) / true_bpm
    wrong = np.zeros(len(ratio), dtype=bool)
    for r in (2.0, 0.5, 1.5, 2.0 / 3.0):
        wrong |= np.abs(np.log(ratio / r)) < np.log(1.15)
    k = np.flatnonzero(wrong)
    assert np.mean(wrong) <= 0.02, f"{name}: {len(k)} of {len(ratio)} beats at a wrong tempo level, e.g. " + \
        ", ".join(f"true beat {inside[i]} at {beats[inside[i]]:.2f} s: {ratio[i]:.2f} x {true_bpm[i]:.1f} bpm"
                  for i in k[:4])


@pytest.mark.parametrize("name", ["stepped 128 then 100", "swung 96", "half-time 140"])
def test_a_change_at_the_bar_starts_on_a_true_bar_start(rendered, followed, name):
    from velmora_kit import Player
    _wav, _beats, bars = rendered[name]
    m = followed[name][1]
    for k in range(1, len(bars) - 2, 2):
        now = bars[k] + 0.4 * (bars[k + 1] - bars[k])          # inside bar k, 0.4 of the way through
        player = Player(m, start_seconds=float(now))
        player.play("helix")
        change = player.play("circle", at="bar")
        want = bars[k + 1]
        assert abs(change.start_seconds - want) <= 0.05, \
            f"{name}: a change asked for at {now:.3f} s starts at {change.start_seconds:.3f} s, " \
            f"not on the next bar start at {want:.3f} s"


@pytest.mark.parametrize("rate", [44100, 16000])
def test_other_sample_rates_follow_as_well(rendered, rate):
    librosa = pytest.importorskip("librosa")
    wav, beats, bars = rendered["half-time 140"]
    y, _ = librosa.load(wav, sr=rate)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", AnalysisStartWarning)
        m = TempoMap.from_audio(y, sample_rate=rate)
    err = band.beat_errors(m, beats)
    assert np.mean(np.abs(err) <= 0.02) >= 0.85, report(f"half-time 140 at {rate} Hz", "beats within 20 ms",
                                                        beats, err, 0.02)
    _bar, inside = m.bar_beat(bars)
    off = np.minimum(inside, 4.0 - inside)
    assert np.mean(off <= 0.1) >= 0.9, f"half-time 140 at {rate} Hz: bar starts read at beats " \
                                       f"{np.round(inside, 2).tolist()} of their bars"


def test_downbeat_by_hand_and_latency(rendered, followed):
    wav = rendered["constant 120"][0]
    found, auto = followed["constant 120"]
    by_hand = TempoMap.from_audio(wav, downbeat=found.downbeat + 1, latency=0.0)
    p = np.linspace(-300, 4000, 41)
    assert_close(by_hand.seconds(p), auto.seconds(p + 64) + DEFAULT_LATENCY, atol=1e-12,
                 what="downbeat one beat later by hand, no latency, against the auto map",
                 where=lambda k: f"pip {p[k]:g}")
    assert by_hand.seconds(0.0) == found.smooth[found.downbeat + 1], \
        f"pip 0 at {by_hand.seconds(0.0)!r} s, expected the beat by hand at {found.smooth[found.downbeat + 1]!r} s"
    with pytest.raises(ValueError, match='downbeat must be "auto" or the index'):
        TempoMap.from_audio(wav, downbeat="first")
    with pytest.raises(ValueError, match="whole number of beats"):
        TempoMap.from_audio(wav, beats_per_bar=3.5)


# -- the steps, on beat times made here ----------------------------------------------------------

def test_smooth_path_keeps_near_every_beat_and_steady_between():
    rng = np.random.default_rng(25)
    true = np.concatenate([np.arange(40) * 0.5, 20.0 + np.arange(1, 41) * 0.6])   # 120 then 100 bpm
    times = true + rng.uniform(-0.005, 0.005, true.size)
    times[17] += 0.025                                        # one beat well off its place
    path = smooth(times)
    off = np.abs(path - times)
    assert off.max() <= TOLERANCE + 1e-12, f"beat {int(off.argmax())} is {off.max() * 1000:.2f} ms from the path"
    steps = np.diff(path)
    for name, part, want in (("120 bpm", slice(24, 36), 0.5), ("100 bpm", slice(46, 76), 0.6)):
        worst = np.max(np.abs(steps[part] / want - 1.0))
        assert worst <= 0.01, f"{name}: an interval of the path is {worst:.2%} from {want} s"
    assert np.array_equal(smooth(times[:2]), times[:2])


def test_octave_errors_are_folded_back():
    grid = np.arange(24) * 0.5
    doubled = np.sort(np.concatenate([grid, grid[10:16] + 0.25]))    # a run at twice the tempo
    strength = np.where(np.isin(doubled, grid), 2.0, 1.0)
    assert fold_octaves(doubled, strength).tolist() == grid.tolist()
    offbeat = np.where(np.isin(doubled, grid) & (doubled > 4.9) & (doubled < 8.1), 0.5, strength)
    # The run's off-beats stronger: they are kept, from 5.25 to 7.75 s, and its on-beats (5 to 8 s) go.
    want = grid[:10].tolist() + (grid[10:16] + 0.25).tolist() + grid[17:].tolist()
    assert fold_octaves(doubled, offbeat).tolist() == want
    missing = np.delete(grid, 9)
    assert fold_octaves(missing, np.ones(missing.size)).tolist() == grid.tolist()


# -- doubtful input ----------------------------------------------------------------------------

def test_short_clip_warns(rendered):
    y, rate = sf.read(rendered["constant 120"][0], always_2d=True)
    clip = y[: rate].mean(axis=1)                              # one second of the band
    with pytest.warns(DoubtfulAudioWarning, match=r"audio samples: too short: 1\.00 s") as seen:
        TempoMap.from_audio(clip, sample_rate=rate)
    assert {w.message.reason for w in seen if isinstance(w.message, DoubtfulAudioWarning)} >= {"too short"}


@pytest.mark.parametrize("case, samples, reason", [
    ("four clicks in 8 s", clicks([1.0, 3.0, 5.0, 7.0], 8.0), "too few beats"),
    ("clicks at 30 bpm", clicks(np.arange(0.5, 40, 2.0), 40.0), "implausible tempo"),
])
def test_doubtful_audio_warns_with_the_reason(case, samples, reason):
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        try:
            TempoMap.from_audio(samples, sample_rate=RATE)
        except AudioFileError:
            pass
    said = {w.message.reason: str(w.message) for w in seen if issubclass(w.category, DoubtfulAudioWarning)}
    assert reason in said, f"{case}: warned {list(said)}, expected {reason!r}"
    assert said[reason].startswith(f"audio samples: {reason}: "), said[reason]


def test_first_analysis_says_so_once(tmp_path):
    path = tmp_path / "clicks.wav"
    sf.write(str(path), clicks(np.arange(0, 9.5, 0.5), 10.0).astype(np.float32), RATE)
    code = ("import warnings, sys\n"
            "from velmora_kit import TempoMap\n"
            "from velmora_kit.audio import AnalysisStartWarning\n"
            "with warnings.catch_warnings(record=True) as seen:\n"
            "    warnings.simplefilter('always')\n"
            "    TempoMap.from_audio(sys.argv[1]); TempoMap.from_audio(sys.argv[1])\n"
            "print(sum(issubclass(w.category, AnalysisStartWarning) for w in seen))\n"
            "print([str(w.message) for w in seen if issubclass(w.category, AnalysisStartWarning)][0])\n")
    r = subprocess.run([sys.executable, "-c", code, str(path)], capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, r.stderr
    count, message = r.stdout.splitlines()[:2]
    assert count == "1", f"the first-analysis notice came {count} times in two analyses"
    assert "compiled by numba" in message and "first time" in message, message


# -- arguments and refusals, on a click track ------------------------------------------------------

CLICKS = np.concatenate([np.arange(20) * 0.5, 10.0 + np.arange(16) * 0.625])


@pytest.fixture(scope="module")
def samples():
    return clicks(CLICKS, 20.5)


def test_audio_file_and_file_object(tmp_path, samples):
    path = tmp_path / "clicks.wav"
    sf.write(str(path), samples.astype(np.float32), RATE, subtype="FLOAT")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", AnalysisStartWarning)
        found = beat_times(path)
        assert np.array_equal(beat_times(samples.astype(np.float32), sample_rate=RATE), found)
        with open(path, "rb") as f:
            assert np.array_equal(beat_times(f), found)
        m = TempoMap.from_audio(str(path), downbeat=3, latency=0.0)
    assert abs(m.seconds(0) - found[3]) <= TOLERANCE, f"pip 0 at {m.seconds(0):.4f} s, expected beat 3 at {found[3]:.4f} s"
    err = found[np.abs(found[:, None] - CLICKS[None, :]).argmin(axis=0)] - CLICKS
    assert np.mean(np.abs(err) <= 0.015) >= 0.9, np.round(err * 1000, 1)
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
    ((clicks(CLICKS[:12], 6.5),), {"sample_rate": RATE, "latency": float("nan")}, ValueError, "latency"),
])
def test_bad_audio_is_refused(args, kw, error, words):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", AnalysisStartWarning)
        warnings.simplefilter("ignore", DoubtfulAudioWarning)
        with pytest.raises(error, match=words):
            TempoMap.from_audio(*args, **kw)


def test_follow_music_example_counts_the_bars_of_band_music(rendered):
    # The example reads audio with the found downbeat and the calibrated latency by default: the beat
    # it prints at each frame is the true one within the 50 ms a bar start is allowed above.
    wav, _beats, bars = rendered["constant 120"]
    example = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                           "examples", "follow_music.py")
    r = subprocess.run([sys.executable, "-W", "ignore", example, wav, "--fps", "4", "--seconds", "14",
                        "--no-wait"], capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, r.stderr
    rows = [line.split() for line in r.stdout.splitlines()[1:]]
    for w in rows:
        t, shown = float(w[0]), float(w[5]) - 1              # "  0.25 s  bar   1 beat  1.50 ..."
        if t < bars[0] or t > bars[-1]:
            continue
        true = (t - bars[bars <= t + 1e-9][-1]) / 0.5          # 120 bpm: half a second a beat
        off = min(abs(shown - true), 4 - abs(shown - true))   # round the bar, a frame on its line
        assert off <= 0.1, f"constant 120: at {t:.2f} s the example shows beat {shown + 1:.2f}, " \
                           f"the music is on beat {true + 1:.2f}"


def test_a_reader_that_does_not_import_is_not_called_a_bad_file(tmp_path, monkeypatch):
    # Inside Blender, say, where librosa's scipy needs a newer numpy than the one loaded: the
    # ImportError comes through as itself, not as "cannot be read as audio".
    import librosa

    path = tmp_path / "fine.wav"
    sf.write(str(path), clicks(np.arange(0, 7.5, 0.5), 8.0).astype(np.float32), RATE)

    def broken(*args, **kwargs):
        raise ModuleNotFoundError("No module named 'numpy.exceptions'", name="numpy.exceptions")

    monkeypatch.setattr(librosa, "load", broken)
    with pytest.raises(ImportError, match="numpy.exceptions"):
        TempoMap.from_audio(str(path))
