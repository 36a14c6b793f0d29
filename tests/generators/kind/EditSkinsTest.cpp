#include "generators/kind/EditSkins.h"

#include "geometry/CSkin.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SLevel
{
    CSkin m_cFirst;
    CSkin m_cSecond;
};

// Each listed index answers its own name and its own member of the level; every index outside the list,
// below it as well as past it, answers "Error" and no skin, and so does every index without a level.
TEST(EditSkins, ListedIndicesAnswerTheirEntryAndOthersErrorOrNoSkin)
{
    SLevel sLevel;
    struct SCase
    {
        int m_nIndex;
        const char* m_szName;
        CSkin* m_pSkin;
    };
    const std::vector<SCase> vCases = {
        {0, "First", &sLevel.m_cFirst}, {1, "Second", &sLevel.m_cSecond},    {2, "Error", nullptr},
        {-1, "Error", nullptr},         {-2147483647 - 1, "Error", nullptr}, {2147483647, "Error", nullptr}};
    for (const SCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_nIndex);
        EXPECT_EQ(sCase.m_szName, dvkind::EditSkinName({"First", "Second"}, sCase.m_nIndex));
        EXPECT_EQ(sCase.m_pSkin,
                  dvkind::LevelEditSkin(&sLevel, {&SLevel::m_cFirst, &SLevel::m_cSecond}, sCase.m_nIndex));
        SLevel* pNoLevel = nullptr;
        EXPECT_EQ(nullptr,
                  dvkind::LevelEditSkin(pNoLevel, {&SLevel::m_cFirst, &SLevel::m_cSecond}, sCase.m_nIndex));
    }
}
} // namespace
