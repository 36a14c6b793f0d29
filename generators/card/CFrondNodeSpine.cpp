// One rib of a frond row: a short spine grown sideways from the row's point under roll, fold, curl,
// gravity (world up is +Z), the node's forces and collisions, and, while growth is computed, a growth
// velocity; then the rib's own wind level above the parent's. It reads only the node's values, its
// parent and the model's wind state and timeline, and writes only the rib it is given.
#include "generators/card/CFrondNode.h"

#include "generators/kind/KindVectors.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"
#include "scene/CWindStateMgr.h"

#include "scene/CForceObject.h"

#include "framework/OrlConsole.h"
#include "framework/OrlOrthoNormalize.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
constexpr int c_nNoRibWindLevels = 63;
constexpr int c_nForceNotReady = 101;
// Turns smaller than this (degrees) are skipped.
constexpr float c_fSmallestTurn = 0.0001f;
// The step of the speed curve's difference quotient.
constexpr float c_fSlopeStep = 0.001f;

using dvkind::Normalized;

// The frame turned by fAngle, the angle from vecFrom to vecTo in degrees, by the rotation that takes
// vecFrom onto vecTo (rotation × frame), made orthonormal; nothing for a turn of c_fSmallestTurn degrees
// or less. The frame is made orthonormal in line (OrlMatrix3::OrthoNormalize's steps), as the rib's
// steps carry it from one to the next.
void TurnFrameBy(OrlMatrix3& matFrame, const OrlVec3& vecFrom, const OrlVec3& vecTo, float fAngle)
{
    if (!(fAngle > c_fSmallestTurn))
    {
        return;
    }
    OrlMatrix3 matTurn(true);
    matTurn.Rotate(Normalized(vecFrom.Cross(vecTo)), fAngle);
    matFrame = matTurn * matFrame;
    OrthoNormalizeColumns(matFrame.m_afData, 3);
}

void TurnFrame(OrlMatrix3& matFrame, const OrlVec3& vecFrom, const OrlVec3& vecTo)
{
    TurnFrameBy(matFrame, vecFrom, vecTo, vecFrom.AngleTo(vecTo));
}

