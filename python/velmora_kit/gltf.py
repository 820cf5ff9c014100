"""A bake as a glTF 2.0 scene: one node per track, moved by a translation animation.

The scene holds one node per track (named after the track, its pattern in the node's ``extras``,
its translation at rest the first frame's value) and one animation, ``velmora``, with one LINEAR
translation channel per node. Every sampler shares one input accessor, the frames' clock times
(``frame / fps``, float32, strictly increasing, from 0 on), and has its own VEC3 float32 output
accessor, the track's values. The pattern's axes are glTF's: y is up, as it is in the patterns.
Importers that work Z-up convert as they read (Blender's gives location ``(x, -z, y)``).

The binary buffer holds the times and then each track's values, every block 4-byte aligned, one
buffer view per accessor; every accessor has ``min`` and ``max``. A ``.glb`` carries the buffer in
its binary chunk, a ``.gltf`` as a base64 data URI, so each is one self-contained file.

The animation's ``extras`` hold the beat and bar markers within the baked time span:
``{"fps": fps, "beats": [{"time": t, "bar": b, "beat": k}, ...], "bars": [{"time": t, "bar": b},
...]}``: every whole beat of the count with the bar it falls in and its whole beat within that bar
(from 0), and every bar line.

Written with pygltflib, the optional extra ``velmora[gltf]``.
"""
from __future__ import annotations

import base64
import importlib
import math
from typing import TYPE_CHECKING, Any, Dict, List

from .timing import PIPS_PER_BEAT

if TYPE_CHECKING:
    from .bake import Baked

__all__ = ["require", "encode", "markers"]

INSTALL_HINT = 'writing glTF needs pygltflib: pip install "velmora[gltf]"'
GENERATOR = "velmora_kit.bake"


def require() -> Any:
    """The pygltflib module, or ImportError naming the extra to install."""
    try:
        return importlib.import_module("pygltflib")
    except ImportError as e:
        raise ImportError(INSTALL_HINT, name="pygltflib") from e


def markers(b: "Baked") -> Dict[str, Any]:
    """The beats and bar lines from the first frame's time to the last one's."""
    tempo = b.tempo
    p0, p1 = float(b.pips[0]), float(b.pips[-1])
    beats: List[Dict[str, Any]] = []
    first = math.ceil(p0 / PIPS_PER_BEAT)
    last = math.floor(p1 / PIPS_PER_BEAT)
    if last >= first:
        import numpy as np
        whole = np.arange(first, last + 1, dtype=np.float64) * PIPS_PER_BEAT
        times = tempo.seconds(whole)
        # Half a pip into each beat, the bar and the beat within it are unambiguous.
        bars, within = tempo.bar_beat(tempo.seconds(whole + 0.5))
        beats = [{"time": float(t), "bar": int(bar), "beat": int(math.floor(w))}
                 for t, bar, w in zip(times.tolist(), bars.tolist(), within.tolist())]
    lines: List[Dict[str, Any]] = []
    pip = float(tempo.next_bar_pip(p0))
    while pip <= p1:
        bar, _ = tempo.bar_beat(float(tempo.seconds(pip + 0.5)))
        lines.append({"time": float(tempo.seconds(pip)), "bar": int(bar)})
        pip = float(tempo.next_bar_pip(pip + 0.5))
    return {"fps": b.fps, "beats": beats, "bars": lines}


def _limits(a: Any) -> Any:
    return a.min(axis=0).tolist(), a.max(axis=0).tolist()


def encode(b: "Baked", *, binary: bool) -> bytes:
    """The bytes of a .glb (`binary`) or .gltf file of the bake."""
    g = require()
    import numpy as np
    times = b.seconds.astype(np.float32)
    if times[0] < 0:
        raise ValueError(f"glTF animation times start at 0: the first frame, {b.frames[0]}, is before frame 0")
    if times.size > 1 and not np.all(np.diff(times) > 0):
        raise ValueError("the frames' times do not stay strictly increasing as 32-bit floats; "
                         "bake fewer or earlier frames, or a lower fps")
    n = len(b.frames)
    blocks = [times.tobytes()]
    accessors = [g.Accessor(bufferView=0, componentType=g.FLOAT, count=n, type=g.SCALAR,
                            min=[float(times.min())], max=[float(times.max())])]
    views = [g.BufferView(buffer=0, byteOffset=0, byteLength=4 * n)]
    offset = 4 * n
    nodes = []
    channels = []
    samplers = []
    for k, track in enumerate(b.tracks):
        values = np.ascontiguousarray(b.values[:, k, :], dtype=np.float32)
        lo, hi = _limits(values)
        views.append(g.BufferView(buffer=0, byteOffset=offset, byteLength=12 * n))
        accessors.append(g.Accessor(bufferView=k + 1, componentType=g.FLOAT, count=n, type=g.VEC3,
                                    min=lo, max=hi))
        blocks.append(values.tobytes())
        offset += 12 * n
        nodes.append(g.Node(name=track.name, translation=[float(v) for v in values[0]],
                            extras={"pattern": track.pattern, "scale": track.scale, "base": list(track.base)}))
        samplers.append(g.AnimationSampler(input=0, output=k + 1, interpolation="LINEAR"))
        channels.append(g.AnimationChannel(sampler=k, target=g.AnimationChannelTarget(node=k, path="translation")))
    blob = b"".join(blocks)
    doc = g.GLTF2(
        asset=g.Asset(version="2.0", generator=GENERATOR),
        scene=0,
        scenes=[g.Scene(name="velmora", nodes=list(range(len(nodes))))],
        nodes=nodes,
        animations=[g.Animation(name="velmora", channels=channels, samplers=samplers, extras=markers(b))],
        accessors=accessors,
        bufferViews=views,
        buffers=[g.Buffer(byteLength=len(blob))],
    )
    if binary:
        doc.set_binary_blob(blob)
        data = doc.save_to_bytes()
        return b"".join(data) if isinstance(data, list) else bytes(data)  # a list of chunks in pygltflib 1.16
    doc.buffers[0].uri = "data:application/octet-stream;base64," + base64.b64encode(blob).decode("ascii")
    text: str = doc.gltf_to_json()
    return text.encode("utf-8")
