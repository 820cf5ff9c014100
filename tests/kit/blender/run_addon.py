"""Run inside Blender: enable the velmora motion add-on, bake objects with it, write their keyframes.

    blender -b --factory-startup --python-exit-code 1 --python run_addon.py -- SETTINGS.json OUT.json

SETTINGS holds ``addons`` (the folder holding velmora_motion), ``python_path`` and
``python_executable`` (the add-on's preferences; the second may be left out), ``fps`` (and ``fps_base``), ``frame_start``, ``frame_end``, ``locations`` (one object is made at each,
and all are selected), ``settings`` (the scene's velmora motion settings by name). OUT gets
``{"objects": [{"name", "location", "curves": [{"index", "co", "interpolation"}]}], "error": None}``;
an error the operator reports is written as ``error`` (its message) instead. With ``bakes`` (default 1) the operator runs that many times, the scene at
its last frame between runs (where a bake leaves the objects somewhere else than where they were).
``found_before`` tells whether velmora_kit was importable before the preference was set.
"""
import importlib.util
import json
import sys

import addon_utils
import bpy

settings_path, out = sys.argv[sys.argv.index("--") + 1:]
with open(settings_path) as f:
    given = json.load(f)
found_before = importlib.util.find_spec("velmora_kit") is not None
sys.path.insert(0, given["addons"])
addon_utils.enable("velmora_motion", default_set=True, handle_error=None)
bpy.context.preferences.addons["velmora_motion"].preferences.python_path = given["python_path"]
bpy.context.preferences.addons["velmora_motion"].preferences.python_executable = given.get("python_executable", "")

scene = bpy.context.scene
for obj in list(bpy.data.objects):
    bpy.data.objects.remove(obj)
scene.render.fps = given["fps"]
scene.render.fps_base = given.get("fps_base", 1.0)
scene.frame_start = given["frame_start"]
scene.frame_end = given["frame_end"]
made = []
for k, location in enumerate(given["locations"]):
    obj = bpy.data.objects.new("thing %d" % k, None)
    obj.location = location
    scene.collection.objects.link(obj)
    made.append(obj)
for obj in made:
    obj.select_set(True)
bpy.context.view_layer.objects.active = made[0]
for name, value in given["settings"].items():
    setattr(scene.velmora_motion, name, value)

result = {"objects": [], "error": None, "found_before": found_before}
try:
    for _ in range(given.get("bakes", 1)):
        bpy.ops.velmora.bake_motion()
        scene.frame_set(scene.frame_end)
except RuntimeError as e:
    result["error"] = str(e)
for obj in made:
    curves = []
    action = obj.animation_data.action if obj.animation_data else None
    for curve in (action.fcurves if action else []):
        if curve.data_path != "location":
            continue
        curves.append({"index": curve.array_index,
                       "co": [list(p.co) for p in curve.keyframe_points],
                       "interpolation": sorted({p.interpolation for p in curve.keyframe_points})})
    result["objects"].append({"name": obj.name, "location": list(obj.location), "curves": curves})
with open(out, "w") as f:
    json.dump(result, f)
