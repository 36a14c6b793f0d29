#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/databuffer/CGameEngine8Exporter.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/export/databuffer/DataBufferFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"
#include "tests/support/readers/GameEngine8Schema.h"
#include "tests/support/readers/SdkSchema.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Cancels the export at its nth question (from 1).
class CCancellingExporter : public CTreeGeometryGameExporter
{
public:
    explicit CCancellingExporter(int nCancelAt) : m_nCancelAt(nCancelAt) {}
    mutable int m_nAsked = 0;

protected:
    bool IsCancelled() const override { return ++m_nAsked >= m_nCancelAt; }

private:
    int m_nCancelAt;
};

float FloatAt(const std::vector<unsigned char>& vBytes, std::size_t uiOffset)
{
    float f = 0.0f;
    std::memcpy(&f, vBytes.data() + uiOffset, 4);
    return f;
}

std::uint32_t U32At(const std::vector<unsigned char>& vBytes, std::size_t uiOffset)
{
    std::uint32_t u = 0;
    std::memcpy(&u, vBytes.data() + uiOffset, 4);
    return u;
}

// The data-buffer files' geometry: levels of detail (grids of 1, 2, ... cells) over two materials (and a
// billboard material), a capsule and a bone, exported from a folder that stands for the installation.
class GameEngine8ExportTest : public testing::Test
{
protected:
    GameEngine8ExportTest()
    {
        RegisterExporters();
        std::filesystem::create_directories(m_cDir.File("bin"));
        std::filesystem::create_directories(m_cDir.File("texture_packing"));
        std::filesystem::create_directories(m_cDir.File("vertex_packing"));
        m_cDir.WriteFile("texture_packing/Packer.xml", "<DravolithTexturePacker Shader=\"none.fx\"/>");
        dvtest::SysApp().SetExePath(m_cDir.File("bin"));
    }
    ~GameEngine8ExportTest() override
    {
        RegisterExporters();
        dvtest::SysApp().SetExePath(std::string());
    }

    static SExportOptions Options(int nGroupingLod)
    {
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.GroupingLod = nGroupingLod;
        sOptions.TexturePacking = "Packer";
        return sOptions;
    }

    void Fill(CTreeGeometry& cGeometry, int nLevels = 2, unsigned int uiCells = 1)
    {
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        const std::pair<int, const char*> aMaterials[] = {
            {1, "Bark"}, {2, "Leaf"}, {3, "Tree_Billboard_Mat"}};
        for (const auto& [nId, pszName] : aMaterials)
        {
            cGeometry.m_mapMaterials[nId].m_nId = nId;
            cGeometry.m_mapMaterials[nId].m_strName = pszName;
        }
        cGeometry.m_mapMaterials[2].m_bTwoSided = true;
        for (int nLod = 0; nLod < nLevels; ++nLod)
        {
            const unsigned int uiWide = uiCells * static_cast<unsigned int>(1 + nLod);
            cGeometry.m_sOptions.GatherLod = nLod;
            cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
                m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(uiWide, uiCells), GEOMETRY_BRANCHES, 1));
            cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
                m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(uiWide, uiCells, OrlVec3(0.0f, 5.0f, 0.0f)),
                GEOMETRY_LEAVES, 2));
        }
        STreeGeometryCollision sCapsule;
        sCapsule.m_vecPosition2 = OrlVec3(0.0f, 0.0f, 2.0f);
        sCapsule.m_fRadius = 0.25f;
        sCapsule.m_strUserData = "trunk";
        cGeometry.m_vecCollisionObjects.push_back(sCapsule);
        cGeometry.m_mapBones[4].m_uiId = 4;
        cGeometry.m_mapBones[4].m_uiParentId = 0;
        cGeometry.m_mapBones[4].m_fRadius = 0.5f;
    }

    bool Export(CTreeGeometry& cGeometry, const std::string& strName = "tree.dv")
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetExePath(m_cDir.File("bin"));
        return CTreeGeometryExporter::ExportGeometry(&cGeometry, m_cDir.File(strName));
    }

    // Exports the fixture and reads the file back; false when the export failed.
    bool Export(const SExportOptions& sOptions, dvreaders::SItem& sRoot,
                std::vector<unsigned char>* pBytes = nullptr, int nLevels = 2, unsigned int uiCells = 1)
    {
        CTreeGeometry cGeometry(nullptr, sOptions);
        Fill(cGeometry, nLevels, uiCells);
        if (!Export(cGeometry))
            return false;
        const std::string strFile = dvtest::ReadFile(m_cDir.File("tree.dv"));
        const std::vector<unsigned char> vBytes(strFile.begin(), strFile.end());
        if (pBytes != nullptr)
            *pBytes = vBytes;
        std::string strError;
        EXPECT_TRUE(dvreaders::ReadGameEngine8File(vBytes, sRoot, strError)) << strError;
        return true;
    }

    dvtest::CGeometryBuilder m_cBuilder;
    dvtest::TempDir m_cDir;
};

