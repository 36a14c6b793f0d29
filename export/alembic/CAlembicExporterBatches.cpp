#include "export/alembic/CAlembicExporter.h"

#include "export/alembic/AlembicSampleArrays.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "export/core/ExportFaceRuns.h"
#include "framework/OrlFinite.h"
#include "framework/UninitialisedAllocator.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "platform/alembic/AbcArchive.h"
#include "platform/alembic/AbcGeom.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

using dvabcexport::MakeKeys;
using dvabcexport::SBox;
using dvabcexport::SKeyJob;

namespace
{
// Arrays whose every element the team writes: left unset when made, so that each page is first touched
// by the thread that fills it rather than cleared on this one first.
template <typename T>
using TFilled = std::vector<T, SUninitialisedAllocator<T>>;

// Samples up to uiSamples on the face set: {0} at a placeholder sample of its mesh, no face elsewhere.
bool PadFaceSet(dvabc::OFaceSet& cFaceSet, const std::vector<bool>& vPlaceholders, std::uint32_t uiSamples)
{
    static const std::vector<std::int32_t> c_vFirst = {0};
    static const std::vector<std::int32_t> c_vNone;
    while (cFaceSet.getNumSamples() < uiSamples)
    {
        const std::uint32_t uiSample = cFaceSet.getNumSamples();
        const bool bPlaceholder = uiSample < vPlaceholders.size() && vPlaceholders[uiSample];
        if (!cFaceSet.set(bPlaceholder ? c_vFirst : c_vNone))
            return false;
    }
    return true;
}

// What the points of one frame are made from: the animated positions (or, in a still archive, the
// points' vertices' rest positions) and, for velocities, the positions one frame earlier, either those
// written at the last frame or the animation's earlier ones.
struct SPointSources
{
    const std::vector<SExportVertex>& m_vVertices;
    const std::vector<std::uint32_t>& m_vPointVertices;
    const std::vector<OrlVec3>& m_vAnimated;
    const std::vector<OrlVec3>& m_vPrevious;
    const std::vector<float>& m_vLastPoints;
    const OrlMatrix3& m_mtx;
    OrlVec3 m_vecPivot;
    float m_fFps;
    bool m_bAnimated;
    bool m_bGrowth;
    bool m_bVelocities;
    bool m_bFromLastFrame;
    bool m_bZeroVelocities;
};

// Per point the position relative to the batch's pivot (in model space when growing) and its velocity in
// units per second (zero in a still archive; a growing point adds its vertex's growth vector). The points
// go in pieces, each with its bounds in vBoxes. Gives the count of values that are not numbers.
int FillPointArrays(const SPointSources& sIn, std::size_t uiPoints, TFilled<float>& vPoints,
                    TFilled<float>& vVelocities, std::vector<SBox>& vBoxes)
{
    const std::vector<SExportVertex>& vVertices = sIn.m_vVertices;
    const std::vector<std::uint32_t>& vPointVertices = sIn.m_vPointVertices;
    const std::vector<OrlVec3>& vAnimated = sIn.m_vAnimated;
    const std::vector<OrlVec3>& vPrevious = sIn.m_vPrevious;
    const OrlMatrix3& mtx = sIn.m_mtx;
    const OrlVec3 vecPivot = sIn.m_vecPivot;
    const float fFps = sIn.m_fFps;
    const bool bAnimated = sIn.m_bAnimated;
    const bool bGrowth = sIn.m_bGrowth;
    const bool bVelocities = sIn.m_bVelocities;
    const bool bFromLastFrame = sIn.m_bFromLastFrame;
    const bool bZeroVelocities = sIn.m_bZeroVelocities;
    const auto nPieces = static_cast<long long>(vBoxes.size());
    int nNonFinite = 0;
#pragma omp parallel for schedule(static) reduction(+ : nNonFinite) if (nPieces > 1)
    for (long long p = 0; p < nPieces; ++p)
    {
        SBox& sBox = vBoxes[static_cast<std::size_t>(p)];
        const std::size_t uiEnd =
            std::min(uiPoints, static_cast<std::size_t>(p + 1) * dvabcexport::c_nBoxPoints);
        for (std::size_t u = static_cast<std::size_t>(p) * dvabcexport::c_nBoxPoints; u < uiEnd; ++u)
        {
            const OrlVec3 vecPoint = bAnimated ? vAnimated[u] : vVertices[vPointVertices[u]].Position();
            const OrlVec3 vecPosition = mtx * (vecPoint - vecPivot);
            nNonFinite += IsFinite(vecPosition) ? 0 : 1;
            sBox.Add(vecPosition);
            vPoints[3 * u] = vecPosition.x;
            vPoints[3 * u + 1] = vecPosition.y;
            vPoints[3 * u + 2] = vecPosition.z;
            if (bVelocities)
            {
                const float* pLast = bFromLastFrame ? &sIn.m_vLastPoints[3 * u] : nullptr;
                const OrlVec3 vecBefore = pLast != nullptr ? OrlVec3(pLast[0], pLast[1], pLast[2])
                                                           : mtx * (vPrevious[u] - vecPivot);
                OrlVec3 vecStep = vecPosition - vecBefore;
                if (bGrowth)
                    vecStep += mtx * vVertices[vPointVertices[u]].m_vecExtraPosition;
                const OrlVec3 vecVelocity = vecStep * fFps;
                nNonFinite += IsFinite(vecVelocity) ? 0 : 1;
                vVelocities[3 * u] = vecVelocity.x;
                vVelocities[3 * u + 1] = vecVelocity.y;
                vVelocities[3 * u + 2] = vecVelocity.z;
            }
            else if (bZeroVelocities)
            {
                vVelocities[3 * u] = 0.0f;
                vVelocities[3 * u + 1] = 0.0f;
                vVelocities[3 * u + 2] = 0.0f;
            }
        }
    }
    return nNonFinite;
}

// Per vertex the normal (turned by mtx and normalised; a zero normal stays zero) and texture coordinate.
void FillVertexArrays(const std::vector<SExportVertex>& vVertices, const OrlMatrix3& mtx,
                      TFilled<float>& vNormals, TFilled<float>& vTexCoords)
{
    const long long nVertices = static_cast<long long>(vVertices.size());
#pragma omp parallel for schedule(static) if (nVertices >= dvabcexport::c_nTeamFrom)
    for (long long i = 0; i < nVertices; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        const SExportVertex& sVertex = vVertices[u];
        OrlVec3 vecNormal = mtx * sVertex.m_vecNormal;
        const float fLength2 =
            vecNormal.x * vecNormal.x + vecNormal.y * vecNormal.y + vecNormal.z * vecNormal.z;
        if (fLength2 != 0.0f)
            vecNormal.Normalize();
        vNormals[3 * u] = vecNormal.x;
        vNormals[3 * u + 1] = vecNormal.y;
        vNormals[3 * u + 2] = vecNormal.z;
        vTexCoords[2 * u] = sVertex.m_vecTexCoord.x;
        vTexCoords[2 * u + 1] = sVertex.m_vecTexCoord.y;
    }
}

// Per vertex the blend and occlusion, and the colour (with bColors).
void FillVertexShades(const std::vector<SExportVertex>& vVertices, bool bColors, TFilled<float>& vBlendAo,
                      TFilled<float>& vColors)
{
    const long long nVertices = static_cast<long long>(vVertices.size());
#pragma omp parallel for schedule(static) if (nVertices >= dvabcexport::c_nTeamFrom)
    for (long long i = 0; i < nVertices; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        const SExportVertex& sVertex = vVertices[u];
        vBlendAo[3 * u] = sVertex.m_fVertexAlpha;
        vBlendAo[3 * u + 1] = sVertex.m_fAmbientOcclusion;
        vBlendAo[3 * u + 2] = 0.0f;
        if (bColors)
        {
            vColors[3 * u] = sVertex.m_vecVertexColor.x;
            vColors[3 * u + 1] = sVertex.m_vecVertexColor.y;
            vColors[3 * u + 2] = sVertex.m_vecVertexColor.z;
        }
    }
}

// The face counts, the point indices and the vertex indices (those of the normals, which the texture
// coordinates share) of every run, filled in place on the team; corners reversed, a polygon a quad only when
// both its fourth point and fourth vertex are set. Gives the count of corners out of range.
int FillFaceArrays(const std::vector<SFaceRun>& vRuns, std::size_t uiPoints, std::size_t uiVertices,
                   TFilled<std::int32_t>& vCounts, TFilled<std::int32_t>& vIndices,
                   std::vector<std::uint32_t>& vCorners)
{
    const auto nRuns = static_cast<long long>(vRuns.size());
    int nBadCorners = 0;
#pragma omp parallel for schedule(static) reduction(+ : nBadCorners) if (nRuns > 1)
    for (long long r = 0; r < nRuns; ++r)
    {
        const SFaceRun& sRun = vRuns[static_cast<std::size_t>(r)];
        std::size_t uiCorner = sRun.m_nFirstCorner;
        for (std::size_t n = 0; n < sRun.m_nPolygons; ++n)
        {
            const STreeGeometryBatch::SPolygon& sPolygon = sRun.m_pPolygons[n];
            const int nCorners = sPolygon.IsTriangle() ? 3 : 4;
            for (int k = nCorners - 1; k >= 0; --k, ++uiCorner)
            {
                nBadCorners +=
                    sPolygon.m_auiPoints[k] >= uiPoints || sPolygon.m_auiVertices[k] >= uiVertices ? 1 : 0;
                vIndices[uiCorner] = static_cast<std::int32_t>(sPolygon.m_auiPoints[k]);
                vCorners[uiCorner] = sPolygon.m_auiVertices[k];
            }
            vCounts[sRun.m_nFirstFace + n] = nCorners;
        }
    }
    return nBadCorners;
}
} // namespace

