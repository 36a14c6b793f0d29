/*
 * Exercises OrlMultiProperty through the properties it puts into a container. A multiproperty
 * holds a list of column name patterns with one data type per column, and AddPropertyGroup creates
 * one child per column in the same container as the multiproperty itself. The tests then compare
 * names, order, values and flags of those children, and read errors back from the message log of
 * dvtest::SysApp(). That log is shared by the whole program, so the fixture clears it around its
 * tests, and tests that compare it inside a loop clear it again for each case. Table tests that
 * need a fresh starting state build their own container per case.
 */
#include "framework/OrlMultiProperty.h"

#include "framework/OrlInterpColorProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlVariant.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A null entry becomes "(null)", so an unexpected hole shows up as a readable mismatch in the
// comparison instead of a crash.
std::vector<std::string> NamesOf(const std::vector<OrlProperty*>& properties)
{
    std::vector<std::string> names;
    for (const OrlProperty* property : properties)
        names.push_back(property ? property->GetName() : "(null)");
    return names;
}

// Entries must not be null here, unlike in NamesOf.
std::vector<std::string> DisplayNamesOf(const std::vector<OrlProperty*>& properties)
{
    std::vector<std::string> names;
    for (const OrlProperty* property : properties)
        names.push_back(property->GetDisplayName());
    return names;
}

// The argument type picks the overload and with it the type stored in the variant. A bool would be
// promoted to int and land here, so a boolean variant has to be assigned directly, as
// DefaultsGoToGroupsAddedLater does.
OrlVariant Variant(int value)
{
    OrlVariant variant;
    variant = value;
    return variant;
}

// Needs a float literal such as 0.5f: a double converts equally well to int and to float, so the
// call would be ambiguous and not compile.
OrlVariant Variant(float value)
{
    OrlVariant variant;
    variant = value;
    return variant;
}

// A container that refuses the properties whose names contain a given text.
class CPickyContainer : public dvtest::CTestContainer
{
public:
    bool AddProperty(OrlProperty* property) override
    {
        // The empty check is needed because find("") matches at position 0 and would refuse every
        // property. With ":Weight" set, "Mat:1:Weight" is refused while "Mat:1:Material" passes on
        // to the base class.
        if (!m_strRefused.empty() && property->GetName().find(m_strRefused) != std::string::npos)
            return false;
        return CTestContainer::AddProperty(property);
    }

    // Empty means that nothing is refused by name. A test can set it after a first group was
    // added, so that a later group fails.
    std::string m_strRefused;
};

class MultiPropertyTest : public testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }
    void TearDown() override { dvtest::SysApp().Clear(); }

    // Mat with the columns ":%d:Geometry" and ":%d:Material", both Integer, saved.
    OrlMultiProperty* MakeMat(int groups)
    {
        OrlMultiProperty* mat = m_cContainer.CreateMultiPropertyGroup("Mat", {":%d:Geometry", ":%d:Material"},
                                                                      {ORL_INTEGER, ORL_INTEGER}, true);
        // With zero groups the container holds just the multiproperty. Each pass adds two
        // children, so MakeMat(3) leaves 1 + 3 * 2 = 7 properties.
        for (int i = 0; i < groups; ++i)
            mat->AddPropertyGroup();
        return mat;
    }

    // Lists the names in the container's own order with the multiproperty included, so one
    // comparison checks which properties exist, what they are called and where they stand.
    std::vector<std::string> ContainerNames() const
    {
        std::vector<OrlProperty*> properties;
        m_cContainer.GetProperties(properties, false);
        return NamesOf(properties);
    }

    // Googletest builds a new fixture object for each test, so this container starts empty every
    // time.
    CPickyContainer m_cContainer;
};
} // namespace

