/*
 * Turns the batch tree into prims, once per frame. ExportBatchRecursive finds or makes a batch's
 * prim and passes it with its SMeshData record to ExportMesh, which computes the points and has
 * WriteStatic add topology, primvars and subsets when they are due, and then to ExportSpine. The
 * record outlives the frame: it holds the prims, the frame that last wrote them and the points
 * from which wind velocities start. In a still export the large arrays are callbacks that read the
 * batches when the layer is written, so the batches must stay unchanged until then. In a growth
 * animation EmptyUnvisited compares those frame numbers, so it has to run after the frame's whole
 * walk.
 */
#include "export/usd/CUsdExporter.h"

#include "export/core/CTreeGeometryAnimation.h"
#include "export/core/ExportFaceRuns.h"
#include "export/usd/CUsdExporterHierarchy.h"
#include "framework/OrlFinite.h"

#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "platform/usd/UsdLayer.h"
#include "platform/usd/UsdValue.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

using dvusd::CUsdPrim;
using dvusd::SUsdAttribute;

namespace
{
// A primvar of the prim with its interpolation; its indices, when it has them, are "<name>:indices".
SUsdAttribute& Primvar(CUsdPrim& cPrim, const std::string& strName, const std::string& strType,
                       const std::string& strInterpolation)
{
    SUsdAttribute& sAttribute = cPrim.Attribute("primvars:" + strName, strType);
    sAttribute.SetInterpolation(strInterpolation);
    return sAttribute;
}

// The corner counts of the faces [uiFirst, uiEnd).
void MakeFaceCounts(const std::vector<SFaceRun>& vRuns, std::size_t uiFirst, std::size_t uiEnd,
                    std::int32_t* pOut)
{
    // Finds the first run that starts after uiFirst, so the run before it holds that face. With
    // runs starting at faces 0, 256 and 300, uiFirst = 256 stops at 300 and it - 1 is the run of
    // 256. The runs must be sorted and the first must start at face 0, or it - 1 would not exist.
    auto it =
        std::upper_bound(vRuns.begin(), vRuns.end(), uiFirst,
                         [](std::size_t uiFace, const SFaceRun& sRun) { return uiFace < sRun.m_nFirstFace; });
    // Output positions count from the block's start, not the mesh's: face uiFirst goes to pOut[0].
    // The iterator moves on one run when the next face is that run's first, which is enough as
    // long as no run is empty.
    for (std::size_t uiFace = uiFirst; uiFace < uiEnd; ++uiFace)
    {
        const SFaceRun& sRun = *(it - 1);
        pOut[uiFace - uiFirst] = sRun.m_pPolygons[uiFace - sRun.m_nFirstFace].IsTriangle() ? 3 : 4;
        if (it != vRuns.end() && uiFace + 1 == it->m_nFirstFace)
            ++it;
    }
}

// The point indices (or, with bVertices, the vertex indices) of the corners [uiFirst, uiEnd).
void MakeCorners(const std::vector<SFaceRun>& vRuns, bool bVertices, std::size_t uiFirst, std::size_t uiEnd,
                 std::int32_t* pOut)
{
    // The same search as in MakeFaceCounts, by corner number; the step back gives the run that
    // holds uiFirst.
    auto it = std::upper_bound(vRuns.begin(), vRuns.end(), uiFirst,
                               [](std::size_t uiCorner, const SFaceRun& sRun)
                               { return uiCorner < sRun.m_nFirstCorner; });
    --it;
    // Polygons have three or four corners, so the position of a corner inside a run is known only
    // by walking from the run's first polygon. Corners before uiFirst are counted but not written.
    std::size_t uiCorner = it->m_nFirstCorner;
    for (; it != vRuns.end() && uiCorner < uiEnd; ++it)
    {
        for (std::size_t n = 0; n < it->m_nPolygons && uiCorner < uiEnd; ++n)
        {
            const STreeGeometryBatch::SPolygon& sPolygon = it->m_pPolygons[n];
            const std::uint32_t* pCorners = bVertices ? sPolygon.m_auiVertices : sPolygon.m_auiPoints;
            const int nCorners = sPolygon.IsTriangle() ? 3 : 4;
            for (int k = 0; k < nCorners; ++k, ++uiCorner)
            {
                // A block may begin or end inside a polygon. For corners [104, 108) in a run that
                // starts at 100 with a triangle, a quad and a triangle, the first triangle (100 to
                // 102) is passed over, the quad (103 to 106) fills pOut[0] to pOut[2] from its
                // last three corners, and the second triangle gives only corner 107.
                if (uiCorner >= uiFirst && uiCorner < uiEnd)
                    pOut[uiCorner - uiFirst] = static_cast<std::int32_t>(pCorners[k]);
            }
        }
    }
}

// The normal of a point's vertex in export axes, normalised.
OrlVec3 PointNormal(const OrlMatrix3& mtx, const SExportVertex& sVertex)
{
    // Normalised after the conversion, so that a scale in the matrix does not reach the length of
    // the normal. Both the held arrays and the ones made at write time use this function, which
    // keeps their values equal.
    OrlVec3 vecNormal = mtx * sVertex.m_vecNormal;
    vecNormal.Normalize();
    return vecNormal;
}
} // namespace

