#include "tests/support/readers/DataBufferReader.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace dvreaders
{
namespace
{
class CReader
{
public:
    CReader(const unsigned char* pBytes, std::string& strError) : m_pBytes(pBytes), m_strError(strError) {}

    // The table that occupies exactly [uiBegin, uiEnd).
    bool Table(std::size_t uiBegin, std::size_t uiEnd, const STableSchema& sSchema,
               const std::string& strPath, SItem& sOut)
    {
        sOut.m_eKind = EItemKind::Table;
        if (uiEnd - uiBegin < 4)
            return Fail(strPath, "has no room for its item count");
        const std::uint32_t uiCount = Word(uiBegin);
        if (uiCount != sSchema.m_vItems.size())
            return Fail(strPath, "holds " + std::to_string(uiCount) + " items where its schema has " +
                                     std::to_string(sSchema.m_vItems.size()));
        std::vector<std::size_t> vStarts;
        if (!Offsets(uiBegin, uiEnd, uiCount, strPath, vStarts))
            return false;
        sOut.m_vItems.resize(uiCount);
        for (std::uint32_t i = 0; i < uiCount; ++i)
        {
            const SItemSchema& sItem = sSchema.m_vItems[i];
            const std::string strItem = strPath + "[" + std::to_string(i) + "]." + sItem.m_pszName;
            if (!Item(vStarts[i], vStarts[i + 1], sItem, strItem, sOut.m_vItems[i]))
                return false;
        }
        return true;
    }

    // A table whose items are all tables of one schema.
    bool TableArray(std::size_t uiBegin, std::size_t uiEnd, const STableSchema& sElement,
                    const std::string& strPath, SItem& sOut)
    {
        sOut.m_eKind = EItemKind::TableArray;
        if (uiEnd - uiBegin < 4)
            return Fail(strPath, "has no room for its element count");
        const std::uint32_t uiCount = Word(uiBegin);
        std::vector<std::size_t> vStarts;
        if (!Offsets(uiBegin, uiEnd, uiCount, strPath, vStarts))
            return false;
        sOut.m_vItems.resize(uiCount);
        for (std::uint32_t i = 0; i < uiCount; ++i)
            if (!Table(vStarts[i], vStarts[i + 1], sElement, strPath + "[" + std::to_string(i) + "]",
                       sOut.m_vItems[i]))
                return false;
        return true;
    }

private:
    std::uint32_t Word(std::size_t uiPosition) const
    {
        std::uint32_t uiValue = 0;
        std::memcpy(&uiValue, m_pBytes + uiPosition, 4);
        return uiValue;
    }

    bool Fail(const std::string& strPath, const std::string& strWhat)
    {
        m_strError = strPath + " " + strWhat;
        return false;
    }

    // The item starts, with the table's end appended.
    bool Offsets(std::size_t uiBegin, std::size_t uiEnd, std::uint32_t uiCount, const std::string& strPath,
                 std::vector<std::size_t>& vStarts)
    {
        const std::size_t uiHeader = 4 * (std::size_t{uiCount} + 1);
        if (uiHeader > uiEnd - uiBegin)
            return Fail(strPath, "has no room for its " + std::to_string(uiCount) + " offsets");
        if (uiCount == 0 && uiEnd - uiBegin != 4)
            return Fail(strPath, "has no items but bytes after its count");
        std::size_t uiPrevious = 0;
        for (std::uint32_t i = 0; i < uiCount; ++i)
        {
            const std::uint32_t uiOffset = Word(uiBegin + 4 * (std::size_t{i} + 1));
            const std::string strWhich =
                "offset " + std::to_string(i) + " (" + std::to_string(uiOffset) + ")";
            if (uiOffset % 4 != 0)
                return Fail(strPath, strWhich + " is not a multiple of 4");
            if (i == 0 && uiOffset != uiHeader)
                return Fail(strPath, strWhich + " does not start right after the header");
            if (i > 0 && uiOffset <= uiPrevious)
                return Fail(strPath, strWhich + " does not increase");
            if (uiOffset >= uiEnd - uiBegin)
                return Fail(strPath, strWhich + " lies outside the table");
            vStarts.push_back(uiBegin + uiOffset);
            uiPrevious = uiOffset;
        }
        vStarts.push_back(uiEnd);
        return true;
    }

    // Checks that the item's value of uiUsed bytes, filled to 4, is exactly its extent.
    bool Extent(std::size_t uiBegin, std::size_t uiEnd, std::size_t uiUsed, const std::string& strPath)
    {
        const std::size_t uiFilled = (uiUsed + 3) / 4 * 4;
        if (uiEnd - uiBegin != uiFilled)
            return Fail(strPath, "takes " + std::to_string(uiEnd - uiBegin) +
                                     " bytes where its encoding takes " + std::to_string(uiFilled));
        for (std::size_t u = uiBegin + uiUsed; u < uiEnd; ++u)
            if (m_pBytes[u] != 0)
                return Fail(strPath, "has a fill byte that is not zero");
        return true;
    }

    // The u32 at the item's start, when it has one.
    bool Count(std::size_t uiBegin, std::size_t uiEnd, const std::string& strPath, std::uint32_t& uiCount)
    {
        if (uiEnd - uiBegin < 4)
            return Fail(strPath, "has no room for its count");
        uiCount = Word(uiBegin);
        return true;
    }

    bool Item(std::size_t uiBegin, std::size_t uiEnd, const SItemSchema& sSchema, const std::string& strPath,
              SItem& sOut)
    {
        sOut.m_eKind = sSchema.m_eKind;
        const std::size_t uiExtent = uiEnd - uiBegin;
        switch (sSchema.m_eKind)
        {
            case EItemKind::U32:
            case EItemKind::Reserved:
                if (!Extent(uiBegin, uiEnd, 4, strPath))
                    return false;
                sOut.m_uiValue = Word(uiBegin);
                if (sSchema.m_eKind == EItemKind::Reserved && sOut.m_uiValue != 0)
                    return Fail(strPath, "is a reserved slot that is not zero");
                return true;
            case EItemKind::Float:
                if (!Extent(uiBegin, uiEnd, 4, strPath))
                    return false;
                std::memcpy(&sOut.m_fValue, m_pBytes + uiBegin, 4);
                return true;
            case EItemKind::Bool:
                if (!Extent(uiBegin, uiEnd, 1, strPath))
                    return false;
                if (m_pBytes[uiBegin] > 1)
                    return Fail(strPath, "is a bool that is neither 0 nor 1");
                sOut.m_bValue = m_pBytes[uiBegin] == 1;
                return true;
            case EItemKind::String:
            {
                std::uint32_t uiLength = 0;
                if (!Count(uiBegin, uiEnd, strPath, uiLength))
                    return false;
                if (uiLength == 0)
                    return Fail(strPath, "is a string of length 0 (no room for its NUL)");
                if (uiLength > uiExtent - 4)
                    return Fail(strPath, "is a string longer than its item");
                const char* pFirst = reinterpret_cast<const char*>(m_pBytes + uiBegin + 4);
                if (pFirst[uiLength - 1] != 0 || std::memchr(pFirst, 0, uiLength - 1) != nullptr)
                    return Fail(strPath, "is a string whose NUL is not its last byte");
                sOut.m_strValue.assign(pFirst, uiLength - 1);
                return Extent(uiBegin, uiEnd, 4 + std::size_t{uiLength}, strPath);
            }
            case EItemKind::FloatArray:
            case EItemKind::RecordArray:
            {
                if (!Count(uiBegin, uiEnd, strPath, sOut.m_uiCount))
                    return false;
                const std::size_t uiElement = sSchema.m_eKind == EItemKind::FloatArray ? 4 : sSchema.m_uiSize;
                if (uiElement != 0 && sOut.m_uiCount > (uiExtent - 4) / uiElement)
                    return Fail(strPath, "counts more elements than its item holds");
                const std::size_t uiBytes = uiElement * sOut.m_uiCount;
                if (!Extent(uiBegin, uiEnd, 4 + uiBytes, strPath))
                    return false;
                sOut.m_vBytes.assign(m_pBytes + uiBegin + 4, m_pBytes + uiBegin + 4 + uiBytes);
                if (sSchema.m_eKind == EItemKind::FloatArray)
                {
                    sOut.m_vFloats.resize(sOut.m_uiCount);
                    if (uiBytes > 0)
                        std::memcpy(sOut.m_vFloats.data(), sOut.m_vBytes.data(), uiBytes);
                }
                return true;
            }
            case EItemKind::Record:
                if (!Extent(uiBegin, uiEnd, sSchema.m_uiSize, strPath))
                    return false;
                sOut.m_vBytes.assign(m_pBytes + uiBegin, m_pBytes + uiBegin + sSchema.m_uiSize);
                return true;
            case EItemKind::Block:
            {
                if (uiExtent < 8)
                    return Fail(strPath, "has no room for its count and stride");
                sOut.m_uiCount = Word(uiBegin);
                sOut.m_uiStride = Word(uiBegin + 4);
                if (sSchema.m_uiSize != 0 && sOut.m_uiStride != sSchema.m_uiSize)
                    return Fail(strPath, "has the stride " + std::to_string(sOut.m_uiStride) +
                                             " where its format has " + std::to_string(sSchema.m_uiSize));
                if (sOut.m_uiStride != 0 && sOut.m_uiCount > (uiExtent - 8) / sOut.m_uiStride)
                    return Fail(strPath, "counts more elements than its item holds");
                const std::size_t uiBytes = std::size_t{sOut.m_uiStride} * sOut.m_uiCount;
                if (!Extent(uiBegin, uiEnd, 8 + uiBytes, strPath))
                    return false;
                sOut.m_vBytes.assign(m_pBytes + uiBegin + 8, m_pBytes + uiBegin + 8 + uiBytes);
                return true;
            }
            case EItemKind::Table:
                return Table(uiBegin, uiEnd, *sSchema.m_pSchema, strPath, sOut);
            case EItemKind::TableArray:
                return TableArray(uiBegin, uiEnd, *sSchema.m_pSchema, strPath, sOut);
        }
        return Fail(strPath, "has an unknown encoding");
    }

    const unsigned char* m_pBytes;
    std::string& m_strError;
};
} // namespace

bool ReadDataBufferTable(const unsigned char* pBytes, std::size_t uiSize, const STableSchema& sSchema,
                         SItem& sOut, std::string& strError)
{
    sOut = SItem();
    return CReader(pBytes, strError).Table(0, uiSize, sSchema, "root", sOut);
}

bool ReadDataBufferFile(const std::vector<unsigned char>& vFile, const std::string& strToken,
                        const STableSchema& sRoot, SItem& sOut, std::string& strError)
{
    if (vFile.size() <= strToken.size() || std::memcmp(vFile.data(), strToken.data(), strToken.size()) != 0)
    {
        strError = "the file does not begin with the token " + strToken + " and a table";
        return false;
    }
    // The root's offsets count from the first byte after the token; its last item ends with the file.
    return ReadDataBufferTable(vFile.data() + strToken.size(), vFile.size() - strToken.size(), sRoot, sOut,
                               strError);
}
namespace
{
void DumpTable(const SItem& sItem, const STableSchema& sSchema, const std::string& strPath,
               const RecordDump& fnRecords, std::ostream& cOut)
{
    for (std::size_t i = 0; i < sItem.m_vItems.size() && i < sSchema.m_vItems.size(); ++i)
    {
        const SItemSchema& sEntry = sSchema.m_vItems[i];
        const SItem& sChild = sItem.m_vItems[i];
        const std::string strIndexed = strPath + "[" + std::to_string(i) + "]";
        const std::string strName = strIndexed + " " + sEntry.m_pszName;
        switch (sEntry.m_eKind)
        {
            case EItemKind::Reserved:
            case EItemKind::Block:
                break;
            case EItemKind::U32:
                cOut << strName << " = " << sChild.m_uiValue << "\n";
                break;
            case EItemKind::Float:
                cOut << strName << " = " << DumpNumber(sChild.m_fValue) << "\n";
                break;
            case EItemKind::Bool:
                cOut << strName << " = " << (sChild.m_bValue ? "true" : "false") << "\n";
                break;
            case EItemKind::String:
                cOut << strName << " = \"" << sChild.m_strValue << "\"\n";
                break;
            case EItemKind::FloatArray:
                cOut << strName << " = "
                     << DumpFloats(sChild.m_vFloats.data(), static_cast<int>(sChild.m_vFloats.size()))
                     << "\n";
                break;
            case EItemKind::Record:
            {
                if (fnRecords && fnRecords(sChild, strName, cOut))
                    break;
                const std::vector<float> vFloats = DecodeRecords<float>(sChild);
                cOut << strName << " = " << DumpFloats(vFloats.data(), static_cast<int>(vFloats.size()))
                     << "\n";
                break;
            }
            case EItemKind::RecordArray:
                if (!fnRecords || !fnRecords(sChild, strName, cOut))
                {
                    cOut << strName << " (" << sChild.m_uiCount << ") =";
                    for (std::uint32_t uiValue : DecodeRecords<std::uint32_t>(sChild))
                        cOut << " " << uiValue;
                    cOut << "\n";
                }
                break;
            case EItemKind::Table:
                DumpTable(sChild, *sEntry.m_pSchema, strIndexed, fnRecords, cOut);
                break;
            case EItemKind::TableArray:
                cOut << strName << " (" << sChild.m_vItems.size() << ")\n";
                for (std::size_t e = 0; e < sChild.m_vItems.size(); ++e)
                    DumpTable(sChild.m_vItems[e], *sEntry.m_pSchema,
                              strIndexed + "[" + std::to_string(e) + "]", fnRecords, cOut);
                break;
        }
    }
}
} // namespace

std::string DumpNumber(float fValue)
{
    char szText[32];
    std::snprintf(szText, sizeof(szText), "%.9g", static_cast<double>(fValue));
    return szText;
}

std::string DumpFloats(const float* pValues, int nCount)
{
    std::string strOut;
    for (int i = 0; i < nCount; ++i)
    {
        if (i != 0)
            strOut += ' ';
        strOut += DumpNumber(pValues[i]);
    }
    return strOut;
}

bool DumpNameIs(const std::string& strName, const std::string& strItem)
{
    return strName.size() > strItem.size() &&
           strName.compare(strName.size() - strItem.size(), strItem.size(), strItem) == 0 &&
           strName[strName.size() - strItem.size() - 1] == ' ';
}

std::string DumpDataBuffer(const SItem& sRoot, const STableSchema& sSchema, const RecordDump& fnRecords)
{
    std::ostringstream cOut;
    DumpTable(sRoot, sSchema, "root", fnRecords, cOut);
    return cOut.str();
}
} // namespace dvreaders
