#pragma once
// CutoutGenerate: outline points proposed from a texture's opacity for the cutout editor, without OpenGL.
// The editor renders the straightened opacity (with the painted mask blacked out) at 128 rows for the
// pivot estimate and the corner cloud and at 512 rows for every segment test, and hands both rasters
// here with its own opacity raster for the final cut of the adaptive style. Two styles: slices (pairs of
// points on horizontal lines pulled in from both sides until they touch the shape, optionally with a
// vertical centre line) and adaptive (a polygon grown out of and shrunk onto the shape).
//
// Coordinates are the unit square of the straightened texture, y from row 0 of the rasters; z is 0.
//
// Contracts kept whatever the input: a raster without an opaque pixel, or of no size, generates nothing
// (as if no raster could be made) and leaves the pivot alone; every generated point is finite and lies
// in [0, 1] in x and y; a row count too small for a weight (a raster of one row) still weighs its row 1.
//
// Threading: everything runs sequentially on the calling thread in one fixed order (points, edges and
// passes as documented), so results do not depend on the thread count.

#include "geometry/CutoutMesh.h"

#include "framework/OrlVector.h"

#include <vector>

namespace CutoutGenerate
{
// Rows of the rasters generation asks for.
constexpr int c_nCoarseRows = 128;
constexpr int c_nFineRows = 512;
// Bound of the slice and shrink passes; the inflate runs exactly c_nInflatePasses passes.
constexpr int c_nMostPasses = 9999;
constexpr int c_nInflatePasses = 99;

// The point count of the density slider (0 … 10000): value / 10000 × 16 + 4 in single precision,
// truncated: 4 at 0, 8 at 2500, 20 at 10000.
int PointCount(int nSlider);

// The pivot from the lowest opaque rows of the raster: pixel (c, r) weighs a = (1 − r / N)² in x and a⁴
// in y (N = min(h − 1, 5), r the absolute row), over rows from 0 until N rows with an opaque pixel were
// walked. False, the pivot unchanged, when no opaque pixel was visited.
bool EstimatePivot(const CutoutMesh::SRasterView& sRaster, OrlVec3& vecPivot);

// The distinct pixel corners of all opaque pixels (x / w, y / h, 0) in first-insertion order (rows from
// 0, columns from 0, corners (c, r), (c + 1, r), (c, r + 1), (c + 1, r + 1)) and their box. False, an
// empty list, when the raster has no opaque pixel.
bool CornerCloud(const CutoutMesh::SRasterView& sRaster, std::vector<OrlVec3>& vCloud, OrlVec3& vecMin,
                 OrlVec3& vecMax);

// Slices over the cloud's box with n / 2 rows, pulled in on the fine raster; welded points (sorted by
// x, then y).
void Slices(const OrlVec3& vecMin, const OrlVec3& vecMax, int nPoints, bool bCenter,
            const CutoutMesh::SRasterView& sFine, std::vector<OrlVec3>& vOut);

// The adaptive polygon of n corners from the cloud, grown and shrunk on the fine raster, cut by the
// opacity raster; the points the remaining triangles use, in their first use.
void Adaptive(const std::vector<OrlVec3>& vCloud, const OrlVec3& vecMin, const OrlVec3& vecMax, int nPoints,
              const CutoutMesh::SRasterView& sFine, const CutoutMesh::SRasterView& sOpacity,
              std::vector<OrlVec3>& vOut);

struct SInput
{
    CutoutMesh::SRasterView m_sCoarse;  // 128 rows: pivot and corner cloud
    CutoutMesh::SRasterView m_sFine;    // 512 rows: segment tests
    CutoutMesh::SRasterView m_sOpacity; // the editor's own raster: the adaptive final cut
    int m_nPoints = 8;
    bool m_bSlices = true;
    bool m_bCenter = false;
};

// The whole generation: false (nothing changed) when the coarse raster has no opaque pixel; else the
// pivot estimate and the new outline points.
bool Generate(const SInput& sInput, OrlVec3& vecPivot, std::vector<OrlVec3>& vPoints);
} // namespace CutoutGenerate
