#include "generators/stitch/CStitchNodeCaster.h"

#include "geometry/CSkinVertex.h"
#include "geometry/SkinRayHit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <emmintrin.h>
#include <xmmintrin.h>

namespace
{
// Skins of fewer triangles are cast whole.
constexpr unsigned int c_uiSmallestGrid = 64;
// About this many triangles a cell (the blocks' boxes keep a ray's tests to the few it crosses), at most
// this many cells along an axis.
constexpr double c_dTrianglesPerCell = 16.0;
constexpr int c_nMostCells = 96;
// The padding of a vertex's cells (and of the blocks' boxes), in cells.
constexpr float c_fCellPad = 0.01f;
// The padding of the blocks' boxes for the rounding of coordinates far from zero (a share of the largest
// coordinate), and how far beyond the grid's box (in its largest extents) an origin may lie for the
// boxes' test.
constexpr float c_fBoxPadOfCoordinate = 1.0e-6f;
constexpr float c_fFarthestOrigin = 256.0f;
// The further padding of the blocks' boxes for a ray, for the rounding of the triangle test: a share of
// the origin's distance from the grid's middle and the grid's largest extent.
constexpr float c_fRoundingPadOfDistance = 1.0e-4f;

// The least of three, as std::min of two takes them (a value that is not a number, as a later operand, is
// passed over).
template <class T>
T Least(T a, T b, T c)
{
    return std::min(std::min(a, b), c);
}

// std::clamp(static_cast<int>(std::floor(f)), 0, nHigh) (f a float or a double, nHigh >= 0) as this target
// converts it, without the call: a value below 0 (whose floor is below 0) gives 0, any other the
// truncation, which is the floor there; a value that is not a number or lies beyond the int range
// truncates to the least int, which clamps to 0 as well.
template <class Real>
int ClampedFloor(Real f, int nHigh)
{
    return std::clamp(f < static_cast<Real>(0) ? 0 : static_cast<int>(f), 0, nHigh);
}
} // namespace

namespace
{
// Each cell's distance to the nearest cell with a triangle (pReach: 0 there, 254 elsewhere, on a grid of
// anCells cells), by two sweeps of the grid: one from the low corner up that takes the thirteen neighbours
// before a cell, one back down that takes the thirteen after it (a shortest path of king's moves can make
// its forward moves first, so the two find it). A sweep takes a row's neighbours in the slice before it as
// the least of each cell's three by three there, those in the row before it as the least of three, and then
// runs along the row. Farther cells keep 254, which is less than their distance.
void SweepReach(unsigned char* pReach, const int anCells[3])
{
    const std::size_t nX = static_cast<std::size_t>(anCells[0]);
    const std::size_t nY = static_cast<std::size_t>(anCells[1]);
    const std::size_t nZ = static_cast<std::size_t>(anCells[2]);
    // The least of each cell's three along x, and the least of each cell's three by three in a slice.
    std::vector<unsigned char> vRowLeast(nX);
    std::vector<unsigned char> vSliceRows(nX * nY);
    std::vector<unsigned char> vSliceLeast(nX * nY);
    const auto LeastOfThree = [nX](const unsigned char* pRow, unsigned char* pOut)
    {
        if (nX == 1)
        {
            pOut[0] = pRow[0];
            return;
        }
        pOut[0] = std::min(pRow[0], pRow[1]);
        for (std::size_t x = 1; x + 1 < nX; ++x)
        {
            pOut[x] = Least(pRow[x - 1], pRow[x], pRow[x + 1]);
        }
        pOut[nX - 1] = std::min(pRow[nX - 2], pRow[nX - 1]);
    };
    const auto TakeFrom = [nX](const unsigned char* pLeast, unsigned char* pRow)
    {
        for (std::size_t x = 0; x < nX; ++x)
        {
            pRow[x] = std::min(pRow[x], static_cast<unsigned char>(pLeast[x] + 1));
        }
    };
    for (const bool bUp : {true, false})
    {
        for (std::size_t i = 0; i < nZ; ++i)
        {
            const std::size_t z = bUp ? i : nZ - 1 - i;
            unsigned char* pSlice = pReach + z * nX * nY;
            if (i > 0)
            {
                const unsigned char* pBefore = bUp ? pSlice - nX * nY : pSlice + nX * nY;
                for (std::size_t y = 0; y < nY; ++y)
                {
                    LeastOfThree(pBefore + y * nX, &vSliceRows[y * nX]);
                }
                for (std::size_t y = 0; y < nY; ++y)
                {
                    unsigned char* pOut = &vSliceLeast[y * nX];
                    const unsigned char* pMid = &vSliceRows[y * nX];
                    const unsigned char* pLow = y > 0 ? pMid - nX : pMid;
                    const unsigned char* pHigh = y + 1 < nY ? pMid + nX : pMid;
                    for (std::size_t x = 0; x < nX; ++x)
                    {
                        pOut[x] = Least(pLow[x], pMid[x], pHigh[x]);
                    }
                }
            }
            for (std::size_t j = 0; j < nY; ++j)
            {
                const std::size_t y = bUp ? j : nY - 1 - j;
                unsigned char* pRow = pSlice + y * nX;
                if (i > 0)
                {
                    TakeFrom(&vSliceLeast[y * nX], pRow);
                }
                if (j > 0)
                {
                    LeastOfThree(bUp ? pRow - nX : pRow + nX, vRowLeast.data());
                    TakeFrom(vRowLeast.data(), pRow);
                }
                // Along the row with the last cell's distance held, not read back.
                if (bUp)
                {
                    unsigned int uiLast = pRow[0];
                    for (std::size_t x = 1; x < nX; ++x)
                    {
                        uiLast = std::min(static_cast<unsigned int>(pRow[x]), uiLast + 1);
                        pRow[x] = static_cast<unsigned char>(uiLast);
                    }
                }
                else
                {
                    unsigned int uiLast = pRow[nX - 1];
                    for (std::size_t x = nX - 1; x > 0; --x)
                    {
                        uiLast = std::min(static_cast<unsigned int>(pRow[x - 1]), uiLast + 1);
                        pRow[x - 1] = static_cast<unsigned char>(uiLast);
                    }
                }
            }
        }
    }
}
} // namespace

