// The export manager's node texture exports over a mesh converter's tile: the "Save Image" file choice
// (title, filters, suggested name) and its cancel, a given path written without a dialog, the files named
// stem, stem + "_" + layer and stem + "_VertexDisplacement" read back by FreeImage at the capture size
// with the source texture's colour under the tile, the idle-redraw hold released on every path, no
// geometry left current, an empty blended-material list answered at once, and a capture that writes no
// colour map answering no file.
#include "export/ExporterRegistration.h"
#include "export/core/CExportManager.h"
#include "export/obj/CTreeGeometryOBJExporter.h"

#include "export/core/CExportTextureServices.h"
#include "export/core/CExportUi.h"
#include "generators/tools/CConversionToolsNode.h"

#include "assets/CAssets.h"
#include "framework/OrlVector.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"
#include "geometry/SExportOptions.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/services/CExportServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/ActiveDocument.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/StitchableTube.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <FreeImage.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using C = CConversionToolsNode;
using dvtest::CStitchableTubeSource;

// A user interface without windows that records what the manager asks of it. The tests set
// m_strAnswer as the result of the file dialog, where an empty string means cancel, and read the
// counters and texts afterwards. Progress is reported as not cancelled, so an export does not stop
// for that reason.
class CImageUi : public CExportUi
{
public:
    void ClearProgress() override {}
    void ShowProgress() override { ++m_nProgressShown; }
    void CloseProgress() override {}
    bool IsProgressVisible() const override { return false; }
    QString GetProgressMessage() const override { return QString(); }
    void SetProgressMessage(const QString&) override {}
    void SetProgressFraction(float) override {}
    void RepaintProgress() override {}
    bool IsProgressCancelled() const override { return false; }
    void SetWaitCursor() override { ++m_nWaitCursors; }
    void RestoreCursor() override { ++m_nRestoredCursors; }
    void ShowExportFailure(const QString&) override {}
    void ShowSummary(const std::string&) override {}
    QString GetSaveImageFilename(const QString& strTitle, const QString& strFilter,
                                 const QString& strSuggested, const QString& strSelectedFilter) override
    {
        ++m_nDialogs;
        m_strTitle = strTitle;
        m_strFilter = strFilter;
        m_strSuggested = strSuggested;
        m_strSelectedFilter = strSelectedFilter;
        return m_strAnswer;
    }
    // Keeps the order of the calls as well as their number: {true, false} means one hold followed
    // by one release.
    void HoldIdleRedraws(bool bHold) override { m_vHolds.push_back(bHold); }

    QString m_strAnswer;
    int m_nDialogs = 0;
    int m_nProgressShown = 0;
    int m_nWaitCursors = 0;
    int m_nRestoredCursors = 0;
    QString m_strTitle;
    QString m_strFilter;
    QString m_strSuggested;
    QString m_strSelectedFilter;
    std::vector<bool> m_vHolds;
};

// Pixels lie row after row from the bottom, so (x, y) is at y * m_nWidth + x. A size of 0 x 0
// means that the file could not be read.
struct SImage
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<RGBQUAD> m_vPixels;
};

SImage ReadBack(const std::string& strFile)
{
    SImage s;
    FIBITMAP* pRead = FreeImage_Load(FreeImage_GetFileType(strFile.c_str()), strFile.c_str());
    // A missing or unreadable file gives an empty image, so the size checks of the caller fail
    // instead of the pixel loop running on a null bitmap.
    if (pRead == nullptr)
    {
        return s;
    }
    // The conversion makes a new bitmap, so the loaded one can go at once. With 32 bits
    // FreeImage_GetPixelColor works whatever depth the file had.
    FIBITMAP* p = FreeImage_ConvertTo32Bits(pRead);
    FreeImage_Unload(pRead);
    s.m_nWidth = static_cast<int>(FreeImage_GetWidth(p));
    s.m_nHeight = static_cast<int>(FreeImage_GetHeight(p));
    for (int y = 0; y < s.m_nHeight; ++y)
    {
        for (int x = 0; x < s.m_nWidth; ++x)
        {
            RGBQUAD q;
            FreeImage_GetPixelColor(p, static_cast<unsigned>(x), static_cast<unsigned>(y), &q);
            s.m_vPixels.push_back(q);
        }
    }
    FreeImage_Unload(p);
    return s;
}

