// The card's lower levels of detail (a coarser mesh level, scaled about the centre, or hidden: the level
// above then shrinks towards the centre in its LOD positions), the places it offers children on the
// anchors of its cutout mesh, and what a computed card hands on: its skins to drawing and the compiled
// geometry, its instance to world building, its drop to the collision pass and the removal by it.
#include "generators/card/CCardNode.h"
#include "generators/kind/AnchoredSkins.h"
#include "generators/kind/CollisionDrops.h"
#include "generators/kind/InstanceData.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/LevelCollapse.h"
#include "generators/kind/SkinExportChunk.h"
#include "generators/kind/SurfaceMeshes.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/SLocation.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeBuffer.h"
#include "geometry/CTreeGeometry.h"

#include "framework/CRandom.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
constexpr int c_nCardPartCode = 3;

using dvkind::IsEmptyOrKilled;
} // namespace

// --- Levels of detail ----------------------------------------------------------------------------------

void CCardNode::PrepareForLods(int nCount)
{
    m_vLowerLods.clear();
    if (nCount > 1)
    {
        m_vLowerLods.resize(static_cast<std::size_t>(nCount - 1));
    }
    m_sLod.m_bHidden = false;
}

void CCardNode::ComputeLodSkin(int nLod, float fLodFraction, bool bDrop, const OrlVec3& vecCentre,
                               float fScaleNow, float fScaleNext, bool /*bLast*/)
{
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return;
    }
    if (IsEmptyOrKilled(m_sLod.m_cSkin))
    {
        pLod->m_bHidden = true;
        return;
    }
    if (nLod > 0)
    {
        ComputeCard(m_nMeshId, *pLod, fLodFraction, m_matCard, m_fSeasonPercent);
    }
    if (bDrop)
    {
        pLod->m_bHidden = true;
        SLod* pAbove = nLod >= 1 ? GetLod(nLod - 1) : nullptr;
        if (pAbove != nullptr && !pAbove->m_bHidden)
        {
            dvkind::CollapseTowardCentre(pAbove->m_cSkin, vecCentre);
        }
        return;
    }
    pLod->m_bHidden = false;
    const float w = RecordFloat(REC_LOD_SCALE_FACTOR);
    const float fNext = 1.0f + w * (fScaleNext - 1.0f);
    const float fNow = 1.0f + w * (fScaleNow - 1.0f);
    CSkin& cSkin = pLod->m_cSkin;
    CSkinVertex* pVertices = cSkin.GetVertices();
    // Level 0 is built once by the skin pass and scaled on every pass: from its kept positions, so that
    // passes do not compound. Lower levels are built afresh above.
    const bool bKept = nLod == 0 && m_vKeptPositions.size() == cSkin.GetNumVertices();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        const OrlVec3 p = bKept ? m_vKeptPositions[i] : pVertices[i].m_vecPosition;
        if (fNext > 0.0f)
        {
            pVertices[i].m_vecLodPosition = vecCentre + (p - vecCentre) * fNext;
            pVertices[i].m_vecPosition = vecCentre + (p - vecCentre) * fNow;
        }
        else
        {
            pVertices[i].m_vecLodPosition = p;
        }
    }
}

void CCardNode::GetLodSkins(std::vector<CSkin*>& vSkins)
{
    vSkins.push_back(&m_sLod.m_cSkin);
}

void CCardNode::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)
{
    if (!dvkind::ShowsSkins(*this, bIncludeHidden))
    {
        return;
    }
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr || pLod->m_bHidden)
    {
        return;
    }
    vSkins.push_back(&pLod->m_cSkin);
}

// --- Children on the cutout's anchors ------------------------------------------------------------------

dvkind::SAnchoredSkin CCardNode::AnchoredSkin()
{
    dvkind::SAnchoredSkin sSkin;
    sSkin.m_pSkin = &m_sLod.m_cSkin;
    // On a flipped card the corners are already exchanged, and a child takes the reversed normal of the
    // same triangle.
    sSkin.m_bSwapCorners = m_bFlipped;
    sSkin.m_bReversedNormal = m_bFlipped;
    sSkin.m_eOutOfBounds = static_cast<EMessage>(c_nAnchorOutOfBounds);
    CNodeModelHost* pModel = GetModelHost();
    // The default quad offers no anchors.
    if (m_nMeshId == -3 || m_nMeshId < 0 || pModel == nullptr || !m_bValidPosition.load() ||
        m_sLod.m_cSkin.GetNumVertices() == 0 || m_nMeshLod0 < 0)
    {
        return sSkin;
    }
    // The level the skin was built from: the anchors index its triangles.
    sSkin.m_pLevel = dvkind::SurfaceMeshLevel(
        pModel->GetAssets()->GetMesh(static_cast<unsigned int>(m_nMeshId)), m_nMeshLod0);
    return sSkin;
}

