/*
 * Exports small geometries to a .dvsdk file in a temporary folder and checks the file through the
 * test reader, or checks the message and the untouched target when the export must fail. The
 * fixture writes the packer files, points the application at the folder and builds the geometry; a
 * test picks options and, where needed, its own Lua packing program. Parsed items are reached by
 * position: 31 describes the levels of detail and 40 holds their vertices and indices. The
 * application object, the exporter registry and the OpenMP thread count are shared by the whole
 * process, so tests that change them set them back.
 */
#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/databuffer/CSdkExporter.h"
#include "geometry/CTreeGeometry.h"

#include "tests/export/databuffer/DataBufferFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"
#include "tests/support/readers/SdkSchema.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
// Position as three floats: the packer the tests use unless they give another.
const char* const c_pszPositions =
    "<Stream Name=\"main\"><Attribute Type=\"float\" Count=\"3\" Description=\"pos\"/>"
    "</Stream>";
// Lua counts from 1: attribute 1 is the first one declared in the packer's XML, and i runs over
// its three components.
const char* const c_pszPositionProgram =
    "for i = 1, 3 do set_attribute(1, i, in_anchor[i] + in_offset[i]) end\n";

// A geometry of two levels of detail (grids of 2 and 4 cells) over two materials, exported into a folder
// that stands for the installation: bin/ is the program's folder, beside it the packing folders.
class SdkExportTest : public testing::Test
{
protected:
    // The folders must exist before files are written into them, and the program's path is set to
    // bin/ so that the packing folders are found beside it. Registering here gives each test the
    // normal exporters.
    SdkExportTest()
    {
        RegisterExporters();
        std::filesystem::create_directories(m_cDir.File("bin"));
        std::filesystem::create_directories(m_cDir.File("texture_packing"));
        std::filesystem::create_directories(m_cDir.File("vertex_packing"));
        m_cDir.WriteFile("texture_packing/Packer.xml", "<DravolithTexturePacker Shader=\"none.fx\"/>");
        dvtest::SysApp().SetExePath(m_cDir.File("bin"));
        Packer("__Pos", c_pszPositions, c_pszPositionProgram);
    }
    // The application object outlives the fixture, so it must not keep a path into a temporary
    // folder that goes away with m_cDir.
    ~SdkExportTest() override { dvtest::SysApp().SetExePath(std::string()); }

    // Writes the XML and the Lua program under the same name. strRoot goes straight after the
    // Program attribute inside the root tag, so it has to begin with a space, as in "
    // Force32bitIndices=\"true\"".
    void Packer(const std::string& strName, const std::string& strStreams, const std::string& strProgram,
                const std::string& strRoot = std::string())
    {
        m_cDir.WriteFile("vertex_packing/" + strName + ".xml", "<DravolithVertexPacker Program=\"" + strName +
                                                                   ".lua\"" + strRoot + ">" + strStreams +
                                                                   "</DravolithVertexPacker>");
        m_cDir.WriteFile("vertex_packing/" + strName + ".lua", strProgram);
    }

    SExportOptions Options(int nGroupingLod, const std::string& strPacker = "__Pos") const
    {
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.GroupingLod = nGroupingLod;
        sOptions.TexturePacking = "Packer";
        // Meshes and billboards get the same packer, so a test that asks for a billboard level
        // does not need a second one.
        sOptions.SDKVertexPacking = strPacker;
        sOptions.SDKBillboardVertexPacking = strPacker;
        return sOptions;
    }

    void Fill(CTreeGeometry& cGeometry) { dvtest::FillTwoLevelGeometry(cGeometry, m_cBuilder); }

