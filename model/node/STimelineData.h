#pragma once
// STimelineData: the timeline record of a model: growth animation and its speed, the current and last
// frame, the playback rate the timeline dock shows, the season with its named labels, the wind and force
// switches of the timeline and its two curves. The nodes read it while they compute.
//
// A plain value: editors copy the model's record, change the copy and hand it to
// CTreeModel::SetTimelineData, never changing the model's record in place. Copies share the two curve
// pointers; a record deletes the curves only when m_bOwnsCurves is set, and such a record must not be
// copied (no record the system makes sets it: the model owns its curves itself).
//
// Threading: GUI thread; compute workers read a copy taken before the compute.

#include <string>
#include <vector>

class CSplineProperty;

struct STimelineData
{
    // One named position on the season range (normally 0 to 1).
    struct SSeasonLabel
    {
        std::string m_strName;
        float m_fPosition = 0.0f;
    };

    STimelineData() = default;
    STimelineData(const STimelineData& sOther) = default;
    // Deletes the curves this record owns before it takes the other's fields.
    STimelineData& operator=(const STimelineData& sOther);
    // Deletes both curves when m_bOwnsCurves is set; otherwise leaves them alone.
    ~STimelineData();

    // Growth animation on: generators grow their nodes for the current frame.
    bool m_bGrowth = false;
    // The growth speed as the user edits it ("Speed" in the timeline dock).
    float m_fBranchRateGUI = 1.0f;
    // Kept and saved; nothing edits it and nothing derives from it.
    float m_fLeafRateGUI = 1.0f;
    // Derived by the model from m_fBranchRateGUI (/ 10 and / 100) when a record is stored.
    float m_fBranchRate = 0.1f;
    float m_fLeafRate = 0.01f;
    unsigned int m_uiCurrentFrame = 0;
    // The first frame is always 0.
    unsigned int m_uiEndFrame = 300;
    // The growth time, in frames, of the current frame after the growth curve; the model computes it
    // before growth is computed and never saves it.
    float m_fGrowthFrame = 0.0f;
    // The playback rate as text: empty for "all frames", else the decimal text of a positive rate.
    std::string m_strPlaybackFPS;
    float m_fSeason = 0.0f;
    bool m_bSeasonShowDroppedLeaves = false;
    std::vector<SSeasonLabel> m_asSeasonLabels{
        {"Spring", 0.0f}, {"Summer", 0.333f}, {"Autumn", 0.666f}, {"Winter", 1.0f}};
    bool m_bForces = false;
    int m_nForceIterations = 1;
    // Maps current frame / end frame to growth time.
    CSplineProperty* m_pGrowthCurve = nullptr;
    // The timeline drives the wind strength through the wind curve.
    bool m_bWind = false;
    CSplineProperty* m_pWindCurve = nullptr;
    // The record deletes its curves when it is destroyed.
    bool m_bOwnsCurves = false;
};

// The order of season labels: ascending position, strict less-than (labels at equal positions end in no
// particular order when sorted). Positions must be comparable numbers: the model loads a position that is
// not finite as 0.
struct CSortLabels
{
    bool operator()(const STimelineData::SSeasonLabel& sA, const STimelineData::SSeasonLabel& sB) const
    {
        return sA.m_fPosition < sB.m_fPosition;
    }
};
