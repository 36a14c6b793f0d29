/*
 * Checks how a node's value combines a generated base with an optional user edit, and how a node's
 * curve combines with the generator's curve. A property holds the base and an index into an edit
 * list that is passed to each read, so property and list must be built together; the two state
 * structs do that. Plain values and tiled curves run through parameterised tables, while copying,
 * distributions, random points and threading have tests of their own. Many curve tests make the
 * same call directly on separate reference curves and expect identical results, because both
 * routes should run the same arithmetic.
 */
#include "model/node/COffsetProperty.h"

#include "framework/CRandom.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlVector.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/model/VariantValues.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::FloatValue;
using dvtest::IntValue;
using dvtest::TrueValue;

// Returns by value, so each caller owns a separate, mutable curve. That matters because the
// property methods take the generator curve by non-const pointer.
OrlBezierSpline Preset(OrlBezierSpline::EPreset preset)
{
    OrlBezierSpline curve;
    curve.SelectPreset(preset);
    return curve;
}

// A straight curve from (0, y0) to (1, y1) that is no recognised shape.
OrlBezierSpline Straight(float y0, float y1)
{
    // Heights between the ends lie on the line: Straight(0.2f, 0.7f) reads 0.45 at 0.5, a figure
    // the tiled cases rely on.
    return OrlBezierSpline::Curve(y0, 0.0f, y1, 0.0f);
}

// An offset property with base value and, optionally, an edit at position 1 of a two-edit list (the edit
// at position 0 belongs to some other property and must never be read).
struct SNodeState
{
    // Copies what offset points to, so the pointer need only live through the call. Null leaves
    // the edit index at its default of -1, the "Generated" state.
    SNodeState(const OrlVariant& base, const OrlVariant* offset)
    {
        m_cProperty.SetValue(base);
        // The list has two entries even when there is no edit, so the unedited cases prove that
        // the index is what counts, not an empty list.
        m_vEdits.resize(2);
        // A value far from every expected result: if the wrong slot were read, base 3 would come
        // out as 12348 instead of 3 or 7.
        m_vEdits[0].m_cOffset = IntValue(12345);
        if (offset)
        {
            // The slot filled here and the index set on the next line must agree, as the property
            // keeps only the index and finds the edit through it.
            m_vEdits[1].m_cOffset = *offset;
            m_cProperty.SetNodeEditIndex(1);
        }
    }

    COffsetProperty m_cProperty;
    std::vector<SEdit> m_vEdits;
};

// Effective values

enum class EGetter
{
    // Enumeration and RawEnumeration go through the same method and differ only in its flag, which
    // selects whether the edit is a position or a value.
    Int,
    Float,
    Bool,
    Enumeration,
    RawEnumeration,
    Material,
    Roughness,
    RawInt,
    RawFloat,
};

// The inner braces of a row fill the NamedCase base, the rest follows in field order. m_cOffset is
// ignored when m_bEdited is false, so those rows leave it as {}. One float holds the expected
// result of every getter, which is exact for the small whole numbers used here.
struct SValueCase : dvtest::NamedCase
{
    EGetter m_eGetter;
    OrlVariant m_cBase;
    bool m_bEdited;
    OrlVariant m_cOffset;
    float m_fExpected;
};

// Builds a fresh property and edit list for each case and brings the chosen getter's result to
// float, so that a single test body serves all getters.
float Read(const SValueCase& c)
{
    SNodeState state(c.m_cBase, c.m_bEdited ? &c.m_cOffset : nullptr);
    const COffsetProperty& p = state.m_cProperty;
    const std::vector<SEdit>& edits = state.m_vEdits;
    switch (c.m_eGetter)
    {
        case EGetter::Int:
            return static_cast<float>(p.GetAsInt(edits));
        case EGetter::Float:
            return p.GetAsFloat(edits);
        case EGetter::Bool:
            return p.GetAsBool(edits) ? 1.0f : 0.0f;
        case EGetter::Enumeration:
            return static_cast<float>(p.GetAsEnumeration(edits, false));
        case EGetter::RawEnumeration:
            return static_cast<float>(p.GetAsEnumeration(edits, true));
        case EGetter::Material:
            return static_cast<float>(p.GetAsMaterial(edits));
        case EGetter::Roughness:
            return static_cast<float>(p.GetAsRoughness(edits));
        case EGetter::RawInt:
            return static_cast<float>(p.GetRawPropertyValueAsInt(edits));
        case EGetter::RawFloat:
            return p.GetRawPropertyValueAsFloat(edits);
    }
    // Reached only if no case matched. NaN compares unequal to everything, so an enumerator
    // without a case makes its test fail instead of passing by accident.
    return NAN;
}

// Empty because the fixture only carries the parameter type; the state is built inside Read.
class EffectiveValueTest : public testing::TestWithParam<SValueCase>
{
};

