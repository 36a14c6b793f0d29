/*
 * Puts a 3D display system into a live GL widget and checks what it draws by pixel colours,
 * reference images, shader constants and counted calls. The fixture builds the window, loads the
 * font and frames a cube; a test then changes the view's public fields, layout or objects through
 * View(), takes a picture with Frame() and looks up pixels with At(), Near() and Scaled().
 * Counting objects stand in for the cube where the number and kind of draw calls matter. GL work
 * that a test starts outside Frame() needs the widget's context made current first, and objects
 * living on a test's stack must leave the view before the test ends.
 */
#include "tests/ui/treewindow/DisplaySystemFixture.h"

#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "ui/shell/GlewLoader.h"

#include "render/camera/CFrustumView.h"
#include "render/display/CQtGuiLayer.h"

#include "scene/CAxis.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlTextureText.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestViewFormat.h"

#include <QImage>
#include <QSurfaceFormat>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// A window around a 3D display system, as the tree window is one: it forwards the widget's GL events and
// draws through the display system, which clears the window itself.
class CTestTreeView : public OrlDisplaySystem, public CQtGuiLayer, public dvtest::CRecordingOwner
{
public:
    CTestTreeView() { m_cView.SetOwner(this); }
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Test tree view"; }
    void WindowCreated() override { m_cView.WindowCreated(); }
    void InitOpenGL() override { m_cView.InitOpenGL(); }
    void WindowResized(unsigned int uiWidth, unsigned int uiHeight) override
    {
        // The size goes to both display systems, this outer one and the views it holds; forwarding
        // it to one alone would leave the other at its old size.
        OrlDisplaySystem::WindowResized(uiWidth, uiHeight);
        m_cView.WindowResized(uiWidth, uiHeight);
    }
    bool IsManagingScreenClears() override { return true; }
    void Draw() override { m_cView.Draw(); }

    C3dDisplaySystem m_cView;
};

// A perspective view that keeps a fixed aspect ratio, as a camera with a film size does.
class CFixedAspectView : public CPerspective
{
public:
    CFixedAspectView(CViewGrid* pGrid, OrlCameraDescription* pRecord, float fAspect)
        : CPerspective(pGrid, pRecord), m_fFixedAspect(fAspect)
    {
    }
    float GetAspectRatio() override { return m_fFixedAspect; }
    // The image keeps the camera's aspect whatever the view's.
    void SetProjectionDimensions(unsigned int uiWidth, unsigned int uiHeight) override
    {
        // The base runs first, so whatever ratio it derives from the width and height is then
        // overwritten by the fixed one. In the other order the base could undo the assignment.
        CPerspective::SetProjectionDimensions(uiWidth, uiHeight);
        m_fAspectRatio = m_fFixedAspect;
    }

private:
    float m_fFixedAspect;
};

// A display object of a kind that counts what the views ask of it.
template <class TBase>
class TCounting : public TBase
{
public:
    // Arguments are taken by value with deduced types. A nullptr stays a std::nullptr_t and still
    // converts to the pointer that TBase expects, whereas a plain 0 would be deduced as int and
    // would not.
    template <typename... TArgs>
    explicit TCounting(TArgs... args) : TBase(args...)
    {
    }
    void Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                bool bSecondPass) override
    {
        // Slot 0 counts first passes and slot 1 second passes. TBase's drawing is not called, so a
        // counting object's own shape never shows up in the frame.
        ++m_anDraws[bSecondPass ? 1 : 0];
    }
    void Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                        const OrlCameraDescription* /*pCamera*/) override
    {
        ++m_nSelectedDraws;
    }
    void PostDraw3D() override { ++m_nPostDraws; }
    // Keeps the address of the camera record, not a copy, so a test can tell by identity which
    // view's record was passed.
    void DrawOverlay(const OrlCameraDescription* pCamera) override { m_vOverlays.push_back(pCamera); }
    bool AreChildrenHiddenWithParent() const override { return m_bChildrenHideWithMe; }
    int Draws() const { return m_anDraws[0] + m_anDraws[1]; }
    // Clears the counters and the overlay list but leaves m_bChildrenHideWithMe as it is, since
    // that is a setting rather than a count.
    void Reset()
    {
        m_anDraws[0] = m_anDraws[1] = m_nSelectedDraws = m_nPostDraws = 0;
        m_vOverlays.clear();
    }

    int m_anDraws[2] = {0, 0};
    int m_nSelectedDraws = 0;
    int m_nPostDraws = 0;
    std::vector<const OrlCameraDescription*> m_vOverlays;
    bool m_bChildrenHideWithMe = false;
};

