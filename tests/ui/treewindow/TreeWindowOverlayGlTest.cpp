// The tree window's overlay in its widget on the test display: the text queue's panels and return values,
// the status lines' order, places and colours, and the collision line while the model's collision pass
// runs on its thread.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowViewNotices.h"
#include "ui/view/CDisplaySystemGroupWidget.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "ui/shell/GlewLoader.h"

#include "render/display/CShader.h"
#include "render/draw/RenderServices.h"

#include "model/generator/CGenerator.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "tests/support/model/GeneratorForce.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "framework/OrlDrawBatch.h"
#include "framework/OrlProperty.h"
#include "framework/OrlTextureText.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/TestViewFormat.h"
#include "tests/support/WindowActivation.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QTest>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm";
constexpr int c_nWidth = 320;
constexpr int c_nHeight = 240;
const OrlVec4 c_vecPanel(0.0f, 0.0f, 0.0f, 0.65f);
const OrlVec4 c_vecWhite(1.0f, 1.0f, 1.0f, 1.0f);

class TreeWindowOverlay : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }

    void SetUp() override
    {
        dvtest::SysApp().Clear();
        CDisplaySystemWidget::SetEntryPointLoader(LoadGlEntryPoints);
        m_cFormat = dvtest::TestViewFormat();
        dvtest::SysApp().SetExePath(m_cInstall.File("bin"));
        SModelServices sServices = ModelServices();
        m_cRender.FillIn(sServices, true);
        sServices.m_pViewNotices = &m_cNotices;
        m_pScope = std::make_unique<CModelServicesScope>(sServices);

        m_pWindow = new CTreeWindow;
        ASSERT_TRUE(m_pWindow->LoadFile(c_strSample)) << c_strSample;
        dvtest::SysApp().Clear();
        m_pWindow->AddObject(&m_pWindow->GetModel());
        m_pGroup = std::make_unique<CDisplaySystemGroupWidget>(m_pWindow, nullptr, &m_cFormat, nullptr);
        m_pWindow->InitializeGui(m_pGroup.get());
        m_pGroup->GetGlWidget()->setFixedSize(c_nWidth, c_nHeight);
        m_pGroup->show();
        m_pWindow->OnCreate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pGroup.get()));
        Current();
        std::string strReason;
        ASSERT_TRUE(OrlTextureText::IsInitialized() ||
                    OrlTextureText::InitializeFromFile(
                        std::string(DV_DATA_SOURCE_DIR) + "/app_data/DejaVuSans.fnt", strReason))
            << strReason;
        m_pGroup->GetGlWidget()->doneCurrent();
        Frame();
        m_pWindow->DisplaySystem().ZoomAll(true);
    }

    void TearDown() override
    {
        OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
        if (m_pWindow != nullptr)
            m_pWindow->GetModel().StopCollisionThread();
        if (m_pGroup != nullptr)
        {
            Current();
            OrlTextureText::DestroyFont();
        }
        CShader::UnBind();
        m_pGroup.reset();
        m_pWindow = nullptr;
        CShader::FlushCache(false);
        m_pScope.reset();
        dvtest::SysApp().Clear();
    }

    void Current() { m_pGroup->GetGlWidget()->makeCurrent(); }

    QImage Frame()
    {
        CDisplaySystemWidget& cWidget = *m_pGroup->GetGlWidget();
        for (int n = 0; n < 8 && cWidget.GetWarmUpPaints() > 0; ++n)
            cWidget.grabFramebuffer();
        return cWidget.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

    // A flat projection over the widget for calling the text queue directly.
    void Flat()
    {
        Current();
        glViewport(0, 0, c_nWidth, c_nHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, c_nWidth, 0.0, c_nHeight, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
    }

    // The status lines as the last overlay queued them (later panels reuse the text queue).
    const std::vector<CTreeWindow::SText>& StatusTexts()
    {
        m_pWindow->QueueStatusLines();
        return m_pWindow->GetTexts();
    }

    // Holds the model's collision thread running until the test stops it.
    void HoldCollisionThread()
    {
        CTreeModel& cModel = m_pWindow->GetModel();
        std::atomic<bool> bStarted{false};
        ASSERT_TRUE(cModel.m_cCollisionThread.Start(
            [&cModel, &bStarted]
            {
                bStarted.store(true);
                while (!cModel.CollisionStopRequested())
                    std::this_thread::yield();
            }));
        while (!bStarted.load())
            std::this_thread::yield();
    }

    QSurfaceFormat m_cFormat;
    dvtest::ShaderTestInstallation m_cInstall;
    SRenderServices m_cRender;
    CTreeWindowViewNotices m_cNotices{[this]() { return m_pWindow; }};
    std::unique_ptr<CModelServicesScope> m_pScope;
    std::unique_ptr<CDisplaySystemGroupWidget> m_pGroup;
    CTreeWindow* m_pWindow = nullptr;
};

bool SameBox(const OrlBox2& a, const OrlBox2& b)
{
    return a.m_vecMin.x == b.m_vecMin.x && a.m_vecMin.y == b.m_vecMin.y && a.m_vecMax.x == b.m_vecMax.x &&
           a.m_vecMax.y == b.m_vecMax.y;
}
} // namespace

TEST_F(TreeWindowOverlay, NoTextsDrawNothingAndLeaveTheBoundsAlone)
{
    Flat();
    CTreeWindow& cWindow = *m_pWindow;
    cWindow.StartTexts();
    const OrlBox2 boxBefore(OrlVec2(1.0f, 2.0f), OrlVec2(3.0f, 4.0f));
    cWindow.m_boxTextBounds = boxBefore;
    EXPECT_EQ(0.0f, cWindow.DrawTexts(c_vecPanel, 2.5f, true));
    EXPECT_TRUE(SameBox(boxBefore, cWindow.m_boxTextBounds));
    EXPECT_TRUE(cWindow.GetDelayedTexts().empty());
}

TEST_F(TreeWindowOverlay, OnlyDelayedTextsHaveNoSharedPanelAndAreDrawnOnce)
{
    Flat();
    CTreeWindow& cWindow = *m_pWindow;
    cWindow.StartTexts();
    cWindow.m_boxTextBounds = OrlBox2(OrlVec2(1.0f, 2.0f), OrlVec2(3.0f, 4.0f));
    cWindow.AddDelayedText(20.0f, 20.0f, 12.0f, TEXT_ALIGN_BOTTOM_LEFT, c_vecWhite, "label");
    EXPECT_EQ(-FLT_MAX, cWindow.DrawTexts(c_vecPanel, 2.5f, true));
    EXPECT_FALSE(cWindow.m_boxTextBounds.IsValid());
    EXPECT_TRUE(cWindow.GetDelayedTexts().empty());
    // Drawn and gone: the next draw has nothing.
    EXPECT_EQ(0.0f, cWindow.DrawTexts(c_vecPanel, 2.5f, true));
}

