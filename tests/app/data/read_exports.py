# Reads exported files with Blender's own importers and writes what it finds to a text file that the
# program tests compare with their own readers. Run head-less:
#   blender -b --factory-startup --python-exit-code 1 --python read_exports.py -- MODE ARGS...
# Modes:
#   counts REPORT FILE...        per file (".obj" or ".fbx"), in an empty scene: the mesh objects and the
#                                sums of their vertices, faces and face corners, as
#                                "<file> meshes <n> vertices <n> faces <n> corners <n>"
#   materials REPORT FILE...     per file, in an empty scene: the materials whose name holds "leaf" and how
#                                many of them have an image texture that Blender loaded, as
#                                "<file> leaf_materials <n> textured <n>"
#   cache REPORT FRAMES FBX OBJECT PC2 [FBX OBJECT PC2]...
#                                per FBX, in an empty scene: writes "file <FBX>", then OBJECT's imported
#                                vertex positions in its own space as "rest <n>" and n lines "x y z"; then
#                                gives it a mesh-cache modifier reading PC2 and writes, for each scene frame
#                                k of FRAMES (k,k,...), "frame <k> <n>" and the n evaluated positions
# Any fault raises, which ends Blender with status 1.
import os
import sys

import bpy


def empty_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def import_file(path):
    extension = os.path.splitext(path)[1].lower()
    if extension == ".fbx":
        result = bpy.ops.import_scene.fbx(filepath=path)
    elif extension == ".obj":
        result = bpy.ops.wm.obj_import(filepath=path)
    else:
        raise RuntimeError("no importer for " + path)
    if "FINISHED" not in result:
        raise RuntimeError("the import of " + path + " did not finish: " + str(result))


def counts(report, paths):
    with open(report, "w") as out:
        for path in paths:
            empty_scene()
            import_file(path)
            meshes = [o for o in bpy.data.objects if o.type == "MESH"]
            vertices = sum(len(o.data.vertices) for o in meshes)
            faces = sum(len(o.data.polygons) for o in meshes)
            corners = sum(len(o.data.loops) for o in meshes)
            out.write("%s meshes %d vertices %d faces %d corners %d\n"
                      % (os.path.basename(path), len(meshes), vertices, faces, corners))


def materials(report, paths):
    with open(report, "w") as out:
        for path in paths:
            empty_scene()
            import_file(path)
            leaves = [m for m in bpy.data.materials if "leaf" in m.name.lower()]
            textured = 0
            for material in leaves:
                nodes = material.node_tree.nodes if material.use_nodes else []
                images = [n.image for n in nodes if n.type == "TEX_IMAGE" and n.image is not None]
                if any(image.size[0] > 0 for image in images):
                    textured += 1
            out.write("%s leaf_materials %d textured %d\n" % (os.path.basename(path), len(leaves), textured))


def cache(report, frames, triples):
    with open(report, "w") as out:
        for fbx, name, pc2 in triples:
            empty_scene()
            import_file(fbx)
            target = bpy.data.objects.get(name)
            if target is None or target.type != "MESH":
                raise RuntimeError("no mesh object named " + name + " in " + fbx + "; objects: "
                                   + ", ".join(o.name for o in bpy.data.objects))
            out.write("file %s\n" % fbx)
            write_positions(out, "rest", target.data)
            play(out, target, pc2, frames)


def write_positions(out, label, mesh):
    out.write("%s %d\n" % (label, len(mesh.vertices)))
    for vertex in mesh.vertices:
        out.write("%.9g %.9g %.9g\n" % tuple(vertex.co))


def play(out, target, pc2, frames):
    modifier = target.modifiers.new(name="Point cache", type="MESH_CACHE")
    modifier.cache_format = "PC2"
    modifier.filepath = pc2
    modifier.time_mode = "FRAME"
    modifier.play_mode = "SCENE"
    modifier.frame_start = 0.0
    modifier.frame_scale = 1.0
    modifier.deform_mode = "OVERWRITE"
    modifier.interpolation = "NONE"
    modifier.factor = 1.0
    scene = bpy.context.scene
    for frame in frames:
        scene.frame_set(frame)
        depsgraph = bpy.context.evaluated_depsgraph_get()
        evaluated = target.evaluated_get(depsgraph)
        write_positions(out, "frame %d" % frame, evaluated.to_mesh())
        evaluated.to_mesh_clear()


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if len(argv) >= 3 and argv[0] == "counts":
        counts(argv[1], argv[2:])
    elif len(argv) >= 3 and argv[0] == "materials":
        materials(argv[1], argv[2:])
    elif len(argv) >= 6 and argv[0] == "cache" and (len(argv) - 3) % 3 == 0:
        rest = argv[3:]
        cache(argv[1], [int(k) for k in argv[2].split(",")],
              [tuple(rest[i:i + 3]) for i in range(0, len(rest), 3)])
    else:
        raise RuntimeError("usage: counts REPORT FILE... | materials REPORT FILE... | cache REPORT FRAMES FBX OBJECT PC2 [FBX OBJECT PC2]...")


main()
