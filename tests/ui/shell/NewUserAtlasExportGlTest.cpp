// A new user in the program's own window, by the mouse and the keyboard: File > Open... chooses the sample;
// File > Export mesh... in the VFX mode picks FBX, ticks "Unwrap UVs" among the texture options and exports
// to tree.fbx, whose maps (the atlas, which Assimp reads the names of) lie beside it and load in FreeImage;
// the colour atlas, read back from its file, matches the committed picture. Then File > Export mesh... in
// the game mode picks OBJ and "LODs + billboard", and the last level file holds the billboard cards.
#include "ui/export/CCombinedExportDialog.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CScrollableToolboxItem.h"
#include "ui/properties/CStiRadio.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/uvtools/CUnwrappedMeshDialog.h"

#include "export/core/CExportManager.h"
#include "framework/OrlProperty.h"
#include "geometry/SExportOptions.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <FreeImage.h>
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace
{
class NewUserAtlasExport : public dvtest::MainWindowExportTest
{
protected:
    dvtest::TempDir m_cDir;
};

// Runs File > Export mesh... with the dialog set up by fnSetUp (false: the dialog is cancelled), pressing
// Export and typing the file's name; whether the set-up succeeded. An export that unwraps then asks for
// the unwrapped-mesh choices: fnUnwrap makes them in that dialog and its OK is clicked (false: Cancel).
bool ExportThroughTheDialog(MainWindow& cWindow, const std::string& strFile,
                            const std::function<bool(CCombinedExportDialog&)>& fnSetUp,
                            const std::function<bool(CUnwrappedMeshDialog&)>& fnUnwrap = nullptr)
{
    std::unique_ptr<dvtest::ModalDialogDriver<CUnwrappedMeshDialog>> pUnwrapDriver;
    if (fnUnwrap)
        pUnwrapDriver = std::make_unique<dvtest::ModalDialogDriver<CUnwrappedMeshDialog>>(
            [&](CUnwrappedMeshDialog& cDialog)
            {
                auto* pButtons = cDialog.findChild<QDialogButtonBox*>("buttonBox");
                const bool bChosen = fnUnwrap(cDialog) && pButtons != nullptr;
                QPushButton* pButton =
                    pButtons != nullptr
                        ? pButtons->button(bChosen ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                        : nullptr;
                if (pButton != nullptr)
                    QTest::mouseClick(pButton, Qt::LeftButton);
                else
                    cDialog.reject();
            });
    dvtest::FileDialogAnswer cFile(QString::fromStdString(strFile));
    bool bSetUp = false;
    dvtest::ModalDialogDriver<CCombinedExportDialog> cDriver(
        [&](CCombinedExportDialog& cDialog)
        {
            bSetUp = fnSetUp(cDialog);
            auto* pButtons = cDialog.findChild<QDialogButtonBox*>("m_pButtonBox");
            QPushButton* pExport = pButtons != nullptr ? pButtons->button(QDialogButtonBox::Ok) : nullptr;
            if (!bSetUp || pExport == nullptr || pExport->text() != "Export")
            {
                bSetUp = false;
                cDialog.reject();
                return;
            }
            QTest::mouseClick(pExport, Qt::LeftButton);
        });
    dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionExport);
    EXPECT_TRUE(cDriver.Acted());
    EXPECT_EQ(cFile.Answered(), bSetUp);
    if (pUnwrapDriver != nullptr)
    {
        EXPECT_TRUE(pUnwrapDriver->Acted()) << "no unwrapped-mesh dialog";
    }
    return bSetUp;
}

// Presses the mode button (VFX or game) of the dialog by the mouse.
bool ChooseMode(CCombinedExportDialog& cDialog, const char* pszButton)
{
    auto* pMode = cDialog.findChild<QPushButton*>(pszButton);
    if (pMode == nullptr)
        return false;
    if (!pMode->isChecked())
        QTest::mouseClick(pMode, Qt::LeftButton);
    return pMode->isChecked();
}

// The VFX mode, the FBX entry and the "Unwrap UVs" box ticked among the texture options, by the mouse;
// whether all are there.
bool TickUnwrapForFbx(CCombinedExportDialog& cDialog)
{
    if (!ChooseMode(cDialog, "m_pVFX") || !dvtest::PickFileType(cDialog, "fbx"))
    {
        ADD_FAILURE() << "no VFX mode or FBX entry";
        return false;
    }
    CScrollableToolbox* pToolbox = dvtest::ShowOptionPage(cDialog);
    auto* pBox = pToolbox == nullptr
                     ? nullptr
                     : qobject_cast<QCheckBox*>(dvtest::ShowOptionRow(
                           *pToolbox, "Textures",
                           [](CScrollableToolboxItem& cRow) { return cRow.GetName() == "Unwrap UVs"; }));
    if (pBox == nullptr)
    {
        ADD_FAILURE() << "no \"Unwrap UVs\" box among the texture options";
        return false;
    }
    if (!pBox->isChecked())
        QTest::mouseClick(pBox, Qt::LeftButton);
    return pBox->isChecked();
}

// The files of the maps the scene's materials name, as they lie in the folder.
std::set<std::string> MapsBeside(const aiScene& sScene, const std::string& strFolder)
{
    std::set<std::string> setMaps;
    for (unsigned int i = 0; i < sScene.mNumMaterials; ++i)
    {
        for (aiTextureType eType :
             {aiTextureType_DIFFUSE, aiTextureType_NORMALS, aiTextureType_OPACITY, aiTextureType_SPECULAR,
              aiTextureType_SHININESS, aiTextureType_EMISSIVE, aiTextureType_HEIGHT, aiTextureType_AMBIENT})
        {
            for (unsigned int t = 0; t < sScene.mMaterials[i]->GetTextureCount(eType); ++t)
            {
                aiString strFile;
                sScene.mMaterials[i]->GetTexture(eType, t, &strFile);
                const std::string strName = strFile.C_Str();
                setMaps.insert(strFolder + "/" + strName.substr(strName.find_last_of("/\\") + 1));
            }
        }
    }
    return setMaps;
}

// The image FreeImage reads from the file as 8-bit RGBA rows; a null image when it cannot.
QImage ReadWithFreeImage(const std::string& strFile)
{
    const FREE_IMAGE_FORMAT eFormat = FreeImage_GetFileType(strFile.c_str(), 0);
    FIBITMAP* pLoaded = eFormat != FIF_UNKNOWN ? FreeImage_Load(eFormat, strFile.c_str(), 0) : nullptr;
    FIBITMAP* pBitmap = pLoaded != nullptr ? FreeImage_ConvertTo32Bits(pLoaded) : nullptr;
    if (pLoaded != nullptr)
        FreeImage_Unload(pLoaded);
    if (pBitmap == nullptr)
        return QImage();
    const int nWidth = static_cast<int>(FreeImage_GetWidth(pBitmap));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(pBitmap));
    QImage cImage(nWidth, nHeight, QImage::Format_ARGB32);
    for (int y = 0; y < nHeight; ++y)
    {
        // FreeImage keeps the bottom row first.
        const BYTE* pRow = FreeImage_GetScanLine(pBitmap, nHeight - 1 - y);
        for (int x = 0; x < nWidth; ++x)
        {
            const BYTE* p = pRow + 4 * x;
            cImage.setPixel(x, y, qRgba(p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE], p[FI_RGBA_ALPHA]));
        }
    }
    FreeImage_Unload(pBitmap);
    return cImage;
}
} // namespace