void CCardNode::FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator,
                                   unsigned int uiSeed, float fFirst, float fLast, int nAnchorType)
{
    const SMeshInfo::SLod* pLevel = AnchoredSkin().m_pLevel;
    if (pLevel == nullptr || pGenerator == nullptr)
    {
        return;
    }
    const SMeshInfo::SLod& sLevel = *pLevel;
    const int nGenerationSeed = HostOf(pGenerator)->GetGenerationSeed();
    const unsigned int s = static_cast<unsigned int>(nGenerationSeed);
    CRandom cSize(s + uiSeed);
    CRandom cSink(s - uiSeed);
    CRandom cPrune(s + 2u * uiSeed);
    const float fRange = fLast - fFirst;
    for (std::size_t i = 0; i < sLevel.m_vAnchors.size(); ++i)
    {
        const SMeshInfo::SAnchor& sAnchor = sLevel.m_vAnchors[i];
        const float p = sAnchor.m_fDistance;
        if ((nAnchorType != 0 && nAnchorType != sAnchor.m_nId) || !(fFirst <= p && p <= fLast))
        {
            continue;
        }
        SLocation sLocation;
        sLocation.m_fAbsoluteStartPercent = p;
        sLocation.m_fRelativeStartPercent =
            fRange == 0.0f ? p : std::clamp((p - fFirst) / fRange, 0.0f, 1.0f);
        sLocation.m_fAngleStartPercent = 0.0f;
        sLocation.m_pGenerator = pGenerator;
        sLocation.m_nAnchorIndex = static_cast<int>(i);
        sLocation.m_nSide = sAnchor.m_bSide ? 1 : 0;
        const float u = sLocation.m_fRelativeStartPercent;
        sLocation.m_fLocalSizeScalar =
            HostOf(pGenerator)
                ->EvaluateGenerationGreenCurve(this, HostOf(pGenerator)->GetSizeScalarCurve(), &cSize, u,
                                               0.0f, 22.0f, nGenerationSeed);
        sLocation.m_fSink = HostOf(pGenerator)
                                ->EvaluateGenerationGreenCurve(this, HostOf(pGenerator)->GetSinkCurve(),
                                                               &cSink, u, 0.0f, 25.0f, nGenerationSeed);
        const float fKeep =
            HostOf(pGenerator)->EvaluatePruneCurve(this, HostOf(pGenerator)->GetPruningCurve(), u);
        sLocation.SetFlag(SLocation::LOCATION_PRUNED, cPrune.GetNext() > fKeep);
        vLocations.push_back(sLocation);
    }
}

bool CCardNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex,
                                   OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                   OrlMatrix3& matAttachmentFrame, float& fStartDistance, float& fRadiusLimit,
                                   CNode::SWeldHints* pHints, unsigned int uiSeedId,
                                   CGenerator* pChildGenerator, bool bFlag)
{
    return dvkind::SkinAnchorPoint(
        *this, [this] { return AnchoredSkin(); }, fPercent, fAnglePercent, nAnchorIndex, vecPosition,
        matOrientation, matAttachmentFrame, fStartDistance, fRadiusLimit, pHints, uiSeedId, pChildGenerator,
        bFlag);
}

OrlVec3 CCardNode::GetVertexColorFromPosition(float /*fPercent*/, int nAnchor, bool /*bFlag*/,
                                              const OrlVec3& /*vecPosition*/)
{
    const dvkind::SAnchorCorners sCorners = dvkind::AnchoredCorners(*this, AnchoredSkin(), nAnchor);
    if (sCorners.m_pAnchor == nullptr)
    {
        return OrlVec3(0.0f, 0.0f, 0.0f);
    }
    const OrlVec3& vecWeights = sCorners.m_pAnchor->m_vecWeights1;
    const float w[3] = {vecWeights.x, vecWeights.y, vecWeights.z};
    float afColor[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k)
    {
        for (int ch = 0; ch < 3; ++ch)
        {
            afColor[ch] += w[k] * (static_cast<float>(sCorners.m_apCorners[k]->m_aucColor[ch]) / 255.0f);
        }
    }
    return OrlVec3(afColor[0], afColor[1], afColor[2]);
}

// --- Buffers, export and instances ---------------------------------------------------------------------

void CCardNode::FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool /*bForce*/)
{
    // The generator empties its buffers before it refills them, so a card contributes on every fill it is
    // asked for; m_bBuffersFilled only records that it did.
    if (m_bCulled.load() || !ContributesToBuffers(nSlot, nSlotCount))
    {
        return;
    }
    SLod* pLod = GetLod(nLod);
    if (pLod == nullptr || pLod->m_bHidden)
    {
        return;
    }
    const int nStage = RecordEnumeration(REC_WIND_GROUP) == 0 ? c_nStageFirstGroup : c_nStageSecondGroup;
    dvkind::ContributeLevelSkin(*this, pLod->m_cSkin, nStage, nBuffer, c_nCardPartCode, nLod, nSlot,
                                static_cast<unsigned int>(m_nMaterialId));
    m_bBuffersFilled = true;
}

