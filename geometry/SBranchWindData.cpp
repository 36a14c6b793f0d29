/*
 * Blends wind records float by float according to the wind mode, and converts vectors to and from
 * their packed single-float form. Packed values are unpacked, blended as vectors and packed again,
 * because their digit groups mean different things and cannot be interpolated as one number. The
 * default mode is a single process-wide atomic that the default constructor reads; the scope class
 * replaces it and later restores it.
 */
#include "geometry/SBranchWindData.h"

#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
// The mode whose defaults a default-constructed record gets.
std::atomic<int> s_nDefaultMode{Dravolith::OFF};

// x minus its integer part, taken in double precision and given back in single precision.
float FractionOf(double d)
{
    // modf cuts toward zero, so a negative input keeps its sign: -1.25 gives -0.25.
    double dWhole = 0.0;
    return static_cast<float>(std::modf(d, &dWhole));
}

float LerpFloat(float p, float q, float t)
{
    // Gives p exactly at t = 0, but at t = 1 rounding may leave the result a last bit away from q.
    return (q - p) * t + p;
}

// Both packed unit vectors unpacked (and normalised), blended, normalised and packed again.
float LerpPackedUnit(float p, float q, float t)
{
    // Averaging the packed floats of +Z (50.5099) and +X (99.505) would give about 75.007, whose
    // decimals read as a y near -1, a direction between neither.
    const OrlVec3 vecP = UnpackNormalizedFloat(p);
    const OrlVec3 vecQ = UnpackNormalizedFloat(q);
    OrlVec3 vec(LerpFloat(vecP.x, vecQ.x, t), LerpFloat(vecP.y, vecQ.y, t), LerpFloat(vecP.z, vecQ.z, t));
    vec.Normalize();
    return PackNormalizedFloat(vec);
}

// Both packed arbitrary vectors unpacked with their lengths, blended as vectors and packed again.
float LerpPackedArbitrary(float p, float q, float t)
{
    const OrlVec3 vecP = UnpackArbitraryVector(p);
    const OrlVec3 vecQ = UnpackArbitraryVector(q);
    return PackArbitraryVector(
        OrlVec3(LerpFloat(vecP.x, vecQ.x, t), LerpFloat(vecP.y, vecQ.y, t), LerpFloat(vecP.z, vecQ.z, t)));
}
} // namespace

SBranchWindData SBranchWindData::Lerp(const SBranchWindData& a, const SBranchWindData& b, float t,
                                      Dravolith::EWindMode eMode)
{
    // Starts from the published default mode, which may differ from eMode. The three branches
    // below overwrite all twelve values, so these defaults survive only in the other modes.
    SBranchWindData r;
    const float* pA = a.m_afData;
    const float* pB = b.m_afData;
    float* pR = r.m_afData;
    if (Dravolith::IsLegacyWindMode(eMode))
    {
        pR[0] = LerpWeightAndFraction(pA[0], pB[0], t);
        pR[2] = LerpWeightAndFraction(pA[2], pB[2], t);
        pR[1] = pA[1] == pB[1] ? pA[1] : LerpPackedUnit(pA[1], pB[1], t);
        pR[3] = pA[3] == pB[3] ? pA[3] : LerpPackedUnit(pA[3], pB[3], t);
        std::copy(pA + 4, pA + 12, pR + 4);
    }
    else if (eMode == Dravolith::VFX)
    {
        for (int nLevel = 0; nLevel < 4; ++nLevel)
        {
            const int i = 3 * nLevel;
            pR[i] = LerpPackedArbitrary(pA[i], pB[i], t);
            // An unchanged direction stays bit for bit the same instead of being quantised again.
            pR[i + 1] = pA[i + 1] == pB[i + 1] ? pA[i + 1] : LerpPackedUnit(pA[i + 1], pB[i + 1], t);
            pR[i + 2] = LerpFloat(pA[i + 2], pB[i + 2], t);
        }
    }
    else if (eMode == Dravolith::SDK)
    {
        for (int i = 0; i < 8; ++i)
        {
            pR[i] = LerpFloat(pA[i], pB[i], t);
        }
        // There is no equality test here, so a direction that is the same in both records is still
        // quantised again.
        pR[8] = LerpPackedUnit(pA[8], pB[8], t);
        pR[9] = LerpPackedUnit(pA[9], pB[9], t);
        pR[10] = LerpFloat(pA[10], pB[10], t);
        pR[11] = LerpFloat(pA[11], pB[11], t);
    }
    return r;
}

