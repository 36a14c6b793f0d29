#include "FbxTestFiles.h"

#include "platform/fbx/FbxBinaryReader.h"
#include "platform/fbx/FbxBinaryWriter.h"
#include "platform/fbx/FbxRecord.h"

#include <gtest/gtest.h>

using namespace fbxsdk;

namespace
{
std::uint64_t LoadLittle(const std::string& strBytes, std::size_t nAt, std::size_t nBytes)
{
    std::uint64_t n = 0;
    for (std::size_t i = nBytes; i-- > 0;)
        n = (n << 8) | static_cast<std::uint8_t>(strBytes[nAt + i]);
    return n;
}

CFbxRecordTree ReadBack(const std::string& strBytes)
{
    CFbxRecordTree cTree;
    std::string strError;
    EXPECT_TRUE(CFbxBinaryReader::Read(reinterpret_cast<const std::uint8_t*>(strBytes.data()),
                                       strBytes.size(), cTree, strError))
        << strError;
    return cTree;
}

// One record of every value type, an empty nested list and a nested record.
CFbxRecordTree MakeEveryType()
{
    CFbxRecordTree cTree;
    CFbxRecord& rAll = cTree.GetRoot().AddChild("All");
    rAll.AddValue(CFbxValue::Int16(-7))
        .AddValue(CFbxValue::Bool(true))
        .AddValue(CFbxValue::Int32(-123456))
        .AddValue(CFbxValue::Float(0.25f))
        .AddValue(CFbxValue::Double(-1.0 / 3.0))
        .AddValue(CFbxValue::Int64(-46186158000))
        .AddValue(CFbxValue::String(std::string("Name\0\x01Model", 11)))
        .AddValue(CFbxValue::Raw(std::string("\0\xff\x10", 3)))
        .AddValue(CFbxValue::String(""));
    CFbxRecord& rArrays = rAll.AddChild("Arrays");
    rArrays.AddValue(CFbxValue::FloatArray({1.5f, -2.0f}))
        .AddValue(CFbxValue::DoubleArray(std::vector<double>(300, 0.125)))
        .AddValue(CFbxValue::Int64Array({0, -1, 9000000000}))
        .AddValue(CFbxValue::Int32Array({}))
        .AddValue(CFbxValue::BoolArray({1, 0, 1}));
    cTree.GetRoot().AddChild("References").SetNestedList(true);
    cTree.GetRoot().AddChild("Flat").AddValue(CFbxValue::Int32(1));
    return cTree;
}
} // namespace

class FbxBinaryWriterVersions : public testing::TestWithParam<std::uint32_t>
{
};

TEST_P(FbxBinaryWriterVersions, EveryValueTypeRoundTrips)
{
    const CFbxRecordTree cTree = MakeEveryType();
    std::string strBytes;
    std::string strError;
    ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, GetParam(), strBytes, strError)) << strError;
    const CFbxRecordTree cRead = ReadBack(strBytes);
    EXPECT_EQ(cRead.GetVersion(), GetParam());
    EXPECT_EQ(fbxtest::CompareRecords(cTree.GetRoot(), cRead.GetRoot()), "");
    EXPECT_TRUE(cRead.GetRoot().FindChild("References")->HasNestedList());
    EXPECT_FALSE(cRead.GetRoot().FindChild("Flat")->HasNestedList());
}

TEST_P(FbxBinaryWriterVersions, ListsEndInNullRecordsOfTheVersionsWidthAndTheFooterFollows)
{
    const std::uint32_t nVersion = GetParam();
    const std::size_t nCount = nVersion >= 7500 ? 8 : 4;
    const std::size_t nNull = 3 * nCount + 1;
    EXPECT_EQ(nNull, nVersion >= 7500 ? 25u : 13u);
    CFbxRecordTree cTree;
    CFbxRecord& rParent = cTree.GetRoot().AddChild("Parent");
    rParent.AddValue(CFbxValue::Int32(5));
    rParent.AddChild("Child").AddValue(CFbxValue::Int32(6));
    std::string strBytes;
    std::string strError;
    ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, nVersion, strBytes, strError)) << strError;

    // Parent: header, name, one 'I' value; Child likewise; then the nested list's null record.
    const std::size_t nParent = 27;
    const std::size_t nChild = nParent + nNull + 6 + 5;
    const std::size_t nChildEnd = nChild + nNull + 5 + 5;
    const std::size_t nParentEnd = nChildEnd + nNull;
    EXPECT_EQ(LoadLittle(strBytes, nParent, nCount), nParentEnd);
    EXPECT_EQ(LoadLittle(strBytes, nParent + nCount, nCount), 1u);
    EXPECT_EQ(LoadLittle(strBytes, nParent + 2 * nCount, nCount), 5u);
    EXPECT_EQ(LoadLittle(strBytes, nChild, nCount), nChildEnd);
    EXPECT_EQ(strBytes.substr(nChildEnd, nNull), std::string(nNull, '\0'));
    // The top-level list's null record, then the footer: 16 bytes, zero padding to a multiple of 16,
    // 4 zero bytes, the version, 120 zero bytes and 16 closing bytes.
    EXPECT_EQ(strBytes.substr(nParentEnd, nNull), std::string(nNull, '\0'));
    EXPECT_EQ(strBytes.size() % 16, 0u);
    const std::size_t nTail = strBytes.size() - 16 - 120 - 4 - 4;
    EXPECT_EQ(LoadLittle(strBytes, nTail, 4), 0u);
    EXPECT_EQ(LoadLittle(strBytes, nTail + 4, 4), nVersion);
    EXPECT_EQ(strBytes.substr(nTail + 8, 120), std::string(120, '\0'));
    EXPECT_EQ(static_cast<std::uint8_t>(strBytes[strBytes.size() - 16]), 0xf8);
    EXPECT_EQ(static_cast<std::uint8_t>(strBytes.back()), 0x0b);
    EXPECT_LE(nTail - (nParentEnd + nNull + 16), 15u);
}

