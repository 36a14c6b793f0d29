#include "generators/spine/CFlare.h"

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
        fApart = c_fTwoPi - fApart;
    }
    if (!(fApart < m_fHalfWidth) || m_fHeight == 0.0f)
    {
        return 0.0f;
    }
    const float fRatio = fPosition / m_fHeight;
    float fAlong = 1.0f - fRatio;
    if (!(fAlong > 0.0f))
    {
        return 0.0f;
    }
    const float fAcrossX = fApart / m_fHalfWidth;
    const float fAcross =
        (1.0f - fAcrossX) * Profile(std::min(1.0f, fAcrossX), pAcrossProperty, pAcrossCurve, pNode);
    fAlong *= Profile(std::min(1.0f, std::max(0.0f, fRatio)), pAlongProperty, pAlongCurve, pNode);
    return m_fLength * (fAcross - fBias) * fAlong;
}