// The objects of one batch, made on first use.
struct CTreeGeometryAlembicExporter::SMeshData
{
    dvabc::OXform m_cTransform;
    dvabc::OPolyMesh m_cMesh;
    dvabc::OGeomParam m_cBlendAo;
    dvabc::OGeomParam m_cColor;
    dvabc::OGeomParam m_cGeomType;
    dvabc::OGeomParam m_cHierarchy;
    dvabc::OGeomParam m_cHierarchyLevel;
    dvabc::OGeomParam m_cAnchor;
    dvabc::OGeomParam m_cSpine;
    dvabc::OCurves m_cSpineCurves;
    // The names already given below the transform (the mesh and the sub-batches) and below the mesh.
    std::set<std::string> m_setChildren;
    std::set<std::string> m_setMeshChildren;
    // The positions written at the last frame, for the velocities of the next.
    std::vector<float> m_vLastPoints;
    int m_nLastFrame = -1;
    // Per mesh sample, whether it was a placeholder (whose face sets hold {0}).
    std::vector<bool> m_vPlaceholders;
};

struct CTreeGeometryAlembicExporter::SFrameBuffers
{
    std::vector<OrlVec3> m_vAnimated;
    std::vector<OrlVec3> m_vPrevious;
    TFilled<float> m_vPoints;
    TFilled<float> m_vVelocities;
    std::vector<SBox> m_vBoxes;
};

