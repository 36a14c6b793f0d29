// The cutout canvas in the program's own window, as a new user meets it: a leaf image written by
// FreeImage is imported as a material with File > Import material asset..., and the canvas shows it.
// Until the cutout editor hosts the canvas, a floating dock of the test's own holds it, bound to the
// active model as the editor binds it and set to the tools the editor's buttons choose; every edit on it
// is the mouse's, Alt held on the display through XTest.

#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/uvtools/COptimalMeshWidget.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/uvtools/LeafImage.h"

#include <QDockWidget>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
constexpr int c_nSide = 240;

class CutoutCanvasNewUser : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        dvtest::UseQtFileDialogs();
    }

    // The canvas's frame once the model's textures are in and it painted again.
    static QImage Frame(CTreeModel& cModel, COptimalMeshWidget& cCanvas)
    {
        dvtest::WaitUntil([&]() { return !cModel.GetAssets()->IsLoadingTextures(nullptr); }, 20000);
        return dvtest::GrabWindow(cCanvas);
    }

    // The global position of a canvas point in the canvas's current view.
    static QPoint Global(const COptimalMeshWidget& cCanvas, const OrlVec3& vecCanvas)
    {
        const OrlVec3 p = cCanvas.GetView().m_cTextureToScreen * vecCanvas;
        return cCanvas.mapToGlobal(QPoint(static_cast<int>(std::lround(p.x)),
                                          cCanvas.height() - static_cast<int>(std::lround(p.y))));
    }

    static bool Click(dvtest::XTestPointer& cPointer, const QPoint& cAt)
    {
        return cPointer.MoveToAndWait(cAt.x(), cAt.y()) && cPointer.ClickAndWait(cAt.x(), cAt.y());
    }

    static bool Drag(dvtest::XTestPointer& cPointer, const QPoint& cFrom, const QPoint& cTo)
    {
        if (!cPointer.MoveToAndWait(cFrom.x(), cFrom.y()) || !cPointer.PressAndWait(1))
            return false;
        for (int i = 1; i <= 8; ++i)
        {
            const QPoint c = cFrom + (cTo - cFrom) * i / 8;
            if (!cPointer.MoveToAndWait(c.x(), c.y()))
                return false;
        }
        return cPointer.ReleaseAndWait(1);
    }
};
} // namespace

