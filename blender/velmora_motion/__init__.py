"""velmora motion, a Blender add-on: bake the selected objects' location from a velmora pattern.

The operator "Bake velmora motion" (View3D > Sidebar > velmora, or F3) reads the settings in the
panel (a pattern, a tempo from a bpm, a MIDI file or an audio file, a scale and the curve between
pips), bakes every frame of the scene's frame range at the scene's frame rate with
``velmora_kit.bake.frames`` and writes one LINEAR location keyframe per frame on each selected
object, around the location the object has when baked. Baking again replaces the keyframes.

Axes: a pattern's y is up; Blender's z is. An offset (x, y, z) moves an object by (x, -z, y), as
Blender's glTF importer maps glTF's Y-up axes, so a bake imported from a .glb and one made here
agree.

The location an object is moved around is kept, on its first bake, in the object's custom property
``velmora_base``: baking again starts from there, not from wherever the last bake left it. Delete
the property (Object properties > Custom Properties) to bake around a new place.

velmora_kit is not part of Blender: the add-on imports it from Blender's own sys.path, to whose end
it adds the folders in the add-on's preference "Python path" (site-packages folders of an environment
where ``pip install velmora`` was run with the Python version Blender uses; several are separated
by the system's path separator) and those of the environment variable VELMORA_PYTHONPATH.

Audio is analysed outside Blender: librosa, scipy and numba, built for the environment's numpy, do not
run beside the older numpy that Blender's Python imports first. The add-on runs ``audio_beats.py``
(beside this file) in the environment's own Python, which hands back the beats as JSON, and builds
the same map from them with ``TempoMap.from_beats``. That Python is the preference "Python
executable", else the environment variable VELMORA_PYTHON, else the ``bin/python3`` of an
environment whose ``lib/pythonX.Y/site-packages`` is on the "Python path". With none of them the
audio is analysed in Blender's Python, and the error, where that fails, says which to set.
"""
import importlib
import json
import os
import re
import subprocess
import sys
import tempfile

import bpy

bl_info = {
    "name": "velmora motion",
    "author": "The velmora developers",
    "version": (1, 0, 0),
    "blender": (3, 4, 0),
    "location": "View3D > Sidebar > velmora",
    "description": "Bake the selected objects' location from a velmora pattern following a bpm, MIDI or audio",
    "category": "Animation",
}

INSTALL_HELP = ("velmora_kit cannot be imported in Blender's Python {version}: install velmora for that "
                "Python version and set this add-on's preference 'Python path' to its site-packages folder "
                "(or the environment variable VELMORA_PYTHONPATH)")
AUDIO_HELP = ("audio cannot be analysed in Blender's Python {version} ({reason}): librosa, scipy and numba need "
              "the numpy they were built for, not Blender's; set this add-on's preference 'Python executable' to "
              "the Python of the environment where velmora[audio] is installed (or the environment variable "
              "VELMORA_PYTHON)")
AUDIO_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "audio_beats.py")
SITE_PACKAGES = re.compile(r"^(.*)[/\\]lib[/\\]python\d+\.\d+[/\\]site-packages[/\\]?$")
BASE_KEY = "velmora_base"
LINEAR = 1  # the index of 'LINEAR' among a keyframe's interpolation modes


def _paths(context):
    paths = []
    addon = context.preferences.addons.get(__name__)
    if addon is not None and addon.preferences is not None:
        paths += addon.preferences.python_path.split(os.pathsep)
    paths += os.environ.get("VELMORA_PYTHONPATH", "").split(os.pathsep)
    return [bpy.path.abspath(p) for p in paths if p.strip()]


def _forget_kit():
    for name in list(sys.modules):
        if name == "velmora" or name.startswith("velmora.") or name.startswith("velmora_kit"):
            del sys.modules[name]


def import_bake(context):
    """velmora_kit.bake, found on the add-on's paths (added to the end of sys.path, so that what
    velmora needs, mido or librosa, is found there too) or Blender's own; ImportError saying how
    to set the paths otherwise."""
    added = False
    for p in _paths(context):
        if p not in sys.path:
            sys.path.append(p)
            added = True
    if added:
        importlib.invalidate_caches()
    try:
        return importlib.import_module("velmora_kit.bake")
    except ImportError as e:
        _forget_kit()
        version = "%d.%d" % sys.version_info[:2]
        raise ImportError(INSTALL_HELP.format(version=version) + " (%s)" % e) from e


