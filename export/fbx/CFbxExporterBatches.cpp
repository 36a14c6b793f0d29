// The FBX exporter's walk over the batch tree: one node per batch with its mesh, leaf-reference instances
// and branch spine.

#include "export/fbx/CFbxExporter.h"

#include "export/core/CExportManager.h"
#include "export/core/LeafReferenceMeshes.h"
#include "export/fbx/CFbxBatchCorners.h"
#include "framework/HugePages.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SkinParallel.h"
#include "platform/fbx/Fbx.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

using namespace fbxsdk;

namespace
{
FbxDouble3 ToDouble3(const OrlVec3& v)
{
    return FbxDouble3(static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
}

FbxVector4 ToPoint(const OrlVec3& v)
{
    return FbxVector4(static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z), 1.0);
}

// The transformed normal, normalised unless it has no length.
FbxVector4 ToNormal(const OrlMatrix3& mtxExport, const OrlVec3& vecNormal)
{
    OrlVec3 v = mtxExport * vecNormal;
    const float fLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (fLength > 0.0f)
        v = OrlVec3(v.x / fLength, v.y / fLength, v.z / fLength);
    return ToPoint(v);
}

// Sizes a store of floats that its filler writes through: the room asks for huge pages, and its pages are
// faulted in by the threads that write them.
template <class TStore>
void SizeStore(TStore& vStore, std::size_t uiCount)
{
    if (uiCount > vStore.capacity())
    {
        vStore.reserve(uiCount);
        AdviseHugePages(vStore.data(), vStore.data() + vStore.capacity());
    }
    vStore.resize(uiCount);
}

bool HasPolygons(const STreeGeometryBatch& sBatch)
{
    for (const auto& sGroup : sBatch.m_mapPolygons)
    {
        if (!sGroup.second.empty())
            return true;
    }
    return false;
}

// Stores the first three numbers of c as floats at pOut; the count of those a float does not hold
// exactly (the sign of a zero included).
int StoreAsFloats(const FbxVector4& c, float* pOut)
{
    int nInexact = 0;
    for (int k = 0; k < 3; ++k)
    {
        const float f = static_cast<float>(c[k]);
        const double d = f;
        nInexact += d == c[k] && std::signbit(d) == std::signbit(c[k]) ? 0 : 1;
        pOut[k] = f;
    }
    return nInexact;
}
} // namespace

FbxSurfacePhong* CTreeGeometryFBXExporter::MaterialOf(std::uint32_t uiMaterial)
{
    // An identifier without a material is entered as none.
    return m_mapMaterials[uiMaterial];
}

