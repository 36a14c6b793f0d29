// The leaf's frame pass: where the leaf sits (welded onto the parent's surface, or out along its frame by
// the placement distances), its extents, the anchors on its ancestors that lighting and orientation aim
// at, the sky-sensitive orientation of meshes, the ranged normal and the flip.
#include "generators/branch/CBranchNode.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/SkinWriteAhead.h"
#include "generators/leaf/CLeafNode.h"

#include "model/node/AnchorRadiusLimit.h"
#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "scene/CForceObject.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlPrimitives.h"

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <typeinfo>

namespace
{
using dvkind::Normalized;

// Turns every axis of a frame about a model-space axis.
void TurnInModelSpace(OrlMatrix3& matFrame, const OrlVec3& vecAxis, float fDegrees)
{
    matFrame.MultiplyLeft(OrlMatrix3::Rotation(vecAxis, fDegrees));
}

const OrlVec3 c_vecUp(0.0f, 0.0f, 1.0f);

// The position of the node's anchor at fPercent (angle 0, no hints) and whether it gives one; the frame
// there is not wanted, which a branch need not work out (a branch of its own kind only: a kind made from
// it may answer anchors otherwise).
bool AnchorPosition(CNode& cNode, float fPercent, OrlVec3& vecPosition, unsigned int uiSeedId,
                    CGenerator* pChildGenerator)
{
    if (typeid(cNode) == typeid(CBranchNode))
    {
        return static_cast<CBranchNode&>(cNode).ComputeAnchorPosition(fPercent, 0.0f, vecPosition,
                                                                      pChildGenerator);
    }
    OrlMatrix3 matOrientation(true);
    OrlMatrix3 matAttachment(true);
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    return cNode.ComputeAnchorPoint(fPercent, 0.0f, -1, vecPosition, matOrientation, matAttachment, fDistance,
                                    fLimit, nullptr, uiSeedId, pChildGenerator, true);
}
} // namespace

// --- Frame pass ----------------------------------------------------------------------------------------

void CLeafNode::ComputeFrame()
{
    // The skin pass rewrites level 0's records, which do not stay in the caches from one compute to the
    // next among many leaves: their lines are asked for now, while the frame is worked out.
    if (!m_vLods.empty() && m_vLods[0].m_pSkin != nullptr)
    {
        const CSkin& cSkin = *m_vLods[0].m_pSkin;
        // A mesh's records past the first few are fetched ahead as the skin pass writes them.
        dvkind::FetchSkinRecords(cSkin.GetVertices(), cSkin.GetExtras(),
                                 std::min<std::size_t>(cSkin.GetNumVertices(), dvkind::c_uiSkinWriteAhead));
    }
    ReportNewMessage(static_cast<EMessage>(c_nNoLongerSupported));
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    m_bWelded = RecordBool(REC_WELD);
    if (m_bWelded && m_pWeldHints == nullptr)
    {
        m_pWeldHints = std::make_unique<CNode::SWeldHints>();
    }
    if (FetchStartData(m_pWeldHints.get(), nullptr))
    {
        ComputePosition();
    }
    else
    {
        ClearLeafCards();
        ClearLeafMeshes();
    }
    SetActualExtents();
}

