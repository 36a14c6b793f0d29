/*
 * Checks the default answers of CDravolithBaseObject and its static helpers for copying, pasting
 * and collection memberships. CopyAll turns a container's properties into buffer entries, and
 * PasteAll offers each entry to the properties of a target, where the name and the type or kind
 * have to match. Order matters in this round trip, because a table entry can add groups whose
 * children are filled by later entries. The collection cases bring boolean properties into line
 * with a list of assets matched by identifier. The group buffer is static, so a case that fills it
 * has to empty it again.
 */
#include "model/base/CDravolithBaseObject.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlInterpColorProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"
#include "tests/support/model/VariantValues.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using SBufferEntry = CDravolithBaseObject::SBufferEntry;
using SCollectionGroup = CDravolithBaseObject::SCollectionGroup;
using SFilterGroup = CDravolithBaseObject::SFilterGroup;

// An object that derives from the base alone and answers every question with the defaults.
class CPlainObject : public CDravolithBaseObject
{
};

// Two model objects of different kinds: a property container first, the model-object base second.
class CGeneratorLike : public dvtest::CTestContainer, public CDravolithBaseObject
{
public:
    CGeneratorLike() : dvtest::CTestContainer("Generator") {}

    // One override answers for both bases.
    bool IsPropertyVisible(OrlProperty* pProperty) const override
    {
        // The text may stand anywhere in the name, so "Generation:Hidden" is hidden.
        return pProperty->GetName().find("Hidden") == std::string::npos;
    }
    // Compares the whole name: "Seed" is random, "Generation:Seed" is not.
    bool IsPropertyRandom(OrlProperty* pProperty) const override { return pProperty->GetName() == "Seed"; }
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups, const std::vector<OrlProperty*>*) override
    {
        // Appends to the caller's list without clearing it, in the order in which the tabs are to
        // be shown.
        vGroups.push_back({"Gen", "Generation:", "", "Placement"});
        vGroups.push_back({"Geometry", "Forces:|Cap:|Displacement:", "", ""});
    }

    // Filled by UpdateCollections, which gets this list together with the object.
    std::vector<SCollectionGroup> m_vCollections;
};

// The usual paste target. It shares just its two bases with CGeneratorLike, so a paste between
// them cannot depend on the class.
class CForceLike : public dvtest::CTestContainer, public CDravolithBaseObject
{
public:
    CForceLike() : dvtest::CTestContainer("Force") {}

    // Both bases declare this method, so without one override here a call on a CForceLike would be
    // ambiguous.
    bool IsPropertyVisible(OrlProperty*) const override { return true; }

    std::vector<SCollectionGroup> m_vCollections;
};

// Returns a snapshot of pointers to the container's own properties. A property created later is
// not in it, and the pointers must not be used after the container is gone.
std::vector<OrlProperty*> PropertiesOf(const OrlPropertyContainer& cContainer)
{
    std::vector<OrlProperty*> vProperties;
    cContainer.GetProperties(vProperties, false);
    return vProperties;
}

// Fills a buffer from every property of a container, in list order, as the property bar does.
std::vector<SBufferEntry> CopyAll(const OrlPropertyContainer& cContainer)
{
    // A table stands before its children in the list, so its entry is pasted first and the groups
    // exist when the entries for the children arrive.
    std::vector<SBufferEntry> vBuffer;
    for (OrlProperty* pProperty : PropertiesOf(cContainer))
        CDravolithBaseObject::CopyPropertyToBuffer(pProperty, vBuffer);
    return vBuffer;
}

// One list serves all entries and is passed on by reference. Properties that a table entry creates
// are appended to it, which lets the entries after it find them.
void PasteAll(const std::vector<SBufferEntry>& vBuffer, OrlPropertyContainer& cTarget)
{
    std::vector<OrlProperty*> vProperties = PropertiesOf(cTarget);
    for (const SBufferEntry& cEntry : vBuffer)
        CDravolithBaseObject::PasteBufferIntoProperty(cEntry, vProperties);
}

// Names need not be unique: two calls with the same name give two properties, which one of the
// paste cases depends on.
OrlProperty* Make(OrlPropertyContainer& cContainer, const std::string& strName, OrlDataType eType)
{
    return cContainer.CreateProperty(strName, eType, true);
}

// The base's answers.

TEST(DravolithBaseObjectTest, APlainObjectAnswersWithTheDefaults)
{
    CPlainObject cObject;
    dvtest::CTestContainer cContainer;
    OrlProperty* pProperty = Make(cContainer, "Generation:Seed", ORL_INTEGER);

    EXPECT_TRUE(cObject.IsPropertyVisible(pProperty));
    EXPECT_FALSE(cObject.IsPropertyRandom(pProperty));
    EXPECT_FALSE(cObject.IsPropertySlider(pProperty));
    EXPECT_EQ(cObject.GetReporter(), nullptr);

    // The list already holds a group, to show that the default neither clears the caller's list
    // nor adds to it.
    std::vector<SFilterGroup> vGroups{{"Kept", "A:", "", ""}};
    cObject.GetFilterGroups(vGroups, nullptr);
    ASSERT_EQ(vGroups.size(), 1u);
    EXPECT_EQ(vGroups[0].m_strLabel, "Kept");
}

