// Displacement of the branch skin: bark relief by noise or a roughness image, a length term along the
// spine, a fine noise layer, faded linearly inside the weld region and blended in smoothly where an
// extension leaves its parent's end.
//
// PrepareForDisplacement reads every property and curve the vertex operations need, on the calling
// thread; DisplaceVertex then only reads that record, so the texture-coordinate pass can run it on its
// worker threads.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/SpineInfo.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "assets/CAssets.h"

#include "framework/CRandom.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMathConstants.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

namespace
{
// Evaluate spreads the entries evenly over 0..1, so entry i stands for i / 999.
constexpr int c_nTableSize = 1000;

// A noise value reshaped by a sharpness curve: the noise range [-0.81, 0.81] mapped to 0..1 and back.
float Sharpened(const CBranchNode::SProfileTable& cCurve, float n)
{
    // A noise of 0 enters the curve at 0.5, and a curve value of 0.5 brings it back to 0, so a
    // straight curve from 0 to 1 leaves the noise as it is. A curve value of 1 gives 0.81. Noise
    // beyond the range is clamped by Evaluate.
    return 1.62f * cCurve.Evaluate((n + 0.81f) / 1.62f) - 0.81f;
}

float NoiseAt(const CNoise& cNoise, float x, float y, float z)
{
    // The amplitude is applied here. RingReliefNoise stores its values without it, so their
    // readers multiply by m_fAmplitude before calling Sharpened.
    return cNoise.m_cFastNoise.GetNoise(x, y, z) * cNoise.m_fAmplitude;
}

// Where a vertex samples the relief noise: around the branch by its U fraction, along it by its percent,
// and, for relief that moves the vertex (bRelief), slid out with the growing tip when animated.
struct SReliefPoint
{
    // x and y lie on a circle of radius m_fUScale, so U fractions 0 and 1 sample practically the
    // same place and the relief closes without a seam.
    float x;
    float y;
    float z;
};

// The point's z: along the branch only, the same for every vertex of a ring.
float ReliefZ(const CBranchNode::SDisplacementRec& sRec, const CBranchNode::SDisplacementLocalRec& sLocal,
              const CBranchNode::SDisplacementExtras& sExtras, bool bRelief)
{
    // Percent times length ratio is the distance along the spine in radii. With a ratio of 20, a
    // percent of 0.5 and both scales at 1, z is 10.
    float z = sRec.m_fUScale * sRec.m_fVScale * sLocal.m_fPercent * sRec.m_fLengthRatio;
    // A growth fraction of 1 adds nothing, so a fully grown branch samples the same z as one that
    // is not animated.
    if (bRelief && sRec.m_bAnimate && sExtras.m_bGrowing)
    {
        // The relief slides out with the growing tip, as the texture does.
        z += sRec.m_fVScale * sRec.m_fLengthRatio * (1.0f - sExtras.m_fGrowthFraction);
    }
    return z;
}

SReliefPoint ReliefPoint(const CBranchNode::SDisplacementRec& sRec,
                         const CBranchNode::SDisplacementLocalRec& sLocal,
                         const CBranchNode::SDisplacementExtras& sExtras, bool bRelief)
{
    const float fTheta = c_fTwoPi * sLocal.m_fUFraction;
    return {std::cos(fTheta) * sRec.m_fUScale, std::sin(fTheta) * sRec.m_fUScale,
            ReliefZ(sRec, sLocal, sExtras, bRelief)};
}

// The U fraction of vertex k of a ring of nCount vertices.
float RingFraction(int k, int nCount)
{
    // The last vertex gets exactly 1 and so shares the angle of the first: five vertices give 0,
    // 0.25, 0.5, 0.75 and 1. A ring of one vertex gets 0, which avoids a division by zero.
    return nCount > 1 ? static_cast<float>(k) / static_cast<float>(nCount - 1) : 0.0f;
}

// Steps 5 to 10 of a displacement once the radial term r and the length term fAlong are known.
void ApplyDisplacement(CSkinVertex& cVertex, const CBranchNode::SDisplacementRec& sRec,
                       const CBranchNode::SDisplacementLocalRec& sLocal, float r, float fAlong,
                       const CBranchNode::SDisplacementExtras& sExtras, int nVertex)
{
    // The fade comes before 1 is added, so a weld fraction of 0 leaves a factor of 1 and the
    // vertex keeps its distance from the spine.
    if (sLocal.m_bBelowWeld)
    {
        r *= sLocal.m_fWeldFraction;
        fAlong *= sLocal.m_fWeldFraction;
    }
    // From here the radial term is a factor on the vertex's distance from the spine: r = 0.1 moves
    // it out by 10 percent.
    float fTotal = r + 1.0f;
    // Paint is added after the weld fade, so the weld fraction does not weaken it; the weight
    // below still does.
    if (sExtras.m_pPaint != nullptr && sExtras.m_pPaint->m_pData != nullptr)
    {
        // Paint lies on the full branch: while it grows, its grown part shows the paint's top.
        const float h = sLocal.m_fPercent + (sExtras.m_bGrowing ? 1.0f - sExtras.m_fGrowthFraction : 0.0f);
        if (h >= 0.0f && h <= 1.0f)
        {
            fTotal += sExtras.m_pPaint->Lookup(sLocal.m_fUFraction, h);
        }
    }
    // The weight scales the departure from 1, not the factor itself: a total of 1.2 with weight
    // 0.5 gives 1.1.
    const float t = (fTotal - 1.0f) * sLocal.m_fWeight + 1.0f;
    OrlVec3 vecDir = cVertex.m_vecPosition - sLocal.m_vSpinePos;
    // The distance has to be taken before Normalize, which discards it.
    const float R = vecDir.Length();
    vecDir.Normalize();
    float fRadial = R * t;
    float fAlongTotal = fAlong * t;

    // The blend needs the parent's last spine sample and its skin. When either is absent or empty
    // the branch keeps its own displacement, and a zero radius switches the blend off through
    // m_fBlendLength.
    if (sRec.m_bExtension && sRec.m_fBlendLength > 0.0f && sRec.m_pParentSamples != nullptr &&
        !sRec.m_pParentSamples->empty() && sRec.m_pParentSkin != nullptr &&
        sRec.m_pParentSkin->GetNumVertices() > 0)
    {
        const CSpineVertex& sTip = sRec.m_pParentSamples->back();
        const int nCount = sTip.m_nBranchVertexCount;
        // Picks the vertex of the parent's end ring nearest to this U fraction: with 9 vertices,
        // 0.3 gives 8 * 0.3 + 0.5 = 2.9, so vertex 2 of the ring. The sum is made in 64 bits so
        // that a large start index cannot overflow before the range check below.
        const long long nIndex =
            static_cast<long long>(sTip.m_nBranchVertexStart) +
            static_cast<long long>(static_cast<float>(std::max(0, nCount - 1)) * sLocal.m_fUFraction + 0.5f);
        if (nCount > 0 && nIndex >= 0 &&
            nIndex < static_cast<long long>(sRec.m_pParentSkin->GetNumVertices()))
        {
            const OrlVec3& q = sRec.m_pParentSkin->GetVertices()[nIndex].m_vecPosition;
            // The parent's radius on this side of its end, measured on its skin as it stands now,
            // so the parent has to be built before its extension.
            const float fRp = sTip.m_vPosition.DistanceTo(q);
            const float w = sLocal.m_fDistance / sRec.m_fBlendLength;
            // Logistic weight over the blend length. At w = 0 the exponent is 6 and fSigma about
            // 0.0025, practically the parent's shape; at w = 0.5 it is 0.5; from w = 1 on it stays
            // at about 0.9975, practically the branch's own.
            const float A = w < 1.0f ? 6.0f - 12.0f * w : -6.0f;
            const float fSigma = 1.0f / (std::exp(A) + 1.0f);
            // With an own radius of 1.2, a parent radius of 1.0 and fSigma = 0.5 the result is
            // 1.1.
            fRadial = (fRadial - fRp) * fSigma + fRp;
            OrlVec3 vecNormal = sTip.m_mFrame.Column(2);
            vecNormal.Normalize();
            // How far the parent's vertex lies off the plane through the tip. Blending the length
            // term towards it makes the first ring follow the parent's uneven end.
            const float fDp = std::fabs((q - sTip.m_vPosition).Dot(vecNormal));
            fAlongTotal = (fAlongTotal - fDp) * fSigma + fDp;
        }
    }
    // A sub-division branch keeps its skin: the cage carries the displacement, summed per vertex.
    if (sRec.m_bSubDivision)
    {
        std::vector<OrlVec3>* pSums = sExtras.m_pSubDSums;
        // The index -1, passed by callers without a place in the sums, fails this test. The vector
        // is never grown here, so it must have its full size before the pass starts.
        if (pSums != nullptr && nVertex >= 0 && static_cast<std::size_t>(nVertex) < pSums->size())
        {
            // The offset is relative to the vertex's present position, which stays unchanged. The
            // critical section keeps the read, add and write of a sum together when worker threads
            // run this at once.
            const OrlVec3 vecOffset = sLocal.m_vSpinePos + vecDir * fRadial - cVertex.m_vecPosition;
#pragma omp critical(subddisplace)
            (*pSums)[static_cast<std::size_t>(nVertex)] =
                (*pSums)[static_cast<std::size_t>(nVertex)] + vecOffset;
        }
        return;
    }
    // The position is rebuilt from the spine point rather than moved by a difference, so R * t is
    // the new distance from the spine.
    cVertex.m_vecPosition = sLocal.m_vSpinePos + vecDir * fRadial + sLocal.m_vAxis * fAlongTotal;
}

// Whether ApplyDisplacement takes only its plain steps for this pass: no paint, no blend from an
// extension's parent and no sub-division sums.
bool PlainDisplacement(const CBranchNode::SDisplacementRec& sRec,
                       const CBranchNode::SDisplacementExtras& sExtras)
{
    // These tests have to match the ones in ApplyDisplacement. A special step added there without
    // a test here would be skipped for the vertices that DisplaceRing handles in blocks of eight.
    const bool bPaint = sExtras.m_pPaint != nullptr && sExtras.m_pPaint->m_pData != nullptr;
    const bool bBlend = sRec.m_bExtension && sRec.m_fBlendLength > 0.0f && sRec.m_pParentSamples != nullptr &&
                        !sRec.m_pParentSamples->empty() && sRec.m_pParentSkin != nullptr &&
                        sRec.m_pParentSkin->GetNumVertices() > 0;
    return !bPaint && !bBlend && !sRec.m_bSubDivision;
}

// ApplyDisplacement's plain steps for eight vertices with radial terms pR and no length term, one vertex
// to a lane, each lane with the scalar operations in their order (a zero direction stays as it is).
[[gnu::target("avx")]] void ApplyPlainDisplacement8(CSkinVertex* pVertices,
                                                    const CBranchNode::SDisplacementLocalRec& sLocal,
                                                    const float* pR)
{
    // One row per coordinate, so that each register holds eight x, y or z values. The 32-byte
    // alignment is required by the aligned load and store below; pR carries no such promise and is
    // loaded unaligned.
    alignas(32) float aafPosition[3][8];
    for (int l = 0; l < 8; ++l)
    {
        const OrlVec3& vecPosition = pVertices[l].m_vecPosition;
        aafPosition[0][l] = vecPosition.x;
        aafPosition[1][l] = vecPosition.y;
        aafPosition[2][l] = vecPosition.z;
    }
    __m256 vR = _mm256_loadu_ps(pR);
    __m256 vAlong = _mm256_setzero_ps();
    if (sLocal.m_bBelowWeld)
    {
        const __m256 vWeld = _mm256_set1_ps(sLocal.m_fWeldFraction);
        vR = _mm256_mul_ps(vR, vWeld);
        vAlong = _mm256_mul_ps(vAlong, vWeld);
    }
    const __m256 vOne = _mm256_set1_ps(1.0f);
    const __m256 vTotal = _mm256_add_ps(vR, vOne);
    // Adding 1 and subtracting it again is not the same as using vR, because the sum is rounded.
    // The scalar code does the same, and the vertices left over from a block of eight go through
    // that code, so both must round alike.
    const __m256 vT =
        _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(vTotal, vOne), _mm256_set1_ps(sLocal.m_fWeight)), vOne);
    const float afSpine[3] = {sLocal.m_vSpinePos.x, sLocal.m_vSpinePos.y, sLocal.m_vSpinePos.z};
    const float afAxis[3] = {sLocal.m_vAxis.x, sLocal.m_vAxis.y, sLocal.m_vAxis.z};
    __m256 avDir[3];
    for (int c = 0; c < 3; ++c)
    {
        avDir[c] = _mm256_sub_ps(_mm256_load_ps(aafPosition[c]), _mm256_set1_ps(afSpine[c]));
    }
    const __m256 vLengthSquared =
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(avDir[0], avDir[0]), _mm256_mul_ps(avDir[1], avDir[1])),
                      _mm256_mul_ps(avDir[2], avDir[2]));
    const __m256 vLength = _mm256_sqrt_ps(vLengthSquared);
    // Marks the lanes whose vertex lies on the spine point, where dividing by the length would be
    // 0 / 0.
    const __m256 vZero = _mm256_cmp_ps(vLengthSquared, _mm256_setzero_ps(), _CMP_EQ_OQ);
    const __m256 vRadial = _mm256_mul_ps(vLength, vT);
    const __m256 vAlongTotal = _mm256_mul_ps(vAlong, vT);
    for (int c = 0; c < 3; ++c)
    {
        // The blend takes the undivided direction, which is zero, in the marked lanes, so no NaN
        // reaches the position.
        const __m256 vUnit = _mm256_blendv_ps(_mm256_div_ps(avDir[c], vLength), avDir[c], vZero);
        _mm256_store_ps(aafPosition[c], _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(afSpine[c]),
                                                                    _mm256_mul_ps(vUnit, vRadial)),
                                                      _mm256_mul_ps(_mm256_set1_ps(afAxis[c]), vAlongTotal)));
    }
    for (int l = 0; l < 8; ++l)
    {
        pVertices[l].m_vecPosition = OrlVec3(aafPosition[0][l], aafPosition[1][l], aafPosition[2][l]);
    }
}
} // namespace

