/*
 * Checks a single property: how its setters clamp, compare and convert, how its getters present
 * the stored value, and when a change reaches its container. A test creates a property through the
 * fixture's container, usually calls Settle to drop the marks left by creation, then writes and
 * looks at the marks before it reads. That order matters, because reading a linked property of a
 * dirty container runs the calculation and clears the marks. Two tables drive the setter tests,
 * one for plain stores and clamps and one for SetAsDouble on many data types.
 */
#include "framework/OrlProperty.h"

#include "framework/OrlPropertyContainer.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
class PropertyTest : public testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }

    OrlProperty* Make(const std::string& name, OrlDataType type)
    {
        return m_cContainer.CreateProperty(name, type, true);
    }

    // Calculates once so that the container is clean, no property has changed and the count starts
    // from here.
    void Settle()
    {
        m_cContainer.InvokeCalculate();
        m_cContainer.m_nCalculations = 0;
    }

    dvtest::CTestContainer m_cContainer;
};
} // namespace

TEST_F(PropertyTest, NewPropertiesReadTheirTypesInitialValue)
{
    OrlProperty* integer = Make("Count", ORL_INTEGER);
    OrlProperty* color = Make("Tint", ORL_COLOR);
    OrlProperty* boolean = Make("On", ORL_BOOLEAN);
    OrlProperty* real = Make("Size", ORL_REAL);

    EXPECT_EQ(0, integer->GetAsInt());
    // A new color is opaque white, with all four bytes at 255, and not zero as the other types
    // here.
    EXPECT_EQ(0xFFFFFFFFu, color->GetAsColor());
    EXPECT_FALSE(static_cast<bool>(*boolean));
    EXPECT_EQ(0.0, real->GetAsDouble());
    float minimum = 0.0f;
    float maximum = 0.0f;
    // The result is a set of bits, 1 for a limited minimum and 2 for a limited maximum. A Boolean
    // is limited on both sides and gives 3, a new Real on neither and gives 0.
    EXPECT_EQ(3, boolean->GetClamp(minimum, maximum));
    EXPECT_EQ(0.0f, minimum);
    EXPECT_EQ(1.0f, maximum);
    EXPECT_EQ(0, real->GetClamp(minimum, maximum));
    EXPECT_EQ(-FLT_MAX, minimum);
    EXPECT_EQ(FLT_MAX, maximum);

    for (OrlProperty* property : {integer, color, boolean, real})
    {
        EXPECT_TRUE(property->HasChanged()) << property->GetName();
        EXPECT_TRUE(property->IsLinked());
        EXPECT_TRUE(property->IsGuiEditable());
        EXPECT_TRUE(property->IsSaved());
        EXPECT_EQ(&m_cContainer, property->GetContainer());
    }
    // All the reads above left the container uncalculated, because creating properties does not
    // make it dirty.
    EXPECT_EQ(0, m_cContainer.m_nCalculations.load());
}

namespace
{
// One row of the setter table. Integers are held as doubles too, which is exact over the whole int
// range, and are cast back before use.
struct SSetterCase
{
    const char* m_szName;
    OrlDataType m_eType;
    // Clamp applied first when minimum < maximum.
    double m_dClampMin;
    double m_dClampMax;
    // Stored before the container is settled, so it is the value that the tested setter compares
    // against.
    double m_dInitial;
    double m_dSet;
    double m_dExpected;
    // Stands for the dirty mark, the changed mark and the single calculation on the next read,
    // which appear together or not at all.
    bool m_bMarksChange;
};

// Picks the setter that belongs to the data type, so integer rows go through SetAsInt and not
// through the conversion in SetAsDouble.
void SetAs(OrlProperty& property, double value)
{
    if (property.GetDataType() == ORL_INTEGER)
        property.SetAsInt(static_cast<int>(value));
    else
        property.SetAsDouble(value);
}

double GetAs(OrlProperty& property)
{
    return property.GetDataType() == ORL_INTEGER ? property.GetAsInt() : property.GetAsDouble();
}

class PropertySetterTest : public PropertyTest, public testing::WithParamInterface<SSetterCase>
{
};

// A maximum of 1073741823 counts as open, which is why 2000000000 passes unclamped in that row.
// The last row expects 0.1f widened to double, because a Real is stored as a float and 0.1 does
// not survive that exactly.
const SSetterCase c_aSetterCases[] = {
    {"SameIntegerDoesNothing", ORL_INTEGER, 0, 0, 5, 5, 5, false},
    {"NewIntegerIsStored", ORL_INTEGER, 0, 0, 5, 6, 6, true},
    {"IntegerAboveTheClampStoresTheMaximum", ORL_INTEGER, 0, 10, 0, 20, 10, true},
    {"IntegerBelowTheClampStoresTheMinimum", ORL_INTEGER, 0, 10, 5, -3, 0, true},
    // The stored 10 differs from the 20 asked for, so the change is reported again.
    {"ClampedIntegerReportsAgain", ORL_INTEGER, 0, 10, 10, 20, 10, true},
    {"IntegerWithAnOpenMaximumIsNotClamped", ORL_INTEGER, 1, 1073741823, 1, 2000000000, 2000000000, true},
    {"SameRealDoesNothing", ORL_REAL, 0, 1, 0.5, 0.5, 0.5, false},
    {"RealAboveTheClampStoresTheMaximum", ORL_REAL, 0, 1, 0.5, 1.5, 1.0, true},
    {"RealIsNarrowedToFloat", ORL_REAL, 0, 0, 0, 0.1, static_cast<double>(0.1f), true},
};

// GoogleTest finds this overload by the argument's type and prints the row's name in place of its
// raw bytes.
void PrintTo(const SSetterCase& c, std::ostream* os)
{
    *os << c.m_szName;
}

// The row names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Setters, PropertySetterTest, testing::ValuesIn(c_aSetterCases),
                         [](const testing::TestParamInfo<SSetterCase>& info) { return info.param.m_szName; });
} // namespace