// Makes a source texture of one colour, so a capture has one right answer whatever the texture
// coordinates are. It returns void because ASSERT_TRUE can be used in such functions alone.
void WriteSolid(const std::string& strFile, int r, int g, int b)
{
    FIBITMAP* p = FreeImage_Allocate(8, 8, 24);
    // The fields are filled in the order blue, green, red, the reverse of the parameters.
    RGBQUAD q{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 255};
    for (unsigned y = 0; y < 8; ++y)
    {
        for (unsigned x = 0; x < 8; ++x)
        {
            FreeImage_SetPixelColor(p, x, y, &q);
        }
    }
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, p, strFile.c_str()));
    FreeImage_Unload(p);
}

// The share of pixels of the colour (within 2), and whether every other pixel is black.
double ShareOf(const SImage& s, int r, int g, int b, bool& bOthersBlack)
{
    std::size_t uiHits = 0;
    // Stays true for an image without pixels, so this flag proves something just together with the
    // share, which is 0 in that case.
    bOthersBlack = true;
    for (const RGBQUAD& q : s.m_vPixels)
    {
        // For a red of 200 the values 198 to 202 pass. The margin takes up rounding between the
        // source texture and the saved file.
        if (std::abs(q.rgbRed - r) <= 2 && std::abs(q.rgbGreen - g) <= 2 && std::abs(q.rgbBlue - b) <= 2)
        {
            ++uiHits;
        }
        else if (q.rgbRed != 0 || q.rgbGreen != 0 || q.rgbBlue != 0)
        {
            // Black is accepted as the background where the tile does not cover the picture. Any
            // other colour would mean that something besides the source texture was drawn.
            bOthersBlack = false;
        }
    }
    return s.m_vPixels.empty() ? 0.0 : static_cast<double>(uiHits) / static_cast<double>(s.m_vPixels.size());
}

// Builds a source node holding a tube, with the converter node under it, and routes the export
// manager's questions to m_cUi. The converter has its tile once SetUp is done.
class ExportTileTexture : public dvtest::TKindFixture<CConversionToolsNode>
{
protected:
    void SetUp() override
    {
        dvtest::TKindFixture<CConversionToolsNode>::SetUp();
        // The manager outlives the fixture. Without the old pointer put back in TearDown it would
        // keep the address of a destroyed m_cUi.
        m_pKeptUi = CExportManager::Get()->GetUi();
        CExportManager::Get()->SetUi(&m_cUi);
        m_cSourceGenerator.SetName("Bark mesh");
        m_pSource = m_cTree.AddNode(std::make_unique<CStitchableTubeSource>(), &m_cSourceGenerator, nullptr);
        m_pSource->SetTube(dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 20.0f, 80), 1.0f, 64, true));
        m_pNode = &AddNode(m_pSource);
        m_cGenerator.SetName("Converter");
        // Runs after the tube has been given to the source, because the tile is computed from that
        // mesh.
        m_pNode->ComputeFrame();
        // The source's material: a solid colour map and a solid normal map.
        CAssets& cAssets = *m_cTree.Model().GetAssets();
        const unsigned int uiIndex = cAssets.MakeNewMaterial("bark source", m_pSource->m_nMaterial);
        CAssets::SMaterial& sMaterial = cAssets.Materials()[uiIndex];
        // Three different channel values, so swapped channels would not pass. The normal map holds
        // 128, 128, 255, the usual colour of a normal pointing straight out.
        WriteSolid(m_cDir.File("source.png"), 200, 100, 50);
        WriteSolid(m_cDir.File("source_n.png"), 128, 128, 255);
        sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = m_cDir.File("source.png");
        sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename = m_cDir.File("source_n.png");
    }
    void TearDown() override { CExportManager::Get()->SetUi(m_pKeptUi); }

    CImageUi m_cUi;
    CExportUi* m_pKeptUi = nullptr;
    dvtest::TempDir m_cDir;
    // Must be declared before m_cSourceGenerator, whose initialiser uses it: members are
    // initialised in the order of declaration.
    CStitchableTubeSource* m_pSourceTemplate =
        m_cTree.KeepTemplate(std::make_unique<CStitchableTubeSource>());
    CGenerator& m_cSourceGenerator = *m_cTree.AddGenerator(m_pSourceTemplate);
    CStitchableTubeSource* m_pSource = nullptr;
    C* m_pNode = nullptr;
};