TEST_P(EffectiveValueTest, CombinesBaseAndEdit)
{
    const SValueCase& c = GetParam();
    EXPECT_FLOAT_EQ(Read(c), c.m_fExpected);
}

// Each getter has its own "no change" value, so a number that means the base for one is a real
// choice for another: 0 keeps an enumeration by position but overrides one by value, and -1 keeps
// a roughness but turns a material into 0. Positions count from 1 after "Generated", so an edit of
// 4 gives enumeration value 3.
const SValueCase c_aValueCases[] = {
    // Numbers add the offset.
    {{"RealAddsOffset"}, EGetter::Float, FloatValue(2.5f), true, FloatValue(-1.0f), 1.5f},
    {{"RealWithoutEditIsBase"}, EGetter::Float, FloatValue(2.5f), false, {}, 2.5f},
    {{"IntegerAddsOffset"}, EGetter::Int, IntValue(3), true, IntValue(4), 7.0f},
    {{"IntegerNegativeOffset"}, EGetter::Int, IntValue(3), true, IntValue(-5), -2.0f},
    {{"IntegerWithoutEditIsBase"}, EGetter::Int, IntValue(3), false, {}, 3.0f},
    // Booleans: 1 true, other non-zero false, 0 the base.
    {{"BoolTrueBaseEditGenerated"}, EGetter::Bool, TrueValue(), true, IntValue(0), 1.0f},
    {{"BoolTrueBaseEditTrue"}, EGetter::Bool, TrueValue(), true, IntValue(1), 1.0f},
    {{"BoolTrueBaseEditFalse"}, EGetter::Bool, TrueValue(), true, IntValue(2), 0.0f},
    {{"BoolFalseBaseEditTrue"}, EGetter::Bool, IntValue(0), true, IntValue(1), 1.0f},
    {{"BoolFalseBaseEditGenerated"}, EGetter::Bool, IntValue(0), true, IntValue(0), 0.0f},
    {{"BoolWithoutEditIsBase"}, EGetter::Bool, TrueValue(), false, {}, 1.0f},
    // Enumerations by position override the base; 0 is "Generated".
    {{"EnumerationGenerated"}, EGetter::Enumeration, IntValue(3), true, IntValue(0), 3.0f},
    {{"EnumerationFirstName"}, EGetter::Enumeration, IntValue(3), true, IntValue(1), 0.0f},
    {{"EnumerationFourthName"}, EGetter::Enumeration, IntValue(3), true, IntValue(4), 3.0f},
    {{"EnumerationWithoutEdit"}, EGetter::Enumeration, IntValue(3), false, {}, 3.0f},
    // Enumerations by value override the base; -1 is "Generated".
    {{"RawEnumerationGenerated"}, EGetter::RawEnumeration, IntValue(5), true, IntValue(-1), 5.0f},
    {{"RawEnumerationValue"}, EGetter::RawEnumeration, IntValue(5), true, IntValue(7), 7.0f},
    {{"RawEnumerationZeroIsAValue"}, EGetter::RawEnumeration, IntValue(5), true, IntValue(0), 0.0f},
    // Materials: -1 "Inherit" gives 0, 0 "Generated" the base, any other value overrides.
    {{"MaterialInheritIsZero"}, EGetter::Material, IntValue(9), true, IntValue(-1), 0.0f},
    {{"MaterialAssetOverrides"}, EGetter::Material, IntValue(9), true, IntValue(12), 12.0f},
    {{"MaterialGeneratedIsBase"}, EGetter::Material, IntValue(9), true, IntValue(0), 9.0f},
    {{"MaterialWithoutEditIsBase"}, EGetter::Material, IntValue(9), false, {}, 9.0f},
    // Roughness: -1 "Generated" gives the base, any other value overrides.
    {{"RoughnessGeneratedIsBase"}, EGetter::Roughness, IntValue(4), true, IntValue(-1), 4.0f},
    {{"RoughnessNoiseOverrides"}, EGetter::Roughness, IntValue(4), true, IntValue(-2), -2.0f},
    {{"RoughnessZeroOverrides"}, EGetter::Roughness, IntValue(4), true, IntValue(0), 0.0f},
    {{"RoughnessWithoutEditIsBase"}, EGetter::Roughness, IntValue(4), false, {}, 4.0f},
    // The raw edit value.
    {{"RawIntIsOffset"}, EGetter::RawInt, IntValue(4), true, IntValue(-6), -6.0f},
    {{"RawIntWithoutEditIsZero"}, EGetter::RawInt, IntValue(4), false, {}, 0.0f},
    {{"RawFloatIsOffset"}, EGetter::RawFloat, FloatValue(4.0f), true, FloatValue(0.25f), 0.25f},
    {{"RawFloatWithoutEditIsZero"}, EGetter::RawFloat, FloatValue(4.0f), false, {}, 0.0f},
};

// gtest needs names that are unique within the suite and made of letters, digits and underscores,
// so a new row needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Cases, EffectiveValueTest, testing::ValuesIn(c_aValueCases), dvtest::CaseName());

