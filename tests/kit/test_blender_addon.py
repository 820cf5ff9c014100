"""The Blender add-on (blender/velmora_motion) run headless in Debian's Blender: its keyframes are
bake.frames to 1e-5, for a bpm, a MIDI file and an audio file (analysed in this test's Python, which
the add-on runs), at whole and fractional frame rates, baked again around the same place, and its
errors. tests/run_kit.sh sets VELMORA_REQUIRE_BLENDER=1, which turns a Blender that cannot run into a
failure."""
import json
import os
import sys
import warnings

import numpy as np
import pytest

from velmora_kit import TempoMap, bake
from velmora_kit.audio import AnalysisStartWarning

import songs
from blender_tools import ADDONS, kit_path, needs_blender, run_blender

pytestmark = needs_blender()

LOCATIONS = [[0.0, 0.0, 0.0], [1.0, 2.0, 3.0], [-4.0, 0.5, 0.0]]


def run_addon(tmp_path, env=None, **given):
    settings = dict({"addons": ADDONS, "python_path": kit_path(), "locations": LOCATIONS}, **given)
    (tmp_path / "settings.json").write_text(json.dumps(settings))
    run_blender("run_addon.py", tmp_path / "settings.json", tmp_path / "out.json", env=env)
    return json.loads((tmp_path / "out.json").read_text())


def check_keys(result, tracks, tempo, fps, frames):
    assert result["error"] is None, result["error"]
    want = bake.frames(tracks, tempo=tempo, fps=fps, frames=frames)
    for k, obj in enumerate(result["objects"]):
        curves = sorted(obj["curves"], key=lambda c: c["index"])
        assert [c["index"] for c in curves] == [0, 1, 2], f"{obj['name']}: location curves {curves}"
        x, y, z = want[:, k, 0], want[:, k, 1], want[:, k, 2]
        for c, axis in zip(curves, (x, -z, y)):      # a pattern's Y up is Blender's Z up
            co = np.array(c["co"])
            assert co[:, 0].tolist() == [float(n) for n in frames], f"{obj['name']}: keyframes not on each frame"
            err = np.abs(co[:, 1] - axis)
            worst = int(err.argmax())
            assert err[worst] <= 1e-5, (f"{obj['name']} axis {c['index']} at frame {frames[worst]}: "
                                        f"{co[worst, 1]} keyed, {axis[worst]} baked")
            assert c["interpolation"] == ["LINEAR"]


def tracks_for(pattern, scale, smooth=True):
    return [bake.Track(pattern, name=str(k), scale=scale, base=(x, z, -y), smooth=smooth)
            for k, (x, y, z) in enumerate(LOCATIONS)]


def test_keyframes_at_a_bpm_are_the_bake(tmp_path):
    result = run_addon(tmp_path, fps=24, frame_start=1, frame_end=120,
                       settings={"pattern": "helix", "source": "BPM", "bpm": 128.0, "scale": 0.5})
    check_keys(result, tracks_for("helix", 0.5), 128.0, 24.0, range(1, 121))


def test_keyframes_following_a_midi_file_at_29_97_fps_are_the_bake(tmp_path):
    song = songs.write_song(str(tmp_path / "song.mid"))
    result = run_addon(tmp_path, fps=30, fps_base=1.001, frame_start=0, frame_end=299,
                       settings={"pattern": "beat_house_classic_orbit", "source": "MIDI", "midi_file": song,
                                 "scale": 2.0, "smooth": False})
    check_keys(result, tracks_for("beat_house_classic_orbit", 2.0, smooth=False), TempoMap.from_midi(song),
               30 / 1.001, range(0, 300))


def test_baking_again_moves_around_the_same_place(tmp_path):
    result = run_addon(tmp_path, fps=25, frame_start=10, frame_end=60, bakes=3,
                       settings={"pattern": "circle", "source": "BPM", "bpm": 100.0, "scale": 1.0})
    check_keys(result, tracks_for("circle", 1.0), 100.0, 25.0, range(10, 61))


def test_an_unknown_pattern_is_reported_and_keys_nothing(tmp_path):
    result = run_addon(tmp_path, fps=24, frame_start=1, frame_end=10,
                       settings={"pattern": "hellix", "source": "BPM", "bpm": 120.0})
    assert result["error"] is not None and "unknown pattern 'hellix'; did you mean helix" in result["error"]
    assert all(obj["curves"] == [] for obj in result["objects"])


def test_without_a_path_to_velmora_the_error_says_how_to_set_one(tmp_path):
    result = run_addon(tmp_path, python_path="", fps=24, frame_start=1, frame_end=10,
                       settings={"pattern": "helix", "source": "BPM", "bpm": 120.0})
    if result["found_before"]:
        # velmora is installed where Blender's own Python finds it: the add-on needs no path.
        assert result["error"] is None
    else:
        assert result["error"] is not None and "set this add-on's preference 'Python path'" in result["error"]
        assert all(obj["curves"] == [] for obj in result["objects"])


