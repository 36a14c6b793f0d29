#include "scene/CWindStateMgr.h"

#include <cmath>

namespace Dravolith
{
CWindStateMgr::CWindStateMgr(int nMode) : m_nMode(ValidMode(nMode)) {}

int CWindStateMgr::ValidMode(int nMode)
{
    return nMode >= 0 && nMode <= c_nModeOff ? nMode : c_nModeOff;
}

void CWindStateMgr::SetMode(int nMode)
{
    m_nMode = ValidMode(nMode);
}

void CWindStateMgr::Advance(float fSeconds)
{
    if (std::isfinite(fSeconds) && fSeconds > 0.0f)
    {
        m_fTime += fSeconds;
    }
}

void CWindStateMgr::Preroll(float fStart, float fDuration, float fStep)
{
    m_fTime = std::isfinite(fStart) ? fStart : 0.0f;
    if (!(fStep > 0.0f) || !std::isfinite(fStep) || !(fDuration > 0.0f) || !std::isfinite(fDuration))
    {
        return;
    }
    // The clock is the whole simulation state kept here, so the steps need not be taken one by one.
    Advance(fDuration);
}

float CWindStateMgr::GetStrength() const
{
    if (m_nMode < c_nModeSdk)
    {
        return m_sLegacy.m_fStrength;
    }
    if (m_nMode == c_nModeSdk)
    {
        return m_sSdk.m_fStrength;
    }
    if (m_nMode == c_nModeVfx)
    {
        return m_sVfx.m_fStrength;
    }
    return 0.0f;
}
} // namespace Dravolith
