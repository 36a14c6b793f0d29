// The questions children ask the branch they sit on: where an anchor at a percent and an angle lies, the
// radius there, which spine a child continues, the collision capsule, the UV skew and the season percent.
// All of them read LOD 0's samples (the computed spine only for the accurate anchor) and write nothing of
// the branch, so children of one branch may ask from several threads at once.

#include "generators/branch/CBranchNode.h"
#include "generators/branch/CBranchNodeSpineRecords.h"
#include "generators/kind/SeasonLight.h"
#include "generators/kind/SpineClosestPoint.h"
#include "generators/kind/SpotMasks.h"
#include "generators/stitch/CCageNode.h"

#include "model/generator/CForceGroup.h"
#include "model/node/AnchorRadiusLimit.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"

#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlOrthoNormalize.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include <xmmintrin.h>

using namespace BranchSpineRecords;

namespace
{
// A percent this little below a sample still finds it.
constexpr float c_fPercentSlack = 0.0000001f;
using dvnode::c_fAnchorRadiusLimitShare;

// The element-wise blend of two frames into mat.
void BlendFrameElements(const OrlMatrix3& a, const OrlMatrix3& b, float t, OrlMatrix3& mat)
{
    // The first eight elements four at a time, each lane with the one-element arithmetic of the last.
    const float* pA = a.Data();
    const float* pB = b.Data();
    float* pOut = &mat[0];
    const __m128 vT = _mm_set1_ps(t);
    for (int e = 0; e < 8; e += 4)
    {
        const __m128 vA = _mm_loadu_ps(pA + e);
        _mm_storeu_ps(pOut + e, _mm_add_ps(vA, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(pB + e), vA), vT)));
    }
    pOut[8] = pA[8] + (pB[8] - pA[8]) * t;
}

// The element-wise blend of two frames, made orthonormal again.
OrlMatrix3 BlendFrames(const OrlMatrix3& a, const OrlMatrix3& b, float t)
{
    OrlMatrix3 mat(false);
    BlendFrameElements(a, b, t, mat);
    mat.OrthoNormalize();
    return mat;
}

// The cosines and sines of the first uiCount of four turns in degrees, one lane at a time (the other lanes
// turn by nothing).
void TurnsOfDegrees(const float afDegrees[4], std::size_t uiCount, float afCos[4], float afSin[4])
{
    for (std::size_t n = 0; n < 4; ++n)
    {
        afCos[n] = 1.0f;
        afSin[n] = 0.0f;
    }
    for (std::size_t n = 0; n < uiCount; ++n)
    {
        const float fRadians = afDegrees[n] * kOrlDegreesToRadians;
        afCos[n] = std::cos(fRadians);
        afSin[n] = std::sin(fRadians);
    }
}

// OrlMatrix3::Rotate(OrlVec3(0, 0, 1), ...) on four frames side by side (avM[e] holds entry e of each
// lane's frame, column-major), by the turns of cosines afCos and sines afSin: the rotation's elements and
// the product's sums with the same operations in the same order in each lane, so that every frame gets the
// bits of its own turn.
void TurnFramesAboutZ(const __m128 avM[9], const float afCos[4], const float afSin[4], __m128 avTurned[9])
{
    const __m128 c = _mm_loadu_ps(afCos);
    const __m128 s = _mm_loadu_ps(afSin);
    const __m128 t = _mm_sub_ps(_mm_set1_ps(1.0f), c);
    const __m128 x = _mm_setzero_ps();
    const __m128 y = _mm_setzero_ps();
    const __m128 z = _mm_set1_ps(1.0f);
    const auto Mul = [](__m128 a, __m128 b) { return _mm_mul_ps(a, b); };
    const auto Add = [](__m128 a, __m128 b) { return _mm_add_ps(a, b); };
    const auto Sub = [](__m128 a, __m128 b) { return _mm_sub_ps(a, b); };
    // OrlMatrix3::Rotation's columns.
    const __m128 avR[9] = {Add(Mul(Mul(t, x), x), c),         Add(Mul(Mul(t, x), y), Mul(s, z)),
                           Sub(Mul(Mul(t, x), z), Mul(s, y)), Sub(Mul(Mul(t, x), y), Mul(s, z)),
                           Add(Mul(Mul(t, y), y), c),         Add(Mul(Mul(t, y), z), Mul(s, x)),
                           Add(Mul(Mul(t, x), z), Mul(s, y)), Sub(Mul(Mul(t, y), z), Mul(s, x)),
                           Add(Mul(Mul(t, z), z), c)};
    // OrlMatrix3's product: element (r, c) the sum over k of M(r, k) R(k, c), in k's order.
    for (int nColumn = 0; nColumn < 3; ++nColumn)
    {
        for (int nRow = 0; nRow < 3; ++nRow)
        {
            avTurned[3 * nColumn + nRow] =
                Add(Add(Mul(avM[nRow], avR[3 * nColumn]), Mul(avM[3 + nRow], avR[3 * nColumn + 1])),
                    Mul(avM[6 + nRow], avR[3 * nColumn + 2]));
        }
    }
}