TEST_F(MultiPropertyTest, ChildrenAreNamedAfterTheMultiPropertyTheirColumnAndGroup)
{
    OrlMultiProperty* mat = MakeMat(0);
    ASSERT_NE(nullptr, mat);
    EXPECT_TRUE(mat->IsMultiProperty());
    EXPECT_EQ(ORL_INTEGER, mat->GetDataType());
    EXPECT_EQ(-1, mat->m_nMaxGroups);
    EXPECT_TRUE(mat->m_bUserResizable);

    // The return value is the child in the first column of the new group, as the check against
    // "Mat:0:Geometry" shows.
    OrlProperty* first = mat->AddPropertyGroup();
    mat->AddPropertyGroup();

    EXPECT_EQ((std::vector<std::string>{"Mat", "Mat:0:Geometry", "Mat:0:Material", "Mat:1:Geometry",
                                        "Mat:1:Material"}),
              ContainerNames());
    EXPECT_EQ(2u, mat->GetNumGroups());
    EXPECT_EQ(m_cContainer.GetProperty("Mat:0:Geometry"), first);
    // The raw index runs through the groups row by row: group * columns + column, here 1 * 2 + 1 =
    // 3.
    EXPECT_EQ(m_cContainer.GetProperty("Mat:1:Material"), mat->GetRawProperty(3));
    EXPECT_EQ(m_cContainer.GetProperty("Mat:1:Geometry"), mat->GetProperty(1, 0));
    // An index past the end gives null. Two groups of two columns allow group 0 to 1, column 0 to
    // 1 and raw index 0 to 3, so each of these three calls is one step too far.
    EXPECT_EQ(nullptr, mat->GetProperty(2, 0));
    EXPECT_EQ(nullptr, mat->GetProperty(0, 2));
    EXPECT_EQ(nullptr, mat->GetRawProperty(4));
    EXPECT_EQ((std::vector<std::string>{"Mat:1:Geometry", "Mat:1:Material"}),
              NamesOf(mat->GetPropertiesInGroup(1)));
    EXPECT_TRUE(mat->GetPropertiesInGroup(2).empty());
    EXPECT_EQ(
        (std::vector<std::string>{"Mat:0:Geometry", "Mat:0:Material", "Mat:1:Geometry", "Mat:1:Material"}),
        NamesOf(mat->GetAllProperties()));
    for (OrlProperty* child : mat->GetAllProperties())
    {
        EXPECT_TRUE(child->IsCustom()) << child->GetName();
        EXPECT_TRUE(child->IsSaved()) << child->GetName();
        EXPECT_EQ(ORL_INTEGER, child->GetDataType()) << child->GetName();
    }
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(MultiPropertyTest, DisplayNamesFollowTheMultiPropertysDisplayName)
{
    OrlMultiProperty* mat = MakeMat(0);
    // Set before the group is added, because a child takes its display name when it is created.
    // The internal name still starts with "Mat".
    mat->SetDisplayName("Materials");
    mat->AddPropertyGroup();
    EXPECT_EQ((std::vector<std::string>{"Materials:0:Geometry", "Materials:0:Material"}),
              DisplayNamesOf(mat->GetPropertiesInGroup(0)));
    EXPECT_EQ("Mat:0:Geometry", mat->GetProperty(0, 0)->GetName());
}

TEST_F(MultiPropertyTest, NamesAreBuiltWithoutReadingAnyTextAsAFormat)
{
    // The child name is the multiproperty name followed directly by the column pattern, with the
    // first %d replaced by the group number. Everything else stays literal: "Mat" and ":%d:%d" in
    // group 1 give "Mat:1:%d", and "Mat" and "%d" give "Mat1" without a separator. Sequences such
    // as %s and %n must come through as text, since a printf call would look for arguments that do
    // not exist.
    const struct
    {
        const char* m_pName;
        const char* m_pColumn;
        const char* m_pSecondChild;
    } cases[] = {
        {"Generation:Masks", ":Masks %d", "Generation:Masks:Masks 1"},
        {"Size %s %n", ":%d:A", "Size %s %n:1:A"},
        {"Mat", ":%d:%s", "Mat:1:%s"},
        {"Mat", ":%d:%d", "Mat:1:%d"},
        {"Mat", "%d", "Mat1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pName) + " + " + c.m_pColumn);
        dvtest::CTestContainer container;
        OrlMultiProperty* multi =
            container.CreateMultiPropertyGroup(c.m_pName, {c.m_pColumn}, {ORL_REAL}, false);
        // Two groups are needed because the expected names carry the number 1, which belongs to
        // the second group.
        multi->AddPropertyGroup();
        multi->AddPropertyGroup();
        ASSERT_NE(nullptr, multi->GetProperty(1, 0));
        EXPECT_EQ(c.m_pSecondChild, multi->GetProperty(1, 0)->GetName());
        EXPECT_EQ(c.m_pSecondChild, multi->GetProperty(1, 0)->GetDisplayName());
    }
}

TEST_F(MultiPropertyTest, ColumnListsAreCheckedAtConstruction)
{
    // A column needs a %d, and a colon ahead of it is accepted just at the very start of the name:
    // ":Masks %d" and "A %d:B" pass, "A:%d" and ":A:%d" do not. In a list of two columns, one that
    // lacks the leading colon spoils the whole list. Names and types must also match in number,
    // and an empty list is invalid.
    const struct
    {
        const char* m_pLabel;
        std::vector<std::string> m_vNames;
        std::vector<OrlDataType> m_vTypes;
        bool m_bValid;
    } cases[] = {
        {"one column without a colon", {":Masks %d"}, {ORL_INTEGER}, true},
        {"a bare number", {"%d"}, {ORL_INTEGER}, true},
        {"colon after the number", {"A %d:B"}, {ORL_REAL}, true},
        {"numbered paths", {":%d:A", ":%d:B"}, {ORL_INTEGER, ORL_REAL}, true},
        {"no number", {"Masks"}, {ORL_INTEGER}, false},
        {"second column without a colon", {":%d:A", "B %d"}, {ORL_INTEGER, ORL_INTEGER}, false},
        {"colon before the number", {"A:%d"}, {ORL_INTEGER}, false},
        {"colons before the numbers", {":A:%d", ":B:%d"}, {ORL_INTEGER, ORL_INTEGER}, false},
        {"no columns", {}, {}, false},
        {"no types", {":%d:A"}, {}, false},
        {"fewer types than names", {":%d:A", ":%d:B"}, {ORL_INTEGER}, false},
        {"more types than names", {":%d:A"}, {ORL_INTEGER, ORL_INTEGER}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pLabel);
        // The error branch compares the whole log, so messages of an earlier case must be gone
        // before the multiproperty is constructed.
        dvtest::SysApp().Clear();
        dvtest::CTestContainer container;
        OrlMultiProperty* multi = container.CreateMultiPropertyGroup("Mat", c.m_vNames, c.m_vTypes, true);
        // Bad columns do not make the creation fail. The multiproperty is returned and registered
        // under its name, so a caller has to ask IsValid() rather than test for null.
        ASSERT_NE(nullptr, multi);
        EXPECT_EQ(multi, container.GetProperty("Mat"));
        EXPECT_EQ(c.m_bValid, multi->IsValid());
        if (c.m_bValid)
        {
            EXPECT_TRUE(dvtest::SysApp().Messages().empty());
            EXPECT_EQ(c.m_vNames.size(), multi->GetNumColumns());
            EXPECT_NE(nullptr, multi->AddPropertyGroup());
            // One group adds one property per column next to the multiproperty itself, so two
            // columns give 1 + 2 = 3.
            EXPECT_EQ(1 + c.m_vNames.size(), container.GetNumProperties());
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>{"<error>Multiproperty [Mat] in container [Box] is invalid\n"},
                      dvtest::SysApp().Messages());
            // An invalid list is dropped as a whole, including any columns that would have been
            // fine by themselves.
            EXPECT_EQ(0u, multi->GetNumColumns());
        }
    }
}

TEST_F(MultiPropertyTest, AnInvalidMultiPropertyOrOneWithoutContainerStaysInert)
{
    OrlMultiProperty* invalid =
        m_cContainer.CreateMultiPropertyGroup("Masks", {"Masks"}, {ORL_INTEGER}, true);
    // The column list is valid, but without a container there is nowhere to put children, so this
    // object must behave like an invalid one.
    OrlMultiProperty loose("Loose", nullptr, {":%d:A"}, {ORL_INTEGER}, false);
    OrlMultiProperty looseInvalid("LooseInvalid", nullptr, {"A"}, {ORL_INTEGER}, false);
    // Looks for one entry instead of comparing the whole log, because the invalid multiproperty in
    // the container has already logged its own error.
    EXPECT_TRUE(dvtest::SysApp().Contains(
        "<error>Multiproperty [LooseInvalid] in container [(no container)] is invalid\n"));
    EXPECT_TRUE(loose.IsValid());
    // Clears the dirty state left by creating the first multiproperty, so that IsDirty() at the
    // end reports on the calls in the loop.
    m_cContainer.InvokeCalculate();

    for (OrlMultiProperty* multi : {invalid, &loose, &looseInvalid})
    {
        SCOPED_TRACE(multi->GetName());
        // Resets the flag so that HasChanged() below answers for the calls of this pass alone.
        multi->SetChanged(false);
        EXPECT_EQ(nullptr, multi->AddPropertyGroup());
        multi->RemovePropertyGroup(-1);
        multi->RemovePropertyGroup(0);
        multi->SetGuiEditable(false);
        EXPECT_EQ(0u, multi->GetNumGroups());
        EXPECT_EQ(nullptr, multi->GetProperty(0, 0));
        EXPECT_EQ(nullptr, multi->GetRawProperty(0));
        EXPECT_TRUE(multi->GetPropertiesInGroup(0).empty());
        EXPECT_TRUE(multi->GetAllProperties().empty());
        EXPECT_FALSE(multi->HasChanged());
    }
    EXPECT_FALSE(m_cContainer.IsDirty());
    // The one property is "Masks"; the two loose objects were never put into the container.
    EXPECT_EQ(1u, m_cContainer.GetNumProperties());
}

TEST_F(MultiPropertyTest, EveryGroupChangeMarksTheMultiPropertyAndTheContainer)
{
    // Index -1 stands for the last group. Calls that remove nothing, because there are no groups
    // or the index is 2 or -2 with two groups, still mark the multiproperty and the container, so
    // the flags say that a change was requested and not that the count differs.
    const struct
    {
        const char* m_pLabel;
        int m_nGroupsBefore;
        std::function<void(OrlMultiProperty*)> m_fnChange;
        unsigned int m_nGroupsAfter;
    } cases[] = {
        {"add", 0, [](OrlMultiProperty* mat) { mat->AddPropertyGroup(); }, 1},
        {"remove the last", 2, [](OrlMultiProperty* mat) { mat->RemovePropertyGroup(-1); }, 1},
        {"remove the first", 2, [](OrlMultiProperty* mat) { mat->RemovePropertyGroup(0); }, 1},
        {"remove the last of none", 0, [](OrlMultiProperty* mat) { mat->RemovePropertyGroup(-1); }, 0},
        {"remove past the end", 2, [](OrlMultiProperty* mat) { mat->RemovePropertyGroup(2); }, 2},
        {"remove below -1", 2, [](OrlMultiProperty* mat) { mat->RemovePropertyGroup(-2); }, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pLabel);
        dvtest::CTestContainer container;
        OrlMultiProperty* mat =
            container.CreateMultiPropertyGroup("Mat", {":%d:A", ":%d:B"}, {ORL_INTEGER, ORL_REAL}, true);
        for (int i = 0; i < c.m_nGroupsBefore; ++i)
            mat->AddPropertyGroup();
        // Calculating resets both flags. Without it, the creation and the groups added above would
        // already have set them and the checks after the change would prove nothing.
        container.InvokeCalculate();
        ASSERT_FALSE(container.IsDirty());
        ASSERT_FALSE(mat->HasChanged());

        c.m_fnChange(mat);
        EXPECT_EQ(c.m_nGroupsAfter, mat->GetNumGroups());
        // Two columns per group plus the multiproperty: one group gives 3 properties, no group
        // gives 1.
        EXPECT_EQ(1 + 2 * c.m_nGroupsAfter, container.GetNumProperties());
        EXPECT_TRUE(container.IsDirty());
        EXPECT_TRUE(mat->HasChanged());
        const int calculations = container.m_nCalculations.load();
        // Reading a value from the dirty container triggers the pending calculation, which must
        // raise the counter by exactly one.
        mat->GetAsInt();
        EXPECT_EQ(calculations + 1, container.m_nCalculations.load());
    }
}

TEST_F(MultiPropertyTest, RemovingAGroupRenumbersTheLaterGroupsButNotTheirDisplayNames)
{
    OrlMultiProperty* mat = MakeMat(3);
    // These pointers are kept across the removal to show that later groups are renamed in place
    // and not created anew.
    OrlProperty* movedGeometry = mat->GetProperty(1, 0);
    OrlProperty* lastMaterial = mat->GetProperty(2, 1);
    // A value other than the default shows that the content moves along with the object.
    movedGeometry->SetAsInt(7);

    mat->RemovePropertyGroup(0);
    EXPECT_EQ((std::vector<std::string>{"Mat", "Mat:0:Geometry", "Mat:0:Material", "Mat:1:Geometry",
                                        "Mat:1:Material"}),
              ContainerNames());
    EXPECT_EQ(movedGeometry, mat->GetProperty(0, 0));
    EXPECT_EQ(7, movedGeometry->GetAsInt());
    // Display names keep the number from their creation. After the first group is gone, the child
    // named "Mat:0:Geometry" is still displayed as "Mat:1:Geometry".
    EXPECT_EQ((std::vector<std::string>{"Mat:1:Geometry", "Mat:1:Material"}),
              DisplayNamesOf(mat->GetPropertiesInGroup(0)));
    EXPECT_EQ("Mat:2:Material", lastMaterial->GetDisplayName());

    // The next group takes the next free number.
    mat->AddPropertyGroup();
    EXPECT_EQ("Mat:2:Geometry", mat->GetProperty(2, 0)->GetName());

    // Takes away the group that was just added, so the material created in the old group 2 is
    // again in the last group, now at index 1.
    mat->RemovePropertyGroup(-1);
    EXPECT_EQ(2u, mat->GetNumGroups());
    EXPECT_EQ(nullptr, m_cContainer.GetProperty("Mat:2:Geometry"));
    EXPECT_EQ(lastMaterial, mat->GetProperty(1, 1));
}

TEST_F(MultiPropertyTest, AnInterpolatedColourColumnTakesItsOwnChildrenAlong)
{
    OrlMultiProperty* tints =
        m_cContainer.CreateMultiPropertyGroup("Tints", {":%d:Tint"}, {ORL_INTERPOLATED_COLOR}, true);
    tints->AddPropertyGroup();
    tints->AddPropertyGroup();
    // An interpolated colour brings three children of its own, so two groups make 1 + 2 * (1 + 3)
    // = 9 properties. Removing a group must delete all four and rename the nested ones of the
    // remaining group as well.
    EXPECT_EQ(9u, m_cContainer.GetNumProperties());

    tints->RemovePropertyGroup(0);
    EXPECT_EQ((std::vector<std::string>{"Tints", "Tints:0:Tint", "Tints:0:Tint:High Color",
                                        "Tints:0:Tint:Low Color", "Tints:0:Tint:Interpolation"}),
              ContainerNames());
    EXPECT_NE(nullptr, dynamic_cast<OrlInterpColorProperty*>(tints->GetProperty(0, 0)));
}

TEST_F(MultiPropertyTest, DefaultsGoToGroupsAddedLater)
{
    OrlMultiProperty* mat = m_cContainer.CreateMultiPropertyGroup(
        "Mat", {":%d:Count", ":%d:Weight", ":%d:Shown"}, {ORL_INTEGER, ORL_REAL, ORL_BOOLEAN}, true);
    mat->AddPropertyGroup();
    OrlVariant shown;
    shown = true;
    // Takes one value per column, in column order. The group that exists already is not touched,
    // which is why its count still reads 0 below.
    mat->SetChildDefaultValues({Variant(4), Variant(0.5f), shown});
    mat->AddPropertyGroup();

    EXPECT_EQ(0, mat->GetProperty(0, 0)->GetAsInt());
    EXPECT_EQ(4, mat->GetProperty(1, 0)->GetAsInt());
    // 0.5 is exact in both float and double, so comparing for equality is sound here.
    EXPECT_EQ(0.5, mat->GetProperty(1, 1)->GetAsDouble());
    EXPECT_TRUE(static_cast<bool>(*mat->GetProperty(1, 2)));

    // A wrong count keeps the stored values.
    mat->SetChildDefaultValues({Variant(9), Variant(9.0f)});
    EXPECT_EQ(
        std::vector<std::string>{"<error>OrlMultiProperty (Box.Mat): size of default values (2) does not "
                                 "match size of children (3).\n"},
        dvtest::SysApp().Messages());
    mat->AddPropertyGroup();
    EXPECT_EQ(4, mat->GetProperty(2, 0)->GetAsInt());
    EXPECT_EQ(0.5, mat->GetProperty(2, 1)->GetAsDouble());
}

TEST_F(MultiPropertyTest, EnumerationsGoToNewGroupsAndToExistingOnesUnlessKept)
{
    const std::vector<std::string> oldNames{"Bark", "Leaf"};
    const std::vector<std::string> newNames{"Stone", "Moss", "Snow"};
    const std::vector<int> newValues{10, 20, 30};
    // The keep list is indexed by column, and the call concerns column 1. {false, true} keeps the
    // old names in existing groups, {true, false} speaks for column 0 and so does not, and a list
    // too short to reach column 1 counts as not kept.
    const struct
    {
        const char* m_pLabel;
        std::vector<bool> m_vKeepExisting;
        bool m_bExistingUpdated;
    } cases[] = {
        {"nothing kept", {}, true},
        {"column kept", {false, true}, false},
        {"another column kept", {true, false}, true},
        {"list shorter than the column", {true}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pLabel);
        dvtest::CTestContainer container;
        OrlMultiProperty* mat = container.CreateMultiPropertyGroup("Mat", {":%d:Mesh", ":%d:Material"},
                                                                   {ORL_INTEGER, ORL_INTEGER}, true);
        mat->SetChildEnumerationNames(1, oldNames, {}, {});
        mat->AddPropertyGroup();
        mat->AddPropertyGroup();

        mat->SetChildEnumerationNames(1, newNames, newValues, c.m_vKeepExisting);
        mat->AddPropertyGroup();

        std::vector<std::string> names;
        std::vector<int> values;
        // Covers the two groups that existed before the second call. Their column 0 must stay
        // without an enumeration, whatever happens to column 1.
        for (unsigned int group = 0; group < 2; ++group)
        {
            ASSERT_TRUE(mat->GetProperty(group, 1)->GetEnumerationNames(names, values));
            EXPECT_EQ(c.m_bExistingUpdated ? newNames : oldNames, names) << group;
            EXPECT_FALSE(mat->GetProperty(group, 0)->IsEnumerated());
        }
        // The group added after the second call gets the new names and values in every case, even
        // when the existing groups keep theirs.
        ASSERT_TRUE(mat->GetProperty(2, 1)->GetEnumerationNames(names, values));
        EXPECT_EQ(newNames, names);
        EXPECT_EQ(newValues, values);
        // The text is looked up by value and not by position: 20 is the second entry of newValues,
        // so it gives the second name.
        EXPECT_EQ("Moss",
                  mat->GetProperty(2, 1)->MakeValueString(ORL_INTEGER, Variant(20), mat->GetProperty(2, 1)));
    }
}

TEST_F(MultiPropertyTest, EnumerationsOfAColumnThatIsNotIntegerOrDoesNotExistAreRefused)
{
    OrlMultiProperty* mat = m_cContainer.CreateMultiPropertyGroup(
        "Mat", {":%d:Material", ":%d:Weight", ":%d:Curve"}, {ORL_INTEGER, ORL_REAL, ORL_CURVE}, true);
    // Covers a real column, a curve column and index 3, which is one past the last column. All of
    // them get the same message.
    const struct
    {
        unsigned int m_nColumn;
        const char* m_pMessage;
    } cases[] = {
        {1, "<error>OrlMultiProperty (Box.Mat): index 1 is out of range or not an int type.\n"},
        {2, "<error>OrlMultiProperty (Box.Mat): index 2 is out of range or not an int type.\n"},
        {3, "<error>OrlMultiProperty (Box.Mat): index 3 is out of range or not an int type.\n"},
    };
    for (const auto& c : cases)
    {
        dvtest::SysApp().Clear();
        mat->SetChildEnumerationNames(c.m_nColumn, {"A", "B"}, {}, {true, true, true, true});
        EXPECT_EQ(std::vector<std::string>{c.m_pMessage}, dvtest::SysApp().Messages());
    }
    // Removes the error of the last refused case, which would otherwise fail the check for an
    // empty log.
    dvtest::SysApp().Clear();
    mat->SetChildEnumerationNames(0, {"A"}, {}, {});
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(MultiPropertyTest, SetGuiEditableReachesEveryChildButNotTheMultiPropertyItself)
{
    OrlMultiProperty* mat = MakeMat(2);
    mat->SetGuiEditable(false);
    for (OrlProperty* child : mat->GetAllProperties())
        EXPECT_FALSE(child->IsGuiEditable()) << child->GetName();
    // The call is passed on to the children; the multiproperty's own flag stays as it was.
    EXPECT_TRUE(mat->IsGuiEditable());

    mat->SetGuiEditable(true);
    for (OrlProperty* child : mat->GetAllProperties())
        EXPECT_TRUE(child->IsGuiEditable()) << child->GetName();
}

TEST_F(MultiPropertyTest, CustomColumnsAreMadeByTheApplication)
{
    struct SCall
    {
        OrlDataType m_eType;
        OrlPropertyContainer* m_pOwner;
        std::string m_strName;
        bool m_bSaved;
    };
    // The factory below holds a reference to this list, so it may run just while this test's
    // locals are alive.
    std::vector<SCall> calls;
    dvtest::SysApp().SetCustomPropertyFactory(
        [&calls](OrlDataType type, OrlPropertyContainer* owner, const std::string& name, bool saved)
        {
            calls.push_back({type, owner, name, saved});
            auto* property = new OrlProperty(name, owner, type, saved);
            // The factory itself registers the property with the owner before returning it.
            owner->AddProperty(property);
            return property;
        });

    OrlMultiProperty* mat = m_cContainer.CreateMultiPropertyGroup(
        "Mat", {":%d:Material", ":%d:Profile", ":%d:Patch"}, {ORL_INTEGER, ORL_CURVE, ORL_UV_PATCH}, false);
    mat->SetDisplayName("Materials");
    // The count has to match the three columns, although the 5 and the 6 belong to columns made by
    // the factory, where no default is applied.
    mat->SetChildDefaultValues({Variant(3), Variant(5), Variant(6)});
    EXPECT_NE(nullptr, mat->AddPropertyGroup());

    // One call for the curve column and one for the UV patch. The integer column is created
    // without asking the application.
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(ORL_CURVE, calls[0].m_eType);
    EXPECT_EQ(&m_cContainer, calls[0].m_pOwner);
    EXPECT_EQ("Mat:0:Profile", calls[0].m_strName);
    EXPECT_FALSE(calls[0].m_bSaved);
    EXPECT_EQ(ORL_UV_PATCH, calls[1].m_eType);
    EXPECT_EQ("Mat:0:Patch", calls[1].m_strName);

    OrlProperty* profile = mat->GetProperty(0, 1);
    EXPECT_EQ("Materials:0:Profile", profile->GetDisplayName());
    EXPECT_EQ(ORL_CURVE, profile->GetDataType());
    // The application sets up its own properties: no default and no custom flag from here.
    EXPECT_EQ(0, profile->GetAsInt());
    EXPECT_FALSE(profile->IsCustom());
    EXPECT_EQ(3, mat->GetProperty(0, 0)->GetAsInt());

    mat->RemovePropertyGroup(0);
    // Children made by the factory are removed together with their group, just like the built-in
    // ones.
    EXPECT_EQ(std::vector<std::string>{"Mat"}, ContainerNames());
}

TEST_F(MultiPropertyTest, AGroupThatCannotBeCompletedLeavesNothingBehind)
{
    const struct
    {
        const char* m_pLabel;
        const char* m_pRefused;
        bool m_bApplicationFails;
    } cases[] = {
        {"container refuses a column", ":Weight", false},
        {"application cannot make a custom column", "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pLabel);
        // Captured by reference, so the same factory can succeed for the first group and fail for
        // the second.
        bool applicationFails = false;
        dvtest::SysApp().SetCustomPropertyFactory(
            [&applicationFails](OrlDataType type, OrlPropertyContainer* owner, const std::string& name,
                                bool saved)
            {
                if (applicationFails)
                    return static_cast<OrlProperty*>(nullptr);
                auto* property = new OrlProperty(name, owner, type, saved);
                owner->AddProperty(property);
                return property;
            });
        CPickyContainer container;
        OrlMultiProperty* mat = container.CreateMultiPropertyGroup(
            "Mat", {":%d:Material", ":%d:Profile", ":%d:Weight"}, {ORL_INTEGER, ORL_CURVE, ORL_REAL}, true);
        // The first group is made while nothing fails yet. It must survive the failed second
        // attempt unchanged.
        mat->AddPropertyGroup();
        container.InvokeCalculate();
        // Both ways to fail strike after the material of group 1 was made, and a refused weight
        // comes after the profile too. Those children have to be taken out again.
        container.m_strRefused = c.m_pRefused;
        applicationFails = c.m_bApplicationFails;

        EXPECT_EQ(nullptr, mat->AddPropertyGroup());
        EXPECT_EQ(1u, mat->GetNumGroups());
        std::vector<OrlProperty*> properties;
        container.GetProperties(properties, false);
        EXPECT_EQ((std::vector<std::string>{"Mat", "Mat:0:Material", "Mat:0:Profile", "Mat:0:Weight"}),
                  NamesOf(properties));
        // An attempt that was rolled back still marks the container and the multiproperty as
        // changed.
        EXPECT_TRUE(container.IsDirty());
        EXPECT_TRUE(mat->HasChanged());
    }
}

TEST_F(MultiPropertyTest, ChildrenDeletedByOtherCodeLeaveHolesNotDanglingPointers)
{
    OrlMultiProperty* mat = MakeMat(2);
    OrlProperty* survivor = mat->GetProperty(0, 0);
    // Deletes the child through the container, without telling the multiproperty. Its slot must
    // turn to null, while the group count and the indices of the other children stay the same.
    m_cContainer.DeleteProperty(mat->GetProperty(0, 1));

    EXPECT_EQ(2u, mat->GetNumGroups());
    EXPECT_EQ(survivor, mat->GetProperty(0, 0));
    EXPECT_EQ(nullptr, mat->GetProperty(0, 1));
    EXPECT_EQ(nullptr, mat->GetRawProperty(1));
    // A group with a hole gives an empty list even though its geometry still exists.
    // GetAllProperties() does include that survivor and leaves out the hole.
    EXPECT_TRUE(mat->GetPropertiesInGroup(0).empty());
    EXPECT_EQ(2u, mat->GetPropertiesInGroup(1).size());
    EXPECT_EQ((std::vector<std::string>{"Mat:0:Geometry", "Mat:1:Geometry", "Mat:1:Material"}),
              NamesOf(mat->GetAllProperties()));

    // Every operation skips the hole.
    mat->SetGuiEditable(false);
    mat->SetChildEnumerationNames(1, {"A"}, {}, {});
    EXPECT_TRUE(mat->GetProperty(1, 1)->IsEnumerated());
    mat->RemovePropertyGroup(0);
    EXPECT_EQ((std::vector<std::string>{"Mat", "Mat:0:Geometry", "Mat:0:Material"}), ContainerNames());

    // Renumbering skips a hole too.
    mat->AddPropertyGroup();
    // Puts the hole into the later group. When group 0 is removed, the hole moves down to position
    // (0, 0) and just the material is renamed, from "Mat:1:Material" to "Mat:0:Material".
    m_cContainer.DeleteProperty(mat->GetProperty(1, 0));
    mat->RemovePropertyGroup(0);
    EXPECT_EQ((std::vector<std::string>{"Mat", "Mat:0:Material"}), ContainerNames());
    EXPECT_EQ(nullptr, mat->GetProperty(0, 0));
}

TEST_F(MultiPropertyTest, ChildrenOutliveTheMultiPropertyAsOrdinaryProperties)
{
    OrlMultiProperty* mat = MakeMat(1);
    // Deleting the multiproperty does not delete its children; they stay in the container under
    // their old names.
    m_cContainer.DeleteProperty(mat);
    EXPECT_EQ((std::vector<std::string>{"Mat:0:Geometry", "Mat:0:Material"}), ContainerNames());
}

TEST(MultiPropertyContainer, DestroysChildrenListedBeforeTheMultiProperty)
{
    // Use after free would show under the sanitizers.
    dvtest::CTestContainer container;
    OrlMultiProperty* mat = container.CreateMultiProperty("Mat", ORL_INTEGER, true);
    mat->AddPropertyGroup();
    // Moves the multiproperty behind its child, which then stands at index 0. What is tested is
    // the destruction of the container at the end of the scope, in this unusual order.
    container.SetPropertyIndex(mat, 1);
    EXPECT_EQ("Mat:Mat 0", container.GetProperty(0u)->GetName());
}

TEST_F(MultiPropertyTest, CreateMultiPropertyMakesOneColumnFromTheLeafName)
{
    // The single column is built from the text after the last colon, followed by a space and the
    // group number: "A:B:Leaf Type" gives the child "A:B:Leaf Type:Leaf Type 0". A name ending in
    // a colon has an empty leaf, which leaves "Generation:" + ":" + " 0".
    const struct
    {
        const char* m_pName;
        const char* m_pFirstChild;
    } cases[] = {
        {"Generation:Masks", "Generation:Masks:Masks 0"},
        {"Masks", "Masks:Masks 0"},
        {"A:B:Leaf Type", "A:B:Leaf Type:Leaf Type 0"},
        {"Generation:", "Generation:: 0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        dvtest::CTestContainer container;
        OrlMultiProperty* masks = container.CreateMultiProperty(c.m_pName, ORL_REAL, true);
        ASSERT_NE(nullptr, masks);
        EXPECT_TRUE(masks->IsValid());
        EXPECT_EQ(1u, masks->GetNumColumns());
        EXPECT_TRUE(masks->IsSaved());
        ASSERT_NE(nullptr, masks->AddPropertyGroup());
        EXPECT_EQ(c.m_pFirstChild, masks->GetProperty(0, 0)->GetName());
        EXPECT_EQ(ORL_REAL, masks->GetProperty(0, 0)->GetDataType());
    }
}

TEST_F(MultiPropertyTest, ARefusedMultiPropertyIsDeletedAndNullReturned)
{
    // Makes the container refuse the multiproperty itself. This gives null, unlike a bad column
    // list, which still gives an object that reports itself as invalid.
    m_cContainer.m_bRefuseProperties = true;
    EXPECT_EQ(nullptr, m_cContainer.CreateMultiProperty("Generation:Masks", ORL_INTEGER, true));
    EXPECT_EQ(nullptr, m_cContainer.CreateMultiPropertyGroup("Mat", {":%d:A"}, {ORL_INTEGER}, true));
    EXPECT_EQ(0u, m_cContainer.GetNumProperties());
}