bool CTreeGeometryFBXExporter::ExportBatchRecursive(const STreeGeometryBatch* pBatch, FbxNode* pParent,
                                                    std::vector<SMeshFill>& vFills)
{
    if (IsCancelled())
        return false;
    if (!m_bAnimate)
    {
        CExportManager::Get()->SetProgress("Exporting geometry",
                                           m_uiProgressTotal > 0 ? static_cast<float>(m_uiProgress) /
                                                                       static_cast<float>(m_uiProgressTotal)
                                                                 : 0.0f);
        ++m_uiProgress;
    }
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const OrlMatrix3& mtxExport = m_pGeometry->m_mtxAxisConversion;
    const OrlVec3 vecOrigin = sOptions.IncludeBones ? OrlVec3(0.0f, 0.0f, 0.0f) : pBatch->m_vecPivot;
    FbxNode* pAttach = pParent ? pParent : m_pScene->GetRootNode();

    if (m_bGame)
    {
        // A game scene: a mesh node for a batch with polygons; for one without, the node FBXRootObject
        // asks for, or none (its children then go under the scene's root).
        FbxNode* pNode = nullptr;
        if (HasPolygons(*pBatch))
        {
            pNode = FbxNode::Create(m_pScene, pBatch->m_strName.c_str());
            if (!sOptions.IncludeBones)
                pNode->LclTranslation.Set(ToDouble3(mtxExport * pBatch->m_vecPivotRelative));
            pAttach->AddChild(pNode);
            ExportMesh(*pBatch, pNode, vecOrigin, vFills);
        }
        else if (sOptions.FBXRootObject != SExportOptions::FBX_ROOT_NONE)
        {
            pNode = FbxNode::Create(m_pScene, pBatch->m_strName.c_str());
            if (sOptions.FBXRootObject == SExportOptions::FBX_ROOT_LOD_GROUP)
                pNode->SetNodeAttribute(FbxLODGroup::Create(m_pScene, pBatch->m_strName.c_str()));
            pAttach->AddChild(pNode);
        }
        for (const STreeGeometryBatch* pChild : pBatch->m_vecChildren)
        {
            if (!ExportBatchRecursive(pChild, pNode, vFills))
                return false;
        }
        return true;
    }

    FbxNode* pNode = FbxNode::Create(m_pScene, pBatch->m_strName.c_str());
    if (!sOptions.IncludeBones)
        pNode->LclTranslation.Set(ToDouble3(mtxExport * pBatch->m_vecPivotRelative));
    pAttach->AddChild(pNode);

    if (sOptions.Include3dGeometry)
        ExportMesh(*pBatch, pNode, vecOrigin, vFills);
    if (sOptions.IncludeLeafReferences)
        ExportLeafReferences(*pBatch, pNode, vecOrigin);
    FbxNurbsCurve* pCurve = nullptr;
    if (sOptions.IncludeBranchSpines && !pBatch->m_vecSpine.empty())
        pCurve = ExportSpine(*pBatch, pAttach, vecOrigin);
    if (m_bCaches)
        MakeBatchCaches(*pBatch, sOptions.Include3dGeometry ? pNode->GetMesh() : nullptr, pCurve, vecOrigin);

    for (const STreeGeometryBatch* pChild : pBatch->m_vecChildren)
    {
        if (!ExportBatchRecursive(pChild, pNode, vFills))
            return false;
    }
    return true;
}

// The arrays of one batch's mesh, filled after the walk has made every object of the scene: the node's
// material indexes of the polygon groups and the elements to fill.
struct CTreeGeometryFBXExporter::SMeshFill
{
    const STreeGeometryBatch* m_pBatch = nullptr;
    FbxMesh* m_pMesh = nullptr;
    OrlVec3 m_vecOrigin{0.0f, 0.0f, 0.0f};
    std::vector<int> m_vMaterials;
    FbxLayerElementMaterial* m_pMaterials = nullptr;
    FbxLayerElementNormal* m_pNormals = nullptr;
    FbxLayerElementUV* m_pUVs = nullptr;
    FbxLayerElementVertexColor* m_pColors = nullptr;
    FbxLayerElementUV* m_pBlendAo = nullptr;
    // Game scenes only.
    FbxLayerElementUV* m_pLightmap = nullptr;
    bool m_bAlpha = false;
    // For a still scene: where the normals go as floats, and the change of axes the scene is given
    // before it is written (null for none).
    CFloatStore* m_pNormalStore = nullptr;
    CFloatStore* m_pPointStore = nullptr;
    // For a still scene: where the record of its polygons' corners is kept until the scene is written.
    std::shared_ptr<const CFbxBatchCorners>* m_pCorners = nullptr;
    const FbxAMatrix* m_pBasis = nullptr;
};

