// The per-node properties that an offset property makes for a node, shows the node's edits in, resets,
// and fills with asset choices.
#include "model/node/COffsetProperty.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/SPropertyRec.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/VariantValues.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::FloatValue;
using dvtest::IntValue;

// The test node kind, made with or without children, with its own reaction to changes switched off.
class CRecordTestNode : public dvtest::CTestNode
{
public:
    CRecordTestNode() { m_bSuppressCalculate = true; }
    // CanHaveChildren reads the flag on each call, so a test can flip it between two updates and
    // see the effect on the same property.
    bool CanHaveChildren() const override { return m_bCanHaveChildren; }

    bool m_bCanHaveChildren = false;
};

// GetEnumerationNames fills both lists at once, and this keeps the names. A property without
// choices gives an empty list, as the real-typed enumeration case expects.
std::vector<std::string> Names(OrlProperty* p)
{
    std::vector<std::string> names;
    std::vector<int> values;
    p->GetEnumerationNames(names, values);
    return names;
}

// An empty result does not prove that there are no choices. The three-way boolean has names but no
// value list, so tests that care check Names as well.
std::vector<int> Values(OrlProperty* p)
{
    std::vector<std::string> names;
    std::vector<int> values;
    p->GetEnumerationNames(names, values);
    return values;
}

// Sets just the name and type and leaves the other fields at their defaults. The builders below
// and the tests switch on the flags they need.
SPropertyRec Record(const std::string& name, OrlDataType type)
{
    SPropertyRec rec;
    rec.m_strName = name;
    rec.m_eDataType = type;
    return rec;
}

// The two flags decide the columns and their order. With geometry the cells are Geometry,
// Material; with mesh they are Material, Mesh; with neither, Material stands alone in column 0.
// The tests address cells by these positions, so a changed order breaks their indexes.
SPropertyRec MaterialGroup(bool geometry, bool mesh)
{
    SPropertyRec rec = Record("Material", ORL_INTEGER);
    rec.m_bMaterialAsset = true;
    rec.m_bMaterialGroup = true;
    rec.m_bGeometryColumn = geometry;
    rec.m_bMeshColumn = mesh;
    return rec;
}

// The type decides how an edit's offset is read for the curve property: as an integer for
// ORL_INTEGER, as a float for ORL_REAL. The three curve flags are expected to reach the spline
// through SetDefaults.
SPropertyRec ProfileRecord(OrlDataType type)
{
    SPropertyRec rec = Record("Shape:Profile", type);
    rec.m_bProfileCurve = true;
    rec.m_bDistributionCurve = true;
    rec.m_bLodCurve = true;
    return rec;
}

// The values 5 and 7 differ from the positions 0 and 1, so a mix-up of value and position cannot
// pass unnoticed.
SPropertyRec EnumerationWithValues()
{
    SPropertyRec rec = Record("Shape:Type", ORL_INTEGER);
    rec.m_vEnumerationNames = {"Flat", "Round"};
    rec.m_vEnumerationValues = {5, 7};
    return rec;
}

// The "Generated" choice of a roughness property is -1, not 0 as for materials, because its list
// is numbered differently.
SPropertyRec RoughnessRecord()
{
    SPropertyRec rec = Record("Roughness", ORL_INTEGER);
    rec.m_bRoughnessAsset = true;
    return rec;
}

// A material asset without the group flag makes a single property. The choices then go on the
// property itself instead of on a cell, and Reset treats it differently from a group.
SPropertyRec PlainMaterialRecord()
{
    SPropertyRec rec = Record("Physics:Cap override", ORL_INTEGER);
    rec.m_bMaterialAsset = true;
    return rec;
}

// Here 0 is the real choice "Flat", so it cannot also stand for "Generated".
SPropertyRec ZeroBasedEnumeration()
{
    SPropertyRec rec = EnumerationWithValues();
    rec.m_vEnumerationValues = {0, 1};
    return rec;
}

class OffsetPropertyNodeTest : public testing::Test
{
protected:
    // Clears the shared application object before each test, so that state left there by one test
    // does not reach the next.
    void SetUp() override { dvtest::SysApp().Clear(); }

    CRecordTestNode m_cNode;
    COffsetProperty m_cOffset;
    // The offset property is told the index of an edit, not the edit itself. The list must
    // therefore be passed to each call that reads the edit, and removing or reordering entries
    // would make the index point at the wrong one.
    std::vector<SEdit> m_vEdits;

    // Gives the offset property an edit with this value.
    void Edit(const OrlVariant& offset)
    {
        m_vEdits.emplace_back();
        m_vEdits.back().m_cOffset = offset;
        // The index is that of the entry just added: the first call gives 1 - 1 = 0. A second call
        // would leave the first entry in the list and move the index to 1.
        m_cOffset.SetNodeEditIndex(static_cast<int>(m_vEdits.size()) - 1);
    }
};

// CreateProperty

