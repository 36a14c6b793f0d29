// The cutout canvas shown on its own, bound to a model without a material, driven by QTest's mouse and
// keys and by XTest's wheel and Alt: what one frame draws (the Part's colours checked per pixel, the rest
// against references), the view's navigation, and the editing of points, anchors, the mask and the band.

#include "ui/uvtools/COptimalMeshWidget.h"

#include "model/tree/CTreeModel.h"

#include "framework/Orl3dCamera.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/TestViewFormat.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
// The widget's size: a square image covers x 50 .. 250 and y 0 .. 200 at zoom 1.
constexpr int c_nWidth = 300;
constexpr int c_nHeight = 200;

int Channel(float f)
{
    return static_cast<int>(std::lround(f * 255.0f));
}

// The colour over the background of a pixel, blended with the colour's alpha.
QColor Over(float r, float g, float b, float a, float fBackground)
{
    return QColor(Channel(a * r + (1.0f - a) * fBackground), Channel(a * g + (1.0f - a) * fBackground),
                  Channel(a * b + (1.0f - a) * fBackground));
}

// The checkerboard's grey at a GL pixel.
float Checker(int x, int y)
{
    return ((x / 7) + (y / 7)) % 2 == 1 ? 0.4f : 0.35f;
}

class CutoutCanvasGl : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cFormat = dvtest::TestViewFormat();
        m_pCanvas = std::make_unique<COptimalMeshWidget>(nullptr, &m_cFormat);
        m_pCanvas->resize(c_nWidth, c_nHeight);
        // The display's pointer, where an earlier test left it, could lie where the canvas shows and send
        // it motions of its own in the middle of a test's drag: it goes to a corner the canvas does not
        // cover first.
        const QRect cScreen = QGuiApplication::primaryScreen()->geometry();
        QCursor::setPos(cScreen.bottomRight());
        m_pCanvas->move(cScreen.topLeft());
        m_pCanvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pCanvas.get()));
        ASSERT_TRUE(dvtest::WaitUntil([this]() { return !m_pCanvas->underMouse(); }));
        m_pCanvas->SetModel(&m_cModel);
        // The rasters as the editor makes them.
        m_pCanvas->SetColor(std::vector<std::uint32_t>(CutoutCanvas::c_nLayerTexels, 0xFFFFFFFFu));
        m_pCanvas->SetMask(std::vector<bool>(CutoutCanvas::c_nLayerTexels, true));
        m_pCanvas->SetMode(COptimalMeshWidget::eAddPoints);
        Frame();
    }
    void TearDown() override
    {
        m_pCanvas.reset();
        dvtest::SysApp().Clear();
    }

    COptimalMeshWidget& Canvas() { return *m_pCanvas; }

    // One frame as it is shown (the paint also computes the band and the view the input reads).
    QImage Frame() { return dvtest::GrabWindow(*m_pCanvas); }

    // The Qt position of a canvas point in the current view.
    QPoint At(const OrlVec3& vecCanvas) const
    {
        const OrlVec3 p = m_pCanvas->GetView().m_cTextureToScreen * vecCanvas;
        return QPoint(static_cast<int>(std::lround(p.x)), c_nHeight - static_cast<int>(std::lround(p.y)));
    }

    // The pixel of a grab at GL position (x, y), counted from the bottom-left.
    static testing::AssertionResult Near(const QImage& cImage, int x, int y, const QColor& cExpected)
    {
        return dvtest::PixelNear(cImage, x, cImage.height() - 1 - y, cExpected, 2);
    }

    // The mouse through the canvas's window, which delivers at once (the widget forms of QTest move the
    // pointer through the X server, whose motion arrives some time later).
    QWindow* Window() const { return m_pCanvas->windowHandle(); }
    void Move(const QPoint& cAt) const { QTest::mouseMove(Window(), cAt); }
    void Click(const QPoint& cAt, Qt::MouseButton eButton = Qt::LeftButton) const
    {
        QTest::mouseClick(Window(), eButton, Qt::NoModifier, cAt);
    }
    // A drag with the left button from one Qt position to another in steps, as a hand moves, the pointer
    // brought to its start first.
    void Drag(const QPoint& cFrom, const QPoint& cTo, bool bRelease = true) const
    {
        // Qt drops a move to where its pointer already is (an earlier test may have left it there), and
        // the canvas picks what it hovers: the pointer comes from beside the start.
        Move(cFrom + QPoint(1, 1));
        Move(cFrom);
        QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, cFrom);
        for (int i = 1; i <= 10; ++i)
            Move(cFrom + (cTo - cFrom) * i / 10);
        if (bRelease)
            QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, cTo);
    }

    // The application's navigation inversions, as the canvas reads them.
    struct SReverse
    {
        SReverse() { Orl3dCamera::GetReverseStates(m_bTranslate, m_bRotate, m_bZoom); }
        bool m_bTranslate = false;
        bool m_bRotate = false;
        bool m_bZoom = false;
    };

    // The display's pointer at a point of the screen, once the program has taken its motion there. Qt
    // drops a motion to where it last knew the pointer, and a drag of an earlier test through the
    // canvas's window may have left that at this very point: the window is told of the pixel beside it
    // first.
    bool PointerTo(const QPoint& cGlobal)
    {
        Move(m_pCanvas->mapFromGlobal(cGlobal) + QPoint(1, 1));
        return m_cPointer.MoveToAndWait(cGlobal.x(), cGlobal.y());
    }

    // The display's pointer, for the wheel and the middle button.
    dvtest::XTestPointer m_cPointer{dvtest::TestDisplay()};
    QSurfaceFormat m_cFormat;
    CTreeModel m_cModel;
    std::unique_ptr<COptimalMeshWidget> m_pCanvas;
};
} // namespace