// Goes depth first, with a batch's own prim complete before its children are made below it. A
// false from any level ends the whole walk; a cancel does so without setting m_strError.
bool CTreeGeometryUSDExporter::ExportBatchRecursive(const STreeGeometryBatch& sBatch, CUsdPrim& cParent,
                                                    bool bRoot)
{
    if (IsCancelled())
        return false;
    // A game export reports every batch once, before its sub-batches.
    if (m_bGame)
        ReportProgress("Exporting geometry",
                       static_cast<float>(m_nBatchesDone++) / static_cast<float>(m_nBatchTotal));
    const SExportOptions& sOptions = m_sOptions;
    // With Include3dGeometry off even a batch with vertices becomes a scope, which still carries
    // its children and may carry a spine.
    const bool bMesh = sOptions.Include3dGeometry && !sBatch.m_vecVertices.empty();
    // The prim of the batch: the one this parent's nth batch of the name had on earlier frames.
    const std::string& strBatchName = bRoot ? m_strRootName : sBatch.m_strName;
    // The record is found by parent path, name and order among siblings of that name, not by the
    // batch's address, because a growth step builds the batches again. Key is asked once per batch
    // and frame; a second call would upset the count of equal names.
    SMeshData& sData = m_pPrims->m_mapMeshes[m_pPrims->m_cKeys.Key(cParent.GetPath(), strBatchName)];
    // A growing batch may have no vertices when it is first seen and gain them later. Its scope
    // then becomes a mesh and stays one, because a prim's type cannot vary over time; frames
    // without vertices are covered by empty samples instead.
    if (sData.m_pPrim == nullptr)
        sData.m_pPrim = &cParent.DefineChild(strBatchName, bMesh ? "Mesh" : "Scope");
    else if (bMesh)
        sData.m_pPrim->SetType("Mesh");
    // The materials come first, so that every subset below finds its material.
    if (bRoot && !m_bGame)
        ExportMaterials(*sData.m_pPrim);
    else if (bRoot && !ExportGameMaterials(*sData.m_pPrim))
        return false;
    // The shared leaf meshes after the materials, whose names they carry.
    if (bRoot && sOptions.IncludeLeafReferences)
        ExportLeafRefMeshes(*sData.m_pPrim);
    if (bMesh && !ExportMesh(sBatch, sData))
        return false;
    // Depends only on the spine samples, so a batch that is a scope can have curves too.
    if (sOptions.IncludeBranchSpines && !sBatch.m_vecSpine.empty() && !ExportSpine(sBatch, sData))
        return false;
    if (sOptions.IncludeLeafReferences)
        ExportLeafReferences(sBatch, sData);
    CUsdPrim& cPrim = *sData.m_pPrim;
    // The children's keys are built from this prim's path, so equal names below different parents
    // do not collide.
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        if (pChild != nullptr && !ExportBatchRecursive(*pChild, cPrim, false))
            return false;
    }
    return true;
}

// The frame number is itself the time code: frame 12 is the sample at 12.0 whatever AnimationFPS
// is. The rate enters only through the layer's time codes per second.
void CTreeGeometryUSDExporter::SetValue(SUsdAttribute& sAttribute, const std::string& strValue, bool bSampled)
{
    if (bSampled)
        m_pLayer->SpoolSample(sAttribute, static_cast<double>(m_nFrame), strValue);
    else
        sAttribute.SetDefault(strValue);
}

// A sample is spooled here and now from the numbers, while a default keeps the shared pointer
// until the layer is written. What a made array reads must therefore live as long as the layer's
// writing.
void CTreeGeometryUSDExporter::SetValue(SUsdAttribute& sAttribute,
                                        const std::shared_ptr<const dvusd::SUsdNumbers>& pNumbers,
                                        bool bSampled)
{
    if (bSampled)
        m_pLayer->SpoolSample(sAttribute, static_cast<double>(m_nFrame), *pNumbers);
    else
        sAttribute.SetDefault(pNumbers);
}

// Writes one empty sample per frame: nFirst = 0 and nEnd = 5 give samples at 0, 1, 2, 3 and 4. For
// a prim first seen at frame 5 these come after its own sample, so times do not reach the spool in
// ascending order.
void CTreeGeometryUSDExporter::EmptySamples(CUsdPrim& cPrim, int nFirst, int nEnd, bool bChildren)
{
    for (SUsdAttribute& sAttribute : cPrim.GetAttributes())
    {
        // Attributes with only a default, such as doubleSided, hold for all frames and are left
        // alone. It also means that a new prim must have its current frame's samples set before
        // this is called, or there would be nothing to empty.
        if (!sAttribute.HasSamples())
            continue;
        // An array is recognised by its type name: "point3f[]" ends in "[]", "float3" does not.
        // The length test keeps the subtraction from wrapping on a very short name.
        const bool bArray = sAttribute.m_strType.size() > 2 &&
                            sAttribute.m_strType.compare(sAttribute.m_strType.size() - 2, 2, "[]") == 0;
        const char* pszEmpty = bArray                                        ? "[]"
                               : sAttribute.m_strName == "xformOp:translate" ? "(0, 0, 0)"
                                                                             : nullptr;
        // A sampled single value other than the translate has no empty form here and keeps the
        // samples it has.
        if (pszEmpty == nullptr)
            continue;
        for (int i = nFirst; i < nEnd; ++i)
            m_pLayer->SpoolSample(sAttribute, static_cast<double>(i), pszEmpty);
    }
    if (!bChildren)
        return;
    // Only the prims that belong to this batch are followed, one level down. Meshes and scopes of
    // sub-batches have records of their own in m_mapMeshes.
    for (const auto& pChild : cPrim.GetChildren())
    {
        if (pChild->GetType() == "GeomSubset" || pChild->GetType() == "BasisCurves")
            EmptySamples(*pChild, nFirst, nEnd, false);
    }
}

// Without a sample at the frames where a prim is missing, USD would fill the gap from the
// neighbouring samples and geometry that has gone would stay visible. The last-frame numbers are
// not changed here, so a prim last written at frame 7 is emptied at 8, again at 9, and so on until
// it is visited.
void CTreeGeometryUSDExporter::EmptyUnvisited()
{
    for (auto& [strKey, sData] : m_pPrims->m_mapMeshes)
    {
        // A record that has only ever been a scope has no mesh attributes to empty, which m_bMesh
        // tells.
        if (sData.m_bMesh && sData.m_nLastFrame != m_nFrame)
            EmptySamples(*sData.m_pPrim, m_nFrame, m_nFrame + 1, false);
        // Tested apart from the mesh, since a mesh can still be there while the last face of one
        // of its materials has gone. The same holds for the spine below.
        for (auto& [uiMaterial, pairSubset] : sData.m_mapSubsets)
        {
            if (pairSubset.second != m_nFrame)
                EmptySamples(*pairSubset.first, m_nFrame, m_nFrame + 1, false);
        }
        if (sData.m_pSpine != nullptr && sData.m_nSpineLastFrame != m_nFrame)
            EmptySamples(*sData.m_pSpine, m_nFrame, m_nFrame + 1, false);
    }
}

