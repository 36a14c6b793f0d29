/*
 * Checks how a property container marks itself dirty, calculates on demand, orders, finds and
 * deletes its properties, and what a copy takes over. The usual path is a write through a property
 * that marks the container, then a read that runs the calculation once; the test container counts
 * these runs and can hand them to a lambda. Many tests first call InvokeCalculate, because new
 * properties count as changed and would hide the effect under test. Probe properties write their
 * deletion steps to a log, which has to outlive the container that destroys them.
 */
#include "framework/OrlPropertyContainer.h"

#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A property that records what happens to it in a shared log.
class CProbeProperty : public OrlProperty
{
public:
    // The log is kept by reference, so the vector must live longer than the probe. The integer
    // type matters because the destructor counts the value up with SetAsInt.
    CProbeProperty(const std::string& name, OrlPropertyContainer* container, std::vector<std::string>& log)
        : OrlProperty(name, container, ORL_INTEGER, true), m_rLog(log)
    {
    }
    ~CProbeProperty() override
    {
        // A setter during the container's destruction propagates nothing.
        m_rLog.push_back("delete " + GetName() + (GetContainer() ? " with container" : ""));
        // Adding one makes this a real change, from the initial 0 to 1 for example, since setting
        // an equal value marks nothing. While the container is alive the write therefore leaves it
        // dirty, which the deletion test relies on.
        SetAsInt(GetAsInt() + 1);
    }
    void OnDelete() override { m_rLog.push_back("OnDelete " + GetName()); }

private:
    std::vector<std::string>& m_rLog;
};

class PropertyContainerTest : public testing::Test
{
protected:
    // Messages gathered earlier would otherwise turn up in the exact list comparisons of the next
    // test.
    void SetUp() override { dvtest::SysApp().Clear(); }

    // Adds properties named "1".."count".
    std::vector<OrlProperty*> MakeNumbered(int count)
    {
        // The result keeps the order of creation even after the container is rearranged, so
        // properties[4] stays the one named "5" wherever it sits in the list. The pointers are
        // borrowed, as the container deletes the properties.
        std::vector<OrlProperty*> properties;
        for (int i = 1; i <= count; ++i)
            properties.push_back(m_cContainer.CreateProperty(std::to_string(i), ORL_INTEGER, true));
        return properties;
    }

    std::string Order() const
    {
        // Joins the names in list order without a separator, so five numbered properties read
        // "12345". This is unambiguous up to nine properties; a "10" would look like a "1"
        // followed by a "0".
        std::string order;
        for (unsigned int i = 0; i < m_cContainer.GetNumProperties(); ++i)
            order += m_cContainer.GetProperty(i)->GetName();
        return order;
    }

    // Declared first: the probes still write to it while the container deletes them.
    std::vector<std::string> m_vLog;
    dvtest::CTestContainer m_cContainer;
};
} // namespace

TEST_F(PropertyContainerTest, NewContainerIsCleanAndReadsWithoutCalculating)
{
    OrlProperty* property = m_cContainer.CreateProperty("Size", ORL_REAL, true);
    EXPECT_FALSE(m_cContainer.IsDirty());
    property->GetAsDouble();
    EXPECT_EQ(0, m_cContainer.m_nCalculations.load());
    // The container starts clean, so the read above runs no calculation, and the mark that a new
    // property carries stays because a calculation is what clears it.
    EXPECT_TRUE(property->HasChanged());
}

TEST_F(PropertyContainerTest, AChangeCalculatesOnceOnTheNextReadOfAnyProperty)
{
    OrlProperty* size = m_cContainer.CreateProperty("Size", ORL_REAL, true);
    OrlProperty* count = m_cContainer.CreateProperty("Count", ORL_INTEGER, true);

    // The setter just marks the container. The work waits for a read, which is why the count is
    // still 0 after the write.
    size->SetAsDouble(2.0);
    EXPECT_TRUE(m_cContainer.IsDirty());
    EXPECT_EQ(0, m_cContainer.m_nCalculations.load());

    // Reading the untouched property is enough to trigger the calculation, because the dirty mark
    // belongs to the container and not to a single property.
    count->GetAsInt();
    EXPECT_EQ(1, m_cContainer.m_nCalculations.load());
    size->GetAsDouble();
    count->GetAsInt();
    EXPECT_EQ(1, m_cContainer.m_nCalculations.load());
    EXPECT_FALSE(m_cContainer.IsDirty());
    EXPECT_FALSE(size->HasChanged());
    // This property was never written. Its mark dates from its creation and went away with the
    // same calculation.
    EXPECT_FALSE(count->HasChanged());
}

