#pragma once
// The intersection tests of the leaf-collision pass: whether two pieces of mesh cross each other.
//
// A piece is a run of a skin's index list: [first, first + count) of its indices, read as triangles (three
// indices a polygon) or as quads (four, split into the triangles (0, 1, 2) and (0, 2, 3)); a last polygon
// that the count cuts short is not read. Two tests:
// - the triangle test shoots every edge of one piece through the triangles of the other, both ways. A hit
//   counts only farther than the tolerance from the edge's anchor, so that a leaf does not collide with
//   the stem it grows from where the two meet;
// - the sphere test compares the pieces' bounding spheres: the mean of the indexed positions, and the
//   largest distance of an indexed position from that mean.
// MeshesIntersect chooses between them: the sphere test when both pieces want it, no collision when only
// one does, the triangle test otherwise.
//
// Each test comes for skin vertices through an index list, and for SCollisionVertex runs that the pass
// copies its pieces into (one vertex a index, in index order, so that no index list is needed). The
// functions trust their ranges: every index names a vertex of the array. Pure functions: any number of
// threads may call them at once. The triangle test of a piece of many triangles first boxes them (it
// allocates then) and passes over the pairs whose boxes, widened by the rounding of the exact test, do
// not meet: its answers are those of every edge against every triangle; smaller pieces allocate nothing.

#include "framework/OrlVector.h"

#include <cstdint>

class CSkinVertex;

// The two things the tests read of a vertex: its position and its anchor (the point hits are measured
// from).
struct SCollisionVertex
{
    OrlVec3 m_vecPosition;
    OrlVec3 m_vecAnchor;
};

// The flags of a pair of pieces. B may be a branch piece: its edges then measure hits from the anchor of
// the first vertex of A's triangle they cross. Frond pieces measure their own edges' hits from the origin.
struct SMeshPairFlags
{
    bool m_bBIsBranch = false;
    bool m_bASphere = false;
    bool m_bBSphere = false;
    bool m_bAFrond = false;
    bool m_bBFrond = false;
    bool m_bAQuads = false;
    bool m_bBQuads = false;
};

// The sphere test with fSphereScale when both want it; false when only one does; else the triangle test
// with fTolerance.
bool MeshesIntersect(float fTolerance, float fSphereScale, const CSkinVertex* pVerticesA,
                     const std::uint32_t* pIndicesA, std::uint32_t uiFirstA, std::uint32_t uiCountA,
                     const CSkinVertex* pVerticesB, const std::uint32_t* pIndicesB, std::uint32_t uiFirstB,
                     std::uint32_t uiCountB, bool bBIsBranch, bool bASphere, bool bBSphere, bool bAFrond,
                     bool bBFrond, bool bAQuads, bool bBQuads);
// Edges of A through triangles of B, then edges of B through triangles of A; true at the first hit that
// counts. A hit counts at 0 <= t < edge length (an edge that ends on a triangle does not cross it), away
// from the plane of the triangle (|determinant| >= 0.000001), and farther than fTolerance from the
// anchor. Edges of zero length are passed over.
bool MeshTrianglesIntersect(float fTolerance, const CSkinVertex* pVerticesA, const std::uint32_t* pIndicesA,
                            std::uint32_t uiFirstA, std::uint32_t uiCountA, const CSkinVertex* pVerticesB,
                            const std::uint32_t* pIndicesB, std::uint32_t uiFirstB, std::uint32_t uiCountB,
                            bool bBIsBranch, bool bAFrond, bool bBFrond, bool bAQuads, bool bBQuads);
// The distance between the centres is below fScale × (radius A + radius B); false when either piece is
// empty. The flag is not read.
bool MeshSpheresIntersect(float fScale, const CSkinVertex* pVerticesA, const std::uint32_t* pIndicesA,
                          std::uint32_t uiFirstA, std::uint32_t uiCountA, const CSkinVertex* pVerticesB,
                          const std::uint32_t* pIndicesB, std::uint32_t uiFirstB, std::uint32_t uiCountB,
                          bool bUnused);

// The same tests on copied runs: pA holds uiCountA vertices, one for each index of the piece.
bool MeshesIntersect(float fTolerance, float fSphereScale, const SCollisionVertex* pA, std::uint32_t uiCountA,
                     const SCollisionVertex* pB, std::uint32_t uiCountB, const SMeshPairFlags& sFlags);
bool MeshTrianglesIntersect(float fTolerance, const SCollisionVertex* pA, std::uint32_t uiCountA,
                            const SCollisionVertex* pB, std::uint32_t uiCountB, const SMeshPairFlags& sFlags);
bool MeshSpheresIntersect(float fScale, const SCollisionVertex* pA, std::uint32_t uiCountA,
                          const SCollisionVertex* pB, std::uint32_t uiCountB);