// Stays outside the table because INT_MAX has no exact float form. 2147483647 + 1 must give
// -2147483648; signed overflow is undefined in C++, so a plain int addition would not guarantee
// this.
TEST(OffsetPropertyTest, IntegerSumWrapsAround)
{
    const OrlVariant one = IntValue(1);
    SNodeState state(IntValue(INT_MAX), &one);
    EXPECT_EQ(state.m_cProperty.GetAsInt(state.m_vEdits), INT_MIN);
}

// The static form takes base and edit value directly, without a property or list. Only -1 is
// special among the negative values tried: it gives 0, while -3 passes through as a choice. An
// edit of 0 keeps the base 4.
TEST(OffsetPropertyTest, MeshChoiceOverridesTheBase)
{
    EXPECT_EQ(COffsetProperty::GetAsMesh(IntValue(4), IntValue(-1)), 0);
    EXPECT_EQ(COffsetProperty::GetAsMesh(IntValue(4), IntValue(0)), 4);
    EXPECT_EQ(COffsetProperty::GetAsMesh(IntValue(4), IntValue(6)), 6);
    EXPECT_EQ(COffsetProperty::GetAsMesh(IntValue(4), IntValue(-3)), -3);
}

// State and edit indices

TEST(OffsetPropertyTest, NewOffsetPropertyIsGeneratedWithBaseZero)
{
    // The base is read both as int and as float because either getter may be used before any
    // SetValue.
    const COffsetProperty p;
    EXPECT_TRUE(p.IsGenerated());
    EXPECT_EQ(p.GetNodeEditIndex(), -1);
    EXPECT_EQ(p.GetBaseValueAsInt(), 0);
    EXPECT_EQ(p.GetBaseValueAsFloat(), 0.0f);
}

TEST(OffsetPropertyTest, SetValueReplacesAllFourBytes)
{
    COffsetProperty p;
    // Sets every bit of the stored value. 0.5f is 0x3F000000, with three zero bytes, so any byte
    // the second SetValue failed to overwrite would still be 0xFF and change the result.
    p.SetValue(IntValue(-1));
    p.SetValue(FloatValue(0.5f));
    EXPECT_EQ(p.GetBaseValueAsFloat(), 0.5f);
    EXPECT_EQ(p.GetBaseValue(), FloatValue(0.5f));
}

TEST(OffsetPropertyTest, EditIndexOutsideSixteenBitsIsStoredAsGenerated)
{
    COffsetProperty p;
    // -2 would fit in sixteen bits but is not a valid index, so it also becomes -1. The others
    // would turn into plausible indices if they were merely cut to sixteen bits: 70000 would
    // become 4464.
    for (int index : {-2, -40000, 32768, 70000})
    {
        // Starts from a valid index, so the -1 seen below must come from the second call and not
        // from the default or the previous round.
        p.SetNodeEditIndex(5);
        p.SetNodeEditIndex(index);
        EXPECT_EQ(p.GetNodeEditIndex(), -1) << index;
        EXPECT_TRUE(p.IsGenerated()) << index;
    }
    // The largest index that is kept as it is.
    p.SetNodeEditIndex(32767);
    EXPECT_EQ(p.GetNodeEditIndex(), 32767);
}

// An index past the end of the edit list (a list that lost entries) reads as no edit.
TEST(OffsetPropertyTest, EditIndexPastTheListReadsTheBase)
{
    COffsetProperty p;
    p.SetValue(FloatValue(2.0f));
    // Index 3 with two entries is out of range. The property still counts as edited, since
    // IsGenerated looks at the index and not at the list; the bounds check happens on each read.
    p.SetNodeEditIndex(3);
    std::vector<SEdit> edits(2);
    edits[0].m_cOffset = FloatValue(1.0f);
    edits[1].m_cOffset = FloatValue(1.0f);
    EXPECT_FALSE(p.IsGenerated());
    // Both entries hold 1.0, so a read clamped to an existing entry would give 3.0 instead of the
    // base 2.0.
    EXPECT_EQ(p.GetAsFloat(edits), 2.0f);
    EXPECT_EQ(p.GetRawPropertyValueAsFloat(edits), 0.0f);
    // The empty list takes the same path, so a property may be read before any edits have been
    // loaded.
    EXPECT_EQ(p.GetAsFloat({}), 2.0f);
}

// SEdit copies

