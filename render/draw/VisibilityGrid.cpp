/*
 * Turns depth images of a model, taken from many directions, into a cubic grid that tells how open
 * each place is and from where. MakeBox and MakeViews lay out the box and cameras; Linearise
 * rescales the depth tiles and CloseGaps fills small holes in them. EvaluateCells then tests every
 * cell against every view and stores the mean view direction in x, y, z and the visibility in w.
 * Smooth blurs that grid, and Sample reads it for ApplyToBuffers, which writes vertex occlusion,
 * and for Summarise, which condenses it. Box, resolution and tile size must stay the same through
 * all steps, and Linearise must precede EvaluateCells, which compares depths on the rescaled
 * scale.
 */
#include "render/draw/VisibilityGrid.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeBuffer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace VisibilityGrid
{
namespace
{
constexpr float c_fTwoPi = 6.28318530717958647692f;
constexpr float c_fGoldenAngle = 2.3999631f;

OrlVec3 Xyz(const OrlVec4& v)
{
    return OrlVec3(v.x, v.y, v.z);
}

OrlVec3 Normalised(OrlVec3 v)
{
    v.Normalize();
    return v;
}

OrlVec4 Scaled(const OrlVec4& v, float f)
{
    return OrlVec4(v.x * f, v.y * f, v.z * f, v.w * f);
}

void Add(OrlVec4& a, const OrlVec4& b)
{
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
    a.w += b.w;
}

// The cell and the fraction towards the next along one axis: below the box (1, 0), beyond its maximum
// the fraction exceeds 1. An axis of no size samples its first cells.
void AxisWeights(float fPoint, float fMin, float fSize, int nResolution, int& nCell, float& fFraction)
{
    // Cell points lie on both ends of the box, hence nResolution - 1 steps. With 64 cells the
    // middle of the box is 31.5, which gives cell 31 and fraction 0.5.
    const float fGrid = fSize > 0.0f ? (fPoint - fMin) / fSize * static_cast<float>(nResolution - 1) : 0.0f;
    // Catches NaN and infinity, whose conversion to int below would be undefined.
    if (!std::isfinite(fGrid))
    {
        nCell = 0;
        fFraction = 0.0f;
        return;
    }
    // Limited before the cast, so that a far point cannot overflow the int.
    const float fLimited = std::max(-1.0f, std::min(fGrid, static_cast<float>(nResolution)));
    // At most nResolution - 2, because Sample also reads the next cell. A point on the maximum of
    // a 64 grid is 63, which gives cell 62 and fraction 1.
    nCell = std::max(0, std::min(static_cast<int>(fLimited), nResolution - 2));
    // Uses the unlimited fGrid, so beyond the maximum the fraction keeps growing and Sample
    // extrapolates from the last two cells.
    fFraction = fGrid - static_cast<float>(nCell);
    if (!(fFraction > 0.0f))
        fFraction = 0.0f;
}
} // namespace

// Types without a case of their own keep the defaults of SSettings. Type 0 changes only the
// placement of the views.
SSettings SettingsOf(int eType)
{
    SSettings s;
    switch (eType)
    {
        case 0:
            s.m_bLodRings = true;
            break;
        case 2:
            s.m_nResolution = 64;
            break;
        case 3:
            s.m_nResolution = 128;
            s.m_nTile = 128;
            s.m_nSmoothing = 2;
            break;
        case 4:
            s.m_nResolution = 256;
            s.m_nTile = 256;
            s.m_nSmoothing = 3;
            break;
        default:
            break;
    }
    // Computed last, since the cases above may change the tile size.
    s.m_nSide = c_nTilesPerRow * s.m_nTile;
    return s;
}

// Grows the extents by one part in nResolution on every side, so that the model's surface does not
// lie on the outermost cells. An extent of 64 at resolution 64 gets a margin of 1 and becomes 66.
// Invalid extents or a resolution below 2 give a default box.
SBox MakeBox(const OrlBox3& cExtents, int nResolution)
{
    SBox sBox;
    if (!cExtents.IsValid() || nResolution < 2)
        return sBox;
    const OrlVec3 vecSize = cExtents.m_vecMax - cExtents.m_vecMin;
    const OrlVec3 vecMargin = vecSize / static_cast<float>(nResolution);
    const OrlVec3 vecMin = cExtents.m_vecMin - vecMargin;
    const OrlVec3 vecMax = cExtents.m_vecMax + vecMargin;
    sBox.m_vecMin = vecMin;
    sBox.m_vecSize = vecMax - vecMin;
    sBox.m_vecCentre = (vecMin + vecMax) * 0.5f;
    sBox.m_fDiagonal = sBox.m_vecSize.Length();
    // An infinite or NaN size is reduced to a diagonal of 0, so that the value can be tested and
    // used as a number.
    if (!std::isfinite(sBox.m_fDiagonal))
        sBox.m_fDiagonal = 0.0f;
    return sBox;
}

// Places the cameras around the box, each looking at its centre, and fits an orthographic frustum
// tightly to the eight corners. Every view is computed from its index alone and written to its own
// slot, so the loop can run in parallel and the order of the views is fixed; the tile positions in
// the image depend on that order.
std::vector<SVisibilityView> MakeViews(const SBox& sBox, bool bLodRings)
{
    std::vector<SVisibilityView> vViews(c_nViews);
    const OrlVec3& c = sBox.m_vecCentre;
    const OrlVec3& s = sBox.m_vecSize;
    const float D = sBox.m_fDiagonal;
    OrlVec3 aCorners[8];
    // Bits 0, 1 and 2 of k choose the far side in x, y and z; k = 5 is the corner at maximum x and
    // z and minimum y.
    for (int k = 0; k < 8; ++k)
        aCorners[k] = OrlVec3(sBox.m_vecMin.x + ((k & 1) != 0 ? s.x : 0.0f),
                              sBox.m_vecMin.y + ((k & 2) != 0 ? s.y : 0.0f),
                              sBox.m_vecMin.z + ((k & 4) != 0 ? s.z : 0.0f));
#pragma omp parallel for
    for (int i = 0; i < c_nViews; ++i)
    {
        OrlVec3 v;
        if (bLodRings)
        {
            float fAzimuth = 0.0f;
            float fHeight = c.z;
            // Three rings of radius D: 21 views from two box heights above the centre, 22 level
            // with it, and the rest from two box heights below.
            if (i < 21)
            {
                fAzimuth = c_fTwoPi * static_cast<float>(i) / 21.0f;
                fHeight = c.z + 2.0f * s.z;
            }
            else if (i < 43)
            {
                fAzimuth = c_fTwoPi * static_cast<float>(i - 21) / 22.0f;
            }
            else
            {
                fAzimuth = c_fTwoPi * static_cast<float>(i - 43) / 21.0f;
                fHeight = c.z - 2.0f * s.z;
            }
            v = OrlVec3(c.x + D * std::cos(fAzimuth), c.y + D * std::sin(fAzimuth), fHeight);
        }
        else
        {
            // t runs from just above -1 to just below 0, so the views cover the upper half of a
            // sphere, starting near the top. The added 0.5 keeps r above 0, so no view looks
            // straight down, where the cross product with the z axis would vanish.
            const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(c_nViews) - 1.0f;
            const float r = std::sqrt(1.0f - t * t);
            // Successive views turn by the golden angle, which spreads them evenly without lining
            // them up in columns.
            const float a = static_cast<float>(i) * c_fGoldenAngle;
            // The centre lies at most D / 4 from this pivot, so a viewpoint at distance D from the
            // pivot is at least 3D / 4 from the centre. The corners are within D / 2 of the
            // centre, which leaves the near distance at D / 4 or more.
            const OrlVec3 vecPivot(c.x, c.y, sBox.m_vecMin.z + D / 4.0f);
            v = vecPivot + OrlVec3(D * r * std::cos(a), D * r * std::sin(a), -D * t);
        }
        // An orthonormal frame: d looks along the view, e is horizontal, and u is perpendicular to
        // both.
        const OrlVec3 d = Normalised(c - v);
        const OrlVec3 e = Normalised(d.Cross(OrlVec3::kUnitZ));
        const OrlVec3 u = Normalised(d.Cross(e));
        float fNear = FLT_MAX, fFar = -FLT_MAX;
        float fLeft = FLT_MAX, fRight = -FLT_MAX, fBottom = FLT_MAX, fTop = -FLT_MAX;
        for (const OrlVec3& q : aCorners)
        {
            // Distances along the three axes, measured from the viewpoint. As the view axis passes
            // through the box centre, left and right, and likewise bottom and top, are equal and
            // opposite.
            const OrlVec3 w = q - v;
            fNear = std::min(fNear, w.Dot(d));
            fFar = std::max(fFar, w.Dot(d));
            fLeft = std::min(fLeft, w.Dot(e));
            fRight = std::max(fRight, w.Dot(e));
            fBottom = std::min(fBottom, w.Dot(u));
            fTop = std::max(fTop, w.Dot(u));
        }
        SVisibilityView& sView = vViews[static_cast<std::size_t>(i)];
        sView.m_fNear = fNear;
        sView.m_fFar = fFar;
        sView.m_vecViewpoint = v;
        sView.m_vecDirection = d;
        sView.m_matProjection = OrlMatrix4();
        sView.m_matProjection.Ortho(fLeft, fRight, fBottom, fTop, fNear, fFar);
        sView.m_matView = OrlMatrix4();
        sView.m_matView.LookAt(v, c, u);
        // The projection is applied after the view; EvaluateCells uses this product to find a
        // cell's pixel and depth.
        sView.m_matViewProjection = sView.m_matProjection * sView.m_matView;
    }
    return vViews;
}

// Rescales each tile in place with the near and far distance of its own view. With n = 1 and f = 3
// a depth of 0.5 becomes 2 / (4 - 1) = 0.667, and nearer depths stay smaller. EvaluateCells
// applies the same formula to the cells, so the two must change together. An image or view list
// that is too short is left alone.
void Linearise(std::vector<float>& vImage, const std::vector<SVisibilityView>& vViews, int nTile)
{
    const int nSide = c_nTilesPerRow * nTile;
    if (vImage.size() < static_cast<std::size_t>(nSide) * static_cast<std::size_t>(nSide) ||
        vViews.size() < static_cast<std::size_t>(c_nViews))
        return;
#pragma omp parallel for
    for (int i = 0; i < c_nViews; ++i)
    {
        const float n = vViews[static_cast<std::size_t>(i)].m_fNear;
        const float f = vViews[static_cast<std::size_t>(i)].m_fFar;
        // View i owns the tile at column i % c_nTilesPerRow and row i / c_nTilesPerRow;
        // EvaluateCells looks it up the same way.
        const int nX0 = nTile * (i % c_nTilesPerRow);
        const int nY0 = nTile * (i / c_nTilesPerRow);
        for (int y = 0; y < nTile; ++y)
        {
            float* pRow = vImage.data() +
                          static_cast<std::size_t>(nY0 + y) * static_cast<std::size_t>(nSide) +
                          static_cast<std::size_t>(nX0);
            for (int x = 0; x < nTile; ++x)
            {
                // A depth of 1 would map to 2n / 2n = 1; skipping it keeps the value exactly 1,
                // free of rounding.
                if (pRow[x] != 1.0f)
                    pRow[x] = 2.0f * n / (f + n - (f - n) * pRow[x]);
            }
        }
    }
}

// Gives each background pixel the smallest depth among itself and its eight neighbours, which
// closes thin cracks and widens outlines by one pixel.
void CloseGaps(std::vector<float>& vImage, int nSide)
{
    if (nSide <= 0 || vImage.size() < static_cast<std::size_t>(nSide) * static_cast<std::size_t>(nSide))
        return;
    // Read from a copy, so that a pixel filled in this pass cannot fill its neighbour in turn, and
    // so that the result does not depend on which worker comes first.
    const std::vector<float> vCopy(vImage);
    const auto At = [&vCopy, nSide](int x, int y)
    {
        return vCopy[static_cast<std::size_t>(y) * static_cast<std::size_t>(nSide) +
                     static_cast<std::size_t>(x)];
    };
#pragma omp parallel for
    for (int y = 0; y < nSide; ++y)
    {
        for (int x = 0; x < nSide; ++x)
        {
            float fValue = At(x, y);
            if (!(fValue > c_fBackground))
                continue;
            for (int dy = -1; dy <= 1; ++dy)
            {
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < nSide && ny < nSide)
                        fValue = std::min(fValue, At(nx, ny));
                }
            }
            vImage[static_cast<std::size_t>(y) * static_cast<std::size_t>(nSide) +
                   static_cast<std::size_t>(x)] = fValue;
        }
    }
}

