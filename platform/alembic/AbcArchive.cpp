#include "platform/alembic/AbcArchive.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace dvabc
{
namespace
{
constexpr std::size_t c_aPodSizes[] = {1, 1, 1, 2, 2, 4, 4, 8, 8, 2, 4, 8, 0};
constexpr std::uint32_t c_uiInlineMetadata = 0xff;
constexpr std::size_t c_uiMaxIndexedMetadata = 254;

enum EKind
{
    kCompound = 0,
    kScalar = 1,
    kArray = 2,
};

void AppendNumber(std::string& str, std::uint64_t uiValue, std::size_t nBytes)
{
    for (std::size_t i = 0; i < nBytes; ++i)
        str.push_back(static_cast<char>(uiValue >> (8 * i)));
}

// The NUL-ended strings of a sample; false for a string that holds a NUL.
bool JoinStrings(const std::vector<std::string>& vValues, std::string& strOut)
{
    strOut.clear();
    for (const std::string& str : vValues)
    {
        if (str.find('\0') != std::string::npos)
            return false;
        strOut += str;
        strOut.push_back('\0');
    }
    return true;
}
} // namespace

struct SObjectNode;

const std::string c_strNoText;

// The nodes live in the archive's own storage (one allocation per many nodes, all freed together);
// names are checked through the archive's table of name hashes, and paths, needed for messages alone,
// are made from the parents when asked for.
struct SPropertyNode
{
    int m_nKind = kCompound;
    std::string m_strName;
    // The parent compound, or, for an object's own compound, the object.
    const SPropertyNode* m_pParent = nullptr;
    const SObjectNode* m_pObject = nullptr;
    // Held by the archive's table of texts.
    const std::string* m_pMetaData = &c_strNoText;
    DataType m_sType;
    std::uint32_t m_uiTimeSampling = 0;
    // Compounds:
    std::vector<SPropertyNode*> m_vChildren;
    // Scalars and arrays: the child words of the stored samples (two per sample for arrays), the
    // first two kept in the node itself.
    std::uint64_t m_auiFirstStored[2] = {0, 0};
    std::uint32_t m_uiFirstStored = 0;
    std::vector<std::uint64_t> m_vMoreStored;
    std::uint32_t m_uiCount = 0;
    std::uint32_t m_uiFirstChanged = 0;
    std::uint32_t m_uiLastChanged = 0;
    SDigest m_aPrevious{};
    std::vector<std::uint64_t> m_vPreviousDimensions;
    std::uint64_t m_uiPreviousData = 0;
    std::uint64_t m_uiPreviousShape = 0;
    bool m_bHomogeneous = true;
    // The keys of the stored samples, for the object's digest: the first, then the others.
    std::uint32_t m_uiKeys = 0;
    SDigest m_aFirstKey{};
    std::string m_strMoreKeys;
};

struct SObjectNode
{
    std::string m_strName;
    const SObjectNode* m_pParent = nullptr;
    const std::string* m_pMetaData = &c_strNoText;
    std::vector<SObjectNode*> m_vChildren;
    SPropertyNode m_sProperties;
};

std::string ObjectPath(const SObjectNode& sNode)
{
    return sNode.m_pParent == nullptr ? std::string() : ObjectPath(*sNode.m_pParent) + "/" + sNode.m_strName;
}

std::string PropertyPath(const SPropertyNode& sNode)
{
    if (sNode.m_pParent == nullptr)
        return sNode.m_pObject != nullptr ? ObjectPath(*sNode.m_pObject) : std::string();
    return PropertyPath(*sNode.m_pParent) + "/" + sNode.m_strName;
}

// The hashes of child names under their parent, in one open-addressed table; a hash found there is
// checked against the siblings' names, so that only a name a sibling holds is taken for one.
class CNameHashes
{
public:
    static std::uint64_t Of(const void* pParent, const std::string& strName)
    {
        std::uint64_t uiHash = std::hash<std::string_view>()(strName);
        uiHash ^=
            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pParent)) * 0x9E3779B97F4A7C15ull;
        // Every bit into the low ones, which pick the slot.
        uiHash = (uiHash ^ (uiHash >> 30)) * 0xbf58476d1ce4e5b9ull;
        uiHash = (uiHash ^ (uiHash >> 27)) * 0x94d049bb133111ebull;
        uiHash ^= uiHash >> 31;
        return uiHash == 0 ? 1 : uiHash;
    }
    bool Contains(std::uint64_t uiHash) const
    {
        if (m_vSlots.empty())
            return false;
        const std::size_t nMask = m_vSlots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(uiHash) & nMask;; i = (i + 1) & nMask)
        {
            if (m_vSlots[i] == uiHash)
                return true;
            if (m_vSlots[i] == 0)
                return false;
        }
    }
    void Insert(std::uint64_t uiHash)
    {
        if (2 * (m_nUsed + 1) > m_vSlots.size())
        {
            std::vector<std::uint64_t> vOld;
            vOld.swap(m_vSlots);
            m_vSlots.assign(vOld.empty() ? 64 : 2 * vOld.size(), 0);
            m_nUsed = 0;
            for (std::uint64_t uiOld : vOld)
                if (uiOld != 0)
                    Place(uiOld);
        }
        Place(uiHash);
    }