TEST_F(ExportTileTexture, AGivenPathGetsTheColourLayerAndHeightMapsAtTheCaptureSize)
{
    ASSERT_GT(m_pNode->m_cTileSkin.GetNumTriangles(), 0u);
    // The folder name has a dot of its own. A layer suffix put in at the first dot of the path
    // would land in the folder name, and the files checked below would be missing.
    const std::string strFile = m_cDir.File("maps.v2/bark.png");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File("maps.v2"))));
    // The node gathers its tile for drawing just while this flag is set, so it is raised around
    // the export and lowered afterwards.
    m_pNode->m_bExportingMaps = true;
    // Width and height differ, so exchanged sides show in the size checks.
    const std::string strWritten =
        CExportManager::Get()->ExportTileTexture(m_pNode, OrlVec2(64.0f, 128.0f), &strFile);
    m_pNode->m_bExportingMaps = false;
    EXPECT_EQ(strWritten, strFile);
    EXPECT_EQ(m_cUi.m_nDialogs, 0) << "a given path asks nothing";
    EXPECT_EQ(m_cUi.m_nProgressShown, 0);
    EXPECT_EQ(CExportManager::Get()->GetCurrentOptions(), nullptr);
    EXPECT_EQ(m_cUi.m_vHolds, (std::vector<bool>{true, false}));
    // One wait cursor and one restore: an unequal count would leave the busy cursor on screen.
    EXPECT_EQ(m_cUi.m_nWaitCursors, 1);
    EXPECT_EQ(m_cUi.m_nRestoredCursors, 1);

    struct SCase
    {
        const char* m_szFile;
        int m_anColour[3];
        double m_fLeast;
    };
    // A share of 0.9 of 64 * 128 = 8192 pixels is at least 7373 in the source's colour. The rest
    // may be uncovered border, which must be black.
    const SCase aCases[] = {
        {"maps.v2/bark.png", {200, 100, 50}, 0.9},
        {"maps.v2/bark_Normal.png", {128, 128, 255}, 0.9},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.m_szFile);
        const SImage sImage = ReadBack(m_cDir.File(s.m_szFile));
        EXPECT_EQ(sImage.m_nWidth, 64);
        EXPECT_EQ(sImage.m_nHeight, 128);
        bool bOthersBlack = false;
        EXPECT_GE(ShareOf(sImage, s.m_anColour[0], s.m_anColour[1], s.m_anColour[2], bOthersBlack),
                  s.m_fLeast);
        EXPECT_TRUE(bOthersBlack) << "the tile shows the source's colour and nothing else";
    }
    // Just the size of the height map is checked. A missing file would be read as 0 x 0 and fail
    // here too.
    const SImage sHeight = ReadBack(m_cDir.File("maps.v2/bark_VertexDisplacement.png"));
    EXPECT_EQ(sHeight.m_nWidth, 64);
    EXPECT_EQ(sHeight.m_nHeight, 128);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_cDir.File("maps.v2/bark_Gloss.png"))))
        << "only mapped layers are written";
    // The progress switch has not been raised yet, so the first export must not have printed layer
    // names.
    EXPECT_FALSE(dvtest::SysApp().Contains("  Color"));

    // While a blend bake asks for the renderer's progress, it prints the layers it renders by name, the
    // height layer left out.
    g_bPrintUnwrapProgress = true;
    m_pNode->m_bExportingMaps = true;
    CExportManager::Get()->ExportTileTexture(m_pNode, OrlVec2(64.0f, 128.0f), &strFile);
    m_pNode->m_bExportingMaps = false;
    g_bPrintUnwrapProgress = false;
    EXPECT_TRUE(dvtest::SysApp().Contains("  Color\n"));
    EXPECT_TRUE(dvtest::SysApp().Contains("  Normal\n"));
    EXPECT_FALSE(dvtest::SysApp().Contains("  VertexDisplacement"));
}