TEST_F(OffsetPropertyNodeTest, PlainRecordGivesAnUnsavedLinkedPropertyOfItsType)
{
    SPropertyRec rec = Record("Shape:Length", ORL_REAL);
    rec.m_strDisplayName = "Shape:Length (m)";
    OrlProperty* p = m_cOffset.CreateProperty(&m_cNode, rec);
    ASSERT_NE(p, nullptr);
    // The lookup uses the record's name, which differs here from the display name with its "(m)"
    // suffix.
    EXPECT_EQ(m_cNode.GetProperty("Shape:Length"), p);
    EXPECT_EQ(p->GetDataType(), ORL_REAL);
    EXPECT_FALSE(p->IsSaved());
    EXPECT_EQ(p->GetOffsetProperty(), &m_cOffset);
    EXPECT_EQ(p->GetOffsetPropertyType(), ORL_REAL);
    EXPECT_EQ(p->GetDisplayName(), "Shape:Length (m)");
    EXPECT_FALSE(p->IsEnumerated());
}

// A boolean has no room for a third state, so the property becomes an integer with choices. The
// record's own type survives in GetOffsetPropertyType, which tells such a property from a real
// integer.
TEST_F(OffsetPropertyNodeTest, BooleanRecordGivesAThreeWayChoiceLinkedAsBoolean)
{
    OrlProperty* p = m_cOffset.CreateProperty(&m_cNode, Record("Shape:Closed", ORL_BOOLEAN));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetDataType(), ORL_INTEGER);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"Generated", "True", "False"}));
    // Without a value list the choices go by position: "Generated" is 0, "True" 1 and "False" 2.
    // This is why a generated boolean shows 0 in the cases of ShowValueTest.
    EXPECT_TRUE(Values(p).empty());
    EXPECT_EQ(p->GetOffsetPropertyType(), ORL_BOOLEAN);
    EXPECT_FALSE(p->IsSaved());
}

TEST_F(OffsetPropertyNodeTest, ButtonRecordGivesAPlainBoolean)
{
    SPropertyRec rec = Record("Shape:Rebuild", ORL_BOOLEAN);
    // The button flag alone separates this record from the three-way one above. A button gets no
    // "Generated" choice and keeps its boolean type, but it is still linked to the offset
    // property.
    rec.m_bButton = true;
    OrlProperty* p = m_cOffset.CreateProperty(&m_cNode, rec);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetDataType(), ORL_BOOLEAN);
    EXPECT_FALSE(p->IsEnumerated());
    EXPECT_EQ(p->GetOffsetProperty(), &m_cOffset);
}

// One record variant and the choices expected from it. Expected names with no expected values mean
// that the choices go by position.
struct SEnumerationCase : dvtest::NamedCase
{
    OrlDataType m_eType;
    std::vector<int> m_vRecordValues;
    bool m_bPlain;
    std::vector<std::string> m_vExpectedNames;
    std::vector<int> m_vExpectedValues;
};

class CreateEnumerationTest : public OffsetPropertyNodeTest,
                              public testing::WithParamInterface<SEnumerationCase>
{
};

TEST_P(CreateEnumerationTest, NamesFollowTheRecord)
{
    const SEnumerationCase& c = GetParam();
    SPropertyRec rec = Record("Shape:Type", c.m_eType);
    // Both names are the same in every case. What varies is the type, the value list and the plain
    // flag.
    rec.m_vEnumerationNames = {"Flat", "Round"};
    rec.m_vEnumerationValues = c.m_vRecordValues;
    rec.m_bPlainEnumeration = c.m_bPlain;
    OrlProperty* p = m_cOffset.CreateProperty(&m_cNode, rec);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Names(p), c.m_vExpectedNames);
    EXPECT_EQ(Values(p), c.m_vExpectedValues);
    EXPECT_EQ(p->GetOffsetPropertyType(), c.m_eType);
}