// Turns the share of views that see a cell into a visibility along a smooth S-curve. 5 of 11 gives
// g = 0.5, h = 2 and about 0.88; none gives about 0.02, and from roughly 91 percent upward h stays
// at 8, about 0.9997. A cell for which no view counted is fully visible.
float Visibility(int nSeen, int nCounted)
{
    if (nCounted <= 0)
        return 1.0f;
    const float g = 1.1f * static_cast<float>(nSeen) / static_cast<float>(nCounted);
    const float h = g >= 1.0f ? 8.0f : (g > 0.0f ? 12.0f * g - 4.0f : -4.0f);
    return 1.0f - 1.0f / (std::exp(h) + 1.0f);
}

void EvaluateCells(const std::vector<float>& vImage, const std::vector<SVisibilityView>& vViews,
                   const SBox& sBox, int nResolution, int nTile, std::vector<OrlVec4>& vLookup)
{
    const int N = nResolution;
    const int nSide = c_nTilesPerRow * nTile;
    // Held in 64 bits, as the product of three resolutions grows fast: 256 already gives
    // 16,777,216 cells.
    const long long nCells = static_cast<long long>(N) * N * N;
    // The grid gets its full size before the checks, so unusable input leaves default cells rather
    // than an earlier grid.
    vLookup.assign(static_cast<std::size_t>(nCells), OrlVec4());
    if (N < 2 || vViews.size() < static_cast<std::size_t>(c_nViews) ||
        vImage.size() < static_cast<std::size_t>(nSide) * static_cast<std::size_t>(nSide))
        return;
    const OrlVec3 vecStep = sBox.m_vecSize / static_cast<float>(N - 1);
    const float fQuantum = 1.0f / 16777216.0f;
#pragma omp parallel for
    for (long long nCell = 0; nCell < nCells; ++nCell)
    {
        // x runs fastest, then y, then z. With N = 64, cell 4161 = 4096 + 64 + 1 is (1, 1, 1).
        // Smooth and Sample index the grid in the same order.
        const int x = static_cast<int>(nCell % N);
        const int y = static_cast<int>((nCell / N) % N);
        const int z = static_cast<int>(nCell / (static_cast<long long>(N) * N));
        const OrlVec3 p(sBox.m_vecMin.x + static_cast<float>(x) * vecStep.x,
                        sBox.m_vecMin.y + static_cast<float>(y) * vecStep.y,
                        sBox.m_vecMin.z + static_cast<float>(z) * vecStep.z);
        int nSeen = 0, nCounted = 0;
        OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
        for (int j = 0; j < c_nViews; ++j)
        {
            const SVisibilityView& sView = vViews[static_cast<std::size_t>(j)];
            const OrlVec3 q = sView.m_matViewProjection * p;
            // Maps -1 to 1 onto the tile's pixels and clamps to its edge, so that a cell cannot
            // read the tile of another view. In a tile of 128, 0 falls on pixel 64, and 1 would be
            // 128 and becomes 127.
            const int cx =
                std::max(0, std::min(static_cast<int>((q.x * 0.5f + 0.5f) * static_cast<float>(nTile) + 0.5f),
                                     nTile - 1));
            const int cy =
                std::max(0, std::min(static_cast<int>((q.y * 0.5f + 0.5f) * static_cast<float>(nTile) + 0.5f),
                                     nTile - 1));
            const float w = vImage[static_cast<std::size_t>(cx + nTile * (j % c_nTilesPerRow)) +
                                   static_cast<std::size_t>(nSide) *
                                       static_cast<std::size_t>(cy + nTile * (j / c_nTilesPerRow))];
            // Background says nothing about occlusion here, so the view counts neither for nor
            // against the cell. The negated test also skips NaN.
            if (!(w < c_fBackground))
                continue;
            ++nCounted;
            // Brings the cell's depth from -1 to 1 into 0 to 1 and rounds it to steps of 2^-24
            // before it is rescaled like the image.
            const float zq =
                static_cast<float>(static_cast<int>((q.z + 1.0f) * 0.5f / fQuantum + 0.5f)) * fQuantum;
            const float n = sView.m_fNear, f = sView.m_fFar;
            const float zl = 2.0f * n / (n + f - (f - n) * zq);
            // The cell is at or in front of the nearest surface in this view, so the view sees it.
            // The directions added up point from the viewer into the model, which is why
            // VertexOcclusion negates its cosine.
            if (w >= zl)
            {
                ++nSeen;
                vecSum += sView.m_vecDirection;
            }
        }
        vecSum.Normalize();
        vLookup[static_cast<std::size_t>(nCell)] =
            OrlVec4(vecSum.x, vecSum.y, vecSum.z, Visibility(nSeen, nCounted));
    }
}