bool CTreeGeometryFBXExporter::ExportBatches()
{
    std::vector<SMeshFill> vFills;
    if (!ExportBatchRecursive(&m_pGeometry->m_sRootBatch, nullptr, vFills))
        return false;
    // Each mesh's arrays are its own: many meshes are filled at once, each on one thread; a few large
    // ones one after the other, each on all threads. Either way every value is the same.
    const int nFills = static_cast<int>(vFills.size());
    // The conversion of the scene into the target's axes, as FbxAxisSystem::DeepConvertScene makes it.
    FbxAMatrix cBasis;
    const FbxAxisSystem& cAxes = m_pScene->GetGlobalSettings().GetAxisSystem();
    const bool bBasis = m_pTargetAxes != nullptr && !(cAxes == *m_pTargetAxes);
    if (bBasis)
        cAxes.GetConversionMatrix(*m_pTargetAxes, cBasis);
    if (!m_bAnimate)
    {
        m_vNormalStores.assign(vFills.size(), CFloatStore());
        m_vPointStores.assign(vFills.size(), CFloatStore());
        m_vCorners.assign(vFills.size(), nullptr);
        for (std::size_t i = 0; i < vFills.size(); ++i)
        {
            vFills[i].m_pNormalStore = &m_vNormalStores[i];
            vFills[i].m_pPointStore = &m_vPointStores[i];
            vFills[i].m_pCorners = &m_vCorners[i];
            vFills[i].m_pBasis = bBasis ? &cBasis : nullptr;
        }
    }
    const bool bPerMesh = nFills >= 2 * omp_get_max_threads();
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(dynamic, 1) if (bPerMesh)
    for (int i = 0; i < nFills; ++i)
    {
        cErrors.Run([&] { FillMesh(vFills[static_cast<std::size_t>(i)], !bPerMesh); });
    }
    cErrors.Rethrow();
    return true;
}

void CTreeGeometryFBXExporter::ExportMesh(const STreeGeometryBatch& sBatch, FbxNode* pNode,
                                          const OrlVec3& vecOrigin, std::vector<SMeshFill>& vFills)
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const OrlMatrix3& mtxExport = m_pGeometry->m_mtxAxisConversion;
    SMeshFill sFill;
    sFill.m_pBatch = &sBatch;
    sFill.m_vecOrigin = vecOrigin;
    FbxMesh* pMesh = FbxMesh::Create(m_pScene, sBatch.m_strName.c_str());
    sFill.m_pMesh = pMesh;
    while (pMesh->GetLayerCount() < (m_bGame ? 3 : 2))
        pMesh->CreateLayer();

    FbxLayerElementMaterial* pMaterials = FbxLayerElementMaterial::Create(pMesh, "material");
    pMaterials->SetMappingMode(FbxLayerElement::eByPolygon);
    pMaterials->SetReferenceMode(FbxLayerElement::eIndexToDirect);
    FbxLayerElementNormal* pNormals = FbxLayerElementNormal::Create(pMesh, "normal");
    FbxLayerElementUV* pUVs = FbxLayerElementUV::Create(pMesh, "uv0");
    FbxLayerElementVertexColor* pColors = FbxLayerElementVertexColor::Create(pMesh, "color");
    FbxLayerElementUV* pBlendAo = FbxLayerElementUV::Create(pMesh, "blend_ao");
    // Game scenes carry the lightmap coordinates whatever the vertices hold, with or without
    // IncludeLightmapUVs.
    FbxLayerElementUV* pLightmap = m_bGame ? FbxLayerElementUV::Create(pMesh, "lightmap") : nullptr;
    for (FbxLayerElement* pElement :
         std::initializer_list<FbxLayerElement*>{pNormals, pUVs, pColors, pBlendAo, pLightmap})
    {
        if (pElement == nullptr)
            continue;
        pElement->SetMappingMode(FbxLayerElement::eByPolygonVertex);
        pElement->SetReferenceMode(FbxLayerElement::eIndexToDirect);
    }
    sFill.m_pMaterials = pMaterials;
    sFill.m_pNormals = pNormals;
    sFill.m_pUVs = pUVs;
    sFill.m_pColors = pColors;
    sFill.m_pBlendAo = pBlendAo;
    sFill.m_pLightmap = pLightmap;
    sFill.m_bAlpha = m_bGame;

    // Skin weights fill shared maps and make the clusters: on this thread, in point order.
    ClusterMap mapClusters;
    if (sOptions.IncludeBones && !m_mapBones.empty())
    {
        for (std::size_t i = 0; i < sBatch.m_vecPoints.size(); ++i)
        {
            const std::uint32_t uiVertex = sBatch.m_vecPoints[i];
            if (uiVertex < sBatch.m_vecVertices.size())
            {
                const SExportVertex& sVertex = sBatch.m_vecVertices[uiVertex];
                AssociateVertexToSkin(mtxExport * (sVertex.Position() - vecOrigin), sVertex.m_nBoneId,
                                      static_cast<std::uint32_t>(i), mapClusters);
            }
        }
    }

    FbxLayer* pLayer0 = pMesh->GetLayer(0);
    pLayer0->SetMaterials(pMaterials);
    pLayer0->SetNormals(pNormals);
    pLayer0->SetUVs(pUVs);
    pLayer0->SetVertexColors(pColors);
    pMesh->GetLayer(1)->SetUVs(pBlendAo);
    if (pLightmap)
        pMesh->GetLayer(2)->SetUVs(pLightmap);
    pNode->SetNodeAttribute(pMesh);
    pNode->SetShadingMode(FbxNode::eFullShading);
    for (const auto& sGroup : sBatch.m_mapPolygons)
        sFill.m_vMaterials.push_back(pNode->AddMaterial(MaterialOf(sGroup.first)));

    if (sOptions.IncludeBones && !mapClusters.m_vInOrder.empty())
    {
        FbxSkin* pSkin = FbxSkin::Create(m_pScene, "");
        const FbxAMatrix cMeshMatrix = pNode->EvaluateGlobalTransform();
        for (const auto& [pLink, pCluster] : mapClusters.m_vInOrder)
        {
            pCluster->SetTransformMatrix(cMeshMatrix);
            pCluster->SetTransformLinkMatrix(pLink->EvaluateGlobalTransform());
            pSkin->AddCluster(pCluster);
        }
        pMesh->AddDeformer(pSkin);
    }
    vFills.push_back(std::move(sFill));
}

