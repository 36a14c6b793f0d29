/*
 * Checks a binary table format byte by byte: a table is a count word, one offset word per item
 * counted from the table's own start, then the item data filled to whole words. Small CTableWriter
 * subclasses add their items in Write, which AddTable, AddTableArray and FileBytes run for them.
 * Expected tables are spelled as 32-bit words that Words turns into bytes, while Finished closes a
 * writer and takes its bytes. Files are also read back through CTableView or a schema-driven
 * reader. Several tests run one writer repeatedly, since leftover state would show up as different
 * bytes.
 */
#include "framework/DravolithDataBuffer.h"

#include "tests/support/TempDir.h"
#include "tests/support/readers/DataBufferReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using DravolithDataBuffer::CTableView;
using DravolithDataBuffer::CTableWriter;

namespace
{
// Shifts put the low byte first whatever the host's byte order, so 0x6261 becomes 0x61, 0x62, 0,
// 0: the text "ab", its NUL and one byte of fill.
std::vector<unsigned char> Words(const std::vector<std::uint32_t>& vWords)
{
    std::vector<unsigned char> vBytes;
    for (std::uint32_t uiWord : vWords)
        for (int i = 0; i < 4; ++i)
            vBytes.push_back(static_cast<unsigned char>(uiWord >> (8 * i)));
    return vBytes;
}

// The items must already be in the writer, because this does not run Write. FinishTable comes
// first, so the bytes taken include the count and the offsets.
std::vector<unsigned char> Finished(CTableWriter& cWriter)
{
    cWriter.FinishTable();
    return cWriter.TableBytes();
}

// The smallest useful table: one u32 item, so its bytes are always the three words 1, 8 and the
// value. That makes it easy to spot inside a larger expected table.
class CSingleWriter : public CTableWriter
{
public:
    explicit CSingleWriter(std::uint32_t uiValue = 0) : m_uiValue(uiValue) {}
    void Write() override { AddValue(m_uiValue); }
    std::uint32_t m_uiValue;
};

// Item 0 is a string of five bytes with its NUL, which takes a count word and two data words. The
// table array therefore starts at 12 + 12 = 24 from the root's start.
class CRootWriter : public CTableWriter
{
public:
    void Write() override
    {
        AddValue(std::string("name"));
        AddTableArray(m_vElements);
    }
    const char* FileToken() const override { return "TestToken___"; }
    std::vector<CSingleWriter> m_vElements;
};
} // namespace

TEST(DataBufferTest, MixedTableMatchesItsByteLayout)
{
    CTableWriter cWriter;
    cWriter.AddValue(std::uint32_t{7});
    cWriter.AddValue(true);
    cWriter.AddValue(std::string("ab"));
    cWriter.AddArray({1.0f, 2.0f});
    cWriter.Pad();
    CSingleWriter cSub(5);
    cWriter.AddTable(cSub);

    // Six items make a header of 4 * (1 + 6) = 28 bytes, which is the first offset. The bool fills
    // a whole word, the string counts 3 bytes with its NUL and takes 8 in all, and the float array
    // takes 4 + 2 * 4 = 12, leading to 56. Pad is an item with its own offset and a zero word. The
    // sub-table at 60 starts again with its own count, and its offset 8 is relative to byte 60.
    EXPECT_EQ(Finished(cWriter),
              Words({6, 28, 32, 36, 44, 56, 60, 7, 1, 3, 0x6261, 2, 0x3f800000, 0x40000000, 0, 1, 8, 5}));
    EXPECT_EQ(cSub.GetOffsets().size(), 1u) << "the sub-writer is cleared after it was added";
}