TEST(DravolithBaseObjectTest, OneOverrideAnswersForTheContainerAndTheModelObject)
{
    CGeneratorLike cObject;
    OrlProperty* pShown = Make(cObject, "Generation:Size", ORL_REAL);
    OrlProperty* pHidden = Make(cObject, "Generation:Hidden", ORL_REAL);

    // A call through a reference to either base is dispatched by that base, and both have to
    // arrive at the one override in CGeneratorLike.
    const OrlPropertyContainer& cAsContainer = cObject;
    const CDravolithBaseObject& cAsModelObject = cObject;
    EXPECT_TRUE(cAsContainer.IsPropertyVisible(pShown));
    EXPECT_TRUE(cAsModelObject.IsPropertyVisible(pShown));
    EXPECT_FALSE(cAsContainer.IsPropertyVisible(pHidden));
    EXPECT_FALSE(cAsModelObject.IsPropertyVisible(pHidden));
}

TEST(DravolithBaseObjectTest, FilterTabsComeInDisplayOrderAndCopyTheirFourStrings)
{
    CGeneratorLike cObject;
    CDravolithBaseObject& cAsModelObject = cObject;
    std::vector<SFilterGroup> vGroups;
    cAsModelObject.GetFilterGroups(vGroups, nullptr);

    ASSERT_EQ(vGroups.size(), 2u);
    // The list is cleared after the copy, so the checks below read strings that the copy owns.
    // Borrowed text would be gone by then.
    const SFilterGroup cCopy = vGroups[0];
    vGroups.clear();
    EXPECT_EQ(cCopy.m_strLabel, "Gen");
    EXPECT_EQ(cCopy.m_strFilter, "Generation:");
    EXPECT_EQ(cCopy.m_strIcon, "");
    EXPECT_EQ(cCopy.m_strToolTip, "Placement");
}

// Holds whatever the order of the cases, as long as a case that fills the static buffer empties it
// before it ends.
TEST(DravolithBaseObjectTest, TheBufferStartsEmptyAndUnnamed)
{
    EXPECT_TRUE(CDravolithBaseObject::m_vGroupBuffer.empty());
    EXPECT_TRUE(CDravolithBaseObject::m_strGroupBufferName.empty());
}

// Copying.

TEST(CopyPropertyToBufferTest, ANullPropertyAddsNothing)
{
    // Null is accepted, so a caller need not test the pointer first, and no blank entry is added
    // for it.
    std::vector<SBufferEntry> vBuffer;
    CDravolithBaseObject::CopyPropertyToBuffer(nullptr, vBuffer);
    EXPECT_TRUE(vBuffer.empty());
}

TEST(CopyPropertyToBufferTest, AnEnumeratedPropertyKeepsValueTypeAndNamesButNotItsValues)
{
    dvtest::CTestContainer cContainer;
    OrlProperty* pMode = Make(cContainer, "Generation:Mode", ORL_INTEGER);
    // The values 10, 20 and 30 differ from the positions 0, 1 and 2. Reading 20 back therefore
    // shows that the entry holds the value of "Phyllotaxy" and not its position, 1.
    pMode->SetEnumerationNames({"Classic", "Phyllotaxy", "Interval"}, {10, 20, 30});
    pMode->SetAsInt(20);

    std::vector<SBufferEntry> vBuffer;
    CDravolithBaseObject::CopyPropertyToBuffer(pMode, vBuffer);

    ASSERT_EQ(vBuffer.size(), 1u);
    const SBufferEntry& cEntry = vBuffer[0];
    EXPECT_EQ(cEntry.m_strName, "Generation:Mode");
    EXPECT_EQ(cEntry.m_cValue.GetInt(), 20);
    EXPECT_EQ(cEntry.m_eDataType, ORL_INTEGER);
    EXPECT_TRUE(cEntry.m_bEnumerated);
    EXPECT_EQ(cEntry.m_vEnumerationNames, (std::vector<std::string>{"Classic", "Phyllotaxy", "Interval"}));
    // The entry has room for the values, but copying leaves the list empty. Whoever reads an entry
    // cannot work out the number for a name from it.
    EXPECT_TRUE(cEntry.m_vEnumerationValues.empty());
    EXPECT_FALSE(cEntry.m_bSpline);
    EXPECT_FALSE(cEntry.m_bMulti);
}

TEST(CopyPropertyToBufferTest, APendingCalculationRunsBeforeTheValueIsCopied)
{
    dvtest::CTestContainer cContainer;
    OrlProperty* pSize = Make(cContainer, "Size", ORL_REAL);
    OrlProperty* pDerived = Make(cContainer, "Derived", ORL_REAL);
    // Stands in for an object that derives one property from another. It runs when the container
    // calculates, not when Size is set.
    cContainer.m_fnCalculate = [&] { pDerived->SetAsDouble(2.0 * pSize->GetAsDouble()); };
    // Derived is out of date from here on. The copy has to run the calculation before it reads the
    // value, 2 * 3 = 6, or the entry would hold the old one.
    pSize->SetAsDouble(3.0);

    std::vector<SBufferEntry> vBuffer;
    CDravolithBaseObject::CopyPropertyToBuffer(pDerived, vBuffer);
    ASSERT_EQ(vBuffer.size(), 1u);
    EXPECT_FLOAT_EQ(vBuffer[0].m_cValue.GetFloat(), 6.0f);
}

// Pasting between objects of different kinds.

class PasteTest : public testing::Test
{
protected:
    // The application object is shared by the cases, so records from an earlier case have to go
    // first.
    void SetUp() override { dvtest::SysApp().Clear(); }

    CGeneratorLike m_cSource;
    CForceLike m_cTarget;
};