// TurnFrameBy on uiCount frames (1 to 4) at once, frame n by afAngles[n] (above c_fSmallestTurn) from
// apFrom[n] toward apTo[n]: every lane takes TurnFrameBy's steps in its order (the unit axis, the
// rotation, the identity times the rotation, that times the frame, made orthonormal), so that every frame
// gets the bits TurnFrameBy gives it.
void TurnFramesBy(OrlMatrix3* const apFrames[4], const OrlVec3* const apFrom[4], const OrlVec3* const apTo[4],
                  const float afAngles[4], std::size_t uiCount)
{
    // Lanes past uiCount work on a copy of the first frame and are dropped.
    OrlMatrix3 matSpare = *apFrames[0];
    float* apfBlocks[4];
    alignas(16) float aafFrom[3][4];
    alignas(16) float aafTo[3][4];
    alignas(16) float afCos[4];
    alignas(16) float afSin[4];
    for (std::size_t n = 0; n < 4; ++n)
    {
        const std::size_t m = n < uiCount ? n : 0;
        apfBlocks[n] = n < uiCount ? apFrames[n]->m_afData : matSpare.m_afData;
        for (int k = 0; k < 3; ++k)
        {
            aafFrom[k][n] = (*apFrom[m])[k];
            aafTo[k][n] = (*apTo[m])[k];
        }
        const float fRadians = afAngles[m] * kOrlDegreesToRadians;
        afCos[n] = std::cos(fRadians);
        afSin[n] = std::sin(fRadians);
    }
    const auto Mul = [](__m128 a, __m128 b) { return _mm_mul_ps(a, b); };
    const auto Add = [](__m128 a, __m128 b) { return _mm_add_ps(a, b); };
    const auto Sub = [](__m128 a, __m128 b) { return _mm_sub_ps(a, b); };
    const __m128 fx = _mm_load_ps(aafFrom[0]);
    const __m128 fy = _mm_load_ps(aafFrom[1]);
    const __m128 fz = _mm_load_ps(aafFrom[2]);
    const __m128 tx = _mm_load_ps(aafTo[0]);
    const __m128 ty = _mm_load_ps(aafTo[1]);
    const __m128 tz = _mm_load_ps(aafTo[2]);
    // The axis: the cross product, scaled to length 1 unless its squared length is 0.
    __m128 x = Sub(Mul(fy, tz), Mul(fz, ty));
    __m128 y = Sub(Mul(fz, tx), Mul(fx, tz));
    __m128 z = Sub(Mul(fx, ty), Mul(fy, tx));
    const __m128 vLengthSquared = Add(Add(Mul(x, x), Mul(y, y)), Mul(z, z));
    const __m128 vLength = _mm_sqrt_ps(vLengthSquared);
    const __m128 vKeep = _mm_cmpeq_ps(vLengthSquared, _mm_setzero_ps());
    const auto Scaled = [&](__m128 v)
    { return _mm_or_ps(_mm_and_ps(vKeep, v), _mm_andnot_ps(vKeep, _mm_div_ps(v, vLength))); };
    x = Scaled(x);
    y = Scaled(y);
    z = Scaled(z);
    // OrlMatrix3::Rotation's entries, column-major.
    const __m128 c = _mm_load_ps(afCos);
    const __m128 s = _mm_load_ps(afSin);
    const __m128 t = Sub(_mm_set1_ps(1.0f), c);
    const __m128 tX = Mul(t, x);
    const __m128 tY = Mul(t, y);
    const __m128 tZ = Mul(t, z);
    const __m128 avRotation[9] = {
        Add(Mul(tX, x), c),         Add(Mul(tX, y), Mul(s, z)), Sub(Mul(tX, z), Mul(s, y)),
        Sub(Mul(tX, y), Mul(s, z)), Add(Mul(tY, y), c),         Add(Mul(tY, z), Mul(s, x)),
        Add(Mul(tX, z), Mul(s, y)), Sub(Mul(tY, z), Mul(s, x)), Add(Mul(tZ, z), c)};
    // out(r, c) = a(r, 0) b(0, c) + a(r, 1) b(1, c) + a(r, 2) b(2, c), summed in that order.
    const auto Product = [&](const __m128 a[9], const __m128 b[9], __m128 out[9])
    {
        for (int nColumn = 0; nColumn < 3; ++nColumn)
        {
            for (int r = 0; r < 3; ++r)
            {
                out[3 * nColumn + r] = Add(Add(Mul(a[r], b[3 * nColumn]), Mul(a[3 + r], b[3 * nColumn + 1])),
                                           Mul(a[6 + r], b[3 * nColumn + 2]));
            }
        }
    };
    const __m128 vOne = _mm_set1_ps(1.0f);
    const __m128 vZero = _mm_setzero_ps();
    const __m128 avIdentity[9] = {vOne, vZero, vZero, vZero, vOne, vZero, vZero, vZero, vOne};
    __m128 avTurn[9];
    Product(avIdentity, avRotation, avTurn);
    __m128 avFrame[9];
    LoadBlocks4(apfBlocks, avFrame);
    __m128 avTurned[9];
    Product(avTurn, avFrame, avTurned);
    OrthoNormalizeColumns4(avTurned);
    StoreBlocks4(avTurned, apfBlocks);
}
} // namespace

