/*
 * Turns opacity rasters into a pivot and a list of outline points for a cutout. Generate reads the
 * pivot, the corner cloud and its box from the coarse raster, then passes them to one of two
 * styles. Both styles move points by fractions of a pixel while Hits tests segments against the
 * fine raster, and both finish with a triangulation, which Slices welds through
 * CutoutMesh::Optimize and Adaptive cuts by the opacity raster. Nothing is stored between calls.
 * Points are moved in place, so later tests in a pass see earlier moves, and changing the order of
 * points or edges changes the result.
 */
#include "geometry/CutoutGenerate.h"

#include "geometry/CDelaunayTriangulation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

namespace
{
using CutoutMesh::SRasterView;

// Bits past the end of a short vector count as clear.
bool Opaque(const SRasterView& s, int c, int r)
{
    if (s.m_pBits == nullptr || c < 0 || r < 0 || c >= s.m_nWidth || r >= s.m_nHeight)
        return false;
    // Both factors are widened before the multiplication, so a large raster cannot overflow int.
    // Column 1 of row 2 at width 4 is bit 9.
    const std::size_t i = std::size_t(r) * std::size_t(s.m_nWidth) + std::size_t(c);
    return i < s.m_pBits->size() && (*s.m_pBits)[i];
}

bool HasSize(const SRasterView& s)
{
    return s.m_pBits != nullptr && s.m_nWidth > 0 && s.m_nHeight > 0;
}

bool Hits(const SRasterView& s, const OrlVec3& a, const OrlVec3& b)
{
    // HasSize has to come first because it guards the dereference. A raster without size blocks no
    // segment, so callers then move their points unhindered.
    return HasSize(s) && CutoutMesh::HitAlphaPixel(a, b, s.m_nWidth, s.m_nHeight, *s.m_pBits);
}

// v divided by its length, or v itself when its length is 0.
OrlVec3 Unit(const OrlVec3& v)
{
    const float f = v.Length();
    // A NaN length also fails this comparison and returns v as it came.
    return f > 0.0f ? v / f : v;
}

// A fraction of a pixel of the raster.
float PixelFraction(const SRasterView& s, float f)
{
    // Dividing by the larger side keeps the step at or below f pixels on both axes: 0.25 on a 1024
    // by 512 raster is a quarter pixel in x and an eighth in y. The lower bound of 1 prevents a
    // division by zero.
    return f / float(std::max(std::max(s.m_nWidth, s.m_nHeight), 1));
}

float Clamp01(float f)
{
    // NaN passes through both calls unchanged, so a caller that may hold one has to replace it
    // first, as CorrectRange does.
    return std::min(std::max(f, 0.0f), 1.0f);
}

void ClampPoint(OrlVec3& p)
{
    p.x = Clamp01(p.x);
    p.y = Clamp01(p.y);
    p.z = 0.0f;
}

// The plain average of the points, not the centroid of the area they enclose; an empty list gives
// the origin.
OrlVec3 Mean(const std::vector<OrlVec3>& v)
{
    OrlVec3 m(0.0f, 0.0f, 0.0f);
    for (const OrlVec3& p : v)
        m += p;
    return v.empty() ? m : m / float(v.size());
}

struct SIntPoint
{
    std::int32_t x;
    std::int32_t y;
    // Corners are compared as integers, so the corner shared by neighbouring pixels is recognised
    // exactly, without rounding from the division by the raster size.
    bool operator<(const SIntPoint& o) const { return x != o.x ? x < o.x : y < o.y; }
};

// A boundary edge, the smaller index first.
using SEdge = std::pair<int, int>;

std::vector<OrlVec3> BoxCorners(const OrlVec3& vecMin, const OrlVec3& vecMax)
{
    return {OrlVec3(vecMin.x, vecMin.y, 0.0f), OrlVec3(vecMax.x, vecMin.y, 0.0f),
            OrlVec3(vecMax.x, vecMax.y, 0.0f), OrlVec3(vecMin.x, vecMax.y, 0.0f)};
}

// The hull of the cloud decimated to n points, each removed pair merged towards its point farther from
// the hull's mean. A cloud without a hull (fewer than three points off one line) gives the box corners.
std::vector<OrlVec3> StartPolygon(const std::vector<OrlVec3>& vCloud, const OrlVec3& vecMin,
                                  const OrlVec3& vecMax, int n)
{
    // Four corners are the box itself, so no hull is built for the lowest count that Generate
    // passes.
    if (n == 4)
        return BoxCorners(vecMin, vecMax);
    CDelaunayTriangulation cTriangulation;
    cTriangulation.AddVertices(vCloud);
    std::vector<OrlVec3> P;
    cTriangulation.GetBorder(P);
    if (P.size() < 3)
        return BoxCorners(vecMin, vecMax);
    // Taken once, before any merge, so every merge measures against the same centre.
    const OrlVec3 C0 = Mean(P);
    // Each turn removes one point. A hull that already has n points or fewer is returned as it is,
    // so the result can be smaller than n.
    while (int(P.size()) > n)
    {
        std::size_t uiBestI = 0, uiBestJ = 1;
        float fBest = (P[0] - P[1]).LengthSquared();
        for (std::size_t i = 0; i < P.size(); ++i)
            for (std::size_t j = i + 1; j < P.size(); ++j)
            {
                const float d = (P[i] - P[j]).LengthSquared();
                // The strict comparison keeps the first pair in index order when distances tie,
                // which makes the outcome repeatable.
                if (d < fBest)
                {
                    fBest = d;
                    uiBestI = i;
                    uiBestJ = j;
                }
            }
        const OrlVec3 a = P[uiBestI], b = P[uiBestJ];
        const OrlVec3 far = (b - C0).LengthSquared() < (a - C0).LengthSquared() ? a : b;
        // The farther point gets three quarters of the weight, so the outline loses little of its
        // extent: 0.8 merged with a nearer 0.4 gives (1.6 + 0.8 + 0.4) / 4 = 0.7.
        P[uiBestI] = (far * 2.0f + a + b) / 4.0f;
        // uiBestJ is greater than uiBestI, so the erase does not shift the merged point.
        P.erase(P.begin() + std::ptrdiff_t(uiBestJ));
    }
    return P;
}

// The edges used by an odd number of triangles of the points' triangulation.
std::set<SEdge> BoundaryEdges(const std::vector<OrlVec3>& P)
{
    // Adaptive applies the returned indices directly to its own P, so it relies on the
    // triangulation numbering the vertices in the order they are added.
    CDelaunayTriangulation cTriangulation;
    cTriangulation.AddVertices(P);
    std::vector<int> vIndices;
    cTriangulation.GetIndices(vIndices);
    std::set<SEdge> sEdges;
    for (std::size_t t = 0; t + 2 < vIndices.size(); t += 3)
    {
        const int aCorners[3] = {vIndices[t], vIndices[t + 1], vIndices[t + 2]};
        for (int e = 0; e < 3; ++e)
        {
            const int a = aCorners[e], b = aCorners[(e + 1) % 3];
            const SEdge sEdge(std::min(a, b), std::max(a, b));
            const auto it = sEdges.find(sEdge);
            // A second use cancels the first. Triangles (0, 1, 2) and (0, 2, 3) both use edge 0-2,
            // which is inserted and then erased, leaving the four outer edges.
            if (it != sEdges.end())
                sEdges.erase(it);
            else
                sEdges.insert(sEdge);
        }
    }
    return sEdges;
}

// Shrinks the points onto the shape: one step towards C1, or along the first blocked edge, per pass.
// A pass that leaves every point where it was would repeat itself, so the passes end there.
void Shrink(std::vector<OrlVec3>& P, const std::vector<std::vector<int>>& vNeighbours, const OrlVec3& C1,
            const SRasterView& sFine)
{
    const float s = PixelFraction(sFine, 0.25f);
    auto fnBlocked = [&](const OrlVec3& cand, const std::vector<int>& vOthers, int* pFirst)
    {
        // The candidate is tested against the current position of each neighbour. A point without
        // neighbours is therefore never blocked.
        for (const int q : vOthers)
            if (Hits(sFine, P[std::size_t(q)], cand))
            {
                if (pFirst != nullptr)
                    *pFirst = q;
                return true;
            }
        return false;
    };
    for (int nPass = 0; nPass < CutoutGenerate::c_nMostPasses; ++nPass)
    {
        bool bChanged = false;
        for (std::size_t k = 0; k < P.size(); ++k)
        {
            const OrlVec3 p = P[k];
            OrlVec3 cand = p + Unit(C1 - p) * s;
            int q = -1;
            if (fnBlocked(cand, vNeighbours[k], &q))
            {
                // The way to C1 is blocked, so the point slides towards the neighbour whose edge
                // met the shape first. If that fails too it stays put for this pass, but is tried
                // again in the next one because its neighbours may have moved.
                cand = p + Unit(P[std::size_t(q)] - p) * s;
                if (fnBlocked(cand, vNeighbours[k], nullptr))
                    continue;
            }
            bChanged = bChanged || cand != p;
            P[k] = cand;
        }
        if (!bChanged)
            break;
    }
}

// Brings points outside the unit square back along the sum of their edge directions, then clamps. Only
// the components of that sum that are not 0 give a distance; without any the point is only clamped.
void CorrectRange(std::vector<OrlVec3>& P, const std::vector<std::vector<int>>& vNeighbours)
{
    for (std::size_t k = 0; k < P.size(); ++k)
    {
        OrlVec3& p = P[k];
        const bool bOut = p.x < 0.0f || p.x > 1.0f || p.y < 0.0f || p.y > 1.0f;
        // NaN makes all four range comparisons false, so finiteness needs its own test.
        if (!bOut && std::isfinite(p.x) && std::isfinite(p.y))
            continue;
        OrlVec3 sum(0.0f, 0.0f, 0.0f);
        for (const int q : vNeighbours[k])
            sum += Unit(P[std::size_t(q)] - p);
        sum = Unit(sum);
        const float ox = p.x < 0.0f ? -p.x : (p.x > 1.0f ? p.x - 1.0f : 0.0f);
        const float oy = p.y < 0.0f ? -p.y : (p.y > 1.0f ? p.y - 1.0f : 0.0f);
        // The smaller distance wins, so neither coordinate is carried past its border. From (1.2,
        // -0.3) along (-0.6, 0.8) the distances are 0.333 and 0.375; moving 0.333 gives about (1,
        // -0.033), and the clamp sets y to 0.
        float t = INFINITY;
        if (sum.x != 0.0f)
            t = std::min(t, ox / std::fabs(sum.x));
        if (sum.y != 0.0f)
            t = std::min(t, oy / std::fabs(sum.y));
        if (std::isfinite(t))
            p += sum * t;
        // Non-finite coordinates are replaced before the clamp, which would let NaN through.
        if (!std::isfinite(p.x))
            p.x = 0.5f;
        if (!std::isfinite(p.y))
            p.y = 0.5f;
        ClampPoint(p);
    }
}
} // namespace

