# Builds one FBX test scene in Blender and exports it as binary FBX 7.4. For the deformed scenes (shapes,
# skin) it also writes the mesh as Blender evaluates it at one frame (blend-shape weights and bones at
# that frame) as OBJ beside the FBX file, named <out>_frame<N>.obj after the frame N of the FBX file's
# animation stack.
# Run by make_fixtures.sh: blender -b --factory-startup --python make_fixtures_blender.py -- <scene> <out.fbx>
import math
import sys

import bpy

scene_name, out_path = sys.argv[sys.argv.index("--") + 1:][:2]
scene = bpy.context.scene
scene.frame_start = 1
scene.frame_end = 10


def clear_scene():
    for obj in list(bpy.data.objects):
        bpy.data.objects.remove(obj, do_unlink=True)


def mesh_object(name, verts, faces, parent=None):
    mesh = bpy.data.meshes.new(name + "Mesh")
    mesh.from_pydata(verts, [], faces)
    mesh.update()
    obj = bpy.data.objects.new(name, mesh)
    scene.collection.objects.link(obj)
    obj.parent = parent
    return obj


def box(name, sx=1.0, sy=1.0, sz=1.0, parent=None):
    verts = [(x * sx, y * sy, z * sz) for z in (-1, 1) for y in (-1, 1) for x in (-1, 1)]
    faces = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    return mesh_object(name, verts, faces, parent)


def material(name, rgb):
    mat = bpy.data.materials.new(name)
    mat.diffuse_color = (rgb[0], rgb[1], rgb[2], 1.0)
    return mat


def build_cube():
    # The factory start-up scene: keep its cube only.
    for obj in list(bpy.data.objects):
        if obj.type != "MESH":
            bpy.data.objects.remove(obj, do_unlink=True)


def build_hierarchy():
    clear_scene()
    root = bpy.data.objects.new("Root", None)
    scene.collection.objects.link(root)
    root.location = (1.0, 2.0, 3.0)
    root.rotation_euler = (math.radians(10), math.radians(20), math.radians(30))
    arm = box("Arm", 0.5, 0.5, 2.0, parent=root)
    arm.location = (0.0, 0.0, 2.0)
    arm.rotation_euler = (0.0, math.radians(45), 0.0)
    arm.scale = (1.0, 2.0, 0.5)
    arm.data.materials.append(material("Bark", (0.4, 0.25, 0.1)))
    arm.data.materials.append(material("Leaf", (0.1, 0.6, 0.1)))
    for i, poly in enumerate(arm.data.polygons):
        poly.material_index = 1 if i >= 4 else 0
    tip = bpy.data.objects.new("Tip", None)
    scene.collection.objects.link(tip)
    tip.parent = arm
    tip.location = (0.0, 0.0, 1.5)
    plane = mesh_object("Plane", [(-1, -1, 0), (1, -1, 0), (1, 1, 0), (-1, 1, 0)], [(0, 1, 2, 3)])
    plane.location = (-3.0, 0.0, 0.0)
    uv = plane.data.uv_layers.new(name="UVMap")
    for loop, co in zip(plane.data.loops, [(0, 0), (1, 0), (1, 1), (0, 1)]):
        uv.data[loop.index].uv = co
    colours = plane.data.vertex_colors.new(name="Col")
    for loop, rgb in zip(plane.data.loops, [(1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 1)]):
        colours.data[loop.index].color = (rgb[0], rgb[1], rgb[2], 1.0)


def build_shapes():
    clear_scene()
    obj = box("Morph")
    obj.shape_key_add(name="Basis")
    raised = obj.shape_key_add(name="Raised")
    for i, point in enumerate(raised.data):
        if point.co.z > 0:
            point.co.z += 1.0
    wide = obj.shape_key_add(name="Wide")
    for point in wide.data:
        point.co.x *= 2.0
    raised.value = 0.0
    raised.keyframe_insert("value", frame=1)
    raised.value = 1.0
    raised.keyframe_insert("value", frame=10)
    wide.value = 0.25