def external_python(context):
    """The Python the audio is analysed in: the preference, VELMORA_PYTHON, or the interpreter of an
    environment whose site-packages is on the add-on's paths; None when there is none."""
    addon = context.preferences.addons.get(__name__)
    given = addon.preferences.python_executable if addon is not None and addon.preferences is not None else ""
    given = given.strip() or os.environ.get("VELMORA_PYTHON", "").strip()
    if given:
        exe = bpy.path.abspath(given)
        if not os.path.isfile(exe):
            raise OSError("the Python %r given to analyse audio does not exist: set this add-on's preference "
                          "'Python executable' (or VELMORA_PYTHON) to the Python of the environment where "
                          "velmora[audio] is installed" % exe)
        return exe
    for p in _paths(context):
        m = SITE_PACKAGES.match(os.path.abspath(p))
        if m is None:
            continue
        for name in ("python3", "python"):
            exe = os.path.join(m.group(1), "bin", name)
            if os.path.isfile(exe):
                return exe
    return None


def _import_failure(e):
    """The ImportError behind `e` (raised by it or while it was handled), or None."""
    seen = set()
    while e is not None and id(e) not in seen:
        if isinstance(e, ImportError):
            return e
        seen.add(id(e))
        e = e.__cause__ or e.__context__
    return None


def audio_beats(python, path, folders):
    """What ``TempoMap.from_audio`` builds its map from, found by `python` running audio_beats.py."""
    with tempfile.TemporaryDirectory(prefix="velmora-audio-") as tmp:
        out = os.path.join(tmp, "beats.json")
        env = {k: v for k, v in os.environ.items() if k != "PYTHONHOME"}
        r = subprocess.run([python, AUDIO_SCRIPT, path, out, *folders], capture_output=True, text=True, env=env)
        found = None
        if os.path.isfile(out):
            with open(out) as f:
                found = json.load(f)
    if found is None or "error" in found:
        reason = found["error"] if found else (r.stderr.strip().splitlines() or ["exit status %d" % r.returncode])[-1]
        raise ValueError("the audio could not be analysed: %s" % reason)
    return found


def audio_tempo(context, kit_tempo, path):
    """The tempo map of the audio file `path`, analysed in `external_python` or, without one, here."""
    if not path.strip():
        raise ValueError("choose an audio file")
    path = bpy.path.abspath(path)
    python = external_python(context)
    if python is not None:
        found = audio_beats(python, path, _paths(context))
        return kit_tempo.TempoMap.from_beats(found["times"], beats_per_bar=found["beats_per_bar"],
                                             downbeat=found["downbeat"])
    try:
        return kit_tempo.TempoMap.from_audio(path)
    except Exception as e:
        failure = _import_failure(e)
        if failure is None:
            raise
        version = "%d.%d" % sys.version_info[:2]
        raise ImportError(AUDIO_HELP.format(version=version, reason=failure)) from e


def to_blender(x, y, z):
    """A pattern's offset (Y up) as a Blender location offset (Z up)."""
    return x, -z, y


def from_blender(x, y, z):
    """A Blender location (Z up) in a pattern's axes (Y up)."""
    return x, z, -y


class VelmoraMotionPreferences(bpy.types.AddonPreferences):
    bl_idname = __name__

    python_path: bpy.props.StringProperty(
        name="Python path",
        description="site-packages folders where velmora is installed, separated by " + repr(os.pathsep),
        default="")
    python_executable: bpy.props.StringProperty(
        name="Python executable", subtype="FILE_PATH",
        description="The Python of the environment where velmora[audio] is installed, which analyses audio files",
        default="")

    def draw(self, context):
        self.layout.prop(self, "python_path")
        self.layout.prop(self, "python_executable")


class VelmoraMotionSettings(bpy.types.PropertyGroup):
    pattern: bpy.props.StringProperty(name="Pattern", default="helix",
                                      description="A velmora pattern name (velmora_kit.patterns lists them)")
    source: bpy.props.EnumProperty(
        name="Tempo", default="BPM",
        items=[("BPM", "BPM", "A constant tempo, four beats a bar"),
               ("MIDI", "MIDI file", "The tempo and meter changes of a MIDI file"),
               ("AUDIO", "Audio file", "The beats tracked in an audio file")])
    bpm: bpy.props.FloatProperty(name="BPM", default=120.0, min=1.0, max=999.0)
    midi_file: bpy.props.StringProperty(name="MIDI file", subtype="FILE_PATH")
    audio_file: bpy.props.StringProperty(name="Audio file", subtype="FILE_PATH")
    scale: bpy.props.FloatProperty(name="Scale", default=1.0, description="Every offset times this")
    smooth: bpy.props.BoolProperty(name="Smooth", default=True,
                                   description="Read between pips along a smooth curve (else linearly)")


