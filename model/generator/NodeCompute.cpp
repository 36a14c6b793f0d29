// The node's compute driver: frame, skin and the children pass that turns the locations of the child
// generators into child nodes. It stands with the generators, not with the node's other sources, because
// the children pass is the generators' work: the links that leave the node's generator, each child
// generator's template, budget and passes, and the object factory that makes and deletes the children.

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/node/SLocation.h"
#include "model/tree/CTreeModel.h"

#include "framework/CComputeBudget.h"
#include "framework/OrlSysApp.h"
#include "platform/threads/RegionErrors.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace
{
// A child that a children pass keeps or creates, and the location it takes.
struct SPlacement
{
    CNode* m_pChild = nullptr;
    const SLocation* m_pLocation = nullptr;
    unsigned int m_uiIndex = 0;
    bool m_bCreated = false;
};

// The working record of one children pass for one child generator.
struct SChildGroup
{
    CGenerator* m_pGenerator = nullptr;
    std::vector<SLocation> m_vLocations;
    std::vector<SPlacement> m_vPlacements;
};

// Raises a flag that many worker threads raise, one node after another: a flag already up is only read,
// so its cache line stays shared between the threads instead of moving from one to the next.
void Raise(std::atomic<bool>& bFlag)
{
    if (!bFlag.load(std::memory_order_relaxed))
    {
        bFlag.store(true);
    }
}

bool IsExtensionCandidate(const SLocation& sLocation)
{
    return sLocation.HasFlag(SLocation::LOCATION_EXTENSION) && !sLocation.HasFlag(SLocation::LOCATION_PRUNED);
}

// Two generators that both extend the parent on one spine: only the higher priority survives; on a tie
// the location of the earlier group is pruned.
void SettleSiblingExtensions(std::vector<SChildGroup>& vGroups)
{
    if (vGroups.size() < 2)
    {
        return;
    }
    for (size_t a = 0; a < vGroups.size(); ++a)
    {
        for (SLocation& sL : vGroups[a].m_vLocations)
        {
            if (!IsExtensionCandidate(sL))
            {
                continue;
            }
            for (size_t b = 0; b < vGroups.size() && !sL.HasFlag(SLocation::LOCATION_PRUNED); ++b)
            {
                if (b == a)
                {
                    continue;
                }
                for (SLocation& sM : vGroups[b].m_vLocations)
                {
                    if (sL.HasFlag(SLocation::LOCATION_PRUNED))
                    {
                        break;
                    }
                    if (!IsExtensionCandidate(sM) || sM.m_nSpineInfoIndex != sL.m_nSpineInfoIndex)
                    {
                        continue;
                    }
                    if (sL.m_fKnockoutPriority > sM.m_fKnockoutPriority)
                    {
                        sM.SetFlag(SLocation::LOCATION_PRUNED, true);
                    }
                    else
                    {
                        sL.SetFlag(SLocation::LOCATION_PRUNED, true);
                    }
                }
            }
        }
    }
}

// The seed a parent hands to its child generators: its own location index, or for branch-like kinds
// its placement seed.
unsigned int ChildSeed(const CNode& cParent)
{
    if (cParent.GetVersion() >= 8)
    {
        return static_cast<unsigned int>(cParent.m_nLocationValue);
    }
    return cParent.m_uiSeedId;
}

// The parent's size handed to the placement: GetSize over the effective size scalar (0 for a scalar
// of 0).
float ParentSizeForPlacement(CNode& cParent)
{
    const float fScalar = cParent.GetEffectiveSizeScalar();
    const float fFactor = fScalar == 0.0f ? 0.0f : 1.0f / fScalar;
    return cParent.GetSize() * fFactor;
}

// Placement writes only the group's records, except for Base generators: their ray-placed hits live in
// the generator and their projectors are the model's, so those place one parent at a time under the
// children lock. Every other placement reads the inputs its generator read when the compute started and
// the parent's own data, and runs beside the placements of other parents.
void FillGroup(CNode& cParent, SChildGroup& sGroup, unsigned int uiSeed, float fParentSize)
{
    const CNode* pTemplate = sGroup.m_pGenerator->GetTemplateNode();
    if (pTemplate != nullptr && pTemplate->IsBaseGenerator())
    {
        std::exception_ptr pError;
#pragma omp critical(computechildren)
        pError = dvthreads::Caught(
            [&] {
                sGroup.m_pGenerator->FillLocationVector(uiSeed, sGroup.m_vLocations, fParentSize, &cParent,
                                                        false);
            });
        if (pError)
        {
            std::rethrow_exception(pError);
        }
        return;
    }
    sGroup.m_pGenerator->FillLocationVector(uiSeed, sGroup.m_vLocations, fParentSize, &cParent, false);
}

void SortGroup(SChildGroup& sGroup)
{
    // Most placements come in order already: a look through the records spares moving them all through
    // the sort's buffer, and leaves them as the stable sort would.
    std::vector<SLocation>& vLocations = sGroup.m_vLocations;
    if (!std::is_sorted(vLocations.begin(), vLocations.end(), CNode::CLocationSortFunctor()))
    {
        std::stable_sort(vLocations.begin(), vLocations.end(), CNode::CLocationSortFunctor());
    }
}

// Copies one location into the child at location index uiIndex.
void PlaceChild(CNode& cParent, CNode& cChild, const SLocation& sLocation, CGenerator* pGroupGenerator,
                unsigned int uiIndex, bool bCreated)
{
    bool bChanged = bCreated;
    cChild.m_uiSeedId = uiIndex;
    cChild.m_bParentGeneration.store(sLocation.HasFlag(SLocation::LOCATION_PARENT_GENERATION));
    cChild.Prune(sLocation.HasFlag(SLocation::LOCATION_PRUNED));

    const bool bHandDrawn =
        (pGroupGenerator != nullptr && pGroupGenerator->m_bHandDrawn) || cChild.IsHandDrawn();
    if (sLocation.m_fRelativeStartPercent != cChild.GetRelativeStartPercent())
    {
        bChanged = true;
    }
    if (!bHandDrawn)
    {
        cChild.SetRelativeStartPercent(sLocation.m_fRelativeStartPercent);
        cChild.SetAbsoluteStartPercent(sLocation.m_fAbsoluteStartPercent);
        cChild.SetAngleStartPercent(sLocation.m_fAngleStartPercent);
    }
    if (bChanged || sLocation.m_fLocalSizeScalar != cChild.GetLocalSizeScalar())
    {
        cChild.SetLocalSizeScalar(sLocation.m_fLocalSizeScalar);
        cChild.SetInheritedSizeScalar(cParent.GetEffectiveSizeScalar());
    }

    cChild.SetSink(sLocation.m_fSink);
    cChild.m_nLocationMode = sLocation.m_nSide;
    cChild.m_nLocationCode = static_cast<std::int16_t>(sLocation.m_nSpineInfoIndex);
    cChild.m_nLocationValue = static_cast<int>(sLocation.m_uiChildSeed);
    cChild.m_bExtension.store(sLocation.HasFlag(SLocation::LOCATION_EXTENSION));
    cChild.m_bUnderInheritedShape.store(cParent.m_bShaped.load() || cParent.m_bUnderInheritedShape.load());
    cChild.m_nRayPlacementIndex = -1;
    cChild.m_nAnchorIndex = sLocation.m_nAnchorIndex;

    if (sLocation.HasFlag(SLocation::LOCATION_ALT_ANCHOR))
    {
        // Written directly: the parent-curve percent keeps its value.
        cChild.m_fAbsoluteStartPercent = sLocation.m_fAltAbsoluteStartPercent;
        cChild.m_fRelativeStartPercent = sLocation.m_fAltRelativeStartPercent;
        cChild.m_nAnchorIndex = sLocation.m_nAltAnchorIndex;
        cChild.m_bSurfaceSpot.store(true);
    }
    else
    {
        cChild.m_bSurfaceSpot.store(false);
    }
    if (sLocation.HasFlag(SLocation::LOCATION_RAY_HIT))
    {
        cChild.m_nRayPlacementIndex = sLocation.m_nRayHitIndex;
    }
    cChild.m_bSiblingExtensions.store(sLocation.HasFlag(SLocation::LOCATION_SIBLING_EXTENSIONS));

    if (bChanged && pGroupGenerator != nullptr)
    {
        pGroupGenerator->ComputeNodeValues(&cChild, false, true);
    }
    cChild.MarkFrameAsDirty();
}

CNode* ChildNodeAt(const CNode& cParent, size_t nIndex)
{
    return dvnode::AsNode(cParent.GetChildren()[nIndex]);
}

// Creates the children that the group's run lacks at the end of the run, or deletes (or keeps) the
// surplus beyond its first nUsed children; created children go to the group's placements. Changes the
// scene graph and the generators' node lists: callers hold the children lock.
void CreateOrDeleteChildren(CNode& cParent, SChildGroup& sGroup, int nPass, size_t nRunStart, size_t nRunEnd,
                            size_t nUsed)
{
    CGenerator* pGenerator = sGroup.m_pGenerator;
    for (; nUsed < sGroup.m_vLocations.size(); ++nUsed)
    {
        const auto uiIndex = static_cast<unsigned int>(nUsed);
        // Made by the group's generator, so that the next pass finds the child in its run again.
        CGenerator* pMaker = pGenerator;
        std::unique_ptr<CNode> pNew;
        {
            // Parents make their children on every thread at once: identifiers drawn here would follow
            // the threads' timing.
            const OrlSandboxIcon::CDeferredIdentifiers cDeferred;
            pNew = pMaker->CreateNodeFromTemplate();
        }
        if (!pNew)
        {
            // The generator reported its missing template; no more children for it.
            break;
        }
        CNode* pChild = pNew.release();
        pChild->m_bIdentifierPending = true;
        pChild->m_uiSeedId = uiIndex;
        cParent.InsertChild(pChild, static_cast<unsigned int>(nRunEnd), true);
        pChild->SetGenerator(pMaker);
        pMaker->AddNode(pChild);
        ++nRunEnd;
        sGroup.m_vPlacements.push_back(SPlacement{pChild, &sGroup.m_vLocations[nUsed], uiIndex, true});
    }

    std::vector<CNode*> vSurplus;
    for (size_t i = nRunStart + nUsed; i < nRunEnd; ++i)
    {
        vSurplus.push_back(ChildNodeAt(cParent, i));
    }
    for (CNode* pChild : vSurplus)
    {
        if (pGenerator->m_bHandDrawn)
        {
            pChild->MarkFrameAsDirty();
        }
        else if (pChild->GetGenerator() != nullptr && pChild->GetGenerator()->MaOkayForPass(nPass))
        {
            cParent.RemoveChild(pChild, true);
            CObjectManager::DeleteNode(pChild, true, true, true);
        }
    }
}

// Reuses the run of children of the group's generator in child order, creates the missing ones at the
// end of the run and deletes (or keeps) the surplus; the children to place go to the group's placements.
// Only this node's children pass changes its child list, so the run is found and reused without the
// children lock; creating and deleting take it.
void MatchChildren(CNode& cParent, SChildGroup& sGroup, int nPass)
{
    CGenerator* pGenerator = sGroup.m_pGenerator;
    const std::vector<OrlDisplayObject*>& vChildren = cParent.GetChildren();
    size_t nRunStart = 0;
    while (nRunStart < vChildren.size())
    {
        const CNode* pChild = dvnode::AsNode(vChildren[nRunStart]);
        if (pChild != nullptr && pChild->GetGenerator() == pGenerator)
        {
            break;
        }
        ++nRunStart;
    }
    if (nRunStart == vChildren.size())
    {
        nRunStart = 0;
    }
    size_t nRunEnd = nRunStart;
    while (nRunEnd < vChildren.size())
    {
        const CNode* pChild = dvnode::AsNode(vChildren[nRunEnd]);
        if (pChild == nullptr || pChild->GetGenerator() != pGenerator)
        {
            break;
        }
        ++nRunEnd;
    }

    const size_t nReused = std::min(nRunEnd - nRunStart, sGroup.m_vLocations.size());
    for (size_t i = 0; i < nReused; ++i)
    {
        sGroup.m_vPlacements.push_back(SPlacement{ChildNodeAt(cParent, nRunStart + i),
                                                  &sGroup.m_vLocations[i], static_cast<unsigned int>(i),
                                                  false});
    }
    // New nodes count on their generator's share of the compute's budget before they are made: placement
    // caps bound one call, not what every parent's call makes together. A generator past its share gets
    // no new nodes; its own loop then tells it and drops its nodes.
    const std::size_t uiExisting = nRunEnd - nRunStart;
    if (sGroup.m_vLocations.size() > uiExisting)
    {
        const CNode* pTemplate = pGenerator->GetTemplateNode();
        const std::uint64_t uiNodeBytes = pTemplate != nullptr ? pTemplate->SizeOf() : sizeof(CNode);
        if (!pGenerator->GetBudgetAccount().TryTake(0,
                                                    (sGroup.m_vLocations.size() - uiExisting) * uiNodeBytes))
        {
            sGroup.m_vLocations.resize(uiExisting);
        }
    }
    if (uiExisting != sGroup.m_vLocations.size())
    {
        // An exception must not leave the critical section (new nodes may find no memory).
        std::exception_ptr pError;
#pragma omp critical(computechildren)
        pError = dvthreads::Caught(
            [&] { CreateOrDeleteChildren(cParent, sGroup, nPass, nRunStart, nRunEnd, nReused); });
        if (pError)
        {
            std::rethrow_exception(pError);
        }
    }
}

// A node without children whose generator has a model but no link leaving it: its children pass has
// nothing to make or delete. Only the node's own children pass changes its child list, and links do not
// change while nodes compute, so this may be asked outside the children lock.
bool HasNoChildrenToPlace(const CNode& cNode)
{
    const CGenerator* pGenerator = cNode.GetGenerator();
    if (pGenerator == nullptr || pGenerator->GetModel() == nullptr || !cNode.GetChildren().empty())
    {
        return false;
    }
    const std::vector<CLink*>& vLinks = pGenerator->GetModel()->m_vLinks;
    return std::none_of(vLinks.begin(), vLinks.end(),
                        [pGenerator](const CLink* pLink)
                        { return pLink != nullptr && pLink->GetSourceGenerator() == pGenerator; });
}

bool HasModel(const CNode& cNode)
{
    const CGenerator* pGenerator = cNode.GetGenerator();
    if (pGenerator == nullptr || pGenerator->GetModel() == nullptr)
    {
        if (OrlSysApp::m_pOrlSysApp != nullptr)
        {
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<error>Failed to find generation information.  Compute halted.\n");
        }
        return false;
    }
    return true;
}

// Places the children that MatchChildren kept or created for the group.
void PlaceChildren(CNode& cParent, const SChildGroup& sGroup)
{
    for (const SPlacement& sPlacement : sGroup.m_vPlacements)
    {
        PlaceChild(cParent, *sPlacement.m_pChild, *sPlacement.m_pLocation, sGroup.m_pGenerator,
                   sPlacement.m_uiIndex, sPlacement.m_bCreated);
    }
}

// The first half of a children pass: one group per link leaving the node's generator, filled with the
// placement records of its target. False when there is nothing to match: without a model, or without
// links (the node's children are destroyed then).
bool FillChildGroups(CNode& cNode, std::vector<SChildGroup>& vGroups)
{
    if (!HasModel(cNode))
    {
        return false;
    }
    CGenerator* pGenerator = cNode.m_pGenerator;
    std::vector<CLink*> vLinks;
    pGenerator->GetModel()->GetAllLinksFrom(pGenerator, vLinks);
    if (vLinks.empty())
    {
        // Deleting changes the scene graph and the child generators' node lists. Only this node's own
        // pass changes its child list, so a node without children (a leaf of the tree) need not wait for
        // the lock that the other nodes' passes hold.
        if (!cNode.GetChildren().empty())
        {
#pragma omp critical(computechildren)
            cNode.DestroyChildren();
        }
        return false;
    }
    vGroups.resize(vLinks.size());
    const float fParentSize = ParentSizeForPlacement(cNode);
    cNode.m_bNotGrown.store(false);
    const unsigned int uiSeed = ChildSeed(cNode);
    for (size_t i = 0; i < vLinks.size(); ++i)
    {
        CGenerator* pChildGenerator = vLinks[i] != nullptr ? vLinks[i]->GetTargetGenerator() : nullptr;
        vGroups[i].m_pGenerator = pChildGenerator;
        if (pChildGenerator == nullptr)
        {
            continue;
        }
        const CNode* pTemplate = pChildGenerator->GetTemplateNode();
        const bool bBase = pTemplate != nullptr && pTemplate->IsBaseGenerator();
        if (!bBase || pChildGenerator->GetFirstAllowedPass() <= pGenerator->GetCurrentPass())
        {
            FillGroup(cNode, vGroups[i], uiSeed, fParentSize);
        }
    }
    return true;
}
} // namespace