CTreeGeometryAlembicExporter::CTreeGeometryAlembicExporter() : m_pBuffers(std::make_unique<SFrameBuffers>())
{
}

CTreeGeometryAlembicExporter::~CTreeGeometryAlembicExporter() = default;

void CTreeGeometryAlembicExporter::ClearRecords()
{
    m_mapMeshes.clear();
    m_mapRefObjects.clear();
    // The arrays serve one export: their memory goes with it.
    *m_pBuffers = SFrameBuffers();
}

bool CTreeGeometryAlembicExporter::ExportBatchRecursive(const STreeGeometryBatch& sBatch,
                                                        dvabc::OObject& cParent,
                                                        std::set<std::string>& setSiblings,
                                                        const std::string& strParentKey)
{
    if (IsCancelled())
        return false;
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const bool bGrowth = sOptions.AnimationGrowth;
    const std::string strKey = m_cKeys.Key(strParentKey, sBatch.m_strName);
    std::unique_ptr<SMeshData>& pData = m_mapMeshes[strKey];
    if (pData == nullptr)
        pData = std::make_unique<SMeshData>();
    SMeshData& sData = *pData;
    if (!sData.m_cTransform.valid())
    {
        sData.m_cTransform = dvabc::OXform(cParent, UniqueName(ObjectName(sBatch.m_strName), setSiblings));
        if (!sData.m_cTransform.valid())
        {
            m_strError = "the object of the batch \"" + sBatch.m_strName + "\" could not be made.";
            return false;
        }
        sData.m_cTransform.setTimeSampling(m_uiTimeSampling);
        // A batch first grown at a later frame stands at rest at the frames before.
        for (int n = 0; n < m_nFrame; ++n)
        {
            if (!sData.m_cTransform.set(dvabc::XformSample()))
            {
                m_strError = "the transform of the batch \"" + sBatch.m_strName + "\" could not be written.";
                return false;
            }
        }
    }
    // The translation from the parent batch, in export axes. A growing tree's points are written in
    // model space, so its transforms stay at rest.
    if (!bGrowth)
    {
        const OrlVec3 vecTranslate = m_pGeometry->m_mtxAxisConversion * sBatch.m_vecPivotRelative;
        dvabc::XformSample sSample;
        sSample.setTranslation(static_cast<double>(vecTranslate.x), static_cast<double>(vecTranslate.y),
                               static_cast<double>(vecTranslate.z));
        sData.m_cTransform.set(sSample);
    }

    if (sOptions.Include3dGeometry && !sBatch.m_vecVertices.empty() && !ExportMesh(sBatch, sData))
        return false;
    // Leaf references are placed once, at the first frame.
    if (sOptions.IncludeLeafReferences && m_nFrame == 0 && !sBatch.m_mapLeafReferences.empty() &&
        !ExportLeafReferences(sBatch, sData.m_cTransform.getObject(), sData.m_setChildren))
        return false;
    if (sOptions.IncludeBranchSpines && !sBatch.m_vecSpine.empty() &&
        !ExportSpine(sBatch, sData.m_cTransform.getObject(), sData.m_cSpineCurves, sData.m_setChildren))
        return false;

    dvabc::OObject& cObject = sData.m_cTransform.getObject();
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        if (pChild != nullptr && !ExportBatchRecursive(*pChild, cObject, sData.m_setChildren, strKey))
            return false;
    }
    return !IsCancelled();
}

