// The leaf mesh's wind: the fields its skin vertices carry for the current wind mode, what it answers
// the nodes that hang on it, its wind group, its share of the secondary wind anchor, the weight resets,
// the wind wizard's leaf groups and the recovery of older documents' settings.
#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/LeafWindGroups.h"
#include "generators/kind/WindCurves.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/RecordProperty.h"
#include "model/node/SPropertyRec.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "scene/CWindStateMgr.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using Dravolith::EWindMode;

namespace
{
constexpr EMessage c_eAnchorOutOfBounds = static_cast<EMessage>(62);

// The generator-level entry points below receive only a property list, so they take the mode from
// the application. With no application object the mode is OFF, which makes both of them return
// without touching a property.
EWindMode ApplicationWindMode()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetWindMode() : Dravolith::OFF;
}

// A box whose sides were never set, or whose minimum passed its maximum, has no extent.
float LargestSide(const OrlBox3& cBox)
{
    // Walks x, y and z through a pointer to x, so the three components of OrlVec3 must lie next to
    // each other in memory.
    const float* pMin = &cBox.m_vecMin.x;
    const float* pMax = &cBox.m_vecMax.x;
    float fLargest = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // One bad side voids the whole box, even when an earlier side was already measured. A box
        // from (0, 0, 0) to (2, 5, 1) gives 5; the same box with its z minimum still at FLT_MAX
        // gives 0.
        if (pMin[i] == FLT_MAX || pMax[i] == -FLT_MAX || pMin[i] > pMax[i])
        {
            return 0.0f;
        }
        fLargest = std::max(fLargest, std::fabs(pMax[i] - pMin[i]));
    }
    return fLargest;
}
} // namespace

// Maps a wind mode to the indices of its weight, cross and lock records. A lock index of -1 means
// the mode has no lock, so callers must test it before they read the record.
CLeafMeshNode::SWindRecords CLeafMeshNode::WindRecords(EWindMode eMode)
{
    SWindRecords sRecords;
    if (eMode == Dravolith::SDK)
    {
        sRecords = {REC_WIND_GAMES_WEIGHT, REC_WIND_GAMES_CROSS, REC_WIND_GAMES_LOCK};
    }
    else if (eMode == Dravolith::VFX)
    {
        sRecords = {REC_WIND_VFX_WEIGHT, REC_WIND_VFX_CROSS, REC_WIND_VFX_LOCK};
    }
    else if (eMode == Dravolith::ENGINE)
    {
        sRecords = {REC_WIND_LUMBERYARD_WEIGHT, REC_WIND_LUMBERYARD_CROSS, -1};
    }
    else
    {
        // OFF lands here too and gets the legacy weight and cross records, so a gather without
        // wind still has valid indices to read. Only its lock is withheld, which keeps such a leaf
        // from taking its parent's weight.
        sRecords = {REC_WIND_LEGACY_WEIGHT, REC_WIND_LEGACY_CROSS,
                    eMode == Dravolith::OFF ? -1 : static_cast<int>(REC_WIND_LEGACY_LOCK)};
    }
    return sRecords;
}

// Turns the stored zero-based choice into a group number starting at 1. The second group exists in
// VFX mode alone: a stored 1 gives 2 there and 1 in every other mode.
int CLeafMeshNode::GetWindGroup(EWindMode eMode)
{
    // A stored group past the two choices counts as the first.
    return eMode == Dravolith::VFX && RecordEnumeration(REC_WIND_VFX_GROUP) == 1 ? 2 : 1;
}

// --- Gathering -----------------------------------------------------------------------------------------

