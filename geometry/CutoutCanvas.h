#pragma once
// CutoutCanvas: the arithmetic of the cutout canvas, without OpenGL. The canvas widget holds one cutout
// (outline points with the pivot first, anchor pairs, the straightening band, the mask, the colour image
// and the painted layers, as a mesh level's cutout record stores them) and calls these functions on its
// members; everything here is plain data in and out, so it is tested without a context.
//
// Three coordinate spaces meet here: texture units (0..1 across the material's texture, y up; the band's
// control points and sample curves), straightened units (0..1 across and along the band; the points,
// anchors, mesh and rasters) and screen pixels (origin bottom-left, y up). The view maps the canvas's
// units (texture units while the band is edited, straightened units otherwise) to screen pixels.
//
// Rasters are square, n x n texels, row 0 at the bottom (texel (k, j) at j·n + k). The mask holds one
// bit a texel (true: not marked), the colour image packed colours (red in the lowest byte), a layer one
// byte a texel of a 256 x 256 grid.
//
// Contracts kept whatever the input: a brush of radius 0 paints nothing; texel ranges never leave the
// grid; indices past a mesh's vertices are skipped; a band that gives no finite positive aspect keeps the
// last one; non-finite positions paint and pick nothing.
//
// Threading: the per-texel loops are OpenMP loops with the static schedule in which every thread writes
// only its own elements (the bit-packed mask is written from a byte buffer after the loop, so no two
// threads ever share a word); sums are made in one order, so results do not depend on the thread count.

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

