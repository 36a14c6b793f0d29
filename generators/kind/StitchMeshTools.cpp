#include "generators/kind/StitchMeshTools.h"

#include "geometry/CSkinVertex.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
    bool abAbove[3];
    int nAbove = 0;
    for (int k = 0; k < 3; ++k)
    {
        CSkinVertex& cVertex = vVertices[auiVertex[k]];
        afDistance[k] = SignedDistance(cPlane, cVertex.m_vecPosition);
        abAbove[k] = afDistance[k] > 0.0f;
        nAbove += abAbove[k] ? 1 : 0;
        if (bMarkBlend && !abAbove[k])
        {
            cVertex.m_fLodValue = -1.0f;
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

void DropRemovedIndices(std::vector<unsigned int>& vIndices)
{
    vIndices.erase(std::remove(vIndices.begin(), vIndices.end(), c_uiRemoved), vIndices.end());
}
} // namespace StitchMeshTools