// Computes the points for the current frame, has WriteStatic write the rest when it is due, then
// sets points, velocities and translate. On failure it returns false with the reason left in
// m_strError for ExportFile to print.
bool CTreeGeometryUSDExporter::ExportMesh(const STreeGeometryBatch& sBatch, SMeshData& sData)
{
    CUsdPrim& cMesh = *sData.m_pPrim;
    const SExportOptions& sOptions = m_sOptions;
    const OrlMatrix3& mtx = m_pGeometry->m_mtxAxisConversion;
    const CTreeModel* pModel = m_pGeometry->GetModel();
    // Geometry without a model is written with colours; only a model that does not compute them
    // turns them off.
    const bool bColors = pModel == nullptr || pModel->ComputeVertexColors();
    const bool bGrowth = sOptions.AnimationGrowth;
    const bool bAnimated = bGrowth || sOptions.AnimationWind;
    // Points are written per frame in any animation; the rest once (at the default time), or per frame
    // in a growth animation, whose topology changes.
    const bool bFirst = !sData.m_bMesh;
    // Under wind this is true on a mesh's first visit only, under growth on every visit, and in a
    // still export on its single one.
    const bool bStatic = bGrowth || bFirst;
    // The wind's velocities are the step from the points written at the frame before; the animation's
    // earlier positions serve the first frame (the effects mode computes them, the other modes repeat
    // the current ones) and growth, whose points are numbered anew on every frame.
    const bool bFromLastFrame = !bGrowth && m_nFrame > 0 && sData.m_nLastFrame == m_nFrame - 1 &&
                                sData.m_vPoints.size() == 3 * sBatch.m_vecPoints.size();
    // Set only now because bFirst and bFromLastFrame above read the old values. Set earlier, no
    // mesh would count as new and no velocity could start from the frame before.
    sData.m_bMesh = true;
    sData.m_nLastFrame = m_nFrame;
    const std::vector<SExportVertex>& vVertices = sBatch.m_vecVertices;
    const std::size_t uiPoints = sBatch.m_vecPoints.size();
    // m_vecPoints gives one vertex index per point. The loop below and the callbacks that run at
    // write time follow these indices without a check, so the batch is tested before either.
    if (!BatchPointsHeld(sBatch, m_strError))
        return false;

    // The points at this frame and, for velocities, one frame earlier.
    std::vector<OrlVec3> vAnimated;
    std::vector<OrlVec3> vPrevious;
    const bool bVelocities = sOptions.CacheVelocities && bAnimated;
    // The earlier positions are asked for only where the points kept from the last frame cannot
    // serve, which saves computing them on most wind frames.
    const bool bPrevious = bVelocities && !bFromLastFrame;
    int nThreadsUsed = -1;
    // Both results are read by point number below, so a size other than the batch's point count
    // fails the export instead of reading past an end.
    if (!m_pAnimation->ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, &sBatch, -1, nThreadsUsed,
                                        SWindInstance(), vAnimated, nullptr,
                                        bPrevious ? &vPrevious : nullptr) ||
        vAnimated.size() != uiPoints || (bPrevious && vPrevious.size() != uiPoints))
    {
        m_strError = "the animation of the batch \"" + sBatch.m_strName + "\" could not be computed.";
        return false;
    }

    // Per point: position, velocity, normal, blend and occlusion, colour. A growth animation's points
    // are not relative to the pivot, as its meshes are not moved to it.
    // A still export makes the normals, blend and occlusion, and colours when the layer is written.
    const bool bMade = MakesArraysAtWrite();
    // Whether the loop below fills the per-point arrays itself: on every growth frame and on a
    // mesh's first wind frame. Later wind frames need none of them, and a still export makes them
    // in callbacks, so the vectors stay empty in both cases.
    const bool bHeld = bStatic && !bMade;
    std::vector<float> vPoints(3 * uiPoints);
    // Sized by the option and not by bVelocities: a still export with CacheVelocities on writes a
    // velocity of zero for every point.
    std::vector<float> vVelocities(sOptions.CacheVelocities ? 3 * uiPoints : 0, 0.0f);
    std::vector<float> vNormals(bHeld ? 3 * uiPoints : 0);
    std::vector<float> vBlendAo(bHeld ? 3 * uiPoints : 0);
    // A game engine reads the alpha that game vertex-colour packing wrote.
    const std::size_t uiColorWidth = m_bGame ? 4 : 3;
    std::vector<float> vColors(bHeld && bColors ? uiColorWidth * uiPoints : 0);
    const OrlVec3 vecPivot = bGrowth ? OrlVec3(0.0f, 0.0f, 0.0f) : sBatch.m_vecPivot;
    const float fFps = sOptions.AnimationFPS;
    const long long nPoints = static_cast<long long>(uiPoints);
    // Bad points are counted and reported after the loop, because an OpenMP loop cannot be left by
    // a return and m_strError is shared by the threads. Each pass writes only the slots of its own
    // point.
    int nNonFinite = 0;
