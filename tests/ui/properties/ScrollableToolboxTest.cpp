#include "ui/properties/CScrollableToolbox.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"

#include <gtest/gtest.h>

namespace
{
class CRows : public OrlPropertyContainer
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Rows"; }
};

TEST(ScrollableToolbox, PoolGrowsToTwiceItsSizePlusEightAndIsReusedAfterClear)
{
    CScrollableToolbox cToolbox;
    std::vector<CStiButton*> vFirst;
    for (int i = 0; i < 8; ++i)
        vFirst.push_back(cToolbox.GetCachedItem<CStiButton>());
    EXPECT_EQ(cToolbox.GetPoolSize<CStiButton>(), 8u);
    cToolbox.GetCachedItem<CStiButton>();
    EXPECT_EQ(cToolbox.GetPoolSize<CStiButton>(), 24u);
    // Other kinds keep their own pools.
    EXPECT_EQ(cToolbox.GetPoolSize<CStiCheckbox>(), 0u);

    cToolbox.Clear();
    EXPECT_EQ(cToolbox.GetCachedItem<CStiButton>(), vFirst[0]);
    EXPECT_EQ(cToolbox.GetPoolSize<CStiButton>(), 24u);
}

TEST(ScrollableToolbox, RowsShowTheirPropertyAndItsEditability)
{
    CRows cRows;
    OrlProperty* pLevel = cRows.CreateProperty("Grouping:By", ORL_INTEGER, true);
    pLevel->SetEnumerationNames({"Hierarchy", "Material"}, {});
    pLevel->SetAsInt(1);
    CScrollableToolbox cToolbox;
    auto* pGroup = cToolbox.GetCachedItem<CStiProperty>();
    pGroup->SetName("Grouping");
    cToolbox.AddItem(pGroup);
    auto* pNumber = cToolbox.GetCachedItem<CStiNumber>();
    pNumber->SetProperty(pLevel);
    pGroup->AddItem(pNumber);
    auto* pRadio = cToolbox.GetCachedItem<CStiRadio>();
    pRadio->SetProperty(pLevel);
    pRadio->SetValue(0);
    pGroup->AddItem(pRadio);

    pLevel->SetGuiEditable(false);
    cToolbox.UpdateAllControls();
    EXPECT_EQ(pNumber->GetValueText(), "Material");
    EXPECT_EQ(pRadio->GetValueText(), "( ) Hierarchy");
    EXPECT_FALSE(pNumber->isEnabled());

    // A recycled row forgets its property and children.
    cToolbox.Clear();
    EXPECT_EQ(cToolbox.GetItems().size(), 0u);
    auto* pAgain = cToolbox.GetCachedItem<CStiProperty>();
    EXPECT_EQ(pAgain, pGroup);
    EXPECT_TRUE(pAgain->GetChildren().empty());
    EXPECT_EQ(pAgain->GetProperty(), nullptr);
}
} // namespace
