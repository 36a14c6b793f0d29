// Running out of memory inside a kind's own parallel loop (the batched leaves place their leaves and size
// their draw calls' skins in them, a chunk to a thread) ends the compute with the out-of-memory message, as
// in the model's node loops, instead of the program; the rest of the tree stays, and a sound value
// computes again.
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/CComputeBudget.h"

#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdio>
#include <cstdlib>
#include <string>

TEST(KindRegionOutOfMemoryDeathTest, ABatchedLeafSkinThatRunsOutOfMemoryIsToldAndTheModelGoesOn)
{
    if (!dvtest::AddressSpaceLimitWorks())
    {
        GTEST_SKIP() << "the address sanitizer's shadow memory takes more address space than the limit";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    const std::string strDocument = std::string(DV_DATA_SOURCE_DIR) + "/samples/batched_leaf_tree.dvm";
    EXPECT_EXIT(
        {
            dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
            for (const int nThreads : {1, 4})
            {
                omp_set_num_threads(nThreads);
                CTreeDocument cDocument;
                if (!cDocument.LoadFile(strDocument, false, nullptr, false))
                {
                    std::exit(3);
                }
                CTreeModel& cModel = cDocument.GetModel();
                cModel.SetComputeThreadCount(nThreads);
                // No budget stops the leaves first: the memory itself runs out.
                cModel.SetComputeBudget(SComputeBudget::ForMemory(1ull << 50));
                bool bChanged = false;
                cModel.ComputeNormal(bChanged);
                const std::size_t uiBranches = cModel.FindGeneratorNamed("Branches")->GetNodes().size();
                dvtest::SysApp().Clear();
                bool bSound = !cModel.LastComputeFailed() && uiBranches > 0;
                {
                    const dvtest::ScopedAddressSpaceLimit cLimit(512u << 20);
                    cModel.EditProperty("Leaves", "Generation:Frequency", "400000");
                    cModel.ComputeNormal(bChanged);
                    bSound = bSound && cModel.LastComputeFailed() &&
                             !cModel.FindGeneratorNamed("Branches")->GetNodes().empty();
                    cModel.EditProperty("Leaves", "Generation:Frequency", "20");
                    cModel.ComputeNormal(bChanged);
                    bSound = bSound && !cModel.LastComputeFailed() &&
                             cModel.FindGeneratorNamed("Branches")->GetNodes().size() == uiBranches;
                }
                for (const std::string& strMessage : dvtest::SysApp().Messages())
                {
                    std::fprintf(stderr, "%s", strMessage.c_str());
                }
                if (!bSound || dvtest::SysApp().Count("Not enough memory to compute") != 1)
                {
                    std::exit(2);
                }
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "Not enough memory to compute");
}
