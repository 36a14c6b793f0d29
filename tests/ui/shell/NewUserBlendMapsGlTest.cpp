// A new user bakes a branch mesh's blend maps from the property bar in the program's own window: with the
// branch-mesh sample open and its mesh material given a colour map, Tab for node mode, a click on a bent
// mesh, the "Bake Stitch Tools" group opened and its "Export maps only..." button clicked, a file name
// typed into the save dialog: the maps are drawn with the mesh's blend skins, written beside the chosen
// file at the size of the material's map, and the console tells each layer and the dilation
// ("Streaking maps...") as the bake goes.
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/shell/CConsoleView.h"

#include "assets/CAssets.h"
#include "generators/mesh/CBranchMeshNode.h"
#include "model/generator/CGenerator.h"

#include "tests/support/ModalAnswer.h"
#include "tests/support/PixelCounts.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class NewUserBlendMaps : public dvtest::MainWindowExportTest
{
protected:
    dvtest::TempDir m_cDir;
};

// The console's text from the character offset on.
std::string ConsoleFrom(MainWindow& cWindow, std::size_t uiFrom)
{
    cWindow.textOutput->ShowEverything();
    const std::string strText = cWindow.textOutput->toPlainText().toStdString();
    return uiFrom < strText.size() ? strText.substr(uiFrom) : std::string();
}
} // namespace

TEST_F(NewUserBlendMaps, TheBranchMeshsExportMapsButtonBakesItsMapsAndTellsTheStreaking)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree, "branch_mesh_tree.dvm"));
    ASSERT_TRUE(Settle(*pTree));
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    CTreeModel& cModel = pTree->GetModel();

    // The mesh material's colour map: a 64 x 32 picture, which gives the maps their size.
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMaterial* pMaterial = nullptr;
    for (CAssets::SMaterial& sMaterial : cAssets.Materials())
        pMaterial = sMaterial.m_strName == "Sample column" ? &sMaterial : pMaterial;
    ASSERT_NE(nullptr, pMaterial);
    QImage cPicture(64, 32, QImage::Format_RGB32);
    cPicture.fill(qRgb(90, 160, 60));
    const std::string strPicture = m_cDir.File("column.png");
    ASSERT_TRUE(cPicture.save(QString::fromStdString(strPicture)));
    pMaterial->m_aMaps[MAP_COLOR].m_strTexFilename = strPicture;
    const int nMaterial = pMaterial->m_nId;
    cAssets.ReloadMaterialMaps(nMaterial);
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]
        {
            pWindow->OnIdle();
            const OrlVec2 vecSize = cAssets.MaterialTextureSize(nMaterial);
            return vecSize.x == 64.0f && vecSize.y == 32.0f;
        },
        20000));

    // Node mode, and a click on a bent mesh.
    CGenerator* pBent = cModel.FindGeneratorNamed("Bent meshes");
    ASSERT_NE(nullptr, pBent);
    ASSERT_FALSE(pBent->GetNodes().empty());
    CNode* pPicked = ClickNodeInNodeMode(cPointer, *pWindow, *pTree, *pBent->GetNodes().front());
    ASSERT_NE(nullptr, pPicked);
    ASSERT_NE(nullptr, dynamic_cast<CBranchMeshNode*>(pPicked)) << "a mesh was clicked";

    // The button, and a name typed into the save dialog.
    const std::string strTarget = m_cDir.File("stitches.png");
    const std::size_t uiConsole = pWindow->textOutput->toPlainText().size();
    {
        dvtest::FileDialogAnswer cSave(QString::fromStdString(strTarget));
        ASSERT_TRUE(PressBarButton(*pWindow, {"Bake Stitch Tools", "Export maps only..."}));
        ASSERT_TRUE(dvtest::WaitUntil([&] { return cSave.Answered(); }, 10000));
    }
    ASSERT_TRUE(dvtest::WaitUntil(
        [&] { return ConsoleFrom(*pWindow, uiConsole).find("Done.") != std::string::npos; }, 20000))
        << ConsoleFrom(*pWindow, uiConsole);

    // The maps at the colour map's size, the colour one under the typed name and the others beside it.
    const QImage cColour(QString::fromStdString(strTarget));
    EXPECT_EQ(QSize(64, 32), cColour.size());
    // The mesh in its picture's colour, the dilation carrying it into what the mesh leaves uncovered.
    EXPECT_GT(dvtest::PixelsNear(cColour.convertToFormat(QImage::Format_RGB32), qRgb(90, 160, 60), 3),
              64 * 32 / 2);
    EXPECT_EQ(QSize(64, 32),
              QImage(QString::fromStdString(m_cDir.File("stitches_VertexDisplacement.png"))).size());
    // The console: the bake, every layer by name as it is drawn, then the streaking, then the end.
    const std::string strTold = ConsoleFrom(*pWindow, uiConsole);
    std::size_t uiAt = strTold.find("Baking stitches...");
    ASSERT_NE(std::string::npos, uiAt) << strTold;
    for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
    {
        const std::string strLayer = "  " + GetMapName(static_cast<EMapLayer>(nLayer)) + "\n";
        uiAt = strTold.find(strLayer, uiAt);
        ASSERT_NE(std::string::npos, uiAt) << strLayer << " in\n" << strTold;
    }
    uiAt = strTold.find("Streaking maps...\n", uiAt);
    ASSERT_NE(std::string::npos, uiAt) << strTold;
    EXPECT_NE(std::string::npos, strTold.find("Done.", uiAt)) << strTold;
    EXPECT_EQ(std::string::npos, strTold.find("Streaking maps...", uiAt + 1)) << "told once";
}