TEST_F(CutoutCanvasGl, TheFirstFrameShowsThePivotAndTheDefaultOutlineOverTheCheckerboard)
{
    const QImage cImage = Frame();
    // Outside the markers: the checkerboard, its bottom-left cell in the clear colour.
    EXPECT_TRUE(Near(cImage, 3, 3, QColor(89, 89, 89)));
    EXPECT_TRUE(Near(cImage, 10, 3, QColor(102, 102, 102)));
    // The outline's corner (0.1, 0.1) at (70, 20) in red, the pivot (0.5, 0.25) at (150, 50) in white,
    // both three quarters over the background.
    EXPECT_TRUE(Near(cImage, 70, 20, Over(1.0f, 0.0f, 0.0f, 0.75f, Checker(70, 20))));
    EXPECT_TRUE(Near(cImage, 230, 180, Over(1.0f, 0.0f, 0.0f, 0.75f, Checker(230, 180))));
    // (An outline point lies on the pivot too: the white shows in the ring outside its red disc.)
    EXPECT_TRUE(Near(cImage, 158, 50, Over(1.0f, 1.0f, 1.0f, 0.75f, Checker(158, 50))));
    // The rotation line runs up from the pivot in orange.
    EXPECT_TRUE(Near(cImage, 150, 120, QColor(255, 128, 0)));
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/cutout_canvas_default", 2, 40).Matches(cImage));
    // Repainting what did not change uploads neither texture again.
    const int nMask = Canvas().GetMaskUploads();
    const int nColor = Canvas().GetColorUploads();
    Frame();
    Frame();
    EXPECT_EQ(nMask, Canvas().GetMaskUploads());
    EXPECT_EQ(nColor, Canvas().GetColorUploads());
}

TEST_F(CutoutCanvasGl, AClickAddsAPointWhereItIsAndADragMovesItHeldToTheImage)
{
    QSignalSpy cPivot(&Canvas(), SIGNAL(PivotMoved()));
    const std::size_t uiBefore = Canvas().Points().size();
    // Qt (110, 140) is GL (110, 60): canvas (0.3, 0.3).
    Move(QPoint(110, 140));
    Click(QPoint(110, 140));
    ASSERT_EQ(uiBefore + 1, Canvas().Points().size());
    EXPECT_NEAR(0.3f, Canvas().Points().back().x, 1e-5f);
    EXPECT_NEAR(0.3f, Canvas().Points().back().y, 1e-5f);
    EXPECT_GE(cPivot.count(), 1);
    EXPECT_FALSE(Canvas().IsDragging());

    // Grabbed again and dragged past the image's right edge: held at x 1.
    Frame();
    Drag(QPoint(110, 140), QPoint(290, 100));
    EXPECT_EQ(uiBefore + 1, Canvas().Points().size()) << "the grab adds nothing";
    EXPECT_FLOAT_EQ(1.0f, Canvas().Points().back().x);
    EXPECT_NEAR(0.5f, Canvas().Points().back().y, 1e-5f);
    // A press outside the image adds nothing; the pivot is dragged like any point.
    Move(QPoint(20, 100));
    Click(QPoint(20, 100));
    EXPECT_EQ(uiBefore + 1, Canvas().Points().size());
    Frame();
    Drag(At(Canvas().Points().front()), QPoint(150, 100));
    EXPECT_NEAR(0.5f, Canvas().Points().front().x, 1e-5f);
    EXPECT_NEAR(0.5f, Canvas().Points().front().y, 1e-5f);
}

TEST_F(CutoutCanvasGl, MaskStrokesShowOrangeTexelsAndEraseGivesTheMaskBack)
{
    Canvas().SetPaintBrush(8.0f, 0.0f, true);
    Canvas().SetMode(COptimalMeshWidget::eMarkMask);
    const std::vector<bool> vBefore = Canvas().GetMask();
    Drag(QPoint(100, 120), QPoint(200, 120));
    EXPECT_NE(vBefore, Canvas().GetMask());
    Move(QPoint(280, 190));
    const QImage cImage = Frame();
    // Half orange over the background in the middle of the stroke; untouched beside it.
    EXPECT_TRUE(Near(cImage, 120, 80, Over(1.0f, 0.5f, 0.0f, 0.5f, Checker(120, 80))));
    EXPECT_TRUE(
        Near(cImage, 120, 100,
             QColor(Channel(Checker(120, 100)), Channel(Checker(120, 100)), Channel(Checker(120, 100)))));
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/cutout_canvas_mask_stroke", 2, 40).Matches(cImage));

    Canvas().SetMode(COptimalMeshWidget::eEraseMask);
    Drag(QPoint(100, 120), QPoint(200, 120));
    EXPECT_EQ(vBefore, Canvas().GetMask());
}

