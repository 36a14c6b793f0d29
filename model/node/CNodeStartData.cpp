// Where a node starts: its start frame from its parent by the node's start rule, the offsets that move
// and turn that frame, the profiles of derived properties, hierarchy validity and the single-stage
// recomputations and pre-pass of the model's compute.
#include "model/node/CNode.h"

#include "model/node/CNodeChildren.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SDegradation.h"
#include "model/node/SPropertyRec.h"
#include "model/node/STimelineData.h"

#include "framework/OrlConsole.h"
#include "framework/OrlPrimitives.h"
#include "geometry/CSkin.h"
#include "platform/threads/LoopSchedule.h"
#include "scene/CForceObject.h"
#include "scene/SRayHitLocation.h"

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace
{
// A level of the validity walk with fewer nodes runs on the calling thread.
constexpr int c_nParallelValidityLevel = 512;

// m_nComputeMarker until the node's frame is first computed.
constexpr int c_nNeverComputed = 5000000;
// Model messages of a Geometry force whose mesh is not computed before the node.
constexpr int c_nForceNotReady = 101;
constexpr int c_nForceUsesDescendant = 102;

// The first force acting on the node that must be computed in a later pass: reports it and answers
// true, so that the node waits.
bool ReportForceThatIsNotReady(CNode& cNode)
{
    for (const CNode::SForceOffsetProperty& sLink : cNode.m_vForceOffsetProperties)
    {
        if (!sLink.IsEnabled(&cNode, false) || !sLink.m_pForce->MaShouldWarnAboutPasses(cNode.m_pGenerator))
        {
            continue;
        }
        std::vector<CGenerator*> vSources;
        sLink.m_pForce->MaGetGenerators(vSources);
        const bool bDescendant = cNode.m_pGenerator != nullptr &&
                                 std::any_of(vSources.begin(), vSources.end(),
                                             [&](const CGenerator* pSource)
                                             { return cNode.GeneratorHost()->IsAncestorOf(pSource); });
        cNode.ReportNewMessage(
            static_cast<EMessage>(bDescendant ? c_nForceUsesDescendant : c_nForceNotReady));
        return true;
    }
    return false;
}

OrlVec3 SpatialOffset(const CNode& cNode)
{
    // Without edits every common offset is 0.
    if (cNode.m_vEdits.empty())
    {
        return OrlVec3(0.0f, 0.0f, 0.0f);
    }
    return OrlVec3(cNode.GetCommonOffsetValue(CNode::COMMON_X), cNode.GetCommonOffsetValue(CNode::COMMON_Y),
                   cNode.GetCommonOffsetValue(CNode::COMMON_Z));
}

// Moves the position by the node's X, Y, Z offsets in the frame's own axes; nothing when all are 0.
void ApplySpatialOffset(const CNode& cNode, OrlVec3& vecPosition, const OrlMatrix3& matOrientation)
{
    const OrlVec3 vecOffset = SpatialOffset(cNode);
    if (vecOffset.x != 0.0f || vecOffset.y != 0.0f || vecOffset.z != 0.0f)
    {
        vecPosition += matOrientation * vecOffset;
    }
}

void ApplyExtraRotation(CNode& cNode, const OrlMatrix3* pExtraRotation)
{
    if (pExtraRotation != nullptr)
    {
        cNode.m_matStartOrientation = cNode.m_matStartOrientation * *pExtraRotation;
        cNode.m_matAttachmentFrame = cNode.m_matAttachmentFrame * *pExtraRotation;
    }
}

// The start frame on a triangle of the parent's edit skin, at the barycentric weights of the node's
// start percents. False when the skin, the triangle or its vertices are missing, or when the vertex
// frames give no usable orientation.
bool PlaceOnSurfaceSpot(CNode& cNode, CNode& cParent)
{
    const CSkin* pSkin = cParent.GetEditSkin(0, 0);
    if (pSkin == nullptr)
    {
        return false;
    }
    const long long nFirst = cNode.m_nAnchorIndex;
    if (nFirst < 0 || nFirst + 2 >= static_cast<long long>(pSkin->GetNumIndices()))
    {
        return false;
    }
    const CSkinVertex* apVertices[3];
    for (int k = 0; k < 3; ++k)
    {
        const unsigned int uiVertex = pSkin->GetIndices()[nFirst + k];
        if (uiVertex >= pSkin->GetNumVertices())
        {
            OrlWarning(
                " Surface spot of node '%s' names vertex %u of a skin with %u vertices; the node is not "
                "placed.\n",
                cNode.GetName().c_str(), uiVertex, pSkin->GetNumVertices());
            return false;
        }
        apVertices[k] = &pSkin->GetVertices()[uiVertex];
    }
    const float afWeights[3] = {1.0f - cNode.m_fAbsoluteStartPercent - cNode.m_fRelativeStartPercent,
                                cNode.m_fAbsoluteStartPercent, cNode.m_fRelativeStartPercent};
    OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
    OrlVec3 vecNormal(0.0f, 0.0f, 0.0f);
    OrlVec3 vecBinormal(0.0f, 0.0f, 0.0f);
    OrlVec3 vecTangent(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 3; ++k)
    {
        vecPosition += apVertices[k]->m_vecPosition * afWeights[k];
        vecNormal += apVertices[k]->m_vecNormal * afWeights[k];
        vecBinormal += apVertices[k]->m_vecBinormal * afWeights[k];
        vecTangent += apVertices[k]->m_vecTangent * afWeights[k];
    }
    // Interpolated vertex frames are neither unit nor perpendicular; children need a rotation.
    OrlMatrix3 matOrientation(vecBinormal, vecNormal, vecTangent);
    matOrientation.OrthoNormalize();
    for (int c = 0; c < 3; ++c)
    {
        if (matOrientation.Column(c) == OrlVec3::kZero)
        {
            return false;
        }
    }
    OrlVec3 vecAxis;
    if (cNode.m_pGenerator != nullptr &&
        cNode.GeneratorHost()->ComputeMeshAlignAxis(vecAxis, vecNormal, vecBinormal, vecTangent,
                                                    cParent.m_matStartOrientation))
    {
        OrientMatrixToVectorAroundAxis(vecAxis, matOrientation * OrlVec3::kUnitZ,
                                       matOrientation * OrlVec3::kUnitY, matOrientation);
    }
    cNode.m_vecStartPosition = vecPosition;
    cNode.m_matStartOrientation = matOrientation;
    cNode.m_matAttachmentFrame = matOrientation;
    cNode.m_fRadiusLimit = cParent.GetRadialSize();
    return true;
}

// The start frame of a node that gets an anchor object: the parent's start, moved by the gizmo offset.
void PlaceForAnchorObject(CNode& cNode, CNode& cParent)
{
    cParent.IsValid(true);
    cNode.m_vecStartPosition = cParent.GetStartPosition();
    cNode.m_matStartOrientation = cParent.m_matStartOrientation;
    cNode.m_matAttachmentFrame = cParent.m_matStartOrientation;
    const OrlBox3& cExtents = cParent.GetExtents();
    float fLargest = 0.0f;
    if (cExtents.IsValid())
    {
        const OrlVec3 vecSize = cExtents.m_vecMax - cExtents.m_vecMin;
        fLargest = std::max(vecSize.x, std::max(vecSize.y, vecSize.z));
    }
    cNode.m_fRadiusLimit = 0.2f * fLargest;
    cNode.m_vecStartPosition += cNode.m_matStartOrientation * cNode.GetGizmoOffset();
}

// The ray-placement start: the hit point, with the start percents from the node that the ray hit.
bool PlaceOnRayHit(CNode& cNode)
{
    SRayHitLocation sHit;
    if (cNode.m_pGenerator == nullptr ||
        !cNode.GeneratorHost()->GetRayPlacedHit(cNode.m_nRayPlacementIndex, sHit) || !sHit.m_bHit)
    {
        return false;
    }
    cNode.m_matStartOrientation = OrlMatrix3();
    cNode.m_vecStartPosition = sHit.m_vecHitPoint;
    // A kind that does not answer leaves the angle at "none".
    cNode.m_fAngleStartPercent = -1.0f;
    CNode::ESeedRequirements eRequirements = CNode::SEED_REQUIREMENT_NONE;
    if (sHit.m_pHitNode != nullptr &&
        sHit.m_pHitNode->GetNearestHandDrawnOriginationPercents(
            sHit.m_vecHitPoint, cNode.m_fAbsoluteStartPercent, cNode.m_fAngleStartPercent, eRequirements,
            OrlVec3::kUnitZ, OrlVec3::kUnitX, OrlVec3::kUnitY))
    {
        cNode.m_fRelativeStartPercent = cNode.m_fAbsoluteStartPercent;
        cNode.m_fRadiusLimit = sHit.m_pHitNode->GetRadiusLimitFromPosition(cNode.m_fAbsoluteStartPercent, 0,
                                                                           cNode.m_fSecondRadiusLimit);
    }
    else
    {
        cNode.m_fAbsoluteStartPercent = 1.0f;
        cNode.m_fRelativeStartPercent = 1.0f;
        cNode.m_fRelativeStartPercentForParentCurve = 1.0f;
        cNode.m_fRadiusLimit = 0.0f;
    }
    return true;
}
} // namespace

