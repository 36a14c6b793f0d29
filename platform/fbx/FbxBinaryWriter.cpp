#include "platform/fbx/FbxBinaryWriter.h"

#include "platform/fbx/FbxOutput.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxZlib.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace fbxsdk
{
namespace
{
const char c_acMagic[] = "Kaydara FBX Binary  ";
// The footer's closing bytes, the same in every file.
const std::uint8_t c_acFooterEnd[16] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
                                        0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};
// The footer's opening bytes; readers do not check them.
const std::uint8_t c_acFooterStart[16] = {0xf0, 0xb0, 0xa0, 0x00, 0xd0, 0xc0, 0xd0, 0x60,
                                          0xb0, 0x70, 0xf0, 0x80, 0x10, 0xf0, 0x20, 0x70};

// The bytes of an array value.
std::size_t ArrayBytes(const CFbxValue& cValue)
{
    return cValue.GetArraySize() * cValue.GetElementSize();
}

// The bytes of an array value one after the other: the value's own, or for a view of groups with gaps
// a copy of them in vScratch.
const void* ArrayData(const CFbxValue& cValue, std::vector<char>& vScratch)
{
    if (const void* pData = cValue.GetContiguousData())
        return pData;
    vScratch.resize(ArrayBytes(cValue));
    cValue.CopyElements(0, cValue.GetArraySize(), vScratch.data());
    return vScratch.data();
}

bool HostIsLittleEndian()
{
    const std::uint16_t nProbe = 1;
    std::uint8_t cFirst = 0;
    std::memcpy(&cFirst, &nProbe, 1);
    return cFirst == 1;
}

// Array payloads of at least this many bytes are not copied into the records' bytes: the file takes
// them from the arrays themselves.
constexpr std::size_t c_nDeferredCopy = std::size_t(64) << 10;

// Bytes of the file that stay where they are (an array's values or a deflated array), to be placed
// before the record bytes from m_nAt on.
struct SDeferredCopy
{
    std::size_t m_nAt = 0;
    const char* m_pFrom = nullptr;
    std::size_t m_nSize = 0;
    // An array whose elements are gathered from a view (m_pFrom is then null): bytes from m_nFrom of its
    // elements as the file holds them.
    const CFbxValue* m_pGathered = nullptr;
    std::size_t m_nFrom = 0;
};

// The bytes of a stretch of the file to pOut.
void CopyStretch(const SDeferredCopy& sCopy, char* pOut)
{
    if (sCopy.m_pGathered == nullptr)
    {
        std::memcpy(pOut, sCopy.m_pFrom, sCopy.m_nSize);
        return;
    }
    // Stretches of gathered arrays start and end on whole elements.
    const std::size_t nElement = sCopy.m_pGathered->GetElementSize();
    sCopy.m_pGathered->CopyElements(sCopy.m_nFrom / nElement, sCopy.m_nSize / nElement, pOut);
}

// A file laid out: the bytes of the records (headers, names, small values) with the large payloads
// between them, in file order.
struct SLayout
{
    std::string m_strOwn;
    std::vector<SDeferredCopy> m_vDeferred;
    std::size_t m_nDeferredBytes = 0;

    std::size_t FileSize() const { return m_strOwn.size() + m_nDeferredBytes; }
};

class CBinaryEmitter
{
public:
    CBinaryEmitter(SLayout& rLayout, bool bWide, const CFbxBinaryWriter::SOptions& sOptions,
                   const std::map<const CFbxValue*, std::string>& mapPacked, std::string& strError)
        : m_strOut(rLayout.m_strOwn), m_rLayout(rLayout), m_bWide(bWide), m_sOptions(sOptions),
          m_mapPacked(mapPacked), m_strError(strError)
    {
    }

    // The file offset of the next byte.
    std::size_t Tell() const { return m_strOut.size() + m_rLayout.m_nDeferredBytes; }

    template <class T>
    void Put(T value)
    {
        std::uint64_t nBits = 0;
        std::memcpy(&nBits, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i)
            m_strOut.push_back(static_cast<char>((nBits >> (8 * i)) & 0xff));
    }

    void PutCount(std::uint64_t n)
    {
        if (m_bWide)
            Put<std::uint64_t>(n);
        else
            Put<std::uint32_t>(static_cast<std::uint32_t>(n));
    }

    void PatchCount(std::size_t nAt, std::uint64_t n)
    {
        const std::size_t nBytes = m_bWide ? 8 : 4;
        for (std::size_t i = 0; i < nBytes; ++i)
            m_strOut[nAt + i] = static_cast<char>((n >> (8 * i)) & 0xff);
    }

    void PutNull() { m_strOut.append(m_bWide ? 25 : 13, '\0'); }

    bool Fits(std::uint64_t n)
    {
        if (!m_bWide && n > std::numeric_limits<std::uint32_t>::max())
            return Fail("the file grows past 4 GiB, too large for 32-bit offsets (write version 7500)");
        return true;
    }

    bool Fail(const std::string& strWhat)
    {
        m_strError = "FBX binary writer: " + strWhat;
        return false;
    }

    bool WriteList(const CFbxRecord& cParent)
    {
        for (const CFbxRecord& cChild : cParent.GetChildren())
        {
            if (!WriteRecord(cChild))
                return false;
        }
        PutNull();
        return Fits(Tell());
    }

    bool WriteRecord(const CFbxRecord& cRecord)
    {
        if (cRecord.GetName().size() > 255)
            return Fail("record name longer than 255 bytes: \"" + cRecord.GetName().substr(0, 40) + "...\"");
        const std::size_t nStart = m_strOut.size();
        PutCount(0);
        PutCount(cRecord.GetValueCount());
        PutCount(0);
        m_strOut.push_back(static_cast<char>(cRecord.GetName().size()));
        m_strOut += cRecord.GetName();
        const std::size_t nValuesStart = Tell();
        for (const CFbxValue& cValue : cRecord.GetValues())
        {
            if (!WriteValue(cValue))
                return false;
        }
        const std::size_t nStep = m_bWide ? 8 : 4;
        if (!Fits(Tell() - nValuesStart))
            return false;
        PatchCount(nStart + 2 * nStep, Tell() - nValuesStart);
        if (cRecord.HasNestedList() && !WriteList(cRecord))
            return false;
        if (!Fits(Tell()))
            return false;
        PatchCount(nStart, Tell());
        return true;
    }

    bool WriteArray(const CFbxValue& cValue, char cType)
    {
        const std::size_t nCount = cValue.GetArraySize();
        if (nCount > std::numeric_limits<std::uint32_t>::max())
            return Fail("array of more than 2^32 elements");
        m_strOut.push_back(cType);
        const std::size_t nSize = cValue.GetElementSize();
        const std::size_t nBytes = nCount * nSize;
        if (HostIsLittleEndian())
        {
            // Deflated before the layout, or stored as they are: straight into the file.
            const auto itPacked = m_mapPacked.find(&cValue);
            const bool bPacked = itPacked != m_mapPacked.end() && !itPacked->second.empty() &&
                                 itPacked->second.size() < nBytes;
            const std::size_t nStored = bPacked ? itPacked->second.size() : nBytes;
            if (nStored > std::numeric_limits<std::uint32_t>::max())
                return Fail("array of more than 4 GiB");
            Put<std::uint32_t>(static_cast<std::uint32_t>(nCount));
            Put<std::uint32_t>(bPacked ? 1 : 0);
            Put<std::uint32_t>(static_cast<std::uint32_t>(nStored));
            const char* pContiguous = static_cast<const char*>(cValue.GetContiguousData());
            const char* pStored = bPacked ? itPacked->second.data() : pContiguous;
            if (nStored >= c_nDeferredCopy)
            {
                if (pStored != nullptr)
                    m_rLayout.m_vDeferred.push_back({m_strOut.size(), pStored, nStored});
                else
                    m_rLayout.m_vDeferred.push_back({m_strOut.size(), nullptr, nStored, &cValue, 0});
                m_rLayout.m_nDeferredBytes += nStored;
            }
            else if (pStored != nullptr)
            {
                m_strOut.append(pStored, nStored);
            }
            else
            {
                const std::size_t nAt = m_strOut.size();
                m_strOut.resize(nAt + nBytes);
                cValue.CopyElements(0, nCount, m_strOut.data() + nAt);
            }
            return true;
        }
        std::vector<char> vHost(nBytes);
        cValue.CopyElements(0, nCount, vHost.data());
        std::string strRaw(nBytes, '\0');
        for (std::size_t k = 0; k < nCount; ++k)
        {
            std::uint64_t nBits = 0;
            std::memcpy(&nBits, vHost.data() + k * nSize, nSize);
            for (std::size_t i = 0; i < nSize; ++i)
                strRaw[k * nSize + i] = static_cast<char>((nBits >> (8 * i)) & 0xff);
        }
        std::string strPacked;
        if (nBytes >= m_sOptions.m_nCompressFrom)
            strPacked = FbxDeflate(strRaw.data(), strRaw.size(), m_sOptions.m_iLevel);
        const bool bPacked = !strPacked.empty() && strPacked.size() < strRaw.size();
        const std::string& strStored = bPacked ? strPacked : strRaw;
        if (strStored.size() > std::numeric_limits<std::uint32_t>::max())
            return Fail("array of more than 4 GiB");
        Put<std::uint32_t>(static_cast<std::uint32_t>(nCount));
        Put<std::uint32_t>(bPacked ? 1 : 0);
        Put<std::uint32_t>(static_cast<std::uint32_t>(strStored.size()));
        m_strOut += strStored;
        return true;
    }

    bool WriteValue(const CFbxValue& cValue)
    {
        switch (cValue.GetType())
        {
            case CFbxValue::eInt16:
                m_strOut.push_back('Y');
                Put<std::int16_t>(static_cast<std::int16_t>(cValue.GetInt64()));
                return true;
            case CFbxValue::eBool:
                m_strOut.push_back('C');
                m_strOut.push_back(cValue.GetInt64() != 0 ? 1 : 0);
                return true;
            case CFbxValue::eInt32:
                m_strOut.push_back('I');
                Put<std::int32_t>(static_cast<std::int32_t>(cValue.GetInt64()));
                return true;
            case CFbxValue::eFloat:
                m_strOut.push_back('F');
                Put<float>(static_cast<float>(cValue.GetDouble()));
                return true;
            case CFbxValue::eDouble:
                m_strOut.push_back('D');
                Put<double>(cValue.GetDouble());
                return true;
            case CFbxValue::eInt64:
                m_strOut.push_back('L');
                Put<std::int64_t>(cValue.GetInt64());
                return true;
            case CFbxValue::eString:
            case CFbxValue::eRaw:
            {
                const std::string& strText = cValue.GetString();
                if (strText.size() > std::numeric_limits<std::uint32_t>::max())
                    return Fail("text of more than 4 GiB");
                m_strOut.push_back(static_cast<char>(cValue.GetType()));
                Put<std::uint32_t>(static_cast<std::uint32_t>(strText.size()));
                m_strOut += strText;
                return true;
            }
            case CFbxValue::eFloatArray:
                return WriteArray(cValue, 'f');
            case CFbxValue::eDoubleArray:
                return WriteArray(cValue, 'd');
            case CFbxValue::eInt32Array:
                return WriteArray(cValue, 'i');
            case CFbxValue::eInt64Array:
                return WriteArray(cValue, 'l');
            case CFbxValue::eBoolArray:
                return WriteArray(cValue, 'b');
        }
        return Fail("value of unknown type");
    }

private:
    std::string& m_strOut;
    SLayout& m_rLayout;
    bool m_bWide;
    const CFbxBinaryWriter::SOptions& m_sOptions;
    const std::map<const CFbxValue*, std::string>& m_mapPacked;
    std::string& m_strError;
};
} // namespace