    // Exports a filled geometry and reads the file back; false when the export failed.
    bool Export(const SExportOptions& sOptions, dvreaders::SItem& sRoot,
                std::vector<unsigned char>* pBytes = nullptr)
    {
        // The geometry is new for each export, so two exports in one test share no state through
        // it.
        CTreeGeometry cGeometry(nullptr, sOptions);
        Fill(cGeometry);
        // Clearing first means that a message found afterwards comes from this export. The path is
        // set again so that the export does not depend on what Clear keeps.
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetExePath(m_cDir.File("bin"));
        // On failure sRoot and pBytes stay as the caller passed them, and the test can look at the
        // messages and the target file.
        if (!CTreeGeometryExporter::ExportGeometry(&cGeometry, Target()))
            return false;
        const std::string strFile = dvtest::ReadFile(Target());
        const std::vector<unsigned char> vBytes(strFile.begin(), strFile.end());
        if (pBytes != nullptr)
            *pBytes = vBytes;
        std::string strError;
        // A file that cannot be parsed fails the test but still returns true, because the return
        // value speaks for the export alone.
        EXPECT_TRUE(dvreaders::ReadSdkFile(vBytes, sRoot, strError)) << strError;
        return true;
    }

    // The extension matters: it is the name under which the SDK exporter is registered.
    std::string Target() const { return m_cDir.File("tree.dvsdk"); }

    // Views a block as 32-bit words and drops one to three bytes left over at the end. The empty
    // case is left out of the copy because memcpy must not be given a null pointer, even for no
    // bytes. Two draw calls of 16 bytes give 8 words.
    static std::vector<std::uint32_t> Words(const std::vector<unsigned char>& vBytes)
    {
        std::vector<std::uint32_t> vWords(vBytes.size() / 4);
        if (!vWords.empty())
            std::memcpy(vWords.data(), vBytes.data(), vWords.size() * 4);
        return vWords;
    }

    // The geometries point to nodes and grids that live in the builder, so it has to outlive them;
    // as a member it lasts until the test is over.
    dvtest::CGeometryBuilder m_cBuilder;
    dvtest::TempDir m_cDir;
};

// Returns a reference into sRoot, valid as long as sRoot is, and does not check i. The same i in
// LodData gives the same level's vertices and indices.
const dvreaders::SItem& LodInfo(const dvreaders::SItem& sRoot, std::size_t i)
{
    return sRoot.m_vItems[31].m_vItems[i];
}

const dvreaders::SItem& LodData(const dvreaders::SItem& sRoot, std::size_t i)
{
    return sRoot.m_vItems[40].m_vItems[i];
}

