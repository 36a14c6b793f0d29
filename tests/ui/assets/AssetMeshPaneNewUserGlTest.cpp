// The mesh pane in the program's own window, as a new user meets it: the pane opened from the Assets
// menu, a tree mesh added with its two lower levels found beside it, its levels and counts looked at,
// High exported as OBJ and read back, and the mesh taken away with Ctrl+Z; the Scale value dragged,
// the orientation picked, the sample's embedded blade given a file by browsing with the level search
// answered, files dropped on the Med field and on the preview, File > Import mesh asset taking the
// levels too, and the blade dragged from the drag button and dropped on the view's empty space.

#include "tests/ui/assets/AssetDropInput.h"
#include "tests/ui/assets/PointerDrag.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/AssetMeshPaneForm.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/uvtools/COptimalMeshDialog.h"
#include "ui/widgets/AssetDragData.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "framework/OrlProperty.h"
#include "scene/CForceObject.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/MeshAssetFiles.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QDrag>
#include <QMessageBox>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class AssetMeshPaneNewUser : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        dvtest::UseQtFileDialogs();
    }

    // A triangle as OBJ: three vertices, one face.
    static std::string TriangleObj()
    {
        return "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1\n";
    }
    // tree_LOD0.obj (the square), tree_LOD1.obj and tree_LOD2.obj (a triangle each) in a folder whose
    // name fills what the file fields show of their ends, so that the pane's grab shows no temporary name.
    static std::string WriteTree(const dvtest::TempDir& cDir)
    {
        EXPECT_TRUE(QDir(QString::fromStdString(cDir.Path())).mkpath(c_pszTreeFolder));
        const std::string strFolder = std::string(c_pszTreeFolder) + "/";
        const std::string strHigh = cDir.WriteFile(strFolder + "tree_LOD0.obj", dvtest::LeafObj());
        cDir.WriteFile(strFolder + "tree_LOD1.obj", TriangleObj());
        cDir.WriteFile(strFolder + "tree_LOD2.obj", TriangleObj());
        return strHigh;
    }
    static std::string TreeFile(const dvtest::TempDir& cDir, const char* pszName)
    {
        return cDir.File(std::string(c_pszTreeFolder) + "/" + pszName);
    }
    static constexpr const char* c_pszTreeFolder = "the_tree_meshes_of_this_test";

    // The Meshes dock brought up by a click on its tab beside the other asset panes, then floated at its
    // form's size.
    static CAssetMeshPane& OpenPane(MainWindow& cWindow)
    {
        CAssetMeshPane& cPane = *cWindow.GetMeshPane();
        QTabBar* pTabs = nullptr;
        int nTab = -1;
        for (QTabBar* pBar : cWindow.findChildren<QTabBar*>())
        {
            for (int i = 0; pBar->parent() == &cWindow && i < pBar->count(); ++i)
            {
                if (pBar->tabText(i) == "Meshes")
                {
                    pTabs = pBar;
                    nTab = i;
                }
            }
        }
        EXPECT_NE(nullptr, pTabs);
        if (pTabs != nullptr)
            QTest::mouseClick(pTabs, Qt::LeftButton, Qt::NoModifier, pTabs->tabRect(nTab).center());
        EXPECT_TRUE(
            dvtest::WaitUntil([&]() { return cPane.isVisible() && !cPane.visibleRegion().isEmpty(); }));
        cPane.setFloating(true);
        cPane.show();
        cPane.move(760, 40);
        cPane.resize(390, 680);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&cPane));
        EXPECT_TRUE(dvtest::WaitUntil([&]() { return cPane.height() == 680 && cPane.width() == 390; }));
        EXPECT_TRUE(Activate(cPane));
        return cPane;
    }

    static QPoint Arrow(QAbstractSpinBox& cSpin, QStyle::SubControl eArrow)
    {
        QStyleOptionSpinBox cOption;
        cOption.initFrom(&cSpin);
        cOption.subControls = eArrow;
        cOption.frame = true;
        return cSpin.style()->subControlRect(QStyle::CC_SpinBox, &cOption, eArrow, &cSpin).center();
    }

    // The program's window with the sample leaf_tree.dvm open and its tree drawn.
    static void OpenLeafTree(std::unique_ptr<MainWindow>& pWindow, CTreeWindow*& pTree)
    {
        OpenSampleWindow(pWindow, pTree, "leaf_tree.dvm");
        ASSERT_TRUE(WaitForTheTree(*pTree));
    }

    // The pane's add button clicked and the file chosen in the file dialog that comes.
    static bool AddWithButton(Ui_AssetMeshPane& u, const std::string& strFile)
    {
        dvtest::ModalDialogDriver<QFileDialog> cChoose(
            [&](QFileDialog& cDialog)
            {
                EXPECT_EQ("Open Mesh", cDialog.windowTitle().toStdString());
                dvtest::ChooseFiles(cDialog, {QString::fromStdString(strFile)});
            });
        QTest::mouseClick(u.m_pwAddSpecial, Qt::LeftButton);
        return cChoose.Acted();
    }

    static QImage PaneFrame(CAssetMeshPane& cPane)
    {
        cPane.RedrawPreview(true);
        QApplication::processEvents();
        return dvtest::GrabWindow(cPane);
    }
};
} // namespace

