// The File menu's imports in the program's own window: material and mesh assets from files, and scene
// cameras from FBX files, each answered in Qt's own file dialog as a person would; an imported camera's
// overlay, frustum and path in the view.

#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/assets/CAssetPane.h"
#include "ui/shell/CConsoleView.h"
#include "ui/timeline/CTimelineDockWidget.h"
#include "ui/timeline/Ui_Timeline.h"
#include "ui/treewindow/C3dDisplaySystem.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"
#include "scene/CFbxWrapper.h"
#include "scene/CSceneCamera.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/MeshAssetFiles.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/ViewGrabPoints.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
class MainWindowImports : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        dvtest::UseQtFileDialogs();
    }

    // The dialog's caption and filters, then the files of the folder chosen in it.
    struct SDialogSeen
    {
        QString m_strTitle;
        QStringList m_vFilters;
    };
    static std::unique_ptr<dvtest::ModalDialogDriver<QFileDialog>> Choose(SDialogSeen& sSeen,
                                                                          const QStringList& vFiles)
    {
        return std::make_unique<dvtest::ModalDialogDriver<QFileDialog>>(
            [&sSeen, vFiles](QFileDialog& cDialog)
            {
                sSeen.m_strTitle = cDialog.windowTitle();
                sSeen.m_vFilters = cDialog.nameFilters();
                dvtest::ChooseFiles(cDialog, vFiles);
            });
    }

    static void WriteImage(const dvtest::TempDir& cDir, const std::string& strName)
    {
        QImage cImage(4, 4, QImage::Format_RGB32);
        cImage.fill(Qt::darkGreen);
        ASSERT_TRUE(cImage.save(QString::fromStdString(cDir.File(strName))));
    }

    static const CAssets::SMaterial* MaterialNamed(CTreeModel& cModel, const std::string& strName)
    {
        for (const CAssets::SMaterial& sMaterial : cModel.GetAssets()->Materials())
            if (sMaterial.m_strName == strName)
                return &sMaterial;
        return nullptr;
    }
};

// The same window reached only through the program's menus and the X server's pointer.
class MainWindowImportsNewUser : public dvtest::MainWindowExportTest
{
protected:
    // The leftward drag across the sky that turns the framed scene so that the camera's path is seen from
    // aside.
    static constexpr int c_nOrbitBy = -150;

    void SetUp() override
    {
        dvtest::MainWindowExportTest::SetUp();
        ASSERT_TRUE(m_cPointer.IsOpen());
    }

    // What the active view drew last: its matrices and viewport, to find a world point in a grab of it.
    static dvtest::SGrabProjection SceneView(CTreeWindow& cTree, const QImage& cGrab)
    {
        C3dDisplaySystem& cView = cTree.DisplaySystem();
        return dvtest::SGrabProjection(*cView.GetCameraDescription(cView.m_nActiveViewport), cGrab.height());
    }
    // The least brightness (red + green + blue) within r of the point.
    static double Darkest(const QImage& cImage, const QPoint& c, int r)
    {
        double dLeast = 3.0 * 255.0;
        for (int y = c.y() - r; y <= c.y() + r; ++y)
            for (int x = c.x() - r; x <= c.x() + r; ++x)
                if (cImage.valid(x, y))
                {
                    const QColor p = cImage.pixelColor(x, y);
                    dLeast = std::min(dLeast, static_cast<double>(p.red() + p.green() + p.blue()));
                }
        return dLeast;
    }