TEST_F(PropertyContainerTest, CalculateSeesWhatChangedAndMayReadAndWriteItsProperties)
{
    OrlProperty* input = m_cContainer.CreateProperty("Input", ORL_REAL, true);
    OrlProperty* derived = m_cContainer.CreateProperty("Derived", ORL_REAL, true);
    OrlProperty* other = m_cContainer.CreateProperty("Other", ORL_REAL, true);
    // Clears the marks left by creation. Without this run the lambda below would list all three
    // properties as changed instead of just "Input".
    m_cContainer.InvokeCalculate();
    m_cContainer.m_nCalculations = 0;

    std::vector<std::string> changed;
    // The lambda holds references to locals of this test, while the container is a fixture member
    // and outlives them. No calculation may therefore start after the test body has ended.
    m_cContainer.m_fnCalculate = [&]()
    {
        for (OrlProperty* property : {input, derived, other})
            if (property->HasChanged())
                changed.push_back(property->GetName());
        // Reading the input here must not start a second calculation, although the container is
        // still being calculated. With the input at 1.5 the value written is 3.0.
        derived->SetAsDouble(input->GetAsDouble() * 2.0);
    };
    input->SetAsDouble(1.5);
    // The read starts the calculation and returns what that calculation wrote, not the value
    // stored before it.
    EXPECT_EQ(3.0, derived->GetAsDouble());

    EXPECT_EQ(std::vector<std::string>{"Input"}, changed);
    EXPECT_EQ(1, m_cContainer.m_nCalculations.load());
    // The write made by the calculation leaves the container clean.
    EXPECT_FALSE(m_cContainer.IsDirty());
    // The write from inside the calculation leaves no changed mark, so a later run will not
    // mistake the derived value for new input.
    EXPECT_FALSE(derived->HasChanged());
    other->GetAsDouble();
    EXPECT_EQ(1, m_cContainer.m_nCalculations.load());
}

TEST_F(PropertyContainerTest, InvokeCalculateRunsWhetherDirtyOrNotButNeverNested)
{
    OrlProperty* property = m_cContainer.CreateProperty("Size", ORL_REAL, true);
    int nested = 0;
    m_cContainer.m_fnCalculate = [&]()
    {
        // Three ways of starting a calculation are tried from inside one. If any of them ran the
        // lambda again, the recursion would raise the count above 1 or never end.
        m_cContainer.InvokeCalculate();
        m_cContainer.PropagateNodes();
        nested += m_cContainer.CalculateIfDirty() ? 1 : 0;
    };
    // Creating a property does not make the container dirty, so this run happens on a clean
    // container, which CalculateIfDirty would skip.
    m_cContainer.InvokeCalculate();
    EXPECT_EQ(1, m_cContainer.m_nCalculations.load());
    EXPECT_EQ(0, nested);
    EXPECT_FALSE(property->HasChanged());
    EXPECT_FALSE(m_cContainer.IsDirty());
}