// Turns a property's curve into a plain table, so that the vertex loops need no curve or edit
// lookup. nRecord selects both the node's own property and the generator's matching curve.
void CBranchNode::SProfileTable::Fill(const CBranchNode& cNode, int nRecord)
{
    // RecordProfile at every entry, with the generator's curve looked up once.
    OrlBezierSpline* pCurve =
        cNode.m_pGenerator != nullptr
            ? cNode.GetHost()->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(nRecord))
            : nullptr;
    // The node's own curve (with the generator's added) when an edit gives it one, else the generator's:
    // every entry as COffsetProperty::EvaluateProfile gives it, with one edit search for the whole table.
    OrlBezierSpline* pNodeCurve = cNode.m_acOffsetProperties[nRecord].GetNodeCurve(cNode.m_vEdits);
    // Sized first because EvaluateEvenly writes straight into the storage.
    m_vValues.resize(c_nTableSize);
    if (pNodeCurve != nullptr)
    {
        pNodeCurve->EvaluateEvenly(c_nTableSize, m_vValues.data(), pCurve);
    }
    else if (pCurve != nullptr)
    {
        pCurve->EvaluateEvenly(c_nTableSize, m_vValues.data());
    }
    else
    {
        // Without a curve the table is zero, which cancels a term that uses it as its profile.
        std::fill(m_vValues.begin(), m_vValues.end(), 0.0f);
    }
}

