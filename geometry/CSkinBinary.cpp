// The binary skin file (".skd"): the vertex count n as a little-endian u32, n 164-byte vertex records
// exactly as they are in memory and on the GPU, the triangle index count m, and m u32 indices. No header,
// magic or version: the size, 8 + 164 n + 4 m bytes, and the indices (each below n) are all a reader can
// check, and it checks both before it sizes anything.

#include "geometry/CSkin.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSaveFile.h"
#include "platform/file/OrlReadFile.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr std::uint64_t c_uiRecordSize = 164;

// The records and indices of a binary skin file, read whole.
struct SBinarySkin
{
    std::vector<unsigned char> m_vRecords;
    std::vector<unsigned int> m_vIndices;
    std::uint32_t m_uiVertexCount = 0;
};

bool ReadExactly(QFile& cFile, void* pData, std::uint64_t uiSize)
{
    return uiSize == 0 ||
           cFile.read(static_cast<char*>(pData), static_cast<qint64>(uiSize)) == static_cast<qint64>(uiSize);
}

// Reads and checks a file; on failure strError says why, in words that follow the path.
bool ReadBinarySkin(const std::string& strPath, SBinarySkin& sSkin, std::string& strError)
{
    // Only a regular file is read: a pipe or a device would block or never end.
    std::string strReason;
    long long nSize = 0;
    const int nDescriptor = OrlOpenRegularFile(strPath, strReason, nSize);
    if (nDescriptor < 0)
    {
        strError = "cannot be opened: " + strReason;
        return false;
    }
    QFile cFile;
    if (!cFile.open(nDescriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    {
        OrlCloseFile(nDescriptor);
        strError = "cannot be opened: " + cFile.errorString().toStdString();
        return false;
    }
    const std::uint64_t uiSize = static_cast<std::uint64_t>(nSize);
    std::uint32_t uiVertices = 0;
    if (uiSize < 8 || !ReadExactly(cFile, &uiVertices, sizeof(uiVertices)))
    {
        strError = "is too short to be a skin file";
        return false;
    }
    const std::uint64_t uiRecordBytes = c_uiRecordSize * uiVertices;
    if (uiSize < 8 + uiRecordBytes)
    {
        strError = "is too short for the " + std::to_string(uiVertices) + " vertices it counts";
        return false;
    }
    std::vector<unsigned char> vRecords(uiRecordBytes);
    std::uint32_t uiIndices = 0;
    if (!ReadExactly(cFile, vRecords.data(), uiRecordBytes) ||
        !ReadExactly(cFile, &uiIndices, sizeof(uiIndices)))
    {
        strError = "could not be read completely";
        return false;
    }
    if (uiSize != 8 + uiRecordBytes + 4 * std::uint64_t{uiIndices})
    {
        strError = "holds " + std::to_string(uiSize) + " bytes, not the " +
                   std::to_string(8 + uiRecordBytes + 4 * std::uint64_t{uiIndices}) + " that its counts (" +
                   std::to_string(uiVertices) + " vertices, " + std::to_string(uiIndices) +
                   " indices) ask for";
        return false;
    }
    std::vector<unsigned int> vIndices(uiIndices);
    if (!ReadExactly(cFile, vIndices.data(), 4 * std::uint64_t{uiIndices}))
    {
        strError = "could not be read completely";
        return false;
    }
    const auto itBad =
        std::find_if(vIndices.begin(), vIndices.end(), [&](unsigned int i) { return i >= uiVertices; });
    if (itBad != vIndices.end())
    {
        strError = "names vertex " + std::to_string(*itBad) + " of " + std::to_string(uiVertices);
        return false;
    }
    sSkin.m_vRecords.swap(vRecords);
    sSkin.m_vIndices.swap(vIndices);
    sSkin.m_uiVertexCount = uiVertices;
    return true;
}

// Writes a skin file through a temporary file; an existing file stays as it was unless every byte was
// written.
bool WriteBinarySkin(const std::string& strPath, std::uint32_t uiVertices, const void* pRecords,
                     std::uint32_t uiIndices, const unsigned int* pIndices)
{
    OrlSaveFile cFile(strPath);
    auto fnWrite = [&](const void* pData, std::size_t uiSize)
    { return uiSize == 0 || cFile.Write(static_cast<const char*>(pData), uiSize); };
    const bool bWritten = cFile.Open(false) && fnWrite(&uiVertices, sizeof(uiVertices)) &&
                          fnWrite(pRecords, c_uiRecordSize * uiVertices) &&
                          fnWrite(&uiIndices, sizeof(uiIndices)) &&
                          fnWrite(pIndices, 4 * std::size_t{uiIndices}) && cFile.Commit();
    if (!bWritten)
    {
        OrlError("%s\n", cFile.GetError().c_str());
    }
    return bWritten;
}
} // namespace

bool CSkin::SaveBinarySkin(const std::string& strPath) const
{
    const unsigned int* pIndices = m_pIndices.get();
    const auto itBad = std::find_if(pIndices, pIndices + m_uiNumIndices,
                                    [&](unsigned int i) { return i >= m_uiNumVertices; });
    if (itBad != pIndices + m_uiNumIndices)
    {
        OrlError("Cannot write \"%s\": the skin names vertex %u of %u\n", strPath.c_str(), *itBad,
                 m_uiNumVertices);
        return false;
    }
    return WriteBinarySkin(strPath, m_uiNumVertices, m_pVertices, m_uiNumIndices, pIndices);
}

bool CSkin::LoadBinarySkin(const std::string& strPath)
{
    SBinarySkin sFile;
    std::string strError;
    if (!ReadBinarySkin(strPath, sFile, strError))
    {
        OrlError("The skin file \"%s\" %s\n", strPath.c_str(), strError.c_str());
        return false;
    }
    Clear();
    SetNumVertices(sFile.m_uiVertexCount);
    if (sFile.m_uiVertexCount > 0)
    {
        std::memcpy(static_cast<void*>(m_pVertices), sFile.m_vRecords.data(), sFile.m_vRecords.size());
    }
    SetNumIndices(static_cast<unsigned int>(sFile.m_vIndices.size()));
    std::copy(sFile.m_vIndices.begin(), sFile.m_vIndices.end(), m_pIndices.get());
    // The file keeps each vertex's occlusion in its position w, where rendering puts it back from the
    // extra record.
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        std::memset(static_cast<void*>(&m_pExtras[i]), 0, sizeof(CSkinVertexExtra));
        m_pExtras[i].m_vecAmbientOcclusion.w = m_pVertices[i].m_fPositionW;
    }
    return true;
}

