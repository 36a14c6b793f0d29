// The transform manipulator drawn in a shown GL view at a fixed camera, and dragged there with real
// mouse input: the gizmos of the three families, the hover highlights, the viewer's half of the rings,
// the info overlay and a selected control point's sprite, each grab compared with its reference.
#include "ui/editing/CManipulator.h"

#include "tests/ui/editing/ManipulatorCamera.h"

#include "model/tree/CControlPoint.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlTestView.h"
#include "tests/support/TestSysApp.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlTextureText.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using dvtest::SysApp;

constexpr int c_nSize = 240;

using CMovable = dvtest::CManipulatorTarget;

// The view looks through a fixed camera record and hands its mouse to the manipulator, as the display
// system does: a left press starts a drag, motion steps it, the release ends it.
class CManipulatorProjection : public dvtest::GlTestProjection
{
public:
    CManipulatorProjection(CManipulator& cManipulator, const OrlCameraDescription& cRecord)
        : m_cManipulator(cManipulator), m_cRecord(cRecord)
    {
    }
    void Prepare(unsigned int /*uiWidth*/, unsigned int /*uiHeight*/) override
    {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(m_cRecord.m_adProjection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(m_cRecord.m_adModelView);
    }
    const OrlCameraDescription& Record() const override { return m_cRecord; }
    void Finish(bool /*bActive*/) override {}
    void Press(OrlMouseState::EMouseButtonType eButton, int nX, int nY, const OrlMouseState& cMouse) override
    {
        if (eButton == OrlMouseState::MOUSE_BUTTON_LEFT)
            m_bDragging = m_cManipulator.InitManipulating(&m_cRecord, cMouse, nX, nY);
    }
    void Release(OrlMouseState::EMouseButtonType /*eButton*/, int /*nX*/, int /*nY*/,
                 const OrlMouseState& /*cMouse*/) override
    {
        m_cManipulator.EndManipulation();
        m_bDragging = false;
    }
    bool Motion(int nX, int nY, int nDx, int nDy, const OrlMouseState& cMouse) override
    {
        if (!m_bDragging)
        {
            m_cManipulator.CheckHandles(nX, nY, false);
            return true;
        }
        OrlVec2 vecMotion(static_cast<float>(nDx), static_cast<float>(nDy));
        m_cManipulator.AdvanceManipulators(&m_cRecord, cMouse, vecMotion, &m_sSnap);
        return true;
    }
    void Wheel(int /*nX*/, int /*nY*/, int /*nDelta*/, const OrlMouseState& /*cMouse*/) override {}
    // The grid's snapping, as the display system hands it over from the view's grid.
    void SetSnap(const CManipulator::SSnapSettings& sSnap) { m_sSnap = sSnap; }

private:
    CManipulator& m_cManipulator;
    OrlCameraDescription m_cRecord;
    CManipulator::SSnapSettings m_sSnap;
    bool m_bDragging = false;
};

class ManipulatorGlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_cRecord =
            dvtest::ManipulatorCamera(OrlVec3(2.0f, -3.0f, 2.0f), OrlVec3(0.0f, 0.0f, 1.0f), c_nSize, false);
        m_cManipulator.SetSizeScale(1.0f);
        m_pProjection = std::make_unique<CManipulatorProjection>(m_cManipulator, m_cRecord);
        m_pView = std::make_unique<dvtest::GlTestView>(m_pProjection.get(),
                                                       [this](const OrlCameraDescription& cRecord)
                                                       {
                                                           if (m_pPoint != nullptr)
                                                               m_pPoint->Draw3D(0, false, &cRecord, true);
                                                           m_cManipulator.Draw(&cRecord, true, false);
                                                           m_cManipulator.DrawAnalogOverlay(c_nSize, c_nSize);
                                                       });
        ASSERT_TRUE(m_pView->ShowAndWait(c_nSize, c_nSize)) << m_pView->Error();
        if (!OrlTextureText::IsInitialized())
        {
            std::string strReason;
            m_pView->makeCurrent();
            OrlTextureText::InitializeFromFile(SysApp().GetExePath() + "/../app_data/DejaVuSans.fnt",
                                               strReason);
            m_pView->doneCurrent();
        }
    }
    void TearDown() override
    {
        m_pView.reset();
        SysApp().Clear();
    }

    void Target(unsigned int uiMask)
    {
        m_cManipulator.SetPartMask(uiMask);
        m_cManipulator.UpdateManipulatorList(&m_cRecord, {&m_cObject});
    }
    // Window pixel (y down) of a world point.
    QPoint Pixel(const OrlVec3& vec) const
    {
        double adWindow[3];
        gluProject(vec.x, vec.y, vec.z, m_cRecord.m_adModelView, m_cRecord.m_adProjection,
                   m_cRecord.m_aiViewport, &adWindow[0], &adWindow[1], &adWindow[2]);
        return QPoint(static_cast<int>(adWindow[0] + 0.5), c_nSize - static_cast<int>(adWindow[1] + 0.5));
    }
    // The colour near a window pixel that is farthest from black.
    static QColor Brightest(const QImage& cImage, QPoint cAt)
    {
        QColor cBest(0, 0, 0);
        for (int y = cAt.y() - 2; y <= cAt.y() + 2; ++y)
        {
            for (int x = cAt.x() - 2; x <= cAt.x() + 2; ++x)
            {
                const QColor c = cImage.pixelColor(x, y);
                if (c.red() + c.green() + c.blue() > cBest.red() + cBest.green() + cBest.blue())
                    cBest = c;
            }
        }
        return cBest;
    }
    // The display system's hover test at a window pixel (y down), with no button held.
    void Hover(QPoint cAt) { m_cManipulator.CheckHandles(cAt.x(), c_nSize - cAt.y(), false); }
    QImage Grab() { return m_pView->Grab().convertToFormat(QImage::Format_RGB32); }

    OrlCameraDescription m_cRecord;
    CManipulator m_cManipulator;
    CMovable m_cObject;
    std::unique_ptr<CControlPoint> m_pOwnedPoint;
    CControlPoint* m_pPoint = nullptr;
    std::unique_ptr<CManipulatorProjection> m_pProjection;
    std::unique_ptr<dvtest::GlTestView> m_pView;
};

