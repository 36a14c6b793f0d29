/*
 * Checks the table reader against hand-written bytes: a table is decoded and its values compared,
 * then altered copies of the same bytes must be refused. The schemas and the 72-byte example at
 * the top are constants, so each test changes its own copy and the altered byte is the only
 * difference from input that is known to decode. The first test has to hold for the rejection
 * tests to mean anything, because a reader that refused everything would pass those. The last test
 * repeats the pattern for records, blocks and table arrays.
 */
#include "tests/support/readers/DataBufferReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using dvreaders::EItemKind;
using dvreaders::SItem;
using dvreaders::STableSchema;

namespace
{
// The worked example of the container's layout, as bytes: a table of u32 7, bool true, string "ab",
// float array [1, 2], a reserved slot and a sub-table that holds u32 5.
const std::vector<unsigned char> c_vWorked = {
    0x06, 0x00, 0x00, 0x00, 0x1c, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00,
    0x00, 0x2c, 0x00, 0x00, 0x00, 0x38, 0x00, 0x00, 0x00, 0x3c, 0x00, 0x00, 0x00, 0x07, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x00, 0x00, 0x02,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
};

// The braces nest as schema, item vector, item, so even a single-item schema needs three.
const STableSchema c_sSub = {{{"five", EItemKind::U32}}};
// Items are matched by position, so this order has to follow the six offsets in c_vWorked. The
// last entry keeps a pointer to c_sSub, which must live as long as this schema.
const STableSchema c_sWorked = {{
    {"seven", EItemKind::U32},
    {"flag", EItemKind::Bool},
    {"name", EItemKind::String},
    {"values", EItemKind::FloatArray},
    {"reserved", EItemKind::Reserved},
    {"sub", EItemKind::Table, 0, &c_sSub},
}};

// Takes a bare table without a token, so byte positions in the tests are also offsets from the
// table's start.
bool Read(const std::vector<unsigned char>& vBytes, const STableSchema& sSchema, SItem& sOut,
          std::string& strError)
{
    return dvreaders::ReadDataBufferTable(vBytes.data(), vBytes.size(), sSchema, sOut, strError);
}
} // namespace

TEST(DataBufferReaderTest, DecodesTheWorkedTable)
{
    SItem sTable;
    std::string strError;
    // ASSERT rather than EXPECT: a failed read or a wrong item count must end the test before the
    // indexing below goes out of range.
    ASSERT_TRUE(Read(c_vWorked, c_sWorked, sTable, strError)) << strError;
    ASSERT_EQ(sTable.m_vItems.size(), 6u);
    EXPECT_EQ(sTable.m_vItems[0].m_uiValue, 7u);
    EXPECT_TRUE(sTable.m_vItems[1].m_bValue);
    EXPECT_EQ(sTable.m_vItems[2].m_strValue, "ab");
    EXPECT_EQ(sTable.m_vItems[3].m_vFloats, (std::vector<float>{1.0f, 2.0f}));
    ASSERT_EQ(sTable.m_vItems[5].m_vItems.size(), 1u);
    EXPECT_EQ(sTable.m_vItems[5].m_vItems[0].m_uiValue, 5u);

    // As a file's root: after its token, with offsets still counted from the table.
    const std::string strToken = "DravolithSDK____";
    // The 16 token characters come first, so the first item, at offset 28 in the table, lands on
    // file byte 44 while its stored offset stays 28.
    std::vector<unsigned char> vFile(strToken.size() + c_vWorked.size());
    std::copy(strToken.begin(), strToken.end(), vFile.begin());
    std::copy(c_vWorked.begin(), c_vWorked.end(), vFile.begin() + static_cast<long>(strToken.size()));
    EXPECT_TRUE(dvreaders::ReadDataBufferFile(vFile, "DravolithSDK____", c_sWorked, sTable, strError))
        << strError;
    EXPECT_FALSE(dvreaders::ReadDataBufferFile(vFile, "Dravolith9______", c_sWorked, sTable, strError));
    // Leaves exactly the 16 token bytes: the token matches but no root table follows.
    vFile.resize(16);
    EXPECT_FALSE(dvreaders::ReadDataBufferFile(vFile, "DravolithSDK____", c_sWorked, sTable, strError));
}

TEST(DataBufferReaderTest, RejectsEveryTruncationAndTrailingByte)
{
    SItem sTable;
    std::string strError;
    // Covers lengths 0 to 71. At 0 the vector's data() may be null, so the reader must refuse by
    // size before touching a byte. At 60 the last offset points at the very end of the table, and
    // at 71 only the final u32 is cut.
    for (std::size_t uiSize = 0; uiSize < c_vWorked.size(); ++uiSize)
    {
        const std::vector<unsigned char> vShort(c_vWorked.begin(), c_vWorked.begin() + uiSize);
        EXPECT_FALSE(Read(vShort, c_sWorked, sTable, strError)) << uiSize << " bytes";
    }
    // One extra byte breaks the 4-byte alignment of the end; four zero bytes keep it, so only the
    // rule that the last item fills its extent can refuse them.
    for (std::size_t uiMore : {1u, 4u})
    {
        std::vector<unsigned char> vLong = c_vWorked;
        vLong.resize(vLong.size() + uiMore, 0);
        EXPECT_FALSE(Read(vLong, c_sWorked, sTable, strError)) << uiMore << " bytes after the table";
    }
}

