#pragma once
// VisibilityGrid: the CPU side of the visibility lookups, without OpenGL. A lookup is a cubic grid over
// the model's box (one spare cell layer on every side) whose cells hold the mean direction from which the
// cell is seen (xyz, unit or zero) and how much of the surroundings sees it (w, 0 to 1). CVisibilityLookup
// renders 64 depth views into one 8 x 8 mosaic and hands the image to these stages: linearising, gap
// closing, cell evaluation and smoothing; the per-vertex ambient occlusion and the visibility summary of
// skins then sample the grid trilinearly.
//
// Every loop is an OpenMP loop with the static schedule whose iterations write disjoint results, so the
// values do not depend on the thread count.

#include "model/services/SVisibilityInfo.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <vector>

class CSkin;
class CTreeBuffer;

namespace VisibilityGrid
{
// The views around the model: 8 x 8 tiles in one image.
constexpr int c_nViews = 64;
constexpr int c_nTilesPerRow = 8;
// Depth at or above this is background.
constexpr float c_fBackground = 0.999f;

// Resolution N, tile size T in pixels, image side S (8 T), smoothing passes and whether the three rings
// of the level-of-detail lookup are used (else a hemisphere of views).
struct SSettings
{
    int m_nResolution = 32;
    int m_nTile = 64;
    int m_nSide = 512;
    int m_nSmoothing = 1;
    bool m_bLodRings = false;
};
// Type 0 is the level-of-detail lookup, 1 to 4 the ambient-occlusion qualities; others count as 1.
SSettings SettingsOf(int eType);

// The model's box moved outwards by size / N on every side: minimum, size, centre and diagonal.
struct SBox
{
    OrlVec3 m_vecMin{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecSize{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecCentre{0.0f, 0.0f, 0.0f};
    float m_fDiagonal = 0.0f;
    // Nothing is computed over a box whose diagonal is below 1e-9 (an empty box has size 0).
    bool IsDegenerate() const { return !(m_fDiagonal >= 1e-9f); }
};
SBox MakeBox(const OrlBox3& cExtents, int nResolution);

// One depth view: its near and far distances, viewpoint, unit direction towards the model and the
// matrices (column-major, view-projection = projection * view).
struct SVisibilityView
{
    float m_fNear = 0.0f;
    float m_fFar = 0.0f;
    OrlVec3 m_vecViewpoint{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecDirection{0.0f, 0.0f, 0.0f};
    OrlMatrix4 m_matView;
    OrlMatrix4 m_matProjection;
    OrlMatrix4 m_matViewProjection;
};
// The 64 views: a golden-angle hemisphere above a pivot a quarter diagonal over the box's floor, or
// three rings (above, level with and below the centre) for the level-of-detail lookup. Each view's
// orthographic box holds the whole lookup box.
std::vector<SVisibilityView> MakeViews(const SBox& sBox, bool bLodRings);

// Turns the window depth of every view's tile into 2 n / (f + n - (f - n) z); background stays 1.
void Linearise(std::vector<float>& vImage, const std::vector<SVisibilityView>& vViews, int nTile);
// One pass: every background pixel takes the smallest depth of its 3 x 3 neighbourhood in the whole
// image (across tile borders); geometry pixels keep theirs.
void CloseGaps(std::vector<float>& vImage, int nSide);

// The logistic visibility of a cell that seen of counted views see: 1 when no view counted.
float Visibility(int nSeen, int nCounted);
// Fills N^3 cells from the linearised image of the views.
void EvaluateCells(const std::vector<float>& vImage, const std::vector<SVisibilityView>& vViews,
                   const SBox& sBox, int nResolution, int nTile, std::vector<OrlVec4>& vLookup);
// One smoothing pass over the 3 x 3 x 3 neighbourhoods, weighting each by (v - 0.25)^2 + 0.4375.
void Smooth(std::vector<OrlVec4>& vLookup, int nResolution);

// The trilinear blend of the eight cells around p (border cells outside the box; extrapolated beyond
// its maximum). The lookup must hold N^3 cells, N at least 2.
OrlVec4 Sample(const std::vector<OrlVec4>& vLookup, int nResolution, const SBox& sBox,
               const OrlVec3& vecPoint);
// The ambient occlusion of a vertex from its sample: the visibility times 0.5 + 0.5 c, c the cosine of
// the sample's direction with the normal, taken as |c| for two-sided faces and as -c for one-sided ones.
// A sample of visibility 1 or more is returned as it is.
float VertexOcclusion(const OrlVec4& vecSample, const OrlVec3& vecNormal, bool bTwoSided);

// Writes the occlusion into the position w of every vertex of the buffers (nothing is uploaded). The
// buffers from nFirstTransformed on are placed by vTransforms[i - nFirstTransformed]. Sample points are
// pushed out along the normal by 1/128 of the box.
void ApplyToBuffers(const std::vector<CTreeBuffer*>& vBuffers, const std::vector<bool>& vTwoSided,
                    const std::vector<OrlMatrix4>& vTransforms, int nFirstTransformed,
                    const std::vector<OrlVec4>& vLookup, int nResolution, const SBox& sBox);
// Sets the position w of every vertex of the buffers to 1.
void ClearBuffers(const std::vector<CTreeBuffer*>& vBuffers);

// The summary of the skins' vertices sampled at their positions. An empty or degenerate lookup answers
// a minimum of FLT_MAX and zeros; skins without vertices answer DefaultInfo.
SVisibilityInfo Summarise(const std::vector<CSkin*>& vSkins, const std::vector<OrlVec4>& vLookup,
                          int nResolution, const SBox& sBox);
// Minimum and maximum 1, mean -1, centre 0, open and visible directions +Z, occluded direction -Z.
SVisibilityInfo DefaultInfo();
} // namespace VisibilityGrid
