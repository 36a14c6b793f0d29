// Mesh features: extra vertices cut into a branch skin away from its rings (the vertices of the cutout
// meshes of the branch material, points painted on the node and custom vertices of the vertex editor).
// Every ring vertex and feature point is laid out in the unrolled plane of the branch (x around, in branch
// lengths, y the spine percent), the plane is triangulated, and every feature point is placed on the
// branch surface the way a ring vertex at that spot is placed.
//
// The point list keeps its indices stable from one computation to the next (the vertex editor's edits
// refer to them): a point that must go is kept as a copy of point 0, which the triangulation leaves out.
// Only the triangle copy runs in parallel; it writes each triangle's own three indices.

#include "generators/branch/CBranchNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "scene/CWindStateMgr.h"

#include "geometry/CVertexEditor.h"
#include "geometry/SkinParallel.h"

#include "platform/delaunay/Delaunator.h"

#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

namespace
{
// "Preserve cross section": feature tiles get padding rows.
constexpr int c_nStylePreserve = 1;
// Every cutout the material has, whatever its area.
constexpr int c_nAllCutouts = -10;
// The simple-leaf code that names no mesh.
constexpr int c_nSimpleLeaf = -3;
// The texture tiles a branch's feature cells may cover; a longer tiling shares the last rows.
constexpr std::size_t c_uiMaxFeatureCells = 65536;
// The most points a branch's features may add; a document asking for more gets a warning and no more.
constexpr std::size_t c_uiMaxFeaturePoints = std::size_t(1) << 21;

// The list is flat, x and y in turn, so six doubles are three points. Read just before an append,
// the count is also the index the next point will get.
std::size_t PointCount(const std::vector<double>& vPoints)
{
    return vPoints.size() / 2;
}

// True (with one warning) once the feature points have reached their limit.
bool FeaturesFull(const std::vector<double>& vPoints, bool& bWarned)
{
    // The whole list is measured, so ring points already in it count towards the limit too.
    if (vPoints.size() / 2 < c_uiMaxFeaturePoints)
    {
        return false;
    }
    // The flag belongs to the caller, which keeps one for its whole pass, so a long loop past the
    // limit warns once.
    if (!bWarned)
    {
        OrlWarning("A branch asks for more than %zu feature vertices; the rest are left out.\n",
                   c_uiMaxFeaturePoints);
        bWarned = true;
    }
    return true;
}

void AppendPoint(std::vector<double>& vPoints, double x, double y)
{
    vPoints.push_back(x);
    vPoints.push_back(y);
}

// A point that keeps its index but takes part in no triangle.
void AppendDiscarded(std::vector<double>& vPoints)
{
    // In an empty list there is no point 0 to copy, so the origin is appended and itself becomes
    // point 0.
    if (vPoints.size() >= 2)
    {
        AppendPoint(vPoints, vPoints[0], vPoints[1]);
    }
    else
    {
        AppendPoint(vPoints, 0.0, 0.0);
    }
}

// The first spine segment k - 1, k (k from 1) whose percents hold y, with the blend R along it; false
// when none does.
bool FindSegment(const std::vector<CSpineVertex>& vSamples, double y, std::size_t& k, float& R)
{
    // The first match wins, so a y on a shared percent belongs to the lower segment: with percents
    // 0, 0.5 and 1, y 0.5 gives k 1 and R 1. After a false return k and R name no segment and must
    // not be used.
    for (k = 1; k < vSamples.size(); ++k)
    {
        const float p0 = vSamples[k - 1].m_fPercent;
        const float p1 = vSamples[k].m_fPercent;
        if (p0 <= y && y <= p1)
        {
            // Two samples at the same percent would divide by zero; R 1 then takes the upper one.
            R = p1 != p0 ? static_cast<float>((y - p0) / (p1 - p0)) : 1.0f;
            return true;
        }
    }
    return false;
}

OrlVec3 Lerp3(const OrlVec3& a, const OrlVec3& b, float t)
{
    return a + (b - a) * t;
}

// A zero vector comes back unchanged instead of being divided by its zero length, so callers get
// no NaN but must expect a result that is not of unit length.
OrlVec3 Normalized(OrlVec3 vec)
{
    if (vec.LengthSquared() != 0.0f)
    {
        vec.Normalize();
    }
    return vec;
}

// One frame for a seam pair: summed normals and tangents, the binormal from them, the tangent made
// orthogonal, the mean position.
void JoinSeamPair(CSkinVertex& a, CSkinVertex& b)
{
    // Everything is worked out from both vertices before either is written, because the loop below
    // overwrites a first and b would otherwise be joined with the result.
    const OrlVec3 vecNormal = Normalized(a.m_vecNormal + b.m_vecNormal);
    OrlVec3 vecTangent = Normalized(a.m_vecTangent + b.m_vecTangent);
    const OrlVec3 vecBinormal = Normalized(vecNormal.Cross(vecTangent));
    vecTangent = Normalized(vecBinormal.Cross(vecNormal));
    const OrlVec3 vecPosition = (a.m_vecPosition + b.m_vecPosition) * 0.5f;
    for (CSkinVertex* p : {&a, &b})
    {
        p->m_vecNormal = vecNormal;
        p->m_vecTangent = vecTangent;
        p->m_vecBinormal = vecBinormal;
        p->m_vecPosition = vecPosition;
        // The LOD position moves along with the position; left behind, the two sides of the seam
        // would still differ there.
        p->m_vecLodPosition = vecPosition;
    }
}

// Normal, binormal and tangent made orthonormal again around the normal.
void Reorthonormalise(CSkinVertex& cVertex)
{
    // The order matters: the binormal is built from the finished normal and the old tangent, and
    // the tangent is then rebuilt from those two. The normal keeps its direction, and the tangent
    // gives up whatever part of it lay along the normal.
    cVertex.m_vecNormal = Normalized(cVertex.m_vecNormal);
    cVertex.m_vecBinormal = Normalized(cVertex.m_vecNormal.Cross(cVertex.m_vecTangent));
    cVertex.m_vecTangent = Normalized(cVertex.m_vecBinormal.Cross(cVertex.m_vecNormal));
}

// The sample of vSamples at which the weld of cNode ends, into uiSample; false (uiSample 0) when the node
// is not welded with a ring or has no samples.
bool WeldEnd(const CBranchNode& cNode, const std::vector<CSpineVertex>& vSamples, std::size_t& uiSample)
{
    // Set before any return, so the caller has a valid value even when it ignores the result.
    uiSample = 0;
    if (!cNode.m_bWelded || cNode.m_pWeldData == nullptr || vSamples.empty() ||
        cNode.m_pWeldData->m_vRing.empty())
    {
        return false;
    }
    // The stored count is held to the samples that exist: 9 weld samples on a spine of 5 give
    // sample 4, and a negative count gives 0.
    uiSample = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, cNode.m_pWeldData->m_nWeldSamples)),
                                     vSamples.size() - 1);
    return true;
}

// The wind mode of the node's model; the engine's without a model.
Dravolith::EWindMode WindModeOfModel(const CNode& cNode)
{
    CNodeModelHost* pModel = cNode.GetModelHost();
    return pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::ENGINE;
}
} // namespace

