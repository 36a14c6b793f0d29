/*
 * Places child locations on a mesh's anchors and finds the frame an anchor gives.
 * AppendLevelAnchorLocations takes the level's oriented anchors or, without any, its plain ones;
 * both lists pass through AppendPlacedLocations, which filters, sizes, sinks and prunes them
 * alike. Each location keeps its anchor's index in the list it came from. For plain anchors
 * AnchorTriangle turns such an index into three skin vertices, whose positions AnchorFrame can
 * build an orientation from.
 */
#include "generators/kind/MeshAnchors.h"
#include "generators/kind/KindVectors.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/node/SLocation.h"

#include "geometry/CSkin.h"

#include "framework/CRandom.h"

#include <algorithm>
#include <cmath>

namespace dvkind
{
// Rounds to the nearest 1/256: 0.3 becomes 76.8 steps, then 77, and comes back as 0.30078125.
float PlacementWeight(float fWeight)
{
    constexpr float c_fSteps = 256.0f;
    return std::round(fWeight * c_fSteps) / c_fSteps;
}

// nTriangle is the position of the triangle's first entry in the index list, not a triangle
// number: the second triangle of a list starts at 3. The corners are written only once all three
// indices are known to lie inside the skin, so a false answer leaves them untouched.
bool TriangleCorners(const CSkin& cSkin, std::int64_t nTriangle, bool bSwap, unsigned int auiCorners[3])
{
    const unsigned int* pIndices = cSkin.GetIndices();
    if (nTriangle < 0 || pIndices == nullptr ||
        nTriangle + 2 >= static_cast<std::int64_t>(cSkin.GetNumIndices()))
    {
        return false;
    }
    const unsigned int auiFound[3] = {pIndices[nTriangle], pIndices[nTriangle + 1], pIndices[nTriangle + 2]};
    for (unsigned int uiIndex : auiFound)
    {
        if (uiIndex >= cSkin.GetNumVertices())
        {
            return false;
        }
    }
    auiCorners[0] = auiFound[0];
    // Swapping the last two corners turns the winding round while the first corner stays first.
    auiCorners[1] = bSwap ? auiFound[2] : auiFound[1];
    auiCorners[2] = bSwap ? auiFound[1] : auiFound[2];
    return true;
}

bool AnchorTriangle(const CSkin& cSkin, const SMeshInfo::SLod& sLevel, int nAnchor, bool bSwap,
                    unsigned int auiCorners[3], const SMeshInfo::SAnchor** ppAnchor)
{
    if (nAnchor < 0 || static_cast<std::size_t>(nAnchor) >= sLevel.m_vAnchors.size())
    {
        return false;
    }
    const SMeshInfo::SAnchor& sAnchor = sLevel.m_vAnchors[static_cast<std::size_t>(nAnchor)];
    if (!TriangleCorners(cSkin, sAnchor.m_nTriangle, bSwap, auiCorners))
    {
        return false;
    }
    if (ppAnchor != nullptr)
    {
        *ppAnchor = &sAnchor;
    }
    return true;
}

// The first weights give the point and the second a target, and the frame's middle axis D runs
// from one to the other. X is square to D and the triangle's normal, and Z comes out on the
// normal's side. The two turns follow the orthonormalising; the last grows with fAnglePercent, so
// 0.5 turns by 45.
OrlMatrix3 AnchorFrame(const OrlVec3& K0, const OrlVec3& K1, const OrlVec3& K2,
                       const SMeshInfo::SAnchor& sAnchor, float fAnglePercent, OrlVec3& vecPoint,
                       bool bReversed)
{
    vecPoint = Blend(K0, K1, K2, sAnchor.m_vecWeights1);
    const OrlVec3 D = NormalizedCopy(Blend(K0, K1, K2, sAnchor.m_vecWeights2) - vecPoint);
    // Taking the edges from K1 instead of K0 gives the same plane with the opposite normal.
    const OrlVec3 n = bReversed ? NormalizedCopy(NormalizedCopy(K0 - K1).Cross(NormalizedCopy(K2 - K1)))
                                : NormalizedCopy(NormalizedCopy(K1 - K0).Cross(NormalizedCopy(K2 - K0)));
    const OrlVec3 X = NormalizedCopy(D.Cross(n));
    const OrlVec3 Z = NormalizedCopy(X.Cross(D));
    OrlMatrix3 matFrame(X, D, Z);
    matFrame.OrthoNormalize();
    matFrame.RotateY(-90.0f);
    matFrame.RotateZ(90.0f * fAnglePercent);
    return matFrame;
}

namespace
{
// Where anchor i of a list stands: its group, its percent and the side its children take.
struct SAnchorPlace
{
    int m_nGroup = 0;
    float m_fPercent = 0.0f;
    int m_nSide = 0;
};

// The locations of AppendAnchorLocations for the anchors 0 .. uiCount - 1, each placed by PlaceOf(i).
template <class PlaceOf>
void AppendPlacedLocations(std::vector<SLocation>& vLocations, std::size_t uiCount, const PlaceOf& fnPlaceOf,
                           CNode* pNode, CGenerator* pGenerator, unsigned int uiSeed, float fFirst,
                           float fLast, int nGroup)
{
    if (pGenerator == nullptr)
    {
        return;
    }
    const int nGenerationSeed = CNode::HostOf(pGenerator)->GetGenerationSeed();
    const unsigned int s = static_cast<unsigned int>(nGenerationSeed);
    // Size, sink and pruning each draw from a generator of their own, so draws for one do not
    // shift the others. The unsigned arithmetic lets the sums and the difference wrap harmlessly.
    CRandom cSize(s + uiSeed);
    CRandom cSink(s - uiSeed);
    CRandom cPrune(s + 2u * uiSeed);
    const float fRange = fLast - fFirst;
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        const SAnchorPlace sPlace = fnPlaceOf(i);
        const float p = sPlace.m_fPercent;
        // Group 0 accepts anchors of every group, and both ends of the range count as inside. A
        // skipped anchor takes no random number, so changing the filter changes which draws the
        // later anchors receive.
        if ((nGroup != 0 && nGroup != sPlace.m_nGroup) || !(fFirst <= p && p <= fLast))
        {
            continue;
        }
        SLocation sLocation;
        sLocation.m_fAbsoluteStartPercent = p;
        // Rescales the percent to the range: 0.35 between 0.2 and 0.8 becomes 0.25. A range of
        // zero width would divide by zero, so the anchor's own percent stands in.
        sLocation.m_fRelativeStartPercent =
            fRange == 0.0f ? p : std::min(1.0f, std::max(0.0f, (p - fFirst) / fRange));
        sLocation.m_fAngleStartPercent = 0.0f;
        sLocation.m_pGenerator = pGenerator;
        sLocation.m_nSide = sPlace.m_nSide;
        // Counts skipped anchors too, so the index still fits the full list.
        sLocation.m_nAnchorIndex = static_cast<int>(i);
        const float x = sLocation.m_fRelativeStartPercent;
        sLocation.m_fLocalSizeScalar =
            CNode::HostOf(pGenerator)
                ->EvaluateGenerationGreenCurve(pNode, CNode::HostOf(pGenerator)->GetSizeScalarCurve(), &cSize,
                                               x, 0.0f, 22.0f, nGenerationSeed);
        sLocation.m_fSink =
            CNode::HostOf(pGenerator)
                ->EvaluateGenerationGreenCurve(pNode, CNode::HostOf(pGenerator)->GetSinkCurve(), &cSink, x,
                                               sLocation.m_fAngleStartPercent, 25.0f, nGenerationSeed);
        const float fKeep = CNode::HostOf(pGenerator)
                                ->EvaluatePruneCurve(pNode, CNode::HostOf(pGenerator)->GetPruningCurve(), x);
        // A pruned location is flagged but still appended; a draw equal to the curve's value is
        // kept.
        sLocation.SetFlag(SLocation::LOCATION_PRUNED, cPrune.GetNext() > fKeep);
        vLocations.push_back(sLocation);
    }
}
} // namespace