TEST(DataBufferTest, EmptyItemsKeepTheirFixedSizes)
{
    struct SCase
    {
        const char* m_pszName;
        // A plain function pointer, so the lambdas in the cases can't capture anything; each one
        // gets its writer as the argument.
        void (*m_fnAdd)(CTableWriter&);
        std::vector<std::uint32_t> m_vTable;
    };
    // An empty item still takes its count word; a string takes its NUL; a bool is filled to a word.
    const SCase aCases[] = {
        {"no item", [](CTableWriter&) {}, {0}},
        {"empty string", [](CTableWriter& c) { c.AddValue(std::string()); }, {1, 8, 1, 0}},
        {"three characters need no fill",
         [](CTableWriter& c) { c.AddValue(std::string("abc")); },
         {1, 8, 4, 0x00636261}},
        {"empty float array", [](CTableWriter& c) { c.AddArray({}); }, {1, 8, 0}},
        {"empty byte array", [](CTableWriter& c) { c.AddByteArray({}); }, {1, 8, 0}},
        {"byte array filled",
         [](CTableWriter& c) {
             // Five bytes need two data words: 9, 8, 7, 6 read as 0x06070809, then 5 with three
             // zero bytes of fill. The count stays 5, so the fill is not part of the array.
             c.AddByteArray({9, 8, 7, 6, 5});
         },
         {1, 8, 5, 0x06070809, 5}},
        {"bool last", [](CTableWriter& c) { c.AddValue(false); }, {1, 8, 0}},
        {"empty table array",
         [](CTableWriter& c)
         {
             // An array without elements is a table with a count of zero, so it has no offsets and
             // takes a single word.
             std::vector<CSingleWriter> v;
             c.AddTableArray(v);
         },
         {1, 8, 0}},
    };
    for (const SCase& sCase : aCases)
    {
        // A new writer for each case, so that no item of an earlier case can shift the offsets.
        CTableWriter cWriter;
        sCase.m_fnAdd(cWriter);
        EXPECT_EQ(Finished(cWriter), Words(sCase.m_vTable)) << sCase.m_pszName;
    }
}

TEST(DataBufferTest, TableArrayElementsCountFromTheirOwnStart)
{
    CTableWriter cWriter;
    std::vector<CSingleWriter> vElements = {CSingleWriter(11), CSingleWriter(22)};
    cWriter.AddTableArray(vElements);
    // Outer table, then the array table (2 elements at 12 and 24), then each element's own table.
    EXPECT_EQ(Finished(cWriter), Words({1, 8, 2, 12, 24, 1, 8, 11, 1, 8, 22}));
}

namespace
{
// An element whose first item is a sub-table: in a table array that opens its root, four tables start on
// the same byte.
class CNestWriter : public CTableWriter
{
public:
    // The added 100 keeps an element's own value apart from its sub-table's: 1 goes with 101 and 2
    // with 102, so swapped items would show in the bytes.
    explicit CNestWriter(std::uint32_t uiValue = 0) : m_cSub(uiValue), m_uiValue(uiValue + 100) {}
    void Write() override
    {
        AddTable(m_cSub);
        AddValue(m_uiValue);
    }
    CSingleWriter m_cSub;
    std::uint32_t m_uiValue;
};

// The array comes first and a plain value last, so the value's offset is right only if all headers
// nested in the array are counted: 12 for the root's header plus 68 for the array gives 80.
class CNestRootWriter : public CTableWriter
{
public:
    void Write() override
    {
        AddTableArray(m_vElements);
        AddValue(std::uint32_t{9});
    }
    const char* FileToken() const override { return "Nest"; }
    std::vector<CNestWriter> m_vElements = {CNestWriter(1), CNestWriter(2)};
};

// Starts over in the middle of its Write: only the items after the clearing are its own.
class CRestartWriter : public CTableWriter
{
public:
    void Write() override
    {
        AddValue(std::string("dropped"));
        // Must drop only this writer's own item. When it runs as a sub-table or an array element,
        // the items its parent and the elements before it have written have to stay.
        ClearTable();
        AddValue(std::uint32_t{7});
    }
};

class CRestartRootWriter : public CTableWriter
{
public:
    void Write() override
    {
        AddValue(std::uint32_t{5});
        AddTable(m_cSub);
        AddTableArray(m_vElements);
    }
    CRestartWriter m_cSub;
    // Two elements, so that the second one starts over when the first is already complete.
    std::vector<CRestartWriter> m_vElements = std::vector<CRestartWriter>(2);
};
} // namespace

