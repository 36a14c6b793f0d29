#include "render/camera/CPlaneProjection.h"
#include "tests/render/camera/ProjectionDriver.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/GlReferenceImage.h"

#include <QImage>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

using dvtest::PerspectiveViewFixture;

namespace
{
class ProjectionGlTest : public PerspectiveViewFixture
{
};

// Services that take a screenshot or a beauty render, published while the object lives; the shared
// services' scripted state is not needed by a view without input.
class CRenderingSysApp : public dvtest::TestSysApp
{
public:
    bool IsTakingScreenShot() override { return m_bScreenShot; }
    bool IsBeautyRender() override { return m_bBeauty; }
    bool m_bScreenShot = false;
    bool m_bBeauty = false;
};
} // namespace

TEST_F(ProjectionGlTest, TheInfoPassDescribesTheCameraTheViewLooksThrough)
{
    m_pView->Grab();
    const OrlCameraDescription& sRecord = m_cDriver.Record();
    const OrlMatrix4 mat = Transform();
    EXPECT_VEC3_NEAR(sRecord.m_vecPosition, mat.Column(3), 1e-4f);
    EXPECT_VEC3_NEAR(sRecord.m_vecLook, -mat.Column(2), 1e-5f);
    EXPECT_VEC3_NEAR(sRecord.m_vecRight, mat.Column(0), 1e-5f);
    EXPECT_VEC3_NEAR(sRecord.m_vecUp, mat.Column(1), 1e-5f);
    EXPECT_EQ(sRecord.m_nWindowWidth, c_nWidth);
    EXPECT_EQ(sRecord.m_nWindowHeight, c_nHeight);
    EXPECT_EQ(sRecord.m_aiViewport[2], c_nWidth);
    EXPECT_EQ(sRecord.m_aiViewport[3], c_nHeight);
    EXPECT_FALSE(sRecord.m_bOrthographic);
    EXPECT_EQ(std::memcmp(sRecord.m_adPickProjection, sRecord.m_adProjection, sizeof(sRecord.m_adProjection)),
              0);
    // A tenth of the far plane ahead, one unit spans some pixels.
    EXPECT_GT(sRecord.m_fUnitsPerPixel, 0.0f);
    EXPECT_LT(sRecord.m_fUnitsPerPixel, 1.0f);
    // The record's view matrix is the camera's inverse; the aspect of the projection is the view's.
    EXPECT_NEAR(sRecord.m_matProjection(1, 1) / sRecord.m_matProjection(0, 0), 160.0f / 120.0f, 1e-5f);
}

TEST_F(ProjectionGlTest, APickingPassKeepsThePickMatrixOnlyInTheRecord)
{
    m_pView->makeCurrent();
    glViewport(0, 0, c_nWidth, c_nHeight);
    m_pPerspective->UpdateMousePosition(80, 60);
    m_pPerspective->SetProjectionDimensions(c_nWidth, c_nHeight);
    m_pPerspective->PrepareToRender(true);
    double adGl[16];
    glGetDoublev(GL_PROJECTION_MATRIX, adGl);
    m_pView->doneCurrent();
    const OrlCameraDescription& sRecord = m_cDriver.Record();
    EXPECT_EQ(std::memcmp(adGl, sRecord.m_adProjection, sizeof(adGl)), 0);
    EXPECT_NE(std::memcmp(sRecord.m_adPickProjection, sRecord.m_adProjection, sizeof(adGl)), 0);
    // A 6-pixel pick window in a 160-pixel view magnifies x by 160 / 6.
    EXPECT_NEAR(sRecord.m_adPickProjection[0] / sRecord.m_adProjection[0], 160.0 / 6.0, 1e-4);
}