// --- Start data --------------------------------------------------------------------------------------------

bool CNode::FetchStartData(SWeldHints* pHints, OrlMatrix3* pExtraRotation)
{
    if (m_nRayPlacementIndex != -1)
    {
        const bool bPlaced = PlaceOnRayHit(*this);
        m_bValidPosition.store(bPlaced);
        return bPlaced;
    }

    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        OrlError("Attempting to compute node with no parent\n");
        m_bValidPosition.store(false);
        return false;
    }
    if (IsHandDrawn())
    {
        m_nAnchorIndex = -1;
    }
    pParent->AdjustStartValues(m_fAbsoluteStartPercent, m_fRelativeStartPercent, m_fAngleStartPercent);
    if (ReportForceThatIsNotReady(*this))
    {
        return false;
    }

    if (m_bParentGeneration.load())
    {
        m_vecStartPosition = pParent->GetStartPosition();
        m_matStartOrientation = pParent->m_matStartOrientation;
        ApplySpatialOffset(*this, m_vecStartPosition, m_matStartOrientation);
        m_bValidPosition.store(true);
        return true;
    }

    m_bExtensionChain.store(m_bExtension.load() &&
                            (pParent->m_bExtensionChain.load() || m_nLocationCode == -5));
    if (!(pParent->GetSize() > 0.0f))
    {
        m_bValidPosition.store(false);
        return false;
    }

    m_fAdjustedStartPercent = GetAdjustedPosition();
    const float fAngle = GetAdjustedAngle();
    bool bValid = ComputeStartFrame(*pParent, fAngle, pHints, pExtraRotation);

    m_fEffectiveSeasonOffset = pParent->GetEffectiveSeasonOffset() + GetSeasonOffset();
    m_bValidPosition.store(bValid);
    return bValid;
}