// Lays one row of points around the branch at height y, its number following the ring count. With
// fScaleU 1 and a ring count of 8, d is 8: one point at x 0, its twin at fWidth and six between
// them, at steps of a seventh of the width.
void CBranchNode::Pad(float y, float fWidth, float fScaleU, const OrlBox2& cBox, unsigned int uiRingCount,
                      std::vector<double>& vPoints, std::vector<unsigned int>& vSeams, bool bKeepInside)
{
    // At least four columns, which also keeps the division by d - 1 away from zero.
    const int d = std::max(4, static_cast<int>(fScaleU * static_cast<float>(uiRingCount) + 0.5f));
    const float fSpacing = fWidth / static_cast<float>(d - 1);
    const float g = fSpacing * 0.25f;
    const OrlBox2 cGrown(OrlVec2(cBox.m_vecMin.x - g, cBox.m_vecMin.y - g),
                         OrlVec2(cBox.m_vecMax.x + g, cBox.m_vecMax.y + g));
    // The loop stops at d - 2 because column d - 1 would lie at fWidth, where the twin of column 0
    // already stands.
    for (int i = 0; i <= d - 2; ++i)
    {
        const float x = static_cast<float>(i) / static_cast<float>(d - 1) * fWidth;
        if (i == 0)
        {
            AppendPoint(vPoints, 0.0, y);
            // The count taken here is the index of the twin appended next. ComputeFeatureTriangles
            // joins each listed index with the one before it, so the two appends must stay
            // adjacent and in this order.
            vSeams.push_back(static_cast<unsigned int>(PointCount(vPoints)));
            AppendPoint(vPoints, fWidth, y);
            continue;
        }
        // With bKeepInside false, points within the box, grown by a quarter of the column spacing,
        // are dropped without taking an index. The calls in AppendFeatureMeshPoints pass true and
        // keep them.
        if (!bKeepInside && x > cGrown.m_vecMin.x && x < cGrown.m_vecMax.x && y > cGrown.m_vecMin.y &&
            y < cGrown.m_vecMax.y)
        {
            continue;
        }
        bool bNear = false;
        // Every point so far is compared, ring points and earlier rows included, so the cost of a
        // row grows with the list. A point counts as near only when both coordinates are within a
        // quarter of the column spacing, which prevents sliver triangles.
        for (std::size_t p = 0; p + 1 < vPoints.size() && !bNear; p += 2)
        {
            bNear = std::fabs(vPoints[p] - static_cast<double>(x)) < g &&
                    std::fabs(vPoints[p + 1] - static_cast<double>(y)) < g;
        }
        if (bNear)
        {
            // A point too close to another still takes an index, so the points after it are
            // numbered the same whether or not it was near.
            AppendDiscarded(vPoints);
        }
        else
        {
            AppendPoint(vPoints, x, y);
        }
    }
}

// Turns the points into triangles of one winding. Exceptions from the triangulation are not
// handled here; ComputeFeatureTriangles catches them and gives up the LOD's skin.
void CBranchNode::TriangulateFeaturePoints(const std::vector<double>& vPoints,
                                           std::vector<unsigned int>& vIndices)
{
    // The triangulation sees the points on a grid of 0.00001, so that points a rounding apart coincide.
    std::vector<double> vRounded(vPoints.size());
    for (std::size_t i = 0; i < vPoints.size(); ++i)
    {
        // Rounding goes down: 0.1234567 becomes 0.12345. Only the choice of triangles sees these
        // values; the winding test below and the vertex placement use the unrounded points.
        vRounded[i] = static_cast<double>(std::floor(static_cast<float>(vPoints[i]) * 100000.0f) / 100000.0f);
    }
    const delaunator::Delaunator cTriangulation(vRounded);
    const std::vector<std::size_t>& vTriangles = cTriangulation.triangles;
    // Sized before the parallel loop, since the workers write by index and the vector must not
    // reallocate under them.
    vIndices.resize(vTriangles.size());
    const std::size_t uiTriangles = vTriangles.size() / 3;
    dvskin::ParallelFor(uiTriangles,
                        [&](std::size_t t)
                        {
                            const std::size_t i0 = vTriangles[3 * t];
                            const std::size_t i1 = vTriangles[3 * t + 1];
                            const std::size_t i2 = vTriangles[3 * t + 2];
                            const float x0 = static_cast<float>(vPoints[2 * i0]);
                            const float y0 = static_cast<float>(vPoints[2 * i0 + 1]);
                            const float x1 = static_cast<float>(vPoints[2 * i1]);
                            const float y1 = static_cast<float>(vPoints[2 * i1 + 1]);
                            const float x2 = static_cast<float>(vPoints[2 * i2]);
                            const float y2 = static_cast<float>(vPoints[2 * i2 + 1]);
                            // The sign of the doubled area. For (0,0), (1,0), (0,1) it is -1 and
                            // the order stays; for (0,0), (0,1), (1,0) it is +1 and the first two
                            // corners are swapped. All triangles with area therefore turn
                            // counter-clockwise with x to the right and y up.
                            const bool bClockwise = (y0 - y2) * (x1 - x0) - (y1 - y0) * (x0 - x2) > 0.0f;
                            vIndices[3 * t] = static_cast<unsigned int>(bClockwise ? i1 : i0);
                            vIndices[3 * t + 1] = static_cast<unsigned int>(bClockwise ? i0 : i1);
                            vIndices[3 * t + 2] = static_cast<unsigned int>(i2);
                        });
}

// Blends the packed colours of two spine samples by t, then adds the hand-painted layers at the
// given spot. Without an upper sample the lower colour is used as it is; without a lower one the
// blend starts at 0.
void CBranchNode::ColorVertex(CSkinVertex& cVertex, const CSpineVertex* pLower, const CSpineVertex* pUpper,
                              float t, float fAround, float fAlong)
{
    float afChannels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int c = 0; c < 4; ++c)
    {
        // Channel c is byte c of the packed colour, the lowest byte first.
        const float a =
            pLower != nullptr ? static_cast<float>((pLower->m_uiColor >> (8 * c)) & 0xFFu) / 255.0f : 0.0f;
        const float b =
            pUpper != nullptr ? static_cast<float>((pUpper->m_uiColor >> (8 * c)) & 0xFFu) / 255.0f : a;
        afChannels[c] = a + (b - a) * t;
    }
    if (m_pFreeHandData != nullptr)
    {
        const SFreeHandData::SPaint* apLayers[3] = {
            &m_pFreeHandData->m_sPaintRed, &m_pFreeHandData->m_sPaintGreen, &m_pFreeHandData->m_sPaintBlue};
        // Only the first three channels have a paint layer; the fourth stays the plain blend of
        // the samples.
        for (int c = 0; c < 3; ++c)
        {
            if (apLayers[c]->m_pData != nullptr)
            {
                // Painted values are added, not substituted, so the sum must be clamped before it
                // is turned into a byte.
                afChannels[c] = std::clamp(afChannels[c] + apLayers[c]->Lookup(fAround, fAlong), 0.0f, 1.0f);
            }
        }
    }
    for (int c = 0; c < 4; ++c)
    {
        // Rounds to the nearest step: 0.5 gives 127.5 + 0.5, stored as 128.
        cVertex.m_aucColor[c] = static_cast<std::uint8_t>(static_cast<int>(afChannels[c] * 255.0f + 0.5f));
    }
}

