// The mesh converter's maps: the export's size rule (the longer side is the resolution, no side below a
// pixel, nothing for a course of no length or radius), the export through the export services with the
// node's chunk gathered only meanwhile, and the materials and displacements found again by the files'
// suffixes (later hits win, gloss or roughness inversion, folders with dots).
#include "generators/tools/CConversionToolsNode.h"

#include "assets/CAssets.h"
#include "framework/CShaderConstants.h"
#include "geometry/CTreeGeometry.h"
#include "model/services/CExportServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/StitchableTube.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using C = CConversionToolsNode;
using dvtest::CStitchableTubeSource;
using dvtest::SysApp;

// Export services that record the tile export's call and gather the node's chunk as the manager does.
class CRecordingTileExport : public CExportServices
{
public:
    // Runs inside the node's export action, so what it reads is the state during the export, which
    // the tests then compare with the state after the return. It draws and writes nothing; the
    // answer set by the test goes back as the export's result.
    std::string ExportTileTexture(CNode* pNode, int nWidth, int nHeight, const std::string* pPath) override
    {
        ++m_nCalls;
        m_pNode = pNode;
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_bPathGiven = pPath != nullptr;
        // The switches are globals, so they are copied here while the call is running; read by the
        // test afterwards, the texture switch is back at 0.
        m_afSwitches[0] = g_cShaderConstants[C::c_nTileBlendConstant];
        m_afSwitches[1] = g_cShaderConstants[C::c_nTileTextureConstant];
        // A fresh geometry for each call, so the count covers only what this one gathering adds.
        CTreeGeometry cGeometry;
        pNode->GatherExportData(cGeometry);
        m_uiChunks = cGeometry.GetChunks().size();
        return m_strAnswer;
    }

    // Counts over the whole test and is not reset between cases, so a final 0 covers every attempt
    // made before it.
    int m_nCalls = 0;
    CNode* m_pNode = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bPathGiven = false;
    // The render-mode shaders' tile-capture switches during the call.
    float m_afSwitches[2] = {0.0f, 0.0f};
    std::size_t m_uiChunks = 0;
    // The file name handed back to the node. An empty one plays the user's cancel.
    std::string m_strAnswer = "tile.png";
};

// Looks for a part of the text in any recorded message. Messages pile up until SysApp().Clear(),
// so a test with several cases clears between them, or an earlier case's message could satisfy a
// later check.
bool HasMessage(const std::string& strPart)
{
    const std::vector<std::string> v = SysApp().Messages();
    return std::any_of(v.begin(), v.end(),
                       [&](const std::string& s) { return s.find(strPart) != std::string::npos; });
}

class ConversionMaps : public dvtest::TKindFixture<CConversionToolsNode>
{
protected:
    // The converter below a stitchable tube of radius 1 along Z from 0 to 20, its frame computed.
    C& AddComputedConverter()
    {
        m_pSource = m_cTree.AddNode(std::make_unique<CStitchableTubeSource>(), &m_cSourceGenerator, nullptr);
        m_pSource->SetTube(dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 20.0f, 80), 1.0f, 64, true));
        C& cNode = AddNode(m_pSource);
        // The export reads the samples, the tile radius and the tile skin of a computed frame, so
        // the converter is handed out only after this call.
        cNode.ComputeFrame();
        return cNode;
    }

    CAssets& Assets() { return *m_cTree.Model().GetAssets(); }

    // Must stay declared before m_cSourceGenerator, whose initializer uses it: members are
    // initialized in the order of their declaration.
    CStitchableTubeSource* m_pSourceTemplate =
        m_cTree.KeepTemplate(std::make_unique<CStitchableTubeSource>());
    CGenerator& m_cSourceGenerator = *m_cTree.AddGenerator(m_pSourceTemplate);
    CStitchableTubeSource* m_pSource = nullptr;
    CRecordingTileExport m_cExport;
    // Takes the services in force and swaps only the export, so everything else the node asks for
    // still works. The result points at a member of the fixture and must not outlive the test.
    SModelServices Services()
    {
        SModelServices s = ModelServices();
        s.m_pExport = &m_cExport;
        return s;
    }
};