// With two names and the two values {5, 7}, -1 is put in front for "Generated", giving {-1, 5, 7}.
// A plain enumeration drops the record's values as well as the extra choice, so "Flat" and "Round"
// go by position.
const SEnumerationCase c_aEnumerationCases[] = {
    {{"GeneratedInFront"}, ORL_INTEGER, {}, false, {"Generated", "Flat", "Round"}, {}},
    {{"GeneratedIsMinusOne"}, ORL_INTEGER, {5, 7}, false, {"Generated", "Flat", "Round"}, {-1, 5, 7}},
    // Values that do not match the names are not used, as by the generator.
    {{"MismatchedValuesDropped"}, ORL_INTEGER, {5}, false, {"Generated", "Flat", "Round"}, {}},
    {{"PlainEnumerationHasNoGenerated"}, ORL_INTEGER, {5, 7}, true, {"Flat", "Round"}, {}},
    {{"NamesOnARealAreIgnored"}, ORL_REAL, {}, false, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CreateEnumerationTest, testing::ValuesIn(c_aEnumerationCases),
                         dvtest::CaseName());

TEST_F(OffsetPropertyNodeTest, ProfileRecordGivesAnUnsavedCurveProperty)
{
    SPropertyRec rec = ProfileRecord(ORL_REAL);
    rec.m_bHasValue = false;
    OrlProperty* p = m_cOffset.CreateProperty(&m_cNode, rec);
    ASSERT_NE(p, nullptr);
    // Must hold before the cast below: static_cast checks nothing at run time, and using another
    // kind of property as a spline would be undefined behaviour.
    ASSERT_TRUE(p->IsSplineProperty());
    auto* spline = static_cast<CSplineProperty*>(p);
    EXPECT_FALSE(spline->m_bHasValue);
    EXPECT_FALSE(p->IsSaved());
    EXPECT_EQ(p->GetOffsetProperty(), &m_cOffset);
    EXPECT_EQ(m_cNode.GetProperty("Shape:Profile"), p);
}

TEST_F(OffsetPropertyNodeTest, MaterialGroupHasOneFixedGroupAndNoLink)
{
    SPropertyRec rec = MaterialGroup(true, false);
    // Set to a text other than the name to show that a group does not take the record's display
    // name: it still shows "Material" at the end.
    rec.m_strDisplayName = "Shown";
    OrlProperty* p = m_cOffset.CreateProperty(&m_cNode, rec);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->IsMultiProperty());
    auto* group = static_cast<OrlMultiProperty*>(p);
    // The counts are asserted first because the checks below dereference cells by row and column.
    ASSERT_EQ(group->GetNumGroups(), 1u);
    ASSERT_EQ(group->GetNumColumns(), 2u);
    EXPECT_EQ(group->GetProperty(0, 0)->GetName(), "Material:0:Geometry");
    EXPECT_EQ(group->GetProperty(0, 1)->GetName(), "Material:0:Material");
    EXPECT_EQ(group->GetProperty(0, 1)->GetDataType(), ORL_INTEGER);
    // The limit of one group and the switched-off resizing together keep the group at the single
    // row that it is created with.
    EXPECT_EQ(group->m_nMaxGroups, 1);
    EXPECT_FALSE(group->m_bUserResizable);
    EXPECT_FALSE(p->IsSaved());
    EXPECT_EQ(p->GetOffsetProperty(), nullptr);
    EXPECT_EQ(p->GetDisplayName(), "Material");

    // The Mesh column comes after Material, where Geometry came before it, so Material moves from
    // column 1 to column 0.
    const SPropertyRec withMesh = MaterialGroup(false, true);
    COffsetProperty other;
    auto* meshGroup = static_cast<OrlMultiProperty*>(other.CreateProperty(&m_cNode, withMesh));
    ASSERT_NE(meshGroup, nullptr);
    ASSERT_EQ(meshGroup->GetNumColumns(), 2u);
    EXPECT_EQ(meshGroup->GetProperty(0, 0)->GetName(), "Material:0:Material");
    EXPECT_EQ(meshGroup->GetProperty(0, 1)->GetName(), "Material:0:Mesh");
}

TEST_F(OffsetPropertyNodeTest, NoNodeCreatesNothing)
{
    EXPECT_EQ(m_cOffset.CreateProperty(nullptr, Record("Shape:Length", ORL_REAL)), nullptr);
}

// SetDefaults and Reset

TEST_F(OffsetPropertyNodeTest, MaterialGroupShowsTheEditAndTheAlternateValue)
{
    const SPropertyRec rec = MaterialGroup(true, false);
    auto* group = static_cast<OrlMultiProperty*>(m_cOffset.CreateProperty(&m_cNode, rec));
    ASSERT_NE(group, nullptr);
    Edit(IntValue(7));
    // The edit goes to the Material cell (7) and the alternate value to the Geometry cell (4). The
    // alternate value counts only because the flag before it is true.
    m_cOffset.SetDefaults(rec, group, m_vEdits, true, IntValue(4));
    EXPECT_EQ(group->GetProperty(0, 1)->GetAsInt(), 7);
    EXPECT_EQ(group->GetProperty(0, 0)->GetAsInt(), 4);

    // The offset property still holds index 0 from the edit above, but the list passed is empty,
    // so this counts as no edit and Material shows 0. With the flag false, the alternate value 4
    // is ignored and Geometry shows 0 too.
    m_cOffset.SetDefaults(rec, group, {}, false, IntValue(4));
    EXPECT_EQ(group->GetProperty(0, 1)->GetAsInt(), 0);
    EXPECT_EQ(group->GetProperty(0, 0)->GetAsInt(), 0);

    const SPropertyRec meshRec = MaterialGroup(false, true);
    COffsetProperty meshOffset;
    auto* meshGroup = static_cast<OrlMultiProperty*>(meshOffset.CreateProperty(&m_cNode, meshRec));
    ASSERT_NE(meshGroup, nullptr);
    // No edit was ever given to this offset property, so Material shows 0, while the negative
    // alternate value reaches the Mesh cell unchanged.
    meshOffset.SetDefaults(meshRec, meshGroup, {}, true, IntValue(-3));
    EXPECT_EQ(meshGroup->GetProperty(0, 0)->GetAsInt(), 0);
    EXPECT_EQ(meshGroup->GetProperty(0, 1)->GetAsInt(), -3);
}

