// The atlas preview shown under Xvfb: clicks pick through the pick image (also zoomed and panned in a
// wide widget), Ctrl toggles and adds, the tools edit the selection by drags, the keys switch tools, a
// selected group gets its yellow border, degenerate groups and clicks outside the image are safe, and groups
// drawn together still fill and pick as their own.
#include "ui/uvtools/CAtlasPreview.h"

#include "framework/Orl3dCamera.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Sets only the control number, so equal numbers give equal keys. The tests rely on this to insert
// a group and to look it up again later with a fresh key.
SChunkGroupKey Key(int nControl)
{
    SChunkGroupKey sKey;
    sKey.m_uiControl = static_cast<std::uint64_t>(nControl);
    return sKey;
}

// The position is the lower left corner of the group's cell in the atlas, both axes running from 0
// to 1 with y up. The layout bounds are the unit square, so the group has an extent unless a test
// changes them afterwards.
SChunkGroup Group(float x, float y, float w, float h, bool bFullHeight = false)
{
    SChunkGroup sGroup;
    sGroup.m_vecOutPos = OrlVec2(x, y);
    sGroup.m_vecOutSize = OrlVec2(w, h);
    sGroup.m_vecMin = OrlVec2(0.0f, 0.0f);
    sGroup.m_vecMax = OrlVec2(1.0f, 1.0f);
    sGroup.m_bFullHeight = bFullHeight;
    return sGroup;
}

