#include "geometry/CSkin.h"

#include "geometry/SSkinComputationData.h"
#include "geometry/SkinParallel.h"

#include "framework/CComputeBudget.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include <xmmintrin.h>

static_assert(std::is_trivially_copyable<CSkinVertex>::value &&
                  std::is_trivially_destructible<CSkinVertex>::value,
              "skin vertices live in raw blocks and are copied as bytes");
static_assert(std::is_trivially_copyable<CSkinVertexExtra>::value &&
                  std::is_trivially_destructible<CSkinVertexExtra>::value,
              "extra records live in raw blocks and are copied as bytes");

namespace
{
constexpr std::size_t c_uiRecordBytes = sizeof(CSkinVertex) + sizeof(CSkinVertexExtra);
// The most vertices whose records RestorePositions asks for ahead of its loop (a quarter of a megabyte).
constexpr unsigned int c_uiPrefetchedVertices = 1024;

// The records a new block starts with: the filler defaults, normal w 0.
CSkinVertex DefaultVertex()
{
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    return cVertex;
}

CSkinVertexExtra DefaultExtra()
{
    CSkinVertexExtra cExtra;
    CSkinVertexExtra::SetDefaultValues(&cExtra);
    return cExtra;
}

bool HasNan(const OrlVec3& vec)
{
    return std::isnan(vec.x) || std::isnan(vec.y) || std::isnan(vec.z);
}

// The vertex blocks that skins of this thread gave up, kept for the next block of the same size: a node's
// skin is often freed by one pass and made again, as large, by the next, and a kept block is mapped
// already where a fresh one is faulted in page by page. At most c_nKeptBlocks of at most
// c_uiKeptBlockBytes each; a block taken back is filled with the default records like a new one. The
// record is trivially destructible so that skins destroyed late in the thread's life may still give
// blocks up; CKeptBlocksRelease frees what it holds when the thread ends and closes it.
constexpr int c_nKeptBlocks = 4;
constexpr std::size_t c_uiKeptBlockBytes = std::size_t(1) << 20;

struct SKeptBlocks
{
    unsigned char* m_apBlocks[c_nKeptBlocks];
    std::size_t m_auiBytes[c_nKeptBlocks];
    int m_nNext;
    bool m_bOpen;
    bool m_bClosed;
};
thread_local SKeptBlocks t_sKeptBlocks = {};

class CKeptBlocksRelease
{
public:
    void Open() { t_sKeptBlocks.m_bOpen = true; }
    ~CKeptBlocksRelease()
    {
        for (int i = 0; i < c_nKeptBlocks; ++i)
        {
            delete[] t_sKeptBlocks.m_apBlocks[i];
            t_sKeptBlocks.m_apBlocks[i] = nullptr;
        }
        t_sKeptBlocks.m_bClosed = true;
    }
};
thread_local CKeptBlocksRelease t_cKeptBlocksRelease;

unsigned char* TakeKeptBlock(std::size_t uiBytes)
{
    SKeptBlocks& s = t_sKeptBlocks;
    for (int i = 0; i < c_nKeptBlocks && !s.m_bClosed; ++i)
    {
        if (s.m_apBlocks[i] != nullptr && s.m_auiBytes[i] == uiBytes)
        {
            unsigned char* pBlock = s.m_apBlocks[i];
            s.m_apBlocks[i] = nullptr;
            return pBlock;
        }
    }
    return nullptr;
}

void KeepBlock(unsigned char* pBlock, std::size_t uiBytes)
{
    SKeptBlocks& s = t_sKeptBlocks;
    if (s.m_bClosed || uiBytes == 0 || uiBytes > c_uiKeptBlockBytes)
    {
        delete[] pBlock;
        return;
    }
    if (!s.m_bOpen)
    {
        // The first block kept on the thread: its release at the thread's end is set up now.
        t_cKeptBlocksRelease.Open();
    }
    // An empty place, else the one kept longest.
    int nPlace = s.m_nNext;
    for (int i = 0; i < c_nKeptBlocks; ++i)
    {
        if (s.m_apBlocks[i] == nullptr)
        {
            nPlace = i;
            break;
        }
    }
    delete[] s.m_apBlocks[nPlace];
    s.m_apBlocks[nPlace] = pBlock;
    s.m_auiBytes[nPlace] = uiBytes;
    s.m_nNext = (nPlace + 1) % c_nKeptBlocks;
}

// A new zero-filled index array of exactly n entries, counted first on the calling thread's compute budget.
std::unique_ptr<unsigned int[]> NewIndexArray(unsigned int n)
{
    CBudgetScope::Take(0, static_cast<std::uint64_t>(n) * sizeof(unsigned int));
    return std::unique_ptr<unsigned int[]>(new unsigned int[n]());
}
} // namespace

void CSkin::SBlockRelease::operator()(unsigned char* pBlock) const
{
    KeepBlock(pBlock, m_uiBytes);
}

