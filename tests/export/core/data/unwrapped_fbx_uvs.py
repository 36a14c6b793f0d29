# Reads an FBX file given after "--" with Blender's importer and prints, for the test that runs it, the
# number of meshes and texture coordinates and the bounds of the first UV layer over every mesh:
# "UVS <meshes> <coordinates> <min u> <min v> <max u> <max v>". Run as
# blender -b --factory-startup --python unwrapped_fbx_uvs.py -- file.fbx
import sys

import bpy

path = sys.argv[sys.argv.index("--") + 1]
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.fbx(filepath=path)
meshes = 0
count = 0
low = [float("inf"), float("inf")]
high = [float("-inf"), float("-inf")]
for obj in bpy.data.objects:
    if obj.type != "MESH" or not obj.data.uv_layers:
        continue
    meshes += 1
    for loop in obj.data.uv_layers[0].data:
        u, v = loop.uv
        count += 1
        low = [min(low[0], u), min(low[1], v)]
        high = [max(high[0], u), max(high[1], v)]
print("UVS %d %d %.6f %.6f %.6f %.6f" % (meshes, count, low[0], low[1], high[0], high[1]))