class CCountingBox : public TCounting<dvtest::CBoxObject>
{
public:
    CCountingBox()
        : TCounting<dvtest::CBoxObject>(OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f)))
    {
        AddTransformProperties(true, false, false);
    }
};

// Pixel positions in the tests are worked out from this size, such as the splitter centre at x =
// 160 or the 67-row bars. Another size would shift them and no longer fit the reference images.
constexpr int c_nWidth = 320;
constexpr int c_nHeight = 240;

class DisplaySystemView : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        CDisplaySystemWidget::SetEntryPointLoader(LoadGlEntryPoints);
        m_cFormat = dvtest::TestViewFormat();
        // The fixture keeps a plain pointer and has no delete of its own for the tree, which is
        // handed to the group widget. Nothing may use m_pTree or View() after TearDown resets
        // m_pGroup.
        m_pTree = new CTestTreeView;
        m_pGroup = std::make_unique<CDisplaySystemGroupWidget>(m_pTree, nullptr, &m_cFormat, nullptr);
        m_pGroup->GetGlWidget()->setFixedSize(c_nWidth, c_nHeight);
        m_pGroup->show();
        // The GL widget gets its context when it is shown, so the wait has to come before
        // makeCurrent() and the font upload below.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pGroup.get()));
        m_pGroup->GetGlWidget()->makeCurrent();
        std::string strReason;
        ASSERT_TRUE(OrlTextureText::InitializeFromFile(
            std::string(DV_DATA_SOURCE_DIR) + "/app_data/DejaVuSans.fnt", strReason))
            << strReason;
        m_pGroup->GetGlWidget()->doneCurrent();
        // The test cube binds no texture of its own.
        m_pTree->m_cView.m_bTextureMapping = false;
        m_pTree->m_cView.AddObject(&m_cCube);
        // Framing comes after the cube is added, so that the camera is fitted to a scene that
        // contains it.
        m_pTree->m_cView.ZoomAll(true);
    }
    void TearDown() override
    {
        // The view refers to the cube by address, so it is taken out while the view still exists.
        // Tests that swapped the cube for counting objects arrive here with it already removed.
        m_pTree->m_cView.RemoveObject(&m_cCube);
        // The font lives in this widget's context, which goes with it.
        m_pGroup->GetGlWidget()->makeCurrent();
        OrlTextureText::DestroyFont();
        m_pGroup->GetGlWidget()->doneCurrent();
        m_pGroup.reset();
        dvtest::SysApp().Clear();
    }

    C3dDisplaySystem& View() { return m_pTree->m_cView; }

    // A frame after the widget's warm-up paints.
    QImage Frame()
    {
        CDisplaySystemWidget& cWidget = *m_pGroup->GetGlWidget();
        // A grab makes the widget paint, which is how the warm-up is used up. The limit of 8 keeps
        // a count that never reaches zero from hanging the test; the frame is then taken
        // regardless.
        for (int n = 0; n < 8 && cWidget.GetWarmUpPaints() > 0; ++n)
            cWidget.grabFramebuffer();
        return cWidget.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

    // The pixel at window position (x, y), origin bottom left.
    static QRgb At(const QImage& cImage, int nX, int nY)
    {
        // QImage counts rows from the top, so the row is flipped: in a 240-row image, nY = 10
        // reads row 229.
        return cImage.pixel(nX, cImage.height() - 1 - nY);
    }

    static QRgb Scaled(const OrlVec4& vecColor, float fScale)
    {
        // Rounds to the nearest 8-bit value: a component of 0.5 at scale 0.85 gives 108.375, hence
        // 108. The product of component and scale has to stay within 0 to 1, because qRgb keeps
        // just the low eight bits of a channel.
        auto channel = [fScale](float f) { return static_cast<int>(std::lround(255.0f * f * fScale)); };
        return qRgb(channel(vecColor.x), channel(vecColor.y), channel(vecColor.z));
    }

    // Compares red, green and blue separately and ignores alpha; a single channel beyond the
    // tolerance is enough to fail. The default of 2 leaves room for rounding.
    static bool Near(QRgb uiA, QRgb uiB, int nTolerance = 2)
    {
        return std::abs(qRed(uiA) - qRed(uiB)) <= nTolerance &&
               std::abs(qGreen(uiA) - qGreen(uiB)) <= nTolerance &&
               std::abs(qBlue(uiA) - qBlue(uiB)) <= nTolerance;
    }

    // The group widget is given this format's address, so it is a member that outlives the widget
    // and not a local of SetUp().
    QSurfaceFormat m_cFormat;
    CTestTreeView* m_pTree = nullptr;
    std::unique_ptr<CDisplaySystemGroupWidget> m_pGroup;
    dvtest::CBoxObject m_cCube{OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f))};
};
} // namespace

