#include "framework/DravolithDataBuffer.h"

#include "framework/OrlSaveFile.h"

#include <cstring>

namespace DravolithDataBuffer
{
namespace
{
constexpr std::uint32_t c_uiWord = 4;

std::uint32_t Fill(std::size_t uiSize)
{
    return static_cast<std::uint32_t>((c_uiWord - uiSize % c_uiWord) % c_uiWord);
}
} // namespace

CTableWriter::CTableWriter() : m_aOffsets(1, 0) {}

CTableWriter::~CTableWriter() = default;

void CTableWriter::Write() {}

const char* CTableWriter::FileToken() const
{
    return "";
}

void CTableWriter::ClearTable()
{
    m_aData.clear();
    m_aOffsets.assign(1, 0);
}

std::uint32_t CTableWriter::EnsureSizeFor(std::uint32_t n)
{
    const std::uint32_t uiStart = static_cast<std::uint32_t>(m_aData.size());
    m_aData.resize(m_aData.size() + n, 0);
    return uiStart;
}

void CTableWriter::FillToFour()
{
    m_aData.resize(m_aData.size() + Fill(m_aData.size()), 0);
}

void CTableWriter::AddRecord(const void* pData, std::uint32_t uiSize)
{
    const std::uint32_t uiStart = EnsureSizeFor(uiSize);
    m_aOffsets.push_back(uiStart);
    if (uiSize > 0)
        std::memcpy(m_aData.data() + uiStart, pData, uiSize);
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
    const std::uint32_t uiStart = EnsureSizeFor(c_uiWord + uiLength);
    m_aOffsets.push_back(uiStart);
    std::memcpy(m_aData.data() + uiStart, &uiLength, c_uiWord);
    std::memcpy(m_aData.data() + uiStart + c_uiWord, strValue.data(), strValue.size());
    FillToFour();
}

void CTableWriter::AddArray(const std::vector<float>& vValues)
{
    const std::uint32_t uiCount = static_cast<std::uint32_t>(vValues.size());
    const std::uint32_t uiStart = EnsureSizeFor(c_uiWord + uiCount * sizeof(float));
    m_aOffsets.push_back(uiStart);
    std::memcpy(m_aData.data() + uiStart, &uiCount, c_uiWord);
    if (uiCount > 0)
        std::memcpy(m_aData.data() + uiStart + c_uiWord, vValues.data(), uiCount * sizeof(float));
}

void CTableWriter::AddByteArray(const std::vector<unsigned char>& vBytes)
{
    const std::uint32_t uiCount = static_cast<std::uint32_t>(vBytes.size());
    const std::uint32_t uiStart = EnsureSizeFor(c_uiWord + uiCount);
    m_aOffsets.push_back(uiStart);
    std::memcpy(m_aData.data() + uiStart, &uiCount, c_uiWord);
    if (uiCount > 0)
        std::memcpy(m_aData.data() + uiStart + c_uiWord, vBytes.data(), uiCount);
    FillToFour();
}

void CTableWriter::Pad()
{
    AddValue(std::uint32_t{0});
}

void CTableWriter::FinishTable()
{
    const std::uint32_t uiCount = static_cast<std::uint32_t>(m_aOffsets.size() - 1);
    m_aOffsets[0] = uiCount;
    for (std::size_t i = 1; i < m_aOffsets.size(); ++i)
        m_aOffsets[i] += (uiCount + 1) * c_uiWord;
}

std::vector<unsigned char> CTableWriter::TableBytes() const
{
    std::vector<unsigned char> vBytes(m_aOffsets.size() * c_uiWord + m_aData.size());
    std::memcpy(vBytes.data(), m_aOffsets.data(), m_aOffsets.size() * c_uiWord);
    if (!m_aData.empty())
        std::memcpy(vBytes.data() + m_aOffsets.size() * c_uiWord, m_aData.data(), m_aData.size());
    return vBytes;
}

void CTableWriter::AddFinishedTable(CTableWriter& cTable)
{
    cTable.FinishTable();
    const std::vector<unsigned char> vBytes = cTable.TableBytes();
    AddRecord(vBytes.data(), static_cast<std::uint32_t>(vBytes.size()));
}

void CTableWriter::AddTable(CTableWriter& cSub)
{
    cSub.ClearTable();
    cSub.Write();
    AddFinishedTable(cSub);
    cSub.ClearTable();
}

std::vector<unsigned char> FileBytes(CTableWriter& cRoot)
{
    cRoot.ClearTable();
    cRoot.Write();
    cRoot.FinishTable();
    const char* pszToken = cRoot.FileToken();
    std::vector<unsigned char> vBytes(pszToken, pszToken + std::strlen(pszToken));
    const std::vector<unsigned char> vTable = cRoot.TableBytes();
    vBytes.insert(vBytes.end(), vTable.begin(), vTable.end());
    cRoot.ClearTable();
    return vBytes;
}

bool WriteTableFile(CTableWriter& cRoot, const std::string& strPath, std::string& strError)
{
    const std::vector<unsigned char> vBytes = FileBytes(cRoot);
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