TEST_F(PropertyContainerTest, ManyThreadsReadingADirtyContainerCalculateItOnceAndSeeTheResult)
{
    OrlProperty* input = m_cContainer.CreateProperty("Input", ORL_INTEGER, true);
    OrlProperty* derived = m_cContainer.CreateProperty("Derived", ORL_INTEGER, true);
    m_cContainer.m_fnCalculate = [&]()
    {
        // Long enough for the other readers to arrive while it runs.
        for (int i = 0; i < 200; ++i)
            std::this_thread::yield();
        derived->SetAsInt(input->GetAsInt() * 3);
    };

    const int threads = 8;
    const int rounds = 100;
    std::atomic<int> wrong{0};
    for (int round = 1; round <= rounds; ++round)
    {
        // The write happens outside the parallel region, and the region ends with a barrier, so no
        // reader of the previous round is still active. The value differs from the last one each
        // time, starting with 1 after the initial 0, so each round makes the container dirty.
        input->SetAsInt(round);
#pragma omp parallel num_threads(threads)
        {
            // Half of the readers start at the input, half at the derived value.
            const bool first = omp_get_thread_num() % 2 == 0;
            // Both orders of reading must work. In round 7 a thread that starts at the derived
            // value has to wait for 21, and one that starts at the input has to find 21 in its
            // second read.
            const int a = first ? input->GetAsInt() : derived->GetAsInt();
            const int b = first ? derived->GetAsInt() : input->GetAsInt();
            const int derivedValue = first ? b : a;
            if (derivedValue != round * 3)
                ++wrong;
        }
    }
    // The readers of a round race for the same dirty container, yet 100 rounds must give exactly
    // 100 calculations. A higher count would mean that two threads both took the work.
    EXPECT_EQ(rounds, m_cContainer.m_nCalculations.load());
    EXPECT_EQ(0, wrong.load());
    EXPECT_FALSE(m_cContainer.IsDirty());
}

TEST_F(PropertyContainerTest, ButtonPressIsHandledAtOnceWithoutMakingTheContainerDirty)
{
    OrlProperty* button = m_cContainer.CreateProperty("Reset", ORL_BOOLEAN, false);
    // The test container treats the members of this set as buttons. The calculation that follows
    // clears the creation mark, so the changed mark checked below can come from the press alone.
    m_cContainer.m_setButtons.insert(button);
    m_cContainer.InvokeCalculate();

    m_cContainer.PropagateDirtyBit(OrlPropertyContainer::DIRTY_BUTTON, button);
    EXPECT_EQ(std::vector<OrlProperty*>{button}, m_cContainer.m_vPressed);
    EXPECT_TRUE(button->HasChanged());
    EXPECT_FALSE(m_cContainer.IsDirty());

    // A property that is not a button is not pressed.
    OrlProperty* plain = m_cContainer.CreateProperty("On", ORL_BOOLEAN, false);
    // Neither a plain property nor null is an error here. Both are ignored, and the list keeps the
    // one press from above.
    m_cContainer.PropagateButtonPress(plain);
    m_cContainer.PropagateButtonPress(nullptr);
    EXPECT_EQ(1u, m_cContainer.m_vPressed.size());
}

TEST_F(PropertyContainerTest, HistoryMarkMakesTheContainerDirtyWithoutChangingTheProperty)
{
    OrlProperty* property = m_cContainer.CreateProperty("Size", ORL_REAL, true);
    // Removes the creation mark, so HasChanged can show below that a history mark touches the
    // container but not the property.
    m_cContainer.InvokeCalculate();
    m_cContainer.PropagateDirtyBit(OrlPropertyContainer::DIRTY_HISTORY, property);
    EXPECT_TRUE(m_cContainer.IsDirty());
    EXPECT_FALSE(property->HasChanged());
    m_cContainer.ClearDirty();
    EXPECT_FALSE(m_cContainer.IsDirty());
}