// OrlMatrix3::Rotate(OrlVec3(0, 0, 1), afDegrees[n]) on the frames apFrames[n] of the first nCount of four
// lanes, side by side (TurnFramesAboutZ).
void RotateAboutZ(OrlMatrix3* const apFrames[4], const float afDegrees[4], std::size_t uiCount)
{
    alignas(16) float afCos[4];
    alignas(16) float afSin[4];
    TurnsOfDegrees(afDegrees, uiCount, afCos, afSin);
    alignas(16) float aafFrame[9][4] = {};
    for (std::size_t n = 0; n < uiCount; ++n)
    {
        for (int e = 0; e < 9; ++e)
        {
            aafFrame[e][n] = (*apFrames[n])[e];
        }
    }
    __m128 avM[9];
    for (int e = 0; e < 9; ++e)
    {
        avM[e] = _mm_load_ps(aafFrame[e]);
    }
    __m128 avTurned[9];
    TurnFramesAboutZ(avM, afCos, afSin, avTurned);
    alignas(16) float aafTurned[9][4];
    for (int e = 0; e < 9; ++e)
    {
        _mm_store_ps(aafTurned[e], avTurned[e]);
    }
    for (std::size_t n = 0; n < uiCount; ++n)
    {
        for (int e = 0; e < 9; ++e)
        {
            (*apFrames[n])[e] = aafTurned[e][n];
        }
    }
}

// OrthoNormalizeAll and RotateAboutZ on four frames (and, when apOther is given, on four more), kept side
// by side from the orthonormalisation through the turn: the same lanes' arithmetic, without the frames
// going back to their records in between.
void TurnFourFrames(OrlMatrix3* const apFrames[4], const float afDegrees[4], OrlMatrix3* const apOther[4],
                    const float afOtherDegrees[4])
{
    const std::size_t uiFours = apOther != nullptr ? 2 : 1;
    OrlMatrix3* const* const aapFrames[2] = {apFrames, apOther};
    const float* const apfDegrees[2] = {afDegrees, afOtherDegrees};
    __m128 aavFrames[2][9];
    float* aapfBlocks[2][4];
    for (std::size_t f = 0; f < uiFours; ++f)
    {
        for (int n = 0; n < 4; ++n)
        {
            aapfBlocks[f][n] = &(*aapFrames[f][n])[0];
        }
        LoadBlocks4(aapfBlocks[f], aavFrames[f]);
    }
    for (std::size_t f = 0; f < uiFours; ++f)
    {
        OrthoNormalizeColumns4(aavFrames[f]);
    }
    for (std::size_t f = 0; f < uiFours; ++f)
    {
        alignas(16) float afCos[4];
        alignas(16) float afSin[4];
        TurnsOfDegrees(apfDegrees[f], 4, afCos, afSin);
        __m128 avTurned[9];
        TurnFramesAboutZ(aavFrames[f], afCos, afSin, avTurned);
        StoreBlocks4(avTurned, aapfBlocks[f]);
    }
}

// Whether the samples' percents are numbers that never fall from one sample to the next.
bool PercentsAscend(const std::vector<CSpineVertex>& vSamples)
{
    for (std::size_t j = 0; j < vSamples.size(); ++j)
    {
        if (std::isnan(vSamples[j].m_fPercent) ||
            (j + 1 < vSamples.size() && !(vSamples[j].m_fPercent <= vSamples[j + 1].m_fPercent)))
        {
            return false;
        }
    }
    return true;
}

