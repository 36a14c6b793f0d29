#include "generators/kind/GlobalLighting.h"

#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace dvkind
{
namespace
{
OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

// The centre of the box of the skin's positions; (0, 0, 0) when the box is empty or not finite.
OrlVec3 SkinCentre(const CSkin& cSkin)
{
    const unsigned int uiCount = cSkin.GetNumVertices();
    if (uiCount == 0)
    {
        return OrlVec3(0.0f, 0.0f, 0.0f);
    }
    OrlBox3 cBox;
    cBox.m_vecMin = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
    cBox.m_vecMax = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    const CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        cBox.ExpandAround(pVertices[i].m_vecPosition);
    }
    for (int c = 0; c < 3; ++c)
    {
        const float fMin = (&cBox.m_vecMin.x)[c];
        const float fMax = (&cBox.m_vecMax.x)[c];
        if (!(std::fabs(fMin) < FLT_MAX) || !(std::fabs(fMax) < FLT_MAX) || fMin > fMax)
        {
            return OrlVec3(0.0f, 0.0f, 0.0f);
        }
    }
    return (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
}
} // namespace

void ApplyGlobalLighting(CNode& cNode, CSkin& cSkin, const SGlobalLightingOffsets& sOffsets)
{
    const CTreeModel* pModel = cNode.GetModel();
    const CTreeModel::SLightingData sData =
        pModel != nullptr ? pModel->GetGlobalLighting() : CTreeModel::SLightingData();
    const auto Unit = [](float fValue) { return std::min(1.0f, std::max(0.0f, fValue)); };
    float fTiny = Unit(sData.m_fTinyWeight + sOffsets.m_afPuffs[0]);
    float fSmall = Unit(sData.m_fSmallWeight + sOffsets.m_afPuffs[1]);
    float fMedium = Unit(sData.m_fMediumWeight + sOffsets.m_afPuffs[2]);
    float fLarge = Unit(sData.m_fLargeWeight + sOffsets.m_afPuffs[3]);
    float fHuge = Unit(sData.m_fHugeWeight + sOffsets.m_afPuffs[4]);
    float fProjectors = Unit(sData.m_fProjectorWeight + sOffsets.m_fProjectors);
    float fUp = std::min(1.0f, std::max(-1.0f, sData.m_fWorldUpWeight + sOffsets.m_fUp));
    const float fSum =
        sData.m_fBaseWeight + fTiny + fSmall + fMedium + fLarge + fHuge + fProjectors + std::fabs(fUp);
    float fOwn = 1.0f;
    if (fSum != 0.0f)
    {
        const float fLargest = std::max({fTiny, fSmall, fMedium, fLarge, fHuge, fProjectors, std::fabs(fUp)});
        fOwn = (1.0f - fLargest) / fSum;
        fTiny /= fSum;
        fSmall /= fSum;
        fMedium /= fSum;
        fLarge /= fSum;
        fHuge /= fSum;
        fProjectors /= fSum;
        fUp /= fSum;
    }
    const unsigned int uiCount = cSkin.GetNumVertices();
    const OrlVec3 vecCentre = fTiny > 0.0f ? SkinCentre(cSkin) : OrlVec3(0.0f, 0.0f, 0.0f);
    struct SAnchorWeight
    {
        OrlVec3 m_vecPoint;
        float m_fWeight;
        bool m_bFound;
    };
    SAnchorWeight asAnchors[4] = {{OrlVec3(), fSmall, false},
                                  {OrlVec3(), fMedium, false},
                                  {OrlVec3(), fLarge, false},
                                  {OrlVec3(), fHuge, false}};
    asAnchors[0].m_bFound = cNode.ComputeAnchor(CNode::ANCHOR_LOCAL, asAnchors[0].m_vecPoint,
                                                sData.m_fSmallShift, 1.0f, true, false);
    asAnchors[1].m_bFound = cNode.ComputeAnchor(CNode::ANCHOR_INTERMEDIATE, asAnchors[1].m_vecPoint,
                                                sData.m_fMediumShift, 1.0f, true, false);
    asAnchors[2].m_bFound = cNode.ComputeAnchor(CNode::ANCHOR_DEEP, asAnchors[2].m_vecPoint,
                                                sData.m_fLargeShift, 1.0f, true, false);
    asAnchors[3].m_bFound =
        cNode.ComputeAnchor(CNode::ANCHOR_HEIGHT, asAnchors[3].m_vecPoint, 0.0f, 1.0f, true, false);

    CSkinVertex* pVertices = cSkin.GetVertices();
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
        for (const SAnchorWeight& sAnchor : asAnchors)
        {
            if (sAnchor.m_bFound)
            {
                N = N + Normalized(P - sAnchor.m_vecPoint) * sAnchor.m_fWeight;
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
        N.Normalize();
        const float fBeta = n.AngleTo(N);
        if (fBeta > 0.001f)
        {
            OrlMatrix3 matTurn(true);
            matTurn.Rotate(Normalized(n.Cross(N)), fBeta);
            sVertex.m_vecBinormal = matTurn * sVertex.m_vecBinormal;
            sVertex.m_vecTangent = matTurn * sVertex.m_vecTangent;
        }
        sVertex.m_vecNormal = N;
    }
}
} // namespace dvkind
