"""The example examples/bake_scene.py: a MIDI file written here becomes a glTF scene of three nodes."""
import os
import subprocess
import sys

import numpy as np
import pytest

from velmora_kit import TempoMap, bake

import songs

pygltflib = pytest.importorskip("pygltflib")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE = os.path.join(ROOT, "examples", "bake_scene.py")


def run(*args):
    return subprocess.run([sys.executable, EXAMPLE, *map(str, args)], capture_output=True, text=True, timeout=120)


def test_a_midi_file_becomes_a_scene_of_three_moving_nodes(tmp_path):
    song = songs.write_song(str(tmp_path / "song.mid"))
    r = run(song, tmp_path / "scene.glb", "--fps", 24, "--seconds", 6)
    assert r.returncode == 0, r.stderr
    assert "3 nodes, 145 frames at 24 fps" in r.stdout
    g = pygltflib.GLTF2().load(str(tmp_path / "scene.glb"))
    assert [n.name for n in g.nodes] == ["lamp", "ball", "stick"]
    blob = g.binary_blob()
    want = bake.frames([bake.Track("helix", name="lamp", scale=0.5, base=(0, 2, 0)),
                        bake.Track("bounce", name="ball", scale=0.75, base=(2, 0.75, 0)),
                        bake.Track("single_paradiddle", name="stick", scale=0.3, base=(-2, 1, 0))],
                       tempo=TempoMap.from_midi(song), fps=24, frames=range(145))
    for c in g.animations[0].channels:
        a = g.accessors[g.animations[0].samplers[c.sampler].output]
        view = g.bufferViews[a.bufferView]
        got = np.frombuffer(blob, "<f4", a.count * 3, view.byteOffset).reshape(-1, 3)
        err = np.abs(got - want[:, c.target.node]).max()
        assert err <= 1e-6, f"{g.nodes[c.target.node].name}: {err} from the bake"
        assert np.ptp(got, axis=0).max() > 0.1, f"{g.nodes[c.target.node].name} does not move"


@pytest.mark.parametrize("args, message", [
    (["{tmp}/none.mid", "{tmp}/scene.glb"], "none.mid"),
    (["{song}", "{tmp}/scene.obj"], "must end in .glb or .gltf"),
    (["{song}", "{tmp}/scene.glb", "--fps", "0"], "--fps must be finite and positive"),
    (["{song}", "{tmp}/scene.glb", "--seconds", "nan"], "--seconds must be finite and positive"),
])
def test_bad_arguments_are_refused_and_write_nothing(tmp_path, args, message):
    song = songs.write_song(str(tmp_path / "song.mid"))
    r = run(*[a.replace("{tmp}", str(tmp_path)).replace("{song}", song) for a in args])
    assert r.returncode in (1, 2) and message in r.stderr, r.stderr
    assert sorted(os.listdir(tmp_path)) == ["song.mid"]