// Holds what the widget tests share: the model every shown preview points to, the saved navigation
// switches, and helpers that turn atlas points into widget points and send mouse input there. A
// test's preview is a local of its body, so it is destroyed before the model it points to.
class AtlasPreviewGlTest : public ::testing::Test
{
protected:
    // The navigation's reverse switches are the program's, which an earlier window may have set: the
    // wheel and drags here are read without them.
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        // The states must be read before they are overwritten, as TearDown puts these saved values
        // back for whatever test runs next in the process.
        Orl3dCamera::GetReverseStates(m_bReverseTranslate, m_bReverseRotate, m_bReverseZoom);
        Orl3dCamera::SetReverseStates(false, false, false);
    }
    void TearDown() override
    {
        Orl3dCamera::SetReverseStates(m_bReverseTranslate, m_bReverseRotate, m_bReverseZoom);
        dvtest::SysApp().Clear();
    }
    bool m_bReverseTranslate = false;
    bool m_bReverseRotate = false;
    bool m_bReverseZoom = false;

    // Builds a square or oblong preview with four groups and returns it only after it has been
    // exposed and drawn once. The groups are set before the first draw. Group 4 covers x from 0.8
    // to 0.9 over the full height and so cuts through group 2's quarter, which is why the tests
    // click group 2 at x = 0.75.
    std::unique_ptr<CAtlasPreview> Shown(int nWidth, int nHeight)
    {
        auto pPreview = std::make_unique<CAtlasPreview>();
        pPreview->m_pModel = &m_cModel;
        // Group 1 in the lower left quarter, 2 in the upper right, 3 of no extent, 4 wrapping in V.
        pPreview->m_mapGroups[Key(1)] = Group(0.0f, 0.0f, 0.5f, 0.5f);
        pPreview->m_mapGroups[Key(2)] = Group(0.5f, 0.5f, 0.5f, 0.5f);
        SChunkGroup sFlat = Group(0.5f, 0.0f, 0.2f, 0.2f);
        // Equal bounds give a width and height of zero in the layout, while the cell in the atlas
        // keeps its 0.2 by 0.2. Anything that divides by the extent meets a zero here.
        sFlat.m_vecMax = sFlat.m_vecMin;
        pPreview->m_mapGroups[Key(3)] = sFlat;
        pPreview->m_mapGroups[Key(4)] = Group(0.8f, 0.0f, 0.1f, 1.0f, true);
        pPreview->resize(nWidth, nHeight);
        pPreview->show();
        // This has to be an EXPECT: the ASSERT macros return without a value and so don't compile
        // in a function that returns the preview.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pPreview.get()));
        // The image is thrown away; the call is made for the drawing itself, so that a pick image
        // exists before a test sends its first click.
        static_cast<void>(pPreview->grabFramebuffer());
        return pPreview;
    }
    // The widget point (y down) of an atlas point, as the view shows it.
    static QPoint At(const CAtlasPreview& cPreview, float fX, float fY)
    {
        // Repeats the view's mapping: the atlas fills the central square of the widget, the longer
        // side gets a factor above 1, and pan is added before zoom is applied. At 600 x 400 with
        // zoom 2 and pan x 1/6, the point (0.3, 0.3) gives x = 2 * (-0.4 + 1.5 / 6) / 1.5 = -0.2
        // and y = 2 * -0.4 = -0.8, so the widget point is (240, 360). If the view's projection
        // changes, this must change with it, or the clicks land elsewhere.
        const float fW = static_cast<float>(cPreview.width());
        const float fH = static_cast<float>(cPreview.height());
        const float fEx = fH > fW ? 1.0f : fW / fH;
        const float fEy = fH > fW ? fH / fW : 1.0f;
        const float z = cPreview.GetZoom();
        const float x = z * (2.0f * fX - 1.0f + fEx * cPreview.GetPan().x) / fEx;
        const float y = z * (2.0f * fY - 1.0f + fEy * cPreview.GetPan().y) / fEy;
        // Goes from -1..1 to pixels. Y is turned over because widget rows count downwards while
        // the atlas counts upwards.
        return QPoint(static_cast<int>(std::lround((x + 1.0f) * 0.5f * fW)),
                      static_cast<int>(std::lround((1.0f - y) * 0.5f * fH)));
    }
    static bool Selected(const CAtlasPreview& cPreview, int nControl)
    {
        // Uses at(), which throws for a group that isn't there, so a mistyped number can't pass as
        // an unselected group.
        return cPreview.m_mapGroups.at(Key(nControl)).m_sAdjustment.m_bFlag;
    }
    static const SAtlasTransform& Adjustment(const CAtlasPreview& cPreview, int nControl)
    {
        return cPreview.m_mapGroups.at(Key(nControl)).m_sAdjustment;
    }
    static void Move(QWidget& cWidget, const QPoint& cAt, Qt::MouseButtons eButtons)
    {
        // A move event names no button of its own; the buttons held during it are passed
        // separately, and those are what make it a drag. sendEvent delivers it before returning,
        // so the result can be checked on the next line.
        QMouseEvent cMove(QEvent::MouseMove, cAt, cWidget.mapToGlobal(cAt), Qt::NoButton, eButtons,
                          Qt::NoModifier);
        QApplication::sendEvent(&cWidget, &cMove);
    }
    // The first move picks (and takes its point as the last one); the next moves drag.
    static void Drag(CAtlasPreview& cPreview, const QPoint& cFrom, const QPoint& cTo)
    {
        // The move to the starting point can't be dropped: the first move only sets the reference
        // point, so going straight to the target would leave no distance to drag.
        QTest::mousePress(&cPreview, Qt::LeftButton, Qt::NoModifier, cFrom);
        Move(cPreview, cFrom, Qt::LeftButton);
        Move(cPreview, cTo, Qt::LeftButton);
        QTest::mouseRelease(&cPreview, Qt::LeftButton, Qt::NoModifier, cTo);
    }

    CTreeModel m_cModel;
};