// --- The size rule -------------------------------------------------------------------------------------------

TEST(ConversionTileSize, LongerSideIsTheResolutionAndNoSideIsBelowOnePixel)
{
    constexpr float c_fTwoPi = 6.2831855f;
    struct SCase
    {
        const char* m_szWhat;
        int m_nResolution;
        float m_fLength;
        float m_fRadius;
        bool m_bExported;
        int m_nWidth;
        int m_nHeight;
    };
    // The aspect is 2 pi R / L, width over height. For aspect 3 at 512 the width keeps 512 and the
    // height is 512 / 3 = 170.67, rounded to 171. For aspect 0.5 at 8192 the height keeps 8192 and
    // the width is 4096. The hair-thin course has an aspect of about 6.3e-10, which would round to
    // a width of 0 and is raised to 1. The refused rows still expect both sides at the resolution.
    const SCase aCases[] = {
        {"L = 2 pi R: square", 2048, c_fTwoPi, 1.0f, true, 2048, 2048},
        {"aspect 0.5: half as wide", 2048, 2.0f * c_fTwoPi, 1.0f, true, 1024, 2048},
        {"aspect 2: half as high", 2048, c_fTwoPi, 2.0f, true, 2048, 1024},
        {"aspect 3: the height rounded", 512, c_fTwoPi, 3.0f, true, 512, 171},
        {"aspect 0.5 at 8192", 8192, 4.0f, 4.0f * 0.5f / c_fTwoPi, true, 4096, 8192},
        {"a hair-thin course keeps one pixel across", 1024, 1.0e6f, 1.0e-4f, true, 1, 1024},
        {"a course of no length", 2048, 0.0f, 1.0f, false, 2048, 2048},
        {"a radius of 0", 2048, 4.0f, 0.0f, false, 2048, 2048},
        {"a negative radius", 2048, 4.0f, -1.0f, false, 2048, 2048},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.m_szWhat);
        // Start values that no row expects, so an output left unwritten fails the test, in the
        // refused rows too.
        float fAspect = -7.0f;
        int nWidth = 0;
        int nHeight = 0;
        EXPECT_EQ(C::TileExportSize(s.m_nResolution, s.m_fLength, s.m_fRadius, fAspect, nWidth, nHeight),
                  s.m_bExported);
        EXPECT_EQ(nWidth, s.m_nWidth);
        EXPECT_EQ(nHeight, s.m_nHeight);
        EXPECT_GE(std::min(nWidth, nHeight), 1);
        if (s.m_bExported)
        {
            EXPECT_FLOAT_EQ(fAspect, c_fTwoPi * s.m_fRadius / s.m_fLength);
        }
        else
        {
            // A refused course reports exactly 0, never a quotient with a length of 0 below the
            // line.
            EXPECT_EQ(fAspect, 0.0f);
        }
    }
}

// --- The export ----------------------------------------------------------------------------------------------