void AppendAnchorLocations(std::vector<SLocation>& vLocations,
                           const std::vector<SMeshInfo::SAnchor>& vAnchors, CNode* pNode,
                           CGenerator* pGenerator, unsigned int uiSeed, float fFirst, float fLast, int nGroup)
{
    AppendPlacedLocations(
        vLocations, vAnchors.size(),
        [&](std::size_t i)
        {
            const SMeshInfo::SAnchor& sAnchor = vAnchors[i];
            return SAnchorPlace{sAnchor.m_nId, sAnchor.m_fDistance, sAnchor.m_bSide ? 1 : 0};
        },
        pNode, pGenerator, uiSeed, fFirst, fLast, nGroup);
}

void AppendLevelAnchorLocations(std::vector<SLocation>& vLocations, const SMeshInfo::SLod& sLevel,
                                CNode* pNode, CGenerator* pGenerator, unsigned int uiSeed, float fFirst,
                                float fLast, int nGroup)
{
    if (sLevel.m_vOrientedAnchors.empty())
    {
        AppendAnchorLocations(vLocations, sLevel.m_vAnchors, pNode, pGenerator, uiSeed, fFirst, fLast,
                              nGroup);
        return;
    }
    AppendPlacedLocations(
        vLocations, sLevel.m_vOrientedAnchors.size(),
        [&](std::size_t i)
        {
            const auto& sAnchor = sLevel.m_vOrientedAnchors[i];
            // Oriented anchors carry side 2, which keeps them apart from the 0 and 1 of plain
            // anchors.
            return SAnchorPlace{sAnchor.m_nType, sAnchor.m_fPercent, 2};
        },
        pNode, pGenerator, uiSeed, fFirst, fLast, nGroup);
}
} // namespace dvkind