TEST_F(AssetMeshPaneNewUser, AddsATreeWithItsLevelsExportsHighAndTakesItAwayAgain)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenLeafTree(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    const size_t uiBefore = cModel.GetAssets()->Meshes().size();

    dvtest::TempDir cDir;
    const std::string strHigh = WriteTree(cDir);
    CAssetMeshPane& cPane = OpenPane(cWindow);
    Ui_AssetMeshPane& u = *cPane.GetForm();

    // "Add": the file dialog, tree_LOD0.obj chosen.
    ASSERT_TRUE(AddWithButton(u, strHigh));
    ASSERT_EQ(uiBefore + 1, cModel.GetAssets()->Meshes().size());
    EXPECT_EQ("tree_LOD0", u.m_pwNameCombo->currentText().toStdString());
    EXPECT_EQ(strHigh, u.m_pwFilename->text().toStdString());
    EXPECT_EQ(TreeFile(cDir, "tree_LOD1.obj"), u.m_pwFilenameLevel1->text().toStdString());
    EXPECT_EQ(TreeFile(cDir, "tree_LOD2.obj"), u.m_pwFilenameLevel2->text().toStdString());

    // The levels one after the other in the Show list, with their counts.
    const char* const apszCounts[3] = {"V:4  F:2", "V:3  F:1", "V:3  F:1"};
    for (const int nLod : {1, 2, 0})
    {
        ASSERT_TRUE(dvtest::StepListTo(u.m_pwLodCombo, nLod));
        EXPECT_EQ(apszCounts[nLod], u.m_pwStats->text().toStdString()) << nLod;
    }
    const QPoint cAway = cPane.mapToGlobal(QPoint(-40, cPane.height() + 20));
    ASSERT_TRUE(cPointer.MoveToAndWait(cAway.x(), cAway.y()));
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/mesh_pane_new_user_tree", 2, 80).Matches(PaneFrame(cPane)));

    // High exported as OBJ into another folder; the file reads back with the level's counts and texture
    // coordinates.
    ASSERT_TRUE(QDir(QString::fromStdString(cDir.Path())).mkdir("export"));
    const std::string strExport = cDir.File("export/exported.obj");
    {
        dvtest::FileDialogAnswer cSave(QString::fromStdString(strExport));
        QTest::mouseClick(u.m_pwExport, Qt::LeftButton);
        ASSERT_TRUE(cSave.Answered());
    }
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(strExport, aiProcess_Triangulate);
    ASSERT_NE(nullptr, pScene) << cImporter.GetErrorString();
    unsigned int uiVertices = 0, uiFaces = 0;
    bool bUVs = pScene->mNumMeshes > 0;
    for (unsigned int i = 0; i < pScene->mNumMeshes; ++i)
    {
        uiVertices += pScene->mMeshes[i]->mNumVertices;
        uiFaces += pScene->mMeshes[i]->mNumFaces;
        bUVs = bUVs && pScene->mMeshes[i]->HasTextureCoords(0);
    }
    // Assimp gives each face corner a vertex of its own.
    EXPECT_EQ(6u, uiVertices);
    EXPECT_EQ(2u, uiFaces);
    EXPECT_TRUE(bUVs);
    EXPECT_EQ(strExport, u.m_pwFilename->text().toStdString());

    // Ctrl+Z in the main window takes the mesh away.
    cWindow.OnIdle();
    EXPECT_EQ("Undo add mesh", cWindow.actionUndo->text().toStdString());
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(uiBefore, cModel.GetAssets()->Meshes().size());
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return u.m_pwNameCombo->findText("tree_LOD0") < 0; }));
    CloseWithoutSaving(pWindow);
}