#pragma omp parallel for schedule(static) reduction(+ : nNonFinite)
    for (long long i = 0; i < nPoints; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        // The pivot is taken off before the axes are converted. A point at (0, 0, 7) with its
        // pivot at (0, 0, 5) enters the matrix as (0, 0, 2).
        const OrlVec3 vecPosition = mtx * (vAnimated[u] - vecPivot);
        nNonFinite += IsFinite(vecPosition) ? 0 : 1;
        const float* pPosition = &vecPosition.x;
        for (int k = 0; k < 3; ++k)
            vPoints[3 * u + k] = pPosition[k];
        if (bVelocities)
        {
            // The kept points are already in export axes and relative to the pivot, so they are
            // used as they are; the animation's earlier positions still need both steps.
            const float* pLast = bFromLastFrame ? &sData.m_vPoints[3 * u] : nullptr;
            const OrlVec3 vecBefore =
                pLast != nullptr ? OrlVec3(pLast[0], pLast[1], pLast[2]) : mtx * (vPrevious[u] - vecPivot);
            // A step per frame times frames per second gives units per second: a move of 0.5
            // between frames at 24 frames per second is a velocity of 12.
            const OrlVec3 vecVelocity = (vecPosition - vecBefore) * fFps;
            const float* pVelocity = &vecVelocity.x;
            for (int k = 0; k < 3; ++k)
                vVelocities[3 * u + k] = pVelocity[k];
        }
        if (!bHeld)
            continue;
        // A point takes its normal, blend, occlusion and colour from one vertex. Other vertices at
        // the same point add only their own texture coordinates, which are written per vertex.
        const SExportVertex& sVertex = vVertices[sBatch.m_vecPoints[u]];
        const OrlVec3 vecNormal = PointNormal(mtx, sVertex);
        const float* pNormal = &vecNormal.x;
        for (int k = 0; k < 3; ++k)
            vNormals[3 * u + k] = pNormal[k];
        // Two values travel in a three-part colour: blend first, occlusion second, and a zero to
        // fill the third.
        vBlendAo[3 * u] = sVertex.m_fVertexAlpha;
        vBlendAo[3 * u + 1] = sVertex.m_fAmbientOcclusion;
        vBlendAo[3 * u + 2] = 0.0f;
        if (bColors)
        {
            float* pColor = &vColors[uiColorWidth * u];
            pColor[0] = sVertex.m_vecVertexColor.x;
            pColor[1] = sVertex.m_vecVertexColor.y;
            pColor[2] = sVertex.m_vecVertexColor.z;
            if (m_bGame)
                pColor[3] = sVertex.m_fVertexColorAlpha;
        }
    }
    // One position that is not finite ends the export with a message that names the batch.
    if (nNonFinite != 0)
    {
        m_strError = "the batch \"" + sBatch.m_strName + "\" holds positions that are not numbers.";
        return false;
    }
    if (bStatic)
    {
        std::shared_ptr<const dvusd::SUsdNumbers> pNormals;
        std::shared_ptr<const dvusd::SUsdNumbers> pBlendAo;
        std::shared_ptr<const dvusd::SUsdNumbers> pColors;
        if (bMade)
        {
            // The callbacks hold pointers to the batch's vectors, not copies, so these may not be
            // resized or freed before the layer is written. The matrix and the colour width are
            // captured by value.
            const std::vector<std::uint32_t>* pPointVertices = &sBatch.m_vecPoints;
            const std::vector<SExportVertex>* pVertices = &vVertices;
            pNormals = dvusd::MadeFloatNumbers(
                uiPoints, 3,
                [pPointVertices, pVertices, mtx](std::size_t uiFirst, std::size_t uiEnd, float* pOut)
                {
                    // The range counts points, while pOut starts at the block's own first float:
                    // for [100, 200) point 100 goes to pOut[0] to pOut[2].
                    for (std::size_t u = uiFirst; u < uiEnd; ++u, pOut += 3)
                    {
                        const OrlVec3 vecNormal = PointNormal(mtx, (*pVertices)[(*pPointVertices)[u]]);
                        pOut[0] = vecNormal.x;
                        pOut[1] = vecNormal.y;
                        pOut[2] = vecNormal.z;
                    }
                });
            pBlendAo = dvusd::MadeFloatNumbers(
                uiPoints, 3,
                [pPointVertices, pVertices](std::size_t uiFirst, std::size_t uiEnd, float* pOut)
                {
                    for (std::size_t u = uiFirst; u < uiEnd; ++u, pOut += 3)
                    {
                        const SExportVertex& sVertex = (*pVertices)[(*pPointVertices)[u]];
                        pOut[0] = sVertex.m_fVertexAlpha;
                        pOut[1] = sVertex.m_fAmbientOcclusion;
                        pOut[2] = 0.0f;
                    }
                });
            if (bColors)
                pColors = dvusd::MadeFloatNumbers(
                    uiPoints, uiColorWidth,
                    [pPointVertices, pVertices, uiColorWidth](std::size_t uiFirst, std::size_t uiEnd,
                                                              float* pOut)
                    {
                        for (std::size_t u = uiFirst; u < uiEnd; ++u, pOut += uiColorWidth)
                        {
                            const SExportVertex& sVertex = (*pVertices)[(*pPointVertices)[u]];
                            pOut[0] = sVertex.m_vecVertexColor.x;
                            pOut[1] = sVertex.m_vecVertexColor.y;
                            pOut[2] = sVertex.m_vecVertexColor.z;
                            if (uiColorWidth == 4)
                                pOut[3] = sVertex.m_fVertexColorAlpha;
                        }
                    });
        }
        else
        {
            pNormals = dvusd::FloatNumbers(std::move(vNormals), 3);
            pBlendAo = dvusd::FloatNumbers(std::move(vBlendAo), 3);
            if (bColors)
                pColors = dvusd::FloatNumbers(std::move(vColors), uiColorWidth);
        }
        // Runs before the points are set, so that a polygon naming a missing point or vertex stops
        // the mesh before its points reach the layer.
        if (!WriteStatic(sBatch, sData, pNormals, pBlendAo, pColors))
            return false;
    }
    // The points after the static data, so that a still file keeps its attribute order. The wind's
    // velocities of the next frame start from these points.
    const bool bKeepPoints = bVelocities && !bGrowth;
    // Copied when the next wind frame needs them, otherwise moved, after which vPoints may not be
    // read again in this call.
    SetValue(cMesh.Attribute("points", "point3f[]"),
             dvusd::FloatNumbers(bKeepPoints ? vPoints : std::move(vPoints), 3), bAnimated);
    if (sOptions.CacheVelocities)
        SetValue(cMesh.Attribute("velocities", "vector3f[]"), dvusd::FloatNumbers(std::move(vVelocities), 3),
                 bAnimated);
    if (bKeepPoints)
        sData.m_vPoints = std::move(vPoints);
    // Takes the place of the pivot subtracted from the points. A growth mesh keeps its points
    // unshifted, so its translate is zero, yet it is sampled on each frame like the rest of the
    // growth data.
    const OrlVec3 vecTranslate = bGrowth ? OrlVec3(0.0f, 0.0f, 0.0f) : mtx * sBatch.m_vecPivotRelative;
    SetValue(cMesh.Attribute("xformOp:translate", "float3"),
             dvusd::Float3(vecTranslate.x, vecTranslate.y, vecTranslate.z), bGrowth);
    // USD applies only the transform operations named in this list, so without it the translate
    // would have no effect.
    cMesh.Attribute("xformOpOrder", "token[]", true).SetDefault("[\"xformOp:translate\"]");
    // A mesh first seen at a later frame of a growth is empty before it.
    if (bFirst && m_nFrame > 0)
        EmptySamples(cMesh, 0, m_nFrame, false);
    return true;
}

