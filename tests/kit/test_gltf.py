"""glTF scenes of a bake: the rules a glTF validator checks, read back by pygltflib, beat and bar
markers, and Blender's own glTF importer run headless (Debian's blender; tests/run_kit.sh sets
VELMORA_REQUIRE_BLENDER=1, which turns a Blender that cannot run into a failure)."""
import base64
import json
import math
import os
import struct

import numpy as np
import pytest

from velmora_kit import TempoMap, bake

import songs
from blender_tools import needs_blender, run_blender

pygltflib = pytest.importorskip("pygltflib")

FPS = 30
FRAMES = range(0, 300)
TRACKS = [bake.Track("helix", name="lamp", scale=0.5, base=(0.0, 1.5, -2.0)), "circle",
          bake.Track("beat_house_classic_orbit", name="orbit", scale=2.0, smooth=False)]
COMPONENTS = {"SCALAR": 1, "VEC3": 3}


@pytest.fixture(scope="module")
def scene(tmp_path_factory):
    d = tmp_path_factory.mktemp("gltf")
    song = songs.write_song(str(d / "song.mid"))
    tempo = TempoMap.from_midi(song)
    for suffix in ("glb", "gltf"):
        bake.to_gltf(d / f"scene.{suffix}", TRACKS, tempo=tempo, fps=FPS, frames=FRAMES)
    return d, bake.bake(TRACKS, tempo=tempo, fps=FPS, frames=FRAMES)


def load(path):
    """The document and its buffer's bytes, read with pygltflib."""
    g = pygltflib.GLTF2().load(str(path))
    if str(path).endswith(".glb"):
        blob = g.binary_blob()
    else:
        uri = g.buffers[0].uri
        prefix = "data:application/octet-stream;base64,"
        assert uri.startswith(prefix), uri[:60]
        blob = base64.b64decode(uri[len(prefix):])
    return g, blob


def accessor_array(g, blob, index):
    a = g.accessors[index]
    view = g.bufferViews[a.bufferView]
    start = (view.byteOffset or 0) + (a.byteOffset or 0)
    n = a.count * COMPONENTS[a.type]
    data = np.frombuffer(blob, dtype="<f4", count=n, offset=start)
    return data.reshape(a.count, -1) if a.type != "SCALAR" else data


@pytest.mark.parametrize("suffix", ["glb", "gltf"])
def test_validator_rules_hold(scene, suffix):
    d, b = scene
    g, blob = load(d / f"scene.{suffix}")
    assert g.asset.version == "2.0"
    assert len(g.buffers) == 1 and g.buffers[0].byteLength == len(blob), (g.buffers[0].byteLength, len(blob))
    assert len(blob) == 4 * len(FRAMES) * (1 + 3 * len(TRACKS))
    for i, view in enumerate(g.bufferViews):
        off = view.byteOffset or 0
        assert view.buffer == 0
        assert off % 4 == 0, f"bufferView {i} starts at {off}, not 4-byte aligned"
        assert off + view.byteLength <= g.buffers[0].byteLength, f"bufferView {i} runs past its buffer"
    used = []
    for i, a in enumerate(g.accessors):
        view = g.bufferViews[a.bufferView]
        assert a.componentType == pygltflib.FLOAT, f"accessor {i}"
        size = a.count * COMPONENTS[a.type] * 4
        assert (a.byteOffset or 0) + size == view.byteLength, f"accessor {i} does not fill its view exactly"
        used.append(a.bufferView)
        data = accessor_array(g, blob, i)
        assert a.min is not None and a.max is not None, f"accessor {i} has no min/max"
        assert np.array_equal(np.atleast_2d(data.T).min(axis=1), np.array(a.min, dtype=np.float32)), f"accessor {i} min"
        assert np.array_equal(np.atleast_2d(data.T).max(axis=1), np.array(a.max, dtype=np.float32)), f"accessor {i} max"
    assert sorted(used) == list(range(len(g.bufferViews))), "every view is used by one accessor"
    assert len(g.animations) == 1
    anim = g.animations[0]
    assert len(anim.channels) == len(anim.samplers) == len(TRACKS) == len(g.nodes)
    assert sorted(c.target.node for c in anim.channels) == list(range(len(g.nodes)))
    for c in anim.channels:
        s = anim.samplers[c.sampler]
        assert c.target.path == "translation" and s.interpolation == "LINEAR"
        inp, out = g.accessors[s.input], g.accessors[s.output]
        assert inp.type == "SCALAR" and out.type == "VEC3" and inp.count == out.count == len(FRAMES)
        times = accessor_array(g, blob, s.input)
        assert times[0] >= 0 and np.all(np.diff(times) > 0), "sampler times must rise strictly from 0 on"
    assert g.scenes[g.scene].nodes == list(range(len(g.nodes)))
    if suffix == "glb":
        raw = (d / "scene.glb").read_bytes()
        magic, version, length = struct.unpack_from("<4sII", raw)
        assert (magic, version, length) == (b"glTF", 2, len(raw))
        json_len, json_type = struct.unpack_from("<I4s", raw, 12)
        bin_len, bin_type = struct.unpack_from("<I4s", raw, 20 + json_len)
        assert json_type == b"JSON" and bin_type == b"BIN\0" and json_len % 4 == 0 and bin_len % 4 == 0
        assert 28 + json_len + bin_len == len(raw) and bin_len >= len(blob)