void CCardNode::GatherExportData(CTreeGeometry& cGeometry)
{
    if (!dvkind::SelectedForExport(*this, cGeometry))
    {
        return;
    }
    // A card that the collision pass removed is not exported, with or without tree buffers.
    if (!IsVisible(false) || m_bEliminatedDuringCollision.load())
    {
        return;
    }
    SLod* pLod = GetLod(cGeometry.m_sOptions.GatherLod);
    if (pLod == nullptr || pLod->m_bHidden)
    {
        return;
    }
    CSkin& cSkin = pLod->m_cSkin;
    if (cSkin.GetNumIndices() == 0 || IsEmptyOrKilled(cSkin))
    {
        return;
    }
    STreeGeometryChunk sChunk = dvkind::SkinExportChunk(*this, c_nCardChunk, cSkin, pLod);
    sChunk.m_bWindLeaf2 = RecordEnumeration(REC_WIND_GROUP) == 1;
    dvkind::PlaceLeafChunk(sChunk, GetPositionAndSize(false, false), m_matStartOrientation);
    CNode* pParent = GetNodeParent();
    cSkin.SetBoneID(pParent != nullptr ? static_cast<std::uint32_t>(GetBoneIDForPercent(0.0f, 0)) : 0u);
    cGeometry.AddChunk(sChunk);
}

void CCardNode::GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances)
{
    std::string strName = m_pGenerator != nullptr ? GetHost()->GetName() : std::string();
    // The material the skin pass took from "Leaves:Type" (the generator's choice for this card, or the
    // node's own edit), as the card is drawn and exported with it.
    CNodeModelHost* pModel = GetModelHost();
    if (m_nMaterialId > 0 && pModel != nullptr && pModel->GetAssets()->FindMaterial(m_nMaterialId) != nullptr)
    {
        strName = pModel->GetAssets()->GetMaterialName(m_nMaterialId);
    }
    mapInstances[strName].push_back(dvkind::InstanceAt(m_vecPosition, m_fSize / 3.0f, m_matStartOrientation));
}

// --- Collision -----------------------------------------------------------------------------------------

void CCardNode::CollisionKill()
{
    CSkin& cSkin = m_sLod.m_cSkin;
    if (CTreeBuffer* pBuffer = cSkin.GetRenderBuffer())
    {
        pBuffer->ZeroVertexPositions(cSkin.GetBufferFirstVertex(), cSkin.GetBufferEndVertex());
    }
    CNode::CollisionKill();
}

void CCardNode::PrepareForCollisions(CollisionBuckets& mapBuckets, bool bRestore)
{
    const int nStyle = RecordEnumeration(REC_COLLISION_STYLE);
    CSkin& cSkin = m_sLod.m_cSkin;
    if (dvkind::OutOfCollisions(*this, nStyle) || cSkin.GetVertices() == nullptr)
    {
        return;
    }
    if (bRestore)
    {
        cSkin.RestorePositions();
    }
    SDrop sDrop = dvkind::WholeSkinDrop(cSkin);
    dvkind::SetDropStyle(sDrop, nStyle);
    sDrop.m_bTakeParent = RecordBool(REC_COLLISION_TAKE_PARENT);

    CRandom cRandom(CollisionSeed(m_vecStartPosition, m_fAngleStartPercent));
    sDrop.m_fWeight = cRandom.GetNext() * RecordFloat(REC_COLLISION_WEIGHT);

    // The cube about the card's position whose half-size is the largest extent of its vertices.
    const float l = LargestExtent(IndexedBounds(sDrop.m_pVertices, cSkin.GetNumVertices(), sDrop.m_pIndices,
                                                0, sDrop.m_uiNumIndices, true));
    const OrlVec4 vecPlace = GetPositionAndSize(false, false);
    const OrlVec3 vecCentre(vecPlace.x, vecPlace.y, vecPlace.z);
    const OrlVec3 vecHalf(l, l, l);
    sDrop.m_cBounds = OrlBox3(vecCentre - vecHalf, vecCentre + vecHalf);
    sDrop.m_pParent = GetNodeParent();
    sDrop.m_pNode = this;
    sDrop.m_fPivotDistance = LargestExtent(sDrop.m_cBounds);
    sDrop.m_fSphereThreshold = std::pow(RecordFloat(REC_COLLISION_SPHERE_THRESHOLD), 4.0f);
    sDrop.m_bSphereTest = true;
    sDrop.m_bIgnoreParent = false;
    sDrop.m_bQuads = false;
    FileDrop(mapBuckets, BucketKeyAbove(GetNodeParent()), sDrop);
}
