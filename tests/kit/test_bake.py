"""Baking: frames equal to the player's offsets, CSV and JSON read back by csv, numpy, pandas and
json, keyframe schedules, bad input refused before any file is written, files written whole."""
import csv
import json
import math
import os
import re
import stat
import subprocess
import sys

import numpy as np
import pytest

import velmora
from velmora_kit import Player, TempoMap, TempoPoint, Meter, bake, files, sample_at
from velmora_kit.patterns import UnknownPatternError

import songs

NAMES = [velmora.catalogue()[k]["name"] for k in (0, 2, 6, 40, 700, 1725)]  # procedural and tabulated


def read_csv(pd, path):
    """pandas.read_csv as a user reads the file: pandas 3 parses every double exactly by default;
    pandas 2's default converter is off by an ulp for about a third of them, and its
    float_precision="round_trip" is exact (the README says so)."""
    if int(pd.__version__.split(".")[0]) < 3:
        return pd.read_csv(path, float_precision="round_trip")
    return pd.read_csv(path)


@pytest.fixture(scope="module")
def song(tmp_path_factory):
    return songs.write_song(str(tmp_path_factory.mktemp("song") / "song.mid"))


def tempo_of(kind, song):
    if kind == "bpm":
        return 128
    if kind == "midi":
        return TempoMap.from_midi(song)
    return TempoMap([TempoPoint(0.0, 100.0, ramp=True), TempoPoint(4.0, 160.0)], meters=[Meter(0, 4), Meter(8, 3)])


def first_difference(got, want):
    bad = np.argwhere(got != want)
    return f"first difference at {tuple(bad[0])}: {got[tuple(bad[0])]!r}, expected {want[tuple(bad[0])]!r}"


# -- frames --------------------------------------------------------------------------------------

@pytest.mark.parametrize("kind", ["bpm", "midi", "ramp"])
@pytest.mark.parametrize("fps, frames", [(24, range(0, 300)), (29.97, range(-40, 260, 3)), (144, range(7, 900))])
@pytest.mark.parametrize("smooth", [True, False])
def test_frames_are_the_players_offsets_bit_for_bit(song, kind, fps, frames, smooth):
    tempo = tempo_of(kind, song)
    got = bake.frames([bake.Track(n, smooth=smooth) for n in NAMES], tempo=tempo, fps=fps, frames=frames)
    assert got.shape == (len(frames), len(NAMES), 3) and got.dtype == np.float64
    times = np.array(frames, dtype=np.float64) / fps
    for k, name in enumerate(NAMES):
        player = Player(tempo, smooth=smooth)
        player.play(name)
        want = player.offsets(times)
        assert np.array_equal(got[:, k, :], want), f"{name}: {first_difference(got[:, k, :], want)}"


def test_whole_pips_give_the_patterns_rows_scaled_and_moved():
    # 120 bpm at 32 fps: frame n is pip 4n exactly.
    track = bake.Track("helix", name="lamp", scale=-2.5, base=(1.0, -3.0, 0.25))
    got = bake.frames([track, "circle"], tempo=120, fps=32, frames=range(-20, 50))
    for i, n in enumerate(range(-20, 50)):
        row = velmora.sample("helix", 4 * n).as_tuple()
        want = [v * -2.5 + b for v, b in zip(row, (1.0, -3.0, 0.25))]
        assert got[i, 0].tolist() == want, f"frame {n}: {got[i, 0].tolist()} != {want}"
        assert got[i, 1].tolist() == list(velmora.sample("circle", 4 * n).as_tuple()), f"frame {n}"


def test_tracks_of_one_pattern_are_read_once(monkeypatch):
    calls = []

    def counting(pattern, pips, **kw):
        calls.append((pattern, kw["smooth"]))
        return sample_at(pattern, pips, **kw)

    monkeypatch.setattr(bake, "sample_at", counting)
    tracks = [bake.Track("helix", name=f"h{k}", scale=k + 1.0) for k in range(5)] + \
        [bake.Track("helix", name="linear", smooth=False), "circle"]
    got = bake.frames(tracks, tempo=100, fps=60, frames=range(100))
    assert sorted(calls) == [("circle", True), ("helix", False), ("helix", True)], calls
    assert np.array_equal(got[:, 3], got[:, 0] * 4.0)


