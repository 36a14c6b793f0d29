#pragma once
// What the bend tool's tests and benchmarks edit: branch nodes with a spine laid down by hand (the
// computed spine and level 0 alike, frames with Z along the spine), valid and with a skin, as a computed
// branch is.

#include "generators/branch/CBranchNode.h"
#include "model/node/CSpineVertex.h"

#include "tests/support/model/TestTreeBuilder.h"

#include <memory>
#include <vector>

namespace dvtest
{
// nCount samples evenly from vecFrom to vecTo, their percents 0..1, their frames matFrame.
inline std::vector<CSpineVertex> SpineSamples(const OrlVec3& vecFrom, const OrlVec3& vecTo, int nCount,
                                              const OrlMatrix3& matFrame)
{
    std::vector<CSpineVertex> vSamples(static_cast<std::size_t>(nCount));
    const float fLength = (vecTo - vecFrom).Length();
    for (int i = 0; i < nCount; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(nCount - 1);
        CSpineVertex& sSample = vSamples[static_cast<std::size_t>(i)];
        sSample.m_vPosition = vecFrom + (vecTo - vecFrom) * t;
        sSample.m_fPercent = t;
        sSample.m_fLength = fLength * t;
        sSample.m_fRadius = 0.05f;
        sSample.m_fBaseRadius = 0.05f;
        sSample.m_mFrame = matFrame;
    }
    return vSamples;
}

// A frame whose Z axis is vecZ (a unit axis) and whose X axis is vecX (unit, perpendicular to it).
inline OrlMatrix3 FrameAlong(const OrlVec3& vecZ, const OrlVec3& vecX)
{
    OrlMatrix3 m;
    m.SetColumn(0, vecX);
    m.SetColumn(1, vecZ.Cross(vecX));
    m.SetColumn(2, vecZ);
    return m;
}

// A branch of the generator below pParent whose spine runs from vecFrom to vecTo in nCount samples.
inline CBranchNode& AddSpineBranch(CTestTreeBuilder& cTree, CGenerator& cGenerator, CNode* pParent,
                                   const OrlVec3& vecFrom, const OrlVec3& vecTo, int nCount,
                                   const OrlMatrix3& matFrame)
{
    CBranchNode& cNode =
        *cTree.AddNode(std::make_unique<CBranchNode>(), &cGenerator, pParent, SNodeOptions());
    const std::vector<CSpineVertex> vSamples = SpineSamples(vecFrom, vecTo, nCount, matFrame);
    cNode.m_vSpine = vSamples;
    cNode.m_cLod0.m_cGeometry.m_vSamples = vSamples;
    cNode.m_cLod0.m_cGeometry.m_fLength = (vecTo - vecFrom).Length();
    cNode.m_fSpineLength = (vecTo - vecFrom).Length();
    cNode.m_fSize = cNode.m_fSpineLength;
    cNode.m_bValidPosition.store(true);
    cNode.m_bHasSkin.store(true);
    return cNode;
}
} // namespace dvtest