TEST(OffsetPropertyTest, CopiedEditOwnsItsOwnCurve)
{
    SEdit source;
    source.m_cOffset = FloatValue(0.5f);
    source.m_nOverride = 2;
    source.m_pProfile = std::make_unique<OrlBezierSpline>(Straight(0.2f, 0.7f));

    SEdit copy(source);
    ASSERT_NE(copy.m_pProfile, nullptr);
    // Different addresses show a deep copy. The edit owns its curve through a unique_ptr, so
    // sharing one between two edits would free it twice.
    EXPECT_NE(copy.m_pProfile.get(), source.m_pProfile.get());
    EXPECT_EQ(copy.m_cOffset, source.m_cOffset);
    EXPECT_EQ(copy.m_nOverride, 2);

    // Changes only the copy: it must now end at 0, while the source must still end at 0.7.
    copy.m_pProfile->SelectPreset(OrlBezierSpline::PRESET_MIN);
    EXPECT_NEAR(source.m_pProfile->Evaluate(1.0f), 0.7f, 1e-5f);
    EXPECT_EQ(copy.m_pProfile->Evaluate(1.0f), 0.0f);
}

// Assigns to one target in turn from each kind of source, since the result depends on whether
// target and source have a curve: none to curve, curve to curve, curve to none, and the object to
// itself.
TEST(OffsetPropertyTest, AssignedEditFollowsTheSourceCurve)
{
    SEdit withCurve;
    withCurve.m_pProfile = std::make_unique<OrlBezierSpline>(Preset(OrlBezierSpline::PRESET_MAX));
    SEdit withoutCurve;
    withoutCurve.m_cOffset = IntValue(3);

    SEdit target;
    target = withCurve; // a curve is made
    ASSERT_NE(target.m_pProfile, nullptr);
    EXPECT_NE(target.m_pProfile.get(), withCurve.m_pProfile.get());
    EXPECT_TRUE(target.m_pProfile->IsMaxCurve());

    // Only the address is compared later. It stays valid across the next assignment because the
    // existing curve object is reused, and it must not be used once the curve is dropped.
    OrlBezierSpline* kept = target.m_pProfile.get();
    SEdit minCurve;
    minCurve.m_pProfile = std::make_unique<OrlBezierSpline>(Preset(OrlBezierSpline::PRESET_MIN));
    target = minCurve; // the target's curve takes the new shape
    EXPECT_EQ(target.m_pProfile.get(), kept);
    EXPECT_TRUE(target.m_pProfile->IsMinCurve());

    target = withoutCurve; // the curve is dropped
    EXPECT_EQ(target.m_pProfile, nullptr);
    EXPECT_EQ(target.m_cOffset.GetInt(), 3);

    // The target has no curve at this point, so this makes a new one for the self-assignment to
    // put at risk.
    target = withCurve;
    // Assigns the object to itself. An assignment that released its own curve before copying the
    // source's would lose the shape here.
    target = *&target;
    ASSERT_NE(target.m_pProfile, nullptr);
    EXPECT_TRUE(target.m_pProfile->IsMaxCurve());
}

// An edit list that grows, is copied and is erased from keeps one curve per edit (the sanitizer build
// catches a curve freed twice).
TEST(OffsetPropertyTest, EditListsCopyAndEraseWithoutSharingCurves)
{
    std::vector<SEdit> edits;
    for (int i = 0; i < 40; ++i)
    {
        // Growing the vector moves or copies the existing edits to new storage. Even entries get a
        // curve ending at 0.01 * i, so its end height tells which entry it came from: entry 6 ends
        // at 0.06.
        edits.emplace_back();
        if (i % 2 == 0)
            edits.back().m_pProfile = std::make_unique<OrlBezierSpline>(Straight(0.0f, 0.01f * i));
    }
    // Taken before the erase, so it must keep all 40 entries whatever happens to the original
    // list.
    std::vector<SEdit> copy = edits;
    // Removes seven entries, leaving 33, and shifts the later ones down by assignment. As seven is
    // odd, entries with a curve land on entries without one and the reverse: entry 10 goes to slot
    // 3 and entry 11 to slot 4.
    edits.erase(edits.begin() + 3, edits.begin() + 10);
    std::vector<SEdit> assigned;
    assigned = edits;
    for (size_t i = 0; i < copy.size(); ++i)
    {
        if (i % 2 == 0)
        {
            ASSERT_NE(copy[i].m_pProfile, nullptr);
            EXPECT_NEAR(copy[i].m_pProfile->Evaluate(1.0f), 0.01f * i, 1e-5f);
        }
        else
        {
            EXPECT_EQ(copy[i].m_pProfile, nullptr);
        }
    }
    ASSERT_EQ(assigned.size(), edits.size());
    for (size_t i = 0; i < edits.size(); ++i)
    {
        // Compares presence first; the address check below makes sense only where both sides have
        // a curve.
        ASSERT_EQ(assigned[i].m_pProfile == nullptr, edits[i].m_pProfile == nullptr);
        if (edits[i].m_pProfile)
        {
            EXPECT_NE(assigned[i].m_pProfile.get(), edits[i].m_pProfile.get());
        }
    }
}

// Curves

