// The triangle and sphere tests, written once over a piece that hands out its k-th vertex: a skin's
// vertices through an index run, or a copied run. The triangle test is the pass's inner loop: its edge
// and triangle set-up stays outside the innermost loop. Small pieces test every edge against every
// triangle and allocate nothing; a piece of many triangles boxes them first (CBoxedTriangles).

#include "scene/MeshIntersect.h"

#include "geometry/CSkinVertex.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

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

// One edge, set up as a unit ray of its length.
struct SEdge
{
    OrlVec3 m_vecOrigin;
    OrlVec3 m_vecDir;
    float m_fLength;
    OrlVec3 m_vecAnchor;
    // The end point, for the edge's box.
    OrlVec3 m_vecEnd;
};

// Calls fn on every edge of the piece that has a length (a quad adds the edges of its second triangle);
// stops and answers true once fn does.
template <class Piece, class Fn>
inline bool ForEachEdge(const Piece& cPiece, bool bQuads, EAnchor eAnchor, Fn&& fn)
{
    const std::uint32_t uiStride = bQuads ? 4u : 3u;
    // (from, to) corner pairs of a polygon's edges.
    static constexpr std::uint32_t c_aauiEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 2}, {2, 3}, {3, 0}};
    const int nEdges = bQuads ? 6 : 3;
    for (std::uint32_t k = 0; k + uiStride <= cPiece.m_uiCount; k += uiStride)
    {
        for (int e = 0; e < nEdges; ++e)
        {
            const auto& cFrom = cPiece(k + c_aauiEdges[e][0]);
            SEdge sEdge;
            sEdge.m_vecOrigin = cFrom.m_vecPosition;
            sEdge.m_vecEnd = cPiece(k + c_aauiEdges[e][1]).m_vecPosition;
            const OrlVec3 vecDir = sEdge.m_vecEnd - sEdge.m_vecOrigin;
            sEdge.m_fLength = vecDir.Length();
            if (!(sEdge.m_fLength > 0.0f))
            {
                continue;
            }
            sEdge.m_vecDir = vecDir / sEdge.m_fLength;
            sEdge.m_vecAnchor =
                eAnchor == EAnchor::EDGE_START ? cFrom.m_vecAnchor : OrlVec3(0.0f, 0.0f, 0.0f);
            if (fn(sEdge))
            {
                return true;
            }
        }
    }
    return false;
}

// The exact test of one edge and one triangle: a crossing farther than the tolerance from the anchor.
inline bool EdgeHits(const SEdge& sEdge, const STriangle& s, EAnchor eAnchor, float fTolerance2)
{
    float t = 0.0f;
    if (!RayHitsTriangle(sEdge.m_vecOrigin, sEdge.m_vecDir, sEdge.m_fLength, s, t))
    {
        return false;
    }
    const OrlVec3 vecHit = sEdge.m_vecOrigin + sEdge.m_vecDir * t;
    const OrlVec3& vecAnchor = eAnchor == EAnchor::TRIANGLE ? s.m_vecAnchor : sEdge.m_vecAnchor;
    return (vecHit - vecAnchor).LengthSquared() > fTolerance2;
}

// Below this many triangles the edges meet every triangle: the boxes would cost more than they save.
constexpr std::uint32_t c_uiBoxedFrom = 32;
// Triangles a block of the boxed set.
constexpr std::size_t c_uiBlock = 16;
// The unit roundoff of float.
constexpr float c_fRoundoff = 5.9604645e-8f;
// How far the rounding of the exact test can move a hit, a factor of a triangle's condition |e1| |e2| /
// c_fParallel: a first-order bound of its products' rounding (about 21 units) taken threefold (64),
// times 2 sqrt 3 for the box distance it is measured over.
constexpr float c_fRoundingReach = 2.0f * 1.7320508f * 64.0f * c_fRoundoff;

// An axis-aligned box; Meets is false when either is not a number.
struct SBox
{
    OrlVec3 m_vecLow;
    OrlVec3 m_vecHigh;

    bool Meets(const SBox& b) const
    {
        return m_vecLow.x <= b.m_vecHigh.x && b.m_vecLow.x <= m_vecHigh.x && m_vecLow.y <= b.m_vecHigh.y &&
               b.m_vecLow.y <= m_vecHigh.y && m_vecLow.z <= b.m_vecHigh.z && b.m_vecLow.z <= m_vecHigh.z;
    }
    void Grow(const SBox& b)
    {
        for (int i = 0; i < 3; ++i)
        {
            m_vecLow[i] = std::min(m_vecLow[i], b.m_vecLow[i]);
            m_vecHigh[i] = std::max(m_vecHigh[i], b.m_vecHigh[i]);
        }
    }
};