TEST_F(AssetMeshPaneNewUser, ScaleDragIsOneStepAndTheOrientationTurnsThePreview)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenLeafTree(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    dvtest::TempDir cDir;
    const std::string strHigh = cDir.WriteFile("leaf.obj", dvtest::LeafObj());
    CAssetMeshPane& cPane = OpenPane(cWindow);
    Ui_AssetMeshPane& u = *cPane.GetForm();
    ASSERT_TRUE(AddWithButton(u, strHigh));
    const int nMesh = cPane.GetCurrentMesh();
    ASSERT_GE(nMesh, 0);
    auto Mesh = [&]() -> CAssets::SMesh& { return cModel.GetAssets()->Meshes()[static_cast<size_t>(nMesh)]; };
    ASSERT_FLOAT_EQ(1.0f, Mesh().m_fScale);
    cWindow.OnIdle();
    ASSERT_EQ("Undo add mesh", cWindow.actionUndo->text().toStdString());

    // A drag up from the Scale box's up arrow until it reads 3 or more: the model follows every value.
    CDoubleSpinBox& cScale = *u.m_pwScale;
    const QPoint cArrow = cScale.mapToGlobal(Arrow(cScale, QStyle::SC_SpinBoxUp));
    ASSERT_TRUE(cPointer.MoveToAndWait(cArrow.x(), cArrow.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    bool bFollowed = true;
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            bFollowed = bFollowed && Mesh().m_fScale == static_cast<float>(cScale.value());
            int nX = 0;
            int nY = 0;
            cPointer.Position(nX, nY);
            cPointer.MoveTo(cArrow.x(), cArrow.y() - (nY == cArrow.y() - 40 ? 41 : 40));
            return cScale.value() >= 3.0;
        },
        20000));
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    EXPECT_TRUE(bFollowed);
    EXPECT_FLOAT_EQ(static_cast<float>(cScale.value()), Mesh().m_fScale);
    EXPECT_GE(Mesh().m_fScale, 3.0f);
    cWindow.OnIdle();
    EXPECT_EQ("Undo scale change", cWindow.actionUndo->text().toStdString());
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(1.0f, cModel.GetAssets()->Meshes()[static_cast<size_t>(nMesh)].m_fScale);
    cWindow.OnIdle();
    EXPECT_EQ("Undo add mesh", cWindow.actionUndo->text().toStdString());

    // "Y-Up Right-handed" picked with the keys: the leaf stands in the preview.
    ASSERT_TRUE(Activate(cPane));
    ASSERT_TRUE(dvtest::StepListTo(u.m_pwOrient, 1));
    EXPECT_EQ(7, cModel.GetAssets()->Meshes()[static_cast<size_t>(nMesh)].m_nOrient);
    const QPoint cAway = cPane.mapToGlobal(QPoint(-40, cPane.height() + 20));
    ASSERT_TRUE(cPointer.MoveToAndWait(cAway.x(), cAway.y()));
    PaneFrame(cPane);
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/mesh_pane_orient_y_up", 2, 40)
                    .Matches(dvtest::GrabWindow(*u.m_pwPreview)));
    CloseWithoutSaving(pWindow);
}