TEST_F(CutoutCanvasGl, ARubberBandDrawsYellowAndSelectsThePointsStrictlyInside)
{
    Canvas().SetMode(COptimalMeshWidget::eSelectMove);
    Frame();
    // From GL (60, 10) to (140, 100): canvas (0.05, 0.05) to (0.45, 0.5), around the corner (0.1, 0.1).
    Drag(QPoint(60, 190), QPoint(140, 100), false);
    const QImage cDragging = Frame();
    // The top edge at y 100 lies on the boundary of two pixel rows: the smoothed line covers each in part.
    auto fnYellow = [&cDragging](int x, int y)
    {
        const QColor c = cDragging.pixelColor(x, cDragging.height() - 1 - y);
        return c.red() > 180 && c.green() > 180 && c.blue() < 80;
    };
    EXPECT_TRUE(fnYellow(100, 100) && fnYellow(100, 99));
    EXPECT_TRUE(fnYellow(60, 50) || fnYellow(59, 50)) << "the left edge";
    EXPECT_FALSE(fnYellow(100, 50)) << "inside";
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 100));
    const std::vector<bool>& vSelected = Canvas().PointSelection();
    ASSERT_EQ(Canvas().Points().size(), vSelected.size());
    for (std::size_t i = 0; i < vSelected.size(); ++i)
    {
        const OrlVec3& p = Canvas().Points()[i];
        EXPECT_EQ(p.x > 0.05f && p.x < 0.45f && p.y > 0.05f && p.y < 0.5f, vSelected[i]) << i;
    }
    // The selected corner moves with a grab of it; the others stay.
    const std::vector<OrlVec3> vBefore = Canvas().Points();
    Frame();
    Drag(At(vBefore[2]), At(vBefore[2]) + QPoint(20, -20));
    EXPECT_NEAR(vBefore[2].x + 0.1f, Canvas().Points()[2].x, 1e-4f);
    EXPECT_NEAR(vBefore[2].y + 0.1f, Canvas().Points()[2].y, 1e-4f);
    EXPECT_EQ(vBefore[3].x, Canvas().Points()[3].x);
}

TEST_F(CutoutCanvasGl, AnchorsAreAddedWithHandlesAndTheirMenuSetsIdAndSide)
{
    Canvas().SetMode(COptimalMeshWidget::eAddAnchors);
    Frame();
    QSignalSpy cPivot(&Canvas(), SIGNAL(PivotMoved()));
    // Canvas (0.5, 0.75) straight above the pivot: its handle 0.05 further up.
    Move(QPoint(150, 50));
    Click(QPoint(150, 50));
    ASSERT_EQ(2u, Canvas().Anchors().size());
    EXPECT_NEAR(0.8f, Canvas().Anchors()[1].y, 1e-5f);
    EXPECT_EQ(std::vector<int>{1}, Canvas().AnchorIds());
    EXPECT_GE(cPivot.count(), 1);
    Frame();
    // A press on the anchor grabs it: it moves with its handle.
    Drag(QPoint(150, 50), QPoint(170, 70));
    ASSERT_EQ(2u, Canvas().Anchors().size());
    EXPECT_NEAR(0.6f, Canvas().Anchors()[0].x, 1e-5f);
    EXPECT_NEAR(0.6f, Canvas().Anchors()[1].x, 1e-5f);
    EXPECT_NEAR(0.7f, Canvas().Anchors()[1].y, 1e-5f);
    // Near a point no anchor is added.
    Move(At(OrlVec3(0.9f, 0.9f, 0.0f)) + QPoint(2, 0));
    Click(At(OrlVec3(0.9f, 0.9f, 0.0f)) + QPoint(2, 0));
    EXPECT_EQ(2u, Canvas().Anchors().size());

    Frame();
    Move(QPoint(170, 70));
    ASSERT_EQ(0, Canvas().GetActiveAnchor());
    {
        dvtest::PopupMenuChooser cChooser(std::vector<QString>{"ID", "4"});
        Click(QPoint(170, 70), Qt::RightButton);
        EXPECT_TRUE(cChooser.Chosen());
    }
    EXPECT_EQ(std::vector<int>{4}, Canvas().AnchorIds());
    Move(QPoint(170, 70));
    {
        dvtest::PopupMenuChooser cChooser(std::vector<QString>{"Side", "Right"});
        Click(QPoint(170, 70), Qt::RightButton);
        EXPECT_TRUE(cChooser.Chosen());
    }
    EXPECT_EQ(COptimalMeshWidget::eSideRight, Canvas().AnchorSides().front());
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/cutout_canvas_anchor", 2, 40).Matches(Frame()));

    // Removed with the brush as it passes: the pair, its ID and its side.
    Canvas().SetPaintBrush(10.0f, 0.0f, true);
    Canvas().SetMode(COptimalMeshWidget::eRemoveAnchors);
    Frame();
    Drag(QPoint(120, 70), QPoint(220, 70));
    EXPECT_TRUE(Canvas().Anchors().empty());
    EXPECT_TRUE(Canvas().AnchorIds().empty());
    EXPECT_TRUE(Canvas().AnchorSides().empty());
}

