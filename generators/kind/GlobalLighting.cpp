/*
 * Replaces vertex normals by a weighted sum of directions and turns the rest of the tangent frame
 * to match. ApplyGlobalLighting runs the whole path: GlobalBlendWeights makes the weights from the
 * model's settings and the node's offsets, the node's anchors are looked up into the same blend,
 * and BlendGlobalLighting then works through the skin. A caller that blends only a range of
 * vertices must fill the anchors and their found flags first, since the flags start false and an
 * unflagged puff adds nothing.
 */
#include "generators/kind/GlobalLighting.h"
#include "generators/kind/KindBoxes.h"
#include "generators/kind/KindVectors.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/node/SLightingData.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace dvkind
{
namespace
{
// The centre of the box of the positions of vertices uiFirst .. uiEnd - 1; (0, 0, 0) when the box is empty
// or not finite.
OrlVec3 RangeCentre(const CSkin& cSkin, unsigned int uiFirst, unsigned int uiEnd)
{
    OrlBox3 cBox;
    if (!SkinRangeBox(cSkin, uiFirst, uiEnd, cBox))
    {
        return OrlVec3(0.0f, 0.0f, 0.0f);
    }
    return (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
}
} // namespace

// ApplyGlobalLighting pairs entry k with weight, shift and flag k of the blend, so this order must
// change together with afPuffs and afShifts in GlobalBlendWeights.
const CNode::EAnchorType c_aeGlobalPuffAnchors[4] = {CNode::ANCHOR_LOCAL, CNode::ANCHOR_INTERMEDIATE,
                                                     CNode::ANCHOR_DEEP, CNode::ANCHOR_HEIGHT};

SGlobalBlend GlobalBlendWeights(const CNodeModelHost* pModel, const SGlobalLightingOffsets& sOffsets)
{
    const SLightingData sData = pModel != nullptr ? pModel->GetGlobalLighting() : SLightingData();
    const auto Unit = [](float fValue) { return std::min(1.0f, std::max(0.0f, fValue)); };
    float fTiny = Unit(sData.m_fTinyWeight + sOffsets.m_afPuffs[0]);
    float fSmall = Unit(sData.m_fSmallWeight + sOffsets.m_afPuffs[1]);
    float fMedium = Unit(sData.m_fMediumWeight + sOffsets.m_afPuffs[2]);
    float fLarge = Unit(sData.m_fLargeWeight + sOffsets.m_afPuffs[3]);
    float fHuge = Unit(sData.m_fHugeWeight + sOffsets.m_afPuffs[4]);
    float fProjectors = Unit(sData.m_fProjectorWeight + sOffsets.m_fProjectors);
    // World up keeps its sign, so a negative weight bends normals downward; the sum and the
    // largest weight below take its absolute value.
    float fUp = std::min(1.0f, std::max(-1.0f, sData.m_fWorldUpWeight + sOffsets.m_fUp));
    const float fSum =
        sData.m_fBaseWeight + fTiny + fSmall + fMedium + fLarge + fHuge + fProjectors + std::fabs(fUp);
    SGlobalBlend sBlend;
    // A sum of 0 skips the division and keeps the default own weight of 1.
    if (fSum != 0.0f)
    {
        const float fLargest = std::max({fTiny, fSmall, fMedium, fLarge, fHuge, fProjectors, std::fabs(fUp)});
        // The vertex's own normal fades with the largest single weight, so one weight of 1 removes
        // it entirely. With a base weight of 1, tiny 0.5, up -0.5 and the rest 0, the sum is 2:
        // own becomes 0.25, tiny 0.25 and up -0.25.
        sBlend.m_fOwn = (1.0f - fLargest) / fSum;
        fTiny /= fSum;
        fSmall /= fSum;
        fMedium /= fSum;
        fLarge /= fSum;
        fHuge /= fSum;
        fProjectors /= fSum;
        fUp /= fSum;
    }
    sBlend.m_fTiny = fTiny;
    sBlend.m_fProjectors = fProjectors;
    sBlend.m_fUp = fUp;
    const float afPuffs[4] = {fSmall, fMedium, fLarge, fHuge};
    const float afShifts[4] = {sData.m_fSmallShift, sData.m_fMediumShift, sData.m_fLargeShift, 0.0f};
    std::copy(afPuffs, afPuffs + 4, sBlend.m_afPuffs);
    std::copy(afShifts, afShifts + 4, sBlend.m_afShifts);
    return sBlend;
}

void BlendGlobalLighting(CSkin& cSkin, unsigned int uiFirst, unsigned int uiCount, const SGlobalBlend& sBlend,
                         const CNodeModelHost* pModel)
{
    // The addition is done in std::size_t so that, where that type has 64 bits, a large uiFirst
    // plus uiCount cannot wrap round and pass the check.
    if (uiCount == 0 || static_cast<std::size_t>(uiFirst) + uiCount > cSkin.GetNumVertices())
    {
        return;
    }
    const unsigned int uiEnd = uiFirst + uiCount;
    // The centre costs an extra pass over the range, so it is computed only when the tiny puff has
    // weight.
    const OrlVec3 vecCentre =
        sBlend.m_fTiny > 0.0f ? RangeCentre(cSkin, uiFirst, uiEnd) : OrlVec3(0.0f, 0.0f, 0.0f);
    CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = uiFirst; i < uiEnd; ++i)
    {
        CSkinVertex& sVertex = pVertices[i];
        const OrlVec3 P = sVertex.m_vecPosition;
        const OrlVec3 n = sVertex.m_vecNormal;
        OrlVec3 N = n * sBlend.m_fOwn;
        if (sBlend.m_fTiny > 0.0f)
        {
            const OrlVec3 vecOut = P - vecCentre;
            // A vertex exactly at the centre has no outward direction and uses its own normal
            // instead.
            N = N + (vecOut.LengthSquared() == 0.0f ? n : NormalizedCopy(vecOut)) * sBlend.m_fTiny;
        }
        for (int k = 0; k < 4; ++k)
        {
            // The share of a puff without an anchor is not handed to the others; normalising N
            // afterwards restores the length.
            if (sBlend.m_abPuffs[k])
            {
                N = N + NormalizedCopy(P - sBlend.m_avecPuffs[k]) * sBlend.m_afPuffs[k];
            }
        }
        OrlVec3 vecProjector;
        // The projector search comes last in the condition, so it runs only when its result would
        // count.
        if (sBlend.m_fProjectors > 0.0f && pModel != nullptr &&
            pModel->FindClosestPointOnProjectors(P, vecProjector))
        {
            N = N + NormalizedCopy(vecProjector - P) * sBlend.m_fProjectors;
        }
        if (sBlend.m_fUp != 0.0f)
        {
            N = N + OrlVec3::kUnitZ * sBlend.m_fUp;
        }
        N.Normalize();
        const float fBeta = n.AngleTo(N);
        // Nearly parallel normals give a cross product too short for a dependable axis, so
        // binormal and tangent stay as they are; the normal is still replaced.
        if (fBeta > 0.001f)
        {
            OrlMatrix3 matTurn(true);
            matTurn.Rotate(NormalizedCopy(n.Cross(N)), fBeta);
            sVertex.m_vecBinormal = matTurn * sVertex.m_vecBinormal;
            sVertex.m_vecTangent = matTurn * sVertex.m_vecTangent;
        }
        sVertex.m_vecNormal = N;
    }
}

void ApplyGlobalLighting(CNode& cNode, CSkin& cSkin, const SGlobalLightingOffsets& sOffsets)
{
    const CNodeModelHost* pModel = cNode.GetModelHost();
    // The weights come first because each anchor lookup below needs its shift from the blend.
    SGlobalBlend sBlend = GlobalBlendWeights(pModel, sOffsets);
    for (int k = 0; k < 4; ++k)
    {
        sBlend.m_abPuffs[k] = cNode.ComputeAnchor(c_aeGlobalPuffAnchors[k], sBlend.m_avecPuffs[k],
                                                  sBlend.m_afShifts[k], 1.0f, true, false);
    }
    BlendGlobalLighting(cSkin, 0, cSkin.GetNumVertices(), sBlend, pModel);
}
} // namespace dvkind