TEST_F(AtlasPreviewGlTest, AClickSelectsTheGroupUnderItAndCtrlTogglesOrAdds)
{
    // In a square of 400 pixels the atlas point (0.25, 0.25) is the widget point (100, 300), and
    // (0.75, 0.75) is (300, 100).
    auto pPreview = Shown(400, 400);
    QTest::mouseClick(pPreview.get(), Qt::LeftButton, Qt::NoModifier, At(*pPreview, 0.25f, 0.25f));
    EXPECT_TRUE(Selected(*pPreview, 1));
    EXPECT_FALSE(Selected(*pPreview, 2));
    QTest::mouseClick(pPreview.get(), Qt::LeftButton, Qt::NoModifier, At(*pPreview, 0.75f, 0.75f));
    EXPECT_FALSE(Selected(*pPreview, 1));
    EXPECT_TRUE(Selected(*pPreview, 2));

    // Ctrl is set on the test's system application and not on the mouse events, which carry no
    // modifier throughout. It stays down until it is set back, so it also applies to the second
    // click and the drag below.
    dvtest::SysApp().SetModifiers(false, true, false);
    QTest::mouseClick(pPreview.get(), Qt::LeftButton, Qt::NoModifier, At(*pPreview, 0.25f, 0.25f));
    EXPECT_TRUE(Selected(*pPreview, 1));
    EXPECT_TRUE(Selected(*pPreview, 2));
    // Ctrl and a click on a selected group deselects it; a drag from it keeps it selected.
    QTest::mouseClick(pPreview.get(), Qt::LeftButton, Qt::NoModifier, At(*pPreview, 0.25f, 0.25f));
    EXPECT_FALSE(Selected(*pPreview, 1));
    // The drag goes from x = 300 to x = 280, which moves group 2 left by 20 / 400 = 0.05. It then
    // spans 0.45 to 0.95 and still lies under (0.75, 0.75) for the clicks that follow.
    Drag(*pPreview, At(*pPreview, 0.75f, 0.75f), At(*pPreview, 0.7f, 0.75f));
    EXPECT_TRUE(Selected(*pPreview, 2));
    dvtest::SysApp().SetModifiers(false, false, false);

    // The black square outside every group and the grey outside the atlas deselect all.
    for (const QPoint& cEmpty : {At(*pPreview, 0.25f, 0.75f), QPoint(2, 2)})
    {
        // Group 2 is selected anew for each empty point; without that the second round would start
        // with nothing selected and prove nothing.
        QTest::mouseClick(pPreview.get(), Qt::LeftButton, Qt::NoModifier, At(*pPreview, 0.75f, 0.75f));
        ASSERT_TRUE(Selected(*pPreview, 2));
        QTest::mouseClick(pPreview.get(), Qt::LeftButton, Qt::NoModifier, cEmpty);
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(Selected(*pPreview, i)) << i;
    }
}

TEST_F(AtlasPreviewGlTest, AWideWidgetZoomedAndPannedPicksWhatItShows)
{
    // A widget wider than it is high tells the two axes apart: the horizontal factor is 600 / 400
    // = 1.5 and the vertical one is 1.
    auto pPreview = Shown(600, 400);
    const QPoint cCentre(300, 200);
    QWheelEvent cIn(cCentre, pPreview->mapToGlobal(cCentre), QPoint(), QPoint(0, -1000), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pPreview.get(), &cIn);
    EXPECT_FLOAT_EQ(pPreview->GetZoom(), 2.0f);
    // Dragging by 580 pixels is far more than the pan may move, so the result depends on the clamp
    // and not on the exact distance.
    QTest::mousePress(pPreview.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(10, 200));
    Move(*pPreview, QPoint(590, 200), Qt::MiddleButton);
    QTest::mouseRelease(pPreview.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(590, 200));
    // Draws again with the new zoom and pan, so that the click below is looked up in a picture
    // that matches what At computes.
    static_cast<void>(pPreview->grabFramebuffer());
    // As far right as the clamp allows: (2 - 1.5) / 1.5 / 2.
    EXPECT_NEAR(pPreview->GetPan().x, 1.0f / 6.0f, 1e-5f);
    const QPoint cGroup = At(*pPreview, 0.3f, 0.3f);
    // A click outside the widget would tell nothing about the group, so the test stops here if
    // zoom and pan have pushed the point out of view.
    ASSERT_TRUE(pPreview->rect().contains(cGroup));
    QTest::mouseClick(pPreview.get(), Qt::LeftButton, Qt::NoModifier, cGroup);
    EXPECT_TRUE(Selected(*pPreview, 1));
    EXPECT_FALSE(Selected(*pPreview, 2));
    // The pick image follows the central square: 400 / 4 = 100 gives 128.
    EXPECT_EQ(pPreview->GetPickImage().width(), 128);
    // The expected sides fit the first power of two strictly above a quarter of the shorter side:
    // 600 / 4 = 150 gives 256, 512 / 4 = 128 gives 256 and not 128, and 3 / 4 = 0 in whole numbers
    // gives 1, so the image never has a side of zero here.
    EXPECT_EQ(CAtlasPreview::PickSide(600, 600), 256);
    EXPECT_EQ(CAtlasPreview::PickSide(512, 600), 256);
    EXPECT_EQ(CAtlasPreview::PickSide(3, 600), 1);
}