private:
    void Place(std::uint64_t uiHash)
    {
        const std::size_t nMask = m_vSlots.size() - 1;
        std::size_t i = static_cast<std::size_t>(uiHash) & nMask;
        while (m_vSlots[i] != 0 && m_vSlots[i] != uiHash)
            i = (i + 1) & nMask;
        if (m_vSlots[i] == 0)
        {
            m_vSlots[i] = uiHash;
            ++m_nUsed;
        }
    }

    std::vector<std::uint64_t> m_vSlots;
    std::size_t m_nUsed = 0;
};

// A parent of up to this many children is searched by name; the names of a parent of more are in the
// table of hashes too.
constexpr std::size_t c_nScannedSiblings = 16;

// Whether a sibling holds the name.
template <typename TNode>
bool HasName(const CNameHashes& cHashes, const void* pParent, const std::vector<TNode*>& vSiblings,
             const std::string& strName)
{
    if (vSiblings.size() > c_nScannedSiblings && !cHashes.Contains(CNameHashes::Of(pParent, strName)))
        return false;
    for (const TNode* pSibling : vSiblings)
        if (pSibling->m_strName == strName)
            return true;
    return false;
}

// The child words of stored sample bytes by their key and size, in one open-addressed table. A sample
// key is a digest already: its first eight bytes, with the size, spread well enough.
class CStoredSamples
{
public:
    // The word stored for the key and size; 0 when there is none (no data word is 0).
    std::uint64_t Find(const SDigest& aKey, std::uint64_t uiSize) const
    {
        if (m_vSlots.empty())
            return 0;
        const std::size_t nMask = m_vSlots.size() - 1;
        for (std::size_t i = Start(aKey, uiSize) & nMask;; i = (i + 1) & nMask)
        {
            const SSlot& sSlot = m_vSlots[i];
            if (sSlot.m_uiWord == 0)
                return 0;
            if (sSlot.m_uiSize == uiSize && sSlot.m_aKey == aKey)
                return sSlot.m_uiWord;
        }
    }
    void Add(const SDigest& aKey, std::uint64_t uiSize, std::uint64_t uiWord)
    {
        if (2 * (m_nUsed + 1) > m_vSlots.size())
        {
            std::vector<SSlot> vOld;
            vOld.swap(m_vSlots);
            m_vSlots.assign(vOld.empty() ? 64 : 2 * vOld.size(), SSlot());
            m_nUsed = 0;
            for (const SSlot& sOld : vOld)
                if (sOld.m_uiWord != 0)
                    Place(sOld);
        }
        Place(SSlot{aKey, uiSize, uiWord});
    }

private:
    struct SSlot
    {
        SDigest m_aKey{};
        std::uint64_t m_uiSize = 0;
        std::uint64_t m_uiWord = 0;
    };
    static std::size_t Start(const SDigest& aKey, std::uint64_t uiSize)
    {
        std::uint64_t uiWord = 0;
        std::memcpy(&uiWord, aKey.data(), sizeof(uiWord));
        return static_cast<std::size_t>(uiWord ^ (uiSize * 0x9E3779B97F4A7C15ull));
    }
    void Place(const SSlot& sSlot)
    {
        const std::size_t nMask = m_vSlots.size() - 1;
        std::size_t i = Start(sSlot.m_aKey, sSlot.m_uiSize) & nMask;
        while (m_vSlots[i].m_uiWord != 0)
            i = (i + 1) & nMask;
        m_vSlots[i] = sSlot;
        ++m_nUsed;
    }

    std::vector<SSlot> m_vSlots;
    std::size_t m_nUsed = 0;
};

// The buffers of one level of the tree while the headers are written, kept for the next node.
struct SCloseScratch
{
    std::vector<std::uint64_t> m_vChildren;
    std::vector<std::uint64_t> m_vWords;
    std::string m_strHeaders;
    std::string m_strDigests;
    std::string m_strOwn;
};

struct SArchiveState
{
    COgawaWriter m_cWriter;
    bool m_bOpen = false;
    bool m_bClosed = false;
    std::string m_strError;
    std::string m_strMetaData;
    std::vector<TimeSampling> m_vTimeSamplings;
    std::vector<std::uint32_t> m_vMaxSamples;
    std::vector<std::string> m_vIndexed;
    std::unordered_map<std::string, std::uint32_t> m_mapIndexed;
    // Stored sample bytes by their key and size, and stored shapes by their bytes.
    CStoredSamples m_cSamples;
    std::unordered_map<std::string, std::uint64_t> m_mapShapes;
    SObjectNode m_sTop;
    std::deque<SObjectNode> m_dqObjects;
    std::deque<SPropertyNode> m_dqProperties;
    CNameHashes m_cNames;
    // The metadata texts of the nodes, each once.
    std::unordered_set<std::string> m_setTexts;
    std::deque<SCloseScratch> m_dqScratch;
    std::size_t m_nDepth = 0;