TEST_F(PasteTest, ValuesMoveByExactNameAndTypeFromOneKindToAnother)
{
    Make(m_cSource, "Shared:Size", ORL_REAL)->SetAsDouble(2.5);
    Make(m_cSource, "Shared:Count", ORL_INTEGER)->SetAsInt(7);
    Make(m_cSource, "Shared:On", ORL_BOOLEAN)->SetAsBool(true);
    Make(m_cSource, "Shared:Tint", ORL_COLOR)->SetAsColor(0xFF102030u);
    // Has no partner in the target. The paste has to pass over it without creating a property.
    Make(m_cSource, "Only:Source", ORL_REAL)->SetAsDouble(9.0);

    OrlProperty* pSize = Make(m_cTarget, "Shared:Size", ORL_REAL);
    OrlProperty* pCount = Make(m_cTarget, "Shared:Count", ORL_INTEGER);
    OrlProperty* pOn = Make(m_cTarget, "Shared:On", ORL_BOOLEAN);
    OrlProperty* pTint = Make(m_cTarget, "Shared:Tint", ORL_COLOR);
    // This name and the next miss the entry's name by letter case and by one trailing space. Both
    // properties have to keep 0.0, which rules out a loose comparison of names.
    OrlProperty* pCase = Make(m_cTarget, "shared:size", ORL_REAL);
    OrlProperty* pLonger = Make(m_cTarget, "Shared:Size ", ORL_REAL);

    PasteAll(CopyAll(m_cSource), m_cTarget);

    EXPECT_DOUBLE_EQ(pSize->GetAsDouble(), 2.5);
    EXPECT_EQ(pCount->GetAsInt(), 7);
    EXPECT_TRUE(static_cast<bool>(*pOn));
    EXPECT_EQ(pTint->GetAsColor(), 0xFF102030u);
    EXPECT_DOUBLE_EQ(pCase->GetAsDouble(), 0.0);
    EXPECT_DOUBLE_EQ(pLonger->GetAsDouble(), 0.0);
    EXPECT_EQ(m_cTarget.GetProperty("Only:Source"), nullptr);
}

TEST_F(PasteTest, AnInterpolatedColourMovesWithItsChildren)
{
    // CreateProperty returns the base type and the cast is unchecked, so it depends on the type
    // constant asking for exactly this class.
    auto* pFrom = static_cast<OrlInterpColorProperty*>(Make(m_cSource, "Tint", ORL_INTERPOLATED_COLOR));
    pFrom->SetHighColor(0xFF0000FFu);
    pFrom->SetLowColor(0xFF00FF00u);
    // The two colours and the value all differ, so a part that was lost or put in another's place
    // would show.
    pFrom->SetValue(0.25f);
    auto* pTo = static_cast<OrlInterpColorProperty*>(Make(m_cTarget, "Tint", ORL_INTERPOLATED_COLOR));

    PasteAll(CopyAll(m_cSource), m_cTarget);

    EXPECT_EQ(pTo->GetHighColor(), 0xFF0000FFu);
    EXPECT_EQ(pTo->GetLowColor(), 0xFF00FF00u);
    EXPECT_DOUBLE_EQ(pTo->GetValue(), 0.25);
}

// An entry does not stop at its first match: the target holds two properties called "Size", and
// 4.0 has to reach both.
TEST_F(PasteTest, EveryPropertyOfTheEntrysNameIsChanged)
{
    Make(m_cSource, "Size", ORL_REAL)->SetAsDouble(4.0);
    OrlProperty* pFirst = Make(m_cTarget, "Size", ORL_REAL);
    OrlProperty* pSecond = Make(m_cTarget, "Size", ORL_REAL);

    PasteAll(CopyAll(m_cSource), m_cTarget);

    EXPECT_DOUBLE_EQ(pFirst->GetAsDouble(), 4.0);
    EXPECT_DOUBLE_EQ(pSecond->GetAsDouble(), 4.0);
}

TEST_F(PasteTest, TheBufferOutlivesTheObjectItWasCopiedFromAndPastesAgain)
{
    auto pSource = std::make_unique<CGeneratorLike>();
    Make(*pSource, "Size", ORL_REAL)->SetAsDouble(1.5);
    Make(*pSource, "Path", ORL_FILENAME)->SetAsString("meshes/bark.obj");
    // Uses the static buffer and not a local one, since this is the state that stays behind when
    // the copied object is gone.
    CDravolithBaseObject::m_vGroupBuffer = CopyAll(*pSource);
    CDravolithBaseObject::m_strGroupBufferName = "All";
    // Destroying the source before the paste shows that the entries hold values and names of their
    // own and no pointers into it.
    pSource.reset();

    CForceLike cOther;
    for (OrlPropertyContainer* pTarget :
         {static_cast<OrlPropertyContainer*>(&m_cTarget), static_cast<OrlPropertyContainer*>(&cOther)})
    {
        OrlProperty* pSize = Make(*pTarget, "Size", ORL_REAL);
        OrlProperty* pPath = Make(*pTarget, "Path", ORL_FILENAME);
        PasteAll(CDravolithBaseObject::m_vGroupBuffer, *pTarget);
        EXPECT_DOUBLE_EQ(pSize->GetAsDouble(), 1.5);
        EXPECT_EQ(pPath->GetAsString(), "meshes/bark.obj");
    }
    // Two targets have been pasted into by now. Pasting reads the buffer without using it up, so
    // both entries are still there.
    EXPECT_EQ(CDravolithBaseObject::m_vGroupBuffer.size(), 2u);
    EXPECT_EQ(CDravolithBaseObject::m_strGroupBufferName, "All");

    // Static state outlives the case. TheBufferStartsEmptyAndUnnamed would fail if it ran after
    // this one with the entries left in.
    CDravolithBaseObject::m_vGroupBuffer.clear();
    CDravolithBaseObject::m_strGroupBufferName.clear();
}