def test_a_track_of_a_librarys_pattern():
    mine = velmora.SampledPattern("wobble", "a test wobble", [(0.0, 0.0, 0.0), (1.0, 0.5, -1.0)])
    library = velmora.PatternLibrary([mine])
    got = bake.frames([bake.Track("wobble", library=library)], tempo=60, fps=128, frames=range(0, 4))
    # 60 bpm at 128 fps: half a pip a frame, read smoothly between the two rows.
    assert got[0, 0].tolist() == [0.0, 0.0, 0.0] and got[2, 0].tolist() == [1.0, 0.5, -1.0]
    assert np.array_equal(got[:, 0], sample_at("wobble", np.arange(4) / 2.0, smooth=True, library=library))


# -- CSV and JSON --------------------------------------------------------------------------------

TRACKS = [bake.Track("helix", name='lamp, left "A"', scale=0.5, base=(0, 1, 0)), "circle",
          bake.Track(NAMES[4], name="tab", smooth=False)]


def expected_table(song):
    tempo = TempoMap.from_midi(song)
    b = bake.bake(TRACKS, tempo=tempo, fps=30, frames=range(-5, 250))
    bar, beat = tempo.bar_beat(b.seconds)
    return b, bar, beat


def test_csv_reads_back_with_csv_numpy_and_pandas(song, tmp_path):
    pd = pytest.importorskip("pandas")
    path = tmp_path / "motion.csv"
    bake.to_csv(path, TRACKS, tempo=TempoMap.from_midi(song), fps=30, frames=range(-5, 250))
    b, bar, beat = expected_table(song)
    header = ["frame", "seconds", "bar", "beat"] + [f"{n}_{a}" for n in ('lamp, left "A"', "circle", "tab")
                                                     for a in "xyz"]
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    assert rows[0] == header
    assert len(rows) == 1 + 255
    assert [int(r[0]) for r in rows[1:]] == list(range(-5, 250))
    table = np.loadtxt(path, delimiter=",", skiprows=1)
    assert table.shape == (255, 13)
    assert np.array_equal(table[:, 1], b.seconds)
    assert np.array_equal(table[:, 2], bar) and np.array_equal(table[:, 3], beat)
    assert np.array_equal(table[:, 4:], b.values.reshape(255, 9)), first_difference(table[:, 4:],
                                                                                     b.values.reshape(255, 9))
    frame = read_csv(pd, path)
    assert list(frame.columns) == header
    assert frame["frame"].dtype.kind == "i" and frame["bar"].dtype.kind == "i"
    assert np.array_equal(frame['lamp, left "A"_y'].to_numpy(), b.values[:, 0, 1])
    assert np.array_equal(frame.to_numpy(dtype=np.float64), table)


def test_json_holds_the_tables_rows_and_the_tracks(song, tmp_path):
    pd = pytest.importorskip("pandas")
    tempo = TempoMap.from_midi(song)
    bake.to_json(tmp_path / "motion.json", TRACKS, tempo=tempo, fps=30, frames=range(-5, 250))
    bake.to_csv(tmp_path / "motion.csv", TRACKS, tempo=tempo, fps=30, frames=range(-5, 250))
    with open(tmp_path / "motion.json") as f:
        doc = json.load(f)
    assert doc["fps"] == 30.0
    assert doc["tracks"][0] == {"name": 'lamp, left "A"', "pattern": "helix", "scale": 0.5,
                                "base": [0.0, 1.0, 0.0], "smooth": True}
    assert [t["name"] for t in doc["tracks"]] == ['lamp, left "A"', "circle", "tab"]
    assert doc["tracks"][2]["smooth"] is False
    table = pd.DataFrame(doc["frames"])
    assert list(table.columns) == doc["columns"]
    pd.testing.assert_frame_equal(table, read_csv(pd, tmp_path / "motion.csv"), check_exact=True)
    b, bar, beat = expected_table(song)
    assert [r["tab_z"] for r in doc["frames"]] == b.values[:, 2, 2].tolist()


