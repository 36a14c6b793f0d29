// A new user opens a document whose leaf material names a DDS colour map: the leaves show the map as the
// picture library decodes the file, the view's label is legible in the program's own font, and a click
// where a branch stands in front of the trunk selects the branch's generator, not the trunk's.
#include "ui/shell/MainWindow.h"

#include "ui/shell/CConsoleView.h"

#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "assets/CAssets.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "render/camera/CProjection.h"

#include "framework/OrlImage.h"
#include "framework/OrlTextureText.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/XTestInput.h"
#include "tests/support/framework/NvttDds.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSettings>
#include <QTest>
#include <QTextEdit>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nMap = 64;

// Blue and magenta squares of eight texels, top row first as DDS stores them. Both colours are exact in
// DXT1's 5-6-5 end points, so that the compressed file decodes to the picture itself.
std::vector<std::uint8_t> LeafPicture()
{
    std::vector<std::uint8_t> vPixels;
    for (int y = 0; y < c_nMap; ++y)
        for (int x = 0; x < c_nMap; ++x)
        {
            const bool bMagenta = (x / 8 + y / 8) % 2 == 1;
            vPixels.insert(vPixels.end(), {255, 0, static_cast<std::uint8_t>(bMagenta ? 255 : 0), 255});
        }
    return vPixels;
}

// Whether a pixel is the map's colour under the light: blue well above green (leaves without the map
// are green, the bark and the sky are grey-blue at most).
bool IsMapColoured(QRgb uiPixel)
{
    return qBlue(uiPixel) > qGreen(uiPixel) + 70 && qBlue(uiPixel) > 90;
}

bool IsBackground(QRgb uiPixel, QRgb uiSky)
{
    return std::abs(qRed(uiPixel) - qRed(uiSky)) <= 6 && std::abs(qGreen(uiPixel) - qGreen(uiSky)) <= 6 &&
           std::abs(qBlue(uiPixel) - qBlue(uiSky)) <= 6;
}

bool Near(QRgb a, QRgb b, int nTolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= nTolerance && std::abs(qGreen(a) - qGreen(b)) <= nTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= nTolerance;
}

CGenerator* Named(CTreeModel& cModel, const std::string& strName)
{
    for (CGenerator* pGenerator : cModel.GetGenerators())
        if (pGenerator->GetName() == strName)
            return pGenerator;
    return nullptr;
}

class NewUserTexturedTree : public dvtest::MainWindowTest
{
protected:
    // The leaf sample with its leaf material's colour map set to the DDS file beside it.
    std::string WriteDocument(const dvtest::TempDir& cDir)
    {
        const std::string strMap = cDir.File("leaf.dds");
        const std::string strBytes =
            dvtest::NvttDdsBytes(LeafPicture(), c_nMap, c_nMap, nvtt::Format_DXT1, true);
        EXPECT_FALSE(strBytes.empty());
        std::ofstream(strMap, std::ios::binary)
            .write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
        CTreeDocument cDocument;
        EXPECT_TRUE(cDocument.LoadFile(std::string(DV_DATA_SOURCE_DIR) + "/samples/leaf_mesh_tree.dvm"));
        bool bFound = false;
        for (CAssets::SMaterial& sMaterial : cDocument.GetModel().GetAssets()->Materials())
            if (sMaterial.m_strName == "Sample leaf")
            {
                sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strMap;
                sMaterial.m_aMaps[MAP_COLOR].SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, true);
                bFound = true;
            }
        EXPECT_TRUE(bFound);
        const std::string strDocument = cDir.File("textured leaves.dvm");
        EXPECT_TRUE(cDocument.SaveFile(strDocument, false, false));
        return strDocument;
    }
};
} // namespace