TEST_F(PasteTest, PastingAnEqualValueMarksNothing)
{
    Make(m_cSource, "Size", ORL_REAL)->SetAsDouble(2.0);
    Make(m_cSource, "Name", ORL_STRING)->SetAsString("Oak");
    OrlProperty* pSize = Make(m_cTarget, "Size", ORL_REAL);
    OrlProperty* pName = Make(m_cTarget, "Name", ORL_STRING);
    pSize->SetAsDouble(2.0);
    pName->SetAsString("Oak");
    // Runs the pending calculation, so that the target starts unmarked. Otherwise the marks from
    // the assignments above would be taken for the paste's.
    m_cTarget.InvokeCalculate();

    PasteAll(CopyAll(m_cSource), m_cTarget);

    EXPECT_FALSE(m_cTarget.IsDirty());
    EXPECT_FALSE(pSize->HasChanged());
    EXPECT_FALSE(pName->HasChanged());
}

// An entry changes only a property of its own data type; the bytes of one type read as another would
// be a wrong value.
struct STypeMismatchCase : dvtest::NamedCase
{
    OrlDataType m_eSource;
    OrlDataType m_eTarget;
};

class PasteTypeMismatchTest : public testing::TestWithParam<STypeMismatchCase>
{
};

TEST_P(PasteTypeMismatchTest, LeavesTheTargetAsItWas)
{
    const STypeMismatchCase& c = GetParam();
    CGeneratorLike cSource;
    CForceLike cTarget;
    OrlProperty* pFrom = Make(cSource, "Value", c.m_eSource);
    // Both setters run for each source type, because one test body serves numbers and text alike.
    pFrom->SetAsVariant(dvtest::FloatValue(1.75f));
    pFrom->SetAsString("text");
    OrlProperty* pTo = Make(cTarget, "Value", c.m_eTarget);
    // Taken by value before the paste. The target is compared as a variant and as text, so a
    // change visible in just one of the two forms is found as well.
    const OrlVariant cBefore = *pTo;
    const std::string strBefore = pTo->GetAsString();
    // Clears the marks left by the setup, so that IsDirty below speaks for the paste alone.
    cTarget.InvokeCalculate();

    PasteAll(CopyAll(cSource), cTarget);

    EXPECT_EQ(static_cast<OrlVariant>(*pTo), cBefore);
    EXPECT_EQ(pTo->GetAsString(), strBefore);
    EXPECT_FALSE(cTarget.IsDirty());
}

// Real and integer are tried in both directions. String and filename both hold text but are
// different types, so even this pair must not mix.
const STypeMismatchCase c_aTypeMismatches[] = {
    {{"RealOntoInteger"}, ORL_REAL, ORL_INTEGER},       {{"IntegerOntoReal"}, ORL_INTEGER, ORL_REAL},
    {{"RealOntoBoolean"}, ORL_REAL, ORL_BOOLEAN},       {{"RealOntoColor"}, ORL_REAL, ORL_COLOR},
    {{"StringOntoFilename"}, ORL_STRING, ORL_FILENAME}, {{"RealOntoString"}, ORL_REAL, ORL_STRING},
};

INSTANTIATE_TEST_SUITE_P(Types, PasteTypeMismatchTest, testing::ValuesIn(c_aTypeMismatches),
                         dvtest::CaseName());

// Multi-properties.

class PasteMultiTest : public PasteTest
{
protected:
    // Makes a table "Mat" whose groups hold an integer and a real. The group's index replaces %d
    // in the child names, so group 1 has "Mat:1:Geometry" and "Mat:1:Weight". A table with 3
    // groups takes 1 + 3 * 2 = 7 places in the property list.
    static OrlMultiProperty* MakeTable(OrlPropertyContainer& cContainer, unsigned int uiGroups)
    {
        OrlMultiProperty* pTable = cContainer.CreateMultiPropertyGroup("Mat", {":%d:Geometry", ":%d:Weight"},
                                                                       {ORL_INTEGER, ORL_REAL}, true);
        for (unsigned int i = 0; i < uiGroups; ++i)
            pTable->AddPropertyGroup();
        return pTable;
    }
};

TEST_F(PasteMultiTest, NewGroupsAreAddedAndTheFollowingEntriesReachTheirChildren)
{
    OrlMultiProperty* pFrom = MakeTable(m_cSource, 3);
    for (unsigned int i = 0; i < 3; ++i)
    {
        // The cells all differ, 10, 11, 12 and 0.5, 1.0, 1.5, so a value that lands in the wrong
        // group is noticed.
        pFrom->GetProperty(i, 0)->SetAsInt(static_cast<int>(10 + i));
        pFrom->GetProperty(i, 1)->SetAsDouble(0.5 * (i + 1));
    }
    OrlMultiProperty* pTo = MakeTable(m_cTarget, 1);

    // Does the work of PasteAll by hand, because the case needs to see how the list itself grows.
    std::vector<OrlProperty*> vProperties = PropertiesOf(m_cTarget);
    // The table and the two children of its one group.
    ASSERT_EQ(vProperties.size(), 3u);
    // The entry for "Mat" comes first and takes the table from 1 group to 3. Its four new children
    // join vProperties, where the entries that follow find them by name; without that, groups 1
    // and 2 would keep their initial values.
    for (const SBufferEntry& cEntry : CopyAll(m_cSource))
        CDravolithBaseObject::PasteBufferIntoProperty(cEntry, vProperties);

    ASSERT_EQ(pTo->GetNumGroups(), 3u);
    std::vector<std::string> vNames;
    for (OrlProperty* pProperty : vProperties)
        vNames.push_back(pProperty->GetName());
    EXPECT_EQ(vNames, (std::vector<std::string>{"Mat", "Mat:0:Geometry", "Mat:0:Weight", "Mat:1:Geometry",
                                                "Mat:1:Weight", "Mat:2:Geometry", "Mat:2:Weight"}));
    for (unsigned int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pTo->GetProperty(i, 0)->GetAsInt(), static_cast<int>(10 + i));
        EXPECT_DOUBLE_EQ(pTo->GetProperty(i, 1)->GetAsDouble(), 0.5 * (i + 1));
    }
}