// A node's state for a profile property: base value, and optionally an edit with a curve and an offset.
struct SCurveState
{
    // The unedited state: the list stays empty and the index stays -1.
    explicit SCurveState(float base = 0.0f) { m_cProperty.SetValue(FloatValue(base)); }
    // The edited state: one entry at index 0. The base is an int and the offset a float, the mix
    // that the distribution count is made of. The node curve is copied, so the caller's may go
    // away; null gives an edit that changes only the value.
    SCurveState(int base, float offset, const OrlBezierSpline* nodeCurve)
    {
        m_cProperty.SetValue(IntValue(base));
        m_vEdits.resize(1);
        m_vEdits[0].m_cOffset = FloatValue(offset);
        if (nodeCurve)
            m_vEdits[0].m_pProfile = std::make_unique<OrlBezierSpline>(*nodeCurve);
        m_cProperty.SetNodeEditIndex(0);
    }

    COffsetProperty m_cProperty;
    std::vector<SEdit> m_vEdits;
};

TEST(OffsetPropertyTest, NodeCurveAddsTheGeneratorCurve)
{
    OrlBezierSpline generator = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    const OrlBezierSpline max = Preset(OrlBezierSpline::PRESET_MAX);
    SCurveState node(0, 0.0f, &max);
    SCurveState plain;

    // Linear growth gives 0.25 at 0.25 and the maximum curve gives 1, so the sum is 1.25: the
    // combined height is not limited to 1.
    EXPECT_FLOAT_EQ(node.m_cProperty.EvaluateProfile(0.25f, &generator, node.m_vEdits), 1.25f);
    EXPECT_FLOAT_EQ(node.m_cProperty.EvaluateProfile(0.25f, nullptr, node.m_vEdits), 1.0f);
    EXPECT_FLOAT_EQ(plain.m_cProperty.EvaluateProfile(0.25f, &generator, plain.m_vEdits), 0.25f);
    // x is clamped to [0, 1].
    EXPECT_FLOAT_EQ(node.m_cProperty.EvaluateProfile(3.0f, &generator, node.m_vEdits), 2.0f);
}

// An edit without a curve (a value edit of a curve property) leaves the generator's curve alone.
TEST(OffsetPropertyTest, EditWithoutCurveUsesTheGeneratorCurve)
{
    OrlBezierSpline generator = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // The offset of 2.0 must not leak into the curve: the results below stay 0.5 and 2.5, not 2.5
    // and 4.5.
    SCurveState node(0, 2.0f, nullptr);
    EXPECT_FLOAT_EQ(node.m_cProperty.EvaluateProfile(0.5f, &generator, node.m_vEdits), 0.5f);
    EXPECT_FLOAT_EQ(node.m_cProperty.EvaluateProfileTiled(2.5f, &generator, node.m_vEdits), 2.5f);
}

// m_eGenerator is ignored when m_bStraightGenerator is set; such rows put PRESET_CUSTOM there only
// to fill the field.
struct STiledCase : dvtest::NamedCase
{
    // Generator curve: a preset, or a straight curve when m_bStraightGenerator.
    bool m_bStraightGenerator;
    OrlBezierSpline::EPreset m_eGenerator;
    // Node curve: none, a preset, or the straight curve 0.2 -> 0.7.
    enum ENode
    {
        None,
        MaxPreset,
        StraightCurve
    } m_eNode;
    float m_fX;
    float m_fExpected;
};

class ProfileTiledTest : public testing::TestWithParam<STiledCase>
{
};

TEST_P(ProfileTiledTest, RepeatsTheCurveFromWhereItEnded)
{
    const STiledCase& c = GetParam();
    OrlBezierSpline generator = c.m_bStraightGenerator ? Straight(0.2f, 0.7f) : Preset(c.m_eGenerator);
    // Held by pointer because the two kinds of state come from different constructors and the
    // choice is made at run time.
    std::unique_ptr<SCurveState> state;
    if (c.m_eNode == STiledCase::None)
        state = std::make_unique<SCurveState>();
    else
    {
        // Lives only in this branch, which is enough because the state keeps its own copy of the
        // curve.
        const OrlBezierSpline node =
            c.m_eNode == STiledCase::MaxPreset ? Preset(OrlBezierSpline::PRESET_MAX) : Straight(0.2f, 0.7f);
        state = std::make_unique<SCurveState>(0, 0.0f, &node);
    }
    EXPECT_NEAR(state->m_cProperty.EvaluateProfileTiled(c.m_fX, &generator, state->m_vEdits), c.m_fExpected,
                2e-3f);
}