bool CFbxBinaryWriter::IsWritableVersion(std::uint32_t nVersion)
{
    return nVersion == 7300 || nVersion == 7400 || nVersion == 7500;
}

namespace
{
// The arrays of the tree that are to be deflated, in the order of the file.
void CollectPackable(const CFbxRecord& cParent, std::size_t nFrom, std::vector<const CFbxValue*>& vArrays)
{
    for (const CFbxRecord& cChild : cParent.GetChildren())
    {
        for (const CFbxValue& cValue : cChild.GetValues())
        {
            if (cValue.GetArraySize() > 0 && ArrayBytes(cValue) >= nFrom)
                vArrays.push_back(&cValue);
        }
        CollectPackable(cChild, nFrom, vArrays);
    }
}

// The zlib streams of the arrays to be deflated: many small arrays at once, a large one (several deflate
// blocks) with its blocks at once.
std::map<const CFbxValue*, std::string> PackArrays(const CFbxRecordTree& cTree,
                                                   const CFbxBinaryWriter::SOptions& sOptions)
{
    std::map<const CFbxValue*, std::string> mapPacked;
    if (!HostIsLittleEndian() || sOptions.m_nCompressFrom == SIZE_MAX)
        return mapPacked;
    std::vector<const CFbxValue*> vArrays;
    CollectPackable(cTree.GetRoot(), sOptions.m_nCompressFrom, vArrays);
    std::vector<std::string> vPacked(vArrays.size());
    std::vector<std::size_t> vSmall;
    for (std::size_t i = 0; i < vArrays.size(); ++i)
    {
        if (ArrayBytes(*vArrays[i]) > c_nDeflateBlock)
        {
            std::vector<char> vScratch;
            vPacked[i] =
                FbxDeflate(ArrayData(*vArrays[i], vScratch), ArrayBytes(*vArrays[i]), sOptions.m_iLevel);
        }
        else
            vSmall.push_back(i);
    }
    const long long nSmall = static_cast<long long>(vSmall.size());
#pragma omp parallel for schedule(dynamic, 1)
    for (long long n = 0; n < nSmall; ++n)
    {
        const std::size_t i = vSmall[static_cast<std::size_t>(n)];
        std::vector<char> vScratch;
        vPacked[i] = FbxDeflate(ArrayData(*vArrays[i], vScratch), ArrayBytes(*vArrays[i]), sOptions.m_iLevel);
    }
    for (std::size_t i = 0; i < vArrays.size(); ++i)
        mapPacked.emplace(vArrays[i], std::move(vPacked[i]));
    return mapPacked;
}

// At least the bytes of a record list as it is written uncompressed: headers, names and values.
std::size_t EstimateSize(const CFbxRecord& cParent)
{
    std::size_t nSize = 25;
    for (const CFbxRecord& cChild : cParent.GetChildren())
    {
        nSize += 25 + cChild.GetName().size() + EstimateSize(cChild);
        for (const CFbxValue& cValue : cChild.GetValues())
            nSize += 13 + cValue.GetString().size() + cValue.GetArraySize() * 8;
    }
    return nSize;
}
} // namespace