// A paste can make a table larger but not smaller: 2 groups pasted onto 3 leave 3.
TEST_F(PasteMultiTest, ATableWithAsManyGroupsOrMoreKeepsThem)
{
    MakeTable(m_cSource, 2);
    OrlMultiProperty* pTo = MakeTable(m_cTarget, 3);

    PasteAll(CopyAll(m_cSource), m_cTarget);

    EXPECT_EQ(pTo->GetNumGroups(), 3u);
}

// The name "Mat" matches in both directions, but one side is a table and the other a plain
// integer, so the entry is turned down.
TEST_F(PasteMultiTest, ATableEntryChangesNoPlainPropertyAndAPlainEntryNoTable)
{
    MakeTable(m_cSource, 2);
    OrlProperty* pPlain = Make(m_cTarget, "Mat", ORL_INTEGER);
    pPlain->SetAsInt(5);

    PasteAll(CopyAll(m_cSource), m_cTarget);
    EXPECT_EQ(pPlain->GetAsInt(), 5);

    // The other direction needs containers of its own, since the fixture's pair already holds
    // "Mat" the other way round.
    CGeneratorLike cPlainSource;
    Make(cPlainSource, "Mat", ORL_INTEGER)->SetAsInt(4);
    CForceLike cTableTarget;
    OrlMultiProperty* pTable = MakeTable(cTableTarget, 1);
    cTableTarget.InvokeCalculate();
    PasteAll(CopyAll(cPlainSource), cTableTarget);
    EXPECT_EQ(pTable->GetNumGroups(), 1u);
    // An entry that is turned down must not even mark the target as changed.
    EXPECT_FALSE(cTableTarget.IsDirty());
}

TEST_F(PasteMultiTest, GroupsAreAddedOnlyAsFarAsTheTargetLetsTheUserAddThem)
{
    MakeTable(m_cSource, 4);

    OrlMultiProperty* pLimited = MakeTable(m_cTarget, 1);
    // The source has 4 groups and the target has 1 with room for 2, so a single group is added.
    // The entries for groups 2 and 3 then find no property of their name and have no effect.
    pLimited->m_nMaxGroups = 2;
    PasteAll(CopyAll(m_cSource), m_cTarget);
    EXPECT_EQ(pLimited->GetNumGroups(), 2u);

    CForceLike cFixedTarget;
    OrlMultiProperty* pFixed = MakeTable(cFixedTarget, 1);
    // A table the user may not resize keeps its count, although no upper limit is set for it here.
    pFixed->m_bUserResizable = false;
    PasteAll(CopyAll(m_cSource), cFixedTarget);
    EXPECT_EQ(pFixed->GetNumGroups(), 1u);
}

TEST_F(PasteMultiTest, AGroupThatCannotBeMadeEndsThePaste)
{
    MakeTable(m_cSource, 3);
    OrlMultiProperty* pTo = MakeTable(m_cTarget, 1);
    // Set after MakeTable, which itself needs the container to accept new properties.
    m_cTarget.m_bRefuseProperties = true;

    std::vector<OrlProperty*> vProperties = PropertiesOf(m_cTarget);
    for (const SBufferEntry& cEntry : CopyAll(m_cSource))
        CDravolithBaseObject::PasteBufferIntoProperty(cEntry, vProperties);

    // The count stays at 1 and the list at the table and its two children, so a failed group
    // leaves nothing behind. A loop that merely waited for the count to reach 3 would not end
    // here.
    EXPECT_EQ(pTo->GetNumGroups(), 1u);
    EXPECT_EQ(vProperties.size(), 3u);
}

// Curve properties.

// The control points of a curve as numbers, for comparing shapes.
std::vector<float> Shape(const OrlBezierSpline& cCurve)
{
    // Five numbers for each point: position x and y, tangent x and y, and length. Curves with
    // different numbers of points give lists of different length and so compare unequal.
    std::vector<float> vOut;
    for (const OrlBezierSpline::SControlPoint& cPoint : cCurve.GetControlPoints())
        vOut.insert(vOut.end(), {cPoint.m_vecPos.x, cPoint.m_vecPos.y, cPoint.m_vecTangent.x,
                                 cPoint.m_vecTangent.y, cPoint.m_fLength});
    return vOut;
}

// Setup and expected results both get their curves from here, which is why Shape can be compared
// exactly, without a tolerance.
OrlBezierSpline Preset(OrlBezierSpline::EPreset ePreset)
{
    OrlBezierSpline cCurve;
    cCurve.SelectPreset(ePreset);
    return cCurve;
}

class PasteCurveTest : public PasteTest
{
protected:
    static CSplineProperty* MakeCurve(OrlPropertyContainer& cContainer, const std::string& strName)
    {
        auto* pCurve = new CSplineProperty(strName, &cContainer);
        // A non-fatal check, because the ASSERT macros can be used only in functions that return
        // void.
        EXPECT_TRUE(cContainer.AddProperty(pCurve));
        return pCurve;
    }