// The shared search: the first sample at or past the percent and the one before it. Over percents that
// ascend (bAscending, from PercentsAscend) the samples before the first one at or past the percent are
// all before it, so halving finds the sample the walk from the start finds; there *pGuess, when given,
// names a sample to try first (the one found for the spot before), and takes the one found. That sample
// is the answer exactly when it is not before the percent and the one before it is: the first such.
bool SearchSamples(const std::vector<CSpineVertex>& vSamples, float fPercent, const CSpineVertex*& pUpper,
                   const CSpineVertex*& pLower, float& fT, unsigned int& uiLowerIndex,
                   unsigned int& uiUpperIndex, bool bAscending = false, std::size_t* pGuess = nullptr)
{
    if (vSamples.empty())
    {
        return false;
    }
    const auto Before = [fPercent](const CSpineVertex& sSample)
    { return !(sSample.m_fPercent >= fPercent - c_fPercentSlack); };
    std::size_t j = 0;
    if (bAscending)
    {
        const std::size_t uiGuess = pGuess != nullptr ? *pGuess : vSamples.size();
        if (uiGuess < vSamples.size() && !Before(vSamples[uiGuess]) &&
            (uiGuess == 0 || Before(vSamples[uiGuess - 1])))
        {
            j = uiGuess;
        }
        else
        {
            j = static_cast<std::size_t>(std::partition_point(vSamples.begin(), vSamples.end(), Before) -
                                         vSamples.begin());
        }
        if (pGuess != nullptr)
        {
            *pGuess = j;
        }
    }
    else
    {
        while (j < vSamples.size() && Before(vSamples[j]))
        {
            ++j;
        }
    }
    if (j == vSamples.size())
    {
        return false;
    }
    uiUpperIndex = static_cast<unsigned int>(j);
    uiLowerIndex = j > 0 ? static_cast<unsigned int>(j - 1) : 0u;
    pUpper = &vSamples[uiUpperIndex];
    pLower = &vSamples[uiLowerIndex];
    const float g = pUpper->m_fPercent - pLower->m_fPercent;
    fT = g == 0.0f ? 1.0f : (fPercent - pLower->m_fPercent) / g;
    return true;
}
// The samples around an anchor at fPercent on a branch with a valid position, its share t of the way
// between them and its position; false without samples, a valid position or a place on the spine.
bool AnchorOnSpine(const CBranchNode& cBranch, float fPercent, CNode::SWeldHints* pHints,
                   const CSpineVertex*& pUpper, const CSpineVertex*& pLower, float& t, OrlVec3& vecPosition)
{
    if (cBranch.m_cLod0.m_cGeometry.m_vSamples.empty() || !cBranch.m_bValidPosition.load() ||
        !cBranch.FindPointOnSpine(fPercent, pUpper, pLower, t, pHints, false, false))
    {
        return false;
    }
    vecPosition = pLower->m_vPosition + (pUpper->m_vPosition - pLower->m_vPosition) * t;
    return true;
}
// The child generator has masks to test its spots with (a null generator has none).
bool HasGeneratorMasks(CGenerator* pChildGenerator)
{
    return pChildGenerator != nullptr && CNode::HostOf(pChildGenerator)->HasMasks();
}
} // namespace

// --- Spine searches -------------------------------------------------------------------------------------------

CBranchNode::CSpineOrderPass::CSpineOrderPass(CBranchNode& cNode) : m_cNode(cNode)
{
    m_cNode.m_bSpinePercentsAscend.store(false, std::memory_order_relaxed);
}

CBranchNode::CSpineOrderPass::~CSpineOrderPass()
{
    m_cNode.m_bSpinePercentsAscend.store(PercentsAscend(m_cNode.m_cLod0.m_cGeometry.m_vSamples),
                                         std::memory_order_relaxed);
}