// Replaces every cell by a weighted mean of its 3 x 3 x 3 neighbourhood. Cells at the border
// average only the neighbours that exist, 8 at a corner. A grid whose size does not match the
// resolution is left unchanged.
void Smooth(std::vector<OrlVec4>& vLookup, int nResolution)
{
    const int N = nResolution;
    if (N <= 0 || vLookup.size() != static_cast<std::size_t>(N) * N * N)
        return;
    // All means are taken from this copy, so that cells already smoothed do not influence the next
    // ones.
    const std::vector<OrlVec4> vCopy(vLookup);
    const auto Index = [N](int x, int y, int z) {
        return static_cast<std::size_t>(x) +
               static_cast<std::size_t>(N) * (y + static_cast<std::size_t>(N) * z);
    };
#pragma omp parallel for
    for (int z = 0; z < N; ++z)
    {
        for (int y = 0; y < N; ++y)
        {
            for (int x = 0; x < N; ++x)
            {
                float fWeights = 0.0f, fVisibility = 0.0f;
                OrlVec3 vecDirection(0.0f, 0.0f, 0.0f);
                for (int dz = std::max(0, z - 1); dz <= std::min(N - 1, z + 1); ++dz)
                    for (int dy = std::max(0, y - 1); dy <= std::min(N - 1, y + 1); ++dy)
                        for (int dx = std::max(0, x - 1); dx <= std::min(N - 1, x + 1); ++dx)
                        {
                            const OrlVec4& v = vCopy[Index(dx, dy, dz)];
                            // The weight is least, 0.4375, at visibility 0.25 and reaches 1 at
                            // visibility 1, so open cells count more. It stays above 0, so the
                            // division by the sum of weights is sound.
                            const float fWeight = (v.w - 0.25f) * (v.w - 0.25f) + 0.4375f;
                            fWeights += fWeight;
                            fVisibility += fWeight * v.w;
                            vecDirection += Xyz(v) * fWeight;
                        }
                vecDirection.Normalize();
                vLookup[Index(x, y, z)] =
                    OrlVec4(vecDirection.x, vecDirection.y, vecDirection.z, fVisibility / fWeights);
            }
        }
    }
}

