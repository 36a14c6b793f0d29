// The corners of a batch's polygons as an FBX mesh stores them, made in stretches as a file is written:
// every stretch of every source against the numbers worked out polygon by polygon here, and the arrays
// of a mesh that holds its polygons, on one thread and on many.

#include "export/fbx/CFbxBatchCorners.h"
#include "geometry/CTreeGeometry.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using SPolygon = STreeGeometryBatch::SPolygon;
constexpr std::uint32_t c_uiNone = STreeGeometryBatch::c_uiNone;

SPolygon Polygon(std::vector<std::uint32_t> vPoints, std::vector<std::uint32_t> vVertices)
{
    SPolygon sPolygon;
    for (std::size_t i = 0; i < vPoints.size(); ++i)
        sPolygon.m_auiPoints[i] = vPoints[i];
    for (std::size_t i = 0; i < vVertices.size(); ++i)
        sPolygon.m_auiVertices[i] = vVertices[i];
    return sPolygon;
}

// The numbers a mesh stores, worked out one polygon at a time.
struct SExpected
{
    std::vector<std::int32_t> m_vStored;
    std::vector<std::int32_t> m_vCorners;
    std::vector<std::int32_t> m_vVertices;
    std::vector<std::int32_t> m_vMaterials;
    std::vector<std::int32_t> m_vStarts;
};

SExpected Expect(const STreeGeometryBatch& sBatch, const std::vector<int>& vMaterials)
{
    SExpected s;
    std::size_t nGroup = 0;
    for (const auto& [uiMaterial, vPolygons] : sBatch.m_mapPolygons)
    {
        const int nMaterial = vMaterials[nGroup++];
        for (const SPolygon& sPolygon : vPolygons)
        {
            // A triangle names no fourth point or vertex; a quad drops a corner on the point before it.
            std::vector<int> vKept;
            const bool bTriangle =
                sPolygon.m_auiPoints[3] == c_uiNone || sPolygon.m_auiVertices[3] == c_uiNone;
            for (int i = 0; i < (bTriangle ? 3 : 4); ++i)
            {
                if (bTriangle || i == 0 || sPolygon.m_auiPoints[i] != sPolygon.m_auiPoints[i - 1])
                    vKept.push_back(i);
            }
            s.m_vStarts.push_back(static_cast<std::int32_t>(s.m_vCorners.size()));
            for (std::size_t c = 0; c < vKept.size(); ++c)
            {
                const auto nPoint = static_cast<std::int32_t>(sPolygon.m_auiPoints[vKept[c]]);
                const std::uint32_t uiVertex = sPolygon.m_auiVertices[vKept[c]];
                s.m_vCorners.push_back(nPoint);
                s.m_vStored.push_back(c + 1 == vKept.size() ? -1 - nPoint : nPoint);
                s.m_vVertices.push_back(
                    uiVertex < sBatch.m_vecVertices.size() ? static_cast<std::int32_t>(uiVertex) : 0);
            }
            if (nMaterial >= 0)
                s.m_vMaterials.push_back(nMaterial);
        }
    }
    return s;
}

std::vector<std::int32_t> Stretch(const fbxsdk::CFbxInt32Source& rSource, std::size_t nFirst,
                                  std::size_t nCount)
{
    // One byte on, as a file's bytes lie: the source writes without alignment of its own.
    std::vector<char> vBytes(1 + nCount * sizeof(std::int32_t), '\x5a');
    rSource.Copy(nFirst, nCount, vBytes.data() + 1);
    std::vector<std::int32_t> vNumbers(nCount);
    if (nCount > 0)
    {
        std::memcpy(vNumbers.data(), vBytes.data() + 1, nCount * sizeof(std::int32_t));
    }
    return vNumbers;
}

std::vector<std::int32_t> Part(const std::vector<std::int32_t>& v, std::size_t nFirst, std::size_t nCount)
{
    return std::vector<std::int32_t>(v.begin() + static_cast<std::ptrdiff_t>(nFirst),
                                     v.begin() + static_cast<std::ptrdiff_t>(nFirst + nCount));
}

