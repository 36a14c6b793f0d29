/*
 * Builds a set of root-flare lobes from a node's settings and evaluates how far one lobe moves the
 * surface at a given angle and position. MakeLobes takes every random value of the set from one
 * stream seeded by the settings, so adding, dropping or moving a draw changes all the values after
 * it. Distance then works from the four fields MakeLobes filled and the profiles its caller hands
 * in.
 */
#include "generators/spine/CFlare.h"

#include "framework/CRandom.h"
#include "framework/OrlMathConstants.h"

#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The property's profile at fX with the node's edits; 1 without a property.
float Profile(float fX, const COffsetProperty* pProperty, OrlBezierSpline* pCurve, const CNode* pNode)
{
    if (pProperty == nullptr)
    {
        return 1.0f;
    }
    static const std::vector<SEdit> s_vNoEdits;
    return pProperty->EvaluateProfile(fX, pCurve, pNode != nullptr ? pNode->m_vEdits : s_vNoEdits);
}
} // namespace

float CFlare::Distance(float fAngle, float fPosition, const COffsetProperty* pAcrossProperty,
                       OrlBezierSpline* pAcrossCurve, const COffsetProperty* pAlongProperty,
                       OrlBezierSpline* pAlongCurve, const CNode* pNode, float fBias, float fTurns) const
{
    // The angular distance from the centre, wrapped into 0..pi by a remainder (a value that is not
    // finite stays not a number and fails the width test).
    float fApart = std::fabs(fAngle + c_fTwoPi * fTurns - m_fAngle);
    fApart -= c_fTwoPi * std::floor(fApart * (1.0f / c_fTwoPi));
    if (fApart > c_fPi)
    {
        // Past half a turn the other way round is shorter: 6.1 radians apart becomes about 0.18.
        fApart = c_fTwoPi - fApart;
    }
    if (!(fApart < m_fHalfWidth) || m_fHeight == 0.0f)
    {
        return 0.0f;
    }
    const float fRatio = fPosition / m_fHeight;
    float fAlong = 1.0f - fRatio;
    // A position before the branch's start gives a negative ratio and a linear fade above 1; only
    // the profile lookup below is clamped to 0..1.
    if (!(fAlong > 0.0f))
    {
        return 0.0f;
    }
    const float fAcrossX = fApart / m_fHalfWidth;
    const float fAcross =
        (1.0f - fAcrossX) * Profile(std::min(1.0f, fAcrossX), pAcrossProperty, pAcrossCurve, pNode);
    fAlong *= Profile(std::min(1.0f, std::max(0.0f, fRatio)), pAlongProperty, pAlongCurve, pNode);
    // The bias comes off before the fade, so near the lobe's edge, where the across value nears 0,
    // a positive bias turns the result of a positive length negative.
    return m_fLength * (fAcross - fBias) * fAlong;
}

void CFlare::MakeLobes(const SLobeSettings& sSettings, std::vector<CFlare>& vLobes)
{
    vLobes.clear();
    const int n = std::min(sSettings.m_nNumber, c_nMaxLobes);
    if (n <= 0)
    {
        return;
    }
    CRandom cRandom(sSettings.m_uiSeed);
    const float m = c_fTwoPi * cRandom.GetNext();
    const float s = sSettings.m_fScalar;
    const float b = sSettings.m_fBalance;
    std::vector<float> vSpacing(static_cast<std::size_t>(n));
    for (float& fQ : vSpacing)
    {
        fQ = 0.1f + 0.9f * cRandom.GetNext();
    }
    vLobes.resize(static_cast<std::size_t>(n));
    for (CFlare& cFlare : vLobes)
    {
        // The width is a share of an even slot: a sum of 0.5 with 4 lobes gives 0.5 x 2pi / 4,
        // about 0.785 radians. A half-width of 0 or less makes Distance return 0 at every angle.
        cFlare.m_fHalfWidth = (sSettings.m_fWidthValue + sSettings.m_fWidthEdit +
                               sSettings.m_fWidthVariance * (2.0f * cRandom.GetNext() - 1.0f)) *
                              c_fTwoPi / static_cast<float>(n);
        cFlare.m_fHeight =
            std::max(0.0f, (sSettings.m_fHeightValue + sSettings.m_fNodeHeight) * s +
                               sSettings.m_fHeightVariance * s * (2.0f * cRandom.GetNext() - 1.0f));
        cFlare.m_fLength = sSettings.m_fNodeLength + sSettings.m_fLengthValue +
                           sSettings.m_fLengthVariance * (2.0f * cRandom.GetNext() - 1.0f);
    }
    // Lobe i takes the i-th smallest spacing, so both ends of the blend below rise with i.
    std::sort(vSpacing.begin(), vSpacing.end());
    for (int i = 0; i < n; ++i)
    {
        const float q = vSpacing[static_cast<std::size_t>(i)];
        // A balance of 1 gives i/n and 0 gives q: with n = 4, i = 1, q = 0.4 and a balance of 0.5
        // the centre lies at 0.325 of a turn before the rotation.
        float fAngle = (q + b * (static_cast<float>(i) / static_cast<float>(n) - q)) * c_fTwoPi + m;
        if (fAngle > c_fTwoPi)
        {
            fAngle -= c_fTwoPi;
        }
        vLobes[static_cast<std::size_t>(i)].m_fAngle = fAngle;
    }
}