TEST_F(ConversionMaps, ExportGathersTheChunkOnlyMeanwhileAtTheSizeOfTheCourse)
{
    C& cNode = AddComputedConverter();
    ASSERT_TRUE(cNode.m_bValidPosition.load());
    // Makes the empty gathering at the end meaningful: the node does have geometry, so only the
    // finished export can explain that no chunk comes.
    ASSERT_GT(cNode.m_cTileSkin.GetNumTriangles(), 0u);
    // The record holds a choice and not a pixel count; choice 1 has to come out as the 1024 used
    // below.
    Set(cNode, C::REC_RESOLUTION, 1);
    // Has to be in place before the action, which reaches the recorder through the model's
    // services.
    CModelServicesScope cScope(Services());

    float fAspect = -1.0f;
    EXPECT_EQ(cNode.ActionExportMaps(fAspect), "tile.png");
    ASSERT_EQ(m_cExport.m_nCalls, 1);
    EXPECT_EQ(m_cExport.m_pNode, &cNode);
    EXPECT_FALSE(m_cExport.m_bPathGiven);
    EXPECT_GE(m_cExport.m_uiChunks, 1u) << "the chunk is gathered during the export";
    EXPECT_EQ(m_cExport.m_afSwitches[0], 1.0f);
    EXPECT_EQ(m_cExport.m_afSwitches[1], 1.0f) << "a tile texture is drawn meanwhile";
    EXPECT_EQ(g_cShaderConstants[C::c_nTileTextureConstant], 0.0f) << "and no longer after";
    EXPECT_FALSE(cNode.m_bExportingMaps);
    CTreeGeometry cAfter;
    cNode.GatherExportData(cAfter);
    EXPECT_TRUE(cAfter.GetChunks().empty()) << "and only then";

    // The expected size comes from the same rule, fed with the length at the last sample, which is
    // that of the whole course, and the node's tile radius. The rule's own numbers are covered by
    // the table test above.
    float fExpected = 0.0f;
    int nWidth = 0;
    int nHeight = 0;
    ASSERT_TRUE(C::TileExportSize(1024, cNode.m_vSamples.back().m_fLength, cNode.m_fTileRadius, fExpected,
                                  nWidth, nHeight));
    EXPECT_FLOAT_EQ(fAspect, fExpected);
    EXPECT_EQ(m_cExport.m_nWidth, nWidth);
    EXPECT_EQ(m_cExport.m_nHeight, nHeight);
    EXPECT_EQ(std::max(nWidth, nHeight), 1024);
}

TEST_F(ConversionMaps, NothingIsExportedForARadiusOfZeroAnEmptyCourseOrAnUnselectedNodeOfSeveral)
{
    C& cNode = AddComputedConverter();
    CModelServicesScope cScope(Services());
    float fAspect = 1.0f;

    // Overwrites the computed radius, so the course itself is still whole and the radius alone
    // causes the refusal.
    cNode.m_fTileRadius = 0.0f;
    EXPECT_EQ(cNode.ActionExportMaps(fAspect), "");
    EXPECT_TRUE(HasMessage("no maps are exported")) << testing::PrintToString(SysApp().Messages());
    EXPECT_FALSE(cNode.m_bExportingMaps);

    SysApp().Clear();
    // Starts the next case from a freshly computed frame, from which only the samples are then
    // taken away.
    cNode.ComputeFrame();
    const C::SampleVector vKept = cNode.m_vSamples;
    cNode.m_vSamples.clear();
    EXPECT_EQ(cNode.ActionExportMaps(fAspect), "");
    EXPECT_TRUE(HasMessage("no tile to export"));
    // The course is put back so that the last refusal can come only from the number of nodes.
    cNode.m_vSamples = vKept;

    SysApp().Clear();
    // A second node of the same generator, and neither is selected, so it is open which of the two
    // is meant.
    AddNode(m_pSource);
    ASSERT_EQ(m_cGenerator.GetNumGeneratedNodes(), 2u);
    EXPECT_EQ(cNode.ActionExportMaps(fAspect), "");
    EXPECT_TRUE(HasMessage("<alert>This generator has created multiple stitches."));
    // Covers all three attempts: each was refused before the export services were called.
    EXPECT_EQ(m_cExport.m_nCalls, 0);
}

// --- Materials and displacements -----------------------------------------------------------------------------

class ConversionMaterials : public ConversionMaps
{
protected:
    // Creates a file, with its folders, and returns the full path for comparison with the name an
    // asset stores. The content is no image, so these tests rest on file names alone.
    std::string Touch(const std::string& strName) const
    {
        const std::string strPath = m_cDir.File(strName);
        // Drops the last part of the path, the file name: "a/maps/bark.png" leaves "a/maps".
        QDir().mkpath(QString::fromStdString(strPath).section('/', 0, -2));
        m_cDir.WriteFile(strName, "x");
        return strPath;
    }
    // Returns a reference and so cannot use ASSERT_NE, which needs a void function. For an unknown
    // id the check fails and an empty material is returned, so the caller's checks go on without a
    // null pointer.
    const CAssets::SMaterial& Made(int nId)
    {
        const CAssets::SMaterial* p = Assets().FindMaterial(nId);
        EXPECT_NE(p, nullptr);
        static const CAssets::SMaterial s_sNone;
        return p != nullptr ? *p : s_sNone;
    }