TEST_P(FbxBinaryWriterVersions, BlenderFixturesRoundTrip)
{
    for (const std::string& strName : fbxtest::BinaryFixtures())
    {
        const CFbxRecordTree cTree = fbxtest::ReadFixtureTree(strName);
        std::string strBytes;
        std::string strError;
        ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, GetParam(), strBytes, strError)) << strError;
        EXPECT_EQ(fbxtest::CompareRecords(cTree.GetRoot(), ReadBack(strBytes).GetRoot()), "") << strName;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, FbxBinaryWriterVersions, testing::Values(7300u, 7400u, 7500u));

TEST(FbxBinaryWriter, TextFixtureWrittenAsBinaryKeepsItsRecords)
{
    for (const std::string& strName : fbxtest::TextFixtures())
    {
        const CFbxRecordTree cTree = fbxtest::ReadFixtureTree(strName);
        std::string strBytes;
        std::string strError;
        ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, 7500, strBytes, strError)) << strError;
        EXPECT_EQ(fbxtest::CompareRecords(cTree.GetRoot(), ReadBack(strBytes).GetRoot()), "") << strName;
    }
}

TEST(FbxBinaryWriter, CompressesLargeArraysOnlyWhenSmaller)
{
    CFbxRecordTree cTree;
    cTree.GetRoot().AddChild("Small").AddValue(CFbxValue::DoubleArray({1, 2, 3}));
    cTree.GetRoot().AddChild("Large").AddValue(CFbxValue::DoubleArray(std::vector<double>(1000, 2.0)));
    std::string strBytes;
    std::string strError;
    ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, 7400, strBytes, strError)) << strError;
    // Each record: 13-byte header, 5-byte name, then the array's type byte and its three counts.
    const std::size_t nSmall = 27 + 13 + 5;
    EXPECT_EQ(LoadLittle(strBytes, nSmall + 1, 4), 3u);
    EXPECT_EQ(LoadLittle(strBytes, nSmall + 5, 4), 0u);
    EXPECT_EQ(LoadLittle(strBytes, nSmall + 9, 4), 24u);
    const std::size_t nLarge = static_cast<std::size_t>(LoadLittle(strBytes, 27, 4)) + 13 + 5;
    EXPECT_EQ(LoadLittle(strBytes, nLarge + 1, 4), 1000u);
    EXPECT_EQ(LoadLittle(strBytes, nLarge + 5, 4), 1u);
    EXPECT_LT(LoadLittle(strBytes, nLarge + 9, 4), 8000u);
    EXPECT_EQ(fbxtest::CompareRecords(cTree.GetRoot(), ReadBack(strBytes).GetRoot()), "");
}

TEST(FbxBinaryWriter, RefusesWhatItCannotWrite)
{
    std::string strBytes = "stale";
    std::string strError;
    for (std::uint32_t nVersion : {6100u, 7100u, 7700u})
    {
        EXPECT_FALSE(CFbxBinaryWriter::Write(CFbxRecordTree(), nVersion, strBytes, strError));
        EXPECT_NE(strError.find("cannot write version " + std::to_string(nVersion)), std::string::npos);
        EXPECT_TRUE(strBytes.empty());
    }
    CFbxRecordTree cLongName;
    cLongName.GetRoot().AddChild("Outer").AddChild(std::string(256, 'n'));
    EXPECT_FALSE(CFbxBinaryWriter::Write(cLongName, 7400, strBytes, strError));
    EXPECT_NE(strError.find("record name longer than 255 bytes"), std::string::npos) << strError;
}
