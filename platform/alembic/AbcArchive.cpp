#include "platform/alembic/AbcArchive.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace dvabc
{
namespace
{
constexpr std::size_t c_aPodSizes[] = {1, 1, 1, 2, 2, 4, 4, 8, 8, 2, 4, 8, 0};
constexpr std::uint32_t c_uiInlineMetadata = 0xff;
constexpr std::size_t c_uiMaxIndexedMetadata = 254;
// A metadata text gets its index when the first header that holds it is written.
constexpr std::uint32_t c_uiNoIndexYet = UINT32_MAX;

enum EKind : std::uint8_t
{
    kCompound = 0,
    kScalar = 1,
    kArray = 2,
};

// The number's low nBytes bytes, little-endian.
void AppendNumber(std::string& str, std::uint64_t uiValue, std::size_t nBytes)
{
    char acBytes[8];
    for (std::size_t i = 0; i < nBytes; ++i)
        acBytes[i] = static_cast<char>(uiValue >> (8 * i));
    str.append(acBytes, nBytes);
}

void AppendDigest(std::string& str, const SDigest& aDigest)
{
    str.append(reinterpret_cast<const char*>(aDigest.data()), aDigest.size());
}

bool HoldsNul(const std::vector<std::string>& vValues)
{
    for (const std::string& str : vValues)
        if (str.find('\0') != std::string::npos)
            return true;
    return false;
}

// The NUL-ended strings of a sample as they are stored.
void JoinStrings(const std::vector<std::string>& vValues, std::string& strOut)
{
    strOut.clear();
    for (const std::string& str : vValues)
    {
        strOut += str;
        strOut.push_back('\0');
    }
}

// The key of the NUL-ended strings, computed without joining them, and their size.
SDigest StringsKey(const std::vector<std::string>& vValues, std::uint64_t& uiBytes)
{
    CMurmur3x64_128 cKey;
    const char chEnd = '\0';
    uiBytes = 0;
    for (const std::string& str : vValues)
    {
        cKey.Add(str.data(), str.size());
        cKey.Add(&chEnd, 1);
        uiBytes += str.size() + 1;
    }
    return cKey.Finish();
}

// Storage for the nodes and their names in large blocks that are freed together, never piece by piece:
// the nodes stand next to each other in the order they were made, which is nearly the order the close
// walks them in.
class CArena
{
public:
    template <typename T>
    T* Make()
    {
        static_assert(std::is_trivially_destructible<T>::value, "the arena's nodes are never destroyed");
        return new (Allocate(sizeof(T))) T();
    }
    std::string_view Copy(const std::string& str)
    {
        if (str.empty())
            return std::string_view();
        char* pText = static_cast<char*>(Allocate(str.size()));
        std::memcpy(pText, str.data(), str.size());
        return std::string_view(pText, str.size());
    }

private:
    static constexpr std::size_t c_nBlock = std::size_t{1} << 18;

    void* Allocate(std::size_t nSize)
    {
        nSize = (nSize + 7) & ~std::size_t{7};
        if (nSize > m_nLeft)
        {
            const std::size_t nBlock = std::max(c_nBlock, nSize);
            m_vBlocks.emplace_back(new unsigned char[nBlock]);
            m_pNext = m_vBlocks.back().get();
            m_nLeft = nBlock;
        }
        void* pOut = m_pNext;
        m_pNext += nSize;
        m_nLeft -= nSize;
        return pOut;
    }

    std::vector<std::unique_ptr<unsigned char[]>> m_vBlocks;
    unsigned char* m_pNext = nullptr;
    std::size_t m_nLeft = 0;
};
} // namespace

// A metadata text of nodes, held once by the archive, with its index once a header has used it.
struct STextEntry
{
    std::string m_strText;
    std::uint32_t m_uiIndex = c_uiNoIndexYet;
};

// What a scalar or array property of more than one stored sample keeps past the first, and the shape
// of its last sample when that has more than one dimension; made only for such properties.
struct SMoreSamples
{
    std::vector<std::uint64_t> m_vStored;
    std::string m_strKeys;
    std::vector<std::uint64_t> m_vPreviousDimensions;
};

struct SObjectNode;

// The children of a compound or an object, in the order they were made.
template <typename TNode>
struct SChildList
{
    TNode* m_pFirst = nullptr;
    TNode* m_pLast = nullptr;
    // The last child whose name, with those of all before it, is in the archive's table of names.
    const TNode* m_pLastHashed = nullptr;
    std::uint32_t m_uiCount = 0;
};

// The samples of a scalar or array property: the child words of the stored samples (two per sample
// for arrays), the first two here and the others in m_pMore, as are the keys of the stored samples
// (for the compound's digest) past the first. Plain, to share a union: made all zero (value-initialised)
// by SPropertyNode::StartSamples.
struct SSampleState
{
    std::uint64_t m_auiFirstStored[2];
    SDigest m_aFirstKey;
    SMoreSamples* m_pMore;
    std::uint32_t m_uiCount;
    std::uint32_t m_uiFirstChanged;
    std::uint32_t m_uiLastChanged;
    std::uint32_t m_uiKeys;
    std::uint8_t m_uiFirstStored;
};

// The nodes live in the archive's arena and hold nothing that needs freeing; children are lists in the
// order they were made. Names are checked through the archive's table of name hashes, and paths,
// needed for messages alone, are made from the parents when asked for.
struct SPropertyNode
{
    std::string_view m_svName;
    // The parent compound, or, for an object's own compound, the object.
    const SPropertyNode* m_pParent = nullptr;
    const SObjectNode* m_pObject = nullptr;
    STextEntry* m_pMetaData = nullptr;
    SPropertyNode* m_pNext = nullptr;
    std::uint32_t m_uiTimeSampling = 0;
    EKind m_nKind = kCompound;
    DataType m_sType;
    bool m_bHomogeneous = true;
    // A compound holds children, a scalar or array samples (StartSamples), never both: the node is as
    // small as the larger of the two.
    union
    {
        SChildList<SPropertyNode> m_sChildren = {};
        SSampleState m_sSamples;
    };

    // Makes the node a scalar or array one, of no samples yet.
    void StartSamples(EKind nKind)
    {
        m_nKind = nKind;
        new (&m_sSamples) SSampleState();
    }
    std::size_t StoredWords() const
    {
        return m_sSamples.m_uiFirstStored +
               (m_sSamples.m_pMore != nullptr ? m_sSamples.m_pMore->m_vStored.size() : 0);
    }
    std::uint64_t StoredWord(std::size_t i) const
    {
        return i < 2 ? m_sSamples.m_auiFirstStored[i] : m_sSamples.m_pMore->m_vStored[i - 2];
    }
    // The key of the last stored sample; only with one.
    const unsigned char* LastKey() const
    {
        const SMoreSamples* pMore = m_sSamples.m_pMore;
        return m_sSamples.m_uiKeys == 1 ? m_sSamples.m_aFirstKey.data()
                                        : reinterpret_cast<const unsigned char*>(
                                              pMore->m_strKeys.data() + pMore->m_strKeys.size() - 16);
    }
    bool SameShape(const std::uint64_t* pDimensions, std::size_t nDimensions) const
    {
        const SMoreSamples* pMore = m_sSamples.m_pMore;
        const std::size_t nPrevious = pMore != nullptr ? pMore->m_vPreviousDimensions.size() : 0;
        return nPrevious == nDimensions &&
               (nDimensions == 0 ||
                std::equal(pDimensions, pDimensions + nDimensions, pMore->m_vPreviousDimensions.begin()));
    }
};

struct SObjectNode
{
    std::string_view m_svName;
    const SObjectNode* m_pParent = nullptr;
    STextEntry* m_pMetaData = nullptr;
    SObjectNode* m_pNext = nullptr;
    SChildList<SObjectNode> m_sChildren;
    SPropertyNode m_sProperties;
};

namespace
{
std::string ObjectPath(const SObjectNode& sNode)
{
    return sNode.m_pParent == nullptr ? std::string()
                                      : ObjectPath(*sNode.m_pParent) + "/" + std::string(sNode.m_svName);
}

std::string PropertyPath(const SPropertyNode& sNode)
{
    if (sNode.m_pParent == nullptr)
        return sNode.m_pObject != nullptr ? ObjectPath(*sNode.m_pObject) : std::string();
    return PropertyPath(*sNode.m_pParent) + "/" + std::string(sNode.m_svName);
}

// Adds the child after the parent's last one.
template <typename TNode>
void AppendChild(TNode& sParent, TNode* pChild)
{
    if (sParent.m_sChildren.m_pLast != nullptr)
        sParent.m_sChildren.m_pLast->m_pNext = pChild;
    else
        sParent.m_sChildren.m_pFirst = pChild;
    sParent.m_sChildren.m_pLast = pChild;
    ++sParent.m_sChildren.m_uiCount;
}

// The hashes of child names under their parent, in one open-addressed table; a hash found there is
// checked against the siblings' names, so that only a name a sibling holds is taken for one.
class CNameHashes
{
public:
    static std::uint64_t Of(const void* pParent, std::string_view svName)
    {
        std::uint64_t uiHash = std::hash<std::string_view>()(svName);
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
// table of hashes too, entered when a name is next looked up under it (a parent whose children were
// made without looking up their names, see OObject::createNewChild, never hashes them).
constexpr std::uint32_t c_nScannedSiblings = 16;

// Whether a child of the parent holds the name.
template <typename TNode>
bool HasName(CNameHashes& cHashes, TNode& sParent, std::string_view svName)
{
    if (sParent.m_sChildren.m_uiCount > c_nScannedSiblings)
    {
        const TNode* pChild = sParent.m_sChildren.m_pLastHashed != nullptr
                                  ? sParent.m_sChildren.m_pLastHashed->m_pNext
                                  : sParent.m_sChildren.m_pFirst;
        for (; pChild != nullptr; pChild = pChild->m_pNext)
        {
            cHashes.Insert(CNameHashes::Of(&sParent, pChild->m_svName));
            sParent.m_sChildren.m_pLastHashed = pChild;
        }
        if (!cHashes.Contains(CNameHashes::Of(&sParent, svName)))
            return false;
    }
    for (const TNode* pSibling = sParent.m_sChildren.m_pFirst; pSibling != nullptr;
         pSibling = pSibling->m_pNext)
        if (pSibling->m_svName == svName)
            return true;
    return false;
}

// The child words of stored sample bytes by their key and size. The entries lie in order of their
// storing; an open-addressed table of one word a slot finds them: the entry's number (40 bits) under
// 24 bits of its key, so that a slot of another key is mostly passed without reading its entry, and a
// key that is new (most of them) reads the small table alone. A sample key is a digest already: its
// first eight bytes, with the size, spread well enough.
class CStoredSamples
{
public:
    // The word stored for the key and size; 0 when there is none (no data word is 0).
    std::uint64_t Find(const SDigest& aKey, std::uint64_t uiSize) const
    {
        if (m_vSlots.empty())
            return 0;
        const std::uint64_t uiStart = Start(aKey, uiSize);
        const std::uint64_t uiTag = Tag(uiStart);
        const std::size_t nMask = m_vSlots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(uiStart) & nMask;; i = (i + 1) & nMask)
        {
            const std::uint64_t uiSlot = m_vSlots[i];
            if (uiSlot == 0)
                return 0;
            if ((uiSlot & ~c_uiEntryMask) != uiTag)
                continue;
            const SEntry& sEntry = m_vEntries[(uiSlot & c_uiEntryMask) - 1];
            if (sEntry.m_uiSize == uiSize && sEntry.m_aKey == aKey)
                return sEntry.m_uiWord;
        }
    }
    void Add(const SDigest& aKey, std::uint64_t uiSize, std::uint64_t uiWord)
    {
        if (2 * (m_vEntries.size() + 1) > m_vSlots.size())
        {
            m_vSlots.assign(m_vSlots.empty() ? 64 : 2 * m_vSlots.size(), 0);
            for (std::size_t n = 0; n < m_vEntries.size(); ++n)
                Place(Start(m_vEntries[n].m_aKey, m_vEntries[n].m_uiSize), n);
        }
        m_vEntries.push_back(SEntry{aKey, uiSize, uiWord});
        Place(Start(aKey, uiSize), m_vEntries.size() - 1);
    }

private:
    struct SEntry
    {
        SDigest m_aKey{};
        std::uint64_t m_uiSize = 0;
        std::uint64_t m_uiWord = 0;
    };
    static constexpr std::uint64_t c_uiEntryMask = (std::uint64_t(1) << 40) - 1;
    static std::uint64_t Start(const SDigest& aKey, std::uint64_t uiSize)
    {
        std::uint64_t uiWord = 0;
        std::memcpy(&uiWord, aKey.data(), sizeof(uiWord));
        return uiWord ^ (uiSize * 0x9E3779B97F4A7C15ull);
    }
    // The key's bits above the entry number, from the top of its start (the slot takes the bottom).
    static std::uint64_t Tag(std::uint64_t uiStart) { return uiStart & ~c_uiEntryMask; }
    void Place(std::uint64_t uiStart, std::size_t nEntry)
    {
        const std::size_t nMask = m_vSlots.size() - 1;
        std::size_t i = static_cast<std::size_t>(uiStart) & nMask;
        while (m_vSlots[i] != 0)
            i = (i + 1) & nMask;
        // Entry numbers from 1: no slot in use is 0.
        m_vSlots[i] = Tag(uiStart) | (static_cast<std::uint64_t>(nEntry) + 1);
    }

    std::vector<std::uint64_t> m_vSlots;
    std::vector<SEntry> m_vEntries;
};

// The buffers of one level of the tree while the headers are written, kept for the next node.
struct SCloseScratch
{
    std::vector<std::uint64_t> m_vChildren;
    std::vector<std::uint64_t> m_vWords;
    std::string m_strHeaders;
};

} // namespace

struct SArchiveState
{
    COgawaWriter m_cWriter;
    bool m_bOpen = false;
    bool m_bClosed = false;
    std::string m_strError;
    std::string m_strMetaData;
    std::vector<TimeSampling> m_vTimeSamplings;
    std::vector<std::uint32_t> m_vMaxSamples;
    // The indexed metadata texts, in the order of their indices (from 1).
    std::vector<const STextEntry*> m_vIndexed;
    // Stored sample bytes by their key and size, and stored shapes by their bytes.
    CStoredSamples m_cSamples;
    std::unordered_map<std::string, std::uint64_t> m_mapShapes;
    CArena m_cArena;
    std::deque<SMoreSamples> m_dqMore;
    STextEntry m_sNoText;
    SObjectNode m_sTop;
    CNameHashes m_cNames;
    // The metadata texts of the nodes, each once, and the last few asked for, which the next nodes
    // mostly repeat (a schema's object, its compound, its properties).
    std::deque<STextEntry> m_dqTexts;
    std::unordered_map<std::string_view, STextEntry*> m_mapTexts;
    STextEntry* m_apRecent[4] = {};
    std::size_t m_nRecent = 0;
    std::deque<SCloseScratch> m_dqScratch;
    std::size_t m_nDepth = 0;
    // The references that hold the state (CArchiveRef).
    std::size_t m_nHolders = 0;
    // The joined strings of a sample that is stored.
    std::string m_strJoined;
    // The last strings sample keyed and its key and size: objects of one kind repeat theirs (a table of
    // hierarchy paths), which is then compared instead of hashed again.
    static constexpr std::size_t c_nKeptStrings = 4096;
    static constexpr std::uint64_t c_uiKeptStringBytes = std::uint64_t{1} << 20;
    std::vector<std::string> m_vLastStrings;
    SDigest m_aLastStringsKey{};
    std::uint64_t m_uiLastStringsBytes = 0;
    bool m_bLastStrings = false;
    // The keys of recent samples of up to 8 bytes, which objects of one kind repeat (an operation, a
    // flag), found again without hashing.
    struct SSmallKey
    {
        std::uint64_t m_uiValue = 0;
        std::size_t m_nSize = 0;
        SDigest m_aKey{};
    };
    SSmallKey m_asSmallKeys[16];
    // Property names that many compounds repeat (a schema's), each copied once into the arena; a name
    // found here has been checked for its form already.
    std::string_view m_asvNames[16];
    // The header bytes of recent properties, which the objects of one kind repeat: a property of the
    // same name (the one copy above), metadata, kind, type, samples and time sampling has the same.
    struct SHeaderBytes
    {
        const char* m_pName = nullptr;
        std::size_t m_nName = 0;
        const STextEntry* m_pMetaData = nullptr;
        std::uint32_t m_uiCount = 0;
        std::uint32_t m_uiFirstChanged = 0;
        std::uint32_t m_uiLastChanged = 0;
        std::uint32_t m_uiTimeSampling = 0;
        EKind m_nKind = kCompound;
        EPod m_ePod = EPod::Float32;
        std::uint8_t m_uiExtent = 0;
        bool m_bHomogeneous = false;
        std::uint8_t m_nBytes = 0;
        char m_acBytes[64] = {};
        bool Holds(const SPropertyNode& sNode) const
        {
            if (m_pName != sNode.m_svName.data() || m_nName != sNode.m_svName.size() ||
                m_pMetaData != sNode.m_pMetaData || m_nKind != sNode.m_nKind)
                return false;
            if (sNode.m_nKind == kCompound)
                return true;
            const SSampleState& sSamples = sNode.m_sSamples;
            return m_uiCount == sSamples.m_uiCount && m_uiFirstChanged == sSamples.m_uiFirstChanged &&
                   m_uiLastChanged == sSamples.m_uiLastChanged &&
                   m_uiTimeSampling == sNode.m_uiTimeSampling && m_ePod == sNode.m_sType.m_ePod &&
                   m_uiExtent == sNode.m_sType.m_uiExtent && m_bHomogeneous == sNode.m_bHomogeneous;
        }
    };
    SHeaderBytes m_asHeaders[16];

    // The slot of a name among the known ones.
    static std::size_t NameSlot(const std::string& strName)
    {
        const std::size_t nSize = strName.size();
        const std::size_t uiMix = nSize * 31u + static_cast<unsigned char>(strName[nSize - 1]) * 7u +
                                  static_cast<unsigned char>(strName[nSize / 2]);
        return uiMix & 15u;
    }
    // The arena's copy of a known name; empty when the name is not known.
    std::string_view KnownName(const std::string& strName) const
    {
        if (strName.empty())
            return std::string_view();
        const std::string_view svKnown = m_asvNames[NameSlot(strName)];
        return svKnown == std::string_view(strName) ? svKnown : std::string_view();
    }
    // The arena's copy of a name just checked, known from now on.
    std::string_view KeepName(const std::string& strName)
    {
        const std::string_view svCopy = m_cArena.Copy(strName);
        if (!svCopy.empty())
            m_asvNames[NameSlot(strName)] = svCopy;
        return svCopy;
    }

    // The key of a sample's bytes.
    SDigest Key(const void* pValues, std::size_t nBytes)
    {
        if (nBytes == 0 || nBytes > 8)
            return Murmur3x64_128(pValues, nBytes, 0);
        std::uint64_t uiValue = 0;
        std::memcpy(&uiValue, pValues, nBytes);
        SSmallKey& sSmall = m_asSmallKeys[((uiValue + nBytes) * 0x9E3779B97F4A7C15ull) >> 60];
        if (sSmall.m_nSize != nBytes || sSmall.m_uiValue != uiValue)
        {
            sSmall.m_aKey = Murmur3x64_128(pValues, nBytes, 0);
            sSmall.m_uiValue = uiValue;
            sSmall.m_nSize = nBytes;
        }
        return sSmall.m_aKey;
    }

    SArchiveState()
    {
        m_sNoText.m_uiIndex = 0;
        m_sTop.m_pMetaData = &m_sNoText;
        m_sTop.m_sProperties.m_pObject = &m_sTop;
        m_sTop.m_sProperties.m_pMetaData = &m_sNoText;
    }

    // The buffers of the next level down, emptied; LeaveScratch hands them back.
    SCloseScratch& EnterScratch()
    {
        if (m_nDepth == m_dqScratch.size())
            m_dqScratch.emplace_back();
        SCloseScratch& sScratch = m_dqScratch[m_nDepth++];
        sScratch.m_vChildren.clear();
        sScratch.m_vWords.clear();
        sScratch.m_strHeaders.clear();
        return sScratch;
    }
    void LeaveScratch() { --m_nDepth; }

    STextEntry* Text(const std::string& strText)
    {
        if (strText.empty())
            return &m_sNoText;
        for (STextEntry* pRecent : m_apRecent)
            if (pRecent != nullptr && pRecent->m_strText == strText)
                return pRecent;
        STextEntry* pEntry = nullptr;
        const auto it = m_mapTexts.find(std::string_view(strText));
        if (it != m_mapTexts.end())
            pEntry = it->second;
        else
        {
            pEntry = &m_dqTexts.emplace_back();
            pEntry->m_strText = strText;
            m_mapTexts.emplace(std::string_view(pEntry->m_strText), pEntry);
        }
        m_apRecent[m_nRecent++ % 4] = pEntry;
        return pEntry;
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
    // Takes the name for a new child of the parent (an object or a compound) when it is usable; without
    // bLookUp the caller vouches that no sibling holds it, and only its form is checked.
    template <typename TNode, typename FnPath>
    bool CheckName(const std::string& strName, TNode& sParent, const FnPath& fnParentPath,
                   const char* pszWhat, bool bLookUp = true, bool bFormKnown = false)
    {
        // The message is made only for a name that fails.
        const auto fnWhere = [&]()
        {
            const std::string strParent = fnParentPath();
            return std::string(pszWhat) + " under \"" + (strParent.empty() ? "/" : strParent) + "\"";
        };
        if (!bFormKnown)
        {
            if (strName.empty())
                return Fail("An " + fnWhere() + " has an empty name");
            if (strName.find('/') != std::string::npos)
                return Fail("The name \"" + strName + "\" of an " + fnWhere() + " holds a \"/\"");
        }
        if (bLookUp && HasName(m_cNames, sParent, strName))
            return Fail("The name \"" + strName + "\" of an " + fnWhere() + " is a sibling's already");
        return true;
    }
    std::uint32_t MetaDataIndex(STextEntry& sEntry)
    {
        if (sEntry.m_uiIndex == c_uiNoIndexYet)
        {
            if (sEntry.m_strText.size() < 256 && m_vIndexed.size() < c_uiMaxIndexedMetadata)
            {
                m_vIndexed.push_back(&sEntry);
                sEntry.m_uiIndex = static_cast<std::uint32_t>(m_vIndexed.size());
            }
            else
                sEntry.m_uiIndex = c_uiInlineMetadata;
        }
        return sEntry.m_uiIndex;
    }

    SMoreSamples& More(SPropertyNode& sNode)
    {
        if (sNode.m_sSamples.m_pMore == nullptr)
            sNode.m_sSamples.m_pMore = &m_dqMore.emplace_back();
        return *sNode.m_sSamples.m_pMore;
    }
    void StoreWord(SPropertyNode& sNode, std::uint64_t uiWord)
    {
        if (sNode.m_sSamples.m_uiFirstStored < 2)
            sNode.m_sSamples.m_auiFirstStored[sNode.m_sSamples.m_uiFirstStored++] = uiWord;
        else
            More(sNode).m_vStored.push_back(uiWord);
    }
    void Store(SPropertyNode& sNode, std::uint64_t uiData, std::uint64_t uiShape)
    {
        StoreWord(sNode, uiData);
        if (sNode.m_nKind == kArray)
            StoreWord(sNode, uiShape);
    }

    // Whether the property can take one more sample.
    bool CanSample(const SPropertyNode& sNode)
    {
        if (!Writable())
            return false;
        if (sNode.m_sSamples.m_uiCount == UINT32_MAX)
            return Fail("The property \"" + PropertyPath(sNode) + "\" has too many samples");
        return true;
    }

    // Stores one sample of a scalar or array property by its key and size, or only counts it when it
    // repeats the last one; fnWrite writes the sample's data (key and bytes) when no property stored
    // those bytes before, and returns its child word. Only after CanSample.
    template <typename FnWrite>
    bool AddSample(SPropertyNode& sNode, const SDigest& aKey, std::uint64_t uiBytes,
                   const std::uint64_t* pDimensions, std::size_t nDimensions, const FnWrite& fnWrite)
    {
        const std::uint32_t uiIndex = sNode.m_sSamples.m_uiCount;
        if (uiIndex > 0)
        {
            const bool bSameShape = sNode.SameShape(pDimensions, nDimensions);
            if (bSameShape && std::memcmp(aKey.data(), sNode.LastKey(), aKey.size()) == 0)
            {
                ++sNode.m_sSamples.m_uiCount;
                return true;
            }
            if (!bSameShape)
                sNode.m_bHomogeneous = false;
            if (sNode.m_sSamples.m_uiFirstChanged == 0)
                sNode.m_sSamples.m_uiFirstChanged = uiIndex;
            else if (sNode.m_sSamples.m_uiLastChanged + 1 < uiIndex)
            {
                // The repeats of the last stored sample since it was stored.
                const std::size_t nWords = sNode.StoredWords();
                const bool bArray = sNode.m_nKind == kArray;
                const std::uint64_t uiPreviousData = sNode.StoredWord(nWords - (bArray ? 2 : 1));
                const std::uint64_t uiPreviousShape = bArray ? sNode.StoredWord(nWords - 1) : 0;
                for (std::uint32_t i = sNode.m_sSamples.m_uiLastChanged + 1; i < uiIndex; ++i)
                    Store(sNode, uiPreviousData, uiPreviousShape);
            }
            sNode.m_sSamples.m_uiLastChanged = uiIndex;
        }
        std::uint64_t uiData = COgawaWriter::c_uiDataBit;
        if (uiBytes > 0 || sNode.m_nKind == kScalar)
        {
            uiData = m_cSamples.Find(aKey, uiBytes);
            if (uiData == 0)
            {
                uiData = fnWrite();
                if (!CheckWriter())
                    return false;
                m_cSamples.Add(aKey, uiBytes, uiData);
            }
        }
        std::uint64_t uiShape = COgawaWriter::c_uiDataBit;
        if (nDimensions > 1)
        {
            std::string strShape;
            for (std::size_t i = 0; i < nDimensions; ++i)
                AppendNumber(strShape, pDimensions[i], 8);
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
        if (sNode.m_sSamples.m_uiKeys++ == 0)
            sNode.m_sSamples.m_aFirstKey = aKey;
        else
            AppendDigest(More(sNode).m_strKeys, aKey);
        if (nDimensions > 1)
            More(sNode).m_vPreviousDimensions.assign(pDimensions, pDimensions + nDimensions);
        else if (sNode.m_sSamples.m_pMore != nullptr)
            sNode.m_sSamples.m_pMore->m_vPreviousDimensions.clear();
        ++sNode.m_sSamples.m_uiCount;
        return true;
    }
    // A sample of plain values.
    bool AddValues(SPropertyNode& sNode, const void* pValues, std::size_t nBytes,
                   const std::uint64_t* pDimensions = nullptr, std::size_t nDimensions = 0,
                   const SDigest* pKey = nullptr)
    {
        if (!CanSample(sNode))
            return false;
        const SDigest aKey = pKey != nullptr ? *pKey : Key(pValues, nBytes);
        return AddSample(sNode, aKey, nBytes, pDimensions, nDimensions,
                         [&]() { return m_cWriter.WriteData(aKey.data(), aKey.size(), pValues, nBytes); });
    }
    // Whether the strings are those of the last strings sample keyed (checked for NULs already).
    bool IsLastStrings(const std::vector<std::string>& vValues) const
    {
        return m_bLastStrings && vValues == m_vLastStrings;
    }
    // A sample of NUL-ended strings, joined only when stored; bLast: the strings are the last keyed
    // ones (IsLastStrings), whose key is kept.
    bool AddStrings(SPropertyNode& sNode, const std::vector<std::string>& vValues, bool bLast)
    {
        if (!CanSample(sNode))
            return false;
        if (!bLast)
        {
            m_aLastStringsKey = StringsKey(vValues, m_uiLastStringsBytes);
            // Kept for the next samples unless too large to be worth comparing.
            m_bLastStrings = vValues.size() <= c_nKeptStrings && m_uiLastStringsBytes <= c_uiKeptStringBytes;
            if (m_bLastStrings)
                m_vLastStrings = vValues;
            else
                m_vLastStrings.clear();
        }
        const SDigest aKey = m_aLastStringsKey;
        const std::uint64_t uiBytes = m_uiLastStringsBytes;
        return AddSample(sNode, aKey, uiBytes, nullptr, 0,
                         [&]()
                         {
                             JoinStrings(vValues, m_strJoined);
                             return m_cWriter.WriteData(aKey.data(), aKey.size(), m_strJoined.data(),
                                                        m_strJoined.size());
                         });
    }
    bool Repeat(SPropertyNode& sNode)
    {
        if (!Writable())
            return false;
        if (sNode.m_sSamples.m_uiCount == 0)
            return Fail("The property \"" + PropertyPath(sNode) + "\" has no sample to repeat");
        if (sNode.m_sSamples.m_uiCount == UINT32_MAX)
            return Fail("The property \"" + PropertyPath(sNode) + "\" has too many samples");
        ++sNode.m_sSamples.m_uiCount;
        return true;
    }

    // The header of a property inside its compound's header data.
    void Header(const SPropertyNode& sNode, std::string& strOut)
    {
        SHeaderBytes& sCached =
            m_asHeaders[(reinterpret_cast<std::uintptr_t>(sNode.m_svName.data()) >> 3) & 15u];
        if (sCached.Holds(sNode))
        {
            strOut.append(sCached.m_acBytes, sCached.m_nBytes);
            return;
        }
        const std::size_t nStart = strOut.size();
        MakeHeader(sNode, strOut);
        // Kept once the metadata has its index, which a later header of the same text repeats.
        const std::size_t nBytes = strOut.size() - nStart;
        if (nBytes <= sizeof(sCached.m_acBytes))
        {
            sCached.m_pName = sNode.m_svName.data();
            sCached.m_nName = sNode.m_svName.size();
            sCached.m_pMetaData = sNode.m_pMetaData;
            const bool bSampled = sNode.m_nKind != kCompound;
            sCached.m_uiCount = bSampled ? sNode.m_sSamples.m_uiCount : 0;
            sCached.m_uiFirstChanged = bSampled ? sNode.m_sSamples.m_uiFirstChanged : 0;
            sCached.m_uiLastChanged = bSampled ? sNode.m_sSamples.m_uiLastChanged : 0;
            sCached.m_uiTimeSampling = sNode.m_uiTimeSampling;
            sCached.m_nKind = sNode.m_nKind;
            sCached.m_ePod = sNode.m_sType.m_ePod;
            sCached.m_uiExtent = sNode.m_sType.m_uiExtent;
            sCached.m_bHomogeneous = sNode.m_bHomogeneous;
            sCached.m_nBytes = static_cast<std::uint8_t>(nBytes);
            std::memcpy(sCached.m_acBytes, strOut.data() + nStart, nBytes);
        }
    }
    void MakeHeader(const SPropertyNode& sNode, std::string& strOut)
    {
        STextEntry& sMetaData = *sNode.m_pMetaData;
        const std::uint32_t uiMetaIndex = MetaDataIndex(sMetaData);
        const bool bSampled = sNode.m_nKind != kCompound;
        const bool bConstant =
            bSampled && sNode.m_sSamples.m_uiFirstChanged == 0 && sNode.m_sSamples.m_uiLastChanged == 0;
        const bool bDefaultRange = bSampled && !bConstant && sNode.m_sSamples.m_uiFirstChanged == 1 &&
                                   sNode.m_sSamples.m_uiLastChanged + 1 == sNode.m_sSamples.m_uiCount;
        const bool bRange = bSampled && !bConstant && !bDefaultRange;
        const bool bTime = bSampled && sNode.m_uiTimeSampling != 0;
        std::uint64_t uiLargest = sNode.m_svName.size();
        if (uiMetaIndex == c_uiInlineMetadata)
            uiLargest = std::max<std::uint64_t>(uiLargest, sMetaData.m_strText.size());
        if (bSampled)
            uiLargest = std::max<std::uint64_t>({uiLargest, sNode.m_sSamples.m_uiCount,
                                                 sNode.m_sSamples.m_uiLastChanged, sNode.m_uiTimeSampling});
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
        // The numbers before the name, gathered for one append.
        char acFixed[4 + 5 * 4];
        std::size_t nFixed = 0;
        const auto fnPut = [&](std::uint64_t uiValue, std::size_t nBytes)
        {
            for (std::size_t i = 0; i < nBytes; ++i)
                acFixed[nFixed++] = static_cast<char>(uiValue >> (8 * i));
        };
        fnPut(uiInfo, 4);
        if (bSampled)
        {
            fnPut(sNode.m_sSamples.m_uiCount, nWidth);
            if (bRange)
            {
                fnPut(sNode.m_sSamples.m_uiFirstChanged, nWidth);
                fnPut(sNode.m_sSamples.m_uiLastChanged, nWidth);
            }
            if (bTime)
                fnPut(sNode.m_uiTimeSampling, nWidth);
        }
        fnPut(sNode.m_svName.size(), nWidth);
        strOut.append(acFixed, nFixed);
        strOut += sNode.m_svName;
        if (uiMetaIndex == c_uiInlineMetadata)
        {
            AppendNumber(strOut, sMetaData.m_strText.size(), nWidth);
            strOut += sMetaData.m_strText;
        }
    }

    // Writes a compound's property groups and headers; returns its group word and its digest.
    std::uint64_t WriteCompound(const SPropertyNode& sNode, SDigest& aDigest)
    {
        SCloseScratch& sScratch = EnterScratch();
        std::vector<std::uint64_t>& vChildren = sScratch.m_vChildren;
        std::string& strHeaders = sScratch.m_strHeaders;
        // The digest takes the children's digests and sample keys, in order, and then their headers.
        CMurmur3x64_128 cDigest;
        for (const SPropertyNode* pChild = sNode.m_sChildren.m_pFirst; pChild != nullptr;
             pChild = pChild->m_pNext)
        {
            if (pChild->m_nKind == kCompound)
            {
                SDigest aChild{};
                vChildren.push_back(WriteCompound(*pChild, aChild));
                cDigest.Add(aChild.data(), aChild.size());
            }
            else
            {
                if (pChild->m_uiTimeSampling < m_vMaxSamples.size())
                    m_vMaxSamples[pChild->m_uiTimeSampling] =
                        std::max(m_vMaxSamples[pChild->m_uiTimeSampling], pChild->m_sSamples.m_uiCount);
                if (pChild->m_sSamples.m_pMore == nullptr)
                    vChildren.push_back(m_cWriter.WriteGroup(pChild->m_sSamples.m_auiFirstStored,
                                                             pChild->m_sSamples.m_uiFirstStored));
                else
                {
                    std::vector<std::uint64_t>& vWords = sScratch.m_vWords;
                    vWords.assign(pChild->m_sSamples.m_auiFirstStored,
                                  pChild->m_sSamples.m_auiFirstStored + pChild->m_sSamples.m_uiFirstStored);
                    vWords.insert(vWords.end(), pChild->m_sSamples.m_pMore->m_vStored.begin(),
                                  pChild->m_sSamples.m_pMore->m_vStored.end());
                    vChildren.push_back(m_cWriter.WriteGroup(vWords.data(), vWords.size()));
                }
                if (pChild->m_sSamples.m_uiKeys > 0)
                    cDigest.Add(pChild->m_sSamples.m_aFirstKey.data(), pChild->m_sSamples.m_aFirstKey.size());
                if (pChild->m_sSamples.m_pMore != nullptr)
                    cDigest.Add(pChild->m_sSamples.m_pMore->m_strKeys.data(),
                                pChild->m_sSamples.m_pMore->m_strKeys.size());
            }
            Header(*pChild, strHeaders);
        }
        cDigest.Add(strHeaders.data(), strHeaders.size());
        aDigest = cDigest.Finish();
        std::uint64_t uiGroup = 0;
        if (!vChildren.empty())
        {
            vChildren.push_back(m_cWriter.WriteData(strHeaders.data(), strHeaders.size()));
            uiGroup = m_cWriter.WriteGroup(vChildren.data(), vChildren.size());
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
        // The children's digest takes their digests, in order, and then their headers.
        CMurmur3x64_128 cChildren;
        for (const SObjectNode* pChild = sNode.m_sChildren.m_pFirst; pChild != nullptr;
             pChild = pChild->m_pNext)
        {
            SDigest aChild{};
            vChildren.push_back(WriteObject(*pChild, aChild));
            cChildren.Add(aChild.data(), aChild.size());
            AppendNumber(strHeaders, pChild->m_svName.size(), 4);
            strHeaders += pChild->m_svName;
            STextEntry& sMetaData = *pChild->m_pMetaData;
            const std::uint32_t uiMetaIndex = MetaDataIndex(sMetaData);
            AppendNumber(strHeaders, uiMetaIndex, 1);
            if (uiMetaIndex == c_uiInlineMetadata)
            {
                AppendNumber(strHeaders, sMetaData.m_strText.size(), 4);
                strHeaders += sMetaData.m_strText;
            }
        }
        // The digest of no bytes (with seed 0) is zero: an object without children (most of them)
        // skips the hash.
        SDigest aChildren{};
        if (sNode.m_sChildren.m_pFirst != nullptr)
        {
            cChildren.Add(strHeaders.data(), strHeaders.size());
            aChildren = cChildren.Finish();
        }
        AppendDigest(strHeaders, aProperties);
        AppendDigest(strHeaders, aChildren);
        unsigned char aucOwn[32];
        std::memcpy(aucOwn, aProperties.data(), 16);
        std::memcpy(aucOwn + 16, aChildren.data(), 16);
        aDigest = Murmur3x64_128(aucOwn, sizeof(aucOwn), 0);
        vChildren.push_back(m_cWriter.WriteData(strHeaders.data(), strHeaders.size()));
        const std::uint64_t uiGroup = m_cWriter.WriteGroup(vChildren.data(), vChildren.size());
        LeaveScratch();
        return uiGroup;
    }
};

CArchiveRef CArchiveRef::Make()
{
    CArchiveRef cRef;
    cRef.m_pState = new SArchiveState();
    cRef.m_pHolders = &cRef.m_pState->m_nHolders;
    *cRef.m_pHolders = 1;
    return cRef;
}

void CArchiveRef::Destroy(SArchiveState* pState)
{
    delete pState;
}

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
    {
        // A new key goes at the end.
        m_vEntries.emplace_back(strKey, strValue);
        if (!m_strText.empty())
            m_strText.push_back(';');
        m_strText.append(strKey).append(1, '=').append(strValue);
        return true;
    }
    m_strText.clear();
    for (const std::pair<std::string, std::string>& sEntry : m_vEntries)
    {
        if (!m_strText.empty())
            m_strText.push_back(';');
        m_strText.append(sEntry.first).append(1, '=').append(sEntry.second);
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

bool OSampledProperty::setFromPrevious()
{
    return m_pNode != nullptr && m_pArchive->Repeat(*m_pNode);
}

std::uint32_t OSampledProperty::getNumSamples() const
{
    return m_pNode != nullptr ? m_pNode->m_sSamples.m_uiCount : 0;
}

bool OSampledProperty::AddStringSample(const std::vector<std::string>& vValues)
{
    const bool bLast = m_pArchive->IsLastStrings(vValues);
    if (!bLast && HoldsNul(vValues))
        return m_pArchive->Fail("A string of \"" + PropertyPath(*m_pNode) + "\" holds a NUL");
    return m_pArchive->AddStrings(*m_pNode, vValues, bLast);
}

bool OScalarProperty::set(const void* pValues)
{
    if (m_pNode == nullptr)
        return false;
    if (m_pNode->m_sType.m_ePod == EPod::String)
        return m_pArchive->Fail("The scalar property \"" + PropertyPath(*m_pNode) + "\" holds strings");
    return m_pArchive->AddValues(*m_pNode, pValues,
                                 PodSize(m_pNode->m_sType.m_ePod) * m_pNode->m_sType.m_uiExtent);
}

bool OScalarProperty::setStrings(const std::vector<std::string>& vValues)
{
    if (m_pNode == nullptr)
        return false;
    if (m_pNode->m_sType.m_ePod != EPod::String || vValues.size() != m_pNode->m_sType.m_uiExtent)
        return m_pArchive->Fail("The scalar property \"" + PropertyPath(*m_pNode) + "\" takes " +
                                std::to_string(m_pNode->m_sType.m_uiExtent) + " strings per sample");
    return AddStringSample(vValues);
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
    // One dimension is the plain shape, stored as none.
    const bool bShape = vDimensions.size() > 1;
    return m_pArchive->AddValues(*m_pNode, pValues, nElements * nElement,
                                 bShape ? vDimensions.data() : nullptr, bShape ? vDimensions.size() : 0);
}

bool OArrayProperty::setKeyed(const void* pValues, std::size_t nElements, const SDigest& aKey)
{
    if (m_pNode == nullptr)
        return false;
    const std::size_t nElement = PodSize(m_pNode->m_sType.m_ePod) * m_pNode->m_sType.m_uiExtent;
    if (nElement == 0)
        return m_pArchive->Fail("The array property \"" + PropertyPath(*m_pNode) + "\" holds strings");
    if (nElements > SIZE_MAX / nElement)
        return m_pArchive->Fail("A sample of \"" + PropertyPath(*m_pNode) + "\" is too large");
    return m_pArchive->AddValues(*m_pNode, pValues, nElements * nElement, nullptr, 0, &aKey);
}

bool OArrayProperty::setStrings(const std::vector<std::string>& vValues)
{
    if (m_pNode == nullptr)
        return false;
    if (m_pNode->m_sType.m_ePod != EPod::String || vValues.size() % m_pNode->m_sType.m_uiExtent != 0)
        return m_pArchive->Fail("The array property \"" + PropertyPath(*m_pNode) +
                                "\" takes whole elements of " + std::to_string(m_pNode->m_sType.m_uiExtent) +
                                " strings");
    return AddStringSample(vValues);
}

SPropertyNode* OCompoundProperty::Create(const std::string& strName, int nKind, const DataType& sType,
                                         std::uint32_t uiTimeSampling, const MetaData& sMetaData) const
{
    if (m_pNode == nullptr || !m_pArchive->Writable())
        return nullptr;
    const SPropertyNode* pParent = m_pNode;
    const std::string_view svKnown = m_pArchive->KnownName(strName);
    if (!m_pArchive->CheckName(
            strName, *m_pNode, [pParent]() { return PropertyPath(*pParent); }, "property", true,
            !svKnown.empty()))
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
    SPropertyNode* pNode = m_pArchive->m_cArena.Make<SPropertyNode>();
    if (nKind != kCompound)
        pNode->StartSamples(static_cast<EKind>(nKind));
    pNode->m_svName = !svKnown.empty() ? svKnown : m_pArchive->KeepName(strName);
    pNode->m_pParent = m_pNode;
    pNode->m_pMetaData = m_pArchive->Text(sMetaData.serialize());
    pNode->m_sType = sType;
    pNode->m_uiTimeSampling = uiTimeSampling;
    AppendChild(*m_pNode, pNode);
    return pNode;
}

template <class T>
T OCompoundProperty::CreateHandle(const std::string& strName, int nKind, const DataType& sType,
                                  std::uint32_t uiTimeSampling, const MetaData& sMetaData) const
{
    T cOut;
    cOut.m_pNode = Create(strName, nKind, sType, uiTimeSampling, sMetaData);
    if (cOut.m_pNode != nullptr)
        cOut.m_pArchive = m_pArchive;
    return cOut;
}

OCompoundProperty OCompoundProperty::createCompound(const std::string& strName,
                                                    const MetaData& sMetaData) const
{
    return CreateHandle<OCompoundProperty>(strName, kCompound, DataType(), 0, sMetaData);
}

OScalarProperty OCompoundProperty::createScalar(const std::string& strName, const DataType& sType,
                                                std::uint32_t uiTimeSampling, const MetaData& sMetaData) const
{
    return CreateHandle<OScalarProperty>(strName, kScalar, sType, uiTimeSampling, sMetaData);
}

OArrayProperty OCompoundProperty::createArray(const std::string& strName, const DataType& sType,
                                              std::uint32_t uiTimeSampling, const MetaData& sMetaData) const
{
    return CreateHandle<OArrayProperty>(strName, kArray, sType, uiTimeSampling, sMetaData);
}

bool OCompoundProperty::has(const std::string& strName) const
{
    return m_pNode != nullptr && HasName(m_pArchive->m_cNames, *m_pNode, strName);
}

std::string_view OObject::getName() const
{
    return m_pNode != nullptr ? m_pNode->m_svName : std::string_view();
}

OObject OObject::createChild(const std::string& strName, const MetaData& sMetaData) const
{
    return Make(strName, sMetaData, true);
}

OObject OObject::createNewChild(const std::string& strName, const MetaData& sMetaData) const
{
    return Make(strName, sMetaData, false);
}

OObject OObject::Make(const std::string& strName, const MetaData& sMetaData, bool bLookUp) const
{
    OObject cOut;
    const SObjectNode* pParent = m_pNode;
    if (m_pNode == nullptr || !m_pArchive->Writable() ||
        !m_pArchive->CheckName(
            strName, *m_pNode, [pParent]() { return ObjectPath(*pParent); }, "object", bLookUp))
        return cOut;
    SObjectNode* pNode = m_pArchive->m_cArena.Make<SObjectNode>();
    pNode->m_svName = m_pArchive->m_cArena.Copy(strName);
    pNode->m_pParent = m_pNode;
    pNode->m_pMetaData = m_pArchive->Text(sMetaData.serialize());
    pNode->m_sProperties.m_pObject = pNode;
    pNode->m_sProperties.m_pMetaData = &m_pArchive->m_sNoText;
    AppendChild(*m_pNode, pNode);
    cOut.m_pArchive = m_pArchive;
    cOut.m_pNode = pNode;
    return cOut;
}

bool OObject::hasChild(const std::string& strName) const
{
    return m_pNode != nullptr && HasName(m_pArchive->m_cNames, *m_pNode, strName);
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

OArchive::OArchive() : m_pState(CArchiveRef::Make()) {}

OArchive::~OArchive() = default;

bool OArchive::open(COgawaOutput& cOutput, const MetaData& sMetaData)
{
    m_pState = CArchiveRef::Make();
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
    // The headers and groups are many small writes: gathered into large blocks.
    cWriter.SetBuffered(true);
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
    for (const STextEntry* pEntry : sState.m_vIndexed)
    {
        AppendNumber(strIndexed, pEntry->m_strText.size(), 1);
        strIndexed += pEntry->m_strText;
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
