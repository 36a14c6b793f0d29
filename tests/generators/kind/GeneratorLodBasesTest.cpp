#include "generators/kind/GeneratorLodBases.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
// A generator held by an object of static storage: the program's exit destroys it with the other statics.
struct SHeldGenerator
{
    CTreeModel m_cModel;
    dvtest::CTestNode m_cTemplate;
    std::unique_ptr<CGenerator> m_pGenerator;
};
} // namespace

TEST(GeneratorLodBases, AGeneratorSetsItsBasisAndDropsItWhenItGoes)
{
    CTreeModel cModel;
    dvtest::CTestNode cTemplate;
    auto pGenerator = std::make_unique<CGenerator>(&cModel, &cTemplate);
    dvkind::SetGeneratorLodBasis(*pGenerator, OrlVec4(1.0f, 2.0f, 3.0f, 4.0f));
    const OrlVec4* pBasis = dvkind::GeneratorLodBasis(pGenerator.get(), cTemplate);
    ASSERT_NE(pBasis, nullptr);
    EXPECT_EQ(pBasis->z, 3.0f);
    // Serials are never reused, so a later generator finds nothing of the one before.
    pGenerator = std::make_unique<CGenerator>(&cModel, &cTemplate);
    EXPECT_EQ(dvkind::GeneratorLodBasis(pGenerator.get(), cTemplate), nullptr);
}

// The table of bases and the registry that generators' destructors call are made on their first use,
// after a static that already holds a generator; the exit, which destroys statics in the reverse order,
// must still let that generator go cleanly.
TEST(GeneratorLodBasesDeathTest, AGeneratorHeldByAStaticGoesCleanlyAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static SHeldGenerator s_sHeld;
            s_sHeld.m_pGenerator = std::make_unique<CGenerator>(&s_sHeld.m_cModel, &s_sHeld.m_cTemplate);
            dvkind::SetGeneratorLodBasis(*s_sHeld.m_pGenerator, OrlVec4(1.0f, 2.0f, 3.0f, 4.0f));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