// A rib being grown: its inputs, the shape values taken once, and the state one step hands the next.
struct CFrondNode::SRibGrowth
{
    std::vector<CSpineVertex>* m_pOut = nullptr;
    int m_nSegments = 2;
    OrlVec3 m_vecStart;
    const OrlMatrix3* m_pFrame = nullptr;
    float m_fSegmentLength = 0.0f;
    float m_fVariance = 0.0f;
    const SBranchWindData* m_pWind = nullptr;
    OrlVec3 m_vecRowGrowth;
    CNodeModelHost* m_pModel = nullptr;
    float m_fGravity = 0.0f;
    float m_fCurl = 0.0f;
    float m_fRate = 0.0f;
    float m_fRowPercent = 0.0f;
    float m_fCurlParent = 1.0f;
    float m_fGravityParent = 1.0f;
    float m_fLast = 1.0f;
    OrlMatrix3 m_matW;
    OrlVec3 m_vecInitial;
    OrlVec3 m_vecPoint;
    bool m_bForces = false;
    bool m_bNotReady = false;
    bool m_bTables = false;
    // Without forces the frame changes only where its direction is taken again after the change, so a
    // step starts from the direction the step before ended with.
    bool m_bDirectionHeld = false;
    OrlVec3 m_vecHeldDirection;
    CSpineVertex m_cDefault;
    // What the first half of a step hands the second: the frame's direction at the step's start, the
    // direction before the gravity turn, and the turn when there is one (toward the target by the angle).
    OrlVec3 m_vecStepStart;
    OrlVec3 m_vecStepDirection;
    OrlVec3 m_vecStepTarget;
    float m_fStepAngle = 0.0f;
    bool m_bStepTurn = false;
};

bool CFrondNode::ComputeSpine(std::vector<CSpineVertex>& vOut, int nSegments, OrlVec3 vecStart,
                              OrlMatrix3& matFrame, float fSegmentLength, bool bSide, float t,
                              float fVariance, const SBranchWindData& sWind, const OrlVec3& vecRowGrowth,
                              SExtraSpine* pSection)
{
    SRibGrowth sRib;
    BeginRib(sRib, vOut, nSegments, vecStart, matFrame, fSegmentLength, bSide, t, fVariance, sWind,
             vecRowGrowth, pSection);
    for (int i = 0; i < sRib.m_nSegments; ++i)
    {
        if (!StepRib(sRib, i))
        {
            return false;
        }
    }
    return FinishRib(sRib);
}

bool CFrondNode::ComputeRibPair(std::vector<CSpineVertex>& vOut0, std::vector<CSpineVertex>& vOut1,
                                int nSegments, OrlVec3 vecStart, OrlMatrix3& matFrame0, OrlMatrix3& matFrame1,
                                float fSegmentLength, float t, float fVariance0, float fVariance1,
                                const SBranchWindData& sWind, const OrlVec3& vecRowGrowth,
                                SExtraSpine* pSection)
{
    if (!m_vForceOffsetProperties.empty())
    {
        return ComputeSpine(vOut0, nSegments, vecStart, matFrame0, fSegmentLength, false, t, fVariance0,
                            sWind, vecRowGrowth, pSection) &&
               ComputeSpine(vOut1, nSegments, vecStart, matFrame1, fSegmentLength, true, t, fVariance1, sWind,
                            vecRowGrowth, pSection);
    }
    // Without forces a step neither fails nor reports, and each rib reads only its own values: the two
    // ribs' steps take turns, their serial chains side by side, each in its own order.
    SRibGrowth sRib0;
    SRibGrowth sRib1;
    BeginRib(sRib0, vOut0, nSegments, vecStart, matFrame0, fSegmentLength, false, t, fVariance0, sWind,
             vecRowGrowth, pSection);
    BeginRib(sRib1, vOut1, nSegments, vecStart, matFrame1, fSegmentLength, true, t, fVariance1, sWind,
             vecRowGrowth, pSection);
    for (int i = 0; i < sRib0.m_nSegments; ++i)
    {
        StepRib(sRib0, i);
        StepRib(sRib1, i);
    }
    return FinishRib(sRib0) && FinishRib(sRib1);
}