TEST_F(TreeWindowOverlay, ThePanelIsTheTextsExtentsGrownByTheMarginAndEmptyStringsAddNothing)
{
    Flat();
    CTreeWindow& cWindow = *m_pWindow;
    cWindow.StartTexts();
    cWindow.AddText(100.0f, 50.0f, 12.0f, TEXT_ALIGN_BOTTOM_RIGHT, c_vecWhite, "status");
    const float fTop = cWindow.DrawTexts(c_vecPanel, 2.5f, true);
    const OrlBox2 boxOne = cWindow.m_boxTextBounds;
    ASSERT_TRUE(boxOne.IsValid());
    EXPECT_FLOAT_EQ(100.0f + 2.5f, boxOne.m_vecMax.x);
    EXPECT_FLOAT_EQ(50.0f - 2.5f, boxOne.m_vecMin.y);
    EXPECT_LT(boxOne.m_vecMin.x, 100.0f - 2.5f);
    EXPECT_FLOAT_EQ(boxOne.m_vecMax.y, fTop);
    // The queue stays for the frame.
    EXPECT_EQ(1u, cWindow.GetTexts().size());

    // An empty string far away widens nothing.
    cWindow.AddText(300.0f, 200.0f, 12.0f, TEXT_ALIGN_BOTTOM_LEFT, c_vecWhite, "");
    EXPECT_FLOAT_EQ(fTop, cWindow.DrawTexts(c_vecPanel, 2.5f, true));
    EXPECT_TRUE(SameBox(boxOne, cWindow.m_boxTextBounds));

    // Without tracking the bounds stay as they were.
    cWindow.StartTexts();
    cWindow.AddText(10.0f, 10.0f, 12.0f, TEXT_ALIGN_BOTTOM_LEFT, c_vecWhite, "x");
    cWindow.DrawTexts(c_vecPanel, 2.5f, false);
    EXPECT_TRUE(SameBox(boxOne, cWindow.m_boxTextBounds));
}

// A paint that runs no overlay (a screenshot) keeps the labels for the next overlay; every overlay pass
// empties the queue, drawn or, with the overlay hidden, not.
TEST_F(TreeWindowOverlay, DelayedTextsWaitOnlyThroughPaintsWithoutAnOverlayPass)
{
    CTreeWindow& cWindow = *m_pWindow;
    cWindow.AddDelayedText(20.0f, 20.0f, 12.0f, TEXT_ALIGN_BOTTOM_LEFT, c_vecWhite, "label");
    cWindow.m_bTakingScreenshot = true;
    Frame();
    cWindow.m_bTakingScreenshot = false;
    EXPECT_EQ(1u, cWindow.GetDelayedTexts().size());

    cWindow.GetSetting(CTreeWindow::PROP_SHOW_OVERLAY)->SetAsBool(false);
    Frame();
    EXPECT_TRUE(cWindow.GetDelayedTexts().empty());
    EXPECT_EQ(0.0f, cWindow.GetMessageBase());

    cWindow.GetSetting(CTreeWindow::PROP_SHOW_OVERLAY)->SetAsBool(true);
    cWindow.AddDelayedText(20.0f, 20.0f, 12.0f, TEXT_ALIGN_BOTTOM_LEFT, c_vecWhite, "label");
    Frame();
    EXPECT_TRUE(cWindow.GetDelayedTexts().empty());
}

