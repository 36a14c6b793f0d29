// A new user paints the bark of a branch of the sample thicker with the paint brush in the program's own
// window on the test display: Tab twice for free-hand editing, the panel's displacement brush, a click on
// a branch makes it the edited node, the brush's circles follow the pointer along it, Space held with a
// drag over the branch paints its "PaintDisplacement" layer and swells the bark where the brush passed,
// the saved document holds the layer, read back, and Ctrl+Z makes it smooth again. The grabs are compared with their references (looked at).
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
#include "tests/support/GzipText.h"
#include "tests/support/TempDir.h"
#include "tests/ui/editing/FreehandWindowFixture.h"

#include <QSlider>
#include <QToolButton>

#include <X11/keysym.h>
#include <pugixml.hpp>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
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
    // The brush's handles are bands about its circles and its stick, none under the brush's middle: the
    // pointer moves a pixel aside and back at vecAt, so that the view hovers over the brush as drawn
    // there, and frames follow until no handle is under the pointer and no tip shows (a hover over the
    // outlines of where the brush was before can leave one).
    static bool NoTipShown(dvtest::XTestPointer& cPointer, CTreeWindow& cTree, const OrlVec3& vecAt)
    {
        MoveToWindowPixel(cPointer, cTree, vecAt.x, vecAt.y);
        return FramesUntil(cTree,
                           [&]()
                           {
                               return BrushAt(cTree, vecAt) && Nodes(cTree).GetActiveHandle() == nullptr &&
                                      !cTree.m_boxHoverTooltip.IsValid();
                           });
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
    ASSERT_NO_FATAL_FAILURE(OpenTheSample());
    dvtest::XTestPointer& cPointer = *m_pPointer;
    MainWindow& cWindow = *m_pWindow;
    CTreeWindow* pTree = m_pTree;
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
    // The edited node by its place among its generator's nodes (an undo makes the nodes again).
    const std::vector<CNode*>& vNodes = pGenerator->GetNodes();
    const std::size_t uiEdited =
        static_cast<std::size_t>(std::find(vNodes.begin(), vNodes.end(), pEdited) - vNodes.begin());
    ASSERT_LT(uiEdited, vNodes.size());
    const auto fnEdited = [&]()
    { return uiEdited < pGenerator->GetNodes().size() ? pGenerator->GetNodes()[uiEdited] : nullptr; };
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
    ASSERT_TRUE(NoTipShown(cPointer, *pTree, vecFrom));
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
    const double dSwollen = BarkDistance(fnEdited(), 0.4f, 0.6f);
    EXPECT_GT(dSwollen, dSmooth * 1.02) << dSmooth << " " << dSwollen;
    // The pointer back at the stroke's start, where the brush's middle lies off its bands (at the end,
    // where the branch is thinner, the falloff band reaches over it).
    ASSERT_TRUE(NoTipShown(cPointer, *pTree, vecFrom));
    EXPECT_TRUE(dvtest::GlReferenceImage("editing/new_user_bark_swollen", 2, 60)
                    .Matches(Around(Grab(*pTree), (vecFrom + vecTo) * 0.5f)));

    // Saved, the document holds the painted node's layer: 1,024 values square.
    {
        const dvtest::TempDir cFolder;
        const std::string strSaved = cFolder.File("painted.dvm");
        ASSERT_TRUE(pTree->SaveCopy(strSaved, false));
        pugi::xml_document cXml;
        ASSERT_TRUE(cXml.load_string(dvtest::Inflate(strSaved).c_str()));
        const pugi::xpath_node_set vLayers = cXml.select_nodes("//PaintDisplacement");
        ASSERT_EQ(1u, vLayers.size());
        const pugi::xml_node cLayer = vLayers.first().node();
        EXPECT_EQ(1024, cLayer.child("m_nWidth").text().as_int());
        EXPECT_EQ(1024, cLayer.child("m_nHeight").text().as_int());
        EXPECT_FALSE(std::string(cLayer.child("m_pData").text().as_string()).empty());
    }

    // Ctrl+Z: the bark is smooth again.
    ASSERT_TRUE(FramesUntil(*pTree, [&]() { return !pTree->IsUndoRecordOpen(); }));
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    cWindow.OnIdle();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_EQ(0.0f, MostDisplacement(*pGenerator));
    EXPECT_NEAR(dSmooth, BarkDistance(fnEdited(), 0.4f, 0.6f), dSmooth * 1e-4);

    CloseWithoutSaving(m_pWindow);
}
