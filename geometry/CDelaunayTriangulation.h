#pragma once
// CDelaunayTriangulation: the Delaunay triangulation of a 2D point set (outline and interior points of
// a cutout drawn over a texture) in a mapped coordinate space whose longer side is 1, cut back to the
// cells of boolean masks, refined by inserting points, and read back as vertices, triangle indices and
// convex-hull points. The triangulation itself comes from platform/delaunay; this class owns the
// coordinate mapping, the triangle records, the mask culling and the refinement passes.
//
// GetIndices returns every triangle counter-clockwise when y points up. The object belongs to one
// thread; the coordinate conversions run as data-parallel loops.

#include "framework/OrlVector.h"
#include "geometry/ClosestPointOnTriangle.h"

#include <vector>

class CDelaunayTriangulation
{
public:
    struct STriangle
    {
        int m_nA = -999;
        int m_nB = -999;
        int m_nC = -999;
        // Filled only while the centroid refinement works on the list.
        float m_fCircumX = 0.0f;
        float m_fCircumY = 0.0f;
        float m_fCircumRadiusSq = 0.0f;
        float m_fSizeKey = 0.0f;
        float m_fCentroidX = 0.0f;
        float m_fCentroidY = 0.0f;

        // Larger triangles (by size key) order first.
        bool operator<(const STriangle& sOther) const { return m_fSizeKey > sOther.m_fSizeKey; }
    };

    enum ETessMethod
    {
        TESS_TRIANGULAR = 0, // "Triangular": border splitting, then centroid insertion
        TESS_SPLIT = 1,      // "Split": longest-edge splitting
        TESS_GRID = 2        // "Grid": border and edge splitting, then snapping to a square grid
    };

    // A mask: width × height cells, row-major; cells past the end of the array count as clear.
    using Mask = std::vector<bool>;

    CDelaunayTriangulation();

    // The mapping factors become size / max(size.x, size.y).
    void SetMappingSize(const OrlVec2& vecSize);
    const OrlVec2& GetMapping() const { return m_vecMapping; }

    // Empties vertices and triangles; the mapping stays.
    void Reset();
    // Replaces the vertices by the mapped points (z ignored) and triangulates.
    void AddVertices(const std::vector<OrlVec3>& vPoints);
    // Rebuilds the triangles from all vertices; a set that cannot be triangulated (fewer than three
    // distinct points, all on one line) leaves no triangles.
    void DoTriangulate();

    void GetVertices(std::vector<OrlVec3>& vOut) const;
    void GetIndices(std::vector<int>& vOut) const;
    // The convex-hull points in vertex order, in stored (mapped) coordinates.
    void GetBorder(std::vector<OrlVec3>& vOut) const;

    // Keep-set mode (true): the triangle passes when no clear cell lies near it. Touch mode (false): it
    // passes when some set cell lies near it. Near: the cell centre within half a cell, or inside.
    bool IsVisible(const STriangle& sTriangle, const Mask& vMask, int nWidth, int nHeight, bool bMode) const;
    // Erases the triangles that do not pass the mask; nothing happens for a zero width or height.
    void Remove(const Mask& vMask, int nWidth, int nHeight, bool bMode);
    // Keeps the vertices whose cell's bit equals bKeepSet (and, with bKeepInputs, every input point)
    // and triangulates again.
    void RemoveSolidVerts(const Mask& vMask, int nWidth, int nHeight, bool bKeepSet, bool bKeepInputs);

    // Inserts up to nAmount points and nRefine border splits by the given method, re-triangulating and
    // culling with both masks after every pass.
    void Tessellate(int nAmount, int nRefine, ETessMethod eMethod, const Mask& vMask1, int nWidth1,
                    int nHeight1, bool bMode1, const Mask& vMask2, int nWidth2, int nHeight2, bool bMode2);
    // Flips edges that cross the line through vecPoint along vecDirection (input coordinates) where
    // the other diagonal of their quadrilateral does not cross it, or crosses it more nearly along it.
    void MaintainCenterLine(const OrlVec2& vecPoint, const OrlVec2& vecDirection);

    const std::vector<OrlVec2>& Vertices() const { return m_vVertices; }
    const std::vector<STriangle>& Triangles() const { return m_vTriangles; }
    int GetInputCount() const { return m_nInputCount; }

private:
    struct SCullMasks;

    std::vector<double> Coordinates() const;
    void Retriangulate(const SCullMasks& sMasks);

    std::vector<OrlVec2> m_vVertices;
    std::vector<STriangle> m_vTriangles;
    OrlVec2 m_vecMapping;
    int m_nInputCount = 0;
};
