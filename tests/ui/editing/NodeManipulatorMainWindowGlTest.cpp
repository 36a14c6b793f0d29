// A new user slides a branch along its trunk with the branch's position arrow in the program's own window
// on the test display: the sample opens (its generators replaced by a spine trunk and a spine branch
// generator on it, whose nodes publish the arrow), Tab switches to node editing, a click on a branch
// (on the X server) shows its handles, the pointer on the position arrow turns it yellow with its name
// beside the pointer, a drag along it moves the branch with the edit text shown and the property bar's
// row highlighted, and Ctrl+Z brings the branch back. The grabs are compared with their references
// (looked at).
#include "ui/editing/CNodeManipulator.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CScrollableToolboxItem.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GzipText.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "framework/OrlProperty.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <GL/glu.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
class NodeHandlesInTheMainWindow : public dvtest::MainWindowTest
{
protected:
    // The sample with its generators replaced by a spine trunk ("Stem") on the tree and a spine branch
    // generator ("Branch") on the trunk.
    void ReplaceTheSamplesGenerators(MainWindow& cWindow, CTreeWindow& cTree)
    {
        CTreeModel& cModel = cTree.GetModel();
        std::vector<OrlPropertyContainer*> vSampleGenerators;
        for (CGenerator* pGenerator : cModel.GetGenerators())
            if (pGenerator != cModel.GetTreeGenerator())
                vSampleGenerators.push_back(pGenerator);
        ASSERT_TRUE(cModel.DeleteObjects(vSampleGenerators, false));
        CGenerator* pStem = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Spine"));
        ASSERT_NE(nullptr, pStem);
        ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pStem));
        pStem->SetName("Stem");
        m_pBranch = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Spine"));
        ASSERT_NE(nullptr, m_pBranch);
        ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, pStem, m_pBranch));
        m_pBranch->SetName("Branch");
        cWindow.OnIdle();
        ASSERT_TRUE(Settle(cTree));
        ASSERT_FALSE(m_pBranch->GetNodes().empty());
    }
    // The widget point (y down) of a world point in the tree window's active view; false when it does not
    // project into the view.
    static bool WidgetPoint(CTreeWindow& cTree, const OrlVec3& vecWorld, QPoint& cPoint)
    {
        const OrlCameraDescription* pCamera = cTree.DisplaySystem().GetCurrentCameraDescription();
        GLdouble dX = 0.0;
        GLdouble dY = 0.0;
        GLdouble dZ = 0.0;
        if (pCamera == nullptr ||
            gluProject(vecWorld.x, vecWorld.y, vecWorld.z, pCamera->m_adModelView, pCamera->m_adProjection,
                       pCamera->m_aiViewport, &dX, &dY, &dZ) != GL_TRUE)
            return false;
        const CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        cPoint =
            QPoint(static_cast<int>(std::lround(dX)), cView.height() - static_cast<int>(std::lround(dY)));
        return cPoint.x() > 20 && cPoint.x() < cView.width() - 20 && cPoint.y() > 20 &&
               cPoint.y() < cView.height() - 20;
    }
    // A point in the view halfway along a branch node, away from the trunk: of the branch nodes, the one
    // whose middle lies furthest from the view's middle column.
    bool BranchPoint(CTreeWindow& cTree, QPoint& cPoint) const
    {
        const int nMiddle = cTree.GetViewWidget()->width() / 2;
        bool bFound = false;
        for (CNode* pNode : m_pBranch->GetNodes())
        {
            OrlVec3 vecMiddle;
            OrlMatrix3 matOrientation;
            OrlMatrix3 matAttachment;
            float fStart = 0.0f;
            float fLimit = 0.0f;
            const bool bAnchor =
                pNode->ComputeAnchorPoint(0.5f, 0.0f, -1, vecMiddle, matOrientation, matAttachment, fStart,
                                          fLimit, nullptr, 0, nullptr, false);
            QPoint cAt;
            if (bAnchor && WidgetPoint(cTree, vecMiddle, cAt) &&
                (!bFound || std::abs(cAt.x() - nMiddle) > std::abs(cPoint.x() - nMiddle)))
            {
                cPoint = cAt;
                bFound = true;
            }
        }
        return bFound;
    }
    // The edited node's drawn handle with the name; null when none is drawn.
    static const CNodeManipulator::SHandle* DrawnHandle(CTreeWindow& cTree, const std::string& strName)
    {
        const CNodeManipulator& cNodes = cTree.DisplaySystem().m_cNodeManipulator;
        for (const CNodeManipulator::SHandle& sHandle : cNodes.GetHandles())
        {
            if (sHandle.m_strName == strName && sHandle.m_vScreenOutline.size() == 6 &&
                sHandle.m_pNode == cTree.GetModel().GetHelperNode())
                return &sHandle;
        }
        return nullptr;
    }
    // Every branch node's position, in the generator's order.
    std::vector<double> BranchPositions(const std::string& strProperty) const
    {
        std::vector<double> vPositions;
        for (CNode* pNode : m_pBranch->GetNodes())
        {
            OrlProperty* pProperty = pNode->GetProperty(strProperty);
            vPositions.push_back(pProperty != nullptr ? pProperty->GetAsDouble() : -1.0);
        }
        return vPositions;
    }
    // The part of a grab around the widget point where the handles are, without the overlay's panels and
    // status lines (whose timings change from run to run).
    static QImage AroundHandles(const QImage& cFrame, const QPoint& cAt)
    {
        return cFrame.copy(QRect(cAt - QPoint(160, 160), QSize(320, 320)).intersected(cFrame.rect()));
    }
    // Where every branch node starts on the trunk, in the generator's order.
    std::vector<OrlVec3> BranchStarts() const
    {
        std::vector<OrlVec3> vStarts;
        for (CNode* pNode : m_pBranch->GetNodes())
            vStarts.push_back(pNode->GetStartPosition());
        return vStarts;
    }
    // Frames until the condition holds, at most twenty seconds.
    template <typename Condition>
    static bool FramesUntil(CTreeWindow& cTree, Condition fnCondition)
    {
        QElapsedTimer cTimer;
        cTimer.start();
        while (cTimer.elapsed() < 20000)
        {
            cTree.GetViewWidget()->update();
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (fnCondition())
                return true;
        }
        return false;
    }

    CGenerator* m_pBranch = nullptr;
};
} // namespace