TEST_F(AtlasPreviewGlTest, ClicksBeforeThePickImageOrOutsideItChangeNothing)
{
    // This preview is never shown or drawn, so it has no pick image. The group fills the whole
    // atlas and is selected beforehand, so a pick that did anything at the centre could show up as
    // a changed flag.
    CAtlasPreview cPreview;
    cPreview.m_mapGroups[Key(1)] = Group(0.0f, 0.0f, 1.0f, 1.0f);
    cPreview.m_mapGroups[Key(1)].m_sAdjustment.m_bFlag = true;
    cPreview.resize(300, 300);
    cPreview.Pick(QPoint(150, 150), false);
    EXPECT_TRUE(Selected(cPreview, 1));

    auto pPreview = Shown(400, 300);
    pPreview->m_mapGroups.at(Key(1)).m_sAdjustment.m_bFlag = true;
    for (const QPoint& cOutside : {QPoint(-50, 10), QPoint(10, 5000), QPoint(100000, -100000)})
    {
        // Calls Pick directly because the points lie far outside the widget, on both sides of both
        // axes. Once a pick image exists, such a point counts as empty and clears the selection,
        // so the flag is set again for the next point.
        pPreview->Pick(cOutside, false);
        EXPECT_FALSE(Selected(*pPreview, 1));
        pPreview->m_mapGroups.at(Key(1)).m_sAdjustment.m_bFlag = true;
    }
}

TEST_F(AtlasPreviewGlTest, ToolsEditTheSelectionAndAGroupWrappingInVMovesOnlyAcross)
{
    auto pPreview = Shown(400, 400);
    pPreview->m_mapGroups.at(Key(1)).m_sAdjustment.m_bFlag = true;
    pPreview->m_mapGroups.at(Key(4)).m_sAdjustment.m_bFlag = true;
    // A press on the selected group (Ctrl keeps the other) and a drag of 40 pixels right and 20 up.
    dvtest::SysApp().SetModifiers(false, true, false);
    // Computed once and reused for all tools; it stays over group 1 because the adjustments are
    // reset before each later drag.
    const QPoint cFrom = At(*pPreview, 0.25f, 0.25f);
    Drag(*pPreview, cFrom, cFrom + QPoint(40, -20));
    dvtest::SysApp().SetModifiers(false, false, false);
    // The atlas is 400 pixels wide here, so 40 pixels are 40 / 400 = 0.1. The 20 pixels upwards
    // are -20 in widget rows but +0.05 in the atlas.
    EXPECT_NEAR(Adjustment(*pPreview, 1).m_fTranslateX, 0.1f, 1e-5f);
    EXPECT_NEAR(Adjustment(*pPreview, 1).m_fTranslateY, 0.05f, 1e-5f);
    EXPECT_NEAR(Adjustment(*pPreview, 4).m_fTranslateX, 0.1f, 1e-5f);
    // Group 4 has m_bFullHeight set, so the vertical part of the same drag is dropped for it while
    // the horizontal part is kept.
    EXPECT_FLOAT_EQ(Adjustment(*pPreview, 4).m_fTranslateY, 0.0f);
    EXPECT_FALSE(Selected(*pPreview, 2));

    // Holds the values expected after the same drag with one tool: first for the ordinary group 1,
    // then for the full-height group 4, whose vertical scale is expected to stay 1 in each case.
    struct SCase
    {
        CAtlasPreview::ETool eTool;
        float fRotate1, fScaleX1, fScaleY1;
        float fRotate4, fScaleX4;
    };
    for (const SCase& sCase : {SCase{CAtlasPreview::TOOL_ROTATE, 0.05f, 1.0f, 1.0f, 0.0f, 1.0f},
                               SCase{CAtlasPreview::TOOL_SCALE_UNIFORM, 0.0f, 1.025f, 1.025f, 0.0f, 1.0f},
                               SCase{CAtlasPreview::TOOL_SCALE, 0.0f, 1.025f, 1.0125f, 0.0f, 1.025f}})
    {
        // Resets the amounts but must leave the selection alone: nothing selects group 4 again,
        // yet the last case expects it to scale to 1.025. For that tool the drag of 0.1 across and
        // 0.05 up adds a quarter of each, 0.025 and 0.0125.
        pPreview->ResetAtlasAdjustments();
        pPreview->SetCurrentTool(sCase.eTool);
        dvtest::SysApp().SetModifiers(false, true, false);
        Drag(*pPreview, cFrom, cFrom + QPoint(40, -20));
        dvtest::SysApp().SetModifiers(false, false, false);
        EXPECT_NEAR(Adjustment(*pPreview, 1).m_fRotate, sCase.fRotate1, 1e-5f) << sCase.eTool;
        EXPECT_NEAR(Adjustment(*pPreview, 1).m_fScaleX, sCase.fScaleX1, 1e-5f) << sCase.eTool;
        EXPECT_NEAR(Adjustment(*pPreview, 1).m_fScaleY, sCase.fScaleY1, 1e-5f) << sCase.eTool;
        EXPECT_NEAR(Adjustment(*pPreview, 4).m_fRotate, sCase.fRotate4, 1e-5f) << sCase.eTool;
        EXPECT_NEAR(Adjustment(*pPreview, 4).m_fScaleX, sCase.fScaleX4, 1e-5f) << sCase.eTool;
        EXPECT_FLOAT_EQ(Adjustment(*pPreview, 4).m_fScaleY, 1.0f) << sCase.eTool;
    }
}