    // A curve property with two parent levels (Linear growth, Bell), a Round profile and its toggle on.
    static CSplineProperty* MakeShapedCurve(OrlPropertyContainer& cContainer, const std::string& strName)
    {
        CSplineProperty* pCurve = MakeCurve(cContainer, strName);
        // Differs from the 1.0 of a fresh curve property, so a value that was not pasted would
        // show.
        pCurve->m_fValue = 3.0f;
        pCurve->m_fVariance = 0.5f;
        // Supplies level 0, whose initial shape is the linear growth that ExpectShaped looks for.
        // The next call raises the number of levels to 2, and level 1 is then overwritten with the
        // bell.
        pCurve->AllocateParentSpline();
        pCurve->AllocateParentLevels(2);
        *pCurve->GetParentSpline(1) = Preset(OrlBezierSpline::PRESET_BELL);
        pCurve->SetProfileSpline(Preset(OrlBezierSpline::PRESET_ROUND));
        pCurve->m_bEnabled = true;
        return pCurve;
    }

    static void ExpectShaped(CSplineProperty& cCurve)
    {
        EXPECT_FLOAT_EQ(cCurve.m_fValue, 3.0f);
        EXPECT_FLOAT_EQ(cCurve.m_fVariance, 0.5f);
        // Guards the indexed access below. A failure leaves this helper only; the calling test
        // carries on.
        ASSERT_EQ(cCurve.GetNumParentSplines(), 2);
        EXPECT_EQ(Shape(*cCurve.GetParentSpline(0)), Shape(Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH)));
        EXPECT_EQ(Shape(*cCurve.GetParentSpline(1)), Shape(Preset(OrlBezierSpline::PRESET_BELL)));
        ASSERT_NE(cCurve.GetProfileSpline(), nullptr);
        EXPECT_EQ(Shape(*cCurve.GetProfileSpline()), Shape(Preset(OrlBezierSpline::PRESET_ROUND)));
        EXPECT_TRUE(cCurve.m_bEnabled);
    }
};

TEST_F(PasteCurveTest, CopyingACurveWithoutAProfileGivesTheSourceAMaxProfile)
{
    CSplineProperty* pCurve = MakeCurve(m_cSource, "Generation:Length");
    ASSERT_EQ(pCurve->GetProfileSpline(), nullptr);

    std::vector<SBufferEntry> vBuffer;
    CDravolithBaseObject::CopyPropertyToBuffer(pCurve, vBuffer);

    // Copying writes to its source here: the property itself gains the profile it lacked, and the
    // entry holds one too. A caller cannot treat copying a curve as read-only.
    ASSERT_NE(pCurve->GetProfileSpline(), nullptr);
    EXPECT_TRUE(pCurve->GetProfileSpline()->IsMaxCurve());
    ASSERT_EQ(vBuffer.size(), 1u);
    EXPECT_TRUE(vBuffer[0].m_bSpline);
    EXPECT_TRUE(vBuffer[0].m_cProfileSpline.IsMaxCurve());
    EXPECT_TRUE(vBuffer[0].m_vParentSplines.empty());
}

TEST_F(PasteCurveTest, ValueVarianceCurvesAndToggleMoveWhileTheTargetsSettingsStay)
{
    CSplineProperty* pFrom = MakeShapedCurve(m_cSource, "Generation:Length");
    // These four settings belong to the object and must not travel. Each differs from what the
    // target holds, for example a cohesion of 0.7 against 0.2, so a copied one would be noticed.
    pFrom->m_bHasVariance = true;
    pFrom->m_fCohesion = 0.7f;
    pFrom->m_fOutliers = 0.3f;
    pFrom->m_nDistribution = 1;

    CSplineProperty* pTo = MakeCurve(m_cTarget, "Generation:Length");
    pTo->m_fValueMin = 0.0f;
    pTo->m_fValueMax = 10.0f;
    pTo->m_fCohesion = 0.2f;
    pTo->m_fOutliers = 0.1f;
    // The target starts with 3 levels and the source has 2, so the paste has to drop a level as
    // well as overwrite the others.
    pTo->AllocateParentLevels(3);
    m_cTarget.InvokeCalculate();

    PasteAll(CopyAll(m_cSource), m_cTarget);

    ExpectShaped(*pTo);
    EXPECT_FALSE(pTo->m_bHasVariance);
    EXPECT_FLOAT_EQ(pTo->m_fCohesion, 0.2f);
    EXPECT_FLOAT_EQ(pTo->m_fOutliers, 0.1f);
    EXPECT_EQ(pTo->m_nDistribution, 0);
    EXPECT_FLOAT_EQ(pTo->m_fValueMin, 0.0f);
    EXPECT_FLOAT_EQ(pTo->m_fValueMax, 10.0f);
    // The target was unmarked before the paste, so the mark comes from the paste.
    EXPECT_TRUE(m_cTarget.IsDirty());
}