TEST_F(OffsetPropertyNodeTest, CurvePropertyShowsTheNodeCurveAndOffset)
{
    const SPropertyRec rec = ProfileRecord(ORL_INTEGER);
    auto* spline = static_cast<CSplineProperty*>(m_cOffset.CreateProperty(&m_cNode, rec));
    ASSERT_NE(spline, nullptr);
    // Both flags are set against the expected outcome, so the checks below prove that SetDefaults
    // writes them and does not just leave them alone.
    spline->m_bHasVariance = true;
    spline->m_bParentCurve = true;

    Edit(IntValue(3));
    m_vEdits.back().m_pProfile =
        std::make_unique<OrlBezierSpline>(OrlBezierSpline::Curve(0.2f, 0.0f, 0.7f, 0.0f));
    m_cOffset.SetDefaults(rec, spline, m_vEdits, false, OrlVariant());

    EXPECT_TRUE(spline->m_bInteger);
    EXPECT_FALSE(spline->m_bHasVariance);
    EXPECT_TRUE(spline->m_bProfileCurve);
    EXPECT_FALSE(spline->m_bParentCurve);
    EXPECT_TRUE(spline->m_bDistributionCurve);
    EXPECT_TRUE(spline->m_bLodCurve);
    // The integer offset 3 is stored as a float: the spline has one value field for both types,
    // and m_bInteger tells which one is meant.
    EXPECT_EQ(spline->m_fValue, 3.0f);
    ASSERT_NE(spline->GetProfileSpline(), nullptr);
    // The spline must hold its own copy of the curve. The original belongs to the edit through a
    // unique_ptr and goes away with it.
    EXPECT_NE(spline->GetProfileSpline(), m_vEdits.back().m_pProfile.get());
    // The curve made above ends at 0.7, so the copy must give 0.7 at 1.0. The tolerance allows for
    // rounding in the float evaluation.
    EXPECT_NEAR(spline->GetProfileSpline()->Evaluate(1.0f), 0.7f, 1e-5f);

    // Without an edit: value 0 and the Min curve.
    m_cOffset.SetDefaults(rec, spline, {}, false, OrlVariant());
    EXPECT_EQ(spline->m_fValue, 0.0f);
    EXPECT_TRUE(spline->GetProfileSpline()->IsMinCurve());
}

TEST_F(OffsetPropertyNodeTest, RealCurveEditReadsTheOffsetAsAFloat)
{
    const SPropertyRec rec = ProfileRecord(ORL_REAL);
    auto* spline = static_cast<CSplineProperty*>(m_cOffset.CreateProperty(&m_cNode, rec));
    ASSERT_NE(spline, nullptr);
    // A fraction is used because reading the offset as an integer could not give 0.25.
    Edit(FloatValue(0.25f));
    m_cOffset.SetDefaults(rec, spline, m_vEdits, false, OrlVariant());
    EXPECT_FALSE(spline->m_bInteger);
    EXPECT_EQ(spline->m_fValue, 0.25f);
    // An edit without a curve shows the Min curve.
    EXPECT_TRUE(spline->GetProfileSpline()->IsMinCurve());
}

// A property of another kind than the record makes, or none, is left alone.
TEST_F(OffsetPropertyNodeTest, SetDefaultsIgnoresMissingOrMismatchedProperties)
{
    // This is neither a group nor a spline, although the first two records below describe those
    // kinds. If SetDefaults went by the record alone, it would treat the property as the wrong
    // class. The value 5 differs from the edit's 2, so a stray write would show.
    OrlProperty* plain = m_cNode.CreateProperty("Plain", ORL_INTEGER, false);
    plain->SetAsInt(5);
    Edit(IntValue(2));
    m_cOffset.SetDefaults(MaterialGroup(true, false), plain, m_vEdits, false, OrlVariant());
    m_cOffset.SetDefaults(ProfileRecord(ORL_REAL), plain, m_vEdits, false, OrlVariant());
    m_cOffset.SetDefaults(Record("A", ORL_REAL), nullptr, m_vEdits, false, OrlVariant());
    EXPECT_EQ(plain->GetAsInt(), 5);
}

TEST_F(OffsetPropertyNodeTest, ResetDropsTheEditAndKeepsTheEntry)
{
    const SPropertyRec rec = Record("Shape:Length", ORL_REAL);
    m_cOffset.SetValue(FloatValue(2.5f));
    Edit(FloatValue(-1.0f));
    // The edit is added to the generated value: 2.5 + (-1.0) = 1.5.
    EXPECT_EQ(m_cOffset.GetAsFloat(m_vEdits), 1.5f);

    // Reset accepts a null property: the edit is dropped in the offset property itself, and there
    // is simply no shown value to update.
    m_cOffset.Reset(rec, nullptr);
    EXPECT_TRUE(m_cOffset.IsGenerated());
    // The same list still contains the -1.0 edit, yet the result is the bare 2.5, because the
    // offset property no longer refers to that entry.
    EXPECT_EQ(m_cOffset.GetAsFloat(m_vEdits), 2.5f);
    EXPECT_EQ(m_vEdits.size(), 1u);
}