bool CTreeGeometryFBXExporter::FloatPoints(const SMeshFill& sFill, bool bParallel) const
{
    const STreeGeometryBatch& sBatch = *sFill.m_pBatch;
    const OrlMatrix3& mtxExport = m_pGeometry->m_mtxAxisConversion;
    CFloatStore& vStore = *sFill.m_pPointStore;
    SizeStore(vStore, 3 * sBatch.m_vecPoints.size());
    const long long nPoints = static_cast<long long>(sBatch.m_vecPoints.size());
    const FbxAMatrix* pBasis = sFill.m_pBasis;
    const OrlVec3 vecOrigin = sFill.m_vecOrigin;
    int nInexact = 0;
#pragma omp parallel for schedule(static) reduction(+ : nInexact) if (bParallel)
    for (long long p = 0; p < nPoints; ++p)
    {
        const std::size_t i = static_cast<std::size_t>(p);
        const std::uint32_t uiVertex = sBatch.m_vecPoints[i];
        // A point without its vertex stays at the origin, as InitControlPoints leaves it.
        FbxVector4 cPoint(0.0, 0.0, 0.0, 1.0);
        if (uiVertex < sBatch.m_vecVertices.size())
            cPoint = ToPoint(mtxExport * (sBatch.m_vecVertices[uiVertex].Position() - vecOrigin));
        if (pBasis)
            cPoint = pBasis->MultR(cPoint);
        nInexact += StoreAsFloats(cPoint, &vStore[3 * i]);
    }
    if (nInexact != 0)
    {
        CFloatStore().swap(vStore);
        return false;
    }
    sFill.m_pMesh->ViewControlPointFloats(vStore.data(), sBatch.m_vecPoints.size());
    return true;
}