bool CBranchNode::SearchSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower,
                              float& fT, SWeldHints* pHints, const SGeometry& sGeometry,
                              unsigned int& uiLowerIndex, unsigned int& uiUpperIndex, bool /*bUnused*/) const
{
    // LOD 0's samples are halved where their percents are known to ascend: the same sample as the walk.
    const bool bAscending =
        &sGeometry == &m_cLod0.m_cGeometry && m_bSpinePercentsAscend.load(std::memory_order_relaxed);
    if (!SearchSamples(sGeometry.m_vSamples, fPercent, pUpper, pLower, fT, uiLowerIndex, uiUpperIndex,
                       bAscending))
    {
        return false;
    }
    if (pHints != nullptr)
    {
        pHints->m_uiSampleIndex = uiLowerIndex;
        pHints->m_fDistancePastSample = (pUpper->m_fLength - pLower->m_fLength) * fT;
    }
    return true;
}

bool CBranchNode::SearchSubDSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower,
                                  float& fT, unsigned int& uiLowerIndex, unsigned int& uiUpperIndex) const
{
    return m_pSubDData != nullptr && SearchSamples(m_pSubDData->m_vCubicSpine, fPercent, pUpper, pLower, fT,
                                                   uiLowerIndex, uiUpperIndex);
}

bool CBranchNode::QuickFindSpinePoint(const std::vector<CSpineVertex>& vSamples, OrlVec3& vecPosition,
                                      float fPercent)
{
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float fT = 1.0f;
    unsigned int uiLower = 0;
    unsigned int uiUpper = 0;
    if (!SearchSamples(vSamples, fPercent, pUpper, pLower, fT, uiLower, uiUpper))
    {
        return false;
    }
    vecPosition = pLower->m_vPosition + (pUpper->m_vPosition - pLower->m_vPosition) * fT;
    return true;
}

bool CBranchNode::FindPointOnSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower,
                                   float& fT, SWeldHints* pHints, bool /*bA*/, bool /*bB*/) const
{
    unsigned int uiLower = 0;
    unsigned int uiUpper = 0;
    return !m_cLod0.m_cGeometry.m_vSamples.empty() &&
           SearchSpine(fPercent, pUpper, pLower, fT, pHints, m_cLod0.m_cGeometry, uiLower, uiUpper, false);
}

void CBranchNode::FindClosestPointOnSpine(const OrlVec3& vecPoint, const std::vector<CSpineVertex>& vSamples,
                                          OrlVec3& vecClosest, float& fPercent)
{
    // The segment's point nearest vecPoint; two samples at one distance along the spine give no span to
    // measure in: the earlier one's percent.
    const auto Nearest = [&vecPoint](const OrlVec3& vecA, const OrlVec3& vecB, float& /*fFlat*/)
    {
        const OrlVec3 D = vecB - vecA;
        const float r = D.Dot(vecPoint - vecA);
        OrlVec3 vecCandidate = vecA;
        if (r > 0.0f)
        {
            const float v = D.Dot(D);
            vecCandidate = r >= v ? vecB : vecA + D * (r / v);
        }
        return vecCandidate;
    };
    dvkind::FindClosestOnSamples(vecPoint, vSamples, vecClosest, fPercent, Nearest);
}

// --- Anchors --------------------------------------------------------------------------------------------------

bool CBranchNode::SurfaceTexCoordsAtSpot(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, float& fU,
                                         float& fV)
{
    OrlMatrix3 matRay = matFrame;
    matRay.Rotate(OrlVec3(-1.0f, 0.0f, 0.0f), 90.0f);
    const OrlVec3 d = matRay * OrlVec3(0.0f, 0.0f, -1.0f);
    const float S = GetSize();
    const OrlRay cRay(vecPosition - d * (S * 10.0f), d);
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    bool bHit = false;
    if (m_bSubDivision && m_pSubDData != nullptr)
    {
        float fDistance = 0.0f;
        bHit = m_pSubDData->m_cSubDivSkin.RayIntersects(cRay, cVertex, cExtra, fDistance, S, 0, false, true,
                                                        1.0f);
    }
    else
    {
        float fDistance = 0.0f;
        bHit = m_cLod0.m_cGeometry.m_cSkin.RayIntersects(cRay, cVertex, cExtra, fDistance, S, 0, false, true,
                                                         1.0f);
    }
    if (!bHit)
    {
        return false;
    }
    fU = cVertex.m_fU;
    fV = cVertex.m_fV;
    return true;
}