    // The buffers of the next level down, emptied; LeaveScratch hands them back.
    SCloseScratch& EnterScratch()
    {
        if (m_nDepth == m_dqScratch.size())
            m_dqScratch.emplace_back();
        SCloseScratch& sScratch = m_dqScratch[m_nDepth++];
        sScratch.m_vChildren.clear();
        sScratch.m_vWords.clear();
        sScratch.m_strHeaders.clear();
        sScratch.m_strDigests.clear();
        sScratch.m_strOwn.clear();
        return sScratch;
    }
    void LeaveScratch() { --m_nDepth; }

    SArchiveState() { m_sTop.m_sProperties.m_pObject = &m_sTop; }

    const std::string* Text(const std::string& strText)
    {
        if (strText.empty())
            return &c_strNoText;
        const auto it = m_setTexts.find(strText);
        return it != m_setTexts.end() ? &*it : &*m_setTexts.insert(strText).first;
    }

    bool Fail(const std::string& strWhat)
    {
        if (m_strError.empty())
            m_strError = strWhat;
        return false;
    }
    bool Writable()
    {
        if (!m_strError.empty())
            return false;
        if (!m_bOpen || m_bClosed)
            return Fail(m_bClosed ? "The archive is closed" : "The archive is not open");
        return true;
    }
    bool CheckWriter()
    {
        if (m_cWriter.HasFailed())
            return Fail(m_cWriter.GetError());
        return true;
    }
    // Takes the name for a new child of pParent (an object or a compound) when it is usable.
    template <typename TNode>
    bool CheckName(const std::string& strName, const void* pParent, const std::vector<TNode*>& vSiblings,
                   const std::function<std::string()>& fnParentPath, const char* pszWhat)
    {
        // The message is made only for a name that fails.
        const auto fnWhere = [&]()
        {
            const std::string strParent = fnParentPath();
            return std::string(pszWhat) + " under \"" + (strParent.empty() ? "/" : strParent) + "\"";
        };
        if (strName.empty())
            return Fail("An " + fnWhere() + " has an empty name");
        if (strName.find('/') != std::string::npos)
            return Fail("The name \"" + strName + "\" of an " + fnWhere() + " holds a \"/\"");
        if (HasName(m_cNames, pParent, vSiblings, strName))
            return Fail("The name \"" + strName + "\" of an " + fnWhere() + " is a sibling's already");
        if (vSiblings.size() == c_nScannedSiblings)
            for (const TNode* pSibling : vSiblings)
                m_cNames.Insert(CNameHashes::Of(pParent, pSibling->m_strName));
        if (vSiblings.size() >= c_nScannedSiblings)
            m_cNames.Insert(CNameHashes::Of(pParent, strName));
        return true;
    }
    std::uint32_t MetaDataIndex(const std::string& strText)
    {
        if (strText.empty())
            return 0;
        const auto it = m_mapIndexed.find(strText);
        if (it != m_mapIndexed.end())
            return it->second;
        if (strText.size() < 256 && m_vIndexed.size() < c_uiMaxIndexedMetadata)
        {
            m_vIndexed.push_back(strText);
            const auto uiIndex = static_cast<std::uint32_t>(m_vIndexed.size());
            m_mapIndexed.emplace(strText, uiIndex);
            return uiIndex;
        }
        return c_uiInlineMetadata;
    }