@pytest.mark.parametrize("suffix", ["glb", "gltf"])
def test_pygltflib_reads_the_bake_back(scene, suffix):
    d, b = scene
    g, blob = load(d / f"scene.{suffix}")
    names = [t.name for t in b.tracks]
    assert [n.name for n in g.nodes] == names
    assert [n.extras["pattern"] for n in g.nodes] == ["helix", "circle", "beat_house_classic_orbit"]
    anim = g.animations[0]
    for c in anim.channels:
        k = c.target.node
        s = anim.samplers[c.sampler]
        times = accessor_array(g, blob, s.input).astype(np.float64)
        values = accessor_array(g, blob, s.output).astype(np.float64)
        assert np.abs(times - b.seconds).max() <= 1e-6
        err = np.abs(values - b.values[:, k, :]).max()
        assert err <= 1e-6, f"node {names[k]}: values differ from the bake by {err}"
        assert np.abs(np.array(g.nodes[k].translation) - b.values[0, k]).max() <= 1e-6


def test_markers_are_the_songs_beats_and_bars(scene):
    d, b = scene
    g, _ = load(d / "scene.glb")
    extras = g.animations[0].extras
    until = (len(FRAMES) - 1) / FPS
    beats = [(m["time"], m["bar"], m["beat"]) for m in extras["beats"]]
    want = songs.beat_times(until)
    assert [x[1:] for x in beats] == [w[1:] for w in want]
    assert np.allclose([x[0] for x in beats], [w[0] for w in want], rtol=0, atol=1e-12)
    bars = [(m["time"], m["bar"]) for m in extras["bars"]]
    assert [x[1] for x in bars] == [w[1] for w in songs.bar_times(until)]
    assert np.allclose([x[0] for x in bars], [w[0] for w in songs.bar_times(until)], rtol=0, atol=1e-12)
    assert extras["fps"] == FPS


def test_markers_of_a_range_not_starting_on_a_beat(tmp_path):
    # 120 bpm at 30 fps, frames 20 to 70: 0.667 s to 2.3 s, beats at 1.0, 1.5, 2.0, a bar at 2.0.
    bake.to_gltf(tmp_path / "part.gltf", ["helix"], tempo=120, fps=30, frames=range(20, 70))
    doc = json.loads((tmp_path / "part.gltf").read_text())
    extras = doc["animations"][0]["extras"]
    assert extras["beats"] == [{"time": 1.0, "bar": 0, "beat": 2}, {"time": 1.5, "bar": 0, "beat": 3},
                               {"time": 2.0, "bar": 1, "beat": 0}]
    assert extras["bars"] == [{"time": 2.0, "bar": 1}]


@pytest.mark.parametrize("bpm", [97.3, 111.1, 89.9])
def test_beat_markers_count_every_beat_once_where_times_round_below_it(tmp_path, bpm):
    # At these tempos the clock time of some beats converts back to a hair before the beat.
    bake.to_gltf(tmp_path / "b.gltf", ["helix"], tempo=bpm, fps=30, frames=range(0, 1500))
    beats = json.loads((tmp_path / "b.gltf").read_text())["animations"][0]["extras"]["beats"]
    got = [(m["bar"], m["beat"]) for m in beats]
    want = [(k // 4, k % 4) for k in range(len(beats))]
    assert got == want, next(f"beat {k}: {g}, expected {w}" for k, (g, w) in enumerate(zip(got, want)) if g != w)
    assert len(beats) == math.floor(1499 / 30 * bpm / 60) + 1
    assert np.allclose([m["time"] for m in beats], np.arange(len(beats)) * 60 / bpm, rtol=0, atol=1e-12)


def test_times_too_close_for_32_bit_floats_are_refused(tmp_path):
    with pytest.raises(ValueError, match="strictly increasing as 32-bit floats"):
        bake.to_gltf(tmp_path / "far.glb", ["helix"], tempo=1, fps=1000, frames=range(10**9, 10**9 + 10))
    assert os.listdir(tmp_path) == []


@needs_blender()
@pytest.mark.parametrize("suffix", ["glb", "gltf"])
def test_blenders_importer_moves_the_objects_as_baked(scene, suffix, tmp_path):
    d, b = scene
    out = tmp_path / "where.json"
    run_blender("import_gltf.py", d / f"scene.{suffix}", FPS, FRAMES.start, FRAMES.stop, out)
    where = json.loads(out.read_text())["objects"]
    assert sorted(where) == sorted(t.name for t in b.tracks)
    for k, t in enumerate(b.tracks):
        got = np.array(where[t.name])
        x, y, z = b.values[:, k, 0], b.values[:, k, 1], b.values[:, k, 2]
        want = np.stack([x, -z, y], axis=1)   # glTF's Y up is Blender's Z up
        err = np.abs(got - want).max(axis=1)
        worst = int(err.argmax())
        assert err[worst] <= 1e-5, f"{t.name} at frame {FRAMES[worst]}: {got[worst]} in Blender, {want[worst]} baked"