bool CNode::CLocationSortFunctor::operator()(const SLocation& sA, const SLocation& sB) const
{
    if (sA.m_fAbsoluteStartPercent != sB.m_fAbsoluteStartPercent)
    {
        return sA.m_fAbsoluteStartPercent < sB.m_fAbsoluteStartPercent;
    }
    return sA.m_fAngleStartPercent < sB.m_fAngleStartPercent;
}

bool CNode::Compute(int nPass)
{
    // Sub-division nodes and cages compute in the sub-division pass only, the others never in it.
    const bool bSubDivision = IsSubDivCage() || IsSubDivNode();
    if (bSubDivision ? nPass >= 0 : nPass == -1)
    {
        return false;
    }

    CGenerator* pGenerator = m_pGenerator;
    if (pGenerator == nullptr || !pGenerator->m_bComputeWhileHidden.load())
    {
        if (IsHidden() || IsPruned())
        {
            if (IsPruned())
            {
                m_bFrameDirty.store(false);
                m_bSkinDirty.store(false);
                m_bChildrenDirty.store(false);
            }
            return false;
        }
        if (pGenerator != nullptr && pGenerator->IsHidden() && !pGenerator->m_bHasDescendants &&
            !pGenerator->ContributesToAnyCollections())
        {
            return false;
        }
    }

    const SDegradation* pDegradation = GetDegradation();
    const bool bRestore = pDegradation != nullptr && pDegradation->m_bRestore;
    if (m_bFrameDirty.load() || m_bSkinDirty.load())
    {
        if (pGenerator != nullptr)
        {
            Raise(pGenerator->m_bNodesChanged);
        }
        ReportNewMessage(static_cast<EMessage>(-1));
    }

    bool bComputed = false;
    if (m_bFrameDirty.load() || (bRestore && !IsSubDivNode()))
    {
        m_nComputeMarker = 0;
        ComputeFrame();
        m_bFrameDirty.store(false);
        if (!m_bSkinDirty.load())
        {
            PropagateDirtySkin();
        }
        m_bSkinDirty.store(true);
        m_bChildrenDirty.store(true);
        m_bHasSkin.store(false);
        bComputed = true;
    }
    if (m_bSkinDirty.load() || bRestore)
    {
        ComputeSkin();
        m_bSkinDirty.store(false);
        bComputed = true;
    }
    if (bComputed)
    {
        m_cRayCast.End();
        if (pGenerator != nullptr)
        {
            Raise(pGenerator->m_bRebuildVertexBuffers);
        }
        m_bGeometryReported.store(false);
    }

    if (m_bChildrenDirty.load())
    {
        if (HasNoChildrenToPlace(*this))
        {
            // The children pass would only clear the mark: no lock needed.
            m_bChildrenDirty.store(false);
        }
        else
        {
            ComputeChildren(nPass);
        }
    }
    m_bHandlesStale.store(true);
    return bComputed;
}

