// The mesh converter's edit helpers: made in the window's scene at the points, their moves taken into the
// node's frame, turned to the course, drawn or not, placed by a click or the Center button, the placement
// clipboard, and the lifetime of helpers and node whichever goes first.
#include "generators/tools/CConversionToolsNode.h"

#include "generators/tools/CTopoHelper.h"
#include "tests/generators/tools/ConversionToolsFixture.h"
#include "tests/support/model/ActiveDocument.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"

#include "framework/OrlProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using C = CConversionToolsNode;

class ConversionHelpers : public dvtest::CConversionFixture
{
protected:
    void SetUp() override
    {
        CConversionFixture::SetUp();
        m_pNode = &AddConverter();
        m_pSource->RayStartEdit();
        m_pNode->m_vecTopWorld = OrlVec3(0.0f, 0.0f, 10.0f);
        m_pNode->m_vecBottomWorld = OrlVec3(0.0f, 0.0f, 1.0f);
        m_pNode->m_vecCustomWorld = OrlVec3(0.0f, 0.0f, 2.0f);
        m_cWindow.HostDisplayObjects(true);
        CTopoHelper::m_bBufferValid = false;
    }

    CTopoHelper& Helper(int nIndex) { return *m_pNode->m_apHelpers[nIndex]; }

    dvtest::CViewNoticesRecorder m_cWindow;
    C* m_pNode = nullptr;
};

void ExpectNear(const OrlVec3& a, const OrlVec3& b, float fTolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, fTolerance);
    EXPECT_NEAR(a.y, b.y, fTolerance);
    EXPECT_NEAR(a.z, b.z, fTolerance);
}
} // namespace

TEST_F(ConversionHelpers, AFreshNodeGetsThreeHelpersAtItsPoints)
{
    m_pNode->EnsureHelpers();
    ASSERT_EQ(m_cWindow.HostedObjects().size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(m_pNode->m_apHelpers[i], nullptr);
        EXPECT_EQ(m_cWindow.HostedObjects()[static_cast<std::size_t>(i)], m_pNode->m_apHelpers[i]);
        EXPECT_EQ(Helper(i).GetTranslation(), m_pNode->WorldPoint(i));
        EXPECT_EQ(Helper(i).GetType(), "Edit Helper");
        EXPECT_EQ(Helper(i).GetName(), "Conversion Tools Helper");
        EXPECT_TRUE(Helper(i).IsHelper());
        EXPECT_FALSE(Helper(i).AllowTransformUndo());
    }
    EXPECT_EQ(Helper(0).m_vecColor, C::c_vecTileColor);
    EXPECT_EQ(Helper(2).m_vecColor, C::c_vecCustomColor);
    // Placing them reported nothing back to the node.
    EXPECT_EQ(m_pNode->m_vecRegionTop, OrlVec3(0.0f, 0.0f, 10.0f));
    // A second pass makes no more.
    m_pNode->EnsureHelpers();
    EXPECT_EQ(m_cWindow.HostedObjects().size(), 3u);
    // The custom point's helper is drawn only while the blend source is the custom point.
    EXPECT_TRUE(m_pNode->ValidToDraw(0));
    EXPECT_FALSE(m_pNode->ValidToDraw(2));
    m_pNode->m_eBlendSource = C::BLEND_CUSTOM_POINT;
    EXPECT_TRUE(m_pNode->ValidToDraw(2));
}

TEST_F(ConversionHelpers, NoWindowOrNoSourceMakesNoHelpers)
{
    m_cWindow.HostDisplayObjects(false);
    m_pNode->EnsureHelpers();
    EXPECT_EQ(m_pNode->m_apHelpers[0], nullptr);
    m_cWindow.HostDisplayObjects(true);
    C& cOrphan = AddNode();
    cOrphan.EnsureHelpers();
    EXPECT_EQ(cOrphan.m_apHelpers[0], nullptr);
    EXPECT_TRUE(m_cWindow.HostedObjects().empty());
}

TEST_F(ConversionHelpers, AMovedHelperStoresItsPointInTheNodesFrame)
{
    m_pNode->m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    m_pNode->m_matStartOrientation.RotateZ(90.0f);
    m_pNode->EnsureHelpers();
    m_pNode->m_bFrameComputed = true;
    m_pNode->m_bFrameDirty.store(false);
    Helper(1).SetTranslation(OrlVec3(1.0f, 5.0f, 4.0f));
    // (0, 3, 1) from the start, turned back a quarter about Z.
    ExpectNear(m_pNode->m_vecRegionBottom, OrlVec3(3.0f, 0.0f, 1.0f));
    EXPECT_TRUE(m_pNode->m_bFrameDirty.load());
    EXPECT_FALSE(m_pNode->m_bFrameComputed);
    // The same place again changes nothing.
    m_pNode->m_bFrameDirty.store(false);
    m_pNode->m_bFrameComputed = true;
    m_pNode->HelperMoved(1, OrlVec3(1.0f, 5.0f, 4.0f));
    EXPECT_FALSE(m_pNode->m_bFrameDirty.load());
    EXPECT_TRUE(m_pNode->m_bFrameComputed);
    // The helper's own transform records nothing; the node's point is recorded once, before it changed.
    ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_strLabel, "Move edit helper");
}