void CLeafNode::ComputePosition()
{
    OrlMatrix3& M = m_matStartOrientation;
    const OrlVec3& S = m_vecStartPosition;
    M.RotateX(RecordFloat(REC_ANGLE) * 180.0f);

    CNode* pParent = GetNodeParent();
    if (m_bWelded && pParent != nullptr)
    {
        const float s = RecordFloat(REC_SIZE);
        const OrlVec3 d = M * OrlVec3(0.0f, 0.0f, s);
        CSkinVertex cVertex;
        CSkinVertexExtra cExtra;
        int nIndex = 0;
        if (pParent->RayIntersects(OrlRay(S + d, Normalized(d * -1.0f)), 0.0f, cVertex, cExtra, m_uiSeedId, s,
                                   m_pWeldHints.get(), nIndex))
        {
            m_vecPosition = cVertex.m_vecPosition;
            const float a = RecordFloat(REC_SURFACE_ADHESION);
            if (a != 0.0f)
            {
                OrlMatrix3 T(cVertex.m_vecTangent, cVertex.m_vecBinormal, cVertex.m_vecNormal);
                T.OrthoNormalize();
                if (a == 1.0f)
                {
                    M = T;
                }
                else
                {
                    for (int i = 0; i < 9; ++i)
                    {
                        M[i] = M[i] + (T[i] - M[i]) * a;
                    }
                    M.OrthoNormalize();
                }
            }
            m_vecPosition = m_vecPosition - M * OrlVec3(0.0f, 0.0f, GetEffectiveSink());
            m_vecSpreadOffset = OrlVec3(0.0f, 0.0f, 0.0f);
            m_vecCullPosition = m_vecPosition;
            return;
        }
    }

    // Free placement: out along the frame's Z axis by the placement distances.
    m_bWelded = false;
    m_vecDirection = M.Column(2);
    const float r = m_fRelativeStartPercent;
    const float fMax =
        BaseValue(REC_MAX_DISTANCE) * RecordProfile(REC_MAX_DISTANCE, r) + EditValue(REC_MAX_DISTANCE);
    const float fMin = RecordFloat(REC_MIN_DISTANCE) * RecordProfile(REC_MIN_DISTANCE, r);
    const float t =
        CLeafNode::DistanceShare(std::max(RecordFloat(REC_DISTANCE), 0.0f), RecordFloat(REC_EXPONENT));
    float fDistance = ((std::max(fMin, fMax) - fMin) * t + fMin) * GetEffectiveSizeScalar();
    if (m_fRadiusLimit >= 0.0f)
    {
        fDistance += m_fRadiusLimit / dvnode::c_fAnchorRadiusLimitShare;
    }
    m_vecPosition = S + M * OrlVec3(0.0f, 0.0f, fDistance) - M * OrlVec3(0.0f, 0.0f, GetEffectiveSink());
    m_vecCullPosition = m_vecPosition;
    m_vecPosition = m_vecPosition + m_vecSpreadOffset;
    m_vecSpreadOffset = OrlVec3(0.0f, 0.0f, 0.0f);
}

float CLeafNode::DistanceShare(float fDistance, float fExponent)
{
    // The exponent is mostly its default of 1, and the power of any number of at least 0 (not one that is
    // not a number) to 1 is that number, bit for bit: no power needs taking.
    return fExponent == 1.0f && !std::isnan(fDistance) ? fDistance : std::pow(fDistance, fExponent);
}

void CLeafNode::SetActualExtents()
{
    float fHalf = -1.0f;
    const int nMeshId = GetMeshId();
    if (nMeshId == 0)
    {
        fHalf = 0.5f * std::sqrt(m_fWidth * m_fWidth + m_fHeight * m_fHeight);
    }
    else if (CNodeModelHost* pModel = GetModelHost())
    {
        const SMeshInfo* pMesh =
            nMeshId == -3
                ? &pModel->GetDefaultLeafMesh()
                : (nMeshId > 0 ? pModel->GetAssets()->GetMesh(static_cast<unsigned int>(nMeshId)) : nullptr);
        if (pMesh != nullptr && !pMesh->m_vLods.empty() && !pMesh->m_vLods[0].m_vVertices.empty())
        {
            const OrlBox3& cBox = pMesh->m_vLods[0].m_cExtents;
            bool bValid = true;
            for (int i = 0; i < 3; ++i)
            {
                const float fLow = (&cBox.m_vecMin.x)[i];
                const float fHigh = (&cBox.m_vecMax.x)[i];
                bValid = bValid && std::fabs(fLow) < FLT_MAX && std::fabs(fHigh) < FLT_MAX && fLow <= fHigh;
            }
            if (bValid)
            {
                fHalf =
                    std::max(m_fWidth, m_fHeight) * std::max(cBox.m_vecMin.Length(), cBox.m_vecMax.Length());
            }
        }
    }
    OrlBox3 cExtents;
    if (!(fHalf >= 0.0f) || !std::isfinite(fHalf))
    {
        fHalf = 0.0f;
    }
    const OrlVec3 vecHalf(fHalf, fHalf, fHalf);
    cExtents.m_vecMin = m_vecPosition - vecHalf;
    cExtents.m_vecMax = m_vecPosition + vecHalf;
    SetExtents(cExtents);
}