bool CFbxBinaryWriter::Write(const CFbxRecordTree& cTree, std::uint32_t nVersion, std::string& strOut,
                             std::string& strError)
{
    return Write(cTree, nVersion, SOptions(), strOut, strError);
}

namespace
{
// The records' bytes with their large payloads set aside; the deflated arrays go into mapPacked, which
// the layout points into.
bool LayOut(const CFbxRecordTree& cTree, std::uint32_t nVersion, const CFbxBinaryWriter::SOptions& sOptions,
            std::map<const CFbxValue*, std::string>& mapPacked, SLayout& rLayout, std::string& strError)
{
    if (!CFbxBinaryWriter::IsWritableVersion(nVersion))
    {
        strError = "FBX binary writer: cannot write version " + std::to_string(nVersion) +
                   " (7300, 7400 and 7500 can be written)";
        return false;
    }
    mapPacked = PackArrays(cTree, sOptions);
    std::string& strFile = rLayout.m_strOwn;
    // The records' own sizes, so that the bytes are not moved as they grow.
    strFile.reserve(EstimateSize(cTree.GetRoot()) + 1024);
    strFile.append(c_acMagic, sizeof(c_acMagic));
    strFile.push_back('\x1a');
    strFile.push_back('\0');
    CBinaryEmitter cEmitter(rLayout, nVersion >= 7500, sOptions, mapPacked, strError);
    cEmitter.Put<std::uint32_t>(nVersion);
    if (!cEmitter.WriteList(cTree.GetRoot()))
        return false;
    strFile.append(reinterpret_cast<const char*>(c_acFooterStart), sizeof(c_acFooterStart));
    strFile.append((16 - rLayout.FileSize() % 16) % 16, '\0');
    strFile.append(4, '\0');
    cEmitter.Put<std::uint32_t>(nVersion);
    strFile.append(120, '\0');
    strFile.append(reinterpret_cast<const char*>(c_acFooterEnd), sizeof(c_acFooterEnd));
    return true;
}
} // namespace

