// A growth frame of one tree in separate models: models built alike, or openings of one document, grow
// the frame byte for byte alike, on one thread as on sixteen, whatever the process built, computed and
// destroyed before them or keeps beside them.
//
// A new generator draws its saved seeds ("Random Seeds:*") from the seed clock, the wall clock unless
// services install another, so two models built in different seconds are two different trees. The built
// models below are made under one fixed clock, as an opened document brings its saved seeds; the
// openings of the document are made under different clocks, which the saved seeds must override.

#include "generators/GeneratorKinds.h"
#include "generators/branch/CBranchNode.h"

#include "generation/GenerationModes.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/TreeNodes.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
const std::string c_strSample = std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm";

// The branches' level-0 skins as bytes, keyed by their places in the tree.
using SkinMap = std::map<std::vector<std::size_t>, std::vector<unsigned char>>;

SkinMap BranchSkins(CTreeModel& cModel)
{
    SkinMap mapSkins;
    for (CBranchNode* pBranch : dvtest::TreeNodesOfKind<CBranchNode>(cModel))
    {
        dvtest::AppendSkinBytes(&pBranch->m_cLod0.m_cGeometry.m_cSkin,
                                mapSkins[dvtest::PlaceInTree(pBranch)]);
    }
    return mapSkins;
}

// The timeline at frame uiFrame of 300, growth on or off.
void SetGrowth(CTreeModel& cModel, bool bGrowth, unsigned int uiFrame)
{
    STimelineData sTimeline = cModel.GetTimelineData();
    sTimeline.m_bGrowth = bGrowth;
    sTimeline.m_uiEndFrame = 300;
    sTimeline.m_uiCurrentFrame = uiFrame;
    cModel.SetTimelineData(sTimeline);
    cModel.SetupGrowth();
}

// A seed clock that reads s_tNow, for cases that install clocks of different times.
std::time_t s_tNow = 0;
std::time_t SettableClock()
{
    return s_tNow;
}

// One trunk carrying nBranches row-placed branches, computed fully, then grown to frame 150.
class CBuiltTree
{
public:
    CBuiltTree(int nThreads, int nTrunks, int nBranches)
    {
        CTreeModel& cModel = m_cTree.Model();
        cModel.SetComputeThreadCount(nThreads);
        CBranchNode* pTemplate = m_cTree.KeepTemplate(std::make_unique<CBranchNode>());
        CGenerator* pTrunks = m_cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), nTrunks);
        m_cTree.AddRowGenerator(pTemplate, pTrunks, nBranches);
        EXPECT_TRUE(m_cTree.Compute());
        SetGrowth(cModel, true, 150);
        for (CBranchNode* pBranch : dvtest::TreeNodesOfKind<CBranchNode>(cModel))
        {
            pBranch->MarkFrameAsDirty();
        }
        EXPECT_TRUE(m_cTree.Compute());
        EXPECT_TRUE(cModel.ComputeGrowth());
    }

    SkinMap Skins() { return BranchSkins(m_cTree.Model()); }

private:
    dvtest::CTestTreeBuilder m_cTree;
};

// What the process does before the model under test is made.
enum class EBefore
{
    Nothing,
    // Another tree, of other counts, is built, grown and destroyed: the heap, the threads' caches and the
    // generator serials are no longer those of a fresh process.
    AnotherTreeDestroyed,
    // Another tree is built and grown, and stays alive beside the one under test.
    AnotherTreeAlive,
};

class BranchGrowthModels : public testing::Test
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

    // Does what eBefore asks; a tree asked to stay alive is kept in m_pAlive.
    void Before(EBefore eBefore)
    {
        if (eBefore == EBefore::Nothing)
        {
            return;
        }
        auto pOther = std::make_unique<CBuiltTree>(4, 3, 4);
        std::vector<std::unique_ptr<float[]>> vScattered;
        for (std::size_t i = 1; i <= 64; ++i)
        {
            vScattered.emplace_back(std::make_unique<float[]>(37 * i));
        }
        if (eBefore == EBefore::AnotherTreeAlive)
        {
            m_pAlive = std::move(pOther);
        }
    }

    // The sample document opened under the seed clock at tClock, grown to frame uiFrame (growth off: fully
    // grown) with a whole compute on nThreads threads.
    static SkinMap OpenAndGrow(CTreeDocument& cDocument, std::time_t tClock, int nThreads, bool bGrowth,
                               unsigned int uiFrame)
    {
        s_tNow = tClock;
        const CModelServicesScope cClock(dvtest::ServicesWith(&SModelServices::m_pSeedClock, &SettableClock));
        omp_set_num_threads(nThreads);
        EXPECT_TRUE(cDocument.LoadFile(c_strSample, false, nullptr, false));
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetUseQuantumComputing(false);
        cModel.SetComputeThreadCount(nThreads);
        SetGrowth(cModel, bGrowth, uiFrame);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        if (bGrowth)
        {
            EXPECT_TRUE(cModel.ComputeGrowth());
        }
        return BranchSkins(cModel);
    }

    std::unique_ptr<CBuiltTree> m_pAlive;
    const int m_nThreads = omp_get_max_threads();
};

struct SCase
{
    const char* m_szName;
    int m_nThreads;
    EBefore m_eBefore;
};

const SCase c_aCases[] = {
    {"one thread, after another tree was destroyed", 1, EBefore::AnotherTreeDestroyed},
    {"one thread, beside another tree", 1, EBefore::AnotherTreeAlive},
    {"sixteen threads", 16, EBefore::Nothing},
    {"sixteen threads, after another tree was destroyed", 16, EBefore::AnotherTreeDestroyed},
    {"sixteen threads, beside another tree", 16, EBefore::AnotherTreeAlive},
};
} // namespace

// Models built alike under one seed clock are one tree: each grows the frame of the first.
TEST_F(BranchGrowthModels, ModelsBuiltAlikeGrowTheSameFrame)
{
    const CModelServicesScope cClock(dvtest::ServicesWithFixedSeedClock<515151>());
    const SkinMap mapFirst = CBuiltTree(1, 1, 6).Skins();
    ASSERT_EQ(7u, mapFirst.size());
    for (const SCase& sCase : c_aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        Before(sCase.m_eBefore);
        EXPECT_TRUE(mapFirst == CBuiltTree(sCase.m_nThreads, 1, 6).Skins());
        m_pAlive.reset();
    }
}

// The document's saved seeds decide its growth: openings under other seed clocks, after or beside other
// trees, on one or sixteen threads, grow the frame of the first opening, which is not the fully grown
// tree.
TEST_F(BranchGrowthModels, OpeningsOfOneDocumentGrowTheSameFrameWhateverTheClock)
{
    CTreeDocument cFirst;
    const SkinMap mapFirst = OpenAndGrow(cFirst, 1000, 1, true, 150);
    ASSERT_EQ(9u, mapFirst.size());
    CTreeDocument cFull;
    ASSERT_FALSE(mapFirst == OpenAndGrow(cFull, 1000, 1, false, 300)) << "the frame shows no growth";
    std::time_t tClock = 1000;
    for (const SCase& sCase : c_aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        Before(sCase.m_eBefore);
        tClock += 7777;
        CTreeDocument cDocument;
        EXPECT_TRUE(mapFirst == OpenAndGrow(cDocument, tClock, sCase.m_nThreads, true, 150));
        m_pAlive.reset();
    }
}