def build_skin():
    clear_scene()
    arm_data = bpy.data.armatures.new("RigData")
    rig = bpy.data.objects.new("Rig", arm_data)
    scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    lower = arm_data.edit_bones.new("Lower")
    lower.head = (0, 0, 0)
    lower.tail = (0, 0, 1)
    upper = arm_data.edit_bones.new("Upper")
    upper.head = (0, 0, 1)
    upper.tail = (0, 0, 2)
    upper.parent = lower
    upper.use_connect = True
    bpy.ops.object.mode_set(mode="OBJECT")
    verts = [(x * 0.25, y * 0.25, z) for z in (0.0, 1.0, 2.0) for y in (-1, 1) for x in (-1, 1)]
    faces = []
    for level in range(2):
        b = level * 4
        t = b + 4
        faces += [(b + 0, b + 1, t + 1, t + 0), (b + 1, b + 3, t + 3, t + 1),
                  (b + 3, b + 2, t + 2, t + 3), (b + 2, b + 0, t + 0, t + 2)]
    body = mesh_object("Body", verts, faces)
    body.parent = rig
    group_lower = body.vertex_groups.new(name="Lower")
    group_upper = body.vertex_groups.new(name="Upper")
    group_lower.add([0, 1, 2, 3], 1.0, "REPLACE")
    group_lower.add([4, 5, 6, 7], 0.5, "REPLACE")
    group_upper.add([4, 5, 6, 7], 0.5, "REPLACE")
    group_upper.add([8, 9, 10, 11], 1.0, "REPLACE")
    modifier = body.modifiers.new("Armature", "ARMATURE")
    modifier.object = rig
    pose_bone = rig.pose.bones["Upper"]
    pose_bone.rotation_mode = "XYZ"
    pose_bone.rotation_euler = (0, 0, 0)
    pose_bone.keyframe_insert("rotation_euler", frame=1)
    pose_bone.rotation_euler = (math.radians(40), 0, 0)
    pose_bone.keyframe_insert("rotation_euler", frame=10)


def build_cameras():
    clear_scene()
    cam_data = bpy.data.cameras.new("ShotData")
    cam = bpy.data.objects.new("Shot", cam_data)
    scene.collection.objects.link(cam)
    cam.location = (0.0, -10.0, 2.0)
    cam.rotation_euler = (math.radians(80), 0.0, 0.0)
    cam_data.lens = 35.0
    cam_data.keyframe_insert("lens", frame=1)
    cam_data.lens = 70.0
    cam_data.keyframe_insert("lens", frame=10)
    cam.keyframe_insert("location", frame=1)
    cam.location = (2.0, -8.0, 2.0)
    cam.keyframe_insert("location", frame=10)
    ortho_data = bpy.data.cameras.new("TopData")
    ortho_data.type = "ORTHO"
    ortho_data.ortho_scale = 12.0
    top = bpy.data.objects.new("Top", ortho_data)
    scene.collection.objects.link(top)
    top.location = (0.0, 0.0, 20.0)
    scene.camera = cam
    box("Target", 0.5, 0.5, 0.5)


# The frame of the FBX file's animation stack (24 a second) at which the deformed scenes' meshes are
# written as OBJ: between the first and the last key, so that neither weights nor bones are at a value
# the build set. At 1/6 s it is a whole frame at 30 a second too (frame 5), the rate in which the
# program's FBX scene context counts frames.
OBJ_FBX_FRAME = 4


def write_evaluated_obj(obj, blender_frame, path):
    # The evaluated (deformed) mesh in Blender's world space: Z up, right-handed, in metres. Vertices keep
    # the mesh's order, which is the FBX file's control-point order; faces are the mesh's polygons.
    depsgraph = bpy.context.evaluated_depsgraph_get()
    evaluated = obj.evaluated_get(depsgraph)
    mesh = evaluated.to_mesh()
    world = evaluated.matrix_world
    with open(path, "w") as out:
        out.write("# %s evaluated at Blender frame %d, frame %d of the FBX file's animation stack\n"
                  % (obj.name, blender_frame, OBJ_FBX_FRAME))
        out.write("# Blender world space: Z up, right-handed, metres\n")
        out.write("# fbx_frame %d\n" % OBJ_FBX_FRAME)
        out.write("o %s\n" % obj.name)
        for vertex in mesh.vertices:
            co = world @ vertex.co
            out.write("v %r %r %r\n" % (co.x, co.y, co.z))
        for poly in mesh.polygons:
            out.write("f %s\n" % " ".join(str(i + 1) for i in poly.vertices))
    evaluated.to_mesh_clear()


{"cube": build_cube, "hierarchy": build_hierarchy, "shapes": build_shapes, "skin": build_skin,
 "cameras": build_cameras}[scene_name]()
# Shape-key weights are animated on the mesh's key block, which the exporter bakes only into the one
# stack of the whole scene (neither one stack per action nor per strip).
per_action = scene_name != "shapes"
bpy.ops.export_scene.fbx(filepath=out_path, add_leaf_bones=False, bake_anim_use_all_actions=per_action,
                         bake_anim_use_nla_strips=per_action, bake_anim=True)

deformed = {"shapes": "Morph", "skin": "Body"}.get(scene_name)
if deformed:
    # The stack of one action starts at the action's first frame (the exporter counts from zero there);
    # the stack of the whole scene keeps the scene's frame numbers.
    assert not per_action or len(bpy.data.actions) == 1
    first = bpy.data.actions[0].frame_range[0] if per_action else 0
    blender_frame = OBJ_FBX_FRAME + int(first)
    scene.frame_set(blender_frame)
    write_evaluated_obj(bpy.data.objects[deformed], blender_frame,
                        "%s_frame%d.obj" % (out_path[:-len(".fbx")], OBJ_FBX_FRAME))