    // File > Import camera from FBX... with the committed scene of the scene-camera tests (a dolly and a
    // plan camera) typed into the file dialog; the one camera it makes, selected and sampled.
    static void ImportTheCommittedCamera(MainWindow& cWindow, CTreeModel& cModel, CSceneCamera*& pCamera)
    {
        {
            dvtest::FileDialogAnswer cAnswer(
                QString::fromStdString(std::string(DV_SCENE_TEST_DATA) + "/scene_cameras.fbx"));
            dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionImport_camera_from_FBX);
            ASSERT_TRUE(cAnswer.Answered());
        }
        ASSERT_EQ(1u, cModel.GetSceneCameras().size());
        pCamera = cModel.GetSceneCameras()[0];
        ASSERT_TRUE(pCamera->IsSelected());
        EXPECT_EQ(CSceneCamera::CAMERA_FBX, pCamera->GetCameraType());
        ASSERT_FALSE(pCamera->GetFbxFrames().empty()) << "the camera is sampled";
    }

    // Z frames the scene, the tree and the camera far from it; a drag across the sky orbits the view so
    // that the camera's path, which runs away from the first view, is seen from aside.
    void FrameAndOrbit(MainWindow& cWindow, CTreeWindow& cTree, const CSceneCamera& cCamera)
    {
        CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        ASSERT_TRUE(Activate(cWindow));
        cView.setFocus();
        QTest::keyClick(&cView, Qt::Key_Z);
        ASSERT_TRUE(Settle(cTree));
        const QPoint cFrom = cView.mapToGlobal(QPoint(cView.width() / 2, 150));
        ASSERT_TRUE(m_cPointer.MoveToAndWait(cFrom.x(), cFrom.y()));
        ASSERT_TRUE(m_cPointer.PressAndWait(1));
        for (int n = 1; n <= 10; ++n)
            ASSERT_TRUE(m_cPointer.MoveToAndWait(cFrom.x() + c_nOrbitBy * n / 10, cFrom.y(), 60000));
        ASSERT_TRUE(m_cPointer.ReleaseAndWait(1, 60000));
        ASSERT_TRUE(cCamera.IsSelected()) << "the drag orbits and selects nothing else";
        ASSERT_TRUE(Settle(cTree));
    }

    // The picture-in-picture's rectangle in a grab of the view, y downwards.
    static QRect OverlayRect(CTreeWindow& cTree, const CSceneCamera& cCamera, const QImage& cGrab)
    {
        int nWindowWidth = 0, nWindowHeight = 0;
        cTree.GetSceneCameraWindowSize(nWindowWidth, nWindowHeight);
        int w = 0, h = 0;
        CSceneCamera::GetOverlaySize(nWindowWidth, 0.2f, cCamera.GetAspectRatio(), w, h);
        return QRect(50, cGrab.height() - 50 - h, w, h);
    }

    // Points where the four edges of a sample's frustum cross the view, up to four an edge at least 20
    // pixels apart, from a hundred-thousandth of the far distance out to it (evenly in its logarithm), away
    // from the camera's icon and the picture-in-picture; whether every edge crosses.
    static bool FrustumPoints(const dvtest::SGrabProjection& sView, const CSceneCamera::SCameraFrame& sFrame,
                              float k, const QRect& cOverlay, std::vector<QPoint>& vFrustum)
    {
        const OrlVec3 p = sFrame.m_vecPosition * k;
        QPoint cIcon;
        if (!sView.Project(p, cIcon))
            return false;
        const float t = std::tan(sFrame.m_fFieldOfView * 0.5f * 0.017453292f);
        const float a = sFrame.m_fAspectRatio;
        bool bEvery = true;
        for (const OrlVec2& vecCorner : {OrlVec2(1, 1), OrlVec2(-1, 1), OrlVec2(-1, -1), OrlVec2(1, -1)})
        {
            const OrlVec3 vecEdge = sFrame.m_vecDirection + sFrame.m_vecRight * (vecCorner.x * a * t) +
                                    sFrame.m_vecUp * (vecCorner.y * t);
            int nOnEdge = 0;
            for (int n = 1; n <= 400 && nOnEdge < 4; ++n)
            {
                QPoint cAt;
                const float d =
                    sFrame.m_fFar * std::pow(10.0f, -5.0f + 5.0f * static_cast<float>(n) / 400.0f);
                if (sView.Project(p + vecEdge * d, cAt) && (cAt - cIcon).manhattanLength() > 40 &&
                    !cOverlay.adjusted(-4, -4, 4, 4).contains(cAt) &&
                    (vFrustum.empty() || (cAt - vFrustum.back()).manhattanLength() > 20))
                {
                    vFrustum.push_back(cAt);
                    ++nOnEdge;
                }
            }
            bEvery = bEvery && nOnEdge > 0;
        }
        return bEvery;
    }

    dvtest::XTestPointer m_cPointer{dvtest::TestDisplay()};
};
} // namespace