bool CNode::ComputeStartFrame(CNode& cParent, float fAngle, SWeldHints* pHints, OrlMatrix3* pExtraRotation)
{
    if (!IsSubDivNode() && cParent.IsSubDivNode() && cParent.SupportsPolygonSubdivPlacement())
    {
        if (!cParent.ComputeApproximateSubDAnchorPoint(m_fAdjustedStartPercent, fAngle, m_vecStartPosition,
                                                       m_matStartOrientation, m_fStartDistance, m_uiSeedId,
                                                       m_pGenerator))
        {
            return false;
        }
        m_fRadiusLimit =
            cParent.GetRadiusLimitFromPosition(m_fAdjustedStartPercent, m_uiSeedId, m_fSecondRadiusLimit);
        ApplyExtraRotation(*this, pExtraRotation);
        ApplySpatialOffset(*this, m_vecStartPosition, m_matStartOrientation);
        return true;
    }

    // An extension starts where its parent ends, whether or not the parent gives it an anchor.
    bool bValid = false;
    if (m_bExtension.load())
    {
        m_fAbsoluteStartPercent = 1.0f;
        m_fRelativeStartPercent = 1.0f;
        m_fRelativeStartPercentForParentCurve = 1.0f;
        bValid = true;
        if (HandlesExtensionsInternally())
        {
            return bValid;
        }
    }

    if (IsNodeThatGetsAnAnchor())
    {
        PlaceForAnchorObject(*this, cParent);
    }
    else if (m_bSurfaceSpot.load())
    {
        return PlaceOnSurfaceSpot(*this, cParent);
    }
    else
    {
        if (!cParent.ComputeAnchorPoint(m_fAdjustedStartPercent, fAngle, m_nAnchorIndex, m_vecStartPosition,
                                        m_matStartOrientation, m_matAttachmentFrame, m_fStartDistance,
                                        m_fRadiusLimit, pHints, m_uiSeedId, m_pGenerator, true))
        {
            return bValid;
        }
        if (cParent.UnifyChildOrientations())
        {
            m_matStartOrientation = cParent.m_matStartOrientation;
        }
        if (!AlignStartToForces(cParent, pHints))
        {
            return bValid;
        }
    }

    m_fSecondRadiusLimit = m_fRadiusLimit;
    ApplyExtraRotation(*this, pExtraRotation);
    ApplyPositionAndRotationOffsets(m_vecStartPosition, m_matStartOrientation);
    const CNodeModelHost* pModel = GeneratorModelHost();
    if (pModel != nullptr && pModel->GetTimelineData().m_bGrowth)
    {
        return m_nComputeMarker != c_nNeverComputed;
    }
    return true;
}

