// The outline mesh build, the segment test and the opacity threshold of the cutout editor.

#include "geometry/CutoutMesh.h"

#include "geometry/CDelaunayTriangulation.h"
#include "geometry/CutoutCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace CutoutMesh
{
namespace
{
bool IsFinite(const OrlVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Exact order by x, then y, then insertion index: a strict weak order on finite points.
struct SExactOrder
{
    // Not owned. The points must stay in place and unchanged while a sort uses this order.
    const std::vector<OrlVec3>* m_pPoints;
    bool operator()(int a, int b) const
    {
        const OrlVec3& pa = (*m_pPoints)[static_cast<std::size_t>(a)];
        const OrlVec3& pb = (*m_pPoints)[static_cast<std::size_t>(b)];
        if (pa.x != pb.x)
            return pa.x < pb.x;
        if (pa.y != pb.y)
            return pa.y < pb.y;
        // Equal points are ordered by index, so std::sort, which is not stable, still gives one
        // repeatable order.
        return a < b;
    }
};

// Both removals of the build: the painted mask (a true cell is unmarked), then, when asked, the opacity.
void Cut(CDelaunayTriangulation& cTriangulation, const std::vector<bool>& vMask, int nMaskSide,
         const SRasterView& sOpacity, bool bOpacity)
{
    cTriangulation.Remove(vMask, nMaskSide, nMaskSide, true);
    if (bOpacity && sOpacity.m_pBits != nullptr)
        cTriangulation.Remove(*sOpacity.m_pBits, sOpacity.m_nWidth, sOpacity.m_nHeight, false);
}

void ReadBack(const CDelaunayTriangulation& cTriangulation, std::vector<OrlVec3>& vPoints,
              std::vector<int>& vIndices)
{
    cTriangulation.GetVertices(vPoints);
    cTriangulation.GetIndices(vIndices);
    // Only the copies are renumbered; the triangulation keeps its own numbering, so these indices
    // must not be used with it afterwards.
    Optimize(vPoints, vIndices);
}

// Projects vecPoint onto the line a → b; true with the projection when its foot lies strictly inside
// the edge and it is closer than fTolerance times the edge's length.
bool SnapOnto(const OrlVec3& vecPoint, const OrlVec3& a, const OrlVec3& b, float fTolerance, OrlVec3& vecOut)
{
    const OrlVec3 vecEdge = b - a;
    const float fLengthSq = vecEdge.LengthSquared();
    // The negated comparisons in this function also reject NaN, so a degenerate or non-finite edge
    // leaves vecOut untouched.
    if (!(fLengthSq > 0.0f))
        return false;
    const float t = (vecPoint - a).Dot(vecEdge) / fLengthSq;
    if (!(t > 0.0f && t < 1.0f))
        return false;
    const OrlVec3 vecFoot = a + vecEdge * t;
    // The tolerance scales with the edge. For an edge from (0, 0) to (2, 0) and the point (1,
    // 0.1), t is 0.5 and the distance 0.1; a tolerance of 0.1 allows 0.2, so the point snaps to
    // (1, 0).
    if (!((vecPoint - vecFoot).Length() < fTolerance * std::sqrt(fLengthSq)))
        return false;
    // Written last because SnapToEdges passes the same object as vecPoint and vecOut.
    vecOut = vecFoot;
    return true;
}

// Pixel coordinate of a unit-square coordinate, clamped far beyond any raster so the conversion is
// defined; the walk below clips to the raster anyway.
std::int64_t PixelOf(float fUnit, int nSize)
{
    constexpr double c_dLimit = 1073741824.0; // 2^30
    // Half a pixel is added and the cast truncates: at size 10, 0.25 gives 3 and 0.24 gives 2. A
    // coordinate of 1 gives nSize, one past the last pixel, which the walk has to filter out.
    double d = static_cast<double>(fUnit) * nSize + 0.5;
    // Written as a negation so that NaN also lands on the lower limit instead of reaching the
    // cast.
    if (!(d > -c_dLimit))
        d = -c_dLimit;
    if (d > c_dLimit)
        d = c_dLimit;
    return static_cast<std::int64_t>(d);
}
} // namespace

// Welds close points, sorts the survivors and rewrites the triangles to match, replacing both
// vectors. Triangles with a bad index, merged corners or almost no area are dropped, as are one or
// two trailing indices. Points that no triangle uses are kept, so the point list can be used
// without the indices.
void Optimize(std::vector<OrlVec3>& vPoints, std::vector<int>& vIndices)
{
    const int nPoints = static_cast<int>(vPoints.size());
    std::vector<int> vOrder(static_cast<std::size_t>(nPoints));
    std::iota(vOrder.begin(), vOrder.end(), 0);
    // Non-finite points cannot be ordered; they sort last by their index and weld with nothing.
    const auto itFinite = std::stable_partition(
        vOrder.begin(), vOrder.end(), [&](int i) { return IsFinite(vPoints[static_cast<std::size_t>(i)]); });
    std::sort(vOrder.begin(), itFinite, SExactOrder{&vPoints});
    const int nFinite = static_cast<int>(itFinite - vOrder.begin());

    // Merge in insertion order: each point joins the earliest surviving point within the tolerance,
    // found among the finite points whose x lies within the tolerance of its own.
    std::vector<int> vSurvivor(static_cast<std::size_t>(nPoints), -1);
    // Runs parallel to the first nFinite entries of vOrder, so an offset found here leads straight
    // to the point's index there.
    std::vector<float> vSortedX(static_cast<std::size_t>(nFinite));
    for (int k = 0; k < nFinite; ++k)
        vSortedX[static_cast<std::size_t>(k)] =
            vPoints[static_cast<std::size_t>(vOrder[static_cast<std::size_t>(k)])].x;
    // Insertion order matters: when point i is handled, the survivor of each earlier point is
    // already final.
    for (int i = 0; i < nPoints; ++i)
    {
        const OrlVec3& p = vPoints[static_cast<std::size_t>(i)];
        vSurvivor[static_cast<std::size_t>(i)] = i;
        if (!IsFinite(p))
            continue;
        // The binary search limits the comparison to a narrow band of x instead of all points.
        const auto itFirst = std::lower_bound(vSortedX.begin(), vSortedX.end(), p.x - c_fWeldTolerance);
        int nBest = i;
        for (auto it = itFirst; it != vSortedX.end() && *it <= p.x + c_fWeldTolerance; ++it)
        {
            const int j = vOrder[static_cast<std::size_t>(it - vSortedX.begin())];
            // Only points that survive themselves can be joined, so merges do not chain. With
            // tolerance T and points at 0, 0.8T and 1.6T, the second joins the first, but the
            // third stays, since its only close neighbour is gone.
            if (j >= nBest || vSurvivor[static_cast<std::size_t>(j)] != j)
                continue;
            const OrlVec3& q = vPoints[static_cast<std::size_t>(j)];
            // x is compared again as a difference, because the band limits were rounded
            // separately. The tolerance applies per axis, so it describes a square rather than a
            // circle.
            if (std::fabs(q.x - p.x) <= c_fWeldTolerance && std::fabs(q.y - p.y) <= c_fWeldTolerance)
                nBest = j;
        }
        vSurvivor[static_cast<std::size_t>(i)] = nBest;
    }

    // Survivors in exact order get their ranks.
    std::vector<int> vNewIndex(static_cast<std::size_t>(nPoints), -1);
    std::vector<OrlVec3> vNewPoints;
    vNewPoints.reserve(vOrder.size());
    // Following vOrder makes the new indices rise with x, then y, with non-finite survivors at the
    // end.
    for (int i : vOrder)
        if (vSurvivor[static_cast<std::size_t>(i)] == i)
        {
            vNewIndex[static_cast<std::size_t>(i)] = static_cast<int>(vNewPoints.size());
            vNewPoints.push_back(vPoints[static_cast<std::size_t>(i)]);
        }

    std::vector<int> vNewIndices;
    vNewIndices.reserve(vIndices.size());
    for (std::size_t t = 0; t + 2 < vIndices.size(); t += 3)
    {
        int aNew[3];
        bool bValid = true;
        for (int c = 0; c < 3; ++c)
        {
            const int nOld = vIndices[t + static_cast<std::size_t>(c)];
            if (nOld < 0 || nOld >= nPoints)
            {
                bValid = false;
                break;
            }
            // An old index goes first to its survivor and then to that survivor's rank. Looking up
            // a welded point's own rank would give -1.
            aNew[c] = vNewIndex[static_cast<std::size_t>(vSurvivor[static_cast<std::size_t>(nOld)])];
        }
        if (!bValid || aNew[0] == aNew[1] || aNew[1] == aNew[2] || aNew[0] == aNew[2])
            continue;
        const OrlVec3& p0 = vNewPoints[static_cast<std::size_t>(aNew[0])];
        const OrlVec3& p1 = vNewPoints[static_cast<std::size_t>(aNew[1])];
        const OrlVec3& p2 = vNewPoints[static_cast<std::size_t>(aNew[2])];
        // The squared cross product is four times the squared area, so twice the area must exceed
        // 1e-6. Legs of 0.01 at a right angle give 1e-8 and pass; a NaN result fails and drops the
        // triangle.
        if (!((p0 - p2).Cross(p0 - p1).LengthSquared() > 1e-12f))
            continue;
        vNewIndices.insert(vNewIndices.end(), aNew, aNew + 3);
    }
    vPoints.swap(vNewPoints);
    vIndices.swap(vNewIndices);
}

void Mirror(std::vector<OrlVec3>& vPoints)
{
    // The count is fixed before the loop, so the mirrored copies appended below are not mirrored
    // again.
    const std::size_t uiCount = vPoints.size();
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        OrlVec3& p = vPoints[i];
        // A point near the axis is moved onto it instead of being doubled: 0.495 becomes 0.5,
        // while 0.3 stays and adds a partner at 0.7.
        if (std::fabs(p.x - 0.5f) < 0.01f)
            p.x = 0.5f;
        else
            vPoints.push_back(OrlVec3(1.0f - vPoints[i].x, vPoints[i].y, vPoints[i].z));
    }
}

// Works in place, one corner at a time against the opposite edge, so later corners and triangles
// see points already moved. The indices must belong to exactly these points, and the triangles are
// not rebuilt here.
void SnapToEdges(std::vector<OrlVec3>& vPoints, const std::vector<int>& vIndices, float fTolerance)
{
    const int nPoints = static_cast<int>(vPoints.size());
    for (std::size_t t = 0; t + 2 < vIndices.size(); t += 3)
    {
        const int a[3] = {vIndices[t], vIndices[t + 1], vIndices[t + 2]};
        if (std::any_of(a, a + 3, [&](int n) { return n < 0 || n >= nPoints; }))
            continue;
        for (int c = 0; c < 3; ++c)
        {
            OrlVec3& p = vPoints[static_cast<std::size_t>(a[c])];
            const OrlVec3 e0 = vPoints[static_cast<std::size_t>(a[(c + 1) % 3])];
            const OrlVec3 e1 = vPoints[static_cast<std::size_t>(a[(c + 2) % 3])];
            SnapOnto(p, e0, e1, fTolerance, p);
        }
    }
}

int TessellationAmount(float fAmount)
{
    // Squaring gives fine control at the low end: 0.5 yields 2500 and 1 yields 10000. It also
    // drops the sign, so -0.5 yields 2500 too.
    const float f = fAmount * fAmount * 10000.0f;
    // The range is tested before the cast because converting a float too large for int is
    // undefined. NaN fails both comparisons and gives 0.
    return f > 0.0f && f < 1e9f ? static_cast<int>(f) : (f >= 1e9f ? 1000000000 : 0);
}

int RefineAmount(float fRefine)
{
    const float f = fRefine * 1000.0f;
    // Linear, so 0.5 gives 500, and negative values give 0. The cap and the NaN case match
    // TessellationAmount.
    return f > 0.0f && f < 1e9f ? static_cast<int>(f) : (f >= 1e9f ? 1000000000 : 0);
}

// Builds the base mesh and, when asked, the tessellated one from the same triangulation. Mirroring
// comes first so that the snap sees both halves, and the snap comes before the main triangulation
// because it moves points.
void MakeMesh(const std::vector<OrlVec3>& vOutline, float fAspect, const SMeshOptions& sOptions,
              const std::vector<bool>& vMask, const SRasterView& sOpacity, SMeshResult& sResult)
{
    // Cleared before the outline is read, so vOutline must not be a vector inside sResult.
    sResult = SMeshResult();
    std::vector<OrlVec3> vPoints;
    vPoints.reserve(vOutline.size() * 2);
    for (const OrlVec3& p : vOutline)
        if (IsFinite(p))
            vPoints.push_back(p);
    // A zero, negative or non-finite aspect falls back to 1, which maps x and y alike.
    const OrlVec2 vecMapping(std::isfinite(fAspect) && fAspect > 0.0f ? fAspect : 1.0f, 1.0f);

    if (sOptions.m_bMirror)
        Mirror(vPoints);

    const int nMaskSide = CutoutCanvas::RasterSide(vMask.size());

    if (sOptions.m_fSnap > 0.00001f)
    {
        // A triangulation of its own, since moving the points makes its triangles stale; only the
        // welded and snapped points are carried on to the main one.
        CDelaunayTriangulation cSnap;
        cSnap.SetMappingSize(vecMapping);
        cSnap.AddVertices(vPoints);
        Cut(cSnap, vMask, nMaskSide, sOpacity, true);
        std::vector<int> vIndices;
        ReadBack(cSnap, vPoints, vIndices);
        // The option is scaled down, so a snap of 1 moves corners closer to an edge than a tenth
        // of that edge's length.
        SnapToEdges(vPoints, vIndices, sOptions.m_fSnap * 0.1f);
    }

    CDelaunayTriangulation cMain;
    cMain.SetMappingSize(vecMapping);
    cMain.AddVertices(vPoints);
    const bool bTessellate = sOptions.m_fAmount > 0.0f || sOptions.m_fRefine > 0.0f;
    // The base mesh is cut by the opacity only when a tessellation follows; otherwise only the
    // mask cuts it. The snap above uses both cuts in either case.
    Cut(cMain, vMask, nMaskSide, sOpacity, bTessellate);
    // Read before Tessellate works on cMain, so the base result keeps the untessellated triangles.
    ReadBack(cMain, sResult.m_vBasePoints, sResult.m_vBaseIndices);
    if (!bTessellate)
        return;

    // Tessellate takes the raster by reference, so an empty one with width and height 0 stands in
    // when there are no bits.
    static const std::vector<bool> s_vNone;
    const std::vector<bool>& vOpacity = sOpacity.m_pBits != nullptr ? *sOpacity.m_pBits : s_vNone;
    // Keeps the cast to the enum within 0 to 2, whatever number the options hold.
    const int nMethod = std::clamp(sOptions.m_nMethod, 0, 2);
    cMain.Tessellate(TessellationAmount(sOptions.m_fAmount), RefineAmount(sOptions.m_fRefine),
                     static_cast<CDelaunayTriangulation::ETessMethod>(nMethod), vMask, nMaskSide, nMaskSide,
                     true, vOpacity, sOpacity.m_pBits != nullptr ? sOpacity.m_nWidth : 0,
                     sOpacity.m_pBits != nullptr ? sOpacity.m_nHeight : 0, false);
    ReadBack(cMain, sResult.m_vTessPoints, sResult.m_vTessIndices);
    sResult.m_bTessellated = true;
}

// Walks the pixels between the two ends with an integer error term, one step of the longer axis at
// a time, and stops at the first opaque one.
bool HitAlphaPixel(const OrlVec3& a, const OrlVec3& b, int nWidth, int nHeight,
                   const std::vector<bool>& vRaster)
{
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    const std::int64_t ax = PixelOf(a.x, nWidth);
    const std::int64_t ay = PixelOf(a.y, nHeight);
    const std::int64_t bx = PixelOf(b.x, nWidth);
    const std::int64_t by = PixelOf(b.y, nHeight);
    const std::int64_t dx = std::llabs(bx - ax);
    const std::int64_t dy = std::llabs(by - ay);
    const bool bMajorX = !(dx < dy);

    // Major and minor coordinates of both ends, the start being the smaller major one.
    std::int64_t m0 = bMajorX ? ax : ay, n0 = bMajorX ? ay : ax;
    std::int64_t m1 = bMajorX ? bx : by, n1 = bMajorX ? by : bx;
    // The longer axis has no extent, so both ends share one pixel. That counts as no hit even if
    // the pixel is opaque, and it keeps nMajor from being 0 in the division below.
    if (m0 == m1)
        return false;
    // Walking from the smaller end makes a to b and b to a visit the same pixels.
    if (m1 < m0)
    {
        std::swap(m0, m1);
        std::swap(n0, n1);
    }
    const std::int64_t nMajor = m1 - m0;
    const std::int64_t nMinor = std::llabs(n1 - n0);
    const std::int64_t nStep = n1 > n0 ? 1 : -1;
    const std::int64_t nMajorSize = bMajorX ? nWidth : nHeight;

    // Skip the steps before the raster: after k steps the minor coordinate has moved by the least j with
    // D0 − k·minor + j·major ≥ 0, where D0 = major / 2.
    const std::int64_t nD0 = nMajor / 2;
    // Ends can lie up to 2^30 pixels away, so the part before the raster is computed, not walked.
    // For m from -4 to 4 and n from 0 to 2: k = 4, nNeed = 4 and nTaken = 1, so nD = 4 and n = 1,
    // the same as after four single steps.
    std::int64_t k = m0 < 0 ? std::min(-m0, nMajor) : 0;
    std::int64_t nTaken = 0;
    const std::int64_t nNeed = k * nMinor - nD0;
    if (nNeed > 0)
        nTaken = (nNeed + nMajor - 1) / nMajor;
    std::int64_t nD = nD0 - k * nMinor + nTaken * nMajor;
    std::int64_t m = m0 + k;
    std::int64_t n = n0 + nStep * nTaken;
    // The end is exclusive, so the pixel at the larger major end is not tested.
    const std::int64_t mEnd = std::min(m1, nMajorSize);
    for (; m < mEnd; ++m)
    {
        const std::int64_t x = bMajorX ? m : n;
        const std::int64_t y = bMajorX ? n : m;
        // Only the major axis was clipped; the minor one can still be outside the raster at any
        // step.
        if (x >= 0 && x < nWidth && y >= 0 && y < nHeight)
        {
            const std::size_t uiBit = static_cast<std::size_t>(y * nWidth + x);
            if (uiBit < vRaster.size() && vRaster[uiBit])
                return true;
        }
        nD -= nMinor;
        // The error term has used up its share, so the minor coordinate moves by one. nMinor is at
        // most nMajor, so one correction per step is enough.
        if (nD < 0)
        {
            n += nStep;
            nD += nMajor;
        }
    }
    return false;
}

int OpacityRasterWidth(float fAspect, int nRows, int nGlLimit)
{
    if (!std::isfinite(fAspect) || !(fAspect > 0.0f) || nRows < 1)
        return 0;
    // The result stays at 1 or more even if the given limit is 0 or negative.
    const int nMost = std::max(1, std::min(nGlLimit, c_nMostRasterWidth));
    const double dWidth = static_cast<double>(fAspect) * nRows;
    // Compared as double before the cast, so a huge aspect cannot overflow int. Within the limits,
    // an aspect of 1.5 at 128 rows gives 192.
    if (!(dWidth < nMost))
        return nMost;
    return std::max(1, static_cast<int>(dWidth));
}

void ThresholdOpacity(const std::uint8_t* pPixels, int nWidth, int nHeight, int nStride,
                      std::vector<bool>& vRaster)
{
    // Sized and cleared even when pPixels is null, so old bits do not remain and the caller gets
    // an all-clear raster.
    vRaster.assign(
        nWidth > 0 && nHeight > 0 ? static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) : 0,
        false);
    if (vRaster.empty() || pPixels == nullptr)
        return;
    // Each thread sets bits of whole blocks of 512 bits, a multiple of any word the vector packs into, so
    // no two threads ever write the same word.
    constexpr std::int64_t c_nBlockBits = 512;
    const std::int64_t nBits = static_cast<std::int64_t>(vRaster.size());
    const std::int64_t nBlocks = (nBits + c_nBlockBits - 1) / c_nBlockBits;
#pragma omp parallel for schedule(static)
    for (std::int64_t nBlock = 0; nBlock < nBlocks; ++nBlock)
    {
        // The last block is cut to the raster: 1000 bits make 2 blocks, the second covering 512 to
        // 999.
        const std::int64_t nEnd = std::min(nBits, (nBlock + 1) * c_nBlockBits);
        for (std::int64_t i = nBlock * c_nBlockBits; i < nEnd; ++i)
        {
            const std::int64_t nRow = i / nWidth;
            const std::int64_t nColumn = i - nRow * nWidth;
            // A pixel takes 4 bytes and only its first is compared; a value equal to
            // c_ucOpaqueAbove stays clear. Rows are nStride bytes apart, which may exceed nWidth *
            // 4.
            if (pPixels[nRow * nStride + nColumn * 4] > c_ucOpaqueAbove)
                vRaster[static_cast<std::size_t>(i)] = true;
        }
    }
}