TEST_F(AssetMeshPaneNewUser, TheEmbeddedBladeTakesAFileWithItsLevelsAndDropsReachMedAndThePreview)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenLeafTree(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    dvtest::TempDir cDir;
    const std::string strHigh = WriteTree(cDir);
    const std::string strOther = cDir.WriteFile("other.obj", TriangleObj());
    CAssetMeshPane& cPane = OpenPane(cWindow);
    Ui_AssetMeshPane& u = *cPane.GetForm();
    const size_t uiBefore = cModel.GetAssets()->Meshes().size();

    // The sample's blade is embedded: its fields say so and take no drop.
    const int nBlade = u.m_pwNameCombo->findText("Sample blade");
    ASSERT_GE(nBlade, 0);
    ASSERT_TRUE(dvtest::StepListTo(u.m_pwNameCombo, nBlade));
    auto Blade = [&]() -> const CAssets::SMesh&
    { return cModel.GetAssets()->Meshes()[static_cast<size_t>(nBlade)]; };
    ASSERT_TRUE(Blade().m_bEmbedded);
    EXPECT_EQ("Embedded", u.m_pwFilename->text().toStdString());
    EXPECT_TRUE(dvtest::DropFile(*u.m_pwFilenameLevel1, QString::fromStdString(strOther)));
    EXPECT_TRUE(Blade().m_bEmbedded);
    EXPECT_EQ("", Blade().m_vLods[1].m_strFilename);

    // High's "...": Yes to giving the embedded data up, tree_LOD0.obj chosen, Yes to the level search.
    std::vector<std::string> vAsked;
    QTimer cYes;
    cYes.setInterval(10);
    QObject::connect(&cYes, &QTimer::timeout,
                     [&vAsked]()
                     {
                         auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         if (pBox == nullptr || !pBox->isVisible() || pBox->property("answered").isValid())
                             return;
                         pBox->setProperty("answered", true);
                         vAsked.push_back(pBox->text().toStdString());
                         QMetaObject::invokeMethod(pBox->button(QMessageBox::Yes), "click",
                                                   Qt::QueuedConnection);
                     });
    cYes.start();
    {
        dvtest::ModalDialogDriver<QFileDialog> cChoose(
            [&](QFileDialog& cDialog) { dvtest::ChooseFiles(cDialog, {QString::fromStdString(strHigh)}); });
        QTest::mouseClick(u.m_pwBrowse, Qt::LeftButton);
        ASSERT_TRUE(cChoose.Acted());
    }
    cYes.stop();
    EXPECT_EQ((std::vector<std::string>{
                  "Loading a file will delete this asset's embedded data.\n\nDo you wish to continue?",
                  "Attempt to find associated LOD meshes?"}),
              vAsked);
    EXPECT_FALSE(Blade().m_bEmbedded);
    EXPECT_EQ(strHigh, Blade().m_vLods[0].m_strFilename);
    EXPECT_EQ(TreeFile(cDir, "tree_LOD1.obj"), Blade().m_vLods[1].m_strFilename);
    EXPECT_EQ(TreeFile(cDir, "tree_LOD2.obj"), Blade().m_vLods[2].m_strFilename);
    EXPECT_EQ(4u, Blade().m_vLods[0].m_vVertices.size());
    EXPECT_EQ(strHigh, u.m_pwFilename->text().toStdString());
    cWindow.OnIdle();
    EXPECT_EQ("Undo load mesh", cWindow.actionUndo->text().toStdString());

    // A file dropped on the Med field sets Med alone, without a question.
    ASSERT_TRUE(dvtest::DropFile(*u.m_pwFilenameLevel1, QString::fromStdString(strOther)));
    EXPECT_EQ(strOther, Blade().m_vLods[1].m_strFilename);
    EXPECT_EQ(strOther, u.m_pwFilenameLevel1->text().toStdString());
    EXPECT_EQ(1, u.m_pwLodCombo->currentIndex());

    // The preview showing Low takes a dropped file for Low.
    ASSERT_TRUE(dvtest::StepListTo(u.m_pwLodCombo, 2));
    ASSERT_TRUE(dvtest::DropFile(*u.m_pwPreview, QString::fromStdString(strHigh)));
    EXPECT_EQ(strHigh, Blade().m_vLods[2].m_strFilename);
    EXPECT_EQ(uiBefore, cModel.GetAssets()->Meshes().size());

    // Ctrl+Z three times: the blade is embedded again.
    ASSERT_TRUE(Activate(cWindow));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(cModel.GetAssets()->Meshes()[static_cast<size_t>(nBlade)].m_bEmbedded);
    CloseWithoutSaving(pWindow);
}