TEST_P(PropertySetterTest, SetterStoresTheClampedValueAndMarksOnlyChanges)
{
    const SSetterCase& c = GetParam();
    OrlProperty* property = Make("Value", c.m_eType);
    // Rows with equal bounds, such as 0 and 0, run without a clamp.
    if (c.m_dClampMin < c.m_dClampMax)
    {
        // The overload has to match the data type, since the wrong one applies the clamp but also
        // prints a warning.
        if (c.m_eType == ORL_INTEGER)
            property->SetClamp(static_cast<int>(c.m_dClampMin), static_cast<int>(c.m_dClampMax));
        else
            property->SetClamp(static_cast<float>(c.m_dClampMin), static_cast<float>(c.m_dClampMax));
    }
    OrlVariant initial;
    if (c.m_eType == ORL_INTEGER)
        initial = static_cast<int>(c.m_dInitial);
    else
        initial = c.m_dInitial;
    // The starting value goes in as a variant, so it does not depend on the setter that the test
    // is about.
    property->SetAsVariant(initial);
    Settle();
    ASSERT_FALSE(m_cContainer.IsDirty());

    SetAs(*property, c.m_dSet);
    // Both marks have to be checked before GetAs, whose read calculates a dirty container and
    // clears them.
    EXPECT_EQ(c.m_bMarksChange, m_cContainer.IsDirty());
    EXPECT_EQ(c.m_bMarksChange, property->HasChanged());
    EXPECT_EQ(c.m_dExpected, GetAs(*property));
    // The read just above runs the one calculation that a change calls for. Without a change the
    // count stays at 0.
    EXPECT_EQ(c.m_bMarksChange ? 1 : 0, m_cContainer.m_nCalculations.load());
}

TEST_F(PropertyTest, AStoredNaNDiffersFromEveryValueAndANewNaNIsRefused)
{
    OrlProperty* property = Make("Size", ORL_REAL);
    OrlVariant nan;
    nan = std::nanf("");
    // SetAsDouble refuses NaN, so the variant is the way to get one stored here.
    property->SetAsVariant(nan);
    Settle();
    EXPECT_FALSE(property->SetAsDouble(std::nan("")));
    EXPECT_FALSE(m_cContainer.IsDirty());
    EXPECT_TRUE(std::isnan(property->GetAsDouble()));
    // NaN compares unequal to every number, so replacing it with 1.0 counts as a change and marks
    // the container.
    EXPECT_TRUE(property->SetAsDouble(1.0));
    EXPECT_TRUE(m_cContainer.IsDirty());
    EXPECT_EQ(1.0, property->GetAsDouble());
}