TEST_F(AtlasPreviewGlTest, KeysSwitchToolsAndRAlternatesBetweenTheScales)
{
    auto pPreview = Shown(300, 300);
    // Counts emissions of ToolChanged from here on. The signal is named by text, so a misspelt
    // name would show only at run time, as a spy that records nothing.
    QSignalSpy cChanged(pPreview.get(), SIGNAL(ToolChanged()));
    struct SStep
    {
        Qt::Key eKey;
        CAtlasPreview::ETool eTool;
    };
    // Each step starts from the tool the previous one left, so the order matters. R gives the
    // uniform scale from any other tool and the free scale only from the uniform one; after E it
    // starts with the uniform scale again and doesn't remember which scale was used last.
    for (const SStep& sStep :
         {SStep{Qt::Key_R, CAtlasPreview::TOOL_SCALE_UNIFORM}, SStep{Qt::Key_R, CAtlasPreview::TOOL_SCALE},
          SStep{Qt::Key_R, CAtlasPreview::TOOL_SCALE_UNIFORM}, SStep{Qt::Key_E, CAtlasPreview::TOOL_ROTATE},
          SStep{Qt::Key_R, CAtlasPreview::TOOL_SCALE_UNIFORM},
          SStep{Qt::Key_W, CAtlasPreview::TOOL_TRANSLATE}})
    {
        QTest::keyClick(pPreview.get(), sStep.eKey);
        EXPECT_EQ(pPreview->GetCurrentTool(), sStep.eTool) << sStep.eKey;
    }
    EXPECT_EQ(cChanged.count(), 6);
    // Q switches no tool and so adds no signal.
    QTest::keyClick(pPreview.get(), Qt::Key_Q);
    EXPECT_EQ(cChanged.count(), 6);
    // Setting the tool from code changes it from translate to scale without a signal; the count
    // covers key presses only.
    pPreview->SetCurrentTool(CAtlasPreview::TOOL_SCALE);
    EXPECT_EQ(cChanged.count(), 6);
}

TEST_F(AtlasPreviewGlTest, AdjustmentsCountFromOneHundredThousandthAndSetAtlasClearsEverySelection)
{
    auto pPreview = Shown(300, 300);
    // The limit itself counts as an adjustment and 0.000009 doesn't. Group 2 is also selected,
    // which shows that the selection flag alone doesn't make a group adjusted.
    pPreview->m_mapGroups.at(Key(1)).m_sAdjustment.m_fRotate = 1e-5f;
    pPreview->m_mapGroups.at(Key(2)).m_sAdjustment.m_fRotate = 9e-6f;
    pPreview->m_mapGroups.at(Key(2)).m_sAdjustment.m_bFlag = true;
    pPreview->m_mapGroups.at(Key(3)).m_sAdjustment.m_bFlag = true;
    std::map<std::string, SAtlasTransform> mapOut;
    pPreview->GetAtlasAdjustments(mapOut);
    EXPECT_EQ(mapOut.size(), 1u);
    EXPECT_EQ(mapOut.count(Key(1).GetName()), 1u);
    pPreview->SetAtlas("Other");
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(Selected(*pPreview, i)) << i;
    pPreview->ResetAtlasAdjustments();
    // The map still holds group 1 from the first call, so an empty result also shows that
    // GetAtlasAdjustments clears what it is given.
    pPreview->GetAtlasAdjustments(mapOut);
    EXPECT_TRUE(mapOut.empty());
}