// Puts points 1 and 2 on the straight line from point 0 to point 3 and sets point 4 at a right
// angle to it, at its old distance from point 0. Every check precedes the first write, so false
// leaves the array unchanged.
bool MakeStraightenLinear(OrlVec3 aStraighten[5], float fTextureAspect)
{
    const float A = std::isfinite(fTextureAspect) && fTextureAspect > 0.0f ? fTextureAspect : 1.0f;
    OrlVec3 p[5];
    for (int i = 0; i < 5; ++i)
    {
        if (!IsFinite(aStraighten[i]))
            return false;
        // x is scaled by the aspect so that lengths and right angles hold on the texture as
        // displayed; the scaling is undone on writing back.
        p[i] = OrlVec3(aStraighten[i].x * A, aStraighten[i].y, aStraighten[i].z);
    }
    const float r = (p[0] - p[4]).Length();
    const OrlVec3 D = p[3] - p[0];
    const float fLength = D.Length();
    if (!(fLength > 0.0f) || !std::isfinite(r))
        return false;
    p[1] = p[0] + D * 0.25f;
    p[2] = p[0] + D * 0.75f;
    const float ux = D.x / fLength;
    const float uy = D.y / fLength;
    // The direction turned by a quarter: with point 0 at (0, 0), point 3 at (1, 0) and r = 0.2,
    // point 4 becomes (0, 0.2). The side depends on the direction alone, not on where point 4 was.
    p[4] = OrlVec3(p[0].x - r * uy, p[0].y + r * ux, p[0].z);
    for (int i = 1; i < 5; ++i)
        if (i != 3)
            aStraighten[i] = OrlVec3(p[i].x / A, p[i].y, p[i].z);
    return true;
}

// Reports a differing vertex count for a limited number of calls. Each mismatch uses up one check,
// and a match ends the checking at once. With nChecks at 1, a mismatch is reported once and the
// next call clears it.
void CheckMismatch(int& nChecks, bool& bMismatch, int nSlotVertices, bool bSlotHasIndices, bool bTwoSided,
                   int nPoints)
{
    if (nChecks <= 0)
    {
        bMismatch = false;
        return;
    }
    if (!bSlotHasIndices)
    {
        nChecks = 0;
        bMismatch = false;
        return;
    }
    // A two-sided slot counts its vertices twice, so 24 vertices are compared as 12 points.
    const int nCount = bTwoSided ? nSlotVertices / 2 : nSlotVertices;
    if (nCount != nPoints)
    {
        bMismatch = true;
        --nChecks;
    }
    else
    {
        nChecks = 0;
        bMismatch = false;
    }
}
} // namespace CutoutMesh