TEST_F(PasteCurveTest, TheEntryHoldsDeepCopiesOfTheCurves)
{
    auto pSource = std::make_unique<CGeneratorLike>();
    CSplineProperty* pFrom = MakeShapedCurve(*pSource, "Length");
    const std::vector<SBufferEntry> vBuffer = CopyAll(*pSource);
    // Later edits of the source, and its end, do not reach the buffer.
    pFrom->GetParentSpline(1)->SelectPreset(OrlBezierSpline::PRESET_MIN);
    pFrom->GetProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MIN);
    pSource.reset();

    CSplineProperty* pFirst = MakeCurve(m_cTarget, "Length");
    PasteAll(vBuffer, m_cTarget);
    // Nor do edits of a target that was pasted into.
    ExpectShaped(*pFirst);
    pFirst->GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_HALF);
    pFirst->GetProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_HALF);

    // A second paste shows whether the edits above reached the buffer. If the first target shared
    // its curves with the entry, the half shape would arrive here.
    CForceLike cSecond;
    CSplineProperty* pSecond = MakeCurve(cSecond, "Length");
    PasteAll(vBuffer, cSecond);
    ExpectShaped(*pSecond);
}

TEST_F(PasteCurveTest, AnEntryWithoutParentLevelsLeavesOneNeutralLevel)
{
    MakeCurve(m_cSource, "Length");
    // Starts with two levels and a round profile, none of which may survive the paste.
    CSplineProperty* pTo = MakeShapedCurve(m_cTarget, "Length");

    PasteAll(CopyAll(m_cSource), m_cTarget);

    // An entry with no levels does not empty the target: one level remains, set to the max curve.
    // The profile is a max curve as well, because copying gave the source one.
    ASSERT_EQ(pTo->GetNumParentSplines(), 1);
    EXPECT_TRUE(pTo->GetParentSpline(0)->IsMaxCurve());
    EXPECT_TRUE(pTo->GetProfileSpline()->IsMaxCurve());
}

// "Length" is a curve in the source and a plain real in the target, and "Width" is the reverse.
// Both names match and both kinds differ, so neither entry may change anything.
TEST_F(PasteCurveTest, CurveAndPlainEntriesChangeOnlyTheirOwnKind)
{
    MakeShapedCurve(m_cSource, "Length");
    Make(m_cSource, "Width", ORL_REAL)->SetAsDouble(2.0);

    OrlProperty* pPlain = Make(m_cTarget, "Length", ORL_REAL);
    pPlain->SetAsDouble(1.0);
    CSplineProperty* pCurve = MakeCurve(m_cTarget, "Width");
    pCurve->SetProfileSpline(Preset(OrlBezierSpline::PRESET_BELL));
    m_cTarget.InvokeCalculate();

    PasteAll(CopyAll(m_cSource), m_cTarget);

    EXPECT_DOUBLE_EQ(pPlain->GetAsDouble(), 1.0);
    // The value of a fresh curve property; 2.0 would mean that the plain "Width" entry had been
    // written into it.
    EXPECT_FLOAT_EQ(pCurve->m_fValue, 1.0f);
    EXPECT_EQ(Shape(*pCurve->GetProfileSpline()), Shape(Preset(OrlBezierSpline::PRESET_BELL)));
    EXPECT_FALSE(m_cTarget.IsDirty());
}

// Collection memberships.

class CollectionsTest : public testing::Test
{
protected:
    // The list given is the complete wanted state and not an addition: a collection missing from
    // it loses its property.
    void Update(const std::vector<SAssetInfo>& vCollections)
    {
        CDravolithBaseObject::UpdateCollections(&m_cObject, m_cObject.m_vCollections, vCollections,
                                                c_szPrefix);
    }
    OrlProperty* Membership(const std::string& strCollection) const
    {
        // Returns null when no property has that name, which the cases use to show that one is
        // gone.
        return m_cObject.GetProperty(c_szPrefix + strCollection);
    }
    // Lists just the memberships that are on, so an empty result can mean no groups or groups that
    // are all off.
    std::vector<int> Ids() const
    {
        std::vector<int> vIds;
        CDravolithBaseObject::GetCollectionIds(m_cObject.m_vCollections, vIds);
        return vIds;
    }

    // The prefix and the collection's name together make the property's name: "A" gives
    // "Generation:Collections:A".
    static constexpr const char* c_szPrefix = "Generation:Collections:";
    CGeneratorLike m_cObject;
};

TEST_F(CollectionsTest, AnExistingMembershipKeepsItsValueAndANewOneStartsOff)
{
    Update({{"A", 5}});
    Membership("A")->SetAsBool(true);

    Update({{"A", 5}, {"B", 7}});

    ASSERT_EQ(m_cObject.m_vCollections.size(), 2u);
    EXPECT_EQ(m_cObject.m_vCollections[0].m_nId, 5);
    EXPECT_EQ(m_cObject.m_vCollections[0].m_pProperty, Membership("A"));
    // The saved value reads -1 once an update has ended; the membership itself is read from the
    // property.
    EXPECT_EQ(m_cObject.m_vCollections[0].m_nSavedValue, -1);
    EXPECT_EQ(m_cObject.m_vCollections[1].m_nId, 7);
    EXPECT_TRUE(static_cast<bool>(*Membership("A")));
    EXPECT_FALSE(static_cast<bool>(*Membership("B")));
    EXPECT_EQ(Membership("B")->GetDataType(), ORL_BOOLEAN);
    EXPECT_TRUE(Membership("B")->IsSaved());
    EXPECT_EQ(Ids(), std::vector<int>{5});
}

// Identifier 7 stays while the name changes from "B" to "Bark". The match is by identifier, so the
// value moves to a property with the new name and the old property goes.
TEST_F(CollectionsTest, ARenamedCollectionKeepsItsMembershipUnderTheNewName)
{
    Update({{"A", 5}, {"B", 7}});
    Membership("B")->SetAsBool(true);

    Update({{"A", 5}, {"Bark", 7}});

    EXPECT_EQ(Membership("B"), nullptr);
    ASSERT_NE(Membership("Bark"), nullptr);
    EXPECT_TRUE(static_cast<bool>(*Membership("Bark")));
    EXPECT_EQ(Ids(), std::vector<int>{7});
}

