#include "generators/kind/GridCell.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/VectorAngles.h"
#include "generators/stitch/CStitchNode.h"
#include "generators/stitch/CStitchNodeCaster.h"

#include "framework/CRandom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

// The cut loops: the ordered closed loop through the cut of a skin, the weld tolerance of a set of points,
// arc lengths along a loop, and the stitch's ray queries.

namespace
{
// A cell of a grid of points: cells of the grid's width, or, for width 0, the exact position itself.
using dvkind::SGridCell;
using dvkind::SGridCellHash;

using dvkind::DegreesBetween;
using dvkind::NormalizedCopy;

// Points filed by cell, so that the points within a distance of a query are found among the query's
// own and neighbouring cells. Entries are numbers the caller gives; each cell lists its entries newest
// first. The cells live in one open-addressed table, so that filing allocates nothing per cell.
class CPointGrid
{
public:
    CPointGrid(float fWidth, std::size_t uiExpected) : m_fWidth(fWidth)
    {
        std::size_t uiSlots = 16;
        while (uiSlots < 2 * uiExpected + 2)
        {
            uiSlots *= 2;
        }
        m_vSlots.assign(uiSlots, SSlot());
        m_vNodes.reserve(uiExpected);
    }

    void Insert(const OrlVec3& vecPoint, unsigned int uiEntry)
    {
        if (2 * (m_uiUsed + 1) > m_vSlots.size())
        {
            Grow();
        }
        SSlot& sSlot = Find(CellOf(vecPoint));
        if (sSlot.m_uiHead == c_uiNone)
        {
            ++m_uiUsed;
        }
        m_vNodes.push_back(SNode{uiEntry, sSlot.m_uiHead});
        sSlot.m_uiHead = static_cast<unsigned int>(m_vNodes.size() - 1);
    }

    // fVisit(entry) for every entry whose cell lies within one cell of the point's (the point's own only
    // for width 0); stops when fVisit answers false.
    template <class Visit>
    void VisitNear(const OrlVec3& vecPoint, Visit&& fVisit) const
    {
        const SGridCell sCentre = CellOf(vecPoint);
        const int nReach = m_fWidth > 0.0f ? 1 : 0;
        SGridCell sCell{};
        for (int dx = -nReach; dx <= nReach; ++dx)
        {
            for (int dy = -nReach; dy <= nReach; ++dy)
            {
                for (int dz = -nReach; dz <= nReach; ++dz)
                {
                    sCell.m_aiAxis[0] = sCentre.m_aiAxis[0] + dx;
                    sCell.m_aiAxis[1] = sCentre.m_aiAxis[1] + dy;
                    sCell.m_aiAxis[2] = sCentre.m_aiAxis[2] + dz;
                    for (unsigned int uiNode = Head(sCell); uiNode != c_uiNone;
                         uiNode = m_vNodes[uiNode].m_uiNext)
                    {
                        if (!fVisit(m_vNodes[uiNode].m_uiEntry))
                        {
                            return;
                        }
                    }
                }
            }
        }
    }

private:
    static constexpr unsigned int c_uiNone = 0xFFFFFFFFu;
    struct SNode
    {
        unsigned int m_uiEntry;
        unsigned int m_uiNext;
    };
    struct SSlot
    {
        SGridCell m_sCell{};
        unsigned int m_uiHead = c_uiNone;
    };

    // The slot of the cell, or the empty slot where it would go.
    SSlot& Find(const SGridCell& sCell)
    {
        const std::size_t uiMask = m_vSlots.size() - 1;
        for (std::size_t i = SGridCellHash()(sCell) & uiMask;; i = (i + 1) & uiMask)
        {
            SSlot& sSlot = m_vSlots[i];
            if (sSlot.m_uiHead == c_uiNone || sSlot.m_sCell == sCell)
            {
                sSlot.m_sCell = sCell;
                return sSlot;
            }
        }
    }

    // The first node of the cell; none for an empty cell.
    unsigned int Head(const SGridCell& sCell) const
    {
        const std::size_t uiMask = m_vSlots.size() - 1;
        for (std::size_t i = SGridCellHash()(sCell) & uiMask;; i = (i + 1) & uiMask)
        {
            const SSlot& sSlot = m_vSlots[i];
            if (sSlot.m_uiHead == c_uiNone || sSlot.m_sCell == sCell)
            {
                return sSlot.m_uiHead;
            }
        }
    }

    void Grow()
    {
        std::vector<SSlot> vOld(m_vSlots.size() * 2, SSlot());
        vOld.swap(m_vSlots);
        for (const SSlot& sSlot : vOld)
        {
            if (sSlot.m_uiHead != c_uiNone)
            {
                Find(sSlot.m_sCell) = sSlot;
            }
        }
    }

