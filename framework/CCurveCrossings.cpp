#include "framework/CCurveCrossings.h"

#include "framework/OrlBezierSpline.h"

#include <algorithm>
#include <limits>

void CCurveCrossings::Sample(OrlBezierSpline& cCurve, OrlBezierSpline* pOther)
{
    if (IsFor(cCurve, pOther))
    {
        return;
    }
    constexpr int c_nSamples = OrlBezierSpline::c_nTableSize;
    m_vSamples.resize(c_nSamples);
    m_vRising.resize(c_nSamples);
    // A sample that is not a number never lies above a value, so it never raises the maximum either;
    // before the first number the maximum lies above nothing.
    float fHighest = -std::numeric_limits<float>::infinity();
    for (int k = 0; k < c_nSamples; ++k)
    {
        const float fValue = cCurve.CrossingSample(k, pOther);
        if (fValue > fHighest)
        {
            fHighest = fValue;
        }
        m_vSamples[static_cast<std::size_t>(k)] = fValue;
        m_vRising[static_cast<std::size_t>(k)] = fHighest;
    }
    m_pCurve = &cCurve;
    m_pOther = pOther;
    m_uiCurveRevision = cCurve.GetRevision();
    m_uiOtherRevision = OrlBezierSpline::RevisionOf(pOther);
}

bool CCurveCrossings::IsFor(const OrlBezierSpline& cCurve, const OrlBezierSpline* pOther) const
{
    return !m_vSamples.empty() && m_pCurve == &cCurve && m_pOther == pOther &&
           m_uiCurveRevision == cCurve.GetRevision() &&
           m_uiOtherRevision == OrlBezierSpline::RevisionOf(pOther);
}

float CCurveCrossings::Find(float fY) const
{
    // The first sample above fY is the first whose running maximum lies above it.
    const auto it = std::upper_bound(m_vRising.begin(), m_vRising.end(), fY);
    if (it == m_vRising.end())
    {
        return fY;
    }
    const std::size_t k = static_cast<std::size_t>(it - m_vRising.begin());
    if (k == 0)
    {
        return 0.0f;
    }
    return OrlBezierSpline::InterpolateCrossing(static_cast<int>(k), m_vSamples[k - 1], m_vSamples[k], fY);
}

void CCurveCrossings::Clear()
{
    m_vSamples.clear();
    m_vRising.clear();
    m_pCurve = nullptr;
    m_pOther = nullptr;
}