    dvtest::TempDir m_cDir;
};

TEST_F(ConversionMaterials, MapsBesideTheFileAreFoundByTheirSuffixesAndLaterHitsWin)
{
    const std::string strBark = Touch("maps/bark.png");
    const std::string strNormal = Touch("maps/bark_Normal.png");
    // Written after "_Normal" and still expected to lose, so the order of the suffixes decides and
    // not the order in which the files were made.
    Touch("maps/bark_NRM.png");
    Touch("maps/bark_Roughness.png");
    const std::string strGloss = Touch("maps/bark_Gloss.png");
    const std::string strAmount = Touch("maps/bark_SubsurfaceAmount.png");
    const std::string strHeight = Touch("maps/bark_VertexDisplacement.png");
    Touch("maps/bark_Height.png");

    // With true as the last argument the height map is the "_VertexDisplacement" file, although
    // "_Height" lies beside it; the next test passes false and gets "_Height".
    const int nId = C::MakeMaterial(strBark, &Assets(), true);
    ASSERT_GE(nId, 0);
    const CAssets::SMaterial& s = Made(nId);
    EXPECT_EQ(s.m_strName, "bark");
    EXPECT_EQ(s.m_aMaps[MAP_COLOR].m_strTexFilename, strBark);
    EXPECT_EQ(s.m_aMaps[MAP_NORMAL].m_strTexFilename, strNormal) << "\"_Normal\" comes after \"_NRM\"";
    EXPECT_EQ(s.m_aMaps[MAP_GLOSS].m_strTexFilename, strGloss);
    // Both a roughness and a gloss file exist. Gloss wins and is used as it is; the inversion
    // belongs to roughness only.
    EXPECT_FALSE(s.m_aMaps[MAP_GLOSS].HasFlag(CAssets::SMaterial::SMap::FLAG_INVERT));
    EXPECT_EQ(s.m_aMaps[MAP_GLOSS].m_vecColor, OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(s.m_aMaps[MAP_SUBSURFACE_AMOUNT].m_strTexFilename, strAmount);
    EXPECT_EQ(s.m_aMaps[MAP_SUBSURFACE_AMOUNT].m_vecColor, OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(s.m_aMaps[MAP_HEIGHT].m_strTexFilename, strHeight) << "the vertex height is the material's";
    EXPECT_EQ(s.m_aMaps[MAP_HEIGHT].m_vecColor, OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(s.m_aMaps[MAP_OPACITY].m_strTexFilename.empty());
    // Making the material also shows it once in the application, named by its id and not by its
    // position in the list.
    const std::vector<dvtest::TestSysApp::SShownAsset> vShown = SysApp().ShownAssets();
    ASSERT_EQ(vShown.size(), 1u);
    EXPECT_EQ(vShown[0].m_nType, 1);
    EXPECT_EQ(vShown[0].m_nValue, nId);
    EXPECT_FALSE(vShown[0].m_bIsIndex);
}

TEST_F(ConversionMaterials, RoughnessAloneIsInvertedAndTheHeightMapFollowsTheChoice)
{
    const std::string strBark = Touch("bark.tga");
    const std::string strRough = Touch("bark_Roughness.tga");
    const std::string strHeight = Touch("bark_Height.tga");
    Touch("bark_VertexDisplacement.tga");

    const CAssets::SMaterial& s = Made(C::MakeMaterial(strBark, &Assets(), false));
    EXPECT_EQ(s.m_aMaps[MAP_GLOSS].m_strTexFilename, strRough);
    EXPECT_TRUE(s.m_aMaps[MAP_GLOSS].HasFlag(CAssets::SMaterial::SMap::FLAG_INVERT));
    EXPECT_EQ(s.m_aMaps[MAP_HEIGHT].m_strTexFilename, strHeight)
        << "the displacement asset takes the vertex map";
    // Without assets to add to, the answer is -1 even though the files are there.
    EXPECT_EQ(C::MakeMaterial(strBark, nullptr, false), -1);
}

TEST_F(ConversionMaterials, AFolderWithDotsKeepsItsNameAndAFileWithoutExtensionFindsDottedCompanions)
{
    // The only dot is in the folder's name. Cutting the path at its last dot would leave "maps" as
    // the name and look for companions outside the folder.
    const std::string strBark = Touch("maps.v2/bark");
    // With an empty extension the companion's name is stem, suffix and a bare dot, "bark_Normal.";
    // the png beside it must not be taken.
    const std::string strNormal = Touch("maps.v2/bark_Normal.");
    Touch("maps.v2/bark_Normal.png");
    const int nId = C::MakeMaterial(strBark, &Assets(), true);
    const CAssets::SMaterial& s = Made(nId);
    EXPECT_EQ(s.m_strName, "bark");
    EXPECT_EQ(s.m_aMaps[MAP_NORMAL].m_strTexFilename, strNormal);

    const std::string strDotted = Touch("maps.v2/moss.png");
    const std::string strDottedNormal = Touch("maps.v2/moss_Normal.png");
    const CAssets::SMaterial& m = Made(C::MakeMaterial(strDotted, &Assets(), true));
    EXPECT_EQ(m.m_strName, "moss");
    EXPECT_EQ(m.m_aMaps[MAP_NORMAL].m_strTexFilename, strDottedNormal);
}

TEST_F(ConversionMaterials, DisplacementComesFromTheVertexMapWithoutNormalizing)
{
    C& cNode = AddComputedConverter();
    const std::string strBark = Touch("maps.v2/bark.png");
    // No vertex map lies beside the file yet, so the answer is -2 and no asset called "bark" may
    // be left behind.
    EXPECT_EQ(cNode.MakeDisplacement(strBark), -2);
    EXPECT_TRUE(Assets().RoughnessAssets().empty() ||
                std::none_of(Assets().RoughnessAssets().begin(), Assets().RoughnessAssets().end(),
                             [](const CAssets::SRoughness& r) { return r.m_strName == "bark"; }));

    const std::string strVertex = Touch("maps.v2/bark_VertexDisplacement.png");
    // The same call succeeds once the file exists, so the earlier miss is not remembered.
    const int nId = cNode.MakeDisplacement(strBark);
    ASSERT_GE(nId, 0);
    // The id is not an index, so it is turned into a position first. The check for a negative
    // position must precede the cast, which would make a huge index of it.
    const int nPosition = Assets().RoughnessPosition(nId);
    ASSERT_GE(nPosition, 0);
    const CAssets::SRoughness& r = Assets().RoughnessAssets()[static_cast<std::size_t>(nPosition)];
    EXPECT_EQ(r.m_strName, "bark");
    EXPECT_EQ(r.m_strFilename, strVertex);
    EXPECT_FALSE(r.m_bNormalize);
}

TEST_F(ConversionMaterials, NewMaterialIsMadeFromTheExportedFileAndNotAfterACancel)
{
    C& cNode = AddComputedConverter();
    CModelServicesScope cScope(Services());
    const std::size_t uiBefore = Assets().Materials().size();
    m_cExport.m_strAnswer.clear();
    cNode.ActionMakeNewMaterial();
    EXPECT_EQ(Assets().Materials().size(), uiBefore) << "a cancelled export makes nothing";

    // Both files must be on disk before the action runs, since the companions are looked up beside
    // the name the export returns.
    m_cExport.m_strAnswer = Touch("out/tile.png");
    Touch("out/tile_VertexDisplacement.png");
    Set(cNode, C::REC_VERTEX_HEIGHT_MAP, 1);
    // With the vertex height map on but kept out of the material, the height goes to a
    // displacement asset of its own, so one action adds one material and one displacement.
    cNode.m_bHeightInMaterial = false;
    const std::size_t uiRoughBefore = Assets().RoughnessAssets().size();
    cNode.ActionMakeNewMaterial();
    ASSERT_EQ(Assets().Materials().size(), uiBefore + 1);
    EXPECT_EQ(Assets().Materials().back().m_strName, "tile");
    EXPECT_EQ(Assets().RoughnessAssets().size(), uiRoughBefore + 1);
}
} // namespace
