/*
 * Handles curve ownership when a timeline record is overwritten or destroyed. Both paths free
 * curves only while m_bOwnsCurves is set, and assignment then takes over the other record's
 * pointers and its ownership flag.
 */
#include "model/node/STimelineData.h"

#include "framework/CSplineProperty.h"

namespace
{
void DeleteCurve(CSplineProperty*& pCurve)
{
    delete pCurve;
    pCurve = nullptr;
}
} // namespace

STimelineData& STimelineData::operator=(const STimelineData& sOther)
{
    if (this == &sOther)
        return *this;
    // An owning record handed another's fields would otherwise leave its own curves behind.
    if (m_bOwnsCurves)
    {
        // A curve the other record holds in either slot must survive, since its pointer is copied
        // below. With curves A and B here and B and C there, A is deleted and B moves to the
        // growth slot.
        if (m_pGrowthCurve != sOther.m_pGrowthCurve && m_pGrowthCurve != sOther.m_pWindCurve)
            DeleteCurve(m_pGrowthCurve);
        if (m_pWindCurve != sOther.m_pGrowthCurve && m_pWindCurve != sOther.m_pWindCurve)
            DeleteCurve(m_pWindCurve);
    }
    m_bGrowth = sOther.m_bGrowth;
    m_fBranchRateGUI = sOther.m_fBranchRateGUI;
    m_fLeafRateGUI = sOther.m_fLeafRateGUI;
    m_fBranchRate = sOther.m_fBranchRate;
    m_fLeafRate = sOther.m_fLeafRate;
    m_uiCurrentFrame = sOther.m_uiCurrentFrame;
    m_uiEndFrame = sOther.m_uiEndFrame;
    m_fGrowthFrame = sOther.m_fGrowthFrame;
    m_strPlaybackFPS = sOther.m_strPlaybackFPS;
    m_fSeason = sOther.m_fSeason;
    m_bSeasonShowDroppedLeaves = sOther.m_bSeasonShowDroppedLeaves;
    m_asSeasonLabels = sOther.m_asSeasonLabels;
    m_bForces = sOther.m_bForces;
    m_nForceIterations = sOther.m_nForceIterations;
    m_pGrowthCurve = sOther.m_pGrowthCurve;
    m_bWind = sOther.m_bWind;
    m_pWindCurve = sOther.m_pWindCurve;
    m_bOwnsCurves = sOther.m_bOwnsCurves;
    return *this;
}

STimelineData::~STimelineData()
{
    if (!m_bOwnsCurves)
        return;
    // When both slots hold one curve, clearing this pointer turns the second delete into a
    // harmless delete of null.
    if (m_pWindCurve == m_pGrowthCurve)
        m_pWindCurve = nullptr;
    DeleteCurve(m_pGrowthCurve);
    DeleteCurve(m_pWindCurve);
}