bool CBranchNode::SpotPassesGeneratorMasks(const OrlVec3& vecPosition, const OrlMatrix3& matFrame,
                                           CGenerator* pChildGenerator)
{
    // Without masks every spot passes: no surface lookup is set up.
    if (!HasGeneratorMasks(pChildGenerator))
    {
        return true;
    }
    return SpotMasks::SpotPassesGeneratorMasks(
        vecPosition, matFrame, pChildGenerator, m_cSkinBox,
        [this](const OrlVec3& vecSpot, const OrlMatrix3& matSpot, float& fU, float& fV)
        { return SurfaceTexCoordsAtSpot(vecSpot, matSpot, fU, fV); });
}

bool CBranchNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int /*nAnchorIndex*/,
                                     OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                     OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                                     float& fRadiusLimit, SWeldHints* pHints, unsigned int /*uiSeedId*/,
                                     CGenerator* pChildGenerator, bool /*bFlag*/)
{
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    if (!AnchorOnSpine(*this, fPercent, pHints, pUpper, pLower, t, vecPosition))
    {
        return false;
    }
    matAttachmentFrame = BlendFrames(pLower->m_mFrame, pUpper->m_mFrame, t);
    matAttachmentFrame.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), fAnglePercent * 360.0f);
    matOrientation = matAttachmentFrame;
    fStartDistance = pLower->m_fLength + (pUpper->m_fLength - pLower->m_fLength) * t + m_fStartDistance;
    fRadiusLimit =
        (pLower->m_fRadius + (pUpper->m_fRadius - pLower->m_fRadius) * t) * c_fAnchorRadiusLimitShare;
    return SpotPassesGeneratorMasks(vecPosition, matOrientation, pChildGenerator);
}

bool CBranchNode::ComputeAnchorPosition(float fPercent, float fAnglePercent, OrlVec3& vecPosition,
                                        CGenerator* pChildGenerator)
{
    if (HasGeneratorMasks(pChildGenerator))
    {
        OrlMatrix3 matOrientation;
        OrlMatrix3 matAttachment;
        float fStartDistance = 0.0f;
        float fRadiusLimit = 0.0f;
        return ComputeAnchorPoint(fPercent, fAnglePercent, -1, vecPosition, matOrientation, matAttachment,
                                  fStartDistance, fRadiusLimit, nullptr, 0, pChildGenerator, true);
    }
    // Without masks every spot passes: the position is the whole answer.
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    return AnchorOnSpine(*this, fPercent, nullptr, pUpper, pLower, t, vecPosition);
}