// Repeats the vertices of each cutout mesh in the texture tiles the branch covers and maps each
// from texture coordinates back to the unrolled plane. uiRunning carries on from the ring
// vertices, so that the vertex editor's numbers do not clash. With the preserve style, each tile
// also records the extent of its points, from which padding rows are laid once the mesh is done.
void CBranchNode::AppendFeatureMeshPoints(const SLod& sLod, int nLodIndex, float fFraction, double W,
                                          const CVertexEditor* pEditor, unsigned int& uiRunning,
                                          std::vector<double>& vPoints, std::vector<unsigned int>& vSeams)
{
    CNodeModelHost* pModel = GetModelHost();
    const std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    const CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    // Fewer than two samples form no segment on which a feature could lie.
    if (pModel == nullptr || vSamples.size() < 2)
    {
        return;
    }
    CAssets& cAssets = *pModel->GetAssets();
    std::vector<int> vCutouts;
    cAssets.GetAllMaterialAssignedCutouts(static_cast<int>(m_uiMaterialId), c_nAllCutouts, vCutouts);

    // The texture tile grid of the branch.
    const float vA = vSamples.front().m_fBaseV;
    const float vB = vSamples.back().m_fBaseV;
    // The grid starts at the whole tile below the smaller V, so a branch starting at V 0.2 counts
    // its rows from 0.
    const float vBase = std::floor(std::min(vA, vB));
    const float vDir = vB < vA ? -1.0f : 1.0f;
    const CSpineVertex& sFirst = vSamples.front();
    // The first ring must lie inside the skin, since its first and last vertices are read next for
    // the U range. The sum is taken in long long so that it cannot overflow.
    if (sFirst.m_nBranchVertexStart < 0 || sFirst.m_nBranchVertexCount < 1 ||
        static_cast<long long>(sFirst.m_nBranchVertexStart) + sFirst.m_nBranchVertexCount >
            cSkin.GetNumVertices())
    {
        return;
    }
    const float uA = cSkin.GetVertices()[sFirst.m_nBranchVertexStart].m_fU;
    const float uB = cSkin.GetVertices()[sFirst.m_nBranchVertexStart + sFirst.m_nBranchVertexCount - 1].m_fU;
    const float uSpan = uB - uA;
    const float uBase = std::floor(uA);
    const float uDir = uB < uA ? -1.0f : 1.0f;
    const double fRows = std::fabs(static_cast<double>(vB) - vA) + 0.5;
    const double fColumns = std::fabs(static_cast<double>(uSpan)) + 0.5;
    // An infinite or NaN span would otherwise reach the conversion to int below, which is
    // undefined for such values.
    if (!std::isfinite(fRows) || !std::isfinite(fColumns))
    {
        return;
    }
    // The spans are limited before the cast, then one tile is added: a V span of 2.5 gives 3.0 and
    // so 4 rows. The rows are limited by the columns to keep the cell table small: 4 columns allow
    // 65536 / 4 + 1 = 16385 rows.
    const int nColumns = static_cast<int>(std::min<double>(fColumns, c_uiMaxFeatureCells)) + 1;
    const int nRows =
        static_cast<int>(std::min<double>(fRows, static_cast<double>(c_uiMaxFeatureCells / nColumns))) + 1;
    const bool bPreserve = RecordInt(REC_FEATURES_STITCHING_STYLE) == c_nStylePreserve;
    const float fKeep = RecordFloat(REC_FEATURES_KEEP_CHANCE);
    const float fScaleU = RecordFloat(REC_FEATURES_STITCHING_SCALE_U);
    const float fScaleV = RecordFloat(REC_FEATURES_STITCHING_SCALE_V);
    // Seeded from the node, so that recomputing an unchanged branch keeps and skips the same
    // tiles.
    CRandom cRandom(m_uiSeedId);
    const auto Percent = [&vSamples](int i) { return vSamples[static_cast<std::size_t>(i)].m_fPercent; };
    bool bWarned = false;

    for (int nCode : vCutouts)
    {
        if (nCode == c_nSimpleLeaf || nCode < 0)
        {
            continue;
        }
        const SMeshInfo* pMesh = cAssets.GetMesh(static_cast<unsigned int>(nCode));
        const int nMeshLod = GetMeshIndex(pMesh, nLodIndex, RecordInt(REC_FEATURES_MESH_LOD_OFFSET));
        if (pMesh == nullptr || nMeshLod < 0 || static_cast<std::size_t>(nMeshLod) >= pMesh->m_vLods.size())
        {
            continue;
        }
        const std::vector<SMeshAssetVertex>& vMeshVertices =
            pMesh->m_vLods[static_cast<std::size_t>(nMeshLod)].m_vVertices;
        // Keeps the first n vertices of the mesh, rounded to nearest: 10 vertices at a fraction of
        // 0.25 give 3. The outer min guards against rounding past the end.
        const std::size_t n =
            std::min(vMeshVertices.size(),
                     static_cast<std::size_t>(static_cast<double>(vMeshVertices.size()) * fFraction + 0.5));

        // The cells are made anew for each mesh, so the padding rows of one cutout do not follow
        // the points of another. Without the preserve style the table stays empty, which the code
        // below takes as having no cells.
        std::vector<SFeatureCell> vCells;
        if (bPreserve)
        {
            vCells.resize(static_cast<std::size_t>(nColumns) * static_cast<std::size_t>(nRows));
            if (fKeep < 1.0f)
            {
                // The draws go column by column, and this order decides which tile gets which
                // number. A keep chance of 0.3 skips a tile whose draw is 0.5. At 1 or above
                // nothing is drawn and every tile stays.
                for (int c = 0; c < nColumns; ++c)
                {
                    for (int r = 0; r < nRows; ++r)
                    {
                        const float q = cRandom.GetNext();
                        vCells[static_cast<std::size_t>(c + r * nColumns)].m_bSkip = fKeep < q;
                    }
                }
            }
        }
        for (std::size_t m = 0; m < n; ++m)
        {
            const OrlVec2& vecUv = vMeshVertices[m].m_vecTexCoords;
            for (int c = 0; c < nColumns; ++c)
            {
                const float u = uBase + vecUv.x + static_cast<float>(c) * uDir;
                // The place around the branch as a share of the U range. With uA 0 and uB 2, a
                // vertex at 0.25 in column 1 has u 1.25 and a 0.625.
                const float a = (u - uA) / uSpan;
                // Both ends are left out, because the seam is already there in the ring vertices.
                // The negated form also rejects the NaN or infinity that comes from a U range of
                // zero.
                if (!(a > 0.0f && a < 1.0f))
                {
                    continue;
                }
                for (int r = 0; r < nRows; ++r)
                {
                    // Checked before each tile, as one vertex can add a point in every row. The
                    // return also leaves out the padding rows of the current mesh.
                    if (FeaturesFull(vPoints, bWarned))
                    {
                        return;
                    }
                    SFeatureCell* pCell =
                        vCells.empty() ? nullptr : &vCells[static_cast<std::size_t>(c + r * nColumns)];
                    if (pCell != nullptr && pCell->m_bSkip)
                    {
                        continue;
                    }
                    // A number is taken before the deletion test, so deleting one vertex does not
                    // renumber those after it. Skipped tiles take none.
                    const unsigned int uiNumber = uiRunning++;
                    if (pEditor != nullptr && pEditor->IsDeleted(uiNumber))
                    {
                        AppendDiscarded(vPoints);
                        continue;
                    }
                    if (vDir != 1.0f)
                    {
                        continue;
                    }
                    const float v = vBase + vecUv.y + static_cast<float>(r) * vDir;
                    // Finds the spine segment whose V range holds v and carries its blend over to
                    // the percent: with V 1 to 2 and percents 0.2 to 0.4, v 1.5 gives y 0.3.
                    for (std::size_t i = 0; i + 1 < vSamples.size(); ++i)
                    {
                        const float v0 = vSamples[i].m_fBaseV;
                        const float v1 = vSamples[i + 1].m_fBaseV;
                        // Requiring v0 < v1 keeps the division below from being by zero. Both ends
                        // are included, and the break after the first match stops a v on a shared
                        // sample from adding two points.
                        if (!(v0 <= v && v <= v1 && v0 < v1))
                        {
                            continue;
                        }
                        const float p0 = vSamples[i].m_fPercent;
                        const float y = p0 + (vSamples[i + 1].m_fPercent - p0) * (v - v0) / (v1 - v0);
                        AppendPoint(vPoints, a * W, y);
                        if (pCell != nullptr)
                        {
                            // The cell remembers the extent, segments and heights of its points,
                            // which the padding below needs once the whole mesh has been placed.
                            pCell->m_cBox.ExpandAround(OrlVec2(static_cast<float>(a * W), y));
                            pCell->m_nMinSegment = std::min(pCell->m_nMinSegment, static_cast<int>(i));
                            pCell->m_nMaxSegment = std::max(pCell->m_nMaxSegment, static_cast<int>(i));
                            pCell->m_vY.push_back(y);
                        }
                        break;
                    }
                }
            }
        }
        // Padding rows across each feature, so that the rows around the branch stay whole.
        for (int c = 0; c < nColumns && !vCells.empty(); ++c)
        {
            for (int r = 0; r < nRows; ++r)
            {
                const SFeatureCell& sCell = vCells[static_cast<std::size_t>(c + r * nColumns)];
                // Passes over a cell whose box is inverted, and one whose upper segment has no
                // sample above it to read.
                if (!(sCell.m_cBox.m_vecMin.y <= sCell.m_cBox.m_vecMax.y) ||
                    static_cast<std::size_t>(sCell.m_nMaxSegment) + 1 >= vSamples.size())
                {
                    continue;
                }
                const float P = Percent(sCell.m_nMaxSegment + 1) - Percent(sCell.m_nMinSegment);
                // RingCountAt divides by this percent range.
                if (P == 0.0f)
                {
                    continue;
                }
                const int kLow = vSamples[static_cast<std::size_t>(sCell.m_nMinSegment)].m_nBranchVertexCount;
                const int kHigh =
                    vSamples[static_cast<std::size_t>(sCell.m_nMaxSegment) + 1].m_nBranchVertexCount;
                if (std::min(kLow, kHigh) <= 0)
                {
                    continue;
                }
                // The spacing of ring vertices in the sparser of the two rings around the feature,
                // used as the measure for the row distance as well.
                const float g = static_cast<float>(W) / static_cast<float>(std::min(kLow, kHigh));
                const float h = sCell.m_cBox.m_vecMax.y - sCell.m_cBox.m_vecMin.y;
                // How many steps of about that spacing fit the height, times the V scale: a height
                // of 0.32 at spacing 0.1 gives 3, and a scale of 2 makes it 6. The upper limit
                // keeps a large scale from flooding the list.
                const int m = std::min(
                    c_nMaxRingVertices,
                    static_cast<int>(static_cast<float>(static_cast<int>(h / g + 0.5f)) * fScaleV + 0.5f));
                // The ring count expected at height y, blended between the rings below and above
                // the feature: halfway between 8 and 4 it is 6. It is clamped before the cast, so
                // a negative value never reaches the unsigned conversion.
                const auto RingCountAt = [&](float y)
                {
                    const float fCount =
                        (y - Percent(sCell.m_nMinSegment)) / P * static_cast<float>(kHigh - kLow) +
                        static_cast<float>(kLow) + 0.5f;
                    return static_cast<unsigned int>(
                        std::clamp(fCount, 0.0f, static_cast<float>(c_nMaxRingVertices)));
                };
                // A feature too low for several rows gets a single one through its middle. This
                // also takes care of m 0, by which the code below would divide.
                if (m <= 0 || (m == 1 && h <= g))
                {
                    const float y = (sCell.m_cBox.m_vecMin.y + sCell.m_cBox.m_vecMax.y) / 2.0f;
                    Pad(y, static_cast<float>(W), fScaleU, sCell.m_cBox, RingCountAt(y), vPoints, vSeams,
                        true);
                    continue;
                }
                const float fHalf = h / static_cast<float>(m) * 0.5f;
                // Both ends count, so m steps give up to m + 1 rows, from the bottom of the box to
                // its top.
                for (int j = 0; j <= m; ++j)
                {
                    const float y =
                        sCell.m_cBox.m_vecMin.y + static_cast<float>(j) / static_cast<float>(m) * h;
                    // A row is laid only where a feature point lies within half a step of it, so a
                    // tall cell with a gap in the middle gets no rows there. A point exactly
                    // between two rows counts for both.
                    const bool bUsed =
                        std::any_of(sCell.m_vY.begin(), sCell.m_vY.end(),
                                    [&](float fY) { return fY >= y - fHalf && fY <= y + fHalf; });
                    if (bUsed)
                    {
                        Pad(y, static_cast<float>(W), fScaleU, sCell.m_cBox, RingCountAt(y), vPoints, vSeams,
                            true);
                    }
                }
            }
        }
    }
}