TEST_F(ExportTileTexture, TheDialogAsksForAnImageAndACancelWritesNothing)
{
    // An empty answer is what the manager takes as a cancelled dialog.
    m_cUi.m_strAnswer.clear();
    m_pNode->m_bExportingMaps = true;
    // A null path is what makes the manager open the dialog; the tests with a path expect none.
    EXPECT_EQ(CExportManager::Get()->ExportTileTexture(m_pNode, OrlVec2(32.0f, 32.0f), nullptr), "");
    ASSERT_EQ(m_cUi.m_nDialogs, 1);
    EXPECT_EQ(m_cUi.m_strTitle, "Save Image");
    EXPECT_EQ(m_cUi.m_strFilter, "Bitmap (*.bmp);;JPEG (*.jpg *.jpeg);;Portable Network Graphics (*.png);;"
                                 "Targa (*.tga);;TIFF (*.tif *.tiff);;");
    EXPECT_EQ(m_cUi.m_strSelectedFilter, "Portable Network Graphics (*.png)");
    // The suggestion is the name of the converter's generator plus .png, in line with the selected
    // PNG filter.
    EXPECT_EQ(m_cUi.m_strSuggested, "Converter.png");
    EXPECT_EQ(m_cUi.m_vHolds, (std::vector<bool>{true, false})) << "released after a cancel too";
    // The wait cursor is not shown for a cancelled dialog, so it must come after the file name is
    // known.
    EXPECT_EQ(m_cUi.m_nWaitCursors, 0);
    // A cancel and a failed capture both return an empty name; this flag is what tells them apart.
    EXPECT_FALSE(CExportManager::Get()->LastCaptureFailed());

    // The chosen name ends in .tga although the PNG filter was suggested, and it must come back
    // unchanged.
    m_cUi.m_strAnswer = QString::fromStdString(m_cDir.File("chosen.tga"));
    EXPECT_EQ(CExportManager::Get()->ExportTileTexture(m_pNode, OrlVec2(16.0f, 8.0f), nullptr),
              m_cDir.File("chosen.tga"));
    m_pNode->m_bExportingMaps = false;
    const SImage s = ReadBack(m_cDir.File("chosen.tga"));
    EXPECT_EQ(s.m_nWidth, 16);
    EXPECT_EQ(s.m_nHeight, 8);
}

TEST_F(ExportTileTexture, NoColourMapMeansNoFileAndAnEmptyBlendListAsksNothing)
{
    const std::string strFile = m_cDir.File("never.png");
    // Without the export flag the node gathers nothing: there is nothing to draw.
    EXPECT_EQ(CExportManager::Get()->ExportTileTexture(m_pNode, OrlVec2(32.0f, 32.0f), &strFile), "");
    // The empty name was not a cancel here: a path was given, and nothing could be drawn.
    EXPECT_TRUE(CExportManager::Get()->LastCaptureFailed());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(strFile)));
    m_pNode->m_bExportingMaps = true;
    // The export flag is set this time, so the width of 0 is what stops the export.
    EXPECT_EQ(CExportManager::Get()->ExportTileTexture(m_pNode, OrlVec2(0.0f, 32.0f), &strFile), "")
        << "a size of no pixels writes nothing";
    m_pNode->m_bExportingMaps = false;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(strFile)));

    // Compared with the count after the next call to show that an empty list is answered before
    // the dialog opens.
    const int nDialogs = m_cUi.m_nDialogs;
    EXPECT_EQ(CExportManager::Get()->ExportBlendedMaterial({}, OrlVec2(32.0f, 32.0f)), "");
    EXPECT_EQ(m_cUi.m_nDialogs, nDialogs);
    EXPECT_EQ(CExportManager::Get()->GetCurrentOptions(), nullptr);
}

TEST_F(ExportTileTexture, ABlendedMaterialWithoutADisplayWritesNothingAndSaysADisplayIsNeeded)
{
    // The blended material is drawn through OpenGL; these tests have no context.
    m_cUi.m_strAnswer = QString::fromStdString(m_cDir.File("blended.png"));
    m_pNode->m_bExportingMaps = true;
    EXPECT_EQ(CExportManager::Get()->ExportBlendedMaterial({m_pNode}, OrlVec2(32.0f, 32.0f)), "");
    m_pNode->m_bExportingMaps = false;
    EXPECT_TRUE(CExportManager::Get()->LastCaptureFailed());
    EXPECT_TRUE(dvtest::SysApp().Contains(c_pszNoDisplayMessage));
    // The pattern also catches layer files such as blended_Normal.png, so no part of the set may
    // be left behind.
    EXPECT_TRUE(QDir(QString::fromStdString(m_cDir.Path())).entryList({"blended*"}, QDir::Files).isEmpty());
    EXPECT_EQ(CExportManager::Get()->GetCurrentOptions(), nullptr);
    // The hold is released although the export failed; otherwise idle redraws would stay off.
    EXPECT_EQ(m_cUi.m_vHolds, (std::vector<bool>{true, false}));
}

