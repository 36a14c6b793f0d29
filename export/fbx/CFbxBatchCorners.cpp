#include "export/fbx/CFbxBatchCorners.h"

#include "geometry/CTreeGeometry.h"
#include "geometry/SkinParallel.h"

#include <algorithm>
#include <cstring>

namespace
{
using SPolygon = STreeGeometryBatch::SPolygon;

// Polygons a block, whose first corner is kept: a stretch of corners is walked from at most this many
// polygons before it.
constexpr std::size_t c_nBlock = 1024;
// Numbers a piece of a fill, each piece on one thread.
constexpr std::size_t c_nFillPiece = std::size_t(1) << 16;

// The corners of a polygon (see the header) in aiCorners, and their count.
int PolygonCorners(const SPolygon& sPolygon, int aiCorners[4])
{
    if (sPolygon.IsTriangle())
    {
        for (int i = 0; i < 3; ++i)
            aiCorners[i] = i;
        return 3;
    }
    int nCorners = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0 && sPolygon.m_auiPoints[i] == sPolygon.m_auiPoints[i - 1])
            continue;
        aiCorners[nCorners++] = i;
    }
    return nCorners;
}

void Put(char* pOut, std::size_t nAt, std::int32_t nValue)
{
    std::memcpy(pOut + nAt * sizeof(std::int32_t), &nValue, sizeof(nValue));
}
} // namespace

struct CFbxBatchCorners::SGroup
{
    const std::vector<SPolygon>* m_pPolygons = nullptr;
    // The group's first polygon among all, and among the polygons with a material.
    std::size_t m_nFirst = 0;
    std::size_t m_nFirstMaterial = 0;
    int m_nMaterial = -1;
};

CFbxBatchCorners::CFbxBatchCorners(const STreeGeometryBatch& sBatch, const std::vector<int>& vMaterials,
                                   bool bParallel)
    : m_uiVertices(static_cast<std::uint32_t>(sBatch.m_vecVertices.size()))
{
    std::size_t nGroup = 0;
    for (const auto& sGroup : sBatch.m_mapPolygons)
    {
        const int nMaterial = nGroup < vMaterials.size() ? vMaterials[nGroup] : -1;
        ++nGroup;
        if (sGroup.second.empty())
            continue;
        m_vGroups.push_back({&sGroup.second, m_nPolygons, m_nMaterialPolygons, nMaterial});
        m_nPolygons += sGroup.second.size();
        if (nMaterial >= 0)
            m_nMaterialPolygons += sGroup.second.size();
    }
    // Each block's corners, then the corners before each block.
    const std::size_t nBlocks = (m_nPolygons + c_nBlock - 1) / c_nBlock;
    m_vBlockCorners.resize(nBlocks);
    const long long nBlockCount = static_cast<long long>(nBlocks);
#pragma omp parallel for schedule(static) if (bParallel && nBlocks > 1)
    for (long long b = 0; b < nBlockCount; ++b)
    {
        std::size_t nLeft = c_nBlock;
        std::size_t nCorners = 0;
        Walk(static_cast<std::size_t>(b) * c_nBlock,
             [&](const SPolygon& sPolygon, std::size_t)
             {
                 int aiCorners[4];
                 nCorners += static_cast<std::size_t>(PolygonCorners(sPolygon, aiCorners));
                 return --nLeft > 0;
             });
        m_vBlockCorners[static_cast<std::size_t>(b)] = nCorners;
    }
    for (std::size_t& nBlock : m_vBlockCorners)
    {
        const std::size_t nCorners = nBlock;
        nBlock = m_nCorners;
        m_nCorners += nCorners;
    }
}

CFbxBatchCorners::~CFbxBatchCorners() = default;

template <class TVisit>
void CFbxBatchCorners::Walk(std::size_t nFirst, TVisit&& fVisit) const
{
    if (nFirst >= m_nPolygons)
        return;
    // The group holding polygon nFirst: the last one that starts at or before it.
    std::size_t g = static_cast<std::size_t>(std::upper_bound(m_vGroups.begin(), m_vGroups.end(), nFirst,
                                                              [](std::size_t n, const SGroup& sGroup)
                                                              { return n < sGroup.m_nFirst; }) -
                                             m_vGroups.begin() - 1);
    std::size_t i = nFirst - m_vGroups[g].m_nFirst;
    for (; g < m_vGroups.size(); ++g, i = 0)
    {
        const std::vector<SPolygon>& vPolygons = *m_vGroups[g].m_pPolygons;
        const std::size_t nGroupFirst = m_vGroups[g].m_nFirst;
        for (; i < vPolygons.size(); ++i)
        {
            if (!fVisit(vPolygons[i], nGroupFirst + i))
                return;
        }
    }
}