// Samples the painted vertex layer on a regular grid and keeps each grid point with a chance given
// by the paint there, so denser paint gives denser points. The record's own seed makes the choice
// repeatable.
void CBranchNode::AppendPaintedPoints(float fDensity, double W, std::vector<double>& vPoints,
                                      std::vector<unsigned int>& vSeams)
{
    // Written as a negation so that a NaN density is refused along with zero and negative ones.
    if (m_pFreeHandData == nullptr || m_pFreeHandData->m_sPaintVertices.m_pData == nullptr ||
        !(fDensity > 0.0f))
    {
        return;
    }
    const SFreeHandData::SPaint& sPaint = m_pFreeHandData->m_sPaintVertices;
    CRandom cRandom(static_cast<unsigned int>(RecordInt(REC_FEATURES_FREEHAND_SEED)));
    const double fStep = std::max(0.001, 1.0 / static_cast<double>(fDensity));
    // The steps are in percent of each axis, and the longer axis gets the finer one, so the grid
    // is square in the plane. With a step of 0.5 and W 2, around is 0.25 percent of 2 and along is
    // 0.5 percent of 1, both 0.005.
    double fAround = W > 1.0 ? fStep / W : fStep;
    double fAlong = W > 1.0 ? fStep : fStep * W;
    // A grid is never finer than c_nMaxPaintSteps steps across the 100 percent of either axis.
    const double fFinest = 100.0 / static_cast<double>(c_nMaxPaintSteps);
    // A zero width gives a zero step along the branch, and then there is no plane to sample.
    if (!(fAround > 0.0) || !(fAlong > 0.0))
    {
        return;
    }
    fAround = std::max(fAround, fFinest);
    fAlong = std::max(fAlong, fFinest);
    bool bWarned = false;
    // While the branch grows, the grown share of its full length.
    const float fGrowth = m_bGrowing ? GetGrowthProgress().m_fRadiusScale : 1.0f;
    for (int i = 0;; ++i)
    {
        // Computed from the index instead of summed up, so rounding does not build up and the grid
        // still meets 100 at the far edge.
        const double a = static_cast<double>(i) * fAround;
        if (a > 100.0)
        {
            break;
        }
        for (int j = 0;; ++j)
        {
            const double b = static_cast<double>(j) * fAlong;
            if (b > 100.0)
            {
                break;
            }
            if (FeaturesFull(vPoints, bWarned))
            {
                return;
            }
            const float fValue = sPaint.Lookup(static_cast<float>(a / 100.0), static_cast<float>(b / 100.0));
            // Drawn for every grid point, before any test that could skip it. If only painted
            // spots drew, a stroke in one place would change the choice of points everywhere after
            // it.
            const float q = cRandom.GetNext();
            if (!(fValue > q))
            {
                continue;
            }
            double y = b / 100.0;
            if (m_bGrowing)
            {
                // The paint belongs to the full-grown branch, so it slides towards the base: at a
                // growth of 0.6, a point at 0.9 lands at 0.5, while one at 0.3 would fall below
                // the base and is dropped.
                y -= 1.0 - fGrowth;
                if (y < 0.0)
                {
                    continue;
                }
            }
            AppendPoint(vPoints, a / 100.0 * W, y);
            // A point on the seam needs a twin on the other edge of the plane, or the
            // triangulation would have a vertex on one side only. The small tolerance allows for
            // rounding of the grid position.
            if (a < 0.0001)
            {
                vSeams.push_back(static_cast<unsigned int>(PointCount(vPoints)));
                AppendPoint(vPoints, W, y);
            }
            else if (std::fabs(a - 100.0) < 0.0001)
            {
                // Here the twin lies at x 0 but is still the second of the pair, as the seam list
                // requires.
                vSeams.push_back(static_cast<unsigned int>(PointCount(vPoints)));
                AppendPoint(vPoints, 0.0, y);
            }
        }
    }
}

