#pragma once
// The state of one walk of a branch's spine path, shared by the path and its collision step with the
// geometry forces. One per walk, on the stack of the computing thread.

#include "generators/branch/CBranchNode.h"

#include "scene/CForceObject.h"

#include <vector>

struct CBranchNode::SWalk
{
    CForceObject::SObstruct m_sObstruct;
    // The first obstructing force; null when no force obstructs the branch.
    CForceObject* m_pObstructing = nullptr;
    // One contact bit per force link.
    std::vector<char> m_vContact;
    bool m_bFirstContact = false;
    int m_nFirstContactStep = -1;
    bool m_bContact = false;
    // Set at the step a force pruned the branch; from the next step on no force acts.
    bool m_bPruned = false;
    bool m_bStopped = false;
    bool m_bEscapee = true;
    bool m_bKeep = false;
    bool m_bCollisionRan = false;
    bool m_bBelowGround = false;
    int m_nBreakIndex = -1;
    // Force evaluations over the walk, and whether a strength above 3 was met.
    int m_nEvaluations = 0;
    bool m_bStrong = false;
};

// A unit axis perpendicular to vecDirection: the axis of a turn between opposite directions, where the
// cross product gives none.
OrlVec3 BranchPerpendicularAxis(const OrlVec3& vecDirection);
// Turns the whole frame (each axis about the world axis) so that vecFrom moves toward vecTo by fFraction
// of the angle between them; opposite vectors turn about an axis perpendicular to vecFrom. Turns of
// 0.0001 degrees or less are not taken. Answers whether the frame turned.
bool BranchTurnFrameToward(OrlMatrix3& matFrame, const OrlVec3& vecFrom, const OrlVec3& vecTo,
                           float fFraction);