namespace
{
// SetAsDouble on each data type: the number in the property's own type and range, or refused. The
// stored word starts as 0x12345678 so that a refused write shows as the word unchanged.
struct SDoubleCase
{
    const char* m_szName;
    OrlDataType m_eType;
    // An integer clamp applied when minimum < maximum (a float clamp on Real).
    int m_nClampMin;
    int m_nClampMax;
    double m_dSet;
    // Also the expected return value of SetAsDouble, which is false when the write is refused.
    bool m_bStored;
    // The value read in the type's own view: GetAsInt, the Boolean, GetAsDouble, or the raw word.
    double m_dExpected;
};

constexpr unsigned int c_uInitialWord = 0x12345678u;

// Integers round to the nearest number with halves going away from zero, so -2.5 gives -3.
// Booleans are limited to the range from 0 to 1 first, so -1.0 is false although it is not zero.
// Values far outside the int range, such as 1e30, end at the clamp or at the largest int instead
// of overflowing.
const SDoubleCase c_aDoubleCases[] = {
    {"IntegerIsRounded", ORL_INTEGER, 0, 0, 2.6, true, 3},
    {"NegativeIntegerIsRoundedAwayFromZero", ORL_INTEGER, 0, 0, -2.5, true, -3},
    {"IntegerIsClampedToItsMaximum", ORL_INTEGER, 0, 100000, 1e30, true, 100000},
    {"IntegerIsClampedToItsMinimum", ORL_INTEGER, 1, 10, -7.0, true, 1},
    {"IntegerWithOpenBoundsSaturates", ORL_INTEGER, 0, 0, 1e30, true, 2147483647},
    {"IntegerRefusesNaN", ORL_INTEGER, 0, 0, std::nan(""), false, c_uInitialWord},
    {"BooleanOneIsTrue", ORL_BOOLEAN, 0, 0, 1.0, true, 1},
    {"BooleanBelowAHalfIsFalse", ORL_BOOLEAN, 0, 0, 0.4, true, 0},
    {"BooleanAboveOneIsTrue", ORL_BOOLEAN, 0, 0, 7.0, true, 1},
    {"NegativeBooleanIsFalse", ORL_BOOLEAN, 0, 0, -1.0, true, 0},
    {"BooleanRefusesNaN", ORL_BOOLEAN, 0, 0, std::nan(""), false, c_uInitialWord},
    {"RealIsStored", ORL_REAL, 0, 0, 0.25, true, 0.25},
    {"RealIsClamped", ORL_REAL, 0, 1, 1.5, true, 1.0},
    {"RealRefusesNaN", ORL_REAL, 0, 0, std::nan(""), false, c_uInitialWord},
    {"CurveKindIsStoredAsReal", ORL_CURVE, 0, 0, 0.5, true, 0.5},
    {"UvPatchKindIsStoredAsReal", ORL_UV_PATCH, 0, 0, -9.0, true, -9.0},
    {"StringRefuses", ORL_STRING, 0, 0, 1.0, false, c_uInitialWord},
    {"FilenameRefuses", ORL_FILENAME, 0, 0, 1.0, false, c_uInitialWord},
    {"FolderRefuses", ORL_FOLDER, 0, 0, 1.0, false, c_uInitialWord},
    {"ColorRefuses", ORL_COLOR, 0, 0, 1.0, false, c_uInitialWord},
    {"InputObjectRefuses", ORL_INPUT_OBJECT, 0, 0, 1.0, false, c_uInitialWord},
    {"DisplayObjectRefuses", ORL_DISPLAY_OBJECT, 0, 0, 1.0, false, c_uInitialWord},
    {"DisplaySystemRefuses", ORL_DISPLAY_SYSTEM, 0, 0, 1.0, false, c_uInitialWord},
    {"ManipulatorObjectRefuses", ORL_MANIPULATOR_OBJECT, 0, 0, 1.0, false, c_uInitialWord},
    {"ContainerObjectRefuses", ORL_CONTAINER_OBJECT, 0, 0, 1.0, false, c_uInitialWord},
};

void PrintTo(const SDoubleCase& c, std::ostream* os)
{
    *os << c.m_szName;
}

class PropertySetAsDoubleTest : public PropertyTest, public testing::WithParamInterface<SDoubleCase>
{
};

INSTANTIATE_TEST_SUITE_P(EveryType, PropertySetAsDoubleTest, testing::ValuesIn(c_aDoubleCases),
                         [](const testing::TestParamInfo<SDoubleCase>& info) { return info.param.m_szName; });
} // namespace