// Gathers the points in a fixed order: ring vertices, mesh features, custom vertices of the
// editor, painted points. The order must stay, because indices depend on it and
// ComputeFeatureTriangles finds the rings by their old start indices at the front of the list.
void CBranchNode::BuildFeaturePoints(const SLod& sLod, int nLodIndex, float fLodValue,
                                     std::vector<double>& vPoints, std::vector<unsigned int>& vSeams)
{
    vPoints.clear();
    vSeams.clear();
    const std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    const CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    const double W = FeatureWidth();
    const CVertexEditor* pEditor = GetVertexEditor(0, nLodIndex, false);
    CNodeModelHost* pModel = GetModelHost();
    const float fResolution = pModel != nullptr ? pModel->GetResolution() : 1.0f;
    const float fScale = RecordProfile(REC_FEATURES_RESOLUTION, fResolution) *
                         RecordProfile(REC_DYNAMIC_LOD_FEATURES, fLodValue);
    // Both the setting and the final product are held to 0 to 1: a mesh scale of 0.8 with a
    // resolution factor of 1.5 gives 1.2, cut to 1, so no more vertices are asked for than a mesh
    // has.
    const float fFraction =
        std::clamp(std::clamp(RecordFloat(REC_FEATURES_MESH_SCALE), 0.0f, 1.0f) * fScale, 0.0f, 1.0f);

    vPoints.reserve(2 * (static_cast<std::size_t>(cSkin.GetNumVertices()) + 1));
    unsigned int uiRunning = 0;
    for (std::size_t i = 0; i < vSamples.size(); ++i)
    {
        const int nFirst = vSamples[i].m_nBranchVertexStart;
        const int nCount = vSamples[i].m_nBranchVertexCount;
        if (nFirst < 0 || nCount <= 0 || static_cast<long long>(nFirst) + nCount > cSkin.GetNumVertices())
        {
            continue;
        }
        for (int k = 0; k < nCount; ++k)
        {
            const unsigned int uiNumber = uiRunning++;
            // Point 0 stays even when the editor deleted it, since every discarded point is a copy
            // of it.
            if (pEditor != nullptr && pEditor->IsDeleted(uiNumber) && !(i == 0 && k == 0))
            {
                AppendDiscarded(vPoints);
                continue;
            }
            const CSkinVertexExtra& cExtra = cSkin.GetExtras()[nFirst + k];
            // Surface value 0 is the share of the way around, so multiplying by W puts the end of
            // each ring on the right edge of the plane.
            AppendPoint(vPoints, W * cExtra.m_afSurfaceValues[0], cExtra.m_afSurfaceValues[1]);
        }
    }
    const std::size_t uiRingPoints = PointCount(vPoints);

    if (RecordBool(REC_FEATURES_MESH_ENABLED))
    {
        AppendFeatureMeshPoints(sLod, nLodIndex, fFraction, W, pEditor, uiRunning, vPoints, vSeams);
    }
    if (pEditor != nullptr)
    {
        // The editor fills a separate list that holds only a copy of point 0, not the gathered
        // points. That head is cut off again before the rest is appended, so point 0 does not
        // enter the list twice.
        std::vector<double> vCustom;
        if (!vPoints.empty())
        {
            vCustom.assign(vPoints.begin(), vPoints.begin() + 2);
        }
        const std::size_t uiHead = vCustom.size();
        pEditor->FilloutCustomVertices(vCustom, static_cast<float>(W),
                                       m_bGrowing ? GetGrowthProgress().m_fRadiusScale : 1.0f);
        vPoints.insert(vPoints.end(), vCustom.begin() + static_cast<std::ptrdiff_t>(uiHead), vCustom.end());
    }
    AppendPaintedPoints(RecordFloat(REC_FEATURES_FREEHAND_DENSITY) * fScale, W, vPoints, vSeams);

    // A feature point that lies on no spine segment has no place on the surface: it keeps its index as a
    // discarded point.
    std::size_t k = 0;
    float R = 0.0f;
    // Starts behind the ring points, which are on the spine by construction, and overwrites in
    // place, so the number of points and all seam indices stay as they are. Only the answer of
    // FindSegment matters here; PlaceFeatureVertices searches again for k and R.
    for (std::size_t j = uiRingPoints; j < PointCount(vPoints); ++j)
    {
        if (!FindSegment(vSamples, vPoints[2 * j + 1], k, R))
        {
            vPoints[2 * j] = vPoints[0];
            vPoints[2 * j + 1] = vPoints[1];
        }
    }
}

// Adds up the vertices of the chosen LOD of each cutout mesh, once per mesh. Tiling, mesh scale,
// keep chance and editor deletions are not taken into account, so it is not the number of points
// the branch ends up with.
int CBranchNode::CountFeatureMeshVertices(int nLodIndex) const
{
    CNodeModelHost* pModel = GetModelHost();
    if (pModel == nullptr || !RecordBool(REC_FEATURES_MESH_ENABLED))
    {
        return 0;
    }
    CAssets& cAssets = *pModel->GetAssets();
    std::vector<int> vCutouts;
    cAssets.GetAllMaterialAssignedCutouts(static_cast<int>(m_uiMaterialId), c_nAllCutouts, vCutouts);
    std::size_t uiCount = 0;
    for (int nCode : vCutouts)
    {
        if (nCode < 0)
        {
            continue;
        }
        const SMeshInfo* pMesh = cAssets.GetMesh(static_cast<unsigned int>(nCode));
        const int nMeshLod = GetMeshIndex(pMesh, nLodIndex, RecordInt(REC_FEATURES_MESH_LOD_OFFSET));
        if (pMesh != nullptr && nMeshLod >= 0 && static_cast<std::size_t>(nMeshLod) < pMesh->m_vLods.size())
        {
            uiCount += pMesh->m_vLods[static_cast<std::size_t>(nMeshLod)].m_vVertices.size();
        }
    }
    // The sum is limited before the cast, so a huge total cannot turn negative.
    return static_cast<int>(std::min<std::size_t>(uiCount, static_cast<std::size_t>(INT32_MAX)));
}

// The circumference divided by the length, which gives x and y of the plane the same scale: radius
// 1 and length 10 give about 0.628. Returns 0 when there is no usable length or the quotient is
// not finite, so callers must check before dividing by it.
double CBranchNode::FeatureWidth() const
{
    // The base radius and LOD 0's sampled length; before a frame pass has set them, LOD 0's samples
    // stand in.
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    float fRadius = m_fRadius;
    if (!(fRadius > 0.0f) && !vSamples.empty())
    {
        fRadius = vSamples.front().m_fRadius;
    }
    float fLength = m_cLod0.m_cGeometry.m_fLength > 0.0f ? m_cLod0.m_cGeometry.m_fLength : m_fLength;
    if (!(fLength > 0.0f) && !vSamples.empty())
    {
        fLength = vSamples.back().m_fLength;
    }
    const double W = fLength > 0.0f ? static_cast<double>(c_fTwoPi * fRadius / fLength) : 0.0;
    return std::isfinite(W) ? W : 0.0;
}

