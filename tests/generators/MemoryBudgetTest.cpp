// What a compute may make: hostile values (a huge trunk frequency, segment scalar or count of a knot's
// inner rings, a leaf mesh of many triangles on every leaf) pass the model's memory budget and leave their
// generator without nodes, with one message that names it and the budget, instead of filling the machine;
// the rest of the tree computes, alike on any thread count, whole or sliced; a generator that asks for less
// again computes as before. Running out of memory itself (a budget above what the machine has) is told and
// the model goes on.
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/CComputeBudget.h"

#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
const std::string c_strSamples = std::string(DV_DATA_SOURCE_DIR) + "/samples/";
// Small enough that every reproducer passes it at once, large enough for the samples themselves and for one
// dense leaf on every branch.
const SComputeBudget c_sBudget = SComputeBudget::ForMemory(256ull << 20);

// A leaf generator "Big leaves" below the sample's branches, each leaf a grid of 200,000 triangles
// embedded in the document.
bool AddBigLeaves(CTreeModel& cModel)
{
    CGenerator* pLeaves = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Leaf"));
    if (pLeaves == nullptr ||
        CObjectManager::NewLink(&cModel, cModel.FindGeneratorNamed("Branches"), pLeaves) == nullptr)
    {
        return false;
    }
    pLeaves->SetName("Big leaves");
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Dense grid", -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_bSimpleMesh = false;
    sMesh.m_vLods.resize(1);
    SMeshInfo::SLod& sLevel = sMesh.m_vLods[0];
    constexpr int c_nSide = 317;
    for (int r = 0; r <= c_nSide; ++r)
    {
        for (int c = 0; c <= c_nSide; ++c)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition =
                OrlVec3(static_cast<float>(c) / c_nSide - 0.5f, static_cast<float>(r) / c_nSide, 0.0f);
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sLevel.m_vVertices.push_back(sVertex);
        }
    }
    for (int r = 0; r < c_nSide; ++r)
    {
        for (int c = 0; c < c_nSide; ++c)
        {
            const int a = (c_nSide + 1) * r + c;
            sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(),
                                       {a, a + 1, a + c_nSide + 2, a, a + c_nSide + 2, a + c_nSide + 1});
        }
    }
    sLevel.FitExtentsToVertices();
    CAssets::ComputeMeshDistanceScales(sLevel);
    cAssets.LoadMesh(&sMesh, -1);
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    return cModel.EditProperty("Big leaves", "Leaves:Type:0:Geometry", std::to_string(sMesh.m_nId));
}

struct SReproducer
{
    const char* m_pName;
    const char* m_pDocument;
    // Builds on the opened document before the first compute; none for most.
    bool (*m_pBuild)(CTreeModel& cModel);
    const char* m_pGenerator;
    const char* m_pProperty;
    const char* m_pHostile;
    const char* m_pSound;
};

const SReproducer c_aReproducers[] = {
    {"trunk frequency", "sample_tree.dvm", nullptr, "Trunk", "Generation:Frequency", "100000", "1"},
    {"segment scalar", "sample_tree.dvm", nullptr, "Branches", "Segments:Scalar", "20000", "1"},
    {"inner rings of a knot", "knot_tree.dvm", nullptr, "Knots", "Segments:Rings:Inner", "2147483647", "3"},
    {"leaf mesh on every leaf", "sample_tree.dvm", AddBigLeaves, "Big leaves", "Generation:Frequency", "40",
     "1"},
};

std::string BudgetMessage(const std::string& strGenerator)
{
    return CBudgetExceeded::Message(strGenerator, c_sBudget);
}

class MemoryBudget : public testing::TestWithParam<SReproducer>
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override
    {
        omp_set_num_threads(m_nThreads);
        dvtest::SysApp().SetCustomPropertyFactory(nullptr);
    }

    // Opens the reproducer's document under the small budget, builds on it and computes it as it is sound.
    static void Open(CTreeDocument& cDocument, const SReproducer& sCase, int nThreads, bool bSliced)
    {
        omp_set_num_threads(nThreads);
        ASSERT_TRUE(cDocument.LoadFile(c_strSamples + sCase.m_pDocument, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(nThreads);
        cModel.SetComputeBudget(c_sBudget);
        if (sCase.m_pBuild != nullptr)
        {
            ASSERT_TRUE(sCase.m_pBuild(cModel));
        }
        ASSERT_TRUE(cModel.EditProperty(sCase.m_pGenerator, sCase.m_pProperty, sCase.m_pSound));
        Compute(cModel, false);
        ASSERT_FALSE(cModel.LastComputeFailed());
        cModel.SetUseQuantumComputing(bSliced);
        // Every read of the clock is a second later: a sliced compute stops after every node it can.
        cModel.SetComputeClock([dNow = 0.0]() mutable { return dNow += 1000.0; });
    }

    // A whole compute, or the slices of one until it is done.
    static void Compute(CTreeModel& cModel, bool bSliced)
    {
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        while (bSliced && cModel.ComputeForDraw())
        {
        }
    }

    // The skins of every node by its place in the tree.
    static std::map<std::vector<std::size_t>, std::vector<unsigned char>> Skins(CTreeModel& cModel)
    {
        std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapSkins;
        for (CNode* pNode : dvtest::TreeNodesOfKind<CNode>(cModel))
        {
            std::vector<unsigned char>& vBytes = mapSkins[dvtest::PlaceInTree(pNode)];
            if (CSkin* pSkin = pNode->GetEditSkin(0, 0))
            {
                dvtest::AppendSkinBytes(pSkin, vBytes);
            }
        }
        return mapSkins;
    }

    const int m_nThreads = omp_get_max_threads();
};
} // namespace

