#include "framework/DravolithDataBuffer.h"

#include "framework/HugePages.h"
#include "framework/OrlSaveFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace DravolithDataBuffer
{
namespace
{
constexpr std::uint32_t c_uiWord = 4;

std::uint32_t Fill(std::size_t uiSize)
{
    return static_cast<std::uint32_t>((c_uiWord - uiSize % c_uiWord) % c_uiWord);
}

// Gives vBytes room for uiSize bytes and asks for huge pages for the room where the system grants them
// on request: a file's bytes are written once into fresh memory, and faulting it in 4 KiB at a time
// costs more than the copy.
void ReserveFresh(std::vector<unsigned char>& vBytes, std::size_t uiSize)
{
    vBytes.reserve(uiSize);
    AdviseHugePages(vBytes.data() + vBytes.size(), vBytes.data() + vBytes.capacity());
}

// Gives vData room for at least uiSize bytes, twice its room when that is more. Large rooms are fresh
// memory asked for in huge pages, the bytes held moved into it.
void Grow(std::vector<unsigned char>& vData, std::size_t uiSize)
{
    constexpr std::size_t c_uiFreshRoom = std::size_t(4) << 20;
    const std::size_t uiRoom = std::max(uiSize, 2 * vData.capacity());
    if (uiRoom < c_uiFreshRoom)
    {
        vData.reserve(uiRoom);
        return;
    }
    std::vector<unsigned char> vRoom;
    ReserveFresh(vRoom, uiRoom);
    vRoom.insert(vRoom.end(), vData.begin(), vData.end());
    vData.swap(vRoom);
}
} // namespace

constexpr std::uint64_t c_uiMaxTable = std::numeric_limits<std::uint32_t>::max();

CTableWriter::CTableWriter() : m_aOffsets(1, 0) {}

CTableWriter::~CTableWriter() = default;

void CTableWriter::Write() {}

const char* CTableWriter::FileToken() const
{
    return "";
}

void CTableWriter::ClearTable()
{
    m_aOffsets.assign(1, 0);
    m_bOversized = false;
    if (m_cLink.m_pOwner)
    {
        // Attached: what the table wrote so far is dropped from the owner, its own insert kept.
        SMark sMark;
        sMark.m_uiData = m_cLink.m_uiBase;
        sMark.m_uiInserts = m_cLink.m_uiInsert + 1;
        sMark.m_uiWords = m_cLink.m_uiBaseHeaders / c_uiWord;
        m_cLink.m_pOwner->Rewind(sMark);
        return;
    }
    m_aData.clear();
    m_aInserts.clear();
    m_aHeaderWords.clear();
}

bool CTableWriter::TableFits(std::uint64_t uiItems, std::uint64_t uiDataBytes)
{
    // The header is the count and one offset per item; every offset and the count are u32.
    return uiItems < c_uiMaxTable / c_uiWord && uiDataBytes <= c_uiMaxTable - c_uiWord * (uiItems + 1);
}

std::uint64_t CTableWriter::DataSize() const
{
    // The owner's buffer past the table's start, and the nested headers kept aside since then.
    const CTableWriter& cOwner = Owner();
    return std::uint64_t{cOwner.m_aData.size() - m_cLink.m_uiBase} +
           (c_uiWord * std::uint64_t{cOwner.m_aHeaderWords.size()} - m_cLink.m_uiBaseHeaders);
}

CTableWriter::SMark CTableWriter::Mark() const
{
    SMark sMark;
    sMark.m_uiData = m_aData.size();
    sMark.m_uiInserts = m_aInserts.size();
    sMark.m_uiWords = m_aHeaderWords.size();
    return sMark;
}

void CTableWriter::Rewind(const SMark& sMark)
{
    m_aData.resize(sMark.m_uiData);
    m_aInserts.resize(sMark.m_uiInserts);
    m_aHeaderWords.resize(sMark.m_uiWords);
}

void CTableWriter::Attach(CTableWriter& cSub)
{
    CTableWriter& cOwner = Owner();
    cSub.m_cLink.m_pOwner = &cOwner;
    cSub.m_cLink.m_uiBase = cOwner.m_aData.size();
    cSub.m_cLink.m_uiBaseHeaders = c_uiWord * cOwner.m_aHeaderWords.size();
    cSub.m_cLink.m_uiInsert = cOwner.m_aInserts.size();
    SInsert sInsert;
    sInsert.m_uiAt = cOwner.m_aData.size();
    cOwner.m_aInserts.push_back(sInsert);
}

void CTableWriter::Detach(CTableWriter& cSub)
{
    CTableWriter& cOwner = Owner();
    cSub.FinishHeader();
    SInsert& sInsert = cOwner.m_aInserts[cSub.m_cLink.m_uiInsert];
    sInsert.m_uiFirstWord = cOwner.m_aHeaderWords.size();
    sInsert.m_uiWords = cSub.m_aOffsets.size();
    cOwner.m_aHeaderWords.insert(cOwner.m_aHeaderWords.end(), cSub.m_aOffsets.begin(), cSub.m_aOffsets.end());
    cSub.Unlink();
}

void CTableWriter::Unlink()
{
    m_cLink.m_pOwner = nullptr;
    m_cLink.m_uiBase = 0;
    m_cLink.m_uiBaseHeaders = 0;
    m_cLink.m_uiInsert = 0;
}

std::uint32_t CTableWriter::EnsureSizeFor(std::uint32_t n)
{
    // The buffer grows by the vector's own doubling, in size_t; an item past the u32 range marks the
    // table instead of wrapping its offsets.
    const std::uint64_t uiStart = DataSize();
    std::vector<unsigned char>& vData = Owner().m_aData;
    vData.resize(vData.size() + n, 0);
    if (!TableFits(m_aOffsets.size(), uiStart + n))
        m_bOversized = true;
    return static_cast<std::uint32_t>(uiStart);
}

void CTableWriter::Append(const void* pData, std::size_t uiSize)
{
    // Copied straight to the end, without zeroing first; the buffer grows by doubling.
    const unsigned char* pBytes = static_cast<const unsigned char*>(pData);
    std::vector<unsigned char>& vData = Owner().m_aData;
    if (vData.capacity() - vData.size() < uiSize)
        Grow(vData, vData.size() + uiSize);
    vData.insert(vData.end(), pBytes, pBytes + uiSize);
}

std::uint32_t CTableWriter::StartItem(std::uint64_t uiSize)
{
    const std::uint64_t uiStart = DataSize();
    if (!TableFits(m_aOffsets.size(), uiStart + uiSize))
        m_bOversized = true;
    m_aOffsets.push_back(static_cast<std::uint32_t>(uiStart));
    return static_cast<std::uint32_t>(uiStart);
}

void CTableWriter::FillToFour()
{
    const std::uint32_t uiFill = Fill(static_cast<std::size_t>(DataSize()));
    if (uiFill != 0)
    {
        std::vector<unsigned char>& vData = Owner().m_aData;
        vData.resize(vData.size() + uiFill, 0);
    }
}

void CTableWriter::AddRecord(const void* pData, std::uint32_t uiSize)
{
    StartItem(uiSize);
    Append(pData, uiSize);
    FillToFour();
}

void CTableWriter::AddValue(const std::uint32_t& uiValue)
{
    AddRecord(&uiValue, sizeof(uiValue));
}

void CTableWriter::AddValue(const float& fValue)
{
    AddRecord(&fValue, sizeof(fValue));
}

void CTableWriter::AddValue(const bool& bValue)
{
    const unsigned char ucValue = bValue ? 1 : 0;
    AddRecord(&ucValue, 1);
}

void CTableWriter::AddValue(const std::string& strValue)
{
    const std::uint32_t uiLength = static_cast<std::uint32_t>(strValue.size()) + 1;
    StartItem(std::uint64_t{c_uiWord} + strValue.size() + 1);
    Append(&uiLength, c_uiWord);
    // The characters and their NUL.
    Append(strValue.c_str(), strValue.size() + 1);
    FillToFour();
}

void CTableWriter::AddCounted(std::size_t uiCount, const void* pData, std::size_t uiBytes)
{
    if (!TableFits(m_aOffsets.size(), DataSize() + c_uiWord + uiBytes))
    {
        // Nothing of it could be addressed: the table is marked and the bytes are not copied.
        m_bOversized = true;
        m_aOffsets.push_back(0);
        return;
    }
    const std::uint32_t uiWordCount = static_cast<std::uint32_t>(uiCount);
    StartItem(c_uiWord + uiBytes);
    Append(&uiWordCount, c_uiWord);
    Append(pData, uiBytes);
    FillToFour();
}

void CTableWriter::AddArray(const std::vector<float>& vValues)
{
    AddCounted(vValues.size(), vValues.data(), vValues.size() * sizeof(float));
}

void CTableWriter::AddByteArray(const std::vector<unsigned char>& vBytes)
{
    AddCounted(vBytes.size(), vBytes.data(), vBytes.size());
}

void CTableWriter::Pad()
{
    AddValue(std::uint32_t{0});
}

void CTableWriter::FinishHeader()
{
    const std::uint32_t uiCount = static_cast<std::uint32_t>(m_aOffsets.size() - 1);
    m_aOffsets[0] = uiCount;
    for (std::size_t i = 1; i < m_aOffsets.size(); ++i)
        m_aOffsets[i] += (uiCount + 1) * c_uiWord;
}

void CTableWriter::FinishTable()
{
    FinishHeader();
    if (m_cLink.m_pOwner || m_aInserts.empty())
        return;
    // The nested headers put in place once, in a buffer kept for the next table.
    m_aSpare.clear();
    ReserveFresh(m_aSpare, static_cast<std::size_t>(DataSize()));
    AppendInline(m_aSpare);
    m_aData.swap(m_aSpare);
    // Only the storage is kept: a copy of the writer copies no stale bytes.
    m_aSpare.clear();
    m_aInserts.clear();
    m_aHeaderWords.clear();
}

void CTableWriter::AppendInline(std::vector<unsigned char>& vBytes) const
{
    const unsigned char* pData = m_aData.data();
    std::size_t uiDone = 0;
    for (const SInsert& sInsert : m_aInserts)
    {
        vBytes.insert(vBytes.end(), pData + uiDone, pData + sInsert.m_uiAt);
        const unsigned char* pWords =
            reinterpret_cast<const unsigned char*>(m_aHeaderWords.data() + sInsert.m_uiFirstWord);
        vBytes.insert(vBytes.end(), pWords, pWords + c_uiWord * sInsert.m_uiWords);
        uiDone = sInsert.m_uiAt;
    }
    vBytes.insert(vBytes.end(), pData + uiDone, pData + m_aData.size());
}

std::vector<unsigned char> CTableWriter::TableBytes() const
{
    std::vector<unsigned char> vBytes;
    vBytes.reserve(m_aOffsets.size() * c_uiWord + static_cast<std::size_t>(DataSize()));
    const unsigned char* pHeader = reinterpret_cast<const unsigned char*>(m_aOffsets.data());
    vBytes.insert(vBytes.end(), pHeader, pHeader + m_aOffsets.size() * c_uiWord);
    AppendInline(vBytes);
    return vBytes;
}

void CTableWriter::AddTable(CTableWriter& cSub)
{
    cSub.ClearTable();
    // The sub-table writes into this tree's buffer; it is dropped again when it cannot be an item.
    const std::uint64_t uiStart = DataSize();
    const SMark sMark = Owner().Mark();
    Attach(cSub);
    const CAttached cAttached(cSub);
    cSub.Write();
    const std::uint64_t uiSize = c_uiWord * std::uint64_t{cSub.m_aOffsets.size()} + cSub.DataSize();
    if (cSub.m_bOversized || !TableFits(m_aOffsets.size(), uiStart + uiSize))
    {
        cSub.Unlink();
        Owner().Rewind(sMark);
        m_bOversized = true;
        m_aOffsets.push_back(0);
    }
    else
    {
        Detach(cSub);
        m_aOffsets.push_back(static_cast<std::uint32_t>(uiStart));
    }
    cSub.ClearTable();
}

CTableWriter::STableArray CTableWriter::BeginTableArray(std::size_t uiCount)
{
    STableArray sArray;
    sArray.m_uiStart = static_cast<std::size_t>(DataSize());
    sArray.m_uiCount = uiCount;
    sArray.m_sMark = Owner().Mark();
    m_aOffsets.push_back(static_cast<std::uint32_t>(sArray.m_uiStart));
    // The array's own header must fit the u32 sizes, and so must this table with that header.
    const std::uint64_t uiHeader = c_uiWord * (std::uint64_t{uiCount} + 1);
    if (!TableFits(uiCount, 0) || !TableFits(m_aOffsets.size() - 1, sArray.m_uiStart + uiHeader))
    {
        RefuseTableArray(sArray);
        return sArray;
    }
    // The header is kept aside at once: its count is known, its offsets follow the elements.
    CTableWriter& cOwner = Owner();
    SInsert sInsert;
    sInsert.m_uiAt = cOwner.m_aData.size();
    sInsert.m_uiFirstWord = cOwner.m_aHeaderWords.size();
    sInsert.m_uiWords = uiCount + 1;
    cOwner.m_aInserts.push_back(sInsert);
    sArray.m_uiFirstWord = sInsert.m_uiFirstWord;
    cOwner.m_aHeaderWords.resize(sInsert.m_uiFirstWord + uiCount + 1, 0);
    cOwner.m_aHeaderWords[sInsert.m_uiFirstWord] = static_cast<std::uint32_t>(uiCount);
    return sArray;
}

void CTableWriter::RefuseTableArray(STableArray& sArray)
{
    sArray.m_bRefused = true;
    Owner().Rewind(sArray.m_sMark);
    m_aOffsets.back() = 0;
    m_bOversized = true;
}

void CTableWriter::AddArrayElement(STableArray& sArray, CTableWriter& cElement)
{
    cElement.ClearTable();
    const std::size_t i = sArray.m_uiIndex++;
    if (sArray.m_bRefused || i >= sArray.m_uiCount)
    {
        // Written alone and dropped.
        cElement.Write();
        cElement.ClearTable();
        return;
    }
    const std::uint64_t uiHeader = c_uiWord * (std::uint64_t{sArray.m_uiCount} + 1);
    const std::uint64_t uiArrayData = DataSize() - sArray.m_uiStart - uiHeader;
    Attach(cElement);
    const CAttached cAttached(cElement);
    cElement.Write();
    const std::uint64_t uiElement =
        c_uiWord * std::uint64_t{cElement.m_aOffsets.size()} + cElement.DataSize();
    // The element must fit the array as its item i, and the array as it grows this table's item.
    if (cElement.m_bOversized || !TableFits(i + 1, uiArrayData + uiElement) ||
        !TableFits(m_aOffsets.size() - 1, sArray.m_uiStart + uiHeader + uiArrayData + uiElement))
    {
        cElement.Unlink();
        RefuseTableArray(sArray);
    }
    else
    {
        Detach(cElement);
        // The element's offset counts from the array's first byte.
        Owner().m_aHeaderWords[sArray.m_uiFirstWord + 1 + i] =
            static_cast<std::uint32_t>(uiHeader + uiArrayData);
    }
    cElement.ClearTable();
}

std::vector<unsigned char> FileBytes(CTableWriter& cRoot)
{
    cRoot.ClearTable();
    cRoot.Write();
    if (cRoot.IsOversized())
    {
        cRoot.ClearTable();
        return {};
    }
    cRoot.FinishHeader();
    // Token, header and data (its nested headers put in place) copied once each into the file's bytes.
    const char* pszToken = cRoot.FileToken();
    const std::size_t uiToken = std::strlen(pszToken);
    const std::vector<std::uint32_t>& vOffsets = cRoot.GetOffsets();
    const std::size_t uiHeader = vOffsets.size() * c_uiWord;
    std::vector<unsigned char> vBytes;
    ReserveFresh(vBytes, uiToken + uiHeader + static_cast<std::size_t>(cRoot.DataSize()));
    vBytes.insert(vBytes.end(), pszToken, pszToken + uiToken);
    const unsigned char* pHeader = reinterpret_cast<const unsigned char*>(vOffsets.data());
    vBytes.insert(vBytes.end(), pHeader, pHeader + uiHeader);
    cRoot.AppendInline(vBytes);
    cRoot.ClearTable();
    return vBytes;
}

bool WriteTableFile(CTableWriter& cRoot, const std::string& strPath, std::string& strError)
{
    const std::vector<unsigned char> vBytes = FileBytes(cRoot);
    if (vBytes.empty())
    {
        strError = "The data of " + strPath + " is larger than the 4 GiB that a data-buffer file can hold";
        return false;
    }
    OrlSaveFile cFile(strPath);
    if (!cFile.Open(false) || !cFile.Write(reinterpret_cast<const char*>(vBytes.data()), vBytes.size()) ||
        !cFile.Commit())
    {
        strError = cFile.GetError();
        return false;
    }
    return true;
}

CTableView::CTableView(const unsigned char* pBytes, std::size_t uiSize, std::size_t uiStart)
{
    if (!pBytes || uiStart > uiSize || uiSize - uiStart < c_uiWord)
        return;
    std::uint32_t uiCount = 0;
    std::memcpy(&uiCount, pBytes + uiStart, c_uiWord);
    // The header alone must fit: N offsets after the count.
    if ((uiSize - uiStart) / c_uiWord - 1 < uiCount)
        return;
    m_pBytes = pBytes;
    m_uiSize = uiSize;
    m_uiStart = uiStart;
    m_uiCount = uiCount;
}

bool CTableView::ReadWord(std::size_t uiPosition, std::uint32_t& uiValue) const
{
    if (!m_pBytes || uiPosition > m_uiSize || m_uiSize - uiPosition < c_uiWord)
        return false;
    std::memcpy(&uiValue, m_pBytes + uiPosition, c_uiWord);
    return true;
}

bool CTableView::ItemPosition(std::uint32_t i, std::size_t& uiPosition) const
{
    std::uint32_t uiOffset = 0;
    if (i >= m_uiCount || !ReadWord(m_uiStart + c_uiWord * (std::size_t{i} + 1), uiOffset))
        return false;
    if (uiOffset > m_uiSize - m_uiStart)
        return false;
    uiPosition = m_uiStart + uiOffset;
    return true;
}

bool CTableView::ReadU32(std::uint32_t i, std::uint32_t& uiValue) const
{
    std::size_t uiPosition = 0;
    return ItemPosition(i, uiPosition) && ReadWord(uiPosition, uiValue);
}

bool CTableView::ReadRecord(std::uint32_t i, void* pData, std::size_t uiSize) const
{
    std::size_t uiPosition = 0;
    if (!ItemPosition(i, uiPosition) || m_uiSize - uiPosition < uiSize)
        return false;
    if (uiSize > 0)
        std::memcpy(pData, m_pBytes + uiPosition, uiSize);
    return true;
}

bool CTableView::ReadString(std::uint32_t i, std::string& strValue) const
{
    std::size_t uiPosition = 0;
    std::uint32_t uiLength = 0;
    if (!ItemPosition(i, uiPosition) || !ReadWord(uiPosition, uiLength) || uiLength == 0)
        return false;
    const std::size_t uiFirst = uiPosition + c_uiWord;
    if (m_uiSize - uiFirst < uiLength)
        return false;
    const char* pFirst = reinterpret_cast<const char*>(m_pBytes + uiFirst);
    const void* pNul = std::memchr(pFirst, 0, uiLength);
    if (!pNul)
        return false;
    strValue.assign(pFirst, static_cast<const char*>(pNul));
    return true;
}

bool CTableView::ReadByteArray(std::uint32_t i, std::vector<unsigned char>& vBytes) const
{
    std::size_t uiPosition = 0;
    std::uint32_t uiCount = 0;
    if (!ItemPosition(i, uiPosition) || !ReadWord(uiPosition, uiCount))
        return false;
    const std::size_t uiFirst = uiPosition + c_uiWord;
    if (m_uiSize - uiFirst < uiCount)
        return false;
    vBytes.assign(m_pBytes + uiFirst, m_pBytes + uiFirst + uiCount);
    return true;
}

bool CTableView::ReadTable(std::uint32_t i, CTableView& cTable) const
{
    std::size_t uiPosition = 0;
    if (!ItemPosition(i, uiPosition))
        return false;
    cTable = CTableView(m_pBytes, m_uiSize, uiPosition);
    return cTable.IsValid();
}

CTableView RootTable(const unsigned char* pBytes, std::size_t uiSize, const std::string& strToken)
{
    if (!pBytes || uiSize <= strToken.size() || std::memcmp(pBytes, strToken.data(), strToken.size()) != 0)
        return CTableView();
    // Root offsets count from the first byte after the token: a view of the rest of the range.
    return CTableView(pBytes + strToken.size(), uiSize - strToken.size(), 0);
}
} // namespace DravolithDataBuffer