// Inline: the vertex loops of this file are its only callers.
inline float CBranchNode::SProfileTable::Evaluate(float fX) const
{
    // PrepareForDisplacement leaves tables unfilled when their amounts are zero; reading one gives
    // 0.
    if (m_vValues.empty())
    {
        return 0.0f;
    }
    const float x = std::clamp(fX, 0.0f, 1.0f);
    // True for NaN alone, which passes through clamp unchanged and must not reach the conversion
    // to int.
    if (!(x == x))
    {
        return m_vValues.front();
    }
    const int nLast = static_cast<int>(m_vValues.size()) - 1;
    // With 1000 entries and x = 0.25, 999 * 0.25 = 249.75 gives i = 249 and below it f = 0.75, so
    // the result lies three quarters of the way from entry 249 to entry 250.
    const int i = std::min(static_cast<int>(static_cast<float>(nLast) * x), nLast);
    // The last entry has no right neighbour. This also catches a table of one entry, where the
    // division by nLast would be by zero.
    if (i == nLast)
    {
        return m_vValues.back();
    }
    const float f = (x - static_cast<float>(i) / static_cast<float>(nLast)) * static_cast<float>(nLast);
    const float a = m_vValues[static_cast<std::size_t>(i)];
    const float b = m_vValues[static_cast<std::size_t>(i + 1)];
    return a + (b - a) * f;
}