TEST_F(SdkExportTest, AllLevelsWithTheirMaterialsAndObjects)
{
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_ALL), sRoot))
        << testing::PrintToString(dvtest::SysApp().Messages());
    ASSERT_EQ(sRoot.m_vItems.size(), 41u);
    EXPECT_EQ(sRoot.m_vItems[0].m_uiValue, 9u);
    EXPECT_EQ(sRoot.m_vItems[1].m_uiValue, 5u);
    // The packer is chosen as "__Pos", but the file carries its name without the leading
    // underscores.
    EXPECT_EQ(sRoot.m_vItems[20].m_strValue, "Pos");
    EXPECT_NE(sRoot.m_vItems[21].m_strValue.find("DravolithVertexPacker"), std::string::npos);
    ASSERT_EQ(sRoot.m_vItems[22].m_vItems.size(), 1u);
    EXPECT_EQ(sRoot.m_vItems[22].m_vItems[0].m_vItems[0].m_uiValue, 7u);
    EXPECT_EQ(sRoot.m_vItems[22].m_vItems[0].m_vItems[4].m_strValue, "main");
    EXPECT_EQ(sRoot.m_vItems[26].m_strValue, "Packer");
    // No billboard level: no billboard packer and the information false, false, 0.
    EXPECT_EQ(sRoot.m_vItems[23].m_strValue, "");
    EXPECT_EQ(sRoot.m_vItems[24].m_strValue, "");
    EXPECT_TRUE(sRoot.m_vItems[25].m_vItems.empty());
    EXPECT_FALSE(sRoot.m_vItems[30].m_vItems[0].m_bValue);
    EXPECT_FALSE(sRoot.m_vItems[30].m_vItems[1].m_bValue);
    EXPECT_EQ(sRoot.m_vItems[30].m_vItems[2].m_uiValue, 0u);

    const dvreaders::SItem& sMaterials = sRoot.m_vItems[6];
    ASSERT_EQ(sMaterials.m_vItems.size(), 2u);
    // rfind with position 0 looks at the start of the string alone, so this asks for the prefix
    // and accepts anything after it.
    EXPECT_EQ(sMaterials.m_vItems[0].m_vItems[0].m_strValue.rfind("Bark", 0), 0u);
    EXPECT_EQ(sMaterials.m_vItems[1].m_vItems[0].m_strValue.rfind("Leaf", 0), 0u);
    EXPECT_EQ(sRoot.m_vItems[15].m_vItems.size(), 1u);
    EXPECT_EQ(sRoot.m_vItems[15].m_vItems[0].m_vItems[3].m_strValue, "trunk");
    EXPECT_EQ(sRoot.m_vItems[16].m_uiCount, 1u);
    EXPECT_EQ(Words(sRoot.m_vItems[16].m_vBytes)[0], 4u);

    ASSERT_EQ(sRoot.m_vItems[31].m_vItems.size(), 2u);
    ASSERT_EQ(sRoot.m_vItems[40].m_vItems.size(), 2u);
    for (std::size_t nLod = 0; nLod < 2; ++nLod)
    {
        SCOPED_TRACE(nLod);
        const dvreaders::SItem& sInfo = LodInfo(sRoot, nLod);
        const dvreaders::SItem& sData = LodData(sRoot, nLod);
        // Two grids of 1 + nLod by 1 cells: 2 (2 + nLod) vertices and 2 (1 + nLod) triangles each.
        const std::uint32_t uiVertices = 2 * 2 * (2 + static_cast<std::uint32_t>(nLod));
        // The first level has 8 vertices and 12 indices, the second 12 vertices and 24 indices,
        // counted over both grids.
        const std::uint32_t uiIndices = 2 * 3 * 2 * (1 + static_cast<std::uint32_t>(nLod));
        // One vertex is three floats of 4 bytes, 12 bytes in all; the vertex block below must
        // state the same stride.
        EXPECT_EQ(sInfo.m_vItems[0].m_vItems[0].m_vItems[1].m_uiValue, 12u);
        EXPECT_EQ(sInfo.m_vItems[0].m_vItems[0].m_vItems[2].m_uiValue, uiVertices);
        // A draw call is four words: material, batch type, first index and index count. For the
        // second level this reads 0, 0, 0, 12 and then 1, 0, 12, 12.
        const std::vector<std::uint32_t> vCalls = Words(sInfo.m_vItems[1].m_vBytes);
        ASSERT_EQ(sInfo.m_vItems[1].m_uiCount, 2u);
        // Material 0 then 1, type 0 (the program sets none), ranges that follow each other.
        EXPECT_EQ(vCalls,
                  (std::vector<std::uint32_t>{0, 0, 0, uiIndices / 2, 1, 0, uiIndices / 2, uiIndices / 2}));
        const dvreaders::SItem& sBlock = sData.m_vItems[0].m_vItems[0].m_vItems[1];
        EXPECT_EQ(sBlock.m_uiCount, uiVertices);
        EXPECT_EQ(sBlock.m_uiStride, 12u);
        EXPECT_EQ(sData.m_vItems[1].m_uiCount, uiIndices);
        // So few vertices fit 16-bit indices, which take 2 bytes each.
        EXPECT_EQ(sData.m_vItems[1].m_uiStride, 2u);
    }
}

TEST_F(SdkExportTest, HighestOnlyWritesTheFirstLevel)
{
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_HIGHEST_ONLY), sRoot));
    ASSERT_EQ(sRoot.m_vItems[31].m_vItems.size(), 1u);
    // 12 indices are the two one-cell grids of the first level; the second level would have 24.
    EXPECT_EQ(LodData(sRoot, 0).m_vItems[1].m_uiCount, 12u);
}

