// A new user paints the bark of a branch of the sample thicker with the paint brush in the program's own
// window on the test display: Tab twice for free-hand editing, the panel's displacement brush, a click on
// a branch makes it the edited node, the brush's circles follow the pointer along it, Space held with a
// drag over the branch paints its "PaintDisplacement" layer and swells the bark where the brush passed,
// and Ctrl+Z makes it smooth again. The grabs are compared with their references (looked at).
#include "ui/editing/CFreehandPaintWidget.h"
#include "ui/editing/CFreehandWidget.h"
#include "ui/editing/Ui_CFreehandPaintWidget.h"
#include "ui/editing/Ui_CFreehandWidget.h"
#include "ui/properties/CPropertyBar.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "model/node/CNodeRecords.h"
#include "model/node/CSpineVertex.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/ui/editing/FreehandWindowFixture.h"

#include <QSlider>
#include <QToolButton>

#include <X11/keysym.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{
class PaintBrushInTheMainWindow : public dvtest::FreehandWindowTest
{
protected:
    // How far the bark of a branch stands from its spine between two fractions of its length: the mean
    // distance of the paint skin's vertices whose nearest spine sample (counted along the spine) lies
    // there to that sample.
    static double BarkDistance(CNode* pNode, float fFrom, float fTo)
    {
        auto* pBranch = dynamic_cast<CBranchNode*>(pNode);
        CSkin* pSkin = pBranch != nullptr ? pBranch->GetPaintSkin(0) : nullptr;
        if (pSkin == nullptr || pBranch->m_vSpine.size() < 2)
            return 0.0;
        const std::vector<CSpineVertex>& vSpine = pBranch->m_vSpine;
        double dSum = 0.0;
        int nVertices = 0;
        for (unsigned int v = 0; v < pSkin->GetNumVertices(); ++v)
        {
            const OrlVec3& vecPosition = pSkin->GetVertices()[v].m_vecPosition;
            std::size_t uiNearest = 0;
            float fNearest = std::numeric_limits<float>::max();
            for (std::size_t i = 0; i < vSpine.size(); ++i)
            {
                const float fDistance = (vecPosition - vSpine[i].m_vPosition).Length();
                if (fDistance < fNearest)
                {
                    fNearest = fDistance;
                    uiNearest = i;
                }
            }
            const float fAlong = static_cast<float>(uiNearest) / static_cast<float>(vSpine.size() - 1);
            if (fAlong >= fFrom && fAlong <= fTo)
            {
                dSum += fNearest;
                ++nVertices;
            }
        }
        return nVertices > 0 ? dSum / nVertices : 0.0;
    }
    // The largest value of the generator's displacement layers (0 when none holds values).
    static float MostDisplacement(const CGenerator& cGenerator)
    {
        float fMost = 0.0f;
        for (CNode* pNode : cGenerator.GetNodes())
        {
            const SFreeHandPaint* pLayer =
                pNode->m_pFreeHandData != nullptr ? &pNode->m_pFreeHandData->m_sPaintDisplacement : nullptr;
            if (pLayer == nullptr || pLayer->m_pData == nullptr)
                continue;
            const std::size_t uiValues =
                static_cast<std::size_t>(pLayer->m_nWidth) * static_cast<std::size_t>(pLayer->m_nHeight);
            for (std::size_t i = 0; i < uiValues; ++i)
                fMost = std::max(fMost, pLayer->m_pData[i]);
        }
        return fMost;
    }
    // Whether the brush's spot lies, drawn, within 3 pixels of the window point.
    static bool BrushAt(CTreeWindow& cTree, const OrlVec3& vecAt)
    {
        CNodeManipulator& cNodes = Nodes(cTree);
        OrlVec3 vecSpot;
        return cNodes.IsPaintSpotValid() && WindowPoint(cTree, cNodes.GetPaintSpot(), vecSpot) &&
               (vecSpot - vecAt).Length() < 3.0f &&
               !cNodes.GetToolHandle(CNodeManipulator::BIT_PAINT_SIZE)->m_vScreenOutline.empty();
    }
    // The window point of the edited node at a fraction of its length.
    static bool PointAlong(CTreeWindow& cTree, float fAt, OrlVec3& vecAt)
    {
        OrlVec3 vecWorld;
        CNode* pNode = cTree.GetModel().GetHelperNode();
        return pNode != nullptr && pNode->ComputeAccurateAnchorPoint(fAt, vecWorld, 0) &&
               WindowPoint(cTree, vecWorld, vecAt);
    }
};
} // namespace