TEST_F(MainWindowImports, AMaterialFromAnAlbedoImageTakesItsCompanionMapsAndOneUndoStepTakesItAway)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    const std::size_t uiBefore = cModel.GetAssets()->Materials().size();

    dvtest::TempDir cDir;
    for (const char* pszName : {"tree_Albedo.png", "tree_Normal.png", "tree_Roughness.png", "leaf_color.png"})
        WriteImage(cDir, pszName);
    SDialogSeen sSeen;
    auto pChoice = Choose(sSeen, {QString::fromStdString(cDir.File("tree_Albedo.png")),
                                  QString::fromStdString(cDir.File("leaf_color.png"))});
    cWindow.actionImport_material_asset->trigger();
    ASSERT_TRUE(pChoice->Acted());
    EXPECT_EQ("Open Map", sSeen.m_strTitle);
    ASSERT_FALSE(sSeen.m_vFilters.isEmpty());
    EXPECT_TRUE(sSeen.m_vFilters.first().contains("*.png"));

    // The suffix goes from the name; the companions beside it fill their layers.
    const CAssets::SMaterial* pTree1 = MaterialNamed(cModel, "tree");
    ASSERT_NE(nullptr, pTree1);
    EXPECT_EQ(cDir.File("tree_Albedo.png"), pTree1->m_aMaps[MAP_COLOR].m_strTexFilename);
    EXPECT_EQ(cDir.File("tree_Normal.png"), pTree1->m_aMaps[MAP_NORMAL].m_strTexFilename);
    const CAssets::SMaterial::SMap& sGloss = pTree1->m_aMaps[MAP_GLOSS];
    EXPECT_EQ(cDir.File("tree_Roughness.png"), sGloss.m_strTexFilename);
    EXPECT_TRUE(sGloss.HasFlag(CAssets::SMaterial::SMap::FLAG_INVERT));
    EXPECT_EQ(OrlVec3(1.0f, 0.0f, 0.0f), sGloss.m_vecColor);
    EXPECT_TRUE(pTree1->m_aMaps[MAP_AO].m_strTexFilename.empty());
    // The suffixes are case sensitive: "_color" stays in the name.
    const CAssets::SMaterial* pLeaf = MaterialNamed(cModel, "leaf_color");
    ASSERT_NE(nullptr, pLeaf);
    EXPECT_EQ(cDir.File("leaf_color.png"), pLeaf->m_aMaps[MAP_COLOR].m_strTexFilename);
    EXPECT_EQ(uiBefore + 2, cModel.GetAssets()->Materials().size());
    EXPECT_TRUE(cModel.GetAssets()->HasChanged());

    // The pane is in front and shows the last one made.
    CAssetMaterialPane* pPane = cWindow.GetMaterialPane();
    ASSERT_NE(nullptr, pPane);
    EXPECT_TRUE(pPane->isVisible());
    EXPECT_EQ("leaf_color", pPane->GetNameCombo()->currentText());

    // One step for the whole import, named after what it did.
    cWindow.OnIdle();
    EXPECT_EQ("Undo add material", cWindow.actionUndo->text());
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(uiBefore, cModel.GetAssets()->Materials().size());
    EXPECT_EQ(nullptr, MaterialNamed(cModel, "tree"));

    // A cancelled dialog makes nothing and records nothing.
    dvtest::ModalDialogDriver<QFileDialog> cCancel([](QFileDialog& cDialog) { cDialog.reject(); });
    cWindow.actionImport_material_asset->trigger();
    ASSERT_TRUE(cCancel.Acted());
    EXPECT_EQ(uiBefore, cModel.GetAssets()->Materials().size());
    EXPECT_EQ("Redo add material", cWindow.actionRedo->text());
}