class VELMORA_OT_bake_motion(bpy.types.Operator):
    """Bake location keyframes on the selected objects from a velmora pattern"""

    bl_idname = "velmora.bake_motion"
    bl_label = "Bake velmora motion"
    bl_options = {"REGISTER", "UNDO"}

    @classmethod
    def poll(cls, context):
        return bool(context.selected_objects)

    def _tempo(self, context, kit_tempo, settings):
        if settings.source == "BPM":
            return float(settings.bpm)
        if settings.source == "MIDI":
            return kit_tempo.TempoMap.from_midi(bpy.path.abspath(settings.midi_file))
        return audio_tempo(context, kit_tempo, settings.audio_file)

    def execute(self, context):
        settings = context.scene.velmora_motion
        scene = context.scene
        objects = sorted(context.selected_objects, key=lambda o: o.name)
        try:
            bake = import_bake(context)
            kit_tempo = importlib.import_module("velmora_kit.tempo")
            tracks = [bake.Track(settings.pattern, name="object %d" % k, scale=settings.scale,
                                 base=from_blender(*base_location(obj)), smooth=settings.smooth)
                      for k, obj in enumerate(objects)]
            frames = range(scene.frame_start, scene.frame_end + 1)
            fps = scene.render.fps / scene.render.fps_base
            values = bake.frames(tracks, tempo=self._tempo(context, kit_tempo, settings), fps=fps, frames=frames)
        except (ImportError, ValueError, KeyError, TypeError, OSError, OverflowError) as e:
            self.report({"ERROR"}, str(e))
            return {"CANCELLED"}
        numbers = [float(n) for n in frames]
        for k, obj in enumerate(objects):
            moved = [to_blender(*row) for row in values[:, k, :].tolist()]
            write_location_keys(obj, numbers, moved)
        self.report({"INFO"}, "baked %d frames on %d objects" % (len(numbers), len(objects)))
        return {"FINISHED"}


def base_location(obj):
    """The location `obj` is moved around: its ``velmora_base``, set from its location on its first bake."""
    if BASE_KEY not in obj.keys():
        obj[BASE_KEY] = list(obj.location)
    return tuple(float(v) for v in obj[BASE_KEY])


def write_location_keys(obj, frames, locations):
    """One LINEAR keyframe per frame on each location axis of `obj`, replacing the ones there."""
    if obj.animation_data is None:
        obj.animation_data_create()
    action = obj.animation_data.action
    if action is None:
        action = obj.animation_data.action = bpy.data.actions.new(obj.name + "Action")
    for axis in range(3):
        old = action.fcurves.find("location", index=axis)
        if old is not None:
            action.fcurves.remove(old)
        curve = action.fcurves.new("location", index=axis, action_group="Location")
        points = curve.keyframe_points
        points.add(len(frames))
        co = [0.0] * (2 * len(frames))
        co[0::2] = frames
        co[1::2] = [loc[axis] for loc in locations]
        points.foreach_set("co", co)
        points.foreach_set("interpolation", [LINEAR] * len(frames))
        curve.update()


class VIEW3D_PT_velmora_motion(bpy.types.Panel):
    bl_label = "velmora motion"
    bl_space_type = "VIEW_3D"
    bl_region_type = "UI"
    bl_category = "velmora"

    def draw(self, context):
        settings = context.scene.velmora_motion
        layout = self.layout
        layout.prop(settings, "pattern")
        layout.prop(settings, "source")
        if settings.source == "BPM":
            layout.prop(settings, "bpm")
        elif settings.source == "MIDI":
            layout.prop(settings, "midi_file")
        else:
            layout.prop(settings, "audio_file")
        layout.prop(settings, "scale")
        layout.prop(settings, "smooth")
        layout.operator(VELMORA_OT_bake_motion.bl_idname)


CLASSES = (VelmoraMotionPreferences, VelmoraMotionSettings, VELMORA_OT_bake_motion, VIEW3D_PT_velmora_motion)


def register():
    for cls in CLASSES:
        bpy.utils.register_class(cls)
    bpy.types.Scene.velmora_motion = bpy.props.PointerProperty(type=VelmoraMotionSettings)


def unregister():
    del bpy.types.Scene.velmora_motion
    for cls in reversed(CLASSES):
        bpy.utils.unregister_class(cls)