bool CFbxBinaryWriter::Write(const CFbxRecordTree& cTree, std::uint32_t nVersion, const SOptions& sOptions,
                             std::string& strOut, std::string& strError)
{
    strOut.clear();
    std::map<const CFbxValue*, std::string> mapPacked;
    SLayout sLayout;
    if (!LayOut(cTree, nVersion, sOptions, mapPacked, sLayout, strError))
        return false;
    // The stretches of the file, each copied to its place on all cores: record bytes between payloads,
    // and the payloads in pieces of about a megabyte, so that a few large arrays still spread.
    constexpr std::size_t c_nPiece = std::size_t(1) << 20;
    std::vector<SDeferredCopy> vPieces;
    std::size_t nOwn = 0;
    std::size_t nAt = 0;
    // Pieces of a gathered array start on whole elements, as the piece size is a multiple of every
    // element's.
    const auto AddStretch = [&](const SDeferredCopy& sStretch)
    {
        for (std::size_t n = 0; n < sStretch.m_nSize; n += c_nPiece)
        {
            SDeferredCopy sPiece = sStretch;
            sPiece.m_nAt = nAt + n;
            sPiece.m_nSize = std::min(c_nPiece, sStretch.m_nSize - n);
            if (sPiece.m_pGathered)
                sPiece.m_nFrom = n;
            else
                sPiece.m_pFrom = sStretch.m_pFrom + n;
            vPieces.push_back(sPiece);
        }
        nAt += sStretch.m_nSize;
    };
    for (const SDeferredCopy& sDeferred : sLayout.m_vDeferred)
    {
        AddStretch({0, sLayout.m_strOwn.data() + nOwn, sDeferred.m_nAt - nOwn});
        nOwn = sDeferred.m_nAt;
        AddStretch(sDeferred);
    }
    AddStretch({0, sLayout.m_strOwn.data() + nOwn, sLayout.m_strOwn.size() - nOwn});
    std::string strFile(sLayout.FileSize(), '\0');
    char* pOut = strFile.data();
    const long long nPieces = static_cast<long long>(vPieces.size());
#pragma omp parallel for schedule(dynamic, 4)
    for (long long i = 0; i < nPieces; ++i)
    {
        const SDeferredCopy& sPiece = vPieces[static_cast<std::size_t>(i)];
        CopyStretch(sPiece, pOut + sPiece.m_nAt);
    }
    strOut = std::move(strFile);
    return true;
}