TEST_F(CollectionsTest, ARemovedCollectionLosesItsPropertyAndDoesNotComeBackOn)
{
    Update({{"A", 5}, {"B", 7}});
    Membership("A")->SetAsBool(true);
    const unsigned int uiBefore = m_cObject.GetNumProperties();

    Update({{"B", 7}});
    EXPECT_EQ(Membership("A"), nullptr);
    EXPECT_EQ(m_cObject.GetNumProperties(), uiBefore - 1);
    EXPECT_TRUE(Ids().empty());

    // The asset is added again under its old identifier: the membership was dropped with it.
    Update({{"B", 7}, {"A", 5}});
    // Identifier 5 is the same as before, so a value still remembered for it would switch "A" on
    // here. It has to start off, like a new collection.
    EXPECT_FALSE(static_cast<bool>(*Membership("A")));
}

TEST_F(CollectionsTest, TheMembershipsFollowTheAssetLibrary)
{
    CAssets cAssets;
    cAssets.AddMeshAsset("Trunk", 3);
    cAssets.AddMeshAsset("Twigs", 8);
    std::vector<SAssetInfo> vMeshes;
    cAssets.GetMeshAssets(vMeshes);
    Update(vMeshes);
    Membership("Twigs")->SetAsBool(true);

    cAssets.AddMeshAsset("Leaves", 9);
    cAssets.GetMeshAssets(vMeshes);
    Update(vMeshes);

    // The groups follow the order of the library, with the later "Leaves" at the end. "Twigs" was
    // switched on before that update and is still the only one on.
    std::vector<std::string> vNames;
    for (const SCollectionGroup& cGroup : m_cObject.m_vCollections)
        vNames.push_back(cGroup.m_pProperty->GetName());
    EXPECT_EQ(vNames,
              (std::vector<std::string>{"Generation:Collections:Trunk", "Generation:Collections:Twigs",
                                        "Generation:Collections:Leaves"}));
    EXPECT_EQ(Ids(), std::vector<int>{8});
}

TEST_F(CollectionsTest, ACollectionWhosePropertyIsRefusedGetsNoGroup)
{
    Update({{"A", 5}});
    m_cObject.m_bRefuseProperties = true;

    Update({{"A", 5}, {"B", 7}});

    // "A" is still listed and had a property, yet it goes as well: the update makes the properties
    // anew and the container now refuses them all. A group without a property would leave
    // GetCollectionIds a null pointer to read.
    EXPECT_TRUE(m_cObject.m_vCollections.empty());
    EXPECT_EQ(m_cObject.GetNumProperties(), 0u);
}

TEST_F(CollectionsTest, ForceObjectsUseTheirOwnPrefix)
{
    CForceLike cForce;
    // The prefix is the caller's choice, so objects of different kinds can keep their memberships
    // under different headings.
    CDravolithBaseObject::UpdateCollections(&cForce, cForce.m_vCollections, {{"A", 5}}, "Mesh:Collections:");
    ASSERT_EQ(cForce.m_vCollections.size(), 1u);
    EXPECT_EQ(cForce.m_vCollections[0].m_pProperty->GetName(), "Mesh:Collections:A");
}

TEST_F(CollectionsTest, IdsAreAppendedInListOrderToWhatTheListHeld)
{
    Update({{"A", 5}, {"B", 7}, {"C", 2}});
    // Switched on in the order C, A, but the identifiers come out in group order: 5 for "A", then
    // 2 for "C". "B" is off, so 7 is missing, and the 99 already in the list stays in front.
    Membership("C")->SetAsBool(true);
    Membership("A")->SetAsBool(true);

    std::vector<int> vIds{99};
    CDravolithBaseObject::GetCollectionIds(m_cObject.m_vCollections, vIds);
    EXPECT_EQ(vIds, (std::vector<int>{99, 5, 2}));
    EXPECT_TRUE(CDravolithBaseObject::ContributesToAnyCollections(m_cObject.m_vCollections));
}

TEST_F(CollectionsTest, NoMembershipOnMeansNoContribution)
{
    // An empty list and a list whose memberships are all off both give the answer no.
    EXPECT_FALSE(CDravolithBaseObject::ContributesToAnyCollections({}));
    Update({{"A", 5}, {"B", 7}});
    EXPECT_FALSE(CDravolithBaseObject::ContributesToAnyCollections(m_cObject.m_vCollections));
}

TEST_F(CollectionsTest, MembershipsAreReadAfterThePendingCalculation)
{
    Update({{"A", 5}});
    OrlProperty* pTrigger = Make(m_cObject, "Generation:Trigger", ORL_BOOLEAN);
    OrlProperty* pA = Membership("A");
    // Makes the membership follow the trigger, so its value is right only after a calculation has
    // run.
    m_cObject.m_fnCalculate = [&] { pA->SetAsBool(static_cast<bool>(*pTrigger)); };
    // Runs once while the trigger is off, which leaves "A" off and nothing pending.
    m_cObject.InvokeCalculate();
    // A calculation is pending from here and "A" itself is still off. Reading it without running
    // the calculation first would give the wrong answer, no.
    pTrigger->SetAsBool(true);

    EXPECT_TRUE(CDravolithBaseObject::ContributesToAnyCollections(m_cObject.m_vCollections));
    EXPECT_EQ(Ids(), std::vector<int>{5});
}
} // namespace