    SGridCell CellOf(const OrlVec3& vecPoint) const
    {
        const float afAxis[3] = {vecPoint.x, vecPoint.y, vecPoint.z};
        SGridCell sCell{};
        for (int k = 0; k < 3; ++k)
        {
            if (m_fWidth > 0.0f)
            {
                const double dLimit = 1e15;
                const double dScaled = static_cast<double>(afAxis[k]) / static_cast<double>(m_fWidth);
                sCell.m_aiAxis[k] =
                    dScaled == dScaled
                        ? static_cast<std::int64_t>(std::floor(std::max(-dLimit, std::min(dLimit, dScaled))))
                        : 0;
            }
            else
            {
                // Exact positions: -0 and 0 file together.
                const float fValue = afAxis[k] + 0.0f;
                std::uint32_t uiBits = 0;
                std::memcpy(&uiBits, &fValue, sizeof(uiBits));
                sCell.m_aiAxis[k] = static_cast<std::int64_t>(uiBits);
            }
        }
        return sCell;
    }

    float m_fWidth;
    std::vector<SSlot> m_vSlots;
    std::size_t m_uiUsed = 0;
    std::vector<SNode> m_vNodes;
};

// Two positions coincide within t: a strict box test, or equality for t = 0.
bool Coincide(const OrlVec3& a, const OrlVec3& b, float t)
{
    if (t == 0.0f)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t && std::fabs(a.z - b.z) < t;
}

// Two positions are the same edge end within t (the edge order's dead band, which includes t itself).
bool SameEnd(const OrlVec3& a, const OrlVec3& b, float t)
{
    return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t && std::fabs(a.z - b.z) <= t;
}

bool OnCut(const CSkinVertex& cVertex)
{
    return cVertex.m_fLodValue < -1.5f;
}

// The exact order of edges: the six position components in turn, then the indices.
bool EdgeBefore(const CStitchNode::SStitchEdge& a, const CStitchNode::SStitchEdge& b)
{
    const float afA[6] = {a.m_vPositionA.x, a.m_vPositionA.y, a.m_vPositionA.z,
                          a.m_vPositionB.x, a.m_vPositionB.y, a.m_vPositionB.z};
    const float afB[6] = {b.m_vPositionA.x, b.m_vPositionA.y, b.m_vPositionA.z,
                          b.m_vPositionB.x, b.m_vPositionB.y, b.m_vPositionB.z};
    for (int k = 0; k < 6; ++k)
    {
        if (afA[k] != afB[k])
        {
            return afA[k] < afB[k];
        }
    }
    if (a.m_uiIndexA != b.m_uiIndexA)
    {
        return a.m_uiIndexA < b.m_uiIndexA;
    }
    return a.m_uiIndexB < b.m_uiIndexB;
}
} // namespace

// --- The loop search ---------------------------------------------------------------------------------

