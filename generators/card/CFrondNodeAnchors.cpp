// Children on a frond: the locations on its mesh's anchors, each child's point and frame from the
// anchor's triangle of the level-0 skin, the colour and wind data a child takes there; and the frond's
// answers to the compute loop: bones, the secondary wind radius, the extras pass, the season percent
// and the growth pass. A frond built from ribs has no anchors and places no children.
#include "generators/card/CFrondNode.h"

#include "generators/kind/AnchoredSkins.h"
#include "generators/kind/MeshAnchors.h"
#include "generators/kind/SeasonLight.h"
#include "generators/kind/SurfaceMeshes.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/SLocation.h"
#include "model/node/STimelineData.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr EMessage c_eAnchorOutOfBounds = static_cast<EMessage>(62);
} // namespace

// --- Anchors -------------------------------------------------------------------------------------------

dvkind::SAnchoredSkin CFrondNode::AnchoredSkin()
{
    // The skin, the corner order and the message are filled in before any test, so each return
    // hands back a usable struct. A null m_pLevel is how callers learn that the frond has no
    // anchors.
    dvkind::SAnchoredSkin sSkin;
    sSkin.m_pSkin = &m_sLod0.m_cSkin;
    sSkin.m_bSwapCorners = m_bFlipped;
    sSkin.m_eOutOfBounds = c_eAnchorOutOfBounds;
    CNodeModelHost* pModel = GetModelHost();
    // An id of 0 or below means no mesh, and so no anchors. Because an empty skin is refused too,
    // a level that is not null promises at least one vertex in m_sLod0, which GetBranchWindData
    // relies on.
    if (m_nMeshId == -3 || m_nMeshId <= 0 || pModel == nullptr || !m_bValidPosition.load() ||
        m_sLod0.m_cSkin.GetNumVertices() == 0)
    {
        return sSkin;
    }
    const SMeshInfo* pMesh = pModel->GetAssets()->GetMesh(static_cast<unsigned int>(m_nMeshId));
    if (pMesh == nullptr)
    {
        return sSkin;
    }
    // The profile is read at 0.0, the level-0 end, so the anchors come from the mesh level that
    // goes with the m_sLod0 skin.
    sSkin.m_pLevel = dvkind::SurfaceMeshLevel(pMesh, GetMeshIndex(pMesh, RecordProfile(REC_LOD_MESH, 0.0f)));
    return sSkin;
}

void CFrondNode::FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator,
                                    unsigned int uiSeed, float fFirst, float fLast, int nGroup)
{
    // Without a level nothing is appended, and locations already in the vector stay as they are.
    const SMeshInfo::SLod* pLevel = AnchoredSkin().m_pLevel;
    if (pLevel != nullptr)
    {
        dvkind::AppendAnchorLocations(vLocations, pLevel->m_vAnchors, this, pGenerator, uiSeed, fFirst, fLast,
                                      nGroup);
    }
}

bool CFrondNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex,
                                    OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                    OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                                    float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                                    CGenerator* pChildGenerator, bool bFlag)
{
    // The skin goes in as a callable, which leaves it to SkinAnchorPoint whether and when
    // AnchoredSkin runs. The lambda holds a bare this, so it must not be kept beyond the frond's
    // life.
    return dvkind::SkinAnchorPoint(
        *this, [this] { return AnchoredSkin(); }, fPercent, fAnglePercent, nAnchorIndex, vecPosition,
        matOrientation, matAttachmentFrame, fStartDistance, fRadiusLimit, pHints, uiSeedId, pChildGenerator,
        bFlag);
}