TEST_F(AtlasPreviewGlTest, ASelectedGroupGetsAYellowBorder)
{
    auto pPreview = Shown(256, 256);
    pPreview->m_mapGroups.at(Key(2)).m_sAdjustment.m_bFlag = true;
    // The flag was set after the first draw; grabbing renders anew, so the border is in this
    // image.
    const QImage cImage = pPreview->grabFramebuffer();
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/atlas_selected_outline", 2).Matches(cImage));
}

// A group with triangles fills and picks only where they lie in its cell, also turned by its packing
// rotation: the layout's lower-left half triangle, unrotated and turned a quarter (bounds in the turned
// frame).
TEST_F(AtlasPreviewGlTest, AGroupWithTrianglesPicksOnlyWhereTheyLieAlsoTurnedByItsPacking)
{
    struct SCase
    {
        const char* m_pszName;
        float m_fAngle;
        OrlVec2 m_vecMin;
        OrlVec2 m_vecMax;
        OrlVec2 m_vecInside;
        OrlVec2 m_vecOutside;
    };
    // Inside and outside are atlas points, and the cell is 0.5 wide, so they double within it.
    // Unrotated, (0.1, 0.1) becomes (0.2, 0.2), below the line x + y = 1, and (0.4, 0.4) becomes
    // (0.8, 0.8), beyond it. A quarter turn takes (x, y) to (-y, x), so the triangle ends up in
    // the lower right half of the cell: (0.4, 0.1) becomes (0.8, 0.2) inside it and (0.1, 0.4)
    // becomes (0.2, 0.8) outside.
    const SCase asCases[] = {
        {"unrotated", 0.0f, OrlVec2(0.0f, 0.0f), OrlVec2(1.0f, 1.0f), OrlVec2(0.1f, 0.1f),
         OrlVec2(0.4f, 0.4f)},
        {"quarter turn", 0.5f * static_cast<float>(M_PI), OrlVec2(-1.0f, 0.0f), OrlVec2(0.0f, 1.0f),
         OrlVec2(0.4f, 0.1f), OrlVec2(0.1f, 0.4f)},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        // Built by hand instead of through Shown, as the single group and its triangles have to be
        // in place before the first draw.
        auto pPreview = std::make_unique<CAtlasPreview>();
        pPreview->m_pModel = &m_cModel;
        SChunkGroup sGroup = Group(0.0f, 0.0f, 0.5f, 0.5f);
        sGroup.m_fAngle = sCase.m_fAngle;
        sGroup.m_vecMin = sCase.m_vecMin;
        sGroup.m_vecMax = sCase.m_vecMax;
        pPreview->m_mapGroups[Key(1)] = sGroup;
        CAtlasPreview::SGroupLayout& sLayout = pPreview->m_mapLayouts[Key(1)];
        // Three points make one triangle, in the layout's own unrotated frame; the angle is
        // applied to them when they are placed in the cell.
        sLayout.m_vPoints = {OrlVec2(0.0f, 0.0f), OrlVec2(1.0f, 0.0f), OrlVec2(0.0f, 1.0f)};
        sLayout.m_vTexCoords = sLayout.m_vPoints;
        pPreview->resize(400, 400);
        pPreview->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pPreview.get()));
        const QImage cImage = pPreview->grabFramebuffer();
        // Filled inside, the atlas's black outside.
        const QPoint cInside = At(*pPreview, sCase.m_vecInside.x, sCase.m_vecInside.y);
        const QPoint cOutside = At(*pPreview, sCase.m_vecOutside.x, sCase.m_vecOutside.y);
        EXPECT_NE(cImage.pixel(cInside), cImage.pixel(cOutside));
        const QRgb uiOutside = cImage.pixel(cOutside);
        EXPECT_EQ(0, qRed(uiOutside) + qGreen(uiOutside) + qBlue(uiOutside));
        QTest::mouseClick(pPreview.get(), Qt::LeftButton, Qt::NoModifier, cOutside);
        EXPECT_FALSE(Selected(*pPreview, 1));
        QTest::mouseClick(pPreview.get(), Qt::LeftButton, Qt::NoModifier, cInside);
        EXPECT_TRUE(Selected(*pPreview, 1));
    }
}
} // namespace

