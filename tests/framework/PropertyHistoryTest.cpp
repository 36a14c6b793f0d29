/*
 * Checks the series of values a property can keep, and how its definition saves and restores the
 * state of all properties while a series is derived. A helper property owns a history of a chosen
 * length, and a helper container answers requests to derive one with a chosen number of values.
 * PushNodeState unlinks the properties and PopNodeState puts values, marks and links back, so the
 * two calls have to be paired. The fixture's container deletes the properties it is given.
 */
#include "framework/OrlPropertyHistory.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A property that keeps a value history of a given length.
class CHistoryProperty : public OrlProperty
{
public:
    CHistoryProperty(const std::string& name, OrlPropertyContainer* container, unsigned long length)
        : OrlProperty(name, container, ORL_REAL, true)
    {
        // Ties the history to its property, which is how Clear and the definition reach the
        // container. A history without this link has to work too, as the loose ones below show.
        m_cHistory.SetProperty(this);
        m_cHistory.FastResize(length);
    }
    OrlPropertyHistory* GetHistory(bool) override { return &m_cHistory; }

    OrlPropertyHistory m_cHistory;
};

// A container that fills a history with a chosen number of values.
class CDerivingContainer : public dvtest::CTestContainer
{
public:
    bool ManuallyDeriveHistory(OrlProperty* property, int length) override
    {
        m_nAskedLength = length;
        // A negative fill stands for a container that cannot derive the series. Any other value
        // sets the length of the series and reports success, even when it is not the length asked
        // for, so the caller's size check can be tested.
        if (m_nFill < 0)
            return false;
        property->GetHistory(false)->FastResize(static_cast<unsigned long>(m_nFill));
        return true;
    }

    int m_nFill = -1;
    // Starts at a value that differs from the -1 reported when there is no other series, so it
    // shows when the container was never asked.
    int m_nAskedLength = -2;
};

class PropertyHistoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        // Nine values are more than any other series in these tests has. If the own series were
        // counted by mistake, the results below would be 9.
        m_pOwn = new CHistoryProperty("Own", &m_cContainer, 9);
        m_cContainer.AddProperty(m_pOwn);
        m_pPlain = m_cContainer.CreateProperty("Plain", ORL_INTEGER, true);
        m_cContainer.InvokeCalculate();
    }

    CDerivingContainer m_cContainer;
    CHistoryProperty* m_pOwn = nullptr;
    OrlProperty* m_pPlain = nullptr;
};
} // namespace

TEST_F(PropertyHistoryTest, ClearEmptiesTheSeriesAndMarksTheContainerDirty)
{
    OrlPropertyHistory& history = m_pOwn->m_cHistory;
    history.SetType(OrlPropertyHistory::HISTORY_MANUALLY_DERIVED);
    history.FastAppend(OrlVariant(ORL_COLOR));
    history.Clear();
    EXPECT_TRUE(history.GetRaw().empty());
    EXPECT_EQ(OrlPropertyHistory::HISTORY_UNDEFINED, history.GetDef().GetStoredType());
    EXPECT_EQ(OrlPropertyHistory::HISTORY_STATE_NONE, history.GetState(false));
    EXPECT_TRUE(m_cContainer.IsDirty());
    // Clearing a series makes the container dirty without marking the property itself as changed.
    EXPECT_FALSE(m_pOwn->OrlProperty::HasChanged());

    // This history has no property and so no container to mark. Clear must still empty it.
    OrlPropertyHistory loose;
    loose.FastAppend(OrlVariant());
    loose.Clear();
    EXPECT_TRUE(loose.GetRaw().empty());
}

TEST_F(PropertyHistoryTest, DirectEditingOfTheSeries)
{
    OrlPropertyHistory history;
    history.FastResize(3);
    OrlVariant value;
    value = 7;
    history.FastSetAt(value, 2);
    // Three values have the indexes 0 to 2. Writes to 3 and -1 are ignored and neither extend the
    // series nor fail.
    history.FastSetAt(value, 3);
    history.FastSetAt(value, -1);
    ASSERT_EQ(3u, history.GetRaw().size());
    EXPECT_EQ(0, history.GetRaw()[0].GetInt());
    EXPECT_EQ(7, history.GetRaw()[2].GetInt());
    history.FastResize(1);
    EXPECT_EQ(1u, history.GetRaw().size());
}

