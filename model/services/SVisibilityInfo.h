#pragma once
// A summary of how visible a node's skins are in the visibility lookup: the drawing layer computes it
// (CLodDrawServices::ComputeVisibilityInfo) and the model's level-of-detail build ranks nodes by it.

#include "framework/OrlVector.h"

struct SVisibilityInfo
{
    float m_fMinVisibility = 3.4028235e38f;
    float m_fMaxVisibility = 0.0f;
    // Negative for skins that the lookup does not see.
    float m_fMeanVisibility = 0.0f;
    // Visibility-weighted centre.
    OrlVec3 m_vecCentre{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecDirection{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecFirst{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecSecond{0.0f, 0.0f, 0.0f};
};