// The references were drawn at this camera and looked at: red, green and blue arrows from the origin
// with their plane markers; the rings' near halves around a grey disc; box-tipped axes.
TEST_F(ManipulatorGlTest, TheThreeFamiliesDrawTheirGizmos)
{
    Target(CManipulator::c_uiTranslationParts);
    const QImage cTranslate = Grab();
    EXPECT_TRUE(dvtest::GlReferenceImage("manipulator/translate", 8, 40).Matches(cTranslate));
    // The x arrow's tip is red.
    const QColor cTip = Brightest(cTranslate, Pixel(OrlVec3(m_cManipulator.GetSize() * 0.9f, 0.0f, 0.0f)));
    EXPECT_GT(cTip.red(), 200);
    EXPECT_LT(cTip.green(), 60);

    Target(CManipulator::c_uiRotationParts);
    EXPECT_TRUE(dvtest::GlReferenceImage("manipulator/rotate", 8, 40).Matches(Grab()));
    Target(CManipulator::c_uiScaleParts);
    EXPECT_TRUE(dvtest::GlReferenceImage("manipulator/scale", 8, 40).Matches(Grab()));
}

TEST_F(ManipulatorGlTest, HoveringThePlaneMarkerHighlightsBothItsAxes)
{
    m_cManipulator.m_bShowText = false;
    Target(CManipulator::c_uiTranslationParts);
    const float s = m_cManipulator.GetSize();
    const QPoint cMarker = Pixel(OrlVec3(s, s - 0.1f * s, 0.0f));
    Hover(cMarker);
    ASSERT_EQ(CManipulator::MODE_TRANSLATE_XY, m_cManipulator.GetHoverMode());
    const QImage cImage = Grab();
    EXPECT_TRUE(dvtest::GlReferenceImage("manipulator/translate_hover_xy", 8, 40).Matches(cImage));
    for (const OrlVec3& vecTip : {OrlVec3(0.9f * s, 0.0f, 0.0f), OrlVec3(0.0f, 0.9f * s, 0.0f)})
    {
        const QColor c = Brightest(cImage, Pixel(vecTip));
        EXPECT_GT(c.red(), 200);
        EXPECT_GT(c.green(), 200);
        EXPECT_LT(c.blue(), 80);
    }
    const QColor cZ = Brightest(cImage, Pixel(OrlVec3(0.0f, 0.0f, 0.9f * s)));
    EXPECT_GT(cZ.blue(), 200);
    EXPECT_LT(cZ.red(), 60);
}

