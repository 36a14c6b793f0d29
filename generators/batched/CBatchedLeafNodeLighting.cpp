// Global lighting of batched leaves: each vertex normal blended with directions away from the leaf's
// centre and from anchors on its parent, toward the projectors and world up, by the model's global
// lighting and the generator's adjustments.
#include "generators/batched/CBatchedLeafNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"

#include <algorithm>
#include <cmath>

namespace
{
OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

float Unit(float fValue)
{
    return std::isfinite(fValue) ? std::min(1.0f, std::max(0.0f, fValue)) : 0.0f;
}
} // namespace

void CBatchedLeafNode::ComputeGlobalLighting(CSkin& cSkin, unsigned int uiFirstVertex, unsigned int uiCount,
                                             CNode* pParent, float fPercent, float fAngle)
{
    if (uiCount == 0 || static_cast<std::size_t>(uiFirstVertex) + uiCount > cSkin.GetNumVertices())
    {
        return;
    }
    const CTreeModel* pModel = GetModel();
    const CTreeModel::SLightingData sData =
        pModel != nullptr ? pModel->GetGlobalLighting() : CTreeModel::SLightingData();
    const auto Adjustment = [&](int nRecord)
    {
        const float fValue = EvaluateParentProperty(nRecord, nullptr, fPercent, fAngle, pParent);
        return std::isfinite(fValue) ? std::min(1.0f, std::max(-1.0f, fValue)) : 0.0f;
    };
    float fTiny = Unit(sData.m_fTinyWeight + Adjustment(REC_GLOBAL_TINY));
    float fSmall = Unit(sData.m_fSmallWeight + Adjustment(REC_GLOBAL_SMALL));
    float fMedium = Unit(sData.m_fMediumWeight + Adjustment(REC_GLOBAL_MEDIUM));
    float fLarge = Unit(sData.m_fLargeWeight + Adjustment(REC_GLOBAL_LARGE));
    float fHuge = Unit(sData.m_fHugeWeight + Adjustment(REC_GLOBAL_HUGE));
    float fProjectors = Unit(sData.m_fProjectorWeight + Adjustment(REC_GLOBAL_PROJECTORS));
    float fUp = sData.m_fWorldUpWeight + Adjustment(REC_GLOBAL_WORLD_UP);
    fUp = std::isfinite(fUp) ? std::min(1.0f, std::max(-1.0f, fUp)) : 0.0f;
    const float fSum =
        sData.m_fBaseWeight + fTiny + fSmall + fMedium + fLarge + fHuge + fProjectors + std::fabs(fUp);
    float fOwn = 1.0f;
    if (fSum != 0.0f)
    {
        const float fLargest = std::max({fSmall, fTiny, fMedium, fLarge, fHuge, fProjectors, std::fabs(fUp)});
        fOwn = (1.0f - fLargest) / fSum;
        fTiny /= fSum;
        fSmall /= fSum;
        fMedium /= fSum;
        fLarge /= fSum;
        fHuge /= fSum;
        fProjectors /= fSum;
        fUp /= fSum;
    }
    CSkinVertex* pVertices = cSkin.GetVertices() + uiFirstVertex;
    OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
    if (fTiny > 0.0f)
    {
        OrlBox3 cBox;
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            cBox.ExpandAround(pVertices[i].m_vecPosition);
        }
        if (cBox.IsValid())
        {
            vecCentre = (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
        }
    }
    struct SPuff
    {
        OrlVec3 m_vecPoint;
        float m_fWeight;
        bool m_bFound;
    };
    SPuff asPuffs[4] = {{OrlVec3(), fSmall, false},
                        {OrlVec3(), fMedium, false},
                        {OrlVec3(), fLarge, false},
                        {OrlVec3(), fHuge, false}};
    if (pParent != nullptr)
    {
        const CNode::EAnchorType aeTypes[4] = {CNode::ANCHOR_LOCAL, CNode::ANCHOR_INTERMEDIATE,
                                               CNode::ANCHOR_DEEP, CNode::ANCHOR_HEIGHT};
        const float afShifts[4] = {sData.m_fSmallShift, sData.m_fMediumShift, sData.m_fLargeShift, 0.0f};
        for (int k = 0; k < 4; ++k)
        {
            if (asPuffs[k].m_fWeight != 0.0f)
            {
                asPuffs[k].m_bFound =
                    pParent->ComputeAnchor(aeTypes[k], asPuffs[k].m_vecPoint, afShifts[k], 1.0f, true, true);
            }
        }
    }
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        CSkinVertex& sVertex = pVertices[i];
        const OrlVec3 P = sVertex.m_vecPosition;
        const OrlVec3 n = sVertex.m_vecNormal;
        OrlVec3 N = n * fOwn;
        if (fTiny > 0.0f)
        {
            const OrlVec3 vecOut = P - vecCentre;
            N = N + (vecOut.LengthSquared() == 0.0f ? n : Normalized(vecOut)) * fTiny;
        }
        for (const SPuff& sPuff : asPuffs)
        {
            if (sPuff.m_bFound)
            {
                N = N + Normalized(P - sPuff.m_vecPoint) * sPuff.m_fWeight;
            }
        }
        OrlVec3 vecProjector;
        if (fProjectors > 0.0f && pModel != nullptr && pModel->FindClosestPointOnProjectors(P, vecProjector))
        {
            N = N + Normalized(vecProjector - P) * fProjectors;
        }
        if (fUp != 0.0f)
        {
            N = N + OrlVec3::kUnitZ * fUp;
        }
        if (N.LengthSquared() != 0.0f)
        {
            N.Normalize();
        }
        const float fTurn = n.AngleTo(N);
        if (fTurn > 0.001f)
        {
            OrlMatrix3 matTurn(true);
            matTurn.Rotate(Normalized(n.Cross(N)), fTurn);
            sVertex.m_vecTangent = matTurn * sVertex.m_vecTangent;
            sVertex.m_vecBinormal = matTurn * sVertex.m_vecBinormal;
        }
        sVertex.m_vecNormal = N;
    }
}