bool CFbxBinaryWriter::Write(const CFbxRecordTree& cTree, std::uint32_t nVersion, const SOptions& sOptions,
                             CFbxOutput& rFile, std::string& strError)
{
    std::map<const CFbxValue*, std::string> mapPacked;
    SLayout sLayout;
    if (!LayOut(cTree, nVersion, sOptions, mapPacked, sLayout, strError))
        return false;
    // Straight from the records' bytes and the arrays into the file, without a copy of the whole file;
    // the arrays viewed in groups with gaps pass through one buffer, gathered on all cores.
    constexpr std::size_t c_nGather = std::size_t(8) << 20;
    constexpr std::size_t c_nGatherPiece = std::size_t(256) << 10;
    std::vector<char> vGather;
    std::size_t nOwn = 0;
    bool bWritten = true;
    for (const SDeferredCopy& sDeferred : sLayout.m_vDeferred)
    {
        bWritten = bWritten && rFile.Write(sLayout.m_strOwn.data() + nOwn, sDeferred.m_nAt - nOwn);
        nOwn = sDeferred.m_nAt;
        if (sDeferred.m_pGathered == nullptr)
        {
            bWritten = bWritten && rFile.Write(sDeferred.m_pFrom, sDeferred.m_nSize);
            continue;
        }
        vGather.resize(std::min(c_nGather, sDeferred.m_nSize));
        for (std::size_t nFrom = 0; bWritten && nFrom < sDeferred.m_nSize; nFrom += c_nGather)
        {
            const std::size_t nChunk = std::min(c_nGather, sDeferred.m_nSize - nFrom);
            const long long nPieces = static_cast<long long>((nChunk + c_nGatherPiece - 1) / c_nGatherPiece);
#pragma omp parallel for schedule(static) if (nPieces > 1)
            for (long long i = 0; i < nPieces; ++i)
            {
                const std::size_t nAt = static_cast<std::size_t>(i) * c_nGatherPiece;
                SDeferredCopy sPiece = sDeferred;
                sPiece.m_nFrom = nFrom + nAt;
                sPiece.m_nSize = std::min(c_nGatherPiece, nChunk - nAt);
                CopyStretch(sPiece, vGather.data() + nAt);
            }
            bWritten = rFile.Write(vGather.data(), nChunk);
        }
    }
    bWritten = bWritten && rFile.Write(sLayout.m_strOwn.data() + nOwn, sLayout.m_strOwn.size() - nOwn);
    if (!bWritten)
        strError = rFile.GetError();
    return bWritten;
}
} // namespace fbxsdk