bool CTreeGeometryFBXExporter::FloatNormals(const SMeshFill& sFill, bool bParallel) const
{
    const std::vector<SExportVertex>& vVertices = sFill.m_pBatch->m_vecVertices;
    const OrlMatrix3& mtxExport = m_pGeometry->m_mtxAxisConversion;
    CFloatStore& vStore = *sFill.m_pNormalStore;
    SizeStore(vStore, 3 * vVertices.size());
    const long long nVertices = static_cast<long long>(vVertices.size());
    const FbxAMatrix* pBasis = sFill.m_pBasis;
    int nInexact = 0;
#pragma omp parallel for schedule(static) reduction(+ : nInexact) if (bParallel)
    for (long long v = 0; v < nVertices; ++v)
    {
        const std::size_t i = static_cast<std::size_t>(v);
        FbxVector4 cNormal = ToNormal(mtxExport, vVertices[i].m_vecNormal);
        if (pBasis)
            cNormal = pBasis->MultR(cNormal);
        nInexact += StoreAsFloats(cNormal, &vStore[3 * i]);
    }
    if (nInexact == 0 && sFill.m_pNormals->ViewDirectFloatFields(vStore.data(), vVertices.size(),
                                                                 3 * sizeof(float), {0, 4, 8}))
        return true;
    CFloatStore().swap(vStore);
    return false;
}

bool CTreeGeometryFBXExporter::ViewVertexFields(const SMeshFill& sFill, bool bAlpha)
{
    const std::vector<SExportVertex>& vVertices = sFill.m_pBatch->m_vecVertices;
    const SExportVertex sProbe;
    const auto At = [&sProbe](const float& f)
    {
        return static_cast<std::uint16_t>(reinterpret_cast<const char*>(&f) -
                                          reinterpret_cast<const char*>(&sProbe));
    };
    static_assert(sizeof(SExportVertex) < 0x10000, "field offsets are 16-bit");
    // The colour's fourth number is the vertex's constant one where the scene has no alpha.
    const std::vector<std::vector<std::uint16_t>> vOffsets = {
        {At(sProbe.m_vecTexCoord.x), At(sProbe.m_vecTexCoord.y)},
        {At(sProbe.m_vecVertexColor.x), At(sProbe.m_vecVertexColor.y), At(sProbe.m_vecVertexColor.z),
         bAlpha ? At(sProbe.m_fVertexColorAlpha) : At(sProbe.m_fOne)},
        {At(sProbe.m_fVertexAlpha), At(sProbe.m_fAmbientOcclusion)},
        {At(sProbe.m_vecLightmapTexCoord.x), At(sProbe.m_vecLightmapTexCoord.y)},
    };
    const std::initializer_list<FbxLayerElement*> vElements = {sFill.m_pUVs, sFill.m_pColors,
                                                               sFill.m_pBlendAo, sFill.m_pLightmap};
    std::size_t k = 0;
    for (FbxLayerElement* pElement : vElements)
    {
        if (pElement != nullptr && !pElement->ViewDirectFloatFields(vVertices.data(), vVertices.size(),
                                                                    sizeof(SExportVertex), vOffsets[k]))
            return false;
        ++k;
    }
    return true;
}

