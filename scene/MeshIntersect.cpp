// The triangle and sphere tests, written once over a piece that hands out its k-th vertex: a skin's
// vertices through an index run, or a copied run. The triangle test is the pass's inner loop: its edge
// and triangle set-up stays outside the innermost loop, and nothing is allocated.

#include "scene/MeshIntersect.h"

#include "geometry/CSkinVertex.h"

#include <cmath>

namespace
{
// A skin's vertices through an index run.
struct SIndexedPiece
{
    const CSkinVertex* m_pVertices;
    const std::uint32_t* m_pIndices;
    std::uint32_t m_uiFirst;
    std::uint32_t m_uiCount;

    const CSkinVertex& operator()(std::uint32_t k) const { return m_pVertices[m_pIndices[m_uiFirst + k]]; }
    bool Empty() const { return m_pVertices == nullptr || m_pIndices == nullptr || m_uiCount == 0; }
};

// A copied run: one vertex a index.
struct SCopiedPiece
{
    const SCollisionVertex* m_pVertices;
    std::uint32_t m_uiCount;

    const SCollisionVertex& operator()(std::uint32_t k) const { return m_pVertices[k]; }
    bool Empty() const { return m_pVertices == nullptr || m_uiCount == 0; }
};

// Below this the ray runs along the triangle's plane.
constexpr float c_fParallel = 0.000001f;

// One triangle, set up for Möller–Trumbore.
struct STriangle
{
    OrlVec3 m_vecCorner;
    OrlVec3 m_vecEdge1;
    OrlVec3 m_vecEdge2;
    // The anchor of the first corner, for branch edges crossing this triangle.
    OrlVec3 m_vecAnchor;
};

// Whether the unit ray crosses the triangle at a distance t in [0, fLength), and that distance.
inline bool RayHitsTriangle(const OrlVec3& vecOrigin, const OrlVec3& vecDir, float fLength,
                            const STriangle& s, float& t)
{
    const OrlVec3 p = vecDir.Cross(s.m_vecEdge2);
    const float fDet = s.m_vecEdge1.Dot(p);
    if (fDet > -c_fParallel && fDet < c_fParallel)
    {
        return false;
    }
    const float fInv = 1.0f / fDet;
    const OrlVec3 vecT = vecOrigin - s.m_vecCorner;
    const float u = vecT.Dot(p) * fInv;
    if (u < 0.0f || u > 1.0f)
    {
        return false;
    }
    const OrlVec3 q = vecT.Cross(s.m_vecEdge1);
    const float v = vecDir.Dot(q) * fInv;
    if (v < 0.0f || u + v > 1.0f)
    {
        return false;
    }
    t = s.m_vecEdge2.Dot(q) * fInv;
    return t >= 0.0f && t < fLength;
}

template <class Piece>
inline STriangle MakeTriangle(const Piece& cPiece, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2)
{
    const auto& a = cPiece(i0);
    const OrlVec3 p0 = a.m_vecPosition;
    return STriangle{p0, cPiece(i1).m_vecPosition - p0, cPiece(i2).m_vecPosition - p0, a.m_vecAnchor};
}

// Calls fn on every triangle of the piece (quads as two); stops and answers true once fn does.
template <class Piece, class Fn>
inline bool ForEachTriangle(const Piece& cPiece, bool bQuads, Fn&& fn)
{
    const std::uint32_t uiStride = bQuads ? 4u : 3u;
    for (std::uint32_t k = 0; k + uiStride <= cPiece.m_uiCount; k += uiStride)
    {
        if (fn(MakeTriangle(cPiece, k, k + 1, k + 2)))
        {
            return true;
        }
        if (bQuads && fn(MakeTriangle(cPiece, k, k + 2, k + 3)))
        {
            return true;
        }
    }
    return false;
}

// Where the hits of an edge are measured from.
enum class EAnchor
{
    EDGE_START,
    ORIGIN,
    TRIANGLE
};

// The edges of one piece through the triangles of the other.
template <class EdgePiece, class TriPiece>
bool EdgesCross(float fTolerance, const EdgePiece& cEdges, bool bEdgeQuads, EAnchor eAnchor,
                const TriPiece& cTriangles, bool bTriangleQuads)
{
    const std::uint32_t uiStride = bEdgeQuads ? 4u : 3u;
    // (from, to) corner pairs of a polygon's edges; a quad adds the edges of its second triangle.
    static constexpr std::uint32_t c_aauiEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 2}, {2, 3}, {3, 0}};
    const int nEdges = bEdgeQuads ? 6 : 3;
    // Compared squared; a tolerance that is not above 0 counts every hit but one exactly on the anchor.
    const float fTolerance2 = fTolerance > 0.0f ? fTolerance * fTolerance : 0.0f;
    for (std::uint32_t k = 0; k + uiStride <= cEdges.m_uiCount; k += uiStride)
    {
        for (int e = 0; e < nEdges; ++e)
        {
            const auto& cFrom = cEdges(k + c_aauiEdges[e][0]);
            const OrlVec3 vecOrigin = cFrom.m_vecPosition;
            OrlVec3 vecDir = cEdges(k + c_aauiEdges[e][1]).m_vecPosition - vecOrigin;
            const float fLength = vecDir.Length();
            if (!(fLength > 0.0f))
            {
                continue;
            }
            vecDir = vecDir / fLength;
            const OrlVec3 vecEdgeAnchor =
                eAnchor == EAnchor::EDGE_START ? cFrom.m_vecAnchor : OrlVec3(0.0f, 0.0f, 0.0f);
            const bool bHit = ForEachTriangle(cTriangles, bTriangleQuads,
                                              [&](const STriangle& s)
                                              {
                                                  float t = 0.0f;
                                                  if (!RayHitsTriangle(vecOrigin, vecDir, fLength, s, t))
                                                  {
                                                      return false;
                                                  }
                                                  const OrlVec3 vecHit = vecOrigin + vecDir * t;
                                                  const OrlVec3& vecAnchor = eAnchor == EAnchor::TRIANGLE
                                                                                 ? s.m_vecAnchor
                                                                                 : vecEdgeAnchor;
                                                  return (vecHit - vecAnchor).LengthSquared() > fTolerance2;
                                              });
            if (bHit)
            {
                return true;
            }
        }
    }
    return false;
}

