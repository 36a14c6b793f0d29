#pragma once
// The data-buffer table: the one binary container of the game and SDK model files and of the shader
// program-binary cache. A file is a fixed-width text token followed by one root table; a table is a
// list of items addressed by index, each starting on a multiple of 4 from the table's first byte, and
// an item may itself be a table. Nothing in the container names or types its items: each format's
// writer class fixes them by the order of its Write calls, and its reader by the same schema.
//
// A table of N items is [u32 N][N u32 offsets, counted from the table's first byte][the items]. While a
// writer fills, m_aOffsets[0] is reserved and the offsets count from the first data byte; finishing the
// table writes N there and moves the offsets past the header. All numbers are little-endian.
//
// Writing keeps one byte buffer per tree of writers: a writer added as a sub-table or a table-array
// element writes its items straight into the buffer of the outermost writer. The header of a nested
// table is known only once its items are, so the buffer holds the tables' data alone, and each nested
// header is kept aside with the position it belongs at; the file, or a finished table's data, is put
// together from both in one pass. Every byte is so copied once from its value into the buffer and once
// into the file, whatever the nesting depth.
//
// CTableView reads a table out of a byte range that it never leaves: every item position, count and
// length is checked against the range, and a failed check answers false instead of reading.
//
// Sizes are counted in 64 bits while a table is built. A table whose bytes would not fit the u32 offsets
// and counts of the format is marked oversized (so is every table that holds it); it is never written:
// FileBytes answers no bytes for it and WriteTableFile fails with a message.
//
// Threading: a writer, with the writers written into it, or a view is used by one thread at a time;
// nothing is shared between trees of writers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace DravolithDataBuffer
{
class CTableWriter
{
public:
    CTableWriter();
    virtual ~CTableWriter();
    CTableWriter(const CTableWriter&) = default;
    CTableWriter& operator=(const CTableWriter&) = default;

    // Adds the writer's own items in their fixed order; the base adds none.
    virtual void Write();
    // The file token of a root writer: its characters are the token's fixed width. Empty in the base.
    virtual const char* FileToken() const;

    // Empties the data and leaves only the reserved count slot; the table is no longer oversized.
    void ClearTable();
    // Appends n zero bytes and answers where they start.
    std::uint32_t EnsureSizeFor(std::uint32_t n);

    void AddValue(const std::uint32_t& uiValue);
    void AddValue(const float& fValue);
    // One byte 0 or 1, then fill.
    void AddValue(const bool& bValue);
    // [u32 length + 1][characters][NUL][fill].
    void AddValue(const std::string& strValue);
    // [u32 count][floats].
    void AddArray(const std::vector<float>& vValues);
    // The bytes as they are (a fixed record), then fill.
    void AddRecord(const void* pData, std::uint32_t uiSize);
    // [u32 count][bytes][fill].
    void AddByteArray(const std::vector<unsigned char>& vBytes);
    // [u32 uiCount][uiBytes bytes][fill]: a counted record array of uiCount records, copied once.
    void AddCounted(std::size_t uiCount, const void* pData, std::size_t uiBytes);
    // A reserved slot: an item of one u32 0, which keeps the indices of later items.
    void Pad();
    // The writer as one sub-table item; the writer is cleared before and after.
    void AddTable(CTableWriter& cSub);
    // The writers as one table-array item: a table whose items are their tables, in order. Each writer is
    // cleared before and after, as by AddTable.
    template <class TWriter>
    void AddTableArray(std::vector<TWriter>& vWriters)
    {
        STableArray sArray = BeginTableArray(vWriters.size());
        for (TWriter& cWriter : vWriters)
            AddArrayElement(sArray, cWriter);
    }

    // Writes N into the count slot and moves the item offsets past the header.
    void FinishTable();
    // The table as it stands: the offset list then the data (finished or not).
    std::vector<unsigned char> TableBytes() const;

    // Whether the table outgrew what the format's u32 sizes and offsets can address.
    bool IsOversized() const { return m_bOversized; }
    // Whether a table of uiItems items and uiDataBytes data bytes fits those sizes.
    static bool TableFits(std::uint64_t uiItems, std::uint64_t uiDataBytes);

    const std::vector<std::uint32_t>& GetOffsets() const { return m_aOffsets; }
    // The table's data with its nested tables in place, once the table is finished.
    const std::vector<unsigned char>& GetData() const { return m_aData; }

private:
    friend std::vector<unsigned char> FileBytes(CTableWriter& cRoot);

    // The length of the table's data, its nested tables included.
    std::uint64_t DataSize() const;
    // Appends the buffer of a writer that writes alone with the nested headers in place.
    void AppendInline(std::vector<unsigned char>& vBytes) const;

    // A nested table's header kept aside: m_uiWords words from m_uiFirstWord of m_aHeaderWords, which
    // belong before byte m_uiAt of the buffer.
    struct SInsert
    {
        std::size_t m_uiAt = 0;
        std::size_t m_uiFirstWord = 0;
        std::size_t m_uiWords = 0;
    };
    // How far the outermost writer's buffer, inserts and header words reached.
    struct SMark
    {
        std::size_t m_uiData = 0;
        std::size_t m_uiInserts = 0;
        std::size_t m_uiWords = 0;
    };
    // While the writer is written as an item of another table: the writer whose buffer it writes into,
    // where the table starts in that buffer, how many header bytes the owner kept aside before it, and
    // the index of its own insert. No owner (the writer itself) otherwise; a copy of a writer writes alone.
    class CLink
    {
    public:
        CLink() = default;
        CLink(const CLink&) {}
        CLink& operator=(const CLink&) { return *this; }
        CTableWriter* m_pOwner = nullptr;
        std::size_t m_uiBase = 0;
        std::size_t m_uiBaseHeaders = 0;
        std::size_t m_uiInsert = 0;
    };
    // Unlinks an attached writer when its Write leaves by an exception.
    class CAttached
    {
    public:
        explicit CAttached(CTableWriter& cSub) : m_cSub(cSub) {}
        ~CAttached() { m_cSub.Unlink(); }
        CAttached(const CAttached&) = delete;
        CAttached& operator=(const CAttached&) = delete;

    private:
        CTableWriter& m_cSub;
    };

    CTableWriter& Owner() { return m_cLink.m_pOwner ? *m_cLink.m_pOwner : *this; }
    const CTableWriter& Owner() const { return m_cLink.m_pOwner ? *m_cLink.m_pOwner : *this; }
    SMark Mark() const;
    void Rewind(const SMark& sMark);
    // Makes cSub write into this tree's buffer from here on, as the table inserted at the current end.
    void Attach(CTableWriter& cSub);
    // Finishes the attached cSub, keeps its header aside and makes it write alone again.
    void Detach(CTableWriter& cSub);
    // Makes the writer write alone again, keeping nothing of what it wrote while attached.
    void Unlink();
    // Writes N into the count slot and moves the item offsets past the header, without putting the
    // nested headers in place.
    void FinishHeader();

    // A table array being written straight into this table's data: its count is known before its
    // elements, so its header is kept aside at once and each element's offset is filled in as it comes.
    struct STableArray
    {
        // Where the array's table starts in this table's data.
        std::size_t m_uiStart = 0;
        std::size_t m_uiCount = 0;
        std::size_t m_uiIndex = 0;
        // The outermost writer's state before the array, to drop it again.
        SMark m_sMark;
        // Where the array's header words are kept aside.
        std::size_t m_uiFirstWord = 0;
        // Whether the array or this table could not hold it: the item is then the marked empty slot
        // and the elements are still written (and cleared) but not kept.
        bool m_bRefused = false;
    };
    STableArray BeginTableArray(std::size_t uiCount);
    void AddArrayElement(STableArray& sArray, CTableWriter& cElement);
    // Drops what the array wrote and leaves its item as the marked empty slot.
    void RefuseTableArray(STableArray& sArray);

    void FillToFour();
    // Records where the next item of uiSize bytes starts (marking the table oversized when it does not
    // fit) and answers the position.
    std::uint32_t StartItem(std::uint64_t uiSize);
    void Append(const void* pData, std::size_t uiSize);

    std::vector<std::uint32_t> m_aOffsets;
    // The outermost writer's buffer (the data without the nested headers until the table is finished).
    std::vector<unsigned char> m_aData;
    // The nested headers aside, in the order of their positions, and their words.
    std::vector<SInsert> m_aInserts;
    std::vector<std::uint32_t> m_aHeaderWords;
    // Where the finished data is put together; kept to reuse its storage.
    std::vector<unsigned char> m_aSpare;
    CLink m_cLink;
    bool m_bOversized = false;
};

// The whole file of a root writer: the token, then its root table. The writer is cleared before its
// Write and after. No bytes when the root table is oversized.
std::vector<unsigned char> FileBytes(CTableWriter& cRoot);
// Writes that file through the program's save file, so that a failed write leaves the old file whole;
// false with the reason in strError (also for an oversized root table, which writes nothing).
bool WriteTableFile(CTableWriter& cRoot, const std::string& strPath, std::string& strError);

// A table inside a byte range. Positions are counted from the range's start.
class CTableView
{
public:
    // An invalid view: it has no items.
    CTableView() = default;
    // The table at uiStart of the range; IsValid is false when its header does not fit the range.
    CTableView(const unsigned char* pBytes, std::size_t uiSize, std::size_t uiStart);

    bool IsValid() const { return m_pBytes != nullptr; }
    std::uint32_t GetItemCount() const { return m_uiCount; }

    // The position of item i in the range, checked to lie inside it.
    bool ItemPosition(std::uint32_t i, std::size_t& uiPosition) const;
    bool ReadU32(std::uint32_t i, std::uint32_t& uiValue) const;
    // uiSize bytes of a fixed record.
    bool ReadRecord(std::uint32_t i, void* pData, std::size_t uiSize) const;
    // A string item: its characters up to the first NUL within its stated length.
    bool ReadString(std::uint32_t i, std::string& strValue) const;
    // A counted byte array.
    bool ReadByteArray(std::uint32_t i, std::vector<unsigned char>& vBytes) const;
    // A sub-table item (an element of a table array is one too).
    bool ReadTable(std::uint32_t i, CTableView& cTable) const;

private:
    bool ReadWord(std::size_t uiPosition, std::uint32_t& uiValue) const;

    const unsigned char* m_pBytes = nullptr;
    std::size_t m_uiSize = 0;
    std::size_t m_uiStart = 0;
    std::uint32_t m_uiCount = 0;
};

// The root table of a file held in the range: the range must be longer than the token and begin with
// it; invalid otherwise.
CTableView RootTable(const unsigned char* pBytes, std::size_t uiSize, const std::string& strToken);
} // namespace DravolithDataBuffer
