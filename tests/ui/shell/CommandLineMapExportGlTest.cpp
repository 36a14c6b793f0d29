// The mesh converter's "Export maps" in a command-line run: the window without a face makes its offscreen
// context and installs the export services, and the converter's export to a given path writes the colour
// map at the size the tile rule gives, with the source texture's colour under the tile, and the height
// map beside it, asking nothing.
#include "ui/shell/MainWindow.h"

#include "generators/tools/CConversionToolsNode.h"

#include "assets/CAssets.h"
#include "export/core/CExportManager.h"
#include "framework/CShaderConstants.h"
#include "framework/OrlSysApp.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TgaBytes.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/StitchableTube.h"

#include <FreeImage.h>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using C = CConversionToolsNode;
using dvtest::CStitchableTubeSource;

// The tree is the kind fixture's, built under the test sys-app in SetUp. The window made in the test
// takes the application's place (OrlSysApp's constructor), as in a command-line run, and leaves it
// empty when it goes; TearDown gives it back to the test sys-app before the fixture's model goes. The
// model reaches the application through OrlSysApp::m_pOrlSysApp alone and keeps no pointer of its own,
// so the two live side by side with nothing more.
class CommandLineMapExport : public dvtest::TKindFixture<C>
{
protected:
    void SetUp() override
    {
        dvtest::TKindFixture<C>::SetUp();
        m_fKeptTileBlend = g_cShaderConstants[C::c_nTileBlendConstant];
        m_fKeptTileTexture = g_cShaderConstants[C::c_nTileTextureConstant];
        m_cSourceGenerator.SetName("Bark mesh");
        m_pSource = m_cTree.AddNode(std::make_unique<CStitchableTubeSource>(), &m_cSourceGenerator, nullptr);
        m_pSource->SetTube(dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 20.0f, 80), 1.0f, 64, true));
        m_pNode = &AddNode(m_pSource);
        m_cGenerator.SetName("Converter");
        // The first resolution, 512: the long side of the maps.
        Set(*m_pNode, C::REC_RESOLUTION, 0);
        m_pNode->ComputeFrame();
        CAssets& cAssets = *m_cTree.Model().GetAssets();
        CAssets::SMaterial& sMaterial =
            cAssets.Materials()[cAssets.MakeNewMaterial("bark source", m_pSource->m_nMaterial)];
        sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename =
            m_cDir.WriteFile("source.tga", dvtest::SolidTgaBytes(8, 8, 50, 100, 200, 255));
    }
    void TearDown() override
    {
        OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
        // The export leaves the overlay's tile blend on for the window's next drawing.
        g_cShaderConstants[C::c_nTileBlendConstant] = m_fKeptTileBlend;
        g_cShaderConstants[C::c_nTileTextureConstant] = m_fKeptTileTexture;
    }

    dvtest::TempDir m_cDir;
    CStitchableTubeSource* m_pSourceTemplate =
        m_cTree.KeepTemplate(std::make_unique<CStitchableTubeSource>());
    CGenerator& m_cSourceGenerator = *m_cTree.AddGenerator(m_pSourceTemplate);
    CStitchableTubeSource* m_pSource = nullptr;
    C* m_pNode = nullptr;
    float m_fKeptTileBlend = 0.0f;
    float m_fKeptTileTexture = 0.0f;
};

TEST_F(CommandLineMapExport, WritesTheColourAndHeightMapsAtTheTileSizeWithTheSourceColour)
{
    MainWindow cWindow(false, true);
    cWindow.NewCommandLineTreeWindow();
    ASSERT_TRUE(cWindow.MakeOpenGLCurrent());
    ASSERT_EQ(OrlSysApp::m_pOrlSysApp, &cWindow);
    ASSERT_GT(m_pNode->m_cTileSkin.GetNumTriangles(), 0u);
    ASSERT_FALSE(m_pNode->m_vSamples.empty());

    float fExpectedAspect = 0.0f;
    int nWidth = 0;
    int nHeight = 0;
    ASSERT_TRUE(C::TileExportSize(512, m_pNode->m_vSamples.back().m_fLength, m_pNode->m_fTileRadius,
                                  fExpectedAspect, nWidth, nHeight));
    // A tube of radius 1 and length 20 is taller than round: the height is the resolution.
    ASSERT_EQ(nHeight, 512);
    ASSERT_LT(nWidth, nHeight);

    const std::string strFile = m_cDir.File("bark.png");
    float fAspect = -1.0f;
    testing::internal::CaptureStdout();
    const std::string strWritten = m_pNode->ActionExportMaps(fAspect, &strFile);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(strWritten, strFile) << strOut;
    EXPECT_EQ(strOut, "") << "no warning, no alert";
    EXPECT_FLOAT_EQ(fAspect, fExpectedAspect);
    EXPECT_FALSE(m_pNode->m_bExportingMaps);
    EXPECT_FALSE(CExportManager::Get()->LastCaptureFailed());
    EXPECT_EQ(CExportManager::Get()->GetCurrentOptions(), nullptr);

    FIBITMAP* pRead = FreeImage_Load(FreeImage_GetFileType(strFile.c_str()), strFile.c_str());
    ASSERT_NE(pRead, nullptr);
    FIBITMAP* pColour = FreeImage_ConvertTo32Bits(pRead);
    FreeImage_Unload(pRead);
    EXPECT_EQ(static_cast<int>(FreeImage_GetWidth(pColour)), nWidth);
    EXPECT_EQ(static_cast<int>(FreeImage_GetHeight(pColour)), nHeight);
    // The tile covers the picture in the source's colour (within 2 for rounding); anything else is
    // the black of no surface.
    int nSource = 0;
    int nOther = 0;
    for (unsigned int y = 0; y < FreeImage_GetHeight(pColour); ++y)
    {
        for (unsigned int x = 0; x < FreeImage_GetWidth(pColour); ++x)
        {
            RGBQUAD q;
            FreeImage_GetPixelColor(pColour, x, y, &q);
            if (std::abs(q.rgbRed - 200) <= 2 && std::abs(q.rgbGreen - 100) <= 2 &&
                std::abs(q.rgbBlue - 50) <= 2)
                ++nSource;
            else if (q.rgbRed != 0 || q.rgbGreen != 0 || q.rgbBlue != 0)
                ++nOther;
        }
    }
    FreeImage_Unload(pColour);
    EXPECT_GE(nSource, nWidth * nHeight * 9 / 10);
    EXPECT_EQ(nOther, 0) << "the tile shows the source's colour and nothing else";

    const std::string strHeight = m_cDir.File("bark_VertexDisplacement.png");
    ASSERT_TRUE(QFile::exists(QString::fromStdString(strHeight)));
    FIBITMAP* pHeight = FreeImage_Load(FreeImage_GetFileType(strHeight.c_str()), strHeight.c_str());
    ASSERT_NE(pHeight, nullptr);
    EXPECT_EQ(static_cast<int>(FreeImage_GetWidth(pHeight)), nWidth);
    EXPECT_EQ(static_cast<int>(FreeImage_GetHeight(pHeight)), nHeight);
    FreeImage_Unload(pHeight);
}
} // namespace