bool CStitchNode::ComputeLoop(const std::vector<OrlVec3>& vPoints, const CSkin& cSkin,
                              std::vector<CSkinVertex>& vLoop, const OrlPlane& /*cPlane*/)
{
    if (!m_bValidPosition)
    {
        return false;
    }
    vLoop.clear();
    const unsigned int uiVertices = cSkin.GetNumVertices();
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const unsigned int* pIndices = cSkin.GetIndices();
    // The triangles that can carry the cut: inside the vertex list, not removed.
    std::vector<unsigned int> vTriangles;
    for (unsigned int t = 0; t + 3 <= cSkin.GetNumIndices(); t += 3)
    {
        const unsigned int a = pIndices[t], b = pIndices[t + 1], c = pIndices[t + 2];
        if (a < uiVertices && b < uiVertices && c < uiVertices && !(a == b && b == c))
        {
            vTriangles.push_back(t);
        }
    }
    float fLongest = 0.0f;
    for (unsigned int t : vTriangles)
    {
        const unsigned int auiCorner[3] = {pIndices[t], pIndices[t + 1], pIndices[t + 2]};
        const int anPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        for (const int* pPair : anPairs)
        {
            const CSkinVertex& cA = pVertices[auiCorner[pPair[0]]];
            const CSkinVertex& cB = pVertices[auiCorner[pPair[1]]];
            if (OnCut(cA) && OnCut(cB))
            {
                const float fLength = (cA.m_vecPosition - cB.m_vecPosition).Length();
                if (fLength > fLongest)
                {
                    fLongest = fLength;
                }
            }
        }
    }
    const float fBase = cSkin.GetNumIndices() > 0 ? 0.01f * fLongest : 0.0f;

    OrlVec3 vecCentre = m_vAnchorPoint;
    OrlVec3 vecReference = m_matAnchorFrame.Column(0);
    if (!m_vAnchorSpine.empty())
    {
        vecCentre = m_vAnchorSpine.front().m_vPosition;
        vecReference = m_vAnchorSpine.front().m_mFrame.Column(0);
    }
    vecReference.Normalize();
    // The edge the debug drawing shows, by its place in the edge order; a value past any count shows none.
    const float fDebugEdge = RecordFloat(REC_SETTINGS_LOOP_TOLERANCE_SCALE);
    const int nDebugEdge =
        fDebugEdge >= 0.0f && fDebugEdge < 2147483520.0f ? static_cast<int>(fDebugEdge) : -1;

    for (float fFactor : {1.0f, 0.5f, 0.1f, 0.01f, 1.25f, 2.0f})
    {
        const float t = fBase * fFactor;
        vLoop.clear();
        CPointGrid cCutPoints(t, vPoints.size());
        for (unsigned int i = 0; i < vPoints.size(); ++i)
        {
            cCutPoints.Insert(vPoints[i], i);
        }
        const auto OnLine = [&](const OrlVec3& vecPosition)
        {
            bool bFound = false;
            cCutPoints.VisitNear(vecPosition,
                                 [&](unsigned int i)
                                 {
                                     bFound = Coincide(vecPosition, vPoints[i], t);
                                     return !bFound;
                                 });
            return bFound;
        };

        // The edges, each once: a second copy within the tolerance (same orientation) is not kept.
        std::vector<SStitchEdge> vEdges;
        CPointGrid cFirstEnds(t, vTriangles.size());
        // Per vertex: 0 not yet matched, 1 on the line, 2 not.
        std::vector<unsigned char> vOnLine(uiVertices, 0);
        for (unsigned int tri : vTriangles)
        {
            const unsigned int auiCorner[3] = {pIndices[tri], pIndices[tri + 1], pIndices[tri + 2]};
            // Only a vertex on the cut can end an edge; each is matched with the cut points once.
            bool abOnLine[3];
            for (int k = 0; k < 3; ++k)
            {
                const unsigned int uiVertex = auiCorner[k];
                if (!OnCut(pVertices[uiVertex]))
                {
                    abOnLine[k] = false;
                    continue;
                }
                if (vOnLine[uiVertex] == 0)
                {
                    vOnLine[uiVertex] = OnLine(pVertices[uiVertex].m_vecPosition) ? 1 : 2;
                }
                abOnLine[k] = vOnLine[uiVertex] == 1;
            }
            const int anPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
            for (const int* pPair : anPairs)
            {
                const unsigned int uiA = auiCorner[pPair[0]];
                const unsigned int uiB = auiCorner[pPair[1]];
                const CSkinVertex& cA = pVertices[uiA];
                const CSkinVertex& cB = pVertices[uiB];
                if (!abOnLine[pPair[0]] || !abOnLine[pPair[1]] || !OnCut(cA) || !OnCut(cB))
                {
                    continue;
                }
                bool bKnown = false;
                cFirstEnds.VisitNear(
                    cA.m_vecPosition,
                    [&](unsigned int e)
                    {
                        const SStitchEdge& sOld = vEdges[e];
                        bKnown = SameEnd(sOld.m_vPositionA, cA.m_vecPosition, sOld.m_fTolerance) &&
                                 SameEnd(sOld.m_vPositionB, cB.m_vecPosition, sOld.m_fTolerance);
                        return !bKnown;
                    });
                if (bKnown)
                {
                    continue;
                }
                SStitchEdge sEdge;
                sEdge.m_vPositionA = cA.m_vecPosition;
                sEdge.m_vPositionB = cB.m_vecPosition;
                sEdge.m_cVertexA = cA;
                sEdge.m_cVertexB = cB;
                sEdge.m_fTolerance = t;
                sEdge.m_uiIndexA = uiA;
                sEdge.m_uiIndexB = uiB;
                cFirstEnds.Insert(cA.m_vecPosition, static_cast<unsigned int>(vEdges.size()));
                vEdges.push_back(sEdge);
            }
        }
        if (vEdges.size() <= 2)
        {
            m_bValidPosition = false;
            continue;
        }
        {
            // Sorted through their numbers: the records are large.
            std::vector<unsigned int> vOrder(vEdges.size());
            for (unsigned int e = 0; e < vOrder.size(); ++e)
            {
                vOrder[e] = e;
            }
            std::sort(vOrder.begin(), vOrder.end(),
                      [&](unsigned int a, unsigned int b) { return EdgeBefore(vEdges[a], vEdges[b]); });
            std::vector<SStitchEdge> vSorted;
            vSorted.reserve(vEdges.size());
            for (unsigned int e : vOrder)
            {
                vSorted.push_back(std::move(vEdges[e]));
            }
            vEdges.swap(vSorted);
        }

        if (nDebugEdge >= 0 && static_cast<std::size_t>(nDebugEdge) < vEdges.size())
        {
            const SStitchEdge& sEdge = vEdges[static_cast<std::size_t>(nDebugEdge)];
            m_cDrawHelp.AddSegment(sEdge.m_vPositionA, sEdge.m_vPositionB, OrlVec4(1.0f, 0.0f, 1.0f, 1.0f));
        }

        // The start: the end nearest by angle to the reference direction, the earliest edge and its A end
        // winning ties.
        float fBest = 360.0f;
        std::size_t uiStart = 0;
        bool bForward = true;
        for (std::size_t e = 0; e < vEdges.size(); ++e)
        {
            // The A end first, then the B end.
            for (const bool bEndA : {true, false})
            {
                const OrlVec3& vecEnd = bEndA ? vEdges[e].m_vPositionA : vEdges[e].m_vPositionB;
                const float fAngle = DegreesBetween(vecReference, NormalizedCopy(vecEnd - vecCentre));
                if (fAngle < fBest)
                {
                    fBest = fAngle;
                    uiStart = e;
                    bForward = bEndA;
                }
            }
        }
        const OrlVec3 vecStart = bForward ? vEdges[uiStart].m_vPositionA : vEdges[uiStart].m_vPositionB;

        // The walk, finding the next edge (the earliest in order that touches the current end) through a
        // grid of both ends.
        CPointGrid cEnds(t, 2 * vEdges.size());
        for (unsigned int e = 0; e < vEdges.size(); ++e)
        {
            cEnds.Insert(vEdges[e].m_vPositionA, e);
            cEnds.Insert(vEdges[e].m_vPositionB, e);
        }
        std::vector<bool> vRemoved(vEdges.size(), false);
        std::size_t uiCurrent = uiStart;
        OrlVec3 vecEnd = vecStart;
        bool bClosed = false;
        for (;;)
        {
            const SStitchEdge& sEdge = vEdges[uiCurrent];
            if (bForward)
            {
                vLoop.push_back(sEdge.m_cVertexA);
                vLoop.push_back(sEdge.m_cVertexB);
                if (Coincide(sEdge.m_vPositionA, vecEnd, t))
                {
                    vecEnd = sEdge.m_vPositionB;
                }
            }
            else
            {
                vLoop.push_back(sEdge.m_cVertexB);
                vLoop.push_back(sEdge.m_cVertexA);
                if (Coincide(sEdge.m_vPositionB, vecEnd, t))
                {
                    vecEnd = sEdge.m_vPositionA;
                }
            }
            if (Coincide(vecEnd, vecStart, t))
            {
                bClosed = true;
                break;
            }
            vRemoved[uiCurrent] = true;
            std::size_t uiNext = vEdges.size();
            cEnds.VisitNear(vecEnd,
                            [&](unsigned int e)
                            {
                                if (!vRemoved[e] && e < uiNext &&
                                    (Coincide(vEdges[e].m_vPositionA, vecEnd, t) ||
                                     Coincide(vEdges[e].m_vPositionB, vecEnd, t)))
                                {
                                    uiNext = e;
                                }
                                return true;
                            });
            if (uiNext == vEdges.size())
            {
                break;
            }
            uiCurrent = uiNext;
        }
        if (!bClosed)
        {
            continue;
        }

        m_fLoopTolerance = t;
        // An entry that coincides with the next goes, the last two entries staying (the last repeats the
        // start); one pass, as removing an entry leaves the next one's neighbour as it was.
        const std::size_t uiEntries = vLoop.size();
        std::size_t uiKept = 0;
        for (std::size_t i = 0; i < uiEntries; ++i)
        {
            if (i + 2 < uiEntries && Coincide(vLoop[i].m_vecPosition, vLoop[i + 1].m_vecPosition, t))
            {
                continue;
            }
            if (uiKept != i)
            {
                vLoop[uiKept] = vLoop[i];
            }
            ++uiKept;
        }
        vLoop.resize(uiKept);
        if (vLoop.size() > 1)
        {
            const OrlVec3 vecAxis = NormalizedCopy(m_matStartOrientation.Column(2));
            const OrlVec3 vecFirst = NormalizedCopy(vLoop[0].m_vecPosition - vecCentre);
            const OrlVec3 vecSecond = NormalizedCopy(vLoop[1].m_vecPosition - vecCentre);
            if (vecAxis.Dot(NormalizedCopy(vecFirst.Cross(vecSecond))) < 0.0f)
            {
                std::reverse(vLoop.begin(), vLoop.end());
            }
        }
        return true;
    }
    // No attempt closed: the last attempt's partial walk is no loop.
    vLoop.clear();
    return false;
}