TEST(DataBufferTest, NestedTablesStartingOnTheSameByteKeepTheirHeadersInOrder)
{
    // Root [array of 2 at 12, 9 at 80]; the array [elements at 12 and 40]; each element [its sub-table at
    // 12, value at 24] and the sub-table [value at 8].
    const std::vector<unsigned char> vTable =
        Words({2, 12, 80, 2, 12, 40, 2, 12, 24, 1, 8, 1, 101, 2, 12, 24, 1, 8, 2, 102, 9});
    CNestRootWriter cRoot;
    std::vector<unsigned char> vFile = {'N', 'e', 's', 't'};
    // The token goes in front without changing a single offset, since offsets count from the start
    // of the table and not of the file.
    vFile.insert(vFile.end(), vTable.begin(), vTable.end());
    EXPECT_EQ(DravolithDataBuffer::FileBytes(cRoot), vFile);
    // The same root finished as a table of its own, twice, as a file writer that writes the header and
    // the data itself does.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        // Driving a writer by hand takes this order: clear, write, finish. Write only adds items,
        // so whatever an earlier run left has to go first.
        cRoot.ClearTable();
        cRoot.Write();
        EXPECT_EQ(Finished(cRoot), vTable) << "pass " << nPass;
        // GetData is the table without its own header. The root has two items, so 4 * (1 + 2) = 12
        // bytes are skipped, while the headers of the nested tables remain part of the data.
        EXPECT_EQ(cRoot.GetData(), std::vector<unsigned char>(vTable.begin() + 12, vTable.end()))
            << "pass " << nPass;
    }
    EXPECT_EQ(DravolithDataBuffer::FileBytes(cRoot), vFile) << "a finished writer writes the same file";
}

TEST(DataBufferTest, SubTableThatStartsOverKeepsOnlyItsLaterItems)
{
    CRestartRootWriter cRoot;
    cRoot.Write();
    // Root [5 at 16, sub-table at 20, array at 32]; sub-table [7]; array [elements at 12 and 24].
    EXPECT_EQ(Finished(cRoot), Words({3, 16, 20, 32, 5, 1, 8, 7, 2, 12, 24, 1, 8, 7, 1, 8, 7}));
}

TEST(DataBufferTest, WriterWhoseWriteThrewWritesTheSameFileAfterwards)
{
    // Throws after its item has been added, so the exception leaves a table that is begun but not
    // finished.
    class CFailingWriter : public CTableWriter
    {
    public:
        void Write() override
        {
            AddValue(std::uint32_t{4});
            if (m_bFail)
                throw std::runtime_error("no room");
        }
        bool m_bFail = false;
    };
    class CFailingRootWriter : public CTableWriter
    {
    public:
        void Write() override
        {
            AddValue(std::string("root"));
            AddTable(m_cSub);
            AddTableArray(m_vElements);
        }
        CFailingWriter m_cSub;
        std::vector<CFailingWriter> m_vElements = std::vector<CFailingWriter>(2);
    };
    CFailingRootWriter cRoot;
    const std::vector<unsigned char> vFile = DravolithDataBuffer::FileBytes(cRoot);
    // Two places to fail: the sub-table, before the array is begun, and the second array element,
    // when the first is already written. The pointers stay good because the vector is not resized.
    for (CFailingWriter* pFailing : {&cRoot.m_cSub, &cRoot.m_vElements[1]})
    {
        pFailing->m_bFail = true;
        EXPECT_THROW(DravolithDataBuffer::FileBytes(cRoot), std::runtime_error);
        pFailing->m_bFail = false;
        // No ClearTable on the root before this call: FileBytes itself has to get rid of what the
        // interrupted run left behind.
        EXPECT_EQ(DravolithDataBuffer::FileBytes(cRoot), vFile);
        // The writer that threw writes alone again.
        pFailing->ClearTable();
        // Run without its root, the writer must give a complete table with offsets counted from
        // its own start, not from the place it had in the root.
        pFailing->Write();
        EXPECT_EQ(Finished(*pFailing), Words({1, 8, 4}));
    }
}

