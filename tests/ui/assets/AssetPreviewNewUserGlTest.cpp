// The asset preview in the program's own window, as a new user meets it: the leaf sample's mesh asset in
// the mesh preview, its wireframe switched from the right-click menu, a material imported from a bark
// image turning on the material model. Until the asset panes embed the preview, a dock of the test's own
// holds it, bound to the active model and the asset shown as a pane binds it.

#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/COpenGLPreview.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"

#include <QDockWidget>
#include <QFile>
#include <QFileDialog>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class AssetPreviewNewUser : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        dvtest::UseQtFileDialogs();
    }

    // The preview's frame once the model's textures are in and it painted again.
    static QImage Frame(CTreeModel& cModel, COpenGLPreview& cPreview)
    {
        dvtest::WaitUntil([&]() { return !cModel.GetAssets()->IsLoadingTextures(nullptr); }, 20000);
        cPreview.update();
        QApplication::processEvents();
        return dvtest::GrabWindow(cPreview);
    }
};
} // namespace

TEST_F(AssetPreviewNewUser, SeesTheSampleBladeAndItsWireThenTurnsAnImportedBarkMaterial)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree, "leaf_tree.dvm");
    ASSERT_TRUE(WaitForTheTree(*pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();

    // The preview in a dock of its own, with the window's view format, bound as a mesh pane binds it.
    auto* pDock = new QDockWidget("Preview", &cWindow);
    pDock->setObjectName("TestPreviewDock");
    const QSurfaceFormat cFormat = cWindow.GetTreeWindowGLFormat();
    auto* pPreview = new COpenGLPreview(pDock, &cFormat);
    pDock->setWidget(pPreview);
    pDock->setFloating(true);
    cWindow.addDockWidget(Qt::RightDockWidgetArea, pDock);
    pDock->setFloating(true);
    pDock->move(700, 500);
    pDock->resize(200, 200);
    pDock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pDock));
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pPreview->width() >= 150 && pPreview->height() >= 150; }));
    pPreview->setFixedSize(180, 160);
    pPreview->SetModel(&cModel);
    CAssets::SMesh* pBlade = nullptr;
    for (CAssets::SMesh& sMesh : cModel.GetAssets()->Meshes())
        if (sMesh.m_strName == "Sample blade")
            pBlade = &sMesh;
    ASSERT_NE(nullptr, pBlade);
    pPreview->SetMesh(nullptr);
    pPreview->SetMesh(pBlade);
    const QImage cBlade = Frame(cModel, *pPreview);
    ASSERT_TRUE(pPreview->HasMeshList());
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/new_user_sample_blade", 2, 40).Matches(cBlade));

    // The right-click menu's "Scribed" takes the wire away and brings it back.
    {
        dvtest::PopupMenuChooser cChooser("Scribed");
        QTest::mouseClick(pPreview, Qt::RightButton, Qt::NoModifier, QPoint(90, 80));
        ASSERT_TRUE(cChooser.Chosen());
    }
    EXPECT_FALSE(pPreview->IsScribed());
    const QImage cBare = Frame(cModel, *pPreview);
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cBlade, cBare, 30), 20);
    {
        dvtest::PopupMenuChooser cChooser("Scribed");
        QTest::mouseClick(pPreview, Qt::RightButton, Qt::NoModifier, QPoint(90, 80));
        ASSERT_TRUE(cChooser.Chosen());
    }
    EXPECT_TRUE(pPreview->IsScribed());
    EXPECT_EQ(0, dvtest::GlReferenceImage::DifferingPixels(cBlade, Frame(cModel, *pPreview), 2));

    // File > Import material asset... with a bark image; the new material shows on the preview model.
    dvtest::TempDir cDir;
    ASSERT_TRUE(
        ImportMaterialFromTexture(cWindow, "plants/bark_furrowed.png", cDir.Path(), "bark_Color.png"));
    CAssets::SMaterial* pBark = nullptr;
    for (CAssets::SMaterial& sMaterial : cModel.GetAssets()->Materials())
        if (sMaterial.m_strName == "bark")
            pBark = &sMaterial;
    ASSERT_NE(nullptr, pBark);
    pPreview->SetMaterial(pBark);
    const QImage cMaterial = Frame(cModel, *pPreview);
    EXPECT_TRUE(COpenGLPreview::HasStaticOpenGLInfo());
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/new_user_bark_material", 2, 40).Matches(cMaterial));

    // A drag down and on below the preview turns the model up to the elevation's limit.
    const QPoint cStart = pPreview->mapToGlobal(QPoint(90, 20));
    ASSERT_TRUE(cPointer.MoveToAndWait(cStart.x(), cStart.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    for (int y = 30; y <= 300; y += 30)
        ASSERT_TRUE(cPointer.MoveToAndWait(cStart.x() - y / 10, cStart.y() + y));
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    ASSERT_TRUE(
        dvtest::WaitUntil([&]() { return pPreview->GetView()[1] == COpenGLPreview::c_fHighestElevation; }))
        << pPreview->GetView()[1];
    const QImage cTurned = Frame(cModel, *pPreview);
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cMaterial, cTurned, 30), 200);
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/new_user_bark_material_from_above", 2, 40).Matches(cTurned));

    // The material's picture, drawn in the window's shared context, reads back as PNG with the top row
    // on top: the picture's corner shows the background, its middle the model.
    const QPixmap cPixmap = pPreview->RenderPreviewImage();
    ASSERT_FALSE(cPixmap.isNull());
    const QImage cPicture = cPixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const std::string strPng = cDir.File("preview.png");
    ASSERT_TRUE(cPicture.save(QString::fromStdString(strPng), "PNG"));
    FIBITMAP* pRead = FreeImage_Load(FIF_PNG, strPng.c_str(), 0);
    ASSERT_NE(nullptr, pRead);
    FIBITMAP* pRgba = FreeImage_ConvertTo32Bits(pRead);
    FreeImage_Unload(pRead);
    ASSERT_NE(nullptr, pRgba);
    EXPECT_EQ(50u, FreeImage_GetWidth(pRgba));
    EXPECT_EQ(50u, FreeImage_GetHeight(pRgba));
    for (const int y : {0, 20, 49})
    {
        // FreeImage keeps its rows from the bottom up.
        const BYTE* pRow = FreeImage_GetScanLine(pRgba, 49 - y);
        for (const int x : {0, 25, 49})
        {
            const QColor cPixel = cPicture.pixelColor(x, y);
            EXPECT_EQ(cPixel.red(), pRow[4 * x + FI_RGBA_RED]) << x << ", " << y;
            EXPECT_EQ(cPixel.blue(), pRow[4 * x + FI_RGBA_BLUE]) << x << ", " << y;
        }
    }
    FreeImage_Unload(pRgba);
    const QColor cCorner = cPicture.pixelColor(1, 1);
    EXPECT_TRUE(cCorner == QColor(115, 115, 115) || cCorner == QColor(140, 140, 140))
        << cCorner.name().toStdString();
    EXPECT_NE(cCorner, cPicture.pixelColor(25, 20));
    // The preview keeps its own size for the next paint.
    EXPECT_EQ(180, dvtest::GrabWindow(*pPreview).width());

    // The bark's colour map on its own, as a map button shows it.
    pPreview->SetTexture(pBark, MAP_COLOR, false);
    const QImage cMap = Frame(cModel, *pPreview);
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/new_user_bark_colour_map", 2, 40).Matches(cMap));

    // Freed with the window's context current, the material model is built again on its next paint.
    ASSERT_TRUE(cWindow.MakeOpenGLCurrent());
    COpenGLPreview::ReleaseStaticOpenGLInfo();
    EXPECT_FALSE(COpenGLPreview::HasStaticOpenGLInfo());
    // (Shown again, the material takes its default angles.)
    pPreview->SetMaterial(pBark);
    EXPECT_EQ(0, dvtest::GlReferenceImage::DifferingPixels(cMaterial, Frame(cModel, *pPreview), 2));
    EXPECT_TRUE(COpenGLPreview::HasStaticOpenGLInfo());

    // The window's teardown frees the material model's buffers with its context current.
    pWindow.reset();
    EXPECT_FALSE(COpenGLPreview::HasStaticOpenGLInfo());
}