// Call this before any displacement that uses the record. Fields that a branch below skips keep
// their former contents; the vertex functions multiply them by a zero amount or do not read them.
void CBranchNode::PrepareForDisplacement(SDisplacementRec& sRec, bool bExtension, bool bOption)
{
    sRec.m_fAmount = RecordFloat(REC_DISPLACEMENT_AMOUNT);
    sRec.m_fLengthAmount = RecordFloat(REC_LENGTH_AMOUNT);
    sRec.m_fFineAmount = RecordFloat(REC_FINE_AMOUNT);
    sRec.m_fFineScale = RecordFloat(REC_FINE_SCALE);
    sRec.m_fUScale = RecordFloat(REC_DISPLACEMENT_U_SCALE);
    sRec.m_fVScale = RecordFloat(REC_DISPLACEMENT_V_SCALE);
    // Length in radii, which keeps the noise in proportion on thick and thin branches. A zero
    // radius gives 0 instead of a division by zero.
    sRec.m_fLengthRatio = m_fRadius > 0.0f ? m_fSpineLength / m_fRadius : 0.0f;
    sRec.m_eMapping = RecordEnumeration(REC_DISPLACEMENT_MAPPING);
    // DisplaceVertex takes -2 as the noise source and hands other values to GetCompositeRoughness.
    sRec.m_nSource = m_acOffsetProperties[REC_DISPLACEMENT_SOURCE].GetAsRoughness(m_vEdits);
    sRec.m_bOption = bOption;
    sRec.m_bAnimate = m_bGrowing && RecordBool(REC_GROWTH_ANIMATE_DISPLACEMENT);
    const int nSeed = RecordInt(REC_DISPLACEMENT_SEED);
    if (sRec.m_fAmount == 0.0f && sRec.m_fFineAmount == 0.0f && !bExtension)
    {
        if (sRec.m_fLengthAmount != 0.0f)
        {
            // Must stay the same seed as in the branch below, or the length noise would change as
            // soon as the relief amount leaves zero.
            sRec.m_cLengthNoise.m_cFastNoise.SetSeed(nSeed + 444);
        }
    }
    else
    {
        // The two draws must keep their order, since a seed has to give the same offsets each
        // time. A draw of 0.25 becomes -500. The offsets move the fine layer away from the relief,
        // which samples the same m_cNoise.
        CRandom cRandom(static_cast<unsigned int>(nSeed));
        const float r1 = cRandom.GetNext();
        const float r2 = cRandom.GetNext();
        sRec.m_fNoiseOffsetU = r1 * 2000.0f - 1000.0f;
        sRec.m_fNoiseOffsetV = r2 * 2000.0f - 1000.0f;
        sRec.m_cNoise.m_cFastNoise.SetSeed(nSeed);
        if (sRec.m_fLengthAmount != 0.0f || bExtension)
        {
            sRec.m_cLengthNoise.m_cFastNoise.SetSeed(nSeed + 444);
            if (bExtension)
            {
                // The scale acts on the relief and length amounts; the fine amount stays as read.
                const float fScale = RecordFloat(REC_EXTENSION_DISPLACEMENT_SCALE);
                sRec.m_fAmount *= fScale;
                sRec.m_fLengthAmount *= fScale;
            }
        }
    }
    // The distance over which an extension turns from its parent's shape to its own: a radius of
    // 0.2 gives 0.6.
    sRec.m_fBlendLength = 3.0f * m_fRadius;

    // The curves are read only when a vertex can move.
    if (bExtension || sRec.m_fAmount != 0.0f || sRec.m_fLengthAmount != 0.0f || sRec.m_fFineAmount != 0.0f)
    {
        // These two are filled even when the relief amount is zero, because the length noise is
        // shaped by the same sharpness curve.
        sRec.m_cAmountProfile.Fill(*this, REC_DISPLACEMENT_AMOUNT);
        sRec.m_cSharpness.Fill(*this, REC_SHARPNESS);
        // The length and fine curves are read only with their amounts.
        if (sRec.m_fLengthAmount != 0.0f)
        {
            sRec.m_cLengthProfile.Fill(*this, REC_LENGTH_AMOUNT);
        }
        if (sRec.m_fFineAmount != 0.0f)
        {
            sRec.m_cFineProfile.Fill(*this, REC_FINE_AMOUNT);
            sRec.m_cFineSharpness.Fill(*this, REC_FINE_SHARPNESS);
        }
    }
    sRec.m_uiMaterialId = m_uiMaterialId;
    CNodeModelHost* pModel = GetModelHost();
    sRec.m_pAssets = pModel != nullptr ? pModel->GetAssets() : nullptr;
    sRec.m_bTiled = m_pUvCutData != nullptr;
    sRec.m_bSubDivision = m_bSubDivision;
    sRec.m_bExtension = bExtension;
    // Cleared first, so that a record used again for a branch that is no extension does not keep
    // an earlier parent.
    sRec.m_pParentSamples = nullptr;
    sRec.m_pParentSkin = nullptr;
    CNode* pParent = GetNodeParent();
    if (bExtension && pParent != nullptr)
    {
        // The record borrows the parent's spine and skin. They must stay alive and in place until
        // the last vertex using this record is done.
        const dvkind::SSpineInfo sParent = dvkind::SpineInfoOf(pParent, m_nExtensionSpotIndex, 0);
        sRec.m_pParentSamples = sParent.m_pSpine;
        sRec.m_pParentSkin = sParent.m_pSkin;
    }
}