TEST_F(PaintBrushInTheMainWindow, ANewUserPaintsTheBarkOfABranchThickerAndUndoesIt)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    ASSERT_TRUE(Settle(*pTree));
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    CNodeManipulator& cNodes = Nodes(*pTree);

    // Free-hand editing, and the panel's displacement brush.
    ASSERT_NO_FATAL_FAILURE(TabToFreehand(cWindow, *pTree));
    auto* pPanel = cWindow.GetPropertyBar()->findChild<CFreehandWidget*>();
    ASSERT_NE(nullptr, pPanel);
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return pPanel->isVisible(); }));
    QTest::mouseClick(pPanel->Form().m_pPaintDisplacement, Qt::LeftButton);
    ASSERT_EQ(CNodeManipulator::TOOL_PAINT, pTree->GetFreeHandMode());
    ASSERT_EQ(CNode::PAINT_TARGET_DISPLACEMENT, cNodes.m_ePaintTarget);
    // The brush's size and strength sliders to their ends, with the End key.
    Ui_CFreehandPaintWidget& uiBrush = pPanel->Form().m_pPaintWidget->Form();
    for (QSlider* pSlider : {uiBrush.m_pwBrushSize, uiBrush.m_pwBrushStrength})
    {
        ASSERT_TRUE(FramesUntil(*pTree, [&]() { return pSlider->isVisible(); }));
        pSlider->setFocus();
        QTest::keyClick(pSlider, Qt::Key_End);
    }
    EXPECT_EQ(1.0f, cNodes.GetPaintBrushSize());
    EXPECT_EQ(1.0f, cNodes.GetPaintBrushStrength());

    // A click on a branch makes it the edited node.
    ASSERT_NO_FATAL_FAILURE(ClickABranch(cPointer, cWindow, *pTree));
    CNode* pEdited = pTree->GetModel().GetHelperNode();
    ASSERT_TRUE(pEdited->CanBePainted());
    CGenerator* pGenerator = pEdited->GetGenerator();
    ASSERT_NE(nullptr, pGenerator);
    // Where the stroke goes: the middle of the branch.
    const double dSmooth = BarkDistance(pEdited, 0.4f, 0.6f);
    ASSERT_GT(dSmooth, 0.0);

    // The circles follow the pointer along the branch.
    OrlVec3 vecFrom;
    OrlVec3 vecTo;
    ASSERT_TRUE(PointAlong(*pTree, 0.35f, vecFrom));
    ASSERT_TRUE(PointAlong(*pTree, 0.65f, vecTo));
    for (const OrlVec3& vecAt : {vecTo, vecFrom})
    {
        MoveToWindowPixel(cPointer, *pTree, vecAt.x, vecAt.y);
        ASSERT_TRUE(FramesUntil(*pTree, [&]() { return BrushAt(*pTree, vecAt); }))
            << "the brush did not come to " << vecAt.x << ", " << vecAt.y;
    }
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_paint_brush", 2, 60)
                    .Matches(Around(Grab(*pTree), vecFrom)));

    // Space held, a drag along the branch: one stroke paints the layer, and the bark swells.
    {
        dvtest::HeldKey cSpace(XK_space, DisplayName());
        ASSERT_TRUE(cSpace.IsHeld());
        ASSERT_TRUE(FramesUntil(*pTree, [&]() { return cWindow.IsActionKeyDown(); }));
        ASSERT_NO_FATAL_FAILURE(DragFrom(cPointer, *pTree, vecFrom, vecTo.x - vecFrom.x, vecTo.y - vecFrom.y,
                                         24, [&]() { EXPECT_TRUE(cNodes.IsPainting()); }));
    }
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return !cWindow.IsActionKeyDown(); }));
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_FALSE(cNodes.IsPainting());
    EXPECT_GT(MostDisplacement(*pGenerator), 0.0f);
    const double dSwollen = BarkDistance(pTree->GetModel().GetHelperNode(), 0.4f, 0.6f);
    EXPECT_GT(dSwollen, dSmooth * 1.02) << dSmooth << " " << dSwollen;
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return BrushAt(*pTree, vecTo); }));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_bark_swollen", 2, 60)
                    .Matches(Around(Grab(*pTree), (vecFrom + vecTo) * 0.5f)));

    // Ctrl+Z: the bark is smooth again.
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return !pTree->IsUndoRecordOpen(); }));
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_EQ(0.0f, MostDisplacement(*pGenerator));
    EXPECT_NEAR(dSmooth, BarkDistance(pTree->GetModel().GetHelperNode(), 0.4f, 0.6f), dSmooth * 1e-4);

    CloseWithoutSaving(pWindow);
}
