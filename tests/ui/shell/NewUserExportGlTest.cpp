// A new user in the program's own window, by the mouse and the keyboard: File > Open... chooses the sample,
// File > Export mesh... picks OBJ from the file types with the arrow keys and presses Export, and the file dialog takes a typed
// name; the OBJ (which Assimp, an outside reader, reads), its material library and the textures that the
// library names lie beside the chosen name. Tools > Render ambient occlusion then darkens the inner
// branches, as the committed picture shows. File > Export image... is there with the document open.
#include "ui/export/CCombinedExportDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/uvtools/CUnwrappedMeshDialog.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "export/core/CExportManager.h"
#include "framework/OrlProperty.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class NewUserExport : public dvtest::MainWindowExportTest
{
protected:
    // File > Export mesh... by the mouse: OBJ picked from the file types with the arrow keys, Export
    // clicked, strTarget typed into the file dialog.
    static void ExportToObjByMenu(MainWindow& cWindow, const std::string& strTarget)
    {
        dvtest::FileDialogAnswer cFile(QString::fromStdString(strTarget));
        bool bPicked = false;
        dvtest::ModalDialogDriver<CCombinedExportDialog> cDriver(
            [&](CCombinedExportDialog& cDialog)
            {
                bPicked = dvtest::PickFileType(cDialog, "obj");
                auto* pButtons = cDialog.findChild<QDialogButtonBox*>("m_pButtonBox");
                QPushButton* pExport = pButtons != nullptr ? pButtons->button(QDialogButtonBox::Ok) : nullptr;
                if (!bPicked || pExport == nullptr || pExport->text() != "Export")
                {
                    cDialog.reject();
                    return;
                }
                QTest::mouseClick(pExport, Qt::LeftButton);
            });
        dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionExport);
        EXPECT_TRUE(cDriver.Acted());
        ASSERT_TRUE(bPicked) << "no OBJ entry among the file types";
        EXPECT_TRUE(cFile.Answered());
    }

    dvtest::TempDir m_cDir;
};

// The files that a material library names (its map lines' last word), in its own folder.
std::vector<std::string> TexturesOf(const std::string& strLibrary)
{
    std::vector<std::string> vFiles;
    std::istringstream cIn(dvtest::ReadFile(strLibrary));
    const std::string strFolder = QFileInfo(QString::fromStdString(strLibrary)).absolutePath().toStdString();
    std::string strLine;
    while (std::getline(cIn, strLine))
    {
        std::istringstream cLine(strLine);
        std::string strKey;
        std::string strWord;
        std::string strLast;
        if (!(cLine >> strKey) || strKey.compare(0, 4, "map_") != 0)
            continue;
        while (cLine >> strWord)
            strLast = strWord;
        if (!strLast.empty())
            vFiles.push_back(strFolder + "/" + strLast);
    }
    return vFiles;
}
} // namespace

TEST_F(NewUserExport, OpensTheSampleExportsItToObjWithItsTexturesAndRendersAmbientOcclusion)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    EXPECT_TRUE(pWindow->actionExport_image->isEnabled());

    const std::string strTarget = m_cDir.File("my_tree.obj");
    ASSERT_NO_FATAL_FAILURE(ExportToObjByMenu(*pWindow, strTarget));
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(strTarget, aiProcess_Triangulate);
    ASSERT_NE(nullptr, pScene) << cImporter.GetErrorString();
    unsigned int uiFaces = 0;
    for (unsigned int i = 0; i < pScene->mNumMeshes; ++i)
        uiFaces += pScene->mMeshes[i]->mNumFaces;
    EXPECT_GT(uiFaces, 0u);
    const std::string strLibrary = m_cDir.File("my_tree.mtl");
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(strLibrary)));
    for (const std::string& strTexture : TexturesOf(strLibrary))
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(strTexture))) << strTexture;

    // The occlusion the document came with goes first, so that the render is seen to darken the tree. It
    // is cleared right after the export, whose request to compute it again must not undo the clear at the
    // next paint.
    ASSERT_TRUE(pWindow->actionClear_ambient_occlusion->isEnabled());
    dvtest::ChooseFromMenu(*pWindow, pWindow->menuTools, pWindow->actionClear_ambient_occlusion);
    ASSERT_TRUE(Settle(*pTree));
    const QImage cCleared = Grab(*pTree);
    ASSERT_TRUE(pWindow->actionCompute_ambient_occlusion->isEnabled());
    dvtest::ChooseFromMenu(*pWindow, pWindow->menuTools, pWindow->actionCompute_ambient_occlusion);
    ASSERT_TRUE(Settle(*pTree));
    const QImage cOccluded = Grab(*pTree);
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/sample_ambient_occlusion", 2, 60).Matches(cOccluded));
    EXPECT_LT(TreeBrightness(cOccluded), TreeBrightness(cCleared) - 2.0);
}