void FixOldSkinVertex(const COldSkinVertex* pOld, CSkinVertex* pNew)
{
    std::memset(static_cast<void*>(pNew), 0, sizeof(CSkinVertex));
    // Position with w, normal, binormal, tangent and texture coordinates; the words after the normal and
    // the binormal meant something else in the older record.
    const float* w = pOld->m_afWords;
    pNew->m_vecPosition = OrlVec3(w[0], w[1], w[2]);
    pNew->m_fPositionW = w[3];
    pNew->m_vecNormal = OrlVec3(w[4], w[5], w[6]);
    pNew->m_vecBinormal = OrlVec3(w[8], w[9], w[10]);
    pNew->m_vecTangent = OrlVec3(w[12], w[13], w[14]);
    pNew->m_fU = pOld->m_afWords[15];
    pNew->m_fV = pOld->m_afWords[16];
}

bool FixBinarySkin(const std::string& strPath)
{
    SBinarySkin sFile;
    std::string strError;
    if (!ReadBinarySkin(strPath, sFile, strError))
    {
        OrlError("The skin file \"%s\" %s\n", strPath.c_str(), strError.c_str());
        return false;
    }
    std::vector<CSkinVertex> vVertices(sFile.m_uiVertexCount);
    for (std::size_t i = 0; i < vVertices.size(); ++i)
    {
        COldSkinVertex cOld;
        std::memcpy(&cOld, sFile.m_vRecords.data() + c_uiRecordSize * i, sizeof(cOld));
        FixOldSkinVertex(&cOld, &vVertices[i]);
    }
    return WriteBinarySkin(strPath, sFile.m_uiVertexCount, vVertices.data(),
                           static_cast<std::uint32_t>(sFile.m_vIndices.size()), sFile.m_vIndices.data());
}