void CLeafMeshNode::GatherWind(SDNA& sDna, const SMeshInfo& sMesh, const OrlMatrix3& matFrame,
                               EWindMode eMode)
{
    CNode* pParent = GetNodeParent();
    // Stands as the answer for a leaf without a parent; otherwise the parent's own data replaces
    // it below.
    sDna.m_sParentWind = SBranchWindData(eMode);
    if (pParent != nullptr)
    {
        float fPercent = m_fRelativeStartPercent + GetCommonOffsetValue(COMMON_POSITION);
        if (m_bGrowthActive)
        {
            // While growth is active the position is scaled by the parent's progress, so the leaf
            // asks for wind at a point on the part already grown. A start of 0.5 on a parent at
            // scale 0.4 asks at 0.2.
            fPercent *= pParent->GetGrowthProgress().m_fScale;
        }
        // The level is an output that GetBranchWindData requires; it is not used afterwards.
        int nLevel = 0;
        sDna.m_sParentWind =
            pParent->GetBranchWindData(fPercent, m_nAnchorIndex, m_uiSeedId, nLevel, m_bExtension.load());
    }
    sDna.m_vecWindAnchor = m_vecLeafPosition;
    // A negative weight marks "not supplied". ProcessMeshWind overwrites it only when it finds a
    // usable anchor, and the test further down relies on that.
    float fLockedWeight = -1.0f;
    sDna.m_fWindDirection = 0.0f;

    // The three draws come from the wind seed in a fixed order and are made in every mode, before
    // the lock is looked at. Adding, removing or reordering a draw would change the wind of
    // existing leaves.
    CRandom cRandom(static_cast<unsigned int>(RecordSeed(REC_WIND_SEED)));
    sDna.m_afWindDraws[0] = cRandom.GetNext() * 100.0f;
    sDna.m_afWindDraws[1] = cRandom.GetNext() * 100.0f;
    sDna.m_fWindRandom = cRandom.GetNext();

    const SWindRecords sRecords = WindRecords(eMode);
    bool bLocked = false;
    if (sRecords.m_nLock >= 0 && RecordBool(sRecords.m_nLock) && pParent != nullptr)
    {
        bLocked = true;
        // The parent may replace the anchor, weight, direction and random value set above, so
        // those defaults have to be in place before this call.
        pParent->ProcessMeshWind(m_nAnchorIndex, true, sDna.m_vecWindAnchor, fLockedWeight,
                                 sDna.m_fWindDirection, sDna.m_fWindRandom);
    }
    sDna.m_afPropagation[0] = sDna.m_afPropagation[1] = 0.0f;
    if (eMode == Dravolith::SDK && pParent != nullptr)
    {
        sDna.m_afPropagation[0] = pParent->GetWindPropagationData(1).m_fRate;
        sDna.m_afPropagation[1] = pParent->GetWindPropagationData(2).m_fRate;
    }
    // The leaf uses its own weight and curves when it is not locked, and also when the lock
    // yielded no weight. In that second case the anchor and random value the parent wrote stay,
    // but the direction is recomputed from the mesh's wind vector turned by the leaf's frame.
    if (!bLocked || fLockedWeight < 0.0f || eMode == Dravolith::ENGINE)
    {
        sDna.m_fWindWeight = RecordFloat(sRecords.m_nWeight);
        sDna.m_bWindCurves = true;
        sDna.m_sWeightCurves = ProfileCurves(sRecords.m_nWeight);
        sDna.m_sCrossCurves = ProfileCurves(sRecords.m_nCross);
        sDna.m_fWindDirection = PackNormalizedFloat(matFrame * sMesh.m_vecWind);
    }
    else
    {
        // A locked leaf carries the parent's weight unchanged over its whole skin, so the curves
        // are switched off and cleared.
        sDna.m_fWindWeight = fLockedWeight;
        sDna.m_bWindCurves = false;
        sDna.m_sWeightCurves = SProfileCurves();
        sDna.m_sCrossCurves = SProfileCurves();
    }
}

// --- Answers to the nodes on this leaf -----------------------------------------------------------------

SBranchWindData CLeafMeshNode::GetBranchWindData(float /*fPercent*/, int nAnchor, unsigned int /*uiSeedId*/,
                                                 int& nLevel, bool /*bTip*/)
{
    CNodeModelHost* pModel = GetModelHost();
    const CSkin& cFront = m_sLod0.m_cFrontSkin;
    const SMeshInfo* pMesh = m_nMeshId != -3 && pModel != nullptr ? MeshOf(m_nMeshId, *pModel) : nullptr;
    const EWindMode eMode = pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::OFF;
    if (pMesh == nullptr || !m_bValidPosition.load() || cFront.GetNumVertices() == 0)
    {
        // Without a mesh, a valid position or any vertices there is no skin to read, so the child
        // gets default data for the mode. nLevel keeps the caller's value on this path.
        return SBranchWindData(eMode);
    }
    const CSkinVertex* pVertices = cFront.GetVertices();
    if (nAnchor < 0 || eMode != Dravolith::SDK)
    {
        // Outside SDK mode, or for a child that names no anchor, the first vertex answers for the
        // whole leaf. The vertex count tested above is what makes index 0 valid.
        return pVertices[0].m_sWindData;
    }
    unsigned int auiCorners[3] = {0, 0, 0};
    const SMeshInfo::SAnchor* pAnchor =
        LevelAnchor(*pMesh, m_sLod0.m_nMeshLod, nAnchor, m_bFlipped, auiCorners);
    if (pAnchor == nullptr)
    {
        ReportNewMessage(c_eAnchorOutOfBounds);
        return SBranchWindData(eMode);
    }
    CNode* pParent = GetNodeParent();
    const int nParentLevel = pParent != nullptr ? pParent->GetBranchWindLevel() : 0;
    // Passes on the level of the leaf's parent, with a negative level or a missing parent counted
    // as 0.
    nLevel = nParentLevel >= 0 ? nParentLevel : 0;
    // Blends the wind of the three corners around the anchor by its barycentric weights, so the
    // child moves with the spot on the mesh where it sits.
    return CSkinVertex::BaryWind(&pVertices[auiCorners[0]], &pVertices[auiCorners[1]],
                                 &pVertices[auiCorners[2]], pAnchor->m_vecWeights1, eMode);
}