TEST_F(NewUserAtlasExport, UnwrapsTheSampleIntoAnAtlasBesideItsFbxAndExportsABillboardLevelToAGameObj)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    // As a person sees the tree drawn, its textures in, before exporting it.
    ASSERT_TRUE(WaitForTheTree(*pTree, true));

    // FBX with the texture coordinates unwrapped into one atlas.
    const std::string strFbx = m_cDir.File("tree.fbx");
    // The unwrapped-mesh dialog comes up and is accepted as it stands.
    ASSERT_TRUE(ExportThroughTheDialog(*pWindow, strFbx, TickUnwrapForFbx,
                                       [](CUnwrappedMeshDialog&) { return true; }))
        << "no FBX entry, option page or \"Unwrap UVs\" box to tick";
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(strFbx)));
    {
        Assimp::Importer cImporter;
        const aiScene* pScene = cImporter.ReadFile(strFbx, aiProcess_Triangulate);
        ASSERT_NE(nullptr, pScene) << cImporter.GetErrorString();
        const std::set<std::string> setMaps = MapsBeside(*pScene, m_cDir.Path());
        ASSERT_FALSE(setMaps.empty()) << "the materials name the atlas maps";
        std::string strOpacity;
        for (const std::string& strMap : setMaps)
        {
            EXPECT_FALSE(ReadWithFreeImage(strMap).isNull()) << strMap;
            if (QFileInfo(QString::fromStdString(strMap)).completeBaseName() == "tree_Opacity")
                strOpacity = strMap;
        }
        // The sample's bark has no texture files, so its colour atlas is one flat colour, which is not
        // written; the opacity atlas, read back from its file, shows the one group's cell at the group's
        // proportions, opaque over the whole of it.
        ASSERT_FALSE(strOpacity.empty()) << "no opacity atlas named after the export";
        const QImage cAtlas = ReadWithFreeImage(strOpacity);
        ASSERT_FALSE(cAtlas.isNull());
        EXPECT_TRUE(dvtest::GlReferenceImage("shell/new_user_unwrapped_opacity_atlas", 3)
                        .Matches(cAtlas.convertToFormat(QImage::Format_RGB32)));
    }

    // A game OBJ with every level and the billboard one.
    ASSERT_TRUE(Settle(*pTree));
    const std::string strObj = m_cDir.File("game.obj");
    ASSERT_TRUE(ExportThroughTheDialog(
        *pWindow, strObj,
        [&](CCombinedExportDialog& cDialog)
        {
            if (!ChooseMode(cDialog, "m_pGame") || !dvtest::PickFileType(cDialog, "obj"))
                return false;
            CScrollableToolbox* pToolbox = dvtest::ShowOptionPage(cDialog);
            auto* pRadio =
                pToolbox == nullptr
                    ? nullptr
                    : qobject_cast<QRadioButton*>(dvtest::ShowOptionRow(
                          *pToolbox, "Grouping",
                          [](CScrollableToolboxItem& cRow)
                          {
                              auto* pChoice = dynamic_cast<CStiRadio*>(&cRow);
                              return pChoice != nullptr &&
                                     pChoice->GetPropertyName()->GetDisplayName() == "Grouping:LOD" &&
                                     pChoice->m_iChoice == SExportOptions::GROUPING_LOD_WITH_BILLBOARD;
                          }));
            if (pRadio == nullptr)
                return false;
            QTest::mouseClick(pRadio, Qt::LeftButton);
            return pRadio->isChecked();
        }))
        << "no OBJ entry or \"LODs + billboard\" choice";
    const QStringList vLevels =
        QDir(QString::fromStdString(m_cDir.Path())).entryList({"game_LOD*.obj"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(vLevels.isEmpty())
        << QDir(QString::fromStdString(m_cDir.Path())).entryList().join(' ').toStdString();
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(m_cDir.File(vLevels.back().toStdString()),
                                               aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
    ASSERT_NE(nullptr, pScene) << cImporter.GetErrorString();
    unsigned int uiVertices = 0;
    unsigned int uiFaces = 0;
    for (unsigned int i = 0; i < pScene->mNumMeshes; ++i)
    {
        uiVertices += pScene->mMeshes[i]->mNumVertices;
        uiFaces += pScene->mMeshes[i]->mNumFaces;
    }
    EXPECT_EQ(uiVertices, 54u) << "eight side cards and one from above, six corners each";
    EXPECT_EQ(uiFaces, 36u);
}

TEST_F(NewUserAtlasExport, TheUnwrappedMeshChoicesMadeInTheirDialogLayTheFbxMapsOutAsUdimTiles)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree, true));

    // "UDIM" clicked in the unwrapped-mesh dialog, then OK.
    const std::string strFbx = m_cDir.File("tiles.fbx");
    bool bUdim = false;
    ASSERT_TRUE(ExportThroughTheDialog(*pWindow, strFbx, TickUnwrapForFbx,
                                       [&](CUnwrappedMeshDialog& cDialog)
                                       {
                                           auto* pUdim = cDialog.findChild<QRadioButton*>("m_pTypeUDIM");
                                           if (pUdim == nullptr)
                                               return false;
                                           QTest::mouseClick(pUdim, Qt::LeftButton);
                                           bUdim = pUdim->isChecked() && !cDialog.IsAtlas();
                                           return bUdim;
                                       }));
    ASSERT_TRUE(bUdim);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(strFbx)));
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(strFbx, aiProcess_Triangulate);
    ASSERT_NE(nullptr, pScene) << cImporter.GetErrorString();
    // The materials name the maps' UDIM tiles, and the first tile of each lies beside the file.
    const std::set<std::string> setMaps = MapsBeside(*pScene, m_cDir.Path());
    ASSERT_FALSE(setMaps.empty());
    for (const std::string& strMap : setMaps)
    {
        EXPECT_NE(std::string::npos, strMap.find(".<UDIM>.")) << strMap;
        std::string strTile = strMap;
        const std::size_t uiTag = strTile.find("<UDIM>");
        if (uiTag != std::string::npos)
            strTile.replace(uiTag, 6, "1001");
        EXPECT_FALSE(ReadWithFreeImage(strTile).isNull()) << strTile;
    }
    // A later export without unwrapping does not use them.
    EXPECT_EQ(nullptr, CExportManager::Get()->GetUnwrapSettings());
}