TEST_F(GameEngine8ExportTest, AllLevelsWithTheirMaterialsAndObjects)
{
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_ALL), sRoot))
        << testing::PrintToString(dvtest::SysApp().Messages());
    ASSERT_EQ(sRoot.m_vItems.size(), dvreaders::GE8_ROOT_ITEMS);
    EXPECT_EQ(sRoot.m_vItems[dvreaders::GE8_VERSION_MAJOR].m_uiValue, 9u);
    EXPECT_EQ(sRoot.m_vItems[dvreaders::GE8_VERSION_MINOR].m_uiValue, 5u);
    EXPECT_FALSE(sRoot.m_vItems[dvreaders::GE8_BILLBOARD_LOD].m_bValue);

    // The billboard material is not exported without the billboard level.
    const dvreaders::SItem& sMaterials = sRoot.m_vItems[dvreaders::GE8_MATERIALS];
    ASSERT_EQ(sMaterials.m_vItems.size(), 2u);
    EXPECT_EQ(sMaterials.m_vItems[0].m_vItems[0].m_strValue.rfind("Bark", 0), 0u);
    EXPECT_FALSE(sMaterials.m_vItems[0].m_vItems[1].m_bValue);
    EXPECT_EQ(sMaterials.m_vItems[1].m_vItems[0].m_strValue.rfind("Leaf", 0), 0u);
    EXPECT_TRUE(sMaterials.m_vItems[1].m_vItems[1].m_bValue);
    EXPECT_FALSE(sMaterials.m_vItems[1].m_vItems[2].m_bValue);

    const dvreaders::SItem& sObjects = sRoot.m_vItems[dvreaders::GE8_COLLISION_OBJECTS];
    ASSERT_EQ(sObjects.m_vItems.size(), 1u);
    EXPECT_EQ(sObjects.m_vItems[0].m_vItems[2].m_fValue, 0.25f);
    EXPECT_EQ(sObjects.m_vItems[0].m_vItems[3].m_strValue, "trunk");
    const dvreaders::SItem& sBones = sRoot.m_vItems[dvreaders::GE8_BONES];
    ASSERT_EQ(sBones.m_uiCount, 1u);
    EXPECT_EQ(U32At(sBones.m_vBytes, 0), 4u);
    EXPECT_EQ(FloatAt(sBones.m_vBytes, 32), 0.5f);

    const dvreaders::SItem& sLods = sRoot.m_vItems[dvreaders::GE8_LODS];
    ASSERT_EQ(sLods.m_vItems.size(), 2u);
    for (std::size_t nLod = 0; nLod < 2; ++nLod)
    {
        SCOPED_TRACE(nLod);
        const dvreaders::SItem& sLod = sLods.m_vItems[nLod];
        // Two grids of 1 + nLod by 1 cells: 2 (2 + nLod) vertices and 2 (1 + nLod) triangles each.
        const std::uint32_t uiVertices = 2 * 2 * (2 + static_cast<std::uint32_t>(nLod));
        const std::uint32_t uiIndices = 2 * 3 * 2 * (1 + static_cast<std::uint32_t>(nLod));
        EXPECT_EQ(sLod.m_vItems[0].m_uiCount, uiVertices);
        EXPECT_EQ(sLod.m_vItems[1].m_uiCount, uiIndices);
        // Draw calls cover the indices without gaps, each naming an exported material.
        std::uint32_t uiNext = 0;
        std::vector<std::uint32_t> vMaterials;
        for (std::uint32_t d = 0; d < sLod.m_vItems[2].m_uiCount; ++d)
        {
            EXPECT_EQ(U32At(sLod.m_vItems[2].m_vBytes, 16 * d + 8), uiNext);
            uiNext += U32At(sLod.m_vItems[2].m_vBytes, 16 * d + 12);
            vMaterials.push_back(U32At(sLod.m_vItems[2].m_vBytes, 16 * d));
        }
        EXPECT_EQ(uiNext, uiIndices);
        std::sort(vMaterials.begin(), vMaterials.end());
        EXPECT_EQ(vMaterials, (std::vector<std::uint32_t>{0, 1}));
        for (std::uint32_t i = 0; i < uiIndices; ++i)
            EXPECT_LT(U32At(sLod.m_vItems[1].m_vBytes, 4 * i), uiVertices);
    }
}