namespace CutoutGenerate
{
int PointCount(int nSlider)
{
    return static_cast<int>(float(nSlider) / 10000.0f * 16.0f + 4.0f);
}

bool EstimatePivot(const SRasterView& sRaster, OrlVec3& vecPivot)
{
    if (!HasSize(sRaster))
        return false;
    const int w = sRaster.m_nWidth, h = sRaster.m_nHeight;
    // A raster of one row has no row to weigh against: its row weighs 1.
    const float N = float(std::max(std::min(h - 1, 5), 1));
    double Sx = 0.0, Sy = 0.0, A = 0.0, B = 0.0;
    bool bAny = false;
    int nOpaqueRows = 0;
    for (int r = 0; r < h; ++r)
    {
        // With N = 5, row 0 weighs 1 in both sums, while row 1 weighs 0.64 in x and about 0.17 in
        // y, so y leans much harder on the first rows. Row 5 weighs 0.
        const float a = (1.0f - float(r) / N) * (1.0f - float(r) / N);
        const float b = a * a * a * a;
        bool bRow = false;
        for (int c = 0; c < w; ++c)
        {
            if (!Opaque(sRaster, c, r))
                continue;
            Sx += double(float(c) / float(w) * a);
            Sy += double(float(r) / float(h) * b);
            A += double(a);
            B += double(b);
            bRow = bAny = true;
        }
        nOpaqueRows += bRow ? 1 : 0;
        // Only rows holding an opaque pixel count towards the limit, so empty rows before or
        // between them do not use it up.
        if (nOpaqueRows >= int(N))
            break;
    }
    // Opaque pixels can all lie in the row whose weight is 0; the sums are then 0 and dividing by
    // them would give NaN.
    if (!bAny || !(A > 0.0) || !(B > 0.0))
        return false;
    vecPivot = OrlVec3(float(Sx / A), float(Sy / B), 0.0f);
    return true;
}

bool CornerCloud(const SRasterView& sRaster, std::vector<OrlVec3>& vCloud, OrlVec3& vecMin, OrlVec3& vecMax)
{
    vCloud.clear();
    if (!HasSize(sRaster))
        return false;
    const float w = float(sRaster.m_nWidth), h = float(sRaster.m_nHeight);
    std::set<SIntPoint> sSeen;
    for (int r = 0; r < sRaster.m_nHeight; ++r)
        for (int c = 0; c < sRaster.m_nWidth; ++c)
        {
            if (!Opaque(sRaster, c, r))
                continue;
            // Corners run to column w and row h, so a pixel in the last column reaches exactly 1.
            // The one pixel (0, 0) of a 2 by 2 raster gives a box from 0 to 0.5.
            for (const SIntPoint& s :
                 {SIntPoint{c, r}, SIntPoint{c + 1, r}, SIntPoint{c, r + 1}, SIntPoint{c + 1, r + 1}})
            {
                if (!sSeen.insert(s).second)
                    continue;
                const OrlVec3 p(float(s.x) / w, float(s.y) / h, 0.0f);
                // The first corner seeds the box, so whatever the caller passed in does not widen
                // it. Without an opaque pixel both box arguments stay untouched.
                if (vCloud.empty())
                    vecMin = vecMax = p;
                vecMin = OrlVec3(std::min(vecMin.x, p.x), std::min(vecMin.y, p.y), 0.0f);
                vecMax = OrlVec3(std::max(vecMax.x, p.x), std::max(vecMax.y, p.y), 0.0f);
                vCloud.push_back(p);
            }
        }
    return !vCloud.empty();
}

void Slices(const OrlVec3& vecMin, const OrlVec3& vecMax, int nPoints, bool bCenter, const SRasterView& sFine,
            std::vector<OrlVec3>& vOut)
{
    // At least two rows keep the divisor of fStep at 1 or more. An odd count rounds down: 9 points
    // make 4 rows, and a box from 0.2 to 0.8 then has a step of 0.2.
    const int nRows = std::max(nPoints / 2, 2);
    const float fStep = (vecMax.y - vecMin.y) / float(nRows - 1);
    std::vector<OrlVec3> P;
    // The left column, the right column, then the centre column, which never moves.
    std::vector<float> vColumns{vecMin.x, vecMax.x};
    if (bCenter)
        vColumns.push_back(0.5f);
    for (const float x : vColumns)
        for (int i = 0; i < nRows; ++i)
            P.emplace_back(x, vecMin.y + float(i) * fStep, 0.0f);

    // Each pass walks the left column, then the right one, lowest point first; a pass that moves no
    // point would repeat itself, so the passes end there.
    const float s = PixelFraction(sFine, 0.25f);
    for (int nPass = 0; nPass < CutoutGenerate::c_nMostPasses; ++nPass)
    {
        bool bChanged = false;
        for (int nColumn = 0; nColumn < 2; ++nColumn)
        {
            const bool bLeft = nColumn == 0;
            // P holds the left column, then the right, nRows points each. Centre points start at 2
            // * nRows, which this loop does not reach.
            OrlVec3* pColumn = P.data() + nColumn * nRows;
            for (int k = 0; k < nRows; ++k)
            {
                OrlVec3 cand = pColumn[k];
                cand.x += bLeft ? s : -s;
                // With a centre line the left column may not pass x = 0.5 going right, nor the
                // right column going left, so the two can meet on the line but not cross it.
                if (bCenter)
                    cand.x = bLeft ? std::min(cand.x, 0.5f) : std::max(cand.x, 0.5f);
                // Only segments within the same column are tested. The point below has already had
                // its turn in this pass, the one above has not.
                if (k > 0 && Hits(sFine, pColumn[k - 1], cand))
                    continue;
                if (k + 1 < nRows && Hits(sFine, pColumn[k + 1], cand))
                    continue;
                bChanged = bChanged || cand != pColumn[k];
                pColumn[k] = cand;
            }
        }
        if (!bChanged)
            break;
    }
    for (OrlVec3& p : P)
        ClampPoint(p);

    CDelaunayTriangulation cTriangulation;
    cTriangulation.AddVertices(P);
    std::vector<int> vIndices;
    cTriangulation.GetVertices(vOut);
    cTriangulation.GetIndices(vIndices);
    // Columns that met leave coinciding points, which this welds and sorts. The indices are needed
    // only for the call and are dropped afterwards.
    CutoutMesh::Optimize(vOut, vIndices);
}

void Adaptive(const std::vector<OrlVec3>& vCloud, const OrlVec3& vecMin, const OrlVec3& vecMax, int nPoints,
              const SRasterView& sFine, const SRasterView& sOpacity, std::vector<OrlVec3>& vOut)
{
    std::vector<OrlVec3> P = StartPolygon(vCloud, vecMin, vecMax, nPoints);
    const std::set<SEdge> sEdges = BoundaryEdges(P);
    std::vector<std::vector<int>> vAdjacent(P.size());
    for (const SEdge& e : sEdges)
    {
        // Every boundary edge is entered at both ends. The set is sorted, so each list comes out
        // in ascending order of neighbour.
        vAdjacent[std::size_t(e.first)].push_back(e.second);
        vAdjacent[std::size_t(e.second)].push_back(e.first);
    }

    const float s1 = PixelFraction(sFine, 0.5f);
    for (int nPass = 0; nPass < CutoutGenerate::c_nInflatePasses; ++nPass)
        for (std::size_t k = 0; k < P.size(); ++k)
        {
            if (vAdjacent[k].size() < 2)
                continue;
            // Moving P[k] away from v extends the edge v-k beyond k, which swings the edge k-u
            // outwards. The second test then works with the point as already moved.
            const std::size_t u = std::size_t(vAdjacent[k][0]), v = std::size_t(vAdjacent[k][1]);
            if (Hits(sFine, P[k], P[u]))
                P[k] += Unit(P[k] - P[v]) * s1;
            if (Hits(sFine, P[k], P[v]))
                P[k] += Unit(P[k] - P[u]) * s1;
        }

    // Taken after the inflate and before the shrink: it is the target the points shrink to and
    // later the reference for which side of an edge is outside.
    const OrlVec3 C1 = Mean(P);
    Shrink(P, vAdjacent, C1, sFine);
    CorrectRange(P, vAdjacent);

    const float s = PixelFraction(sFine, 0.25f);
    // Range correction can drag an edge back over the shape, so each edge still blocked is pushed
    // outwards once by a quarter pixel.
    for (const SEdge& e : sEdges)
    {
        OrlVec3& a = P[std::size_t(e.first)];
        OrlVec3& b = P[std::size_t(e.second)];
        if (!Hits(sFine, a, b))
            continue;
        const OrlVec3 out = Unit((a + b) / 2.0f - C1);
        const OrlVec3 edge = Unit(b - a);
        OrlVec3 nrm(edge.y, -edge.x, edge.z);
        // The perpendicular can point either way, so it is turned to the side facing away from C1.
        // For edge (1, 0) with out (0, 1) it starts as (0, -1) and is flipped to (0, 1).
        if (nrm.Dot(out) < 0.0f)
            nrm = -nrm;
        const OrlVec3 d = Unit(out * 0.5f + nrm);
        a += d * s;
        b += d * s;
        ClampPoint(a);
        ClampPoint(b);
    }

    CDelaunayTriangulation cTriangulation;
    cTriangulation.AddVertices(P);
    if (HasSize(sOpacity))
        cTriangulation.Remove(*sOpacity.m_pBits, sOpacity.m_nWidth, sOpacity.m_nHeight, false);
    std::vector<OrlVec3> vVertices;
    std::vector<int> vIndices;
    cTriangulation.GetVertices(vVertices);
    cTriangulation.GetIndices(vIndices);
    vOut.clear();
    // Each vertex is written once, at its first use by a triangle, so vertices whose triangles
    // were all removed drop out.
    std::vector<bool> vUsed(vVertices.size(), false);
    for (const int i : vIndices)
    {
        if (i < 0 || std::size_t(i) >= vVertices.size() || vUsed[std::size_t(i)])
            continue;
        vUsed[std::size_t(i)] = true;
        vOut.push_back(vVertices[std::size_t(i)]);
    }
}

bool Generate(const SInput& sInput, OrlVec3& vecPivot, std::vector<OrlVec3>& vPoints)
{
    std::vector<OrlVec3> vCloud;
    OrlVec3 vecMin(0.0f, 0.0f, 0.0f), vecMax(0.0f, 0.0f, 0.0f);
    // Nothing belonging to the caller has been written yet, so a false return leaves both the
    // pivot and the points as they were.
    if (!CornerCloud(sInput.m_sCoarse, vCloud, vecMin, vecMax))
        return false;
    // The result is ignored on purpose of the flow: a failed estimate keeps the caller's pivot and
    // the points are still generated.
    EstimatePivot(sInput.m_sCoarse, vecPivot);
    const int n = std::max(sInput.m_nPoints, 4);
    if (sInput.m_bSlices)
        Slices(vecMin, vecMax, n, sInput.m_bCenter, sInput.m_sFine, vPoints);
    else
        Adaptive(vCloud, vecMin, vecMax, n, sInput.m_sFine, sInput.m_sOpacity, vPoints);
    return true;
}
} // namespace CutoutGenerate