SBranchWindData CFrondNode::GetBranchWindData(float /*fPercent*/, int nAnchorIndex, unsigned int /*uiLevel*/,
                                              int& nLevel, bool /*bFlag*/)
{
    // nLevel is written only on the last path, where the wind data is blended. The earlier returns
    // leave the caller's value in place.
    CNodeModelHost* pModel = GetModelHost();
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : SBranchWindData::GetDefaultMode();
    const dvkind::SAnchoredSkin sSkin = AnchoredSkin();
    if (sSkin.m_pLevel == nullptr)
    {
        return SBranchWindData(eMode);
    }
    // A negative index names no anchor, so the child takes the first vertex's data unblended.
    if (nAnchorIndex < 0)
    {
        return m_sLod0.m_cSkin.GetVertices()[0].m_sWindData;
    }
    const dvkind::SAnchorCorners sCorners = dvkind::AnchoredCorners(*this, sSkin, nAnchorIndex);
    if (sCorners.m_pAnchor == nullptr)
    {
        return SBranchWindData(eMode);
    }
    CNode* pParent = GetNodeParent();
    // GetBranchWindLevel can answer -1 for a node without wind levels, and the clamp turns that
    // into level 0.
    nLevel = std::max(0, pParent != nullptr ? pParent->GetBranchWindLevel() : 0);
    return CSkinVertex::BaryWind(sCorners.m_apCorners[0], sCorners.m_apCorners[1], sCorners.m_apCorners[2],
                                 sCorners.m_pAnchor->m_vecWeights1, eMode);
}

OrlVec3 CFrondNode::GetVertexColorFromPosition(float /*fPercent*/, int nAnchorIndex, bool /*bFlag*/,
                                               const OrlVec3& /*vecPosition*/)
{
    const dvkind::SAnchorCorners sCorners = dvkind::AnchoredCorners(*this, AnchoredSkin(), nAnchorIndex);
    if (sCorners.m_pAnchor == nullptr)
    {
        return OrlVec3(0.0f, 0.0f, 0.0f);
    }
    const CSkinVertex* const* V = sCorners.m_apCorners;
    const OrlVec3& w = sCorners.m_pAnchor->m_vecWeights1;
    float afChannels[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k)
    {
        // The anchor's weights blend the byte colours, then 255 brings them to the 0 to 1 range.
        // Weights 0.5, 0.25, 0.25 over bytes 200, 100, 100 give 150, which becomes about 0.59.
        afChannels[k] =
            (w.x * V[0]->m_aucColor[k] + w.y * V[1]->m_aucColor[k] + w.z * V[2]->m_aucColor[k]) / 255.0f;
    }
    return OrlVec3(afChannels[0], afChannels[1], afChannels[2]);
}

// --- Bones, wind and the extras pass ---------------------------------------------------------------------

int CFrondNode::GetBoneIDForPercent(float fPercent, int nIndex)
{
    // The frond offers no bone of its own: the percent goes to the parent unchanged, and bone 0
    // stands in when there is no parent.
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetBoneIDForPercent(fPercent, nIndex) : 0;
}

int CFrondNode::GetBranchWindLevel()
{
    CNodeModelHost* pModel = GetModelHost();
    const Dravolith::EWindMode eMode =
        pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : SBranchWindData::GetDefaultMode();
    // nBelow is an exclusive limit on the level: 3 allows levels 0 to 2, 5 allows 0 to 4. Left at
    // 0, it means the ribs take no wind, and the answer is -1.
    int nBelow = 0;
    if (eMode == Dravolith::SDK && RecordBool(REC_GAMES_RIBS_APPLY_WIND))
    {
        nBelow = 3;
    }
    else if (eMode == Dravolith::VFX && RecordBool(REC_VFX_RIBS_APPLY_WIND))
    {
        nBelow = 5;
    }
    CNode* pParent = GetNodeParent();
    if (nBelow == 0 || pParent == nullptr)
    {
        return -1;
    }
    // A frond under a parent at the top level takes the parent's level rather than going past it.
    const int nParent = pParent->GetBranchWindLevel();
    // With a limit of 3, a parent at -1 gives 0, a parent at 1 gives 2, and a parent at 2 also
    // gives 2.
    return nParent + 1 < nBelow ? nParent + 1 : nParent;
}

void CFrondNode::ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor, float& fRadius)
{
    if (!m_bValidPosition.load() || m_bDeleted.load() || m_bPruned.load())
    {
        return;
    }
    // The radius can only grow here, and it does so before the base call so that the base receives
    // the widened value. A radius of 1 with a rib extent of 3 becomes 1.5.
    fRadius = std::max(fRadius, 0.5f * m_fMaxRibExtent);
    CNode::ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRadius);
}

