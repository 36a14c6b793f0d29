// What the batch hands on: one leaf chunk per built leaf (and one more for its back skin) to the compiled
// geometry, its leaves as world-building instances, and the asset drops on the generator.
#include "generators/batched/CBatchedLeafNode.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include "framework/OrlMultiProperty.h"

#include <algorithm>

namespace
{
// The geometry kind of leaf chunks.
constexpr int c_nLeafChunk = 4;
// These columns must match the ones SetupMaterials reads in CBatchedLeafNodeSkin.cpp.
constexpr unsigned int c_uiMaterialColumn = 0;
constexpr unsigned int c_uiMeshColumn = 1;

// Compares with exact zeros, because a removed vertex is marked by a normal of exactly 0 and not
// by a short one.
bool IsZero(const OrlVec3& vec)
{
    return vec.x == 0.0f && vec.y == 0.0f && vec.z == 0.0f;
}

// Writes one bone id to a leaf's run of vertices. A skin without extras, or a run that does not
// fit, is left untouched as a whole rather than written in part.
void SetLeafBone(CSkin& cSkin, std::uint32_t uiFirst, std::uint32_t uiCount, std::uint32_t uiBone)
{
    // The sum is taken in 64 bits so that it cannot wrap: a first vertex of 4294967290 and a count
    // of 10 give 4294967300, not 4.
    if (cSkin.GetExtras() == nullptr ||
        static_cast<std::uint64_t>(uiFirst) + uiCount > cSkin.GetNumVertices())
    {
        return;
    }
    CSkinVertexExtra* pExtras = cSkin.GetExtras() + uiFirst;
    for (std::uint32_t i = 0; i < uiCount; ++i)
    {
        pExtras[i].m_uiBoneID = uiBone;
    }
}
} // namespace

void CBatchedLeafNode::GatherExportData(CTreeGeometry& cGeometry)
{
    if (m_pGenerator == nullptr || (cGeometry.m_sOptions.GroupingOnlySelected && !GetHost()->IsSelected()))
    {
        return;
    }
    std::vector<SExportNodeInfo> vLeaves;
    // Rebuilds the skins in place, so the index and vertex ranges in vLeaves fit the skins that
    // the chunks below point to.
    BuildSkins(&vLeaves);

    // One chunk is reused for all leaves: the fields set here are common to the batch, and the
    // ones in the loop are overwritten for each leaf.
    STreeGeometryChunk sChunk;
    sChunk.m_pNode = this;
    sChunk.m_pGenerator = m_pGenerator;
    sChunk.m_eGeometryType = c_nLeafChunk;
    sChunk.m_bWindLeaf2 = RecordEnumeration(REC_WIND_GROUP) == 1;
    sChunk.m_fUnwrapValue = RecordFloat(REC_LIGHTMAP_WEIGHT);
    for (std::size_t i = 0; i < vLeaves.size(); ++i)
    {
        const SExportNodeInfo& sLeaf = vLeaves[i];
        if (static_cast<int>(sLeaf.m_uiExportLod) != cGeometry.m_sOptions.GatherLod)
        {
            continue;
        }
        CSkin& cSkin = sLeaf.m_pDrawCall->m_cSkin;
        // This also catches a mesh level without triangles, whose skin has no index to read below.
        if (sLeaf.m_uiFirstIndex >= cSkin.GetNumIndices())
        {
            continue;
        }
        // A leaf removed from the shown batch (collision knock-out) has zero normals.
        const unsigned int uiFirstVertex = cSkin.GetIndices()[sLeaf.m_uiFirstIndex];
        if (uiFirstVertex >= cSkin.GetNumVertices() || IsZero(cSkin.GetVertices()[uiFirstVertex].m_vecNormal))
        {
            continue;
        }
        CNode* pParent = sLeaf.m_pLocation->m_pNode;
        sChunk.m_pParentNode = pParent;
        // The sub index counts export records, not added chunks, so skipped leaves leave gaps in
        // it.
        sChunk.m_nSubIndex = static_cast<int>(i);
        sChunk.m_nMeshId = sLeaf.m_nMeshId;
        sChunk.m_nMeshLod = sLeaf.m_nMeshLod;
        sChunk.m_nMaterial = sLeaf.m_pMaterial->m_nMaterialId;
        sChunk.m_pSkin = &cSkin;
        sChunk.m_nFirstTriangleIndex = static_cast<int>(sLeaf.m_uiFirstIndex);
        // End indices are one past the last: a leaf that starts at index 36 and has 12 indices
        // ends at 48.
        sChunk.m_nEndTriangleIndex = static_cast<int>(sLeaf.m_uiFirstIndex + sLeaf.m_uiIndexCount);
        sChunk.m_nFirstQuadIndex = static_cast<int>(sLeaf.m_uiFirstQuadIndex);
        sChunk.m_nEndQuadIndex = static_cast<int>(sLeaf.m_uiFirstQuadIndex + sLeaf.m_uiQuadIndexCount);
        sChunk.m_vecLeafPosition = sLeaf.m_vPosition;
        sChunk.m_vecLeafRotation = sLeaf.m_mOrientation.ConvertToAxisAngle();
        sChunk.m_fLeafScale = sLeaf.m_fSize;
        // A negative bone id is raised to 0 before the cast, which would otherwise turn it into a
        // huge unsigned number.
        const std::uint32_t uiBone =
            pParent != nullptr
                ? static_cast<std::uint32_t>(
                      std::max(0, pParent->GetBoneIDForPercent(sLeaf.m_pLocation->m_fAbsoluteStartPercent,
                                                               static_cast<int>(GetCumulativeSeedId()))))
                : 0u;
        SetLeafBone(cSkin, sLeaf.m_uiFirstVertex, sLeaf.m_uiVertexCount, uiBone);
        cGeometry.AddChunk(sChunk);
        CSkin& cBack = sLeaf.m_pDrawCall->m_cBackSkin;
        if (sLeaf.m_pMaterial->m_nBackMaterialId >= 1 && cBack.GetNumIndices() > 0)
        {
            SetLeafBone(cBack, sLeaf.m_uiFirstVertex, sLeaf.m_uiVertexCount, uiBone);
            // The back chunk is a copy, so it keeps the front's parent, sub index and index ranges
            // and differs in material and skin.
            STreeGeometryChunk sBack = sChunk;
            sBack.m_nMaterial = sLeaf.m_pMaterial->m_nBackMaterialId;
            sBack.m_pSkin = &cBack;
            cGeometry.AddChunk(sBack);
        }
    }
}