TEST_F(ProjectionGlTest, TheLabelIsWhiteInactiveLightYellowActiveAndDarkRedLocked)
{
    const QImage cInactive = m_pView->Grab();
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/perspective_inactive", 2, 0).Matches(cInactive));
    const QColor cWhite = BrightestIn(cInactive, LabelBand());
    EXPECT_GT(cWhite.red(), 150);
    EXPECT_NEAR(cWhite.green(), cWhite.red(), 2);
    EXPECT_NEAR(cWhite.blue(), cWhite.red(), 2);

    m_pView->SetActive(true);
    const QImage cActive = m_pView->Grab();
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/perspective_active", 2, 0).Matches(cActive));
    // (255, 255, 178) under the glyphs' coverage: blue at 0.7 of red and green.
    const QColor cYellow = BrightestIn(cActive, LabelBand());
    EXPECT_GT(cYellow.red(), 150);
    EXPECT_NEAR(cYellow.green(), cYellow.red(), 2);
    EXPECT_NEAR(cYellow.blue(), cYellow.red() * 0.7, 3);
    const int nWidth = m_pPerspective->GetLabelWidth();
    // "perspective" at 14 pixels, plus the 4-pixel margin.
    EXPECT_GT(nWidth, 50);
    EXPECT_LT(nWidth, 100);

    m_pPerspective->SetLocked(true);
    for (bool bActive : {true, false})
    {
        m_pView->SetActive(bActive);
        const QImage cLocked = m_pView->Grab();
        EXPECT_TRUE(dvtest::GlReferenceImage("camera/perspective_locked", 2, 0).Matches(cLocked)) << bActive;
        const QColor cRed = BrightestIn(cLocked, QRect(0, 0, c_nWidth, 16));
        EXPECT_GT(cRed.red(), 100) << bActive;
        EXPECT_LE(cRed.red(), 192) << bActive;
        EXPECT_EQ(cRed.green(), 0) << bActive;
        EXPECT_EQ(cRed.blue(), 0) << bActive;
    }
    // "-LOCKED!" makes the label wider.
    EXPECT_GT(m_pPerspective->GetLabelWidth(), nWidth + 30);
}

TEST_F(ProjectionGlTest, NoLabelIsDrawnForScreenshotsOrBeautyRendersButTheViewRectangleIsRead)
{
    m_pView->SetActive(true);
    m_pView->Grab();
    const int nWidth = m_pPerspective->GetLabelWidth();
    CRenderingSysApp cApp;
    OrlSysApp* pShared = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cApp;
    for (int nCase = 0; nCase < 2; ++nCase)
    {
        cApp.m_bScreenShot = nCase == 0;
        cApp.m_bBeauty = nCase == 1;
        m_pPerspective->SetLocked(true);
        m_cDriver.MutableRecord().m_aiViewRect[2] = 0;
        const QImage cImage = m_pView->Grab();
        EXPECT_EQ(BrightestIn(cImage, QRect(0, 0, c_nWidth, 16)).red(), 0) << nCase;
        EXPECT_EQ(m_pPerspective->GetLabelWidth(), nWidth) << nCase;
        EXPECT_EQ(m_cDriver.Record().m_aiViewRect[2], c_nWidth) << nCase;
        EXPECT_EQ(m_cDriver.Record().m_aiViewRect[3], c_nHeight) << nCase;
    }
    OrlSysApp::m_pOrlSysApp = pShared;
}

TEST_F(ProjectionGlTest, TheGroundGridLiesUnderTheBoxesAndReachesPastThem)
{
    const QImage cImage = m_pView->Grab();
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/perspective_ground_grid", 2, 0).Matches(cImage));
    // Extents 5 deep: half of that, 2.5, grown to the next whole grid step (0.25 x 4).
    const OrlBox2 cView = m_cDriver.Grid().GetCurrentView();
    EXPECT_EQ(cView.m_vecMin.x, -3.0f);
    EXPECT_EQ(cView.m_vecMax.y, 3.0f);
    // Grey grid lines show beside the boxes, in the lower half of the view.
    int nGrey = 0;
    for (int y = 60; y < c_nHeight; ++y)
    {
        for (int x = 0; x < c_nWidth; ++x)
        {
            const QColor c = cImage.pixelColor(x, y);
            nGrey += c.red() > 40 && c.red() == c.green() && c.green() == c.blue() ? 1 : 0;
        }
    }
    EXPECT_GT(nGrey, 100);
}

TEST_F(ProjectionGlTest, AnEmptySceneHasAGroundGridOfOneStep)
{
    SetDrawsBoxes(false);
    m_pPerspective->SetExtents(OrlBox3());
    m_pView->Grab();
    const OrlBox2 cView = m_cDriver.Grid().GetCurrentView();
    EXPECT_EQ(cView.m_vecMin.x, -1.0f);
    EXPECT_EQ(cView.m_vecMin.y, -1.0f);
    EXPECT_EQ(cView.m_vecMax.x, 1.0f);
    EXPECT_EQ(cView.m_vecMax.y, 1.0f);
}