// Runs the same exports through the services class, which turns the manager's empty name and its
// failure flag into one of three results: saved, cancelled or failed.
TEST_F(ExportTileTexture, TheInstalledServicesReachTheManagerWithTheirOutcomes)
{
    CExportTextureServices cServices;
    const std::string strFile = m_cDir.File("through.png");
    m_pNode->m_bExportingMaps = true;
    EXPECT_EQ(cServices.ExportTileTexture(m_pNode, 16, 8, &strFile), strFile);
    EXPECT_EQ(ReadBack(strFile).m_nWidth, 16);

    // Starts with old text to show that a cancel clears the output and does not leave an earlier
    // path in it.
    std::string strBaked = "stale";
    EXPECT_EQ(cServices.ExportBlendTexture(m_pNode, 16, 16, strBaked), CExportServices::EBlendBake::CANCELLED)
        << "the dialog answered nothing";
    EXPECT_TRUE(strBaked.empty());
    m_cUi.m_strAnswer = QString::fromStdString(m_cDir.File("blend.png"));
    EXPECT_EQ(cServices.ExportBlendTexture(m_pNode, 16, 16, strBaked), CExportServices::EBlendBake::SAVED);
    EXPECT_EQ(strBaked, m_cDir.File("blend.png"));
    // The dialog still answers blend.png, so the next result cannot be a cancel. With the flag
    // lowered the node gathers nothing, and that counts as a failure.
    m_pNode->m_bExportingMaps = false;
    EXPECT_EQ(cServices.ExportBlendTexture(m_pNode, 16, 16, strBaked), CExportServices::EBlendBake::FAILED)
        << "nothing gathered, nothing written";
    // An empty list counts as cancelled, not as failed: nothing was asked and nothing was tried.
    EXPECT_EQ(cServices.ExportBlendedMaterial({}, 16, 16, strBaked), CExportServices::EBlendBake::CANCELLED);
    EXPECT_TRUE(strBaked.empty());
}
} // namespace

namespace
{
TEST_F(ExportTileTexture, TheChosenExtensionGivesTheSavedFormat)
{
    struct SCase
    {
        const char* m_szFile;
        FREE_IMAGE_FORMAT m_eFormat;
    };
    // The four files differ just in the extension of the given path, so that alone must select the
    // encoder.
    const SCase aCases[] = {
        {"tree.tif", FIF_TIFF}, {"tree.jpeg", FIF_JPEG}, {"tree.tga", FIF_TARGA}, {"tree.bmp", FIF_BMP}};
    m_pNode->m_bExportingMaps = true;
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.m_szFile);
        const std::string strFile = m_cDir.File(s.m_szFile);
        EXPECT_EQ(CExportManager::Get()->ExportTileTexture(m_pNode, OrlVec2(24.0f, 12.0f), &strFile),
                  strFile);
        // The type is read from the content of the file, so PNG data under the name tree.tif would
        // not pass.
        EXPECT_EQ(FreeImage_GetFileType(strFile.c_str()), s.m_eFormat);
        const SImage sImage = ReadBack(strFile);
        EXPECT_EQ(sImage.m_nWidth, 24);
        EXPECT_EQ(sImage.m_nHeight, 12);
    }
    m_pNode->m_bExportingMaps = false;
}
} // namespace