void CFrondNode::ComputeExtra(CBone* pBone, float fScale, bool bApply)
{
    // Leaving here also skips the base pass. m_bWindScaled is untouched, so a frond shown later
    // can still have its words divided.
    if (m_pGenerator != nullptr && GetHost()->IsHidden())
    {
        return;
    }
    // The words are divided once for each skin build: a later pass over the same skin leaves them.
    if (bApply && !m_bWindScaled && fScale > 0.0f && std::isfinite(fScale) && IsVisible(false))
    {
        // The test above keeps zero, negative, infinite and NaN scales away from the division.
        CSkin& cSkin = m_sLod0.m_cSkin;
        CSkinVertex* pVertices = cSkin.GetVertices();
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            pVertices[i].m_sWindData.m_afData[0] /= fScale;
            pVertices[i].m_sWindData.m_afData[1] /= fScale;
        }
        // Whatever rebuilds the skin has to clear this flag, or the new words stay undivided.
        m_bWindScaled = true;
    }
    CNode::ComputeExtra(pBone, fScale, bApply);
}

// --- Season and growth -------------------------------------------------------------------------------------

OrlVec3 CFrondNode::ComputeAnatomicalAnchor(int nLevels, float fOffset)
{
    return dvkind::AnatomicalAnchor(*this, nLevels, m_fAbsoluteStartPercent, fOffset);
}

float CFrondNode::GetSeasonPercent(bool& bDropped, bool& bBlownAway)
{
    // The offsets are added after the time scale is applied, so the scale does not stretch them.
    // Scale 2, season 0.3 and offsets of 0.1 in total give 0.7; at season 0.6 the sum of 1.3 is
    // clamped to 1.
    float p = RecordFloat(REC_SEASON_START_OFFSET) + GetEffectiveSeasonOffset();
    p += dvkind::NodeSeasonLightOffset(*this, m_fAbsoluteStartPercent);
    const CNodeModelHost* pModel = GetModelHost();
    const float fSeason = pModel != nullptr ? pModel->GetTimelineData().m_fSeason : 0.0f;
    // Both outputs are written on each call, and a frond never reports itself as dropped or blown
    // away.
    bDropped = false;
    bBlownAway = false;
    return std::clamp(RecordFloat(REC_SEASON_TIME_SCALE) * fSeason + p, 0.0f, 1.0f);
}

CNode::SGrowthProgress CFrondNode::GetGrowthProgress()
{
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetGrowthProgress() : SGrowthProgress();
}

void CFrondNode::ComputeForGrowth()
{
    CNode* pParent = GetNodeParent();
    // The parent's state comes first: a frond cannot be grown on a parent that is not. The flag is
    // therefore recomputed on each growth pass.
    m_bNotGrown.store(pParent != nullptr && pParent->m_bNotGrown.load());
    const SGrowthProgress sParent = pParent != nullptr ? pParent->GetGrowthProgress() : SGrowthProgress();
    // The negated comparison also catches NaN, which a plain "<= 0" would let through as grown.
    if (!(RecordProfile(REC_GROWTH_SPEED_SCALE, sParent.m_fProgress) > 0.0f))
    {
        m_bNotGrown.store(true);
    }
    if (pParent == nullptr || m_bNotGrown.load() || m_bEliminatedDuringCollision.load())
    {
        m_bNotGrown.store(true);
        Clear();
        return;
    }
    // The flag has to cover the guides and the skin build, and it is cleared at the end. A return
    // added in between would leave it set.
    m_bComputingForGrowth = true;
    // The spine and rows of the previous pass go before ComputeGuides runs, so the new guides do
    // not mix with old ones.
    m_vFrameSpine.clear();
    DropRows();
    const bool bBuilt = ComputeGuides(pParent, 0);
    if (bBuilt)
    {
        // Id 0 builds from the ribs and any other id takes the mesh path. Only the level-0 skin is
        // built for growth.
        if (m_nMeshId == 0)
        {
            ComputeFrondSkin(m_sLod0, 0, 0.0f);
        }
        else
        {
            ComputeFrondSkinFromMesh(m_sLod0, 0, 0.0f);
        }
    }
    // The position turns valid only once the skin is in place, because AnchoredSkin tests this
    // flag before giving out anchors. A failed guide build leaves the frond without any.
    m_bValidPosition.store(bBuilt);
    m_bComputingForGrowth = false;
}