TEST_F(ConversionHelpers, SelectingTheTopHelperTurnsItToTheCoursesLastFrame)
{
    m_pNode->EnsureHelpers();
    m_pNode->m_vSamples.resize(3);
    m_pNode->m_vSamples.back().m_cBasis.RotateX(30.0f);
    m_pNode->m_vSamples.front().m_cBasis.RotateY(45.0f);
    // Not computed yet: nothing turns.
    Helper(0).Select(true);
    EXPECT_EQ(Helper(0).GetRotation().w, 0.0f);
    Helper(0).Select(false);
    m_pNode->m_bFrameComputed = true;
    Helper(0).Select(true);
    EXPECT_NEAR(Helper(0).GetRotation().w, 30.0f, 1e-3f);
    EXPECT_NEAR(Helper(0).GetRotation().x, 1.0f, 1e-5f);
    m_pNode->UpdateHelperOrientation(1);
    EXPECT_NEAR(Helper(1).GetRotation().w, 45.0f, 1e-3f);
    // The custom helper keeps its rotation; turning reports no move.
    Helper(2).Select(true);
    EXPECT_EQ(Helper(2).GetRotation().w, 0.0f);
    EXPECT_TRUE(m_pNode->m_bFrameComputed);
}

TEST_F(ConversionHelpers, AHiddenConverterShowsItsHelpersOnlyWhileOneIsSelected)
{
    m_pNode->EnsureHelpers();
    m_cGenerator.Hide(true);
    ASSERT_TRUE(m_cGenerator.IsHidden());
    EXPECT_FALSE(m_pNode->ValidToDraw(0));
    EXPECT_FALSE(m_pNode->ValidToDraw(-1));
    Helper(1).Select(true);
    EXPECT_TRUE(m_pNode->ValidToDraw(0));
    EXPECT_TRUE(m_pNode->ValidToDraw(-1));
    EXPECT_FALSE(m_pNode->ValidToDraw(2));
    m_pNode->m_eBlendSource = C::BLEND_CUSTOM_POINT;
    EXPECT_FALSE(m_pNode->ValidToDraw(2));
    Set(*m_pNode, C::REC_BLEND_SOURCE, static_cast<int>(C::BLEND_CUSTOM_POINT));
    EXPECT_TRUE(m_pNode->ValidToDraw(2));
    m_cGenerator.Hide(false);
}

TEST_F(ConversionHelpers, CopyOnOneHelperAndPasteOnAnotherMovesIt)
{
    m_pNode->EnsureHelpers();
    Helper(0).SetRotation(OrlVec4(0.0f, 1.0f, 0.0f, 20.0f));
    // Nothing copied yet: paste does nothing.
    Helper(1).Paste();
    EXPECT_EQ(Helper(1).GetTranslation(), OrlVec3(0.0f, 0.0f, 1.0f));
    Helper(0).ButtonPressed(Helper(0).m_pCopyProperty);
    EXPECT_TRUE(CTopoHelper::m_bBufferValid);
    dvtest::SysApp().Clear();
    Helper(1).ButtonPressed(Helper(1).m_pPasteProperty);
    ExpectNear(Helper(1).GetTranslation(), Helper(0).GetTranslation());
    EXPECT_NEAR(Helper(1).GetRotation().w, 20.0f, 1e-3f);
    EXPECT_NEAR(Helper(1).GetRotation().y, 1.0f, 1e-5f);
    // The node has B where T is, and the property bars show it.
    ExpectNear(m_pNode->m_vecRegionBottom, OrlVec3(0.0f, 0.0f, 10.0f));
    EXPECT_FALSE(m_pNode->m_bFrameComputed);
    EXPECT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
    EXPECT_TRUE(Helper(0).IsPropertyButton(Helper(0).m_pCenterProperty));
}

TEST_F(ConversionHelpers, AClickOnTheSourcePlacesTheHelperAndTheNodeOnTheCentredPoint)
{
    m_pNode->EnsureHelpers();
    // The manipulator first moved the helper to the surface point of the click.
    Helper(1).SetTranslation(OrlVec3(-1.0f, 0.3f, 5.0f));
    OrlLine cRay(OrlVec3(-10.0f, 0.3f, 5.0f), OrlVec3(0.0f, 0.3f, 5.0f));
    Helper(1).ReactToClickMove(OrlVec3(-1.0f, 0.3f, 5.0f), OrlVec3(0.0f, 0.0f, 0.0f), false, m_pSource, cRay);
    const OrlVec3 vecShown = Helper(1).GetTranslation();
    EXPECT_NEAR(std::sqrt(vecShown.x * vecShown.x + vecShown.y * vecShown.y), 0.0f, 2e-3f);
    // The node keeps the point the helper shows.
    EXPECT_EQ(m_pNode->m_vecRegionBottom, vecShown);
    // A click on anything else moves nothing.
    C& cOther = AddNode(m_pSource);
    Helper(1).ReactToClickMove(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f), false, &cOther, cRay);
    EXPECT_EQ(Helper(1).GetTranslation(), vecShown);
}