CSkin::CSkin() = default;

CSkin::CSkin(const CSkin& other) : CSkin()
{
    CopyFrom(other);
    // A new copy has no tile of its own to keep (assignment keeps the target's): it takes the source's.
    m_nUVTileU = other.m_nUVTileU;
    m_nUVTileV = other.m_nUVTileV;
}

CSkin& CSkin::operator=(const CSkin& other)
{
    if (this != &other)
    {
        CopyFrom(other);
    }
    return *this;
}

CSkin::~CSkin() = default;

std::uint64_t CSkin::TakeChangeMark() const
{
    std::uint64_t uiMark = __atomic_load_n(&m_uiChangeMark, __ATOMIC_RELAXED);
    if (uiMark != 0)
    {
        return uiMark;
    }
    // Readers on several threads may ask at once: the first to set its fresh mark gives it to all.
    const std::uint64_t uiFresh = __atomic_add_fetch(&m_uiChangeMarksGiven, 1, __ATOMIC_RELAXED);
    if (__atomic_compare_exchange_n(&m_uiChangeMark, &uiMark, uiFresh, false, __ATOMIC_RELAXED,
                                    __ATOMIC_RELAXED))
    {
        return uiFresh;
    }
    return uiMark;
}

void CSkin::CopyFrom(const CSkin& other)
{
    ForgetKeptPositions();
    const unsigned int uiAllocated = m_uiAllocatedVertices;
    if (other.m_uiNumVertices > 0)
    {
        SetNumVertices(other.m_uiNumVertices);
        std::copy(other.m_pVertices, other.m_pVertices + other.m_uiNumVertices, m_pVertices);
        std::copy(other.m_pExtras, other.m_pExtras + other.m_uiNumVertices, m_pExtras);
    }
    else
    {
        ClearVertices(true);
    }
    m_uiAllocatedVertices = uiAllocated;
    if (other.m_uiNumIndices > 0)
    {
        SetNumIndices(other.m_uiNumIndices);
        std::copy(other.m_pIndices.get(), other.m_pIndices.get() + other.m_uiNumIndices, m_pIndices.get());
    }
    else
    {
        ClearIndices(true);
    }
    if (other.m_uiNumQuadIndices > 0)
    {
        SetNumQuadIndices(other.m_uiNumQuadIndices);
        std::copy(other.m_pQuadIndices.get(), other.m_pQuadIndices.get() + other.m_uiNumQuadIndices,
                  m_pQuadIndices.get());
    }
    else
    {
        ClearQuadIndices(true);
    }
    CopySettingsFrom(other);
}

void CSkin::CopySettingsFrom(const CSkin& other)
{
    ForgetKeptPositions();
    constexpr std::uint8_t ucCopied =
        c_ucWindExtrasLoaded | c_ucStripParity | c_ucRelativePositions | c_ucOwnAnchors;
    m_ucFlags = static_cast<std::uint8_t>((m_ucFlags & ~ucCopied) | (other.m_ucFlags & ucCopied));
    m_vecAnchor = other.m_vecAnchor;
    m_vKeptOcclusion = other.m_vKeptOcclusion;
    m_uiLastStripIndex = other.m_uiLastStripIndex;
    m_uiPreviousStripIndex = other.m_uiPreviousStripIndex;
    m_uiBufferFirstIndex = 0;
    m_uiBufferEndIndex = 0;
    m_pComputationData.reset();
    if (other.m_pComputationData)
    {
        PrecomputeComputationData();
    }
}

// --- Sizing ---

void CSkin::AllocateVertexBlock(unsigned int uiCapacity, bool bFill)
{
    ForgetKeptPositions();
    const std::size_t uiBytes = static_cast<std::size_t>(uiCapacity) * c_uiRecordBytes;
    // Counted before anything changes: a skin that passes the budget stays as it was.
    CBudgetScope::Take(uiCapacity, uiBytes);
    m_pBlock.reset();
    m_pVertices = nullptr;
    m_pExtras = nullptr;
    m_uiVertexCapacity = 0;
    unsigned char* pBlock = TakeKeptBlock(uiBytes);
    if (pBlock == nullptr)
    {
        try
        {
            pBlock = new unsigned char[uiBytes];
        }
        catch (...)
        {
            // The old block is gone: the skin holds no vertices rather than counts without records.
            m_uiNumVertices = 0;
            m_uiAllocatedVertices = 0;
            throw;
        }
    }
    m_pBlock = std::unique_ptr<unsigned char[], SBlockRelease>(pBlock, SBlockRelease{uiBytes});
    m_pVertices = reinterpret_cast<CSkinVertex*>(m_pBlock.get());
    m_pExtras = reinterpret_cast<CSkinVertexExtra*>(m_pBlock.get() + static_cast<std::size_t>(uiCapacity) *
                                                                         sizeof(CSkinVertex));
    m_uiVertexCapacity = uiCapacity;
    if (!bFill)
    {
        return;
    }
    const CSkinVertex cVertex = DefaultVertex();
    const CSkinVertexExtra cExtra = DefaultExtra();
    CSkinVertex* pVertices = m_pVertices;
    CSkinVertexExtra* pExtras = m_pExtras;
    dvskin::ParallelFor(uiCapacity,
                        [&](std::size_t i)
                        {
                            new (pVertices + i) CSkinVertex(cVertex);
                            new (pExtras + i) CSkinVertexExtra(cExtra);
                        });
}