# -- schedules -----------------------------------------------------------------------------------

def circle(p):
    a = ((p * 0.015625) * 2 * math.pi) - math.pi / 2
    return math.cos(a), math.sin(a)


@pytest.mark.parametrize("axis, scale, offset", [("x", 1.0, 0.0), ("y", 2.0, 0.5), (1, -0.1, 0.0), ("X", 1.0, -3)])
def test_schedule_is_frame_value_pairs_to_six_decimals(axis, scale, offset):
    # 120 bpm at 32 fps: frame n is pip 4n, where circle is (cos a, sin a).
    got = bake.schedule("circle", tempo=120, fps=32, frames=range(0, 40), axis=axis, scale=scale, offset=offset)
    k = 0 if axis in ("x", "X") else 1
    want = ", ".join(f"{n}:({circle(4 * n)[k] * scale + offset:.6f})".replace("(-0.000000)", "(0.000000)")
                     for n in range(40))
    assert got == want
    assert re.fullmatch(r"\d+:\(-?\d+\.\d{6}\)(, \d+:\(-?\d+\.\d{6}\))*", got), got[:80]


def test_schedule_writes_no_negative_zero():
    # circle's x at pip 64 is cos(3 pi / 2), about -1.8e-16.
    got = bake.schedule("circle", tempo=120, fps=32, frames=range(16, 17), axis="x")
    assert got == "16:(0.000000)"


def test_schedule_of_a_track_uses_its_scale_and_base():
    t = bake.Track("helix", scale=3.0, base=(0, 0, 10))
    got = bake.schedule(t, tempo=97, fps=25, frames=range(5, 60, 5), axis="z", offset=1.0)
    values = bake.frames([t], tempo=97, fps=25, frames=range(5, 60, 5))[:, 0, 2] + 1.0
    assert got == ", ".join(f"{n}:({v:.6f})" for n, v in zip(range(5, 60, 5), values))


# -- bad input -----------------------------------------------------------------------------------

GOOD = {"tracks": ["helix"], "tempo": 120, "fps": 30, "frames": range(0, 10)}
BAD = [
    ({"tracks": ["helx"]}, UnknownPatternError, "unknown pattern 'helx'; did you mean helix"),
    ({"tracks": ["beat_house_clasic_orbit"]}, UnknownPatternError, "did you mean beat_house_classic_orbit"),
    ({"tracks": []}, ValueError, "there are no tracks"),
    ({"tracks": ["helix", "helix"]}, ValueError, "tracks 0 and 1 are both named 'helix'"),
    ({"tracks": [3]}, TypeError, "a track must be a Track or a pattern name, not int"),
    ({"fps": 0}, ValueError, "fps must be finite and positive, not 0.0"),
    ({"fps": -24}, ValueError, "fps must be finite and positive, not -24.0"),
    ({"fps": float("nan")}, ValueError, "fps must be finite and positive, not nan"),
    ({"fps": float("inf")}, ValueError, "fps must be finite and positive, not inf"),
    ({"fps": True}, TypeError, "fps must be a real number, not bool"),
    ({"fps": "30"}, TypeError, "fps must be a real number, not str"),
    ({"frames": range(5, 5)}, ValueError, r"frames is an empty range: range\(5, 5\)"),
    ({"frames": range(9, 3)}, ValueError, r"frames is an empty range: range\(9, 3\)"),
    ({"frames": range(9, 3, -1)}, ValueError, r"frames must run forward, not range\(9, 3, -1\)"),
    ({"frames": (0, 10)}, TypeError, "frames must be a range of frame numbers, not tuple"),
    ({"tempo": 0}, ValueError, "bpm must be finite and positive, not 0.0"),
    ({"tempo": float("nan")}, ValueError, "bpm must be finite and positive, not nan"),
    ({"tempo": "120"}, TypeError, "tempo must be a bpm or a tempo map"),
    ({"tempo": 120, "fps": 1e-9}, OverflowError, "32-bit"),
]
TRACK_BAD = [
    ({"scale": float("nan")}, ValueError, "scale must be finite, not nan"),
    ({"scale": float("-inf")}, ValueError, "scale must be finite, not -inf"),
    ({"base": (0.0, float("nan"), 0.0)}, ValueError, "base y must be finite, not nan"),
    ({"base": (0.0, 0.0, float("inf"))}, ValueError, "base z must be finite, not inf"),
    ({"base": (0.0, 0.0)}, ValueError, "base must be three numbers"),
    ({"base": 1.0}, TypeError, "base must be three numbers"),
    ({"name": ""}, ValueError, "a track's name must be a non-empty str"),
    ({"smooth": 1}, TypeError, "smooth must be True or False"),
    ({"library": "lib"}, TypeError, "library must be a velmora.PatternLibrary"),
]
WRITERS = {
    "csv": (bake.to_csv, "out.csv"), "json": (bake.to_json, "out.json"),
    "glb": (bake.to_gltf, "out.glb"), "gltf": (bake.to_gltf, "out.gltf"),
}