// --- Tolerances and arc lengths ----------------------------------------------------------------------

namespace
{
// Pairs of points nearer than this are the same point to the weld tolerance.
constexpr float c_fApart = 0.00001f;

// Meets a pair: fBest falls to its distance when that lies above the limit and below fBest. A square
// above the rounded square of fBest has a root no smaller than fBest (the root of a float's rounded
// square is the float), so most pairs need no root.
bool MeetSquared(float fSquared, float& fBest)
{
    if (fSquared > fBest * fBest)
    {
        return false;
    }
    const float fDistance = std::sqrt(fSquared);
    if (fDistance > c_fApart && fDistance < fBest)
    {
        fBest = fDistance;
        return true;
    }
    return false;
}

bool Meet(const OrlVec3& a, const OrlVec3& b, float& fBest)
{
    return MeetSquared((a - b).LengthSquared(), fBest);
}

// A square that the limit's pairs (whose float distance is at most the limit) never pass: four times the
// limit's square, a margin far wider than the rounding of the square or of its root.
constexpr float c_fNearSquared = 4.0f * c_fApart * c_fApart;

// A cell a little wider than the distance d, so that neither the float distance nor the cell's rounding
// at large coordinates (up to dLargest) can move a partner nearer than d two cells away.
float CellWidth(float d, double dLargest)
{
    return static_cast<float>(static_cast<double>(d) * 1.001 + dLargest * 1.0e-15);
}

// The least distance above the limit between two of the points, in fBest (which holds an upper bound on
// entry, or FLT_MAX), by a grid whose cells are as wide as the best distance so far: a nearer partner of
// a point lies in its own or a neighbouring cell. Each nearer pair refiles the points seen so far in a
// finer grid; in a shuffled order that refiling costs linear time on the whole (a point closes a new best
// pair with falling chance), and the fixed seed keeps the work the same from run to run. False when no
// pair is apart.
bool ClosestByRefinedGrid(std::vector<OrlVec3> vPoints, double dLargest, float& fBest)
{
    std::mt19937 cOrder(0x51C7u);
    std::shuffle(vPoints.begin(), vPoints.end(), cOrder);
    bool bFound = fBest < FLT_MAX;
    std::vector<unsigned int> vSeen;
    vSeen.reserve(vPoints.size());
    std::unique_ptr<CPointGrid> pGrid;
    if (bFound)
    {
        pGrid = std::make_unique<CPointGrid>(CellWidth(fBest, dLargest), vPoints.size());
    }
    for (std::size_t i = 0; i < vPoints.size(); ++i)
    {
        const OrlVec3& vecPoint = vPoints[i];
        bool bCopy = false;
        bool bCloser = false;
        const auto fnMeet = [&](unsigned int j)
        {
            const OrlVec3& vecOther = vPoints[j];
            bCopy =
                bCopy || (vecOther.x == vecPoint.x && vecOther.y == vecPoint.y && vecOther.z == vecPoint.z);
            if (Meet(vecPoint, vecOther, fBest))
            {
                bFound = true;
                bCloser = true;
            }
            return true;
        };
        if (pGrid == nullptr)
        {
            // No pair apart yet: the points seen all lie within the limit of each other.
            std::for_each(vSeen.begin(), vSeen.end(), fnMeet);
        }
        else
        {
            pGrid->VisitNear(vecPoint, fnMeet);
        }
        // A repeated point adds no distance of its own.
        if (bCopy)
        {
            continue;
        }
        vSeen.push_back(static_cast<unsigned int>(i));
        if (bCloser)
        {
            pGrid = std::make_unique<CPointGrid>(CellWidth(fBest, dLargest), vSeen.size());
            for (unsigned int j : vSeen)
            {
                pGrid->Insert(vPoints[j], j);
            }
        }
        else if (pGrid != nullptr)
        {
            pGrid->Insert(vecPoint, static_cast<unsigned int>(i));
        }
    }
    return bFound;
}

// The least distance above the limit between two of the points, in fBest (an upper bound on entry, the
// distance of one of their pairs), by one grid whose cells are as wide as that bound: the points are
// filed by cell in the cells' order, and each cell meets itself and the thirteen neighbours after it in
// that order, which lie in five runs of cells that move forward with it. False (fBest then still the
// distance of a pair) when the points span more cells than a key holds or the cells hold so many points
// that the meetings would pass uiBudget. Every pair nearer than the cells are wide is met, so that with
// bTell, bFirstNear tells whether two of the first uiFirst points lie within the limit of each other (or
// a little beyond it); without, the meetings test nothing more.
template <bool bTell>
bool ClosestBySortedGrid(const std::vector<OrlVec3>& vPoints, double dLargest, float& fBest,
                         std::size_t uiBudget, std::size_t uiFirst, bool& bFirstNear)
{
    bFirstNear = false;
    // Cells numbered from 1 along each axis in 21 bits, so that every neighbour's number fits too.
    constexpr std::int64_t c_iSpan = (std::int64_t(1) << 21) - 3;
    const double dWidth = static_cast<double>(CellWidth(fBest, dLargest));
    const auto fnCell = [dWidth](float f) { return std::floor(static_cast<double>(f) / dWidth); };
    double adLow[3] = {0.0, 0.0, 0.0};
    double adHigh[3] = {0.0, 0.0, 0.0};
    // Each point's cell along each axis, found once for the span and the keys.
    std::vector<double> vCells(3 * vPoints.size());
    for (std::size_t i = 0; i < vPoints.size(); ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            const double dCell = fnCell(vPoints[i][k]);
            vCells[3 * i + static_cast<std::size_t>(k)] = dCell;
            adLow[k] = i == 0 ? dCell : std::min(adLow[k], dCell);
            adHigh[k] = i == 0 ? dCell : std::max(adHigh[k], dCell);
        }
    }
    std::int64_t aiLow[3];
    // Each axis's field as wide as its cells and their neighbours need (numbers 0 to span + 2), so that
    // the keys keep the cells' order in as few bits as the sort below need pass over.
    int anBits[3];
    for (int k = 0; k < 3; ++k)
    {
        if (!(std::fabs(adLow[k]) < 1e15 && std::fabs(adHigh[k]) < 1e15) ||
            adHigh[k] - adLow[k] > static_cast<double>(c_iSpan))
        {
            return false;
        }
        aiLow[k] = static_cast<std::int64_t>(adLow[k]);
        const std::uint64_t uiTop = static_cast<std::uint64_t>(adHigh[k] - adLow[k]) + 2;
        anBits[k] = 1;
        while ((uiTop >> anBits[k]) != 0)
        {
            ++anBits[k];
        }
    }
    const int nShiftY = anBits[2];
    const int nShiftX = anBits[1] + anBits[2];
    const int nKeyBits = anBits[0] + nShiftX;
    const std::uint64_t uiMaskY = (std::uint64_t(1) << anBits[1]) - 1;
    const std::uint64_t uiMaskZ = (std::uint64_t(1) << anBits[2]) - 1;
    const auto fnKey = [nShiftX, nShiftY](std::int64_t x, std::int64_t y, std::int64_t z)
    {
        return (static_cast<std::uint64_t>(x) << nShiftX) | (static_cast<std::uint64_t>(y) << nShiftY) |
               static_cast<std::uint64_t>(z);
    };
    struct SFiled
    {
        std::uint64_t m_uiKey;
        unsigned int m_uiPoint;
    };
    std::vector<SFiled> vFiled(vPoints.size());
    for (std::size_t i = 0; i < vPoints.size(); ++i)
    {
        const double* adCell = &vCells[3 * i];
        vFiled[i] = SFiled{fnKey(static_cast<std::int64_t>(adCell[0]) - aiLow[0] + 1,
                                 static_cast<std::int64_t>(adCell[1]) - aiLow[1] + 1,
                                 static_cast<std::int64_t>(adCell[2]) - aiLow[2] + 1),
                           static_cast<unsigned int>(i)};
    }
    // Into the cells' order by the keys' bits, eleven at a time from the lowest: each pass keeps the
    // order of the one before among equal digits, so points of a cell stay in list order.
    {
        std::vector<SFiled> vOther(vFiled.size());
        std::vector<std::size_t> vCounts(std::size_t(1) << 11);
        for (int nShift = 0; nShift < nKeyBits; nShift += 11)
        {
            std::fill(vCounts.begin(), vCounts.end(), 0);
            for (const SFiled& sFiled : vFiled)
            {
                ++vCounts[(sFiled.m_uiKey >> nShift) & 0x7FFu];
            }
            std::size_t uiAt = 0;
            for (std::size_t& uiCount : vCounts)
            {
                const std::size_t uiHere = uiCount;
                uiCount = uiAt;
                uiAt += uiHere;
            }
            for (const SFiled& sFiled : vFiled)
            {
                vOther[vCounts[(sFiled.m_uiKey >> nShift) & 0x7FFu]++] = sFiled;
            }
            vFiled.swap(vOther);
        }
    }
    // The points in the cells' order, and the cells: each a run of them.
    std::vector<OrlVec3> vOrdered(vFiled.size());
    std::vector<std::size_t> vStarts;
    std::vector<std::uint64_t> vKeys;
    for (std::size_t i = 0; i < vFiled.size(); ++i)
    {
        vOrdered[i] = vPoints[vFiled[i].m_uiPoint];
        if (i == 0 || vFiled[i - 1].m_uiKey != vFiled[i].m_uiKey)
        {
            vStarts.push_back(i);
            vKeys.push_back(vFiled[i].m_uiKey);
        }
    }
    const std::size_t uiCells = vStarts.size();
    vStarts.push_back(vFiled.size());
    const auto fnMeet = [&](std::size_t a, std::size_t b)
    {
        const float fSquared = (vOrdered[a] - vOrdered[b]).LengthSquared();
        MeetSquared(fSquared, fBest);
        if constexpr (bTell)
        {
            if (fSquared <= c_fNearSquared && vFiled[a].m_uiPoint < uiFirst && vFiled[b].m_uiPoint < uiFirst)
            {
                bFirstNear = true;
            }
        }
    };
    const auto fnMeetCells = [&](std::size_t c, std::size_t m)
    {
        for (std::size_t a = vStarts[c]; a < vStarts[c + 1]; ++a)
        {
            for (std::size_t b = vStarts[m]; b < vStarts[m + 1]; ++b)
            {
                fnMeet(a, b);
            }
        }
    };
    // The five runs of later neighbours: (0, 0, +1), (0, +1, -1..+1) and (+1, -1..+1, -1..+1).
    const int aiRows[5][3] = {{0, 0, 1}, {0, 1, -1}, {1, -1, -1}, {1, 0, -1}, {1, 1, -1}};
    std::size_t auiCursor[5] = {0, 0, 0, 0, 0};
    std::size_t uiMeetings = 0;
    for (std::size_t c = 0; c < uiCells; ++c)
    {
        const std::size_t uiCount = vStarts[c + 1] - vStarts[c];
        const std::uint64_t uiKey = vKeys[c];
        const std::int64_t x = static_cast<std::int64_t>(uiKey >> nShiftX);
        const std::int64_t y = static_cast<std::int64_t>((uiKey >> nShiftY) & uiMaskY);
        const std::int64_t z = static_cast<std::int64_t>(uiKey & uiMaskZ);
        // The cell's own pairs.
        uiMeetings += uiCount * uiCount / 2;
        if (uiMeetings > uiBudget)
        {
            return false;
        }
        for (std::size_t a = vStarts[c]; a < vStarts[c + 1]; ++a)
        {
            for (std::size_t b = a + 1; b < vStarts[c + 1]; ++b)
            {
                fnMeet(a, b);
            }
        }
        for (int r = 0; r < 5; ++r)
        {
            const std::uint64_t uiFirst = fnKey(x + aiRows[r][0], y + aiRows[r][1], z + aiRows[r][2]);
            const std::uint64_t uiLast = fnKey(x + aiRows[r][0], y + aiRows[r][1], z + 1);
            std::size_t& n = auiCursor[r];
            while (n < uiCells && vKeys[n] < uiFirst)
            {
                ++n;
            }
            for (std::size_t m = n; m < uiCells && vKeys[m] <= uiLast; ++m)
            {
                uiMeetings += uiCount * (vStarts[m + 1] - vStarts[m]);
                if (uiMeetings > uiBudget)
                {
                    return false;
                }
                fnMeetCells(c, m);
            }
        }
    }
    return true;
}
} // namespace

