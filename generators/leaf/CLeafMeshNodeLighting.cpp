#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/GlobalLighting.h"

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

void CLeafMeshNode::ComputeGlobalLighting(CSkin& cSkin)
{
    dvkind::ApplyKindGlobalLighting(*this, cSkin);
}
