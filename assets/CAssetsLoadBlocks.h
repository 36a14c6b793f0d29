#pragma once
// Binary blocks of the library's document element, read only as far as the text really holds them:
// a count read from a document sizes nothing until the block it describes is known to be long enough.

#include "framework/OrlXMLInterface.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace assetblocks
{
// The most bytes the Base64 text of the child element strName can decode to (0 when it is missing).
inline std::uint64_t Capacity(const OrlXMLInterface* pXml, const std::string& strName)
{
    const std::string strText = pXml->ReadString(strName, std::string());
    return std::uint64_t(strText.size()) * 6u / 8u;
}

// True when uiCount records of uiRecordSize bytes fit a block and the block strName holds that many.
inline bool Holds(const OrlXMLInterface* pXml, const std::string& strName, std::uint64_t uiCount,
                  std::uint64_t uiRecordSize)
{
    if (uiCount == 0 || uiRecordSize == 0 ||
        uiCount > std::numeric_limits<std::uint32_t>::max() / uiRecordSize)
        return false;
    return Capacity(pXml, strName) >= uiCount * uiRecordSize;
}

// Fills the whole vector from the block; false, the vector as it was, when the block does not hold it.
template <typename T>
bool Read(const OrlXMLInterface* pXml, const std::string& strName, std::vector<T>& vValues)
{
    const std::uint64_t uiBytes = std::uint64_t(vValues.size()) * sizeof(T);
    if (uiBytes == 0 || uiBytes > std::numeric_limits<std::uint32_t>::max())
        return false;
    std::vector<T> vRead(vValues);
    if (!pXml->ReadData(strName, reinterpret_cast<char*>(vRead.data()), static_cast<unsigned>(uiBytes)))
        return false;
    vValues.swap(vRead);
    return true;
}

// Reports data of an asset that is damaged and was left out, as a damaged value of the document.
void WarnDamaged(const OrlXMLInterface* pXml, const std::string& strOwner, const std::string& strWhat);
// Reports a block whose text goes on past the uiBytes bytes that its count asks for (the rest is left
// out); nothing for a block of just that length.
void WarnLonger(const OrlXMLInterface* pXml, const std::string& strOwner, const std::string& strName,
                std::uint64_t uiBytes);
// The count attribute szName of the cursor's element, 0 when it is missing; a count below 0 or text that
// is no whole number is reported and counts as 0 (a list of it is left empty).
int ReadCount(const OrlXMLInterface* pXml, const char* szName, const std::string& strOwner);

// Read with its faults reported: a block that does not decode (a character outside Base64 among the
// records) leaves the vector as it was and is reported as damaged; text past the records is reported
// too, the records read.
template <typename T>
bool ReadReported(const OrlXMLInterface* pXml, const std::string& strName, std::vector<T>& vValues,
                  const std::string& strOwner)
{
    if (!Read(pXml, strName, vValues))
    {
        WarnDamaged(pXml, strOwner, strName);
        return false;
    }
    WarnLonger(pXml, strOwner, strName, std::uint64_t(vValues.size()) * sizeof(T));
    return true;
}
} // namespace assetblocks