bool CFrondNode::ComputeRowRibs(SSuperVertex& cRow, int nSegments, OrlMatrix3& matSecond,
                                OrlMatrix3& matFirst, float fSegmentLength, float t, float fVariance0,
                                float fVariance1, std::size_t uiSections)
{
    const auto Section = [this](std::size_t uiSection) { return &m_vExtraSpines[uiSection]; };
    if (!m_vForceOffsetProperties.empty())
    {
        if (!ComputeRibPair(cRow.m_vRib0, cRow.m_vRib1, nSegments, cRow.m_vPosition, matSecond, matFirst,
                            fSegmentLength, t, fVariance0, fVariance1, cRow.m_sWindData, cRow.m_vGrowth,
                            nullptr))
        {
            return false;
        }
        cRow.m_vExtraRibs0.resize(uiSections);
        cRow.m_vExtraRibs1.resize(uiSections);
        for (std::size_t uiSection = 0; uiSection < uiSections; ++uiSection)
        {
            if (!ComputeRibPair(cRow.m_vExtraRibs0[uiSection], cRow.m_vExtraRibs1[uiSection], nSegments,
                                cRow.m_vPosition, matSecond, matFirst, fSegmentLength, t, fVariance0,
                                fVariance1, cRow.m_sWindData, cRow.m_vGrowth, Section(uiSection)))
            {
                return false;
            }
        }
        return true;
    }
    // Without forces no rib fails or reports before its wind level: the row's ribs, its own pair and the
    // sections' pairs, are grown in turns a few at a time, each in its own order, and their wind levels
    // taken in the order of the ribs.
    cRow.m_vExtraRibs0.resize(uiSections);
    cRow.m_vExtraRibs1.resize(uiSections);
    constexpr std::size_t c_uiInTurn = 4;
    SRibGrowth asRibs[c_uiInTurn];
    const std::size_t uiRibs = 2u * (1u + uiSections);
    for (std::size_t uiFirst = 0; uiFirst < uiRibs; uiFirst += c_uiInTurn)
    {
        const std::size_t uiCount = std::min(c_uiInTurn, uiRibs - uiFirst);
        for (std::size_t k = 0; k < uiCount; ++k)
        {
            const std::size_t uiRib = uiFirst + k;
            const bool bSide = (uiRib & 1u) != 0;
            const std::size_t uiPair = uiRib / 2u;
            SExtraSpine* pSection = uiPair == 0 ? nullptr : Section(uiPair - 1u);
            std::vector<CSpineVertex>& vOut =
                uiPair == 0 ? (bSide ? cRow.m_vRib1 : cRow.m_vRib0)
                            : (bSide ? cRow.m_vExtraRibs1 : cRow.m_vExtraRibs0)[uiPair - 1u];
            BeginRib(asRibs[k], vOut, nSegments, cRow.m_vPosition, bSide ? matFirst : matSecond,
                     fSegmentLength, bSide, t, bSide ? fVariance1 : fVariance0, cRow.m_sWindData,
                     cRow.m_vGrowth, pSection);
        }
        for (int i = 0; i < asRibs[0].m_nSegments; ++i)
        {
            // The steps' gravity turns are taken together.
            OrlMatrix3* apFrames[c_uiInTurn];
            const OrlVec3* apFrom[c_uiInTurn];
            const OrlVec3* apTo[c_uiInTurn];
            float afAngles[c_uiInTurn];
            std::size_t uiTurns = 0;
            for (std::size_t k = 0; k < uiCount; ++k)
            {
                SRibGrowth& sRib = asRibs[k];
                StartRibStep(sRib, i);
                if (sRib.m_bStepTurn)
                {
                    apFrames[uiTurns] = &sRib.m_matW;
                    apFrom[uiTurns] = &sRib.m_vecStepDirection;
                    apTo[uiTurns] = &sRib.m_vecStepTarget;
                    afAngles[uiTurns] = sRib.m_fStepAngle;
                    ++uiTurns;
                }
            }
            if (uiTurns > 0)
            {
                TurnFramesBy(apFrames, apFrom, apTo, afAngles, uiTurns);
            }
            for (std::size_t k = 0; k < uiCount; ++k)
            {
                EndRibStep(asRibs[k], i);
            }
        }
        for (std::size_t k = 0; k < uiCount; ++k)
        {
            if (!FinishRib(asRibs[k]))
            {
                return false;
            }
        }
    }
    return true;
}

