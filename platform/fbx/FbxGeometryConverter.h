#pragma once
// Geometry conversions of a scene: triangulation of polygon meshes. A polygon of more than three
// corners becomes corners - 2 triangles by ear clipping in the plane that fits it best (so concave
// polygons are cut correctly, and convex ones into the fan of their first corner); the layer elements that map by polygon corner or by polygon follow
// their corners and polygons, and elements mapped by edge, like the mesh's edge list, are dropped
// (they name edges that no longer exist). Polygons of one or two corners are kept as they are.

#include <vector>

namespace fbxsdk
{
class FbxManager;
class FbxMesh;
class FbxScene;
struct FbxVector4;

// Triangles (three corner positions each, counted from the polygon's first corner) of one polygon of
// n ≥ 3 corners at the given positions, appended to rTriangles. False when ear clipping could not cut
// the polygon (it crosses itself): its remaining corners are then fanned from the first of them, so
// that the result still holds n - 2 triangles. A polygon without area is fanned without failure.
bool FbxTriangulatePolygon(const FbxVector4* pPositions, int n, std::vector<int>& rTriangles);

class FbxGeometryConverter
{
public:
    explicit FbxGeometryConverter(FbxManager* pManager) : m_pManager(pManager) {}

    // Triangulates every mesh of the scene in place. Only replacing the source geometry is done: with
    // bReplace false nothing changes and the result is false. The legacy path does not exist here.
    // False when a polygon could not be cut by ear clipping (it is fanned; no polygon of more than three
    // corners is left either way).
    bool Triangulate(FbxScene* pScene, bool bReplace, bool bLegacy = false);
    // The same for one mesh.
    bool Triangulate(FbxMesh* pMesh);

private:
    // The manager the converter was made for; the conversions here need none of its services.
    [[maybe_unused]] FbxManager* m_pManager;
};
} // namespace fbxsdk