// The box of the points, widened on every side by fPadFactor times its diagonal.
inline SBox PaddedBox(std::initializer_list<OrlVec3> lPoints, float fPadFactor)
{
    SBox b{*lPoints.begin(), *lPoints.begin()};
    for (const OrlVec3& p : lPoints)
    {
        for (int i = 0; i < 3; ++i)
        {
            b.m_vecLow[i] = std::min(b.m_vecLow[i], p[i]);
            b.m_vecHigh[i] = std::max(b.m_vecHigh[i], p[i]);
        }
    }
    // Four roundoffs of the coordinate more, so that the rounding of the sum takes nothing of the pad.
    const float fPad = fPadFactor * (b.m_vecHigh - b.m_vecLow).Length();
    for (int i = 0; i < 3; ++i)
    {
        b.m_vecLow[i] -= fPad + 4.0f * c_fRoundoff * std::fabs(b.m_vecLow[i]);
        b.m_vecHigh[i] += fPad + 4.0f * c_fRoundoff * std::fabs(b.m_vecHigh[i]);
    }
    return b;
}

inline bool Finite(const SBox& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!std::isfinite(b.m_vecLow[i]) || !std::isfinite(b.m_vecHigh[i]))
        {
            return false;
        }
    }
    return true;
}

// The triangles of a piece with a box each, in a tree of boxes over runs of c_uiBlock along a Morton
// curve, so that an edge meets only the triangles whose boxes its own box meets. A box is widened by as far as the exact
// test's rounding can move a hit (see c_fRoundingReach), so that no pair it passes over could answer a
// hit: the answers are the all-pairs answers. A triangle so large against the parallel bound that this
// reach passes its own size, or with a coordinate that is not finite, has no box and meets every edge;
// so does an edge whose box is not finite.
class CBoxedTriangles
{
public:
    template <class Piece>
    CBoxedTriangles(const Piece& cPiece, bool bQuads)
    {
        ForEachTriangle(cPiece, bQuads,
                        [&](const STriangle& s)
                        {
                            const float fReach = c_fRoundingReach *
                                                 (s.m_vecEdge1.Length() * s.m_vecEdge2.Length()) /
                                                 c_fParallel;
                            const OrlVec3 p0 = s.m_vecCorner;
                            const SBox b = PaddedBox({p0, p0 + s.m_vecEdge1, p0 + s.m_vecEdge2},
                                                     fReach + 8.0f * c_fRoundoff);
                            if (fReach <= 1.0f && Finite(b))
                            {
                                m_fReach = std::max(m_fReach, fReach);
                                m_vBoxed.push_back(s);
                                m_vBoxes.push_back(b);
                            }
                            else
                            {
                                m_vUnboxed.push_back(s);
                            }
                            return false;
                        });
        Block();
    }

    // Whether the edge crosses a triangle.
    bool Hit(const SEdge& sEdge, EAnchor eAnchor, float fTolerance2) const
    {
        for (const STriangle& s : m_vUnboxed)
        {
            if (EdgeHits(sEdge, s, eAnchor, fTolerance2))
            {
                return true;
            }
        }
        if (m_vBoxed.empty())
        {
            return false;
        }
        const SBox b = PaddedBox({sEdge.m_vecOrigin, sEdge.m_vecEnd}, m_fReach + 8.0f * c_fRoundoff);
        if (!Finite(b))
        {
            for (const STriangle& s : m_vBoxed)
            {
                if (EdgeHits(sEdge, s, eAnchor, fTolerance2))
                {
                    return true;
                }
            }
            return false;
        }
        const std::size_t uiTop = m_vvLevels.size() - 1;
        for (std::size_t k = 0; k < m_vvLevels[uiTop].size(); ++k)
        {
            if (Visit(b, uiTop, k, sEdge, eAnchor, fTolerance2))
            {
                return true;
            }
        }
        return false;
    }

private:
    // The box k of the level and what lies below it: c_uiBlock boxes of the level below, or at level 0
    // c_uiBlock triangles.
    bool Visit(const SBox& b, std::size_t uiLevel, std::size_t k, const SEdge& sEdge, EAnchor eAnchor,
               float fTolerance2) const
    {
        if (!b.Meets(m_vvLevels[uiLevel][k]))
        {
            return false;
        }
        const std::size_t uiBelow = uiLevel == 0 ? m_vBoxed.size() : m_vvLevels[uiLevel - 1].size();
        const std::size_t uiEnd = std::min(uiBelow, (k + 1) * c_uiBlock);
        for (std::size_t i = k * c_uiBlock; i < uiEnd; ++i)
        {
            if (uiLevel == 0 ? b.Meets(m_vBoxes[i]) && EdgeHits(sEdge, m_vBoxed[i], eAnchor, fTolerance2)
                             : Visit(b, uiLevel - 1, i, sEdge, eAnchor, fTolerance2))
            {
                return true;
            }
        }
        return false;
    }