// The stretches of n numbers to check: all of them for a few numbers; for many, the whole, stretches
// about every multiple of 1000 (block ends among them) and some of a fixed pseudo-random choice.
std::vector<std::pair<std::size_t, std::size_t>> Stretches(std::size_t n)
{
    std::vector<std::pair<std::size_t, std::size_t>> v;
    if (n <= 40)
    {
        for (std::size_t nFirst = 0; nFirst < n; ++nFirst)
            for (std::size_t nCount = 0; nFirst + nCount <= n; ++nCount)
                v.emplace_back(nFirst, nCount);
        return v;
    }
    v.emplace_back(0, n);
    for (std::size_t nAt = 1000; nAt + 10 < n; nAt += 1000)
        for (std::size_t nFirst = nAt - 5; nFirst < nAt + 5; ++nFirst)
            v.emplace_back(nFirst, std::min<std::size_t>(7, n - nFirst));
    std::uint32_t uiState = 12345u;
    for (int k = 0; k < 200; ++k)
    {
        uiState = uiState * 1664525u + 1013904223u;
        const std::size_t nFirst = uiState % n;
        uiState = uiState * 1664525u + 1013904223u;
        v.emplace_back(nFirst, uiState % (n - nFirst + 1));
    }
    v.emplace_back(n - 1, 1);
    v.emplace_back(n, 0);
    return v;
}

struct SCase
{
    std::string m_strName;
    STreeGeometryBatch m_sBatch;
    std::vector<int> m_vMaterials;
};

// No polygons; a few of every kind in groups with and without a material and an empty group; many
// polygons over several blocks, whose groups start within blocks.
void MakeCases(std::vector<std::unique_ptr<SCase>>& vCases)
{
    vCases.push_back(std::make_unique<SCase>());
    vCases.back()->m_strName = "no polygons";
    vCases.back()->m_sBatch.m_vecVertices.resize(3);
    vCases.back()->m_sBatch.m_mapPolygons[4];
    vCases.back()->m_vMaterials = {0};

    vCases.push_back(std::make_unique<SCase>());
    SCase& rFew = *vCases.back();
    rFew.m_strName = "every kind";
    rFew.m_sBatch.m_vecVertices.resize(9);
    rFew.m_sBatch.m_mapPolygons[1] = {
        Polygon({0, 1, 2}, {0, 1, 2}),
        Polygon({3, 4, 5, 6}, {3, 4, 5, 6}),
        // The third corner repeats the second's point: a triangle of three corners.
        Polygon({1, 4, 4, 2}, {1, 4, 7, 2}),
        // A fourth vertex of none makes a triangle whatever the fourth point.
        Polygon({2, 3, 4, 5}, {2, 3, 4, c_uiNone}),
        // Every point the same: a polygon of one corner.
        Polygon({8, 8, 8, 8}, {8, 0, 1, 2}),
    };
    rFew.m_sBatch.m_mapPolygons[2];
    rFew.m_sBatch.m_mapPolygons[3] = {
        // Vertices past the batch's, and a point of none.
        Polygon({5, c_uiNone, 0}, {9, c_uiNone, 100}),
        Polygon({0, 2, 4, 2}, {0, 2, 4, 2}),
    };
    rFew.m_sBatch.m_mapPolygons[7] = {Polygon({6, 7, 8}, {6, 7, 8})};
    // The group of material 3 has no material in the mesh; the empty one would have the second.
    rFew.m_vMaterials = {0, 1, -1, 2};

    vCases.push_back(std::make_unique<SCase>());
    SCase& rMany = *vCases.back();
    rMany.m_strName = "many blocks";
    rMany.m_sBatch.m_vecVertices.resize(5000);
    std::uint32_t uiState = 7u;
    const auto Next = [&uiState](std::uint32_t n)
    {
        uiState = uiState * 1103515245u + 12345u;
        return (uiState >> 8) % n;
    };
    const std::size_t anGroupSizes[3] = {2500, 1700, 3333};
    const std::uint32_t auiMaterials[3] = {10, 11, 12};
    for (int g = 0; g < 3; ++g)
    {
        std::vector<SPolygon>& vPolygons = rMany.m_sBatch.m_mapPolygons[auiMaterials[g]];
        for (std::size_t p = 0; p < anGroupSizes[g]; ++p)
        {
            std::vector<std::uint32_t> vPoints;
            std::vector<std::uint32_t> vVertices;
            const bool bQuad = Next(3) != 0;
            for (int c = 0; c < (bQuad ? 4 : 3); ++c)
            {
                // Repeated points now and then, and vertices past the batch's.
                vPoints.push_back(c > 0 && Next(4) == 0 ? vPoints.back() : Next(5000));
                vVertices.push_back(Next(5200));
            }
            vPolygons.push_back(Polygon(vPoints, vVertices));
        }
    }
    rMany.m_vMaterials = {2, -1, 0};
}