bool CNode::AlignStartToForces(CNode& cParent, SWeldHints* pHints)
{
    const int nStyle = GetAlignStyle();
    if (nStyle != 1 && nStyle != 2)
    {
        return true;
    }
    // Without force links the first style has nothing to align to and leaves the frame as it is. The
    // second still needs its reference anchor, whose failure fails the start.
    if (nStyle == 1 && m_vForceOffsetProperties.empty())
    {
        return true;
    }
    const float fAmount = GetForceAlignValue();
    if (!(fAmount > 0.0f))
    {
        return true;
    }
    if (nStyle == 1)
    {
        return AlignToForces(false, fAmount, &cParent, m_matStartOrientation, m_matStartOrientation);
    }
    // The second anchor, at angle 0, gives the frame that is aligned; the start orientation follows it.
    OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
    OrlMatrix3 matReference;
    OrlMatrix3 matAttachment;
    float fStartDistance = 0.0f;
    float fRadiusLimit = 0.0f;
    if (!cParent.ComputeAnchorPoint(m_fAdjustedStartPercent, 0.0f, m_nAnchorIndex, vecPosition, matReference,
                                    matAttachment, fStartDistance, fRadiusLimit, pHints, m_uiSeedId,
                                    m_pGenerator, true))
    {
        return false;
    }
    return AlignToForces(true, fAmount, &cParent, m_matStartOrientation, matReference);
}

bool CNode::ApplyPositionAndRotationOffsets(OrlVec3& vecPosition, OrlMatrix3& matOrientation)
{
    vecPosition += matOrientation * SpatialOffset(*this);
    // Without edits the anchor offsets and angle are 0 too: nothing moves or turns the frame.
    if (m_vEdits.empty())
    {
        return false;
    }
    const OrlVec3 vecAnchor(GetCommonOffsetValue(COMMON_ANCHOR_X), GetCommonOffsetValue(COMMON_ANCHOR_Y),
                            GetCommonOffsetValue(COMMON_ANCHOR_Z));
    OrlVec3 vecAxis(GetCommonOffsetValue(COMMON_ANCHOR_AXIS_X), GetCommonOffsetValue(COMMON_ANCHOR_AXIS_Y),
                    GetCommonOffsetValue(COMMON_ANCHOR_AXIS_Z));
    const float fAngle = GetCommonOffsetValue(COMMON_ANCHOR_ANGLE);
    const bool bAnchored =
        vecAnchor.x != 0.0f || vecAnchor.y != 0.0f || vecAnchor.z != 0.0f || fAngle != 0.0f;
    if (!bAnchored)
    {
        return false;
    }
    vecPosition += matOrientation * vecAnchor;
    const float fAxisLength = vecAxis.Length();
    // Without an axis there is nothing to turn about (a zero axis would scale the frame instead).
    if (fAngle != 0.0f && fAxisLength != 0.0f)
    {
        vecAxis = vecAxis * (1.0f / fAxisLength);
        OrlMatrix3 matRotation;
        matRotation.Rotate(OrlVec4(vecAxis.x, vecAxis.y, vecAxis.z, fAngle));
        matOrientation = matOrientation * matRotation;
    }
    return true;
}

float CNode::EvaluatePropertyProfile(float fX, int nIndex)
{
    OrlBezierSpline* pGeneratorCurve =
        m_pGenerator != nullptr && nIndex >= 0
            ? GeneratorHost()->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(nIndex))
            : nullptr;
    if (m_pOffsetProperties == nullptr || nIndex < 0 ||
        static_cast<size_t>(nIndex) >= GetPropertyRecs().size())
    {
        return 0.0f;
    }
    return m_pOffsetProperties[nIndex].EvaluateProfile(fX, pGeneratorCurve, m_vEdits);
}

