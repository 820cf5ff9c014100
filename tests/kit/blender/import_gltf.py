"""Run inside Blender: import a glTF file with Blender's own importer and write where every object is.

    blender -b --factory-startup --python-exit-code 1 --python import_gltf.py -- FILE FPS START STOP OUT

The scene's frame rate is set to FPS before the import (the importer turns seconds into frames with
it); then, at every frame from START to STOP - 1, each imported object's world location is read,
and OUT (JSON) gets ``{"objects": {name: [[x, y, z], ...]}, "animations": [names]}``.
"""
import json
import sys

import bpy

path, fps, start, stop, out = sys.argv[sys.argv.index("--") + 1:]
scene = bpy.context.scene
for obj in list(bpy.data.objects):
    bpy.data.objects.remove(obj)
scene.render.fps = int(fps)
scene.render.fps_base = 1.0
bpy.ops.import_scene.gltf(filepath=path)
imported = [obj for obj in bpy.data.objects]
where = {obj.name: [] for obj in imported}
for frame in range(int(start), int(stop)):
    scene.frame_set(frame)
    for obj in imported:
        where[obj.name].append(list(obj.matrix_world.translation))
with open(out, "w") as f:
    json.dump({"objects": where, "animations": [a.name for a in bpy.data.actions]}, f)