// The views queue a label per labelled force mark in every paint: with the overlay hidden they must not
// pile up, and paints without an overlay pass keep no more than the queue's limit.
TEST_F(TreeWindowOverlay, ForceDebugLabelsDoNotPileUpWhileTheOverlayIsHidden)
{
    CTreeWindow& cWindow = *m_pWindow;
    CTreeModel& cModel = cWindow.GetModel();
    const OrlBox3 cBox = cModel.GetTransformedExtents(false);
    ASSERT_TRUE(cBox.IsValid());
    CTreeModel::SDebugMark sMark;
    sMark.m_vecPosition = (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
    sMark.m_vecVector = OrlVec3(0.1f * (cBox.m_vecMax.x - cBox.m_vecMin.x), 0.0f, 0.0f);
    sMark.m_strLabel = "pull";
    cModel.m_vDebugMarks.assign(3, sMark);
    cModel.m_bForceDebugEnabled = true;

    // The marks are drawn: a paint without the overlay pass keeps their labels.
    cWindow.m_bTakingScreenshot = true;
    Frame();
    ASSERT_EQ(3u, cWindow.GetDelayedTexts().size());
    cWindow.m_bTakingScreenshot = false;

    cWindow.GetSetting(CTreeWindow::PROP_SHOW_OVERLAY)->SetAsBool(false);
    Current();
    for (int n = 0; n < 1000; ++n)
    {
        cWindow.Draw();
        ASSERT_TRUE(cWindow.GetDelayedTexts().empty()) << n;
    }

    cWindow.m_bTakingScreenshot = true;
    for (int n = 0; n < 100; ++n)
        cWindow.Draw();
    cWindow.m_bTakingScreenshot = false;
    EXPECT_EQ(CTreeWindow::c_nMaxDelayedTexts, cWindow.GetDelayedTexts().size());
    cWindow.GetSetting(CTreeWindow::PROP_SHOW_OVERLAY)->SetAsBool(true);
    Frame();
    EXPECT_TRUE(cWindow.GetDelayedTexts().empty());
}

// The first line at the bottom, every further line 17 pixels (the size and 5) above the one below it, all
// right-aligned 5 pixels from the right edge; the collision line twice at one spot.
TEST_F(TreeWindowOverlay, TheStatusLinesStackUpFromTheBottomRightInTheirOrder)
{
    CTreeWindow& cWindow = *m_pWindow;
    // Turning the memory setting on invalidates the model (which ends a running collision pass) at the
    // window's next calculation: a paint lets it happen before the pass starts.
    cWindow.GetSetting(CTreeWindow::PROP_CONSERVE_MEMORY)->SetAsBool(true);
    Frame();
    HoldCollisionThread();
    Frame();
    const std::vector<CTreeWindow::SText> vTexts = StatusTexts();
    ASSERT_EQ(4u, vTexts.size());
    struct SExpected
    {
        float m_fY;
        const char* pText;
        OrlVec4 m_vecColor;
    };
    const SExpected asExpected[] = {
        {22.0f, "Conserve graphics card memory: on", OrlVec4(1.0f, 0.75f, 1.0f, 1.0f)},
        {39.0f, "Computing collision solution", OrlVec4(0.1f, 0.75f, 0.1f, 1.0f)},
        {39.0f, "Computing collision solution", OrlVec4(0.1f, 0.75f, 0.1f, 1.0f)},
    };
    EXPECT_FLOAT_EQ(5.0f, vTexts[0].m_fY);
    EXPECT_EQ(0u, vTexts[0].m_strText.find("["));
    for (size_t i = 0; i < vTexts.size(); ++i)
    {
        EXPECT_FLOAT_EQ(static_cast<float>(c_nWidth) - 5.0f, vTexts[i].m_fX) << i;
        EXPECT_EQ(TEXT_ALIGN_BOTTOM_RIGHT, vTexts[i].m_eAlignment) << i;
        EXPECT_FLOAT_EQ(12.0f, vTexts[i].m_fSize) << i;
        if (i == 0)
            continue;
        const SExpected& s = asExpected[i - 1];
        EXPECT_FLOAT_EQ(s.m_fY, vTexts[i].m_fY) << i;
        EXPECT_EQ(s.pText, vTexts[i].m_strText) << i;
        EXPECT_FLOAT_EQ(s.m_vecColor.x, vTexts[i].m_vecColor.x) << i;
        EXPECT_FLOAT_EQ(s.m_vecColor.y, vTexts[i].m_vecColor.y) << i;
        EXPECT_FLOAT_EQ(s.m_vecColor.z, vTexts[i].m_vecColor.z) << i;
        EXPECT_FLOAT_EQ(s.m_vecColor.w, vTexts[i].m_vecColor.w) << i;
    }
    // The panel around them is the window's text bounds and its top the message base.
    ASSERT_TRUE(cWindow.m_boxTextBounds.IsValid());
    EXPECT_FLOAT_EQ(cWindow.m_boxTextBounds.m_vecMax.y, cWindow.GetMessageBase());
    EXPECT_FLOAT_EQ(static_cast<float>(c_nWidth) - 2.5f, cWindow.m_boxTextBounds.m_vecMax.x);
    EXPECT_FLOAT_EQ(2.5f, cWindow.m_boxTextBounds.m_vecMin.y);
    EXPECT_GT(cWindow.GetMessageBase(), 39.0f + 12.0f);

    // Once the pass has ended the line goes.
    cWindow.GetModel().StopCollisionThread();
    Frame();
    EXPECT_EQ(2u, StatusTexts().size());
}

// A geometry force built from generators keeps the compute from growing the model: with growth on in the
// timeline the line says so in orange, right above the first line; a force of its own mesh, or growth
// off, shows none.
TEST_F(TreeWindowOverlay, GrowthHeldByAGeneratorBuiltForceIsReportedAboveTheFirstLine)
{
    CTreeModel& cModel = m_pWindow->GetModel();
    CForceObject* pForce = dvtest::AddGeneratorBuiltForce(cModel);
    ASSERT_NE(nullptr, pForce);
    const char* szLine = "Growth disabled due to generator based geometry forces";
    struct SCase
    {
        bool m_bGrowth;
        int m_nSource;
        bool m_bShown;
    };
    for (const SCase& sCase : {SCase{true, 1, true}, SCase{false, 1, false}, SCase{true, 0, false}})
    {
        STimelineData sTimeline = cModel.GetTimelineData();
        sTimeline.m_bGrowth = sCase.m_bGrowth;
        cModel.SetTimelineData(sTimeline);
        pForce->GetProperty("Mesh:Source")->SetAsInt(sCase.m_nSource);
        cModel.Invalidate();
        Frame();
        ASSERT_FALSE(cModel.IsComputeNeeded());
        EXPECT_EQ(sCase.m_nSource == 1, cModel.IsGrowthHeldByGeneratorForces());
        const std::vector<CTreeWindow::SText> vTexts = StatusTexts();
        const auto it =
            std::find_if(vTexts.begin(), vTexts.end(),
                         [szLine](const CTreeWindow::SText& sText) { return sText.m_strText == szLine; });
        ASSERT_EQ(sCase.m_bShown, it != vTexts.end()) << sCase.m_bGrowth << " " << sCase.m_nSource;
        if (!sCase.m_bShown)
            continue;
        EXPECT_EQ(1, std::count_if(vTexts.begin(), vTexts.end(),
                                   [szLine](const CTreeWindow::SText& sText)
                                   { return sText.m_strText == szLine; }));
        EXPECT_EQ(vTexts.begin() + 1, it);
        EXPECT_FLOAT_EQ(22.0f, it->m_fY);
        EXPECT_FLOAT_EQ(1.0f, it->m_vecColor.x);
        EXPECT_FLOAT_EQ(0.75f, it->m_vecColor.y);
        EXPECT_FLOAT_EQ(0.0f, it->m_vecColor.z);
        EXPECT_FLOAT_EQ(1.0f, it->m_vecColor.w);
    }
}

// The first line carries the draw pass's measured time, which the model keeps.
TEST_F(TreeWindowOverlay, TheFirstLineShowsTheMeasuredDrawTime)
{
    CTreeWindow& cWindow = *m_pWindow;
    Frame();
    const float fDraw = cWindow.GetModel().GetLastDrawTime();
    EXPECT_GT(fDraw, 0.0f);
    const std::vector<CTreeWindow::SText> vTexts = StatusTexts();
    ASSERT_FALSE(vTexts.empty());
    char acExpected[64];
    std::snprintf(acExpected, sizeof(acExpected), "(draw time %4.2f ms)", static_cast<double>(fDraw));
    EXPECT_NE(std::string::npos, vTexts[0].m_strText.find(acExpected)) << vTexts[0].m_strText;
    EXPECT_EQ(std::string::npos, vTexts[0].m_strText.find("(draw time 0.00 ms)"));
}

TEST_F(TreeWindowOverlay, TheFirstLineTellsWhenComputingIsOff)
{
    CTreeWindow& cWindow = *m_pWindow;
    cWindow.GetModel().ToggleCompute();
    Frame();
    const std::vector<CTreeWindow::SText> vTexts = StatusTexts();
    ASSERT_EQ(1u, vTexts.size());
    EXPECT_EQ("Computing disabled - press F11 to resume", vTexts[0].m_strText);
    EXPECT_FLOAT_EQ(0.75f, vTexts[0].m_vecColor.y);
    EXPECT_FLOAT_EQ(0.0f, vTexts[0].m_vecColor.z);
}

// Computing is switched off so that the first line does not carry timings.
TEST_F(TreeWindowOverlay, TheCollisionLineShowsInGreenAtTheBottomRight)
{
    CTreeWindow& cWindow = *m_pWindow;
    cWindow.GetModel().ToggleCompute();
    HoldCollisionThread();
    const QImage cFrame = Frame();
    // The status panel's corner only: how the tree looks depends on what earlier tests left loaded.
    const QImage cCorner = cFrame.copy(170, c_nHeight - 36, c_nWidth - 170, 36);
    EXPECT_TRUE(dvtest::GlReferenceImage("tree_window/overlay_collision", 2, 10).Matches(cCorner));
    // Green glyphs in the second line's row (17 pixels above the first), right of the middle.
    int nGreen = 0;
    for (int y = c_nHeight - 22 - 12; y < c_nHeight - 22; ++y)
    {
        for (int x = c_nWidth / 2; x < c_nWidth - 5; ++x)
        {
            const QRgb c = cFrame.pixel(x, y);
            if (qGreen(c) > 100 && qGreen(c) > 2 * qRed(c) && qGreen(c) > 2 * qBlue(c))
                ++nGreen;
        }
    }
    EXPECT_GT(nGreen, 50);
}

// The frame keeps the ratio of its size and fills the window in the other direction, centred.
TEST(TreeWindowSafeFrame, FitsTheWindowCentred)
{
    struct SCase
    {
        float m_afWindow[2];
        float m_afFrame[2];
        float m_afMin[2];
        float m_afMax[2];
    };
    const SCase asCases[] = {
        {{1000.0f, 1000.0f}, {1024.0f, 512.0f}, {0.0f, 250.0f}, {1000.0f, 750.0f}},
        {{1000.0f, 1000.0f}, {512.0f, 1024.0f}, {250.0f, 0.0f}, {750.0f, 1000.0f}},
        {{320.0f, 240.0f}, {1024.0f, 1024.0f}, {40.0f, 0.0f}, {280.0f, 240.0f}},
        {{300.0f, 100.0f}, {1920.0f, 1080.0f}, {61.111115f, 0.0f}, {238.88889f, 100.0f}},
    };
    for (const SCase& c : asCases)
    {
        const OrlBox2 box =
            CTreeWindow::SafeFrameBounds(c.m_afWindow[0], c.m_afWindow[1], c.m_afFrame[0], c.m_afFrame[1]);
        ASSERT_TRUE(box.IsValid()) << c.m_afFrame[0] << " x " << c.m_afFrame[1];
        EXPECT_FLOAT_EQ(c.m_afMin[0], box.m_vecMin.x) << c.m_afFrame[0] << " x " << c.m_afFrame[1];
        EXPECT_FLOAT_EQ(c.m_afMin[1], box.m_vecMin.y) << c.m_afFrame[0] << " x " << c.m_afFrame[1];
        EXPECT_FLOAT_EQ(c.m_afMax[0], box.m_vecMax.x) << c.m_afFrame[0] << " x " << c.m_afFrame[1];
        EXPECT_FLOAT_EQ(c.m_afMax[1], box.m_vecMax.y) << c.m_afFrame[0] << " x " << c.m_afFrame[1];
    }
    // Sizes that are not positive give no frame rather than an infinite one.
    EXPECT_FALSE(CTreeWindow::SafeFrameBounds(1000.0f, 1000.0f, 0.0f, 512.0f).IsValid());
    EXPECT_FALSE(CTreeWindow::SafeFrameBounds(1000.0f, 1000.0f, 1024.0f, -1.0f).IsValid());
    EXPECT_FALSE(CTreeWindow::SafeFrameBounds(0.0f, 1000.0f, 1024.0f, 512.0f).IsValid());
}

namespace
{
// The value column's texts of the row whose label is strLabel: the number alone and the full text.
std::vector<std::string> RowValues(const std::vector<CTreeWindow::SText>& vTexts, const std::string& strLabel)
{
    std::vector<std::string> vValues;
    for (const CTreeWindow::SText& sLabel : vTexts)
    {
        if (sLabel.m_strText != strLabel)
            continue;
        for (const CTreeWindow::SText& sValue : vTexts)
        {
            if (sValue.m_fY == sLabel.m_fY && sValue.m_eAlignment == TEXT_ALIGN_TOP_LEFT &&
                sValue.m_fX > sLabel.m_fX)
                vValues.push_back(sValue.m_strText);
        }
        break;
    }
    return vValues;
}
} // namespace

// The header and rows of the model's record: places, columns, the bold header and total, and the number
// queued alone under the number with its unit.
TEST_F(TreeWindowOverlay, TheStatisticsPanelListsTheModelsCountsInItsColumns)
{
    CTreeWindow& cWindow = *m_pWindow;
    Frame();
    CTreeModel& cModel = cWindow.GetModel();
    cModel.m_anPolysRemovedByCollision[0] = 0;
    cModel.m_anPolysRemovedByCollision[1] = 0;
    SModelStats& sStats = cModel.m_sStats;
    sStats.Clear();
    sStats.m_auiPolygons[0] = 1000;
    sStats.m_auiPolygons[1] = 234;
    sStats.m_auiPolygons[7] = 40;
    sStats.m_anPrimitive[7] = 7;
    sStats.m_uiBones = 12;
    cWindow.QueueTriangleCountStats();
    const std::vector<CTreeWindow::SText>& vTexts = cWindow.GetTexts();

    int nHeaders = 0;
    for (const CTreeWindow::SText& sText : vTexts)
    {
        if (sText.m_strText != "POLYGONS - MODEL")
            continue;
        ++nHeaders;
        EXPECT_FLOAT_EQ(7.5f, sText.m_fX);
        EXPECT_FLOAT_EQ(static_cast<float>(c_nHeight) - 24.0f, sText.m_fY);
        EXPECT_EQ(TEXT_ALIGN_TOP_LEFT, sText.m_eAlignment);
        EXPECT_FLOAT_EQ(0.75f, sText.m_vecColor.x);
    }
    EXPECT_EQ(3, nHeaders);

    struct SRow
    {
        const char* m_pszLabel;
        float m_fY;
        std::vector<std::string> m_vValues;
    };
    const float fTop = static_cast<float>(c_nHeight) - 3.2f * 12.0f - 5.0f;
    const float fStep = 1.1f * 12.0f;
    const SRow asRows[] = {
        {"branches:", fTop, {"1,234", "1,234 tris"}},
        {"leaf cards:", fTop - fStep, {"40", "40 quads"}},
        {"TOTAL:", fTop - 2.0f * fStep, {"1,274", "1,274"}},
        // One empty row after the total.
        {"bones:", fTop - 4.0f * fStep, {"12", "12"}},
    };
    for (const SRow& sRow : asRows)
    {
        EXPECT_EQ(sRow.m_vValues, RowValues(vTexts, sRow.m_pszLabel)) << sRow.m_pszLabel;
        int nLabels = 0;
        for (const CTreeWindow::SText& sText : vTexts)
        {
            if (sText.m_strText != sRow.m_pszLabel)
                continue;
            ++nLabels;
            EXPECT_FLOAT_EQ(sRow.m_fY, sText.m_fY) << sRow.m_pszLabel;
            EXPECT_FLOAT_EQ(90.0f, sText.m_fX) << sRow.m_pszLabel;
            EXPECT_EQ(TEXT_ALIGN_TOP_RIGHT, sText.m_eAlignment) << sRow.m_pszLabel;
        }
        EXPECT_EQ(std::string(sRow.m_pszLabel) == "TOTAL:" ? 3 : 1, nLabels) << sRow.m_pszLabel;
    }
    // Rows without counts take no place.
    EXPECT_TRUE(RowValues(vTexts, "caps:").empty());
    EXPECT_TRUE(RowValues(vTexts, "cages:").empty());
}

// Collision removes polygons from the model's geometry: the model's record shows what is left, the
// selection's what it had before.
TEST_F(TreeWindowOverlay, TheStatisticsPanelTellsCountsAfterAndBeforeCollision)
{
    CTreeWindow& cWindow = *m_pWindow;
    Frame();
    CTreeModel& cModel = cWindow.GetModel();
    for (SModelStats* pStats : {&cModel.m_sStats, &cModel.m_sSelectedStats})
    {
        pStats->Clear();
        pStats->m_auiPolygons[6] = 100;
        pStats->m_auiPolygons[8] = 50;
        pStats->m_auiPolygons[10] = 10;
    }
    cModel.m_anPolysRemovedByCollision[0] = 20;
    cModel.m_anPolysRemovedByCollision[1] = 30;

    cWindow.QueueTriangleCountStats();
    EXPECT_EQ((std::vector<std::string>{"70", "70 tris (after collision)"}),
              RowValues(cWindow.GetTexts(), "fronds/fins:"));
    EXPECT_EQ((std::vector<std::string>{"40", "40 tris (after collision)"}),
              RowValues(cWindow.GetTexts(), "leaf meshes:"));
    EXPECT_EQ((std::vector<std::string>{"110", "110"}), RowValues(cWindow.GetTexts(), "TOTAL:"));

    // Two generators selected: the selection's record.
    cModel.m_nNumGeneratorsSelected = 2;
    cWindow.QueueTriangleCountStats();
    cModel.m_nNumGeneratorsSelected = 0;
    EXPECT_EQ("POLYGONS - SELECTED", cWindow.GetTexts().front().m_strText);
    EXPECT_EQ((std::vector<std::string>{"100", "100 tris (before collision)"}),
              RowValues(cWindow.GetTexts(), "fronds/fins:"));
    EXPECT_EQ((std::vector<std::string>{"60", "60 tris (before collision)"}),
              RowValues(cWindow.GetTexts(), "leaf meshes:"));
    EXPECT_EQ((std::vector<std::string>{"160", "160"}), RowValues(cWindow.GetTexts(), "TOTAL:"));

    // Nothing removed: no note.
    cModel.m_anPolysRemovedByCollision[0] = 0;
    cModel.m_anPolysRemovedByCollision[1] = 0;
    cWindow.QueueTriangleCountStats();
    EXPECT_EQ((std::vector<std::string>{"100", "100 tris"}), RowValues(cWindow.GetTexts(), "fronds/fins:"));
}

// The panel is drawn at the top left with the sample's counts, its box kept apart from the status lines'.
TEST_F(TreeWindowOverlay, TheStatisticsPanelIsDrawnAtTheTopLeft)
{
    CTreeWindow& cWindow = *m_pWindow;
    cWindow.GetModel().ToggleCompute();
    const QImage cFrame = Frame();
    const OrlBox2& box = cWindow.m_boxStatsPanel;
    ASSERT_TRUE(box.IsValid());
    EXPECT_FLOAT_EQ(2.5f, box.m_vecMin.x);
    EXPECT_GT(box.m_vecMin.y, static_cast<float>(c_nHeight) / 2.0f);
    EXPECT_LT(cWindow.m_boxTextBounds.m_vecMax.y, static_cast<float>(c_nHeight) / 4.0f);
    // Grey glyphs on the dark panel in the header's row (its top 24 pixels below the window's).
    int nGlyphs = 0;
    for (int y = 24; y < 38; ++y)
    {
        for (int x = 8; x < 120; ++x)
        {
            const QRgb c = cFrame.pixel(x, y);
            if (qRed(c) > 120 && std::abs(qRed(c) - qGreen(c)) < 10 && std::abs(qRed(c) - qBlue(c)) < 10)
                ++nGlyphs;
        }
    }
    EXPECT_GT(nGlyphs, 50);
}

namespace
{
void ExpectBox(const OrlBox2& box, float fMinX, float fMinY, float fMaxX, float fMaxY, const char* pszName)
{
    ASSERT_TRUE(box.IsValid()) << pszName;
    EXPECT_FLOAT_EQ(fMinX, box.m_vecMin.x) << pszName;
    EXPECT_FLOAT_EQ(fMinY, box.m_vecMin.y) << pszName;
    EXPECT_FLOAT_EQ(fMaxX, box.m_vecMax.x) << pszName;
    EXPECT_FLOAT_EQ(fMaxY, box.m_vecMax.y) << pszName;
}
} // namespace

// In a 240-pixel-high window with one view the scale runs from 29.5 up to the middle less 25, the marker
// sits at the value's place (0 at the top), the button in the corner.
TEST_F(TreeWindowOverlay, TheLodSectionRecordsItsScaleMarkerAndButton)
{
    CTreeWindow& cWindow = *m_pWindow;
    CTreeModel& cModel = cWindow.GetModel();
    // A model with a single level draws no section at all.
    Frame();
    EXPECT_FALSE(cWindow.m_boxLodSection.IsValid());
    EXPECT_FALSE(cWindow.m_boxLodMenuButton.IsValid());

    CGenerator* pTree = cModel.GetTreeGenerator();
    ASSERT_NE(nullptr, pTree);
    pTree->GetProperty("Dynamic LOD:Enabled")->SetAsBool(true);
    pTree->GetProperty("Dynamic LOD:Number")->SetAsInt(3);
    cModel.UpdateLodData();
    ASSERT_EQ(3, cModel.GetNumLods());
    cModel.m_fLodValue = 0.25f;
    Flat();
    cWindow.DrawLodSection(cModel.m_sLodData);
    EXPECT_FLOAT_EQ(29.5f, cWindow.m_fLodBarBottom);
    EXPECT_FLOAT_EQ(95.0f, cWindow.m_fLodBarTop);
    const float fMarker = 29.5f + 65.5f * 0.75f;
    EXPECT_FLOAT_EQ(fMarker, cWindow.m_fLodMarkerY);
    ExpectBox(cWindow.m_boxLodSection, 0.0f, 0.0f, 32.0f, 100.0f, "section");
    ExpectBox(cWindow.m_boxLodMarker, 20.0f, fMarker - 6.0f, 32.0f, fMarker + 6.0f, "marker");
    ExpectBox(cWindow.m_boxLodMenuButton, 5.0f, 5.0f, 24.5f, 24.5f, "button");

    // Disabled: the button stays, the section and the marker go.
    cModel.m_sLodData.m_bEnabled = false;
    cWindow.DrawLodSection(cModel.m_sLodData);
    EXPECT_FALSE(cWindow.m_boxLodSection.IsValid());
    EXPECT_FALSE(cWindow.m_boxLodMarker.IsValid());
    ExpectBox(cWindow.m_boxLodMenuButton, 5.0f, 5.0f, 24.5f, 24.5f, "button");
    cModel.m_sLodData.m_bEnabled = true;

    // Drawn by the paint: the dark round button with white dots in the bottom-left corner.
    const QImage cFrame = Frame();
    ASSERT_TRUE(cWindow.m_boxLodSection.IsValid());
    const QRgb uiButton = cFrame.pixel(15, c_nHeight - 1 - 21);
    EXPECT_LT(qRed(uiButton) + qGreen(uiButton) + qBlue(uiButton), 3 * 110);
    const QRgb uiDot = cFrame.pixel(15, c_nHeight - 1 - 15);
    EXPECT_GT(qRed(uiDot) + qGreen(uiDot) + qBlue(uiDot), 3 * 200);
}

// The marker follows the pointer in the manual style: above the scale the highest detail (0), below it
// the lowest (1). A scale that is too short to read after the window shrank leaves the value alone, and
// the release ends the drag.
TEST_F(TreeWindowOverlay, TheLodMarkerDragsBetweenTheScalesEnds)
{
    CTreeWindow& cWindow = *m_pWindow;
    CTreeModel& cModel = cWindow.GetModel();
    CGenerator* pTree = cModel.GetTreeGenerator();
    ASSERT_NE(nullptr, pTree);
    pTree->GetProperty("Dynamic LOD:Enabled")->SetAsBool(true);
    pTree->GetProperty("Dynamic LOD:Number")->SetAsInt(3);
    cModel.UpdateLodData();
    cModel.SetLodStyle(CTreeModel::LOD_STYLE_MANUAL);
    cModel.m_fLodValue = 0.5f;
    Frame();
    ASSERT_TRUE(cWindow.m_boxLodMarker.IsValid());
    QWidget* pView = m_pGroup->GetGlWidget();
    ASSERT_TRUE(dvtest::ActivateAndWait(*m_pGroup));
    // Moves delivered at once, with the buttons held.
    Qt::MouseButtons eHeld = Qt::NoButton;
    auto move = [&](QPoint ptTo)
    {
        QMouseEvent cEvent(QEvent::MouseMove, QPointF(ptTo), QPointF(pView->mapToGlobal(ptTo)), Qt::NoButton,
                           eHeld, Qt::NoModifier);
        QApplication::sendEvent(pView, &cEvent);
    };
    auto widgetPoint = [](float fX, float fY)
    { return QPoint(static_cast<int>(fX), c_nHeight - static_cast<int>(fY)); };
    const QPoint cMarker = widgetPoint(26.0f, cWindow.m_fLodMarkerY);
    move(cMarker);
    ASSERT_TRUE(cWindow.m_bLodMarkerHover);
    QTest::mousePress(pView, Qt::LeftButton, Qt::NoModifier, cMarker);
    eHeld = Qt::LeftButton;

    struct SStep
    {
        float m_fY;
        float m_fValue;
    };
    const float fBottom = cWindow.m_fLodBarBottom;
    const float fTop = cWindow.m_fLodBarTop;
    const float fOffset = cWindow.m_fLodMarkerY - std::floor(cWindow.m_fLodMarkerY);
    const SStep asSteps[] = {
        {fTop + 20.0f, 0.0f},
        {fBottom - 20.0f, 1.0f},
        {fBottom + 0.25f * (fTop - fBottom) + fOffset, 0.75f},
    };
    for (const SStep& sStep : asSteps)
    {
        move(widgetPoint(26.0f, sStep.m_fY));
        EXPECT_NEAR(sStep.m_fValue, cModel.m_fLodValue, 0.02f) << sStep.m_fY;
    }

    // The window shrank since the scale was drawn: no room, no change.
    const float fValue = cModel.m_fLodValue;
    cWindow.m_fLodBarTop = cWindow.m_fLodBarBottom + 10.0f;
    move(widgetPoint(26.0f, fBottom - 20.0f));
    EXPECT_FLOAT_EQ(fValue, cModel.m_fLodValue);
    cWindow.m_fLodBarTop = cWindow.m_fLodBarBottom;
    move(widgetPoint(26.0f, fTop + 20.0f));
    EXPECT_FLOAT_EQ(fValue, cModel.m_fLodValue);
    EXPECT_TRUE(std::isfinite(cModel.m_fLodValue));

    QTest::mouseRelease(pView, Qt::LeftButton, Qt::NoModifier, widgetPoint(26.0f, fTop + 20.0f));
    eHeld = Qt::NoButton;
    Frame();
    // Ended: a move over the section no longer drags.
    move(widgetPoint(26.0f, fBottom + 5.0f));
    EXPECT_FLOAT_EQ(fValue, cModel.m_fLodValue);

    // In an automatic style the marker cannot be grabbed.
    cModel.SetLodStyle(CTreeModel::LOD_STYLE_SCREEN_AREA);
    Frame();
    const QPoint cAutomatic = widgetPoint(26.0f, cWindow.m_fLodMarkerY);
    move(cAutomatic);
    QTest::mousePress(pView, Qt::LeftButton, Qt::NoModifier, cAutomatic);
    eHeld = Qt::LeftButton;
    move(widgetPoint(26.0f, fTop + 20.0f));
    EXPECT_FLOAT_EQ(fValue, cModel.m_fLodValue);
    QTest::mouseRelease(pView, Qt::LeftButton, Qt::NoModifier, widgetPoint(26.0f, fTop + 20.0f));
}

namespace
{
struct SQueuedText
{
    float m_fX;
    float m_fY;
    float m_fSize;
    ETextAlign m_eAlignment;
    OrlVec4 m_vecColor;
    std::string m_strText;
};

// The view's colour bytes as they are now.
std::vector<unsigned char> ReadPixels()
{
    glFinish();
    std::vector<unsigned char> vPixels(std::size_t(c_nWidth) * c_nHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, c_nWidth, c_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
    return vPixels;
}

std::size_t DifferingPixels(const std::vector<unsigned char>& vA, const std::vector<unsigned char>& vB)
{
    std::size_t uiDiffering = 0;
    for (std::size_t i = 0; i + 3 < vA.size() && i + 3 < vB.size(); i += 4)
        uiDiffering += std::equal(vA.begin() + i, vA.begin() + i + 4, vB.begin() + i) ? 0 : 1;
    return uiDiffering;
}

// The largest difference of a colour byte.
int LargestDifference(const std::vector<unsigned char>& vA, const std::vector<unsigned char>& vB)
{
    int nLargest = vA.size() == vB.size() ? 0 : 255;
    for (std::size_t i = 0; i < vA.size() && i < vB.size(); ++i)
        nLargest = std::max(nLargest, std::abs(int(vA[i]) - int(vB[i])));
    return nLargest;
}

bool HasInk(const std::vector<unsigned char>& vPixels)
{
    for (std::size_t i = 4; i < vPixels.size(); i += 4)
        if (!std::equal(vPixels.begin() + i, vPixels.begin() + i + 4, vPixels.begin()))
            return true;
    return false;
}

void ClearView()
{
    glClearColor(0.2f, 0.35f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void DrawPanelOnItsOwn(const OrlVec4& vecColor, float fMinX, float fMinY, float fMaxX, float fMaxY)
{
    glDisable(GL_TEXTURE_2D);
    glColor4f(vecColor.x, vecColor.y, vecColor.z, vecColor.w);
    glBegin(GL_QUADS);
    glVertex2f(fMaxX, fMaxY);
    glVertex2f(fMinX, fMaxY);
    glVertex2f(fMinX, fMinY);
    glVertex2f(fMaxX, fMinY);
    glEnd();
}

// How a text is drawn on its own: by Draw at its origin, with the matrix translated there (the
// translation use on or off), or as the quads LayOut gives for it, each call of its own.
enum class EOnItsOwn
{
    TRANSLATED_DRAW,
    DRAW,
    LAID_OUT
};

void DrawTextOnItsOwn(OrlTextureText& cText, const SQueuedText& sText, EOnItsOwn eHow)
{
    cText.SetSize(sText.m_fSize);
    cText.SetAlignment(sText.m_eAlignment);
    glColor4f(sText.m_vecColor.x, sText.m_vecColor.y, sText.m_vecColor.z, sText.m_vecColor.w);
    if (eHow == EOnItsOwn::LAID_OUT)
    {
        std::vector<OrlQuadCorner> vCorners;
        cText.LayOut(sText.m_strText, -1.0f, sText.m_fX, sText.m_fY, vCorners);
        glBegin(GL_QUADS);
        for (const OrlQuadCorner& sCorner : vCorners)
        {
            glTexCoord2f(sCorner.m_fU, sCorner.m_fV);
            glVertex2f(sCorner.m_fX, sCorner.m_fY);
        }
        glEnd();
        return;
    }
    cText.SetUseTranslation(eHow == EOnItsOwn::TRANSLATED_DRAW);
    glPushMatrix();
    glTranslatef(sText.m_fX, sText.m_fY, 0.0f);
    cText.Draw(sText.m_strText, -1.0f);
    glPopMatrix();
}

// Both queues drawn a panel and a text at a time, in the overlay's order: the frame queue's panel (as the
// queue found it) and then its texts, then each delayed text on a panel of its own.
void DrawQueuesOneByOne(const std::vector<SQueuedText>& vTexts, const OrlBox2& boxPanel,
                        const std::vector<SQueuedText>& vDelayed, const OrlVec4& vecBackground, float fMargin,
                        EOnItsOwn eHow)
{
    OrlTextureText cText;
    cText.PrepareForDrawing(true);
    if (boxPanel.IsValid())
        DrawPanelOnItsOwn(vecBackground, boxPanel.m_vecMin.x, boxPanel.m_vecMin.y, boxPanel.m_vecMax.x,
                          boxPanel.m_vecMax.y);
    glEnable(GL_TEXTURE_2D);
    for (const SQueuedText& sText : vTexts)
        DrawTextOnItsOwn(cText, sText, eHow);
    for (const SQueuedText& sText : vDelayed)
    {
        cText.SetSize(sText.m_fSize);
        cText.SetAlignment(sText.m_eAlignment);
        const OrlBox3 cBox = cText.GetExtents(sText.m_strText);
        if (!sText.m_strText.empty())
        {
            DrawPanelOnItsOwn(vecBackground, sText.m_fX + cBox.m_vecMin.x - fMargin,
                              sText.m_fY + cBox.m_vecMin.y - fMargin, sText.m_fX + cBox.m_vecMax.x + fMargin,
                              sText.m_fY + cBox.m_vecMax.y + fMargin);
            glEnable(GL_TEXTURE_2D);
        }
        DrawTextOnItsOwn(cText, sText, eHow);
    }
}

// A fresh frame queue of the texts, and the delayed texts queued.
void QueueTexts(CTreeWindow& cWindow, const std::vector<SQueuedText>& vTexts,
                const std::vector<SQueuedText>& vDelayed)
{
    cWindow.StartTexts();
    for (const SQueuedText& sText : vTexts)
        cWindow.AddText(sText.m_fX, sText.m_fY, sText.m_fSize, sText.m_eAlignment, sText.m_vecColor,
                        sText.m_strText);
    for (const SQueuedText& sText : vDelayed)
        cWindow.AddDelayedText(sText.m_fX, sText.m_fY, sText.m_fSize, sText.m_eAlignment, sText.m_vecColor,
                               sText.m_strText);
}

// Labels in rows that overlap their neighbours, their colour changing from one to the next.
std::vector<SQueuedText> CrowdedLabels(int nLabels, float fSize, float fStepX, float fStepY)
{
    const std::array<OrlVec4, 4> avecColors{{OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), OrlVec4(1.0f, 0.4f, 0.1f, 0.8f),
                                             OrlVec4(0.3f, 1.0f, 0.6f, 0.55f),
                                             OrlVec4(0.85f, 0.85f, 0.85f, 1.0f)}};
    std::vector<SQueuedText> vLabels;
    for (int i = 0; i < nLabels; ++i)
        vLabels.push_back(SQueuedText{
            7.3f + fStepX * static_cast<float>(i % 10), 11.6f + fStepY * static_cast<float>(i / 10), fSize,
            static_cast<ETextAlign>(i % 12), avecColors[std::size_t(i) % 4], "Node " + std::to_string(i)});
    return vLabels;
}
} // namespace

// The queues are drawn as one batch: the picture must be the one that drawing every panel and text's
// quads on its own in order gives, bit for bit, whatever overlaps, whatever the colours, sizes and
// alignments, and with texts partly or wholly outside the view. Against texts drawn by Draw at their
// origin the glyphs' places differ only in the rounding of the sums (the matrix product's against the
// laid-out corner's), which shifts a texture row's filtering by at most a step of a colour byte.
TEST_F(TreeWindowOverlay, TheBatchedQueuesDrawWhatDrawingEachPanelAndTextInOrderDraws)
{
    const OrlVec4 c_vecGrey(0.85f, 0.85f, 0.85f, 1.0f);
    const OrlVec4 c_vecAmber(1.0f, 0.75f, 0.0f, 1.0f);
    struct SCase
    {
        const char* m_pszWhat;
        std::vector<SQueuedText> m_vTexts;
        std::vector<SQueuedText> m_vDelayed;
        OrlVec4 m_vecBackground;
        float m_fMargin;
    };
    std::vector<SQueuedText> vEveryAlignment;
    for (int i = 0; i < 12; ++i)
        vEveryAlignment.push_back(
            SQueuedText{40.0f + 60.0f * static_cast<float>(i % 4), 40.0f + 70.0f * static_cast<float>(i / 4),
                        9.0f + 2.5f * i, static_cast<ETextAlign>(i), i % 2 == 0 ? c_vecWhite : c_vecAmber,
                        "Ag " + std::to_string(i)});
    const std::vector<SCase> vCases = {
        {"status lines drawn over themselves",
         {{315.0f, 5.0f, 12.0f, TEXT_ALIGN_BOTTOM_RIGHT, c_vecGrey, "[4 cpu threads], Last Compute 12.50 ms"},
          {315.0f, 22.0f, 12.0f, TEXT_ALIGN_BOTTOM_RIGHT, c_vecAmber, "Computing collision solution"},
          {315.0f, 22.0f, 12.0f, TEXT_ALIGN_BOTTOM_RIGHT, c_vecAmber, "Computing collision solution"}},
         {},
         c_vecPanel,
         2.5f},
        {"every alignment and size on one panel", vEveryAlignment, {}, OrlVec4(0.1f, 0.0f, 0.2f, 0.5f), 4.0f},
        {"delayed labels whose panels cover the labels before them",
         {},
         CrowdedLabels(60, 13.0f, 29.5f, 9.25f),
         c_vecPanel,
         2.5f},
        {"labels partly and wholly outside the view and empty ones",
         {{-20.0f, 100.0f, 12.0f, TEXT_ALIGN_MIDDLE_LEFT, c_vecWhite, "cut at the left edge"},
          {300.0f, 236.0f, 14.0f, TEXT_ALIGN_BOTTOM_LEFT, c_vecAmber, "cut at the top right"},
          {-500.0f, -500.0f, 12.0f, TEXT_ALIGN_BOTTOM_LEFT, c_vecWhite, "far away"},
          {160.0f, 120.0f, 12.0f, TEXT_ALIGN_MIDDLE_CENTER, c_vecWhite, ""}},
         {{330.0f, 50.0f, 18.0f, TEXT_ALIGN_MIDDLE_RIGHT, c_vecAmber, "pull"},
          {1000.0f, 50.0f, 18.0f, TEXT_ALIGN_MIDDLE_LEFT, c_vecAmber, "out of sight"},
          {100.0f, 80.0f, 18.0f, TEXT_ALIGN_MIDDLE_LEFT, c_vecWhite, ""},
          {-3.0f, 3.0f, 18.0f, TEXT_ALIGN_MIDDLE_LEFT, c_vecWhite, "corner"}},
         c_vecPanel,
         2.5f},
        {"both queues, the delayed panels over the frame's texts", CrowdedLabels(30, 12.0f, 31.0f, 14.0f),
         CrowdedLabels(250, 11.0f, 30.25f, 9.0f), c_vecPanel, 2.5f},
    };
    CTreeWindow& cWindow = *m_pWindow;
    for (const SCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        Flat();
        glEnable(GL_BLEND);
        ClearView();
        QueueTexts(cWindow, sCase.m_vTexts, sCase.m_vDelayed);
        cWindow.DrawTexts(sCase.m_vecBackground, sCase.m_fMargin, true);
        const std::vector<unsigned char> vBatched = ReadPixels();
        const SQueuedText& sLast = sCase.m_vDelayed.empty() ? sCase.m_vTexts.back() : sCase.m_vDelayed.back();
        GLfloat afColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glGetFloatv(GL_CURRENT_COLOR, afColor);
        const bool bTexturing = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
        // The frame queue's panel, whose size the queue's other tests check.
        const OrlBox2 boxPanel = cWindow.m_boxTextBounds;
        EXPECT_EQ(!sCase.m_vTexts.empty(), boxPanel.IsValid());

        std::vector<std::vector<unsigned char>> vOneByOne;
        for (const EOnItsOwn eHow : {EOnItsOwn::LAID_OUT, EOnItsOwn::TRANSLATED_DRAW, EOnItsOwn::DRAW})
        {
            Flat();
            glEnable(GL_BLEND);
            ClearView();
            DrawQueuesOneByOne(sCase.m_vTexts, boxPanel, sCase.m_vDelayed, sCase.m_vecBackground,
                               sCase.m_fMargin, eHow);
            vOneByOne.push_back(ReadPixels());
        }
        ASSERT_TRUE(HasInk(vOneByOne[0]));
        EXPECT_EQ(0u, DifferingPixels(vOneByOne[0], vBatched));
        EXPECT_LE(LargestDifference(vOneByOne[1], vBatched), 1);
        EXPECT_LE(LargestDifference(vOneByOne[2], vBatched), 1);

        // What the overlay draws next finds what the texts drawn one by one left: texturing on and the
        // last text's colour.
        EXPECT_EQ(sLast.m_vecColor.x, afColor[0]);
        EXPECT_EQ(sLast.m_vecColor.y, afColor[1]);
        EXPECT_EQ(sLast.m_vecColor.z, afColor[2]);
        EXPECT_EQ(sLast.m_vecColor.w, afColor[3]);
        EXPECT_TRUE(bTexturing);
    }
}

TEST_F(TreeWindowOverlay, TheQueuesDrawnFrameAfterFrameShowTheirFirstFramesPixelsFromTheLabelImages)
{
    const OrlVec4 c_vecAmber(1.0f, 0.75f, 0.0f, 1.0f);
    struct SCase
    {
        const char* m_pszWhat;
        std::vector<SQueuedText> m_vTexts;
        std::vector<SQueuedText> m_vDelayed;
    };
    const std::vector<SCase> vCases = {
        {"status lines, one drawn over itself",
         {{315.0f, 5.0f, 12.0f, TEXT_ALIGN_BOTTOM_RIGHT, c_vecWhite,
           "[4 cpu threads], Last Compute 12.50 ms"},
          {315.0f, 22.0f, 12.0f, TEXT_ALIGN_BOTTOM_RIGHT, c_vecAmber, "Computing collision solution"},
          {315.0f, 22.0f, 12.0f, TEXT_ALIGN_BOTTOM_RIGHT, c_vecAmber, "Computing collision solution"}},
         {}},
        {"crowded delayed labels on their panels", {}, CrowdedLabels(60, 13.0f, 29.5f, 9.25f)},
        {"both queues", CrowdedLabels(30, 12.0f, 31.0f, 14.0f), CrowdedLabels(250, 11.0f, 30.25f, 9.0f)},
    };
    CTreeWindow& cWindow = *m_pWindow;
    for (const SCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_pszWhat);
        std::vector<std::vector<unsigned char>> vFrames;
        std::vector<std::size_t> vImages;
        for (int nFrame = 0; nFrame < 3; ++nFrame)
        {
            Flat();
            glEnable(GL_BLEND);
            ClearView();
            QueueTexts(cWindow, sCase.m_vTexts, sCase.m_vDelayed);
            cWindow.DrawTexts(c_vecPanel, 2.5f, true);
            vFrames.push_back(ReadPixels());
            vImages.push_back(cWindow.GetLabelCache().GetFrameCounts().m_uiImages);
        }
        ASSERT_TRUE(HasInk(vFrames[0]));
        // The first frame draws glyphs; the later ones draw the labels inside the view from their images.
        EXPECT_EQ(vImages[0], 0u);
        EXPECT_GT(vImages[1], 0u);
        EXPECT_EQ(vImages[2], vImages[1]);
        EXPECT_EQ(0u, DifferingPixels(vFrames[0], vFrames[1]));
        EXPECT_EQ(0u, DifferingPixels(vFrames[0], vFrames[2]));
    }
}