TEST_F(ManipulatorGlTest, OnlyTheViewersHalfOfTheRingsIsDrawn)
{
    Target(CManipulator::c_uiRotationParts);
    const float s = m_cManipulator.GetSize();
    const QImage cImage = Grab();
    // The z ring towards the camera is drawn, the far side of it is not (the disc there is a dark grey).
    const QColor cNear = Brightest(cImage, Pixel(OrlVec3(0.7071f * s, -0.7071f * s, 0.0f)));
    const QColor cFar = Brightest(cImage, Pixel(OrlVec3(-0.7071f * s, 0.7071f * s, 0.0f)));
    EXPECT_GT(cNear.blue(), 180);
    EXPECT_LT(cFar.blue(), 120);
}

TEST_F(ManipulatorGlTest, TheInfoOverlayShowsTheHoveredModeUnlessTextIsOff)
{
    Target(CManipulator::c_uiScaleParts);
    const float s = m_cManipulator.GetSize();
    Hover(Pixel(OrlVec3(0.6f * s, 0.0f, 0.0f)));
    ASSERT_EQ(CManipulator::MODE_SCALE_X, m_cManipulator.GetHoverMode());
    // "global (using local for scale): scale [x]" in a white box 50 pixels above the pivot.
    const QImage cText = Grab();
    EXPECT_TRUE(dvtest::GlReferenceImage("manipulator/scale_hover_text", 8, 60).Matches(cText));
    const QPoint cPivot = Pixel(OrlVec3(0.0f, 0.0f, 0.0f));
    const QPoint cBox(cPivot.x(), cPivot.y() - 50);
    EXPECT_GT(Brightest(cText, cBox).red(), 100);
    m_cManipulator.m_bShowText = false;
    const QImage cNoText = Grab();
    EXPECT_LT(Brightest(cNoText, cBox).red() + Brightest(cNoText, cBox).green(), 40);
}

TEST_F(ManipulatorGlTest, ASelectedControlPointIsAYellowSprite)
{
    m_pOwnedPoint = std::make_unique<CControlPoint>(nullptr);
    m_pPoint = m_pOwnedPoint.get();
    m_pPoint->SetPositions(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(-0.5f, 0.0f, 0.5f), OrlVec3(-0.5f, 0.0f, 0.5f));
    m_pPoint->Select(true);
    const QImage cImage = Grab();
    EXPECT_TRUE(dvtest::GlReferenceImage("manipulator/control_point_selected", 8, 20).Matches(cImage));
    const QColor c = Brightest(cImage, Pixel(OrlVec3(-0.5f, 0.0f, 0.5f)));
    EXPECT_GT(c.red(), 200);
    EXPECT_GT(c.green(), 200);
    EXPECT_LT(c.blue(), 80);
    m_pPoint->Select(false);
    const QColor cGreen = Brightest(Grab(), Pixel(OrlVec3(-0.5f, 0.0f, 0.5f)));
    EXPECT_LT(cGreen.red(), 80);
    EXPECT_GT(cGreen.green(), 200);
    m_pPoint = nullptr;
}

