// The File menu's imports in the program's own window: material and mesh assets from files, and scene
// cameras from FBX files, each answered in Qt's own file dialog as a person would.

#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/CAssetPane.h"
#include "ui/shell/CConsoleView.h"

#include "scene/CFbxWrapper.h"
#include "scene/CSceneCamera.h"

#include "tests/support/MeshAssetFiles.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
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

    static std::string Console(MainWindow& cWindow)
    {
        cWindow.textOutput->ShowEverything();
        return cWindow.textOutput->toPlainText().toStdString();
    }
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
    EXPECT_NE(std::string::npos, Console(cWindow).find("broken.obj] failed to load"));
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
    const std::string strConsole = Console(cWindow);
    EXPECT_NE(std::string::npos,
              strConsole.find("No cameras were found in '" + cDir.File("empty.fbx") + "'"));
    EXPECT_EQ(std::string::npos, strConsole.find("does not support 3D rendering"));
}

TEST_F(MainWindowImports, AnImportedFbxCameraShowsItsOverlayInTheLowerLeftOfTheSample)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    const QImage cBefore = Grab(*pTree);

    // The committed scene of the scene-camera tests: a dolly and a plan camera.
    SDialogSeen sSeen;
    auto pChoice =
        Choose(sSeen, {QString::fromStdString(std::string(DV_SCENE_TEST_DATA) + "/scene_cameras.fbx")});
    cWindow.actionImport_camera_from_FBX->trigger();
    ASSERT_TRUE(pChoice->Acted());
    ASSERT_EQ(1u, cModel.GetSceneCameras().size());
    CSceneCamera* pCamera = cModel.GetSceneCameras()[0];
    ASSERT_TRUE(pCamera->IsSelected());
    EXPECT_EQ(CSceneCamera::CAMERA_FBX, pCamera->GetCameraType());
    EXPECT_FALSE(pCamera->GetFbxFrames().empty()) << "the camera is sampled";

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
    int nWindowWidth = 0, nWindowHeight = 0;
    pTree->GetSceneCameraWindowSize(nWindowWidth, nWindowHeight);
    int w = 0, h = 0;
    CSceneCamera::GetOverlaySize(nWindowWidth, 0.2f, pCamera->GetAspectRatio(), w, h);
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
}