void CFrondNode::BeginRib(SRibGrowth& sRib, std::vector<CSpineVertex>& vOut, int nSegments, OrlVec3 vecStart,
                          const OrlMatrix3& matFrame, float fSegmentLength, bool bSide, float t,
                          float fVariance, const SBranchWindData& sWind, const OrlVec3& vecRowGrowth,
                          SExtraSpine* pSection)
{
    nSegments = std::max(nSegments, 2);
    CNodeModelHost* pModel = GetModelHost();
    sRib.m_pOut = &vOut;
    sRib.m_nSegments = nSegments;
    sRib.m_vecStart = vecStart;
    sRib.m_pFrame = &matFrame;
    sRib.m_fSegmentLength = fSegmentLength;
    sRib.m_fVariance = fVariance;
    sRib.m_pWind = &sWind;
    sRib.m_vecRowGrowth = vecRowGrowth;
    sRib.m_pModel = pModel;
    sRib.m_fRowPercent = t;

    // 1.-2. Shape values, with the section's offsets and variances.
    float G = RecordFloat(REC_GRAVITY) * (1.0f + fVariance);
    float F = RecordFloat(REC_FOLD) * (1.0f + fVariance);
    float K = RecordFloat(REC_CURL) * (1.0f + fVariance);
    float R = RecordFloat(REC_ROLL);
    if (pSection != nullptr)
    {
        G += pSection->m_fGravityOffset * RecordProfile(REC_SECTION_GRAVITY_OFFSET, t) +
             pSection->m_fGravityVariance * RecordProfile(REC_SECTION_GRAVITY_AMOUNT, t);
        F += pSection->m_fFoldOffset * RecordProfile(REC_SECTION_FOLD_OFFSET, t) +
             pSection->m_fFoldVariance * RecordProfile(REC_SECTION_FOLD_AMOUNT, t);
        K += pSection->m_fCurlOffset * RecordProfile(REC_SECTION_CURL_OFFSET, t) +
             pSection->m_fCurlVariance * RecordProfile(REC_SECTION_CURL_AMOUNT, t);
        R += pSection->m_fRollOffset * RecordProfile(REC_SECTION_ROLL_OFFSET, t) +
             pSection->m_fRollVariance * RecordProfile(REC_SECTION_ROLL_AMOUNT, t);
    }

    // 3. Growth.
    float fRate = 0.0f;
    if (m_bComputingForGrowth)
    {
        CNode* pParent = GetNodeParent();
        // The progress record carries the grown fraction of the parent in m_fRadiusScale.
        const float g = pParent != nullptr ? pParent->GetGrowthProgress().m_fRadiusScale : 1.0f;
        const auto Speed = [this](float x) { return RecordProfile(REC_GROWTH_SPEED_SCALE, x); };
        const float f = Speed(g);
        float fSlope = 0.0f;
        if (f != 0.0f && f < 1.0f)
        {
            if (f > c_fSlopeStep)
            {
                fSlope = (Speed(f) - Speed(f - c_fSlopeStep)) / c_fSlopeStep;
            }
            else if (f < 1.0f - c_fSlopeStep)
            {
                fSlope = (Speed(f + c_fSlopeStep) - Speed(f)) / c_fSlopeStep;
            }
        }
        const float fBranchRate = pModel != nullptr ? pModel->GetTimelineData().m_fBranchRate : 0.0f;
        fRate = fSlope * fBranchRate * f * RecordFloat(REC_GROWTH_SPEED_SCALE);
        G += RecordFloat(REC_GROWTH_GRAVITY) * RecordProfile(REC_GROWTH_GRAVITY, f);
        K += RecordFloat(REC_GROWTH_CURL) * RecordProfile(REC_GROWTH_CURL, f);
        F += RecordFloat(REC_GROWTH_FOLD) * RecordProfile(REC_GROWTH_FOLD, f);
        R += RecordFloat(REC_GROWTH_ROLL) * RecordProfile(REC_GROWTH_ROLL, f);
    }

    // 4.-5. Roll (opposite ways on the two sides) and fold.
    OrlMatrix3 W = matFrame;
    if (R != 0.0f)
    {
        W.RotateY((bSide ? R : -R) * 180.0f * RecordProfile(REC_ROLL, t));
    }
    if (F != 0.0f)
    {
        W.RotateY(F * 90.0f * RecordProfile(REC_FOLD, t));
    }

    // The curl and gravity along the rib, and their parent curves at the row.
    const float fCurlParent =
        K != 0.0f && m_pGenerator != nullptr ? GetHost()->EvaluateFirstLevelParentCurve(REC_CURL, t) : 1.0f;
    const float fGravityParent = G != 0.0f && m_pGenerator != nullptr
                                     ? GetHost()->EvaluateFirstLevelParentCurve(REC_GRAVITY, t)
                                     : 1.0f;
    sRib.m_fGravity = G;
    sRib.m_fCurl = K;
    sRib.m_fRate = fRate;
    sRib.m_fCurlParent = fCurlParent;
    sRib.m_fGravityParent = fGravityParent;
    sRib.m_matW = W;
    sRib.m_vecInitial = matFrame * OrlVec3::kUnitZ;
    sRib.m_bForces = !m_vForceOffsetProperties.empty();
    sRib.m_bNotReady = false;

    // 6.-7. The samples, each from a default sample made once. The curves at the samples' percents come
    // from the frame pass's table while it grows the ribs.
    vOut.resize(static_cast<std::size_t>(nSegments));
    sRib.m_vecPoint = vecStart;
    sRib.m_fLast = static_cast<float>(nSegments - 1);
    sRib.m_bDirectionHeld = false;
    sRib.m_vecHeldDirection = OrlVec3(0.0f, 0.0f, 0.0f);
    sRib.m_bTables = m_vRibCurl.size() == static_cast<std::size_t>(nSegments) &&
                     m_vRibGravity.size() == static_cast<std::size_t>(nSegments);
}

