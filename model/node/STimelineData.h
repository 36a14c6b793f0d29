#pragma once
// STimelineData: the model's growth, animation and season settings, as the nodes read them while they
// compute.

#include <string>
#include <vector>

class CSplineProperty;

// The model's growth, animation and season settings.
struct STimelineData
{
    // One named position on the season axis (0 to 1).
    struct SSeasonLabel
    {
        std::string m_strName;
        float m_fPosition = 0.0f;
    };

    // Growth mode is on.
    bool m_bGrowth = false;
    float m_fBranchRateGUI = 1.0f;
    float m_fLeafRateGUI = 1.0f;
    float m_fBranchRate = 0.1f;
    float m_fLeafRate = 0.01f;
    unsigned int m_uiCurrentFrame = 0;
    unsigned int m_uiEndFrame = 300;
    std::string m_strPlaybackFPS;
    float m_fSeason = 0.0f;
    bool m_bSeasonShowDroppedLeaves = false;
    std::vector<SSeasonLabel> m_vSeasonLabels{
        {"Spring", 0.0f}, {"Summer", 0.333f}, {"Autumn", 0.666f}, {"Winter", 1.0f}};
    bool m_bForces = false;
    int m_nForceIterations = 1;
    bool m_bWind = false;
    // The model's curves (owned by the model, not by this record).
    CSplineProperty* m_pGrowthCurve = nullptr;
    CSplineProperty* m_pWindCurve = nullptr;
    // Where growth stands in the current compute.
    float m_fGrowthPosition = 0.0f;
};