TEST_F(GameEngine8ExportTest, HighestOnlyOnFourLevelsWritesOneLevel)
{
    SExportOptions sOptions = Options(SExportOptions::GROUPING_LOD_HIGHEST_ONLY);
    CTreeGeometry cGeometry(nullptr, sOptions);
    Fill(cGeometry, 4);
    ASSERT_TRUE(Export(cGeometry)) << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_EQ(cGeometry.m_sRootBatch.m_vecChildren.size(), 1u) << "the other levels leave the geometry";
    const std::string strFile = dvtest::ReadFile(m_cDir.File("tree.dv"));
    dvreaders::SItem sRoot;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadGameEngine8File(std::vector<unsigned char>(strFile.begin(), strFile.end()),
                                               sRoot, strError))
        << strError;
    EXPECT_EQ(sRoot.m_vItems[dvreaders::GE8_LODS].m_vItems.size(), 1u);
    EXPECT_EQ(sRoot.m_vItems[dvreaders::GE8_MATERIALS].m_vItems.size(), 2u) << "no billboard material";
    EXPECT_EQ(sRoot.m_vItems[dvreaders::GE8_LODS].m_vItems[0].m_vItems[0].m_uiCount, 8u);
}

TEST_F(GameEngine8ExportTest, BillboardLevelsFailWithAMessageAndKeepTheOlderFile)
{
    // The billboard images are drawn through OpenGL, which these tests have no display for.
    for (int nGroupingLod :
         {SExportOptions::GROUPING_LOD_WITH_BILLBOARD, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY})
    {
        m_cDir.WriteFile("tree.dv", "older");
        dvreaders::SItem sRoot;
        EXPECT_FALSE(Export(Options(nGroupingLod), sRoot));
        EXPECT_TRUE(dvtest::SysApp().Contains("billboard level of detail of [" + m_cDir.File("tree.dv") +
                                              "] could not be made: " + c_pszNoDisplayMessage))
            << testing::PrintToString(dvtest::SysApp().Messages());
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.dv")), "older");
    }
}