float CStitchNode::ComputeTolerance(const std::vector<CSkinVertex>& vVertices)
{
    bool bFirstApart = false;
    return ComputeTolerance(vVertices, 0, bFirstApart);
}

float CStitchNode::ComputeTolerance(const std::vector<CSkinVertex>& vVertices, std::size_t uiFirst,
                                    bool& bFirstApart)
{
    bFirstApart = false;
    std::vector<OrlVec3> vPoints;
    vPoints.reserve(vVertices.size());
    double dLargest = 0.0;
    // The points of the first vertices.
    std::size_t uiFirstPoints = 0;
    for (std::size_t i = 0; i < vVertices.size(); ++i)
    {
        const OrlVec3& v = vVertices[i].m_vecPosition;
        if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
        {
            uiFirstPoints += i < uiFirst ? 1 : 0;
            vPoints.push_back(v);
            for (int k = 0; k < 3; ++k)
            {
                dLargest = std::max(dLargest, std::fabs(static_cast<double>(v[k])));
            }
        }
    }
    // A first bound from the points near each other in the list, as a skin's vertices mostly are (the
    // distance of a real pair), then the least distance by a grid of cells that wide. A bound so poor
    // that the cells crowd, or points spread too far for that grid, hand over to the grid that refines
    // itself, which needs no bound.
    float fBest = FLT_MAX;
    const std::size_t uiWindow = 3;
    for (std::size_t i = 0; i < vPoints.size(); ++i)
    {
        for (std::size_t j = i + 1; j < std::min(vPoints.size(), i + 1 + uiWindow); ++j)
        {
            Meet(vPoints[i], vPoints[j], fBest);
        }
    }
    bool bFirstNear = true;
    const std::size_t uiBudget = 64 * vPoints.size() + 4096;
    if (fBest < FLT_MAX &&
        (uiFirstPoints > 1
             ? ClosestBySortedGrid<true>(vPoints, dLargest, fBest, uiBudget, uiFirstPoints, bFirstNear)
             : ClosestBySortedGrid<false>(vPoints, dLargest, fBest, uiBudget, uiFirstPoints, bFirstNear)))
    {
        bFirstApart = !bFirstNear;
        return fBest * 0.5f;
    }
    return ClosestByRefinedGrid(std::move(vPoints), dLargest, fBest) ? fBest * 0.5f : c_fNoTolerance;
}

