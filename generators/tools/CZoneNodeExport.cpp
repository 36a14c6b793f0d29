// What a zone hands on: the export chunk of an included mesh, its share of the world-building bounds, ray
// hits on its mesh, the wind of its anchor (the same for every child) and its parent's vertex colours.
#include "generators/tools/CZoneNode.h"

#include "generators/kind/KindLevels.h"

#include "model/node/CNodeHost.h"

#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include <cfloat>
#include <cstdint>

namespace
{
// The model's draw flag of zones, which also lets them into the world-building bounds.
constexpr unsigned int c_uiDrawZones = 512;
// How far past the asked distance a hit on the mesh still counts.
constexpr float c_fRayReach = 20.0f;
} // namespace

void CZoneNode::GatherExportData(CTreeGeometry& cGeometry)
{
    // Either selection is enough, the zone's own or its generator's; without a generator only the
    // zone's own counts.
    if (cGeometry.m_sOptions.GroupingOnlySelected && !IsSelected() &&
        (m_pGenerator == nullptr || !GetHost()->IsSelected()))
    {
        return;
    }
    const int nLod = cGeometry.m_sOptions.GatherLod;
    // The level indexes m_vSkins directly, with no fallback to another level: a zone with one skin
    // exports at level 0 and adds nothing at level 1. A disk never gets past this test.
    if (nLod < 0 || static_cast<std::size_t>(nLod) >= m_vSkins.size() || !IsVisible(false) || !IsMeshMode() ||
        !RecordBool(REC_INCLUDE_IN_MODEL))
    {
        return;
    }
    CSkin& cSkin = m_vSkins[static_cast<std::size_t>(nLod)];
    if (cSkin.GetNumIndices() == 0)
    {
        return;
    }
    STreeGeometryChunk sChunk;
    dvkind::SetChunkOwners(sChunk, *this);
    sChunk.m_eGeometryType = GEOMETRY_MESHES;
    sChunk.m_nMaterial = MaterialId();
    // The chunk points at the node's own skin, so m_vSkins must not be resized or cleared while
    // the chunk is in use.
    sChunk.m_pSkin = &cSkin;
    sChunk.m_fUnwrapValue = RecordFloat(REC_LIGHTMAP_WEIGHT);
    sChunk.m_nMeshId = GetMeshId();
    CNode* pParent = GetNodeParent();
    // The bone is written into the node's skin itself, before the chunk is handed over. It is
    // looked up at the zone's position on its parent; a zone without a parent gets 0.
    cSkin.SetBoneID(
        static_cast<std::uint32_t>(pParent != nullptr ? GetBoneIDForPercent(GetAdjustedPosition(), 0) : 0));
    cGeometry.AddChunk(sChunk);
}

void CZoneNode::CollectWorldBuildingData(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances,
                                         EDVFNameSource eSource, OrlBox3& cExtents,
                                         const std::string& strFolder)
{
    const CNodeModelHost* pModel = GetModelHost();
    // This gates only the zone's own box. The base call at the end runs either way, so a hidden or
    // culled zone does not cut the collection short.
    const bool bContributes = !m_bCulled.load() && !m_bPruned.load() && !m_bDeleted.load() &&
                              pModel != nullptr && (pModel->GetDrawFlags() & c_uiDrawZones) != 0 &&
                              !IsHidden() && (m_pGenerator == nullptr || !GetHost()->IsHidden()) &&
                              m_bValidPosition.load();
    const OrlBox3& cBox = GetExtents();
    if (bContributes && cBox.IsValid())
    {
        cExtents.ExpandAround(cBox.m_vecMin);
        cExtents.ExpandAround(cBox.m_vecMax);
    }
    CNode::CollectWorldBuildingData(mapInstances, eSource, cExtents, strFolder);
}

bool CZoneNode::RayIntersects(const OrlRay& cRay, float /*fLodFraction*/, CSkinVertex& cVertex,
                              CSkinVertexExtra& cExtra, unsigned int /*uiSeedId*/, float fDistance,
                              SWeldHints* /*pHints*/, int& nIndex)
{
    // Set even on a miss, unlike the vertex and its extra data.
    nIndex = 0;
    if (!IsMeshMode() || m_vSkins.empty() || m_vSkins[0].GetNumIndices() == 0)
    {
        return false;
    }
    // The skin writes into copies, so a hit that is then rejected as too far leaves the caller's
    // values as they were.
    CSkinVertex cHit = cVertex;
    CSkinVertexExtra cHitExtra = cExtra;
    float fHit = FLT_MAX;
    // With fDistance 5, a hit at 100 counts and one at 101 does not. The negated comparison also
    // rejects a distance that is not a number.
    if (!m_vSkins[0].RayIntersects(cRay, cHit, cHitExtra, fHit, fDistance, 0, true, false, 1.0f) ||
        !(fHit <= c_fRayReach * fDistance))
    {
        return false;
    }
    cVertex = cHit;
    cExtra = cHitExtra;
    return true;
}

SBranchWindData CZoneNode::GetBranchWindData(float /*fPercent*/, int nAnchorIndex, unsigned int uiLevel,
                                             int& nCount, bool bFlag)
{
    // Only the position is replaced; the anchor index, level and flag pass through unchanged.
    return CNode::GetBranchWindData(GetAdjustedPosition(), nAnchorIndex, uiLevel, nCount, bFlag);
}

OrlVec3 CZoneNode::GetVertexColorFromPosition(float fPercent, int nIndex, bool bFlag,
                                              const OrlVec3& vecPosition)
{
    CNode* pParent = GetNodeParent();
    // A parent that is itself a zone asks its own parent in turn, so the colour comes from the
    // first ancestor of another kind, or is black when there is none.
    return pParent != nullptr ? pParent->GetVertexColorFromPosition(fPercent, nIndex, bFlag, vecPosition)
                              : OrlVec3(0.0f, 0.0f, 0.0f);
}

bool CZoneNode::IsValid(bool bCheckAncestors)
{
    // Culling is not tested here, so a culled zone can still be valid.
    if (!m_bValidPosition.load() || m_bPruned.load() || m_bDeleted.load() || IsHidden() ||
        (m_pGenerator != nullptr && GetHost()->IsHidden()))
    {
        return false;
    }
    if (bCheckAncestors)
    {
        // Climbs to the root, asking each ancestor IsValidAncestor and not IsValid; the first
        // refusal settles the answer.
        for (CNode* pAncestor = GetNodeParent(); pAncestor != nullptr; pAncestor = pAncestor->GetNodeParent())
        {
            if (!pAncestor->IsValidAncestor())
            {
                return false;
            }
        }
    }
    return true;
}

// Recursive, parent before children. Nodes that are not proxies are left alone, but the walk still
// goes on below them.
void CZoneNode::RestoreChildProxies(CNode* pNode)
{
    if (pNode == nullptr)
    {
        return;
    }
    if (pNode->IsProxy())
    {
        pNode->Cull(false);
    }
    for (OrlDisplayObject* pChild : pNode->GetChildren())
    {
        // The cast below holds only for tree nodes; other display objects are skipped together
        // with whatever hangs under them.
        if (pChild != nullptr && pChild->IsTreeNode())
        {
            RestoreChildProxies(static_cast<CNode*>(pChild));
        }
    }
}
