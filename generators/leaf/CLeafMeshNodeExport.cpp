// What a computed leaf mesh hands on: the colour fields of its skin pass, its colour at a mesh anchor to
// the nodes that hang on it, its skins to the compiled geometry as leaf chunks, and its instance to the
// world-building export.
#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/InstanceData.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/SkinExportChunk.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "scene/CWindStateMgr.h"

#include <algorithm>

namespace
{
constexpr EMessage c_eAnchorOutOfBounds = static_cast<EMessage>(62);
// The geometry type of leaf-mesh chunks.
constexpr int c_nLeafMeshChunk = 4;
} // namespace

std::uint8_t CLeafMeshNode::ColorByte(float fValue)
{
    if (fValue >= 1.0f)
    {
        return 255;
    }
    if (fValue > 0.0f)
    {
        return static_cast<std::uint8_t>(static_cast<int>(fValue * 255.0f + 0.5f));
    }
    // Zero, below zero and not a number.
    return 0;
}

void CLeafMeshNode::GatherColors(SDNA& sDna, bool bVertexColors, Dravolith::EWindMode eMode) const
{
    for (float& fBase : sDna.m_afColorBase)
    {
        fBase = 0.0f;
    }
    if (bVertexColors)
    {
        const int aStyles[3] = {REC_COLOR_RED_STYLE, REC_COLOR_GREEN_STYLE, REC_COLOR_BLUE_STYLE};
        const int aValues[3] = {REC_COLOR_RED_VALUE, REC_COLOR_GREEN_VALUE, REC_COLOR_BLUE_VALUE};
        for (int c = 0; c < 3; ++c)
        {
            // "Offset from parent" starts from the inherited channel, "Set" from nothing.
            sDna.m_afColorBase[c] = RecordEnumeration(aStyles[c]) == 1 ? m_afVertexColor[c] : 0.0f;
            sDna.m_afColorValues[c] = RecordFloat(aValues[c]);
            sDna.m_asColorCurves[c] = ProfileCurves(aValues[c]);
        }
        sDna.m_fMeshContribution = RecordFloat(REC_COLOR_MESH_CONTRIBUTION);
        sDna.m_sContributionCurves = ProfileCurves(REC_COLOR_MESH_CONTRIBUTION);
        sDna.m_bMeshAdd = RecordEnumeration(REC_COLOR_MESH_STYLE) == 1;
    }
    else if (eMode == Dravolith::ENGINE)
    {
        std::copy(m_afVertexColor, m_afVertexColor + 3, sDna.m_afColorBase);
    }
}

OrlVec3 CLeafMeshNode::GetVertexColorFromPosition(float /*fPercent*/, int nAnchor, bool /*bFlag*/,
                                                  const OrlVec3& /*vecPosition*/)
{
    const OrlVec3 vecBlack(0.0f, 0.0f, 0.0f);
    CNodeModelHost* pModel = GetModelHost();
    const CSkin& cFront = m_sLod0.m_cFrontSkin;
    const SMeshInfo* pMesh = m_nMeshId != -3 && pModel != nullptr ? MeshOf(m_nMeshId, *pModel) : nullptr;
    if (pMesh == nullptr || !m_bValidPosition.load() || cFront.GetNumVertices() == 0)
    {
        return vecBlack;
    }
    const int nMeshLod = GetMeshIndex(pMesh, pMesh->m_bSimpleMesh, RecordProfile(REC_LOD_MESH_INDEX, 0.0f));
    unsigned int auiCorners[3] = {0, 0, 0};
    // An index past the anchors, or an anchor whose triangle the skin lacks (a damaged asset).
    const SMeshInfo::SAnchor* pAnchor = LevelAnchor(*pMesh, nMeshLod, nAnchor, m_bFlipped, auiCorners);
    if (pAnchor == nullptr)
    {
        ReportNewMessage(c_eAnchorOutOfBounds);
        return vecBlack;
    }
    const CSkinVertex* pVertices = cFront.GetVertices();
    const float afWeights[3] = {pAnchor->m_vecWeights1.x, pAnchor->m_vecWeights1.y, pAnchor->m_vecWeights1.z};
    float afColor[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k)
    {
        for (int c = 0; c < 3; ++c)
        {
            afColor[c] +=
                afWeights[k] * (static_cast<float>(pVertices[auiCorners[k]].m_aucColor[c]) / 255.0f);
        }
    }
    for (float& fChannel : afColor)
    {
        fChannel = std::min(1.0f, std::max(0.0f, fChannel));
    }
    return OrlVec3(afColor[0], afColor[1], afColor[2]);
}

void CLeafMeshNode::GatherExportData(CTreeGeometry& cGeometry)
{
    SLod* pLod = dvkind::GatheredLevel(*this, cGeometry, GetLod(cGeometry.m_sOptions.GatherLod));
    if (pLod == nullptr)
    {
        return;
    }
    CSkin& cFront = pLod->m_cFrontSkin;
    if (cFront.GetNumIndices() == 0 || cFront.GetNumVertices() == 0)
    {
        return;
    }
    // A leaf that collision zeroed keeps its vertices with null normals.
    const OrlVec3& vecNormal = cFront.GetVertices()[0].m_vecNormal;
    if (vecNormal.x == 0.0f && vecNormal.y == 0.0f && vecNormal.z == 0.0f)
    {
        return;
    }
    CNodeModelHost* pModel = GetModelHost();
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::OFF;

    STreeGeometryChunk sChunk = dvkind::SkinExportChunk(*this, c_nLeafMeshChunk, cFront, pLod);
    sChunk.m_nMeshLod = pLod->m_nMeshLod;
    sChunk.m_bWindLeaf2 = GetWindGroup(eMode) == 2;
    dvkind::PlaceLeafChunk(sChunk, GetPositionAndSize(false, false), m_matSavedLeafFrame);

    // A leaf has no bone of its own: it moves with the bone of its nearest ancestor that has bones.
    const std::uint32_t uiBone = static_cast<std::uint32_t>(GetBoneIDForPercent(0.0f, 0));
    cFront.SetBoneID(uiBone);
    cGeometry.AddChunk(sChunk);

    CSkin& cBack = pLod->m_cBackSkin;
    if (cBack.GetNumIndices() > 0)
    {
        sChunk.m_nMaterial = m_nBackMaterialId;
        sChunk.m_pSkin = &cBack;
        cBack.SetBoneID(uiBone);
        cGeometry.AddChunk(sChunk);
    }
}

void CLeafMeshNode::GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances)
{
    const OrlVec4 vecPlace = GetPositionAndSize(false, false);
    const int nMaterial = m_acOffsetProperties[REC_TYPE].GetAsMaterial(m_vEdits);
    mapInstances[dvkind::InstanceName(*this, nMaterial)].push_back(dvkind::InstanceAt(
        OrlVec3(vecPlace.x, vecPlace.y, vecPlace.z), m_fLeafSize / 3.0f, m_matStartOrientation));
}
