// What a branch mesh hands to export and to its children besides placement: its chunks with bone ids
// (per vertex along a bent mesh), whether it draws wind-animated, the wind data and colour under a child,
// and the bake of its blended material with its stitched children into a map and a new material.
#include "generators/kind/KindLevels.h"
#include "generators/kind/MeshAnchors.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/CNodeHost.h"
#include "model/services/CExportServices.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cstdint>

// --- Export ----------------------------------------------------------------------------------------------

void CBranchMeshNode::GatherExportData(CTreeGeometry& cGeometry)
{
    // An unsupported node adds no chunk at all, so its children's data is unaffected but its own
    // mesh is absent from the gathered geometry.
    if (IsUnsupported())
    {
        return;
    }
    STreeGeometryChunk sChunk;
    dvkind::SetChunkOwners(sChunk, *this);
    sChunk.m_eGeometryType = GEOMETRY_BRANCHES;
    sChunk.m_nMeshId = m_nMeshId;
    sChunk.m_fUnwrapValue = RecordFloat(REC_LIGHTMAP_WEIGHT);
    // While the blend-skin mode is on, as ExportBlendMaps asks for around a bake, the node hands
    // over its base mesh with its own material instead of the render material. Bone ids and the
    // blend skin are left alone on this path, and a skin without indices adds nothing.
    if (m_bUseBlendSkin)
    {
        sChunk.m_nMaterial = m_nMaterialId;
        sChunk.m_pSkin = &m_sLod.m_cMeshSkin;
        sChunk.m_pLodRecord = &m_sLod;
        if (m_sLod.m_cMeshSkin.GetNumIndices() > 0)
        {
            cGeometry.AddChunk(sChunk);
        }
        return;
    }
    // The level comes from the gather options of the geometry being filled; without one there is
    // nothing to export.
    SLod* pLod = dvkind::GatheredLevel(*this, cGeometry, GetLod(cGeometry.m_sOptions.GatherLod));
    if (pLod == nullptr)
    {
        return;
    }
    const std::uint32_t b = dvkind::ParentStartBone(*this);
    if (m_pDeformParent != nullptr)
    {
        // A bent mesh can span several bones, so the bone is looked up per vertex. The first extra
        // generator value is the fraction along the parent's spine that ComputeDeformedMesh stored
        // there: a vertex with 0.5 gets the bone the deform parent names for its middle.
        for (CSkin* pSkin : {&pLod->m_cMeshSkin, &pLod->m_cBlendSkin})
        {
            CSkinVertexExtra* pExtras = pSkin->GetExtras();
            for (unsigned int i = 0; i < pSkin->GetNumVertices(); ++i)
            {
                pExtras[i].m_uiBoneID = static_cast<std::uint32_t>(m_pDeformParent->GetBoneIDForPercent(
                    pExtras[i].m_afMoreGeneratorValues[0], static_cast<int>(m_uiSeedId)));
            }
        }
    }
    else
    {
        // A rigid mesh moves as one piece, so both skins take the single start bone on the parent.
        pLod->m_cMeshSkin.SetBoneID(b);
        pLod->m_cBlendSkin.SetBoneID(b);
    }
    // A render material id of 1 or more replaces the node's own material, the same choice
    // FillTreeBuffers makes for the views.
    sChunk.m_nMaterial = m_nRenderMaterialId >= 1 ? m_nRenderMaterialId : m_nMaterialId;
    sChunk.m_pLodRecord = pLod;
    if (pLod->m_cMeshSkin.GetNumIndices() > 0)
    {
        // One chunk record serves both skins: sub index 0 is the mesh, 1 the blend skin. The two
        // fields must be set together before the chunk is added, and a skin without indices is
        // skipped.
        sChunk.m_nSubIndex = 0;
        sChunk.m_pSkin = &pLod->m_cMeshSkin;
        cGeometry.AddChunk(sChunk);
    }
    if (pLod->m_cBlendSkin.GetNumIndices() > 0)
    {
        sChunk.m_nSubIndex = 1;
        sChunk.m_pSkin = &pLod->m_cBlendSkin;
        cGeometry.AddChunk(sChunk);
    }
}

// --- Wind and colours for children ----------------------------------------------------------------------

bool CBranchMeshNode::ApplyWind()
{
    // Setting 1 forces wind on. Setting 0 turns it on for a bent mesh or one with stolen polygons,
    // whatever the LOD group, and otherwise falls back to the rule of the remaining settings: wind
    // in LOD group 0 alone. FillTreeBuffers picks its stage from this answer.
    switch (RecordEnumeration(REC_WIND_APPLY))
    {
        case 1:
            return true;
        case 0:
            if (m_pDeformParent != nullptr || m_uiStolenPolygons != 0)
            {
                return true;
            }
            return GetLodGroup() == 0;
        default:
            return GetLodGroup() == 0;
    }
}