template <class PieceA, class PieceB>
bool TrianglesIntersect(float fTolerance, const PieceA& cA, const PieceB& cB, const SMeshPairFlags& sFlags)
{
    if (cA.Empty() || cB.Empty())
    {
        return false;
    }
    const EAnchor eA = sFlags.m_bAFrond ? EAnchor::ORIGIN : EAnchor::EDGE_START;
    if (EdgesCross(fTolerance, cA, sFlags.m_bAQuads, eA, cB, sFlags.m_bBQuads))
    {
        return true;
    }
    const EAnchor eB = sFlags.m_bBIsBranch ? EAnchor::TRIANGLE
                       : sFlags.m_bBFrond  ? EAnchor::ORIGIN
                                           : EAnchor::EDGE_START;
    return EdgesCross(fTolerance, cB, sFlags.m_bBQuads, eB, cA, sFlags.m_bAQuads);
}

// The mean of the indexed positions and the largest distance of one from it.
template <class Piece>
void Sphere(const Piece& cPiece, OrlVec3& vecCentre, float& fRadius)
{
    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    for (std::uint32_t k = 0; k < cPiece.m_uiCount; ++k)
    {
        vecSum += cPiece(k).m_vecPosition;
    }
    vecCentre = vecSum / static_cast<float>(cPiece.m_uiCount);
    float fLargest2 = 0.0f;
    for (std::uint32_t k = 0; k < cPiece.m_uiCount; ++k)
    {
        const float f2 = (cPiece(k).m_vecPosition - vecCentre).LengthSquared();
        fLargest2 = f2 > fLargest2 ? f2 : fLargest2;
    }
    fRadius = std::sqrt(fLargest2);
}

template <class PieceA, class PieceB>
bool SpheresIntersect(float fScale, const PieceA& cA, const PieceB& cB)
{
    if (cA.Empty() || cB.Empty())
    {
        return false;
    }
    OrlVec3 vecA;
    OrlVec3 vecB;
    float fA = 0.0f;
    float fB = 0.0f;
    Sphere(cA, vecA, fA);
    Sphere(cB, vecB, fB);
    return (vecA - vecB).Length() < fScale * (fA + fB);
}