TEST(DataBufferTest, LargeItemsKeepEveryByteWhileTheBufferGrows)
{
    class CBytesWriter : public CTableWriter
    {
    public:
        void Write() override { AddByteArray(m_vBytes); }
        std::vector<unsigned char> m_vBytes;
    };
    class CLargeRootWriter : public CTableWriter
    {
    public:
        void Write() override
        {
            AddValue(std::string("large"));
            AddTableArray(m_vElements);
        }
        // Five characters, so the token's length is not a multiple of the word size. RootTable has
        // to be given the same text to accept the file.
        const char* FileToken() const override { return "Large"; }
        std::vector<CBytesWriter> m_vElements = std::vector<CBytesWriter>(3);
    };
    // Each array larger than the room before it, so that the buffer moves while holding bytes.
    CLargeRootWriter cRoot;
    // The extra 3 bytes make the second array end inside a word, so the third element is found
    // only if the fill is counted.
    const std::size_t aSizes[] = {std::size_t(3) << 20, (std::size_t(5) << 20) + 3, std::size_t(9) << 20};
    for (std::size_t i = 0; i < 3; ++i)
    {
        cRoot.m_vElements[i].m_vBytes.resize(aSizes[i]);
        // The factor 31 is odd, so the pattern takes 256 different values before it repeats, and
        // adding i makes the three arrays differ. Bytes that are lost, shifted by a few places or
        // taken from another element therefore compare unequal.
        for (std::size_t k = 0; k < aSizes[i]; ++k)
            cRoot.m_vElements[i].m_vBytes[k] = static_cast<unsigned char>(k * 31 + i);
    }
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        // The second pass writes into a buffer that kept its room.
        const std::vector<unsigned char> vFile = DravolithDataBuffer::FileBytes(cRoot);
        const CTableView cTable = DravolithDataBuffer::RootTable(vFile.data(), vFile.size(), "Large");
        CTableView cArray;
        // Item 1 is the table array, since item 0 is the string. The checks are ASSERTs because
        // the reads below depend on the view filled here.
        ASSERT_TRUE(cTable.ReadTable(1, cArray)) << "pass " << nPass;
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            CTableView cElement;
            std::vector<unsigned char> vBytes;
            ASSERT_TRUE(cArray.ReadTable(i, cElement)) << "pass " << nPass;
            ASSERT_TRUE(cElement.ReadByteArray(0, vBytes)) << "pass " << nPass;
            EXPECT_TRUE(vBytes == cRoot.m_vElements[i].m_vBytes) << "pass " << nPass << ", element " << i;
        }
    }
}

TEST(DataBufferTest, FileIsTokenThenRootAndWritesTheSameTwice)
{
    CRootWriter cRoot;
    cRoot.m_vElements = {CSingleWriter(3)};
    const std::vector<unsigned char> vFirst = DravolithDataBuffer::FileBytes(cRoot);
    EXPECT_EQ(DravolithDataBuffer::FileBytes(cRoot), vFirst);
    // Guards the next line, which would run past the end of a shorter vector.
    ASSERT_GT(vFirst.size(), 12u);
    EXPECT_EQ(std::string(vFirst.begin(), vFirst.begin() + 12), "TestToken___");

    dvtest::TempDir cDir;
    std::string strError;
    ASSERT_TRUE(DravolithDataBuffer::WriteTableFile(cRoot, cDir.File("t.bin"), strError)) << strError;
    EXPECT_EQ(dvtest::ReadFile(cDir.File("t.bin")), std::string(vFirst.begin(), vFirst.end()));
    // The directory "missing" is not there, so the file can't be created. The call reports this by
    // returning false and naming the path in the error text, without throwing.
    EXPECT_FALSE(DravolithDataBuffer::WriteTableFile(cRoot, cDir.File("missing/t.bin"), strError));
    EXPECT_NE(strError.find("missing/t.bin"), std::string::npos) << strError;

    // Read back through the views.
    const CTableView cTable = DravolithDataBuffer::RootTable(vFirst.data(), vFirst.size(), "TestToken___");
    ASSERT_TRUE(cTable.IsValid());
    EXPECT_EQ(cTable.GetItemCount(), 2u);
    std::string strName;
    EXPECT_TRUE(cTable.ReadString(0, strName));
    EXPECT_EQ(strName, "name");
    CTableView cArray;
    CTableView cElement;
    std::uint32_t uiValue = 0;
    ASSERT_TRUE(cTable.ReadTable(1, cArray));
    ASSERT_EQ(cArray.GetItemCount(), 1u);
    ASSERT_TRUE(cArray.ReadTable(0, cElement));
    EXPECT_TRUE(cElement.ReadU32(0, uiValue));
    EXPECT_EQ(uiValue, 3u);
    // The element has one item, so index 0 is the last valid one.
    EXPECT_FALSE(cElement.ReadU32(1, uiValue)) << "past the item count";
    EXPECT_FALSE(DravolithDataBuffer::RootTable(vFirst.data(), 12, "TestToken___").IsValid()) << "token only";
    // Same length as the right token and different only in the last character, so the whole token
    // has to be compared.
    EXPECT_FALSE(DravolithDataBuffer::RootTable(vFirst.data(), vFirst.size(), "TestToken__x").IsValid());
}