// Collects what can differ from pass to pass. The paint and the sums are pointers into this node's
// data, so neither may be released or resized while the extras are in use.
CBranchNode::SDisplacementExtras CBranchNode::PrepareDisplacementExtras()
{
    SDisplacementExtras sExtras;
    const SFreeHandData* pFreeHand = m_pFreeHandData.get();
    if (pFreeHand != nullptr && pFreeHand->m_sPaintDisplacement.m_pData != nullptr)
    {
        sExtras.m_pPaint = &pFreeHand->m_sPaintDisplacement;
    }
    sExtras.m_bGrowing = m_bGrowing && m_pGrowth != nullptr;
    // A fraction of 1 for a branch that is not growing makes the growth terms vanish.
    // GetGrowthProgress is asked only when growth data exists.
    sExtras.m_fGrowthFraction = sExtras.m_bGrowing ? GetGrowthProgress().m_fRadiusScale : 1.0f;
    sExtras.m_pSubDSums =
        m_bSubDivision && m_pSubDData != nullptr ? &m_pSubDData->m_vVertexTexValues : nullptr;
    return sExtras;
}

bool CBranchNode::DisplaceVertex(CSkinVertex& cVertex, const SDisplacementRec& sRec,
                                 const SDisplacementLocalRec& sLocal)
{
    return DisplaceVertex(cVertex, sRec, sLocal, SDisplacementExtras(), -1);
}

