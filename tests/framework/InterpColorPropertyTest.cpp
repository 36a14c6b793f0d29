/*
 * Exercises a colour property that comes with three child properties: a high colour, a low colour
 * and an interpolation value. The container creates and owns all four, and the parent's getters
 * and setters work through the children. Most tests start from one such property named Tint and
 * watch values, names and change flags as it is edited, renamed, copied or deleted. Change flags
 * depend on order: InvokeCalculate settles them, so tests that look for a new change call it
 * first.
 */
#include "framework/OrlInterpColorProperty.h"

#include "framework/OrlPropertyContainer.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Gives each test a fresh container holding only Tint and its children.
class InterpColorPropertyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        // The cast yields null if the container makes another kind of property, and the assertion
        // then stops the test before its body uses the pointer.
        m_pTint = dynamic_cast<OrlInterpColorProperty*>(
            m_cContainer.CreateProperty("Tint", ORL_INTERPOLATED_COLOR, true));
        ASSERT_NE(nullptr, m_pTint);
    }

    // Lists names in container order, so comparisons check position and count as well as spelling.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (unsigned int i = 0; i < m_cContainer.GetNumProperties(); ++i)
            names.push_back(m_cContainer.GetProperty(i)->GetName());
        return names;
    }

    dvtest::CTestContainer m_cContainer;
    // Not owned: the container deletes the property, and the pointer dangles after DeleteProperty.
    OrlInterpColorProperty* m_pTint = nullptr;
};
} // namespace

TEST_F(InterpColorPropertyTest, CreatesItsChildrenAfterItselfWithTheirDefaults)
{
    // Checked before any read: setting the children's defaults has made the container dirty.
    EXPECT_TRUE(m_pTint->HasChanged());
    for (OrlProperty* child :
         {m_pTint->GetHighColorProperty(), m_pTint->GetLowColorProperty(), m_pTint->GetValueProperty()})
        EXPECT_FALSE(child->HasChanged()) << child->GetName();

    EXPECT_EQ((std::vector<std::string>{"Tint", "Tint:High color", "Tint:Low color", "Tint:Interpolation"}),
              Names());
    // Created as ORL_INTERPOLATED_COLOR, it reports plain ORL_COLOR; IsDeferredColor is what tells
    // it apart here.
    EXPECT_EQ(ORL_COLOR, m_pTint->GetDataType());
    EXPECT_TRUE(m_pTint->IsDeferredColor());
    EXPECT_TRUE(m_pTint->IsSaved());
    EXPECT_EQ(0xFFFFFFFFu, m_pTint->GetAsColor());
    EXPECT_EQ(0xFFFFFFFFu, m_pTint->GetHighColor());
    EXPECT_EQ(0xFF000000u, m_pTint->GetLowColor());
    EXPECT_EQ(1.0, m_pTint->GetValue());
    // Read as a double, the property gives its interpolation value, not its colour.
    EXPECT_EQ(1.0, m_pTint->GetAsDouble());
    EXPECT_EQ(ORL_REAL, m_pTint->GetValueProperty()->GetDataType());
}

TEST_F(InterpColorPropertyTest, AChangedChildCountsAsAChangeOfTheProperty)
{
    // Settles the flags left by creation, so the change seen below can come only from the low
    // colour.
    m_cContainer.InvokeCalculate();
    EXPECT_FALSE(m_pTint->HasChanged());
    m_pTint->GetLowColorProperty()->SetAsColor(0xFF102030u);
    EXPECT_TRUE(m_pTint->HasChanged());
    EXPECT_EQ(0xFF102030u, m_pTint->GetLowColor());
}

TEST_F(InterpColorPropertyTest, SettersSetTheChildAndAlwaysReportAChange)
{
    OrlProperty* source = m_cContainer.CreateProperty("Source", ORL_COLOR, true);
    source->SetAsColor(0xFF00FF00u);
    m_cContainer.InvokeCalculate();

    // White is already the high colour, so this proves that setting an equal value still marks a
    // change.
    m_pTint->SetHighColor(0xFFFFFFFFu);
    EXPECT_TRUE(m_cContainer.IsDirty());
    EXPECT_TRUE(m_pTint->HasChanged());

    m_pTint->SetLowColor(source);
    m_pTint->SetHighColor(0xFF0000FFu);
    m_pTint->SetValue(0.25f);
    EXPECT_EQ(0xFF00FF00u, m_pTint->GetLowColor());
    EXPECT_EQ(0xFF0000FFu, m_pTint->GetHighColor());
    EXPECT_EQ(0.25, m_pTint->GetValue());
    // The property keeps its own colour: it does not mix the children.
    EXPECT_EQ(0xFFFFFFFFu, m_pTint->GetAsColor());

    // A null source is ignored: the value stays at the 0.25 set above.
    m_pTint->SetValue(static_cast<OrlProperty*>(nullptr));
    m_pTint->SetHighColor(static_cast<OrlProperty*>(nullptr));
    EXPECT_EQ(0.25, m_pTint->GetValue());
}