SBranchWindData CBranchMeshNode::GetBranchWindData(float /*fPercent*/, int nAnchorIndex,
                                                   unsigned int /*uiLevel*/, int& nWindLevel, bool /*bFlag*/)
{
    const SMeshInfo* pMesh = AnchorMesh();
    if (pMesh == nullptr)
    {
        return SBranchWindData();
    }
    const CSkinVertex* pVertices = m_sLod.m_cMeshSkin.GetVertices();
    // A negative index means the child sits on no anchor; it gets the wind of the mesh's first
    // vertex and nWindLevel keeps the caller's value.
    if (nAnchorIndex < 0)
    {
        return pVertices[0].m_sWindData;
    }
    int nLevel = 0;
    unsigned int auiCorners[3];
    // The order of these tests matters: the level must be resolved before it indexes the mesh's
    // levels, and the anchor index must be in range before its triangle is read. The corners come
    // from the stitch skin while the wind is read from the mesh skin, so the first corner is
    // checked against the latter's vertex count as well.
    if (MeshAndLevel(nLevel) == nullptr ||
        static_cast<std::size_t>(nAnchorIndex) >=
            pMesh->m_vLods[static_cast<std::size_t>(nLevel)].m_vOrientedAnchors.size() ||
        !dvkind::TriangleCorners(m_cStitchSkin,
                                 pMesh->m_vLods[static_cast<std::size_t>(nLevel)]
                                     .m_vOrientedAnchors[static_cast<std::size_t>(nAnchorIndex)]
                                     .m_nTriangle,
                                 false, auiCorners) ||
        auiCorners[0] >= m_sLod.m_cMeshSkin.GetNumVertices())
    {
        ReportNewMessage(static_cast<EMessage>(MESSAGE_ANCHOR_OUT_OF_BOUNDS));
        return SBranchWindData();
    }
    CNode* pParent = GetNodeParent();
    // A missing parent or a negative parent level counts as wind level 0.
    nWindLevel = std::max(pParent != nullptr ? pParent->GetBranchWindLevel() : 0, 0);
    return pVertices[auiCorners[0]].m_sWindData;
}

OrlVec3 CBranchMeshNode::GetVertexColorFromPosition(float /*fPercent*/, int nIndex, bool /*bFlag*/,
                                                    const OrlVec3& vecPosition)
{
    const CSkin& cSkin = m_sLod.m_cMeshSkin;
    // Colour bytes become fractions of 1: 255 gives 1.0 and 51 gives 0.2.
    const auto ColorOf = [](const std::uint8_t* pBytes)
    { return OrlVec3(pBytes[0] / 255.0f, pBytes[1] / 255.0f, pBytes[2] / 255.0f); };
    // Without an anchor the colour is taken at the surface point nearest to the position. The
    // closest-triangle search yields a point but no colour, so a ray is then cast towards that
    // point and the colour is read from the vertex the hit fills in. Black is returned when either
    // search finds nothing.
    if (nIndex < 0)
    {
        if (cSkin.GetNumIndices() < 3)
        {
            return OrlVec3(0.0f, 0.0f, 0.0f);
        }
        OrlVec3 vecClosest;
        float fDistance = 0.0f;
        if (cSkin.FindClosestTriangle(vecPosition, vecClosest, fDistance, true) == 0xFFFFFFFFu)
        {
            return OrlVec3(0.0f, 0.0f, 0.0f);
        }
        OrlVec3 vecDirection = vecClosest - vecPosition;
        vecDirection.Normalize();
        CSkinVertex cHit;
        CSkinVertexExtra cExtra;
        float fHit = 0.0f;
        if (!cSkin.RayIntersects(OrlRay(vecPosition, vecDirection), cHit, cExtra, fHit, 0.0f, 0, false, false,
                                 1.0f))
        {
            return OrlVec3(0.0f, 0.0f, 0.0f);
        }
        return ColorOf(cHit.m_aucColor);
    }
    int nLevel = 0;
    const SMeshInfo* pMesh = MeshAndLevel(nLevel);
    if (pMesh == nullptr)
    {
        return OrlVec3(0.0f, 0.0f, 0.0f);
    }
    const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nLevel)];
    unsigned int auiCorners[3];
    if (static_cast<std::size_t>(nIndex) >= sLevel.m_vOrientedAnchors.size() ||
        !dvkind::TriangleCorners(cSkin,
                                 sLevel.m_vOrientedAnchors[static_cast<std::size_t>(nIndex)].m_nTriangle,
                                 false, auiCorners))
    {
        ReportNewMessage(static_cast<EMessage>(MESSAGE_ANCHOR_OUT_OF_BOUNDS));
        return OrlVec3(0.0f, 0.0f, 0.0f);
    }
    // The anchor's weights mix the colours of its triangle's corners: red bytes 255, 0, 0 with
    // weights 0.5, 0.25, 0.25 give a red of 0.5.
    const OrlVec3& w = sLevel.m_vOrientedAnchors[static_cast<std::size_t>(nIndex)].m_vecWeights;
    const CSkinVertex* pVertices = cSkin.GetVertices();
    return ColorOf(pVertices[auiCorners[0]].m_aucColor) * w.x +
           ColorOf(pVertices[auiCorners[1]].m_aucColor) * w.y +
           ColorOf(pVertices[auiCorners[2]].m_aucColor) * w.z;
}