// Sorts the leaves into lists by material name. BuildSkins runs before the host is checked, and
// with no host the map stays as it was.
void CBatchedLeafNode::GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances)
{
    std::vector<SExportNodeInfo> vLeaves;
    BuildSkins(&vLeaves);
    CNodeModelHost* pModel = GetModelHost();
    if (pModel == nullptr)
    {
        return;
    }
    CAssets& cAssets = *pModel->GetAssets();
    int nLastMaterial = -1;
    // SetupMaterials stores card meshes as -3 and others as 0 or more, so -4 matches no leaf and
    // the first one does the mesh lookup.
    int nLastMesh = -4;
    std::vector<SWorldBuildingData>* pList = nullptr;
    float fDivisor = 1.0f;
    for (const SExportNodeInfo& sLeaf : vLeaves)
    {
        if (pList == nullptr || sLeaf.m_pMaterial->m_nMaterialId != nLastMaterial)
        {
            nLastMaterial = sLeaf.m_pMaterial->m_nMaterialId;
            // The pointer stays good while other names are added, since a std::map does not move
            // its elements.
            pList = &mapInstances[cAssets.GetMaterialName(nLastMaterial)];
        }
        if (sLeaf.m_nMeshId != nLastMesh)
        {
            nLastMesh = sLeaf.m_nMeshId;
            const SMeshInfo* pMesh =
                nLastMesh >= 0 ? cAssets.GetMesh(static_cast<unsigned int>(nLastMesh)) : nullptr;
            if (pMesh != nullptr && !pMesh->m_vLods.empty())
            {
                fDivisor = pMesh->m_vLods[0].m_fOrigScale;
            }
            // A divisor of 0 would give endless instance sizes.
            if (!(fDivisor > 0.0f))
            {
                fDivisor = 1.0f;
            }
        }
        SWorldBuildingData sData;
        sData.m_afPosition[0] = sLeaf.m_vPosition.x;
        sData.m_afPosition[1] = sLeaf.m_vPosition.y;
        sData.m_afPosition[2] = sLeaf.m_vPosition.z;
        const float* pFrame = sLeaf.m_mOrientation.Data();
        std::copy(pFrame, pFrame + 9, sData.m_afOrientation);
        // Takes the mesh's own scale out of the leaf size: a size of 6 with a divisor of 3 gives
        // 2. A leaf that WeldAndKill killed has size 0 in its record and is still listed, with
        // scale 0.
        sData.m_fScale = sLeaf.m_fSize / fDivisor;
        pList->push_back(sData);
    }
}

// Sets the material in all groups of the leaf-type property, not just in one. Without a generator,
// or with a property of another kind, pTypes is null and the loop does not run.
void CBatchedLeafNode::DropMaterialOnBatch(int nMaterialId)
{
    auto* pTypes = m_pGenerator != nullptr
                       ? dynamic_cast<OrlMultiProperty*>(GetHost()->GetDerivedProperty(REC_TYPE))
                       : nullptr;
    for (unsigned int g = 0; pTypes != nullptr && g < pTypes->GetNumGroups(); ++g)
    {
        if (OrlProperty* pMaterial = pTypes->GetProperty(g, c_uiMaterialColumn))
        {
            pMaterial->SetAsInt(nMaterialId);
        }
    }
}

// Works like DropMaterialOnBatch, but on the mesh column, so the materials of the groups stay.
void CBatchedLeafNode::DropMeshOnBatch(int nMeshId)
{
    auto* pTypes = m_pGenerator != nullptr
                       ? dynamic_cast<OrlMultiProperty*>(GetHost()->GetDerivedProperty(REC_TYPE))
                       : nullptr;
    for (unsigned int g = 0; pTypes != nullptr && g < pTypes->GetNumGroups(); ++g)
    {
        if (OrlProperty* pMesh = pTypes->GetProperty(g, c_uiMeshColumn))
        {
            pMesh->SetAsInt(nMeshId);
        }
    }
}
