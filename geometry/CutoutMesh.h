#pragma once
// CutoutMesh: the build of a cutout's outline mesh and the raster arithmetic around it, without OpenGL.
// The cutout editor collects its inputs (the outline points in straightened units, the painted mask, the
// texture's opacity raster, the mesh options) and calls MakeMesh on every edit; point generation asks
// HitAlphaPixel whether a segment crosses the shape; the editor's offscreen opacity render ends in
// OpacityRasterWidth and ThresholdOpacity.
//
// Rasters are row-major bit vectors, row 0 at y = 0 of the unit square, pixel (x, y) at bit y·width + x;
// bits past the end of a short vector count as clear. In the painted mask a true cell is unmarked; in the
// opacity raster true is opaque.
//
// Contracts kept whatever the input: points that are not finite are left out of the mesh; an aspect that
// is not finite and positive maps as 1; a raster whose width or height is 0 cuts nothing; triangle indices
// outside the points are dropped; far-off segment ends are clamped, so no walk leaves the raster's range.
//
// Threading: the threshold pass is an OpenMP loop whose threads each write whole words of the bit vector;
// everything else runs on the calling thread in one fixed order, so results do not depend on the thread
// count.

#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

namespace CutoutMesh
{
// Points within this distance in x and in y are one vertex.
constexpr float c_fWeldTolerance = 1e-6f;
// Widest opacity raster made, whatever the GL limits allow.
constexpr int c_nMostRasterWidth = 8192;
// A read-back byte above this is opaque.
constexpr std::uint8_t c_ucOpaqueAbove = 10;

// Welds points within c_fWeldTolerance in x and y (the first inserted of such a group survives), orders
// the points exactly by x, then y, renumbers the triangles and drops those that repeat an index, point
// outside the points or have a squared cross product of at most 1e-12. Unused points stay.
void Optimize(std::vector<OrlVec3>& vPoints, std::vector<int>& vIndices);

// Mirror about x = 0.5: a point within 0.01 of the axis moves onto it, every other one gains its twin
// (1 − x, y, z), appended in order.
void Mirror(std::vector<OrlVec3>& vPoints);

// Pulls each corner of each triangle, in order, onto the line of the opposite edge when its foot lies
// strictly inside the edge and it is closer than fTolerance times the edge's length.
void SnapToEdges(std::vector<OrlVec3>& vPoints, const std::vector<int>& vIndices, float fTolerance);

// The arguments the sliders (0..1) give the triangulation's tessellation: T² · 10000 points and E · 1000
// border splits, both products in single precision, truncated.
int TessellationAmount(float fAmount);
int RefineAmount(float fRefine);

// The mesh options of the editor, each slider already read as value × 0.0001.
struct SMeshOptions
{
    bool m_bMirror = false;
    float m_fSnap = 0.0f;
    float m_fAmount = 0.0f;
    float m_fRefine = 0.0f;
    // "Triangular", "Split", "Grid": CDelaunayTriangulation::ETessMethod.
    int m_nMethod = 0;
};

// A row-major bit raster with its size (not owned).
struct SRasterView
{
    const std::vector<bool>* m_pBits = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

struct SMeshResult
{
    // The base mesh (the canvas's SetMesh) and the tessellated one (SetTessellatedMesh; empty when no
    // tessellation ran).
    std::vector<OrlVec3> m_vBasePoints;
    std::vector<int> m_vBaseIndices;
    std::vector<OrlVec3> m_vTessPoints;
    std::vector<int> m_vTessIndices;
    bool m_bTessellated = false;

    // The final mesh: the tessellated one when tessellation ran, else the base one.
    const std::vector<OrlVec3>& Points() const { return m_bTessellated ? m_vTessPoints : m_vBasePoints; }
    const std::vector<int>& Indices() const { return m_bTessellated ? m_vTessIndices : m_vBaseIndices; }
};

// The outline mesh of the points (straightened units, the pivot not among them) on a triangulation of
// mapping size (fAspect, 1): mirror, snap, the painted-mask cut (a square mask of side = the square root
// of its bit count), the opacity cut (only when tessellating), tessellation, Optimize.
void MakeMesh(const std::vector<OrlVec3>& vOutline, float fAspect, const SMeshOptions& sOptions,
              const std::vector<bool>& vMask, const SRasterView& sOpacity, SMeshResult& sResult);

// Whether the rasterised segment from a to b (x and y in unit-square coordinates) passes over an opaque
// pixel; the walk goes along the major axis from the smaller end, never testing the larger end, so the
// answer is the same with a and b swapped and false when both ends fall into one pixel.
bool HitAlphaPixel(const OrlVec3& a, const OrlVec3& b, int nWidth, int nHeight,
                   const std::vector<bool>& vRaster);

// The width of an opacity raster of nRows rows for the straightened aspect: 0 (no raster) when the aspect
// is not finite and positive or nRows is below 1, else int(aspect × rows) held within [1, min(nGlLimit,
// c_nMostRasterWidth)].
int OpacityRasterWidth(float fAspect, int nRows, int nGlLimit);

// The raster of read-back pixels (4 bytes a pixel, row i at pPixels + i · nStride): bit set where the
// pixel's first byte is above c_ucOpaqueAbove.
void ThresholdOpacity(const std::uint8_t* pPixels, int nWidth, int nHeight, int nStride,
                      std::vector<bool>& vRaster);

// "Make straighten linear" on the band's five control points with the texture's aspect A (x scaled by A
// while it works): P1 and P2 evenly on the segment P0–P3, the width handle perpendicular to it at its old
// distance from P0. False, the band left as it was, when P3 lies on P0 or a value is not finite.
bool MakeStraightenLinear(OrlVec3 aStraighten[5], float fTextureAspect);

// One rebuild's comparison with the loaded slot: while nChecks > 0, a slot level without triangles ends
// the checks; otherwise its vertex count (halved when two-sided) is compared with nPoints: a difference
// sets bMismatch and uses up one check, equality ends the checks. With no checks left bMismatch is false.
void CheckMismatch(int& nChecks, bool& bMismatch, int nSlotVertices, bool bSlotHasIndices, bool bTwoSided,
                   int nPoints);
} // namespace CutoutMesh
