/*
 * Stores raw node data as named binary entries of an XML document and reads them back only when
 * the stored size matches exactly, telling a missing entry from a damaged one.
 */
#include "model/CNodeDocumentData.h"

#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <limits>
#include <vector>

void WriteNodeData(OrlXMLInterface* pXml, const std::string& strName, const void* pData, size_t nBytes)
{
    pXml->WriteData(strName, static_cast<const char*>(pData), static_cast<unsigned>(nBytes));
}

bool DecodedDataSize(const std::string& strText, size_t& nBytes)
{
    const size_t nLength = strText.size();
    if (nLength % 4 != 0)
        return false;
    size_t nPadding = 0;
    // A non-empty length is at least 4 here, so both look-backs stay inside the text. Eight
    // characters ending in "==" give 8 / 4 * 3 - 2 = 4 bytes.
    if (nLength > 0 && strText[nLength - 1] == '=')
        nPadding = strText[nLength - 2] == '=' ? 2 : 1;
    nBytes = nLength / 4 * 3 - nPadding;
    return true;
}

EDataRead ReadNodeData(const OrlXMLInterface* pXml, const std::string& strName, void* pBuffer, size_t nBytes)
{
    if (!pXml->HasData(strName))
        return EDataRead::MISSING;
    const std::string strText = pXml->ReadString(strName, std::string());
    size_t nStored = 0;
    if (!DecodedDataSize(strText, nStored) || nStored != nBytes ||
        nBytes > std::numeric_limits<unsigned>::max())
        return EDataRead::DAMAGED;
    // An empty entry of expected size zero succeeds without touching pBuffer.
    if (nBytes == 0)
        return EDataRead::OK;
    // Decode into scratch first: a failed decode leaves the caller's buffer as it was.
    std::vector<char> vScratch(nBytes);
    if (!pXml->ReadData(strName, vScratch.data(), static_cast<unsigned>(nBytes)))
        return EDataRead::DAMAGED;
    std::copy(vScratch.begin(), vScratch.end(), static_cast<char*>(pBuffer));
    return EDataRead::OK;
}