TEST_F(ProjectionGlTest, TwoGreyLetterboxBarsAreDrawnWhenBothAreSet)
{
    m_pPerspective->SetLetterBoxes(OrlBox2(OrlVec2(0.0f, 0.0f), OrlVec2(160.0f, 15.0f)), OrlBox2());
    EXPECT_EQ(CountNear(m_pView->Grab(), QRect(0, 110, c_nWidth, 10), QColor(128, 128, 128)), 0);
    m_pPerspective->SetLetterBoxes(OrlBox2(OrlVec2(0.0f, 0.0f), OrlVec2(160.0f, 15.0f)),
                                   OrlBox2(OrlVec2(0.0f, 105.0f), OrlVec2(160.0f, 120.0f)));
    const QImage cImage = m_pView->Grab();
    EXPECT_TRUE(dvtest::GlReferenceImage("camera/perspective_letterbox", 2, 0).Matches(cImage));
    // The lower bar fills the bottom rows; the upper one lies under the label.
    EXPECT_EQ(CountNear(cImage, QRect(0, 106, c_nWidth, 14), QColor(128, 128, 128)), c_nWidth * 14);
    EXPECT_GT(CountNear(cImage, QRect(100, 0, 60, 15), QColor(128, 128, 128)), 60 * 15 - 10);
}

TEST_F(ProjectionGlTest, ACollapsedViewKeepsFiniteMatrices)
{
    m_pView->makeCurrent();
    m_pPerspective->SetProjectionDimensions(c_nWidth, 0);
    m_pPerspective->PrepareToRender(false);
    m_pView->doneCurrent();
    EXPECT_EQ(m_pPerspective->GetAspect(), 1.0f);
    for (float f : m_cDriver.Record().m_matProjection.m_afData)
    {
        EXPECT_TRUE(std::isfinite(f));
    }
}

TEST_F(ProjectionGlTest, AHugeSceneDrawsItsGroundGridWithoutMillionsOfLines)
{
    m_pPerspective->SetExtents(OrlBox3(OrlVec3(-FLT_MAX, -FLT_MAX, -1.0f), OrlVec3(FLT_MAX, FLT_MAX, 1.0f)));
    m_pView->Grab();
    m_pPerspective->SetExtents(OrlBox3(OrlVec3(-1e30f, -1e30f, -1.0f), OrlVec3(1e30f, 1e30f, 1.0f)));
    m_pView->Grab();
    // The square still reaches past the extents; the grid coarsens its lines to draw it.
    EXPECT_GE(m_cDriver.Grid().GetCurrentView().m_vecMax.x, 1e30f);
    EXPECT_LE(m_cDriver.Grid().GetCurrentView().m_vecMin.x, -1e30f);
}

// A plane view loads its orthographic box over the grid's view through the same pass as the perspective
// view: a picking pass keeps the pick region's matrix in the record and leaves the plain box in GL, with
// the model-view matrix current after it.
TEST(PlaneViewGlTest, APickingPassKeepsThePickMatrixOnlyInTheRecord)
{
    constexpr int c_nWidth = 160;
    constexpr int c_nHeight = 120;
    dvtest::SysApp().Clear();
    dvtest::ProjectionDriver cDriver;
    CXYPlane* pPlane = cDriver.Make<CXYPlane>();
    cDriver.Grid().SetCurrentView(OrlBox2(OrlVec2(-4.0f, 1.0f), OrlVec2(6.0f, 6.0f)));
    pPlane->SetExtents(OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
    dvtest::GlTestView cView(&cDriver, [](const OrlCameraDescription&) {});
    ASSERT_TRUE(cView.ShowAndWait(c_nWidth, c_nHeight)) << cView.Error();
    cView.makeCurrent();
    glViewport(0, 0, c_nWidth, c_nHeight);
    pPlane->UpdateMousePosition(80, 60);
    pPlane->SetProjectionDimensions(c_nWidth, c_nHeight);
    pPlane->PrepareToRender(true);
    double adGl[16];
    glGetDoublev(GL_PROJECTION_MATRIX, adGl);
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    cView.doneCurrent();
    const OrlCameraDescription& sRecord = cDriver.Record();
    EXPECT_EQ(nMode, GL_MODELVIEW);
    // The grid's view, 10 wide and 5 high, fills the viewport: x scales by 2 / 10, y by 2 / 5.
    EXPECT_NEAR(adGl[0], 0.2, 1e-6);
    EXPECT_NEAR(adGl[5], 0.4, 1e-6);
    EXPECT_EQ(adGl[3], 0.0);
    EXPECT_EQ(adGl[15], 1.0);
    EXPECT_EQ(sRecord.m_aiViewport[2], c_nWidth);
    EXPECT_EQ(sRecord.m_aiViewport[3], c_nHeight);
    // A 6-pixel pick window in a 160 x 120 view magnifies x by 160 / 6 and y by 120 / 6.
    EXPECT_NEAR(sRecord.m_adPickProjection[0] / adGl[0], 160.0 / 6.0, 1e-4);
    EXPECT_NEAR(sRecord.m_adPickProjection[5] / adGl[5], 120.0 / 6.0, 1e-4);
    dvtest::SysApp().Clear();
}