TEST_F(SdkExportTest, BillboardLevelsFailAndKeepTheOlderFile)
{
    for (int nGroupingLod :
         {SExportOptions::GROUPING_LOD_WITH_BILLBOARD, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY})
    {
        // Written anew for each grouping, so that the check below does not lean on the round
        // before.
        m_cDir.WriteFile("tree.dvsdk", "older");
        dvreaders::SItem sRoot;
        EXPECT_FALSE(Export(Options(nGroupingLod), sRoot));
        EXPECT_TRUE(dvtest::SysApp().Contains("<error>"));
        EXPECT_EQ(dvtest::ReadFile(Target()), "older");
    }
}

TEST_F(SdkExportTest, ABillboardLevelWithoutCardsLeavesTheLastMeshLevelUnflagged)
{
    // No card fits an atlas of no pixels: no billboard level is added, and none may be claimed.
    for (int nGroupingLod :
         {SExportOptions::GROUPING_LOD_WITH_BILLBOARD, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY})
    {
        SExportOptions sOptions = Options(nGroupingLod);
        // With the resolution left at its default these groupings fail in the test above; with 0
        // the export has to succeed.
        sOptions.TextureBillboardResolution = 0;
        dvreaders::SItem sRoot;
        ASSERT_TRUE(Export(sOptions, sRoot)) << testing::PrintToString(dvtest::SysApp().Messages());
        const dvreaders::SItem& sBillboard = sRoot.m_vItems[30];
        EXPECT_FALSE(sBillboard.m_vItems[0].m_bValue) << nGroupingLod;
        EXPECT_EQ(sBillboard.m_vItems[2].m_uiValue, 0u);
        // This holds for the billboard-only grouping as well: without a card it still writes both
        // mesh levels.
        EXPECT_EQ(sRoot.m_vItems[31].m_vItems.size(), 2u) << "the mesh levels stay";
    }
}

TEST_F(SdkExportTest, KilledVerticesDropTheirTriangles)
{
    // The vertices at x = 2 exist only in the second level, where the grid is 2 cells wide.
    Packer("Kill", c_pszPositions,
           std::string(c_pszPositionProgram) + "if in_anchor[1] + in_offset[1] > 1.5 then kill() end");
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_ALL, "Kill"), sRoot))
        << testing::PrintToString(dvtest::SysApp().Messages());
    // The first level is whole; the second keeps the first cell of each grid and loses the vertices at x = 2.
    EXPECT_EQ(LodData(sRoot, 0).m_vItems[1].m_uiCount, 12u);
    // Each grid of the second level has 3 × 2 vertices and loses the two at x = 2. That leaves 4
    // vertices and one cell, or 6 indices, per grid: 8 vertices and 12 indices together.
    EXPECT_EQ(LodData(sRoot, 1).m_vItems[1].m_uiCount, 12u);
    EXPECT_EQ(LodInfo(sRoot, 1).m_vItems[0].m_vItems[0].m_vItems[2].m_uiValue, 8u);
    const dvreaders::SItem& sBlock = LodData(sRoot, 1).m_vItems[0].m_vItems[0].m_vItems[1];
    for (std::uint32_t v = 0; v < sBlock.m_uiCount; ++v)
    {
        float fX = 0.0f;
        // The position is the first attribute, so x is the first float of each 12-byte vertex.
        std::memcpy(&fX, sBlock.m_vBytes.data() + 12 * v, 4);
        EXPECT_LT(fX, 1.5f);
    }
}

TEST_F(SdkExportTest, KillingEverythingLeavesEmptyLevels)
{
    // Killing every vertex is not an error: the level is written with counts of 0. Asking for
    // 32-bit indices shows that the index size is recorded even when there are no indices.
    Packer("KillAll", c_pszPositions, "kill()", " Force32bitIndices=\"true\"");
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_HIGHEST_ONLY, "KillAll"), sRoot));
    EXPECT_EQ(LodInfo(sRoot, 0).m_vItems[0].m_vItems[0].m_vItems[2].m_uiValue, 0u);
    EXPECT_EQ(LodInfo(sRoot, 0).m_vItems[1].m_uiCount, 0u);
    EXPECT_EQ(LodData(sRoot, 0).m_vItems[1].m_uiCount, 0u);
    EXPECT_EQ(LodData(sRoot, 0).m_vItems[1].m_uiStride, 4u);
}