TEST_F(PropertyHistoryTest, PushSetPopRestoresValuesFlagsAndDirtyState)
{
    // Leaves a change waiting, so the push has a dirty mark, a changed mark and the value 4 to
    // save.
    m_pPlain->SetAsInt(4);
    ASSERT_TRUE(m_cContainer.IsDirty());
    ASSERT_TRUE(m_pPlain->HasChanged());
    const int calculations = m_cContainer.m_nCalculations;

    OrlPropertyHistoryDef& def = m_pOwn->m_cHistory.GetDef();
    // The own series does not count.
    EXPECT_EQ(-1, def.PushNodeState());
    EXPECT_FALSE(m_pPlain->IsLinked());
    // The property is unlinked at this point, so the write marks nothing and the read returns 11
    // without starting the waiting calculation.
    m_pPlain->SetAsInt(11);
    EXPECT_EQ(11, m_pPlain->GetAsInt());
    def.PopNodeState();

    EXPECT_EQ(calculations, m_cContainer.m_nCalculations.load());
    EXPECT_TRUE(m_pPlain->IsLinked());
    EXPECT_TRUE(m_pOwn->IsLinked());
    EXPECT_TRUE(m_pPlain->HasChanged());
    EXPECT_TRUE(m_cContainer.IsDirty());
    EXPECT_EQ(4, m_pPlain->GetAsInt());
    // The first read after the pop runs the calculation that was waiting before the push, which
    // shows that the dirty mark was restored and not lost.
    EXPECT_EQ(calculations + 1, m_cContainer.m_nCalculations.load());

    // And from a clean state it stays clean.
    def.PushNodeState();
    m_pPlain->SetAsInt(12);
    def.PopNodeState();
    EXPECT_FALSE(m_cContainer.IsDirty());
    EXPECT_FALSE(m_pPlain->HasChanged());
}

TEST_F(PropertyHistoryTest, PushReportsTheLongestOtherSeries)
{
    m_cContainer.AddProperty(new CHistoryProperty("Short", &m_cContainer, 2));
    m_cContainer.AddProperty(new CHistoryProperty("Long", &m_cContainer, 5));
    OrlPropertyHistoryDef& def = m_pOwn->m_cHistory.GetDef();
    // The other series have 2 and 5 values and the own one has 9, so 5 is the longest that counts.
    EXPECT_EQ(5, def.PushNodeState());
    def.PopNodeState();

    OrlPropertyHistory loose;
    EXPECT_EQ(-1, loose.GetDef().PushNodeState());
}

TEST_F(PropertyHistoryTest, DeriveManuallyAsksTheContainerForTheExpectedLength)
{
    OrlPropertyHistoryDef& def = m_pOwn->m_cHistory.GetDef();
    m_pPlain->SetAsInt(1);

    EXPECT_FALSE(def.DeriveManually(&m_cContainer));
    // Without another series to match, one value is asked for. The container declines because its
    // fill is still -1, yet the stored type is set all the same.
    EXPECT_EQ(1, m_cContainer.m_nAskedLength);
    EXPECT_EQ(OrlPropertyHistory::HISTORY_MANUALLY_DERIVED, def.GetStoredType());
    // The write before the call had left the container dirty, so deriving also settles a waiting
    // change.
    EXPECT_FALSE(m_cContainer.IsDirty());

    m_cContainer.AddProperty(new CHistoryProperty("Other", &m_cContainer, 4));
    m_cContainer.m_nFill = 4;
    EXPECT_TRUE(def.DeriveManually(&m_cContainer));
    EXPECT_EQ(4, m_cContainer.m_nAskedLength);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());

    // The container reports success but delivers 3 values where the other series has 4. The
    // mismatch turns the result into a failure and prints an error.
    m_cContainer.m_nFill = 3;
    EXPECT_FALSE(def.DeriveManually(&m_cContainer));
    EXPECT_EQ(
        (std::vector<std::string>{"<error> ManuallyDeriveHistory: wrong history size returned for [Box.Own]; "
                                  "expected 4, got 3\n"}),
        dvtest::SysApp().Messages());
    EXPECT_FALSE(def.DeriveManually(nullptr));
}

TEST(PropertyHistoryDefaults, KeepTheFrameworkAnswers)
{
    OrlPropertyHistory history;
    history.SetType(OrlPropertyHistory::HISTORY_MANUALLY_DERIVED);
    // The type that was set does not show here. GetType keeps answering undefined, while the
    // stored type is read through the definition.
    EXPECT_EQ(OrlPropertyHistory::HISTORY_UNDEFINED, history.GetType(true));
    // Both start at a value outside the expected answer, so the checks prove that GetRange wrote
    // them.
    double minimum = -1.0;
    double maximum = -1.0;
    EXPECT_TRUE(history.GetRange(minimum, maximum));
    EXPECT_EQ(0.0, minimum);
    EXPECT_EQ(1.0, maximum);
    EXPECT_EQ(2, history.CheckOrdering());
    EXPECT_EQ(nullptr, history.Get(true));
    EXPECT_EQ(nullptr, history.Set({OrlVariant()}));
    // Appending and setting return null and store nothing, so the raw series stays empty.
    // FastAppend is the call that adds values.
    EXPECT_EQ(nullptr, history.Append(OrlVariant()));
    EXPECT_TRUE(history.GetRaw().empty());
    history.SetAllowDerived(true);
    EXPECT_TRUE(history.AllowDerived());
}