void CTreeGeometryFBXExporter::FillMesh(const SMeshFill& sFill, bool bParallel) const
{
    const STreeGeometryBatch& sBatch = *sFill.m_pBatch;
    const OrlMatrix3& mtxExport = m_pGeometry->m_mtxAxisConversion;
    const OrlVec3 vecOrigin = sFill.m_vecOrigin;

    // Control points, each at the position of the vertex it was welded from, and the per-vertex values:
    // every index is written by one thread only.
    const int nPoints = static_cast<int>(sBatch.m_vecPoints.size());
    const int nVertices = static_cast<int>(sBatch.m_vecVertices.size());
    // A still scene's points are floats in the target's axes as well (see FloatNormals).
    FbxVector4* pPoints = nullptr;
    if (sFill.m_pPointStore == nullptr || !FloatPoints(sFill, bParallel))
    {
        sFill.m_pMesh->InitControlPoints(nPoints);
        pPoints = sFill.m_pMesh->GetControlPoints();
    }
    // The arrays' pages are faulted in on the team before they are sized, not one at a time here.
    const std::size_t uiVertices = static_cast<std::size_t>(nVertices);
    const auto Size = [uiVertices](auto& vValues)
    {
        dvskin::ReserveTouched(vValues, uiVertices);
        vValues.resize(uiVertices);
    };
    // A still scene's normals are kept as floats, already in the target's axes (the scene's conversion
    // does not reach viewed values): a change of axes only moves and negates numbers, so each converted
    // normal is the floats it came from. Should one not be, the mesh holds doubles as before.
    const bool bFloatNormals = sFill.m_pNormalStore != nullptr && FloatNormals(sFill, bParallel);
    std::vector<FbxVector4>* pNormals = nullptr;
    if (!bFloatNormals)
    {
        pNormals = &sFill.m_pNormals->GetDirectArray().Values();
        Size(*pNormals);
    }
    // Texture coordinates, colours, blend and occlusion are the vertices' own floats: a still scene
    // views them in the vertices, which live unchanged until it is written; an animated one may
    // rebuild or retire the batches first, and copies them.
    const bool bAlpha = sFill.m_bAlpha;
    std::vector<FbxVector2>* pUVs = nullptr;
    std::vector<FbxColor>* pColors = nullptr;
    std::vector<FbxVector2>* pBlendAo = nullptr;
    std::vector<FbxVector2>* pLightmap = nullptr;
    if (m_bAnimate || !ViewVertexFields(sFill, bAlpha))
    {
        pUVs = &sFill.m_pUVs->GetDirectArray().Values();
        pColors = &sFill.m_pColors->GetDirectArray().Values();
        pBlendAo = &sFill.m_pBlendAo->GetDirectArray().Values();
        Size(*pUVs);
        Size(*pColors);
        Size(*pBlendAo);
        pLightmap = sFill.m_pLightmap ? &sFill.m_pLightmap->GetDirectArray().Values() : nullptr;
        if (pLightmap)
            Size(*pLightmap);
    }
#pragma omp parallel if (bParallel)
    {
#pragma omp for schedule(static)
        for (int i = 0; i < (pPoints ? nPoints : 0); ++i)
        {
            const std::uint32_t uiVertex = sBatch.m_vecPoints[static_cast<std::size_t>(i)];
            if (uiVertex < sBatch.m_vecVertices.size())
                pPoints[i] = ToPoint(mtxExport * (sBatch.m_vecVertices[uiVertex].Position() - vecOrigin));
        }
#pragma omp for schedule(static)
        for (int v = 0; v < nVertices; ++v)
        {
            const std::size_t i = static_cast<std::size_t>(v);
            const SExportVertex& sVertex = sBatch.m_vecVertices[i];
            if (pNormals)
                (*pNormals)[i] = ToNormal(mtxExport, sVertex.m_vecNormal);
            if (pUVs == nullptr)
                continue;
            (*pUVs)[i] = FbxVector2(sVertex.m_vecTexCoord.x, sVertex.m_vecTexCoord.y);
            (*pColors)[i] = FbxColor(sVertex.m_vecVertexColor.x, sVertex.m_vecVertexColor.y,
                                     sVertex.m_vecVertexColor.z, bAlpha ? sVertex.m_fVertexColorAlpha : 1.0f);
            (*pBlendAo)[i] = FbxVector2(sVertex.m_fVertexAlpha, sVertex.m_fAmbientOcclusion);
            if (pLightmap)
                (*pLightmap)[i] =
                    FbxVector2(sVertex.m_vecLightmapTexCoord.x, sVertex.m_vecLightmapTexCoord.y);
        }
    }

    // The polygons, grouped by material: each corner's control point, and its vertex as the index of
    // every per-corner element, which all index the same corners.
    auto pCorners = std::make_shared<const CFbxBatchCorners>(sBatch, sFill.m_vMaterials, bParallel);
    const std::initializer_list<FbxLayerElement*> vCornerElements = {
        sFill.m_pNormals, sFill.m_pUVs, sFill.m_pColors, sFill.m_pBlendAo, sFill.m_pLightmap};
    if (sFill.m_pCorners != nullptr && pCorners->GetCornerCount() <= static_cast<std::size_t>(INT_MAX))
    {
        // A still scene's polygons live unchanged until it is written: the file takes these numbers
        // from them as it is written, instead of from arrays of their own.
        *sFill.m_pCorners = pCorners;
        sFill.m_pMesh->ViewStoredCorners(&pCorners->StoredCorners());
        sFill.m_pMaterials->ViewIndexSource(&pCorners->MaterialIndices());
        for (FbxLayerElement* pElement : vCornerElements)
        {
            if (pElement != nullptr)
                pElement->ViewIndexSource(&pCorners->CornerVertices());
        }
        return;
    }
    // An animated scene, whose batches may change before it is written, holds arrays of them; so does a
    // mesh past the file's 32-bit corner numbers, which gets no polygons: its starts would not rise.
    std::vector<int> vCorners;
    std::vector<int> vStarts;
    pCorners->FillPolygons(vCorners, vStarts, bParallel);
    CFbxBatchCorners::Fill(pCorners->MaterialIndices(), sFill.m_pMaterials->GetIndexArray().Values(),
                           bParallel);
    std::vector<int> vVertexIndex;
    CFbxBatchCorners::Fill(pCorners->CornerVertices(), vVertexIndex, bParallel);
    sFill.m_pMesh->SetPolygonsFromStarts(std::move(vCorners), std::move(vStarts));
    FbxLayerElementArrayTemplate<int>& rIndices = sFill.m_pBlendAo->GetIndexArray();
    rIndices.Values() = std::move(vVertexIndex);
    for (FbxLayerElement* pElement : vCornerElements)
    {
        if (pElement != nullptr)
            pElement->GetIndexArray().ShareValues(rIndices);
    }
}