// What a plain per-node property shows after SetDefaults with or without an edit, or after Reset.
struct SShowCase : dvtest::NamedCase
{
    // EditShown and GeneratedShown both run SetDefaults and differ in whether an edit exists.
    // Reset starts with an edit and must end in the generated state.
    enum EOperation
    {
        EditShown,
        GeneratedShown,
        Reset,
    } m_eOperation;
    SPropertyRec m_cRec;
    // The property's value before, and the node's edit (none for GeneratedShown).
    OrlVariant m_cBefore;
    OrlVariant m_cEdit;
    // The property's value afterwards, as its 4 bytes.
    OrlVariant m_cExpected;
};

class ShowValueTest : public OffsetPropertyNodeTest, public testing::WithParamInterface<SShowCase>
{
};

TEST_P(ShowValueTest, PropertyShowsTheEditOrTheGeneratedState)
{
    const SShowCase& c = GetParam();
    OrlProperty* p = m_cOffset.CreateProperty(&m_cNode, c.m_cRec);
    ASSERT_NE(p, nullptr);
    // The starting value differs from the expected one in every case but PlainMaterialReset, so
    // doing nothing would fail. In that one case, 8 staying 8 is the point.
    p->SetAsVariant(c.m_cBefore);
    // The Reset cases get an edit too, since otherwise there would be nothing for Reset to drop
    // and IsGenerated would prove nothing.
    if (c.m_eOperation != SShowCase::GeneratedShown)
        Edit(c.m_cEdit);
    if (c.m_eOperation == SShowCase::Reset)
        m_cOffset.Reset(c.m_cRec, p);
    else
        m_cOffset.SetDefaults(c.m_cRec, p, m_vEdits, false, OrlVariant());
    EXPECT_EQ(m_cOffset.IsGenerated(), c.m_eOperation != SShowCase::EditShown);
    // Comparing as integers lets one check serve all types. For a real, 0.5 is compared by its bit
    // pattern 0x3F000000 on both sides, so no rounding to a whole number hides a difference.
    EXPECT_EQ(p->GetAsInt(), c.m_cExpected.GetInt());
}