// --- Blend maps ------------------------------------------------------------------------------------------

bool CBranchMeshNode::ExportBlendMaps(std::string& strFile)
{
    strFile.clear();
    OrlPrint("\nBaking stitches...\n");
    // This node goes first in the list, followed by its direct children that have a blend skin;
    // deeper descendants are not looked at.
    std::vector<CNode*> vNodes{this};
    for (OrlDisplayObject* pChild : GetChildren())
    {
        auto* pNode = dynamic_cast<CNode*>(pChild);
        if (pNode != nullptr && pNode->HasBlendSkin())
        {
            vNodes.push_back(pNode);
        }
    }
    CNodeModelHost* pModel = GetModelHost();
    const OrlVec2 vecSize =
        pModel != nullptr ? pModel->GetAssets()->MaterialTextureSize(m_nMaterialId) : OrlVec2(0.0f, 0.0f);
    const float afScale[4] = {1.0f, 0.5f, 0.25f, 0.125f};
    const int nResolution = RecordEnumeration(REC_TOOLS_RESOLUTION);
    // The resolution setting is clamped to 0..3 before it picks a scale: a 2048 by 1024 texture
    // with setting 2 gives a map of 512 by 256.
    const float fScale = afScale[std::min(3, std::max(0, nResolution))];
    const int nWidth = static_cast<int>(vecSize.x * fScale);
    const int nHeight = static_cast<int>(vecSize.y * fScale);
    // A missing model yields size 0 and ends here too, before any node has been switched into
    // blend-skin mode.
    if (nWidth < 1 || nHeight < 1)
    {
        OrlWarning("The blend maps were not baked: the mesh's material has no texture to take the map size "
                   "from.\n");
        return false;
    }
    for (CNode* pNode : vNodes)
    {
        pNode->SetUseBlendSkin(true);
    }
    // The renderer prints its progress for this bake only, whatever its outcome.
    g_bPrintUnwrapProgress = true;
    const CExportServices::EBlendBake eOutcome =
        ExportServices().ExportBlendedMaterial(vNodes, nWidth, nHeight, strFile);
    g_bPrintUnwrapProgress = false;
    // The mode is taken back before the outcome is looked at, so failed and cancelled bakes also
    // leave the nodes gathering their normal chunks.
    for (CNode* pNode : vNodes)
    {
        pNode->SetUseBlendSkin(false);
    }
    // The file name survives a saved bake alone; the other outcomes clear it, so a caller never
    // picks up a partial name.
    switch (eOutcome)
    {
        case CExportServices::EBlendBake::SAVED:
            OrlPrint("Done.\n\n");
            return true;
        case CExportServices::EBlendBake::CANCELLED:
            strFile.clear();
            OrlPrint("The blend maps were not baked: the save was cancelled.\n\n");
            return false;
        case CExportServices::EBlendBake::UNAVAILABLE:
            strFile.clear();
            OrlWarning("The blend maps were not baked: no bake is available here.\n\n");
            return false;
        default:
            strFile.clear();
            OrlError("The blend maps could not be baked.\n\n");
            return false;
    }
}

int CBranchMeshNode::CreateBlendMaterial()
{
    std::string strFile;
    // A result of 0 means no material: the bake failed, named no file, or there is no model to
    // make the material in.
    if (!ExportBlendMaps(strFile) || strFile.empty())
    {
        return 0;
    }
    CNodeModelHost* pModel = GetModelHost();
    if (pModel == nullptr)
    {
        return 0;
    }
    const int nMaterial = pModel->GetAssets()->MakeMaterialFromFilename(strFile, false);
    if (nMaterial != 0 && OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->EnsureAssetShowing(1, nMaterial, false);
    }
    return nMaterial;
}