namespace CutoutCanvas
{
// Samples of each band curve.
constexpr int c_nCurveSamples = 32;
// Side of the editor's rasters and the texel count of one layer.
constexpr int c_nRasterSide = 256;
constexpr int c_nLayerTexels = c_nRasterSide * c_nRasterSide;
// More layers than any document holds; a layer index at or past it paints nothing.
constexpr int c_nMostLayers = 256;

// --- Band (straighten) ---------------------------------------------------------------------------------

// The cubic Bézier curve through Q0 (t 0), Q1 (t 1/4), Q2 (t 3/4) and Q3 (t 1), resampled to
// c_nCurveSamples points evenly spaced by arc length; its length through pLength when given. A curve
// shorter than a hundred-thousandth of a texture counts as of length 0 and gives every sample at Q0.
void MakeSpline(const OrlVec3 aPoints[4], std::vector<OrlVec3>& vSamples, float* pLength);

// Rebuilds the centre, right and left curves (texture units) from the five control points (four along
// the centre, the width handle last) and the texture's aspect (width / height; not finite or not
// positive counts as 1), puts the width handle back on the right edge at the start, and sets the
// straightened aspect 2w / length. A band of zero length or zero width keeps fStraightenAspect as it was.
void CalculateCenterCurve(OrlVec3 aStraighten[5], float fTextureAspect, std::vector<OrlVec3>& vCenter,
                          std::vector<OrlVec3>& vRight, std::vector<OrlVec3>& vLeft,
                          float& fStraightenAspect);

// The texture position of a straightened (u, v); v is held within [0, 1], z ignored. Without samples the
// position itself.
OrlVec3 DeformToOriginalUV(const OrlVec3& vecStraightened, const std::vector<OrlVec3>& vCenter,
                           const std::vector<OrlVec3>& vRight, const std::vector<OrlVec3>& vLeft);

// True when the band covers the whole texture: the first left sample at (0, 0, 0), the last right sample
// at (1, 1, 0), within 0.00001.
bool StraightenIsDefault(const std::vector<OrlVec3>& vRight, const std::vector<OrlVec3>& vLeft);

// UV warning levels.
enum EUVWarnings
{
    UV_WARNINGS_OFF = 0,
    UV_WARNINGS_LOW = 1,
    UV_WARNINGS_HIGH = 2,
    UV_WARNINGS_ALWAYS = 3
};

// Whether any triangle of the mesh (three indices a triangle; a triangle with an index outside the
// vertices is skipped) is too coarse for the band at the warning level: the anchors test (even entries of
// vAnchors) and the edge-midpoint test. pList, when given, gets the three vertex indices of each flagged
// triangle in triangle order (emptied at level Off).
bool HasBadUVInterpolation(int nLevel, const std::vector<OrlVec3>& vVertices,
                           const std::vector<int>& vIndices, const std::vector<OrlVec3>& vAnchors,
                           const std::vector<OrlVec3>& vCenter, const std::vector<OrlVec3>& vRight,
                           const std::vector<OrlVec3>& vLeft, std::vector<int>* pList);

// --- View ----------------------------------------------------------------------------------------------

// The mapping of the canvas's units to screen pixels and back, with the zoom and the pan (fractions of
// the widget's width and height).
struct SView
{
    OrlMatrix4 m_cScreenToTexture;
    OrlMatrix4 m_cTextureToScreen;
    float m_fUnitPixelsX = 1.0f;
    float m_fUnitPixelsY = 1.0f;
    float m_fUnitPixelsZ = 1.0f;
    float m_fZoom = 1.0f;
    float m_fZoomDelta = 0.0f;
    OrlVec2 m_cPan{0.0f, 0.0f};
};

// The fractions of the widget's width and height that an image of the aspect covers at zoom 1 (one of
// them 1); both 1 for a degenerate widget.
void FitFractions(float fAspect, float fWidth, float fHeight, float& a, float& b);

// One frame's view: applies a pending zoom about the widget's centre (zoom at least 0.5), clamps the pan
// so that the image covers the centre, and builds both matrices and the unit-pixel factors.
void UpdateView(SView& sView, float fAspect, float fWidth, float fHeight);

// Framing of the selected points' box (canvas units) at 90 % of the view: false when there is nothing to
// frame (no selected point, or a box of squared diagonal at most 0.001), and the view is then to be
// reset. Otherwise zoom 1, the pan about the box's centre, the zoom delta for the next frame, matrices
// rebuilt.
bool FrameBox(SView& sView, const OrlVec3& vecMin, const OrlVec3& vecMax, float fAspect, float fWidth,
              float fHeight);

// --- Painting ------------------------------------------------------------------------------------------

// Brush radii in pixels: the mask brush, and the colour brush's outer and inner circles. fZoom counts
// only for an "Absolute" brush (fScreen 0); the falloff is held within [0, 1].
float MaskBrushRadius(float fSize, float fScale, float fZoom, float fScreen);
void ColorBrushRadii(float fSize, float fFalloff, float fScale, float fZoom, float fScreen, float& fOuter,
                     float& fInner);

// The side of a square raster of that many texels (integer part of its square root).
int RasterSide(std::size_t uiTexels);

// Sets to bValue every mask texel whose centre lies closer than fRadius pixels to a dab along the
// segment a → b (screen pixels). False when nothing could be painted (radius 0, empty mask, positions
// not finite).
bool PaintMask(std::vector<bool>& vMask, const OrlMatrix4& matTextureToScreen,
               const OrlMatrix4& matScreenToTexture, const OrlVec3& a, const OrlVec3& b, float fRadius,
               bool bValue);

// Adds the segment a → b to the stroke weights (sized to nTexels, all 0, when empty): full weight inside
// the inner radius, a quadratic falloff to the outer one, each texel keeping its largest weight.
bool PaintColor(std::vector<float>& vStroke, std::size_t uiTexels, const OrlMatrix4& matTextureToScreen,
                const OrlMatrix4& matScreenToTexture, const OrlVec3& a, const OrlVec3& b, float fOuter,
                float fInner);

// The blend of one packed colour channel-wise towards the paint (alpha kept), as strokes commit it.
std::uint32_t BlendTowards(std::uint32_t uiOld, std::uint32_t uiPaint, float fWeight);

// Commits a stroke into the colour image where the opacity weight is above 0.
void CommitColorStroke(std::vector<std::uint32_t>& vColors, const std::vector<float>& vStroke,
                       const std::vector<float>& vOpacityWeights, std::uint32_t uiPaint);

// Commits a stroke into layer nLayer (its red byte as the target), appending zero layers until it exists;
// false, nothing changed, for a layer index below 0 or at c_nMostLayers and beyond.
bool CommitLayerStroke(std::vector<std::vector<std::uint8_t>>& vLayers, int nLayer,
                       const std::vector<float>& vStroke, const std::vector<float>& vOpacityWeights,
                       std::uint32_t uiPaint);

// The fills: every texel of the colour image, or every byte of a layer.
void FillColors(std::vector<std::uint32_t>& vColors, std::uint32_t uiColor);
void FillLayer(std::vector<std::uint8_t>& vLayer, std::uint8_t ucValue);

// The texels of the paint texture: the colour image, or in layer mode a red rendition of the layer (a
// 256 x 256 black image when the layer does not exist), with the stroke in progress previewed.
std::vector<std::uint32_t> PaintTexels(bool bLayerMode, const std::vector<std::uint32_t>& vColors,
                                       const std::vector<std::vector<std::uint8_t>>& vLayers, int nLayer,
                                       const std::vector<float>& vStroke,
                                       const std::vector<float>& vOpacityWeights, std::uint32_t uiPaint);

// The texels of the mask texture: clear white where the bit is set, opaque white where it is marked.
std::vector<std::uint32_t> MaskTexels(const std::vector<bool>& vMask);

// The opacity weights of nTexels colour texels from an opacity raster (width x height bits, true opaque):
// with a margin below 0 all 1; otherwise the raster smoothly scaled to the colour image's side, blurred
// with σ = margin / 2 for a margin of at least 0.00001, and every weight above 0.03 made 1 for a margin
// above 0. A raster that does not hold width x height bits, or of no size, gives no information: all 1,
// and false.
bool OpacityWeights(const std::vector<bool>& vOpacity, int nWidth, int nHeight, float fMargin,
                    std::size_t uiTexels, std::vector<float>& vWeights);

// --- Points, anchors and band editing ----------------------------------------------------------------

// The first entry of the markers (canvas units) within its radius of the mouse (screen pixels): fFirst
// for entry 0, fOthers for the rest; -1 for none.
int PickMarker(const std::vector<OrlVec3>& vMarkers, const OrlMatrix4& matTextureToScreen,
               const OrlVec3& vecMouse, float fFirst, float fOthers);

// Whether any marker lies within fRadius of the mouse.
bool AnyMarkerNear(const std::vector<OrlVec3>& vMarkers, const OrlMatrix4& matTextureToScreen,
                   const OrlVec3& vecMouse, float fRadius);

// Sets the flags (cleared and sized to the markers first) of the markers strictly inside the box spanned
// by the two screen positions (at z -1 and +1), taken into canvas units.
void SelectInBox(const OrlVec3& vecFrom, const OrlVec3& vecTo, const OrlMatrix4& matScreenToTexture,
                 const std::vector<OrlVec3>& vMarkers, std::vector<bool>& vSelected);

// Moves the selected points by the offset (x and y then held within [0, 1]) and the selected anchor
// entries without holding: an anchor with its handle, a handle alone unless its anchor is selected too.
void MoveSelected(std::vector<OrlVec3>& vPoints, const std::vector<bool>& vPointSelected,
                  std::vector<OrlVec3>& vAnchors, const std::vector<bool>& vAnchorSelected,
                  const OrlVec3& vecDelta);

// Drags anchor entry k to the position: a handle alone, an anchor with its handle by the same offset.
void DragAnchor(std::vector<OrlVec3>& vAnchors, int k, const OrlVec3& vecPosition);

// The handle of a new anchor: 0.05 from it, away from the pivot.
OrlVec3 NewAnchorHandle(const OrlVec3& vecAnchor, const OrlVec3& vecPivot);

// Drags band control point k to vecCanvas (texture units; vecScreen the same position in pixels): point 0
// moves the band (with Alt only itself and the width handle), point 3 turns and scales the band about
// point 0 (with Alt it moves alone), the others move alone. Non-finite positions change nothing.
void DragBand(OrlVec3 aStraighten[5], int k, const OrlVec3& vecCanvas, const OrlVec3& vecScreen, bool bAlt,
              const OrlMatrix4& matTextureToScreen, const OrlMatrix4& matScreenToTexture);
} // namespace CutoutCanvas
