"""Bakes a MIDI file's motion into a glTF scene of three moving nodes, ready for three.js, Godot,
Unity or Blender.

Three nodes follow the file's tempo and meter: a lamp on a helix above the floor, a ball bouncing
beside it, and a drum stick playing a paradiddle, each with its own scale and rest place. The
scene runs from frame 0 for --seconds at --fps (frame n at n / fps seconds), with the beats and bar
lines of the file as markers in the animation's extras. Needs mido and pygltflib:

    pip install "velmora[midi,gltf]"
    python examples/bake_scene.py song.mid scene.glb [--fps 60] [--seconds 30]
"""
import argparse
import math
import sys
from typing import List, Optional, Sequence

from velmora_kit import TempoMap, bake
from velmora_kit.midi import MidiFileError

# (pattern, node name, scale, rest place (x, y, z) with y up)
NODES = [
    ("helix", "lamp", 0.5, (0.0, 2.0, 0.0)),
    ("bounce", "ball", 0.75, (2.0, 0.75, 0.0)),
    ("single_paradiddle", "stick", 0.3, (-2.0, 1.0, 0.0)),
]


def scene_tracks() -> List[bake.Track]:
    """The three nodes as tracks of the bake."""
    return [bake.Track(pattern, name=name, scale=scale, base=base) for pattern, name, scale, base in NODES]


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = argparse.ArgumentParser(prog="python examples/bake_scene.py",
                                     description="Bake a MIDI file's motion into a glTF scene of three nodes.")
    parser.add_argument("midi", help="a standard MIDI file, whose tempo and meter the nodes follow")
    parser.add_argument("out", help="the scene to write, .glb (binary) or .gltf (JSON)")
    parser.add_argument("--fps", type=float, default=60.0, help="frames a second (default 60)")
    parser.add_argument("--seconds", type=float, default=30.0, help="how long the scene runs (default 30)")
    args = parser.parse_args(argv)
    for flag, value in (("--fps", args.fps), ("--seconds", args.seconds)):
        if not (math.isfinite(value) and value > 0):
            parser.error(f"{flag} must be finite and positive, not {value}")
    try:
        tempo = TempoMap.from_midi(args.midi)
        frames = range(0, int(args.seconds * args.fps) + 1)
        bake.to_gltf(args.out, scene_tracks(), tempo=tempo, fps=args.fps, frames=frames)
    except (MidiFileError, ValueError, OSError, ImportError) as e:
        parser.exit(1, f"bake_scene: {e}\n")
    print(f"{args.out}: {len(NODES)} nodes, {len(frames)} frames at {args.fps:g} fps, following {args.midi}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