void CSkin::SetNumVertices(unsigned int n)
{
    // The vertices between the old and the new count hold whatever they held.
    ForgetKeptPositions();
    if (n > m_uiVertexCapacity)
    {
        AllocateVertexBlock(n);
    }
    m_uiNumVertices = n;
    m_uiAllocatedVertices = n;
}

void CSkin::SetNumIndices(unsigned int n)
{
    ForgetKeptPositions();
    if (n > m_uiIndexCapacity)
    {
        m_pIndices.reset();
        m_uiIndexCapacity = 0;
        m_uiNumIndices = 0;
        m_pIndices = NewIndexArray(n);
        m_uiIndexCapacity = n;
    }
    m_uiNumIndices = n;
}

void CSkin::SetNumQuadIndices(unsigned int n)
{
    ForgetKeptPositions();
    if (n > m_uiQuadIndexCapacity)
    {
        m_pQuadIndices.reset();
        m_uiQuadIndexCapacity = 0;
        m_uiNumQuadIndices = 0;
        m_pQuadIndices = NewIndexArray(n);
        m_uiQuadIndexCapacity = n;
    }
    m_uiNumQuadIndices = n;
}

void CSkin::ClearVertices(bool bFree)
{
    ForgetKeptPositions();
    m_uiNumVertices = 0;
    if (bFree)
    {
        m_pBlock.reset();
        m_pVertices = nullptr;
        m_pExtras = nullptr;
        m_uiVertexCapacity = 0;
    }
}

void CSkin::ClearIndices(bool bFree)
{
    ForgetKeptPositions();
    m_uiNumIndices = 0;
    if (bFree)
    {
        m_pIndices.reset();
        m_uiIndexCapacity = 0;
    }
}

void CSkin::ClearQuadIndices(bool bFree)
{
    ForgetKeptPositions();
    m_uiNumQuadIndices = 0;
    if (bFree)
    {
        m_pQuadIndices.reset();
        m_uiQuadIndexCapacity = 0;
    }
}

void CSkin::Clear()
{
    ClearVertices(false);
    ClearIndices(false);
    ClearQuadIndices(false);
    SetBufferRange(0, 0, 0, 0);
}

void CSkin::DecrementVertices(unsigned int n)
{
    ForgetKeptPositions();
    m_uiNumVertices = n >= m_uiNumVertices ? 0 : m_uiNumVertices - n;
}

void CSkin::SetNumVerticesActuallyUsed(unsigned int n)
{
    if (n > m_uiNumVertices)
    {
        OrlInternalError("", " Actual vertices used greater than number computed.\n");
        return;
    }
    ForgetKeptPositions();
    m_uiNumVertices = n;
}

// --- Access and simple edits ---

unsigned int CSkin::GetPolygonCount() const
{
    if (m_uiNumQuadIndices != 0 && m_pQuadIndices)
    {
        return m_uiNumQuadIndices / 4;
    }
    return m_uiNumIndices / 3;
}

void CSkin::SetOwnAnchors(bool bOwn)
{
    m_ucFlags = bOwn ? static_cast<std::uint8_t>(m_ucFlags | c_ucOwnAnchors)
                     : static_cast<std::uint8_t>(m_ucFlags & ~c_ucOwnAnchors);
}

void CSkin::SetUVTile(const OrlIVec2& vecTile)
{
    m_nUVTileU = vecTile.x;
    m_nUVTileV = vecTile.y;
}

void CSkin::SetBoneID(std::uint32_t uiBoneID)
{
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        m_pExtras[i].m_uiBoneID = uiBoneID;
    }
}

void CSkin::SetBlendValues(float fValue)
{
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        m_pVertices[i].m_fLodValue = fValue;
    }
}

void CSkin::CopyPosToLodData()
{
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        m_pVertices[i].m_vecLodPosition = m_pVertices[i].m_vecPosition;
    }
}

void CSkin::CopySpinePosToLodData()
{
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        m_pVertices[i].m_vecLodPosition = m_pExtras[i].m_vecSpinePosition;
    }
}

void CSkin::SetPositionOffset(const OrlVec3& vecAnchor, bool bRelative)
{
    m_vecAnchor = vecAnchor;
    m_ucFlags = bRelative ? static_cast<std::uint8_t>(m_ucFlags | c_ucRelativePositions)
                          : static_cast<std::uint8_t>(m_ucFlags & ~c_ucRelativePositions);
}