// Groups of triangles next to each other are drawn together: each still fills and picks as its own,
// also beside a group of another atlas (shown, not picked), one with bounds that hold nothing and one
// drawn as its rectangle.
TEST_F(AtlasPreviewGlTest, GroupsDrawnTogetherFillAndPickEachAsTheirOwn)
{
    // Declared before the preview, which keeps a plain pointer to it, so the preview is destroyed
    // first.
    CTreeGeometry cGeometry;
    cGeometry.m_sOptions.AtlasAllowSeparate = false;
    for (int nMaterial : {2, 3, 4})
    {
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nMaterial];
        // The red part is full, so a filled cell can be told from the black background by its red
        // value alone.
        sMaterial.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(1.0f, 0.5f, 0.25f);
        if (nMaterial == 3)
            sMaterial.m_strAtlasName = "Other";
    }
    struct SGroupCase
    {
        int m_nMaterial;
        float m_fX;
        float m_fY;
        // 0: two triangles over the cell, 1: the rectangle, 2: bounds that hold nothing.
        int m_nShape;
        // The group expected selected after a click on its cell's centre, 0 for none.
        int m_nPicked;
    };
    // In key order: material, then control (the case's number).
    const SGroupCase asGroups[] = {
        {2, 0.0f, 0.0f, 0, 1}, {2, 0.25f, 0.0f, 0, 2}, {3, 0.5f, 0.0f, 0, 0},  {4, 0.75f, 0.0f, 2, 0},
        {4, 0.0f, 0.5f, 1, 5}, {4, 0.5f, 0.5f, 0, 6},  {4, 0.75f, 0.5f, 0, 7},
    };
    auto pPreview = std::make_unique<CAtlasPreview>();
    pPreview->m_pModel = &m_cModel;
    pPreview->m_pGeometry = &cGeometry;
    std::vector<SChunkGroupKey> vKeys;
    for (std::size_t i = 0; i < std::size(asGroups); ++i)
    {
        const SGroupCase& sCase = asGroups[i];
        SChunkGroupKey sKey = Key(static_cast<int>(i) + 1);
        sKey.m_nMaterial = sCase.m_nMaterial;
        vKeys.push_back(sKey);
        SChunkGroup sGroup = Group(sCase.m_fX, sCase.m_fY, 0.2f, 0.2f);
        // Swapping puts the minimum at (1, 1) and the maximum at (0, 0), so the bounds are
        // inverted and contain no point.
        if (sCase.m_nShape == 2)
            std::swap(sGroup.m_vecMin, sGroup.m_vecMax);
        pPreview->m_mapGroups[sKey] = sGroup;
        // The other two shapes get no layout entry at all; for the plain group that is what makes
        // it a rectangle.
        if (sCase.m_nShape == 0)
        {
            CAtlasPreview::SGroupLayout& sLayout = pPreview->m_mapLayouts[sKey];
            sLayout.m_vPoints = {OrlVec2(0.0f, 0.0f), OrlVec2(1.0f, 0.0f), OrlVec2(1.0f, 1.0f),
                                 OrlVec2(0.0f, 0.0f), OrlVec2(1.0f, 1.0f), OrlVec2(0.0f, 1.0f)};
            sLayout.m_vTexCoords = sLayout.m_vPoints;
        }
    }
    pPreview->resize(400, 400);
    pPreview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pPreview.get()));
    const QImage cImage = pPreview->grabFramebuffer();
    for (std::size_t i = 0; i < std::size(asGroups); ++i)
    {
        const SGroupCase& sCase = asGroups[i];
        SCOPED_TRACE(static_cast<int>(i) + 1);
        const QPoint cCentre = At(*pPreview, sCase.m_fX + 0.1f, sCase.m_fY + 0.1f);
        // Filled in its tint unless its bounds hold nothing (the atlas's black).
        const QRgb uiFill = cImage.pixel(cCentre);
        EXPECT_EQ(qRed(uiFill) > 128, sCase.m_nShape != 2);
        // Without Ctrl each click replaces the selection, so no earlier pick may survive. Clicking
        // group 3 or 4 must leave nothing selected, which is why all seven flags are compared
        // after every click.
        QTest::mouseClick(pPreview.get(), Qt::LeftButton, Qt::NoModifier, cCentre);
        for (std::size_t k = 0; k < vKeys.size(); ++k)
            EXPECT_EQ(pPreview->m_mapGroups.at(vKeys[k]).m_sAdjustment.m_bFlag,
                      static_cast<int>(k) + 1 == sCase.m_nPicked)
                << k + 1;
    }
}