// Blends the eight cells around the point, each weighted by its nearness along the three axes. The
// blended direction is generally shorter than 1, so callers normalise it. A grid that does not
// match the resolution gives visibility 1 and no direction.
OrlVec4 Sample(const std::vector<OrlVec4>& vLookup, int nResolution, const SBox& sBox,
               const OrlVec3& vecPoint)
{
    const int N = nResolution;
    if (N < 2 || vLookup.size() != static_cast<std::size_t>(N) * N * N)
        return OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
    int k[3];
    float f[3];
    for (int a = 0; a < 3; ++a)
        AxisWeights(vecPoint[a], sBox.m_vecMin[a], sBox.m_vecSize[a], N, k[a], f[a]);
    OrlVec4 vecResult;
    for (int nCorner = 0; nCorner < 8; ++nCorner)
    {
        float fWeight = 1.0f;
        int aiCell[3];
        for (int a = 0; a < 3; ++a)
        {
            // Bit a of nCorner picks the upper cell on axis a; nCorner 5 takes the upper cell in x
            // and z. The eight weights add up to 1.
            const bool bUpper = (nCorner >> a & 1) != 0;
            aiCell[a] = k[a] + (bUpper ? 1 : 0);
            fWeight *= bUpper ? f[a] : 1.0f - f[a];
        }
        const std::size_t nIndex =
            static_cast<std::size_t>(aiCell[0]) +
            static_cast<std::size_t>(N) * (aiCell[1] + static_cast<std::size_t>(N) * aiCell[2]);
        Add(vecResult, Scaled(vLookup[nIndex], fWeight));
    }
    return vecResult;
}