// Past one period the curve goes on from its end height: floor(x) * (end - start) plus the height
// at the fraction. For 0.2 -> 0.7 at 2.5 that is 2 * 0.5 + 0.45 = 1.45, and at -0.5 it is -0.5 +
// 0.45. With linear growth added, the ends are 0.2 and 1.7, so x = 2 gives 2 * 1.5 + 0.2 = 3.2.
// Unlike EvaluateProfile, which adds the generator even to a preset node curve, tiling lets the
// maximum preset replace it, giving 1.0 and not 3.25. Infinity and NaN are read as x = 0.
const STiledCase c_aTiledCases[] = {
    // A node curve of a recognised shape hides the generator's curve.
    {{"MaxNodeCurveHidesGenerator"},
     false,
     OrlBezierSpline::PRESET_LINEAR_GROWTH,
     STiledCase::MaxPreset,
     2.25f,
     1.0f},
    {{"LinearGrowthGeneratorAlone"},
     false,
     OrlBezierSpline::PRESET_LINEAR_GROWTH,
     STiledCase::None,
     2.25f,
     2.25f},
    {{"LinearDecayGeneratorAlone"},
     false,
     OrlBezierSpline::PRESET_LINEAR_DECAY,
     STiledCase::None,
     1.5f,
     -0.5f},
    {{"MinGeneratorAlone"}, false, OrlBezierSpline::PRESET_MIN, STiledCase::None, 7.5f, 0.0f},
    // A table node curve adds the generator's curve at both ends and at the fraction.
    {{"TableNodeCurveAtOne"},
     false,
     OrlBezierSpline::PRESET_LINEAR_GROWTH,
     STiledCase::StraightCurve,
     1.0f,
     1.7f},
    {{"TableNodeCurveAtTwo"},
     false,
     OrlBezierSpline::PRESET_LINEAR_GROWTH,
     STiledCase::StraightCurve,
     2.0f,
     3.2f},
    {{"TableNodeCurveInside"},
     false,
     OrlBezierSpline::PRESET_LINEAR_GROWTH,
     STiledCase::StraightCurve,
     0.5f,
     0.95f},
    // A table generator curve alone.
    {{"TableGeneratorAtOne"}, true, OrlBezierSpline::PRESET_CUSTOM, STiledCase::None, 1.0f, 0.7f},
    {{"TableGeneratorBelowZero"},
     true,
     OrlBezierSpline::PRESET_CUSTOM,
     STiledCase::None,
     -0.5f,
     0.45f - 0.5f},
    {{"NotFiniteReadsAsZero"},
     false,
     OrlBezierSpline::PRESET_LINEAR_GROWTH,
     STiledCase::None,
     INFINITY,
     0.0f},
    {{"NaNOnATableCurveReadsAsZero"}, true, OrlBezierSpline::PRESET_CUSTOM, STiledCase::None, NAN, 0.2f},
    {{"TableGeneratorAtTwoAndAHalf"},
     true,
     OrlBezierSpline::PRESET_CUSTOM,
     STiledCase::None,
     2.5f,
     1.0f + 0.45f},
};

// The prefix may repeat the one used above, since gtest combines it with the fixture name.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileTiledTest, testing::ValuesIn(c_aTiledCases), dvtest::CaseName());

TEST(OffsetPropertyTest, DistributionCountRoundsTheNodeOffset)
{
    // Without a node curve the count is the base; a count below 1 becomes 1.
    OrlBezierSpline generator = Preset(OrlBezierSpline::PRESET_HALF);
    SCurveState zero(0, 0.0f, nullptr);
    zero.m_cProperty.SetValue(IntValue(0));
    // Starts with a stale entry to show that the output is replaced, not appended to.
    std::vector<float> out = {9.0f};
    zero.m_cProperty.ComputeDistribution(out, &generator, zero.m_vEdits);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 1.0f}));

    // With a node curve: base 3 plus round(1.6) = 5, over the node curve plus the generator's.
    const OrlBezierSpline node = Straight(0.2f, 0.7f);
    // 1.6 is rounded to 2 before it is added; cutting it off would give a count of 4 and a
    // different distribution.
    SCurveState edited(3, 1.6f, &node);
    edited.m_cProperty.ComputeDistribution(out, &generator, edited.m_vEdits);
    OrlBezierSpline reference = node;
    OrlBezierSpline referenceGenerator = Preset(OrlBezierSpline::PRESET_HALF);
    std::vector<float> expected;
    reference.ComputeDistribution(5, expected, &referenceGenerator, false);
    EXPECT_EQ(out, expected);

    // A negative or non-numeric offset cannot make the count negative or undefined.
    SCurveState negative(3, -50.0f, &node);
    // 3 - 50 is far below zero, so the count is raised to 1, which yields just the two ends 0 and
    // 1.
    negative.m_cProperty.ComputeDistribution(out, &generator, negative.m_vEdits);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 1.0f}));
    SCurveState notANumber(3, NAN, &node);
    notANumber.m_cProperty.ComputeDistribution(out, &generator, notANumber.m_vEdits);
    // A NaN offset counts as 0, so the base count of 3 remains.
    reference.ComputeDistribution(3, expected, &referenceGenerator, false);
    EXPECT_EQ(out, expected);
}