TEST(DataBufferReaderTest, RejectsEveryMovedOffsetAndChangedFill)
{
    SItem sTable;
    std::string strError;
    // The six offsets of the outer table and the one of the sub-table.
    for (std::size_t uiWord : {4u, 8u, 12u, 16u, 20u, 24u, 64u})
    {
        // Steps of 1 break alignment, while steps of 4 keep it and must be caught by extents: the
        // second offset moved from 32 to 36 equals the third and leaves the bool no bytes. The
        // offsets lie between 8 and 60, so changing the low byte never wraps.
        for (int nDelta : {-4, -1, 1, 4})
        {
            std::vector<unsigned char> vMoved = c_vWorked;
            vMoved[uiWord] = static_cast<unsigned char>(vMoved[uiWord] + nDelta);
            EXPECT_FALSE(Read(vMoved, c_sWorked, sTable, strError))
                << "offset at " << uiWord << " by " << nDelta;
        }
    }
    // The fill after the bool and after the string, and the reserved slot.
    for (std::size_t uiByte : {33u, 35u, 43u, 56u})
    {
        std::vector<unsigned char> vChanged = c_vWorked;
        // Bytes 33 and 35 are the first and last fill bytes of the bool, 43 is the single fill
        // byte after "ab" and its NUL, and 56 turns the reserved u32 into 1.
        vChanged[uiByte] = 1;
        EXPECT_FALSE(Read(vChanged, c_sWorked, sTable, strError)) << "byte " << uiByte;
    }
    std::vector<unsigned char> vBool = c_vWorked;
    vBool[32] = 2;
    EXPECT_FALSE(Read(vBool, c_sWorked, sTable, strError)) << "a bool of 2";
    std::vector<unsigned char> vCount = c_vWorked;
    // With a count of 5 the header would also end at 24, while the first offset still says 28.
    vCount[0] = 5;
    EXPECT_FALSE(Read(vCount, c_sWorked, sTable, strError)) << "one item fewer than the schema";
    EXPECT_NE(strError.find("root"), std::string::npos) << strError;
}

TEST(DataBufferReaderTest, DecodesRecordsBlocksAndTableArrays)
{
    const STableSchema sElement = {{{"value", EItemKind::U32}}};
    const STableSchema sSchema = {{
        {"record", EItemKind::Record, 6},
        {"records", EItemKind::RecordArray, 2},
        {"block", EItemKind::Block, 3},
        {"elements", EItemKind::TableArray, 0, &sElement},
        {"none", EItemKind::TableArray, 0, &sElement},
    }};
    // Record 1..6 (+2 fill); 3 records of 2 bytes (+2 fill); 1 block of stride 3 (+1 fill); an array of
    // two elements; an empty array.
    const std::vector<unsigned char> vBytes = {
        5, 0, 0, 0, 24, 0, 0, 0, 32, 0, 0, 0, 44, 0, 0, 0, 56, 0, 0, 0, 92, 0, 0, 0, // header
        1, 2, 3, 4, 5,  6, 0, 0,                                                     // record
        3, 0, 0, 0, 9,  9, 8, 8, 7,  7, 0, 0,                                        // records
        1, 0, 0, 0, 3,  0, 0, 0, 4,  5, 6, 0,                                        // block
        2, 0, 0, 0, 12, 0, 0, 0, 24, 0, 0, 0, 1,  0, 0, 0, 8,  0, 0, 0, 11, 0, 0, 0, // array
        1, 0, 0, 0, 8,  0, 0, 0, 22, 0, 0, 0,                                        // element 1
        0, 0, 0, 0,                                                                  // empty
    };
    SItem sTable;
    std::string strError;
    ASSERT_TRUE(Read(vBytes, sSchema, sTable, strError)) << strError;
    EXPECT_EQ(sTable.m_vItems[0].m_vBytes, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sTable.m_vItems[1].m_uiCount, 3u);
    EXPECT_EQ(sTable.m_vItems[2].m_vBytes, (std::vector<unsigned char>{4, 5, 6}));
    ASSERT_EQ(sTable.m_vItems[3].m_vItems.size(), 2u);
    // Traced through the bytes: the array starts at 56, its second offset 24 leads to 80, and that
    // element's own offset 8 leads to 88, where 22 is stored.
    EXPECT_EQ(sTable.m_vItems[3].m_vItems[1].m_vItems[0].m_uiValue, 22u);
    EXPECT_TRUE(sTable.m_vItems[4].m_vItems.empty());

    // An element whose offset counts from the array table instead of its own start.
    std::vector<unsigned char> vWrong = vBytes;
    // Byte 72 holds the first element's only offset. The element starts 12 bytes into the array,
    // so its value is at 8 from its own start but at 20 from the array's.
    vWrong[72] = 20;
    EXPECT_FALSE(Read(vWrong, sSchema, sTable, strError));
    // A block of another stride than its format's.
    const STableSchema sOtherStride = {{sSchema.m_vItems[0],
                                        sSchema.m_vItems[1],
                                        {"block", EItemKind::Block, 4},
                                        sSchema.m_vItems[3],
                                        sSchema.m_vItems[4]}};
    // The bytes store stride 3 and are unchanged; only the schema's 4 disagrees, so the refusal
    // comes from comparing the two.
    EXPECT_FALSE(Read(vBytes, sOtherStride, sTable, strError));
}