// Darkens the sampled visibility by how far the normal turns from the open side. At 0.8, a normal
// facing it keeps 0.8 and one at a right angle gets 0.4; one facing away gets 0, or 0.8 when
// two-sided. The normal is expected to have unit length.
float VertexOcclusion(const OrlVec4& vecSample, const OrlVec3& vecNormal, bool bTwoSided)
{
    const float fAo = vecSample.w;
    // Full visibility needs no direction, and Sample's fallback value has none to normalise.
    if (fAo >= 1.0f)
        return fAo;
    const float fCosine = Normalised(Xyz(vecSample)).Dot(vecNormal);
    const float fFacing = bTwoSided ? std::fabs(fCosine) : -fCosine;
    return fAo * (0.5f + 0.5f * fFacing);
}

namespace
{
// Calls fnBuffer(i, vertices, vertex count) for every buffer i with vertex data, the buffers in parallel.
template <class TFnBuffer>
void ForEachBufferVertices(const std::vector<CTreeBuffer*>& vBuffers, const TFnBuffer& fnBuffer)
{
    // Buffers are handed to different workers, so fnBuffer may write only to the vertices it is
    // given, and one buffer must not be listed twice.
    const int nBuffers = static_cast<int>(vBuffers.size());
#pragma omp parallel for
    for (int i = 0; i < nBuffers; ++i)
    {
        CTreeBuffer* pBuffer = vBuffers[static_cast<std::size_t>(i)];
        CSkinVertex* pVertices = pBuffer != nullptr ? pBuffer->GetVertexData() : nullptr;
        if (pVertices == nullptr)
            continue;
        fnBuffer(i, pVertices, pBuffer->NumVertices());
    }
}
} // namespace