// --- Hierarchy validity ------------------------------------------------------------------------------------

bool CNode::IsLeftOutOfValidity() const
{
    const CNodeHost* pHost = GeneratorHost();
    return pHost != nullptr && pHost->IsExcludedFromCompute();
}

bool CNode::TakeHierarchyValid(bool bParentValid, bool bParentTaken)
{
    bool bValid = false;
    if (!m_bPruned.load() && !m_bDeleted.load())
    {
        // A parent valid in this walk is visible with its ancestors, and it is grown, so no ancestor
        // rules the node out: IsVisible(true) comes down to the node's own marks.
        bValid = m_bValidPosition.load() && bParentValid &&
                 (bParentTaken ? IsVisibleItself(true) : IsVisible(true)) && !m_bNotGrown.load();
    }
    // One thread visits the node and writes its flag: a plain comparison leaves the unchanged flag's
    // line as it is, where an exchange would claim it on every node.
    if (m_bHierarchyValid.load(std::memory_order_relaxed) == bValid)
    {
        return false;
    }
    m_bHierarchyValid.store(bValid, std::memory_order_relaxed);
    if (m_pGenerator != nullptr)
    {
        GeneratorHost()->RequestRebuildVertexBuffers();
    }
    return true;
}

bool CNode::PropagateHierachyValid(bool bParentValid, bool bInParallel, int nThreads)
{
    if (IsLeftOutOfValidity())
    {
        return false;
    }
    const int nUsed = nThreads > 0 ? nThreads : omp_get_max_threads();
    if (bInParallel || nUsed <= 1)
    {
        const bool bChanged = TakeHierarchyValid(bParentValid, false);
        return PropagateHierachyValidBelow() || bChanged;
    }
    // Level by level, each node with its parent's validity: a tree's levels are few, where its nodes with
    // many children (each branch of leaves) are many, and one parallel loop per such node would wake the
    // team far more often than the visits, little more than their memory reads, are worth. A level's
    // children are shared out on the team in child order whatever their parents (one parent may hold most
    // of them): each takes its validity where it is met and counts its own children, which places the
    // next level's. A place whose child is left out, or is not a node, stays empty.
    bool bChanged = TakeHierarchyValid(bParentValid, false);
    std::vector<CNode*> vLevel{this};
    // Where each of the level's nodes' children start among the level's children; the last entry is where
    // they end.
    std::vector<std::size_t> vStarts{0, GetChildren().size()};
    std::vector<CNode*> vNext;
    std::vector<std::size_t> vNextStarts;
    while (vStarts.back() > 0)
    {
        const std::size_t uiTotal = vStarts.back();
        vNext.resize(uiTotal);
        vNextStarts.assign(uiTotal + 1, 0);
        const int nShares = uiTotal >= static_cast<std::size_t>(c_nParallelValidityLevel) ? nUsed : 1;
        std::size_t uiGrandchildren = 0;
        dvthreads::UseLoopSchedule(dvthreads::ELoopSchedule::STATIC, 0);
#pragma omp parallel for schedule(runtime) num_threads(nUsed) reduction(|| : bChanged)                       \
    reduction(+ : uiGrandchildren) if (nShares > 1)
        for (int nShare = 0; nShare < nShares; ++nShare)
        {
            const auto uiShares = static_cast<std::size_t>(nShares);
            std::size_t uiChild = uiTotal * static_cast<std::size_t>(nShare) / uiShares;
            const std::size_t uiEnd = uiTotal * (static_cast<std::size_t>(nShare) + 1) / uiShares;
            // The last node whose children start at or before the share's first child: nodes without
            // children start where the next one does.
            auto uiParent = static_cast<std::size_t>(
                std::upper_bound(vStarts.begin(), vStarts.end() - 1, uiChild) - vStarts.begin() - 1);
            for (; uiChild < uiEnd; ++uiParent)
            {
                const std::size_t uiParentEnd = std::min(vStarts[uiParent + 1], uiEnd);
                if (uiChild == uiParentEnd)
                {
                    continue;
                }
                const CNode& cParent = *vLevel[uiParent];
                const bool bValid = cParent.m_bHierarchyValid.load(std::memory_order_relaxed);
                OrlDisplayObject* const* pChildren = cParent.GetChildren().data();
                const std::size_t uiFirst = vStarts[uiParent];
                for (; uiChild < uiParentEnd; ++uiChild)
                {
                    constexpr std::size_t c_nAhead = 8;
                    if (uiChild + c_nAhead < uiParentEnd)
                    {
                        __builtin_prefetch(pChildren[uiChild + c_nAhead - uiFirst]);
                    }
                    CNode* pNode = dvnode::AsNode(pChildren[uiChild - uiFirst]);
                    std::size_t uiCount = 0;
                    if (pNode != nullptr && !pNode->IsLeftOutOfValidity())
                    {
                        bChanged = pNode->TakeHierarchyValid(bValid, true) || bChanged;
                        uiCount = pNode->GetChildren().size();
                    }
                    else
                    {
                        pNode = nullptr;
                    }
                    vNext[uiChild] = pNode;
                    vNextStarts[uiChild + 1] = uiCount;
                    uiGrandchildren += uiCount;
                }
            }
        }
        // Without grandchildren every count is 0, and so is the end.
        if (uiGrandchildren > 0)
        {
            std::partial_sum(vNextStarts.begin(), vNextStarts.end(), vNextStarts.begin());
        }
        std::swap(vLevel, vNext);
        std::swap(vStarts, vNextStarts);
    }
    return bChanged;
}