void CTreeGeometryFBXExporter::ExportLeafReferences(const STreeGeometryBatch& sBatch, FbxNode* pNode,
                                                    const OrlVec3& vecOrigin)
{
    const OrlMatrix3& mtxExport = m_pGeometry->m_mtxAxisConversion;
    for (const auto& [uiMaterial, vReferences] : sBatch.m_mapLeafReferences)
    {
        const auto itMaterial = m_pGeometry->m_mapMaterials.find(static_cast<int>(uiMaterial));
        const std::string strName =
            itMaterial != m_pGeometry->m_mapMaterials.end() ? itMaterial->second.m_strName : std::string();
        FbxNode* pGroup = FbxNode::Create(m_pScene, strName.c_str());
        pNode->AddChild(pGroup);

        // One placeholder triangle that every instance of the material shows.
        FbxMesh* pPlaceholder = FbxMesh::Create(m_pScene, strName.c_str());
        pPlaceholder->InitControlPoints(3);
        pPlaceholder->SetControlPointAt(FbxVector4(0.0, 0.0, 0.0), 0);
        pPlaceholder->SetControlPointAt(FbxVector4(0.5, 1.0, 0.0), 1);
        pPlaceholder->SetControlPointAt(FbxVector4(-0.5, 1.0, 0.0), 2);
        if (pPlaceholder->GetLayerCount() == 0)
            pPlaceholder->CreateLayer();
        FbxLayerElementMaterial* pMaterials = FbxLayerElementMaterial::Create(pPlaceholder, "MaterialLayer");
        pMaterials->SetMappingMode(FbxLayerElement::eByPolygon);
        pMaterials->SetReferenceMode(FbxLayerElement::eIndexToDirect);
        pPlaceholder->GetLayer(0)->SetMaterials(pMaterials);
        pPlaceholder->BeginPolygon(0);
        for (int i = 0; i < 3; ++i)
            pPlaceholder->AddPolygon(i);
        pPlaceholder->EndPolygon();

        for (const STreeGeometryChunk* pReference : vReferences)
        {
            FbxNode* pInstance = FbxNode::Create(m_pScene, (strName + " Instance").c_str());
            pInstance->SetNodeAttribute(pPlaceholder);
            pInstance->SetShadingMode(FbxNode::eFullShading);
            pInstance->AddMaterial(MaterialOf(static_cast<std::uint32_t>(pReference->m_nMaterial)));
            pGroup->AddChild(pInstance);
            pInstance->LclTranslation.Set(ToDouble3(mtxExport * (pReference->m_vecLeafPosition - vecOrigin)));

            // The reference's rotation (rows are the images of the axes) followed by the export transform.
            OrlVec3 avecRows[3];
            LeafRotationRows(pReference->m_vecLeafRotation, avecRows);
            FbxMatrix cMatrix;
            for (int r = 0; r < 3; ++r)
            {
                const OrlVec3 vecRow = mtxExport * avecRows[r];
                cMatrix.SetRow(r, FbxVector4(vecRow.x, vecRow.y, vecRow.z, 0.0));
            }
            FbxVector4 vT, vR, vShearing, vS;
            double dSign = 1.0;
            cMatrix.GetElements(vT, vR, vShearing, vS, dSign);
            pInstance->LclRotation.Set(FbxDouble3(vR[0], vR[1], vR[2]));
            const double dScale = static_cast<double>(pReference->m_fLeafScale);
            pInstance->LclScaling.Set(FbxDouble3(dScale, dScale, dScale));
        }
    }
}