    // Stores one sample of a scalar or array property, or only counts it when it repeats the last one.
    bool AddSample(SPropertyNode& sNode, const void* pValues, std::size_t nBytes,
                   const std::vector<std::uint64_t>& vDimensions)
    {
        if (!Writable())
            return false;
        if (sNode.m_uiCount == UINT32_MAX)
            return Fail("The property \"" + PropertyPath(sNode) + "\" has too many samples");
        const SDigest aKey = Murmur3x64_128(pValues, nBytes, 0);
        const std::uint32_t uiIndex = sNode.m_uiCount;
        if (uiIndex > 0 && aKey == sNode.m_aPrevious && vDimensions == sNode.m_vPreviousDimensions)
        {
            ++sNode.m_uiCount;
            return true;
        }
        if (uiIndex > 0 && vDimensions != sNode.m_vPreviousDimensions)
            sNode.m_bHomogeneous = false;
        if (uiIndex > 0)
        {
            if (sNode.m_uiFirstChanged == 0)
                sNode.m_uiFirstChanged = uiIndex;
            else
                for (std::uint32_t i = sNode.m_uiLastChanged + 1; i < uiIndex; ++i)
                    Store(sNode, sNode.m_uiPreviousData, sNode.m_uiPreviousShape);
            sNode.m_uiLastChanged = uiIndex;
        }
        std::uint64_t uiData = COgawaWriter::c_uiDataBit;
        if (nBytes > 0 || sNode.m_nKind == kScalar)
        {
            uiData = m_cSamples.Find(aKey, nBytes);
            if (uiData == 0)
            {
                uiData = m_cWriter.WriteData(aKey.data(), aKey.size(), pValues, nBytes);
                if (!CheckWriter())
                    return false;
                m_cSamples.Add(aKey, nBytes, uiData);
            }
        }
        std::uint64_t uiShape = COgawaWriter::c_uiDataBit;
        if (vDimensions.size() > 1)
        {
            std::string strShape;
            for (std::uint64_t uiDimension : vDimensions)
                AppendNumber(strShape, uiDimension, 8);
            const auto itShape = m_mapShapes.find(strShape);
            if (itShape != m_mapShapes.end())
                uiShape = itShape->second;
            else
            {
                uiShape = m_cWriter.WriteData(strShape.data(), strShape.size());
                if (!CheckWriter())
                    return false;
                m_mapShapes.emplace(strShape, uiShape);
            }
        }
        Store(sNode, uiData, uiShape);
        if (sNode.m_uiKeys++ == 0)
            sNode.m_aFirstKey = aKey;
        else
            sNode.m_strMoreKeys.append(reinterpret_cast<const char*>(aKey.data()), aKey.size());
        sNode.m_aPrevious = aKey;
        sNode.m_vPreviousDimensions = vDimensions;
        sNode.m_uiPreviousData = uiData;
        sNode.m_uiPreviousShape = uiShape;
        ++sNode.m_uiCount;
        return true;
    }
    bool Repeat(SPropertyNode& sNode)
    {
        if (!Writable())
            return false;
        if (sNode.m_uiCount == 0)
            return Fail("The property \"" + PropertyPath(sNode) + "\" has no sample to repeat");
        if (sNode.m_uiCount == UINT32_MAX)
            return Fail("The property \"" + PropertyPath(sNode) + "\" has too many samples");
        ++sNode.m_uiCount;
        return true;
    }
    static void StoreWord(SPropertyNode& sNode, std::uint64_t uiWord)
    {
        if (sNode.m_uiFirstStored < 2)
            sNode.m_auiFirstStored[sNode.m_uiFirstStored++] = uiWord;
        else
            sNode.m_vMoreStored.push_back(uiWord);
    }
    static void Store(SPropertyNode& sNode, std::uint64_t uiData, std::uint64_t uiShape)
    {
        StoreWord(sNode, uiData);
        if (sNode.m_nKind == kArray)
            StoreWord(sNode, uiShape);
    }

    // The header of a property inside its compound's header data.
    void Header(const SPropertyNode& sNode, std::string& strOut)
    {
        const std::string& strMetaData = *sNode.m_pMetaData;
        const std::uint32_t uiMetaIndex = MetaDataIndex(strMetaData);
        const bool bSampled = sNode.m_nKind != kCompound;
        const bool bConstant = bSampled && sNode.m_uiFirstChanged == 0 && sNode.m_uiLastChanged == 0;
        const bool bDefaultRange = bSampled && !bConstant && sNode.m_uiFirstChanged == 1 &&
                                   sNode.m_uiLastChanged + 1 == sNode.m_uiCount;
        const bool bRange = bSampled && !bConstant && !bDefaultRange;
        const bool bTime = bSampled && sNode.m_uiTimeSampling != 0;
        std::uint64_t uiLargest = sNode.m_strName.size();
        if (uiMetaIndex == c_uiInlineMetadata)
            uiLargest = std::max<std::uint64_t>(uiLargest, strMetaData.size());
        if (bSampled)
            uiLargest = std::max<std::uint64_t>(
                {uiLargest, sNode.m_uiCount, sNode.m_uiLastChanged, sNode.m_uiTimeSampling});
        const std::uint32_t uiHint = uiLargest < 0x100 ? 0 : uiLargest < 0x10000 ? 1 : 2;
        const std::size_t nWidth = std::size_t{1} << uiHint;
        std::uint32_t uiInfo =
            static_cast<std::uint32_t>(sNode.m_nKind) | (uiHint << 2) | (uiMetaIndex << 20);
        if (bSampled)
        {
            uiInfo |= static_cast<std::uint32_t>(sNode.m_sType.m_ePod) << 4;
            uiInfo |= std::uint32_t{sNode.m_sType.m_uiExtent} << 12;
            if (bTime)
                uiInfo |= 0x100;
            if (bRange)
                uiInfo |= 0x200;
            if (sNode.m_bHomogeneous)
                uiInfo |= 0x400;
            if (bConstant)
                uiInfo |= 0x800;
        }
        AppendNumber(strOut, uiInfo, 4);
        if (bSampled)
        {
            AppendNumber(strOut, sNode.m_uiCount, nWidth);
            if (bRange)
            {
                AppendNumber(strOut, sNode.m_uiFirstChanged, nWidth);
                AppendNumber(strOut, sNode.m_uiLastChanged, nWidth);
            }
            if (bTime)
                AppendNumber(strOut, sNode.m_uiTimeSampling, nWidth);
        }
        AppendNumber(strOut, sNode.m_strName.size(), nWidth);
        strOut += sNode.m_strName;
        if (uiMetaIndex == c_uiInlineMetadata)
        {
            AppendNumber(strOut, strMetaData.size(), nWidth);
            strOut += strMetaData;
        }
    }