TEST_F(MainWindowImports, AMeshFileBecomesAMeshAssetReadFromItAndAnUnreadableOneSaysWhy)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    const std::size_t uiBefore = cModel.GetAssets()->Meshes().size();

    dvtest::TempDir cDir;
    cDir.WriteFile("square.obj", dvtest::LeafObj());
    cDir.WriteFile("broken.obj", "v 1 2\nf 9 9 9\n");
    SDialogSeen sSeen;
    auto pChoice = Choose(sSeen, {QString::fromStdString(cDir.File("square.obj")),
                                  QString::fromStdString(cDir.File("broken.obj"))});
    cWindow.actionImport_mesh_asset->trigger();
    ASSERT_TRUE(pChoice->Acted());
    EXPECT_EQ("Open Mesh", sSeen.m_strTitle);

    std::vector<CAssets::SMesh>& vMeshes = cModel.GetAssets()->Meshes();
    ASSERT_EQ(uiBefore + 2, vMeshes.size());
    const CAssets::SMesh& sSquare = vMeshes[uiBefore];
    EXPECT_EQ("square", sSquare.m_strName);
    EXPECT_EQ(cDir.File("square.obj"), sSquare.m_vLods[0].m_strFilename);
    EXPECT_TRUE(sSquare.m_vLods[0].m_bValid);
    EXPECT_EQ(4u, sSquare.m_vLods[0].m_vVertices.size());
    // The unreadable file keeps its asset, without geometry, and the console says why.
    const CAssets::SMesh& sBroken = vMeshes[uiBefore + 1];
    EXPECT_EQ("broken", sBroken.m_strName);
    EXPECT_FALSE(sBroken.m_vLods[0].m_bValid);
    EXPECT_NE(std::string::npos, dvtest::ConsoleText(cWindow).find("broken.obj] failed to load"));
    EXPECT_EQ("broken", cWindow.GetMeshPane()->GetNameCombo()->currentText().toStdString());

    cWindow.OnIdle();
    EXPECT_EQ("Undo add mesh", cWindow.actionUndo->text());
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(uiBefore, cModel.GetAssets()->Meshes().size());
}

TEST_F(MainWindowImports, AnFbxFileWithACameraGivesASelectedSceneCameraAndOneWithoutSaysSo)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    ASSERT_TRUE(cModel.GetSceneCameras().empty());

    dvtest::TempDir cDir;
    cDir.WriteFile("shot.fbx", dvtest::LeafFbx());
    cDir.WriteFile("shot2.fbx", dvtest::LeafFbx());
    cDir.WriteFile("empty.fbx", "no scene here");
    SDialogSeen sSeen;
    auto pChoice = Choose(sSeen, {QString::fromStdString(cDir.File("shot.fbx")),
                                  QString::fromStdString(cDir.File("empty.fbx")),
                                  QString::fromStdString(cDir.File("shot2.fbx"))});
    dvtest::MessageBoxAnswer cAlert("OK");
    cWindow.actionImport_camera_from_FBX->trigger();
    ASSERT_TRUE(pChoice->Acted());
    // The alert comes as a box of its own, which the person closes.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return cAlert.Answered(); }, dvtest::c_nDialogWaitMs));
    EXPECT_EQ("No cameras were found in '" + cDir.File("empty.fbx") + "'", cAlert.Text().toStdString());
    EXPECT_EQ("Import Camera from fbx", sSeen.m_strTitle);
    EXPECT_EQ(QStringList{"FBX Files (*.fbx)"}, sSeen.m_vFilters);

    // The files' camera twice, the second named apart; the file without a scene adds none.
    const std::vector<CSceneCamera*>& vCameras = cModel.GetSceneCameras();
    ASSERT_EQ(2u, vCameras.size());
    EXPECT_EQ("Shot", vCameras[0]->GetName());
    EXPECT_NE("Shot", vCameras[1]->GetName());
    for (CSceneCamera* pCamera : vCameras)
    {
        EXPECT_EQ(CSceneCamera::CAMERA_FBX, pCamera->GetCameraType());
        ASSERT_NE(nullptr, pCamera->GetFbxWrapper());
        EXPECT_EQ(1, pCamera->GetFbxWrapper()->GetCameraCount());
        const std::vector<OrlDisplayObject*>& vShown = pTree->DisplaySystem().Objects();
        EXPECT_NE(vShown.end(), std::find(vShown.begin(), vShown.end(), pCamera));
    }
    // Only the last one made is selected.
    EXPECT_FALSE(vCameras[0]->IsSelected());
    EXPECT_TRUE(vCameras[1]->IsSelected());
    const std::string strConsole = dvtest::ConsoleText(cWindow);
    EXPECT_NE(std::string::npos,
              strConsole.find("No cameras were found in '" + cDir.File("empty.fbx") + "'"));
    EXPECT_EQ(std::string::npos, strConsole.find("does not support 3D rendering"));
}

