#include "generators/leaf/CLeafMeshNode.h"

#include "model/tree/CTreeModel.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

// Normal, binormal and tangent of a vertex turned about vecAxis by fDegrees.
void TurnVertex(CSkinVertex& sVertex, const OrlVec3& vecAxis, float fDegrees)
{
    OrlMatrix3 matTurn(true);
    matTurn.Rotate(vecAxis, fDegrees);
    sVertex.m_vecNormal = matTurn * sVertex.m_vecNormal;
    sVertex.m_vecBinormal = matTurn * sVertex.m_vecBinormal;
    sVertex.m_vecTangent = matTurn * sVertex.m_vecTangent;
}

// The box of the range's positions; false when it is empty or not a valid box.
bool RangeBox(const CSkin& cSkin, unsigned int uiFirst, unsigned int uiCount, OrlBox3& cBox)
{
    const unsigned int uiEnd = std::min(cSkin.GetNumVertices(), uiFirst + uiCount);
    if (uiFirst >= uiEnd)
    {
        return false;
    }
    cBox.m_vecMin = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
    cBox.m_vecMax = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    const CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = uiFirst; i < uiEnd; ++i)
    {
        cBox.ExpandAround(pVertices[i].m_vecPosition);
    }
    for (int c = 0; c < 3; ++c)
    {
        const float fMin = (&cBox.m_vecMin.x)[c];
        const float fMax = (&cBox.m_vecMax.x)[c];
        if (!(std::fabs(fMin) < FLT_MAX) || !(std::fabs(fMax) < FLT_MAX) || fMin > fMax)
        {
            return false;
        }
    }
    return true;
}

// The vertices [uiFirst, uiFirst + uiCount) of the skin that exist.
unsigned int RangeEnd(const CSkin& cSkin, unsigned int uiFirst, unsigned int uiCount)
{
    return std::min(cSkin.GetNumVertices(), uiFirst + uiCount);
}
} // namespace

// --- The lighting stage --------------------------------------------------------------------------------

void CLeafMeshNode::ComputeLightingNormals(SLod& sLod, const SMeshInfo& sMesh, int nMeshLod, const SDNA& sDna)
{
    CSkin& cSkin = sLod.m_cFrontSkin;
    const unsigned int uiCount = cSkin.GetNumVertices();
    if (RecordEnumeration(REC_LIGHTING_STYLE) != 1)
    {
        ComputeGlobalLighting(cSkin);
        return;
    }
    if (sDna.m_fSmooth != 0.0f)
    {
        cSkin.SmoothNormals(sDna.m_fSmooth, sDna.m_bMirrored);
    }
    const float fParent = RecordFloat(REC_PUFF_PARENT_AMOUNT);
    if (fParent != 0.0f)
    {
        OrlVec3 vecAnchor;
        if (ComputeAnchor(AnchorChoice(REC_PUFF_PARENT_ANCHOR, ANCHOR_SURFACE_Z), vecAnchor,
                          RecordFloat(REC_PUFF_SHIFT_POSITION), RecordFloat(REC_PUFF_SHIFT_AMOUNT), false,
                          false))
        {
            ComputeParentPuffiness(fParent, m_vecLeafPosition, vecAnchor, m_fLeafSize, &cSkin, 0, uiCount);
        }
    }
    const float fPuffiness = RecordFloat(REC_PUFFINESS);
    if (fPuffiness > 0.0f && uiCount > 0)
    {
        ComputePuffiness(fPuffiness, &cSkin, 0, uiCount);
    }
    const float fUnify = RecordFloat(REC_LIGHT_UNIFY);
    if (fUnify > 0.0f && uiCount > 0)
    {
        UnifyNormals(fUnify, &cSkin, 0, uiCount);
    }
    CSkinVertex* pVertices = cSkin.GetVertices();
    const float fUp = RecordFloat(REC_LIGHT_ADJUST_UP);
    const float fOut = RecordFloat(REC_LIGHT_ADJUST_OUT);
    const float fRight = RecordFloat(REC_LIGHT_ADJUST_RIGHT);
    if (fUp != 0.0f || fOut != 0.0f || fRight != 0.0f)
    {
        OrlMatrix3 R(true);
        R.RotateX(fUp * 180.0f);
        if (!m_bReversedFacing)
        {
            R.RotateZ(fOut * 180.0f);
            R.RotateY(fRight * -180.0f);
        }
        else
        {
            R.RotateZ(fOut * -180.0f);
            R.RotateY(fRight * 180.0f);
        }
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            pVertices[i].m_vecNormal = R * pVertices[i].m_vecNormal;
            pVertices[i].m_vecBinormal = R * pVertices[i].m_vecBinormal;
            pVertices[i].m_vecTangent = R * pVertices[i].m_vecTangent;
        }
    }
    const float fWorldUp = RecordFloat(REC_WORLD_UP);
    if (fWorldUp != 0.0f && uiCount > 0)
    {
        const std::vector<float>* pScales =
            nMeshLod >= 0 && static_cast<std::size_t>(nMeshLod) < sMesh.m_vLods.size()
                ? &sMesh.m_vLods[static_cast<std::size_t>(nMeshLod)].m_vDistanceScales
                : nullptr;
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            const float fScale = pScales != nullptr && i < pScales->size() ? (*pScales)[i] : 1.0f;
            const float c = RecordProfile(REC_WORLD_UP, fScale);
            const OrlVec3& n = pVertices[i].m_vecNormal;
            const float a = n.AngleTo(OrlVec3::kUnitZ);
            if (a > 0.001f)
            {
                TurnVertex(pVertices[i], Normalized(n.Cross(OrlVec3::kUnitZ)), a * c * fWorldUp);
            }
        }
    }
}