void CSkin::CopyVertices(const std::vector<CSkinVertex>& vVertices)
{
    SetNumVertices(static_cast<unsigned int>(vVertices.size()));
    std::copy(vVertices.begin(), vVertices.end(), m_pVertices);
}

void CSkin::CopyIndices(const std::vector<unsigned int>& vIndices)
{
    m_uiNumQuadIndices = 0;
    SetNumIndices(static_cast<unsigned int>(vIndices.size()));
    std::copy(vIndices.begin(), vIndices.end(), m_pIndices.get());
}

void CSkin::CopyIndices(const CSkin& other)
{
    ForgetKeptPositions();
    if (m_uiNumIndices != 0 && m_uiNumIndices == other.m_uiNumIndices)
    {
        std::copy(other.m_pIndices.get(), other.m_pIndices.get() + m_uiNumIndices, m_pIndices.get());
    }
    if (m_uiNumQuadIndices != 0 && m_uiNumQuadIndices == other.m_uiNumQuadIndices)
    {
        std::copy(other.m_pQuadIndices.get(), other.m_pQuadIndices.get() + m_uiNumQuadIndices,
                  m_pQuadIndices.get());
    }
}

void CSkin::CopyQuadIndices(const std::vector<unsigned int>& vQuads, bool bKeep)
{
    const unsigned int uiQuads = static_cast<unsigned int>(vQuads.size() / 4);
    if (bKeep)
    {
        SetNumQuadIndices(static_cast<unsigned int>(vQuads.size()));
        std::copy(vQuads.begin(), vQuads.end(), m_pQuadIndices.get());
    }
    else
    {
        ClearQuadIndices(true);
    }
    SetNumIndices(uiQuads * 6);
    unsigned int* pOut = m_pIndices.get();
    for (unsigned int q = 0; q < uiQuads; ++q)
    {
        const unsigned int* pQuad = &vQuads[4 * static_cast<std::size_t>(q)];
        const unsigned int auiTriangles[6] = {pQuad[0], pQuad[1], pQuad[2], pQuad[0], pQuad[2], pQuad[3]};
        std::copy(auiTriangles, auiTriangles + 6, pOut + 6 * static_cast<std::size_t>(q));
    }
}

// --- Anchors ---

void CSkin::EmbedOffsets()
{
    if (!HasOwnAnchors())
    {
        return;
    }
    ForgetKeptPositions();
    m_ucFlags = static_cast<std::uint8_t>(m_ucFlags & ~c_ucRelativePositions);
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        m_pVertices[i].m_vecPosition += m_pVertices[i].m_vecAnchor;
    }
}

void CSkin::RemoveOffsets()
{
    if (!HasRelativePositions())
    {
        return;
    }
    ForgetKeptPositions();
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        m_pVertices[i].m_vecPosition -= m_vecAnchor;
        m_pVertices[i].m_vecLodPosition -= m_vecAnchor;
    }
}

void CSkin::ProcessPositionOffsetsForEngine()
{
    if (HasOwnAnchors())
    {
        return;
    }
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        m_pVertices[i].m_vecAnchor = m_vecAnchor;
    }
}

void CSkin::Sink(const OrlVec3& vecOffset)
{
    if (vecOffset == OrlVec3::kZero)
    {
        return;
    }
    ForgetKeptPositions();
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        m_pVertices[i].m_vecPosition -= vecOffset;
        m_pVertices[i].m_vecLodPosition -= vecOffset;
    }
}

OrlVec3 CSkin::AbsolutePosition(const CSkinVertex& cVertex) const
{
    return HasRelativePositions() ? cVertex.m_vecPosition + m_vecAnchor : cVertex.m_vecPosition;
}

// --- Ambient occlusion and positions ---

void CSkin::ClearAmbientOcclusion(bool bResetWhenNoneKept, bool bDropKept)
{
    if (m_pVertices == nullptr)
    {
        return;
    }
    const OrlVec4 vecUnlit(0.0f, 0.0f, 0.0f, 1.0f);
    if (!m_vKeptOcclusion.empty())
    {
        const bool bMatches = m_vKeptOcclusion.size() == m_uiNumVertices;
        for (unsigned int i = 0; i < m_uiNumVertices; ++i)
        {
            m_pExtras[i].m_vecAmbientOcclusion = bMatches ? m_vKeptOcclusion[i] : vecUnlit;
        }
        if (bResetWhenNoneKept || bDropKept)
        {
            m_vKeptOcclusion.clear();
        }
    }
    else if (bResetWhenNoneKept)
    {
        for (unsigned int i = 0; i < m_uiNumVertices; ++i)
        {
            m_pExtras[i].m_vecAmbientOcclusion = vecUnlit;
        }
    }
}