bool CTreeGeometryAlembicExporter::MakeMeshObjects(const STreeGeometryBatch& sBatch, SMeshData& sData,
                                                   bool bExtras, bool bColors)
{
    const std::string strName = UniqueName(ObjectName(sBatch.m_strName) + "_Shape", sData.m_setChildren);
    sData.m_cMesh = dvabc::OPolyMesh(sData.m_cTransform.getObject(), strName);
    if (!sData.m_cMesh.valid())
    {
        m_strError = "the mesh of the batch \"" + sBatch.m_strName + "\" could not be made.";
        return false;
    }
    sData.m_cMesh.setTimeSampling(m_uiTimeSampling);
    dvabc::OCompoundProperty cParams = sData.m_cMesh.getArbGeomParams();
    sData.m_cBlendAo = dvabc::OGeomParam(cParams, "blend_ao", true, dvabc::EGeomParamType::C3f,
                                         dvabc::GeometryScope::kFacevaryingScope, m_uiTimeSampling);
    if (bExtras)
    {
        const auto eUniform = dvabc::GeometryScope::kUniformScope;
        sData.m_cGeomType = dvabc::OGeomParam(cParams, "geom_type", true, dvabc::EGeomParamType::String,
                                              eUniform, m_uiTimeSampling);
        sData.m_cHierarchy = dvabc::OGeomParam(cParams, "hierarchy", true, dvabc::EGeomParamType::String,
                                               eUniform, m_uiTimeSampling);
        sData.m_cHierarchyLevel = dvabc::OGeomParam(
            cParams, "hierarchy_level", false, dvabc::EGeomParamType::UInt16, eUniform, m_uiTimeSampling);
        sData.m_cAnchor = dvabc::OGeomParam(cParams, "anchor", true, dvabc::EGeomParamType::M44f, eUniform,
                                            m_uiTimeSampling);
        sData.m_cSpine = dvabc::OGeomParam(cParams, "spine", true, dvabc::EGeomParamType::String, eUniform,
                                           m_uiTimeSampling);
    }
    if (bColors)
        sData.m_cColor = dvabc::OGeomParam(cParams, "color", true, dvabc::EGeomParamType::C3f,
                                           dvabc::GeometryScope::kFacevaryingScope, m_uiTimeSampling);
    return true;
}

void CTreeGeometryAlembicExporter::CollectFaceOwners(const STreeGeometryBatch& sBatch, std::size_t uiFaces,
                                                     std::vector<std::uint32_t>& vKinds,
                                                     std::vector<std::uint32_t>& vEntries,
                                                     std::vector<std::uint16_t>& vLevels)
{
    const std::vector<SExportVertex>& vVertices = sBatch.m_vecVertices;
    vKinds.reserve(uiFaces);
    vEntries.reserve(uiFaces);
    vLevels.reserve(uiFaces);
    for (const auto& [uiMaterial, vPolygons] : sBatch.m_mapPolygons)
    {
        for (const STreeGeometryBatch::SPolygon& sPolygon : vPolygons)
        {
            const SExportVertex& sFirst = vVertices[sPolygon.m_auiVertices[0]];
            const std::size_t uiKind = sFirst.m_eChunkGeometryType < GeometryTypeNames().size()
                                           ? sFirst.m_eChunkGeometryType
                                           : m_vKindNames.size() - 1;
            vKinds.push_back(static_cast<std::uint32_t>(uiKind));
            const std::int32_t nEntry = HierarchyIndex(sFirst.m_sObjectId);
            vEntries.push_back(static_cast<std::uint32_t>(nEntry));
            vLevels.push_back(static_cast<std::uint16_t>(
                m_cHierarchy.m_vEntries[static_cast<std::size_t>(nEntry)].m_nLevel));
        }
    }
}

