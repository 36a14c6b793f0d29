// Lightmap coordinates of the shipped sample tree, end to end: laid out the same on one and on sixteen
// threads, in a second load of the document (new objects at new addresses) and in another process, every
// group's cell inside the unit square and apart from the others, and handed to a game exporter in its
// batches.
#include "export/ExporterRegistration.h"
#include "export/core/CExportManager.h"
#include "export/core/CTreeGeometryExporter.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SExportOptions.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace
{
const char* const c_pszExtension = "tlm";
// Set in a run of this program started by the test of another process: the file its layout goes to.
const char* const c_pszLayoutFileVariable = "DV_LIGHTMAP_LAYOUT_FILE";

// A game format with lightmap coordinates that keeps what its batches hold.
class CLightmapExporter : public CTreeGeometryExporter
{
public:
    CLightmapExporter() { Register(c_pszExtension, this); }
    ~CLightmapExporter() override { Unregister(c_pszExtension, this); }
    CLightmapExporter(const CLightmapExporter&) = delete;
    CLightmapExporter& operator=(const CLightmapExporter&) = delete;

    bool IsGameExporter() const override { return true; }
    std::string GetExtension() const override { return c_pszExtension; }
    std::string GetName() const override { return "Lightmap test"; }
    void SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown) override
    {
        setShown.insert(SExportOptions::EExportProperties::IncludeLightmapUVs);
    }

    std::vector<OrlVec2> m_vCoordinates;
    int m_nLightmapSize = 0;

protected:
    bool ExportFile() override
    {
        m_nLightmapSize = m_pGeometry->GetLightmapSize();
        Collect(m_pGeometry->m_sRootBatch);
        return true;
    }

private:
    void Collect(const STreeGeometryBatch& sBatch)
    {
        for (const SExportVertex& v : sBatch.m_vecVertices)
            m_vCoordinates.push_back(v.m_vecLightmapTexCoord);
        for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
            Collect(*pChild);
    }
};

class LightmapExport : public testing::Test
{
protected:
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
    }
    void TearDown() override
    {
        dvtest::SysApp().SetCustomPropertyFactory(nullptr);
        omp_set_num_threads(m_nThreads);
    }

    // Loads the sample on the thread count and computes it for an export.
    bool Load(CTreeDocument& cDocument, int nThreads)
    {
        omp_set_num_threads(nThreads);
        if (!cDocument.LoadFile(DV_SAMPLE_DOCUMENT, false, nullptr, false))
            return false;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(nThreads);
        cModel.SetComputeClock([]() { return 0.0; });
        cModel.ExportCompute(nullptr);
        return true;
    }

    // The lightmap of the sample as a game export lays it out: side, group names with their cells and
    // every coordinate, printed exactly; the cells are checked on the way.
    std::string Layout(int nThreads)
    {
        CTreeDocument cDocument;
        if (!Load(cDocument, nThreads))
            return "not loaded";
        CTreeModel& cModel = cDocument.GetModel();
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.GroupingLod = SExportOptions::GROUPING_LOD_HIGHEST_ONLY;
        CTreeGeometry cGeometry(&cModel, sOptions, cModel.GetAssets());
        cModel.GatherExportData(cGeometry);
        cGeometry.PreProcessMaterials(nullptr);
        int nSide = 256;
        if (!cGeometry.ComputeLightmapUVs(nSide))
            return "not packed";
        std::string str = std::to_string(nSide) + "\n";
        char ac[96];
        std::vector<const SChunkGroup*> vGroups;
        for (const auto& sEntry : cGeometry.m_mapChunkGroups)
        {
            const SChunkGroup& s = sEntry.second;
            std::snprintf(ac, sizeof(ac), " %a %a %a %a\n", static_cast<double>(s.m_vecOutPos.x),
                          static_cast<double>(s.m_vecOutPos.y), static_cast<double>(s.m_vecOutSize.x),
                          static_cast<double>(s.m_vecOutSize.y));
            str += sEntry.first.GetName() + ac;
            EXPECT_GE(s.m_vecOutPos.x, 0.0f);
            EXPECT_GE(s.m_vecOutPos.y, 0.0f);
            EXPECT_LE(s.m_vecOutPos.x + s.m_vecOutSize.x, 1.0f);
            EXPECT_LE(s.m_vecOutPos.y + s.m_vecOutSize.y, 1.0f);
            for (const SChunkGroup* p : vGroups)
            {
                const bool bApart = s.m_vecOutPos.x + s.m_vecOutSize.x <= p->m_vecOutPos.x ||
                                    p->m_vecOutPos.x + p->m_vecOutSize.x <= s.m_vecOutPos.x ||
                                    s.m_vecOutPos.y + s.m_vecOutSize.y <= p->m_vecOutPos.y ||
                                    p->m_vecOutPos.y + p->m_vecOutSize.y <= s.m_vecOutPos.y;
                EXPECT_TRUE(bApart) << sEntry.first.GetName();
            }
            vGroups.push_back(&s);
        }
        for (const OrlVec2& v : cGeometry.m_vecLightmapTexCoords)
        {
            std::snprintf(ac, sizeof(ac), "%a %a\n", static_cast<double>(v.x), static_cast<double>(v.y));
            str += ac;
        }
        EXPECT_GT(vGroups.size(), 1u);
        EXPECT_FALSE(cGeometry.m_vecLightmapTexCoords.empty());
        return str;
    }

    dvtest::TempDir m_cDir;
    const int m_nThreads = omp_get_max_threads();
};

