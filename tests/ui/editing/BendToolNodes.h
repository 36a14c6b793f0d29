#pragma once
// What the bend tool's tests and benchmarks edit: branch nodes of one generator with a spine laid down by
// hand (the computed spine and level 0 alike, frames with Z along the spine), a branch parent of a chosen
// size, and a node manipulator in free-hand editing with the bend tool on the model.

#include "ui/editing/CNodeManipulator.h"

#include "generators/branch/CBranchNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/generators/KindFixture.h"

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

class CBendToolFixture : public TKindFixture<CBranchNode>
{
protected:
    void SetUp() override
    {
        TKindFixture<CBranchNode>::SetUp();
        m_bShowGizmo = CNodeManipulator::m_bShowBendGizmo;
        m_pManipulator = std::make_unique<CNodeManipulator>();
        m_pManipulator->SetTreeModel(&m_cTree.Model());
        m_pManipulator->SetEditMode(CNodeManipulator::EDIT_FREEHAND);
        m_pManipulator->SetFreeHandMode(CNodeManipulator::TOOL_BEND);
    }
    void TearDown() override
    {
        m_cTree.Model().SetHelperNode(nullptr);
        m_pManipulator.reset();
        CNodeManipulator::m_bShowBendGizmo = m_bShowGizmo;
        TKindFixture<CBranchNode>::TearDown();
    }

    // A computed branch below pParent whose spine runs from vecFrom to vecTo in nCount samples.
    CBranchNode& AddSpine(CNode* pParent, const OrlVec3& vecFrom, const OrlVec3& vecTo, int nCount,
                          const OrlMatrix3& matFrame)
    {
        CBranchNode& cNode = AddNode(pParent);
        const std::vector<CSpineVertex> vSamples = SpineSamples(vecFrom, vecTo, nCount, matFrame);
        cNode.m_vSpine = vSamples;
        Fill(cNode, vSamples);
        cNode.m_fSpineLength = (vecTo - vecFrom).Length();
        cNode.m_fSize = cNode.m_fSpineLength;
        cNode.m_bValidPosition.store(true);
        cNode.m_bHasSkin.store(true);
        return cNode;
    }
    // The edited branch: up +y from (0, -0.8, 0) to (0, 0.8, 0) in 11 samples, below pParent.
    CBranchNode& AddEdited(CNode* pParent = nullptr, int nCount = 11)
    {
        CBranchNode& cNode = AddSpine(pParent, OrlVec3(0.0f, -0.8f, 0.0f), OrlVec3(0.0f, 0.8f, 0.0f), nCount,
                                      FrameAlong(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f)));
        m_cTree.Model().SetHelperNode(&cNode);
        return cNode;
    }
    // A parent of size fSize along +x from (-0.8, -0.8, 0) to (0.8, -0.8, 0).
    CBranchNode& AddParent(float fSize)
    {
        CBranchNode& cNode = AddSpine(nullptr, OrlVec3(-0.8f, -0.8f, 0.0f), OrlVec3(0.8f, -0.8f, 0.0f), 11,
                                      FrameAlong(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f)));
        cNode.m_fSize = fSize;
        return cNode;
    }
    CNodeManipulator& Manipulator() { return *m_pManipulator; }

    std::unique_ptr<CNodeManipulator> m_pManipulator;
    bool m_bShowGizmo = false;
};
} // namespace dvtest