TEST(OffsetPropertyTest, DistributionsAndCrossingsUseTheNodeCurveOverTheGenerators)
{
    const OrlBezierSpline nodeShape = Straight(0.1f, 0.4f);
    SCurveState node(0, 0.0f, &nodeShape);
    SCurveState plain;
    OrlBezierSpline generator = Preset(OrlBezierSpline::PRESET_BELL);

    // The reference calls get their own curves, so nothing they do to a curve can affect the ones
    // handed to the property.
    OrlBezierSpline refNode = nodeShape;
    OrlBezierSpline refGenerator = Preset(OrlBezierSpline::PRESET_BELL);

    EXPECT_EQ(node.m_cProperty.ComputeDistributionImmediate(0.3f, &generator, node.m_vEdits),
              refNode.ComputeDistributionImmediate(0.3f, &refGenerator));
    // Without a node curve the generator takes the main role and nothing is added to it, hence the
    // null second curve in the reference.
    EXPECT_EQ(plain.m_cProperty.ComputeDistributionImmediate(0.3f, &generator, plain.m_vEdits),
              refGenerator.ComputeDistributionImmediate(0.3f, nullptr));

    std::vector<float> out;
    std::vector<float> expected;
    for (bool highQuality : {false, true})
    {
        // The count of 7 is the caller's and is used as given; the node's base of 0 plays no part
        // here, unlike in ComputeDistribution.
        node.m_cProperty.ComputeCustomDistribution(7, out, &generator, node.m_vEdits, highQuality);
        if (highQuality)
            refNode.ComputeDistributionHighQuality(7, expected, &refGenerator, false);
        else
            refNode.ComputeDistribution(7, expected, &refGenerator, false);
        EXPECT_EQ(out, expected) << highQuality;
        plain.m_cProperty.ComputeCustomDistribution(7, out, &generator, plain.m_vEdits, highQuality);
        if (highQuality)
            refGenerator.ComputeDistributionHighQuality(7, expected, nullptr, false);
        else
            refGenerator.ComputeDistribution(7, expected, nullptr, false);
        EXPECT_EQ(out, expected) << highQuality;
    }

    EXPECT_EQ(node.m_cProperty.FindProfileCrossing(0.9f, &generator, node.m_vEdits),
              refNode.FindCrossing(0.9f, &refGenerator));
    OrlBezierSpline max = Preset(OrlBezierSpline::PRESET_MAX);
    // The maximum curve is already above 0.5 at its left end, so the crossing is at 0.
    EXPECT_EQ(plain.m_cProperty.FindProfileCrossing(0.5f, &max, plain.m_vEdits), 0.0f);
}

TEST(OffsetPropertyTest, RandomPointUnderTheCombinedCurveTakesOneDraw)
{
    const OrlBezierSpline nodeShape = Straight(0.1f, 0.4f);
    SCurveState node(0, 0.0f, &nodeShape);
    OrlBezierSpline generator = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    OrlBezierSpline refNode = nodeShape;
    OrlBezierSpline refGenerator = Preset(OrlBezierSpline::PRESET_LINEAR_GROWTH);

    // Equal seeds give both sides the same sequence, which is why the points can be compared with
    // zero tolerance.
    CRandom random(17);
    CRandom reference(17);
    OrlVec2 point;
    OrlVec2 expected;
    ASSERT_TRUE(node.m_cProperty.ComputeRandomPointBelowCurve(random, point, &generator, node.m_vEdits));
    ASSERT_TRUE(refNode.ComputeRandomPointBelowCurve(reference, expected, &refGenerator));
    EXPECT_VEC2_NEAR(point, expected, 0.0f);
    // If one side had drawn more numbers than the other, the next ones would differ. Extra draws
    // would shift every later random choice made from the same sequence.
    EXPECT_EQ(random.GetNext(), reference.GetNext());

    SCurveState plain;
    OrlBezierSpline min = Preset(OrlBezierSpline::PRESET_MIN);
    CRandom untouched(17);
    // No point lies under the minimum curve, so the call fails, and it must do so without drawing:
    // the next number still equals the first one of a fresh generator.
    EXPECT_FALSE(plain.m_cProperty.ComputeRandomPointBelowCurve(untouched, point, &min, plain.m_vEdits));
    EXPECT_EQ(untouched.GetNext(), CRandom(17).GetNext());
}

// Without a node curve and without a generator curve nothing is evaluated.
TEST(OffsetPropertyTest, NoCurveAtAllGivesNeutralResults)
{
    SCurveState plain(3.0f);
    SCurveState valueEdit(3, 1.0f, nullptr);
    // The two states lack a curve for different reasons, one having no edit and the other an edit
    // without a profile, and both must end in the same neutral results.
    for (SCurveState* state : {&plain, &valueEdit})
    {
        const COffsetProperty& p = state->m_cProperty;
        EXPECT_EQ(p.EvaluateProfile(0.5f, nullptr, state->m_vEdits), 0.0f);
        EXPECT_EQ(p.EvaluateProfileTiled(2.5f, nullptr, state->m_vEdits), 0.0f);
        EXPECT_EQ(p.ComputeDistributionImmediate(0.5f, nullptr, state->m_vEdits), 0.0f);
        std::vector<float> out = {1.0f, 2.0f};
        p.ComputeDistribution(out, nullptr, state->m_vEdits);
        // The old content must go even though nothing is computed, or a caller would take stale
        // values for a result.
        EXPECT_TRUE(out.empty());
        out = {1.0f};
        p.ComputeCustomDistribution(4, out, nullptr, state->m_vEdits, true);
        EXPECT_TRUE(out.empty());
        CRandom random(3);
        OrlVec2 point(5.0f, 5.0f);
        EXPECT_FALSE(p.ComputeRandomPointBelowCurve(random, point, nullptr, state->m_vEdits));
        // On failure the output point keeps its previous value.
        EXPECT_VEC2_NEAR(point, OrlVec2(5.0f, 5.0f), 0.0f);
        // The exception among the neutral results: the value passed in comes back unchanged, not
        // 0.
        EXPECT_EQ(p.FindProfileCrossing(0.3f, nullptr, state->m_vEdits), 0.3f);
    }
}