void CStitchNode::CacheLoopDistances(const std::vector<CSkinVertex>& vLoop, std::vector<float>& vDistances,
                                     float& fTotal)
{
    fTotal = 0.0f;
    for (std::size_t i = 0; i < vLoop.size(); ++i)
    {
        if (i > 0)
        {
            fTotal += (vLoop[i].m_vecPosition - vLoop[i - 1].m_vecPosition).Length();
        }
        vDistances.push_back(fTotal);
    }
}

OrlVec3 CStitchNode::FindPointOnLoop(const std::vector<CSkinVertex>& vLoop,
                                     const std::vector<float>& vDistances, float a, float b)
{
    if (vLoop.empty())
    {
        return OrlVec3(0.0f, 0.0f, 0.0f);
    }
    const float fTarget = a * b;
    const std::size_t uiCount = std::min(vLoop.size(), vDistances.size());
    if (uiCount < 2)
    {
        return vLoop.back().m_vecPosition;
    }
    for (std::size_t k = 1; k < uiCount; ++k)
    {
        if (vDistances[k] > fTarget)
        {
            const std::size_t j = k - 1;
            const float fFraction = (fTarget - vDistances[j]) / (vDistances[k] - vDistances[j]);
            return vLoop[j].m_vecPosition + (vLoop[k].m_vecPosition - vLoop[j].m_vecPosition) * fFraction;
        }
    }
    return vLoop.back().m_vecPosition;
}