bool CBranchNode::ComputeAnchorPoints(std::size_t uiCount, const float* pPercents, const float* pAngles,
                                      OrlVec3* pPositions, OrlMatrix3* pOrientations, SWeldHints* pHints,
                                      CGenerator* pChildGenerator)
{
    if (m_cLod0.m_cGeometry.m_vSamples.empty() || !m_bValidPosition.load())
    {
        return uiCount == 0;
    }
    // Eight spots at a time: their searches in order (up to one that finds no sample), their blends, the
    // orthonormalisation and turn of the frames four at a time, then each mask test in order. The searches
    // are FindPointOnSpine's, by halving where the samples' percents ascend.
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    const bool bAscending = uiCount > 1 && PercentsAscend(vSamples);
    // The child generator's masks stay as they are while its spots are placed: without any, every spot
    // passes, which is asked once for all of them instead of once a spot.
    const bool bMasked = HasGeneratorMasks(pChildGenerator);
    // Spots close together mostly fall between the same two samples as the spot before.
    std::size_t uiGuess = vSamples.size();
    constexpr std::size_t c_uiGroup = 8;
    for (std::size_t uiFirst = 0; uiFirst < uiCount; uiFirst += c_uiGroup)
    {
        const std::size_t uiLanes = std::min(c_uiGroup, uiCount - uiFirst);
        OrlMatrix3* apFrames[c_uiGroup];
        std::size_t uiFound = 0;
        for (; uiFound < uiLanes; ++uiFound)
        {
            const std::size_t i = uiFirst + uiFound;
            const CSpineVertex* pUpper = nullptr;
            const CSpineVertex* pLower = nullptr;
            float t = 1.0f;
            unsigned int uiLower = 0;
            unsigned int uiUpper = 0;
            if (!SearchSamples(vSamples, pPercents[i], pUpper, pLower, t, uiLower, uiUpper, bAscending,
                               &uiGuess))
            {
                break;
            }
            if (pHints != nullptr)
            {
                pHints->m_uiSampleIndex = uiLower;
                pHints->m_fDistancePastSample = (pUpper->m_fLength - pLower->m_fLength) * t;
            }
            pPositions[i] = pLower->m_vPosition + (pUpper->m_vPosition - pLower->m_vPosition) * t;
            BlendFrameElements(pLower->m_mFrame, pUpper->m_mFrame, t, pOrientations[i]);
            apFrames[uiFound] = &pOrientations[i];
        }
        float afDegrees[c_uiGroup];
        for (std::size_t k = 0; k < uiFound; ++k)
        {
            afDegrees[k] = pAngles[uiFirst + k] * 360.0f;
        }
        // The frames four at a time, the two fours of a whole group together, so that the second's chains
        // of square roots and divisions overlap the first's.
        if (uiFound == c_uiGroup)
        {
            TurnFourFrames(apFrames, afDegrees, apFrames + 4, afDegrees + 4);
        }
        else
        {
            std::size_t k = 0;
            if (uiFound >= 4)
            {
                TurnFourFrames(apFrames, afDegrees, nullptr, nullptr);
                k = 4;
            }
            OrlMatrix3::OrthoNormalizeAll(apFrames + k, uiFound - k);
            RotateAboutZ(apFrames + k, afDegrees + k, uiFound - k);
        }
        for (std::size_t k = 0; k < uiFound; ++k)
        {
            const std::size_t i = uiFirst + k;
            if (bMasked && !SpotPassesGeneratorMasks(pPositions[i], pOrientations[i], pChildGenerator))
            {
                // The spots after it were searched ahead: the hints go back to this spot's search.
                if (pHints != nullptr && k + 1 < uiFound)
                {
                    const CSpineVertex* pUpper = nullptr;
                    const CSpineVertex* pLower = nullptr;
                    float t = 1.0f;
                    FindPointOnSpine(pPercents[i], pUpper, pLower, t, pHints, false, false);
                }
                return false;
            }
        }
        if (uiFound < uiLanes)
        {
            return false;
        }
    }
    return true;
}

bool CBranchNode::ComputeApproximateSubDAnchorPoint(float fPercent, float fAnglePercent, OrlVec3& vecPosition,
                                                    OrlMatrix3& matOrientation, float& fStartDistance,
                                                    unsigned int uiSeedId, CGenerator* pGenerator)
{
    if (m_pSubDData == nullptr || m_pSubDData->m_bFailed || m_pSubDData->m_vCubicSpine.empty())
    {
        return false;
    }
    CNode* pCage = GetCage();
    if (pCage == nullptr)
    {
        return false;
    }
    const auto* pCageNode = dynamic_cast<const CCageNode*>(pCage);
    const int k = pCageNode != nullptr ? pCageNode->GetCageLevel() : 0;
    if (k == 0)
    {
        float fLimit = 0.0f;
        return ComputeAnchorPoint(fPercent, fAnglePercent, m_nAnchorIndex, vecPosition, matOrientation,
                                  matOrientation, fStartDistance, fLimit, nullptr, uiSeedId, pGenerator,
                                  true);
    }
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    unsigned int uiLower = 0;
    unsigned int uiUpper = 0;
    if (!SearchSubDSpine(fPercent, pUpper, pLower, t, uiLower, uiUpper))
    {
        return false;
    }
    vecPosition = pLower->m_vPosition + (pUpper->m_vPosition - pLower->m_vPosition) * t;
    OrlVec3 vecOnLod;
    OrlMatrix3 matScratch;
    OrlMatrix3 matScratch2;
    float fScratch = 0.0f;
    float fLimit = 0.0f;
    if (ComputeAnchorPoint(fPercent, 0.0f, -1, vecOnLod, matScratch, matScratch2, fScratch, fLimit, nullptr,
                           uiSeedId, m_pGenerator, false))
    {
        const float fKeep = 1.0f - 1.0f / static_cast<float>(k * (3 + k));
        vecPosition = vecOnLod + (vecPosition - vecOnLod) * fKeep;
    }
    matOrientation = BlendFrames(pLower->m_mFrame, pUpper->m_mFrame, t);
    matOrientation.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), fAnglePercent * 360.0f);
    fStartDistance = pLower->m_fLength + (pUpper->m_fLength - pLower->m_fLength) * t + m_fStartDistance;
    const float s = GetEffectiveSink();
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    if (s != 0.0f && vSamples.size() >= 2)
    {
        vecPosition = vecPosition - vSamples[1].m_mFrame * OrlVec3(0.0f, 0.0f, s);
    }
    return SpotPassesGeneratorMasks(vecPosition, matOrientation, pGenerator);
}