bool CFrondNode::StepRib(SRibGrowth& sRib, int i)
{
    StartRibStep(sRib, i);
    if (sRib.m_bStepTurn)
    {
        TurnFrameBy(sRib.m_matW, sRib.m_vecStepDirection, sRib.m_vecStepTarget, sRib.m_fStepAngle);
    }
    return EndRibStep(sRib, i);
}

void CFrondNode::StartRibStep(SRibGrowth& sRib, int i)
{
    std::vector<CSpineVertex>& vOut = *sRib.m_pOut;
    const OrlVec3& vecStart = sRib.m_vecStart;
    const OrlMatrix3& matFrame = *sRib.m_pFrame;
    const float fVariance = sRib.m_fVariance;
    const float t = sRib.m_fRowPercent;
    const float G = sRib.m_fGravity;
    const float K = sRib.m_fCurl;
    const float fRate = sRib.m_fRate;
    const float fCurlParent = sRib.m_fCurlParent;
    const float fGravityParent = sRib.m_fGravityParent;
    const float fLast = sRib.m_fLast;
    const OrlVec3& vecInitial = sRib.m_vecInitial;
    const bool bForces = sRib.m_bForces;
    const bool bTables = sRib.m_bTables;
    OrlMatrix3& W = sRib.m_matW;
    OrlVec3& p = sRib.m_vecPoint;
    CSpineVertex& cSample = vOut[static_cast<std::size_t>(i)];
    cSample = sRib.m_cDefault;
    const float pi = static_cast<float>(i) / fLast;
    cSample.m_fPercent = pi;
    cSample.m_sWindData = *sRib.m_pWind;
    cSample.m_vPosition = p;
    if (m_bComputingForGrowth && i > 0 && fRate > 0.0f)
    {
        cSample.m_vGrowth = Normalized(p - vOut[static_cast<std::size_t>(i - 1)].m_vPosition) * fRate * pi;
    }
    if (m_bComputingForGrowth)
    {
        cSample.m_vGrowth = cSample.m_vGrowth + sRib.m_vecRowGrowth;
    }

    sRib.m_bStepTurn = false;
    const OrlVec3 d0 = W * OrlVec3::kUnitZ;
    sRib.m_vecStepStart = d0;
    if (bForces)
    {
        OrlVec3 d = d0;
        for (std::size_t j = 0; j < m_vForceOffsetProperties.size(); ++j)
        {
            const SForceOffsetProperty& sLink = m_vForceOffsetProperties[j];
            if (sLink.m_pForce == nullptr || !sLink.IsEnabledForCompute(this, false))
            {
                continue;
            }
            if (sLink.m_pForce->MaShouldWarnAboutPasses(m_pGenerator))
            {
                sRib.m_bNotReady = true;
            }
            const float fParent =
                m_pGenerator != nullptr
                    ? GetHost()->EvaluateFirstLevelForceParentCurve(static_cast<unsigned int>(j), t)
                    : 1.0f;
            const float fWeight = fParent * sLink.ComputeStrength(pi, this, 1.0f) * (1.0f + fVariance);
            OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
            sLink.m_pForce->Compute(false, 2, fWeight, vecStart, matFrame, p, W, vecInitial, vecInitial,
                                    vecOut, 0);
            d = d + vecOut;
        }
        d.Normalize();
        TurnFrame(W, d0, d);
    }
    cSample.m_mFrame = W;

    OrlVec3 vecDirection = sRib.m_bDirectionHeld ? sRib.m_vecHeldDirection : Normalized(W * OrlVec3::kUnitZ);
    if (K != 0.0f)
    {
        const float fCurl = bTables ? m_vRibCurl[static_cast<std::size_t>(i)] : RecordProfile(REC_CURL, pi);
        W.RotateY(K * 45.0f * fCurl * fCurlParent);
        vecDirection = Normalized(W * OrlVec3::kUnitZ);
    }
    if (G != 0.0f)
    {
        const float fGravity =
            bTables ? m_vRibGravity[static_cast<std::size_t>(i)] : RecordProfile(REC_GRAVITY, pi);
        const OrlVec3 vecTarget =
            Normalized(vecDirection - OrlVec3::kUnitZ * (G * fGravity * fGravityParent));
        const float fAngle = vecDirection.AngleTo(vecTarget);
        if (fAngle > c_fSmallestTurn)
        {
            sRib.m_bStepTurn = true;
            sRib.m_vecStepTarget = vecTarget;
            sRib.m_fStepAngle = fAngle;
        }
    }
    sRib.m_vecStepDirection = vecDirection;
}

