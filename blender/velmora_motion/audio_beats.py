"""The beats of an audio file, found by velmora_kit in a Python outside Blender, written as JSON.

    python audio_beats.py AUDIO OUT.json [FOLDER ...]

Blender's Python carries its own numpy, which librosa, scipy and numba built for a newer numpy
cannot run next to; the add-on therefore runs this script in the Python of the environment where
``velmora[audio]`` is installed. The FOLDERs (the add-on's "Python path") are added to the end of
that Python's sys.path, as the add-on adds them to Blender's.

OUT gets ``{"times": [...], "beats_per_bar": B, "downbeat": D}``: what ``TempoMap.from_audio``
hands to ``TempoMap.from_beats``, so that ``TempoMap.from_beats(times, beats_per_bar=B,
downbeat=D)`` in Blender is the same map (JSON keeps every float exactly). On an error OUT gets
``{"error": message}`` and the exit status is 1. This file imports neither bpy nor velmora_motion.
"""
import json
import os
import sys


class _Arguments:
    """Stands in for TempoMap: keeps what the audio analysis would build the map from."""

    @classmethod
    def from_beats(cls, times, *, beats_per_bar=4, downbeat=0):
        return {"times": [float(t) for t in times], "beats_per_bar": float(beats_per_bar),
                "downbeat": int(downbeat)}


def _write(out, value):
    part = out + ".part"
    with open(part, "w") as f:
        json.dump(value, f)
    os.replace(part, out)


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    audio, out = argv[0], argv[1]
    for folder in argv[2:]:
        if folder and folder not in sys.path:
            sys.path.append(folder)
    try:
        import warnings
        from velmora_kit import audio as kit_audio
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", kit_audio.AnalysisStartWarning)
            found = kit_audio.tempo_map(_Arguments, audio)
    except (ImportError, ValueError, OSError) as e:
        _write(out, {"error": "%s (in %s)" % (e, sys.executable)})
        return 1
    _write(out, found)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