TEST_F(NodeHandlesInTheMainWindow, ANewUserSlidesABranchAlongItsTrunkWithThePositionArrowAndUndoesIt)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_NO_FATAL_FAILURE(ReplaceTheSamplesGenerators(cWindow, *pTree));
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    const CNodeManipulator& cNodes = pTree->DisplaySystem().m_cNodeManipulator;

    // Tab for node editing, and a click on a branch: its node is edited and its handles are drawn.
    cView.setFocus();
    QTest::keyClick(&cView, Qt::Key_Tab);
    cWindow.OnIdle();
    ASSERT_EQ(1, pTree->GetEditMode());
    QPoint cBranch;
    ASSERT_TRUE(BranchPoint(*pTree, cBranch));
    Click(cPointer, cView, cBranch);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    const CNode* pEdited = pTree->GetModel().GetHelperNode();
    ASSERT_NE(nullptr, pEdited);
    ASSERT_EQ(m_pBranch, pEdited->GetGenerator());
    const CNodeManipulator::SHandle* pArrow = nullptr;
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return (pArrow = DrawnHandle(*pTree, "Position")) != nullptr; }));
    // The list is gathered again at every frame: the arrow as drawn now.
    const CNodeManipulator::SHandle sArrow = *pArrow;
    ASSERT_NE(nullptr, sArrow.m_pProperty);
    const std::string strProperty = sArrow.m_pProperty->GetName();
    const std::vector<double> vStart = BranchPositions(strProperty);
    const std::vector<OrlVec3> vStartsBefore = BranchStarts();

    // The pointer on the arrow's bar: it turns yellow, its name beside the pointer.
    const std::vector<OrlVec3>& P = sArrow.m_vScreenOutline;
    const OrlVec3 vecOn = (P[1] + P[2] + P[3] + P[4]) * 0.25f;
    OrlVec3 vecAlong = P[5] - P[0];
    vecAlong.Normalize();
    const QPoint cOn(static_cast<int>(std::lround(vecOn.x)),
                     cView.height() - static_cast<int>(std::lround(vecOn.y)));
    MoveToWindowPixel(cPointer, *pTree, vecOn.x, vecOn.y);
    ASSERT_TRUE(FramesUntil(*pTree,
                            [&]()
                            {
                                const CNodeManipulator::SHandle* pActive = cNodes.GetActiveHandle();
                                return pActive != nullptr && pActive->m_strName == "Position" &&
                                       pTree->m_boxHoverTooltip.IsValid();
                            }));
    bool bWarning = false;
    EXPECT_EQ("Position", cNodes.GetHoverText(bWarning));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_position_arrow_hovered", 2, 40)
                    .Matches(AroundHandles(Grab(*pTree), cOn)));

    // A drag along the arrow, in steps as a hand moves: the branch slides along the trunk, the edit text
    // beside the pointer and the property's row highlighted.
    const QPoint cStart = cView.mapToGlobal(cOn);
    ASSERT_TRUE(cPointer.PressAndWait(1));
    for (int i = 1; i <= 8; ++i)
    {
        const QPoint cAt = cStart + QPoint(static_cast<int>(std::lround(vecAlong.x * 5.0f * i)),
                                           -static_cast<int>(std::lround(vecAlong.y * 5.0f * i)));
        ASSERT_TRUE(cPointer.MoveToAndWait(cAt.x(), cAt.y()));
        QApplication::processEvents();
    }
    ASSERT_TRUE(cNodes.IsManipulating());
    const std::string strDragText = cNodes.GetHoverText(bWarning);
    EXPECT_EQ(0u, strDragText.find("Position (offset): ")) << strDragText;
    const CScrollableToolboxItem* pHighlight = cWindow.GetPropertyBar()->GetToolbox()->m_pHighlightItem;
    ASSERT_NE(nullptr, pHighlight);
    // The row of the arrow's property ("Common:Position"), named by the last part of its path.
    EXPECT_EQ("Common:Position", sArrow.m_pProperty->GetDisplayName());
    EXPECT_EQ(QStringLiteral("Position"), pHighlight->GetName());
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return pTree->m_boxHoverTooltip.IsValid(); }));
    const std::vector<double> vMoved = BranchPositions(strProperty);
    ASSERT_EQ(vStart.size(), vMoved.size());
    int nMoved = 0;
    for (std::size_t i = 0; i < vStart.size(); ++i)
        nMoved += std::abs(vMoved[i] - vStart[i]) > 1e-3 ? 1 : 0;
    EXPECT_EQ(1, nMoved);
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_FALSE(cNodes.IsManipulating());
    const std::vector<OrlVec3> vStartsSlid = BranchStarts();
    ASSERT_EQ(vStartsBefore.size(), vStartsSlid.size());
    float fSlid = 0.0f;
    for (std::size_t i = 0; i < vStartsBefore.size(); ++i)
        fSlid += (vStartsSlid[i] - vStartsBefore[i]).Length();
    EXPECT_GT(fSlid, 0.05f);
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_branch_slid", 2, 40)
                    .Matches(AroundHandles(Grab(*pTree), cOn)));

    // Saved, the document holds the branch's position as its node's one edit: the offset's bits, by the
    // property's index.
    const dvtest::TempDir cFolder;
    const std::string strSaved = cFolder.File("slid.dvm");
    ASSERT_TRUE(pTree->SaveCopy(strSaved, false));
    pugi::xml_document cXml;
    ASSERT_TRUE(cXml.load_string(dvtest::Inflate(strSaved).c_str()));
    int nEdited = 0;
    for (const pugi::xml_node cNode : cXml.document_element().child("Nodes").children("Node"))
    {
        const std::string strName = cNode.child_value("Name");
        const pugi::xml_node cEdits = cNode.child("Extra").child("Edits");
        if (strName.rfind("Branch_node", 0) != 0 || cEdits.empty())
            continue;
        ++nEdited;
        const std::uint32_t uiBits = cEdits.child("Edit").attribute("offset").as_uint();
        float fOffset = 0.0f;
        std::memcpy(&fOffset, &uiBits, sizeof(fOffset));
        double dMoved = 0.0;
        for (std::size_t i = 0; i < vStart.size(); ++i)
            dMoved += vMoved[i] - vStart[i];
        EXPECT_NEAR(dMoved, fOffset, 1e-5);
        EXPECT_STREQ("position", cNode.child("Extra").child("Indices").first_child().name());
    }
    EXPECT_EQ(1, nEdited);

    // Ctrl+Z: the branch is back where it was.
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return !pTree->IsUndoRecordOpen(); }));
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    const std::vector<OrlVec3> vStartsBack = BranchStarts();
    ASSERT_EQ(vStartsBefore.size(), vStartsBack.size());
    for (std::size_t i = 0; i < vStartsBefore.size(); ++i)
        EXPECT_NEAR(0.0f, (vStartsBack[i] - vStartsBefore[i]).Length(), 1e-4f) << i;

    CloseWithoutSaving(pWindow);
}
