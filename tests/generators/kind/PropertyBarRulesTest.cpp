#include "generators/kind/PropertyBarRules.h"

#include "generators/card/CDecalNode.h"
#include "generators/leaf/CMeshDetailNode.h"
#include "generators/mesh/CCapNode.h"

#include "framework/OrlProperty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct SRow
{
    // nullptr: the bar asks with no property.
    const char* m_szName;
    bool m_bNodeShows;
    bool m_bGeneratorShows;
};

// The node bar hides only the children's count (by its whole name), the generator bar every "Forces:" row
// wherever the part stands; a null property is shown on the node bar and not on the generator bar.
const std::vector<SRow>& Rows()
{
    static const std::vector<SRow> s_vRows = {
        {nullptr, true, false},
        {"Common:Number of children", false, true},
        {"Common:Number of children:Extra", true, true},
        {"Forces:Strength", true, false},
        {"Wind:Forces:Gust", true, false},
        {"Force:Strength", true, true},
        {"Cap:Angle", true, true},
        {"", true, true},
    };
    return s_vRows;
}

TEST(PropertyBarRules, NodeAndGeneratorBarsHideTheirOwnRowsOnly)
{
    for (const SRow& sRow : Rows())
    {
        SCOPED_TRACE(sRow.m_szName == nullptr ? "(none)" : sRow.m_szName);
        std::unique_ptr<OrlProperty> pProperty;
        if (sRow.m_szName != nullptr)
        {
            pProperty = std::make_unique<OrlProperty>(sRow.m_szName, nullptr, ORL_REAL, false);
        }
        EXPECT_EQ(sRow.m_bNodeShows, dvkind::ShowsNodeProperty(pProperty.get()));
        EXPECT_EQ(sRow.m_bGeneratorShows, dvkind::ShowsUnforcedGeneratorProperty(pProperty.get()));
    }
}

TEST(PropertyBarRules, ContainsFindsThePartAnywhere)
{
    EXPECT_TRUE(dvkind::Contains("Forces:Strength", "Forces:"));
    EXPECT_TRUE(dvkind::Contains("Wind:Forces:", "Forces:"));
    EXPECT_TRUE(dvkind::Contains("anything", ""));
    EXPECT_FALSE(dvkind::Contains("Force:Strength", "Forces:"));
    EXPECT_FALSE(dvkind::Contains("", "Forces:"));
}

// The kinds that declare their bars through DV_KIND_UNFORCED_PROPERTY_BAR answer the kit's rules.
template <class Kind>
void ExpectUnforcedBars()
{
    Kind cNode;
    for (const SRow& sRow : Rows())
    {
        SCOPED_TRACE(sRow.m_szName == nullptr ? "(none)" : sRow.m_szName);
        std::unique_ptr<OrlProperty> pProperty;
        if (sRow.m_szName != nullptr)
        {
            pProperty = std::make_unique<OrlProperty>(sRow.m_szName, nullptr, ORL_REAL, false);
        }
        EXPECT_EQ(sRow.m_bNodeShows, cNode.IsPropertyVisible(pProperty.get()));
        EXPECT_EQ(sRow.m_bGeneratorShows, cNode.IsGeneratorPropertyVisible(pProperty.get(), {}));
    }
}

TEST(PropertyBarRules, TheCapTheDecalAndTheMeshDetailAnswerTheRules)
{
    {
        SCOPED_TRACE("cap");
        ExpectUnforcedBars<CCapNode>();
    }
    {
        SCOPED_TRACE("decal");
        ExpectUnforcedBars<CDecalNode>();
    }
    {
        SCOPED_TRACE("mesh detail");
        ExpectUnforcedBars<CMeshDetailNode>();
    }
}
} // namespace