void CFbxBatchCorners::CopyCorners(bool bVertices, std::size_t nFirst, std::size_t nCount, void* pOut) const
{
    if (nCount == 0)
        return;
    // The last block that starts at or before corner nFirst.
    const std::size_t b =
        static_cast<std::size_t>(std::upper_bound(m_vBlockCorners.begin(), m_vBlockCorners.end(), nFirst) -
                                 m_vBlockCorners.begin() - 1);
    std::size_t nCorner = m_vBlockCorners[b];
    const std::size_t nEnd = nFirst + nCount;
    char* pTo = static_cast<char*>(pOut);
    Walk(b * c_nBlock,
         [&](const SPolygon& sPolygon, std::size_t)
         {
             int aiCorners[4];
             const int nCorners = PolygonCorners(sPolygon, aiCorners);
             if (nCorner + static_cast<std::size_t>(nCorners) <= nFirst)
             {
                 nCorner += static_cast<std::size_t>(nCorners);
                 return true;
             }
             for (int c = 0; c < nCorners && nCorner < nEnd; ++c, ++nCorner)
             {
                 if (nCorner < nFirst)
                     continue;
                 std::int32_t nValue = 0;
                 if (bVertices)
                 {
                     const std::uint32_t uiVertex = sPolygon.m_auiVertices[aiCorners[c]];
                     nValue = uiVertex < m_uiVertices ? static_cast<std::int32_t>(uiVertex) : 0;
                 }
                 else
                 {
                     nValue = static_cast<std::int32_t>(sPolygon.m_auiPoints[aiCorners[c]]);
                     // -1 - the point for the last corner, without the overflow of negating the least int.
                     if (c + 1 == nCorners)
                         nValue = ~nValue;
                 }
                 Put(pTo, nCorner - nFirst, nValue);
             }
             return nCorner < nEnd;
         });
}

void CFbxBatchCorners::CopyMaterials(std::size_t nFirst, std::size_t nCount, void* pOut) const
{
    char* pTo = static_cast<char*>(pOut);
    const std::size_t nEnd = nFirst + nCount;
    for (const SGroup& sGroup : m_vGroups)
    {
        if (sGroup.m_nMaterial < 0)
            continue;
        const std::size_t nGroupEnd = sGroup.m_nFirstMaterial + sGroup.m_pPolygons->size();
        for (std::size_t n = std::max(nFirst, sGroup.m_nFirstMaterial); n < std::min(nEnd, nGroupEnd); ++n)
            Put(pTo, n - nFirst, sGroup.m_nMaterial);
    }
}

std::size_t CFbxBatchCorners::CSource::GetCount() const
{
    return m_eNumbers == ENumbers::MATERIAL_INDICES ? m_rOwner.m_nMaterialPolygons : m_rOwner.m_nCorners;
}

void CFbxBatchCorners::CSource::Copy(std::size_t nFirst, std::size_t nCount, void* pOut) const
{
    if (m_eNumbers == ENumbers::MATERIAL_INDICES)
        m_rOwner.CopyMaterials(nFirst, nCount, pOut);
    else
        m_rOwner.CopyCorners(m_eNumbers == ENumbers::CORNER_VERTICES, nFirst, nCount, pOut);
}

void CFbxBatchCorners::FillPolygons(std::vector<int>& vCorners, std::vector<int>& vStarts,
                                    bool bParallel) const
{
    dvskin::ReserveTouched(vCorners, m_nCorners);
    dvskin::ReserveTouched(vStarts, m_nPolygons);
    vCorners.resize(m_nCorners);
    vStarts.resize(m_nPolygons);
    const long long nBlocks = static_cast<long long>(m_vBlockCorners.size());
#pragma omp parallel for schedule(static) if (bParallel && nBlocks > 1)
    for (long long b = 0; b < nBlocks; ++b)
    {
        std::size_t nCorner = m_vBlockCorners[static_cast<std::size_t>(b)];
        const std::size_t nEnd = std::min(m_nPolygons, static_cast<std::size_t>(b + 1) * c_nBlock);
        Walk(static_cast<std::size_t>(b) * c_nBlock,
             [&](const SPolygon& sPolygon, std::size_t nPolygon)
             {
                 vStarts[nPolygon] = static_cast<int>(nCorner & 0x7FFFFFFFu);
                 int aiCorners[4];
                 const int nCorners = PolygonCorners(sPolygon, aiCorners);
                 for (int c = 0; c < nCorners; ++c)
                     vCorners[nCorner++] = static_cast<int>(sPolygon.m_auiPoints[aiCorners[c]]);
                 return nPolygon + 1 < nEnd;
             });
    }
}

void CFbxBatchCorners::Fill(const fbxsdk::CFbxInt32Source& rSource, std::vector<int>& vValues, bool bParallel)
{
    const std::size_t nCount = rSource.GetCount();
    dvskin::ReserveTouched(vValues, nCount);
    vValues.resize(nCount);
    const long long nPieces = static_cast<long long>((nCount + c_nFillPiece - 1) / c_nFillPiece);
#pragma omp parallel for schedule(static) if (bParallel && nPieces > 1)
    for (long long i = 0; i < nPieces; ++i)
    {
        const std::size_t nFirst = static_cast<std::size_t>(i) * c_nFillPiece;
        rSource.Copy(nFirst, std::min(c_nFillPiece, nCount - nFirst), vValues.data() + nFirst);
    }
}
