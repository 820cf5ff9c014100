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
"""
import importlib
import os
import sys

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

    def draw(self, context):
        self.layout.prop(self, "python_path")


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

    def _tempo(self, kit_tempo, settings):
        if settings.source == "BPM":
            return float(settings.bpm)
        if settings.source == "MIDI":
            return kit_tempo.TempoMap.from_midi(bpy.path.abspath(settings.midi_file))
        return kit_tempo.TempoMap.from_audio(bpy.path.abspath(settings.audio_file))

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
            values = bake.frames(tracks, tempo=self._tempo(kit_tempo, settings), fps=fps, frames=frames)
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