TEST_F(GameEngine8ExportTest, ABillboardLevelWithoutCardsLeavesTheLastMeshLevelUnflagged)
{
    // No card fits an atlas of no pixels: no billboard level is added, and none may be claimed.
    for (int nGroupingLod :
         {SExportOptions::GROUPING_LOD_WITH_BILLBOARD, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY})
    {
        SExportOptions sOptions = Options(nGroupingLod);
        sOptions.TextureBillboardResolution = 0;
        dvreaders::SItem sRoot;
        ASSERT_TRUE(Export(sOptions, sRoot)) << testing::PrintToString(dvtest::SysApp().Messages());
        EXPECT_FALSE(sRoot.m_vItems[dvreaders::GE8_BILLBOARD_LOD].m_bValue) << nGroupingLod;
        EXPECT_EQ(sRoot.m_vItems[dvreaders::GE8_LODS].m_vItems.size(), 2u) << "the mesh levels stay";
    }
}

TEST_F(GameEngine8ExportTest, CancelOrFailureLeavesTheOlderFileAsItWas)
{
    // Before the materials, while they are packed, between the levels and their batches, after writing.
    for (int nCancelAt = 1; nCancelAt <= 9; ++nCancelAt)
    {
        SCOPED_TRACE(nCancelAt);
        m_cDir.WriteFile("tree.dv", "older");
        CCancellingExporter cExporter(nCancelAt);
        CTreeGeometryExporter::Register("dv", &cExporter);
        CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
        Fill(cGeometry, 3);
        const bool bWritten = Export(cGeometry);
        RegisterExporters();
        if (bWritten)
        {
            // Asked fewer times than the export asks: a whole file.
            EXPECT_LT(cExporter.m_nAsked, nCancelAt);
            continue;
        }
        EXPECT_EQ(cExporter.m_nAsked, nCancelAt) << "the export stops at the first cancel";
        EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.dv")), "older");
    }
    // A target that is a folder fails with a message.
    std::filesystem::create_directory(m_cDir.File("folder.dv"));
    CTreeGeometry cFolder(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    Fill(cFolder);
    EXPECT_FALSE(Export(cFolder, "folder.dv"));
    EXPECT_FALSE(dvtest::SysApp().Messages().empty());
    EXPECT_TRUE(std::filesystem::is_directory(m_cDir.File("folder.dv")));
}

TEST_F(GameEngine8ExportTest, AFullDiskFailsTheExportAndKeepsTheOlderFile)
{
    m_cDir.WriteFile("tree.dv", "older");
    CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_ALL));
    Fill(cGeometry, 2, 32);
    bool bWritten = true;
    {
        dvtest::ScopedFileSizeLimit cLimit(4096);
        bWritten = Export(cGeometry);
    }
    EXPECT_FALSE(bWritten);
    EXPECT_FALSE(dvtest::SysApp().Messages().empty());
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("tree.dv")), "older");
    for (const auto& entry : std::filesystem::directory_iterator(m_cDir.File("")))
        EXPECT_EQ(entry.path().extension().string().find("tmp"), std::string::npos) << entry.path();
}

TEST_F(GameEngine8ExportTest, OneAndSixteenThreadsAndRepeatedExportsWriteTheSameBytes)
{
    std::vector<std::vector<unsigned char>> vFiles;
    for (int nThreads : {1, 16, 16})
    {
        omp_set_num_threads(nThreads);
        dvreaders::SItem sRoot;
        vFiles.emplace_back();
        // Enough vertices for every thread to convert a share.
        ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_ALL), sRoot, &vFiles.back(), 3, 24));
    }
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(vFiles[0], vFiles[1]);
    EXPECT_EQ(vFiles[1], vFiles[2]);
}

