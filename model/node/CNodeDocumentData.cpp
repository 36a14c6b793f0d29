/*
 * Stores blocks of raw bytes as encoded text in a node's XML records and reads them back. Vectors
 * and matrices go through the same two block functions, as three and nine floats in their
 * in-memory layout. A read first checks that the element exists, then that its text has the right
 * length, and only then decodes, so the caller's value changes only after every check has passed.
 */
#include "model/node/CNodeDocumentData.h"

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
    if (nLength > 0 && strText[nLength - 1] == '=')
        nPadding = strText[nLength - 2] == '=' ? 2 : 1;
    // Four characters carry three bytes, less one for each trailing '='. Twelve characters ending
    // in two '=' give 12 / 4 * 3 - 2 = 7 bytes; an empty text gives 0.
    nBytes = nLength / 4 * 3 - nPadding;
    return true;
}

EDataRead ReadNodeData(const OrlXMLInterface* pXml, const std::string& strName, void* pBuffer, size_t nBytes)
{
    if (!pXml->HasData(strName))
        return EDataRead::MISSING;
    const std::string strText = pXml->ReadString(strName, std::string());
    size_t nStored = 0;
    // The upper limit keeps the cast to unsigned in the decode call below from cutting the size
    // short.
    if (!DecodedDataSize(strText, nStored) || nStored != nBytes ||
        nBytes > std::numeric_limits<unsigned>::max())
        return EDataRead::DAMAGED;
    // An empty block ends here, before the decoder would be handed the data() of an empty vector,
    // which may be null.
    if (nBytes == 0)
        return EDataRead::OK;
    // Decode into scratch first: a failed decode leaves the caller's buffer as it was. Only the exact
    // encoding of the bytes is taken, as for every stored block.
    std::vector<char> vScratch(nBytes);
    if (!OrlXMLInterface::Base64DecodeExact(strText, vScratch.data(), static_cast<unsigned>(nBytes)))
        return EDataRead::DAMAGED;
    std::copy(vScratch.begin(), vScratch.end(), static_cast<char*>(pBuffer));
    return EDataRead::OK;
}

void WriteNodeVector(OrlXMLInterface* pXml, const std::string& strName, const OrlVec3& vec)
{
    const float af[3] = {vec.x, vec.y, vec.z};
    WriteNodeData(pXml, strName, af, sizeof(af));
}

void WriteNodeMatrix(OrlXMLInterface* pXml, const std::string& strName, const OrlMatrix3& mat)
{
    WriteNodeData(pXml, strName, mat.Data(), 9 * sizeof(float));
}

EDataRead ReadNodeVector(const OrlXMLInterface* pXml, const std::string& strName, OrlVec3& vec)
{
    float af[3];
    const EDataRead eRead = ReadNodeData(pXml, strName, af, sizeof(af));
    if (eRead == EDataRead::OK)
        vec = OrlVec3(af[0], af[1], af[2]);
    return eRead;
}

EDataRead ReadNodeMatrix(const OrlXMLInterface* pXml, const std::string& strName, OrlMatrix3& mat)
{
    float af[9];
    const EDataRead eRead = ReadNodeData(pXml, strName, af, sizeof(af));
    if (eRead == EDataRead::OK)
    {
        for (int i = 0; i < 9; ++i)
            mat[i] = af[i];
    }
    return eRead;
}
