# Reads an OBJ or FBX file into an empty Blender scene (blender -b -P blender_read_back.py -- <file>) and
# prints one line of what Blender made of it: the mesh objects, their vertices, the materials whose name
# holds "leaf" and how many of those have an image texture that Blender could load.
import sys

import bpy

path = sys.argv[sys.argv.index("--") + 1]
bpy.ops.wm.read_factory_settings(use_empty=True)
if path.lower().endswith(".obj"):
    bpy.ops.wm.obj_import(filepath=path)
else:
    bpy.ops.import_scene.fbx(filepath=path)
meshes = [o for o in bpy.context.scene.objects if o.type == "MESH"]
vertices = sum(len(o.data.vertices) for o in meshes)
leaves = 0
textured = 0
for material in bpy.data.materials:
    if "leaf" not in material.name.lower():
        continue
    leaves += 1
    images = [n.image for n in (material.node_tree.nodes if material.use_nodes else []) if n.type == "TEX_IMAGE"]
    if any(image is not None and image.size[0] > 0 for image in images):
        textured += 1
print("read back: meshes %d vertices %d leaf materials %d textured %d" % (len(meshes), vertices, leaves, textured))