    // Writes a compound's property groups and headers; returns its group word and its digest.
    std::uint64_t WriteCompound(const SPropertyNode& sNode, SDigest& aDigest)
    {
        SCloseScratch& sScratch = EnterScratch();
        std::vector<std::uint64_t>& vChildren = sScratch.m_vChildren;
        std::string& strHeaders = sScratch.m_strHeaders;
        std::string& strDigests = sScratch.m_strDigests;
        for (const SPropertyNode* pChild : sNode.m_vChildren)
        {
            if (pChild->m_nKind == kCompound)
            {
                SDigest aChild{};
                vChildren.push_back(WriteCompound(*pChild, aChild));
                strDigests.append(reinterpret_cast<const char*>(aChild.data()), aChild.size());
            }
            else
            {
                if (pChild->m_uiTimeSampling < m_vMaxSamples.size())
                    m_vMaxSamples[pChild->m_uiTimeSampling] =
                        std::max(m_vMaxSamples[pChild->m_uiTimeSampling], pChild->m_uiCount);
                std::vector<std::uint64_t>& vWords = sScratch.m_vWords;
                vWords.assign(pChild->m_auiFirstStored, pChild->m_auiFirstStored + pChild->m_uiFirstStored);
                vWords.insert(vWords.end(), pChild->m_vMoreStored.begin(), pChild->m_vMoreStored.end());
                vChildren.push_back(m_cWriter.WriteGroup(vWords));
                if (pChild->m_uiKeys > 0)
                    strDigests.append(reinterpret_cast<const char*>(pChild->m_aFirstKey.data()),
                                      pChild->m_aFirstKey.size());
                strDigests += pChild->m_strMoreKeys;
            }
            Header(*pChild, strHeaders);
        }
        strDigests += strHeaders;
        aDigest = Murmur3x64_128(strDigests.data(), strDigests.size(), 0);
        std::uint64_t uiGroup = 0;
        if (!vChildren.empty())
        {
            vChildren.push_back(m_cWriter.WriteData(strHeaders.data(), strHeaders.size()));
            uiGroup = m_cWriter.WriteGroup(vChildren);
        }
        LeaveScratch();
        return uiGroup;
    }

    // Writes an object's properties, children and child headers; returns its group word.
    std::uint64_t WriteObject(const SObjectNode& sNode, SDigest& aDigest)
    {
        SCloseScratch& sScratch = EnterScratch();
        std::vector<std::uint64_t>& vChildren = sScratch.m_vChildren;
        SDigest aProperties{};
        vChildren.push_back(WriteCompound(sNode.m_sProperties, aProperties));
        std::string& strHeaders = sScratch.m_strHeaders;
        std::string& strChildDigests = sScratch.m_strDigests;
        for (const SObjectNode* pChild : sNode.m_vChildren)
        {
            SDigest aChild{};
            vChildren.push_back(WriteObject(*pChild, aChild));
            strChildDigests.append(reinterpret_cast<const char*>(aChild.data()), aChild.size());
            AppendNumber(strHeaders, pChild->m_strName.size(), 4);
            strHeaders += pChild->m_strName;
            const std::string& strMetaData = *pChild->m_pMetaData;
            const std::uint32_t uiMetaIndex = MetaDataIndex(strMetaData);
            AppendNumber(strHeaders, uiMetaIndex, 1);
            if (uiMetaIndex == c_uiInlineMetadata)
            {
                AppendNumber(strHeaders, strMetaData.size(), 4);
                strHeaders += strMetaData;
            }
        }
        strChildDigests += strHeaders;
        const SDigest aChildren = Murmur3x64_128(strChildDigests.data(), strChildDigests.size(), 0);
        strHeaders.append(reinterpret_cast<const char*>(aProperties.data()), aProperties.size());
        strHeaders.append(reinterpret_cast<const char*>(aChildren.data()), aChildren.size());
        std::string& strOwn = sScratch.m_strOwn;
        strOwn.assign(reinterpret_cast<const char*>(aProperties.data()), aProperties.size());
        strOwn.append(reinterpret_cast<const char*>(aChildren.data()), aChildren.size());
        aDigest = Murmur3x64_128(strOwn.data(), strOwn.size(), 0);
        vChildren.push_back(m_cWriter.WriteData(strHeaders.data(), strHeaders.size()));
        const std::uint64_t uiGroup = m_cWriter.WriteGroup(vChildren);
        LeaveScratch();
        return uiGroup;
    }
};