void SBranchWindData::SetDefaultMode(Dravolith::EWindMode eMode)
{
    // Relaxed order makes the value itself atomic but orders no other memory, so the mode has to
    // be set before the workers start.
    s_nDefaultMode.store(eMode, std::memory_order_relaxed);
}

Dravolith::EWindMode SBranchWindData::GetDefaultMode()
{
    return static_cast<Dravolith::EWindMode>(s_nDefaultMode.load(std::memory_order_relaxed));
}

// The previous mode is read before the body replaces it. As the mode is shared by all threads,
// scopes must end in the reverse order of their start.
SBranchWindData::CDefaultModeScope::CDefaultModeScope(Dravolith::EWindMode eMode)
    : m_ePrevious(GetDefaultMode())
{
    SetDefaultMode(eMode);
}

SBranchWindData::CDefaultModeScope::~CDefaultModeScope()
{
    SetDefaultMode(m_ePrevious);
}

float PackNormalizedFloat(const OrlVec3& vec)
{
    // x is not scaled by 0.99, so +1 would reach 100 and read back as the next integer's -1: cap it.
    const float fX = std::min(std::floor((vec.x + 1.0f) * 0.5f * 100.0f), 99.0f);
    // The factor 0.99 keeps a component of 1 at 99.5, floored to 99, so its two digits never carry
    // into the group above.
    const float fY = std::floor((vec.y * 0.99f + 1.0f) * 0.5f * 100.0f);
    const float fZ = std::floor((vec.z * 0.99f + 1.0f) * 0.5f * 100.0f);
    return (fY / 100.0f + fX) + fZ / 10000.0f;
}

OrlVec3 UnpackNormalizedFloat(float fPacked)
{
    const double d = fPacked;
    // Each fraction still holds the digits below its own, an error of less than one step. 50.5099
    // gives the fractions 0.505099, 0.5099 and 0.99, so about (0.010, 0.020, 0.98) before
    // normalising.
    OrlVec3 vec(2.0f * (FractionOf(0.01 * d) - 0.5f), 2.0f * (FractionOf(d) - 0.5f),
                2.0f * (FractionOf(100.0 * d) - 0.5f));
    vec.Normalize();
    return vec;
}

float PackArbitraryVector(const OrlVec3& vec)
{
    const float fHeading = std::clamp((c_fPi + std::atan2(vec.y, vec.x)) / c_fTwoPi, 0.01f, 0.99f);
    const float fPitch = std::clamp(
        (c_fPi + std::atan2(vec.z, std::sqrt(vec.x * vec.x + vec.y * vec.y))) / c_fTwoPi, 0.01f, 0.99f);
    const float fLength = std::floor(10.0f * vec.Length());
    // (1, 0, 0) has heading and pitch 0.5 and length 10 tenths, so it packs to 10.505. Pitch is
    // not floored and loses precision first on long vectors: near 1000 (length 100) floats lie
    // about 0.00006 apart, or 0.006 of a turn.
    return (std::floor(fHeading * 100.0f) / 100.0f + fLength) + (fPitch * 100.0f) / 10000.0f;
}

OrlVec3 UnpackArbitraryVector(float fPacked)
{
    const float fLength = std::trunc(fPacked) / 10.0f;
    const float f = fPacked - std::floor(fPacked);
    // The heading keeps the pitch digits below it: 10.505 reads back as 0.505 of a turn, 1.8
    // degrees off +X, with length 1 and pitch 0.
    const float fHeading = FractionOf(f) * c_fTwoPi - c_fPi;
    const float fPitch = FractionOf(100.0f * f) * c_fTwoPi - c_fPi;
    OrlVec3 vecDirection(std::cos(fHeading) * std::cos(fPitch), std::sin(fHeading) * std::cos(fPitch),
                         std::sin(fPitch));
    vecDirection.Normalize();
    return vecDirection * fLength;
}

float LerpWeightAndFraction(float p, float q, float t)
{
    const float fFractionP = p - std::trunc(p);
    const float fFractionQ = q - std::trunc(q);
    const float fWeightP = (p - fFractionP) / 1000.0f;
    const float fWeightQ = (q - fFractionQ) / 1000.0f;
    // Truncating stops a part of the weight from leaking into the fraction. 501.25 and 1000.75 at
    // t = 0.5 give weight 750 and fraction 0.5, so 750.5, where a plain blend would give 751.
    return std::trunc(LerpFloat(fWeightP, fWeightQ, t) * 1000.0f) + LerpFloat(fFractionP, fFractionQ, t);
}