TEST_F(DisplaySystemView, OneViewShowsThePerspectiveViewOfTheFramedScene)
{
    const QImage cFrame = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("views/one_view", 2, 40).Matches(cFrame));
    // The cube fills the middle; the corners show the background.
    EXPECT_TRUE(Near(At(cFrame, 2, 2), Scaled(View().m_cBackgroundColor, 1.0f)));
    // The wider tolerance makes this check stricter: some channel must differ from the background
    // by more than 10, so a faint tint does not pass for the cube.
    EXPECT_FALSE(Near(At(cFrame, c_nWidth / 2, c_nHeight / 2), Scaled(View().m_cBackgroundColor, 1.0f), 10));
}

TEST_F(DisplaySystemView, FourViewsShowTheirGridsAndLabelsAroundABevelledSplitter)
{
    View().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    View().ZoomAll(true);
    const QImage cFrame = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("views/four_views", 2, 80).Matches(cFrame));

    // The bars cross at the centre in the interface colour, white above and left of each band's
    // crossing, black below and right.
    OrlIVec2 vecCentre;
    // Positions count from the bottom left, so "after" lies above and to the right of the centre,
    // "before" below and to the left. Hence vecAfter.y is the white top edge of the horizontal
    // bar, while vecAfter.x is the black right edge of the vertical one.
    OrlIVec2 vecAfter;
    OrlIVec2 vecBefore;
    View().ComputeSplitterDimensions(vecCentre, vecAfter, vecBefore);
    EXPECT_EQ(OrlIVec2(160, 120).x, vecCentre.x);
    const QRgb uiBand = Scaled(View().m_cInterfaceColor, 1.0f);
    // The bars are sampled 10 pixels in from the window's edge, well away from the crossing, where
    // the two bevels meet.
    EXPECT_TRUE(Near(uiBand, At(cFrame, vecCentre.x, 10)));
    EXPECT_TRUE(Near(uiBand, At(cFrame, 10, vecCentre.y)));
    EXPECT_TRUE(Near(qRgb(255, 255, 255), At(cFrame, 10, vecAfter.y)));
    EXPECT_TRUE(Near(qRgb(0, 0, 0), At(cFrame, 10, vecBefore.y)));
    EXPECT_TRUE(Near(qRgb(255, 255, 255), At(cFrame, vecBefore.x, 10)));
    EXPECT_TRUE(Near(qRgb(0, 0, 0), At(cFrame, vecAfter.x, 10)));
    // Each view's label names its projection.
    EXPECT_EQ("xy plane", View().GetProjection(0)->GetName());
    EXPECT_EQ("yz plane", View().GetProjection(3)->GetName());
}