bool CFrondNode::EndRibStep(SRibGrowth& sRib, int i)
{
    const float fSegmentLength = sRib.m_fSegmentLength;
    const OrlVec3& d0 = sRib.m_vecStepStart;
    OrlMatrix3& W = sRib.m_matW;
    OrlVec3& p = sRib.m_vecPoint;
    OrlVec3 vecDirection = sRib.m_bStepTurn ? Normalized(W * OrlVec3::kUnitZ) : sRib.m_vecStepDirection;
    OrlVec3 vecNext = p + vecDirection * fSegmentLength;

    if (sRib.m_bForces)
    {
        bool bTurned = false;
        for (std::size_t j = 0; j < m_vForceOffsetProperties.size(); ++j)
        {
            const SForceOffsetProperty& sLink = m_vForceOffsetProperties[j];
            if (sLink.m_pForce == nullptr || !sLink.IsEnabledForCompute(this, false))
            {
                continue;
            }
            const int nSet = m_pGenerator != nullptr ? GetHost()->GetForceBehaviorIndex(j) : 0;
            const OrlVec3 vecBefore = vecDirection;
            bool bHit = false;
            bool bConsidered = false;
            const int nResult =
                sLink.m_pForce->Collide(d0, p, vecDirection, fSegmentLength, 0.0f, 0.0f,
                                        static_cast<float>(i) * fSegmentLength, nSet, bHit, bConsidered);
            switch (nResult)
            {
                case CForceObject::COLLISION_NONE:
                    break;
                case CForceObject::COLLISION_DIRECTION_CHANGED:
                    TurnFrame(W, vecBefore, vecDirection);
                    bTurned = true;
                    break;
                case CForceObject::COLLISION_PRUNE:
                case CForceObject::COLLISION_STOP:
                case CForceObject::COLLISION_REMOVE:
                    Clear();
                    return false;
                default:
                    OrlPrint("<error>[INTERNAL ERROR - '%s']Invalid collision type.\n", GetName().c_str());
                    break;
            }
        }
        if (bTurned)
        {
            vecNext = p + (W * OrlVec3::kUnitZ) * fSegmentLength;
        }
    }
    else
    {
        sRib.m_bDirectionHeld = true;
        sRib.m_vecHeldDirection = vecDirection;
    }
    p = vecNext;
    return true;
}

