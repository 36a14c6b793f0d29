#include "generators/kind/StitchMeshTools.h"

#include "generators/kind/GridCell.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace StitchMeshTools
{
namespace
{
float SignedDistance(const OrlPlane& cPlane, const OrlVec3& vecPoint)
{
    return cPlane.a * vecPoint.x + cPlane.b * vecPoint.y + cPlane.c * vecPoint.z + cPlane.d;
}

// Where the edge from a point at signed distance fFrom to one at fTo crosses the plane: fFrom / (fFrom -
// fTo), within [0, 1] (0 when the distances give no number).
float CrossingOf(float fFrom, float fTo)
{
    const float t = fFrom / (fFrom - fTo);
    return t == t ? std::min(1.0f, std::max(0.0f, t)) : 0.0f;
}
// A cell of the weld grid.
using SCell = dvkind::SGridCell;
using SCellHash = dvkind::SGridCellHash;

// The weld grid's cells that hold kept vertices, each with its earliest and its latest kept vertex: an
// open table of linear probes, at most half full (it doubles as cells come, so its size follows the
// cells, which are far fewer than the vertices when many weld or the cells are wide).
class CCellTable
{
public:
    static constexpr unsigned int c_uiNone = 0xFFFFFFFFu;

    CCellTable() { Resize(64); }
    // The earliest kept vertex of the cell in slot uiSlot, c_uiNone when it holds none.
    unsigned int First(std::size_t uiSlot) const { return m_vEnds[uiSlot].m_uiFirst; }
    // Makes uiKept the latest kept vertex of sCell, whose slot Slot gave with no push since, and answers
    // the one before it (c_uiNone for none).
    unsigned int Push(std::size_t uiSlot, const SCell& sCell, unsigned int uiKept)
    {
        SEnds& sEnds = m_vEnds[uiSlot];
        const unsigned int uiBefore = sEnds.m_uiLast;
        sEnds.m_uiLast = uiKept;
        if (sEnds.m_uiFirst == c_uiNone)
        {
            sEnds.m_uiFirst = uiKept;
            m_pCells[uiSlot] = sCell;
            if (2 * ++m_uiUsed > m_uiMask)
            {
                Grow();
            }
        }
        return uiBefore;
    }
    // The cell's slot, or the empty slot where it would go.
    std::size_t Slot(const SCell& sCell) const
    {
        std::size_t uiSlot = SCellHash()(sCell) & m_uiMask;
        while (m_vEnds[uiSlot].m_uiFirst != c_uiNone && !(m_pCells[uiSlot] == sCell))
        {
            uiSlot = (uiSlot + 1) & m_uiMask;
        }
        return uiSlot;
    }

private:
    struct SEnds
    {
        unsigned int m_uiFirst;
        unsigned int m_uiLast;
    };

    void Resize(std::size_t uiSlots)
    {
        m_uiMask = uiSlots - 1;
        // A slot's cell is read only once its first vertex is set.
        m_pCells.reset(new SCell[uiSlots]);
        m_vEnds.assign(uiSlots, SEnds{c_uiNone, c_uiNone});
    }
    // Twice the slots, each used cell moved to its slot there with its vertices.
    void Grow()
    {
        std::unique_ptr<SCell[]> pCells = std::move(m_pCells);
        std::vector<SEnds> vEnds;
        vEnds.swap(m_vEnds);
        Resize(2 * vEnds.size());
        for (std::size_t i = 0; i < vEnds.size(); ++i)
        {
            if (vEnds[i].m_uiFirst != c_uiNone)
            {
                const std::size_t uiSlot = Slot(pCells[i]);
                m_pCells[uiSlot] = pCells[i];
                m_vEnds[uiSlot] = vEnds[i];
            }
        }
    }

    std::size_t m_uiMask = 0;
    std::size_t m_uiUsed = 0;
    std::unique_ptr<SCell[]> m_pCells;
    std::vector<SEnds> m_vEnds;
};

// The cell number of a coordinate in cells of width fCell, held within a range that floor keeps exact.
std::int64_t CellOf(double dCoordinate)
{
    const double dLimit = 1e15;
    return static_cast<std::int64_t>(std::floor(std::max(-dLimit, std::min(dLimit, dCoordinate))));
}

bool IsNumber(float f)
{
    return f == f;
}

// What the weld compares of a vertex, side by side with the other vertices' (a record holds them on two
// of its cache lines).
struct SWeldKey
{
    float m_afPosition[3];
    float m_fU;
    float m_fV;
};

// The position first: the vertices a search meets lie in one cell, so their positions tell most of them
// apart at once, while their texture coordinates may all agree (a mesh without a texture).
bool WithinTolerances(const SWeldKey& a, const SWeldKey& b, float fPosition, float fTexCoord)
{
    return std::fabs(a.m_afPosition[0] - b.m_afPosition[0]) <= fPosition &&
           std::fabs(a.m_afPosition[1] - b.m_afPosition[1]) <= fPosition &&
           std::fabs(a.m_afPosition[2] - b.m_afPosition[2]) <= fPosition &&
           std::fabs(a.m_fU - b.m_fU) <= fTexCoord && std::fabs(a.m_fV - b.m_fV) <= fTexCoord;
}

// SplitTriangleWithPlane's cut of the triangle at slots anSlots (vertices auiVertex, inside the lists)
// whose vertices lie at the signed distances afDistance from the plane.
void SplitAtDistances(const float (&afDistance)[3], const unsigned int (&auiVertex)[3],
                      const int (&anSlots)[3], std::vector<CSkinVertex>& vVertices,
                      std::vector<unsigned int>& vIndices, Dravolith::EWindMode eWindMode, bool bRemoveAbove,
                      bool bMarkBlend, std::vector<OrlVec3>* pCutPoints,
                      std::vector<unsigned int>* pCutIndices)
{
    bool abAbove[3];
    int nAbove = 0;
    for (int k = 0; k < 3; ++k)
    {
        abAbove[k] = afDistance[k] > 0.0f;
        nAbove += abAbove[k] ? 1 : 0;
        if (bMarkBlend && !abAbove[k])
        {
            vVertices[auiVertex[k]].m_fLodValue = -1.0f;
        }
    }
    const auto MarkRemoved = [&]()
    {
        for (int nSlot : anSlots)
        {
            vIndices[static_cast<std::size_t>(nSlot)] = c_uiRemoved;
        }
    };
    if (nAbove == 3)
    {
        if (bRemoveAbove)
        {
            MarkRemoved();
        }
        return;
    }
    if (nAbove == 0)
    {
        return;
    }
    // (A, B, D): a rotation of the triangle that keeps its winding, D alone on its side.
    int nFirst = 0;
    if (nAbove == 2)
    {
        nFirst = !abAbove[2] ? 0 : (!abAbove[1] ? 2 : 1);
    }
    else
    {
        nFirst = abAbove[0] ? 1 : (abAbove[1] ? 2 : 0);
    }
    const int nA = nFirst, nB = (nFirst + 1) % 3, nD = (nFirst + 2) % 3;
    // Copies: the list grows below, which would move the vertices held by reference.
    const CSkinVertex cA = vVertices[auiVertex[nA]];
    const CSkinVertex cB = vVertices[auiVertex[nB]];
    const CSkinVertex cD = vVertices[auiVertex[nD]];
    CSkinVertex cP;
    CSkinVertex cQ;
    CSkinVertex::Lerp(&cP, &cA, &cD, CrossingOf(afDistance[nA], afDistance[nD]), eWindMode);
    CSkinVertex::Lerp(&cQ, &cB, &cD, CrossingOf(afDistance[nB], afDistance[nD]), eWindMode);
    if (bMarkBlend)
    {
        cP.m_fLodValue = -2.0f;
        cQ.m_fLodValue = -2.0f;
    }
    const unsigned int uiP = static_cast<unsigned int>(vVertices.size());
    const unsigned int uiQ = uiP + 1;
    vVertices.push_back(cP);
    vVertices.push_back(cQ);
    MarkRemoved();
    const bool bPairAbove = nAbove == 2;
    const unsigned int uiA = auiVertex[nA], uiB = auiVertex[nB], uiD = auiVertex[nD];
    if (!(bPairAbove && bRemoveAbove))
    {
        vIndices.insert(vIndices.end(), {uiA, uiB, uiQ, uiA, uiQ, uiP});
    }
    if (!(!bPairAbove && bRemoveAbove))
    {
        vIndices.insert(vIndices.end(), {uiP, uiQ, uiD});
    }
    if (pCutPoints != nullptr)
    {
        pCutPoints->push_back(cP.m_vecPosition);
        pCutPoints->push_back(cQ.m_vecPosition);
    }
    if (pCutIndices != nullptr)
    {
        pCutIndices->push_back(uiP);
        pCutIndices->push_back(uiQ);
    }
}
} // namespace

void SplitTriangleWithPlane(const OrlPlane& cPlane, std::vector<CSkinVertex>& vVertices,
                            std::vector<unsigned int>& vIndices, int nSlot0, int nSlot1, int nSlot2,
                            Dravolith::EWindMode eWindMode, bool bRemoveAbove, bool bMarkBlend,
                            std::vector<OrlVec3>* pCutPoints, std::vector<unsigned int>* pCutIndices)
{
    if (nSlot0 == nSlot1 && nSlot1 == nSlot2)
    {
        return;
    }
    const int anSlots[3] = {nSlot0, nSlot1, nSlot2};
    unsigned int auiVertex[3];
    for (int k = 0; k < 3; ++k)
    {
        if (anSlots[k] < 0 || static_cast<std::size_t>(anSlots[k]) >= vIndices.size())
        {
            return;
        }
        auiVertex[k] = vIndices[static_cast<std::size_t>(anSlots[k])];
        if (auiVertex[k] >= vVertices.size())
        {
            return;
        }
    }
    float afDistance[3];
    for (int k = 0; k < 3; ++k)
    {
        afDistance[k] = SignedDistance(cPlane, vVertices[auiVertex[k]].m_vecPosition);
    }
    SplitAtDistances(afDistance, auiVertex, anSlots, vVertices, vIndices, eWindMode, bRemoveAbove, bMarkBlend,
                     pCutPoints, pCutIndices);
}

void SplitTrianglesWithPlane(const OrlPlane& cPlane, std::vector<CSkinVertex>& vVertices,
                             std::vector<unsigned int>& vIndices, Dravolith::EWindMode eWindMode,
                             bool bRemoveAbove, bool bMarkBlend, std::vector<OrlVec3>* pCutPoints,
                             std::vector<unsigned int>* pCutIndices)
{
    // The vertices there are before the first cut, each measured once in one walk along the records;
    // the cuts append their points, whose distances (should an index name one) are found as they are
    // met. A triangle of measured corners only is cut by its corners' sides, and only one that crosses
    // the plane reads its distances.
    const std::size_t uiFirstVertices = vVertices.size();
    const std::size_t uiSlots = vIndices.size() / 3 * 3;
    constexpr unsigned char c_ucAbove = 1;
    constexpr unsigned char c_ucVisited = 2;
    std::vector<unsigned char> vSides(uiFirstVertices, 0);
    unsigned char* pSides = vSides.data();
    const unsigned int* pIndices = vIndices.data();
    const auto fMeasured = [&](const unsigned int* pTri)
    { return pTri[0] < uiFirstVertices && pTri[1] < uiFirstVertices && pTri[2] < uiFirstVertices; };
    if (bMarkBlend)
    {
        // Every corner of a measured triangle is visited whatever its turn: its mark (the marks are
        // the same whenever they are written, and a cut point's copy of a corner takes its own mark)
        // is written in the walk along the records.
        for (std::size_t i = 0; i < uiSlots; i += 3)
        {
            const unsigned int* pTri = pIndices + i;
            if (fMeasured(pTri))
            {
                pSides[pTri[0]] = pSides[pTri[1]] = pSides[pTri[2]] = c_ucVisited;
            }
        }
    }
    std::vector<float> vDistances(uiFirstVertices);
    CSkinVertex* pVertices = vVertices.data();
    for (std::size_t v = 0; v < uiFirstVertices; ++v)
    {
        const float fDistance = SignedDistance(cPlane, pVertices[v].m_vecPosition);
        vDistances[v] = fDistance;
        const bool bAbove = fDistance > 0.0f;
        if (!bAbove && pSides[v] == c_ucVisited)
        {
            pVertices[v].m_fLodValue = -1.0f;
        }
        pSides[v] = bAbove ? c_ucAbove : 0;
    }
    for (std::size_t i = 0; i < uiSlots; i += 3)
    {
        const int anSlots[3] = {static_cast<int>(i), static_cast<int>(i + 1), static_cast<int>(i + 2)};
        const unsigned int auiVertex[3] = {vIndices[i], vIndices[i + 1], vIndices[i + 2]};
        float afDistance[3];
        if (fMeasured(auiVertex))
        {
            const int nAbove = pSides[auiVertex[0]] + pSides[auiVertex[1]] + pSides[auiVertex[2]];
            if (nAbove == 0)
            {
                continue;
            }
            if (nAbove == 3)
            {
                if (bRemoveAbove)
                {
                    vIndices[i] = vIndices[i + 1] = vIndices[i + 2] = c_uiRemoved;
                }
                continue;
            }
            for (int k = 0; k < 3; ++k)
            {
                afDistance[k] = vDistances[auiVertex[k]];
            }
        }
        else
        {
            if (auiVertex[0] >= vVertices.size() || auiVertex[1] >= vVertices.size() ||
                auiVertex[2] >= vVertices.size())
            {
                continue;
            }
            for (int k = 0; k < 3; ++k)
            {
                afDistance[k] = auiVertex[k] < uiFirstVertices
                                    ? vDistances[auiVertex[k]]
                                    : SignedDistance(cPlane, vVertices[auiVertex[k]].m_vecPosition);
            }
        }
        SplitAtDistances(afDistance, auiVertex, anSlots, vVertices, vIndices, eWindMode, bRemoveAbove,
                         bMarkBlend, pCutPoints, pCutIndices);
    }
}

void DropRemovedIndices(std::vector<unsigned int>& vIndices)
{
    vIndices.erase(std::remove(vIndices.begin(), vIndices.end(), c_uiRemoved), vIndices.end());
}

bool WeldVertices(std::vector<CSkinVertex>& vVertices, std::vector<unsigned int>& vIndices,
                  float fPositionTolerance, float fTexCoordTolerance, std::vector<unsigned int>* pLoop,
                  std::size_t uiWelded)
{
    if (!(fPositionTolerance > 0.0f) || !(fTexCoordTolerance >= 0.0f) || std::isinf(fPositionTolerance))
    {
        return false;
    }
    // The compared values of every vertex, read from the records once.
    std::vector<SWeldKey> vKeys(vVertices.size());
    for (std::size_t i = 0; i < vVertices.size(); ++i)
    {
        const CSkinVertex& cVertex = vVertices[i];
        const SWeldKey sKey{{cVertex.m_vecPosition.x, cVertex.m_vecPosition.y, cVertex.m_vecPosition.z},
                            cVertex.m_fU,
                            cVertex.m_fV};
        if (!IsNumber(sKey.m_afPosition[0]) || !IsNumber(sKey.m_afPosition[1]) ||
            !IsNumber(sKey.m_afPosition[2]) || !IsNumber(sKey.m_fU) || !IsNumber(sKey.m_fV))
        {
            return false;
        }
        vKeys[i] = sKey;
    }
    // Cells sixteen times the tolerance wide: a vertex within the tolerance of another lies, on each axis,
    // in its own cell or, when it lies within the tolerance of the cell's side, the neighbour on that side
    // (a small margin covers rounding). Seven vertices in eight lie far enough inside along an axis to look
    // in their own cell alone there.
    const double dCellScale = 1.0 / (16.0 * static_cast<double>(fPositionTolerance));
    const double dMargin = 1.0 / 16.0 + 1e-4;
    const std::size_t uiCount = vVertices.size();
    constexpr unsigned int c_uiNone = 0xFFFFFFFFu;
    std::vector<unsigned int> vNewIndex(uiCount, c_uiNone);
    // The kept vertices (old numbers) in order of their new numbers, and the next kept one of each cell.
    // The keys of the kept vertices move down to their new numbers as they are kept: a new number is
    // never above the old one, and a vertex's own key is read only at its turn, before any later vertex
    // is kept.
    std::vector<unsigned int> vKept;
    std::vector<unsigned int> vNextInCell;
    vKept.reserve(uiCount);
    vNextInCell.reserve(uiCount);
    CCellTable cCells;
    const auto fnKeep = [&](std::size_t uiSlot, const SCell& sCell, unsigned int uiOld)
    {
        const unsigned int uiKept = static_cast<unsigned int>(vKept.size());
        vKept.push_back(uiOld);
        vNextInCell.push_back(c_uiNone);
        const unsigned int uiBefore = cCells.Push(uiSlot, sCell, uiKept);
        if (uiBefore != c_uiNone)
        {
            vNextInCell[uiBefore] = uiKept;
        }
        return uiKept;
    };
    // The vertices welded already are kept as they are, each the latest of its own cell (filed only when
    // later vertices search the cells).
    const std::size_t uiKeptAsThey = std::min(uiWelded, uiCount);
    const bool bLaterVertices = uiKeptAsThey < uiCount;
    for (std::size_t i = 0; i < uiKeptAsThey; ++i)
    {
        if (!bLaterVertices)
        {
            vKept.push_back(static_cast<unsigned int>(i));
            vNewIndex[i] = static_cast<unsigned int>(i);
            continue;
        }
        SCell sOwn{};
        for (int k = 0; k < 3; ++k)
        {
            sOwn.m_aiAxis[k] = CellOf(static_cast<double>(vKeys[i].m_afPosition[k]) * dCellScale);
        }
        vNewIndex[i] = fnKeep(cCells.Slot(sOwn), sOwn, static_cast<unsigned int>(i));
    }
    for (std::size_t i = uiKeptAsThey; i < uiCount; ++i)
    {
        const SWeldKey sKey = vKeys[i];
        const float* afPosition = sKey.m_afPosition;
        std::int64_t aiLow[3];
        std::int64_t aiHigh[3];
        SCell sOwn{};
        for (int k = 0; k < 3; ++k)
        {
            // The neighbours' cells as CellOf gives them; a coordinate whose margins stay within its
            // own cell's bounds has its own cell for both.
            const double dScaled = static_cast<double>(afPosition[k]) * dCellScale;
            const std::int64_t iOwn = CellOf(dScaled);
            const double dOwn = static_cast<double>(iOwn);
            const double dLow = dScaled - dMargin;
            const double dHigh = dScaled + dMargin;
            sOwn.m_aiAxis[k] = iOwn;
            aiLow[k] = dLow >= dOwn ? iOwn : CellOf(dLow);
            aiHigh[k] = dHigh < dOwn + 1.0 ? iOwn : CellOf(dHigh);
        }
        unsigned int uiMatch = c_uiNone;
        // The own cell's slot, among the cells looked in, for the push of a vertex kept.
        std::size_t uiOwnSlot = 0;
        SCell sCell{};
        for (sCell.m_aiAxis[0] = aiLow[0]; sCell.m_aiAxis[0] <= aiHigh[0]; ++sCell.m_aiAxis[0])
        {
            for (sCell.m_aiAxis[1] = aiLow[1]; sCell.m_aiAxis[1] <= aiHigh[1]; ++sCell.m_aiAxis[1])
            {
                for (sCell.m_aiAxis[2] = aiLow[2]; sCell.m_aiAxis[2] <= aiHigh[2]; ++sCell.m_aiAxis[2])
                {
                    const std::size_t uiSlot = cCells.Slot(sCell);
                    if (sCell == sOwn)
                    {
                        uiOwnSlot = uiSlot;
                    }
                    // Each cell lists its kept vertices earliest first, and the earliest match of all the
                    // cells wins: a cell is read only up to its first match, or the best match so far.
                    for (unsigned int uiKept = cCells.First(uiSlot); uiKept < uiMatch;
                         uiKept = vNextInCell[uiKept])
                    {
                        if (WithinTolerances(vKeys[uiKept], sKey, fPositionTolerance, fTexCoordTolerance))
                        {
                            uiMatch = uiKept;
                        }
                    }
                }
            }
        }
        if (uiMatch == c_uiNone)
        {
            uiMatch = fnKeep(uiOwnSlot, sOwn, static_cast<unsigned int>(i));
            vKeys[uiMatch] = sKey;
        }
        vNewIndex[i] = uiMatch;
    }

    bool bAllFound = true;
    for (std::size_t t = 0; t + 3 <= vIndices.size(); t += 3)
    {
        const bool bFound = vIndices[t] < uiCount && vIndices[t + 1] < uiCount && vIndices[t + 2] < uiCount;
        for (std::size_t k = t; k < t + 3; ++k)
        {
            vIndices[k] = bFound ? vNewIndex[vIndices[k]] : 0u;
        }
        bAllFound = bAllFound && bFound;
    }
    if (pLoop != nullptr && !pLoop->empty())
    {
        std::vector<unsigned int> vLoop;
        vLoop.reserve(pLoop->size());
        for (unsigned int uiEntry : *pLoop)
        {
            if (uiEntry < uiCount && (vLoop.empty() || vLoop.back() != vNewIndex[uiEntry]))
            {
                vLoop.push_back(vNewIndex[uiEntry]);
            }
        }
        pLoop->swap(vLoop);
    }
    // The kept vertices moved down to their new numbers in place: a kept vertex's new number is never
    // above its old one, and the vertices kept as they are stay where they are.
    for (std::size_t j = uiKeptAsThey; j < vKept.size(); ++j)
    {
        if (vKept[j] != j)
        {
            vVertices[j] = vVertices[vKept[j]];
        }
    }
    vVertices.erase(vVertices.begin() + static_cast<std::ptrdiff_t>(vKept.size()), vVertices.end());
    return bAllFound;
}

namespace
{
// The uiWhole indices of pIn (whole triangles) into pOut, which may be pIn itself: a triangle naming a
// vertex at or past uiVertices as (0, 0, 0).
void CopyTrianglesWithin(const unsigned int* pIn, std::size_t uiWhole, unsigned int uiVertices,
                         unsigned int* pOut)
{
    for (std::size_t t = 0; t < uiWhole; t += 3)
    {
        const bool bInside = pIn[t] < uiVertices && pIn[t + 1] < uiVertices && pIn[t + 2] < uiVertices;
        for (std::size_t k = t; k < t + 3; ++k)
        {
            pOut[k] = bInside ? pIn[k] : 0u;
        }
    }
}
} // namespace

void GenerateSkinFromVectors(CSkin& cSkin, const std::vector<CSkinVertex>& vVertices,
                             const std::vector<unsigned int>& vIndices, Dravolith::EWindMode /*eWindMode*/,
                             const std::vector<CSkinVertexExtra>* pExtras)
{
    cSkin.Clear();
    if (vVertices.empty())
    {
        return;
    }
    const unsigned int uiVertices = static_cast<unsigned int>(vVertices.size());
    cSkin.SetNumVertices(uiVertices);
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pSkinExtras = cSkin.GetExtras();
    // The default record, copied whole (it has no padding) to every vertex that is given none.
    CSkinVertexExtra cDefault;
    CSkinVertexExtra::SetDefaultValues(&cDefault);
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        pVertices[i] = vVertices[i];
        pVertices[i].m_fPositionW = 1.0f;
        if (pExtras != nullptr && i < pExtras->size())
        {
            pSkinExtras[i] = (*pExtras)[i];
        }
        else
        {
            pSkinExtras[i] = cDefault;
        }
    }
    const std::size_t uiWhole = vIndices.size() - vIndices.size() % 3;
    cSkin.SetNumIndices(static_cast<unsigned int>(uiWhole));
    CopyTrianglesWithin(vIndices.data(), uiWhole, uiVertices, cSkin.GetIndices());
}

void MakeListsAsSkinHolds(std::vector<CSkinVertex>& vVertices, std::vector<unsigned int>& vIndices)
{
    if (vVertices.empty())
    {
        vIndices.clear();
        return;
    }
    for (CSkinVertex& cVertex : vVertices)
    {
        cVertex.m_fPositionW = 1.0f;
    }
    vIndices.resize(vIndices.size() - vIndices.size() % 3);
    CopyTrianglesWithin(vIndices.data(), vIndices.size(), static_cast<unsigned int>(vVertices.size()),
                        vIndices.data());
}
} // namespace StitchMeshTools
