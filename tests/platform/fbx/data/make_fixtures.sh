#!/usr/bin/env bash
# Makes the FBX test fixtures of this folder. Not run by the build or the tests: run it by hand after
# installing the tools (apt-get install -y blender assimp-utils) and commit the results.
#   binary FBX 7.4: Blender's exporter, one scene per file (make_fixtures_blender.py); for the deformed
#                   scenes also the mesh as Blender evaluates it at one frame, as OBJ (<scene>_frame<N>.obj,
#                   Blender's Z-up world space in metres, full precision), which the deformation tests
#                   compare with ours. Blender 3.4.1 rebuilds the committed FBX files record for record
#                   (only their time stamps and document id differ).
#   ASCII FBX 7.5:  Assimp's ASCII exporter, from a small OBJ with two objects and two materials
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

for scene in cube hierarchy shapes skin cameras; do
  blender -b --factory-startup --python make_fixtures_blender.py -- "$scene" "blender_$scene.fbx" >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/pair.mtl" <<'MTL'
newmtl Red
Kd 0.8 0.1 0.1
newmtl Blue
Kd 0.1 0.1 0.8
MTL
cat >"$work/pair.obj" <<'OBJ'
mtllib pair.mtl
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 2 0 0
v 3 0 0
v 2.5 1 0.5
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
o Quad
usemtl Red
f 1/1/1 2/2/1 3/3/1 4/4/1
o Tri
usemtl Blue
f 5/1/1 6/2/1 7/3/1
OBJ
assimp export "$work/pair.obj" assimp_pair.fbx -ffbxa >/dev/null