TEST_F(SdkExportTest, OneBatchTypeGivesOneDrawCallPerMaterial)
{
    // The position program ends with a line break, so the text added to it starts on a line of its
    // own.
    Packer("Two", c_pszPositions, std::string(c_pszPositionProgram) + "set_batch_type(2)");
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_ALL, "Two"), sRoot));
    for (std::size_t nLod = 0; nLod < 2; ++nLod)
    {
        const std::vector<std::uint32_t> vCalls = Words(LodInfo(sRoot, nLod).m_vItems[1].m_vBytes);
        // Two draw calls of four words. More would mean that a material was split although its
        // triangles share one type.
        ASSERT_EQ(vCalls.size(), 8u);
        EXPECT_EQ(vCalls[0], 0u);
        EXPECT_EQ(vCalls[1], 2u);
        EXPECT_EQ(vCalls[4], 1u);
        EXPECT_EQ(vCalls[5], 2u);
    }
}

TEST_F(SdkExportTest, PriorityChoosesTheBatchType)
{
    // Vertices right of x = 0.5 take type 5 with a higher priority: every triangle touching one is type 5.
    Packer("Prio", c_pszPositions,
           std::string(c_pszPositionProgram) +
               "if in_anchor[1] + in_offset[1] > 0.5 then set_batch_type(5) set_batch_priority(1) end");
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_HIGHEST_ONLY, "Prio"), sRoot));
    // The second call, 1, 5, 6, 6, is material 1 with type 5, starting at index 6 and 6 indices
    // long.
    const std::vector<std::uint32_t> vCalls = Words(LodInfo(sRoot, 0).m_vItems[1].m_vBytes);
    // Each one-cell grid's two triangles both touch x = 1: one draw call of type 5 per material.
    EXPECT_EQ(vCalls, (std::vector<std::uint32_t>{0, 5, 0, 6, 1, 5, 6, 6}));
}

struct SFailureCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* m_pszName;
    const char* m_pszProgram;
    // Looked for as a part of the messages, so it can leave out wording that follows or precedes
    // it.
    const char* m_pszMessage;
};

class SdkExportFailure : public SdkExportTest, public testing::WithParamInterface<SFailureCase>
{
};

TEST_P(SdkExportFailure, FailsWithTheMessageAndWritesNothing)
{
    Packer("Bad", c_pszPositions, GetParam().m_pszProgram);
    // An older file is put in place first, so the test can tell a target left alone from one that
    // was emptied or replaced.
    m_cDir.WriteFile("tree.dvsdk", "older");
    dvreaders::SItem sRoot;
    EXPECT_FALSE(Export(Options(SExportOptions::GROUPING_LOD_ALL, "Bad"), sRoot));
    EXPECT_TRUE(dvtest::SysApp().Contains(GetParam().m_pszMessage))
        << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_EQ(dvtest::ReadFile(Target()), "older");
}

const SFailureCase c_aFailures[] = {
    {"Syntax", "local = 1", "<error> LUA: Bad.lua:1:"},
    {"RunTime", "\nlocal x = nil + 1", "<error> LUA: Bad.lua:2:"},
    {"Checks", "set_attribute_integer(11, 1, 1)", "<error> LUA: line 1: Attribute index out of bounds"},
    {"EndlessLoop", "while true do end", "instruction budget"},
    {"UnboundMemory", "local t = {} while true do t[#t + 1] = {} end", "memory limit"},
    {"NoOs", "os.execute('touch /tmp/never')",
     "<error> LUA: Bad.lua:1: attempt to index a nil value (global 'os')"},
};

INSTANTIATE_TEST_SUITE_P(Programs, SdkExportFailure, testing::ValuesIn(c_aFailures),
                         [](const testing::TestParamInfo<SFailureCase>& sInfo)
                         { return sInfo.param.m_pszName; });