// Replaces the ring skin of one LOD with the triangulated one: gather points, triangulate, resize
// the skin, place the vertices, compute normals, close the seams. Whatever throws on the way leads
// to the one failure path below.
void CBranchNode::ComputeFeatureTriangles(SLod& sLod, int nLodIndex, float fLodFraction)
{
    std::vector<double> vPoints;
    std::vector<unsigned int> vSeams;
    BuildFeaturePoints(sLod, nLodIndex, fLodFraction, vPoints, vSeams);
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    std::vector<int> vSampleOf(PointCount(vPoints), 0);
    bool bFailed = vPoints.empty();
    try
    {
        // Thrown inside the try so that an empty list takes the same path as a failed
        // triangulation.
        if (bFailed)
        {
            throw std::invalid_argument("no points");
        }
        // A full copy is needed, because the skin is resized and overwritten below while the new
        // vertices still read texture coordinates and weld positions from the old rings.
        const CSkin cOld = cSkin;
        std::vector<unsigned int> vIndices;
        TriangulateFeaturePoints(vPoints, vIndices);
        cSkin.SetNumVertices(static_cast<unsigned int>(PointCount(vPoints)));
        cSkin.SetNumIndices(static_cast<unsigned int>(vIndices.size()));
        std::copy(vIndices.begin(), vIndices.end(), cSkin.GetIndices());
        cSkin.ClearQuadIndices(false);
        SFeatureSnap sSnap;
        // Placing must come first: the normals are computed from the placed positions and use the
        // sample indices and snap results it leaves in vSampleOf and sSnap.
        PlaceFeatureVertices(sLod, nLodIndex, cOld, vPoints, vSampleOf, sSnap);
        FeatureNormals(sLod, nLodIndex, vPoints, vSampleOf, sSnap);
    }
    catch (const std::exception&)
    {
        bFailed = true;
    }
    if (bFailed)
    {
        ReportNewMessage(static_cast<EMessage>(MSG_INVALID_TRIANGULATION));
        // Nothing half-built is drawn: the LOD's skin goes, and with LOD 0 the node's computed geometry.
        // A lower LOD is only marked dead, since the LOD array it lives in must outlive this pass.
        cSkin.Clear();
        if (&sLod == &m_cLod0)
        {
            Destroy();
        }
        else
        {
            sLod.m_bDead = true;
        }
        return;
    }

    // Seams: both ends of every ring and every seam twin share one frame and position.
    CSkinVertex* pVertices = cSkin.GetVertices();
    const unsigned int uiCount = cSkin.GetNumVertices();
    for (const CSpineVertex& sSample : vSamples)
    {
        const int nFirst = sSample.m_nBranchVertexStart;
        const int nCount = sSample.m_nBranchVertexCount;
        // The old start indices still hold, since the ring points lead the new list and discarded
        // ones keep their places. A ring of one vertex is left out, as it would be paired with
        // itself.
        if (nFirst >= 0 && nCount > 1 && static_cast<long long>(nFirst) + nCount <= uiCount)
        {
            JoinSeamPair(pVertices[nFirst], pVertices[nFirst + nCount - 1]);
        }
    }
    // Each entry is the second point of a pair, hence the partner at i - 1 and the test for i
    // above 0.
    for (unsigned int i : vSeams)
    {
        if (i > 0 && i < uiCount)
        {
            JoinSeamPair(pVertices[i], pVertices[i - 1]);
        }
    }
}

