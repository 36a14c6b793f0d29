#include "tests/support/readers/CgfReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace dvreaders
{
namespace
{
class CCursor
{
public:
    CCursor(const std::uint8_t* p, std::size_t uiSize) : m_p(p), m_uiSize(uiSize) {}

    bool Has(std::size_t uiBytes) const { return uiBytes <= m_uiSize - m_uiPos; }
    std::size_t Left() const { return m_uiSize - m_uiPos; }
    std::uint32_t U32()
    {
        const std::uint8_t* p = m_p + m_uiPos;
        m_uiPos += 4;
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    std::uint16_t U16()
    {
        const std::uint8_t* p = m_p + m_uiPos;
        m_uiPos += 2;
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::uint8_t U8() { return m_p[m_uiPos++]; }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32()
    {
        const std::uint32_t uiBits = U32();
        float f;
        std::memcpy(&f, &uiBits, 4);
        return f;
    }
    // A NUL-terminated text inside a field of uiField bytes; false without a NUL.
    bool Field(std::size_t uiField, std::string& strOut)
    {
        const char* p = reinterpret_cast<const char*>(m_p + m_uiPos);
        const void* pNul = std::memchr(p, 0, uiField);
        m_uiPos += uiField;
        if (pNul == nullptr)
            return false;
        strOut.assign(p, static_cast<const char*>(pNul) - p);
        return true;
    }
    void Skip(std::size_t uiBytes) { m_uiPos += uiBytes; }
    bool AllZero(std::size_t uiBytes) const
    {
        for (std::size_t i = 0; i < uiBytes; ++i)
            if (m_p[m_uiPos + i] != 0)
                return false;
        return true;
    }
    const std::uint8_t* Here() const { return m_p + m_uiPos; }

private:
    const std::uint8_t* m_p;
    std::size_t m_uiSize;
    std::size_t m_uiPos = 0;
};

bool ReadMaterial(CCursor& c, SCgfMaterialChunk& s, std::string& strError)
{
    if (!c.Has(132))
        return strError = "material record shorter than 132 bytes", false;
    if (!c.Field(128, s.m_strName))
        return strError = "material name without NUL", false;
    s.m_nSubMaterials = c.I32();
    if (s.m_nSubMaterials < 0 || static_cast<std::size_t>(s.m_nSubMaterials) > c.Left() / 4)
        return strError = "sub-material count out of range", false;
    if (s.m_nSubMaterials == 0)
    {
        // A proxy or collide material holds one physics type; a multi-material without sub-materials only
        // the NUL that ends its empty name list.
        if (c.Left() == 4)
        {
            s.m_vPhysicsTypes.push_back(c.I32());
            return true;
        }
        if (c.Left() == 1 && c.U8() == 0)
            return true;
        return strError = "material without sub-materials holds neither one physics type nor one NUL", false;
    }
    for (std::int32_t i = 0; i < s.m_nSubMaterials; ++i)
        s.m_vPhysicsTypes.push_back(c.I32());
    for (std::int32_t i = 0; i < s.m_nSubMaterials; ++i)
    {
        const char* p = reinterpret_cast<const char*>(c.Here());
        const void* pNul = std::memchr(p, 0, c.Left());
        if (pNul == nullptr)
            return strError = "sub-material name without NUL", false;
        const std::size_t uiLength = static_cast<const char*>(pNul) - p;
        s.m_vNames.emplace_back(p, uiLength);
        c.Skip(uiLength + 1);
    }
    if (c.Left() != 1 || c.U8() != 0)
        return strError = "names not ended by one NUL", false;
    return true;
}

bool ReadNode(CCursor& c, SCgfNodeChunk& s, std::string& strError)
{
    if (!c.Has(204))
        return strError = "node record shorter than 204 bytes", false;
    if (!c.Field(64, s.m_strName))
        return strError = "node name without NUL", false;
    s.m_nObjectId = c.I32();
    s.m_nParentId = c.I32();
    s.m_nChildren = c.I32();
    s.m_nMaterialId = c.I32();
    if (c.I32() != 0)
        return strError = "node reserved word not 0", false;
    for (float& f : s.m_afTransform)
        f = c.F32();
    if (!c.AllZero(40))
        return strError = "node reserved bytes not 0", false;
    c.Skip(40);
    for (int i = 0; i < 3; ++i)
        if (c.I32() != 0)
            return strError = "node controller id not 0", false;
    const std::int32_t nLength = c.I32();
    if (nLength < 0 || static_cast<std::size_t>(nLength) != c.Left())
        return strError = "node property length does not match the chunk", false;
    if (nLength > 0)
    {
        const char* p = reinterpret_cast<const char*>(c.Here());
        if (p[nLength - 1] != 0 || std::memchr(p, 0, nLength - 1) != nullptr)
            return strError = "node property text not ended by its only NUL", false;
        s.m_strProperties.assign(p, nLength - 1);
        c.Skip(nLength);
    }
    return true;
}

bool ReadMesh(CCursor& c, SCgfMeshChunk& s, std::string& strError)
{
    if (!c.Has(20))
        return strError = "mesh record shorter than 20 bytes", false;
    if (c.U8() != 0)
        return strError = "mesh flags 1 not 0", false;
    s.m_nFlags2 = c.U8();
    if (s.m_nFlags2 != 7 && s.m_nFlags2 != 4)
        return strError = "mesh flags 2 neither 7 nor 4", false;
    if (c.U16() != 0)
        return strError = "mesh reserved not 0", false;
    const std::int32_t nVertices = c.I32();
    const std::int32_t nTexCoords = c.I32();
    const std::int32_t nFaces = c.I32();
    if (c.I32() != 0)
        return strError = "mesh vertex animation not 0", false;
    if (nVertices < 0 || nFaces < 0 || nTexCoords != nVertices)
        return strError = "mesh counts out of range", false;
    const std::uint64_t uiV = static_cast<std::uint64_t>(nVertices);
    const std::uint64_t uiF = static_cast<std::uint64_t>(nFaces);
    const std::uint64_t uiExpected =
        uiV * 24 + uiF * 16 + uiV * 4 + uiV * 8 + (s.m_nFlags2 == 7 ? uiV * 4 : 0);
    if (uiExpected != c.Left())
        return strError = "mesh arrays do not fill the chunk", false;
    for (std::uint64_t i = 0; i < uiV; ++i)
    {
        for (int k = 0; k < 3; ++k)
            s.m_vPositions.push_back(c.F32());
        for (int k = 0; k < 3; ++k)
            s.m_vNormals.push_back(c.F32());
    }
    for (std::uint64_t i = 0; i < uiF; ++i)
    {
        for (int k = 0; k < 4; ++k)
        {
            const std::int32_t n = c.I32();
            if (k < 3 && (n < 0 || n >= nVertices))
                return strError = "face index outside the mesh", false;
            s.m_vFaces.push_back(n);
        }
    }
    for (std::uint64_t i = 0; i < uiV; ++i)
        if (c.I32() != 0)
            return strError = "topology id not 0", false;
    for (std::uint64_t i = 0; i < 2 * uiV; ++i)
        s.m_vTexCoords.push_back(c.F32());
    if (s.m_nFlags2 == 7)
    {
        for (std::uint64_t i = 0; i < 3 * uiV; ++i)
            s.m_vColors.push_back(c.U8());
        for (std::uint64_t i = 0; i < uiV; ++i)
            s.m_vAlpha.push_back(c.U8());
    }
    return true;
}
} // namespace

const SCgfNodeChunk* SCgfFile::Node(std::uint32_t uiId) const
{
    return uiId < m_vChunks.size() && m_vChunks[uiId].m_usType == c_usCgfNode
               ? &m_vNodes[m_vChunks[uiId].m_uiIndex]
               : nullptr;
}

const SCgfMeshChunk* SCgfFile::Mesh(std::uint32_t uiId) const
{
    return uiId < m_vChunks.size() && m_vChunks[uiId].m_usType == c_usCgfMesh
               ? &m_vMeshes[m_vChunks[uiId].m_uiIndex]
               : nullptr;
}

const SCgfMaterialChunk* SCgfFile::Material(std::uint32_t uiId) const
{
    return uiId < m_vChunks.size() && m_vChunks[uiId].m_usType == c_usCgfMaterial
               ? &m_vMaterials[m_vChunks[uiId].m_uiIndex]
               : nullptr;
}

std::vector<std::string> SCgfFile::NodeNames() const
{
    std::vector<std::string> vNames;
    for (const SCgfNodeChunk& s : m_vNodes)
        vNames.push_back(s.m_strName);
    return vNames;
}

bool ReadCgf(const std::vector<std::uint8_t>& vBytes, SCgfFile& sOut, std::string& strError)
{
    sOut = SCgfFile();
    CCursor cHead(vBytes.data(), vBytes.size());
    if (!cHead.Has(16))
        return strError = "file shorter than its 16-byte header", false;
    if (std::memcmp(vBytes.data(), "DVCh", 4) != 0)
        return strError = "signature is not DVCh", false;
    cHead.Skip(4);
    if (cHead.U32() != 0x746)
        return strError = "version is not 0x746", false;
    const std::uint32_t uiCount = cHead.U32();
    if (cHead.U32() != 16)
        return strError = "chunk table not at offset 16", false;
    if (uiCount > cHead.Left() / 16)
        return strError = "chunk table runs past the end of the file", false;
    std::uint64_t uiExpectedOffset = 16 + 16ull * uiCount;
    for (std::uint32_t i = 0; i < uiCount; ++i)
    {
        SCgfChunkEntry sEntry;
        sEntry.m_usType = cHead.U16();
        sEntry.m_usVersion = cHead.U16();
        sEntry.m_uiId = cHead.U32();
        sEntry.m_uiSize = cHead.U32();
        sEntry.m_uiOffset = cHead.U32();
        const std::string strChunk = "chunk " + std::to_string(i) + ": ";
        if (sEntry.m_uiId != i)
            return strError = strChunk + "id differs from its position", false;
        if (sEntry.m_uiOffset != uiExpectedOffset)
            return strError = strChunk + "offset " + std::to_string(sEntry.m_uiOffset) + ", expected " +
                              std::to_string(uiExpectedOffset),
                   false;
        if (std::uint64_t(sEntry.m_uiOffset) + sEntry.m_uiSize > vBytes.size())
            return strError = strChunk + "data runs past the end of the file", false;
        const std::uint64_t uiEnd = std::uint64_t(sEntry.m_uiOffset) + sEntry.m_uiSize;
        const std::uint64_t uiPadded = (uiEnd + 3) / 4 * 4;
        if (uiPadded > vBytes.size())
            return strError = strChunk + "fill runs past the end of the file", false;
        for (std::uint64_t k = uiEnd; k < uiPadded; ++k)
            if (vBytes[k] != 0)
                return strError = strChunk + "fill byte not 0", false;
        uiExpectedOffset = uiPadded;

        CCursor cData(vBytes.data() + sEntry.m_uiOffset, sEntry.m_uiSize);
        std::string strWhy;
        bool bRead = false;
        if (sEntry.m_usType == c_usCgfMaterial && sEntry.m_usVersion == 0x0802)
        {
            sEntry.m_uiIndex = sOut.m_vMaterials.size();
            sOut.m_vMaterials.emplace_back();
            bRead = ReadMaterial(cData, sOut.m_vMaterials.back(), strWhy);
        }
        else if (sEntry.m_usType == c_usCgfNode && sEntry.m_usVersion == 0x0824)
        {
            sEntry.m_uiIndex = sOut.m_vNodes.size();
            sOut.m_vNodes.emplace_back();
            bRead = ReadNode(cData, sOut.m_vNodes.back(), strWhy);
        }
        else if (sEntry.m_usType == c_usCgfMesh && sEntry.m_usVersion == 0x0745)
        {
            sEntry.m_uiIndex = sOut.m_vMeshes.size();
            sOut.m_vMeshes.emplace_back();
            bRead = ReadMesh(cData, sOut.m_vMeshes.back(), strWhy);
        }
        else
        {
            strWhy = "unknown type or version";
        }
        if (!bRead)
            return strError = strChunk + strWhy, false;
        sOut.m_vChunks.push_back(sEntry);
    }
    if (uiExpectedOffset != vBytes.size())
        return strError = "bytes after the last chunk", false;
    return true;
}

bool ReadCgfFile(const std::string& strPath, SCgfFile& sOut, std::string& strError)
{
    std::ifstream cIn(strPath, std::ios::binary);
    if (!cIn)
        return strError = "cannot open " + strPath, false;
    const std::vector<std::uint8_t> vBytes((std::istreambuf_iterator<char>(cIn)),
                                           std::istreambuf_iterator<char>());
    return ReadCgf(vBytes, sOut, strError);
}
} // namespace dvreaders