def call(writer, tmp_path, given):
    kw = dict(GOOD, **given)
    tracks = kw.pop("tracks")
    if writer == "frames":
        return bake.frames(tracks, **kw)
    if writer == "schedule":
        return bake.schedule(tracks[0], axis="x", **kw)
    fn, name = WRITERS[writer]
    return fn(tmp_path / name, tracks, **kw)


# A schedule is of one track: the cases of other numbers of tracks are for the rest.
CASES = [(w, b) for b in BAD for w in ["frames", "schedule"] + list(WRITERS)
         if w != "schedule" or len(b[0].get("tracks", ["helix"])) == 1]


@pytest.mark.parametrize("writer, case", CASES, ids=[f"{w}-{b[0]}" for w, b in CASES])
def test_bad_input_is_refused_before_any_file(tmp_path, writer, case):
    given, error, message = case
    with pytest.raises(error, match=message):
        call(writer, tmp_path, given)
    assert os.listdir(tmp_path) == [], f"{writer} left {os.listdir(tmp_path)} after refusing {given}"


@pytest.mark.parametrize("given, error, message", TRACK_BAD, ids=[str(b[0]) for b in TRACK_BAD])
def test_bad_track_is_refused(given, error, message):
    with pytest.raises(error, match=message):
        bake.Track("helix", **given)


@pytest.mark.parametrize("writer", list(WRITERS))
def test_unwritable_paths_are_refused(tmp_path, writer):
    fn, name = WRITERS[writer]
    kw = dict(GOOD)
    tracks = kw.pop("tracks")
    with pytest.raises(FileNotFoundError, match="its folder does not exist"):
        fn(tmp_path / "missing" / name, tracks, **kw)
    os.mkdir(tmp_path / name)
    with pytest.raises(IsADirectoryError, match="the path is a folder"):
        fn(tmp_path / name, tracks, **kw)
    (tmp_path / "file").write_text("")
    with pytest.raises(NotADirectoryError, match="its folder is not a folder"):
        fn(tmp_path / "file" / name, tracks, **kw)
    if os.geteuid() != 0:  # root writes anywhere
        locked = tmp_path / "locked"
        locked.mkdir()
        locked.chmod(stat.S_IRUSR | stat.S_IXUSR)
        try:
            with pytest.raises(PermissionError, match="its folder is not writable"):
                fn(locked / name, tracks, **kw)
            assert os.listdir(locked) == []
        finally:
            locked.chmod(stat.S_IRWXU)
    assert sorted(os.listdir(tmp_path)) == sorted(["file", name] + (["locked"] if os.geteuid() else []))


def test_gltf_refuses_a_wrong_suffix_and_frames_before_zero(tmp_path):
    with pytest.raises(ValueError, match="must end in .glb or .gltf, not '.obj'"):
        bake.to_gltf(tmp_path / "scene.obj", ["helix"], tempo=120, fps=30, frames=range(10))
    with pytest.raises(ValueError, match="the first frame, -3, is before frame 0"):
        bake.to_gltf(tmp_path / "scene.glb", ["helix"], tempo=120, fps=30, frames=range(-3, 10))
    assert os.listdir(tmp_path) == []