void CSkin::RestorePositions()
{
    // Nothing has written a position or a kept position since the last restore.
    if (m_bPositionsKept)
    {
        return;
    }
    CSkinVertex* pVertices = m_pVertices;
    const CSkinVertexExtra* pExtras = m_pExtras;
    // The lines of a small skin's positions and kept positions are asked for at once, ahead of the loop
    // that waits for them.
    if (m_uiNumVertices <= c_uiPrefetchedVertices)
    {
        for (unsigned int i = 0; i < m_uiNumVertices; ++i)
        {
            _mm_prefetch(reinterpret_cast<const char*>(&pVertices[i].m_vecPosition), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(&pExtras[i].m_vecKeptPosition), _MM_HINT_T0);
        }
    }
    // A position already at its kept one (bit for bit) is left unwritten, so that restoring a skin that
    // never moved only reads it.
    dvskin::ParallelFor(m_uiNumVertices,
                        [&](std::size_t i)
                        {
                            OrlVec3& vecPosition = pVertices[i].m_vecPosition;
                            const OrlVec3& vecKept = pExtras[i].m_vecKeptPosition;
                            if (std::memcmp(&vecPosition, &vecKept, sizeof(OrlVec3)) != 0)
                            {
                                vecPosition = vecKept;
                            }
                        });
    m_bPositionsKept = true;
}

void CSkin::ZeroForCollision()
{
    ForgetKeptPositions();
    for (unsigned int k = 0; k < m_uiNumIndices; ++k)
    {
        const unsigned int i = m_pIndices[k];
        if (i >= m_uiNumVertices)
        {
            continue;
        }
        CSkinVertex& cVertex = m_pVertices[i];
        cVertex.m_vecPosition = OrlVec3::kZero;
        cVertex.m_vecNormal = OrlVec3::kZero;
        cVertex.m_fWindExtraX = 0.0f;
        cVertex.m_fWindExtraY = 0.0f;
        cVertex.m_fWindExtraZ = 0.0f;
        cVertex.m_sWindData.Zero();
    }
}

// --- Surface edits ---

void CSkin::ReverseWinding()
{
    ForgetKeptPositions();
    for (unsigned int k = 0; k + 2 < m_uiNumIndices; k += 3)
    {
        std::swap(m_pIndices[k + 1], m_pIndices[k + 2]);
    }
    for (unsigned int k = 0; k + 3 < m_uiNumQuadIndices; k += 4)
    {
        std::swap(m_pQuadIndices[k + 1], m_pQuadIndices[k + 3]);
    }
}

void CSkin::Invert()
{
    if (m_uiNumVertices == 0 || m_uiNumIndices == 0)
    {
        return;
    }
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        m_pVertices[i].m_vecNormal = -m_pVertices[i].m_vecNormal;
    }
    ReverseWinding();
}

void CSkin::ApplyUVArea(const OrlVec2 avecCorners[4])
{
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        CSkinVertex& cVertex = m_pVertices[i];
        const float u = cVertex.m_fU;
        const float v = cVertex.m_fV;
        const OrlVec2 vecBottom = avecCorners[0] + (avecCorners[1] - avecCorners[0]) * u;
        const OrlVec2 vecTop = avecCorners[3] + (avecCorners[2] - avecCorners[3]) * u;
        const OrlVec2 vecUV = vecBottom + (vecTop - vecBottom) * v;
        cVertex.m_fU = vecUV.x;
        cVertex.m_fV = vecUV.y;
    }
}

void CSkin::AddTriangles(const std::vector<CSkinVertex>& vVertices, const std::vector<unsigned int>& vIndices)
{
    ForgetKeptPositions();
    const unsigned int uiOldVertices = m_uiNumVertices;
    const unsigned int uiVertices = uiOldVertices + static_cast<unsigned int>(vVertices.size());
    if (uiVertices > m_uiVertexCapacity)
    {
        // The old records move into a block of exactly the new size.
        std::vector<CSkinVertex> vOldVertices(m_pVertices, m_pVertices + uiOldVertices);
        std::vector<CSkinVertexExtra> vOldExtras(m_pExtras, m_pExtras + uiOldVertices);
        AllocateVertexBlock(uiVertices);
        std::copy(vOldVertices.begin(), vOldVertices.end(), m_pVertices);
        std::copy(vOldExtras.begin(), vOldExtras.end(), m_pExtras);
    }
    std::copy(vVertices.begin(), vVertices.end(), m_pVertices + uiOldVertices);
    for (unsigned int i = uiOldVertices; i < uiVertices; ++i)
    {
        CSkinVertexExtra::SetDefaultValues(&m_pExtras[i]);
    }
    m_uiNumVertices = uiVertices;
    m_uiAllocatedVertices = uiVertices;

    const unsigned int uiOldIndices = m_uiNumIndices;
    const unsigned int uiIndices = uiOldIndices + static_cast<unsigned int>(vIndices.size());
    if (uiIndices > m_uiIndexCapacity)
    {
        std::unique_ptr<unsigned int[]> pIndices = NewIndexArray(uiIndices);
        if (uiOldIndices > 0)
        {
            std::copy(m_pIndices.get(), m_pIndices.get() + uiOldIndices, pIndices.get());
        }
        m_pIndices = std::move(pIndices);
        m_uiIndexCapacity = uiIndices;
    }
    std::copy(vIndices.begin(), vIndices.end(), m_pIndices.get() + uiOldIndices);
    m_uiNumIndices = uiIndices;
}