// Returns true when the vertex is left untouched for the tile step, false when it has been handled
// here. The source gives the relief D, the fine layer is added to it, and ApplyDisplacement does
// the moving.
bool CBranchNode::DisplaceVertex(CSkinVertex& cVertex, const SDisplacementRec& sRec,
                                 const SDisplacementLocalRec& sLocal, const SDisplacementExtras& sExtras,
                                 int nVertex)
{
    const float p = sLocal.m_fPercent;
    const float fTheta = c_fTwoPi * sLocal.m_fUFraction;
    // The amount at this height. A zero here lets the noise source skip its relief sampling.
    const float a = sRec.m_fAmount * sRec.m_cAmountProfile.Evaluate(p);
    float D = 0.0f;
    float fAlong = 0.0f;
    if (sRec.m_nSource == -2)
    {
        // A ring may have taken the relief noise of its vertices already.
        const bool bTaken = a != 0.0f && sLocal.m_pReliefNoise != nullptr;
        if (bTaken)
        {
            D = Sharpened(sRec.m_cSharpness, *sLocal.m_pReliefNoise * sRec.m_cNoise.m_fAmplitude);
        }
        // The sine and cosine of the sample point are worth computing only if a noise still has to
        // be read from it.
        if ((a != 0.0f && !bTaken) || sRec.m_fLengthAmount != 0.0f)
        {
            const SReliefPoint sPoint = ReliefPoint(sRec, sLocal, sExtras, a != 0.0f);
            if (a != 0.0f && !bTaken)
            {
                D = Sharpened(sRec.m_cSharpness, NoiseAt(sRec.m_cNoise, sPoint.x, sPoint.y, sPoint.z));
            }
            if (sRec.m_fLengthAmount != 0.0f)
            {
                fAlong =
                    Sharpened(sRec.m_cSharpness, NoiseAt(sRec.m_cLengthNoise, sPoint.x, sPoint.y, sPoint.z)) *
                    sRec.m_cLengthProfile.Evaluate(p) * sRec.m_fLengthAmount;
            }
        }
    }
    else if (sRec.m_eMapping == 1)
    {
        // This mapping addresses the image by position on the branch rather than by the vertex's
        // texture coordinates. A roughness of 0.5 is neutral, hence the fallback without assets;
        // 0.8 with an amount of 0.5 gives r = 0.15.
        const float g = sRec.m_pAssets != nullptr
                            ? sRec.m_pAssets->GetCompositeRoughness(
                                  sRec.m_nSource, static_cast<int>(sRec.m_uiMaterialId),
                                  sLocal.m_fUFraction * sRec.m_fUScale, p * sRec.m_fVScale)
                            : 0.5f;
        D = g - 0.5f;
    }
    else
    {
        if (sRec.m_bTiled)
        {
            // The tile step displaces the tile parts by their UV areas.
            return true;
        }
        const float g =
            sRec.m_pAssets != nullptr
                ? sRec.m_pAssets->GetCompositeRoughness(sRec.m_nSource, static_cast<int>(sRec.m_uiMaterialId),
                                                        cVertex.m_fU, cVertex.m_fV)
                : 0.5f;
        D = sRec.m_cSharpness.Evaluate(g) - 0.5f;
    }
    float r = a * D;
    if (sRec.m_fFineAmount != 0.0f)
    {
        // Same generator as the relief, but with its own scale and shifted by the random offsets.
        const float nf = NoiseAt(sRec.m_cNoise, std::cos(fTheta) * sRec.m_fFineScale + sRec.m_fNoiseOffsetU,
                                 std::sin(fTheta) * sRec.m_fFineScale + sRec.m_fNoiseOffsetV,
                                 p * sRec.m_fFineScale * sRec.m_fLengthRatio);
        r += Sharpened(sRec.m_cFineSharpness, nf) * sRec.m_cFineProfile.Evaluate(p) * sRec.m_fFineAmount;
    }
    ApplyDisplacement(cVertex, sRec, sLocal, r, fAlong, sExtras, nVertex);
    return false;
}

