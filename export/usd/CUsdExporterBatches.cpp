#include "export/usd/CUsdExporter.h"

#include "export/usd/CUsdExporterHierarchy.h"
#include "framework/OrlFinite.h"

#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "platform/usd/UsdLayer.h"
#include "platform/usd/UsdValue.h"

#include <cmath>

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

void SetIndices(CUsdPrim& cPrim, const std::string& strName, const std::vector<std::int32_t>& vIndices)
{
    cPrim.Attribute("primvars:" + strName + ":indices", "int[]").SetDefault(dvusd::IntArray(vIndices));
}

} // namespace

bool CTreeGeometryUSDExporter::ExportBatchRecursive(const STreeGeometryBatch& sBatch, CUsdPrim& cParent,
                                                    bool bRoot)
{
    if (IsCancelled())
        return false;
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const bool bMesh = sOptions.Include3dGeometry && !sBatch.m_vecVertices.empty();
    CUsdPrim& cPrim = cParent.DefineChild(sBatch.m_strName, bMesh ? "Mesh" : "Scope");
    // The materials come first, so that every subset below finds its material.
    if (bRoot)
        ExportMaterials(cPrim);
    if (bMesh && !ExportMesh(sBatch, cPrim))
        return false;
    if (sOptions.IncludeBranchSpines && !sBatch.m_vecSpine.empty())
        ExportSpine(sBatch, cPrim);
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
    {
        if (pChild != nullptr && !ExportBatchRecursive(*pChild, cPrim, false))
            return false;
    }
    return true;
}

bool CTreeGeometryUSDExporter::ExportMesh(const STreeGeometryBatch& sBatch, CUsdPrim& cMesh)
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const OrlMatrix3& mtx = m_pGeometry->m_mtxAxisConversion;
    const CTreeModel* pModel = m_pGeometry->GetModel();
    const bool bColors = pModel == nullptr || pModel->ComputeVertexColors();
    const bool bExtras = sOptions.CacheExtraAttributes;
    const std::vector<SExportVertex>& vVertices = sBatch.m_vecVertices;
    const std::size_t uiPoints = sBatch.m_vecPoints.size();
    const std::size_t uiVertices = vVertices.size();
    for (const std::uint32_t uiVertex : sBatch.m_vecPoints)
    {
        if (uiVertex >= uiVertices)
        {
            m_strError = "the batch \"" + sBatch.m_strName + "\" names a vertex it does not hold.";
            return false;
        }
    }

    // Per point: position, normal, blend and occlusion, colour.
    std::vector<float> vPoints(3 * uiPoints);
    std::vector<float> vNormals(3 * uiPoints);
    std::vector<float> vBlendAo(3 * uiPoints);
    std::vector<float> vColors(bColors ? 3 * uiPoints : 0);
    const long long nPoints = static_cast<long long>(uiPoints);
    int nNonFinite = 0;