TEST_F(CutoutCanvasGl, ResettingTheAnchorsKeepsThePointsAndResettingThePointsLeavesThePivotAlone)
{
    // The outline's points after the pivot, which stays entry 0.
    const std::vector<OrlVec3> vPoints{OrlVec3(0.2f, 0.6f, 0.0f), OrlVec3(0.8f, 0.6f, 0.0f)};
    const std::vector<OrlVec3> vAnchors{OrlVec3(0.5f, 0.75f, 0.0f), OrlVec3(0.5f, 0.8f, 0.0f)};
    const struct
    {
        const char* m_pszWhat;
        void (COptimalMeshWidget::*m_fnReset)();
        COptimalMeshWidget::EMode m_eMode;
        std::size_t m_uiPoints;
    } asCases[] = {{"anchors", &COptimalMeshWidget::ResetAnchors, COptimalMeshWidget::eAddAnchors, 3},
                   {"points", &COptimalMeshWidget::ResetPoints, COptimalMeshWidget::eAddPoints, 1}};
    for (const auto& sCase : asCases)
    {
        Canvas().SetPoints(vPoints);
        Canvas().SetAnchors(vAnchors, {1}, {COptimalMeshWidget::eSideRight});
        Canvas().SetMode(COptimalMeshWidget::eSelectMove);
        Frame();
        // A point held in the middle of a drag when the reset comes.
        Drag(At(vPoints[0]), At(vPoints[0]) + QPoint(5, 5), false);
        ASSERT_TRUE(Canvas().IsDragging()) << sCase.m_pszWhat;
        QSignalSpy cPivot(&Canvas(), SIGNAL(PivotMoved()));
        (Canvas().*sCase.m_fnReset)();
        EXPECT_EQ(1, cPivot.count()) << sCase.m_pszWhat;
        EXPECT_FALSE(Canvas().IsDragging()) << sCase.m_pszWhat;
        EXPECT_EQ(-1, Canvas().GetActivePoint()) << sCase.m_pszWhat;
        EXPECT_EQ(-1, Canvas().GetActiveAnchor()) << sCase.m_pszWhat;
        EXPECT_EQ(sCase.m_eMode, Canvas().GetMode()) << sCase.m_pszWhat;
        EXPECT_TRUE(Canvas().Anchors().empty()) << sCase.m_pszWhat;
        EXPECT_TRUE(Canvas().AnchorIds().empty()) << sCase.m_pszWhat;
        EXPECT_TRUE(Canvas().AnchorSides().empty()) << sCase.m_pszWhat;
        ASSERT_EQ(sCase.m_uiPoints, Canvas().Points().size()) << sCase.m_pszWhat;
        // The pivot stays where it is either way.
        EXPECT_FLOAT_EQ(0.5f, Canvas().Points()[0].x) << sCase.m_pszWhat;
        EXPECT_FLOAT_EQ(0.25f, Canvas().Points()[0].y) << sCase.m_pszWhat;
        QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, At(vPoints[0]) + QPoint(5, 5));
    }
}

TEST_F(CutoutCanvasGl, TheCopyMenuTakesTheHighLevelsPivotAndBandOfTheMeshAsItIsThen)
{
    const int nMesh = static_cast<int>(m_cModel.GetAssets()->MakeNewMesh("leaf", -1));
    CAssets::SMesh& sMesh = m_cModel.GetAssets()->Meshes()[static_cast<std::size_t>(nMesh)];
    m_cModel.GetAssets()->ComputeMapping();
    sMesh.m_vLods[0].m_vecPivot = OrlVec2(0.25f, 0.125f);
    Canvas().m_nHighMeshId = sMesh.m_nId;
    // The level is replaced after the canvas was given the mesh, as a reload or an undo would.
    SMeshInfo::SLod sReplaced = sMesh.m_vLods[0];
    sReplaced.m_vecPivot = OrlVec2(0.75f, 0.625f);
    sReplaced.m_sStraighten.m_afValues[6] = 0.25f;
    sMesh.m_vLods = {sReplaced, sReplaced, sReplaced};
    QSignalSpy cPivot(&Canvas(), SIGNAL(PivotMoved()));
    Move(QPoint(20, 20));
    {
        dvtest::PopupMenuChooser cChooser("Copy pivot from High");
        Click(QPoint(20, 20), Qt::RightButton);
        EXPECT_TRUE(cChooser.Chosen());
    }
    EXPECT_FLOAT_EQ(0.75f, Canvas().Points().front().x);
    EXPECT_FLOAT_EQ(0.625f, Canvas().Points().front().y);
    EXPECT_EQ(1, cPivot.count());
    {
        dvtest::PopupMenuChooser cChooser("Copy straighten from High");
        Click(QPoint(20, 20), Qt::RightButton);
        EXPECT_TRUE(cChooser.Chosen());
    }
    EXPECT_FLOAT_EQ(0.25f, Canvas().m_aStraighten[3].x);
    // Without a High mesh the entries change nothing.
    Canvas().m_nHighMeshId = -1;
    {
        dvtest::PopupMenuChooser cChooser("Copy pivot from High");
        Click(QPoint(20, 20), Qt::RightButton);
        EXPECT_TRUE(cChooser.Chosen());
    }
    EXPECT_FLOAT_EQ(0.75f, Canvas().Points().front().x);
    EXPECT_EQ(2, cPivot.count());
}