std::size_t PodSize(EPod ePod)
{
    return c_aPodSizes[static_cast<std::size_t>(ePod)];
}

bool MetaData::set(const std::string& strKey, const std::string& strValue)
{
    if (strKey.empty() || strKey.find_first_of(";=") != std::string::npos ||
        strValue.find(';') != std::string::npos)
        return false;
    bool bNew = true;
    for (std::pair<std::string, std::string>& sEntry : m_vEntries)
        if (sEntry.first == strKey)
        {
            sEntry.second = strValue;
            bNew = false;
        }
    if (bNew)
        m_vEntries.emplace_back(strKey, strValue);
    m_strText.clear();
    for (const std::pair<std::string, std::string>& sEntry : m_vEntries)
    {
        if (!m_strText.empty())
            m_strText.push_back(';');
        m_strText += sEntry.first + "=" + sEntry.second;
    }
    return true;
}

std::string MetaData::get(const std::string& strKey) const
{
    for (const std::pair<std::string, std::string>& sEntry : m_vEntries)
        if (sEntry.first == strKey)
            return sEntry.second;
    return std::string();
}

bool OScalarProperty::set(const void* pValues)
{
    if (m_pNode == nullptr)
        return false;
    if (m_pNode->m_sType.m_ePod == EPod::String)
        return m_pArchive->Fail("The scalar property \"" + PropertyPath(*m_pNode) + "\" holds strings");
    return m_pArchive->AddSample(*m_pNode, pValues,
                                 PodSize(m_pNode->m_sType.m_ePod) * m_pNode->m_sType.m_uiExtent, {});
}

bool OScalarProperty::setStrings(const std::vector<std::string>& vValues)
{
    if (m_pNode == nullptr)
        return false;
    std::string strBytes;
    if (m_pNode->m_sType.m_ePod != EPod::String || vValues.size() != m_pNode->m_sType.m_uiExtent)
        return m_pArchive->Fail("The scalar property \"" + PropertyPath(*m_pNode) + "\" takes " +
                                std::to_string(m_pNode->m_sType.m_uiExtent) + " strings per sample");
    if (!JoinStrings(vValues, strBytes))
        return m_pArchive->Fail("A string of \"" + PropertyPath(*m_pNode) + "\" holds a NUL");
    return m_pArchive->AddSample(*m_pNode, strBytes.data(), strBytes.size(), {});
}

bool OScalarProperty::setFromPrevious()
{
    return m_pNode != nullptr && m_pArchive->Repeat(*m_pNode);
}

std::uint32_t OScalarProperty::getNumSamples() const
{
    return m_pNode != nullptr ? m_pNode->m_uiCount : 0;
}

bool OArrayProperty::set(const void* pValues, std::size_t nElements,
                         const std::vector<std::uint64_t>& vDimensions)
{
    if (m_pNode == nullptr)
        return false;
    const std::size_t nElement = PodSize(m_pNode->m_sType.m_ePod) * m_pNode->m_sType.m_uiExtent;
    if (nElement == 0)
        return m_pArchive->Fail("The array property \"" + PropertyPath(*m_pNode) + "\" holds strings");
    if (!vDimensions.empty())
    {
        std::uint64_t uiProduct = 1;
        for (std::uint64_t uiDimension : vDimensions)
            uiProduct *= uiDimension;
        if (uiProduct != nElements)
            return m_pArchive->Fail("The shape of a sample of \"" + PropertyPath(*m_pNode) +
                                    "\" does not hold its " + std::to_string(nElements) + " elements");
    }
    if (nElements > SIZE_MAX / nElement)
        return m_pArchive->Fail("A sample of \"" + PropertyPath(*m_pNode) + "\" is too large");
    return m_pArchive->AddSample(*m_pNode, pValues, nElements * nElement,
                                 vDimensions.size() > 1 ? vDimensions : std::vector<std::uint64_t>());
}

bool OArrayProperty::setStrings(const std::vector<std::string>& vValues)
{
    if (m_pNode == nullptr)
        return false;
    std::string strBytes;
    if (m_pNode->m_sType.m_ePod != EPod::String || vValues.size() % m_pNode->m_sType.m_uiExtent != 0)
        return m_pArchive->Fail("The array property \"" + PropertyPath(*m_pNode) +
                                "\" takes whole elements of " + std::to_string(m_pNode->m_sType.m_uiExtent) +
                                " strings");
    if (!JoinStrings(vValues, strBytes))
        return m_pArchive->Fail("A string of \"" + PropertyPath(*m_pNode) + "\" holds a NUL");
    return m_pArchive->AddSample(*m_pNode, strBytes.data(), strBytes.size(), {});
}

