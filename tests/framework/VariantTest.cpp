#include "framework/OrlVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The four bytes of a variant in memory order.
std::vector<unsigned char> Bytes(const OrlVariant& variant)
{
    std::vector<unsigned char> bytes(sizeof(variant));
    std::memcpy(bytes.data(), &variant, sizeof(variant));
    return bytes;
}

OrlVariant FromBits(unsigned int bits)
{
    OrlVariant variant;
    variant = bits;
    return variant;
}
} // namespace

TEST(DataTypeTest, NumbersAndDisplayNamesAreFixed)
{
    struct SCase
    {
        int m_nNumber;
        OrlDataType m_eType;
        const char* m_szName;
    };
    const SCase cases[] = {
        {0, ORL_UNINITIALIZED, "Uninitialized"},
        {2, ORL_BOOLEAN, "Boolean"},
        {3, ORL_INTEGER, "Integer"},
        {4, ORL_REAL, "Real"},
        {6, ORL_STRING, "String"},
        {7, ORL_FILENAME, "Filename"},
        {8, ORL_FOLDER, "Folder"},
        {9, ORL_COLOR, "Color"},
        {10, ORL_INTERPOLATED_COLOR, "Interpolated Color"},
        {16, ORL_INPUT_OBJECT, "Input Object"},
        {17, ORL_DISPLAY_OBJECT, "Display Object"},
        {18, ORL_DISPLAY_SYSTEM, "Display System"},
        {19, ORL_MANIPULATOR_OBJECT, "Manipulator Object"},
        {20, ORL_CONTAINER_OBJECT, "Container Object"},
        {22, ORL_CURVE, "Unknown"},
        {23, ORL_UV_PATCH, "Unknown"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.m_nNumber, static_cast<int>(c.m_eType));
        EXPECT_STREQ(c.m_szName, OrlDataTypeName(c.m_eType)) << c.m_nNumber;
    }
}

TEST(DataTypeTest, NumbersWithoutNameAreUnknown)
{
    for (int number : {-1, 1, 5, 11, 12, 13, 14, 15, 21, 24, 100, 1 << 30})
        EXPECT_STREQ("Unknown", OrlDataTypeName(static_cast<OrlDataType>(number))) << number;
}

TEST(VariantTest, DefaultIsZero)
{
    const OrlVariant variant;
    EXPECT_EQ(0u, variant.GetUnsigned());
    EXPECT_EQ(0.0f, variant.GetFloat());
    EXPECT_FALSE(variant.GetBool());
}

TEST(VariantTest, ColorStartsOpaqueWhite)
{
    const OrlVariant color(ORL_COLOR);
    EXPECT_EQ(0xFFFFFFFFu, color.GetUnsigned());
    EXPECT_EQ(-1, color.GetInt());
}

TEST(VariantTest, SetDataTypeWritesAllFourBytes)
{
    for (OrlDataType type : {ORL_UNINITIALIZED, ORL_BOOLEAN, ORL_INTEGER, ORL_REAL, ORL_STRING, ORL_COLOR,
                             ORL_DISPLAY_OBJECT, ORL_CURVE, static_cast<OrlDataType>(5)})
    {
        OrlVariant variant = FromBits(0x12345678u);
        variant.SetDataType(type);
        const unsigned char expected = type == ORL_COLOR ? 0xFF : 0x00;
        EXPECT_EQ(std::vector<unsigned char>(4, expected), Bytes(variant)) << OrlDataTypeName(type);
    }
}

TEST(VariantTest, DoubleIsRoundedToNearestFloat)
{
    OrlVariant variant;
    variant = 0.1;
    EXPECT_EQ(0.1f, variant.GetFloat());
    EXPECT_NE(0.1, static_cast<double>(variant.GetFloat()));
}

TEST(VariantTest, BoolWritesOnlyTheFirstByte)
{
    OrlVariant variant;
    variant = 0x100;
    variant = true;
    EXPECT_EQ(0x101, variant.GetInt());
    variant = false;
    EXPECT_EQ(0x100, variant.GetInt());
}

TEST(VariantTest, BoolReadsOnlyTheFirstByte)
{
    EXPECT_FALSE(FromBits(0x100u).GetBool());
    EXPECT_FALSE(FromBits(0xFFFFFF00u).GetBool());
    EXPECT_TRUE(FromBits(0x2u).GetBool());
}

TEST(VariantTest, ViewsShareTheSameBits)
{
    OrlVariant variant;
    variant = 1.0f;
    EXPECT_EQ(0x3F800000u, variant.GetUnsigned());
    EXPECT_EQ(0x3F800000, variant.GetInt());

    variant = 0x40490FDB;
    EXPECT_FLOAT_EQ(3.14159265f, variant.GetFloat());

    variant = -2;
    EXPECT_EQ(0xFFFFFFFEu, variant.GetUnsigned());

    // Colour packing: R in the lowest byte, A in the highest.
    variant = 0xFF0000FFu;
    EXPECT_EQ((std::vector<unsigned char>{0xFF, 0x00, 0x00, 0xFF}), Bytes(variant));
}

TEST(VariantTest, CopiesAreByteForByte)
{
    // A NaN with a payload and a negative zero survive copies and compare by their bits.
    const OrlVariant nan = FromBits(0x7FC00001u);
    std::vector<OrlVariant> history(3, nan);
    history.push_back(FromBits(0x80000000u));
    OrlVariant copy;
    copy = history[1];
    EXPECT_EQ(0x7FC00001u, copy.GetUnsigned());
    EXPECT_EQ(nan, copy);

    OrlVariant zero;
    zero = 0.0f;
    EXPECT_NE(zero, history.back());
    EXPECT_EQ(0.0f, history.back().GetFloat());
}