// sLocal is a copy because its U fraction and noise pointer change from vertex to vertex. pRelief
// is null or holds nCount values from RingReliefNoise for this ring.
void CBranchNode::DisplaceRing(CSkinVertex* pVertices, int nFirst, int nCount, const SDisplacementRec& sRec,
                               SDisplacementLocalRec sLocal, const SDisplacementExtras& sExtras,
                               const float* pRelief)
{
    // Must give the same fractions as RingFraction, at which the ring's noise was sampled.
    const auto fnFraction = [nCount](int k)
    { return nCount > 1 ? static_cast<float>(k) / static_cast<float>(nCount - 1) : 0.0f; };
    if (sRec.m_nSource == -2 && sRec.m_fLengthAmount == 0.0f && sRec.m_fFineAmount == 0.0f)
    {
        // DisplaceVertex's steps for taken relief (or none where the amount is 0) without the other terms.
        const float a = sRec.m_fAmount * sRec.m_cAmountProfile.Evaluate(sLocal.m_fPercent);
        // A non-zero amount without ready noise falls through to the loop at the end, where
        // DisplaceVertex samples it.
        if (a == 0.0f || pRelief != nullptr)
        {
            // pRelief may be null when the amount is 0, so it is read only for a non-zero amount.
            const auto fnRadial = [&](int k) {
                return a * (a != 0.0f ? Sharpened(sRec.m_cSharpness, pRelief[k] * sRec.m_cNoise.m_fAmplitude)
                                      : 0.0f);
            };
            int k = 0;
            // Eight vertices at a time where the displacement takes only its plain steps.
            if (PlainDisplacement(sRec, sExtras) && __builtin_cpu_supports("avx"))
            {
                // A ring of 20 vertices takes two blocks here and leaves four to the scalar loop.
                // The U fraction is not set for a block, because paint and the parent blend, its
                // only users in ApplyDisplacement, are ruled out.
                for (; k + 8 <= nCount; k += 8)
                {
                    float afR[8];
                    for (int l = 0; l < 8; ++l)
                    {
                        afR[l] = fnRadial(k + l);
                    }
                    ApplyPlainDisplacement8(pVertices + nFirst + k, sLocal, afR);
                }
            }
            for (; k < nCount; ++k)
            {
                sLocal.m_fUFraction = fnFraction(k);
                ApplyDisplacement(pVertices[nFirst + k], sRec, sLocal, fnRadial(k), 0.0f, sExtras,
                                  nFirst + k);
            }
            return;
        }
    }
    for (int k = 0; k < nCount; ++k)
    {
        sLocal.m_fUFraction = fnFraction(k);
        sLocal.m_pReliefNoise = pRelief != nullptr ? pRelief + k : nullptr;
        DisplaceVertex(pVertices[nFirst + k], sRec, sLocal, sExtras, nFirst + k);
    }
}