void CStitchNodeCaster::FillBlocks(const std::vector<unsigned int>& vCounts,
                                   const std::vector<unsigned int>& vCellTriangles, const OrlVec3* pPositions,
                                   float fBoxPad)
{
    const unsigned int* pIndices = m_cSkin.GetIndices();
    const std::size_t uiCells = m_vCellStart.size() - 1;
    for (std::size_t c = 0; c < uiCells; ++c)
    {
        const unsigned int uiFirstEntry = vCounts[c];
        const unsigned int uiEndEntry = vCounts[c + 1];
        const unsigned int uiFirstBlock = m_vCellStart[c];
        const unsigned int uiBlocks = m_vCellStart[c + 1] - uiFirstBlock;
        for (unsigned int b = 0; b < 4 * ((uiBlocks + 3) / 4); ++b)
        {
            SGroup& sGroup = m_vGroups[m_vCellGroup[c] + b / 4];
            float afLow[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
            float afHigh[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
            if (b < uiBlocks)
            {
                // The block's four triangles side by side, their corners read as four floats and turned
                // coordinate by coordinate; a lane past the cell's last entry takes corners at zero, which
                // give the triangle of no area, and takes no part in the box.
                SBlock& sBlock = m_vBlocks[uiFirstBlock + b];
                const unsigned int uiFirstLane = uiFirstEntry + 4 * b;
                const unsigned int uiLanes = std::min(4u, uiEndEntry - uiFirstLane);
                constexpr float c_afNoCorner[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                __m128 avCorner[3][4];
                for (unsigned int l = 0; l < 4; ++l)
                {
                    const unsigned int t = l < uiLanes ? vCellTriangles[uiFirstLane + l] : 0;
                    const unsigned int* pTri = pIndices + 3 * t;
                    for (int j = 0; j < 3; ++j)
                    {
                        avCorner[j][l] = _mm_loadu_ps(l < uiLanes ? &pPositions[pTri[j]].x : c_afNoCorner);
                    }
                    sBlock.m_auiTriangle[l] = t;
                }
                for (int j = 0; j < 3; ++j)
                {
                    _MM_TRANSPOSE4_PS(avCorner[j][0], avCorner[j][1], avCorner[j][2], avCorner[j][3]);
                }
                const __m128 vNoOffset = _mm_setzero_ps();
                for (int k = 0; k < 3; ++k)
                {
                    const __m128 vP0 = avCorner[0][k];
                    const __m128 vP1 = avCorner[1][k];
                    const __m128 vP2 = avCorner[2][k];
                    const __m128 vA = _mm_add_ps(vP2, vNoOffset);
                    _mm_store_ps(sBlock.m_afCorner[k], vA);
                    _mm_store_ps(sBlock.m_afEdge1[k], _mm_sub_ps(_mm_add_ps(vP1, vNoOffset), vA));
                    _mm_store_ps(sBlock.m_afEdge2[k], _mm_sub_ps(_mm_add_ps(vP0, vNoOffset), vA));
                    // Least and Largest lane by lane: std::min (a, b) is _mm_min_ps (b, a), std::max
                    // (a, b) is _mm_max_ps (b, a).
                    float afLeast[4];
                    float afLargest[4];
                    // The box of the corners the test can accept, as the triangles' cells take it.
                    const __m128 vTwo = _mm_set1_ps(2.0f);
                    const __m128 vQ1 = _mm_sub_ps(_mm_mul_ps(vP1, vTwo), vP2);
                    const __m128 vQ0 = _mm_sub_ps(_mm_mul_ps(vP0, vTwo), vP2);
                    _mm_storeu_ps(afLeast, _mm_min_ps(vP2, _mm_min_ps(vQ1, vQ0)));
                    _mm_storeu_ps(afLargest, _mm_max_ps(vP2, _mm_max_ps(vQ1, vQ0)));
                    for (unsigned int l = 0; l < uiLanes; ++l)
                    {
                        afLow[k] = std::min(afLow[k], afLeast[l]);
                        afHigh[k] = std::max(afHigh[k], afLargest[l]);
                    }
                }
                for (int k = 0; k < 3; ++k)
                {
                    afLow[k] -= fBoxPad;
                    afHigh[k] += fBoxPad;
                }
            }
            for (int k = 0; k < 3; ++k)
            {
                sGroup.m_afBox[0][k][b % 4] = afLow[k];
                sGroup.m_afBox[1][k][b % 4] = afHigh[k];
            }
        }
    }
}

CStitchNodeCaster::CStitchNodeCaster(const CSkin& cSkin) : m_cSkin(cSkin)
{
    const unsigned int uiVertices = cSkin.GetNumVertices();
    const unsigned int uiTriangles = cSkin.GetNumIndices() / 3;
    if (uiTriangles < c_uiSmallestGrid || cSkin.GetExtras() == nullptr)
    {
        return;
    }
    const unsigned int* pIndices = cSkin.GetIndices();
    const auto Live = [&](unsigned int t)
    {
        const unsigned int* p = pIndices + 3 * t;
        return p[0] < uiVertices && p[1] < uiVertices && p[2] < uiVertices;
    };
    // The box of the live triangles' corners: each vertex that a live triangle uses is marked, and the
    // marked vertices taken in one pass (a coordinate that is not a number leaves the box as it is), the
    // pass that reads the vertices' positions from the skin's records side by side, once for every pass
    // below. (One more position, of no use, lets the blocks' fill read each as four floats.)
    std::vector<unsigned char> vUsed(uiVertices, 0);
    unsigned char* pUsed = vUsed.data();
    for (unsigned int t = 0; t < uiTriangles; ++t)
    {
        if (Live(t))
        {
            pUsed[pIndices[3 * t]] = 1;
            pUsed[pIndices[3 * t + 1]] = 1;
            pUsed[pIndices[3 * t + 2]] = 1;
        }
    }
    std::vector<OrlVec3> vPositions(static_cast<std::size_t>(uiVertices) + 1);
    const CSkinVertex* pVertices = cSkin.GetVertices();
    OrlVec3 vecMin(FLT_MAX, FLT_MAX, FLT_MAX);
    OrlVec3 vecMax(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (unsigned int v = 0; v < uiVertices; ++v)
    {
        const OrlVec3 p = pVertices[v].m_vecPosition;
        vPositions[v] = p;
        const bool bUsed = pUsed[v] != 0;
        for (int k = 0; k < 3; ++k)
        {
            vecMin[k] = bUsed && p[k] < vecMin[k] ? p[k] : vecMin[k];
            vecMax[k] = bUsed && vecMax[k] < p[k] ? p[k] : vecMax[k];
        }
    }
    const OrlVec3* pPositions = vPositions.data();
    float fLargest = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        if (!std::isfinite(vecMin[k]) || !std::isfinite(vecMax[k]) || !(vecMax[k] >= vecMin[k]))
        {
            return;
        }
        fLargest = std::max(fLargest, vecMax[k] - vecMin[k]);
    }
    if (!(fLargest > 0.0f) || !std::isfinite(fLargest))
    {
        return;
    }
    const float fPad = 1.0e-3f * fLargest;
    double dVolume = 1.0;
    float afExtent[3];
    for (int k = 0; k < 3; ++k)
    {
        vecMin[k] -= fPad;
        vecMax[k] += fPad;
        afExtent[k] = vecMax[k] - vecMin[k];
        dVolume *= static_cast<double>(afExtent[k]);
    }
    const double dScale = std::cbrt(static_cast<double>(uiTriangles) / c_dTrianglesPerCell / dVolume);
    for (int k = 0; k < 3; ++k)
    {
        m_anCells[k] = std::clamp(static_cast<int>(std::ceil(static_cast<double>(afExtent[k]) * dScale)), 1,
                                  c_nMostCells);
        m_vecCell[k] = afExtent[k] / static_cast<float>(m_anCells[k]);
    }
    m_vecMin = vecMin;
    // A triangle lies in every cell that the box of the corners its test can accept touches, padded by a
    // hundredth of a cell: the test takes weights up to the determinant and the tolerance, so a hit lies
    // in the triangle grown about its first corner by (determinant + tolerance) / determinant, at most
    // twice, as the determinant is at least the tolerance. The box is that of the first corner and the
    // other two moved as far again from it, in cell units from the grid's low corner; a coordinate that is
    // not a number takes no part, and a triangle with no number along an axis gets cell 0 there.
    const OrlVec3 vecInverse(1.0f / m_vecCell.x, 1.0f / m_vecCell.y, 1.0f / m_vecCell.z);
    const std::size_t uiCells =
        static_cast<std::size_t>(m_anCells[0]) * static_cast<std::size_t>(m_anCells[1]) * m_anCells[2];
    std::vector<unsigned int> vCounts(uiCells + 1, 0);
    // Each live triangle's cells, triangle by triangle (the cells of triangle t from vFirstEntry[t] to
    // vFirstEntry[t + 1]), found once for the count and the fill. A triangle whose range spans at most two
    // cells along each axis, as nearly all do, copies the cells of its range's shape (from a table of the
    // eight shapes, as steps from its low corner's cell) without a branch on the range; a larger one walks
    // its range.
    const unsigned int uiStride1 = static_cast<unsigned int>(m_anCells[0]);
    const unsigned int uiStride2 = uiStride1 * static_cast<unsigned int>(m_anCells[1]);
    unsigned int auiShapeSteps[8][8] = {};
    unsigned int auiShapeCells[8] = {};
    for (unsigned int uiShape = 0; uiShape < 8; ++uiShape)
    {
        for (unsigned int z = 0; z <= (uiShape >> 2); ++z)
            for (unsigned int y = 0; y <= ((uiShape >> 1) & 1); ++y)
                for (unsigned int x = 0; x <= (uiShape & 1); ++x)
                    auiShapeSteps[uiShape][auiShapeCells[uiShape]++] = z * uiStride2 + y * uiStride1 + x;
    }
    std::vector<unsigned int> vFirstEntry(static_cast<std::size_t>(uiTriangles) + 1, 0);
    std::vector<unsigned int> vEntries(4 * static_cast<std::size_t>(uiTriangles) + 8);
    std::size_t uiEntries = 0;
    for (unsigned int t = 0; t < uiTriangles; ++t)
    {
        vFirstEntry[t] = static_cast<unsigned int>(uiEntries);
        if (!Live(t))
        {
            continue;
        }
        const unsigned int* pTri = pIndices + 3 * t;
        const OrlVec3& A = pPositions[pTri[2]];
        const OrlVec3 avecCorner[3] = {A, pPositions[pTri[1]] * 2.0f - A, pPositions[pTri[0]] * 2.0f - A};
        unsigned int auiLow[3];
        int anSpan[3];
        for (int k = 0; k < 3; ++k)
        {
            float fLow = FLT_MAX;
            float fHigh = -FLT_MAX;
            for (const OrlVec3& q : avecCorner)
            {
                fLow = q[k] < fLow ? q[k] : fLow;
                fHigh = fHigh < q[k] ? q[k] : fHigh;
            }
            if (!(fLow <= fHigh))
            {
                auiLow[k] = 0;
                anSpan[k] = 0;
                continue;
            }
            const int nHighest = m_anCells[k] - 1;
            auiLow[k] = static_cast<unsigned int>(
                ClampedFloor((fLow - vecMin[k]) * vecInverse[k] - c_fCellPad, nHighest));
            anSpan[k] = ClampedFloor((fHigh - vecMin[k]) * vecInverse[k] + c_fCellPad, nHighest) -
                        static_cast<int>(auiLow[k]);
        }
        const unsigned int uiLowCell = auiLow[2] * uiStride2 + auiLow[1] * uiStride1 + auiLow[0];
        if (anSpan[0] <= 1 && anSpan[1] <= 1 && anSpan[2] <= 1)
        {
            if (uiEntries + 8 > vEntries.size())
            {
                vEntries.resize(2 * vEntries.size());
            }
            const unsigned int uiShape =
                static_cast<unsigned int>(anSpan[0] | (anSpan[1] << 1) | (anSpan[2] << 2));
            unsigned int* pOut = vEntries.data() + uiEntries;
            for (int c = 0; c < 8; ++c)
            {
                pOut[c] = uiLowCell + auiShapeSteps[uiShape][c];
            }
            uiEntries += auiShapeCells[uiShape];
        }
        else
        {
            const std::size_t uiSpan = static_cast<std::size_t>(anSpan[0] + 1) *
                                       static_cast<std::size_t>(anSpan[1] + 1) *
                                       static_cast<std::size_t>(anSpan[2] + 1);
            while (uiEntries + uiSpan > vEntries.size())
            {
                vEntries.resize(2 * vEntries.size());
            }
            for (int z = 0; z <= anSpan[2]; ++z)
                for (int y = 0; y <= anSpan[1]; ++y)
                    for (int x = 0; x <= anSpan[0]; ++x)
                        vEntries[uiEntries++] = uiLowCell + static_cast<unsigned int>(z) * uiStride2 +
                                                static_cast<unsigned int>(y) * uiStride1 +
                                                static_cast<unsigned int>(x);
        }
    }
    vFirstEntry[uiTriangles] = static_cast<unsigned int>(uiEntries);
    for (std::size_t e = 0; e < uiEntries; ++e)
    {
        ++vCounts[vEntries[e] + 1];
    }
    // Each cell's distance to the nearest cell with a triangle, by two sweeps of the grid: one from the low
    // corner up that takes the thirteen neighbours before a cell, one back down that takes the thirteen
    // after it (a shortest path of king's moves can make its forward moves first, so the two find it). A
    // sweep takes a row's neighbours in the slice before it as the least of each cell's three by three
    // there, those in the row before it as the least of three, and then runs along the row. Farther
    // cells keep 254, which is less than their distance.
    m_vReach.resize(uiCells);
    for (std::size_t c = 0; c < uiCells; ++c)
    {
        m_vReach[c] = vCounts[c + 1] > 0 ? 0 : 254;
    }
    SweepReach(m_vReach.data(), m_anCells);
    // Each cell's entries, in ascending triangle order, four to a block; the lanes past a cell's last
    // entry hold a triangle of no area, which no ray meets. The blocks' boxes, padded as the triangles'
    // cells are (and for the rounding of coordinates far from zero), go four to a group.
    m_vCellStart.assign(uiCells + 1, 0);
    m_vCellGroup.assign(uiCells + 1, 0);
    for (std::size_t c = 0; c < uiCells; ++c)
    {
        const unsigned int uiBlocks = (vCounts[c + 1] + 3) / 4;
        m_vCellStart[c + 1] = m_vCellStart[c] + uiBlocks;
        m_vCellGroup[c + 1] = m_vCellGroup[c] + (uiBlocks + 3) / 4;
        vCounts[c + 1] += vCounts[c];
    }
    // The cells' triangles cell by cell (cell c's from vCounts[c] on, as the count turned them), each
    // cell's in ascending order.
    std::vector<unsigned int> vCellTriangles(uiEntries);
    {
        std::vector<unsigned int> vNext(vCounts.begin(), vCounts.end() - 1);
        for (unsigned int t = 0; t < uiTriangles; ++t)
        {
            for (unsigned int e = vFirstEntry[t]; e < vFirstEntry[t + 1]; ++e)
            {
                vCellTriangles[vNext[vEntries[e]]++] = t;
            }
        }
    }
    float fLargestCoordinate = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        fLargestCoordinate = std::max({fLargestCoordinate, std::fabs(vecMin[k]), std::fabs(vecMax[k])});
    }
    const float fBoxPad = c_fCellPad * std::min({m_vecCell.x, m_vecCell.y, m_vecCell.z}) +
                          c_fBoxPadOfCoordinate * fLargestCoordinate;
    m_fFarthest = c_fFarthestOrigin * fLargest;
    m_fLargest = fLargest;
    m_fEpsilon = SkinRayEpsilon(fLargest);
    // What every cast derives from the grid alone.
    for (int k = 0; k < 3; ++k)
    {
        m_adHigh[k] = static_cast<double>(m_vecMin[k]) + static_cast<double>(m_vecCell[k]) * m_anCells[k];
        m_adCellInverse[k] = 1.0 / static_cast<double>(m_vecCell[k]);
        m_afNearestOrigin[k] = m_vecMin[k] - m_fFarthest;
        m_afFarthestOrigin[k] = m_vecMin[k] + m_vecCell[k] * static_cast<float>(m_anCells[k]) + m_fFarthest;
        m_afMiddle[k] = m_vecMin[k] + 0.5f * m_vecCell[k] * static_cast<float>(m_anCells[k]);
    }
    m_dMarginLength = 1.0e-3 * static_cast<double>(std::min({m_vecCell.x, m_vecCell.y, m_vecCell.z}));
    m_vBlocks.resize(m_vCellStart.back());
    m_vGroups.resize(m_vCellGroup.back());
    // The reversed corners the cast tests, with no anchor added (as the whole skin's reverse cast moves
    // them, as a zero added), and the edges from the first, block by block in order.
    FillBlocks(vCounts, vCellTriangles, pPositions, fBoxPad);
    // The positions stay for the walk, which measures its hits by them.
    m_vPositions.swap(vPositions);
    m_bGrid = true;
}

bool CStitchNodeCaster::CastReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra) const
{
    unsigned int uiIndex = 0;
    float fU = 0.0f;
    float fV = 0.0f;
    if (!FindReverse(cRay, uiIndex, fU, fV))
    {
        return false;
    }
    m_cSkin.InterpolateReverseHit(uiIndex, fU, fV, false, cVertex, cExtra);
    return true;
}

bool CStitchNodeCaster::CastReverseVertex(const OrlRay& cRay, CSkinVertex& cVertex) const
{
    unsigned int uiIndex = 0;
    float fU = 0.0f;
    float fV = 0.0f;
    if (!FindReverse(cRay, uiIndex, fU, fV))
    {
        return false;
    }
    m_cSkin.InterpolateReverseHitVertex(uiIndex, fU, fV, false, cVertex);
    return true;
}

bool CStitchNodeCaster::CastReversePoint(const OrlRay& cRay, OrlVec3& vecPosition, float& fTexU,
                                         float& fTexV) const
{
    unsigned int uiIndex = 0;
    float fU = 0.0f;
    float fV = 0.0f;
    if (!FindReverse(cRay, uiIndex, fU, fV))
    {
        return false;
    }
    m_cSkin.InterpolateReverseHitPoint(uiIndex, fU, fV, false, vecPosition, fTexU, fTexV);
    return true;
}

// What a ray's walk through the cells keeps from its entry into the grid's box: the span inside the box
// (t from 0 on), the reciprocals of the direction's components (of those that are not zero), and per axis
// the first cell, the step, the parameter of the next boundary and the parameter between boundaries.
struct CStitchNodeCaster::SCellWalk
{
    double m_dEnter = 0.0;
    double m_dExit = DBL_MAX;
    double m_adInverse[3];
    int m_anCell[3];
    int m_anStep[3];
    double m_adNext[3];
    double m_adDelta[3];
};

// The ray's slabs against the blocks' boxes: entered at the side the ray meets first, left at the other,
// at (side - origin) / direction. Along an axis the ray does not move, a side it lies on gives no number
// (zero times an infinite reciprocal), which the box test passes over as a slab entered before the origin
// and left never. An origin far from the grid tests every block of a crossed cell (m_bBoxes false).
struct CStitchNodeCaster::SBlockSlabs
{
    bool m_bBoxes;
    int m_anNear[3];
    __m128 m_vOxNear;
    __m128 m_vOyNear;
    __m128 m_vOzNear;
    __m128 m_vOxFar;
    __m128 m_vOyFar;
    __m128 m_vOzFar;
    __m128 m_vIx;
    __m128 m_vIy;
    __m128 m_vIz;
};

// The reverse cast as the whole skin scans it: the nearest hit at or beyond the origin, the first in the
// skin's order among equally near ones.
struct CStitchNodeCaster::SNearestHit
{
    bool m_bHit = false;
    float m_fBest = FLT_MAX;
    float m_fBestU = 0.0f;
    float m_fBestV = 0.0f;
    unsigned int m_uiBest = 0;
};

[[gnu::always_inline]] inline bool CStitchNodeCaster::EnterGrid(const OrlRay& cRay, SCellWalk& sWalk) const
{
    const OrlVec3& O = cRay.m_vecOrigin;
    const OrlVec3& D = cRay.m_vecDirection;
    double& dEnter = sWalk.m_dEnter;
    double& dExit = sWalk.m_dExit;
    double* adInverse = sWalk.m_adInverse;
    adInverse[0] = D.x != 0.0f ? 1.0 / static_cast<double>(D.x) : 0.0;
    adInverse[1] = D.y != 0.0f ? 1.0 / static_cast<double>(D.y) : 0.0;
    adInverse[2] = D.z != 0.0f ? 1.0 / static_cast<double>(D.z) : 0.0;
    for (int k = 0; k < 3; ++k)
    {
        const double dLow = m_vecMin[k];
        const double dHigh = m_adHigh[k];
        if (D[k] == 0.0f)
        {
            if (O[k] < dLow || O[k] > dHigh)
            {
                return false;
            }
            continue;
        }
        double t0 = (dLow - O[k]) * adInverse[k];
        double t1 = (dHigh - O[k]) * adInverse[k];
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        dEnter = std::max(dEnter, t0);
        dExit = std::min(dExit, t1);
    }
    if (!(dEnter <= dExit))
    {
        return false;
    }
    // The cells from the entry point, one boundary at a time.
    const double* adCellInverse = m_adCellInverse;
    for (int k = 0; k < 3; ++k)
    {
        const double p = O[k] + D[k] * dEnter;
        sWalk.m_anCell[k] = ClampedFloor((p - m_vecMin[k]) * adCellInverse[k], m_anCells[k] - 1);
        if (D[k] > 0.0f)
        {
            sWalk.m_anStep[k] = 1;
            sWalk.m_adNext[k] =
                (m_vecMin[k] + static_cast<double>(m_vecCell[k]) * (sWalk.m_anCell[k] + 1) - O[k]) *
                adInverse[k];
            sWalk.m_adDelta[k] = m_vecCell[k] * adInverse[k];
        }
        else if (D[k] < 0.0f)
        {
            sWalk.m_anStep[k] = -1;
            sWalk.m_adNext[k] =
                (m_vecMin[k] + static_cast<double>(m_vecCell[k]) * sWalk.m_anCell[k] - O[k]) * adInverse[k];
            sWalk.m_adDelta[k] = -m_vecCell[k] * adInverse[k];
        }
        else
        {
            sWalk.m_anStep[k] = 0;
            sWalk.m_adNext[k] = DBL_MAX;
            sWalk.m_adDelta[k] = DBL_MAX;
        }
    }
    return true;
}

[[gnu::always_inline]] inline CStitchNodeCaster::SBlockSlabs
CStitchNodeCaster::MakeSlabs(const OrlRay& cRay) const
{
    const OrlVec3& O = cRay.m_vecOrigin;
    const OrlVec3& D = cRay.m_vecDirection;
    SBlockSlabs sSlabs;
    sSlabs.m_bBoxes = O.x >= m_afNearestOrigin[0] && O.y >= m_afNearestOrigin[1] &&
                      O.z >= m_afNearestOrigin[2] && O.x <= m_afFarthestOrigin[0] &&
                      O.y <= m_afFarthestOrigin[1] && O.z <= m_afFarthestOrigin[2];
    // The boxes grow by a further padding for the rounding of the triangle test, which grows with the
    // origin's distance (each slab's sides moved out by it, through the origin moved along the axis).
    int* anNear = sSlabs.m_anNear;
    anNear[0] = std::signbit(D.x) ? 1 : 0;
    anNear[1] = std::signbit(D.y) ? 1 : 0;
    anNear[2] = std::signbit(D.z) ? 1 : 0;
    float fFromMiddle = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        fFromMiddle = std::max(fFromMiddle, std::fabs(O[k] - m_afMiddle[k]));
    }
    const float fRoundingPad = c_fRoundingPadOfDistance * (fFromMiddle + m_fLargest);
    const auto Moved = [&](int k, int nSide)
    { return _mm_set1_ps(O[k] + ((anNear[k] == 0) == (nSide == 0) ? fRoundingPad : -fRoundingPad)); };
    sSlabs.m_vOxNear = Moved(0, 0);
    sSlabs.m_vOyNear = Moved(1, 0);
    sSlabs.m_vOzNear = Moved(2, 0);
    sSlabs.m_vOxFar = Moved(0, 1);
    sSlabs.m_vOyFar = Moved(1, 1);
    sSlabs.m_vOzFar = Moved(2, 1);
    sSlabs.m_vIx = _mm_set1_ps(1.0f / D.x);
    sSlabs.m_vIy = _mm_set1_ps(1.0f / D.y);
    sSlabs.m_vIz = _mm_set1_ps(1.0f / D.z);
    return sSlabs;
}