// Writes the occlusion of every vertex into m_fPositionW. Buffers from nFirstTransformed on are
// placed by the transforms, the first by vTransforms[0], before the grid is sampled. With an
// unusable grid or box the buffers keep their values.
void ApplyToBuffers(const std::vector<CTreeBuffer*>& vBuffers, const std::vector<bool>& vTwoSided,
                    const std::vector<OrlMatrix4>& vTransforms, int nFirstTransformed,
                    const std::vector<OrlVec4>& vLookup, int nResolution, const SBox& sBox)
{
    if (nResolution < 2 ||
        vLookup.size() != static_cast<std::size_t>(nResolution) * nResolution * nResolution ||
        sBox.IsDegenerate())
        return;
    // The sample is taken slightly off the surface, along the normal by 1/128 of the box size on
    // each axis.
    const OrlVec3 vecOffset = sBox.m_vecSize / 128.0f;
    ForEachBufferVertices(
        vBuffers,
        [&](int i, CSkinVertex* pVertices, unsigned int uiCount)
        {
            // A buffer without an entry counts as two-sided.
            const bool bTwoSided =
                static_cast<std::size_t>(i) >= vTwoSided.size() || vTwoSided[static_cast<std::size_t>(i)];
            // Wraps to a huge number for earlier buffers; the test of i in the next statement
            // keeps it from being used.
            const std::size_t nTransform = static_cast<std::size_t>(i - nFirstTransformed);
            const OrlMatrix4* pTransform = i >= nFirstTransformed && nTransform < vTransforms.size()
                                               ? &vTransforms[nTransform]
                                               : nullptr;
            for (unsigned int v = 0; v < uiCount; ++v)
            {
                CSkinVertex& sVertex = pVertices[v];
                const OrlVec3& n = sVertex.m_vecNormal;
                OrlVec3 p(sVertex.m_vecPosition.x + n.x * vecOffset.x,
                          sVertex.m_vecPosition.y + n.y * vecOffset.y,
                          sVertex.m_vecPosition.z + n.z * vecOffset.z);
                if (pTransform != nullptr)
                    p = *pTransform * p;
                sVertex.m_fPositionW = VertexOcclusion(Sample(vLookup, nResolution, sBox, p), n, bTwoSided);
            }
        });
}

// Resets every vertex to 1, the value of an unoccluded one.
void ClearBuffers(const std::vector<CTreeBuffer*>& vBuffers)
{
    ForEachBufferVertices(vBuffers,
                          [](int /*i*/, CSkinVertex* pVertices, unsigned int uiCount)
                          {
                              for (unsigned int v = 0; v < uiCount; ++v)
                                  pVertices[v].m_fPositionW = 1.0f;
                          });
}

// Summarise returns this when the skins hold no vertices. The mean of -1 lies outside the range of
// Visibility, so it can be told from a measured value.
SVisibilityInfo DefaultInfo()
{
    SVisibilityInfo sInfo;
    sInfo.m_fMinVisibility = 1.0f;
    sInfo.m_fMaxVisibility = 1.0f;
    sInfo.m_fMeanVisibility = -1.0f;
    sInfo.m_vecCentre = OrlVec3(0.0f, 0.0f, 0.0f);
    sInfo.m_vecDirection = OrlVec3(0.0f, 0.0f, 1.0f);
    sInfo.m_vecFirst = OrlVec3(0.0f, 0.0f, 1.0f);
    sInfo.m_vecSecond = OrlVec3(0.0f, 0.0f, -1.0f);
    return sInfo;
}

