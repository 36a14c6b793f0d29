#pragma once
// The fixture of the bend tool's tests and of the free-hand panel's: a node manipulator in free-hand
// editing with the bend tool on a model of branches with hand-laid spines.

#include "tests/ui/editing/BendToolNodes.h"
#include "ui/editing/CNodeManipulator.h"

#include "model/tree/CTreeModel.h"
#include "tests/support/generators/KindFixture.h"

#include <QSettings>

#include <memory>

namespace dvtest
{
// A node manipulator in free-hand editing with the bend tool on a model of branches.
class CBendToolFixture : public dvtest::TKindFixture<CBranchNode>
{
protected:
    void SetUp() override
    {
        dvtest::TKindFixture<CBranchNode>::SetUp();
        m_bShowGizmo = CNodeManipulator::m_bShowBendGizmo;
        // Each test starts with the rings off: a manipulator reads the stored switch, which an earlier
        // test's manipulator may have left on.
        QSettings().remove(QString::fromLatin1(CNodeManipulator::c_pszBendGizmoKey));
        CNodeManipulator::m_bShowBendGizmo = false;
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
        dvtest::TKindFixture<CBranchNode>::TearDown();
    }

    // A computed branch below pParent whose spine runs from vecFrom to vecTo in nCount samples.
    CBranchNode& AddSpine(CNode* pParent, const OrlVec3& vecFrom, const OrlVec3& vecTo, int nCount,
                          const OrlMatrix3& matFrame)
    {
        CBranchNode& cNode =
            dvtest::AddSpineBranch(m_cTree, m_cGenerator, pParent, vecFrom, vecTo, nCount, matFrame);
        Defaults(cNode);
        return cNode;
    }
    // The edited branch: up +y from (0, -0.8, 0) to (0, 0.8, 0) in 11 samples, below pParent.
    CBranchNode& AddEdited(CNode* pParent = nullptr, int nCount = 11)
    {
        CBranchNode& cNode =
            AddSpine(pParent, OrlVec3(0.0f, -0.8f, 0.0f), OrlVec3(0.0f, 0.8f, 0.0f), nCount,
                     dvtest::FrameAlong(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f)));
        m_cTree.Model().SetHelperNode(&cNode);
        return cNode;
    }
    // A parent of size fSize along +x from (-0.8, -0.8, 0) to (0.8, -0.8, 0).
    CBranchNode& AddParent(float fSize)
    {
        CBranchNode& cNode =
            AddSpine(nullptr, OrlVec3(-0.8f, -0.8f, 0.0f), OrlVec3(0.8f, -0.8f, 0.0f), 11,
                     dvtest::FrameAlong(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f)));
        cNode.m_fSize = fSize;
        return cNode;
    }
    CNodeManipulator& Manipulator() { return *m_pManipulator; }

    std::unique_ptr<CNodeManipulator> m_pManipulator;
    bool m_bShowGizmo = false;
};
} // namespace dvtest