TEST_F(AssetMeshPaneNewUser, ImportMeshAssetFillsAllThreeLevels)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenLeafTree(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    dvtest::TempDir cDir;
    const std::string strHigh = WriteTree(cDir);
    const size_t uiBefore = cModel.GetAssets()->Meshes().size();
    {
        dvtest::ModalDialogDriver<QFileDialog> cChoose(
            [&](QFileDialog& cDialog) { dvtest::ChooseFiles(cDialog, {QString::fromStdString(strHigh)}); });
        dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionImport_mesh_asset);
        ASSERT_TRUE(cChoose.Acted());
    }
    ASSERT_EQ(uiBefore + 1, cModel.GetAssets()->Meshes().size());
    const CAssets::SMesh& sMesh = cModel.GetAssets()->Meshes().back();
    const char* const apszFiles[3] = {"tree_LOD0.obj", "tree_LOD1.obj", "tree_LOD2.obj"};
    const size_t auiVertices[3] = {4, 3, 3};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(TreeFile(cDir, apszFiles[i]), sMesh.m_vLods[i].m_strFilename) << i;
        EXPECT_EQ(auiVertices[i], sMesh.m_vLods[i].m_vVertices.size()) << i;
    }
    CloseWithoutSaving(pWindow);
}

TEST_F(AssetMeshPaneNewUser, EditMeshOpensTheOneCutoutEditorOnTheBlade)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenLeafTree(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    CAssetMeshPane& cPane = OpenPane(cWindow);
    Ui_AssetMeshPane& u = *cPane.GetForm();
    const int nBlade = u.m_pwNameCombo->findText("Sample blade");
    ASSERT_GE(nBlade, 0);
    ASSERT_TRUE(dvtest::StepListTo(u.m_pwNameCombo, nBlade));
    // The blade is embedded: "Edit Mesh..." asks nothing and opens the editor, twice the same one.
    std::vector<COptimalMeshDialog*> vEditors;
    for (int i = 0; i < 2; ++i)
    {
        dvtest::ModalDialogDriver<COptimalMeshDialog> cDone(
            [&](COptimalMeshDialog& cEditor)
            {
                vEditors.push_back(&cEditor);
                EXPECT_EQ("CutoutEditor", cEditor.objectName().toStdString());
                QTest::mouseClick(cEditor.findChild<QPushButton*>("m_pDone"), Qt::LeftButton);
            });
        QTest::mouseClick(u.m_pMakeCutout, Qt::LeftButton);
        ASSERT_TRUE(cDone.Acted());
    }
    ASSERT_EQ(2u, vEditors.size());
    EXPECT_EQ(vEditors[0], vEditors[1]);
    EXPECT_EQ(&cWindow, vEditors[0]->parentWidget());
    CloseWithoutSaving(pWindow);
}