// A new user's round with a camera from an FBX file, every step by the keyboard and the pointer: the
// sample opened by File > Open..., the committed scene of the scene-camera tests (a dolly and a plan
// camera) imported by File > Import camera from FBX...; the camera comes in selected and shows its
// picture-in-picture in the lower left. Z frames the scene and a drag orbits the view: the camera's yellow
// frustum and its path stand where its sample puts them, and a click on the empty sky takes both away.
TEST_F(MainWindowImportsNewUser, AnImportedFbxCameraShowsItsOverlayFrustumAndPathWhileSelected)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    const QImage cBefore = Grab(*pTree);
    CSceneCamera* pCamera = nullptr;
    ASSERT_NO_FATAL_FAILURE(ImportTheCommittedCamera(cWindow, cModel, pCamera));

    // The selected camera's picture-in-picture: grey where the scene leaves it, outlined in black, 50
    // pixels in from the lower left of the view, (width - 150) x 0.2 + 50 wide.
    ASSERT_TRUE(QTest::qWaitFor(
        [&]()
        {
            const QImage cImage = Grab(*pTree);
            return cImage.pixelColor(50, cImage.height() - 1 - 52) == QColor(0, 0, 0);
        },
        dvtest::c_nDialogWaitMs));
    const QImage cImage = Grab(*pTree);
    const QRect cOverlay = OverlayRect(*pTree, *pCamera, cImage);
    const int w = cOverlay.width(), h = cOverlay.height();
    ASSERT_GT(h, 4);
    const int yTop = cImage.height() - 1 - (50 + h - 1);
    EXPECT_EQ(QColor(0, 0, 0), cImage.pixelColor(50 + w / 2, yTop)) << "the outline's top";
    EXPECT_EQ(QColor(0, 0, 0), cImage.pixelColor(50 + w - 1, yTop + h / 2)) << "the outline's right side";
    int nGrey = 0;
    for (int y = yTop + 2; y < yTop + h - 2; ++y)
        for (int x = 52; x < 50 + w - 2; ++x)
        {
            const QColor c = cImage.pixelColor(x, y);
            nGrey +=
                std::abs(c.red() - 77) <= 2 && std::abs(c.green() - 77) <= 2 && std::abs(c.blue() - 77) <= 2;
        }
    EXPECT_GT(nGrey, (w - 4) * (h - 4) / 4) << "the overlay's grey";
    EXPECT_NE(cBefore.pixelColor(50 + w / 2, yTop + h / 2), cImage.pixelColor(50 + w / 2, yTop + h / 2));

    ASSERT_NO_FATAL_FAILURE(FrameAndOrbit(cWindow, *pTree, *pCamera));
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    const QImage cSelected = Grab(*pTree);
    const dvtest::SGrabProjection sView = SceneView(*pTree, cSelected);

    // Where the frustum's four edges and the path cross the view, away from the camera's icon and the
    // picture-in-picture: points on the edges from the camera's sample out, and along the path.
    const CSceneCamera::SCameraFrame sFrame = pCamera->GetCurrentFrameFbx();
    const float k = static_cast<float>(pCamera->GetProperty("Settings:FBX scale")->GetAsDouble());
    const OrlVec3 p = sFrame.m_vecPosition * k;
    QPoint cIcon;
    ASSERT_TRUE(sView.Project(p, cIcon)) << "the camera is in the view";
    const auto Usable = [&](const OrlVec3& v, QPoint& cAt)
    {
        return sView.Project(v, cAt) && (cAt - cIcon).manhattanLength() > 40 &&
               !cOverlay.adjusted(-4, -4, 4, 4).contains(cAt);
    };
    std::vector<QPoint> vFrustum;
    EXPECT_TRUE(FrustumPoints(sView, sFrame, k, cOverlay, vFrustum))
        << "every edge of the frustum crosses the view";
    std::vector<QPoint> vPath;
    const std::vector<CSceneCamera::SCameraFrame>& vFrames = pCamera->GetFbxFrames();
    for (std::size_t i = 1; i < vFrames.size(); ++i)
        for (int n = 0; n < 200; ++n)
        {
            const float f = static_cast<float>(n) / 200.0f;
            QPoint cAt;
            const OrlVec3 q = (vFrames[i - 1].m_vecPosition * (1.0f - f) + vFrames[i].m_vecPosition * f) * k;
            if (Usable(q, cAt) && (vPath.empty() || (cAt - vPath.back()).manhattanLength() > 20) &&
                std::none_of(vFrustum.begin(), vFrustum.end(),
                             [&](const QPoint& c) { return (c - cAt).manhattanLength() < 8; }))
                vPath.push_back(cAt);
        }
    ASSERT_GE(vPath.size(), 3u) << "the path crosses the view";

    // A click on the empty sky, away from the frustum's lines and the panels in the corners, clears the
    // selection.
    QPoint cEmpty(-1, 60);
    for (int n = 0; n < cSelected.width() / 4 && cEmpty.x() < 0; n += 10)
        for (const int x : {cSelected.width() / 2 + n, cSelected.width() / 2 - n})
            if (cEmpty.x() < 0 &&
                !dvtest::NearPixelOfKind(cSelected, QPoint(x, cEmpty.y()), 20, dvtest::IsSelectionYellow))
                cEmpty.setX(x);
    ASSERT_GE(cEmpty.x(), 0);
    Click(m_cPointer, cView, cEmpty);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !pCamera->IsSelected(); }, dvtest::c_nDialogWaitMs));
    ASSERT_TRUE(Settle(*pTree));
    const QImage cPlain = Grab(*pTree);

    // Yellow on every frustum point while the camera is selected, and nowhere there without it; the path
    // darkens the background it crosses (a smoothed black line at half opacity: under Mesa one pixel wide,
    // the sum of its channels 85 below the sky's).
    for (const QPoint& c : vFrustum)
    {
        EXPECT_TRUE(dvtest::NearPixelOfKind(cSelected, c, 2, dvtest::IsSelectionYellow))
            << "frustum at " << c.x() << ", " << c.y();
        EXPECT_FALSE(dvtest::NearPixelOfKind(cPlain, c, 2, dvtest::IsSelectionYellow))
            << "no frustum at " << c.x() << ", " << c.y();
    }
    for (const QPoint& c : vPath)
        EXPECT_LT(Darkest(cSelected, c, 2), Darkest(cPlain, c, 2) - 40.0)
            << "path at " << c.x() << ", " << c.y();
}