void CTreeGeometryAlembicExporter::WriteFaceOwners(SMeshData& sData, const std::vector<std::uint32_t>& vKinds,
                                                   const std::vector<std::uint32_t>& vEntries,
                                                   const std::vector<std::uint16_t>& vLevels)
{
    std::vector<std::string> vPaths;
    std::vector<std::string> vSpines;
    std::vector<float> vAnchors;
    vPaths.reserve(m_cHierarchy.m_vEntries.size());
    vSpines.reserve(m_cHierarchy.m_vEntries.size());
    vAnchors.reserve(16 * m_cHierarchy.m_vEntries.size());
    for (const CExportHierarchy::SEntry& sEntry : m_cHierarchy.m_vEntries)
    {
        vPaths.push_back(sEntry.m_strPath);
        vSpines.push_back(sEntry.m_strSpine);
        for (const double dValue : sEntry.m_adPlacement)
            vAnchors.push_back(static_cast<float>(dValue));
    }
    sData.m_cGeomType.setStrings(m_vKindNames, vKinds);
    sData.m_cHierarchy.setStrings(vPaths, vEntries);
    sData.m_cHierarchyLevel.set(vLevels.data(), vLevels.size());
    sData.m_cAnchor.set(vAnchors.data(), m_cHierarchy.m_vEntries.size(), vEntries);
    sData.m_cSpine.setStrings(vSpines, vEntries);
}

bool CTreeGeometryAlembicExporter::WriteFaceSets(const STreeGeometryBatch& sBatch, SMeshData& sData,
                                                 const std::map<std::uint32_t, std::size_t>& mapFirst)
{
    // One face set per material of the export, on every mesh; the faces of a material are consecutive.
    for (const auto& [nMaterial, sMaterial] : m_pGeometry->m_mapMaterials)
    {
        const std::string strSet = ObjectName(sMaterial.m_strName + "SG");
        dvabc::OFaceSet* pFaceSet = nullptr;
        if (sData.m_cMesh.hasFaceSet(strSet))
        {
            pFaceSet = &sData.m_cMesh.getFaceSet(strSet);
        }
        else
        {
            if (sData.m_setMeshChildren.count(strSet) != 0)
            {
                m_strError = "two materials of the export are both named \"" + sMaterial.m_strName + "\".";
                return false;
            }
            sData.m_setMeshChildren.insert(strSet);
            pFaceSet = &sData.m_cMesh.createFaceSet(strSet);
            if (!pFaceSet->valid())
            {
                m_strError = "the face set \"" + strSet + "\" could not be made.";
                return false;
            }
            pFaceSet->setTimeSampling(m_uiTimeSampling);
            dvabc::addMaterialAssignment(pFaceSet->getObject(), "/Materials/" + sMaterial.m_strName);
        }
        // A face set first made at a later frame: {0} where the mesh held its placeholder, no face where it
        // held faces of other materials.
        if (!PadFaceSet(*pFaceSet, sData.m_vPlaceholders, static_cast<std::uint32_t>(m_nFrame)))
        {
            m_strError = "the face set \"" + strSet + "\" could not be written.";
            return false;
        }
        std::vector<std::int32_t> vFaces;
        const auto itPolygons = sBatch.m_mapPolygons.find(static_cast<std::uint32_t>(nMaterial));
        if (itPolygons != sBatch.m_mapPolygons.end())
        {
            vFaces.resize(itPolygons->second.size());
            std::iota(vFaces.begin(), vFaces.end(),
                      static_cast<std::int32_t>(mapFirst.at(itPolygons->first)));
        }
        pFaceSet->set(vFaces);
    }
    // A material that this frame's build no longer holds has no face here.
    for (const std::string& strSet : sData.m_setMeshChildren)
    {
        if (!PadFaceSet(sData.m_cMesh.getFaceSet(strSet), sData.m_vPlaceholders,
                        static_cast<std::uint32_t>(m_nFrame) + 1))
        {
            m_strError = "the face set \"" + strSet + "\" could not be written.";
            return false;
        }
    }
    return true;
}

bool CTreeGeometryAlembicExporter::AnimateBatchPoints(const STreeGeometryBatch& sBatch, bool bPrevious)
{
    const std::size_t uiPoints = sBatch.m_vecPoints.size();
    std::vector<OrlVec3>& vAnimated = m_pBuffers->m_vAnimated;
    std::vector<OrlVec3>& vPrevious = m_pBuffers->m_vPrevious;
    int nThreadsUsed = -1;
    if (!m_pAnimation->ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, &sBatch, -1, nThreadsUsed,
                                        SWindInstance(), vAnimated, nullptr,
                                        bPrevious ? &vPrevious : nullptr) ||
        vAnimated.size() != uiPoints || (bPrevious && vPrevious.size() != uiPoints))
    {
        m_strError = "the points of the batch \"" + sBatch.m_strName + "\" could not be computed.";
        return false;
    }
    return true;
}

