/*
 * Tests the binary reader on intact files and on damaged ones. The fixtures and a small sample
 * made by the writer must give the expected records, offsets and arrays. The damaged files start
 * from the same sample: MakeSample() works out where its parts lie, a patch overwrites bytes or
 * cuts the file, and the read has to fail with a fitting message and leave the tree empty. Two
 * further tests write trees that reach the reader's limits on inflated bytes and on nesting, and
 * check both sides of each limit.
 */
#include "FbxTestFiles.h"

#include "platform/fbx/FbxBinaryReader.h"
#include "platform/fbx/FbxBinaryWriter.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxZlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace fbxsdk;

namespace
{
// Reads a little-endian 32-bit field, highest byte first. The cast to an unsigned byte keeps a
// byte above 0x7f from being sign-extended over the others: e8 1c 00 00 gives 0x1ce8, which is
// 7400. The caller keeps nAt + 4 within the bytes.
std::uint32_t Load32(const std::string& strBytes, std::size_t nAt)
{
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<std::uint8_t>(strBytes[nAt + static_cast<std::size_t>(i)]);
    return n;
}

// Overwrites four bytes in place, lowest first, so the file keeps its length and the offsets in
// SSample stay valid after a patch.
void Store32(std::string& strBytes, std::size_t nAt, std::uint32_t n)
{
    for (std::size_t i = 0; i < 4; ++i)
        strBytes[nAt + i] = static_cast<char>((n >> (8 * i)) & 0xff);
}

bool ReadBytes(const std::string& strBytes, CFbxRecordTree& rTree, std::string& strError)
{
    return CFbxBinaryReader::Read(reinterpret_cast<const std::uint8_t*>(strBytes.data()), strBytes.size(),
                                  rTree, strError);
}

// A small version-7400 file whose byte layout the corruption cases below patch:
//   27  record "Obj": end offset, value count (3), value list length, name length, "Obj"
//   43  values: 'I' 7 (5 bytes), 'S' "name" (9 bytes), 'd' array of 64 equal doubles, compressed
//       then the nested list: record "Raw" with a raw 'i' array of 3 elements, and its null record
//   then the null record closing the top-level list, and the footer
struct SSample
{
    std::string m_strBytes;
    std::size_t m_nArray = 0; // type byte of the compressed array
    std::size_t m_nRawRecord = 0;
    std::size_t m_nRawArray = 0; // type byte of the raw array
    // End of "Obj", where the null record closing the top-level list starts.
    std::size_t m_nTopNull = 0;
};

// Writes the tree and derives the offsets from the layout above. The checks on the type bytes 'd'
// and 'i' catch a change of layout here, before the patches would hit the wrong bytes.
SSample MakeSample()
{
    CFbxRecordTree cTree;
    CFbxRecord& rObj = cTree.GetRoot().AddChild("Obj");
    rObj.AddValue(CFbxValue::Int32(7));
    rObj.AddValue(CFbxValue::String("name"));
    rObj.AddValue(CFbxValue::DoubleArray(std::vector<double>(64, 1.5)));
    rObj.AddChild("Raw").AddValue(CFbxValue::Int32Array({1, 2, 3}));
    SSample s;
    std::string strError;
    EXPECT_TRUE(CFbxBinaryWriter::Write(cTree, 7400, s.m_strBytes, strError)) << strError;
    // 27 bytes of file header, 13 of record header (three 4-byte fields and the name's length
    // byte), 3 of name, 5 for the integer and 9 for the text give offset 57.
    s.m_nArray = 27 + 13 + 3 + 5 + 9;
    EXPECT_EQ(s.m_strBytes[s.m_nArray], 'd');
    // The compressed size isn't known beforehand, so the value list's length is read from the
    // file: it is the record's third field, 8 bytes in.
    s.m_nRawRecord = 27 + 13 + 3 + Load32(s.m_strBytes, 27 + 8);
    s.m_nRawArray = s.m_nRawRecord + 13 + 3;
    EXPECT_EQ(s.m_strBytes[s.m_nRawArray], 'i');
    s.m_nTopNull = Load32(s.m_strBytes, 27);
    return s;
}
} // namespace