bool OArrayProperty::setFromPrevious()
{
    return m_pNode != nullptr && m_pArchive->Repeat(*m_pNode);
}

std::uint32_t OArrayProperty::getNumSamples() const
{
    return m_pNode != nullptr ? m_pNode->m_uiCount : 0;
}

SPropertyNode* OCompoundProperty::Create(const std::string& strName, int nKind, const DataType& sType,
                                         std::uint32_t uiTimeSampling, const MetaData& sMetaData)
{
    if (m_pNode == nullptr || !m_pArchive->Writable())
        return nullptr;
    const SPropertyNode* pParent = m_pNode;
    if (!m_pArchive->CheckName(
            strName, m_pNode, m_pNode->m_vChildren, [pParent]() { return PropertyPath(*pParent); },
            "property"))
        return nullptr;
    if (nKind != kCompound)
    {
        if (sType.m_uiExtent == 0 ||
            static_cast<std::size_t>(sType.m_ePod) > static_cast<std::size_t>(EPod::String))
        {
            m_pArchive->Fail("The property \"" + strName + "\" has no valid data type");
            return nullptr;
        }
        if (uiTimeSampling >= m_pArchive->m_vTimeSamplings.size())
        {
            m_pArchive->Fail("The property \"" + strName + "\" names time sampling " +
                             std::to_string(uiTimeSampling) + " of the archive's " +
                             std::to_string(m_pArchive->m_vTimeSamplings.size()));
            return nullptr;
        }
    }
    SPropertyNode* pNode = &m_pArchive->m_dqProperties.emplace_back();
    pNode->m_nKind = nKind;
    pNode->m_strName = strName;
    pNode->m_pParent = m_pNode;
    pNode->m_pMetaData = m_pArchive->Text(sMetaData.serialize());
    pNode->m_sType = sType;
    pNode->m_uiTimeSampling = uiTimeSampling;
    m_pNode->m_vChildren.push_back(pNode);
    return pNode;
}

OCompoundProperty OCompoundProperty::createCompound(const std::string& strName, const MetaData& sMetaData)
{
    OCompoundProperty cOut;
    cOut.m_pNode = Create(strName, kCompound, DataType(), 0, sMetaData);
    if (cOut.m_pNode != nullptr)
        cOut.m_pArchive = m_pArchive;
    return cOut;
}

OScalarProperty OCompoundProperty::createScalar(const std::string& strName, const DataType& sType,
                                                std::uint32_t uiTimeSampling, const MetaData& sMetaData)
{
    OScalarProperty cOut;
    cOut.m_pNode = Create(strName, kScalar, sType, uiTimeSampling, sMetaData);
    if (cOut.m_pNode != nullptr)
        cOut.m_pArchive = m_pArchive;
    return cOut;
}

OArrayProperty OCompoundProperty::createArray(const std::string& strName, const DataType& sType,
                                              std::uint32_t uiTimeSampling, const MetaData& sMetaData)
{
    OArrayProperty cOut;
    cOut.m_pNode = Create(strName, kArray, sType, uiTimeSampling, sMetaData);
    if (cOut.m_pNode != nullptr)
        cOut.m_pArchive = m_pArchive;
    return cOut;
}

bool OCompoundProperty::has(const std::string& strName) const
{
    return m_pNode != nullptr && HasName(m_pArchive->m_cNames, m_pNode, m_pNode->m_vChildren, strName);
}

const std::string& OObject::getName() const
{
    static const std::string c_strNone;
    return m_pNode != nullptr ? m_pNode->m_strName : c_strNone;
}

OObject OObject::createChild(const std::string& strName, const MetaData& sMetaData)
{
    OObject cOut;
    const SObjectNode* pParent = m_pNode;
    if (m_pNode == nullptr || !m_pArchive->Writable() ||
        !m_pArchive->CheckName(
            strName, m_pNode, m_pNode->m_vChildren, [pParent]() { return ObjectPath(*pParent); }, "object"))
        return cOut;
    SObjectNode* pNode = &m_pArchive->m_dqObjects.emplace_back();
    pNode->m_strName = strName;
    pNode->m_pParent = m_pNode;
    pNode->m_pMetaData = m_pArchive->Text(sMetaData.serialize());
    pNode->m_sProperties.m_pObject = pNode;
    m_pNode->m_vChildren.push_back(pNode);
    cOut.m_pArchive = m_pArchive;
    cOut.m_pNode = pNode;
    return cOut;
}

bool OObject::hasChild(const std::string& strName) const
{
    return m_pNode != nullptr && HasName(m_pArchive->m_cNames, m_pNode, m_pNode->m_vChildren, strName);
}

