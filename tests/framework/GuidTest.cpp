#include "framework/OrlGuid.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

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

// The order and the hash must agree with the bytes: identifiers that differ in any one byte, and random
// ones, order as memcmp orders them, and equal identifiers hash alike.
TEST(GuidTest, OrderAndHashFollowEveryByte)
{
    std::vector<ORL_GUID> vGuids(1);
    for (std::size_t uiByte = 0; uiByte < sizeof(ORL_GUID); ++uiByte)
    {
        for (unsigned char uValue : {0x01, 0x7F, 0x80, 0xFF})
        {
            ORL_GUID cGuid{};
            reinterpret_cast<unsigned char*>(&cGuid)[uiByte] = uValue;
            vGuids.push_back(cGuid);
        }
    }
    std::mt19937 cEngine(7);
    for (int i = 0; i < 200; ++i)
    {
        ORL_GUID cGuid{};
        for (std::size_t uiByte = 0; uiByte < sizeof(ORL_GUID); ++uiByte)
            reinterpret_cast<unsigned char*>(&cGuid)[uiByte] = static_cast<unsigned char>(cEngine() & 0xFF);
        vGuids.push_back(cGuid);
    }
    std::unordered_set<std::size_t> setHashes;
    for (const ORL_GUID& a : vGuids)
    {
        setHashes.insert(SGuidHash()(a));
        ORL_GUID cCopy;
        std::memcpy(&cCopy, &a, sizeof(ORL_GUID));
        EXPECT_EQ(SGuidHash()(a), SGuidHash()(cCopy));
        for (const ORL_GUID& b : vGuids)
            ASSERT_EQ(a < b, std::memcmp(&a, &b, sizeof(ORL_GUID)) < 0);
    }
    EXPECT_EQ(setHashes.size(), vGuids.size()) << "no two of these identifiers should share a hash";
}