TEST_F(SdkExportTest, MissingPiecesFailWithTheirMessages)
{
    struct SCase
    {
        std::string m_strPacker;
        std::string m_strTexturePacker;
        const char* m_pszMessage;
    };
    // Written by hand instead of through Packer, which would also create a Lua file; here the
    // program it names must not exist.
    m_cDir.WriteFile("vertex_packing/NoProgram.xml",
                     std::string("<DravolithVertexPacker Program=\"missing.lua\">") + c_pszPositions +
                         "</DravolithVertexPacker>");
    m_cDir.WriteFile("vertex_packing/Wrong.xml", "<DravolithTexturePacker/>");
    // The two paths with ".." lead to files that do exist, so these cases fail because of the form
    // of the name and not because a file is absent.
    const SCase aCases[] = {
        {"Absent", "Packer", "Could not load vertex packer \"Absent\""},
        {"Wrong", "Packer", "Could not load vertex packer \"Wrong\""},
        {"NoProgram", "Packer", "Could not open lua file \"missing.lua\""},
        {"../vertex_packing/__Pos", "Packer", "not a plain file name"},
        {"__Pos", "Absent", "Could not load texture packer Absent"},
        {"__Pos", "../texture_packing/Packer", "Could not load texture packer"},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strPacker + " " + sCase.m_strTexturePacker);
        SExportOptions sOptions = Options(SExportOptions::GROUPING_LOD_ALL, sCase.m_strPacker);
        // Replaces the working texture packer that Options fills in, so that either packer can be
        // the broken one.
        sOptions.TexturePacking = sCase.m_strTexturePacker;
        dvreaders::SItem sRoot;
        EXPECT_FALSE(Export(sOptions, sRoot));
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_pszMessage))
            << testing::PrintToString(dvtest::SysApp().Messages());
        // No export in this test succeeds, so the target must not exist after any of the cases,
        // not even as an empty file.
        EXPECT_FALSE(std::filesystem::exists(Target()));
    }
}

TEST_F(SdkExportTest, RepeatedExportsAreByteIdentical)
{
    // Attribute numbers run on across streams, so attribute 3 is the one in stream b. Its fourth
    // component is not set by the program, so it has to come out the same each time for the files
    // to match.
    Packer("Std",
           "<Stream Name=\"a\"><Attribute Type=\"float\" Count=\"3\"/><Attribute Type=\"half\" Count=\"2\"/>"
           "</Stream><Stream Name=\"b\"><Attribute Type=\"ubyte\" Count=\"4\"/></Stream>",
           std::string(c_pszPositionProgram) +
               "set_attribute(2, 1, in_texcoord[1]) set_attribute(2, 2, in_texcoord[2])\n"
               "for i = 1, 3 do set_attribute(3, i, in_normal[i] * 0.5 + 0.5) end");
    dvreaders::SItem sFirst;
    dvreaders::SItem sSecond;
    std::vector<unsigned char> vFirst;
    std::vector<unsigned char> vSecond;
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_ALL, "Std"), sFirst, &vFirst));
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_ALL, "Std"), sSecond, &vSecond));
    EXPECT_EQ(vFirst, vSecond);
    // Stream a takes 3 × 4 bytes for the floats and 2 × 2 for the halves, 16 in all; stream b
    // takes 4 single bytes.
    EXPECT_EQ(LodInfo(sFirst, 0).m_vItems[0].m_vItems[0].m_vItems[1].m_uiValue, 16u);
    EXPECT_EQ(LodInfo(sFirst, 0).m_vItems[0].m_vItems[1].m_vItems[1].m_uiValue, 4u);
    EXPECT_EQ(sFirst.m_vItems[22].m_vItems.size(), 3u);
    EXPECT_EQ(sFirst.m_vItems[22].m_vItems[2].m_vItems[3].m_uiValue, 1u);
}