TEST_F(CutoutCanvasGl, TheBandIsDrawnInTealAndItsStartAndEndDragTheBand)
{
    Canvas().SetMode(COptimalMeshWidget::eStraighten);
    QImage cImage = Frame();
    // The band covers the whole image: 0.4 of cyan over the background, its centre line in full cyan.
    EXPECT_TRUE(Near(cImage, 100, 100, Over(0.0f, 1.0f, 1.0f, 0.4f, Checker(100, 100))));
    EXPECT_TRUE(Near(cImage, 150, 100, QColor(0, 255, 255)));
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/cutout_band_default", 2, 40).Matches(cImage));

    QSignalSpy cCenter(&Canvas(), SIGNAL(CenterMoved()));
    // Point 0 at the bottom centre, GL (150, 0), grabbed a pixel above: a plain drag 20 pixels up moves
    // the whole band by 0.105 - 0.
    Drag(QPoint(150, 199), QPoint(150, 179));
    EXPECT_GE(cCenter.count(), 1);
    EXPECT_NEAR(0.105f, Canvas().m_aStraighten[0].y, 1e-4f);
    EXPECT_NEAR(0.355f, Canvas().m_aStraighten[1].y, 1e-4f);
    EXPECT_NEAR(1.105f, Canvas().m_aStraighten[3].y, 1e-4f);
    EXPECT_NEAR(0.105f, Canvas().m_aStraighten[4].y, 1e-4f);

    // With Alt held (as the application reports it; the program's own window, where the key is pressed
    // on the display, is the new user's test), only point 0 and the width handle move.
    Frame();
    dvtest::SysApp().SetModifiers(false, false, true);
    Drag(QPoint(150, 179), QPoint(150, 189));
    dvtest::SysApp().SetModifiers(false, false, false);
    EXPECT_NEAR(0.055f, Canvas().m_aStraighten[0].y, 1e-4f);
    EXPECT_NEAR(0.355f, Canvas().m_aStraighten[1].y, 1e-4f) << "point 1 stayed";
    EXPECT_NEAR(1.105f, Canvas().m_aStraighten[3].y, 1e-4f) << "point 3 stayed";
    EXPECT_NEAR(0.055f, Canvas().m_aStraighten[4].y, 1e-4f);
}

TEST_F(CutoutCanvasGl, DraggingBandPointThreeTurnsAndScalesTheBandAboutItsStart)
{
    Canvas().SetMode(COptimalMeshWidget::eStraighten);
    // Shorten the band first so that its end is inside the widget: point 3 with Alt, alone, to (0.5, 0.5).
    Canvas().m_aStraighten[3] = OrlVec3(0.5f, 0.5f, 0.0f);
    Canvas().m_aStraighten[1] = OrlVec3(0.5f, 0.125f, 0.0f);
    Canvas().m_aStraighten[2] = OrlVec3(0.5f, 0.375f, 0.0f);
    Frame();
    // End from GL (150, 100) to (200, 0): a quarter turn right, the same length on screen.
    Drag(QPoint(150, 100), QPoint(250, 200));
    const OrlVec3* aP = Canvas().m_aStraighten;
    EXPECT_NEAR(0.5f, aP[0].x, 1e-4f);
    EXPECT_NEAR(0.0f, aP[0].y, 1e-4f);
    EXPECT_NEAR(1.0f, aP[3].x, 1e-4f);
    EXPECT_NEAR(0.0f, aP[3].y, 1e-4f);
    EXPECT_NEAR(0.625f, aP[1].x, 1e-4f);
    EXPECT_NEAR(0.0f, aP[1].y, 1e-4f);
    EXPECT_NEAR(0.5f, aP[4].x, 1e-3f) << "the width handle turned along";
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/cutout_band_turned", 2, 40).Matches(Frame()));
}