float CBranchNode::GetRadiusLimitFromPosition(float fPercent, unsigned int /*uiSeedId*/, float& fSecondLimit)
{
    if (m_cLod0.m_bDead)
    {
        fSecondLimit = 0.0f;
        return 0.0f;
    }
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    if (!FindPointOnSpine(fPercent, pUpper, pLower, t, nullptr, false, false))
    {
        return 0.0f;
    }
    fSecondLimit = (pLower->m_fBaseRadius + (pUpper->m_fBaseRadius - pLower->m_fBaseRadius) * t) *
                   c_fAnchorRadiusLimitShare;
    return (pLower->m_fRadius + (pUpper->m_fRadius - pLower->m_fRadius) * t) * c_fAnchorRadiusLimitShare;
}

bool CBranchNode::ComputeAccurateAnchorPoint(float fPercent, OrlVec3& vecPosition, int nOffset)
{
    if (m_vSpine.empty())
    {
        return false;
    }
    const double dNearest = std::trunc(static_cast<double>(m_vSpine.size() - 1) * fPercent + 0.5);
    // Percents far outside the spine (or not numbers) land on its ends.
    const double dIndex = std::isfinite(dNearest) ? std::max(0.0, dNearest + nOffset) : 0.0;
    const std::size_t i = std::min(static_cast<std::size_t>(std::min(dIndex, 4.0e9)), m_vSpine.size() - 1);
    vecPosition = m_vSpine[i].m_vPosition;
    return true;
}

float CBranchNode::GetAnchorPercentFromPosition(const OrlVec3& vecPosition)
{
    OrlVec3 vecClosest;
    float fPercent = -1.0f;
    FindClosestPointOnSpine(vecPosition, m_cLod0.m_cGeometry.m_vSamples, vecClosest, fPercent);
    return fPercent;
}

void CBranchNode::FindSpotOnRingForCoverage(float fAround, float fAlong, const CSpineVertex* pLower,
                                            const CSpineVertex* pUpper, const SGeometry& sGeometry,
                                            OrlVec3& vecPosition, float& fDistance) const
{
    const CSkin& cSkin = sGeometry.m_cSkin;
    const auto RingPoint = [&cSkin, fAround](const CSpineVertex* pSample) -> OrlVec3
    {
        const int nCount = pSample != nullptr ? pSample->m_nBranchVertexCount : 0;
        if (nCount <= 0 || pSample->m_nBranchVertexStart < 0 ||
            static_cast<long long>(pSample->m_nBranchVertexStart) + nCount > cSkin.GetNumVertices())
        {
            return pSample != nullptr ? pSample->m_vPosition : OrlVec3(0.0f, 0.0f, 0.0f);
        }
        const float x = static_cast<float>(nCount - 1) * std::clamp(fAround, 0.0f, 1.0f);
        const int j = static_cast<int>(x);
        const CSkinVertex* pRing = cSkin.GetVertices() + pSample->m_nBranchVertexStart;
        const OrlVec3& a = pRing[j].m_vecPosition;
        const OrlVec3& b = pRing[std::min(j + 1, nCount - 1)].m_vecPosition;
        return a + (b - a) * (x - static_cast<float>(j));
    };
    const OrlVec3 vecLower = RingPoint(pLower);
    const OrlVec3 vecUpper = RingPoint(pUpper);
    vecPosition = vecLower + (vecUpper - vecLower) * fAlong;
    fDistance = (vecLower - vecUpper).Length();
}