// Builds each vertex from its point in the plane. The steps depend on each other: radius with
// flares and shape noise, squash, weld, displacement and last the snap to the parent, each
// starting from the position the one before left. vSampleOf and sSnap are filled for
// FeatureNormals.
void CBranchNode::PlaceFeatureVertices(SLod& sLod, int nLodIndex, const CSkin& cOld,
                                       const std::vector<double>& vPoints, std::vector<int>& vSampleOf,
                                       SFeatureSnap& sSnap)
{
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    const double W = FeatureWidth();
    SDisplacementRec sDisplacement;
    PrepareForDisplacement(sDisplacement, m_bExtension.load(), true);
    // A painted node is always built with features: its painted displacement is applied here too, but
    // for a sub-division branch, which sums what displacement would do instead of moving its skin, and
    // keeps those sums for the plain skin's vertices only.
    SDisplacementExtras sPaint = PrepareDisplacementExtras();
    sPaint.m_pSubDSums = nullptr;
    if (m_bSubDivision)
    {
        sPaint.m_pPaint = nullptr;
    }
    SFlareRec sFlares;
    PrepareForFlares(sFlares);
    SShapeNoiseRec sShape;
    PrepareForShapeNoise(sShape);

    CNode* pParent = GetNodeParent();
    std::vector<CSkinVertex> vLoop;
    CNode* pSnap = nullptr;
    if (pParent != nullptr && pParent->IsSnapped())
    {
        pParent->SnapGetLoop(nLodIndex, vLoop);
        if (!vLoop.empty())
        {
            pSnap = pParent;
            // Every start of matching is closed by SnapEndMatching after the loop; pSnap is set
            // only when there is a loop to match.
            pSnap->SnapStartMatching();
        }
    }
    const std::size_t uiPoints = PointCount(vPoints);
    // An x of -1000 marks a vertex without a snap normal, which no unit normal can have;
    // FeatureNormals tests for x above -500.
    sSnap.m_vNormals.assign(pSnap != nullptr ? uiPoints : 0, OrlVec3(-1000.0f, 0.0f, 0.0f));
    const float fBinormalW = static_cast<float>(m_uiSeedId) * (1.0f / 2147483648.0f);
    // Held just below 1, so that a full squash still leaves a trace of thickness and does not fold
    // the skin into a flat sheet.
    const float fSquash = std::min(RecordFloat(REC_SQUASH_AMOUNT), 0.999f);
    const float fSquashTurn = RecordFloat(REC_SQUASH_ROTATE) * 180.0f;
    std::size_t uiWeldSample = 0;
    const bool bWelded = WeldEnd(*this, vSamples, uiWeldSample);
    const float fWeldPercent = bWelded ? vSamples[uiWeldSample].m_fPercent : 0.0f;
    const float fRoll = RecordFloat(REC_SKIN_ROLL) * 180.0f;
    const Dravolith::EWindMode eMode = WindModeOfModel(*this);
    const bool bMirrored = m_bMirrored.load();

    for (std::size_t j = 0; j < uiPoints; ++j)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[j];
        CSkinVertexExtra& cExtra = cSkin.GetExtras()[j];
        CSkinVertex::SetDefaultValues(&cVertex);
        CSkinVertexExtra::SetDefaultValues(&cExtra);
        const double x = vPoints[2 * j];
        const double y = vPoints[2 * j + 1];
        const float s = W > 0.0 ? static_cast<float>(x / W) : 0.0f;
        // The ring coordinate, as ring vertices carry it.
        cExtra.m_afSurfaceValues[0] = s;
        cExtra.m_afSurfaceValues[1] = static_cast<float>(y);
        std::size_t k = 0;
        float R = 0.0f;
        // A point on no segment keeps the default values and only its surface coordinates; sample
        // 0 is noted so that later lookups have a valid index.
        if (vSamples.size() < 2 || !FindSegment(vSamples, y, k, R))
        {
            vSampleOf[j] = 0;
            continue;
        }
        // The lower sample of the segment, whose axis FeatureNormals uses for the light seam.
        vSampleOf[j] = static_cast<int>(k - 1);
        cVertex.m_fPositionW = 1.0f;
        cVertex.m_fLodValue = 1.0f;
        cVertex.m_fBinormalW = fBinormalW;
        const CSpineVertex& L = vSamples[k - 1];
        const CSpineVertex& U = vSamples[k];
        const OrlVec3 P = Lerp3(L.m_vPosition, U.m_vPosition, R);
        float r =
            (L.m_fRadius + (U.m_fRadius - L.m_fRadius) * R) * (m_bGrowing ? m_fGrowthRadiusScale : 1.0f);
        const float fPercent = L.m_fPercent + (U.m_fPercent - L.m_fPercent) * R;
        const float fDistance = L.m_fLength + (U.m_fLength - L.m_fLength) * R;
        cExtra.m_vecSpinePosition = P;
        cExtra.m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
        // Taken from the lower sample without blending, as is the wind data below.
        cExtra.m_afGeneratorValues[0] = L.m_vGrowth.x;
        cExtra.m_afGeneratorValues[1] = L.m_vGrowth.y;
        cExtra.m_afGeneratorValues[2] = L.m_vGrowth.z;
        cVertex.m_sWindData = L.m_sWindData;

        // Each frame is turned about its own axis by the share around the branch, so column 0
        // points outwards to the vertex: s 0.25 without roll is a quarter turn.
        OrlMatrix3 matL = L.m_mFrame;
        matL.RotateZ(360.0f * s + fRoll);
        OrlMatrix3 matU = U.m_mFrame;
        matU.RotateZ(360.0f * s + fRoll);
        // The lower frame bent towards the upper axis by the share R, used as the outward
        // direction for the snap. For nearly parallel axes the cross product has no reliable
        // direction, so the bend is left out.
        OrlMatrix3 matBetween = L.m_mFrame;
        const OrlVec3 vecZl = L.m_mFrame.Column(2);
        const OrlVec3 vecZu = U.m_mFrame.Column(2);
        const float fAngle = vecZl.AngleTo(vecZu);
        if (fAngle > 0.001f)
        {
            matBetween.MultiplyLeft(OrlMatrix3::Rotation(Normalized(vecZl.Cross(vecZu)), R * fAngle));
        }
        matBetween.RotateZ(360.0f * s);

        if (sFlares.m_fRadius != 0.0f)
        {
            // The share of the flare height reached so far. At 0.1 of a height of 0.4 it is 0.25
            // and the flare is scaled by 0.75; above the flare it stays 1, the scale is 0 and the
            // radius does not change.
            const float h = std::min(fPercent / sFlares.m_fHeight, 1.0f);
            const float c = sFlares.m_fPinch * RecordProfile(REC_FLARES_PINCH, h);
            // The pinch decides how much the noise shapes the flare: with c 0 the factor below is
            // 0.5 plus a quarter of n, with c 1 it is half of n alone.
            const float fFloor = 0.5f - 0.5f * c;
            const float fFlareScale = RecordProfile(REC_FLARES_HEIGHT, h) * sFlares.m_fRadius * (1.0f - h);
            const float af = (s + sFlares.m_fAngle) * c_fTwoPi;
            // The noise is read along a circle, so s 0 and s 1 give the same value and the flare
            // closes at the seam.
            const float n = sFlares.m_cNoise.m_cFastNoise.GetNoise(std::cos(af) * sFlares.m_fNoiseScale,
                                                                   std::sin(af) * sFlares.m_fNoiseScale) *
                            sFlares.m_cNoise.m_fAmplitude;
            r = r + r * (n * 0.5f * (1.0f - fFloor) + fFloor) * fFlareScale;
        }
        if (sShape.m_fAmount != 0.0f)
        {
            const float fBase = L.m_fBaseRadius + (U.m_fBaseRadius - L.m_fBaseRadius) * R;
            const float as = fPercent * sShape.m_fTwist + c_fTwoPi * s;
            const float n = sShape.m_cNoise.m_cFastNoise.GetNoise(std::cos(as) * sShape.m_fScale,
                                                                  std::sin(as) * sShape.m_fScale) *
                                sShape.m_cNoise.m_fAmplitude +
                            0.39f;
            // Scaled by the blended base radius and not by r, so the bumps do not grow where
            // flares have already widened the branch.
            r = r + n * RecordProfile(REC_SHAPE_NOISE_AMOUNT, fPercent) * sShape.m_fAmount * fBase;
        }
        // The rim points of both frames are blended instead of the frames, which keeps the vertex
        // on the straight line between the two rings.
        OrlVec3 vecPosition = P + Lerp3(matL.Column(0) * r, matU.Column(0) * r, R);
        if (fSquash > 0.0f)
        {
            OrlMatrix3 matTurned = L.m_mFrame;
            matTurned.RotateZ(RecordProfile(REC_SQUASH_ROTATE, fPercent) * fSquashTurn);
            const OrlVec3 d = matTurned.Column(0);
            if (d.LengthSquared() != 0.0f)
            {
                // Moves the vertex towards the line through the spine along d. With the spine at
                // 0, d along x and a share of 0.5, the point (0.6, 0.8, 0) goes to (0.6, 0.4, 0).
                const float fT = (vecPosition - P).Dot(d) / d.LengthSquared();
                vecPosition = vecPosition + (P + d * fT - vecPosition) *
                                                (fSquash * RecordProfile(REC_SQUASH_AMOUNT, fPercent));
            }
        }

        // Texture coordinates from the old ring of L.
        float fFirstU = 0.0f;
        float fLastU = 0.0f;
        if (L.m_nBranchVertexStart >= 0 && L.m_nBranchVertexCount > 0 &&
            static_cast<long long>(L.m_nBranchVertexStart) + L.m_nBranchVertexCount <= cOld.GetNumVertices())
        {
            fFirstU = cOld.GetVertices()[L.m_nBranchVertexStart].m_fU;
            fLastU = cOld.GetVertices()[L.m_nBranchVertexStart + L.m_nBranchVertexCount - 1].m_fU;
        }
        // On a mirrored branch U runs the other way round: s 0.25 reads the coordinate at 0.75.
        const float fSide = bMirrored ? 1.0f - s : s;
        cVertex.m_fU = fFirstU + (fLastU - fFirstU) * fSide;
        cVertex.m_fV = L.m_fBaseV + (U.m_fBaseV - L.m_fBaseV) * R;
        cExtra.m_afInterpolatedValues[0] = fFirstU;
        cExtra.m_afInterpolatedValues[1] = fLastU;

        if (bWelded && y < fWeldPercent && fWeldPercent > 0.0f)
        {
            // Runs from 0 at the base to 1 at the end of the weld.
            const float t = static_cast<float>(y) / fWeldPercent;
            const float fSpread = 1.0f - RecordProfile(REC_WELDING_SPREAD_AMOUNT, t);
            CSkinVertex cA = cVertex;
            CSkinVertex cB = cVertex;
            CSkinVertex cB2 = cVertex;
            CSkinVertexExtra cScratch;
            FindVertexByPercent(sLod, s, 0, cA, cScratch, const_cast<CSkin*>(&cOld));
            FindVertexByPercent(sLod, s, static_cast<int>(uiWeldSample), cB, cScratch,
                                const_cast<CSkin*>(&cOld));
            FindVertexByPercent(sLod, s, static_cast<int>(std::min(uiWeldSample + 1, vSamples.size() - 1)),
                                cB2, cScratch, const_cast<CSkin*>(&cOld));
            CSkinVertex cD = cVertex;
            FindSpotOnWeldRing(cD, s, m_pWeldData->m_vRing, eMode);
            // With fSpread 1 the vertex goes from the weld ring at t 0 to the ring at the weld's
            // end at t 1; with fSpread 0 it starts from the branch's own first ring. Both ways
            // meet in cB, so the weld joins the rest of the branch without a step.
            vecPosition = Lerp3(Lerp3(cA.m_vecPosition, cB.m_vecPosition, t),
                                Lerp3(cD.m_vecPosition, cB.m_vecPosition, t), fSpread);
            const OrlVec3 vecLine = cB.m_vecPosition - cB2.m_vecPosition;
            // When the weld ends at the last sample, cB and cB2 are the same vertex and there is
            // no line to pull towards.
            if (vecLine.LengthSquared() != 0.0f)
            {
                const float fT = (vecPosition - cB2.m_vecPosition).Dot(vecLine) / vecLine.LengthSquared();
                const OrlVec3 vecClosest = cB2.m_vecPosition + vecLine * fT;
                // A smooth switch over the spread: 0.5 gives half the weight, 1 nearly all of it
                // and 0 almost none. It draws the vertex onto the extended line of the branch
                // above the weld.
                const float fPull =
                    1.0f / (1.0f + std::exp(-(12.0f * fSpread - 6.0f))) * m_pWeldData->m_fSpreadWeight;
                vecPosition = vecPosition + (vecClosest - vecPosition) * fPull;
            }
        }
        cVertex.m_vecPosition = vecPosition;

        SDisplacementLocalRec sLocal;
        sLocal.m_vSpinePos = P;
        sLocal.m_fPercent = fPercent;
        sLocal.m_fDistance = fDistance;
        sLocal.m_fUFraction = s;
        sLocal.m_fWeight = L.m_fDisplacementScale + (U.m_fDisplacementScale - L.m_fDisplacementScale) * R;
        sLocal.m_bBelowWeld = bWelded && fPercent < fWeldPercent;
        sLocal.m_fWeldFraction = sLocal.m_bBelowWeld ? fPercent / fWeldPercent : 1.0f;
        sLocal.m_vAxis = L.m_mFrame.Column(2);
        // Relief read through the texture coordinates of a tiled branch is left for the tile step.
        if (DisplaceVertex(cVertex, sDisplacement, sLocal, sPaint, -1))
        {
            m_bDisplaced = true;
        }

        ColorVertex(cVertex, &L, &U, R, s, static_cast<float>(y));

        if (pSnap != nullptr)
        {
            const float fFalloff = pSnap->SnapGetFalloff(fDistance);
            if (fFalloff > 0.0f)
            {
                const OrlVec3 vecRadial = matBetween.Column(0);
                OrlVec3 vecNormal;
                // A distance above 0 is a hit. The falloff then blends the vertex towards the
                // matched spot, and the normal found there is kept for FeatureNormals.
                const float d = pSnap->SnapMatch(P, vecRadial, L.m_mFrame.Column(2) * -1.0f, vecNormal);
                if (d > 0.0f)
                {
                    cVertex.m_vecPosition =
                        cVertex.m_vecPosition + (P + vecRadial * d - cVertex.m_vecPosition) * fFalloff;
                    sSnap.m_vNormals[j] = vecNormal;
                }
            }
            // The first vertices take the loop's positions exactly, and the one after the loop
            // wraps to its start: for a loop of 8, vertex 8 gets loop vertex 0, which closes the
            // ring. This overrides the falloff blend above.
            if (j <= vLoop.size())
            {
                cVertex.m_vecPosition = vLoop[j < vLoop.size() ? j : 0].m_vecPosition;
            }
        }
        // Copied last, after every step that can move the vertex.
        cVertex.m_vecLodPosition = cVertex.m_vecPosition;
    }
    if (pSnap != nullptr)
    {
        pSnap->SnapEndMatching();
    }
    sSnap.m_vLoop = std::move(vLoop);
}