#pragma omp parallel for schedule(static) reduction(+ : nNonFinite)
    for (long long i = 0; i < nPoints; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        const SExportVertex& sVertex = vVertices[sBatch.m_vecPoints[u]];
        const OrlVec3 vecPosition = mtx * (sVertex.Position() - sBatch.m_vecPivot);
        nNonFinite += IsFinite(vecPosition) ? 0 : 1;
        OrlVec3 vecNormal = mtx * sVertex.m_vecNormal;
        vecNormal.Normalize();
        const float* pPosition = &vecPosition.x;
        const float* pNormal = &vecNormal.x;
        for (int k = 0; k < 3; ++k)
        {
            vPoints[3 * u + k] = pPosition[k];
            vNormals[3 * u + k] = pNormal[k];
        }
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
    if (nNonFinite != 0)
    {
        m_strError = "the batch \"" + sBatch.m_strName + "\" holds positions that are not numbers.";
        return false;
    }
    std::vector<float> vTexCoords(2 * uiVertices);
    const long long nVertices = static_cast<long long>(uiVertices);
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
    std::vector<std::int32_t> vTypes;
    std::vector<std::int32_t> vHierarchy;
    std::vector<std::int32_t> vLevels;
    const std::size_t uiCorners = 3 * static_cast<std::size_t>(std::max(sBatch.m_nTriangles, 0)) +
                                  4 * static_cast<std::size_t>(std::max(sBatch.m_nQuads, 0));
    vIndices.reserve(uiCorners);
    vStIndices.reserve(uiCorners);
    vCounts.reserve(static_cast<std::size_t>(std::max(sBatch.m_nPolygons, 0)));
    struct SSubset
    {
        std::uint32_t m_uiMaterial;
        std::int32_t m_nFirst;
        std::int32_t m_nCount;
    };
    std::vector<SSubset> vSubsets;
    const SChunkIdentity* pLastKey = nullptr;
    std::int32_t nLastEntry = -1;
    for (const auto& [uiMaterial, vPolygons] : sBatch.m_mapPolygons)
    {
        if (vPolygons.empty())
            continue;
        vSubsets.push_back({uiMaterial, static_cast<std::int32_t>(vCounts.size()),
                            static_cast<std::int32_t>(vPolygons.size())});
        for (const STreeGeometryBatch::SPolygon& sPolygon : vPolygons)
        {
            const int nCorners = sPolygon.IsTriangle() ? 3 : 4;
            for (int k = 0; k < nCorners; ++k)
            {
                if (sPolygon.m_auiPoints[k] >= uiPoints || sPolygon.m_auiVertices[k] >= uiVertices)
                {
                    m_strError =
                        "a polygon of the batch \"" + sBatch.m_strName + "\" names a point it does not hold.";
                    return false;
                }
                vIndices.push_back(static_cast<std::int32_t>(sPolygon.m_auiPoints[k]));
                vStIndices.push_back(static_cast<std::int32_t>(sPolygon.m_auiVertices[k]));
            }
            vCounts.push_back(nCorners);
            if (bExtras)
            {
                const SExportVertex& sFirst = vVertices[sPolygon.m_auiVertices[0]];
                const std::size_t uiType = sFirst.m_eChunkGeometryType < GeometryTypeNames().size()
                                               ? sFirst.m_eChunkGeometryType
                                               : m_vGeometryTypeNames.size() - 1;
                vTypes.push_back(static_cast<std::int32_t>(uiType));
                if (pLastKey == nullptr || !(*pLastKey == sFirst.m_sObjectId))
                {
                    pLastKey = &sFirst.m_sObjectId;
                    nLastEntry = HierarchyIndex(sFirst.m_sObjectId);
                }
                vHierarchy.push_back(nLastEntry);
                vLevels.push_back(
                    nLastEntry >= 0 ? m_pHierarchy->m_vEntries[static_cast<std::size_t>(nLastEntry)].m_nLevel
                                    : -1);
            }
        }
    }

    bool bTwoSided = false;
    for (const auto& [uiMaterial, vPolygons] : sBatch.m_mapPolygons)
    {
        const auto it = m_pGeometry->m_mapMaterials.find(static_cast<int>(uiMaterial));
        bTwoSided = bTwoSided || (it != m_pGeometry->m_mapMaterials.end() && it->second.m_bTwoSided);
    }
    cMesh.Attribute("doubleSided", "bool", true).SetDefault(dvusd::Bool(bTwoSided));
    cMesh.Attribute("faceVertexCounts", "int[]").SetDefault(dvusd::IntArray(vCounts));
    cMesh.Attribute("faceVertexIndices", "int[]").SetDefault(dvusd::IntArray(vIndices));
    SUsdAttribute& sNormals = cMesh.Attribute("normals", "normal3f[]");
    sNormals.SetDefault(dvusd::TupleArray(vNormals.data(), uiPoints, 3));
    sNormals.SetInterpolation("vertex");
    cMesh.Attribute("points", "point3f[]").SetDefault(dvusd::TupleArray(vPoints.data(), uiPoints, 3));
    if (sOptions.CacheVelocities)
    {
        // A still export does not move.
        const std::vector<float> vVelocities(3 * uiPoints, 0.0f);
        cMesh.Attribute("velocities", "vector3f[]")
            .SetDefault(dvusd::TupleArray(vVelocities.data(), uiPoints, 3));
    }
    Primvar(cMesh, "st", "texCoord2f[]", "faceVarying")
        .SetDefault(dvusd::TupleArray(vTexCoords.data(), uiVertices, 2));
    SetIndices(cMesh, "st", vStIndices);
    Primvar(cMesh, "blend_ao", "color3f[]", "vertex")
        .SetDefault(dvusd::TupleArray(vBlendAo.data(), uiPoints, 3));
    if (bColors)
        Primvar(cMesh, "color", "color3f[]", "vertex")
            .SetDefault(dvusd::TupleArray(vColors.data(), uiPoints, 3));
    if (bExtras)
    {
        const SHierarchy& sHierarchy = *m_pHierarchy;
        std::vector<std::string> vPaths;
        std::vector<std::string> vSpines;
        std::vector<double> vTransforms;
        for (const SHierarchyInfo& sEntry : sHierarchy.m_vEntries)
        {
            vPaths.push_back(sEntry.m_strPath);
            vSpines.push_back(sEntry.m_strSpine);
            vTransforms.insert(vTransforms.end(), sEntry.m_adTransform, sEntry.m_adTransform + 16);
        }
        Primvar(cMesh, "geom_type", "string[]", "uniform")
            .SetDefault(dvusd::StringArray(m_vGeometryTypeNames));
        SetIndices(cMesh, "geom_type", vTypes);
        Primvar(cMesh, "hierarchy", "string[]", "uniform").SetDefault(dvusd::StringArray(vPaths));
        SetIndices(cMesh, "hierarchy", vHierarchy);
        Primvar(cMesh, "hierarchy_level", "int[]", "uniform").SetDefault(dvusd::IntArray(vLevels));
        Primvar(cMesh, "anchor", "matrix4d[]", "uniform").SetDefault(dvusd::Matrix4dArray(vTransforms));
        SetIndices(cMesh, "anchor", vHierarchy);
        Primvar(cMesh, "spine", "string[]", "uniform").SetDefault(dvusd::StringArray(vSpines));
        SetIndices(cMesh, "spine", vHierarchy);
    }
    const OrlVec3 vecTranslate = mtx * sBatch.m_vecPivotRelative;
    cMesh.Attribute("xformOp:translate", "float3")
        .SetDefault(dvusd::Float3(vecTranslate.x, vecTranslate.y, vecTranslate.z));
    cMesh.Attribute("xformOpOrder", "token[]", true).SetDefault("[\"xformOp:translate\"]");

    // One subset per material, bound to it; the mesh itself is bound to the first.
    for (const SSubset& sSubset : vSubsets)
    {
        const auto itMaterial = m_pGeometry->m_mapMaterials.find(static_cast<int>(sSubset.m_uiMaterial));
        const std::string strMaterial = itMaterial != m_pGeometry->m_mapMaterials.end()
                                            ? itMaterial->second.m_strName
                                            : "Material_" + std::to_string(sSubset.m_uiMaterial);
        CUsdPrim& cSubset = cMesh.DefineChild(strMaterial + "SG", "GeomSubset");
        cSubset.Attribute("elementType", "token", true).SetDefault("\"face\"");
        cSubset.Attribute("familyName", "token", true).SetDefault("\"materialBind\"");
        std::vector<std::int32_t> vFaces(static_cast<std::size_t>(sSubset.m_nCount));
        for (std::int32_t n = 0; n < sSubset.m_nCount; ++n)
            vFaces[static_cast<std::size_t>(n)] = sSubset.m_nFirst + n;
        cSubset.Attribute("indices", "int[]").SetDefault(dvusd::IntArray(vFaces));
        const auto itPrim = m_mapMaterials.find(static_cast<int>(sSubset.m_uiMaterial));
        if (itPrim != m_mapMaterials.end())
        {
            cSubset.ApplySchema("MaterialBindingAPI");
            cSubset.SetRelationship("material:binding", itPrim->second);
            if (&sSubset == &vSubsets.front())
            {
                cMesh.ApplySchema("MaterialBindingAPI");
                cMesh.SetRelationship("material:binding", itPrim->second);
            }
        }
    }
    return true;
}