// --- Spines, capsules, skew and seasons ----------------------------------------------------------------------

void CBranchNode::GetSpineInfo(int nIndex, int nLod, std::vector<CSpineVertex>*& pSpine, CSkin*& pSkin,
                               CSkin*& pBlendSkin, bool& bSide, bool& bBreak, bool bFollowExtensions)
{
    CNode* pParent = GetNodeParent();
    if (bFollowExtensions && m_bExtension.load() && m_pGrowth != nullptr && pParent != nullptr &&
        m_fGrowthScale <= 0.0f)
    {
        pParent->GetSpineInfo(nIndex, nLod, pSpine, pSkin, pBlendSkin, bSide, bBreak, true);
        return;
    }
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    pSkin = &pLod->m_cGeometry.m_cSkin;
    pBlendSkin = &pLod->m_cGeometry.m_cBlendSkin;
    if (nIndex == -5)
    {
        pSpine = pLod->m_pBottomSpine.get();
        return;
    }
    // Only the two spots of a split end have spines of their own; any other index reads the LOD's own.
    if (nIndex == -1 || pLod->m_pExtensionSpines == nullptr || nIndex < 0 ||
        nIndex >= static_cast<int>(pLod->m_pExtensionSpines->size()))
    {
        pSpine = &pLod->m_cGeometry.m_vSamples;
        bSide = true;
        bBreak = m_bBroken;
        return;
    }
    pSpine = &(*pLod->m_pExtensionSpines)[static_cast<std::size_t>(nIndex)];
    bSide = nIndex == 0 ? m_bFirstSpotSmaller : !m_bFirstSpotSmaller;
    bBreak = false;
}

bool CBranchNode::GetCollisionInfo(OrlVec3& vecBase, float& fRadius, bool& bFlag, OrlVec3& vecTip,
                                   float fPercentLimit)
{
    bFlag = true;
    fRadius = 0.0f;
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    if (!IsVisible(false) || vSamples.empty() || m_cLod0.m_cGeometry.m_cSkin.GetNumVertices() == 0 ||
        m_cLod0.m_bDead)
    {
        return false;
    }
    vecBase = vSamples.front().m_vPosition;
    if (vSamples.front().m_fPercent > fPercentLimit)
    {
        return false;
    }
    for (const CSpineVertex& sSample : vSamples)
    {
        if (sSample.m_fPercent > fPercentLimit)
        {
            break;
        }
        vecTip = sSample.m_vPosition;
        fRadius = std::max(fRadius, 2.0f * sSample.m_fRadius);
    }
    const OrlVec3 vecSink = vSamples.front().m_mFrame * OrlVec3(0.0f, 0.0f, -GetEffectiveSink());
    vecBase = vecBase + vecSink;
    vecTip = vecTip + vecSink;
    return true;
}

void CBranchNode::GetSkewInfo(float& fMaxRadius, float& fSkew)
{
    CNode* pParent = GetNodeParent();
    if (m_bExtension.load() && pParent != nullptr)
    {
        pParent->GetSkewInfo(fMaxRadius, fSkew);
        return;
    }
    fMaxRadius = m_fMaxRadius;
    fSkew = RecordFloat(REC_UV_V_SKEW_CORRECTION) * RecordProfile(REC_UV_V_SKEW_CORRECTION, 1.0f);
}

float CBranchNode::GetSeasonPercent(bool& /*bFlag*/, bool& bBlownAway)
{
    float s = RecordFloat(c_nSeasonStartOffset) + GetEffectiveSeasonOffset();
    s += dvkind::SeasonLightOffset(m_pGenerator, m_vecStartPosition,
                                   [this]()
                                   {
                                       OrlVec3 d = m_matStartOrientation * OrlVec3(0.0f, 0.0f, 1.0f);
                                       d.Normalize();
                                       return d;
                                   });
    float fSeason = 0.0f;
    if (const CNodeModelHost* pModel = GetModelHost())
    {
        fSeason = pModel->GetTimelineData().m_fSeason;
    }
    const float p = RecordFloat(c_nSeasonTimeScale) * fSeason + s;
    bBlownAway = false;
    return p > 0.0f ? std::min(p, 1.0f) : 0.0f;
}