[[gnu::always_inline]] inline int CStitchNodeCaster::CrossEmptyCells(const SCellWalk& sWalk, int nReach,
                                                                     int& nCell0, int& nCell1, int& nCell2,
                                                                     double& dNext0, double& dNext1,
                                                                     double& dNext2) const
{
    const int* anStep = sWalk.m_anStep;
    const double* adDelta = sWalk.m_adDelta;
    const int anAt[3] = {nCell0, nCell1, nCell2};
    double adAt[3] = {dNext0, dNext1, dNext2};
    int anLeaveSteps[3] = {0, 0, 0};
    bool bLeavesGrid[3] = {false, false, false};
    int nMostSteps = 0;
    for (int a = 0; a < 3; ++a)
    {
        if (anStep[a] != 0)
        {
            const int nToEdge = anStep[a] > 0 ? m_anCells[a] - anAt[a] : anAt[a] + 1;
            anLeaveSteps[a] = std::min(nReach + 1, nToEdge);
            bLeavesGrid[a] = anLeaveSteps[a] == nToEdge;
            nMostSteps = std::max(nMostSteps, anLeaveSteps[a]);
        }
    }
    // The three axes' sums side by side, each stopping at its own count.
    double adLeave[3] = {adAt[0], adAt[1], adAt[2]};
    for (int s = 1; s < nMostSteps; ++s)
    {
        for (int a = 0; a < 3; ++a)
        {
            adLeave[a] = s < anLeaveSteps[a] ? adLeave[a] + adDelta[a] : adLeave[a];
        }
    }
    int kLeave = 0;
    if (adLeave[1] < adLeave[kLeave])
    {
        kLeave = 1;
    }
    if (adLeave[2] < adLeave[kLeave])
    {
        kLeave = 2;
    }
    const double dLeave = adLeave[kLeave];
    if (!(dLeave < DBL_MAX && anStep[kLeave] != 0))
    {
        return 0;
    }
    if (dLeave > sWalk.m_dExit || bLeavesGrid[kLeave])
    {
        // The walk ends inside the box: no triangle met.
        return -1;
    }
    int anSteps[3] = {0, 0, 0};
    anSteps[kLeave] = anLeaveSteps[kLeave];
    adAt[kLeave] = dLeave + adDelta[kLeave];
    // The other axes' steps before it, side by side.
    bool bMore = true;
    while (bMore)
    {
        bMore = false;
        for (int a = 0; a < 3; ++a)
        {
            const bool bBefore =
                a != kLeave && anStep[a] != 0 && (adAt[a] < dLeave || (adAt[a] == dLeave && a < kLeave));
            adAt[a] = bBefore ? adAt[a] + adDelta[a] : adAt[a];
            anSteps[a] += bBefore ? 1 : 0;
            bMore = bMore || bBefore;
        }
    }
    nCell0 = anAt[0] + anStep[0] * anSteps[0];
    nCell1 = anAt[1] + anStep[1] * anSteps[1];
    nCell2 = anAt[2] + anStep[2] * anSteps[2];
    dNext0 = adAt[0];
    dNext1 = adAt[1];
    dNext2 = adAt[2];
    return anSteps[0] + anSteps[1] + anSteps[2];
}