FbxNurbsCurve* CTreeGeometryFBXExporter::ExportSpine(const STreeGeometryBatch& sBatch, FbxNode* pParent,
                                                     const OrlVec3& vecOrigin)
{
    const OrlMatrix3& mtxExport = m_pGeometry->m_mtxAxisConversion;
    const std::string strName = sBatch.m_strName + "_Spine";
    // A cubic curve needs four control points: a single sample is drawn as a curve from it to itself.
    std::vector<OrlVec3> vSamples;
    for (const SExportSpineVertex& sSample : sBatch.m_vecSpine)
        vSamples.push_back(
            mtxExport *
            (OrlVec3(sSample.m_afValues[0], sSample.m_afValues[1], sSample.m_afValues[2]) - vecOrigin));
    if (vSamples.size() == 1)
        vSamples.push_back(vSamples.front());
    const int nSamples = static_cast<int>(vSamples.size());
    const int nPoints = 3 * (nSamples - 1) + 1;

    FbxNurbsCurve* pCurve = FbxNurbsCurve::Create(m_pScene, strName.c_str());
    pCurve->SetOrder(4);
    pCurve->SetDimension(FbxNurbsCurve::e3D);
    pCurve->InitControlPoints(nPoints, FbxNurbsCurve::eOpen);
    FbxVector4* pPoints = pCurve->GetControlPoints();
    for (int k = 0; k < nSamples; ++k)
        pPoints[3 * k] = ToPoint(vSamples[static_cast<std::size_t>(k)]);
    for (int j = 0; j + 1 < nSamples; ++j)
    {
        const FbxVector4 a = pPoints[3 * j];
        const FbxVector4 b = pPoints[3 * j + 3];
        for (int i = 0; i < 3; ++i)
        {
            pPoints[3 * j + 1][i] = (3.0 * a[i] + b[i]) * 0.25;
            pPoints[3 * j + 2][i] = (a[i] + 3.0 * b[i]) * 0.25;
        }
    }
    // Four zeros, then 1, 2, ... with the last value repeated four times.
    double* pKnots = pCurve->GetKnotVector();
    const int nKnots = pCurve->GetKnotCount();
    double dValue = 1.0;
    for (int i = 0; i < nKnots; ++i)
    {
        if (i < 4)
        {
            pKnots[i] = 0.0;
            continue;
        }
        pKnots[i] = dValue;
        if (i < nKnots - 4)
            dValue += 1.0;
    }

    FbxNode* pNode = FbxNode::Create(m_pScene, strName.c_str());
    pNode->SetNodeAttribute(pCurve);
    if (!m_pGeometry->m_sOptions.IncludeBones)
        pNode->LclTranslation.Set(ToDouble3(mtxExport * sBatch.m_vecPivotRelative));
    pParent->AddChild(pNode);
    return pCurve;
}