namespace
{
// A mesh converted to a trunk in a document: the maps written by the manager, the trunk computed as a
// branch generator dressed with the material made from them, exported to OBJ as the command line does
// (no window, no dialog) and read back by Assimp; one undo takes the conversion back.
class ConvertedTrunk : public testing::Test
{
protected:
    // Runs once before the first test of the suite. The converter's node template and the exporter
    // for .obj files, both looked up later, depend on these registrations.
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        RegisterExporters();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
        // The path, the property factory and the user interface are shared with other tests. SetUp
        // changes them and TearDown puts back or clears each one.
        m_strOldExe = dvtest::SysApp().GetExePath();
        // The program looks one folder up from its own for the templates: the samples' folder serves.
        dvtest::SysApp().SetExePath(QFileInfo(DV_SAMPLE_DOCUMENT).absolutePath().toStdString());
        m_pKeptUi = CExportManager::Get()->GetUi();
        CExportManager::Get()->SetUi(&m_cUi);
        // This file name decides more than the place of the maps: its stem, bark, becomes the name
        // of the material that the conversion makes.
        m_cUi.m_strAnswer = QString::fromStdString(m_cDir.File("bark.png"));
        CTreeModel& cModel = m_cDocument.GetModel();
        // The generators form a chain: the tree's own generator, then Mesh at level 1, then
        // Converter at level 2. The nodes follow the same order, so the converter node finds the
        // tube as its parent.
        m_pMesh = m_cTree.AddGenerator(
            m_pSourceTemplate,
            dvtest::SGeneratorOptions().Named("Mesh").Below(cModel.GetTreeGenerator()).Level(1));
        m_pSource =
            m_cTree.AddNode(std::make_unique<CStitchableTubeSource>(), m_pMesh, cModel.GetStartNode());
        m_pSource->SetTube(dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 20.0f, 80), 1.0f, 64, true));
        CGenerator* pConverter =
            m_cTree.AddGenerator(cModel.GetNodeTemplate(C::TypeName()),
                                 dvtest::SGeneratorOptions().Named("Converter").Below(m_pMesh).Level(2));
        m_pNode = m_cTree.AddNode(std::make_unique<C>(), pConverter, m_pSource);
        // The defaults go in first, because they would overwrite the resolution set on the next
        // line. ComputeFrame comes last and works with the final values.
        dvtest::ApplyRecordDefaults(*m_pNode);
        dvtest::Set(*m_pNode, C::REC_RESOLUTION, 0);
        m_pNode->ComputeFrame();
        CAssets& cAssets = *cModel.GetAssets();
        CAssets::SMaterial& sMaterial =
            cAssets.Materials()[cAssets.MakeNewMaterial("bark source", m_pSource->m_nMaterial)];
        WriteSolid(m_cDir.File("source.png"), 200, 100, 50);
        sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = m_cDir.File("source.png");
        m_pActive = std::make_unique<dvtest::CActiveDocument>(m_cDocument);
    }
    void TearDown() override
    {
        // The document stops being the active one while it still exists and before the shared
        // settings are taken away.
        m_pActive.reset();
        CExportManager::Get()->SetUi(m_pKeptUi);
        dvtest::SysApp().SetExePath(m_strOldExe);
        dvtest::SysApp().SetCustomPropertyFactory(nullptr);
        dvtest::SysApp().Clear();
    }

    CImageUi m_cUi;
    CExportUi* m_pKeptUi = nullptr;
    dvtest::TempDir m_cDir;
    std::string m_strOldExe;
    CTreeDocument m_cDocument;
    // Built on the document's model, so it must be declared after m_cDocument and before
    // m_pSourceTemplate, which it makes. Destruction runs the other way round, and the builder
    // goes before its model.
    dvtest::CTestTreeBuilder m_cTree{m_cDocument.GetModel()};
    CStitchableTubeSource* m_pSourceTemplate =
        m_cTree.KeepTemplate(std::make_unique<CStitchableTubeSource>());
    CGenerator* m_pMesh = nullptr;
    CStitchableTubeSource* m_pSource = nullptr;
    C* m_pNode = nullptr;
    std::unique_ptr<dvtest::CActiveDocument> m_pActive;
};

// The OBJ exporter that also counts the faces of the compiled geometry it writes (a quad is two).
class CCountingObjExporter : public CTreeGeometryOBJExporter
{
public:
    unsigned int m_uiFaces = 0;

protected:
    bool ExportFile() override
    {
        // Counts from the same geometry that the base class then writes, so the number can be
        // compared with what is read back from the file.
        m_uiFaces = Count(m_pGeometry->m_sRootBatch);
        return CTreeGeometryOBJExporter::ExportFile();
    }

private:
    // Adds the polygons of this batch to those of its children, at any depth. A batch with one
    // quad and a child with three triangles gives 2 + 3 = 5.
    static unsigned int Count(const STreeGeometryBatch& sBatch)
    {
        unsigned int uiFaces = 0;
        for (const auto& entry : sBatch.m_mapPolygons)
        {
            for (const STreeGeometryBatch::SPolygon& sPolygon : entry.second)
            {
                uiFaces += sPolygon.IsTriangle() ? 1u : 2u;
            }
        }
        for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        {
            uiFaces += Count(*pChild);
        }
        return uiFaces;
    }
};