// --- Export and extents ---

void CSkin::GetExportData(std::vector<CSkinVertex>& vVertices, std::vector<unsigned int>& vIndices) const
{
    if (m_uiNumVertices == 0 || m_uiNumIndices == 0)
    {
        return;
    }
    vVertices.assign(m_pVertices, m_pVertices + m_uiNumVertices);
    if (HasRelativePositions())
    {
        for (CSkinVertex& cVertex : vVertices)
        {
            cVertex.m_vecPosition += m_vecAnchor;
        }
    }
    vIndices.assign(m_pIndices.get(), m_pIndices.get() + m_uiNumIndices);
}

void CSkin::GetExportData(std::vector<const CSkinVertex*>& vVertices,
                          std::vector<unsigned int>& vIndices) const
{
    if (m_uiNumVertices == 0 || m_uiNumIndices == 0)
    {
        return;
    }
    vVertices.resize(m_uiNumVertices);
    for (unsigned int i = 0; i < m_uiNumVertices; ++i)
    {
        vVertices[i] = m_pVertices + i;
    }
    vIndices.assign(m_pIndices.get(), m_pIndices.get() + m_uiNumIndices);
}

namespace
{
// OrlBox3::ExpandAround on the three axes at once: a minimum lowered where the point's component is
// smaller is _mm_min_ps(point, minimum), a maximum raised where it is larger _mm_max_ps(point, maximum),
// ties and all, so the box gets the same bits. A point with a coordinate that is no number is left out.
struct SBoxGrowth
{
    __m128 m_vMin;
    __m128 m_vMax;
    __m128 m_vAnchor;
    bool m_bRelative;

    SBoxGrowth(const OrlBox3& cBox, bool bRelative, const OrlVec3& vecAnchor)
        : m_vMin(_mm_setr_ps(cBox.m_vecMin.x, cBox.m_vecMin.y, cBox.m_vecMin.z, 0.0f)),
          m_vMax(_mm_setr_ps(cBox.m_vecMax.x, cBox.m_vecMax.y, cBox.m_vecMax.z, 0.0f)),
          m_vAnchor(bRelative ? _mm_setr_ps(vecAnchor.x, vecAnchor.y, vecAnchor.z, 0.0f) : _mm_setzero_ps()),
          m_bRelative(bRelative)
    {
    }
    void Take(const OrlVec3& vecPosition)
    {
        __m128 v = _mm_setr_ps(vecPosition.x, vecPosition.y, vecPosition.z, 0.0f);
        if (m_bRelative)
        {
            v = _mm_add_ps(v, m_vAnchor);
        }
        if (_mm_movemask_ps(_mm_cmpunord_ps(v, v)) != 0)
        {
            return;
        }
        m_vMin = _mm_min_ps(v, m_vMin);
        m_vMax = _mm_max_ps(v, m_vMax);
    }
    // Take for the positions of uiCount records in a row, four records at a time into two pairs of bounds
    // that are merged at the end. Each position is read with the word after it (its w), which no bound
    // keeps. The merged bounds are those of Take in the records' order, but for the sign of a zero bound,
    // which that order alone decides (see HasZero).
    void TakeRecords(const CSkinVertex* pRecords, unsigned int uiCount)
    {
        static_assert(offsetof(CSkinVertex, m_vecPosition) == 0 && offsetof(CSkinVertex, m_fPositionW) == 12,
                      "a position is read as four words with its w");
        const auto Load = [this](const CSkinVertex& cRecord)
        {
            const __m128 v = _mm_loadu_ps(&cRecord.m_vecPosition.x);
            return m_bRelative ? _mm_add_ps(v, m_vAnchor) : v;
        };
        __m128 vOtherMin = m_vMin;
        __m128 vOtherMax = m_vMax;
        unsigned int i = 0;
        for (; i + 4 <= uiCount; i += 4)
        {
            const __m128 a = Load(pRecords[i]);
            const __m128 b = Load(pRecords[i + 1]);
            const __m128 c = Load(pRecords[i + 2]);
            const __m128 d = Load(pRecords[i + 3]);
            const __m128 vNoNumber = _mm_or_ps(_mm_or_ps(_mm_cmpunord_ps(a, a), _mm_cmpunord_ps(b, b)),
                                               _mm_or_ps(_mm_cmpunord_ps(c, c), _mm_cmpunord_ps(d, d)));
            if ((_mm_movemask_ps(vNoNumber) & 7) != 0)
            {
                for (unsigned int n = i; n < i + 4; ++n)
                {
                    Take(pRecords[n].m_vecPosition);
                }
                continue;
            }
            m_vMin = _mm_min_ps(a, m_vMin);
            m_vMax = _mm_max_ps(a, m_vMax);
            vOtherMin = _mm_min_ps(b, vOtherMin);
            vOtherMax = _mm_max_ps(b, vOtherMax);
            m_vMin = _mm_min_ps(c, m_vMin);
            m_vMax = _mm_max_ps(c, m_vMax);
            vOtherMin = _mm_min_ps(d, vOtherMin);
            vOtherMax = _mm_max_ps(d, vOtherMax);
        }
        m_vMin = _mm_min_ps(vOtherMin, m_vMin);
        m_vMax = _mm_max_ps(vOtherMax, m_vMax);
        for (; i < uiCount; ++i)
        {
            Take(pRecords[i].m_vecPosition);
        }
    }
    void Give(OrlBox3& cBox) const
    {
        alignas(16) float afMin[4];
        alignas(16) float afMax[4];
        _mm_store_ps(afMin, m_vMin);
        _mm_store_ps(afMax, m_vMax);
        cBox.m_vecMin = OrlVec3(afMin[0], afMin[1], afMin[2]);
        cBox.m_vecMax = OrlVec3(afMax[0], afMax[1], afMax[2]);
    }
    // Whether a component of the box is zero of either sign.
    bool HasZero() const
    {
        const __m128 vZero = _mm_setzero_ps();
        const int nMask =
            _mm_movemask_ps(_mm_or_ps(_mm_cmpeq_ps(m_vMin, vZero), _mm_cmpeq_ps(m_vMax, vZero)));
        return (nMask & 7) != 0;
    }
};
} // namespace