// Cancels the export at its nth question (from 1); 0 never cancels.
class CCancellingSdkExporter : public CSdkExporter
{
public:
    explicit CCancellingSdkExporter(int nCancelAt) : m_nCancelAt(nCancelAt) {}
    // Mutable because IsCancelled is const and still has to count. It is a plain int, so the count
    // is right only while the questions come one at a time.
    mutable int m_nAsked = 0;

protected:
    // The counter comes first so that it also runs when nothing is cancelled. With >= the answer
    // stays true once given: for 3 the answers are false, false, true, true. For 0 the second
    // condition keeps it false.
    bool IsCancelled() const override { return ++m_nAsked >= m_nCancelAt && m_nCancelAt > 0; }

private:
    int m_nCancelAt;
};

TEST_F(SdkExportTest, CancelAtAnyQuestionLeavesTheOlderFile)
{
    // A whole export counts the questions: before and while packing materials, through the extents, in
    // the level loop and within each level's batches, and before the file is put in place.
    int nQuestions = 0;
    {
        CCancellingSdkExporter cExporter(0);
        CTreeGeometryExporter::Register("dvsdk", &cExporter);
        dvreaders::SItem sRoot;
        // EXPECT and not ASSERT: leaving the test here would skip RegisterExporters and leave the
        // registry pointing to an exporter that no longer exists.
        EXPECT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_ALL), sRoot));
        nQuestions = cExporter.m_nAsked;
        RegisterExporters();
    }
    // Without a lower limit, an exporter that hardly asks would make the loop below pass while
    // testing almost nothing.
    ASSERT_GE(nQuestions, 6);
    // The export is the same each time, so the count from the whole run covers every question,
    // including the last one before the file is put in place.
    for (int nCancelAt = 1; nCancelAt <= nQuestions; ++nCancelAt)
    {
        SCOPED_TRACE(nCancelAt);
        m_cDir.WriteFile("tree.dvsdk", "older file");
        CCancellingSdkExporter cExporter(nCancelAt);
        CTreeGeometryExporter::Register("dvsdk", &cExporter);
        dvreaders::SItem sRoot;
        EXPECT_FALSE(Export(Options(SExportOptions::GROUPING_LOD_ALL), sRoot));
        // The registry holds a pointer to the local exporter, so the normal ones have to be back
        // before this round ends.
        RegisterExporters();
        EXPECT_EQ(dvtest::ReadFile(Target()), "older file");
    }
}
} // namespace

namespace
{
TEST_F(SdkExportTest, IndexSizeFollowsTheCompactedVertexCount)
{
    struct SCase
    {
        unsigned int m_nx;
        unsigned int m_ny;
        bool m_bForce32;
        std::uint32_t m_uiIndexSize;
    };
    // 434 x 151 = 65534 vertices, 255 x 257 = 65535.
    const SCase aCases[] = {{433, 150, false, 2}, {254, 256, false, 4}, {433, 150, true, 4}};
    Packer("Force", c_pszPositions, c_pszPositionProgram, " Force32bitIndices=\"true\"");
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nx);
        // Built here and not through Export, which would fill in the two-level geometry instead of
        // one grid of a chosen size.
        CTreeGeometry cGeometry(nullptr, Options(SExportOptions::GROUPING_LOD_HIGHEST_ONLY,
                                                 sCase.m_bForce32 ? "Force" : "__Pos"));
        cGeometry.SetNodeHierarchy(&m_cBuilder);
        // The key and the id are both 1, the number that the chunk below gives as its material.
        cGeometry.m_mapMaterials[1].m_nId = 1;
        cGeometry.m_mapMaterials[1].m_strName = "Bark";
        cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(
            m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(sCase.m_nx, sCase.m_ny), GEOMETRY_BRANCHES, 1));
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetExePath(m_cDir.File("bin"));
        ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, Target()))
            << testing::PrintToString(dvtest::SysApp().Messages());
        const std::string strFile = dvtest::ReadFile(Target());
        dvreaders::SItem sRoot;
        std::string strError;
        ASSERT_TRUE(dvreaders::ReadSdkFile(std::vector<unsigned char>(strFile.begin(), strFile.end()), sRoot,
                                           strError))
            << strError;
        EXPECT_EQ(LodInfo(sRoot, 0).m_vItems[0].m_vItems[0].m_vItems[2].m_uiValue,
                  (sCase.m_nx + 1) * (sCase.m_ny + 1));
        const dvreaders::SItem& sIndices = LodData(sRoot, 0).m_vItems[1];
        EXPECT_EQ(sIndices.m_uiStride, sCase.m_uiIndexSize);
        // Two triangles per cell make 6 indices: 6 × 433 × 150 = 389700 for the first case.
        EXPECT_EQ(sIndices.m_uiCount, 6u * sCase.m_nx * sCase.m_ny);
        // The last index names the last vertex's new number, whatever its width.
        std::uint32_t uiHighest = 0;
        for (std::uint32_t i = 0; i < sIndices.m_uiCount; ++i)
        {
            // Set to zero first because a 2-byte index fills only half of it. On a little-endian
            // machine that is the lower half, so the number comes out right for both widths.
            std::uint32_t uiIndex = 0;
            std::memcpy(&uiIndex, sIndices.m_vBytes.data() + i * sCase.m_uiIndexSize, sCase.m_uiIndexSize);
            uiHighest = std::max(uiHighest, uiIndex);
        }
        EXPECT_EQ(uiHighest, (sCase.m_nx + 1) * (sCase.m_ny + 1) - 1);
    }
}

