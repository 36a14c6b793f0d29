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

// Reports data of an asset that is damaged and was left out.
void WarnDamaged(const std::string& strOwner, const std::string& strWhat);
} // namespace assetblocks