void CSkin::AddExtents(OrlBox3& cBox) const
{
    SBoxGrowth sGrowth(cBox, HasRelativePositions(), m_vecAnchor);
    for (unsigned int k = 0; k < m_uiNumIndices; ++k)
    {
        const unsigned int i = m_pIndices[k];
        if (i < m_uiNumVertices)
        {
            sGrowth.Take(m_pVertices[i].m_vecPosition);
        }
    }
    sGrowth.Give(cBox);
}

void CSkin::AddExtentsOfNamedVertices(OrlBox3& cBox) const
{
    // A bound moves only to a strictly smaller (larger) value, so a vertex named again changes nothing
    // and the box is the first named of the values equal to each bound. Values that are equal have the
    // same bits, but for zeros, whose sign goes with the order: a box with a zero bound is found again in
    // the triangles' order.
    if (m_uiNumIndices == 0)
    {
        return;
    }
    SBoxGrowth sGrowth(cBox, HasRelativePositions(), m_vecAnchor);
    sGrowth.TakeRecords(m_pVertices, m_uiNumVertices);
    if (sGrowth.HasZero())
    {
        AddExtents(cBox);
        return;
    }
    sGrowth.Give(cBox);
}

void CSkin::AddExtents(OrlBox3& cBox, const OrlMatrix4& matTransform) const
{
    for (unsigned int k = 0; k < m_uiNumIndices; ++k)
    {
        const unsigned int i = m_pIndices[k];
        if (i < m_uiNumVertices)
        {
            const OrlVec3 vecPosition = matTransform * AbsolutePosition(m_pVertices[i]);
            if (!HasNan(vecPosition))
            {
                cBox.ExpandAround(vecPosition);
            }
        }
    }
}

// --- Strips ---

void CSkin::StartNewStrip()
{
    // The strip's indices go in through ReportNextStripIndex, which starts with this.
    ForgetKeptPositions();
    m_uiLastStripIndex = c_uiNoStripIndex;
    m_uiPreviousStripIndex = c_uiNoStripIndex;
    m_ucFlags = static_cast<std::uint8_t>(m_ucFlags | c_ucStripParity);
}

void CSkin::ReportStripOverflow()
{
    OrlSoftCheck(false, __FILE__, __LINE__,
                 "Check failed: static_cast<std::size_t>(uiCursor) + 3 <= m_uiIndexCapacity");
}