TEST(FbxBatchCorners, EveryStretchOfEverySourceHoldsTheNumbersOfItsPolygons)
{
    std::vector<std::unique_ptr<SCase>> vCases;
    MakeCases(vCases);
    for (const auto& pCase : vCases)
    {
        SCOPED_TRACE(pCase->m_strName);
        const SExpected sExpected = Expect(pCase->m_sBatch, pCase->m_vMaterials);
        for (const int nThreads : {1, 16})
        {
            SCOPED_TRACE(nThreads);
            const int nWas = omp_get_max_threads();
            omp_set_num_threads(nThreads);
            const CFbxBatchCorners cCorners(pCase->m_sBatch, pCase->m_vMaterials, nThreads > 1);
            omp_set_num_threads(nWas);
            EXPECT_EQ(cCorners.GetCornerCount(), sExpected.m_vStored.size());
            EXPECT_EQ(cCorners.GetPolygonCount(), sExpected.m_vStarts.size());
            const struct
            {
                const char* m_pName;
                const fbxsdk::CFbxInt32Source& m_rSource;
                const std::vector<std::int32_t>& m_vNumbers;
            } aSources[] = {{"stored corners", cCorners.StoredCorners(), sExpected.m_vStored},
                            {"corner vertices", cCorners.CornerVertices(), sExpected.m_vVertices},
                            {"material indexes", cCorners.MaterialIndices(), sExpected.m_vMaterials}};
            for (const auto& sSource : aSources)
            {
                SCOPED_TRACE(sSource.m_pName);
                ASSERT_EQ(sSource.m_rSource.GetCount(), sSource.m_vNumbers.size());
                for (const auto& [nFirst, nCount] : Stretches(sSource.m_vNumbers.size()))
                {
                    ASSERT_EQ(Stretch(sSource.m_rSource, nFirst, nCount),
                              Part(sSource.m_vNumbers, nFirst, nCount))
                        << nFirst << " " << nCount;
                }
            }
        }
    }
}

TEST(FbxBatchCorners, HeldPolygonsAndFilledSourcesAreTheSameNumbersOnAnyNumberOfThreads)
{
    std::vector<std::unique_ptr<SCase>> vCases;
    MakeCases(vCases);
    for (const auto& pCase : vCases)
    {
        SCOPED_TRACE(pCase->m_strName);
        const SExpected sExpected = Expect(pCase->m_sBatch, pCase->m_vMaterials);
        const CFbxBatchCorners cCorners(pCase->m_sBatch, pCase->m_vMaterials, false);
        for (const int nThreads : {1, 16})
        {
            SCOPED_TRACE(nThreads);
            const int nWas = omp_get_max_threads();
            omp_set_num_threads(nThreads);
            // Filled over whatever the arrays held before.
            std::vector<int> vCorners(3, 99);
            std::vector<int> vStarts(100000, -5);
            cCorners.FillPolygons(vCorners, vStarts, nThreads > 1);
            std::vector<int> vVertices(7, 42);
            CFbxBatchCorners::Fill(cCorners.CornerVertices(), vVertices, nThreads > 1);
            std::vector<int> vMaterials;
            CFbxBatchCorners::Fill(cCorners.MaterialIndices(), vMaterials, nThreads > 1);
            omp_set_num_threads(nWas);
            EXPECT_TRUE(std::equal(vCorners.begin(), vCorners.end(), sExpected.m_vCorners.begin(),
                                   sExpected.m_vCorners.end()));
            EXPECT_TRUE(std::equal(vStarts.begin(), vStarts.end(), sExpected.m_vStarts.begin(),
                                   sExpected.m_vStarts.end()));
            EXPECT_TRUE(std::equal(vVertices.begin(), vVertices.end(), sExpected.m_vVertices.begin(),
                                   sExpected.m_vVertices.end()));
            EXPECT_TRUE(std::equal(vMaterials.begin(), vMaterials.end(), sExpected.m_vMaterials.begin(),
                                   sExpected.m_vMaterials.end()));
        }
    }
}
} // namespace