TEST_F(ManipulatorGlTest, DraggingTheRedArrowMovesTheObjectAlongX)
{
    Target(CManipulator::c_uiTranslationParts);
    const float s = m_cManipulator.GetSize();
    const QPoint cFrom = Pixel(OrlVec3(0.6f * s, 0.0f, 0.0f));
    const QPoint cTo = Pixel(OrlVec3(0.6f * s + 0.5f, 0.0f, 0.0f));
    dvtest::DragInView(m_pView.get(), Qt::LeftButton, cFrom, cTo.x() - cFrom.x(), cTo.y() - cFrom.y());
    const OrlVec3 vecMoved = m_cObject.GetTranslation();
    EXPECT_NEAR(0.5f, vecMoved.x, 0.05f);
    EXPECT_NEAR(0.0f, vecMoved.y, 1e-5f);
    EXPECT_NEAR(0.0f, vecMoved.z, 1e-5f);
    ASSERT_EQ(1u, SysApp().UndoCalls().size());
    EXPECT_EQ("manipulation", SysApp().UndoCalls()[0].m_strLabel);
}
// With the grid's translation snap on, a moved object lands on the grid: the same drag of the red arrow
// ends at a whole number of increments.
TEST_F(ManipulatorGlTest, WithTheGridsSnapOnADraggedObjectLandsOnTheGrid)
{
    CManipulator::SSnapSettings sSnap;
    sSnap.m_bTransOn = true;
    sSnap.m_fTransUnits = 0.25f;
    m_pProjection->SetSnap(sSnap);
    Target(CManipulator::c_uiTranslationParts);
    const float s = m_cManipulator.GetSize();
    const QPoint cFrom = Pixel(OrlVec3(0.6f * s, 0.0f, 0.0f));
    const QPoint cTo = Pixel(OrlVec3(0.6f * s + 0.6f, 0.0f, 0.0f));
    dvtest::DragInView(m_pView.get(), Qt::LeftButton, cFrom, cTo.x() - cFrom.x(), cTo.y() - cFrom.y());
    const OrlVec3 vecMoved = m_cObject.GetTranslation();
    EXPECT_GT(vecMoved.x, 0.3f);
    EXPECT_FLOAT_EQ(vecMoved.x, 0.25f * std::round(vecMoved.x / 0.25f));
    EXPECT_EQ(0.0f, vecMoved.y);
    EXPECT_EQ(0.0f, vecMoved.z);
}

// A target that moves by time while the pointer is held away from the press.
class CAnalogTarget : public dvtest::CManipulatorTarget
{
public:
    bool AllowAnalogTranslation() override { return true; }
};

// While an analog drag runs, a white line joins the press to the pointer; it goes with the release.
TEST_F(ManipulatorGlTest, AnAnalogDragDrawsALineFromThePressToThePointerUntilTheRelease)
{
    CAnalogTarget cTarget;
    m_cManipulator.SetPartMask(CManipulator::c_uiTranslationParts);
    m_cManipulator.UpdateManipulatorList(&m_cRecord, {&cTarget});
    const float s = m_cManipulator.GetSize();
    const QPoint cFrom = Pixel(OrlVec3(0.6f * s, 0.0f, 0.0f));
    const QPoint cTo = cFrom + QPoint(0, 60);
    const QPoint cMiddle = (cFrom + cTo) / 2;
    const QColor cBefore = Brightest(Grab(), cMiddle);
    ASSERT_LT(cBefore.red() + cBefore.green() + cBefore.blue(), 600);

    QTest::mousePress(m_pView.get(), Qt::LeftButton, Qt::NoModifier, cFrom);
    for (int i = 1; i <= 6; ++i)
    {
        QMouseEvent cMove(QEvent::MouseMove, cFrom + (cTo - cFrom) * i / 6, Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(m_pView.get(), &cMove);
    }
    ASSERT_TRUE(m_cManipulator.IsAnalogManipulating());
    const QColor cLine = Brightest(Grab(), cMiddle);
    EXPECT_GT(cLine.red(), 240);
    EXPECT_GT(cLine.green(), 240);
    EXPECT_GT(cLine.blue(), 240);

    QTest::mouseRelease(m_pView.get(), Qt::LeftButton, Qt::NoModifier, cTo);
    EXPECT_FALSE(m_cManipulator.IsAnalogManipulating());
    const QColor cAfter = Brightest(Grab(), cMiddle);
    EXPECT_LT(cAfter.red() + cAfter.green() + cAfter.blue(), 600);
    m_cManipulator.UpdateManipulatorList(&m_cRecord, {});
}
} // namespace