// --- Anchors on the ancestors --------------------------------------------------------------------------

bool CLeafNode::ComputeGlobalLightingPosition(OrlVec3& vecOut)
{
    CNode* pAnchor = GetNodeParent();
    if (pAnchor == nullptr)
    {
        pAnchor = this;
    }
    const float t = std::min(std::max(RecordFloat(REC_GLOBAL_REFERENCE), 0.0f), 1.0f);
    if (!pAnchor->IsLeaf() && AnchorPosition(*pAnchor, t, vecOut, m_uiSeedId, m_pGenerator))
    {
        return true;
    }
    vecOut = OrlVec3(0.0f, 0.0f, 0.0f);
    return false;
}

OrlVec3 CLeafNode::ComputeAnatomicalAnchor(float fX)
{
    const float x = std::min(std::max(fX, 0.01f), 0.99f);
    const float A = m_fStartDistance;
    OrlVec3 vecFallback(0.0f, 0.0f, 0.0f);
    if (!(A > 0.0f))
    {
        return vecFallback;
    }
    const float fTarget = A - x * A;
    for (CNode* p = GetNodeParent(); p != nullptr; p = p->GetNodeParent())
    {
        const CGenerator* pGenerator = p->GetGenerator();
        if (pGenerator == nullptr || !HostOf(pGenerator)->IsTreeGenerator())
        {
            vecFallback = p->m_vecStartPosition;
        }
        const float fSize = p->GetSize();
        if (fTarget > p->m_fStartDistance && fSize > 0.0f && !p->IsLeaf())
        {
            OrlVec3 vecOut;
            if (AnchorPosition(*p, (fTarget - p->m_fStartDistance) / fSize, vecOut, m_uiSeedId, m_pGenerator))
            {
                return vecOut;
            }
        }
    }
    return vecFallback;
}

bool CLeafNode::ComputeGlobalSmoothingAnchor(OrlVec3& vecOut)
{
    if (RecordEnumeration(REC_GLOBAL_STYLE) == 0)
    {
        return ComputeGlobalLightingPosition(vecOut);
    }
    vecOut = ComputeAnatomicalAnchor(RecordFloat(REC_GLOBAL_ANCHOR));
    return true;
}

// --- Orientation ---------------------------------------------------------------------------------------