TEST_F(CutoutCanvasGl, TheWheelZoomsAboutTheCentreDownToOneHalfAndKeysResetAndFrame)
{
    ASSERT_TRUE(m_cPointer.IsOpen());
    dvtest::XTestPointer& cPointer = m_cPointer;
    const QPoint cCentre = Canvas().mapToGlobal(QPoint(150, 100));
    ASSERT_TRUE(PointerTo(cCentre));
    // Five notches toward the user (-120 each) add 0.12 each.
    for (int i = 0; i < 5; ++i)
    {
        cPointer.Press(5);
        cPointer.Release(5);
    }
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            Frame();
            return std::fabs(Canvas().GetView().m_fZoom - 1.6f) < 1e-4f;
        },
        10000))
        << Canvas().GetView().m_fZoom;
    // The canvas point at the centre stayed: (0.5, 0.5).
    const OrlVec3 c = Canvas().GetView().m_cScreenToTexture * OrlVec3(150.0f, 100.0f, 0.0f);
    EXPECT_NEAR(0.5f, c.x, 1e-4f);
    EXPECT_NEAR(0.5f, c.y, 1e-4f);
    // Far out: it stops at one half.
    for (int i = 0; i < 30; ++i)
    {
        cPointer.Press(4);
        cPointer.Release(4);
    }
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            Frame();
            return Canvas().GetView().m_fZoom == 0.5f;
        },
        10000))
        << Canvas().GetView().m_fZoom;

    // A double click with the right button does nothing; with the left it resets. (In a mode without a
    // right-button menu and with a brush that paints nothing.)
    Canvas().SetMode(COptimalMeshWidget::eMarkMask);
    QTest::mouseDClick(Window(), Qt::RightButton, Qt::NoModifier, QPoint(150, 100));
    Frame();
    EXPECT_EQ(0.5f, Canvas().GetView().m_fZoom);
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 100));
    Frame();
    EXPECT_EQ(1.0f, Canvas().GetView().m_fZoom);

    // Z frames the selection: nothing selected resets; a rubber band around two corners frames them.
    Canvas().SetMode(COptimalMeshWidget::eSelectMove);
    Frame();
    Drag(QPoint(60, 190), QPoint(240, 170));
    QTest::keyClick(&Canvas(), Qt::Key_Z);
    Frame();
    const OrlVec3 p = Canvas().GetView().m_cTextureToScreen * OrlVec3(0.1f, 0.1f, 0.0f);
    const OrlVec3 q = Canvas().GetView().m_cTextureToScreen * OrlVec3(0.9f, 0.1f, 0.0f);
    EXPECT_NEAR(270.0f, q.x - p.x, 0.1f) << "90 % of the width";
    QTest::keyClick(&Canvas(), Qt::Key_A);
    Frame();
    EXPECT_EQ(1.0f, Canvas().GetView().m_fZoom);
}

TEST_F(CutoutCanvasGl, TheMiddleButtonPansUntilTheImageEdgeReachesTheCentre)
{
    ASSERT_TRUE(m_cPointer.IsOpen());
    dvtest::XTestPointer& cPointer = m_cPointer;
    const SReverse sReverse;
    const QPoint cStart = Canvas().mapToGlobal(QPoint(100, 100));
    ASSERT_TRUE(PointerTo(cStart));
    ASSERT_TRUE(cPointer.PressAndWait(2));
    for (int x = 120; x <= 300; x += 20)
        ASSERT_TRUE(cPointer.MoveToAndWait(cStart.x() + x - 100, cStart.y()));
    ASSERT_TRUE(cPointer.ReleaseAndWait(2));
    Frame();
    // The image's left (or, reversed, right) edge at the centre, no further.
    const float fEdge = sReverse.m_bTranslate ? 1.0f : 0.0f;
    EXPECT_NEAR(150.0f, (Canvas().GetView().m_cTextureToScreen * OrlVec3(fEdge, 0.0f, 0.0f)).x, 0.01f);
}

