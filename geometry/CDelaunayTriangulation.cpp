/*
 * Triangulates a set of 2D points with Delaunator, then culls, refines or realigns the result.
 * Points are scaled on entry by a mapping whose longer side is 1, and masks decide which triangles
 * or vertices survive. The vertex list is the master copy: DoTriangulate rebuilds the triangles
 * from it and fills the convex hull again, so culls must be repeated after a rebuild, which
 * Retriangulate does inside Tessellate. MaintainCenterLine edits the triangle list directly, so
 * its work lasts only until the next rebuild. Set the mapping before adding points, because stored
 * vertices are not rescaled later.
 */
#include "geometry/CDelaunayTriangulation.h"

#include "geometry/SkinParallel.h"
#include "platform/delaunay/Delaunator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace
{
// An edge of the triangulation: the smaller vertex index first, with its squared length.
struct STessEdge
{
    int m_nFirst;
    int m_nSecond;
    float m_fLengthSq;

    // The length takes no part in the order, so a set holds one entry per index pair, however many
    // triangles share that edge.
    bool operator<(const STessEdge& s) const
    {
        return m_nFirst != s.m_nFirst ? m_nFirst < s.m_nFirst : m_nSecond < s.m_nSecond;
    }
};

// Longest first; equal lengths keep their order, so equal input gives equal output.
struct STessEdgeLengthComparator
{
    bool operator()(const STessEdge& a, const STessEdge& b) const { return a.m_fLengthSq > b.m_fLengthSq; }
};

struct OrlIVec2Comparator
{
    bool operator()(const OrlIVec2& a, const OrlIVec2& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

struct OrlVec2Comparator
{
    bool operator()(const OrlVec2& a, const OrlVec2& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

using EdgeSet = std::set<STessEdge>;
using EdgeList = std::vector<STessEdge>;

// Sorting the two indices gives neighbouring triangles the same key for a shared edge, although
// they run along it in opposite directions.
STessEdge MakeEdge(const std::vector<OrlVec2>& vVertices, int a, int b)
{
    if (b < a)
        std::swap(a, b);
    return STessEdge{a, b, (vVertices[size_t(a)] - vVertices[size_t(b)]).LengthSquared()};
}

// Guards the vertex lookups: negative indices are rejected before the casts to an unsigned type.
bool HasValidCorners(const CDelaunayTriangulation::STriangle& s, std::size_t uiVertices)
{
    return s.m_nA >= 0 && s.m_nB >= 0 && s.m_nC >= 0 && std::size_t(s.m_nA) < uiVertices &&
           std::size_t(s.m_nB) < uiVertices && std::size_t(s.m_nC) < uiVertices;
}

// Appends the midpoint of list entry i as a new vertex n; the entry becomes (a, n) and (b, n) is appended.
void SplitEdge(std::vector<OrlVec2>& vVertices, EdgeList& vEdges, std::size_t i)
{
    // A copy is needed, because the entry is overwritten and push_back may move the list. With 12
    // vertices, edge (3, 7) becomes (3, 12) and (7, 12) is appended, each with a quarter of the
    // squared length.
    const STessEdge sEdge = vEdges[i];
    const int n = static_cast<int>(vVertices.size());
    vVertices.push_back((vVertices[size_t(sEdge.m_nFirst)] + vVertices[size_t(sEdge.m_nSecond)]) * 0.5f);
    vEdges[i] = MakeEdge(vVertices, sEdge.m_nFirst, n);
    vEdges.push_back(MakeEdge(vVertices, sEdge.m_nSecond, n));
}

// Cells beyond the end of the mask count as unset. The index is 64-bit so that row times width
// cannot overflow an int on large masks.
bool MaskBit(const CDelaunayTriangulation::Mask& vMask, long long nIndex)
{
    return nIndex >= 0 && static_cast<unsigned long long>(nIndex) < vMask.size() && vMask[size_t(nIndex)];
}

// trunc() of a float, held within [nLow - 1, nHigh + 1] so that the conversion is always defined.
int TruncClamped(float f, int nLow, int nHigh)
{
    // The negated comparison also catches NaN, which would fail a plain "less than" test and reach
    // the undefined conversion below.
    if (!(f > float(nLow - 1)))
        return nLow - 1;
    if (f > float(nHigh + 1))
        return nHigh + 1;
    return static_cast<int>(f);
}

float Cross2(const OrlVec2& a, const OrlVec2& b)
{
    return a.x * b.y - a.y * b.x;
}
} // namespace

struct CDelaunayTriangulation::SCullMasks
{
    // The masks are held by reference, so this bundle must not outlive the arguments of the
    // Tessellate call that fills it.
    const Mask& m_vFirst;
    int m_nFirstWidth, m_nFirstHeight;
    bool m_bFirstMode;
    const Mask& m_vSecond;
    int m_nSecondWidth, m_nSecondHeight;
    bool m_bSecondMode;
};

CDelaunayTriangulation::CDelaunayTriangulation() : m_vecMapping(1.0f, 1.0f)
{
    Reset();
}

void CDelaunayTriangulation::SetMappingSize(const OrlVec2& vecSize)
{
    // A size of 200 by 100 gives the mapping (1, 0.5): distances then have the same scale on both
    // axes, which the Delaunay criterion and the edge lengths depend on.
    const float fLonger = std::max(vecSize.x, vecSize.y);
    if (!(fLonger > 0.0f) || !std::isfinite(fLonger))
        return; // no sound mapping from an empty or negative size: keep the current one
    m_vecMapping = vecSize / fLonger;
}

void CDelaunayTriangulation::Reset()
{
    m_vVertices.clear();
    m_vTriangles.clear();
    m_nInputCount = 0;
}

// Replaces the previous points rather than adding to them, and triangulates at once. The list is
// sized before the parallel loop, so each index writes only its own element.
void CDelaunayTriangulation::AddVertices(const std::vector<OrlVec3>& vPoints)
{
    m_vVertices.resize(vPoints.size());
    const OrlVec2 vecMapping = m_vecMapping;
    dvskin::ParallelFor(
        vPoints.size(), [&](std::size_t i)
        { m_vVertices[i] = OrlVec2(vPoints[i].x * vecMapping.x, vPoints[i].y * vecMapping.y); });
    // Refinement appends behind these points, so the first m_nInputCount entries are the caller's
    // own; RemoveSolidVerts relies on that to spare them.
    m_nInputCount = static_cast<int>(vPoints.size());
    DoTriangulate();
}

// Flattens the vertices to x0, y0, x1, y1 and so on in double precision, the layout Delaunator
// reads. Vertex i keeps index i, so the corner indices it returns can be used on m_vVertices
// directly.
std::vector<double> CDelaunayTriangulation::Coordinates() const
{
    std::vector<double> vCoords(m_vVertices.size() * 2);
    dvskin::ParallelFor(m_vVertices.size(),
                        [&](std::size_t i)
                        {
                            vCoords[2 * i] = m_vVertices[i].x;
                            vCoords[2 * i + 1] = m_vVertices[i].y;
                        });
    return vCoords;
}

void CDelaunayTriangulation::DoTriangulate()
{
    // Fewer than three vertices cannot form a triangle; an older list would point past the vertices.
    m_vTriangles.clear();
    if (m_vVertices.size() < 3)
        return;
    const std::vector<double> vCoords = Coordinates();
    try
    {
        const delaunator::Delaunator cKit(vCoords);
        m_vTriangles.resize(cKit.triangles.size() / 3);
        for (std::size_t t = 0; t < m_vTriangles.size(); ++t)
        {
            m_vTriangles[t] = STriangle();
            m_vTriangles[t].m_nA = static_cast<int>(cKit.triangles[3 * t]);
            m_vTriangles[t].m_nB = static_cast<int>(cKit.triangles[3 * t + 1]);
            m_vTriangles[t].m_nC = static_cast<int>(cKit.triangles[3 * t + 2]);
        }
    }
    catch (...)
    {
        // Delaunator throws when it finds no triangulation, for example when the points all lie on
        // one line. That ends as an empty triangle list with the vertices kept.
        m_vTriangles.clear();
    }
}

// Divides by the mapping to undo the scaling of AddVertices, so added points come back in the
// caller's frame, up to rounding.
void CDelaunayTriangulation::GetVertices(std::vector<OrlVec3>& vOut) const
{
    vOut.resize(m_vVertices.size());
    for (std::size_t i = 0; i < m_vVertices.size(); ++i)
        vOut[i] = OrlVec3(m_vVertices[i].x / m_vecMapping.x, m_vVertices[i].y / m_vecMapping.y, 0.0f);
}

void CDelaunayTriangulation::GetIndices(std::vector<int>& vOut) const
{
    vOut.clear();
    for (const STriangle& s : m_vTriangles)
    {
        if (s.m_nA < 0 || s.m_nB < 0 || s.m_nC < 0)
            continue;
        // B and C are exchanged, so the output winding is the reverse of the stored one.
        vOut.push_back(s.m_nA);
        vOut.push_back(s.m_nC);
        vOut.push_back(s.m_nB);
    }
}

// Triangulates the vertices afresh instead of using m_vTriangles, so earlier culls have no effect:
// the result is the border of the whole point set, without holes or notches cut by a mask.
void CDelaunayTriangulation::GetBorder(std::vector<OrlVec3>& vOut) const
{
    vOut.clear();
    if (m_vVertices.size() < 3)
        return;
    const std::vector<double> vCoords = Coordinates();
    try
    {
        const delaunator::Delaunator cKit(vCoords);
        std::vector<bool> vOnHull(m_vVertices.size(), false);
        for (std::size_t e = 0; e < cKit.halfedges.size(); ++e)
        {
            // A half-edge without a twin belongs to one triangle only and so lies on the hull; its
            // two ends are the corner at e and the next corner of the same triangle.
            if (cKit.halfedges[e] != delaunator::INVALID_INDEX)
                continue;
            vOnHull[cKit.triangles[e]] = true;
            vOnHull[cKit.triangles[delaunator::NextHalfedge(e)]] = true;
        }
        // Points come out in vertex index order, not in order around the hull, and each appears
        // once although two hull edges meet there.
        for (std::size_t i = 0; i < m_vVertices.size(); ++i)
        {
            if (vOnHull[i])
                vOut.emplace_back(m_vVertices[i].x, m_vVertices[i].y, 0.0f);
        }
    }
    catch (...)
    {
        vOut.clear();
    }
}

// With bMode true a triangle is visible only if no unset cell is near it; with bMode false one set
// cell near it is enough. Without a usable mask or valid corners the answer is bMode itself.
bool CDelaunayTriangulation::IsVisible(const STriangle& sTriangle, const Mask& vMask, int nWidth, int nHeight,
                                       bool bMode) const
{
    if (nWidth <= 0 || nHeight <= 0 || !HasValidCorners(sTriangle, m_vVertices.size()))
        return bMode;
    // Vertices span 0 to the mapping size, so dividing by the mapping first makes the full extent
    // cover the whole mask. With mapping y = 0.5 and 100 rows, a vertex at y = 0.25 lands at row
    // coordinate 50.
    const float fScaleX = float(nWidth) / m_vecMapping.x;
    const float fScaleY = float(nHeight) / m_vecMapping.y;
    auto fnCell = [&](int n)
    {
        const OrlVec2& v = m_vVertices[size_t(n)];
        return OrlVec3(v.x * fScaleX, v.y * fScaleY, 0.0f);
    };
    const OrlVec3 u = fnCell(sTriangle.m_nA), v = fnCell(sTriangle.m_nB), w = fnCell(sTriangle.m_nC);

    auto fnRange = [](float fMin, float fMax, int nCount, int& nLow, int& nHigh)
    {
        // Both ends are held within 0 to nCount - 1, so a triangle wholly outside the mask still
        // scans the cells at its edge; fnNear then decides whether they count.
        nLow = std::max(std::min(TruncClamped(fMin, 0, nCount), nCount - 1), 0);
        nHigh = std::max(std::min(TruncClamped(fMax, 0, nCount), nCount - 1), 0);
    };
    int nX0 = 0, nX1 = 0, nY0 = 0, nY1 = 0;
    fnRange(std::min({u.x, v.x, w.x}), std::max({u.x, v.x, w.x}), nWidth, nX0, nX1);
    fnRange(std::min({u.y, v.y, w.y}), std::max({u.y, v.y, w.y}), nHeight, nY0, nY1);

    // With two equal corners the cross products in fnSameSide become zero and each test passes, so
    // without this check a collapsed triangle would seem to contain every cell.
    const bool bDistinct = u != v && v != w && w != u;
    auto fnSameSide = [](const OrlVec3& a, const OrlVec3& b, const OrlVec3& p, const OrlVec3& opposite)
    {
        const OrlVec3 edge = b - a;
        return edge.Cross(p - a).Dot(edge.Cross(opposite - a)) >= 0.0f;
    };
    auto fnNear = [&](int x, int y)
    {
        const OrlVec3 c(float(x) + 0.5f, float(y) + 0.5f, 0.0f);
        // 0.25 is half a cell squared. The distance test lets thin triangles that slip between
        // cell centres still touch the cells they pass.
        if ((ClosestPointOnTriangle(u, v, w, c) - c).LengthSquared() < 0.25f)
            return true;
        return bDistinct && fnSameSide(u, v, c, w) && fnSameSide(v, w, c, u) && fnSameSide(w, u, c, v);
    };

    for (int y = nY0; y <= nY1; ++y)
    {
        for (int x = nX0; x <= nX1; ++x)
        {
            const bool bSet = MaskBit(vMask, static_cast<long long>(y) * nWidth + x);
            // The mask bit is tested first because it is cheap; the geometric test runs only for
            // cells that could settle the answer.
            if (bMode && !bSet && fnNear(x, y))
                return false;
            if (!bMode && bSet && fnNear(x, y))
                return true;
        }
    }
    return bMode;
}

// A mask with a non-positive width or height culls nothing, which lets a caller of Tessellate
// switch off either mask. Surviving triangles keep their order, and vertices are not removed.
void CDelaunayTriangulation::Remove(const Mask& vMask, int nWidth, int nHeight, bool bMode)
{
    if (nWidth <= 0 || nHeight <= 0)
        return;
    m_vTriangles.erase(std::remove_if(m_vTriangles.begin(), m_vTriangles.end(),
                                      [&](const STriangle& s)
                                      { return !IsVisible(s, vMask, nWidth, nHeight, bMode); }),
                       m_vTriangles.end());
}

void CDelaunayTriangulation::RemoveSolidVerts(const Mask& vMask, int nWidth, int nHeight, bool bKeepSet,
                                              bool bKeepInputs)
{
    if (nWidth <= 0 || nHeight <= 0)
        return;
    std::vector<OrlVec2> vKept;
    vKept.reserve(m_vVertices.size());
    for (std::size_t i = 0; i < m_vVertices.size(); ++i)
    {
        const OrlVec2& v = m_vVertices[i];
        // Spared inputs are copied in order ahead of the rest, so they remain the first
        // m_nInputCount vertices.
        if (bKeepInputs && static_cast<long long>(i) < m_nInputCount)
        {
            vKept.push_back(v);
            continue;
        }
        const int nColumn =
            std::max(std::min(TruncClamped(float(nWidth) * v.x * m_vecMapping.x, 0, nWidth), nWidth - 1), 0);
        int nRow = std::min(TruncClamped(float(nHeight) * v.y * m_vecMapping.y, 0, nHeight), nHeight - 1);
        if (nRow <= 0)
            nRow = 0;
        if (MaskBit(vMask, static_cast<long long>(nRow) * nWidth + nColumn) == bKeepSet)
            vKept.push_back(v);
    }
    m_vVertices.swap(vKept);
    // Removing vertices shifts the indices, so the triangles have to be rebuilt. This also brings
    // back triangles that an earlier Remove had culled; the caller must cull again if needed.
    DoTriangulate();
}

// A triangle has to pass both masks to stay, so the order of the two culls does not change the
// result.
void CDelaunayTriangulation::Retriangulate(const SCullMasks& sMasks)
{
    DoTriangulate();
    Remove(sMasks.m_vFirst, sMasks.m_nFirstWidth, sMasks.m_nFirstHeight, sMasks.m_bFirstMode);
    Remove(sMasks.m_vSecond, sMasks.m_nSecondWidth, sMasks.m_nSecondHeight, sMasks.m_bSecondMode);
}

// Adds about nAmount vertices by the chosen method, then halves nRefine border edges. The border
// splits made ahead of the grid and centroid methods come on top of nAmount, and the grid method
// finally replaces the vertices altogether.
void CDelaunayTriangulation::Tessellate(int nAmount, int nRefine, ETessMethod eMethod, const Mask& vMask1,
                                        int nWidth1, int nHeight1, bool bMode1, const Mask& vMask2,
                                        int nWidth2, int nHeight2, bool bMode2)
{
    // A negative count asks for nothing.
    nAmount = std::max(nAmount, 0);
    nRefine = std::max(nRefine, 0);
    // Returning here leaves the triangles as they are, without applying the masks.
    if ((nAmount == 0 && nRefine == 0) || m_vTriangles.empty() || m_vVertices.empty())
        return;
    const SCullMasks sMasks{vMask1, nWidth1, nHeight1, bMode1, vMask2, nWidth2, nHeight2, bMode2};

    // The area before refinement: centroids outside it are not inserted.
    const std::vector<OrlVec2> vInitialVertices = m_vVertices;
    std::vector<STriangle> vInitialTriangles;
    for (const STriangle& s : m_vTriangles)
    {
        if (HasValidCorners(s, m_vVertices.size()))
            vInitialTriangles.push_back(s);
    }

    // Border edges: those of exactly one triangle.
    EdgeList vBorder;
    {
        EdgeSet setEdges;
        for (const STriangle& s : vInitialTriangles)
        {
            for (const auto& [a, b] : {std::make_pair(s.m_nA, s.m_nB), std::make_pair(s.m_nB, s.m_nC),
                                       std::make_pair(s.m_nC, s.m_nA)})
            {
                const STessEdge sEdge = MakeEdge(m_vVertices, a, b);
                // Toggling finds the border: the first triangle inserts an edge and a second one
                // erases it. Two triangles sharing one edge leave their four outer edges.
                const auto it = setEdges.find(sEdge);
                if (it != setEdges.end())
                    setEdges.erase(it);
                else
                    setEdges.insert(sEdge);
            }
        }
        vBorder.assign(setEdges.begin(), setEdges.end());
        vBorder.reserve(vBorder.size() * 2);
    }

    // vBorder lives across calls, so a later call goes on from the halves made earlier. Its
    // indices stay valid because vertices are only appended until the grid phase, which therefore
    // has to run last.
    auto fnSplitLongestBorder = [&](int nTimes)
    {
        for (int i = 0; i < nTimes && !vBorder.empty(); ++i)
        {
            // Sorting again before each split lets fresh halves compete with the other edges.
            // Edges of length 4 and 3 split twice give 2, 2, 1.5 and 1.5, not a quartered first
            // edge.
            std::stable_sort(vBorder.begin(), vBorder.end(), STessEdgeLengthComparator());
            SplitEdge(m_vVertices, vBorder, 0);
        }
        Retriangulate(sMasks);
    };

    auto fnSplitPhase = [&]()
    {
        while (nAmount > 0)
        {
            EdgeSet setEdges;
            for (const STriangle& s : m_vTriangles)
            {
                if (!HasValidCorners(s, m_vVertices.size()))
                    continue;
                setEdges.insert(MakeEdge(m_vVertices, s.m_nA, s.m_nB));
                setEdges.insert(MakeEdge(m_vVertices, s.m_nB, s.m_nC));
                setEdges.insert(MakeEdge(m_vVertices, s.m_nC, s.m_nA));
            }
            if (setEdges.empty())
                break; // nothing left to split: the culls removed every triangle
            EdgeList vEdges(setEdges.begin(), setEdges.end());
            std::stable_sort(vEdges.begin(), vEdges.end(), STessEdgeLengthComparator());
            vEdges.reserve(vEdges.size() * 2);
            // Limits the splits per pass so that new edges are considered after a rebuild: 66
            // edges allow 11 splits, 65 or fewer allow 10.
            const std::size_t uiLimit = vEdges.size() > 65 ? vEdges.size() / 6 : 10;
            // The list grows while it is walked. With 3 edges and a large nAmount, steps 0 to 2
            // split the originals and later steps split the appended halves, up to the limit.
            for (std::size_t i = 0; i < vEdges.size(); ++i)
            {
                SplitEdge(m_vVertices, vEdges, i);
                --nAmount;
                if (nAmount == 0 || i + 1 == uiLimit)
                    break;
            }
            Retriangulate(sMasks);
        }
    };

    auto fnCentroidPhase = [&]()
    {
        // Each pass refreshes the measures of the current triangles, inserts some centroids and
        // triangulates again, until nAmount is used up or no centroid qualifies.
        while (nAmount != 0)
        {
            for (STriangle& s : m_vTriangles)
            {
                if (!HasValidCorners(s, m_vVertices.size()))
                {
                    s.m_fSizeKey = -1.0f;
                    continue;
                }
                const OrlVec2 u = m_vVertices[size_t(s.m_nA)], v = m_vVertices[size_t(s.m_nB)],
                              w = m_vVertices[size_t(s.m_nC)];
                const float fDet = (u.x - v.x) * (v.y - w.y) - (v.x - w.x) * (u.y - v.y);
                // fDet is near zero for corners almost on one line; they have no usable
                // circumcentre, and dividing by fDet would overflow or give huge values.
                if (std::fabs(fDet) < 0.00001f)
                {
                    s.m_fCircumX = s.m_fCircumY = -100.0f;
                    s.m_fCircumRadiusSq = 0.0f;
                }
                else
                {
                    // p and q are the right-hand sides of the perpendicular bisector equations of
                    // u-v and v-w; the two lines after them solve for the crossing point by
                    // Cramer's rule.
                    const float p = (u.LengthSquared() - v.LengthSquared()) / 2.0f;
                    const float q = (v.LengthSquared() - w.LengthSquared()) / 2.0f;
                    s.m_fCircumX = (p * (v.y - w.y) - q * (u.y - v.y)) * (1.0f / fDet);
                    s.m_fCircumY = (q * (u.x - v.x) - p * (v.x - w.x)) * (1.0f / fDet);
                    s.m_fCircumRadiusSq = (OrlVec2(s.m_fCircumX, s.m_fCircumY) - u).LengthSquared();
                }
                s.m_fSizeKey =
                    (u - v).LengthSquared() + (v - w).LengthSquared() + (w - u).LengthSquared() - 1.0f;
                // The sum of the three edge midpoints equals u + v + w, so a third of it is the
                // centroid.
                const OrlVec2 g = ((u + v) / 2.0f + (v + w) / 2.0f + (u + w) / 2.0f) * 0.33333334f;
                s.m_fCentroidX = g.x;
                s.m_fCentroidY = g.y;
            }
            std::stable_sort(m_vTriangles.begin(), m_vTriangles.end());
            if (m_vTriangles.empty())
                break;
            // Inserts at most half as many points as there are triangles, 4 giving 2, before a
            // rebuild; up to 3 triangles give one point.
            std::size_t uiQuota = m_vTriangles.size() > 3 ? m_vTriangles.size() / 2 : 1;
            bool bAdded = false;
            for (const STriangle& s : m_vTriangles)
            {
                const OrlVec2 g(s.m_fCentroidX, s.m_fCentroidY);
                for (const STriangle& sInitial : vInitialTriangles)
                {
                    const OrlVec2 u = vInitialVertices[size_t(sInitial.m_nA)];
                    const OrlVec2 v = vInitialVertices[size_t(sInitial.m_nB)];
                    const OrlVec2 w = vInitialVertices[size_t(sInitial.m_nC)];
                    const bool b1 = (g.x - w.x) * (v.y - w.y) - (v.x - w.x) * (g.y - w.y) < 0.0f;
                    const bool b2 = (g.x - v.x) * (u.y - v.y) - (u.x - v.x) * (g.y - v.y) < 0.0f;
                    const bool b3 = (g.x - u.x) * (w.y - u.y) - (w.x - u.x) * (g.y - u.y) < 0.0f;
                    // Equal signs against the three edges put the centroid inside for either
                    // winding. The initial triangles were already culled, so centroids in holes or
                    // outside the outline are refused.
                    if (b1 == b2 && b2 == b3)
                    {
                        m_vVertices.push_back(g);
                        --uiQuota;
                        --nAmount;
                        bAdded = true;
                        // Stops at the first containing triangle, so a centroid is inserted only
                        // once.
                        break;
                    }
                }
                if (nAmount == 0 || uiQuota == 0)
                    break;
            }
            if (!bAdded)
                break; // no centroid lies in the original area: another pass would find none either
            Retriangulate(sMasks);
        }
    };

    auto fnGridPhase = [&]()
    {
        double dLength = 0.0;
        std::size_t uiCount = 0;
        for (const STriangle& s : m_vTriangles)
        {
            if (!HasValidCorners(s, m_vVertices.size()))
                continue;
            const OrlVec2 u = m_vVertices[size_t(s.m_nA)], v = m_vVertices[size_t(s.m_nB)],
                          w = m_vVertices[size_t(s.m_nC)];
            dLength += (u - v).Length() + (v - w).Length() + (w - u).Length();
            ++uiCount;
        }
        // No triangles or no extent: there is no cell size, and the vertices stay where they are.
        const float fMean = uiCount ? static_cast<float>(dLength / double(uiCount) / 3.0) : 0.0f;
        if (!(fMean > 0.0f) || !std::isfinite(fMean))
            return;
        // Rounding the count up makes a whole number of columns fit the mapping width with cells
        // no wider than the mean edge. For width 1 and mean 0.3, ceil(3.33) is 4 and the cell is
        // 0.25.
        const float fCell = m_vecMapping.x / std::ceil(m_vecMapping.x / fMean);
        std::set<OrlIVec2, OrlIVec2Comparator> setCells;
        for (const OrlVec2& v : m_vVertices)
        {
            float fColumn = v.x / fCell;
            if (fColumn < 0.0f)
                fColumn -= 1.0f;
            setCells.insert(OrlIVec2(TruncClamped(fColumn, -(1 << 24), 1 << 24),
                                     TruncClamped(v.y / fCell, -(1 << 24), 1 << 24)));
        }
        // Neighbouring cells share corners; the set merges those with equal coordinates and also
        // fixes the order of the new vertices, by x and then y.
        std::set<OrlVec2, OrlVec2Comparator> setCorners;
        for (const OrlIVec2& c : setCells)
        {
            const OrlVec2 vecBase(float(c.x) * fCell, float(c.y) * fCell);
            setCorners.insert(vecBase);
            setCorners.insert(vecBase + OrlVec2::kUnitX * fCell);
            setCorners.insert(vecBase + OrlVec2::kUnitY * fCell);
            setCorners.insert(vecBase + OrlVec2::kOne * fCell);
        }
        // Corners of cells at the rim can lie outside the mapped area; they are pulled back onto
        // its edge.
        auto fnClamp = [](float f, float fSize)
        {
            const float fRatio = f / fSize;
            if (fRatio >= 1.0f)
                return fSize;
            if (fRatio <= 0.0f)
                return 0.0f;
            return fSize * fRatio;
        };
        m_vVertices.clear();
        for (const OrlVec2& v : setCorners)
            m_vVertices.emplace_back(fnClamp(v.x, m_vecMapping.x), fnClamp(v.y, m_vecMapping.y));
        Retriangulate(sMasks);
    };

    if (eMethod == TESS_SPLIT)
    {
        fnSplitPhase();
        if (nRefine > 0)
            fnSplitLongestBorder(nRefine);
        return;
    }

    // The border gets roughly the square root of the interior count: nAmount 8 gives 3 and so 2
    // splits, while 2 gives 1 and no split, only a rebuild with the culls.
    const auto nBorderSplits = static_cast<int>(std::trunc(std::sqrt(double(nAmount) + 1.0)));
    if (nBorderSplits > 1)
        fnSplitLongestBorder(nBorderSplits - 1);
    else
        Retriangulate(sMasks);

    if (eMethod == TESS_GRID)
    {
        fnSplitPhase();
        if (nRefine > 0)
            fnSplitLongestBorder(nRefine);
        fnGridPhase();
        return;
    }
    fnCentroidPhase();
    if (nRefine > 0)
        fnSplitLongestBorder(nRefine);
}

// Flips interior edges that cross the line through vecPoint along vecDirection, so that edges run
// along it instead. No vertex is added or moved.
void CDelaunayTriangulation::MaintainCenterLine(const OrlVec2& vecPoint, const OrlVec2& vecDirection)
{
    const OrlVec2 o(vecPoint.x * m_vecMapping.x, vecPoint.y * m_vecMapping.y);
    OrlVec2 d(vecDirection.x * m_vecMapping.x, vecDirection.y * m_vecMapping.y);
    // A zero direction stays zero; the side values are then zero too, no edge counts as crossing
    // and nothing is flipped.
    if (d.Length() != 0.0f)
        d /= d.Length();
    auto fnPosition = [&](int n) { return m_vVertices[size_t(n)]; };
    auto fnSide = [&](int n)
    {
        const OrlVec2 p = fnPosition(n);
        return (p.x - o.x) * d.y - (p.y - o.y) * d.x;
    };
    // A vertex exactly on the line has side 0 and is opposite to nothing, so edges ending on the
    // line are left alone.
    auto fnOpposite = [](float a, float b) { return (a > 0.0f && b < 0.0f) || (a < 0.0f && b > 0.0f); };
    auto fnUnit = [](OrlVec2 v)
    {
        const float fLength = v.Length();
        return fLength != 0.0f ? v / fLength : v;
    };
    auto fnArea2 = [&](int x, int y, int z)
    { return std::fabs(Cross2(fnPosition(y) - fnPosition(x), fnPosition(x) - fnPosition(z))); };
    auto fnThird = [](const STriangle& s, int l, int m)
    {
        for (const int n : {s.m_nA, s.m_nB, s.m_nC})
        {
            if (n != l && n != m)
                return n;
        }
        return s.m_nA;
    };

    // An edge flipped once is never considered again. Index pairs are finite in number, so the
    // loop must end even if later flips bring an old edge back.
    std::set<OrlIVec2, OrlIVec2Comparator> setFlipped;
    bool bFlipped = true;
    while (bFlipped)
    {
        bFlipped = false;
        std::map<OrlIVec2, int, OrlIVec2Comparator> mapSeen;
        std::map<OrlIVec2, std::pair<int, int>, OrlIVec2Comparator> mapInterior;
        for (std::size_t i = 0; i < m_vTriangles.size(); ++i)
        {
            const STriangle& s = m_vTriangles[i];
            if (!HasValidCorners(s, m_vVertices.size()))
                continue;
            for (const auto& [a, b] : {std::make_pair(s.m_nA, s.m_nB), std::make_pair(s.m_nB, s.m_nC),
                                       std::make_pair(s.m_nC, s.m_nA)})
            {
                const OrlIVec2 key(std::min(a, b), std::max(a, b));
                if (setFlipped.count(key))
                    continue;
                const auto it = mapSeen.find(key);
                if (it == mapSeen.end())
                    mapSeen.emplace(key, int(i));
                else
                    mapInterior[key] = std::make_pair(it->second, int(i));
            }
        }
        for (const auto& [key, pairTriangles] : mapInterior)
        {
            const int l = key.x, m = key.y;
            if (!fnOpposite(fnSide(l), fnSide(m)))
                continue;
            STriangle& sFirst = m_vTriangles[size_t(pairTriangles.first)];
            STriangle& sSecond = m_vTriangles[size_t(pairTriangles.second)];
            // p and q are the corners facing the shared edge l-m; the flip replaces l-m by p-q.
            const int p = fnThird(sFirst, l, m), q = fnThird(sSecond, l, m);
            const OrlVec2 e = fnUnit(fnPosition(l) - fnPosition(m));
            const OrlVec2 f = fnUnit(fnPosition(p) - fnPosition(q));
            // The values compare direction with the line: 1 is parallel, 0 perpendicular. If p-q
            // does not cross the line, FLT_MAX makes it win. Otherwise it must be better aligned:
            // an l-m at 60 degrees (0.5) yields to a p-q at 30 degrees (0.87).
            const float fNewAlignment = fnOpposite(fnSide(p), fnSide(q)) ? std::fabs(f.Dot(d)) : FLT_MAX;
            const float fAreas = fnArea2(sFirst.m_nA, sFirst.m_nB, sFirst.m_nC) +
                                 fnArea2(sSecond.m_nA, sSecond.m_nB, sSecond.m_nC);
            // The areas match only if the quadrilateral is convex. With l (0, 0), m (4, 0), p (5,
            // 1) and q (5, -1) the doubled areas are 8 before and 12 after, so the flip is
            // refused: the new triangles would overlap.
            const bool bConvex = std::fabs(fAreas - (fnArea2(p, q, l) + fnArea2(p, q, m))) < 0.00001f;
            if (!(std::fabs(e.Dot(d)) < fNewAlignment) || !bConvex)
                continue;
            const OrlVec2 vp = fnPosition(p), vq = fnPosition(q);
            auto fnTriangle = [&](int r)
            {
                const OrlVec2 vr = fnPosition(r);
                // Gives both new triangles the same winding. For p (0, 0), q (1, 0) and r (0, 1)
                // the value is -1, so the order becomes p, r, q.
                const bool bSwap = (vq.x - vp.x) * (vp.y - vr.y) - (vq.y - vp.y) * (vp.x - vr.x) < 0.0f;
                STriangle s;
                s.m_nA = p;
                s.m_nB = bSwap ? r : q;
                s.m_nC = bSwap ? q : r;
                return s;
            };
            sFirst = fnTriangle(l);
            sSecond = fnTriangle(m);
            setFlipped.insert(key);
            bFlipped = true;
            // The flip makes the triangle pairs in mapInterior out of date, so the maps are
            // rebuilt before the next flip.
            break;
        }
    }
}