TEST_F(CutoutCanvasNewUser, OutlinesALeafPaintsItsMaskAndBendsTheBand)
{
    const char* pDisplay = std::getenv("DISPLAY");
    ASSERT_NE(nullptr, pDisplay);
    dvtest::XTestPointer cPointer(pDisplay);
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();

    dvtest::TempDir cDir;
    const std::string strLeaf = cDir.File("leaf_Color.png");
    ASSERT_TRUE(dvtest::WriteLeaf(strLeaf));
    {
        dvtest::ModalDialogDriver<QFileDialog> cChoose(
            [&strLeaf](QFileDialog& cDialog)
            { dvtest::ChooseFiles(cDialog, {QString::fromStdString(strLeaf)}); });
        dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionImport_material_asset);
        ASSERT_TRUE(cChoose.Acted());
    }
    CAssets::SMaterial* pLeaf = nullptr;
    for (CAssets::SMaterial& sMaterial : cModel.GetAssets()->Materials())
        if (sMaterial.m_strName == "leaf")
            pLeaf = &sMaterial;
    ASSERT_NE(nullptr, pLeaf);

    // The canvas in a floating dock with the window's view format, bound as the editor binds it, with
    // the rasters the editor makes.
    auto* pDock = new QDockWidget("Cutout", &cWindow);
    pDock->setObjectName("TestCutoutDock");
    const QSurfaceFormat cFormat = cWindow.GetTreeWindowGLFormat();
    auto* pCanvas = new COptimalMeshWidget(pDock, &cFormat);
    pDock->setWidget(pCanvas);
    pDock->setFloating(true);
    cWindow.addDockWidget(Qt::RightDockWidgetArea, pDock);
    pDock->setFloating(true);
    pDock->move(700, 400);
    pDock->resize(c_nSide + 20, c_nSide + 40);
    pDock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pDock));
    pCanvas->setFixedSize(c_nSide, c_nSide);
    ASSERT_TRUE(
        dvtest::WaitUntil([&]() { return pCanvas->width() == c_nSide && pCanvas->height() == c_nSide; }));
    COptimalMeshWidget& cCanvas = *pCanvas;
    cCanvas.SetModel(&cModel);
    cCanvas.SetColor(std::vector<std::uint32_t>(CutoutCanvas::c_nLayerTexels, 0xFFFFFFFFu));
    cCanvas.SetMask(std::vector<bool>(CutoutCanvas::c_nLayerTexels, true));
    cCanvas.SetMaterial(pLeaf, true, true, false, -1);
    cCanvas.ResetPoints();
    const QImage cStart = Frame(cModel, cCanvas);
    EXPECT_NEAR(0.5f, cCanvas.m_fStraightenAspect, 1e-4f) << "the leaf image's aspect";
    EXPECT_TRUE(cCanvas.StraightenIsDefault());
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/new_user_leaf", 2, 40).Matches(cStart));

    // Four points around the leaf, then the right one dragged further out.
    const OrlVec3 avecAround[4] = {OrlVec3(0.5f, 0.03f, 0.0f), OrlVec3(0.9f, 0.5f, 0.0f),
                                   OrlVec3(0.5f, 0.97f, 0.0f), OrlVec3(0.1f, 0.5f, 0.0f)};
    for (const OrlVec3& vecPoint : avecAround)
        ASSERT_TRUE(Click(cPointer, Global(cCanvas, vecPoint)));
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cCanvas.Points().size() == 5; })) << cCanvas.Points().size();
    ASSERT_TRUE(Drag(cPointer, Global(cCanvas, avecAround[1]), Global(cCanvas, OrlVec3(0.97f, 0.6f, 0.0f))));
    EXPECT_NEAR(0.97f, cCanvas.Points()[2].x, 0.01f);
    EXPECT_NEAR(0.6f, cCanvas.Points()[2].y, 0.01f);
    EXPECT_EQ(5u, cCanvas.Points().size());
    EXPECT_TRUE(
        dvtest::GlReferenceImage("uvtools/new_user_leaf_outline", 2, 40).Matches(Frame(cModel, cCanvas)));

    // "Mark" over the top-left corner with the left button: orange texels over the clear ground.
    cCanvas.SetPaintBrush(10.0f, 0.0f, true);
    cCanvas.SetMode(COptimalMeshWidget::eMarkMask);
    ASSERT_TRUE(Drag(cPointer, Global(cCanvas, OrlVec3(0.05f, 0.95f, 0.0f)),
                     Global(cCanvas, OrlVec3(0.3f, 0.95f, 0.0f))));
    ASSERT_TRUE(cPointer.MoveToAndWait(pCanvas->mapToGlobal(QPoint(c_nSide - 5, c_nSide - 5)).x(),
                                       pCanvas->mapToGlobal(QPoint(c_nSide - 5, c_nSide - 5)).y()));
    const QImage cMarked = Frame(cModel, cCanvas);
    const OrlVec3 p = cCanvas.GetView().m_cTextureToScreen * OrlVec3(0.2f, 0.95f, 0.0f);
    EXPECT_TRUE(dvtest::PixelNear(cMarked, static_cast<int>(p.x), c_nSide - 1 - static_cast<int>(p.y),
                                  QColor(128, 64, 0), 2));
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/new_user_leaf_mask", 2, 40).Matches(cMarked));

    // The band: its end (point 3, at the top centre) dragged to the right turns the band about its start;
    // the straightened image then shows teal where the band leaves the texture.
    cCanvas.SetMode(COptimalMeshWidget::eStraighten);
    Frame(cModel, cCanvas);
    const QPoint cEnd = Global(cCanvas, OrlVec3(0.5f, 0.995f, 0.0f));
    ASSERT_TRUE(Drag(cPointer, cEnd, cEnd + QPoint(40, 10)));
    EXPECT_GT(cCanvas.m_aStraighten[3].x, 0.7f);
    const QImage cBand = Frame(cModel, cCanvas);
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/new_user_leaf_band", 2, 40).Matches(cBand));
    // With Alt held, point 0 moves alone with the width handle.
    const OrlVec3 vecEndBefore = cCanvas.m_aStraighten[3];
    {
        dvtest::HeldModifiers cAlt(Qt::AltModifier, pDisplay);
        ASSERT_TRUE(cAlt.IsHeld());
        const QPoint cStartPoint = Global(cCanvas, cCanvas.m_aStraighten[0]) + QPoint(0, -1);
        ASSERT_TRUE(Drag(cPointer, cStartPoint, cStartPoint + QPoint(-6, -6)));
    }
    EXPECT_EQ(vecEndBefore.x, cCanvas.m_aStraighten[3].x);
    EXPECT_EQ(vecEndBefore.y, cCanvas.m_aStraighten[3].y);
    EXPECT_LT(cCanvas.m_aStraighten[0].x, 0.5f);

    cCanvas.SetMode(COptimalMeshWidget::eAddPoints);
    ASSERT_TRUE(cPointer.MoveToAndWait(pCanvas->mapToGlobal(QPoint(3, 3)).x(),
                                       pCanvas->mapToGlobal(QPoint(3, 3)).y()));
    const QImage cStraightened = Frame(cModel, cCanvas);
    EXPECT_FALSE(cCanvas.StraightenIsDefault());
    const OrlVec3 q = cCanvas.GetView().m_cTextureToScreen * OrlVec3(0.97f, 0.97f, 0.0f);
    EXPECT_TRUE(dvtest::PixelNear(cStraightened, static_cast<int>(q.x), c_nSide - 1 - static_cast<int>(q.y),
                                  QColor(0, 153, 153), 2))
        << "teal outside the texture";
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/new_user_leaf_straightened", 2, 40).Matches(cStraightened));

    // An anchor on the leaf: its handle points away from the pivot, its ID is written beside it, towards
    // the pivot, in pale green over a shadow.
    cCanvas.SetMode(COptimalMeshWidget::eAddAnchors);
    ASSERT_TRUE(Click(cPointer, Global(cCanvas, OrlVec3(0.5f, 0.7f, 0.0f))));
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cCanvas.Anchors().size() == 2; }));
    EXPECT_EQ(std::vector<int>{1}, cCanvas.AnchorIds());
    EXPECT_GT(cCanvas.Anchors()[1].y, cCanvas.Anchors()[0].y);
    ASSERT_TRUE(cPointer.MoveToAndWait(pCanvas->mapToGlobal(QPoint(3, 3)).x(),
                                       pCanvas->mapToGlobal(QPoint(3, 3)).y()));
    const QImage cAnchor = Frame(cModel, cCanvas);
    const OrlVec3 vecLabel = cCanvas.GetView().m_cTextureToScreen * OrlVec3(0.5f, 0.665f, 0.0f);
    // The glyph is thin: some of its pixels are pale green, unlike the anchor's own green disc.
    int nLabel = 0;
    for (int y = -10; y <= 10; ++y)
    {
        for (int x = -10; x <= 10; ++x)
        {
            const QColor c = cAnchor.pixelColor(static_cast<int>(vecLabel.x) + x,
                                                c_nSide - 1 - static_cast<int>(vecLabel.y) + y);
            nLabel += c.red() > 90 && c.green() > 200 && c.blue() > 90 && c.red() < 200 ? 1 : 0;
        }
    }
    EXPECT_GT(nLabel, 0) << "the label's pixels";
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/new_user_leaf_anchor", 2, 40).Matches(cAnchor));
}