def test_bad_axis_is_refused():
    for axis in ("w", 3, -1, True, None):
        with pytest.raises(ValueError, match="axis must be 'x', 'y' or 'z'"):
            bake.schedule("helix", tempo=120, fps=30, frames=range(3), axis=axis)


# -- files written whole -------------------------------------------------------------------------

def test_a_failed_write_keeps_the_old_file_and_leaves_nothing(tmp_path, monkeypatch):
    path = tmp_path / "motion.csv"
    path.write_text("old\n")

    def broken_replace(src, dst):
        raise OSError("disk full")

    monkeypatch.setattr(files.os, "replace", broken_replace)
    with pytest.raises(OSError, match="disk full"):
        bake.to_csv(path, ["helix"], tempo=120, fps=30, frames=range(100))
    assert path.read_text() == "old\n"
    assert os.listdir(tmp_path) == ["motion.csv"]


def test_a_write_replaces_the_file_whole_with_the_usual_mode(tmp_path):
    path = tmp_path / "motion.json"
    path.write_text("old")
    old = os.umask(0o022)
    try:
        bake.to_json(path, ["helix"], tempo=120, fps=30, frames=range(3))
    finally:
        os.umask(old)
    assert json.loads(path.read_text())["columns"][4:] == ["helix_x", "helix_y", "helix_z"]
    assert stat.S_IMODE(os.stat(path).st_mode) == 0o644
    assert os.listdir(tmp_path) == ["motion.json"]


# -- the command line ----------------------------------------------------------------------------

def run_cli(*args):
    return subprocess.run([sys.executable, "-m", "velmora_kit.bake", *map(str, args)],
                          capture_output=True, text=True, timeout=120)


def test_command_line_writes_what_the_functions_write(song, tmp_path):
    r = run_cli("--pattern", "helix", "--pattern", "circle", "--midi", song, "--fps", 24, "--frames", "3:120",
                "--scale", 0.5, "--out", tmp_path / "cli.csv")
    assert r.returncode == 0, r.stderr
    tracks = [bake.Track("helix", scale=0.5), bake.Track("circle", scale=0.5)]
    bake.to_csv(tmp_path / "api.csv", tracks, tempo=TempoMap.from_midi(song), fps=24, frames=range(3, 120))
    assert (tmp_path / "cli.csv").read_bytes() == (tmp_path / "api.csv").read_bytes()
    r = run_cli("--pattern", "bounce", "--bpm", 90, "--frames", "0:30", "--axis", "x", "--linear",
                "--out", tmp_path / "bounce.txt")
    assert r.returncode == 0, r.stderr
    want = bake.schedule(bake.Track("bounce", smooth=False), tempo=90, fps=30, frames=range(30), axis="x")
    assert (tmp_path / "bounce.txt").read_text() == want + "\n"


def test_command_line_follows_an_audio_file(tmp_path):
    sf = pytest.importorskip("soundfile")
    pytest.importorskip("librosa")
    from sounds import RATE, clicks
    # 120 bpm clicks, every fourth louder
    sf.write(tmp_path / "clicks.wav", clicks(np.arange(17) * 0.5, 8.5), RATE)
    r = run_cli("--pattern", "helix", "--audio", tmp_path / "clicks.wav", "--fps", 30, "--frames", "0:240",
                "--out", tmp_path / "clicks.json")
    assert r.returncode == 0, r.stderr
    doc = json.loads((tmp_path / "clicks.json").read_text())
    want = bake.frames(["helix"], tempo=TempoMap.from_audio(str(tmp_path / "clicks.wav")), fps=30,
                       frames=range(240))
    assert [f["helix_y"] for f in doc["frames"]] == want[:, 0, 1].tolist()
    # The bar column follows the map's own bar lines: bar 1 starts on a click (a multiple of 0.5 s),
    # and its first frame is the first at or after that line.
    song = TempoMap.from_audio(str(tmp_path / "clicks.wav"))
    line = float(song.seconds(song.bar_pip(1)))
    assert abs(line - round(line * 2) / 2) < 0.05, f"bar 1 starts at {line} s, no click there"
    first = next(f for f in doc["frames"] if f["bar"] == 1)
    assert first["frame"] == math.ceil(line * 30), f"bar 1 first at frame {first['frame']}, its line at {line} s"