OCompoundProperty OObject::getProperties() const
{
    OCompoundProperty cOut;
    if (m_pNode != nullptr)
    {
        cOut.m_pArchive = m_pArchive;
        cOut.m_pNode = &m_pNode->m_sProperties;
    }
    return cOut;
}

OArchive::OArchive() : m_pState(std::make_shared<SArchiveState>()) {}

OArchive::~OArchive() = default;

bool OArchive::open(COgawaOutput& cOutput, const MetaData& sMetaData)
{
    m_pState = std::make_shared<SArchiveState>();
    SArchiveState& sState = *m_pState;
    sState.m_strMetaData = sMetaData.serialize();
    sState.m_vTimeSamplings.push_back(TimeSampling());
    sState.m_vMaxSamples.push_back(0);
    if (!sState.m_cWriter.Open(cOutput))
        return sState.Fail(sState.m_cWriter.GetError());
    sState.m_bOpen = true;
    return true;
}

bool OArchive::valid() const
{
    return m_pState->m_bOpen && !m_pState->m_bClosed && m_pState->m_strError.empty();
}

OObject OArchive::getTop() const
{
    OObject cTop;
    if (m_pState->m_bOpen && !m_pState->m_bClosed)
    {
        cTop.m_pArchive = m_pState;
        cTop.m_pNode = &m_pState->m_sTop;
    }
    return cTop;
}

std::uint32_t OArchive::addTimeSampling(const TimeSampling& sSampling)
{
    SArchiveState& sState = *m_pState;
    if (!sState.Writable())
        return 0;
    if (!std::isfinite(sSampling.m_dTimePerCycle) || !(sSampling.m_dTimePerCycle > 0.0) ||
        !std::isfinite(sSampling.m_dStartTime))
    {
        sState.Fail("A time sampling needs a positive time per sample and a finite start time");
        return 0;
    }
    for (std::size_t i = 0; i < sState.m_vTimeSamplings.size(); ++i)
        if (sState.m_vTimeSamplings[i].m_dTimePerCycle == sSampling.m_dTimePerCycle &&
            sState.m_vTimeSamplings[i].m_dStartTime == sSampling.m_dStartTime)
            return static_cast<std::uint32_t>(i);
    sState.m_vTimeSamplings.push_back(sSampling);
    sState.m_vMaxSamples.push_back(0);
    return static_cast<std::uint32_t>(sState.m_vTimeSamplings.size() - 1);
}

std::uint32_t OArchive::getNumTimeSamplings() const
{
    return static_cast<std::uint32_t>(m_pState->m_vTimeSamplings.size());
}

bool OArchive::close()
{
    SArchiveState& sState = *m_pState;
    if (!sState.Writable())
        return false;
    COgawaWriter& cWriter = sState.m_cWriter;
    std::vector<std::uint64_t> vRoot;
    const std::int32_t aiVersions[] = {c_iArchiveVersion, c_iLibraryVersion};
    for (std::int32_t iVersion : aiVersions)
    {
        std::string strVersion;
        AppendNumber(strVersion, static_cast<std::uint32_t>(iVersion), 4);
        vRoot.push_back(cWriter.WriteData(strVersion.data(), strVersion.size()));
    }
    SDigest aTop{};
    vRoot.push_back(sState.WriteObject(sState.m_sTop, aTop));
    vRoot.push_back(cWriter.WriteData(sState.m_strMetaData.data(), sState.m_strMetaData.size()));

    std::string strTimes;
    for (std::size_t i = 0; i < sState.m_vTimeSamplings.size(); ++i)
    {
        AppendNumber(strTimes, sState.m_vMaxSamples[i], 4);
        std::uint64_t uiBits = 0;
        std::memcpy(&uiBits, &sState.m_vTimeSamplings[i].m_dTimePerCycle, 8);
        AppendNumber(strTimes, uiBits, 8);
        AppendNumber(strTimes, 1, 4);
        std::memcpy(&uiBits, &sState.m_vTimeSamplings[i].m_dStartTime, 8);
        AppendNumber(strTimes, uiBits, 8);
    }
    vRoot.push_back(cWriter.WriteData(strTimes.data(), strTimes.size()));

    std::string strIndexed;
    for (const std::string& strEntry : sState.m_vIndexed)
    {
        AppendNumber(strIndexed, strEntry.size(), 1);
        strIndexed += strEntry;
    }
    vRoot.push_back(cWriter.WriteData(strIndexed.data(), strIndexed.size()));
    const std::uint64_t uiRoot = cWriter.WriteGroup(vRoot);
    if (!sState.CheckWriter() || !cWriter.Close(uiRoot))
        return sState.Fail(cWriter.GetError());
    sState.m_bClosed = true;
    return true;
}

const std::string& OArchive::getError() const
{
    return m_pState->m_strError;
}
} // namespace dvabc