// Answers a locked child in two parts. The leaf that directly carries the child supplies weight
// and random value from its skin; the call then climbs through leaf mesh parents, and the topmost
// one supplies anchor and direction. A stack of leaves thus shares one pivot.
void CLeafMeshNode::ProcessMeshWind(int nAnchor, bool bTakeWeight, OrlVec3& vecAnchor, float& fWeight,
                                    float& fDirection, float& fRandom)
{
    CNodeModelHost* pModel = GetModelHost();
    const CSkin& cFront = m_sLod0.m_cFrontSkin;
    const CSkinVertex* pVertices = cFront.GetVertices();
    if (nAnchor != -1 && bTakeWeight && m_bValidPosition.load() && m_nMeshId != -3 && pModel != nullptr &&
        cFront.GetNumVertices() > 0)
    {
        const SMeshInfo* pMesh = MeshOf(m_nMeshId, *pModel);
        const int nMeshLod = pMesh != nullptr ? GetMeshIndex(pMesh, pMesh->m_bSimpleMesh,
                                                             RecordProfile(REC_LOD_MESH_INDEX, 0.0f))
                                              : -1;
        unsigned int auiCorners[3] = {0, 0, 0};
        // An index past the anchors, or a triangle the skin lacks, leaves the weight alone.
        const SMeshInfo::SAnchor* pAnchor =
            pMesh != nullptr
                ? LevelAnchor(*pMesh, nMeshLod, nAnchor, m_bFlipped != m_bWindingFlipped, auiCorners)
                : nullptr;
        if (pAnchor != nullptr)
        {
            const OrlVec3& w = pAnchor->m_vecWeights1;
            // Barycentric blend of the corners' stored weights. Corner values 0.8, 0.4 and 0 with
            // weights 0.5, 0.25 and 0.25 give 0.4 + 0.1 + 0 = 0.5.
            fWeight = pVertices[auiCorners[0]].m_fWindExtraX * w.x +
                      pVertices[auiCorners[1]].m_fWindExtraX * w.y +
                      pVertices[auiCorners[2]].m_fWindExtraX * w.z;
            // The random value is taken from one corner, not blended, so the child gets a value
            // the skin really carries.
            fRandom = pVertices[auiCorners[0]].m_fBinormalW;
        }
    }
    CNode* pParent = GetNodeParent();
    if (dynamic_cast<CLeafMeshNode*>(pParent) != nullptr)
    {
        // Passing false keeps the ancestors from overwriting the weight found here; nAnchor
        // indexes this leaf's mesh and would mean nothing on theirs.
        pParent->ProcessMeshWind(nAnchor, false, vecAnchor, fWeight, fDirection, fRandom);
        return;
    }
    vecAnchor = m_vecLeafPosition;
    if (cFront.GetNumVertices() > 0)
    {
        fDirection = pVertices[0].m_fWindExtraY;
    }
}

void CLeafMeshNode::ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor,
                                               float& fLargestExtent)
{
    // A leaf that is unplaced, pruned or deleted adds nothing to the sum, the count or the extent.
    if (!m_bValidPosition.load() || m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    // The extent is raised before the base class runs, because the base receives it by reference
    // and must see this leaf's size included.
    fLargestExtent = std::max(fLargestExtent, LargestSide(GetExtents()));
    CNode::ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fLargestExtent);
}

// --- Resets, the wizard and older documents ----------------------------------------------------------------

void CLeafMeshNode::ResetWindWeightsForGenerator(const PropertyList& vProperties)
{
    const EWindMode eMode = ApplicationWindMode();
    // WindRecords would name the legacy records for OFF, so without this return a reset with wind
    // off would overwrite the legacy curves.
    if (eMode == Dravolith::OFF)
    {
        return;
    }
    const SWindRecords sRecords = WindRecords(eMode);
    dvkind::ResetWindWeightCurve(RecordProperty(vProperties, sRecords.m_nWeight));
    if (auto* pCross = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, sRecords.m_nCross)))
    {
        pCross->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MIN);
        pCross->MarkAsDirty();
    }
}