TEST_F(GameEngine8ExportTest, PositionsNormalsAndTexcoordsAgreeWithTheSdkFile)
{
    // The SDK file through a program that writes them as floats.
    m_cDir.WriteFile("vertex_packing/Floats.xml",
                     "<DravolithVertexPacker Program=\"Floats.lua\"><Stream Name=\"main\">"
                     "<Attribute Type=\"float\" Count=\"3\"/><Attribute Type=\"float\" Count=\"3\"/>"
                     "<Attribute Type=\"float\" Count=\"2\"/></Stream></DravolithVertexPacker>");
    m_cDir.WriteFile("vertex_packing/Floats.lua",
                     "for i = 1, 3 do set_attribute(1, i, in_anchor[i] + in_offset[i]) end\n"
                     "for i = 1, 3 do set_attribute(2, i, in_normal[i]) end\n"
                     "set_attribute(3, 1, in_texcoord[1]) set_attribute(3, 2, in_texcoord[2])\n");
    SExportOptions sOptions = Options(SExportOptions::GROUPING_LOD_ALL);
    sOptions.TransformSwapYZ = true;
    sOptions.SDKVertexPacking = "Floats";
    sOptions.SDKBillboardVertexPacking = "Floats";
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(sOptions, sRoot)) << testing::PrintToString(dvtest::SysApp().Messages());
    CTreeGeometry cGeometry(nullptr, sOptions);
    Fill(cGeometry);
    ASSERT_TRUE(Export(cGeometry, "tree.dvsdk")) << testing::PrintToString(dvtest::SysApp().Messages());
    const std::string strSdk = dvtest::ReadFile(m_cDir.File("tree.dvsdk"));
    dvreaders::SItem sSdk;
    std::string strError;
    ASSERT_TRUE(
        dvreaders::ReadSdkFile(std::vector<unsigned char>(strSdk.begin(), strSdk.end()), sSdk, strError))
        << strError;

    namespace V = dvreaders::GameEngine8Vertex;
    for (std::size_t nLod = 0; nLod < 2; ++nLod)
    {
        SCOPED_TRACE(nLod);
        // Each file's corners, material by material in draw-call order: eight floats per corner.
        const dvreaders::SItem& sLod = sRoot.m_vItems[dvreaders::GE8_LODS].m_vItems[nLod];
        std::vector<float> vOurs;
        for (std::uint32_t uiMaterial = 0; uiMaterial < 2; ++uiMaterial)
            for (std::uint32_t d = 0; d < sLod.m_vItems[2].m_uiCount; ++d)
            {
                const std::vector<unsigned char>& vCalls = sLod.m_vItems[2].m_vBytes;
                if (U32At(vCalls, 16 * d) != uiMaterial)
                    continue;
                for (std::uint32_t i = 0; i < U32At(vCalls, 16 * d + 12); ++i)
                {
                    const std::uint32_t v =
                        U32At(sLod.m_vItems[1].m_vBytes, 4 * (U32At(vCalls, 16 * d + 8) + i));
                    const std::vector<unsigned char>& b = sLod.m_vItems[0].m_vBytes;
                    for (int k = 0; k < 3; ++k)
                        vOurs.push_back(FloatAt(b, V::c_uiSize * v + V::c_uiAnchor + 4 * k) +
                                        FloatAt(b, V::c_uiSize * v + V::c_uiOffset + 4 * k));
                    for (int k = 0; k < 3; ++k)
                        vOurs.push_back(FloatAt(b, V::c_uiSize * v + V::c_uiNormal + 4 * k));
                    for (int k = 0; k < 2; ++k)
                        vOurs.push_back(FloatAt(b, V::c_uiSize * v + V::c_uiTexcoord + 4 * k));
                }
            }
        const dvreaders::SItem& sData = sSdk.m_vItems[40].m_vItems[nLod];
        const dvreaders::SItem& sBlock = sData.m_vItems[0].m_vItems[0].m_vItems[1];
        const dvreaders::SItem& sIndices = sData.m_vItems[1];
        ASSERT_EQ(sBlock.m_uiStride, 32u);
        std::vector<float> vSdk;
        for (std::uint32_t i = 0; i < sIndices.m_uiCount; ++i)
        {
            std::uint32_t v = 0;
            std::memcpy(&v, sIndices.m_vBytes.data() + i * sIndices.m_uiStride, sIndices.m_uiStride);
            for (int k = 0; k < 8; ++k)
                vSdk.push_back(FloatAt(sBlock.m_vBytes, 32 * v + 4 * k));
        }
        ASSERT_EQ(vOurs.size(), vSdk.size());
        for (std::size_t i = 0; i < vOurs.size(); ++i)
            EXPECT_FLOAT_EQ(vOurs[i], vSdk[i]) << i;
    }
}