bool CFrondNode::FinishRib(SRibGrowth& sRib)
{
    std::vector<CSpineVertex>& vOut = *sRib.m_pOut;
    const int nSegments = sRib.m_nSegments;
    const OrlVec3& vecStart = sRib.m_vecStart;
    const float fSegmentLength = sRib.m_fSegmentLength;
    CNodeModelHost* pModel = sRib.m_pModel;
    // 8. The rib's own wind level.
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : SBranchWindData::GetDefaultMode();
    const bool bGames = eMode == Dravolith::SDK && RecordBool(REC_GAMES_RIBS_APPLY_WIND);
    const bool bEffects = eMode == Dravolith::VFX && nSegments > 1 && RecordBool(REC_VFX_RIBS_APPLY_WIND);
    if (bGames || bEffects)
    {
        int nLevel = -1;
        CNode* pParent = GetNodeParent();
        if (pParent != nullptr)
        {
            pParent->GetBranchWindData(0.5f, -1, 0u, nLevel, false);
        }
        ++nLevel;
        const OrlVec3 vecFirst = vOut.front().m_vPosition;
        const float fPacked = PackNormalizedFloat(Normalized(vOut.back().m_vPosition - vecFirst));
        if (nLevel > (bGames ? 2 : 4))
        {
            ReportNewMessage(static_cast<EMessage>(c_nNoRibWindLevels));
        }
        else if (nLevel >= 1 && bGames)
        {
            const float fWeight = RecordFloat(REC_GAMES_RIBS_WEIGHT);
            const std::size_t uiAnchor = nLevel == 1 ? 0 : 4;
            for (CSpineVertex& cSample : vOut)
            {
                const float q = cSample.m_fPercent;
                float* afData = cSample.m_sWindData.m_afData;
                afData[uiAnchor] = vecStart.x;
                afData[uiAnchor + 1] = vecStart.y;
                afData[uiAnchor + 2] = vecStart.z;
                afData[uiAnchor + 3] = fWeight * q * RecordProfile(REC_RIBS_AMOUNT, q);
                afData[nLevel == 1 ? 8 : 9] = fPacked;
            }
        }
        else if (nLevel >= 1)
        {
            const float fPosition = PackArbitraryVector(vecFirst);
            const float fWeight = RecordFloat(REC_VFX_RIBS_WEIGHT);
            const std::size_t uiFirst = 3 * static_cast<std::size_t>(nLevel - 1);
            for (CSpineVertex& cSample : vOut)
            {
                const float q = cSample.m_fPercent;
                float* afData = cSample.m_sWindData.m_afData;
                afData[uiFirst] = fPosition;
                afData[uiFirst + 1] = fPacked;
                afData[uiFirst + 2] = static_cast<float>(nSegments) * fSegmentLength * 0.5f * fWeight *
                                      RecordProfile(REC_VFX_RIBS_WEIGHT, q);
            }
        }
    }

    // 9. A geometry force that has not got its sources yet.
    if (sRib.m_bNotReady)
    {
        ReportNewMessage(static_cast<EMessage>(c_nForceNotReady));
        return false;
    }
    return true;
}