template <class PieceA, class PieceB>
bool Intersect(float fTolerance, float fSphereScale, const PieceA& cA, const PieceB& cB,
               const SMeshPairFlags& sFlags)
{
    if (sFlags.m_bASphere && sFlags.m_bBSphere)
    {
        return SpheresIntersect(fSphereScale, cA, cB);
    }
    if (sFlags.m_bASphere || sFlags.m_bBSphere)
    {
        return false;
    }
    return TrianglesIntersect(fTolerance, cA, cB, sFlags);
}
} // namespace

bool MeshesIntersect(float fTolerance, float fSphereScale, const CSkinVertex* pVerticesA,
                     const std::uint32_t* pIndicesA, std::uint32_t uiFirstA, std::uint32_t uiCountA,
                     const CSkinVertex* pVerticesB, const std::uint32_t* pIndicesB, std::uint32_t uiFirstB,
                     std::uint32_t uiCountB, bool bBIsBranch, bool bASphere, bool bBSphere, bool bAFrond,
                     bool bBFrond, bool bAQuads, bool bBQuads)
{
    const SMeshPairFlags sFlags{bBIsBranch, bASphere, bBSphere, bAFrond, bBFrond, bAQuads, bBQuads};
    return Intersect(fTolerance, fSphereScale, SIndexedPiece{pVerticesA, pIndicesA, uiFirstA, uiCountA},
                     SIndexedPiece{pVerticesB, pIndicesB, uiFirstB, uiCountB}, sFlags);
}

bool MeshTrianglesIntersect(float fTolerance, const CSkinVertex* pVerticesA, const std::uint32_t* pIndicesA,
                            std::uint32_t uiFirstA, std::uint32_t uiCountA, const CSkinVertex* pVerticesB,
                            const std::uint32_t* pIndicesB, std::uint32_t uiFirstB, std::uint32_t uiCountB,
                            bool bBIsBranch, bool bAFrond, bool bBFrond, bool bAQuads, bool bBQuads)
{
    const SMeshPairFlags sFlags{bBIsBranch, false, false, bAFrond, bBFrond, bAQuads, bBQuads};
    return TrianglesIntersect(fTolerance, SIndexedPiece{pVerticesA, pIndicesA, uiFirstA, uiCountA},
                              SIndexedPiece{pVerticesB, pIndicesB, uiFirstB, uiCountB}, sFlags);
}

bool MeshSpheresIntersect(float fScale, const CSkinVertex* pVerticesA, const std::uint32_t* pIndicesA,
                          std::uint32_t uiFirstA, std::uint32_t uiCountA, const CSkinVertex* pVerticesB,
                          const std::uint32_t* pIndicesB, std::uint32_t uiFirstB, std::uint32_t uiCountB,
                          bool /*bUnused*/)
{
    return SpheresIntersect(fScale, SIndexedPiece{pVerticesA, pIndicesA, uiFirstA, uiCountA},
                            SIndexedPiece{pVerticesB, pIndicesB, uiFirstB, uiCountB});
}

bool MeshesIntersect(float fTolerance, float fSphereScale, const SCollisionVertex* pA, std::uint32_t uiCountA,
                     const SCollisionVertex* pB, std::uint32_t uiCountB, const SMeshPairFlags& sFlags)
{
    return Intersect(fTolerance, fSphereScale, SCopiedPiece{pA, uiCountA}, SCopiedPiece{pB, uiCountB},
                     sFlags);
}

bool MeshTrianglesIntersect(float fTolerance, const SCollisionVertex* pA, std::uint32_t uiCountA,
                            const SCollisionVertex* pB, std::uint32_t uiCountB, const SMeshPairFlags& sFlags)
{
    return TrianglesIntersect(fTolerance, SCopiedPiece{pA, uiCountA}, SCopiedPiece{pB, uiCountB}, sFlags);
}

bool MeshSpheresIntersect(float fScale, const SCollisionVertex* pA, std::uint32_t uiCountA,
                          const SCollisionVertex* pB, std::uint32_t uiCountB)
{
    return SpheresIntersect(fScale, SCopiedPiece{pA, uiCountA}, SCopiedPiece{pB, uiCountB});
}