TEST_F(DisplaySystemView, InOverUnderOnlyTheUpperViewDrawsItsGrid)
{
    View().SetLayout(C3dDisplaySystem::LAYOUT_OVER_UNDER);
    View().ZoomAll(true);
    const QImage cFrame = Frame();
    EXPECT_TRUE(dvtest::GlReferenceImage("views/over_under", 2, 60).Matches(cFrame));
    // The lower view (the YZ plane) shows the cube with no grid line beside it; the same view drawn in
    // four views has its grid lines there.
    // Left of the cube and below the label: rows 0 to 95 of the 12 leftmost columns.
    auto gridPixels = [&](const QImage& cImage, int nY0, int nY1)
    {
        // Counts pixels that are not background. For rows 0 to 95 that is out of 96 x 12 = 1152
        // pixels, the upper row being exclusive.
        int nCount = 0;
        const QRgb uiBackground = Scaled(View().m_cBackgroundColor, 1.0f);
        for (int nY = nY0; nY < nY1; ++nY)
        {
            for (int nX = 0; nX < 12; ++nX)
                nCount += Near(At(cImage, nX, nY), uiBackground, 6) ? 0 : 1;
        }
        return nCount;
    };
    EXPECT_EQ(0, gridPixels(cFrame, 0, 96));
    // The counter-check: a count of zero above would prove little if no grid line could ever cross
    // the sampled strip.
    View().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    EXPECT_GT(gridPixels(Frame(), 0, 96), 0);
}

TEST_F(DisplaySystemView, AFixedAspectViewGetsDarkerBarsAcrossItsLongerSide)
{
    const QRgb uiBar = Scaled(View().m_cBackgroundColor, 0.85f);
    const QRgb uiBackground = Scaled(View().m_cBackgroundColor, 1.0f);
    for (float fAspect : {3.0f, 0.5f})
    {
        // The replacement takes over the grid and camera record of slot 2, the view that fills the
        // window here. The second round replaces the wide view of the first in the same slot.
        View().ReplaceProjection(C3dDisplaySystem::PT_UPPER_RIGHT,
                                 std::make_unique<CFixedAspectView>(View().GetViewGrid(2),
                                                                    View().GetCameraDescription(2), fAspect));
        View().ZoomAll(false);
        const QImage cFrame = Frame();
        // The window's own ratio is 320 / 240 = 1.33. An aspect of 3 is wider, so the bars lie
        // below and above; 0.5 is narrower, so they stand left and right.
        if (fAspect > 1.0f)
        {
            // 320 / 3 = 106 rows of image, 67 rows of bar below and above.
            EXPECT_TRUE(Near(uiBar, At(cFrame, 5, 5)));
            // (The label stands in the upper left corner.)
            EXPECT_TRUE(Near(uiBar, At(cFrame, c_nWidth - 5, c_nHeight - 5)));
            // With (240 - 106) / 2 = 67 rows of bar, row 60 is still bar and row 70 already image,
            // which pins the edge to within a few rows.
            EXPECT_TRUE(Near(uiBar, At(cFrame, c_nWidth / 2, 60)));
            EXPECT_TRUE(Near(uiBackground, At(cFrame, 5, 70)));
            EXPECT_TRUE(Near(uiBackground, At(cFrame, 5, 100)));
        }
        else
        {
            // 120 columns of image, 100 columns of bar either side.
            EXPECT_TRUE(Near(uiBar, At(cFrame, 5, c_nHeight / 2)));
            EXPECT_TRUE(Near(uiBar, At(cFrame, c_nWidth - 5, c_nHeight / 2)));
            // The image is 240 x 0.5 = 120 columns wide and starts at (320 - 120) / 2 = 100, so
            // columns 103 and 97 lie just either side of its left edge.
            EXPECT_TRUE(Near(uiBackground, At(cFrame, 103, 5)));
            EXPECT_TRUE(Near(uiBar, At(cFrame, 97, 5)));
        }
        EXPECT_TRUE(dvtest::GlReferenceImage(
                        fAspect > 1.0f ? "views/letterbox_wide" : "views/letterbox_narrow", 2, 40)
                        .Matches(cFrame));
    }
}