TEST(DataBufferTest, ViewsReadNothingOutsideTheirRange)
{
    struct SCase
    {
        const char* m_pszName;
        std::vector<std::uint32_t> m_vTable;
        // Whether item 0 reads as a string, a byte array, a table.
        bool m_bString;
        bool m_bBytes;
        bool m_bTable;
    };
    // Every header fits its 8 bytes, so the views are valid and the fault shows only when item 0
    // is read. One word can pass as one kind and fail as another: a count of 4 before four bytes
    // is a full byte array, but as a string it lacks the NUL, and as a table it would need 4 * (1
    // + 4) = 20 bytes where 8 are left. For the huge count, 4 * (1 + count) is 2^32, which would
    // wrap to 0 in 32 bits.
    const SCase aCases[] = {
        {"offset past the end", {1, 400}, false, false, false},
        {"offset at the end", {1, 8}, false, false, false},
        {"count past the end", {1, 8, 100}, false, false, false},
        {"huge count", {1, 8, 0xffffffffu}, false, false, false},
        {"string without NUL", {1, 8, 4, 0x61616161}, false, true, false},
        {"string of length 0", {1, 8, 0}, false, true, true},
        {"string and NUL fit", {1, 8, 2, 0x0061}, true, true, false},
    };
    for (const SCase& sCase : aCases)
    {
        const std::vector<unsigned char> vBytes = Words(sCase.m_vTable);
        const CTableView cView(vBytes.data(), vBytes.size(), 0);
        ASSERT_TRUE(cView.IsValid()) << sCase.m_pszName;
        std::string strValue;
        std::vector<unsigned char> vValue;
        CTableView cSub;
        EXPECT_EQ(cView.ReadString(0, strValue), sCase.m_bString) << sCase.m_pszName;
        EXPECT_EQ(cView.ReadByteArray(0, vValue), sCase.m_bBytes) << sCase.m_pszName;
        EXPECT_EQ(cView.ReadTable(0, cSub), sCase.m_bTable) << sCase.m_pszName;
    }
    // Two words are 8 bytes, while a count of 3 calls for a header of 16. From start 6 only 2
    // bytes are left, too few for even the count word.
    const std::vector<unsigned char> vHeader = Words({3, 8});
    EXPECT_FALSE(CTableView(vHeader.data(), vHeader.size(), 0).IsValid()) << "three offsets do not fit";
    EXPECT_FALSE(CTableView(vHeader.data(), vHeader.size(), 6).IsValid()) << "start inside the last word";
}

namespace
{
// A root of every encoding, nested: a reserved slot between items, a table array of two, a sub-table.
class CEveryWriter : public CTableWriter
{
public:
    // The order here is the file's item order and must match c_sEvery entry by entry, as the
    // reader finds items by index. The reserved slot counts too, which is why the scale is item 2.
    void Write() override
    {
        AddValue(m_uiCount);
        Pad();
        AddValue(m_fScale);
        AddValue(m_strName);
        AddArray(m_vValues);
        const unsigned char aucRecord[6] = {1, 2, 3, 4, 5, 6};
        // Six bytes do not fill whole words, so the items behind the record show whether its fill
        // is right.
        AddRecord(aucRecord, sizeof(aucRecord));
        AddByteArray(m_vBytes);
        AddTableArray(m_vElements);
        AddTable(m_cSub);
        AddValue(m_bLast);
    }
    const char* FileToken() const override { return "Dravolith9______"; }
    std::uint32_t m_uiCount = 3;
    float m_fScale = 0.5f;
    std::string m_strName = "tree";
    std::vector<float> m_vValues = {1.0f, -2.0f, 3.5f};
    std::vector<unsigned char> m_vBytes = {7, 7, 7};
    std::vector<CSingleWriter> m_vElements = {CSingleWriter(11), CSingleWriter(22)};
    CSingleWriter m_cSub{33};
    bool m_bLast = true;
};

const dvreaders::STableSchema c_sSingle = {{{"value", dvreaders::EItemKind::U32}}};
// The number after the kind is a size in bytes: 6 for the record and 1 for each entry of the byte
// array. Items that hold tables give 0 there and point to the schema of the nested table, which
// for an array describes each element.
const dvreaders::STableSchema c_sEvery = {{
    {"count", dvreaders::EItemKind::U32},
    {"reserved", dvreaders::EItemKind::Reserved},
    {"scale", dvreaders::EItemKind::Float},
    {"name", dvreaders::EItemKind::String},
    {"values", dvreaders::EItemKind::FloatArray},
    {"record", dvreaders::EItemKind::Record, 6},
    {"bytes", dvreaders::EItemKind::RecordArray, 1},
    {"elements", dvreaders::EItemKind::TableArray, 0, &c_sSingle},
    {"sub", dvreaders::EItemKind::Table, 0, &c_sSingle},
    {"last", dvreaders::EItemKind::Bool},
}};
} // namespace

