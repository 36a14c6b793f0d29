#include "generators/spine/CFlare.h"

#include "framework/OrlMathConstants.h"

#include "model/node/COffsetProperty.h"

#include <cmath>

namespace
{

// fFalloff shaped by the property's profile; unshaped without a property.
float Shape(float fFalloff, const COffsetProperty* pProperty, OrlBezierSpline* pCurve,
            const std::vector<SEdit>& vEdits)
{
    if (pProperty == nullptr)
    {
        return fFalloff;
    }
    return pProperty->EvaluateProfile(fFalloff, pCurve, vEdits);
}
} // namespace

float CFlare::Distance(float fAngle, float fDistance, const COffsetProperty* pLengthProperty,
                       OrlBezierSpline* pLengthCurve, const COffsetProperty* pHeightProperty,
                       OrlBezierSpline* pHeightCurve, const std::vector<SEdit>& vEdits, int nTurns,
                       float fOffset) const
{
    // The angular distance from the centre, wrapped into 0..pi.
    float fApart = std::fabs(fAngle + static_cast<float>(nTurns) * c_fTwoPi - m_fAngle);
    fApart = std::fmod(fApart, c_fTwoPi);
    if (fApart > c_fPi)
    {
        fApart = c_fTwoPi - fApart;
    }
    if (!(fApart < m_fHalfWidth) || !(fDistance < m_fHeight))
    {
        return 0.0f;
    }
    const float fAround = Shape(1.0f - fApart / m_fHalfWidth, pLengthProperty, pLengthCurve, vEdits);
    const float fAlong = Shape(1.0f - fDistance / m_fHeight, pHeightProperty, pHeightCurve, vEdits);
    return m_fLength * (fAround - fOffset) * fAlong;
}