bool CNode::PropagateHierachyValidBelow()
{
    bool bChanged = false;
    const bool bValid = m_bHierarchyValid.load(std::memory_order_relaxed);
    dvnode::ForEachChildNodeFetchingAhead(*this,
                                          [&](CNode& cChild)
                                          {
                                              if (cChild.IsLeftOutOfValidity())
                                              {
                                                  return;
                                              }
                                              const bool bTaken = cChild.TakeHierarchyValid(bValid, true);
                                              // A leaf has nothing below it to walk.
                                              const bool bBelow = !cChild.GetChildren().empty() &&
                                                                  cChild.PropagateHierachyValidBelow();
                                              bChanged = bBelow || bTaken || bChanged;
                                          });
    return bChanged;
}

// --- Single stages and the pre-pass ------------------------------------------------------------------------

void CNode::ComputeFrameOnly()
{
    if (BeginFrameOnly())
    {
        ComputeFrame();
        EndFrameOnly();
    }
}

bool CNode::BeginFrameOnly()
{
    if (IsHidden() || m_bPruned.load())
    {
        return false;
    }
    if (m_pGenerator != nullptr && GeneratorHost()->IsHidden() && !GeneratorHost()->HasDescendants() &&
        !GeneratorHost()->ContributesToAnyCollections())
    {
        return false;
    }
    const SDegradation* pDegradation = GetDegradation();
    const bool bRestoring = pDegradation != nullptr && pDegradation->m_bRestore;
    if (!m_bFrameDirty.load() && !bRestoring)
    {
        return false;
    }
    ReportNewMessage(static_cast<EMessage>(-1));
    return true;
}

void CNode::EndFrameOnly()
{
    m_bFrameDirty.store(false);
    m_bHasSkin.store(false);
    m_bSkinDirty.store(true);
    m_bChildrenDirty.store(true);
}

void CNode::ComputeFramesOnly(const std::vector<CNode*>& vNodes)
{
    for (CNode* pNode : vNodes)
    {
        pNode->ComputeFrameOnly();
    }
}

void CNode::ComputeSkinOnly()
{
    const SDegradation* pDegradation = GetDegradation();
    if (m_bSkinDirty.load() || (pDegradation != nullptr && pDegradation->m_bRestore))
    {
        ComputeSkin();
        m_bSkinDirty.store(false);
    }
}

void CNode::Preprocess(bool bDirtyAbove, bool& bFound)
{
    bool bChildrenDirtyAbove = false;
    if (bDirtyAbove || (IsValid(true) && (m_bFrameDirty.load() || m_bSkinDirty.load())))
    {
        if (CanBeKnockedOutByCollision())
        {
            bFound = true;
            return;
        }
        bChildrenDirtyAbove = true;
    }
    for (CNode* pChild : dvnode::ChildNodes(*this))
    {
        if (bFound)
        {
            return;
        }
        pChild->Preprocess(bChildrenDirtyAbove, bFound);
    }
}

void CNode::FinishPreprocess(bool bKnockout)
{
    if (bKnockout && CanBeKnockedOutByCollision())
    {
        MarkFrameAsDirty();
    }
    for (CNode* pChild : dvnode::ChildNodes(*this))
    {
        pChild->FinishPreprocess(bKnockout);
    }
}