TEST_F(ConversionHelpers, TheCenterButtonCentresThePointAcrossTheTube)
{
    m_pNode->EnsureHelpers();
    m_pNode->m_vecCustomWorld = OrlVec3(0.4f, -0.2f, 6.0f);
    Helper(2).PlaceQuietly(m_pNode->m_vecCustomWorld);
    Helper(2).ButtonPressed(Helper(2).m_pCenterProperty);
    const OrlVec3 vecCentred = Helper(2).GetTranslation();
    EXPECT_NEAR(std::sqrt(vecCentred.x * vecCentred.x + vecCentred.y * vecCentred.y), 0.0f, 2e-3f);
    EXPECT_EQ(m_pNode->m_vecCustomPoint, vecCentred);
    // Outside the mesh the helper stays.
    m_pNode->m_vecCustomWorld = OrlVec3(30.0f, 0.0f, 6.0f);
    Helper(2).PlaceQuietly(m_pNode->m_vecCustomWorld);
    Helper(2).Center();
    EXPECT_EQ(Helper(2).GetTranslation(), OrlVec3(30.0f, 0.0f, 6.0f));
}

TEST_F(ConversionHelpers, ClosingTheWindowThenDeletingTheNodeLeavesNoHelperBehind)
{
    auto pNode = std::make_unique<C>();
    m_pSource->AddChild(pNode.get(), true);
    pNode->EnsureHelpers();
    ASSERT_EQ(m_cWindow.HostedObjects().size(), 3u);
    // The window goes first: it destroys the helpers, which the node forgets.
    m_cWindow.CloseWindow();
    for (CTopoHelper* pHelper : pNode->m_apHelpers)
    {
        EXPECT_EQ(pHelper, nullptr);
    }
    pNode.reset();
    EXPECT_TRUE(m_cWindow.RemovedObjects().empty());
    EXPECT_TRUE(m_cWindow.HostedObjects().empty());
}

TEST_F(ConversionHelpers, DeletingTheNodeRemovesItsHelpersFromTheirWindow)
{
    auto pNode = std::make_unique<C>();
    m_pSource->AddChild(pNode.get(), true);
    pNode->EnsureHelpers();
    const std::vector<OrlDisplayObject*> vHelpers = m_cWindow.HostedObjects();
    ASSERT_EQ(vHelpers.size(), 3u);
    pNode.reset();
    EXPECT_EQ(m_cWindow.RemovedObjects(), vHelpers);
    EXPECT_TRUE(m_cWindow.HostedObjects().empty());
}

namespace
{
// A converter of a document's model, below a source in a generator of its own, its undo buffer empty.
class ConversionHelperUndo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        C* pTemplate = m_cTree.GiveTemplate(std::make_unique<C>());
        dvtest::CTubeSource* pSourceTemplate = m_cTree.GiveTemplate(std::make_unique<dvtest::CTubeSource>());
        CGenerator* pSources = m_cTree.AddGenerator(pSourceTemplate, dvtest::SGeneratorOptions().Level(1));
        CGenerator* pConverters = m_cTree.AddGenerator(pTemplate, dvtest::SGeneratorOptions().Level(2));
        m_pSource = m_cTree.AddNode(std::make_unique<dvtest::CTubeSource>(), pSources,
                                    m_cDocument.GetModel().GetStartNode());
        m_pNode = m_cTree.AddNode(std::make_unique<C>(), pConverters, m_pSource);
        dvtest::ApplyRecordDefaults(*m_pNode);
        m_pNode->AddPropertiesIfNecessary();
        m_cDocument.EndUndoBufferRecord();
        m_cDocument.ClearUndoRedo(true, true);
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    CTreeDocument m_cDocument;
    dvtest::CActiveDocument m_cActive{m_cDocument};
    dvtest::CTestTreeBuilder m_cTree{m_cDocument.GetModel()};
    dvtest::CTubeSource* m_pSource = nullptr;
    C* m_pNode = nullptr;
};
} // namespace

TEST_F(ConversionHelperUndo, ADragOfAHelperIsOneUndoStepThatUndoTakesBack)
{
    // The moves of one drag go into one step.
    for (float z : {4.0f, 5.0f, 6.0f})
    {
        m_pNode->HelperMoved(0, OrlVec3(0.0f, 0.0f, z));
    }
    m_cDocument.EndUndoBufferRecord();
    ASSERT_EQ(m_cDocument.GetUndoBuffer().size(), 1u);
    EXPECT_EQ(m_pNode->m_vecRegionTop, OrlVec3(0.0f, 0.0f, 6.0f));
    m_cDocument.Undo();
    EXPECT_EQ(m_pNode->m_vecRegionTop, OrlVec3(0.0f, 0.0f, 10.0f));
}
