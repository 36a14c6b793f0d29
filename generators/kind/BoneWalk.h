#pragma once
// What the spine kinds' bone passes do alike: which children a pass hangs from its bones (the branch and
// the sub-division node) and how it adds a bone to its chain (the branch, the spine and the sub-division
// node).
//
// Threading: reads the child's generator flags, which the compute does not change while bones are made;
// the bone identifiers come from the thread's own counter.

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"

#include "geometry/CBone.h"

#include <cstdint>
#include <vector>

namespace dvkind
{
// Whether the model's walk visits the child: one without a generator, or one whose generator is not
// excluded from the compute and joins the finishing walks.
inline bool InBoneWalk(const CNode& cChild)
{
    return cChild.m_pGenerator == nullptr ||
           (!cChild.GetHost()->IsExcludedFromCompute() && cChild.GetHost()->IsInFinishingWalks());
}

// Adds a bone from vecStart to vecEnd to the end of the chain pChain (nullptr: the bone starts a chain of
// its own). The bone takes the next bone identifier, pChain's as its parent's (0 without one), the radius,
// mass and start percent given, and is not breakable; it becomes a child of pChain, and pChain the new
// bone. The children point into vBones, so it must have room for the bone without moving (reserved).
inline void AddChainBone(std::vector<CBone>& vBones, CBone*& pChain, const OrlVec3& vecStart,
                         const OrlVec3& vecEnd, float fRadius, float fMass, float fStartPercent)
{
    CBone cBone;
    cBone.m_uiID = CBone::m_uiNextID++;
    cBone.m_nParentID = pChain != nullptr ? static_cast<std::int32_t>(pChain->m_uiID) : 0;
    cBone.m_vecStart = vecStart;
    cBone.m_vecEnd = vecEnd;
    cBone.m_fRadius = fRadius;
    cBone.m_fMass = fMass;
    cBone.m_bBreakable = false;
    cBone.m_fStartPercent = fStartPercent;
    vBones.push_back(cBone);
    if (pChain != nullptr)
    {
        pChain->m_vChildren.push_back(&vBones.back());
    }
    pChain = &vBones.back();
}
} // namespace dvkind