TEST_P(PropertySetAsDoubleTest, TheNumberIsStoredInThePropertysOwnTypeOrRefused)
{
    const SDoubleCase& c = GetParam();
    OrlProperty* property = Make("Value", c.m_eType);
    if (c.m_nClampMin < c.m_nClampMax)
    {
        if (c.m_eType == ORL_REAL)
            property->SetClamp(static_cast<float>(c.m_nClampMin), static_cast<float>(c.m_nClampMax));
        else
            property->SetClamp(c.m_nClampMin, c.m_nClampMax);
    }
    OrlVariant initial;
    initial = c_uInitialWord;
    // Puts the same bit pattern into the property whatever its type, so a refused write can be
    // recognised by the untouched word.
    property->SetAsVariant(initial);
    Settle();

    EXPECT_EQ(c.m_bStored, property->SetAsDouble(c.m_dSet));
    // A refusal must leave no trace: the container stays clean and the word is the same.
    // GetAsColor is used because it returns the stored word without converting it.
    if (!c.m_bStored)
    {
        EXPECT_FALSE(m_cContainer.IsDirty());
        EXPECT_EQ(c_uInitialWord, property->GetAsColor());
        return;
    }
    switch (c.m_eType)
    {
        case ORL_INTEGER:
            EXPECT_EQ(c.m_dExpected, property->GetAsInt());
            break;
        case ORL_BOOLEAN:
            // The expected number is turned into a truth value, since this view of a Boolean gives
            // true or false and not 1 or 0.
            EXPECT_EQ(c.m_dExpected != 0.0, static_cast<bool>(*property));
            break;
        // Real, Curve and UV patch properties all store a float. The numbers in their rows, such
        // as 0.25 and -9.0, are exact in that format, so they can be compared for equality.
        default:
            EXPECT_EQ(c.m_dExpected, property->GetAsDouble());
            break;
    }
    // Every numeric type reads back as the number it holds, not its bytes taken for a float.
    EXPECT_EQ(c.m_dExpected, property->GetAsDouble());
}