# Audio: the add-on hands the analysis to the environment's own Python (audio_beats.py beside it),
# since librosa and scipy built for that environment's numpy do not import beside Blender's.

def click_file(tmp_path, name="clicks.wav"):
    """7.5 s of clicks at 126 bpm, louder on each bar's first beat, starting a beat into a bar: the
    analysis puts the bar line on the third beat it tracks, so a map that lost it (bar 0 at the first
    beat) keys other places."""
    import soundfile
    from warm_audio import clicks
    y, rate = clicks(seconds=8.0, bpm=126.0)
    path = str(tmp_path / name)
    soundfile.write(path, y[int(60.0 / 126.0 * rate):], rate)
    return path


def wrapped_python(folder):
    """An executable `folder`/bin/python3 that runs this Python and leaves a mark that it ran."""
    exe = folder / "bin" / "python3"
    exe.parent.mkdir(parents=True)
    exe.write_text(f'#!/bin/sh\ntouch "{folder / "ran"}"\nexec "{sys.executable}" "$@"\n')
    exe.chmod(0o755)
    return exe


@pytest.mark.parametrize("given", ["preference", "VELMORA_PYTHON", "site-packages on the path"])
def test_keyframes_following_an_audio_file_are_the_bake(tmp_path, given):
    audio = click_file(tmp_path)
    env_dir = tmp_path / "env"
    exe = wrapped_python(env_dir)
    site = env_dir / "lib" / ("python%d.%d" % sys.version_info[:2]) / "site-packages"
    site.mkdir(parents=True)
    run = {"preference": dict(python_executable=str(exe)),
           "VELMORA_PYTHON": dict(env={"VELMORA_PYTHON": str(exe)}),
           "site-packages on the path": dict(python_path=str(site) + os.pathsep + kit_path())}[given]
    result = run_addon(tmp_path, fps=24, frame_start=0, frame_end=191,
                       settings={"pattern": "helix", "source": "AUDIO", "audio_file": audio, "scale": 1.5},
                       **run)
    assert (env_dir / "ran").exists(), f"the audio was not analysed in {exe} given as {given}"
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", AnalysisStartWarning)
        tempo = TempoMap.from_audio(audio)
    check_keys(result, tracks_for("helix", 1.5), tempo, 24.0, range(0, 192))


@pytest.mark.parametrize("case, audio, python, message", [
    ("not audio", "song.wav", None, "the audio could not be analysed: "),
    ("missing file", "nowhere.wav", None, "no such audio file"),
    ("no such Python", None, "missing/python3", "does not exist: set this add-on's preference 'Python executable'"),
    ("no file chosen", "", None, "choose an audio file"),
])
def test_audio_errors_are_reported_and_key_nothing(tmp_path, case, audio, python, message):
    (tmp_path / "song.wav").write_bytes(b"RIFF but not a wave file at all")
    path = click_file(tmp_path) if audio is None else str(tmp_path / audio) if audio else ""
    result = run_addon(tmp_path, fps=24, frame_start=1, frame_end=10,
                       python_executable=str(tmp_path / python) if python else sys.executable,
                       settings={"pattern": "helix", "source": "AUDIO", "audio_file": path})
    assert result["error"] is not None and message in result["error"], f"{case}: reported {result['error']!r}"
    assert all(obj["curves"] == [] for obj in result["objects"]), f"{case}: keys written after the error"


def test_audio_without_a_python_to_analyse_it_says_what_to_set(tmp_path):
    """No Python is set or found beside the path's folders (given through links named otherwise):
    the audio is analysed in Blender's Python, whose numpy is Debian's. Where librosa cannot run there,
    the error names the preference to set; where it can, the keys are the bake."""
    audio = click_file(tmp_path)
    links = []
    for k, folder in enumerate(kit_path().split(os.pathsep)):
        link = tmp_path / f"folder{k}"
        link.symlink_to(folder, target_is_directory=True)
        links.append(str(link))
    result = run_addon(tmp_path, python_path=os.pathsep.join(links), fps=24, frame_start=0, frame_end=191,
                       settings={"pattern": "helix", "source": "AUDIO", "audio_file": audio},
                       env={"NUMBA_CACHE_DIR": str(tmp_path / "numba")})
    if result["error"] is None:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", AnalysisStartWarning)
            tempo = TempoMap.from_audio(audio)
        check_keys(result, tracks_for("helix", 1.0), tempo, 24.0, range(0, 192))
    else:
        assert "set this add-on's preference 'Python executable'" in result["error"], result["error"]
        assert all(obj["curves"] == [] for obj in result["objects"])