// --- Ray queries -------------------------------------------------------------------------------------

namespace
{
// A back-face cast, retried nine times from origins jittered by up to fJitter (the ray keeps the last).
template <class Cast>
bool SureFireHit(OrlRay& cRay, float fJitter, Cast&& fCast)
{
    CRandom cRandom(444);
    const OrlVec3 vecOrigin = cRay.m_vecOrigin;
    if (fCast(cRay))
    {
        return true;
    }
    for (int nTry = 0; nTry < 10; ++nTry)
    {
        const float x = cRandom.GetNext();
        const float y = cRandom.GetNext();
        const float z = cRandom.GetNext();
        cRay.m_vecOrigin = vecOrigin + OrlVec3(x, y, z) * fJitter;
        if (nTry < 9 && fCast(cRay))
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool CStitchNode::CastSureFireHitReverse(OrlRay& cRay, const CSkin& cSkin, CSkinVertex& cVertex,
                                         CSkinVertexExtra& cExtra, float fJitter)
{
    return SureFireHit(cRay, fJitter,
                       [&](const OrlRay& cTry)
                       { return cSkin.RayIntersectsReverse(cTry, cVertex, cExtra, false); });
}

bool CStitchNode::CastSureFireHitReverse(OrlRay& cRay, const CStitchNodeCaster& cCaster, CSkinVertex& cVertex,
                                         CSkinVertexExtra& cExtra, float fJitter)
{
    return SureFireHit(cRay, fJitter,
                       [&](const OrlRay& cTry) { return cCaster.CastReverse(cTry, cVertex, cExtra); });
}

bool CStitchNode::CastSureFireHitReverse(OrlRay& cRay, const CStitchNodeCaster& cCaster, CSkinVertex& cVertex,
                                         float fJitter)
{
    return SureFireHit(cRay, fJitter,
                       [&](const OrlRay& cTry) { return cCaster.CastReverseVertex(cTry, cVertex); });
}

bool CStitchNode::RayIntersects(const OrlRay& cRay, float fLodFraction, CSkinVertex& cVertex,
                                CSkinVertexExtra& cExtra, unsigned int uiSeedId, float fDistance,
                                SWeldHints* pHints, int& nIndex)
{
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr ||
        !pParent->RayIntersects(cRay, fLodFraction, cVertex, cExtra, uiSeedId, fDistance, pHints, nIndex))
    {
        return false;
    }
    return m_cTopPlane.Normal().Dot(cVertex.m_vecPosition) + m_cTopPlane.d <= 0.0f;
}

bool CStitchNode::RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra)
{
    CNode* pParent = GetNodeParent();
    CNode* pWeldParent = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    if (pWeldParent == nullptr || !pWeldParent->RayIntersectsReverse(cRay, cVertex, cExtra))
    {
        return false;
    }
    return m_cTopPlane.Normal().Dot(cVertex.m_vecPosition) + m_cTopPlane.d <= 0.0f;
}