TEST_F(DisplaySystemView, FogStartOneAndAFarPlaneOfOneBothGiveAFogScaleOfZero)
{
    // Points into the global constant array, which drawing fills in; the values are therefore read
    // again after a new Frame().
    float* pFog = &g_cShaderConstants[CShaderConstants::c_nFogValues];
    View().m_fFogStart = 0.5f;
    View().m_bAutomaticClipping = false;
    View().m_fManualNear = 0.1f;
    View().m_fManualFar = 11.0f;
    Frame();
    // The expected values fit a start of fog start x (far - 1) = 0.5 x 10 = 5 and a scale of 1 /
    // ((1 - fog start) x (far - 1)) = 1 / 5 = 0.2. That divisor becomes zero for a far plane of 1
    // and for a fog start of 1, the two cases that follow.
    EXPECT_FLOAT_EQ(5.0f, pFog[0]);
    EXPECT_FLOAT_EQ(0.2f, pFog[1]);

    View().m_fManualNear = 0.01f;
    View().m_fManualFar = 1.0f;
    Frame();
    EXPECT_FLOAT_EQ(0.0f, pFog[1]);
    EXPECT_TRUE(std::isfinite(pFog[0]));

    View().m_fManualFar = 100.0f;
    View().m_fFogStart = 1.0f;
    Frame();
    EXPECT_FLOAT_EQ(0.0f, pFog[1]);
    // The start is still 1 x (100 - 1) = 99 here; it is the scale alone that falls back to zero.
    EXPECT_FLOAT_EQ(99.0f, pFog[0]);
}

TEST_F(DisplaySystemView, AWindowWithoutHeightHasAnAspectRatioOfOne)
{
    m_pGroup->GetGlWidget()->makeCurrent();
    // A height of zero would make the ratio a division by zero, so 1 is expected in its place; 640
    // by 320 then shows that the normal ratio returns.
    View().WindowResized(640, 0);
    EXPECT_DOUBLE_EQ(1.0, View().m_dAspectRatio);
    View().WindowResized(640, 320);
    EXPECT_DOUBLE_EQ(2.0, View().m_dAspectRatio);
    // Gives the view back the widget's real size, so that later drawing matches the framebuffer.
    View().WindowResized(c_nWidth, c_nHeight);
    m_pGroup->GetGlWidget()->doneCurrent();
}