// Starts from smooth normals of the finished triangles and then corrects them in turn for the
// snap, the editor's changes, the light seam, the weld and the extension. It relies on the
// positions, samples and snap data from PlaceFeatureVertices.
void CBranchNode::FeatureNormals(SLod& sLod, int nLodIndex, const std::vector<double>& vPoints,
                                 const std::vector<int>& vSampleOf, const SFeatureSnap& sSnap)
{
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    const unsigned int uiCount = cSkin.GetNumVertices();
    CSkinVertex* pVertices = cSkin.GetVertices();
    cSkin.ComputeSmoothNormals();

    CNode* pParent = GetNodeParent();
    if (pParent != nullptr && !sSnap.m_vLoop.empty() && pParent->IsSnapped())
    {
        const std::size_t uiLoop = sSnap.m_vLoop.size();
        for (unsigned int j = 0; j < uiCount; ++j)
        {
            CSkinVertex& cVertex = pVertices[j];
            if (j <= uiLoop)
            {
                // Matches the positions given to the same vertices during placement, including the
                // wrap to loop vertex 0.
                cVertex.m_vecNormal = sSnap.m_vLoop[j < uiLoop ? j : 0].m_vecNormal;
            }
            else
            {
                const float fFalloff =
                    pParent->SnapGetFalloff(static_cast<float>(vPoints[2 * j + 1]) * m_fLength);
                // Left alone are vertices out of the falloff's reach and those still holding the
                // marker for no match.
                if (!(fFalloff > 0.0f) || j >= sSnap.m_vNormals.size() || !(sSnap.m_vNormals[j].x > -500.0f))
                {
                    continue;
                }
                cVertex.m_vecNormal = Lerp3(cVertex.m_vecNormal, sSnap.m_vNormals[j], fFalloff);
            }
            Reorthonormalise(cVertex);
        }
    }

    if (CVertexEditor* pEditor = GetVertexEditor(0, nLodIndex, false))
    {
        // An editor that was never bound to a skin has no vertex edits to lose.
        const bool bWasBound = pEditor->GetLastCount() != 0;
        if (pEditor->InitFromSkin(this, &cSkin, 0, nLodIndex) && bWasBound)
        {
            ReportNewMessage(static_cast<EMessage>(MSG_VERTEX_EDITS_LOST));
        }
        // Vertex edits come first, since the normals are smoothed again after them; rotations come
        // last, because the smoothing would otherwise wash them out.
        pEditor->ApplyEditsToSkin();
        cSkin.SmoothNormals(1.0f, false);
        pEditor->ApplyRotateEditsToSkin();
    }

    const float a = RecordFloat(REC_LIGHT_SEAM_REDUCTION);
    std::size_t uiWeldSample = 0;
    const bool bWelded = WeldEnd(*this, vSamples, uiWeldSample);
    const float fWeldPercent = bWelded ? vSamples[uiWeldSample].m_fPercent : 0.0f;
    const Dravolith::EWindMode eMode = WindModeOfModel(*this);
    const float W = static_cast<float>(FeatureWidth());
    for (unsigned int j = 0; j < uiCount && j < vSampleOf.size(); ++j)
    {
        CSkinVertex& cVertex = pVertices[j];
        const float y = static_cast<float>(vPoints[2 * j + 1]);
        // How much of the surface normal remains. With a 1 it grows from 0 at the base to 1 at the
        // tip, with a 0 the profile alone decides, and a 0.5 at half height gives 0.75. The rest
        // comes from the spine axis of the lower sample.
        const float f = RecordProfile(REC_LIGHT_SEAM_REDUCTION, y) * (a * y + 1.0f - a);
        const std::size_t uiSample = std::min<std::size_t>(
            static_cast<std::size_t>(std::max(0, vSampleOf[j])), vSamples.empty() ? 0 : vSamples.size() - 1);
        if (!vSamples.empty())
        {
            cVertex.m_vecNormal = Lerp3(vSamples[uiSample].m_mFrame.Column(2), cVertex.m_vecNormal, f);
        }
        if (bWelded && fWeldPercent > 0.0f)
        {
            // Above the weld the position is clamped to 1, so the end value of the profile applies
            // there. The comparison in the next statement turns a NaN weight into 0.
            float w = RecordProfile(REC_WELDING_BLEND_LIGHTING, std::clamp(y / fWeldPercent, 0.0f, 1.0f));
            w = w > 0.0f ? std::clamp(w, 0.0f, 0.99999f) : 0.0f;
            if (w > 0.0f)
            {
                CSkinVertex cSpot = cVertex;
                const float s = W > 0.0f ? static_cast<float>(vPoints[2 * j]) / W : 0.0f;
                FindSpotOnWeldRing(cSpot, s, m_pWeldData->m_vRing, eMode);
                cVertex.m_vecNormal = Lerp3(cVertex.m_vecNormal, cSpot.m_vecNormal, w);
            }
        }
    }

    const float fSmooth = RecordFloat(REC_EXTENSION_NORMAL_SMOOTH);
    if (fSmooth != 0.0f && m_bExtension.load())
    {
        const OrlVec3 vecAxis = Normalized(m_matStartOrientation.Column(2));
        for (unsigned int j = 1; j < uiCount; ++j)
        {
            CSkinVertex& cVertex = pVertices[j];
            const OrlVec3 vecOffset = cVertex.m_vecPosition - m_vecStartPosition;
            // The part of the offset along the axis is removed, which leaves the direction
            // straight out from the axis.
            const OrlVec3 vecDir = Normalized(vecOffset - vecAxis * vecOffset.Dot(vecAxis));
            const float y = static_cast<float>(vPoints[2 * j + 1]);
            // The weight also depends on where the normal already points: full when it points
            // outwards, half when it is at right angles and none when it points inwards, so
            // opposite vectors are not blended through zero.
            const float w = std::clamp(fSmooth * RecordProfile(REC_EXTENSION_NORMAL_SMOOTH, y), 0.0f, 1.0f) *
                            (cVertex.m_vecNormal.Dot(vecDir) + 1.0f) * 0.5f;
            cVertex.m_vecNormal = Normalized(Lerp3(cVertex.m_vecNormal, vecDir, w));
        }
    }
}