TEST_F(NewUserTexturedTree, TheDdsMapShowsOnTheLeavesTheLabelReadsAndAClickOnABranchBeforeTheTrunkSelectsIt)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    auto pWindow = std::make_unique<MainWindow>(true, false);
    MainWindow& cWindow = *pWindow;
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    // Active for the display too: the view takes no pointer motion while its window is not active.
    ASSERT_TRUE(Activate(*pWindow));
    // Written with the program's services, which make the curve columns of the material table's rows.
    dvtest::TempDir cDir;
    const std::string strDocument = WriteDocument(cDir);
    ASSERT_TRUE(cWindow.LoadFile(QString::fromStdString(strDocument), false, false));
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    ASSERT_NE(nullptr, pTree->GetViewWidget());
    ASSERT_TRUE(WaitForTheTree(*pTree, true, 20000));
    CTreeModel& cModel = pTree->GetModel();
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();

    // The leaves are the map's blue and magenta; nothing on the console is an error.
    const QImage cTextured = Grab(*pTree);
    int nMapPixels = 0;
    for (int nY = 0; nY < cTextured.height(); ++nY)
        for (int nX = 0; nX < cTextured.width(); ++nX)
            nMapPixels += IsMapColoured(cTextured.pixel(nX, nY)) ? 1 : 0;
    EXPECT_GT(nMapPixels, 600);
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/new_user_dds_leaves", 2, 200).Matches(cTextured));
    const std::string strConsole = cWindow.textOutput->toPlainText().toStdString();
    EXPECT_EQ(strConsole.find("<error>"), std::string::npos) << strConsole;

    // The colour slot's texture holds the file as the picture library decodes it (lowest row first).
    CAssets::SMaterial* pLeaf = nullptr;
    for (CAssets::SMaterial& sMaterial : cModel.GetAssets()->Materials())
        if (sMaterial.m_strName == "Sample leaf")
            pLeaf = &sMaterial;
    ASSERT_NE(nullptr, pLeaf);
    OrlImage cDecoded;
    ASSERT_TRUE(cDecoded.LoadFromFile(cDir.File("leaf.dds")));
    ASSERT_EQ(4u, cDecoded.GetDepth());
    ASSERT_EQ(static_cast<unsigned>(c_nMap), cDecoded.GetWidth());
    {
        cView.makeCurrent();
        const unsigned int uiTexture = pLeaf->m_aTextures[GL_TEXTURES_COLOR_OPACITY].m_uiTexture;
        ASSERT_NE(0u, uiTexture);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        GLint nWidth = 0;
        GLint nHeight = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &nHeight);
        ASSERT_EQ(c_nMap, nWidth);
        ASSERT_EQ(c_nMap, nHeight);
        std::vector<std::uint8_t> vTexels(static_cast<size_t>(c_nMap * c_nMap * 4));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, vTexels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        cView.doneCurrent();
        const std::uint8_t* pDecoded = cDecoded.GetRawData();
        int nDifferent = 0;
        for (size_t i = 0; i < vTexels.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                nDifferent += std::abs(int(vTexels[i + c]) - int(pDecoded[i + c])) > 2 ? 1 : 0;
        EXPECT_EQ(0, nDifferent);
    }

    // The view's label, top left in the font's own letters: as wide as the font measures it and one line
    // high.
    const CProjection& cProjection = *pTree->DisplaySystem().GetProjection(2);
    const QRgb uiSky = cTextured.pixel(cTextured.width() / 2, 2);
    int nInkLeft = 1 << 20;
    int nInkRight = -1;
    int nInkTop = 1 << 20;
    int nInkBottom = -1;
    // Above the overlay's statistics panel, which starts a little below the label.
    const OrlBox2& boxStats = pTree->m_boxStatsPanel;
    const int nRows =
        boxStats.IsValid()
            ? std::min(24, cTextured.height() - static_cast<int>(std::ceil(boxStats.m_vecMax.y)) - 1)
            : 24;
    for (int nY = 0; nY < nRows; ++nY)
        for (int nX = 0; nX < 160; ++nX)
            if (!IsBackground(cTextured.pixel(nX, nY), uiSky))
            {
                nInkLeft = std::min(nInkLeft, nX);
                nInkRight = std::max(nInkRight, nX);
                nInkTop = std::min(nInkTop, nY);
                nInkBottom = std::max(nInkBottom, nY);
            }
    ASSERT_GE(nInkRight, 0) << "no label";
    const int nMeasured = cProjection.GetLabelWidth() - 4;
    EXPECT_EQ("perspective", cProjection.GetLabelText());
    EXPECT_NEAR(nMeasured, nInkRight - nInkLeft + 1, 4);
    EXPECT_GE(nInkBottom - nInkTop + 1, 9);
    EXPECT_LE(nInkBottom - nInkTop + 1, 16);

    // Where a branch stands in front of the trunk: the trunk alone shows there, and the whole tree shows
    // the branch alone's pixel instead. Leaves hidden, so that they cover neither.
    CGenerator* pTrunk = Named(cModel, "Trunk");
    CGenerator* pBranches = Named(cModel, "Branches");
    CGenerator* pLeaves = Named(cModel, "Leaves");
    ASSERT_TRUE(pTrunk != nullptr && pBranches != nullptr && pLeaves != nullptr);
    const auto Shown = [&](bool bTrunk, bool bBranches)
    {
        pTrunk->Hide(!bTrunk);
        pBranches->Hide(!bBranches);
        pLeaves->Hide(true);
        cView.update();
        QApplication::processEvents();
        return Grab(*pTree);
    };
    const QImage cTrunk = Shown(true, false);
    const QImage cBranches = Shown(false, true);
    const QImage cBoth = Shown(true, true);
    QPoint ptBranch(-1, -1);
    int nBest = 0;
    for (int nY = 3; nY + 3 < cBoth.height(); ++nY)
        for (int nX = 3; nX + 3 < cBoth.width(); ++nX)
        {
            // The middle of the widest square in which every pixel is such a place.
            int nRadius = 0;
            for (int r = 0; r <= 3; ++r)
            {
                bool bAll = true;
                for (int dy = -r; dy <= r && bAll; ++dy)
                    for (int dx = -r; dx <= r && bAll; ++dx)
                    {
                        const QRgb uiBoth = cBoth.pixel(nX + dx, nY + dy);
                        bAll = !IsBackground(cTrunk.pixel(nX + dx, nY + dy), uiSky) &&
                               !IsBackground(cBranches.pixel(nX + dx, nY + dy), uiSky) &&
                               Near(uiBoth, cBranches.pixel(nX + dx, nY + dy), 6) &&
                               !Near(uiBoth, cTrunk.pixel(nX + dx, nY + dy), 20);
                    }
                if (!bAll)
                    break;
                nRadius = r + 1;
            }
            if (nRadius > nBest)
            {
                nBest = nRadius;
                ptBranch = QPoint(nX, nY);
            }
        }
    ASSERT_GE(nBest, 3) << "no branch in front of the trunk";
    pLeaves->Hide(false);
    cView.update();
    QApplication::processEvents();

    // The person's click there, with the real pointer.
    const QPoint ptGlobal = cView.mapToGlobal(ptBranch);
    cPointer.MoveTo(ptGlobal.x(), ptGlobal.y());
    QApplication::processEvents();
    cPointer.Press(1);
    QTest::qWait(20);
    cPointer.Release(1);
    QElapsedTimer cTimer;
    cTimer.start();
    while (!pBranches->IsSelected() && cTimer.elapsed() < 5000)
    {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        cView.update();
    }
    EXPECT_TRUE(pBranches->IsSelected());
    EXPECT_FALSE(pTrunk->IsSelected());
    EXPECT_FALSE(cModel.GetTreeGenerator()->IsSelected());
    EXPECT_EQ(pBranches, pTree->DisplaySystem().m_pLastClickedObject);
    cView.update();
    QApplication::processEvents();
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/new_user_branch_selected", 2, 200).Matches(Grab(*pTree)));

    EXPECT_TRUE(cWindow.close());
    QApplication::processEvents();
    pWindow.reset();
}