TEST_F(LightmapExport, TheSampleLaysOutTheSameOnAnyThreadCountAndInASecondLoad)
{
    const std::string strOne = Layout(1);
    ASSERT_NE(strOne.find('_'), std::string::npos) << strOne.substr(0, 200);
    EXPECT_EQ(strOne, Layout(16));
    EXPECT_EQ(strOne, Layout(3)) << "a second load: new objects at new addresses";
}

// Another process has other addresses, another heap and other hash seeds: none of them may show in the
// layout. The test runs itself again, which lays the sample out on four threads into a file.
TEST_F(LightmapExport, TheSampleLaysOutTheSameInAnotherProcess)
{
    if (const char* pszFile = std::getenv(c_pszLayoutFileVariable))
    {
        std::ofstream(pszFile, std::ios::binary) << Layout(4);
        return;
    }
    const std::string strFile = m_cDir.File("layout.txt");
    // The child runs this one test: a shard of a sharded run (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX)
    // would leave it out of its own filter.
    std::vector<std::string> vecEnvironment;
    for (char** pp = environ; *pp; ++pp)
    {
        const std::string strVariable(*pp);
        if (strVariable.rfind(std::string(c_pszLayoutFileVariable) + "=", 0) != 0 &&
            strVariable.rfind("GTEST_", 0) != 0)
            vecEnvironment.push_back(strVariable);
    }
    vecEnvironment.push_back(std::string(c_pszLayoutFileVariable) + "=" + strFile);
    std::vector<char*> vecEnv;
    for (std::string& str : vecEnvironment)
        vecEnv.push_back(str.data());
    vecEnv.push_back(nullptr);
    char acProgram[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", acProgram, sizeof(acProgram) - 1), 0);
    std::string strProgram = acProgram;
    std::string strFilter = "--gtest_filter=LightmapExport.TheSampleLaysOutTheSameInAnotherProcess";
    char* apArgs[] = {strProgram.data(), strFilter.data(), nullptr};
    pid_t nChild = 0;
    ASSERT_EQ(posix_spawn(&nChild, strProgram.c_str(), nullptr, nullptr, apArgs, vecEnv.data()), 0);
    int nStatus = 0;
    ASSERT_EQ(waitpid(nChild, &nStatus, 0), nChild);
    ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "the other run failed";
    const std::string strOther = dvtest::ReadFile(strFile);
    ASSERT_NE(strOther.find('_'), std::string::npos) << strOther.substr(0, 200);
    EXPECT_EQ(Layout(1), strOther);
}

TEST_F(LightmapExport, AGameExportWithLightmapCoordinatesHandsThemToTheExporter)
{
    CLightmapExporter cExporter;
    CTreeDocument cDocument;
    ASSERT_TRUE(Load(cDocument, omp_get_max_threads()));
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.IncludeLightmapUVs = true;
    sOptions.AtlasInclude = SExportOptions::ATLAS_INCLUDE_NOTHING;
    std::map<std::string, std::string> mapUsage;
    ASSERT_EQ(CExportManager::Get()->Start(&cDocument.GetModel(), sOptions,
                                           QString::fromStdString(m_cDir.File("tree.tlm")), mapUsage),
              CExportManager::EXPORT_WRITTEN);
    EXPECT_GE(cExporter.m_nLightmapSize, 16);
    ASSERT_FALSE(cExporter.m_vCoordinates.empty());
    int nInside = 0;
    for (const OrlVec2& v : cExporter.m_vCoordinates)
    {
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LE(v.x, 1.0f);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, 1.0f);
        nInside += v.x > 0.0f && v.y > 0.0f ? 1 : 0;
    }
    EXPECT_GT(nInside, static_cast<int>(cExporter.m_vCoordinates.size()) / 2)
        << "the vertices got coordinates";
    EXPECT_FALSE(dvtest::SysApp().Contains("cannot compute"));
}
} // namespace