TEST_F(ConvertedTrunk, ComputesDressedWithTheNewMaterialExportsToObjAndOneUndoTakesItBack)
{
    CExportTextureServices cServices;
    // Starts from the current services and replaces just the export entry. cServices is declared
    // before the scope, so it is still alive when the scope ends.
    SModelServices sServices = ModelServices();
    sServices.m_pExport = &cServices;
    CModelServicesScope cScope(sServices);
    CTreeModel& cModel = m_cDocument.GetModel();
    // The counts before the conversion are compared twice: one more after it, and the same again
    // after the undo.
    const std::size_t uiGenerators = cModel.GetGenerators().size();
    const std::size_t uiMaterials = cModel.GetAssets()->Materials().size();

    m_pNode->ActionConvertToTrunk();
    // Must hold before back() is taken as the trunk; without a new generator it would be another
    // one. The failure text lists the program's messages.
    ASSERT_EQ(cModel.GetGenerators().size(), uiGenerators + 1)
        << testing::PrintToString(dvtest::SysApp().Messages());
    CGenerator* pTrunk = cModel.GetGenerators().back();
    ASSERT_EQ(cModel.GetAssets()->Materials().size(), uiMaterials + 1);
    const CAssets::SMaterial& sMade = cModel.GetAssets()->Materials().back();
    EXPECT_EQ(sMade.m_strName, "bark");
    EXPECT_EQ(sMade.m_aMaps[MAP_COLOR].m_strTexFilename, m_cDir.File("bark.png"));
    EXPECT_EQ(ReadBack(m_cDir.File("bark.png")).m_nWidth > 0, true);

    // The mesh itself is left out of the export: the trunk is what the conversion made.
    m_pMesh->Hide(true);
    cModel.SetUseQuantumComputing(false);
    // A fixed seed makes the computed trunk the same from run to run.
    cModel.RandomizeWithSeed(3);
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    ASSERT_GE(pTrunk->GetNumGeneratedNodes(), 1u)
        << "the trunk computes as a branch generator" << testing::PrintToString(dvtest::SysApp().Messages());

    cModel.ExportCompute(nullptr);
    // From here the manager has no user interface at all, as in a command line export. TearDown
    // puts the kept one back.
    CExportManager::Get()->SetUi(nullptr);
    CCountingObjExporter cCounting;
    // The registered exporter is kept because the next line puts the counting one in its place for
    // .obj files.
    CTreeGeometryExporter* pOriginal = CTreeGeometryExporter::GetExporterForFilename("x.obj");
    CTreeGeometryExporter::Register("obj", &cCounting);
    const std::string strObj = m_cDir.File("trunk.obj");
    std::map<std::string, std::string> mapUsage;
    const CExportManager::EResult eResult =
        CExportManager::Get()->Start(&cModel, SExportOptions(), QString::fromStdString(strObj), mapUsage);
    // Put back before the result is asserted. A failed ASSERT leaves the test, and the registry
    // would then hold the address of the destroyed cCounting.
    CTreeGeometryExporter::Register("obj", pOriginal);
    ASSERT_EQ(eResult, CExportManager::EXPORT_WRITTEN);
    EXPECT_GT(cCounting.m_uiFaces, 0u);
    // The importer owns the scene, so it has to stay alive as long as pScene is read.
    Assimp::Importer cImporter;
    // Triangulation splits a quad into two triangles, the same way the exporter's count treats it,
    // so the totals can be equal.
    const aiScene* pScene = cImporter.ReadFile(strObj, aiProcess_Triangulate);
    ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
    unsigned int uiFaces = 0;
    for (unsigned int i = 0; i < pScene->mNumMeshes; ++i)
    {
        const aiMesh* pMesh = pScene->mMeshes[i];
        aiString strName;
        pScene->mMaterials[pMesh->mMaterialIndex]->Get(AI_MATKEY_NAME, strName);
        // The underscore matters: the mesh's own material is called "bark source" and also starts
        // with bark, but not with "bark_".
        EXPECT_EQ(std::string(strName.C_Str()).rfind("bark_", 0), 0u)
            << strName.C_Str() << ": the trunk wears the material made from the maps";
        uiFaces += pMesh->mNumFaces;
    }
    EXPECT_EQ(uiFaces, cCounting.m_uiFaces) << "the file holds the compiled geometry";

    // The mesh was hidden for the export alone. It is shown again first, and the single undo that
    // follows must remove both the trunk and its material.
    m_pMesh->Hide(false);
    m_cDocument.Undo();
    EXPECT_EQ(cModel.GetGenerators().size(), uiGenerators);
    EXPECT_EQ(cModel.GetAssets()->Materials().size(), uiMaterials);
}
} // namespace