[[gnu::always_inline]] inline void CStitchNodeCaster::TestCellBlocks(unsigned int uiCell, const OrlRay& cRay,
                                                                     const SBlockSlabs& sSlabs,
                                                                     SNearestHit& sHit) const
{
    const OrlVec3& O = cRay.m_vecOrigin;
    const OrlVec3& D = cRay.m_vecDirection;
    const int* anNear = sSlabs.m_anNear;
    const __m128 vZero = _mm_setzero_ps();
    const __m128 vEndless = _mm_set1_ps(FLT_MAX);
    const SBlock* pBlocks = m_vBlocks.data();
    const unsigned int uiFirst = m_vCellStart.data()[uiCell];
    const unsigned int uiEnd = m_vCellStart.data()[uiCell + 1];
    const SGroup* pGroup = m_vGroups.data() + m_vCellGroup.data()[uiCell];
    for (unsigned int uiFour = uiFirst; uiFour < uiEnd; uiFour += 4, ++pGroup)
    {
        int nOpen = 15;
        if (sSlabs.m_bBoxes)
        {
            // The latest of the slabs' entries (not before the origin) against the earliest of their exits;
            // _mm_max_ps and _mm_min_ps give their second operand where the first is not a number.
            const __m128 vNearX = _mm_mul_ps(
                _mm_sub_ps(_mm_load_ps(pGroup->m_afBox[anNear[0]][0]), sSlabs.m_vOxNear), sSlabs.m_vIx);
            const __m128 vNearY = _mm_mul_ps(
                _mm_sub_ps(_mm_load_ps(pGroup->m_afBox[anNear[1]][1]), sSlabs.m_vOyNear), sSlabs.m_vIy);
            const __m128 vNearZ = _mm_mul_ps(
                _mm_sub_ps(_mm_load_ps(pGroup->m_afBox[anNear[2]][2]), sSlabs.m_vOzNear), sSlabs.m_vIz);
            const __m128 vFarX = _mm_mul_ps(
                _mm_sub_ps(_mm_load_ps(pGroup->m_afBox[1 - anNear[0]][0]), sSlabs.m_vOxFar), sSlabs.m_vIx);
            const __m128 vFarY = _mm_mul_ps(
                _mm_sub_ps(_mm_load_ps(pGroup->m_afBox[1 - anNear[1]][1]), sSlabs.m_vOyFar), sSlabs.m_vIy);
            const __m128 vFarZ = _mm_mul_ps(
                _mm_sub_ps(_mm_load_ps(pGroup->m_afBox[1 - anNear[2]][2]), sSlabs.m_vOzFar), sSlabs.m_vIz);
            const __m128 vEnter = _mm_max_ps(vNearZ, _mm_max_ps(vNearY, _mm_max_ps(vNearX, vZero)));
            const __m128 vLeave = _mm_min_ps(vFarZ, _mm_min_ps(vFarY, _mm_min_ps(vFarX, vEndless)));
            nOpen = _mm_movemask_ps(_mm_cmple_ps(vEnter, vLeave));
        }
        if (uiEnd - uiFour < 4)
        {
            nOpen &= (1 << (uiEnd - uiFour)) - 1;
        }
        while (nOpen != 0)
        {
            const unsigned int b =
                uiFour + static_cast<unsigned int>(__builtin_ctz(static_cast<unsigned int>(nOpen)));
            nOpen &= nOpen - 1;
            const SBlock& sBlock = pBlocks[b];
            float afLaneT[4];
            float afLaneU[4];
            float afLaneV[4];
            int nLanes = RayHitsTriangleEdges4(O, D, sBlock.m_afCorner, sBlock.m_afEdge1, sBlock.m_afEdge2,
                                               afLaneT, afLaneU, afLaneV, m_fEpsilon);
            while (nLanes != 0)
            {
                const int l = __builtin_ctz(static_cast<unsigned int>(nLanes));
                nLanes &= nLanes - 1;
                const unsigned int t = sBlock.m_auiTriangle[l];
                const float ft = afLaneT[l];
                if (!(ft >= 0.0f))
                {
                    continue;
                }
                const float fu = afLaneU[l];
                const float fv = afLaneV[l];
                if (ft < sHit.m_fBest || (sHit.m_bHit && ft == sHit.m_fBest && t < sHit.m_uiBest))
                {
                    sHit.m_bHit = true;
                    sHit.m_fBest = ft;
                    sHit.m_fBestU = fu;
                    sHit.m_fBestV = fv;
                    sHit.m_uiBest = t;
                }
            }
        }
    }
}

