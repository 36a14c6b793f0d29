// A tree with batched twigs, end to end: the benchmarks' branch tree (trunk, branches, twigs) with a
// batched-twig generator on its branches, which no document can hold, so the test hands the model the
// kind's template. Computed on one and on sixteen threads the twigs are the same bytes; exported through
// the OBJ exporter and read back by Assimp, the tree has exactly the faces of the same tree without twigs.
#include "export/ExporterRegistration.h"
#include "export/core/CExportManager.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/batched/CBatchedTwigNode.h"
#include "geometry/SExportOptions.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/BenchmarkTrees.h"

#include <QString>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// All three runs build the tree at this one size, so their face and vertex counts can be compared
// directly.
constexpr dvtest::SBenchmarkTreeSize c_sSize{6, 3, 8, 10};

// Holds what one run leaves for comparison. A run that stops early returns the zeros and the empty
// vector set here.
struct STreeExport
{
    // Skins are appended chunk by chunk and draw call by draw call, so a change of order counts as
    // a difference too.
    std::vector<unsigned char> m_vTwigBytes;
    int m_nTwigs = 0;
    unsigned int m_uiFaces = 0;
    unsigned int m_uiVertices = 0;
};

class BatchedTwigTree : public testing::Test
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
        // The factory is set on a shared object that outlives the test, which is why TearDown
        // takes it out again.
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override
    {
        dvtest::SysApp().SetCustomPropertyFactory(nullptr);
        // The OpenMP thread count outlives the fixture, so without this line later tests in the
        // process would run with the count of the last export.
        omp_set_num_threads(m_nThreads);
    }

    // The tree on nThreads threads, with or without its batched twigs, computed and exported to strName.
    STreeExport Export(int nThreads, bool bTwigs, const std::string& strName)
    {
        STreeExport sOut;
        omp_set_num_threads(nThreads);
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(nThreads);
        const std::string strError = dvtest::BuildBranchBenchmarkTree(cModel, c_sSize);
        EXPECT_EQ("", strError);
        CGenerator* pTwigs = nullptr;
        if (bTwigs)
        {
            CNode* pTemplate = cModel.AddNodeTemplate(std::make_unique<CBatchedTwigNode>());
            pTwigs = CObjectManager::NewGenerator(&cModel, pTemplate);
            EXPECT_NE(nullptr, pTwigs);
            // EXPECT_NE records a failure but does not stop, and ASSERT_NE cannot be used in a
            // function that returns a value, so null needs its own check before the pointer is
            // used.
            if (pTwigs == nullptr)
            {
                return sOut;
            }
            // The edits below find the generator by this name, so it has to be set before them.
            pTwigs->SetName("Batched twigs");
            EXPECT_NE(nullptr,
                      CObjectManager::NewLink(&cModel, cModel.FindGeneratorNamed("Branches"), pTwigs));
            // Only the first entry spells out the pair type, because the type of the list cannot
            // be deduced from the nested braces alone.
            for (const auto& asEdit : {std::pair<const char*, const char*>{"Generation:Frequency", "12"},
                                       {"Spine:Shape:Gravity", "0.6"},
                                       {"Skin:Radius:Absolute", "0.02"}})
            {
                EXPECT_TRUE(cModel.EditProperty("Batched twigs", asEdit.first, asEdit.second))
                    << asEdit.first;
            }
        }
        // Every run uses the same seed, so the runs differ only in thread count and twigs.
        cModel.RandomizeWithSeed(7);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        if (pTwigs != nullptr)
        {
            // A null or differently typed batch node gives null here. The twig count then stays 0
            // and the test's lower bound fails as well.
            auto* pBatch = dynamic_cast<CBatchedTwigNode*>(pTwigs->GetBatchNode());
            EXPECT_NE(nullptr, pBatch);
            if (pBatch != nullptr)
            {
                sOut.m_nTwigs = pBatch->GetBatchCount();
                for (const CBatchedTwigNode::SChunk& sChunk : pBatch->m_vChunks)
                {
                    for (const auto& pCall : sChunk.m_vDrawCalls)
                    {
                        dvtest::AppendSkinBytes(&pCall->m_cSkin, sOut.m_vTwigBytes);
                    }
                }
            }
        }
        cModel.ExportCompute(nullptr);
        const std::string strPath = m_cDir.File(strName);
        std::map<std::string, std::string> mapUsage;
        EXPECT_EQ(CExportManager::EXPORT_WRITTEN,
                  CExportManager::Get()->Start(&cModel, SExportOptions(), QString::fromStdString(strPath),
                                               mapUsage));
        Assimp::Importer cImporter;
        // Triangulation splits larger polygons, so a quad in the file adds two to the face count.
        const aiScene* pScene = cImporter.ReadFile(strPath, aiProcess_Triangulate);
        EXPECT_NE(nullptr, pScene) << cImporter.GetErrorString();
        // After a failed read the null scene ends the loop at once and both counts stay 0.
        for (unsigned int i = 0; pScene != nullptr && i < pScene->mNumMeshes; ++i)
        {
            sOut.m_uiFaces += pScene->mMeshes[i]->mNumFaces;
            sOut.m_uiVertices += pScene->mMeshes[i]->mNumVertices;
        }
        return sOut;
    }

    dvtest::TempDir m_cDir;
    // Read when the fixture is constructed, before any Export call changes the setting.
    const int m_nThreads = omp_get_max_threads();
};
} // namespace

TEST_F(BatchedTwigTree, TwigsAreAlikeOnOneAndSixteenThreadsAndTheExportHoldsNoneOfThem)
{
    const STreeExport sOne = Export(1, true, "one.obj");
    const STreeExport sSixteen = Export(16, true, "sixteen.obj");
    const STreeExport sBare = Export(16, false, "bare.obj");
    // Without a lower bound, two runs that grew no twigs would agree with each other and pass.
    EXPECT_GT(sOne.m_nTwigs, 50);
    EXPECT_EQ(sOne.m_nTwigs, sSixteen.m_nTwigs);
    EXPECT_FALSE(sOne.m_vTwigBytes.empty());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the byte vectors.
    EXPECT_TRUE(sOne.m_vTwigBytes == sSixteen.m_vTwigBytes);
    // Rules out a match of three zeros, which failed reads would give. The equal counts below then
    // show that the twigs added no faces.
    EXPECT_GT(sBare.m_uiFaces, 0u);
    EXPECT_EQ(sBare.m_uiFaces, sOne.m_uiFaces);
    EXPECT_EQ(sBare.m_uiFaces, sSixteen.m_uiFaces);
    EXPECT_EQ(sBare.m_uiVertices, sOne.m_uiVertices);
}