bool CTreeGeometryAlembicExporter::WritePositionsSample(const STreeGeometryBatch& sBatch, SMeshData& sData,
                                                        const double* pBounds)
{
    const TFilled<float>& vPoints = m_pBuffers->m_vPoints;
    const TFilled<float>& vVelocities = m_pBuffers->m_vVelocities;
    dvabc::SPolyMeshSample sPositions;
    sPositions.m_sPositions.Set(vPoints.data(), vPoints.size());
    sPositions.m_pBounds = pBounds;
    if (m_pGeometry->m_sOptions.CacheVelocities)
    {
        sPositions.m_sVelocities.Set(vVelocities.data(), vVelocities.size());
        MakeKeys(
            {{vPoints.data(), vPoints.size() * sizeof(float), &sPositions.m_sPositions.m_sKey},
             {vVelocities.data(), vVelocities.size() * sizeof(float), &sPositions.m_sVelocities.m_sKey}});
    }
    if (!sData.m_cMesh.set(sPositions))
    {
        m_strError = "the positions of the batch \"" + sBatch.m_strName + "\" could not be written.";
        return false;
    }
    return true;
}

bool CTreeGeometryAlembicExporter::ExportMesh(const STreeGeometryBatch& sBatch, SMeshData& sData)
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const OrlMatrix3& mtx = m_pGeometry->m_mtxAxisConversion;
    const CTreeModel* pModel = m_pGeometry->GetModel();
    const bool bColors = pModel == nullptr || pModel->ComputeVertexColors();
    const bool bExtras = sOptions.CacheExtraAttributes;
    const bool bGrowth = sOptions.AnimationGrowth;
    const std::vector<SExportVertex>& vVertices = sBatch.m_vecVertices;
    const std::size_t uiPoints = sBatch.m_vecPoints.size();
    const std::size_t uiVertices = vVertices.size();
    if (!BatchPointsHeld(sBatch, m_strError))
        return false;

    if (!sData.m_cMesh.valid() && !MakeMeshObjects(sBatch, sData, bExtras, bColors))
        return false;
    // A mesh first grown at a later frame (or missing from some frames) holds a placeholder at each
    // frame before, so that its sample index is the frame.
    while (sData.m_cMesh.getNumSamples() < static_cast<std::uint32_t>(m_nFrame))
    {
        if (!WritePlaceholder(sData))
            return false;
    }

    // The points of this frame and, for velocities of an animation, one frame earlier.
    const bool bAnimated = sOptions.AnimationWind || bGrowth;
    const bool bVelocities = sOptions.CacheVelocities && bAnimated;
    // The wind's velocities are the step from the positions written at the frame before; the
    // animation's earlier positions serve the first frame (only the effects mode computes them, the other
    // modes repeat the current ones, which would give still points) and growth, whose points are
    // numbered anew by every build.
    const bool bFromLastFrame = bVelocities && !bGrowth && m_nFrame > 0 &&
                                sData.m_nLastFrame == m_nFrame - 1 &&
                                sData.m_vLastPoints.size() == 3 * uiPoints;
    const bool bPrevious = bVelocities && !bFromLastFrame;
    // A still archive's points are their vertices' rest positions, which the team reads below (the
    // animation would give the same, on this thread alone).
    if (bAnimated && !AnimateBatchPoints(sBatch, bPrevious))
        return false;
    const std::vector<OrlVec3>& vAnimated = m_pBuffers->m_vAnimated;
    const std::vector<OrlVec3>& vPrevious = m_pBuffers->m_vPrevious;

    // The points go in pieces, each with its bounds, which are then joined in order: the box is the one
    // the archive would compute from the whole list.
    TFilled<float>& vPoints = m_pBuffers->m_vPoints;
    TFilled<float>& vVelocities = m_pBuffers->m_vVelocities;
    vPoints.resize(3 * uiPoints);
    vVelocities.resize(sOptions.CacheVelocities ? 3 * uiPoints : 0);
    const std::size_t uiPieces = (uiPoints + dvabcexport::c_nBoxPoints - 1) / dvabcexport::c_nBoxPoints;
    std::vector<SBox>& vBoxes = m_pBuffers->m_vBoxes;
    vBoxes.assign(uiPieces, SBox());
    const SPointSources sSources{vVertices,
                                 sBatch.m_vecPoints,
                                 vAnimated,
                                 vPrevious,
                                 sData.m_vLastPoints,
                                 mtx,
                                 bGrowth ? OrlVec3(0.0f, 0.0f, 0.0f) : sBatch.m_vecPivot,
                                 sOptions.AnimationFPS,
                                 bAnimated,
                                 bGrowth,
                                 bVelocities,
                                 bFromLastFrame,
                                 sOptions.CacheVelocities && !bVelocities};
    const int nNonFinite = FillPointArrays(sSources, uiPoints, vPoints, vVelocities, vBoxes);
    const SBox sBounds = dvabcexport::Join(vBoxes);
    if (nNonFinite != 0)
    {
        m_strError = "the batch \"" + sBatch.m_strName + "\" holds positions that are not numbers.";
        return false;
    }
    sData.m_nLastFrame = m_nFrame;
    if (bVelocities)
        sData.m_vLastPoints.assign(vPoints.begin(), vPoints.end());
    // After the first frame only the positions (and velocities) change, unless the tree grows.
    if (!bGrowth && m_nFrame > 0 && sData.m_cMesh.getNumSamples() > 0)
        return WritePositionsSample(sBatch, sData, sBounds.m_adBox);

    // Per vertex the normal and texture coordinate; the blend, occlusion and colour once the mesh's own
    // arrays are written and let go, so that the two sets are never held together.
    TFilled<float> vNormals(3 * uiVertices);
    TFilled<float> vTexCoords(2 * uiVertices);
    FillVertexArrays(vVertices, mtx, vNormals, vTexCoords);

    // Faces in ascending material order, polygons in list order, corners reversed. Each material's
    // polygons are cut into runs; the team counts the corners of every run, and once each run's first
    // corner is known, fills the face arrays in place.
    std::vector<SFaceRun> vRuns;
    std::map<std::uint32_t, std::size_t> mapFirst;
    std::size_t uiFaces = 0;
    const std::size_t uiCorners = CutFaceRuns(sBatch, vRuns, mapFirst, uiFaces);
    dvabc::SPolyMeshSample sSample;
    TFilled<std::int32_t> vCounts(uiFaces);
    TFilled<std::int32_t> vIndices(uiCorners);
    // The texture coordinates' indices are the normals' (the same list under one key).
    std::vector<std::uint32_t>& vCorners = sSample.m_vNormalIndices;
    sSample.m_bUVsShareNormalIndices = true;
    vCorners.resize(uiCorners);
    // Corners out of range are counted as they are copied, and fail the mesh before anything is written.
    if (FillFaceArrays(vRuns, uiPoints, uiVertices, vCounts, vIndices, vCorners) != 0)
    {
        m_strError = "a polygon of the batch \"" + sBatch.m_strName + "\" names a point it does not hold.";
        return false;
    }

    sSample.m_sPositions.Set(vPoints.data(), vPoints.size());
    sSample.m_pBounds = sBounds.m_adBox;
    if (sOptions.CacheVelocities)
        sSample.m_sVelocities.Set(vVelocities.data(), vVelocities.size());
    sSample.m_sFaceIndices.Set(vIndices.data(), vIndices.size());
    sSample.m_sFaceCounts.Set(vCounts.data(), vCounts.size());
    sSample.m_sNormals.Set(vNormals.data(), vNormals.size());
    sSample.m_sUVs.Set(vTexCoords.data(), vTexCoords.size());
    // Every array's key at once; the corner list serves the normals, the texture coordinates, the blend
    // and the colours with one key.
    {
        std::vector<SKeyJob> vJobs = {
            {vPoints.data(), vPoints.size() * sizeof(float), &sSample.m_sPositions.m_sKey},
            {vIndices.data(), vIndices.size() * sizeof(std::int32_t), &sSample.m_sFaceIndices.m_sKey},
            {vCounts.data(), vCounts.size() * sizeof(std::int32_t), &sSample.m_sFaceCounts.m_sKey},
            {vNormals.data(), vNormals.size() * sizeof(float), &sSample.m_sNormals.m_sKey},
            {vCorners.data(), vCorners.size() * sizeof(std::uint32_t), &sSample.m_sNormalIndicesKey},
            {vTexCoords.data(), vTexCoords.size() * sizeof(float), &sSample.m_sUVs.m_sKey}};
        if (sOptions.CacheVelocities)
            vJobs.push_back(
                {vVelocities.data(), vVelocities.size() * sizeof(float), &sSample.m_sVelocities.m_sKey});
        MakeKeys(vJobs);
    }
    sSample.m_sUVIndicesKey = sSample.m_sNormalIndicesKey;
    sData.m_cMesh.set(sSample);
    sData.m_vPlaceholders.push_back(false);
    // Written: what follows needs only the corners.
    TFilled<float>().swap(vNormals);
    TFilled<float>().swap(vTexCoords);
    TFilled<std::int32_t>().swap(vCounts);
    TFilled<std::int32_t>().swap(vIndices);

    TFilled<float> vBlendAo(3 * uiVertices);
    TFilled<float> vColors(bColors ? 3 * uiVertices : 0);
    FillVertexShades(vVertices, bColors, vBlendAo, vColors);
    dvabc::SSampleKey sBlendKey;
    dvabc::SSampleKey sColorKey;
    {
        std::vector<SKeyJob> vJobs = {{vBlendAo.data(), vBlendAo.size() * sizeof(float), &sBlendKey}};
        if (bColors)
            vJobs.push_back({vColors.data(), vColors.size() * sizeof(float), &sColorKey});
        MakeKeys(vJobs);
    }
    sData.m_cBlendAo.set(vBlendAo.data(), uiVertices, vCorners, sBlendKey, sSample.m_sNormalIndicesKey);
    if (bColors)
        sData.m_cColor.set(vColors.data(), uiVertices, vCorners, sColorKey, sSample.m_sNormalIndicesKey);
    if (bExtras)
    {
        // The kind and owner of the vertex named by each polygon's first vertex index.
        std::vector<std::uint32_t> vKinds;
        std::vector<std::uint32_t> vEntries;
        std::vector<std::uint16_t> vLevels;
        CollectFaceOwners(sBatch, uiFaces, vKinds, vEntries, vLevels);
        WriteFaceOwners(sData, vKinds, vEntries, vLevels);
    }
    return WriteFaceSets(sBatch, sData, mapFirst);
}