// x and y do not depend on the height along the branch, so one set serves each ring with the same
// vertex count. The layout is x values first, then y values: three vertices give x0 x1 x2 y0 y1
// y2. The z of the point is dropped, so default arguments are enough.
void CBranchNode::RingReliefPoints(const SDisplacementRec& sRec, int nCount, std::vector<float>& vPoints)
{
    const std::size_t n = static_cast<std::size_t>(std::max(0, nCount));
    vPoints.resize(2 * n);
    SDisplacementLocalRec sVertex;
    for (std::size_t k = 0; k < n; ++k)
    {
        sVertex.m_fUFraction = RingFraction(static_cast<int>(k), nCount);
        const SReliefPoint sPoint = ReliefPoint(sRec, sVertex, SDisplacementExtras(), false);
        vPoints[k] = sPoint.x;
        vPoints[n + k] = sPoint.y;
    }
}

// Samples the relief for a whole ring at once. The result is null when no relief noise is needed;
// otherwise it points into vScratch and holds good until that vector is next changed.
const float* CBranchNode::RingReliefNoise(const SDisplacementRec& sRec, const SDisplacementLocalRec& sLocal,
                                          const SDisplacementExtras& sExtras, int nCount,
                                          std::vector<float>& vScratch, const float* pRingPoints,
                                          CValueNoiseRings* pRings)
{
    if (sRec.m_nSource != -2 || nCount <= 0 ||
        sRec.m_fAmount * sRec.m_cAmountProfile.Evaluate(sLocal.m_fPercent) == 0.0f)
    {
        return nullptr;
    }
    // The vertices' x and y (unless given), their z, then their noise.
    const std::size_t n = static_cast<std::size_t>(nCount);
    // For 10 vertices without given points, x starts at 0, y at 10, z at 20 and the noise at 30.
    // With given points, z starts at 0 and the noise at 10.
    const std::size_t uiZ = pRingPoints != nullptr ? 0 : 2 * n;
    // Resized before any pointer into it is taken, since resizing may move the storage.
    vScratch.resize(uiZ + 2 * n);
    if (pRingPoints == nullptr)
    {
        SDisplacementLocalRec sVertex = sLocal;
        for (std::size_t k = 0; k < n; ++k)
        {
            sVertex.m_fUFraction = RingFraction(static_cast<int>(k), nCount);
            const SReliefPoint sPoint = ReliefPoint(sRec, sVertex, sExtras, true);
            vScratch[k] = sPoint.x;
            vScratch[n + k] = sPoint.y;
        }
        pRingPoints = vScratch.data();
    }
    float* pZ = vScratch.data() + uiZ;
    // Must be the z that DisplaceVertex uses for a non-zero amount, growth slide included, or a
    // ring would differ from vertices displaced singly.
    const float z = ReliefZ(sRec, sLocal, sExtras, true);
    float* pNoise = pZ + n;
    // The ring call takes the common z as one value, so the z array is not filled for it.
    if (pRings != nullptr)
    {
        sRec.m_cNoise.m_cFastNoise.GetNoiseRing(pRingPoints, pRingPoints + n, z, nCount, pNoise, *pRings);
        return pNoise;
    }
    std::fill(pZ, pZ + n, z);
    sRec.m_cNoise.m_cFastNoise.GetNoise(pRingPoints, pRingPoints + n, pZ, nCount, pNoise);
    return pNoise;
}

// Counterpart of the tiled case in DisplaceVertex: the material comes from the UV area instead of
// the record, and no fine, length or paint term is added.
void CBranchNode::DisplaceVertexForUvArea(std::uint32_t uiMaterialId, CSkinVertex& cVertex,
                                          const SDisplacementRec& sRec, const SDisplacementLocalRec& sLocal)
{
    const float a = sRec.m_fAmount * sRec.m_cAmountProfile.Evaluate(sLocal.m_fPercent);
    const float g = sRec.m_pAssets != nullptr
                        ? sRec.m_pAssets->GetCompositeRoughness(
                              sRec.m_nSource, static_cast<int>(uiMaterialId), cVertex.m_fU, cVertex.m_fV)
                        : 0.5f;
    ApplyDisplacement(cVertex, sRec, sLocal, a * (sRec.m_cSharpness.Evaluate(g) - 0.5f), 0.0f,
                      SDisplacementExtras(), -1);
}