// The drag button pressed with the display's pointer starts the pane's drag of the shown mesh with the
// drop cursor. What the drag carries goes onto the view's empty space as the view's drop events once the
// button is released (the display's drag-and-drop does not carry an in-program drag to the view
// reliably): the view offers a geometry force, and the force made holds the blade.
TEST_F(AssetMeshPaneNewUser, TheDragButtonDragsTheShownMeshAndItsDropOnEmptySpaceMakesAForceOfIt)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenLeafTree(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    CAssetMeshPane& cPane = OpenPane(cWindow);
    Ui_AssetMeshPane& u = *cPane.GetForm();
    const int nBlade = u.m_pwNameCombo->findText("Sample blade");
    ASSERT_GE(nBlade, 0);
    ASSERT_TRUE(dvtest::StepListTo(u.m_pwNameCombo, nBlade));
    const int nBladeId = cModel.GetAssets()->Meshes()[static_cast<size_t>(nBlade)].m_nId;
    cWindow.OnIdle();
    const QString strUndoBefore = cWindow.actionUndo->text();

    ASSERT_TRUE(Activate(cPane));
    QMimeData cCarried;
    QStringList vFormats;
    bool bCursor = false;
    ASSERT_TRUE(dvtest::DragFromButton(cPointer, cPane, *u.m_pwDrag,
                                       [&](QDrag& cDrag)
                                       {
                                           vFormats = cDrag.mimeData()->formats();
                                           for (const QString& strFormat : vFormats)
                                               cCarried.setData(strFormat, cDrag.mimeData()->data(strFormat));
                                           bCursor = !cDrag.dragCursor(Qt::CopyAction).isNull();
                                       }));
    EXPECT_EQ("DV_Mesh", vFormats.join(",").toStdString());
    EXPECT_TRUE(bCursor);
    CTreeModel::SAssetDragDrop sCarried;
    ASSERT_TRUE(ReadAssetDragDrop(cCarried, sCarried));
    EXPECT_EQ(2, sCarried.m_eAssetType);
    EXPECT_EQ(nBlade, sCarried.m_nIndex);
    EXPECT_EQ(nBladeId, sCarried.m_nID);
    // A drag that ends over its own button leaves the document as it was.
    cWindow.OnIdle();
    EXPECT_EQ(strUndoBefore, cWindow.actionUndo->text());

    // Dropped on the view beside the tree, where nothing is picked: "Add geometry force to the scene".
    const size_t uiForces = cModel.GetForceObjects().size();
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    const QPoint cEmpty(cView.width() / 12, cView.height() / 2);
    QDragEnterEvent cEnter(cEmpty, Qt::CopyAction, &cCarried, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cView, &cEnter);
    ASSERT_TRUE(cEnter.isAccepted());
    QDragMoveEvent cMove(cEmpty, Qt::CopyAction, &cCarried, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cView, &cMove);
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            cView.update();
            return pTree->DisplaySystem().m_nPickRequest == 0;
        },
        20000));
    EXPECT_EQ(nullptr, cModel.GetHoverObject());
    dvtest::PopupMenuChooser cChoose(QStringLiteral("Add geometry force to the scene"));
    QDropEvent cDrop(cEmpty, Qt::CopyAction, &cCarried, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cView, &cDrop);
    EXPECT_TRUE(cChoose.Chosen());
    ASSERT_EQ(uiForces + 1, cModel.GetForceObjects().size());
    const CForceObject* pForce = cModel.GetForceObjects().back();
    EXPECT_EQ("Sample blade", pForce->GetName());
    ASSERT_NE(nullptr, pForce->GetMeshProperty());
    EXPECT_EQ(nBladeId, pForce->GetMeshProperty()->GetAsInt());
    cWindow.OnIdle();
    EXPECT_EQ("Undo new force", cWindow.actionUndo->text().toStdString());
    CloseWithoutSaving(pWindow);
}