// Checks every polygon before it sets the first attribute, then makes the attributes in the order
// in which the file is to hold them, including some whose values ExportMesh sets afterwards.
bool CTreeGeometryUSDExporter::WriteStatic(const STreeGeometryBatch& sBatch, SMeshData& sData,
                                           const std::shared_ptr<const dvusd::SUsdNumbers>& pNormals,
                                           const std::shared_ptr<const dvusd::SUsdNumbers>& pBlendAo,
                                           const std::shared_ptr<const dvusd::SUsdNumbers>& pColors)
{
    CUsdPrim& cMesh = *sData.m_pPrim;
    const SExportOptions& sOptions = m_sOptions;
    const bool bColors = pColors != nullptr;
    const bool bExtras = sOptions.CacheExtraAttributes;
    // The topology time: the default, or the frame in a growth animation.
    const bool bSampled = sOptions.AnimationGrowth;
    // A still export makes the texture coordinates, the faces' corners and counts and the subsets' faces
    // when the layer is written.
    const bool bMade = MakesArraysAtWrite();
    const std::vector<SExportVertex>& vVertices = sBatch.m_vecVertices;
    const std::size_t uiPoints = sBatch.m_vecPoints.size();
    const std::size_t uiVertices = vVertices.size();
    std::vector<float> vTexCoords(bMade ? 0 : 2 * uiVertices);
    // Zero when the coordinates are made at write time, which turns the loop below into a no-op.
    const long long nVertices = bMade ? 0 : static_cast<long long>(uiVertices);
#pragma omp parallel for schedule(static)
    for (long long i = 0; i < nVertices; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        vTexCoords[2 * u] = vVertices[u].m_vecTexCoord.x;
        vTexCoords[2 * u + 1] = vVertices[u].m_vecTexCoord.y;
    }

    // Faces in ascending material order; a polygon is a quad only when both fourth entries are set.
    std::vector<std::int32_t> vCounts;
    std::vector<std::int32_t> vIndices;
    std::vector<std::int32_t> vStIndices;
    // These three get one entry per face in the order of the counts, and only with
    // CacheExtraAttributes. They are filled in a still export as well, since no callback makes
    // them.
    std::vector<std::int32_t> vTypes;
    std::vector<std::int32_t> vHierarchy;
    std::vector<std::int32_t> vLevels;
    // Only a size to reserve: 10 triangles and 2 quads give 30 + 8 = 38. A negative count is
    // raised to zero first, as it would turn into a huge number when cast.
    const std::size_t uiCorners = 3 * static_cast<std::size_t>(std::max(sBatch.m_nTriangles, 0)) +
                                  4 * static_cast<std::size_t>(std::max(sBatch.m_nQuads, 0));
    if (!bMade)
    {
        vIndices.reserve(uiCorners);
        vStIndices.reserve(uiCorners);
        vCounts.reserve(static_cast<std::size_t>(std::max(sBatch.m_nPolygons, 0)));
    }
    // Faces are laid out material by material, so a subset is a plain range. Materials with 5 and
    // 3 faces give first 0, count 5 and first 5, count 3.
    struct SSubset
    {
        std::uint32_t m_uiMaterial;
        std::int32_t m_nFirst;
        std::int32_t m_nCount;
    };
    std::vector<SSubset> vSubsets;
    const SChunkIdentity* pLastKey = nullptr;
    std::int32_t nLastEntry = -1;
    std::size_t uiFaces = 0;
    for (const auto& [uiMaterial, vPolygons] : sBatch.m_mapPolygons)
    {
        // A material without faces gets no subset, so the first entry of vSubsets is the first
        // material that is really used.
        if (vPolygons.empty())
            continue;
        vSubsets.push_back(
            {uiMaterial, static_cast<std::int32_t>(uiFaces), static_cast<std::int32_t>(vPolygons.size())});
        uiFaces += vPolygons.size();
        for (const STreeGeometryBatch::SPolygon& sPolygon : vPolygons)
        {
            const int nCorners = sPolygon.IsTriangle() ? 3 : 4;
            for (int k = 0; k < nCorners; ++k)
            {
                // Tested in a still export too, where nothing is stored here: the callbacks later
                // copy these indices and have no way to report a bad one.
                if (sPolygon.m_auiPoints[k] >= uiPoints || sPolygon.m_auiVertices[k] >= uiVertices)
                {
                    m_strError =
                        "a polygon of the batch \"" + sBatch.m_strName + "\" names a point it does not hold.";
                    return false;
                }
                if (bMade)
                    continue;
                vIndices.push_back(static_cast<std::int32_t>(sPolygon.m_auiPoints[k]));
                vStIndices.push_back(static_cast<std::int32_t>(sPolygon.m_auiVertices[k]));
            }
            if (!bMade)
                vCounts.push_back(nCorners);
            if (bExtras)
            {
                // The first vertex speaks for the whole face, for its geometry type as well as for
                // its hierarchy key.
                const SExportVertex& sFirst = vVertices[sPolygon.m_auiVertices[0]];
                // A type beyond the known names uses the last name, the "Unset" that
                // CalculateHierarchy adds when it meets such a vertex. With seven known types,
                // type 9 becomes index 8 - 1 = 7.
                const std::size_t uiType = sFirst.m_eChunkGeometryType < GeometryTypeNames().size()
                                               ? sFirst.m_eChunkGeometryType
                                               : m_vGeometryTypeNames.size() - 1;
                vTypes.push_back(static_cast<std::int32_t>(uiType));
                // Neighbouring faces often share a key, so the lookup is repeated only when the
                // key changes. The pointer stays valid because the vertices are not altered in
                // this loop.
                if (pLastKey == nullptr || !(*pLastKey == sFirst.m_sObjectId))
                {
                    pLastKey = &sFirst.m_sObjectId;
                    nLastEntry = HierarchyIndex(sFirst.m_sObjectId);
                }
                vHierarchy.push_back(nLastEntry);
                // A face without an entry, not even the default one, gets level -1 instead of
                // reading the table with a negative index.
                vLevels.push_back(
                    nLastEntry >= 0 ? m_pHierarchy->m_vEntries[static_cast<std::size_t>(nLastEntry)].m_nLevel
                                    : -1);
            }
        }
    }

    // USD has one doubleSided value per mesh, so a single two-sided material makes the faces of
    // all its materials two-sided. A material that the geometry does not list has no say.
    bool bTwoSided = false;
    for (const auto& [uiMaterial, vPolygons] : sBatch.m_mapPolygons)
    {
        const auto it = m_pGeometry->m_mapMaterials.find(static_cast<int>(uiMaterial));
        bTwoSided = bTwoSided || (it != m_pGeometry->m_mapMaterials.end() && it->second.m_bTwoSided);
    }
    cMesh.Attribute("doubleSided", "bool", true).SetDefault(dvusd::Bool(bTwoSided));
    std::shared_ptr<const dvusd::SUsdNumbers> pCounts;
    std::shared_ptr<const dvusd::SUsdNumbers> pIndices;
    std::shared_ptr<const dvusd::SUsdNumbers> pTexCoords;
    std::shared_ptr<const dvusd::SUsdNumbers> pStIndices;
    if (bMade)
    {
        // Shared by the three callbacks below, which run after this function has returned; the
        // last of them to go frees the runs.
        auto pRuns = std::make_shared<std::vector<SFaceRun>>();
        std::map<std::uint32_t, std::size_t> mapFirst;
        std::size_t uiRunFaces = 0;
        // Short runs: a block of corners starts within a run and walks its polygons from the run's first.
        const std::size_t uiMadeCorners = CutFaceRuns(sBatch, *pRuns, mapFirst, uiRunFaces, 256);
        pCounts =
            dvusd::MadeIntNumbers(uiFaces, [pRuns](std::size_t uiFirst, std::size_t uiEnd, std::int32_t* pOut)
                                  { MakeFaceCounts(*pRuns, uiFirst, uiEnd, pOut); });
        // Both index arrays have one entry per corner in the same order. This one names points,
        // the next names vertices, so a point on a texture seam is stored once in the points and
        // several times in the texture coordinates.
        pIndices = dvusd::MadeIntNumbers(uiMadeCorners,
                                         [pRuns](std::size_t uiFirst, std::size_t uiEnd, std::int32_t* pOut)
                                         { MakeCorners(*pRuns, false, uiFirst, uiEnd, pOut); });
        pStIndices = dvusd::MadeIntNumbers(uiMadeCorners,
                                           [pRuns](std::size_t uiFirst, std::size_t uiEnd, std::int32_t* pOut)
                                           { MakeCorners(*pRuns, true, uiFirst, uiEnd, pOut); });
        const std::vector<SExportVertex>* pVertices = &vVertices;
        pTexCoords = dvusd::MadeFloatNumbers(uiVertices, 2,
                                             [pVertices](std::size_t uiFirst, std::size_t uiEnd, float* pOut)
                                             {
                                                 for (std::size_t u = uiFirst; u < uiEnd; ++u, pOut += 2)
                                                 {
                                                     pOut[0] = (*pVertices)[u].m_vecTexCoord.x;
                                                     pOut[1] = (*pVertices)[u].m_vecTexCoord.y;
                                                 }
                                             });
    }
    else
    {
        pCounts = dvusd::IntNumbers(std::move(vCounts));
        pIndices = dvusd::IntNumbers(std::move(vIndices));
        pTexCoords = dvusd::FloatNumbers(std::move(vTexCoords), 2);
        pStIndices = dvusd::IntNumbers(std::move(vStIndices));
    }
    SetValue(cMesh.Attribute("faceVertexCounts", "int[]"), pCounts, bSampled);
    SetValue(cMesh.Attribute("faceVertexIndices", "int[]"), pIndices, bSampled);
    SetValue(cMesh.Attribute("normals", "normal3f[]"), pNormals, bSampled);
    cMesh.Attribute("normals", "normal3f[]").SetInterpolation("vertex");
    // Points and velocities get their values from ExportMesh; made here to keep their place.
    cMesh.Attribute("points", "point3f[]");
    if (sOptions.CacheVelocities)
        cMesh.Attribute("velocities", "vector3f[]");
    SetValue(Primvar(cMesh, "st", "texCoord2f[]", "faceVarying"), pTexCoords, bSampled);
    SetValue(cMesh.Attribute("primvars:st:indices", "int[]"), pStIndices, bSampled);
    SetValue(Primvar(cMesh, "blend_ao", "color3f[]", "vertex"), pBlendAo, bSampled);
    if (bColors && m_bGame)
        SetValue(Primvar(cMesh, "color", "color4f[]", "vertex"), pColors, bSampled);
    else if (bColors)
        SetValue(Primvar(cMesh, "color", "color3f[]", "vertex"), pColors, bSampled);
    if (bExtras)
    {
        // The tables below have one row per hierarchy entry, and each face picks its row by index.
        // A face of entry 3 reads path 3, spine text 3 and numbers 48 to 63 of the transforms, as
        // a placement takes 16.
        const SHierarchy& sHierarchy = *m_pHierarchy;
        std::vector<std::string> vPaths;
        std::vector<std::string> vSpines;
        std::vector<double> vTransforms;
        for (const CExportHierarchy::SEntry& sEntry : sHierarchy.m_vEntries)
        {
            vPaths.push_back(sEntry.m_strPath);
            vSpines.push_back(sEntry.m_strSpine);
            vTransforms.insert(vTransforms.end(), sEntry.m_adPlacement, sEntry.m_adPlacement + 16);
        }
        // One index array serves hierarchy, anchor and spine, because their tables share the entry
        // order. Within this block the name hides the corner indices, which have already been set.
        const auto pIndices = dvusd::IntNumbers(std::move(vHierarchy));
        SetValue(Primvar(cMesh, "geom_type", "string[]", "uniform"), dvusd::StringArray(m_vGeometryTypeNames),
                 bSampled);
        SetValue(cMesh.Attribute("primvars:geom_type:indices", "int[]"), dvusd::IntNumbers(std::move(vTypes)),
                 bSampled);
        SetValue(Primvar(cMesh, "hierarchy", "string[]", "uniform"), dvusd::StringArray(vPaths), bSampled);
        SetValue(cMesh.Attribute("primvars:hierarchy:indices", "int[]"), pIndices, bSampled);
        // Written as one plain value per face, without a table and indices.
        SetValue(Primvar(cMesh, "hierarchy_level", "int[]", "uniform"), dvusd::IntNumbers(std::move(vLevels)),
                 bSampled);
        SetValue(Primvar(cMesh, "anchor", "matrix4d[]", "uniform"), dvusd::Matrix4dArray(vTransforms),
                 bSampled);
        SetValue(cMesh.Attribute("primvars:anchor:indices", "int[]"), pIndices, bSampled);
        SetValue(Primvar(cMesh, "spine", "string[]", "uniform"), dvusd::StringArray(vSpines), bSampled);
        SetValue(cMesh.Attribute("primvars:spine:indices", "int[]"), pIndices, bSampled);
    }
    // The translate gets its value from ExportMesh; made here to keep its place.
    cMesh.Attribute("xformOp:translate", "float3");

    // One subset per material, bound to it; the mesh itself is bound to the first. A subset first made
    // at a later frame of a growth is empty before it.
    for (const SSubset& sSubset : vSubsets)
    {
        // References into the record, so the assignments below are remembered for later frames. A
        // material seen for the first time starts with a null prim.
        auto& [pSubset, nSubsetFrame] = sData.m_mapSubsets[sSubset.m_uiMaterial];
        const bool bNew = pSubset == nullptr;
        if (bNew)
        {
            // A material that the geometry does not list is named by its number: 12 gives the
            // subset "Material_12SG".
            const auto itMaterial = m_pGeometry->m_mapMaterials.find(static_cast<int>(sSubset.m_uiMaterial));
            const std::string strMaterial = itMaterial != m_pGeometry->m_mapMaterials.end()
                                                ? itMaterial->second.m_strName
                                                : "Material_" + std::to_string(sSubset.m_uiMaterial);
            pSubset = &cMesh.DefineChild(strMaterial + "SG", "GeomSubset");
            pSubset->Attribute("elementType", "token", true).SetDefault("\"face\"");
            if (!m_bGame)
                pSubset->Attribute("familyName", "token", true).SetDefault("\"materialBind\"");
        }
        // Marks the subset as visited, so that EmptyUnvisited leaves it alone on this frame.
        nSubsetFrame = m_nFrame;
        CUsdPrim& cSubset = *pSubset;
        // A copy for the callback below, which runs after vSubsets is gone.
        const std::int32_t nFirst = sSubset.m_nFirst;
        std::shared_ptr<const dvusd::SUsdNumbers> pFaces;
        if (bMade)
        {
            pFaces =
                dvusd::MadeIntNumbers(static_cast<std::size_t>(sSubset.m_nCount),
                                      [nFirst](std::size_t uiFirst, std::size_t uiEnd, std::int32_t* pOut)
                                      {
                                          // Face numbers follow from the range alone: first 5 and
                                          // count 3 give 5, 6, 7.
                                          for (std::size_t n = uiFirst; n < uiEnd; ++n)
                                              *pOut++ = nFirst + static_cast<std::int32_t>(n);
                                      });
        }
        else
        {
            std::vector<std::int32_t> vFaces(static_cast<std::size_t>(sSubset.m_nCount));
            for (std::int32_t n = 0; n < sSubset.m_nCount; ++n)
                vFaces[static_cast<std::size_t>(n)] = nFirst + n;
            pFaces = dvusd::IntNumbers(std::move(vFaces));
        }
        SetValue(cSubset.Attribute("indices", "int[]"), pFaces, bSampled);
        if (bNew && m_nFrame > 0)
            EmptySamples(cSubset, 0, m_nFrame, false);
        // Looks up the path of a prim already made for the material. Without one the subset is
        // still written, but unbound.
        const auto itPrim = m_mapMaterials.find(static_cast<int>(sSubset.m_uiMaterial));
        if (itPrim != m_mapMaterials.end())
        {
            cSubset.ApplySchema("MaterialBindingAPI");
            cSubset.SetRelationship("material:binding", itPrim->second);
            // Compares addresses, which works because the loop takes the subsets by reference.
            if (&sSubset == &vSubsets.front())
            {
                cMesh.ApplySchema("MaterialBindingAPI");
                cMesh.SetRelationship("material:binding", itPrim->second);
            }
        }
    }
    return true;
}