TEST_F(PropertyContainerTest, SetPropertyIndexMovesOnePropertyAndKeepsTheOthersInOrder)
{
    const std::vector<OrlProperty*> properties = MakeNumbered(5);
    // The property "5" moves from the last place to the first and the other four shift back by
    // one.
    m_cContainer.SetPropertyIndex(properties[4], 0);
    EXPECT_EQ("51234", Order());
    m_cContainer.SetPropertyIndex(properties[4], 4);
    EXPECT_EQ("12345", Order());
    // The index is the final position, counted after the property has been taken out. Removing "2"
    // leaves 1345, and inserting it at index 3 gives 13425.
    m_cContainer.SetPropertyIndex(properties[1], 3);
    EXPECT_EQ("13425", Order());
    m_cContainer.SetPropertyIndex(properties[1], 3);
    EXPECT_EQ("13425", Order());
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(PropertyContainerTest, SetPropertyIndexWarnsAboutBadArguments)
{
    const std::vector<OrlProperty*> properties = MakeNumbered(5);
    dvtest::CTestContainer other;
    OrlProperty* stranger = other.CreateProperty("Stranger", ORL_INTEGER, true);

    // With five properties the valid indexes are 0 to 4, so 5 is the first one too high. The next
    // two calls with index 2 use a valid position, so it is the property itself that is turned
    // down.
    m_cContainer.SetPropertyIndex(properties[0], 5);
    m_cContainer.SetPropertyIndex(properties[0], -1);
    m_cContainer.SetPropertyIndex(stranger, 2);
    m_cContainer.SetPropertyIndex(nullptr, 2);
    EXPECT_EQ("12345", Order());
    EXPECT_EQ((std::vector<std::string>{
                  "<warning>Could not move property [1] in list. Index passed [5] is out of range.\n",
                  "<warning>Could not move property [1] in list. Index passed [-1] is out of range.\n",
                  "<warning>Property [Stranger] could not be found in current list of properties\n",
                  "<warning>Property [(null)] could not be found in current list of properties\n"}),
              dvtest::SysApp().Messages());
}

TEST_F(PropertyContainerTest, LookupsFindTheFirstMatch)
{
    const std::vector<OrlProperty*> properties = MakeNumbered(3);
    // Creation accepts a name already in use, and the newcomer goes to the end at index 3. A
    // lookup by name still returns the earlier one.
    OrlProperty* repeat = m_cContainer.CreateProperty("2", ORL_INTEGER, true);
    properties[2]->SetDisplayName("Three");

    EXPECT_EQ(properties[1], m_cContainer.GetProperty(std::string("2")));
    EXPECT_EQ(nullptr, m_cContainer.GetProperty(std::string("4")));
    EXPECT_EQ(properties[2], m_cContainer.GetPropertyByDisplayName("Three"));
    // A property without a display name is found under its plain name. The third one has been
    // given "Three", so "3" no longer finds it by display name.
    EXPECT_EQ(properties[0], m_cContainer.GetPropertyByDisplayName("1"));
    EXPECT_EQ(nullptr, m_cContainer.GetPropertyByDisplayName("3"));
    EXPECT_EQ(repeat, m_cContainer.GetProperty(3u));
    EXPECT_EQ(nullptr, m_cContainer.GetProperty(4u));
    EXPECT_EQ(nullptr, m_cContainer.GetProperty(ORL_GUID()));
    EXPECT_EQ(4u, m_cContainer.GetNumProperties());
}

TEST_F(PropertyContainerTest, GetPropertiesSortsByteWiseOnlyWhenAsked)
{
    for (const char* name : {"size", "Size", "alpha", "Zeta", "Size:Min"})
        m_cContainer.CreateProperty(name, ORL_INTEGER, true);
    const auto names = [](const std::vector<OrlProperty*>& properties)
    {
        std::vector<std::string> result;
        for (const OrlProperty* property : properties)
            result.push_back(property->GetName());
        return result;
    };

    // The null entry shows that GetProperties replaces the content of the vector. If it appended
    // instead, names would dereference the null pointer.
    std::vector<OrlProperty*> properties{nullptr};
    m_cContainer.GetProperties(properties, false);
    EXPECT_EQ((std::vector<std::string>{"size", "Size", "alpha", "Zeta", "Size:Min"}), names(properties));
    m_cContainer.GetProperties(properties, true);
    // Upper case letters come before lower case ones in byte order, and "Size" comes before
    // "Size:Min" because it is a prefix of it.
    EXPECT_EQ((std::vector<std::string>{"Size", "Size:Min", "Zeta", "alpha", "size"}), names(properties));
}

TEST_F(PropertyContainerTest, RefusedPropertyIsDeletedAndNotListed)
{
    m_cContainer.m_bRefuseProperties = true;
    // A refusal is reported as a null result, so a caller that may meet one has to test the
    // pointer before using it.
    EXPECT_EQ(nullptr, m_cContainer.CreateProperty("Size", ORL_REAL, true));
    EXPECT_EQ(nullptr, m_cContainer.CreateProperty("Tint", ORL_INTERPOLATED_COLOR, true));
    EXPECT_EQ(0u, m_cContainer.GetNumProperties());
}

TEST_F(PropertyContainerTest, DeletePropertyRemovesNotifiesAndDestroys)
{
    std::vector<std::string>& log = m_vLog;
    auto* first = new CProbeProperty("First", &m_cContainer, log);
    auto* second = new CProbeProperty("Second", &m_cContainer, log);
    // From here on the container owns the probes and deletes them, so the test has no delete of
    // its own.
    m_cContainer.AddProperty(first);
    m_cContainer.AddProperty(second);
    // Leaves the container clean, so the dirty mark found after the deletion must come from the
    // deletion.
    m_cContainer.InvokeCalculate();

    m_cContainer.DeleteProperty(first);
    EXPECT_EQ(1u, m_cContainer.GetNumProperties());
    EXPECT_EQ(second, m_cContainer.GetProperty(0u));
    // Its destructor's setter still reached the container, which is alive.
    EXPECT_EQ((std::vector<std::string>{"OnDelete First", "delete First with container"}), log);
    EXPECT_TRUE(m_cContainer.IsDirty());

    // A property of this container that is not in the list is destroyed as well.
    log.clear();
    // This probe names the container as its own but was never added. Belonging is judged by that
    // link and not by the list, so the call takes the probe and destroys it.
    m_cContainer.DeleteProperty(new CProbeProperty("Loose", &m_cContainer, log));
    EXPECT_EQ((std::vector<std::string>{"OnDelete Loose", "delete Loose with container"}), log);
    EXPECT_EQ(1u, m_cContainer.GetNumProperties());
}

TEST_F(PropertyContainerTest, DeletePropertyRefusesNullAndOtherContainersProperties)
{
    dvtest::CTestContainer other("Other");
    OrlProperty* stranger = other.CreateProperty("Stranger", ORL_INTEGER, true);

    m_cContainer.DeleteProperty(nullptr);
    // The stranger must survive the refusal. Deleting it here would leave the other container with
    // a dangling pointer, which it would delete again at its own end.
    m_cContainer.DeleteProperty(stranger);
    EXPECT_EQ(stranger, other.GetProperty(0u));
    EXPECT_EQ("Stranger", stranger->GetName());
    EXPECT_EQ((std::vector<std::string>{
                  "<warning> OrlPropertyContainer - NULL passed to DeleteProperty\n",
                  "<warning> OrlPropertyContainer - property [Other.Stranger] of another container passed to "
                  "DeleteProperty\n"}),
              dvtest::SysApp().Messages());
}

TEST_F(PropertyContainerTest, DestroyingTheContainerDeletesEveryPropertyQuietly)
{
    // Declared outside the inner block because the probes write to it while the container is
    // destroyed at the closing brace.
    std::vector<std::string> log;
    {
        dvtest::CTestContainer container;
        for (const char* name : {"A", "B", "C"})
            container.AddProperty(new CProbeProperty(name, &container, log));
        container.InvokeCalculate();
        // OnDelete passes the notice on to the properties but destroys none of them. The log is
        // emptied afterwards so the final comparison shows the destructors alone.
        container.OnDelete();
        EXPECT_EQ((std::vector<std::string>{"OnDelete A", "OnDelete B", "OnDelete C"}), log);
        log.clear();
    }
    // In list order, without OnDelete, with no container to report to.
    EXPECT_EQ((std::vector<std::string>{"delete A", "delete B", "delete C"}), log);
}

TEST_F(PropertyContainerTest, CopiesTakeOnlyTheDirtyMark)
{
    m_cContainer.CreateProperty("Size", ORL_REAL, true)->SetAsDouble(1.0);
    ASSERT_TRUE(m_cContainer.IsDirty());

    // The copy gets no properties, a GUID of its own and the default name, because the properties
    // belong to the original and cannot have two owners.
    dvtest::CTestContainer copy(m_cContainer);
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_EQ(0u, copy.GetNumProperties());
    EXPECT_NE(m_cContainer.GetGuid(), copy.GetGuid());
    EXPECT_EQ("undefined", copy.GetName());

    dvtest::CTestContainer clean("Clean");
    // Assignment carries the mark in both directions: a clean source clears it here, and a dirty
    // one sets it below, while the target keeps its name.
    copy = clean;
    EXPECT_FALSE(copy.IsDirty());
    clean = m_cContainer;
    EXPECT_TRUE(clean.IsDirty());
    EXPECT_EQ("Clean", clean.GetName());
}