bool CStitchNodeCaster::FindReverse(const OrlRay& cRay, unsigned int& uiIndex, float& fU, float& fV) const
{
    const bool bFinite = std::isfinite(cRay.m_vecOrigin.x) && std::isfinite(cRay.m_vecOrigin.y) &&
                         std::isfinite(cRay.m_vecOrigin.z) && std::isfinite(cRay.m_vecDirection.x) &&
                         std::isfinite(cRay.m_vecDirection.y) && std::isfinite(cRay.m_vecDirection.z);
    const double dLengthSquared = static_cast<double>(cRay.m_vecDirection.LengthSquared());
    if (!m_bGrid || !bFinite || !(dLengthSquared > 0.0))
    {
        return m_cSkin.FindReverseHit(cRay, false, uiIndex, fU, fV);
    }
    SCellWalk sWalk;
    if (!EnterGrid(cRay, sWalk))
    {
        return false;
    }
    const double dExit = sWalk.m_dExit;
    const int* anStep = sWalk.m_anStep;
    const double* adDelta = sWalk.m_adDelta;
    // A hit must lie this far (in ray parameter) before a cell's end to be sure of it there.
    const double dMargin = m_dMarginLength / std::sqrt(dLengthSquared);
    SNearestHit sHit;
    // The triangle whose hit position dAt measures, and that position's ray parameter.
    unsigned int uiMeasured = 0;
    bool bMeasured = false;
    double dAt = 0.0;
    const OrlVec3* pPositions = m_vPositions.data();
    const unsigned int* pIndices = m_cSkin.GetIndices();
    // The walk's state axis by axis: the cell, the step, the parameter of the next boundary and the
    // parameter between boundaries; the cell's number moves by the axis's stride.
    int nCell0 = sWalk.m_anCell[0], nCell1 = sWalk.m_anCell[1], nCell2 = sWalk.m_anCell[2];
    double dNext0 = sWalk.m_adNext[0], dNext1 = sWalk.m_adNext[1], dNext2 = sWalk.m_adNext[2];
    const int nStride1 = m_anCells[0];
    const int nStride2 = m_anCells[0] * m_anCells[1];
    int nCell = (nCell2 * m_anCells[1] + nCell1) * m_anCells[0] + nCell0;
    const unsigned char* pReach = m_vReach.data();
    const SBlockSlabs sSlabs = MakeSlabs(cRay);
    const int nMostSteps = m_anCells[0] + m_anCells[1] + m_anCells[2] + 3;
    for (int nStep = 0; nStep < nMostSteps; ++nStep)
    {
        const unsigned int uiCell = static_cast<unsigned int>(nCell);
        if (!sHit.m_bHit && pReach[uiCell] > 1)
        {
            // Every cell within the reach steps along each axis is empty: the steps that stay inside that
            // box are made at once. Along each axis, the boundary parameter of the step that leaves the box
            // or the grid (as the repeated sums of the cell-by-cell walk give it); the first of these, the
            // lower axis first among equal ones, is where the walk leaves the box, each other axis having
            // made the steps whose boundaries come before it.
            const int nCrossed =
                CrossEmptyCells(sWalk, pReach[uiCell] - 1, nCell0, nCell1, nCell2, dNext0, dNext1, dNext2);
            if (nCrossed < 0)
            {
                break;
            }
            if (nCrossed > 0)
            {
                nCell = (nCell2 * m_anCells[1] + nCell1) * m_anCells[0] + nCell0;
                nStep += nCrossed - 1;
                continue;
            }
        }
        int k = 0;
        double dNextK = dNext0;
        if (dNext1 < dNextK)
        {
            k = 1;
            dNextK = dNext1;
        }
        if (dNext2 < dNextK)
        {
            k = 2;
            dNextK = dNext2;
        }
        // The blocks' lanes test the cell's triangles four at a time, each lane as the test of its triangle
        // alone (the same operations in the same order), which gives each hit lane's weights too.
        TestCellBlocks(uiCell, cRay, sSlabs, sHit);
        if (sHit.m_bHit)
        {
            if (!bMeasured || uiMeasured != sHit.m_uiBest)
            {
                // The hit's position as the interpolation of the reversed corners gives it.
                const unsigned int* pTri = pIndices + 3 * sHit.m_uiBest;
                const OrlVec3 vecAt =
                    (pPositions[pTri[2]] * (1.0f - sHit.m_fBestU - sHit.m_fBestV) +
                     pPositions[pTri[1]] * sHit.m_fBestU + pPositions[pTri[0]] * sHit.m_fBestV) +
                    OrlVec3(0.0f, 0.0f, 0.0f);
                bMeasured = true;
                uiMeasured = sHit.m_uiBest;
                dAt =
                    static_cast<double>((vecAt - cRay.m_vecOrigin).Dot(cRay.m_vecDirection)) / dLengthSquared;
            }
            // The test divides t by the determinant and the tolerance, at most twice the determinant: a
            // triangle met beyond the cell's end gives at least half its distance.
            const double dEnd = std::min(dNextK, dExit) - dMargin;
            if (dAt <= dEnd && 2.0 * static_cast<double>(sHit.m_fBest) < dEnd)
            {
                break;
            }
        }
        if (dNextK > dExit)
        {
            break;
        }
        if (k == 0)
        {
            nCell0 += anStep[0];
            if (nCell0 < 0 || nCell0 >= m_anCells[0])
            {
                break;
            }
            nCell += anStep[0];
            dNext0 += adDelta[0];
        }
        else if (k == 1)
        {
            nCell1 += anStep[1];
            if (nCell1 < 0 || nCell1 >= m_anCells[1])
            {
                break;
            }
            nCell += anStep[1] * nStride1;
            dNext1 += adDelta[1];
        }
        else
        {
            nCell2 += anStep[2];
            if (nCell2 < 0 || nCell2 >= m_anCells[2])
            {
                break;
            }
            nCell += anStep[2] * nStride2;
            dNext2 += adDelta[2];
        }
    }
    // Stopped before a cell's end, or every crossed cell walked: the nearest hit among the triangles met
    // answers for the whole skin.
    if (sHit.m_bHit)
    {
        uiIndex = 3 * sHit.m_uiBest;
        fU = sHit.m_fBestU;
        fV = sHit.m_fBestV;
    }
    return sHit.m_bHit;
}