TEST_F(DisplaySystemView, EachViewDrawsTheSceneTwiceAndLightsAxisAndFanFollowTheirSwitches)
{
    View().RemoveObject(&m_cCube);
    CCountingBox cBox;
    TCounting<OrlLight> cLight;
    TCounting<CAxis> cAxis(nullptr);
    TCounting<CFan> cFan(nullptr);
    for (OrlDisplayObject* pObject : std::initializer_list<OrlDisplayObject*>{&cBox, &cLight, &cAxis, &cFan})
        View().AddObject(pObject);
    cBox.Select(true);

    Frame();
    // These are the counts of a single drawn frame, although Frame() may grab several times during
    // warm-up. They hold as long as warm-up paints add no draws to the counters.
    EXPECT_EQ(1, cBox.m_anDraws[0]);
    EXPECT_EQ(1, cBox.m_anDraws[1]);
    EXPECT_EQ(2, cBox.m_nSelectedDraws);
    // Counts selected objects, not highlight draws: the box is highlighted in both passes yet
    // counted once.
    EXPECT_EQ(1, View().m_nSelectedCount);
    EXPECT_EQ(0, cLight.Draws());
    EXPECT_EQ(2, cAxis.Draws());
    EXPECT_EQ(2, cFan.Draws());
    // Every object is told after each pass that it is done, drawn or not.
    EXPECT_EQ(2, cLight.m_nPostDraws);

    // Each pointer leads to the first of two adjacent counters, so both passes are zeroed. The
    // post-draw counts and the box's counters are left as they are.
    for (auto* pCounter : {&cLight.m_anDraws[0], &cAxis.m_anDraws[0], &cFan.m_anDraws[0]})
        pCounter[0] = pCounter[1] = 0;
    View().m_bShowLight = true;
    View().m_bShowAxis = false;
    dvtest::SysApp().SetFanVisibility(OrlSysApp::FAN_NEVER);
    Frame();
    // Fan visibility belongs to the application and not to the view, so it is switched back right
    // after the frame. The counters checked below keep what that frame left in them.
    dvtest::SysApp().SetFanVisibility(OrlSysApp::FAN_ALWAYS);
    EXPECT_EQ(2, cLight.Draws());
    EXPECT_EQ(0, cAxis.Draws());
    EXPECT_EQ(0, cFan.Draws());

    // Four views: each object drawn twice in each, and its overlay once after the splitters, with the
    // record of the last view drawn (slot 3).
    cBox.Reset();
    View().SetLayout(C3dDisplaySystem::LAYOUT_FOUR_VIEWS);
    Frame();
    // 4 views x 2 passes = 8.
    EXPECT_EQ(8, cBox.Draws());
    EXPECT_EQ(8, cBox.m_nPostDraws);
    ASSERT_EQ(1u, cBox.m_vOverlays.size());
    EXPECT_EQ(View().GetCameraDescription(3), cBox.m_vOverlays.front());
    EXPECT_EQ(3, View().GetCameraDescription(3)->m_nViewIndex);
    EXPECT_EQ(4, View().GetCameraDescription(3)->m_nNumViews);
    // The view index follows drawing order, not the slot number: slot 2 has index 0, while slot 3
    // comes last with index 3 of 4.
    EXPECT_EQ(0, View().GetCameraDescription(2)->m_nViewIndex);

    for (OrlDisplayObject* pObject : std::initializer_list<OrlDisplayObject*>{&cBox, &cLight, &cAxis, &cFan})
        View().RemoveObject(pObject);
}