void CSkin::AddStrip(unsigned int& uiCursor, const unsigned int* pIndices, std::size_t uiCount)
{
    ForgetKeptPositions();
    // The strip's state stays in a local, which the index writes cannot alias, and is stored at the end.
    SStripState sState{m_pIndices.get(), m_uiIndexCapacity, uiCursor,
                       c_uiNoStripIndex, c_uiNoStripIndex,  true};
    std::size_t i = 0;
    // The first two indices only start the strip.
    for (; i < uiCount && i < 2; ++i)
    {
        StripStep(sState, pIndices[i]);
    }
    // Every later step writes at most one triangle: while all of them fit and no index is the no-strip
    // mark (which would start the strip again), the steps need neither check.
    if (sState.m_uiLast != c_uiNoStripIndex && sState.m_uiPrevious != c_uiNoStripIndex &&
        sState.m_uiCursor <= sState.m_uiCapacity)
    {
        const std::size_t uiRoom = (sState.m_uiCapacity - sState.m_uiCursor) / 3;
        const std::size_t uiEnd = i + std::min(uiCount - i, uiRoom);
        unsigned int* pOut = sState.m_pIndices + sState.m_uiCursor;
        unsigned int uiLast = sState.m_uiLast;
        unsigned int uiPrevious = sState.m_uiPrevious;
        bool bParity = sState.m_bParity;
        for (; i < uiEnd; ++i)
        {
            const unsigned int uiIndex = pIndices[i];
            if (uiIndex == c_uiNoStripIndex)
            {
                break;
            }
            bParity = !bParity;
            if (uiIndex != uiLast && uiIndex != uiPrevious && uiLast != uiPrevious)
            {
                pOut[0] = bParity ? uiIndex : uiPrevious;
                pOut[1] = uiLast;
                pOut[2] = bParity ? uiPrevious : uiIndex;
                pOut += 3;
            }
            uiPrevious = uiLast;
            uiLast = uiIndex;
        }
        sState.m_uiCursor = static_cast<unsigned int>(pOut - sState.m_pIndices);
        sState.m_uiLast = uiLast;
        sState.m_uiPrevious = uiPrevious;
        sState.m_bParity = bParity;
    }
    for (; i < uiCount; ++i)
    {
        StripStep(sState, pIndices[i]);
    }
    uiCursor = sState.m_uiCursor;
    StoreStripState(sState);
}

void CSkin::FinalizeStrips(unsigned int uiCount)
{
    ForgetKeptPositions();
    ORL_SOFT_CHECK(uiCount <= m_uiIndexCapacity, uiCount = m_uiIndexCapacity);
    m_uiNumIndices = uiCount;
}

// --- Rendering ---

void CSkin::ProcessSkinForRendering(CSkinVertex* pDestination, OrlBox3& cBox, std::uint32_t uiPickIndex,
                                    bool bExtraTexCoords)
{
    CSkinVertex* pVertices = m_pVertices;
    const CSkinVertexExtra* pExtras = m_pExtras;
    const bool bOwnAnchors = HasOwnAnchors();
    const OrlVec3 vecAnchor = m_vecAnchor;
    dvskin::ParallelFor(
        m_uiNumVertices,
        [&](std::size_t i)
        {
            // The skin's own vertex is written only where a word changes: a skin prepared
            // again with the same values is only read.
            CSkinVertex& cVertex = pVertices[i];
            if (!bOwnAnchors && std::memcmp(&cVertex.m_vecAnchor, &vecAnchor, sizeof(vecAnchor)) != 0)
            {
                cVertex.m_vecAnchor = vecAnchor;
            }
            const float fOcclusion = pExtras[i].m_vecAmbientOcclusion.w;
            if (std::memcmp(&cVertex.m_fPositionW, &fOcclusion, sizeof(fOcclusion)) != 0)
            {
                cVertex.m_fPositionW = fOcclusion;
            }
            if (cVertex.m_uiPickIndex != uiPickIndex)
            {
                cVertex.m_uiPickIndex = uiPickIndex;
            }
            CSkinVertex& cOut = pDestination[i];
            if (&cOut != &cVertex)
            {
                cOut = cVertex;
            }
            if (bExtraTexCoords)
            {
                cOut.m_vecBinormal =
                    OrlVec3(pExtras[i].m_afExtraTexCoords[0], pExtras[i].m_afExtraTexCoords[1], 0.0f);
            }
        });
    if (m_cProcessingBox.IsValid())
    {
        cBox.ExpandAround(m_cProcessingBox.m_vecMin);
        cBox.ExpandAround(m_cProcessingBox.m_vecMax);
    }
}

void CSkin::SetBufferRange(unsigned int uiFirstIndex, unsigned int uiEndIndex, unsigned int uiFirstVertex,
                           unsigned int uiEndVertex)
{
    m_uiBufferFirstIndex = uiFirstIndex;
    m_uiBufferEndIndex = uiEndIndex;
    m_uiBufferFirstVertex = uiFirstVertex;
    m_uiBufferEndVertex = uiEndVertex;
}

void CSkin::SetRenderBuffer(CTreeBuffer* pBuffer, CTreeBuffer* pSecond)
{
    m_pRenderBuffer = pBuffer;
    m_pSecondRenderBuffer = pSecond;
}