TEST_F(PropertyTest, OtherSettersCompareTheirOwnView)
{
    OrlProperty* flag = Make("On", ORL_BOOLEAN);
    OrlProperty* color = Make("Tint", ORL_COLOR);
    OrlProperty* text = Make("Label", ORL_STRING);
    Settle();

    flag->SetAsBool(false);
    color->SetAsColor(0xFFFFFFFFu);
    // Four full channels pack to the same word as the opaque white already stored. The comparison
    // is made on the packed color, so none of these writes is a change.
    color->SetAsColor(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(m_cContainer.IsDirty());

    flag->SetAsBool(true);
    EXPECT_TRUE(m_cContainer.IsDirty());
    EXPECT_TRUE(static_cast<bool>(*flag));

    // Strings report a change even when the text is the same.
    text->SetAsString("bark");
    // Clears the mark of the first write, so the dirty mark below can come from the repeated text
    // alone.
    Settle();
    text->SetAsString("bark");
    EXPECT_TRUE(m_cContainer.IsDirty());
    EXPECT_EQ("bark", text->GetAsString());
    EXPECT_EQ("bark", static_cast<std::string>(*text));
}

TEST_F(PropertyTest, ColorChannelsArePackedRedFirstAndLimitedToTheUnitRange)
{
    OrlProperty* color = Make("Tint", ORL_COLOR);
    // Red goes into the lowest byte and alpha into the highest. The 0.5 becomes 127.5 and is cut
    // to 0x7F, so the word is FF, 7F, 00, FF from alpha down to red.
    color->SetAsColor(1.0f, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(0xFF7F00FFu, color->GetAsColor());
    EXPECT_EQ(0xFF7F00FFu, static_cast<unsigned int>(*color));

    // Channels are limited before they are packed: 2.0 becomes 0xFF, while -1.0 and NaN become 0.
    // An alpha of 0.2 gives 51, which is 0x33.
    color->SetAsColor(2.0f, -1.0f, std::nanf(""), 0.2f);
    EXPECT_EQ(0x330000FFu, color->GetAsColor());
}

TEST_F(PropertyTest, IntegerClampBitsTellWhichBoundsAreOpen)
{
    OrlProperty* property = Make("Count", ORL_INTEGER);
    int minimum = 0;
    int maximum = 0;
    // With no clamp set, the bounds returned are the open ones, which are symmetric around zero.
    EXPECT_EQ(0, property->GetClamp(minimum, maximum));
    EXPECT_EQ(-2147483647, minimum);
    EXPECT_EQ(2147483647, maximum);

    // The minimum of 1 is a real limit, but this maximum counts as open, so just the first bit is
    // set.
    property->SetClamp(1, 1073741823);
    EXPECT_EQ(1, property->GetClamp(minimum, maximum));
    EXPECT_EQ(1, minimum);

    property->SetClamp(-5, 7);
    EXPECT_EQ(3, property->GetClamp(minimum, maximum));
    EXPECT_EQ(-5, minimum);
    EXPECT_EQ(7, maximum);

    // The open lower bound is one above the smallest integer.
    property->ResetClamp();
    // The smallest int lies one below the open minimum, so even without a clamp it is stored one
    // higher.
    property->SetAsInt(std::numeric_limits<int>::min());
    EXPECT_EQ(-2147483647, property->GetAsInt());
    EXPECT_EQ(-2147483647, static_cast<int>(*property));
}

TEST_F(PropertyTest, RealGettersClampTheStoredValue)
{
    OrlProperty* property = Make("Size", ORL_REAL);
    property->SetAsDouble(4.0);
    // The clamp is set after the write, so the setter had no limit when it took the 4.0. The
    // getter and both conversions have to bring the value down to 2.0.
    property->SetClamp(0.0f, 2.0f);
    EXPECT_EQ(2.0, property->GetAsDouble());
    EXPECT_EQ(2.0f, static_cast<float>(*property));
    EXPECT_EQ(2.0, static_cast<double>(*property));
    float minimum = 0.0f;
    float maximum = 0.0f;
    EXPECT_EQ(3, property->GetClamp(minimum, maximum));
}

TEST_F(PropertyTest, ClampOfTheWrongKindWarnsAndStillApplies)
{
    OrlProperty* real = Make("Size", ORL_REAL);
    OrlProperty* integer = Make("Count", ORL_INTEGER);

    // The literals choose the overload: whole numbers call the integer version on a Real, and
    // float literals call the float version on an integer. Each prints a warning and still sets
    // the bounds.
    real->SetClamp(0, 3);
    integer->SetClamp(0.0f, 3.0f);
    EXPECT_EQ((std::vector<std::string>{
                  "<warning> Integer version of OrlProperty::SetClamp called on property [Box.Size] of type "
                  "[Real]\n",
                  "<warning> Double/float version of OrlProperty::SetClamp called on property [Box.Count] of "
                  "type [Integer]\n"}),
              dvtest::SysApp().Messages());

    // Both properties are limited to 3, which shows that the warned calls took effect.
    real->SetAsDouble(10.0);
    integer->SetAsInt(10);
    EXPECT_EQ(3.0, real->GetAsDouble());
    EXPECT_EQ(3, integer->GetAsInt());
}

TEST_F(PropertyTest, EnumerationWithoutValuesClampsToTheNames)
{
    OrlProperty* property = Make("Mode", ORL_INTEGER);
    // Without a value list the values are the indexes of the names, here 0 for "Off" and 1 for
    // "On".
    ASSERT_TRUE(property->SetEnumerationNames({"Off", "On"}, {}));
    EXPECT_TRUE(property->IsEnumerated());
    EXPECT_FALSE(property->IsEnumeratedWithValues());

    // Values outside the names go to the nearest end, so 7 becomes 1 and the -4 further down
    // becomes 0.
    property->SetAsInt(7);
    EXPECT_EQ(1, property->GetAsInt());
    EXPECT_TRUE(property->IsEnumerationClamped());
    EXPECT_EQ("On", property->GetEnumerationString());

    property->SetAsInt(-4);
    EXPECT_EQ(0, property->GetAsInt());
    EXPECT_EQ("Off", property->GetEnumerationString());

    int value = 99;
    EXPECT_TRUE(property->GetValueForEnumerationString("On", value));
    EXPECT_EQ(1, value);
    // The lookup is case sensitive, and a miss leaves the output as it was, so value keeps the 1
    // from the hit before.
    EXPECT_FALSE(property->GetValueForEnumerationString("on", value));
    EXPECT_EQ(1, value);
}

TEST_F(PropertyTest, EnumerationWithValuesFallsBackToTheFirstValue)
{
    OrlProperty* property = Make("Mode", ORL_INTEGER);
    // The value list may be shorter than the name list. "Spare" can then be listed but has no
    // value to select.
    ASSERT_TRUE(property->SetEnumerationNames({"Low", "High", "Spare"}, {10, 20}));
    EXPECT_TRUE(property->IsEnumeratedWithValues());

    // A number missing from the value list selects the first value, 10, and not the nearest one.
    property->SetAsInt(15);
    EXPECT_EQ(10, property->GetAsInt());
    property->SetAsInt(20);
    EXPECT_EQ(20, property->GetAsInt());
    EXPECT_EQ("High", property->GetEnumerationString());

    int value = 0;
    EXPECT_TRUE(property->GetValueForEnumerationString("High", value));
    EXPECT_EQ(20, value);
    // A name past the end of the value list has no value.
    value = 5;
    EXPECT_FALSE(property->GetValueForEnumerationString("Spare", value));
    EXPECT_EQ(5, value);

    std::vector<std::string> names;
    std::vector<int> values;
    EXPECT_TRUE(property->GetEnumerationNames(names, values));
    EXPECT_EQ((std::vector<std::string>{"Low", "High", "Spare"}), names);
    EXPECT_EQ((std::vector<int>{10, 20}), values);
}

TEST_F(PropertyTest, OnlyIntegersTakeEnumerations)
{
    OrlProperty* property = Make("Size", ORL_REAL);
    // A Real refuses the names and stays without an enumeration, so asking for the lists fails
    // too.
    EXPECT_FALSE(property->SetEnumerationNames({"A"}, {}));
    EXPECT_FALSE(property->IsEnumerated());
    std::vector<std::string> names;
    std::vector<int> values;
    EXPECT_FALSE(property->GetEnumerationNames(names, values));
}

TEST_F(PropertyTest, EnumerationStringFallsBackToTheGroupedNumber)
{
    OrlProperty* property = Make("Count", ORL_INTEGER);
    property->SetAsInt(-1234567);
    EXPECT_EQ("-1,234,567", property->GetEnumerationString());
    property->SetAsInt(1000);
    EXPECT_EQ("1,000", property->GetEnumerationString());

    // An empty name counts as no name, so index 0 falls back to the number just as a property
    // without an enumeration does.
    property->SetEnumerationNames({"", "One"}, {});
    property->SetAsInt(0);
    EXPECT_EQ("0", property->GetEnumerationString());
}

TEST_F(PropertyTest, MakeValueStringFormatsEachType)
{
    OrlProperty* plain = Make("Count", ORL_INTEGER);
    OrlProperty* indexed = Make("Mode", ORL_INTEGER);
    indexed->SetEnumerationNames({"Generated", "True", "False"}, {});
    OrlProperty* valued = Make("Level", ORL_INTEGER);
    // The value 4 appears twice on purpose, to show which of the two names is chosen.
    valued->SetEnumerationNames({"A", "B", "C"}, {4, 8, 4});

    const auto text = [](OrlDataType type, OrlVariant value, OrlProperty* property)
    { return OrlProperty::MakeValueString(type, value, property); };
    OrlVariant value;
    value = 1;
    EXPECT_EQ("True", text(ORL_BOOLEAN, value, nullptr));
    EXPECT_EQ("1", text(ORL_INTEGER, value, nullptr));
    EXPECT_EQ("1", text(ORL_INTEGER, value, plain));
    // Per-node edit values index one past the names.
    EXPECT_EQ("False", text(ORL_INTEGER, value, indexed));
    // One past index 2 would be a fourth name, which does not exist, so the number itself is
    // printed.
    value = 2;
    EXPECT_EQ("2", text(ORL_INTEGER, value, indexed));
    value = 4;
    // When a value is listed twice the last match wins, so 4 gives "C" and not "A".
    EXPECT_EQ("C", text(ORL_INTEGER, value, valued));
    value = 0;
    EXPECT_EQ("False", text(ORL_BOOLEAN, value, nullptr));
    value = 1234567;
    EXPECT_EQ("1,234,567", text(ORL_INTEGER, value, nullptr));
    value = 2.5f;
    // Reals are printed with three decimals.
    EXPECT_EQ("2.500", text(ORL_REAL, value, nullptr));
    EXPECT_EQ("", text(ORL_STRING, value, nullptr));
}

TEST_F(PropertyTest, ChangeTypeConvertsBetweenIntegerAndReal)
{
    OrlProperty* real = Make("Size", ORL_REAL);
    real->SetAsDouble(2.7);
    // The change of type cuts the fraction off, so 2.7 becomes 2. SetAsDouble on an integer would
    // round it to 3.
    real->ChangeType(ORL_INTEGER);
    EXPECT_EQ(ORL_INTEGER, real->GetDataType());
    EXPECT_EQ(2, real->GetAsInt());
    // The value is converted and its bytes are not reinterpreted, so it reads 2.0. The fraction
    // lost in the first change does not come back.
    real->ChangeType(ORL_REAL);
    EXPECT_EQ(2.0, real->GetAsDouble());

    OrlProperty* huge = Make("Huge", ORL_REAL);
    // Far below the int range, the value ends at the open integer minimum, and no message is
    // printed.
    huge->SetAsDouble(-1e30);
    huge->ChangeType(ORL_INTEGER);
    EXPECT_EQ(-2147483647, huge->GetAsInt());
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(PropertyTest, UnsupportedTypeChangeKeepsThePropertyAndPrintsAnError)
{
    OrlProperty* flag = Make("On", ORL_BOOLEAN);
    flag->SetAsBool(true);
    flag->ChangeType(ORL_REAL);
    EXPECT_EQ(ORL_BOOLEAN, flag->GetDataType());
    EXPECT_TRUE(static_cast<bool>(*flag));
    // The message names the types by their numbers, so renumbering Boolean or Real in the
    // enumeration would change this text.
    EXPECT_EQ((std::vector<std::string>{"<error> INTERNAL: Unsupported type change (2 to 4)\n"}),
              dvtest::SysApp().Messages());
}

TEST_F(PropertyTest, RenamingToANameInUseIsRefused)
{
    Make("Alpha", ORL_INTEGER);
    OrlProperty* beta = Make("Beta", ORL_INTEGER);

    EXPECT_FALSE(beta->SetName("Alpha"));
    EXPECT_EQ("Beta", beta->GetName());
    // A property's own name does not count as taken, so setting it again succeeds.
    EXPECT_TRUE(beta->SetName("Beta"));
    EXPECT_TRUE(beta->SetName("Gamma"));
    EXPECT_EQ("Gamma", beta->GetName());

    // Creation does not ask.
    OrlProperty* second = Make("Alpha", ORL_INTEGER);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("Alpha", second->GetName());

    // Without a container there are no neighbours to compare with, so any name is accepted.
    OrlProperty loose("Loose", nullptr, ORL_INTEGER, false);
    EXPECT_TRUE(loose.SetName("Alpha"));
}

TEST_F(PropertyTest, NamesAndDescriptions)
{
    OrlProperty* property = Make("Generation:Shared:Pass", ORL_INTEGER);
    EXPECT_EQ("Box.Generation:Shared:Pass", property->GetFullName());
    EXPECT_EQ("Generation:Shared:Pass", property->GetDisplayName());
    property->SetDisplayName("Pass");
    // An empty display name is ignored and does not bring back the plain name.
    property->SetDisplayName("");
    EXPECT_EQ("Pass", property->GetDisplayName());

    // A property may exist without a container. Its full name then carries a placeholder, and
    // asking for the description or the button state must not need an owner.
    OrlProperty loose("Loose", nullptr, ORL_INTEGER, false);
    EXPECT_EQ("(no container).Loose", loose.GetFullName());
    EXPECT_EQ("", loose.GetDescription());
    EXPECT_FALSE(loose.IsButton());

    // The description depends on this special name, while the ordinary property checked below has
    // none.
    OrlProperty* self = Make(c_pSelfPointerName, ORL_INTEGER);
    EXPECT_EQ("Object pointer to this object", self->GetDescription());
    EXPECT_EQ("", property->GetDescription());
}

TEST_F(PropertyTest, AssignmentKeepsTheOwnerAndCopiesTheValueState)
{
    dvtest::CTestContainer other("Other");
    OrlProperty* source = other.CreateProperty("Mode", ORL_INTEGER, false);
    source->SetEnumerationNames({"A", "B", "C"}, {});
    source->SetAsInt(2);
    source->SetDisplayName("Shown");
    source->SetAsString("text");
    // This clamp differs from the target's, so the check further down can tell which of the two
    // the target has after the assignment.
    source->SetClamp(0, 5);
    source->SetGuiEditable(false);

    OrlProperty* target = Make("Target", ORL_REAL);
    target->SetClamp(-10.0f, 10.0f);
    Settle();
    *target = *source;

    EXPECT_EQ(&m_cContainer, target->GetContainer());
    EXPECT_EQ("Target", target->GetName());
    EXPECT_EQ("Shown", target->GetDisplayName());
    EXPECT_EQ(ORL_INTEGER, target->GetDataType());
    EXPECT_EQ(2, target->GetAsInt());
    EXPECT_EQ("C", target->GetEnumerationString());
    EXPECT_FALSE(target->IsGuiEditable());
    EXPECT_TRUE(target->IsSaved());
    // The text set on the source is not taken over, although the number, the type and the
    // enumeration are.
    EXPECT_EQ("", target->GetAsString());
    float minimum = 0.0f;
    float maximum = 0.0f;
    target->GetClamp(minimum, maximum);
    // The target's own float clamp is still in place, even though its data type has become an
    // integer.
    EXPECT_EQ(-10.0f, minimum);

    // Its changes reach its own container, not the source's.
    other.InvokeCalculate();
    target->SetAsInt(1);
    EXPECT_TRUE(m_cContainer.IsDirty());
    EXPECT_FALSE(other.IsDirty());

    // The enumeration is replaced, also by none.
    OrlProperty* plain = other.CreateProperty("Plain", ORL_INTEGER, false);
    *target = *plain;
    EXPECT_FALSE(target->IsEnumerated());
}

TEST_F(PropertyTest, CopyIsUnnamedAndUnlinkedInTheSameContainer)
{
    OrlProperty* source = Make("Size", ORL_REAL);
    source->SetAsDouble(0.25);
    // The copy points to the same container but is a local object that was not added to its list,
    // so it is destroyed at the end of the test and not by the container.
    OrlProperty copy(*source);
    EXPECT_EQ("undefined", copy.GetName());
    EXPECT_EQ(&m_cContainer, copy.GetContainer());
    EXPECT_EQ(0.25, copy.GetAsDouble());
    EXPECT_FALSE(copy.IsLinked());
    EXPECT_FALSE(copy.IsSaved());

    Settle();
    // The copy is unlinked, so the write stays in the copy and the shared container remains clean.
    copy.SetAsDouble(0.5);
    EXPECT_FALSE(m_cContainer.IsDirty());
}

TEST_F(PropertyTest, PressingAButtonReachesTheContainerWithoutMakingItDirty)
{
    OrlProperty* button = Make("Reset", ORL_BOOLEAN);
    OrlProperty* plain = Make("On", ORL_BOOLEAN);
    m_cContainer.m_setButtons.insert(button);
    Settle();

    EXPECT_TRUE(button->IsButton());
    // Pressing a property that is not a button fails and records nothing, so the list below holds
    // the one real press.
    EXPECT_FALSE(plain->PressButton());
    EXPECT_TRUE(button->PressButton());
    EXPECT_EQ(std::vector<OrlProperty*>{button}, m_cContainer.m_vPressed);
    EXPECT_TRUE(button->HasChanged());
    EXPECT_FALSE(m_cContainer.IsDirty());

    // Setting a button's value is a press too.
    button->SetAsBool(true);
    EXPECT_EQ(2u, m_cContainer.m_vPressed.size());
    EXPECT_FALSE(m_cContainer.IsDirty());
}

TEST_F(PropertyTest, UnlinkedPropertyStoresWithoutMarkingOrCalculating)
{
    OrlProperty* property = Make("Size", ORL_REAL);
    Settle();
    property->SetLinked(false);
    // Makes sure the mark is off before the write, so HasChanged below reports what the write did.
    property->SetChanged(false);
    property->SetAsDouble(3.0);
    EXPECT_FALSE(m_cContainer.IsDirty());
    EXPECT_FALSE(property->HasChanged());

    // Makes the container dirty by hand. The unlinked property still returns its stored 3.0
    // without calculating, so the mark stays and the count remains 0.
    m_cContainer.PropagateNodes();
    EXPECT_EQ(3.0, property->GetAsDouble());
    EXPECT_EQ(0, m_cContainer.m_nCalculations.load());
    EXPECT_TRUE(m_cContainer.IsDirty());
}

TEST_F(PropertyTest, ConnectionsDoNothing)
{
    OrlProperty* property = Make("Size", ORL_REAL);
    OrlProperty* other = Make("Other", ORL_REAL);
    // The call reports success but connects nothing, which is why the last incoming connection is
    // null afterwards.
    EXPECT_TRUE(property->ConnectTo(other));
    EXPECT_TRUE(property->DisconnectIncoming());
    EXPECT_EQ(nullptr, property->GetLastIncomingConnection());
    // The starting text shows that GetExpression leaves its argument alone when there is no
    // expression.
    std::string expression = "x";
    property->GetExpression(expression);
    EXPECT_EQ("x", expression);
    // A plain property has no history, even when asked with true, so callers must be ready for
    // null.
    EXPECT_EQ(nullptr, property->GetHistory(true));
    EXPECT_FALSE(property->IsMultiProperty());
    EXPECT_FALSE(property->IsSplineProperty());
}