TEST_F(CutoutCanvasGl, ColourAndLayerStrokesCommitOnReleaseWhereTheOpacityAllows)
{
    // Opaque in the left half of the texture only, without a margin.
    std::vector<bool> vOpacity(16 * 16, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            vOpacity[static_cast<std::size_t>(y * 16 + x)] = true;
    Canvas().SetOpacityMask(vOpacity, 16, 16, 0.0f);
    Canvas().SetPaintBrush(6.0f, 0.5f, true);
    Canvas().SetPaintColor(0xFF0000FFu);
    Canvas().SetMode(COptimalMeshWidget::ePaintColors);
    Frame();
    // Across the middle: the stroke is a weight map until the release commits it.
    Drag(QPoint(70, 100), QPoint(230, 100), false);
    EXPECT_FALSE(Canvas().Stroke().empty());
    EXPECT_EQ(0xFFFFFFFFu, Canvas().GetColor()[128 * 256 + 40]);
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, QPoint(230, 100));
    EXPECT_TRUE(Canvas().Stroke().empty());
    EXPECT_EQ(0xFF0000FFu, Canvas().GetColor()[128 * 256 + 40]) << "red on the opaque half";
    EXPECT_EQ(0xFFFFFFFFu, Canvas().GetColor()[128 * 256 + 200]) << "untouched on the clear half";

    // A layer past the end: the missing ones are made, all zero, before the stroke commits.
    Canvas().SetMode(COptimalMeshWidget::ePaintLayers);
    Canvas().SetLayerIndex(2);
    Canvas().SetPaintColor(0xFF7F7FFFu);
    Frame();
    Drag(QPoint(70, 100), QPoint(120, 100));
    ASSERT_EQ(3u, Canvas().GetLayers().size());
    EXPECT_EQ(std::vector<std::uint8_t>(CutoutCanvas::c_nLayerTexels, 0), Canvas().GetLayers()[0]);
    EXPECT_EQ(255, Canvas().GetLayers()[2][128 * 256 + 40]);
    // The paint colour's fill clears a layer; white fills it.
    Canvas().ResetColor(COptimalMeshWidget::eFillPaintColor);
    EXPECT_EQ(std::vector<std::uint8_t>(CutoutCanvas::c_nLayerTexels, 0), Canvas().GetLayers()[2]);
    Canvas().ResetColor(COptimalMeshWidget::eFillWhite);
    EXPECT_EQ(std::vector<std::uint8_t>(CutoutCanvas::c_nLayerTexels, 255), Canvas().GetLayers()[2]);
    Canvas().SetLayerIndex(7);
    Canvas().ResetColor(COptimalMeshWidget::eFillWhite);
    EXPECT_EQ(3u, Canvas().GetLayers().size()) << "a layer that does not exist is not filled";
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/cutout_canvas_layer", 2, 40).Matches(Frame()));

    // Rasters of another size are refused and nothing is lost.
    const std::vector<bool> vMask = Canvas().GetMask();
    EXPECT_FALSE(Canvas().SetMask(std::vector<bool>(128 * 128, false)));
    EXPECT_FALSE(Canvas().SetColor(std::vector<std::uint32_t>(1000, 0u)));
    EXPECT_FALSE(Canvas().SetLayers({std::vector<std::uint8_t>(10, 0)}));
    EXPECT_EQ(vMask, Canvas().GetMask());
    EXPECT_EQ(static_cast<std::size_t>(CutoutCanvas::c_nLayerTexels), Canvas().GetColor().size());
    EXPECT_EQ(3u, Canvas().GetLayers().size());
    EXPECT_TRUE(dvtest::SysApp().Contains("is not a square of the colour image's side"));
    EXPECT_TRUE(dvtest::SysApp().Contains("is not square; the colours are kept"));
    EXPECT_TRUE(dvtest::SysApp().Contains("the layers are kept as they were"));
}

TEST_F(CutoutCanvasGl, BrokenMeshesAndAMaterialWithoutAnImageDrawWhatIsValid)
{
    // A material without an image, with a cutout mesh whose last triangle names a vertex
    // past its list; the mesh being edited has one too.
    CAssets& cAssets = *m_cModel.GetAssets();
    const unsigned int uiMaterial = cAssets.MakeNewMaterial("bare", -1);
    const unsigned int uiMesh = cAssets.MakeNewMesh("other", -1);
    cAssets.ComputeMapping();
    CAssets::SMaterial& sMaterial = cAssets.Materials()[uiMaterial];
    CAssets::SMesh& sOther = cAssets.Meshes()[uiMesh];
    SMeshInfo::SLod& sLod = sOther.m_vLods[0];
    sLod.m_vVertices.resize(3);
    sLod.m_vVertices[0].m_vecTexCoords = OrlVec2(0.55f, 0.55f);
    sLod.m_vVertices[1].m_vecTexCoords = OrlVec2(0.95f, 0.55f);
    sLod.m_vVertices[2].m_vecTexCoords = OrlVec2(0.95f, 0.95f);
    sLod.m_vTriangles = {0, 1, 2, 0, 2, 7};
    sMaterial.m_nCutoutMeshId = sOther.m_nId;
    sMaterial.m_vSupplementalCutoutMeshIds = {12345};
    Canvas().SetMaterial(&sMaterial, true, true, false, 9999);
    Canvas().SetMesh({OrlVec3(0.1f, 0.2f, 0.0f), OrlVec3(0.4f, 0.2f, 0.0f), OrlVec3(0.1f, 0.5f, 0.0f)},
                     {0, 1, 2, 0, 1, 5, -3, 0, 1});
    Canvas().m_nUVWarnings = CutoutCanvas::UV_WARNINGS_ALWAYS;
    std::vector<int> vFlagged;
    EXPECT_TRUE(Canvas().HasBadUVInterpolation(&vFlagged));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), vFlagged) << "only the valid triangle";
    const QImage cImage = Frame();
    // The other mesh in translucent orange inside its valid triangle; the edited one flagged in yellow.
    const OrlVec3 p = Canvas().GetView().m_cTextureToScreen * OrlVec3(0.85f, 0.65f, 0.0f);
    const QColor cOther = cImage.pixelColor(static_cast<int>(p.x), c_nHeight - 1 - static_cast<int>(p.y));
    // (The bare material shows its maps' constant white.)
    EXPECT_GT(cOther.red(), cOther.green() + 30) << cOther.name().toStdString();
    EXPECT_GT(cOther.green(), cOther.blue() + 10) << cOther.name().toStdString();
    const OrlVec3 q = Canvas().GetView().m_cTextureToScreen * OrlVec3(0.18f, 0.28f, 0.0f);
    const QColor cFlagged = cImage.pixelColor(static_cast<int>(q.x), c_nHeight - 1 - static_cast<int>(q.y));
    EXPECT_GT(cFlagged.red(), cFlagged.blue() + 20) << cFlagged.name().toStdString();
    EXPECT_GT(cFlagged.green(), cFlagged.blue() + 15);
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/cutout_canvas_broken_meshes", 2, 40).Matches(cImage));
    // Off: nothing flagged, and the list emptied.
    Canvas().m_nUVWarnings = CutoutCanvas::UV_WARNINGS_OFF;
    EXPECT_FALSE(Canvas().HasBadUVInterpolation(&vFlagged));
    EXPECT_TRUE(vFlagged.empty());
}

