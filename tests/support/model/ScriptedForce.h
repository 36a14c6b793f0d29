#pragma once
// A force whose contact test answers as a test scripts it, and the link that puts a force on a node.

#include "model/node/CNode.h"
#include "scene/CForceObject.h"

#include "framework/OrlVector.h"

#include <cmath>

namespace dvtest
{
// Answers m_nResult at step m_nResultStep (steps m_fStep apart along the path), turning the step's
// direction to m_vecTurn with it, and counts how often it is asked.
class CTurningForce : public CForceObject
{
public:
    int Collide(const OrlVec3& /*vecReference*/, const OrlVec3& /*vecPosition*/, OrlVec3& vecDirection,
                float /*fStep*/, float /*fRadiusHere*/, float /*fRadiusNext*/, float fDistance,
                int /*nBehavior*/, bool& bHit, bool& bTookPart) override
    {
        bTookPart = true;
        bHit = false;
        ++m_nCalls;
        if (static_cast<int>(std::lround(fDistance / m_fStep)) != m_nResultStep)
        {
            return COLLISION_NONE;
        }
        vecDirection = m_vecTurn;
        return m_nResult;
    }

    float m_fStep = 2.0f;
    int m_nResultStep = -1;
    int m_nResult = COLLISION_NONE;
    OrlVec3 m_vecTurn{1.0f, 0.0f, 0.0f};
    int m_nCalls = 0;
};

// Puts cForce on cNode, enabled from the generator.
inline void LinkForce(CNode& cNode, CForceObject& cForce)
{
    CNode::SForceOffsetProperty sLink;
    sLink.m_pForce = &cForce;
    sLink.m_bEnabledOnGenerator = true;
    cNode.m_vForceOffsetProperties.push_back(sLink);
}
} // namespace dvtest