TEST_F(InterpColorPropertyTest, ClampValuePropertyLimitsTheInterpolationToTheUnitRange)
{
    const struct
    {
        float m_fValue;
        // Values outside the range move to the nearer end, 1.5 to 1.0 and -0.2 to 0.0, while 0.5
        // stays. Both 0.5 and the limits are exact in binary, so the float can be compared exactly
        // as a double.
        double m_dExpected;
    } cases[] = {{1.5f, 1.0}, {-0.2f, 0.0}, {0.5f, 0.5}};
    for (const auto& c : cases)
    {
        m_pTint->SetValue(c.m_fValue);
        m_pTint->ClampValueProperty();
        EXPECT_EQ(c.m_dExpected, m_pTint->GetValue()) << c.m_fValue;
    }
}

TEST_F(InterpColorPropertyTest, RenamingRenamesTheChildren)
{
    EXPECT_TRUE(m_pTint->SetName("Shade"));
    // Renaming spells the suffixes "High Color" and "Low Color", whereas creation uses "High
    // color" and "Low color". The comparison is case-sensitive, so both spellings are pinned.
    EXPECT_EQ(
        (std::vector<std::string>{"Shade", "Shade:High Color", "Shade:Low Color", "Shade:Interpolation"}),
        Names());

    m_cContainer.CreateProperty("Taken", ORL_COLOR, true);
    // A name already in the container is refused as a whole: neither the property nor its children
    // are renamed.
    EXPECT_FALSE(m_pTint->SetName("Taken"));
    EXPECT_EQ("Shade", m_pTint->GetName());
    EXPECT_EQ("Shade:High Color", m_pTint->GetHighColorProperty()->GetName());
}

TEST_F(InterpColorPropertyTest, DeletingThePropertyDeletesItsChildren)
{
    OrlProperty* other = m_cContainer.CreateProperty("Other", ORL_REAL, true);
    m_cContainer.DeleteProperty(m_pTint);
    // Tint must not be touched from here on; only the unrelated property remains, moved up to
    // index 0.
    EXPECT_EQ(std::vector<std::string>{"Other"}, Names());
    EXPECT_EQ(other, m_cContainer.GetProperty(0u));
}

TEST_F(InterpColorPropertyTest, CopiesMakeNewChildrenWithTheSourceValues)
{
    m_pTint->SetLowColor(0xFF112233u);
    m_pTint->SetValue(0.75f);
    {
        OrlInterpColorProperty copy(*m_pTint);
        EXPECT_EQ("undefined", copy.GetName());
        // Four original properties plus the copy's three children make 7: the copy itself is not
        // listed in the container.
        EXPECT_EQ(7u, m_cContainer.GetNumProperties());
        EXPECT_NE(m_pTint->GetLowColorProperty(), copy.GetLowColorProperty());
        // The new children keep the source's names, so the container now holds two properties
        // called "Tint:Low color".
        EXPECT_EQ("Tint:Low color", copy.GetLowColorProperty()->GetName());
        EXPECT_EQ(0xFF112233u, copy.GetLowColor());
        EXPECT_EQ(0.75, copy.GetValue());
        // The qualified call asks the base class about the copy's own flag, leaving out the
        // override that also looks at the children.
        EXPECT_FALSE(copy.OrlProperty::HasChanged());

        OrlInterpColorProperty* other = dynamic_cast<OrlInterpColorProperty*>(
            m_cContainer.CreateProperty("Other", ORL_INTERPOLATED_COLOR, true));
        *other = *m_pTint;
        // Assignment takes over the values but not the name.
        EXPECT_EQ("Other", other->GetName());
        EXPECT_EQ(0xFF112233u, other->GetLowColor());
        EXPECT_EQ(0.75, other->GetValue());
        // With the name present twice, lookup must still find the original's child.
        EXPECT_EQ(m_pTint->GetLowColorProperty(), m_cContainer.GetProperty("Tint:Low color"));
    }
}

TEST(InterpColorPropertyWithoutContainer, HasNoChildrenAndGivesTheDefaults)
{
    // Without a container there is nowhere to create children, so the getters fall back to the
    // defaults, and the setter, clamp, rename and delete calls must cope with null children.
    OrlInterpColorProperty loose("Loose", nullptr, false);
    EXPECT_EQ(nullptr, loose.GetHighColorProperty());
    EXPECT_EQ(0xFFFFFFFFu, loose.GetHighColor());
    EXPECT_EQ(0xFF000000u, loose.GetLowColor());
    EXPECT_EQ(1.0, loose.GetValue());
    loose.SetValue(0.5f);
    loose.ClampValueProperty();
    EXPECT_TRUE(loose.SetName("Renamed"));
    loose.DeleteChildrenProperties();
    EXPECT_EQ("Renamed", loose.GetName());
}

TEST(InterpColorPropertyWithContainer, DestroyingTheContainerDeletesAllFour)
{
    // Leaks would show under the sanitizers.
    dvtest::CTestContainer container;
    container.CreateProperty("Tint", ORL_INTERPOLATED_COLOR, false);
    EXPECT_EQ(4u, container.GetNumProperties());
}