    // Orders the boxed triangles along a Morton curve through their boxes' centres (ties by their order
    // in the piece), boxes each run of c_uiBlock, and each run of c_uiBlock of those, up to one level of
    // at most c_uiBlock boxes.
    void Block()
    {
        if (m_vBoxed.empty())
        {
            return;
        }
        SBox cAll = m_vBoxes[0];
        for (const SBox& b : m_vBoxes)
        {
            cAll.Grow(b);
        }
        const OrlVec3 vecSize = cAll.m_vecHigh - cAll.m_vecLow;
        std::vector<std::pair<std::uint32_t, std::size_t>> vOrder(m_vBoxed.size());
        for (std::size_t i = 0; i < vOrder.size(); ++i)
        {
            std::uint32_t uiCode = 0;
            for (int nAxis = 0; nAxis < 3; ++nAxis)
            {
                const float fCentre = (m_vBoxes[i].m_vecLow[nAxis] + m_vBoxes[i].m_vecHigh[nAxis]) * 0.5f;
                const float fAt =
                    vecSize[nAxis] > 0.0f ? (fCentre - cAll.m_vecLow[nAxis]) / vecSize[nAxis] : 0.0f;
                const std::uint32_t uiCell =
                    static_cast<std::uint32_t>(std::min(std::max(fAt, 0.0f), 1.0f) * 1023.0f);
                for (int nBit = 0; nBit < 10; ++nBit)
                {
                    uiCode |= ((uiCell >> nBit) & 1u) << (3 * nBit + nAxis);
                }
            }
            vOrder[i] = {uiCode, i};
        }
        std::sort(vOrder.begin(), vOrder.end());
        std::vector<STriangle> vTriangles;
        std::vector<SBox> vBoxes;
        vTriangles.reserve(vOrder.size());
        vBoxes.reserve(vOrder.size());
        for (const auto& e : vOrder)
        {
            vTriangles.push_back(m_vBoxed[e.second]);
            vBoxes.push_back(m_vBoxes[e.second]);
        }
        m_vBoxed.swap(vTriangles);
        m_vBoxes.swap(vBoxes);
        const std::vector<SBox>* pBelow = &m_vBoxes;
        do
        {
            std::vector<SBox> vLevel;
            for (std::size_t k = 0; k < pBelow->size(); k += c_uiBlock)
            {
                SBox b = (*pBelow)[k];
                for (std::size_t i = k; i < std::min(pBelow->size(), k + c_uiBlock); ++i)
                {
                    b.Grow((*pBelow)[i]);
                }
                vLevel.push_back(b);
            }
            m_vvLevels.push_back(std::move(vLevel));
            pBelow = &m_vvLevels.back();
        } while (pBelow->size() > c_uiBlock);
    }

    std::vector<STriangle> m_vBoxed;
    std::vector<SBox> m_vBoxes;
    // Level 0 boxes runs of c_uiBlock triangles, each further level runs of c_uiBlock boxes below it.
    std::vector<std::vector<SBox>> m_vvLevels;
    std::vector<STriangle> m_vUnboxed;
    // The largest reach factor of a boxed triangle, which widens the edges' boxes.
    float m_fReach = 0.0f;
};

// The edges of one piece through the triangles of the other.
template <class EdgePiece, class TriPiece>
bool EdgesCross(float fTolerance, const EdgePiece& cEdges, bool bEdgeQuads, EAnchor eAnchor,
                const TriPiece& cTriangles, bool bTriangleQuads)
{
    // Compared squared; a tolerance that is not above 0 counts every hit but one exactly on the anchor.
    const float fTolerance2 = fTolerance > 0.0f ? fTolerance * fTolerance : 0.0f;
    const std::uint32_t uiTriangles =
        (cTriangles.m_uiCount / (bTriangleQuads ? 4u : 3u)) * (bTriangleQuads ? 2u : 1u);
    if (uiTriangles >= c_uiBoxedFrom)
    {
        const CBoxedTriangles cBoxed(cTriangles, bTriangleQuads);
        return ForEachEdge(cEdges, bEdgeQuads, eAnchor,
                           [&](const SEdge& sEdge) { return cBoxed.Hit(sEdge, eAnchor, fTolerance2); });
    }
    return ForEachEdge(cEdges, bEdgeQuads, eAnchor,
                       [&](const SEdge& sEdge)
                       {
                           return ForEachTriangle(cTriangles, bTriangleQuads,
                                                  [&](const STriangle& s)
                                                  { return EdgeHits(sEdge, s, eAnchor, fTolerance2); });
                       });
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