CLI_BAD = [
    (["--pattern", "helx", "--bpm", "120", "--frames", "0:10"], "unknown pattern 'helx'; did you mean helix"),
    (["--pattern", "helix", "--bpm", "120", "--fps", "0", "--frames", "0:10"], "fps must be finite and positive"),
    (["--pattern", "helix", "--bpm", "120", "--fps", "nan", "--frames", "0:10"], "fps must be finite and positive"),
    (["--pattern", "helix", "--bpm", "120", "--frames", "5:5"], "frames is an empty range"),
    (["--pattern", "helix", "--bpm", "120", "--frames", "9:3"], "frames is an empty range"),
    (["--pattern", "helix", "--bpm", "120", "--frames", "a:b"], "--frames must be START:STOP"),
    (["--pattern", "helix", "--bpm", "120", "--frames", "10"], "--frames must be START:STOP"),
    (["--pattern", "helix", "--bpm", "120", "--frames", "0:10", "--scale", "nan"], "scale must be finite"),
    (["--pattern", "helix", "--bpm", "-5", "--frames", "0:10"], "bpm must be finite and positive"),
    (["--pattern", "helix", "--bpm", "120", "--midi", "x.mid", "--frames", "0:10"], "not allowed with argument"),
    (["--pattern", "helix", "--midi", "{tmp}/none.mid", "--frames", "0:10"], "none.mid"),
    (["--pattern", "helix", "--midi", "{tmp}/not.mid", "--frames", "0:10"], "not.mid"),
    (["--pattern", "helix", "--pattern", "circle", "--bpm", "120", "--frames", "0:10", "--out", "{out}/s.txt"],
     "give one --pattern"),
    (["--pattern", "helix", "--bpm", "120", "--frames", "0:10", "--out", "{out}/scene.obj"], "--out must end in"),
    (["--pattern", "helix", "--bpm", "120", "--frames", "0:10", "--out", "{out}/no/such/out.csv"],
     "its folder does not exist"),
    (["--pattern", "helix", "--bpm", "120", "--frames=-2:10", "--out", "{out}/scene.glb"], "before frame 0"),
]


@pytest.mark.parametrize("args, message", CLI_BAD, ids=[" ".join(a[2:]) for a, _ in CLI_BAD])
def test_command_line_errors_are_clear_and_write_nothing(tmp_path, capsys, args, message):
    out = tmp_path / "out"
    out.mkdir()
    (tmp_path / "not.mid").write_bytes(b"RIFF this is no MIDI file")
    argv = [a.replace("{tmp}", str(tmp_path)).replace("{out}", str(out)) for a in args]
    if "--out" not in argv:
        argv += ["--out", str(out / "motion.csv")]
    with pytest.raises(SystemExit) as e:
        bake.main(argv)
    assert e.value.code == 2
    err = capsys.readouterr().err
    assert message in err, f"stderr {err!r} does not say {message!r}"
    last = err.rstrip("\n").splitlines()[-1]
    assert last.startswith("python -m velmora_kit.bake: error: ") and message in last, err
    assert os.listdir(out) == [], f"{os.listdir(out)} written after {args}"


def test_without_pygltflib_gltf_names_the_extra_and_writes_nothing(tmp_path, monkeypatch, capsys):
    monkeypatch.setitem(sys.modules, "pygltflib", None)   # import pygltflib now raises ImportError
    with pytest.raises(ImportError, match=r'pip install "velmora\[gltf\]"'):
        bake.to_gltf(tmp_path / "scene.glb", ["helix"], tempo=120, fps=30, frames=range(10))
    with pytest.raises(SystemExit):
        bake.main(["--pattern", "helix", "--bpm", "120", "--frames", "0:10", "--out", str(tmp_path / "s.gltf")])
    assert 'pip install "velmora[gltf]"' in capsys.readouterr().err
    bake.to_csv(tmp_path / "motion.csv", ["helix"], tempo=120, fps=30, frames=range(10))
    assert os.listdir(tmp_path) == ["motion.csv"]