TEST(DataBufferTest, IndependentReaderDecodesEveryEncodingAfterReuse)
{
    CEveryWriter cRoot;
    // A writer that held other items reads the same once cleared.
    cRoot.AddValue(std::string("left over"));
    // The left-over string was never finished. Were it still there, it would be item 0 and every
    // index checked below would be off by one.
    cRoot.ClearTable();
    const std::vector<unsigned char> vFile = DravolithDataBuffer::FileBytes(cRoot);
    dvreaders::SItem sRoot;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadDataBufferFile(vFile, "Dravolith9______", c_sEvery, sRoot, strError))
        << strError;
    EXPECT_EQ(sRoot.m_vItems[0].m_uiValue, 3u);
    EXPECT_EQ(sRoot.m_vItems[2].m_fValue, 0.5f);
    EXPECT_EQ(sRoot.m_vItems[3].m_strValue, "tree");
    EXPECT_EQ(sRoot.m_vItems[4].m_vFloats, cRoot.m_vValues);
    EXPECT_EQ(sRoot.m_vItems[5].m_vBytes, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sRoot.m_vItems[6].m_vBytes, cRoot.m_vBytes);
    ASSERT_EQ(sRoot.m_vItems[7].m_vItems.size(), 2u);
    // The nesting reads as item 7, the array; its element 1; that element's item 0, which is the
    // 22.
    EXPECT_EQ(sRoot.m_vItems[7].m_vItems[1].m_vItems[0].m_uiValue, 22u);
    EXPECT_EQ(sRoot.m_vItems[8].m_vItems[0].m_uiValue, 33u);
    EXPECT_TRUE(sRoot.m_vItems[9].m_bValue);
    EXPECT_EQ(DravolithDataBuffer::FileBytes(cRoot), vFile) << "the same root writes the same file";
}

TEST(DataBufferTest, TablesBeyondTheU32RangeAreRefused)
{
    struct SCase
    {
        std::uint64_t m_uiItems;
        std::uint64_t m_uiData;
        bool m_bFits;
    };
    const std::uint64_t uiMax = 0xffffffffu;
    // A table fits if 4 * (1 + items) + data is at most 0xffffffff. One item has a header of 8, so
    // uiMax - 8 bytes of data just fit and one more does not. With uiMax / 4 = 0x3fffffff items,
    // the header alone is 4 * 0x40000000 = 2^32, one too many, while one item fewer gives
    // 0xfffffffc. The last case would look empty if its 2^40 were cut to 32 bits.
    const SCase aCases[] = {
        {0, 0, true},          {1, uiMax - 8, true},
        {1, uiMax - 7, false}, {uiMax / 4 - 1, 0, true},
        {uiMax / 4, 0, false}, {2, std::uint64_t{1} << 40, false},
    };
    for (const SCase& sCase : aCases)
        EXPECT_EQ(CTableWriter::TableFits(sCase.m_uiItems, sCase.m_uiData), sCase.m_bFits)
            << sCase.m_uiItems << " items, " << sCase.m_uiData << " bytes";

    CTableWriter cWriter;
    cWriter.AddValue(std::uint32_t{1});
    EXPECT_FALSE(cWriter.IsOversized());
    cWriter.ClearTable();
    EXPECT_FALSE(cWriter.IsOversized());
}