// The generated state is shown as 0 for reals, plain integers and three-way booleans, but as -1
// for enumerations with their own values and for roughness assets.
const SShowCase c_aShowCases[] = {
    {{"RealEdit"},
     SShowCase::EditShown,
     Record("A", ORL_REAL),
     IntValue(99),
     FloatValue(0.5f),
     FloatValue(0.5f)},
    {{"RealGenerated"}, SShowCase::GeneratedShown, Record("A", ORL_REAL), IntValue(99), {}, FloatValue(0.0f)},
    {{"RealReset"},
     SShowCase::Reset,
     Record("A", ORL_REAL),
     FloatValue(4.0f),
     FloatValue(4.0f),
     FloatValue(0.0f)},
    {{"IntegerEdit"},
     SShowCase::EditShown,
     Record("A", ORL_INTEGER),
     IntValue(99),
     IntValue(-3),
     IntValue(-3)},
    {{"IntegerGenerated"},
     SShowCase::GeneratedShown,
     Record("A", ORL_INTEGER),
     IntValue(99),
     {},
     IntValue(0)},
    {{"IntegerReset"}, SShowCase::Reset, Record("A", ORL_INTEGER), IntValue(5), IntValue(5), IntValue(0)},
    {{"BooleanEdit"}, SShowCase::EditShown, Record("A", ORL_BOOLEAN), IntValue(0), IntValue(2), IntValue(2)},
    {{"BooleanGenerated"}, SShowCase::GeneratedShown, Record("A", ORL_BOOLEAN), IntValue(2), {}, IntValue(0)},
    {{"BooleanReset"}, SShowCase::Reset, Record("A", ORL_BOOLEAN), IntValue(2), IntValue(2), IntValue(0)},
    {{"EnumerationWithValuesEdit"},
     SShowCase::EditShown,
     EnumerationWithValues(),
     IntValue(99),
     IntValue(7),
     IntValue(7)},
    {{"EnumerationWithValuesGenerated"},
     SShowCase::GeneratedShown,
     EnumerationWithValues(),
     IntValue(5),
     {},
     IntValue(-1)},
    // "Generated" (-1) even when 0 is one of the values.
    {{"EnumerationWithValuesReset"},
     SShowCase::Reset,
     ZeroBasedEnumeration(),
     IntValue(1),
     IntValue(1),
     IntValue(-1)},
    {{"RoughnessReset"}, SShowCase::Reset, RoughnessRecord(), IntValue(12), IntValue(12), IntValue(-1)},
    // A material asset that is not a group keeps its value.
    {{"PlainMaterialReset"}, SShowCase::Reset, PlainMaterialRecord(), IntValue(8), IntValue(8), IntValue(8)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShowValueTest, testing::ValuesIn(c_aShowCases), dvtest::CaseName());

// Reset and SetDefaults differ for the Mesh cell: SetDefaults can write it from the alternate
// value, while Reset leaves it as it is.
TEST_F(OffsetPropertyNodeTest, ResetClearsMaterialAndGeometryCellsButKeepsTheMeshCell)
{
    struct
    {
        SPropertyRec m_cRec;
        // Indexed by column, so the kept 4 of the Mesh cell stands second and the cleared Material
        // cell first.
        int m_anExpected[2];
    } cases[] = {
        {MaterialGroup(true, false), {0, 0}}, // Geometry, Material
        {MaterialGroup(false, true), {0, 4}}, // Material, Mesh
    };
    for (const auto& c : cases)
    {
        COffsetProperty offset;
        auto* group = static_cast<OrlMultiProperty*>(offset.CreateProperty(&m_cNode, c.m_cRec));
        ASSERT_NE(group, nullptr);
        // The two cells get different values, neither of them 0, so a cleared cell, a kept cell
        // and a swap of the two can be told apart.
        group->GetProperty(0, 0)->SetAsInt(3);
        group->GetProperty(0, 1)->SetAsInt(4);
        offset.Reset(c.m_cRec, group);
        EXPECT_EQ(group->GetProperty(0, 0)->GetAsInt(), c.m_anExpected[0]);
        EXPECT_EQ(group->GetProperty(0, 1)->GetAsInt(), c.m_anExpected[1]);
    }
}

TEST_F(OffsetPropertyNodeTest, ResetGivesACurvePropertyValueZeroAndTheMinCurve)
{
    const SPropertyRec rec = ProfileRecord(ORL_REAL);
    auto* spline = static_cast<CSplineProperty*>(m_cOffset.CreateProperty(&m_cNode, rec));
    // The value and the curve are moved away from the generated state first, so that Reset has
    // something to undo. No edit is needed for that: the shown state is reset anyway.
    spline->m_fValue = 2.0f;
    spline->SetProfileSpline(OrlBezierSpline::Curve(0.2f, 0.0f, 0.7f, 0.0f));
    m_cOffset.Reset(rec, spline);
    EXPECT_EQ(spline->m_fValue, 0.0f);
    ASSERT_NE(spline->GetProfileSpline(), nullptr);
    EXPECT_TRUE(spline->GetProfileSpline()->IsMinCurve());
}

// Asset choices

std::vector<SAssetInfo> Assets(std::initializer_list<std::pair<const char*, int>> entries)
{
    std::vector<SAssetInfo> assets;
    // The entries keep their order, and the choice lists are expected to show the assets in that
    // same order after the fixed choices.
    for (const auto& entry : entries)
    {
        SAssetInfo info;
        info.m_strName = entry.first;
        info.m_nId = entry.second;
        assets.push_back(info);
    }
    return assets;
}

TEST_F(OffsetPropertyNodeTest, MaterialChoicesOfferInheritOnlyWhereChildrenCanBe)
{
    const SPropertyRec rec = MaterialGroup(true, false);
    auto* group = static_cast<OrlMultiProperty*>(m_cOffset.CreateProperty(&m_cNode, rec));
    const std::vector<SAssetInfo> assets = Assets({{"Bark", 10}, {"Leaf", 11}});
    CAssets library;

    COffsetProperty::UpdateMaterialAssetProperty(assets, group, rec, &library);
    // Fetched once and used again after the second update, which must therefore change the choices
    // of this cell in place and not replace the cell.
    OrlProperty* material = group->GetProperty(0, 1);
    EXPECT_EQ(Names(material), (std::vector<std::string>{"Generated", "Bark", "Leaf"}));
    EXPECT_EQ(Values(material), (std::vector<int>{0, 10, 11}));

    // The kind is asked again at each update, so a second call rebuilds the whole list. "Inherit"
    // takes -1, which is why "Generated" is 0 for materials.
    m_cNode.m_bCanHaveChildren = true;
    COffsetProperty::UpdateMaterialAssetProperty(assets, group, rec, &library);
    EXPECT_EQ(Names(material), (std::vector<std::string>{"Generated", "Inherit", "Bark", "Leaf"}));
    EXPECT_EQ(Values(material), (std::vector<int>{0, -1, 10, 11}));
    // The Geometry cell is not a material choice.
    EXPECT_FALSE(group->GetProperty(0, 0)->IsEnumerated());
}

// A generator's material property offers "Inherit" when its template node's kind can have children.
TEST_F(OffsetPropertyNodeTest, GeneratorMaterialChoicesFollowTheTemplateKind)
{
    const SPropertyRec rec = PlainMaterialRecord();
    const std::vector<SAssetInfo> assets = Assets({{"Bark", 10}});
    // Starts without children allowed, so the first update must leave out -1 and the second, after
    // the flag is flipped, must add it.
    CRecordTestNode templateNode;
    CGenerator generator(nullptr, &templateNode);
    OrlProperty* p = generator.CreateProperty(rec.m_strName, ORL_INTEGER, true);

    COffsetProperty::UpdateMaterialAssetProperty(assets, p, rec, nullptr);
    EXPECT_EQ(Values(p), (std::vector<int>{0, 10}));
    templateNode.m_bCanHaveChildren = true;
    COffsetProperty::UpdateMaterialAssetProperty(assets, p, rec, nullptr);
    EXPECT_EQ(Values(p), (std::vector<int>{0, -1, 10}));

    // With no template node there is no kind to ask, and the answer is the same as for a kind
    // without children: no "Inherit".
    CGenerator withoutTemplate(nullptr, nullptr);
    OrlProperty* other = withoutTemplate.CreateProperty(rec.m_strName, ORL_INTEGER, true);
    COffsetProperty::UpdateMaterialAssetProperty(assets, other, rec, nullptr);
    EXPECT_EQ(Values(other), (std::vector<int>{0, 10}));
}

TEST_F(OffsetPropertyNodeTest, MaterialChoiceSurvivesARebuildWhileItIsOffered)
{
    // Needed for the -1 below: "Inherit" is kept only while the node's kind offers it.
    m_cNode.m_bCanHaveChildren = true;
    const SPropertyRec rec = MaterialGroup(false, false);
    auto* group = static_cast<OrlMultiProperty*>(m_cOffset.CreateProperty(&m_cNode, rec));
    OrlProperty* material = group->GetProperty(0, 0);

    // The value is set before any choices exist, so the first update must take the current value
    // into account when it builds the list.
    material->SetAsInt(11);
    COffsetProperty::UpdateMaterialAssetProperty(Assets({{"Bark", 10}, {"Leaf", 11}}), group, rec, nullptr);
    EXPECT_EQ(material->GetAsInt(), 11);
    material->SetAsInt(-1);
    COffsetProperty::UpdateMaterialAssetProperty(Assets({{"Bark", 10}, {"Leaf", 11}}), group, rec, nullptr);
    EXPECT_EQ(material->GetAsInt(), -1);
    // A material that left the library returns to "Generated".
    material->SetAsInt(11);
    // The new list holds 0, -1 and 10. The current 11 is not among them, so the property falls
    // back to 0.
    COffsetProperty::UpdateMaterialAssetProperty(Assets({{"Bark", 10}}), group, rec, nullptr);
    EXPECT_EQ(material->GetAsInt(), 0);
}

TEST_F(OffsetPropertyNodeTest, PlainMaterialPropertyGetsTheChoicesItself)
{
    const SPropertyRec rec = PlainMaterialRecord();
    OrlProperty* p = m_cOffset.CreateProperty(&m_cNode, rec);
    // The record has no group flag, so the list goes on the property itself. The fixture's node
    // cannot have children by default, so -1 is not offered.
    COffsetProperty::UpdateMaterialAssetProperty(Assets({{"Bark", 10}}), p, rec, nullptr);
    EXPECT_EQ(Values(p), (std::vector<int>{0, 10}));
}

// The three options of a record and the Geometry choices expected from them, with names and values
// matched by position.
struct SMeshCase : dvtest::NamedCase
{
    bool m_bCards;
    bool m_bInherit;
    bool m_bSimpleLeaf;
    std::vector<std::string> m_vNames;
    std::vector<int> m_vValues;
};

class MeshChoicesTest : public OffsetPropertyNodeTest, public testing::WithParamInterface<SMeshCase>
{
};

TEST_P(MeshChoicesTest, GeometryChoicesFollowTheRecordOptions)
{
    const SMeshCase& c = GetParam();
    SPropertyRec rec = MaterialGroup(true, false);
    rec.m_bCardsOption = c.m_bCards;
    rec.m_bInheritOption = c.m_bInherit;
    rec.m_bSimpleLeafOption = c.m_bSimpleLeaf;
    auto* group = static_cast<OrlMultiProperty*>(m_cOffset.CreateProperty(&m_cNode, rec));
    COffsetProperty::UpdateMeshAssetProperty(Assets({{"Twig", 20}}), group, rec);
    OrlProperty* geometry = group->GetProperty(0, 0);
    EXPECT_EQ(Names(geometry), c.m_vNames);
    EXPECT_EQ(Values(geometry), c.m_vValues);
    // The mesh update touches the Geometry cell alone. The Material cell gets its choices from
    // UpdateMaterialAssetProperty.
    EXPECT_FALSE(group->GetProperty(0, 1)->IsEnumerated());
}

// The value -1 is always present, but the cards option changes its name from "None" to "Cards".
// "Inherit" is -2 here, not -1 as in the material list, so the numbers of the two lists must not
// be mixed.
const SMeshCase c_aMeshCases[] = {
    {{"NoneOnly"}, false, false, false, {"Generated", "None", "Twig"}, {0, -1, 20}},
    {{"Cards"}, true, false, false, {"Generated", "Cards", "Twig"}, {0, -1, 20}},
    {{"AllOptions"},
     false,
     true,
     true,
     {{"Generated"}, "None", "Inherit", "Simple leaf", "Twig"},
     {0, -1, -2, -3, 20}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MeshChoicesTest, testing::ValuesIn(c_aMeshCases), dvtest::CaseName());

TEST_F(OffsetPropertyNodeTest, GeometryChoiceSurvivesARebuildWhileItIsOffered)
{
    SPropertyRec rec = MaterialGroup(true, false);
    // Adds -2 to the list, so that the loop below covers an optional choice, a fixed one and an
    // asset.
    rec.m_bInheritOption = true;
    auto* group = static_cast<OrlMultiProperty*>(m_cOffset.CreateProperty(&m_cNode, rec));
    OrlProperty* geometry = group->GetProperty(0, 0);
    for (int choice : {-2, -1, 20})
    {
        geometry->SetAsInt(choice);
        COffsetProperty::UpdateMeshAssetProperty(Assets({{"Twig", 20}}), group, rec);
        EXPECT_EQ(geometry->GetAsInt(), choice);
    }
    // "Simple leaf" is not offered by this record; a vanished mesh neither.
    for (int choice : {-3, 21})
    {
        geometry->SetAsInt(choice);
        COffsetProperty::UpdateMeshAssetProperty(Assets({{"Twig", 20}}), group, rec);
        EXPECT_EQ(geometry->GetAsInt(), 0) << choice;
    }
}

TEST_F(OffsetPropertyNodeTest, MeshColumnChoices)
{
    SPropertyRec rec = MaterialGroup(false, true);
    rec.m_bSimpleLeafOption = true;
    auto* group = static_cast<OrlMultiProperty*>(m_cOffset.CreateProperty(&m_cNode, rec));
    OrlProperty* mesh = group->GetProperty(0, 1);
    mesh->SetAsInt(-3);
    // Unlike the Geometry list, this one has no "None" or "Cards" entry at -1. "Simple leaf" keeps
    // the number -3 in both lists, and the value set before the update survives because it is
    // offered.
    COffsetProperty::UpdateManyMeshAssetProperty(Assets({{"Twig", 20}, {"Cone", 21}}), group, rec);
    EXPECT_EQ(Names(mesh), (std::vector<std::string>{"Generated", "Simple leaf", "Twig", "Cone"}));
    EXPECT_EQ(Values(mesh), (std::vector<int>{0, -3, 20, 21}));
    EXPECT_EQ(mesh->GetAsInt(), -3);
    EXPECT_FALSE(group->GetProperty(0, 0)->IsEnumerated());
}

TEST_F(OffsetPropertyNodeTest, RoughnessChoicesKeepFixedEntriesAndDropVanishedAssets)
{
    OrlProperty* p = m_cOffset.CreateProperty(&m_cNode, RoughnessRecord());
    // The two fixed choices and one asset are each set before the update and must come through it
    // unchanged. The loop ends with asset 30 chosen, which the last step relies on.
    for (int choice : {-2, -3, 30})
    {
        p->SetAsInt(choice);
        COffsetProperty::UpdateRoughnessAssetProperty(Assets({{"Moss", 30}}), p);
        EXPECT_EQ(p->GetAsInt(), choice);
    }
    EXPECT_EQ(Names(p), (std::vector<std::string>{"Generated", "Noise", "Use material", "Moss"}));
    EXPECT_EQ(Values(p), (std::vector<int>{-1, -2, -3, 30}));
    // Asset 30 is gone from the new list, so the choice falls back to this list's "Generated",
    // which is -1 and not 0.
    COffsetProperty::UpdateRoughnessAssetProperty(Assets({{"Lichen", 31}}), p);
    EXPECT_EQ(p->GetAsInt(), -1);
}

TEST_F(OffsetPropertyNodeTest, AssetUpdatesWithoutATargetDoNothing)
{
    // Both column flags are set, so the record alone gives none of the group updates a reason to
    // stop. It must be the property passed in that makes them do nothing.
    const SPropertyRec group = MaterialGroup(true, true);
    COffsetProperty::UpdateMaterialAssetProperty(Assets({{"Bark", 10}}), nullptr, group, nullptr);
    COffsetProperty::UpdateMeshAssetProperty(Assets({{"Twig", 20}}), nullptr, group);
    COffsetProperty::UpdateManyMeshAssetProperty(Assets({{"Twig", 20}}), nullptr, group);
    COffsetProperty::UpdateRoughnessAssetProperty(Assets({{"Moss", 30}}), nullptr);
    // A plain property has no cells for the group updates.
    OrlProperty* plain = m_cNode.CreateProperty("Plain", ORL_INTEGER, false);
    COffsetProperty::UpdateMeshAssetProperty(Assets({{"Twig", 20}}), plain, group);
    COffsetProperty::UpdateManyMeshAssetProperty(Assets({{"Twig", 20}}), plain, group);
    EXPECT_FALSE(plain->IsEnumerated());
}

} // namespace
