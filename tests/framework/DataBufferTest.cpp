#include "framework/DravolithDataBuffer.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using DravolithDataBuffer::CTableView;
using DravolithDataBuffer::CTableWriter;

namespace
{
std::vector<unsigned char> Words(const std::vector<std::uint32_t>& vWords)
{
    std::vector<unsigned char> vBytes;
    for (std::uint32_t uiWord : vWords)
        for (int i = 0; i < 4; ++i)
            vBytes.push_back(static_cast<unsigned char>(uiWord >> (8 * i)));
    return vBytes;
}

std::vector<unsigned char> Finished(CTableWriter& cWriter)
{
    cWriter.FinishTable();
    return cWriter.TableBytes();
}

class CSingleWriter : public CTableWriter
{
public:
    explicit CSingleWriter(std::uint32_t uiValue = 0) : m_uiValue(uiValue) {}
    void Write() override { AddValue(m_uiValue); }
    std::uint32_t m_uiValue;
};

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

    EXPECT_EQ(Finished(cWriter),
              Words({6, 28, 32, 36, 44, 56, 60, 7, 1, 3, 0x6261, 2, 0x3f800000, 0x40000000, 0, 1, 8, 5}));
    EXPECT_EQ(cSub.GetOffsets().size(), 1u) << "the sub-writer is cleared after it was added";
}

TEST(DataBufferTest, EmptyItemsKeepTheirFixedSizes)
{
    struct SCase
    {
        const char* m_pszName;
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
             c.AddByteArray({9, 8, 7, 6, 5});
         },
         {1, 8, 5, 0x06070809, 5}},
        {"bool last", [](CTableWriter& c) { c.AddValue(false); }, {1, 8, 0}},
        {"empty table array",
         [](CTableWriter& c)
         {
             std::vector<CSingleWriter> v;
             c.AddTableArray(v);
         },
         {1, 8, 0}},
    };
    for (const SCase& sCase : aCases)
    {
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

TEST(DataBufferTest, FileIsTokenThenRootAndWritesTheSameTwice)
{
    CRootWriter cRoot;
    cRoot.m_vElements = {CSingleWriter(3)};
    const std::vector<unsigned char> vFirst = DravolithDataBuffer::FileBytes(cRoot);
    EXPECT_EQ(DravolithDataBuffer::FileBytes(cRoot), vFirst);
    ASSERT_GT(vFirst.size(), 12u);
    EXPECT_EQ(std::string(vFirst.begin(), vFirst.begin() + 12), "TestToken___");

    dvtest::TempDir cDir;
    std::string strError;
    ASSERT_TRUE(DravolithDataBuffer::WriteTableFile(cRoot, cDir.File("t.bin"), strError)) << strError;
    EXPECT_EQ(dvtest::ReadFile(cDir.File("t.bin")), std::string(vFirst.begin(), vFirst.end()));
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
    EXPECT_FALSE(cElement.ReadU32(1, uiValue)) << "past the item count";
    EXPECT_FALSE(DravolithDataBuffer::RootTable(vFirst.data(), 12, "TestToken___").IsValid()) << "token only";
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
    const std::vector<unsigned char> vHeader = Words({3, 8});
    EXPECT_FALSE(CTableView(vHeader.data(), vHeader.size(), 0).IsValid()) << "three offsets do not fit";
    EXPECT_FALSE(CTableView(vHeader.data(), vHeader.size(), 6).IsValid()) << "start inside the last word";
}