// The view is drawn again once the export is done, and not while it writes: the file dialog's end asks
// for no second drawing of the unchanged view, which the export's progress passes would draw. An export
// that neither unwraps nor writes a game atlas makes no unwrapped-mesh dialog.
TEST_F(NewUserExport, TheViewIsDrawnAgainAfterTheExportNotWhileItWrites)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));

    // Counts the view's paints while the export runs and after it.
    struct SPaints : QObject
    {
        bool eventFilter(QObject* /*pObject*/, QEvent* pEvent) override
        {
            if (pEvent->type() == QEvent::Paint)
                ++(CExportManager::Get()->IsExporting() ? m_nWhileExporting : m_nOther);
            return false;
        }
        int m_nWhileExporting = 0;
        int m_nOther = 0;
    } sPaints;
    pTree->GetViewWidget()->installEventFilter(&sPaints);

    const std::string strTarget = m_cDir.File("drawn_after.obj");
    ASSERT_NO_FATAL_FAILURE(ExportToObjByMenu(*pWindow, strTarget));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(strTarget)));
    EXPECT_EQ(0, sPaints.m_nWhileExporting);
    EXPECT_EQ(nullptr, pWindow->findChild<CUnwrappedMeshDialog*>());
    const int nBefore = sPaints.m_nOther;
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_GT(sPaints.m_nOther, nBefore);
    pTree->GetViewWidget()->removeEventFilter(&sPaints);
}

TEST_F(NewUserExport, ExportsTheShippedBroadleafWithEveryTextureItsMaterialsName)
{
    auto pWindow = std::make_unique<MainWindow>(true, false);
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    const std::string strPlant = pWindow->GetExePath() + "/../samples/broadleaf_games.dvm";
    ASSERT_TRUE(pWindow->LoadFile(QString::fromStdString(strPlant), false, false)) << strPlant;
    CTreeWindow* pTree = pWindow->GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    // The software rasteriser under test takes minutes a frame to filter the leaf pictures
    // anisotropically (the window's default, x16), so the plant is viewed with plain filtering.
    pTree->GetSetting(CTreeWindow::PROP_ANISOTROPIC)->SetAsInt(0);
    ASSERT_TRUE(WaitForTheTree(*pTree, true, 60000));

    const std::string strTarget = m_cDir.File("broadleaf.obj");
    ASSERT_NO_FATAL_FAILURE(ExportToObjByMenu(*pWindow, strTarget));

    // Assimp reads the file and its library; every texture a material names lies beside the file.
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(strTarget, aiProcess_Triangulate);
    ASSERT_NE(nullptr, pScene) << cImporter.GetErrorString();
    std::vector<std::string> vNamed;
    for (unsigned int i = 0; i < pScene->mNumMaterials; ++i)
    {
        for (aiTextureType eType : {aiTextureType_DIFFUSE, aiTextureType_OPACITY, aiTextureType_HEIGHT,
                                    aiTextureType_NORMALS, aiTextureType_SPECULAR})
        {
            for (unsigned int t = 0; t < pScene->mMaterials[i]->GetTextureCount(eType); ++t)
            {
                aiString strFile;
                pScene->mMaterials[i]->GetTexture(eType, t, &strFile);
                vNamed.push_back(m_cDir.File(strFile.C_Str()));
            }
        }
    }
    EXPECT_GE(vNamed.size(), 2u) << "the bark and the leaves are textured";
    for (const std::string& strTexture : vNamed)
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(strTexture))) << strTexture;
    for (const std::string& strTexture : TexturesOf(m_cDir.File("broadleaf.mtl")))
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(strTexture))) << strTexture;
}