TEST_F(DisplaySystemView, ShadowAndBasicDrawingLeaveOutLightsAxisAndFanAndOnlyShadowsSkipHighlights)
{
    View().RemoveObject(&m_cCube);
    CCountingBox cBox;
    CCountingBox cChild;
    TCounting<OrlLight> cLight;
    TCounting<CAxis> cAxis(nullptr);
    TCounting<CFan> cFan(nullptr);
    TCounting<dvtest::CBoxObject> cUnderLight(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
    // This box is not added to the view itself and is reached through the light alone, so its
    // count shows whether skipping a light also skips what hangs under it.
    cLight.AddChild(&cUnderLight, true);
    cBox.AddChild(&cChild, true);
    for (OrlDisplayObject* pObject : std::initializer_list<OrlDisplayObject*>{&cBox, &cLight, &cAxis, &cFan})
        View().AddObject(pObject);
    cBox.Select(true);
    // Parent and child move by different amounts so that the composed position, (1, 2, 3) + (10,
    // 0, 0) = (11, 2, 3), can come from neither translation alone.
    cBox.SetTranslation(OrlVec3(1.0f, 2.0f, 3.0f));
    cChild.SetTranslation(OrlVec3(10.0f, 0.0f, 0.0f));

    // DrawForShadow() and BasicDraw() are called directly here instead of from a widget paint, so
    // the test has to make the context current for them.
    m_pGroup->GetGlWidget()->makeCurrent();
    View().DrawForShadow(64);
    // A shadow needs the first pass alone: no second pass, no highlight for the selected box and
    // no post-draw call.
    EXPECT_EQ(1, cBox.m_anDraws[0]);
    EXPECT_EQ(0, cBox.m_anDraws[1]);
    EXPECT_EQ(0, cBox.m_nSelectedDraws);
    EXPECT_EQ(0, cBox.m_nPostDraws);
    EXPECT_EQ(1, cChild.Draws());
    EXPECT_EQ(0, cLight.Draws() + cAxis.Draws() + cFan.Draws() + cUnderLight.Draws());
    // The shadow flag must be down again after the call, or later drawing would still be treated
    // as a shadow pass.
    EXPECT_FALSE(View().m_bShadowPass);
    // The world transforms were computed, the child's on top of its parent's.
    EXPECT_VEC3_NEAR(OrlVec3(11.0f, 2.0f, 3.0f), cChild.GetCompositeTransform().Column(3), 1e-5f);

    cBox.Reset();
    // Unlike the shadow drawing, this runs both passes with highlights and post-draw calls, but it
    // still leaves out the light, axis and fan that a full frame can show.
    View().BasicDraw(View().GetCameraDescription(2));
    EXPECT_EQ(1, cBox.m_anDraws[0]);
    EXPECT_EQ(1, cBox.m_anDraws[1]);
    EXPECT_EQ(2, cBox.m_nSelectedDraws);
    EXPECT_EQ(2, cBox.m_nPostDraws);
    EXPECT_EQ(0, cLight.Draws() + cAxis.Draws() + cFan.Draws() + cUnderLight.Draws());

    // A hidden object's children are drawn unless they hide with it.
    cBox.Reset();
    cChild.Reset();
    cBox.Hide(true);
    View().BasicDraw(View().GetCameraDescription(2));
    EXPECT_EQ(0, cBox.Draws());
    // Two draws are one per pass: hiding the parent skips the box itself while the walk still goes
    // down to its child.
    EXPECT_EQ(2, cChild.Draws());
    cBox.m_bChildrenHideWithMe = true;
    cChild.Reset();
    View().BasicDraw(View().GetCameraDescription(2));
    EXPECT_EQ(0, cChild.Draws());
    m_pGroup->GetGlWidget()->doneCurrent();

    // Locals are destroyed in reverse order, so the child boxes would go before their parents;
    // they are unlinked first, and then the parents leave the view.
    cLight.RemoveChild(&cUnderLight, true);
    cBox.RemoveChild(&cChild, true);
    for (OrlDisplayObject* pObject : std::initializer_list<OrlDisplayObject*>{&cBox, &cLight, &cAxis, &cFan})
        View().RemoveObject(pObject);
}

TEST_F(DisplaySystemView, TheContextsResourcesGoWithItAndAreMadeAgainInTheNext)
{
    Frame();
    EXPECT_NE(0u, View().m_uiCommonStateList);
    EXPECT_NE(0u, View().m_uiSolidTexture);
    m_pGroup->GetGlWidget()->makeCurrent();
    // Freeing GL objects needs their context, hence the makeCurrent() before it. The ids must read
    // zero afterwards, so that the next setup does not take stale ones for its own.
    View().WindowDestroyed();
    EXPECT_EQ(0u, View().m_uiCommonStateList);
    EXPECT_EQ(0u, View().m_uiSolidTexture);
    View().InitOpenGL();
    m_pGroup->GetGlWidget()->doneCurrent();
    // The texture is back straight after InitOpenGL(), whereas the state list is checked after
    // another frame has been drawn.
    EXPECT_NE(0u, View().m_uiSolidTexture);
    Frame();
    EXPECT_NE(0u, View().m_uiCommonStateList);
}