void CLeafNode::ComputeSkySensitiveLeafOrientation(OrlMatrix3& M, const OrlVec3& /*vecUnused*/)
{
    const OrlMatrix3& F = m_matStartOrientation;
    const OrlVec3& S = m_vecStartPosition;
    const OrlMatrix3 M0 = M;

    // Angle sensitivity: the leaf's down axis toward the frame's out axis.
    {
        const OrlVec3 a = M * OrlVec3(0.0f, -1.0f, 0.0f);
        const OrlVec3 b = F.Column(2);
        const float k = RecordFloat(REC_SENSITIVITY_ANGLE);
        if (k != 0.0f)
        {
            TurnInModelSpace(M, Normalized(a.Cross(b)), k * a.AngleTo(b));
        }
    }
    // Levelling: the X axis horizontal.
    {
        const OrlVec3 y = M.Column(1);
        const OrlVec3 x = Normalized(y.Cross(c_vecUp));
        const OrlVec3 z = Normalized(x.Cross(y));
        M = OrlMatrix3(x, y, z);
    }
    // Parent sensitivity: out, away from the anatomical anchor.
    {
        const OrlVec3 c = ComputeAnatomicalAnchor(1.0f - RecordFloat(REC_SENSITIVITY_PARENT));
        const OrlVec3 d = Normalized(S - c);
        const OrlVec3 z = M.Column(2);
        const float k = RecordFloat(REC_SENSITIVITY_PARENT_AMOUNT);
        if (k != 0.0f)
        {
            TurnInModelSpace(M, Normalized(z.Cross(d)), k * z.AngleTo(d));
        }
    }
    // Sky sensitivity: out toward the sky.
    {
        const OrlVec3 z = M.Column(2);
        const float fTheta = z.AngleTo(c_vecUp);
        const float k = RecordFloat(REC_SENSITIVITY_SKY);
        if (k != 0.0f && fTheta > 0.001f)
        {
            TurnInModelSpace(M, Normalized(z.Cross(c_vecUp)), k * fTheta);
        }
    }
    // Forces: the leaf's Y axis against their sum.
    if (!m_vForceOffsetProperties.empty())
    {
        const OrlVec3 y = M.Column(1);
        OrlVec3 vecSum = y * -1.0f;
        for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
        {
            if (sLink.m_pForce == nullptr || !sLink.IsEnabled(this, false) ||
                sLink.m_pForce->GetForceType() == CForceObject::FORCE_SEASON_LIGHT)
            {
                continue;
            }
            OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
            const float fStrength = sLink.ComputeStrength(1.0f, this, -1.0f);
            sLink.m_pForce->Compute(false, 1, fStrength, S, M0, S, M, M.Column(2), F.Column(2), vecOut, 0);
            vecSum = vecSum + vecOut;
        }
        const OrlVec3 t = Normalized(vecSum) * -1.0f;
        const float fTheta = y.AngleTo(t);
        if (fTheta > 0.0001f)
        {
            TurnInModelSpace(M, Normalized(y.Cross(t)), fTheta);
            M.OrthoNormalize();
        }
    }
}

OrlVec3 CLeafNode::RangedNormal(const OrlVec3& vecNormal, float fCurveValue)
{
    const float w = 2.0f * (fCurveValue - 0.5f);
    OrlVec3 vecOut(vecNormal.x, vecNormal.y, w);
    if (vecOut.LengthSquared() > 0.0f)
    {
        vecOut.Normalize();
    }
    return vecOut;
}

OrlVec3 CLeafNode::GetRangedNormal(const OrlVec3& vecNormal) const
{
    return GetRangedNormal(vecNormal, GeneratorRangeCurve());
}

OrlBezierSpline* CLeafNode::GeneratorRangeCurve() const
{
    return dvkind::GeneratorProfileCurve(GetHost(), REC_RANGE);
}

OrlVec3 CLeafNode::GetRangedNormal(const OrlVec3& vecNormal, OrlBezierSpline* pGeneratorCurve) const
{
    // RecordProfile(REC_RANGE, u) with the generator's curve given.
    const float u = std::min(std::max(0.5f * vecNormal.z + 0.5f, 0.0f), 1.0f);
    return RangedNormal(vecNormal,
                        m_acOffsetProperties[REC_RANGE].EvaluateProfile(u, pGeneratorCurve, m_vEdits));
}

void CLeafNode::GetRangedNormals(const OrlVec3* pNormals, std::size_t uiCount,
                                 OrlBezierSpline* pGeneratorCurve, OrlVec3* pOut) const
{
    // GetRangedNormal of each: the heights first, the range curve read at all of them in one pass (bit for
    // bit as EvaluateProfile reads it one at a time), then the mapping.
    constexpr std::size_t c_uiBatch = 16;
    for (std::size_t uiFirst = 0; uiFirst < uiCount; uiFirst += c_uiBatch)
    {
        const std::size_t n = std::min(c_uiBatch, uiCount - uiFirst);
        float afValues[c_uiBatch];
        for (std::size_t i = 0; i < n; ++i)
        {
            afValues[i] = std::min(std::max(0.5f * pNormals[uiFirst + i].z + 0.5f, 0.0f), 1.0f);
        }
        RangeCurveValues(afValues, n, pGeneratorCurve);
        RangedNormals(pNormals + uiFirst, afValues, n, pOut + uiFirst);
    }
}

