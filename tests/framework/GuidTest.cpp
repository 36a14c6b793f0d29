#include "framework/OrlGuid.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(GuidTest, ValueInitialisedIsAllZeros)
{
    const ORL_GUID guid{};
    const unsigned char zeros[16] = {};
    EXPECT_EQ(0, std::memcmp(&guid, zeros, sizeof(zeros)));
}

TEST(GuidTest, EqualityLooksAtEveryByte)
{
    ORL_GUID a;
    ORL_GUID b;
    EXPECT_EQ(a, b);
    b.m_aData4[7] = 1;
    EXPECT_NE(a, b);
    b = a;
    b.m_uData3 = 0x4000;
    EXPECT_NE(a, b);
}

TEST(GuidTest, OrdersByBytesInMemoryOrder)
{
    // Both targets are little-endian: 0x0100 starts with the byte 0x00 and 0x0001 with 0x01, so byte
    // order, not numeric order, puts 0x0100 first.
    ORL_GUID low;
    ORL_GUID high;
    low.m_uData1 = 0x0100;
    high.m_uData1 = 0x0001;
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    EXPECT_FALSE(low < low);

    // The earlier bytes outrank the later ones.
    ORL_GUID first;
    ORL_GUID second;
    first.m_aData4[7] = 0xFF;
    second.m_uData2 = 1;
    EXPECT_TRUE(first < second);

    std::map<ORL_GUID, std::string> names{{second, "second"}, {first, "first"}};
    EXPECT_EQ("first", names.begin()->second);
    EXPECT_EQ("second", names.at(second));
}
