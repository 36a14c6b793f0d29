# Builds the scene-camera test scene in Blender and exports it as binary FBX 7.4, with each camera's world
# matrix at every frame as JSON beside it, so that the camera samples can be checked against Blender's own
# evaluation. "Dolly" is a perspective camera animated over frames 10 to 40 (position, rotation and lens);
# "Plan" an orthographic camera that stands still above the scene. The scene runs at 30 frames a second,
# the rate in which the program's FBX scene context counts frames, so that frame numbers agree.
# Every frame is baked as a key (no curve simplification), so that the file holds Blender's own values.
# An optional last frame other than 40 stretches the same moves over frames 10 to it (the sampling
# benchmark's 1,000-frame camera); a JSON path of "-" writes no JSON.
# Run by hand (not by the build or the tests) and commit the results:
#   blender -b --factory-startup --python make_scene_cameras.py -- scene_cameras.fbx scene_cameras.json
#   blender -b --factory-startup --python make_scene_cameras.py -- scene_cameras_1000.fbx - 1009
import json
import math
import sys

import bpy

args = sys.argv[sys.argv.index("--") + 1:]
fbx_path, json_path = args[:2]
last_frame = int(args[2]) if len(args) > 2 else 40
scene = bpy.context.scene
scene.render.fps = 30
scene.render.fps_base = 1.0
scene.frame_start = 10
scene.frame_end = last_frame
for obj in list(bpy.data.objects):
    bpy.data.objects.remove(obj, do_unlink=True)

dolly_data = bpy.data.cameras.new("DollyData")
dolly = bpy.data.objects.new("Dolly", dolly_data)
scene.collection.objects.link(dolly)
dolly.rotation_mode = "XYZ"
dolly.location = (0.0, -12.0, 3.0)
dolly.rotation_euler = (math.radians(80), 0.0, math.radians(-10))
dolly_data.lens = 35.0
dolly_data.clip_start = 0.5
dolly_data.clip_end = 200.0
dolly.keyframe_insert("location", frame=10)
dolly.keyframe_insert("rotation_euler", frame=10)
dolly_data.keyframe_insert("lens", frame=10)
dolly.location = (6.0, -8.0, 5.0)
dolly.rotation_euler = (math.radians(70), 0.0, math.radians(30))
dolly_data.lens = 50.0
dolly.keyframe_insert("location", frame=last_frame)
dolly.keyframe_insert("rotation_euler", frame=last_frame)
dolly_data.keyframe_insert("lens", frame=last_frame)

plan_data = bpy.data.cameras.new("PlanData")
plan_data.type = "ORTHO"
plan_data.ortho_scale = 16.0
plan = bpy.data.objects.new("Plan", plan_data)
scene.collection.objects.link(plan)
plan.location = (0.0, 0.0, 25.0)
scene.camera = dolly

mesh = bpy.data.meshes.new("TargetMesh")
mesh.from_pydata([(x, y, z) for z in (0, 2) for y in (-1, 1) for x in (-1, 1)], [],
                 [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)])
scene.collection.objects.link(bpy.data.objects.new("Target", mesh))

if json_path != "-":
    frames = {}
    for frame in range(scene.frame_start, scene.frame_end + 1):
        scene.frame_set(frame)
        frames[str(frame)] = {cam.name: [list(row) for row in cam.matrix_world] for cam in (dolly, plan)}
    with open(json_path, "w") as out:
        json.dump({"space": "Blender world: Z up, right-handed, metres; rows of the 4x4 world matrix",
                   "frame_start": scene.frame_start, "frame_end": scene.frame_end, "frames": frames},
                  out, indent=1)

bpy.ops.export_scene.fbx(filepath=fbx_path, add_leaf_bones=False, bake_anim=True,
                         bake_anim_use_all_actions=False, bake_anim_use_nla_strips=False,
                         bake_anim_simplify_factor=0.0)