void CLeafNode::RangeCurveValues(float* pValues, std::size_t uiCount, OrlBezierSpline* pGeneratorCurve) const
{
    OrlBezierSpline* const pNodeCurve = m_acOffsetProperties[REC_RANGE].GetNodeCurve(m_vEdits);
    if (pNodeCurve != nullptr)
    {
        pNodeCurve->EvaluateMany(pValues, static_cast<int>(uiCount), pValues, pGeneratorCurve);
    }
    else if (pGeneratorCurve != nullptr)
    {
        pGeneratorCurve->EvaluateMany(pValues, static_cast<int>(uiCount), pValues, nullptr);
    }
    else
    {
        std::fill(pValues, pValues + uiCount, 0.0f);
    }
}

void CLeafNode::RangedFour(const float* pX, const float* pY, const float* pCurveValues, float* pOutX,
                           float* pOutY, float* pOutZ)
{
    // Four across the lanes, with the operations of RangedNormal in its order: square roots and quotients
    // round alike in either form, and nothing is fused.
    const __m128 x = _mm_loadu_ps(pX);
    const __m128 y = _mm_loadu_ps(pY);
    const __m128 w = _mm_mul_ps(_mm_set1_ps(2.0f), _mm_sub_ps(_mm_loadu_ps(pCurveValues), _mm_set1_ps(0.5f)));
    const __m128 vLengthSquared =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(w, w));
    // Not for a length of 0 (or one that is not a number): the vector as it is.
    const __m128 vScale = _mm_cmpgt_ps(vLengthSquared, _mm_setzero_ps());
    const __m128 vLength = _mm_sqrt_ps(vLengthSquared);
    const auto Pick = [&vScale, &vLength](__m128 v)
    { return _mm_or_ps(_mm_and_ps(vScale, _mm_div_ps(v, vLength)), _mm_andnot_ps(vScale, v)); };
    _mm_storeu_ps(pOutX, Pick(x));
    _mm_storeu_ps(pOutY, Pick(y));
    _mm_storeu_ps(pOutZ, Pick(w));
}

void CLeafNode::RangedNormals(const OrlVec3* pNormals, const float* pCurveValues, std::size_t uiCount,
                              OrlVec3* pOut)
{
    std::size_t i = 0;
    for (; i + 4 <= uiCount; i += 4)
    {
        const OrlVec3* p = pNormals + i;
        const float afInX[4] = {p[0].x, p[1].x, p[2].x, p[3].x};
        const float afInY[4] = {p[0].y, p[1].y, p[2].y, p[3].y};
        float afX[4];
        float afY[4];
        float afZ[4];
        RangedFour(afInX, afInY, pCurveValues + i, afX, afY, afZ);
        for (int k = 0; k < 4; ++k)
        {
            pOut[i + static_cast<std::size_t>(k)] = OrlVec3(afX[k], afY[k], afZ[k]);
        }
    }
    for (; i < uiCount; ++i)
    {
        pOut[i] = RangedNormal(pNormals[i], pCurveValues[i]);
    }
}

bool CLeafNode::IsFlipped()
{
    const COffsetProperty& cFlip = m_acOffsetProperties[REC_FLIP];
    if (!cFlip.IsGenerated())
    {
        const int nChoice = cFlip.GetRawPropertyValueAsInt(m_vEdits);
        if (nChoice == 1)
        {
            return true;
        }
        if (nChoice == 2)
        {
            return false;
        }
    }
    // Otherwise every other leaf is mirrored.
    return RecordBool(REC_FLIP) && (m_uiSeedId % 2u) == 0u;
}
