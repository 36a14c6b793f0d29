// CGenerator: the operations that only pass a request on to the node kind (the template node with the
// derived properties, the generated nodes, the batch node or the current generation algorithm):
// collisions, leaf instances, wind, lightmaps, hand drawing, collections and the algorithm's hooks.

#include "model/generator/CGenerator.h"

#include "model/generator/CGenerationAlgorithm.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlProperty.h"

// --- Collisions and instances ---------------------------------------------------------------------------

void CGenerator::PrepareForCollisions(std::map<OrlVec3, SBucket, OrlVec3Comparator>& mapBuckets,
                                      bool bRestore)
{
    // A hidden generator contributes nothing, whether it is batched or not, so this test comes
    // before the choice between batch node and single nodes.
    if (IsHidden())
    {
        return;
    }
    // While batching is active the batch node stands in for the generated nodes. The return
    // applies even without a batch node, so the single nodes are not asked in its place.
    if (IsActiveForBatching())
    {
        if (m_pBatchNode != nullptr)
        {
            m_pBatchNode->PrepareForCollisions(mapBuckets, bRestore);
        }
        return;
    }
    // The template node answers for the whole kind, which spares asking each node.
    if (m_pTemplateNode == nullptr || !m_pTemplateNode->SupportsCollision())
    {
        return;
    }
    for (CNode* pNode : m_vNodes)
    {
        pNode->PrepareForCollisions(mapBuckets, bRestore);
    }
}

// Collects instances from leaf generators only, either from the one batch node or from each
// visible node.
void CGenerator::GetLeafInstances(std::map<std::string, std::vector<CNode::SWorldBuildingData>>& mapInstances)
{
    if (m_pTemplateNode == nullptr || !m_pTemplateNode->IsLeaf())
    {
        return;
    }
    // A hidden batched generator does not take this branch. It goes on to the loop below, where
    // each node's own visibility decides.
    if (m_pTemplateNode->IsBatched() && !IsHidden())
    {
        if (m_pBatchNode != nullptr)
        {
            m_pBatchNode->GetInstanceInfo(mapInstances);
        }
        return;
    }
    for (CNode* pNode : m_vNodes)
    {
        if (pNode->IsVisible(false))
        {
            pNode->GetInstanceInfo(mapInstances);
        }
    }
}

// --- Wind, lightmaps and hand drawing -------------------------------------------------------------------

void CGenerator::HandleWindWizardLeafWindGroup(int nGroup, bool bFlag)
{
    if (m_pTemplateNode != nullptr)
    {
        m_pTemplateNode->HandleWindWizardLeafWindGroup(m_vDerivedProperties, nGroup, bFlag);
    }
}

// The first valid node answers for the whole generator. The result is 0 when there are no nodes or
// none is valid.
int CGenerator::GetWindLevel() const
{
    for (CNode* pNode : m_vNodes)
    {
        if (pNode->IsValid(true))
        {
            return pNode->GetBranchWindLevel();
        }
    }
    return 0;
}

void CGenerator::ResetLightmapScalars()
{
    if (m_pTemplateNode != nullptr)
    {
        m_pTemplateNode->ResetGeneratorLightmapScalars(m_vDerivedProperties);
    }
}

// The two directions differ. Switching on also turns the forces off and informs the template node,
// while switching off only clears the flag and leaves the forces setting as it stands.
void CGenerator::SetHandDrawn(bool bHandDrawn)
{
    m_bHandDrawn = bHandDrawn;
    if (!bHandDrawn)
    {
        return;
    }
    if (m_pAllowForces != nullptr)
    {
        // Writes the same property that the user sees as the switch for allowing forces, so the
        // change shows there as well.
        m_pAllowForces->SetAsBool(false);
    }
    if (m_pTemplateNode != nullptr)
    {
        m_pTemplateNode->HandleGeneratorHandDrawEnable(m_vDerivedProperties);
    }
}

void CGenerator::ClearFreehand()
{
    // A generator at level 0 is left untouched: neither its parent's nodes are marked nor its own
    // nodes changed.
    if (m_nLevel == 0)
    {
        return;
    }
    MarkParentGeneratorNodeChildrenAsDirty();
    for (CNode* pNode : m_vNodes)
    {
        pNode->ClearFreehand();
        pNode->CeaseBeingHandDrawn();
    }
}

// --- Collections ------------------------------------------------------------------------------------------

void CGenerator::GetCollectionIds(std::vector<int>& vIds) const
{
    CDravolithBaseObject::GetCollectionIds(m_vCollectionGroups, vIds);
}

void CGenerator::EnableCollection(int nId)
{
    // The loop does not stop at the first match, so every group that carries this id is enabled.
    for (const SCollectionGroup& sGroup : m_vCollectionGroups)
    {
        if (sGroup.m_nId == nId && sGroup.m_pProperty != nullptr)
        {
            sGroup.m_pProperty->SetAsBool(true);
        }
    }
    // The nodes read the cached answer while they compute.
    m_bContributesToCollections = CDravolithBaseObject::ContributesToAnyCollections(m_vCollectionGroups);
}

// --- Generation algorithm ---------------------------------------------------------------------------------

CSplineProperty* CGenerator::GetJumbleProperty() const
{
    // GetGenerationAlgorithm answers null for a mode out of range, and that null is passed on, so
    // callers must test the result.
    CGenerationAlgorithm* pAlgorithm = GetGenerationAlgorithm(m_nCurrentAlgorithm);
    return pAlgorithm != nullptr ? pAlgorithm->GetJumbleProperty() : nullptr;
}

CSplineProperty* CGenerator::GetSpreadProperty() const
{
    CGenerationAlgorithm* pAlgorithm = GetGenerationAlgorithm(m_nCurrentAlgorithm);
    return pAlgorithm != nullptr ? pAlgorithm->GetSpreadProperty() : nullptr;
}

namespace
{
// Shared by Fewer and More, which call it after the algorithm has changed its settings, so that
// the views are redrawn from the new state. It runs even when there is no current algorithm.
void RefreshAfterNodeCountChange()
{
    ViewNotices().UpdateNodeManipulators();
    ViewNotices().RedrawActiveView();
    ViewNotices().RedrawPropertyBars(false, false);
}
} // namespace

// The current algorithm decides what one step down means, since each mode has its own settings.
void CGenerator::Fewer()
{
    if (CGenerationAlgorithm* pAlgorithm = GetGenerationAlgorithm(m_nCurrentAlgorithm))
    {
        pAlgorithm->Fewer();
    }
    RefreshAfterNodeCountChange();
}

void CGenerator::More()
{
    if (CGenerationAlgorithm* pAlgorithm = GetGenerationAlgorithm(m_nCurrentAlgorithm))
    {
        pAlgorithm->More();
    }
    RefreshAfterNodeCountChange();
}