void CNode::ComputeChildren(int nPass)
{
    // Creating and deleting children change the scene graph and the child generators' node lists, and
    // Base generators keep their ray-placed hits: those run under one process-wide lock (FillGroup,
    // FillChildGroups, MatchChildren). Filling, sorting and reusing the records and placing the children
    // touch only this pass's records and this node's children, so they run outside it, alongside the
    // children passes of other nodes.
    std::vector<SChildGroup> vGroups;
    const bool bMatch = FillChildGroups(*this, vGroups);
    if (bMatch)
    {
        for (SChildGroup& sGroup : vGroups)
        {
            SortGroup(sGroup);
        }
        SettleSiblingExtensions(vGroups);
        for (SChildGroup& sGroup : vGroups)
        {
            // A link without a target matches and deletes nothing.
            if (sGroup.m_pGenerator != nullptr)
            {
                MatchChildren(*this, sGroup, nPass);
            }
        }
        for (const SChildGroup& sGroup : vGroups)
        {
            PlaceChildren(*this, sGroup);
        }
    }
    m_bChildrenDirty.store(false);
}

void CNode::ComputeChildrenForGenerator(CGenerator* pGenerator, int nPass)
{
    if (!HasModel(*this))
    {
        m_bChildrenDirty.store(false);
        return;
    }
    SChildGroup sGroup;
    sGroup.m_pGenerator = pGenerator;
    const float fParentSize = ParentSizeForPlacement(*this);
    m_bNotGrown.store(false);
    if (pGenerator != nullptr)
    {
        FillGroup(*this, sGroup, ChildSeed(*this), fParentSize);
        SortGroup(sGroup);
        MatchChildren(*this, sGroup, nPass);
        PlaceChildren(*this, sGroup);
    }
    m_bChildrenDirty.store(false);
}

void CNode::ComputeChildrenOnly()
{
    if (m_bChildrenDirty.load())
    {
        ComputeChildren(0);
    }
    m_bHandlesStale.store(true);
}