// --- Services ------------------------------------------------------------------------------------------

void CLeafMeshNode::ComputePuffiness(float fAmount, CSkin* pSkin, unsigned int uiFirst, unsigned int uiCount)
{
    OrlBox3 cBox;
    if (pSkin == nullptr || !RangeBox(*pSkin, uiFirst, uiCount, cBox))
    {
        return;
    }
    const OrlVec3 vecCentre = (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
    const OrlVec3 vecSides = cBox.m_vecMax - cBox.m_vecMin;
    const float fQuarter = std::max(vecSides.x, std::max(vecSides.y, vecSides.z)) * 0.25f;
    if (fQuarter == 0.0f)
    {
        return;
    }
    CSkinVertex* pVertices = pSkin->GetVertices();
    for (unsigned int i = uiFirst, uiEnd = RangeEnd(*pSkin, uiFirst, uiCount); i < uiEnd; ++i)
    {
        const OrlVec3 vecOut = pVertices[i].m_vecPosition - vecCentre;
        if (vecOut.LengthSquared() == 0.0f)
        {
            continue;
        }
        const OrlVec3 d = Normalized(vecOut);
        const float w = std::min(1.0f, std::max(0.0f, vecOut.Length() / fQuarter * fAmount));
        const float fAlpha = pVertices[i].m_vecNormal.AngleTo(d);
        TurnVertex(pVertices[i], Normalized(pVertices[i].m_vecNormal.Cross(d)), fAlpha * w);
    }
}

void CLeafMeshNode::ComputeParentPuffiness(float fAmount, const OrlVec3& /*vecUnused*/,
                                           const OrlVec3& vecAnchor, float fSize, CSkin* pSkin,
                                           unsigned int uiFirst, unsigned int uiCount)
{
    if (pSkin == nullptr)
    {
        return;
    }
    const float s = std::fabs(fAmount);
    CSkinVertex* pVertices = pSkin->GetVertices();
    for (unsigned int i = uiFirst, uiEnd = RangeEnd(*pSkin, uiFirst, uiCount); i < uiEnd; ++i)
    {
        const OrlVec3& P = pVertices[i].m_vecPosition;
        const OrlVec3 v = fAmount < 0.0f ? vecAnchor - P : P - vecAnchor;
        if (v.LengthSquared() < 0.001f * fSize)
        {
            continue;
        }
        const OrlVec3 d = Normalized(v);
        const float fAlpha = pVertices[i].m_vecNormal.AngleTo(d);
        TurnVertex(pVertices[i], Normalized(pVertices[i].m_vecNormal.Cross(d)), fAlpha * s);
    }
}

void CLeafMeshNode::UnifyNormals(float fAmount, CSkin* pSkin, unsigned int uiFirst, unsigned int uiCount)
{
    if (pSkin == nullptr)
    {
        return;
    }
    CSkinVertex* pVertices = pSkin->GetVertices();
    const unsigned int uiEnd = RangeEnd(*pSkin, uiFirst, uiCount);
    OrlVec3 vecNormals(0.0f, 0.0f, 0.0f);
    OrlVec3 vecTangents(0.0f, 0.0f, 0.0f);
    for (unsigned int i = uiFirst; i < uiEnd; ++i)
    {
        vecNormals = vecNormals + pVertices[i].m_vecNormal;
        vecTangents = vecTangents + pVertices[i].m_vecTangent;
    }
    if (vecNormals.LengthSquared() == 0.0f || vecTangents.LengthSquared() == 0.0f)
    {
        return;
    }
    const OrlVec3 vecNormal = Normalized(vecNormals);
    const OrlVec3 vecTangent = Normalized(vecTangents);
    for (unsigned int i = uiFirst; i < uiEnd; ++i)
    {
        CSkinVertex& sVertex = pVertices[i];
        sVertex.m_vecNormal = Normalized(sVertex.m_vecNormal + (vecNormal - sVertex.m_vecNormal) * fAmount);
        sVertex.m_vecTangent =
            Normalized(sVertex.m_vecTangent + (vecTangent - sVertex.m_vecTangent) * fAmount);
        sVertex.m_vecBinormal = sVertex.m_vecNormal.Cross(sVertex.m_vecTangent);
        sVertex.m_vecTangent = sVertex.m_vecBinormal.Cross(sVertex.m_vecNormal);
    }
}

CLeafMeshNode::SGlobalBlend CLeafMeshNode::GlobalBlendWeights(const CTreeModel::SLightingData& sData,
                                                              const float afAdjust[7])
{
    const auto Unit = [](float fValue) { return std::min(1.0f, std::max(0.0f, fValue)); };
    SGlobalBlend sBlend;
    float fTiny = Unit(sData.m_fTinyWeight + afAdjust[0]);
    float fSmall = Unit(sData.m_fSmallWeight + afAdjust[1]);
    float fMedium = Unit(sData.m_fMediumWeight + afAdjust[2]);
    float fLarge = Unit(sData.m_fLargeWeight + afAdjust[3]);
    float fHuge = Unit(sData.m_fHugeWeight + afAdjust[4]);
    float fProjectors = Unit(sData.m_fProjectorWeight + afAdjust[5]);
    float fUp = std::min(1.0f, std::max(-1.0f, sData.m_fWorldUpWeight + afAdjust[6]));
    const float fSum =
        sData.m_fBaseWeight + fTiny + fSmall + fMedium + fLarge + fHuge + fProjectors + std::fabs(fUp);
    if (fSum != 0.0f)
    {
        const float fLargest = std::max({fTiny, fSmall, fMedium, fLarge, fHuge, fProjectors, std::fabs(fUp)});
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
    std::copy(afPuffs, afPuffs + 4, sBlend.m_afPuffs);
    return sBlend;
}

void CLeafMeshNode::BlendGlobalLighting(CSkin& cSkin, unsigned int uiFirst, unsigned int uiCount,
                                        const SGlobalBlend& sBlend, const CTreeModel* pModel)
{
    if (uiCount == 0 || static_cast<std::size_t>(uiFirst) + uiCount > cSkin.GetNumVertices())
    {
        return;
    }
    OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
    OrlBox3 cBox;
    if (sBlend.m_fTiny > 0.0f && RangeBox(cSkin, uiFirst, uiCount, cBox))
    {
        vecCentre = (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
    }
    CSkinVertex* pVertices = cSkin.GetVertices();
    for (unsigned int i = uiFirst; i < uiFirst + uiCount; ++i)
    {
        CSkinVertex& sVertex = pVertices[i];
        const OrlVec3 P = sVertex.m_vecPosition;
        const OrlVec3 n = sVertex.m_vecNormal;
        OrlVec3 N = n * sBlend.m_fOwn;
        if (sBlend.m_fTiny > 0.0f)
        {
            const OrlVec3 vecOut = P - vecCentre;
            N = N + (vecOut.LengthSquared() == 0.0f ? n : Normalized(vecOut)) * sBlend.m_fTiny;
        }
        for (int k = 0; k < 4; ++k)
        {
            if (sBlend.m_abPuffs[k])
            {
                N = N + Normalized(P - sBlend.m_avecPuffs[k]) * sBlend.m_afPuffs[k];
            }
        }
        OrlVec3 vecProjector;
        if (sBlend.m_fProjectors > 0.0f && pModel != nullptr &&
            pModel->FindClosestPointOnProjectors(P, vecProjector))
        {
            N = N + Normalized(vecProjector - P) * sBlend.m_fProjectors;
        }
        if (sBlend.m_fUp != 0.0f)
        {
            N = N + OrlVec3::kUnitZ * sBlend.m_fUp;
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

void CLeafMeshNode::ComputeGlobalLighting(CSkin& cSkin)
{
    const CTreeModel* pModel = GetModel();
    const CTreeModel::SLightingData sData =
        pModel != nullptr ? pModel->GetGlobalLighting() : CTreeModel::SLightingData();
    const float afAdjust[7] = {RecordFloat(REC_GLOBAL_TINY),    RecordFloat(REC_GLOBAL_SMALL),
                               RecordFloat(REC_GLOBAL_MEDIUM),  RecordFloat(REC_GLOBAL_LARGE),
                               RecordFloat(REC_GLOBAL_HUGE),    RecordFloat(REC_GLOBAL_PROJECTORS),
                               RecordFloat(REC_GLOBAL_WORLD_UP)};
    SGlobalBlend sBlend = GlobalBlendWeights(sData, afAdjust);
    sBlend.m_abPuffs[0] =
        ComputeAnchor(ANCHOR_LOCAL, sBlend.m_avecPuffs[0], sData.m_fSmallShift, 1.0f, true, false);
    sBlend.m_abPuffs[1] =
        ComputeAnchor(ANCHOR_INTERMEDIATE, sBlend.m_avecPuffs[1], sData.m_fMediumShift, 1.0f, true, false);
    sBlend.m_abPuffs[2] =
        ComputeAnchor(ANCHOR_DEEP, sBlend.m_avecPuffs[2], sData.m_fLargeShift, 1.0f, true, false);
    sBlend.m_abPuffs[3] = ComputeAnchor(ANCHOR_HEIGHT, sBlend.m_avecPuffs[3], 0.0f, 1.0f, true, false);
    BlendGlobalLighting(cSkin, 0, cSkin.GetNumVertices(), sBlend, pModel);
}