// Resets the node's own offsets, not the generator's curves, and so follows the mode of the node's
// model rather than the application's. The base class reset runs in every mode, OFF included.
void CLeafMeshNode::ResetWindWeightOffsetsForNode()
{
    CNodeModelHost* pModel = GetModelHost();
    const EWindMode eMode = pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::OFF;
    if (eMode != Dravolith::OFF)
    {
        const SWindRecords sRecords = WindRecords(eMode);
        const std::vector<SPropertyRec>& vRecs = GetPropertyRecs();
        for (int nRecord : {sRecords.m_nWeight, sRecords.m_nCross})
        {
            m_acOffsetProperties[nRecord].Reset(vRecs[static_cast<std::size_t>(nRecord)],
                                                GetNodeEditProperty(nRecord));
        }
    }
    CNode::ResetWindWeightOffsetsForNode();
}

// Only VFX mode has leaf groups here, so the wizard changes nothing in the others. Group 0 gets a
// linear growth weight curve and any other accepted group the maximum preset.
void CLeafMeshNode::HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup, bool /*bFlag*/)
{
    if (ApplicationWindMode() != Dravolith::VFX)
    {
        return;
    }
    auto* pWeight = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_WIND_VFX_WEIGHT));
    if (dvkind::SetLeafWindGroup(pWeight, RecordProperty(vProperties, REC_WIND_VFX_GROUP), nGroup, 2))
    {
        pWeight->AllocateProfileSpline()->SelectPreset(nGroup == 0 ? OrlBezierSpline::PRESET_LINEAR_GROWTH
                                                                   : OrlBezierSpline::PRESET_MAX);
        pWeight->MarkAsDirty();
    }
}

// Spreads each single wind setting of the older document over the matching record of every mode.
// Returns true only when the old lock record exists; curves and group are copied before that test,
// so they may have changed even when it returns false.
bool CLeafMeshNode::RecoverWindFromV8(CGenerator* pGenerator)
{
    if (pGenerator == nullptr)
    {
        return false;
    }
    const auto Source = [&](int nRecord)
    { return HostOf(pGenerator)->GetDerivedProperty(static_cast<unsigned int>(nRecord)); };
    const auto CopyCurve = [&](int nFrom, std::initializer_list<int> lTargets)
    {
        // A record that is absent or not a curve leaves its targets as they are, and a missing
        // target is skipped without stopping the others.
        auto* pFrom = dynamic_cast<CSplineProperty*>(Source(nFrom));
        if (pFrom == nullptr)
        {
            return;
        }
        for (int nTarget : lTargets)
        {
            if (auto* pTo = dynamic_cast<CSplineProperty*>(Source(nTarget)))
            {
                *pTo = *pFrom;
            }
        }
    };
    CopyCurve(REC_WIND_SCALAR, {REC_WIND_VFX_WEIGHT, REC_WIND_GAMES_WEIGHT, REC_WIND_LEGACY_WEIGHT,
                                REC_WIND_LUMBERYARD_WEIGHT});
    CopyCurve(REC_WIND_CROSS,
              {REC_WIND_VFX_CROSS, REC_WIND_GAMES_CROSS, REC_WIND_LEGACY_CROSS, REC_WIND_LUMBERYARD_CROSS});
    if (OrlProperty* pGroup = Source(REC_WIND_GROUP))
    {
        if (OrlProperty* pTo = Source(REC_WIND_VFX_GROUP))
        {
            // The number is copied without a range check; GetWindGroup reads anything other than 1
            // as the first group.
            pTo->SetAsInt(pGroup->GetAsInt());
        }
    }
    OrlProperty* pLock = Source(REC_WIND_LOCK);
    if (pLock == nullptr)
    {
        return false;
    }
    // ENGINE mode has no lock record, hence three targets where the curves have four.
    for (int nTarget : {REC_WIND_VFX_LOCK, REC_WIND_GAMES_LOCK, REC_WIND_LEGACY_LOCK})
    {
        OrlProperty* pTo = Source(nTarget);
        pLock->PullData();
        const bool bLock = static_cast<bool>(*pLock);
        // Writes only on a difference, so a target that already agrees is not set again.
        if (pTo != nullptr && static_cast<bool>(*pTo) != bLock)
        {
            pTo->SetAsBool(bLock);
        }
    }
    return true;
}