TEST(FbxBinaryReader, BlenderFixturesCarryVersion7400AndTheSceneSections)
{
    for (const std::string& strName : fbxtest::BinaryFixtures())
    {
        const std::string strBytes = fbxtest::ReadFixture(strName);
        ASSERT_TRUE(CFbxBinaryReader::IsBinary(reinterpret_cast<const std::uint8_t*>(strBytes.data()),
                                               strBytes.size()));
        EXPECT_EQ(strBytes.compare(0, 20, "Kaydara FBX Binary  "), 0);
        EXPECT_EQ(Load32(strBytes, 23), 7400u);
        CFbxRecordTree cTree;
        std::string strError;
        ASSERT_TRUE(ReadBytes(strBytes, cTree, strError)) << strName << ": " << strError;
        EXPECT_EQ(cTree.GetVersion(), 7400u);
        EXPECT_FALSE(cTree.IsText());
        for (const char* pSection :
             {"FBXHeaderExtension", "GlobalSettings", "Definitions", "Objects", "Connections"})
            EXPECT_NE(cTree.GetRoot().FindChild(pSection), nullptr) << strName << " lacks " << pSection;
    }
}

TEST(FbxBinaryReader, BlenderCubeHoldsItsArraysAndClosesNestedListsWith13ZeroBytes)
{
    const std::string strBytes = fbxtest::ReadFixture("blender_cube.fbx");
    CFbxRecordTree cTree;
    std::string strError;
    ASSERT_TRUE(ReadBytes(strBytes, cTree, strError)) << strError;
    const CFbxRecord* pGeometry = cTree.GetRoot().FindChild("Objects")->FindChild("Geometry");
    ASSERT_NE(pGeometry, nullptr);
    EXPECT_EQ(pGeometry->GetValue(2).GetString(), "Mesh");
    std::vector<double> vVertices;
    ASSERT_TRUE(pGeometry->FindChild("Vertices")->GetValue(0).GetArray(vVertices));
    EXPECT_EQ(vVertices.size(), 24u);
    std::vector<int> vPolygons;
    ASSERT_TRUE(pGeometry->FindChild("PolygonVertexIndex")->GetValue(0).GetArray(vPolygons));
    // A negative index marks the last corner of a polygon, so counting the negative ones counts
    // the cube's 6 faces.
    EXPECT_EQ(std::count_if(vPolygons.begin(), vPolygons.end(), [](int i) { return i < 0; }), 6);

    // The header extension has a nested list: its last 13 bytes are the null record.
    const CFbxRecord& rHeader = cTree.GetRoot().GetChildren().front();
    ASSERT_EQ(rHeader.GetName(), "FBXHeaderExtension");
    // GetPosition() gives the offset of the record's header, whose first field is the end offset,
    // one past the record's last byte.
    const std::size_t nEnd = Load32(strBytes, rHeader.GetPosition());
    EXPECT_EQ(strBytes.substr(nEnd - 13, 13), std::string(13, '\0'));
}