bool CTreeGeometryAlembicExporter::WritePlaceholder(SMeshData& sData)
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    static const std::vector<float> c_vZeros(9, 0.0f);
    static const std::vector<std::int32_t> c_vCorners = {0, 0, 0};
    static const std::vector<std::int32_t> c_vCounts = {3};
    static const std::vector<std::uint32_t> c_vIndices = {0, 0, 0};
    static const std::vector<std::uint32_t> c_vFirst = {0};
    dvabc::SPolyMeshSample sSample;
    sSample.m_sPositions.Set(c_vZeros);
    if (sOptions.CacheVelocities)
        sSample.m_sVelocities.Set(c_vZeros);
    sSample.m_sFaceIndices.Set(c_vCorners);
    sSample.m_sFaceCounts.Set(c_vCounts);
    sSample.m_sNormals.Set(c_vZeros);
    sSample.m_vNormalIndices = c_vIndices;
    sSample.m_sUVs.Set(c_vZeros.data(), 6);
    sSample.m_vUVIndices = c_vIndices;
    bool bSet = sData.m_cMesh.set(sSample) && sData.m_cBlendAo.set(c_vZeros.data(), 3, c_vIndices);
    sData.m_vPlaceholders.push_back(true);
    if (bSet && sData.m_cColor.valid())
        bSet = sData.m_cColor.set(c_vZeros.data(), 3, c_vIndices);
    if (bSet && sData.m_cHierarchy.valid())
    {
        // The face names the first entry of this frame's tables, which then needs one.
        if (m_cHierarchy.m_vEntries.empty())
            m_nDefaultEntry = m_cHierarchy.AddUnnamed(0);
        std::vector<std::string> vPaths;
        std::vector<std::string> vSpines;
        std::vector<float> vAnchors;
        for (const CExportHierarchy::SEntry& sEntry : m_cHierarchy.m_vEntries)
        {
            vPaths.push_back(sEntry.m_strPath);
            vSpines.push_back(sEntry.m_strSpine);
            for (const double dValue : sEntry.m_adPlacement)
                vAnchors.push_back(static_cast<float>(dValue));
        }
        const std::uint16_t uiLevel = 0;
        bSet = sData.m_cHierarchy.setStrings(vPaths, c_vFirst) && sData.m_cHierarchyLevel.set(&uiLevel, 1) &&
               sData.m_cGeomType.setStrings(m_vKindNames, c_vFirst) &&
               sData.m_cAnchor.set(vAnchors.data(), m_cHierarchy.m_vEntries.size(), c_vFirst) &&
               sData.m_cSpine.setStrings(vSpines, c_vFirst);
    }
    const auto uiSamples = static_cast<std::uint32_t>(sData.m_vPlaceholders.size());
    for (const std::string& strSet : sData.m_setMeshChildren)
        bSet = bSet && PadFaceSet(sData.m_cMesh.getFaceSet(strSet), sData.m_vPlaceholders, uiSamples);
    if (!bSet)
        m_strError = "a placeholder sample of a mesh could not be written.";
    return bSet;
}

bool CTreeGeometryAlembicExporter::FillUnvisited()
{
    const auto uiSamples = static_cast<std::uint32_t>(m_nFrame) + 1;
    for (auto& [strKey, pData] : m_mapMeshes)
    {
        SMeshData& sData = *pData;
        while (sData.m_cMesh.valid() && sData.m_cMesh.getNumSamples() < uiSamples)
        {
            if (!WritePlaceholder(sData))
                return false;
        }
        if (sData.m_cSpineCurves.valid() && !PadSpine(sData.m_cSpineCurves, uiSamples))
            return false;
    }
    return true;
}