TEST_P(MemoryBudget, AHostileValueLeavesItsGeneratorWithoutNodesAndOneMessageAlikeOnAnyThreadsAndReopened)
{
    const SReproducer& sCase = GetParam();
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapReference;
    for (const int nThreads : {1, 16})
    {
        for (const bool bSliced : {false, true})
        {
            SCOPED_TRACE(std::to_string(nThreads) + (bSliced ? " threads, sliced" : " threads, whole"));
            CTreeDocument cDocument;
            Open(cDocument, sCase, nThreads, bSliced);
            CTreeModel& cModel = cDocument.GetModel();
            const std::size_t uiSoundNodes = cModel.FindGeneratorNamed(sCase.m_pGenerator)->GetNodes().size();
            ASSERT_GT(uiSoundNodes, 0u);

            dvtest::SysApp().Clear();
            ASSERT_TRUE(cModel.EditProperty(sCase.m_pGenerator, sCase.m_pProperty, sCase.m_pHostile));
            Compute(cModel, bSliced);
            EXPECT_TRUE(cModel.LastComputeFailed());
            EXPECT_EQ(dvtest::SysApp().Count(BudgetMessage(sCase.m_pGenerator)), 1)
                << testing::PrintToString(dvtest::SysApp().Messages());
            EXPECT_EQ(dvtest::SysApp().Count("Not enough memory"), 0);
            EXPECT_TRUE(cModel.FindGeneratorNamed(sCase.m_pGenerator)->GetNodes().empty());
            if (sCase.m_pGenerator != std::string("Trunk"))
            {
                EXPECT_FALSE(cModel.FindGeneratorNamed("Trunk")->GetNodes().empty());
            }
            const auto mapSkins = Skins(cModel);
            if (mapReference.empty())
            {
                mapReference = mapSkins;
                // Saved with the hostile value and opened again: the same message and the same tree.
                dvtest::TempDir cDir;
                ASSERT_TRUE(cDocument.SaveFile(cDir.File("hostile.dvm"), false, false));
                CTreeDocument cReopened;
                ASSERT_TRUE(cReopened.LoadFile(cDir.File("hostile.dvm"), false, nullptr, false));
                cReopened.GetModel().SetComputeThreadCount(nThreads);
                cReopened.GetModel().SetComputeBudget(c_sBudget);
                dvtest::SysApp().Clear();
                Compute(cReopened.GetModel(), false);
                EXPECT_EQ(dvtest::SysApp().Count(BudgetMessage(sCase.m_pGenerator)), 1);
                EXPECT_TRUE(Skins(cReopened.GetModel()) == mapReference);
            }
            EXPECT_TRUE(mapSkins == mapReference);

            // Asking for less again computes as before, without a message.
            dvtest::SysApp().Clear();
            ASSERT_TRUE(cModel.EditProperty(sCase.m_pGenerator, sCase.m_pProperty, sCase.m_pSound));
            Compute(cModel, bSliced);
            EXPECT_FALSE(cModel.LastComputeFailed());
            EXPECT_EQ(dvtest::SysApp().Count("memory budget"), 0);
            EXPECT_EQ(cModel.FindGeneratorNamed(sCase.m_pGenerator)->GetNodes().size(), uiSoundNodes);
        }
    }
}