SVisibilityInfo Summarise(const std::vector<CSkin*>& vSkins, const std::vector<OrlVec4>& vLookup,
                          int nResolution, const SBox& sBox)
{
    SVisibilityInfo sInfo;
    sInfo.m_fMinVisibility = FLT_MAX;
    sInfo.m_fMaxVisibility = 0.0f;
    sInfo.m_fMeanVisibility = 0.0f;
    // An unusable grid or box returns the starting values, with the minimum above the maximum.
    if (vLookup.empty() || nResolution < 2 ||
        vLookup.size() != static_cast<std::size_t>(nResolution) * nResolution * nResolution ||
        sBox.IsDegenerate())
        return sInfo;
    // The samples are taken in parallel and summed in vertex order, so that the sums do not depend on
    // the thread count.
    double dSum = 0.0;
    OrlVec3 vecVisible(0.0f, 0.0f, 0.0f), vecOpen(0.0f, 0.0f, 0.0f), vecVery(0.0f, 0.0f, 0.0f),
        vecOccluded(0.0f, 0.0f, 0.0f);
    float fVisible = 0.0f, fVery = 0.0f, fOccluded = 0.0f;
    std::size_t nVertices = 0;
    std::vector<OrlVec4> vSamples;
    for (CSkin* pSkin : vSkins)
    {
        const CSkinVertex* pVertices = pSkin != nullptr ? pSkin->GetVertices() : nullptr;
        const int nCount = pVertices != nullptr ? static_cast<int>(pSkin->GetNumVertices()) : 0;
        if (nCount <= 0)
            continue;
        vSamples.resize(static_cast<std::size_t>(nCount));
#pragma omp parallel for
        for (int v = 0; v < nCount; ++v)
        {
            OrlVec4 s = Sample(vLookup, nResolution, sBox, pVertices[v].m_vecPosition);
            OrlVec3 d = Normalised(Xyz(s));
            vSamples[static_cast<std::size_t>(v)] = OrlVec4(d.x, d.y, d.z, s.w);
        }
        for (int v = 0; v < nCount; ++v)
        {
            const OrlVec4& s = vSamples[static_cast<std::size_t>(v)];
            const OrlVec3& p = pVertices[v].m_vecPosition;
            const float fV = s.w;
            // Three weightings of the positions: the cube favours visible vertices, the sixth
            // power strongly visible ones, and the squared remainder occluded ones. A visibility
            // of 0.5 weighs 0.125, about 0.016 and 0.25.
            const float fV3 = fV * fV * fV;
            const float fV6 = fV3 * fV3;
            const float fO2 = (1.0f - fV) * (1.0f - fV);
            sInfo.m_fMinVisibility = std::min(sInfo.m_fMinVisibility, fV);
            sInfo.m_fMaxVisibility = std::max(sInfo.m_fMaxVisibility, fV);
            dSum += fV;
            vecVisible += p * fV3;
            vecOpen += Xyz(s) * fV;
            vecVery += p * fV6;
            vecOccluded += p * fO2;
            fVisible += fV3;
            fVery += fV6;
            fOccluded += fO2;
        }
        nVertices += static_cast<std::size_t>(nCount);
    }
    if (nVertices == 0)
        return DefaultInfo();
    sInfo.m_fMeanVisibility = static_cast<float>(dSum / static_cast<double>(nVertices));
    sInfo.m_vecDirection = Normalised(vecOpen);
    sInfo.m_vecCentre = fVisible > 0.0f ? vecVisible / fVisible : OrlVec3(0.0f, 0.0f, 0.0f);
    // Points from the visible centre towards the most open vertices, and the second direction
    // towards the occluded ones. Without any weight the centre itself stands in, which avoids a
    // division by 0.
    sInfo.m_vecFirst = Normalised((fVery > 0.0f ? vecVery / fVery : sInfo.m_vecCentre) - sInfo.m_vecCentre);
    sInfo.m_vecSecond =
        Normalised((fOccluded > 0.0f ? vecOccluded / fOccluded : sInfo.m_vecCentre) - sInfo.m_vecCentre);
    return sInfo;
}
} // namespace VisibilityGrid