TEST(FbxBinaryReader, ReadsTheSampleLayout)
{
    const SSample s = MakeSample();
    CFbxRecordTree cTree;
    std::string strError;
    ASSERT_TRUE(ReadBytes(s.m_strBytes, cTree, strError)) << strError;
    ASSERT_EQ(cTree.GetRoot().GetChildren().size(), 1u);
    const CFbxRecord& rObj = cTree.GetRoot().GetChildren()[0];
    EXPECT_EQ(rObj.GetPosition(), 27u);
    EXPECT_EQ(rObj.GetValue(0).GetInt64(), 7);
    EXPECT_EQ(rObj.GetValue(1).GetString(), "name");
    ASSERT_NE(rObj.GetValue(2).GetDoubles(), nullptr);
    EXPECT_EQ(*rObj.GetValue(2).GetDoubles(), std::vector<double>(64, 1.5));
    // Stored compressed (encoding 1) in fewer bytes than the 512 raw ones.
    EXPECT_EQ(Load32(s.m_strBytes, s.m_nArray + 5), 1u);
    // An array value is its type byte, the element count at +1, the encoding at +5, the stored
    // length at +9 and the data from +13. The patches below use the same offsets.
    EXPECT_LT(Load32(s.m_strBytes, s.m_nArray + 9), 512u);
    ASSERT_NE(rObj.FindChild("Raw"), nullptr);
    EXPECT_EQ(*rObj.FindChild("Raw")->GetValue(0).GetInt32s(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(rObj.FindChild("Raw")->GetPosition(), s.m_nRawRecord);
}

// One damaged file. The patch is a plain function pointer, so its lambda can't capture and takes
// its offsets from the sample. The message is a part of the expected text, and the name becomes
// the test's name, so it is limited to letters, digits and underscores.
struct SCorruption
{
    const char* m_pName;
    void (*m_pPatch)(SSample& s);
    const char* m_pMessage;
};

class FbxBinaryReaderCorrupt : public testing::TestWithParam<SCorruption>
{
};

TEST_P(FbxBinaryReaderCorrupt, FailsWithAMessageNamingTheOffset)
{
    SSample s = MakeSample();
    GetParam().m_pPatch(s);
    CFbxRecordTree cTree;
    // A record left from before shows that a failed read empties the tree rather than adding to it
    // or leaving it as it was.
    cTree.GetRoot().AddChild("Stale");
    std::string strError;
    EXPECT_FALSE(ReadBytes(s.m_strBytes, cTree, strError));
    EXPECT_NE(strError.find(GetParam().m_pMessage), std::string::npos) << strError;
    EXPECT_TRUE(cTree.GetRoot().GetChildren().empty());
}

// Fields patched by fixed offset: the end offset of "Obj" at 27, value count at 31, value list
// length at 35, the integer's type byte at 43, and the text's type byte at 48 with its length at
// 49. With a raw count of 4 the array needs 16 bytes but stores 12; with a compressed count of 10
// it expects 80 bytes but the stream holds 512. Adding 13 to an end offset makes the record
// swallow the null record after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FbxBinaryReaderCorrupt,
    testing::Values(
        SCorruption{"BadMagic", [](SSample& s) { s.m_strBytes[3] = 'x'; },
                    "does not start with the binary FBX header"},
        SCorruption{"CutInHeader", [](SSample& s) { s.m_strBytes.resize(25); },
                    "ends inside its header at offset 25"},
        SCorruption{"CutInRecordHeader", [](SSample& s) { s.m_strBytes.resize(33); },
                    "record header runs past the end of its list (33) at offset 27"},
        SCorruption{"EndOffsetPastFile",
                    [](SSample& s)
                    { Store32(s.m_strBytes, 27, static_cast<std::uint32_t>(s.m_strBytes.size() + 1)); },
                    "outside its list"},
        SCorruption{"EndOffsetBeforeStart", [](SSample& s) { Store32(s.m_strBytes, 27, 20); },
                    "record end offset 20 outside its list (27 to"},
        SCorruption{"HugeValueCount", [](SSample& s) { Store32(s.m_strBytes, 31, 0xffffffffu); },
                    "4294967295 values cannot fit"},
        SCorruption{"ValueListPastRecord", [](SSample& s) { Store32(s.m_strBytes, 35, 0x7fffffffu); },
                    "value list length 2147483647 runs past the record's end at offset 27"},
        SCorruption{"ValueListTooLong",
                    [](SSample& s) { Store32(s.m_strBytes, 35, Load32(s.m_strBytes, 35) + 1); },
                    "but its values end after"},
        SCorruption{"UnknownTypeCode", [](SSample& s) { s.m_strBytes[43] = 'Q'; },
                    "unknown value type code 81 at offset 43"},
        SCorruption{"TextPastList", [](SSample& s) { Store32(s.m_strBytes, 49, 100000); },
                    "text of 100000 bytes runs past its value list at offset 48"},
        SCorruption{"RawArrayCountMismatch", [](SSample& s) { Store32(s.m_strBytes, s.m_nRawArray + 1, 4); },
                    "array of 4 elements of 4 bytes stored in 12 bytes"},
        SCorruption{"RawArrayHugeCount",
                    [](SSample& s) { Store32(s.m_strBytes, s.m_nRawArray + 1, 0xffffffffu); },
                    "array of 4294967295 elements"},
        SCorruption{"CompressedCountTooLarge",
                    [](SSample& s) { Store32(s.m_strBytes, s.m_nArray + 1, 0x40000000u); },
                    "compressed array of 1073741824 elements of 8 bytes cannot come from its "},
        // Within what the stored bytes could give, but more than they do.
        SCorruption{"CompressedCountPastTheStream",
                    [](SSample& s) { Store32(s.m_strBytes, s.m_nArray + 1, 1000); },
                    "compressed array of 1000 elements: zlib stream gives 512 bytes, expected 8000"},
        SCorruption{"CompressedCountTooSmall", [](SSample& s) { Store32(s.m_strBytes, s.m_nArray + 1, 10); },
                    "zlib stream holds more than the 80 bytes expected"},
        SCorruption{"CompressedStreamCorrupt", [](SSample& s) { s.m_strBytes[s.m_nArray + 13] ^= 0x55; },
                    "corrupt zlib stream"},
        SCorruption{"StoredLengthPastList",
                    [](SSample& s) { Store32(s.m_strBytes, s.m_nArray + 9, 1000000); },
                    "array of 1000000 stored bytes runs past its value list"},
        SCorruption{"UnknownEncoding", [](SSample& s) { Store32(s.m_strBytes, s.m_nArray + 5, 7); },
                    "unknown array encoding 7"},
        SCorruption{"TopLevelNullMissing", [](SSample& s) { s.m_strBytes.resize(s.m_nTopNull); },
                    "file ends before the null record that closes the top-level list"},
        SCorruption{"NestedNullMissing",
                    [](SSample& s)
                    {
                        // The nested list's null record becomes part of a longer "Raw" record.
                        Store32(s.m_strBytes, s.m_nRawRecord, Load32(s.m_strBytes, s.m_nRawRecord) + 13);
                    },
                    "nested record list ends without its null record"},
        SCorruption{"DataAfterNestedNull",
                    [](SSample& s) { Store32(s.m_strBytes, 27, Load32(s.m_strBytes, 27) + 13); },
                    "data after the null record that closes a nested list"}),
    [](const testing::TestParamInfo<SCorruption>& info) { return info.param.m_pName; });

// Compressed arrays may each inflate as far as deflate allows, but a file's arrays together give at most
// 32 times its bytes and 64 MiB more: a file of some 100 kB whose arrays of zeros would fill 96 MB is
// refused at the array that passes the budget, before its memory is taken; the same arrays up to the
// budget read.
TEST(FbxBinaryReader, TheCompressedArraysOfAFileInflateWithinABudgetOfItsSize)
{
    // Each array is 2^20 doubles, 8 MiB of zeros, which deflate to a small part of that.
    const auto Write = [](int nArrays)
    {
        CFbxRecordTree cTree;
        for (int i = 0; i < nArrays; ++i)
            cTree.GetRoot().AddChild("Zeros").AddValue(
                CFbxValue::DoubleArray(std::vector<double>(1 << 20, 0.0)));
        std::string strBytes;
        std::string strError;
        EXPECT_TRUE(CFbxBinaryWriter::Write(cTree, 7400, strBytes, strError)) << strError;
        return strBytes;
    };
    const std::string strHeavy = Write(12);
    ASSERT_LT(strHeavy.size(), std::size_t(200000));
    // The two assertions keep the case meaningful: the file is small, and its 96 MiB (12 << 23)
    // exceed the budget. Below 200000 bytes the ratio of 32 adds less than 6.4 MB to the floor of
    // 64 MiB, so eight arrays fit and the ninth is refused.
    const std::uint64_t uiBudget = c_nInflateBudgetFloor + c_nInflateBudgetRatio * strHeavy.size();
    ASSERT_LT(uiBudget, std::uint64_t(12) << 23);
    CFbxRecordTree cTree;
    std::string strError;
    EXPECT_FALSE(ReadBytes(strHeavy, cTree, strError));
    EXPECT_NE(
        strError.find("compressed array of 1048576 elements of 8 bytes would take the file's arrays past " +
                      std::to_string(uiBudget) + " inflated bytes"),
        std::string::npos)
        << strError;
    EXPECT_TRUE(cTree.GetRoot().GetChildren().empty());

    // Seven arrays take 56 MiB, which is under the floor whatever the file's size. The tree of the
    // failed read is used again.
    ASSERT_TRUE(ReadBytes(Write(7), cTree, strError)) << strError;
    EXPECT_EQ(cTree.GetRoot().GetChildren().size(), 7u);
}

TEST(FbxBinaryReader, RefusesNestingDeeperThanTheLimit)
{
    // The two depths lie on either side of the limit. The record directly under the root does not
    // count towards it, so a chain of c_nMaxDepth + 1 records still reads and one more is refused.
    for (int nDepth : {CFbxBinaryReader::c_nMaxDepth + 1, CFbxBinaryReader::c_nMaxDepth + 2})
    {
        CFbxRecordTree cTree;
        CFbxRecord* pRecord = &cTree.GetRoot();
        for (int i = 0; i < nDepth; ++i)
            pRecord = &pRecord->AddChild("N");
        std::string strBytes;
        std::string strError;
        // The writer accepts both depths, so the refusal below is the reader's own.
        ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, 7500, strBytes, strError)) << strError;
        CFbxRecordTree cRead;
        const bool bRead = ReadBytes(strBytes, cRead, strError);
        EXPECT_EQ(bRead, nDepth <= CFbxBinaryReader::c_nMaxDepth + 1) << strError;
        if (!bRead)
        {
            EXPECT_NE(strError.find("nested deeper than 64"), std::string::npos) << strError;
        }
    }
}