// Under an address-space limit well below what the hostile values used to take, the budget answers first:
// the compute ends with its message, not out of memory.
TEST_P(MemoryBudget, TheBudgetStopsTheComputeBeforeMemoryRunsOut)
{
    if (!dvtest::AddressSpaceLimitWorks())
    {
        GTEST_SKIP() << "the address sanitizer's shadow memory takes more address space than the limit";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SReproducer& sCase = GetParam();
    EXPECT_EXIT(
        {
            CTreeDocument cDocument;
            Open(cDocument, sCase, 4, false);
            CTreeModel& cModel = cDocument.GetModel();
            dvtest::SysApp().Clear();
            {
                const dvtest::ScopedAddressSpaceLimit cLimit(1024u << 20);
                cModel.EditProperty(sCase.m_pGenerator, sCase.m_pProperty, sCase.m_pHostile);
                Compute(cModel, false);
            }
            for (const std::string& strMessage : dvtest::SysApp().Messages())
            {
                std::fprintf(stderr, "%s", strMessage.c_str());
            }
            std::exit(dvtest::SysApp().Count("Not enough memory") == 0 ? 0 : 2);
        },
        testing::ExitedWithCode(0), "would make more than the model's memory budget");
}

INSTANTIATE_TEST_SUITE_P(Reproducers, MemoryBudget, testing::ValuesIn(c_aReproducers),
                         [](const testing::TestParamInfo<SReproducer>& sInfo)
                         {
                             std::string strName = sInfo.param.m_pName;
                             std::replace(strName.begin(), strName.end(), ' ', '_');
                             return strName;
                         });

// The model's own budget wins; without one the application's preference, and without that a third of the
// machine's memory.
TEST(MemoryBudgetSetting, TheModelsOwnElseTheApplicationsElseAThirdOfTheMachine)
{
    class CBudgetApp : public dvtest::TestSysApp
    {
    public:
        double GetComputeBudgetGigabytes() override { return m_dGigabytes; }
        double m_dGigabytes = 0.0;
    };
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    CBudgetApp cApp;
    cApp.SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    OrlSysApp* pPrevious = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cApp;
    {
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        EXPECT_EQ(cModel.GetComputeBudget(), SComputeBudget::ForMachine());
        cApp.m_dGigabytes = 2.0;
        EXPECT_EQ(cModel.GetComputeBudget(), SComputeBudget::ForMemory(2ull << 30));
        cModel.SetComputeBudget(c_sBudget);
        EXPECT_EQ(cModel.GetComputeBudget(), c_sBudget);
    }
    OrlSysApp::m_pOrlSysApp = pPrevious;
}

// With a budget above what the machine holds, running out of memory ends the generator's share with a
// message instead of the program; its nodes go, the rest of the tree stays, and a sound value computes
// again in the memory that came back.
TEST(MemoryBudgetDeathTest, RunningOutOfMemoryIsToldAndTheModelGoesOn)
{
    if (!dvtest::AddressSpaceLimitWorks())
    {
        GTEST_SKIP() << "the address sanitizer's shadow memory takes more address space than the limit";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    EXPECT_EXIT(
        {
            dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
            for (const int nThreads : {1, 4})
            {
                omp_set_num_threads(nThreads);
                CTreeDocument cDocument;
                if (!cDocument.LoadFile(c_strSamples + "sample_tree.dvm", false, nullptr, false))
                {
                    std::exit(3);
                }
                CTreeModel& cModel = cDocument.GetModel();
                cModel.SetComputeThreadCount(nThreads);
                cModel.SetComputeBudget(SComputeBudget::ForMemory(1ull << 50));
                bool bChanged = false;
                cModel.ComputeNormal(bChanged);
                const std::size_t uiBranches = cModel.FindGeneratorNamed("Branches")->GetNodes().size();
                dvtest::SysApp().Clear();
                bool bSound = false;
                {
                    const dvtest::ScopedAddressSpaceLimit cLimit(512u << 20);
                    cModel.EditProperty("Branches", "Segments:Scalar", "20000");
                    cModel.ComputeNormal(bChanged);
                    bSound = cModel.LastComputeFailed() &&
                             cModel.FindGeneratorNamed("Branches")->GetNodes().empty() &&
                             !cModel.FindGeneratorNamed("Trunk")->GetNodes().empty();
                    cModel.EditProperty("Branches", "Segments:Scalar", "1");
                    cModel.ComputeNormal(bChanged);
                    bSound = bSound && !cModel.LastComputeFailed() &&
                             cModel.FindGeneratorNamed("Branches")->GetNodes().size() == uiBranches;
                }
                for (const std::string& strMessage : dvtest::SysApp().Messages())
                {
                    std::fprintf(stderr, "%s", strMessage.c_str());
                }
                if (!bSound ||
                    dvtest::SysApp().Count("Not enough memory to compute generator 'Branches'.") != 1)
                {
                    std::exit(2);
                }
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "Not enough memory to compute generator 'Branches'.");
}