// The shared fixture with a model of two information keys, the legacy mode "better" and wind
// configurations whose every value is its own, all levels, y and z swapped: the reader's dump of the file
// against the committed one (DV_UPDATE_GOLDEN=1 writes it anew).
//
// Checked by hand in the committed dump:
// - the packed directions: the fixture's wind words are zero and its extra words 0, 0, 1, so the branch
//   direction and the leaves' two directions are (-1, -1, -1) and about (-0.98, -1, -1) normalised, in
//   export axes (x, z, -y) about (-0.577, -0.577, 0.577): floor(16 * 0.211) = 3, floor(15 * 0.211) = 3,
//   floor(15 * 0.789) = 11, 3 + 3 / 16 + 11 / 256 = 3.23046875;
// - the wind style 3 of the mode "better" (number 2);
// - the swapped positions: the leaf corner (1, 6, 0) is written as 1 0 -6, the normal (0, 0, 1) as 0 1 0;
// - legacy values 0.5 + (k + 1) / 64 of field k: strength response (0) 0.515625, anchor offset (9)
//   0.65625, the global height (111) 2.25 unscaled, branch 1's turbulence (163) 3.0625, the frond anchor
//   (199 to 201: 3.625, 3.640625, 3.65625) as 3.625 3.65625 -3.640625, the frond ripple lighting
//   scalar (318) 5.484375, and every third option on from the first;
// - the draw calls: material 0 with geometry type 0 (branches), material 1 with type 2 (leaves).
TEST_F(GameEngine8ExportTest, FixtureDumpMatchesTheGoldenFile)
{
    CTreeModel cModel;
    auto* pStart = dynamic_cast<CStartNode*>(cModel.GetStartNode());
    ASSERT_NE(pStart, nullptr);
    pStart->m_mapTreeInfo["Species"] = "Oak";
    pStart->m_mapTreeInfo["Author"] = "Tests";
    cModel.m_cWindStateMgr.SetMode(Dravolith::LEGACY_BETTER);
    cModel.m_cWindStateMgr.GetConfigLegacy() = dvtest::DistinctLegacyWindConfig();
    cModel.m_cWindStateMgr.GetConfigSdk() = dvtest::DistinctWindConfig();
    SExportOptions sOptions = Options(SExportOptions::GROUPING_LOD_ALL);
    sOptions.TransformSwapYZ = true;
    // The format's batches are grouped by wind geometry type, as its exports ask for.
    sOptions.Grouping = SExportOptions::GROUPING_WIND_GEOMETRY_TYPE;
    // As the export manager makes it: the vertices' wind words in the model's (legacy) layout.
    CTreeGeometry cGeometry(&cModel, sOptions, nullptr, cModel.m_cWindStateMgr.GetMode());
    dvtest::FillTwoLevelGeometry(cGeometry, m_cBuilder);
    ASSERT_TRUE(Export(cGeometry)) << testing::PrintToString(dvtest::SysApp().Messages());
    const std::string strFile = dvtest::ReadFile(m_cDir.File("tree.dv"));
    dvreaders::SItem sRoot;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadGameEngine8File(std::vector<unsigned char>(strFile.begin(), strFile.end()),
                                               sRoot, strError))
        << strError;
    const std::string strDump = dvreaders::DumpGameEngine8(sRoot);
    const std::string strGolden = std::string(DV_SDK_TEST_DATA) + "/game_engine8_fixture_dump.txt";
    if (std::getenv("DV_UPDATE_GOLDEN") != nullptr)
        std::ofstream(strGolden, std::ios::binary) << strDump;
    EXPECT_EQ(strDump, dvtest::ReadFile(strGolden));
}
} // namespace