// Writes the batch's spine as one curve below the batch's prim. It follows the pattern of
// ExportMesh: the prim is made on the first visit, points are sampled in any animation, and the
// rest is sampled only in a growth animation. The caller passes only batches that have spine
// samples.
bool CTreeGeometryUSDExporter::ExportSpine(const STreeGeometryBatch& sBatch, SMeshData& sData)
{
    const SExportOptions& sOptions = m_sOptions;
    const OrlMatrix3& mtx = m_pGeometry->m_mtxAxisConversion;
    const bool bGrowth = sOptions.AnimationGrowth;
    const bool bAnimated = bGrowth || sOptions.AnimationWind;
    const std::size_t uiCount = sBatch.m_vecSpine.size();
    std::vector<OrlVec3> vAnimated;
    if (!m_pAnimation->ComputeSpine(sBatch, vAnimated))
    {
        m_strError =
            "the animation of the spine of the batch \"" + sBatch.m_strName + "\" could not be computed.";
        return false;
    }
    const bool bFirst = sData.m_pSpine == nullptr;
    // The sample count of a growing spine changes: its counts and widths are written per frame.
    const bool bStatic = bFirst || bGrowth;
    if (bFirst)
        sData.m_pSpine = &sData.m_pPrim->DefineChild("Spine", "BasisCurves");
    // Tells EmptyUnvisited that the spine is present on this frame.
    sData.m_nSpineLastFrame = m_nFrame;
    CUsdPrim& cCurves = *sData.m_pSpine;
    // The same pivot as for the mesh's points, since the curves lie below the mesh and move with
    // its translate.
    const OrlVec3 vecPivot = bGrowth ? OrlVec3(0.0f, 0.0f, 0.0f) : sBatch.m_vecPivot;
    std::vector<float> vPoints(3 * uiCount);
    std::vector<float> vWidths(uiCount);
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        const OrlVec3 vec = mtx * (vAnimated[i] - vecPivot);
        vPoints[3 * i] = vec.x;
        vPoints[3 * i + 1] = vec.y;
        vPoints[3 * i + 2] = vec.z;
        // The width is a length that does not pass through the matrix, so the scale is applied by
        // hand. It comes from the batch's sample and not from the animated position, which is why
        // wind writes it only once.
        vWidths[i] = sBatch.m_vecSpine[i].m_afValues[6] * sOptions.TransformScale;
    }
    if (bStatic)
    {
        // The type set below is linear, for which USD does not use the basis.
        cCurves.Attribute("basis", "token", true).SetDefault("\"bspline\"");
        // One number for the one curve: a spine of 12 samples gives [12].
        SetValue(cCurves.Attribute("curveVertexCounts", "int[]"),
                 dvusd::IntArray({static_cast<std::int32_t>(uiCount)}), bGrowth);
    }
    SetValue(cCurves.Attribute("points", "point3f[]"), dvusd::TupleArray(vPoints.data(), uiCount, 3),
             bAnimated);
    // Kept apart from the block above so that the points are made between the two; joining them
    // would change the order of the attributes.
    if (bStatic)
    {
        cCurves.Attribute("type", "token", true).SetDefault("\"linear\"");
        SUsdAttribute& sWidths = cCurves.Attribute("widths", "float[]");
        SetValue(sWidths, dvusd::FloatArray(vWidths.data(), uiCount), bGrowth);
        sWidths.SetInterpolation("vertex");
    }
    if (bStatic && sOptions.CacheExtraAttributes)
    {
        // The hierarchy entry of the chunk whose spine the batch took.
        std::int32_t nEntry = m_pHierarchy->m_nDefault;
        // The first chunk with a spine that is not empty decides; if there is none, the default
        // entry stays.
        for (const STreeGeometryChunk* pChunk : sBatch.m_vecChunks)
        {
            if (pChunk != nullptr && pChunk->m_pSpine != nullptr && !pChunk->m_pSpine->empty())
            {
                nEntry = HierarchyIndex(SChunkIdentity::Of(*pChunk));
                break;
            }
        }
        // A negative entry gives an empty path and level -1, and pEntry stays null and is not
        // read.
        const bool bKnown = nEntry >= 0;
        const CExportHierarchy::SEntry* pEntry =
            bKnown ? &m_pHierarchy->m_vEntries[static_cast<std::size_t>(nEntry)] : nullptr;
        SetValue(Primvar(cCurves, "hierarchy", "string[]", "constant"),
                 dvusd::StringArray({bKnown ? pEntry->m_strPath : std::string()}), bGrowth);
        // The curves have a single constant value, so the index array is just the first row.
        SetValue(cCurves.Attribute("primvars:hierarchy:indices", "int[]"), dvusd::IntArray({0}), bGrowth);
        SetValue(Primvar(cCurves, "hierarchy_level", "int[]", "constant"),
                 dvusd::IntArray({bKnown ? pEntry->m_nLevel : -1}), bGrowth);
    }
    // Curves first made at a later frame of a growth are empty before it.
    if (bFirst && m_nFrame > 0)
        EmptySamples(cCurves, 0, m_nFrame, false);
    return true;
}