// Concurrent readers

// Many generation threads read the same offset properties and the same curves, whose lookup tables are
// stale at the start, and must get the results of a single-threaded read.
TEST(OffsetPropertyTest, ConcurrentReadersGetTheSerialResults)
{
    // At least eight threads even on a machine with fewer cores, so that reads overlap there too.
    const int nThreads = std::max(8, omp_get_max_threads());
    constexpr int c_nProperties = 16;
    constexpr int c_nReads = 4000;

    // Gives the same states on every call but with curves of their own, so the serial and the
    // parallel run start alike and share nothing.
    auto makeStates = []
    {
        std::vector<std::unique_ptr<SCurveState>> states;
        for (int i = 0; i < c_nProperties; ++i)
        {
            const OrlBezierSpline node = Straight(0.05f * i, 1.0f - 0.03f * i);
            // Every third property has no node curve and so reads the shared generator's curve
            // directly; the others add it to their own.
            if (i % 3 == 0)
                states.push_back(std::make_unique<SCurveState>(1.0f + i));
            else
                states.push_back(std::make_unique<SCurveState>(2 + i, 0.5f * i, &node));
        }
        return states;
    };
    // The sum has no meaning of its own. It folds several getters into one number, so a wrong
    // result from any of them is likely to show. The caller supplies the scratch vector, which
    // must not be shared between threads.
    auto read = [](const SCurveState& state, OrlBezierSpline& generator, int k, std::vector<float>& scratch)
    {
        // x runs from 0 to 10.36, covering the clamped and the tiled range, and x / 11 stays below
        // 1. As 29 and 16 have no common factor, the pairs of x and property repeat only after 464
        // reads.
        const float x = 0.37f * static_cast<float>(k % 29);
        const COffsetProperty& p = state.m_cProperty;
        scratch.clear();
        p.ComputeDistribution(scratch, &generator, state.m_vEdits);
        return p.GetAsFloat(state.m_vEdits) + p.GetAsInt(state.m_vEdits) +
               p.EvaluateProfile(x, &generator, state.m_vEdits) +
               p.EvaluateProfileTiled(x, &generator, state.m_vEdits) +
               p.ComputeDistributionImmediate(x / 11.0f, &generator, state.m_vEdits) +
               static_cast<float>(scratch.size()) + (scratch.empty() ? 0.0f : scratch[scratch.size() / 2]);
    };

    // Serial reference on curves of their own.
    std::vector<std::unique_ptr<SCurveState>> referenceStates = makeStates();
    OrlBezierSpline referenceGenerator = Preset(OrlBezierSpline::PRESET_BELL);
    std::vector<float> expected(c_nReads);
    std::vector<float> scratch;
    for (int k = 0; k < c_nReads; ++k)
        expected[k] = read(*referenceStates[k % c_nProperties], referenceGenerator, k, scratch);

    // Built anew and not read before the parallel loop; reusing the reference states would mean
    // that their lookup tables had already been filled.
    std::vector<std::unique_ptr<SCurveState>> states = makeStates();
    OrlBezierSpline generator = Preset(OrlBezierSpline::PRESET_BELL);
    std::vector<float> results(c_nReads);
#pragma omp parallel num_threads(nThreads)
    {
        // Declared inside the parallel region, so each thread has its own. The schedule below
        // deals out consecutive reads to different threads, which makes the first uses of the
        // shared generator fall close together.
        std::vector<float> threadScratch;
#pragma omp for schedule(static, 1)
        // Each read writes only its own element of results, so no lock is needed, and the checks
        // wait until the threads have joined.
        for (int k = 0; k < c_nReads; ++k)
            results[k] = read(*states[k % c_nProperties], generator, k, threadScratch);
    }

    // Exact equality is right because each result is computed whole by one thread with the same
    // operations as in the serial run. ASSERT stops at the first mismatch instead of reporting
    // thousands.
    for (int k = 0; k < c_nReads; ++k)
        ASSERT_EQ(results[k], expected[k]) << "read " << k;
}
} // namespace