TEST_F(SdkExportTest, OneAndSixteenThreadsWriteTheSameBytes)
{
    std::vector<unsigned char> vOne;
    std::vector<unsigned char> vSixteen;
    dvreaders::SItem sRoot;
    // The setting applies to parallel regions started later, so it comes before the export it is
    // meant for.
    omp_set_num_threads(1);
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_ALL), sRoot, &vOne));
    omp_set_num_threads(16);
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_ALL), sRoot, &vSixteen));
    // Puts the count back to the number of processors for the tests that follow in this process.
    omp_set_num_threads(omp_get_num_procs());
    // Equal bytes mean that the order in which threads finish does not reach the file.
    EXPECT_EQ(vOne, vSixteen);
}
} // namespace

namespace
{
// The reader's dump of the fixture's file, against the committed one (DV_UPDATE_GOLDEN=1 writes it anew).
TEST_F(SdkExportTest, FixtureDumpMatchesTheGoldenFile)
{
    // Uses two streams, three component types, a whole-number component and a second batch type,
    // so that the dump covers more of the format than the position packer does. In Lua, ~= means
    // not equal.
    Packer("Std",
           "<Stream Name=\"a\"><Attribute Type=\"float\" Count=\"3\"/><Attribute Type=\"half\" Count=\"2\"/>"
           "</Stream><Stream Name=\"b\"><Attribute Type=\"ubyte\" Count=\"4\" Normalize=\"true\"/></Stream>",
           std::string(c_pszPositionProgram) +
               "set_attribute(2, 1, in_texcoord[1]) set_attribute(2, 2, in_texcoord[2])\n"
               "for i = 1, 3 do set_attribute(3, i, in_normal[i] * 0.5 + 0.5) end\n"
               "set_attribute_integer(3, 4, in_bone_id)\n"
               "if in_geometry_type ~= 0 then set_batch_type(1) end");
    dvreaders::SItem sRoot;
    ASSERT_TRUE(Export(Options(SExportOptions::GROUPING_LOD_ALL, "Std"), sRoot));
    const std::string strDump = dvreaders::DumpSdk(sRoot);
    const std::string strGolden = std::string(DV_SDK_TEST_DATA) + "/fixture_dump.txt";
    // When the variable is set, whatever its value, the file is written first and then compared
    // with itself, so such a run passes if the write worked. The temporary stream closes at the
    // end of its statement, before the file is read back. Binary mode keeps line ends as they are
    // in the dump.
    if (std::getenv("DV_UPDATE_GOLDEN") != nullptr)
        std::ofstream(strGolden, std::ios::binary) << strDump;
    EXPECT_EQ(strDump, dvtest::ReadFile(strGolden));
}
} // namespace