// The same round goes on in time: the person shows the Timeline dock (Window > Timeline) and presses its
// step button 25 times. The camera's samples start at the file's frame 10, so timeline frame 25 takes
// the sixteenth sample: the icon, the frustum (with the lens of that sample) and the picture-in-picture
// follow it, and the frustum's yellow lines leave where the first sample put them.
TEST_F(MainWindowImportsNewUser, SteppingTheTimelineMovesTheImportedCameraAlongItsPath)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    CSceneCamera* pCamera = nullptr;
    ASSERT_NO_FATAL_FAILURE(ImportTheCommittedCamera(cWindow, cModel, pCamera));
    const std::vector<CSceneCamera::SCameraFrame>& vFrames = pCamera->GetFbxFrames();
    ASSERT_EQ(31u, vFrames.size());

    // The dock takes its room beside the view first; then the person frames and turns the view.
    dvtest::ChooseFromMenu(cWindow, cWindow.menuWindow, cWindow.actionTimeline);
    CTimelineDockWidget* pDock = cWindow.GetTimelineDock();
    ASSERT_NE(nullptr, pDock);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return pDock->isVisible(); }, dvtest::c_nDialogWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pDock));
    ASSERT_NO_FATAL_FAILURE(FrameAndOrbit(cWindow, *pTree, *pCamera));
    ASSERT_EQ(0u, cModel.GetTimelineData().m_uiCurrentFrame);
    EXPECT_EQ(vFrames.front().m_vecPosition, pCamera->GetCurrentFrameFbx().m_vecPosition);
    ASSERT_TRUE(Settle(*pTree));
    const QImage cAtStart = Grab(*pTree);
    const dvtest::SGrabProjection sStartView = SceneView(*pTree, cAtStart);
    const float k = static_cast<float>(pCamera->GetProperty("Settings:FBX scale")->GetAsDouble());
    const QRect cStartOverlay = OverlayRect(*pTree, *pCamera, cAtStart);
    std::vector<QPoint> vStart;
    ASSERT_TRUE(FrustumPoints(sStartView, vFrames.front(), k, cStartOverlay, vStart));

    QPushButton* pStep = pDock->Form()->m_pwStepForward;
    for (unsigned int uiFrame = 1; uiFrame <= 25; ++uiFrame)
    {
        Click(m_cPointer, *pStep, pStep->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&]() { return cModel.GetTimelineData().m_uiCurrentFrame == uiFrame; },
                                    dvtest::c_nDialogWaitMs))
            << "at frame " << cModel.GetTimelineData().m_uiCurrentFrame << " after click " << uiFrame;
    }
    EXPECT_EQ(25u, pDock->GetFrame());
    EXPECT_EQ("25", pDock->Form()->m_pwFrameBox->text().toStdString());

    // Timeline frame 25 is the file's frame 25, the sample 15 after the first.
    const CSceneCamera::SCameraFrame sFrame = pCamera->GetCurrentFrameFbx();
    EXPECT_EQ(vFrames[15].m_vecPosition, sFrame.m_vecPosition);
    EXPECT_EQ(vFrames[15].m_vecDirection, sFrame.m_vecDirection);
    EXPECT_EQ(vFrames[15].m_fFieldOfView, sFrame.m_fFieldOfView);
    ASSERT_GT((sFrame.m_vecPosition - vFrames.front().m_vecPosition).Length() * k, 0.5f)
        << "the camera moves";
    ASSERT_TRUE(Settle(*pTree));
    const QImage cMoved = Grab(*pTree);
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/imported_camera_timeline_frame25", 2, 60).Matches(cMoved));
    const dvtest::SGrabProjection sView = SceneView(*pTree, cMoved);
    // The view itself stays where the person left it.
    QPoint cTreeAtStart, cTreeMoved;
    ASSERT_TRUE(sStartView.Project(OrlVec3(0.0f, 0.0f, 0.0f), cTreeAtStart));
    ASSERT_TRUE(sView.Project(OrlVec3(0.0f, 0.0f, 0.0f), cTreeMoved));
    ASSERT_EQ(cTreeAtStart, cTreeMoved);

    // The icon stands at the new sample.
    const OrlVec3 p = sFrame.m_vecPosition * k;
    const OrlBox3& cExtents = pCamera->GetExtents();
    EXPECT_NEAR(p.x, 0.5f * (cExtents.m_vecMin.x + cExtents.m_vecMax.x), 1e-4f);
    EXPECT_NEAR(p.y, 0.5f * (cExtents.m_vecMin.y + cExtents.m_vecMax.y), 1e-4f);
    EXPECT_NEAR(p.z, 0.5f * (cExtents.m_vecMin.z + cExtents.m_vecMax.z), 1e-4f);

    // Yellow on the moved frustum's edges; where they run apart from the first frustum's, the first
    // grab has none, and the first frustum's lines are gone from the new grab.
    std::vector<QPoint> vMoved;
    EXPECT_TRUE(FrustumPoints(sView, sFrame, k, OverlayRect(*pTree, *pCamera, cMoved), vMoved))
        << "every edge of the moved frustum crosses the view";
    // Yellow at each point in the grab it was drawn in; the points without yellow in the other.
    const auto Apart = [](const std::vector<QPoint>& vPoints, const QImage& cDrawn, const QImage& cOther)
    {
        int nApart = 0;
        for (const QPoint& c : vPoints)
        {
            EXPECT_TRUE(dvtest::NearPixelOfKind(cDrawn, c, 2, dvtest::IsSelectionYellow))
                << "frustum at " << c.x() << ", " << c.y();
            nApart += dvtest::NearPixelOfKind(cOther, c, 2, dvtest::IsSelectionYellow) ? 0 : 1;
        }
        return nApart;
    };
    EXPECT_GE(Apart(vMoved, cMoved, cAtStart), 3) << "the frustum is drawn where it was not";
    EXPECT_GE(Apart(vStart, cAtStart, cMoved), 3) << "the frustum leaves where it was";
}