void CTreeGeometryUSDExporter::ExportSpine(const STreeGeometryBatch& sBatch, CUsdPrim& cMesh)
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const OrlMatrix3& mtx = m_pGeometry->m_mtxAxisConversion;
    const std::size_t uiCount = sBatch.m_vecSpine.size();
    std::vector<float> vPoints(3 * uiCount);
    std::vector<float> vWidths(uiCount);
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        const float* pValues = sBatch.m_vecSpine[i].m_afValues;
        const OrlVec3 vec = mtx * (OrlVec3(pValues[0], pValues[1], pValues[2]) - sBatch.m_vecPivot);
        vPoints[3 * i] = vec.x;
        vPoints[3 * i + 1] = vec.y;
        vPoints[3 * i + 2] = vec.z;
        vWidths[i] = pValues[6] * sOptions.TransformScale;
    }
    CUsdPrim& cCurves = cMesh.DefineChild("Spine", "BasisCurves");
    cCurves.Attribute("basis", "token", true).SetDefault("\"bspline\"");
    cCurves.Attribute("curveVertexCounts", "int[]")
        .SetDefault(dvusd::IntArray({static_cast<std::int32_t>(uiCount)}));
    cCurves.Attribute("points", "point3f[]").SetDefault(dvusd::TupleArray(vPoints.data(), uiCount, 3));
    cCurves.Attribute("type", "token", true).SetDefault("\"linear\"");
    SUsdAttribute& sWidths = cCurves.Attribute("widths", "float[]");
    sWidths.SetDefault(dvusd::FloatArray(vWidths.data(), uiCount));
    sWidths.SetInterpolation("vertex");
    if (sOptions.CacheExtraAttributes)
    {
        // The hierarchy entry of the chunk whose spine the batch took.
        std::int32_t nEntry = m_pHierarchy->m_nDefault;
        for (const STreeGeometryChunk* pChunk : sBatch.m_vecChunks)
        {
            if (pChunk != nullptr && pChunk->m_pSpine != nullptr && !pChunk->m_pSpine->empty())
            {
                nEntry = HierarchyIndex(SChunkIdentity::Of(*pChunk));
                break;
            }
        }
        const bool bKnown = nEntry >= 0;
        const SHierarchyInfo* pEntry =
            bKnown ? &m_pHierarchy->m_vEntries[static_cast<std::size_t>(nEntry)] : nullptr;
        Primvar(cCurves, "hierarchy", "string[]", "constant")
            .SetDefault(dvusd::StringArray({bKnown ? pEntry->m_strPath : std::string()}));
        SetIndices(cCurves, "hierarchy", {0});
        Primvar(cCurves, "hierarchy_level", "int[]", "constant")
            .SetDefault(dvusd::IntArray({bKnown ? pEntry->m_nLevel : -1}));
    }
}