TEST_F(CutoutCanvasGl, TheRemoveBrushTakesEachPointItPassesButNeverThePivot)
{
    // Steps of 18 pixels: a brush of 12 reaches every point it passes.
    Canvas().SetPaintBrush(12.0f, 0.0f, true);
    Canvas().SetMode(COptimalMeshWidget::eRemovePoints);
    Frame();
    // Along the bottom row of the outline, (0.1, 0.1) and (0.9, 0.1), and over the pivot.
    Drag(At(OrlVec3(0.05f, 0.1f, 0.0f)), At(OrlVec3(0.95f, 0.1f, 0.0f)));
    ASSERT_EQ(4u, Canvas().Points().size());
    for (const OrlVec3& p : Canvas().Points())
        EXPECT_GT(p.y, 0.2f);
    Drag(At(OrlVec3(0.5f, 0.15f, 0.0f)), At(OrlVec3(0.5f, 0.35f, 0.0f)));
    // The pivot is picked first, so neither it nor the outline point lying on it goes.
    ASSERT_EQ(4u, Canvas().Points().size());
    EXPECT_FLOAT_EQ(0.25f, Canvas().Points().front().y);
    EXPECT_FLOAT_EQ(0.25f, Canvas().Points()[1].y);
    // A click without a move removes nothing.
    Move(At(OrlVec3(0.9f, 0.9f, 0.0f)));
    Click(At(OrlVec3(0.9f, 0.9f, 0.0f)));
    EXPECT_EQ(4u, Canvas().Points().size());
}

TEST_F(CutoutCanvasGl, OnlySwitchingIntoOrOutOfTheBandResetsThePanAndZoom)
{
    Canvas().SetMode(COptimalMeshWidget::eSelectMove);
    QTest::keyClick(&Canvas(), Qt::Key_A);
    // Frame the two top corners, then switch tools.
    Drag(QPoint(60, 30), QPoint(240, 10));
    QTest::keyClick(&Canvas(), Qt::Key_Z);
    Frame();
    const float fZoom = Canvas().GetView().m_fZoom;
    ASSERT_GT(fZoom, 1.2f);
    Canvas().SetMode(COptimalMeshWidget::eMarkMask);
    Frame();
    EXPECT_EQ(fZoom, Canvas().GetView().m_fZoom);
    Canvas().SetMode(COptimalMeshWidget::eStraighten);
    Frame();
    EXPECT_EQ(1.0f, Canvas().GetView().m_fZoom);
    Canvas().SetMode(COptimalMeshWidget::eAddPoints);
    Frame();
    EXPECT_EQ(1.0f, Canvas().GetView().m_fZoom);
    // Z with nothing selected resets.
    Canvas().SetMode(COptimalMeshWidget::eSelectMove);
    Drag(QPoint(5, 5), QPoint(20, 20));
    QTest::keyClick(&Canvas(), Qt::Key_Z);
    Frame();
    EXPECT_EQ(1.0f, Canvas().GetView().m_fZoom);
}

TEST_F(CutoutCanvasGl, TheLeftAndMiddleButtonsTogetherZoomWithTheVerticalMovement)
{
    ASSERT_TRUE(m_cPointer.IsOpen());
    dvtest::XTestPointer& cPointer = m_cPointer;
    const SReverse sReverse;
    // A tool whose left press edits nothing: a mask brush of size 0.
    Canvas().SetMode(COptimalMeshWidget::eMarkMask);
    const std::vector<bool> vMask = Canvas().GetMask();
    const QPoint cStart = Canvas().mapToGlobal(QPoint(150, 60));
    ASSERT_TRUE(PointerTo(cStart));
    ASSERT_TRUE(cPointer.PressAndWait(2));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    // 50 pixels down the screen: the zoom grows by 0.5 (shrinks, with the zoom reversed).
    for (int y = 10; y <= 50; y += 10)
        ASSERT_TRUE(cPointer.MoveToAndWait(cStart.x(), cStart.y() + y));
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    ASSERT_TRUE(cPointer.ReleaseAndWait(2));
    Frame();
    EXPECT_NEAR(sReverse.m_bZoom ? 0.5f : 1.5f, Canvas().GetView().m_fZoom, 1e-4f);
    EXPECT_EQ(vMask, Canvas().GetMask());
}
