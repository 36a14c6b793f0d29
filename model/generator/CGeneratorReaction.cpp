// The generator's reaction to changed properties, and the dirty marks through which it asks the next
// compute to redo nodes, node children and the nodes of the parent generators.

#include "model/generator/CGenerator.h"

#include "model/generator/CForceGroup.h"
#include "model/generator/CGenerationAlgorithm.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
bool Changed(const OrlProperty* pProperty)
{
    return pProperty != nullptr && pProperty->HasChanged();
}

// True when the multi-property or any property in one of its groups changed.
bool TableChanged(const OrlMultiProperty* pTable)
{
    if (pTable == nullptr)
    {
        return false;
    }
    if (pTable->HasChanged())
    {
        return true;
    }
    for (const OrlProperty* pChild : pTable->GetAllProperties())
    {
        if (pChild->HasChanged())
        {
            return true;
        }
    }
    return false;
}

void RedrawPropertyBars(bool bRefill)
{
    ViewNotices().RedrawPropertyBars(bRefill, false);
}
} // namespace

// What Calculate has gathered so far from the changed properties.
struct CGenerator::SReaction
{
    bool m_bRefreshBars = false;
    bool m_bParentNodes = false;
    // Every changed record so far affects only levels of detail.
    bool m_bCheapOnly = true;
    bool m_bValuesChanged = false;
    bool m_bSeedChanged = false;
    // The record that material groups follow changed.
    bool m_bSyncChanged = false;
};

// --- Parent generators and shown nodes -------------------------------------------------------------------

std::vector<CGenerator*> CGenerator::ParentGenerators() const
{
    std::vector<CGenerator*> vParents;
    if (m_pModel != nullptr)
    {
        m_pModel->GetAllGeneratorsLinkedTo(this, vParents);
    }
    if (vParents.empty() && m_pParentGenerator != nullptr)
    {
        vParents.push_back(m_pParentGenerator);
    }
    return vParents;
}

std::vector<CNode*> CGenerator::ShownNodes() const
{
    // Read from the nodes themselves: the visible-node list is only as fresh as the last compute.
    std::vector<CNode*> vShown;
    for (CNode* pNode : m_vNodes)
    {
        if (pNode != nullptr && !pNode->IsHidden())
        {
            vShown.push_back(pNode);
        }
    }
    return vShown;
}

// --- Dirty marking ---------------------------------------------------------------------------------------

void CGenerator::MarkNodesAsDirty()
{
    m_cReporter.Clear();
    m_bRebuildVertexBuffers.store(true);
    for (CNode* pNode : ShownNodes())
    {
        pNode->MarkFrameAsDirty();
    }
}

void CGenerator::MarkNodeChildrenAsDirty()
{
    m_cReporter.Clear();
    if (m_pTemplateNode != nullptr && m_pTemplateNode->IsBatched())
    {
        m_bNodesChanged.store(true);
    }
    else
    {
        for (CNode* pNode : ShownNodes())
        {
            pNode->MarkChildrenAsDirty();
        }
    }
    if (m_pTemplateNode == nullptr || !m_pTemplateNode->IsMeshNode())
    {
        return;
    }
    // A stitch below a mesh kind is built from the mesh itself, not from its children.
    std::vector<CGenerator*> vChildren;
    if (m_pModel != nullptr)
    {
        m_pModel->GetAllGeneratorsLinkedFrom(this, vChildren);
    }
    if (vChildren.empty())
    {
        vChildren = m_vChildGenerators;
    }
    for (const CGenerator* pChild : vChildren)
    {
        if (pChild->m_pTemplateNode != nullptr && pChild->m_pTemplateNode->IsStitchNode())
        {
            MarkNodesAsDirty();
            return;
        }
    }
}

void CGenerator::MarkParentGeneratorNodesAsDirty()
{
    m_cReporter.Clear();
    for (CGenerator* pParent : ParentGenerators())
    {
        pParent->MarkNodesAsDirty();
    }
}

void CGenerator::MarkParentGeneratorNodeChildrenAsDirty()
{
    m_cReporter.Clear();
    for (CGenerator* pParent : ParentGenerators())
    {
        pParent->MarkNodeChildrenAsDirty();
    }
}

void CGenerator::NotifyNodesOfMaskChange()
{
    for (CNode* pNode : ShownNodes())
    {
        pNode->MaskAssetsChanged();
    }
}

void CGenerator::NotifyParentGeneratorNodeChildrenThatMasksChanged()
{
    for (CGenerator* pParent : ParentGenerators())
    {
        pParent->NotifyNodesOfMaskChange();
    }
}

// --- Property reaction -----------------------------------------------------------------------------------

bool CGenerator::CheckSeedIndex(const SPropertyRec& sRecord, OrlProperty* pProperty, SReaction& sReaction)
{
    const int nSeed = sRecord.m_nSeedIndex;
    if (nSeed == -1)
    {
        return true;
    }
    if (nSeed < 0 || static_cast<size_t>(nSeed) >= m_vSeedRecords.size())
    {
        OrlInternalError("", " '%s' seed reference greater than the number of reported seeds.\n",
                         pProperty->GetName().c_str());
        return false;
    }
    m_vSeedRecords[static_cast<size_t>(nSeed)].m_bChanged = true;
    sReaction.m_bSeedChanged = true;
    return true;
}

bool CGenerator::ReactToRecord(size_t uiRecord, SReaction& sReaction)
{
    const SPropertyRec& sRecord = m_vPropertyRecs[uiRecord];
    OrlProperty* pProperty = m_vDerivedProperties[uiRecord];
    if (pProperty == nullptr)
    {
        return true;
    }
    if (pProperty->HasChanged() || (sRecord.m_bMaterialGroup && sReaction.m_bSyncChanged))
    {
        const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
        sReaction.m_bParentNodes |= sRecord.m_bDirtiesParentNodes;
        if (!sRecord.m_bLodOnly)
        {
            sReaction.m_bCheapOnly = false;
            if (m_pModel != nullptr)
            {
                m_pModel->m_bLodsDirty = true;
            }
        }
        if (sRecord.m_bInvalidatesModel && m_pModel != nullptr)
        {
            m_pModel->Invalidate();
        }
        if (sRecord.m_bDirtiesParentGeneratorChildren && (pApp == nullptr || !pApp->IsLoading()))
        {
            MarkParentGeneratorNodeChildrenAsDirty();
        }
        sReaction.m_bValuesChanged |= sRecord.m_bUpdatesGui;
        sReaction.m_bRefreshBars |= sRecord.m_bRefreshesPropertyBars;
        if (sRecord.m_bMaterialGroup && pProperty->IsMultiProperty())
        {
            UpdateMultiMaterialSums(sRecord, static_cast<OrlMultiProperty*>(pProperty));
        }
        if (sRecord.m_nSeedIndex == -1)
        {
            ComputeNewValuesForSeedlessProperty(static_cast<unsigned int>(uiRecord));
        }
        else if (!CheckSeedIndex(sRecord, pProperty, sReaction))
        {
            return false;
        }
        if (sRecord.m_bPlainEnumeration)
        {
            RedrawPropertyBars(true);
        }
        if (sRecord.m_bStopsHighlighting && m_pModel != nullptr)
        {
            m_pModel->m_bClearDisplayLists = true;
        }
        return true;
    }
    if (!sRecord.m_bMaterialGroup || !pProperty->IsMultiProperty())
    {
        return true;
    }
    auto* pTable = static_cast<OrlMultiProperty*>(pProperty);
    for (unsigned int uiGroup = 0; uiGroup < pTable->GetNumGroups(); ++uiGroup)
    {
        for (OrlProperty* pChild : pTable->GetPropertiesInGroup(uiGroup))
        {
            if (pChild->HasChanged())
            {
                const bool bSeedValid = CheckSeedIndex(sRecord, pProperty, sReaction);
                if (bSeedValid)
                {
                    ReactToMaterialRowChange(sRecord, pProperty, uiGroup);
                    UpdateMultiMaterialSums(sRecord, pTable);
                }
                return bSeedValid;
            }
        }
    }
    return true;
}

void CGenerator::UpdateMultiMaterialSums(const SPropertyRec& /*sRec*/, OrlMultiProperty* /*pGroup*/) {}

bool CGenerator::ForceGroupsChanged()
{
    bool bChanged = false;
    for (CForceGroup& cGroup : m_vForceGroups)
    {
        // Every group refreshes the switch state it remembers, whatever the groups before it said.
        const bool bSwitch = cGroup.EnabledChanged();
        bChanged = cGroup.Calculate() || bSwitch || bChanged;
    }
    return bChanged;
}

void CGenerator::Calculate()
{
    m_bComputeInputsRead.store(false);
    OrlInput::Calculate();
    m_bCheapChange = false;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    SReaction sReaction;
    const bool bShapedSubDivision = AffectsSubD();

    sReaction.m_bRefreshBars = Changed(m_pGenerationMode);
    if (sReaction.m_bRefreshBars)
    {
        ChangeGenerationAlgorithm();
    }
    if (Changed(m_pGenerationAnchors))
    {
        MarkParentGeneratorNodeChildrenAsDirty();
    }

    OrlProperty* pGenerationSeed = GetProperty("Random Seeds:Generation");
    if (pGenerationSeed != nullptr)
    {
        if (m_bIsTreeGenerator)
        {
            if (Changed(m_pSizeScalar) && !m_vNodes.empty())
            {
                m_vNodes.front()->SetLocalSizeScalar(
                    EvaluateParentCurve(m_vNodes.front(), m_pSizeScalar, nullptr, 0.0f));
            }
        }
        else if (Changed(pGenerationSeed) && (pApp == nullptr || !pApp->IsUndoing()))
        {
            // A new generation seed rebuilds every node from scratch.
            DestroyGeneratedNodes();
        }
        // The placement on the parents changes with these: the parents' children are placed anew.
        const std::vector<const OrlProperty*> vPlacement = {m_pFirst,
                                                            m_pLast,
                                                            m_pActive,
                                                            m_pRotation,
                                                            m_pPosition,
                                                            m_pClip,
                                                            m_pPass,
                                                            GetProperty("Random Seeds:Style"),
                                                            m_pSizeScalar,
                                                            m_pSink,
                                                            m_pForceInclude,
                                                            m_pForceExclude,
                                                            m_pExtendParent,
                                                            m_pExtendParentCount,
                                                            m_pClickPlace,
                                                            m_pPruning,
                                                            m_pKnockout,
                                                            m_pProximityRange,
                                                            m_pProximityWeight,
                                                            m_pResolution,
                                                            m_pMeshAlignment};
        bool bParentChildren = std::any_of(vPlacement.begin(), vPlacement.end(), Changed);
        bool bNodeChildren = Changed(pGenerationSeed);
        if (Changed(m_pPass) && m_pModel != nullptr)
        {
            m_pModel->Invalidate();
        }
        if (CGenerationAlgorithm* pAlgorithm = GetGenerationAlgorithm(m_nCurrentAlgorithm))
        {
            pAlgorithm->HandleCalculate();
            bNodeChildren = pAlgorithm->ShouldMarkNodeChildrenAsDirty() || bNodeChildren;
            bParentChildren = pAlgorithm->ShouldMarkParentNodeChildrenAsDirty() || bParentChildren;
            sReaction.m_bRefreshBars = pAlgorithm->ShouldRefreshPropertyBars() || sReaction.m_bRefreshBars;
        }
        if (bParentChildren)
        {
            // Hand-drawn nodes are not placed again; their two curve values are refreshed in place.
            if (m_bHandDrawn && Changed(m_pSizeScalar))
            {
                ComputeSizeScalarsForHandDrawnNodes();
            }
            if (m_bHandDrawn && Changed(m_pSink))
            {
                ComputeSinkForHandDrawnNodes();
            }
            MarkParentGeneratorNodeChildrenAsDirty();
            MarkNodesAsDirty();
            if (bNodeChildren)
            {
                MarkNodeChildrenAsDirty();
            }
        }
        else if (bNodeChildren)
        {
            MarkNodeChildrenAsDirty();
        }
    }

    // Records beside derived properties: a kind whose tables disagree has neither.
    const size_t uiRecords = std::min(m_vPropertyRecs.size(), m_vDerivedProperties.size());
    const int nSync = m_pTemplateNode != nullptr ? m_pTemplateNode->GetMaterialSyncIndex() : -1;
    if (nSync >= 0 && static_cast<size_t>(nSync) < uiRecords)
    {
        sReaction.m_bSyncChanged = Changed(m_vDerivedProperties[static_cast<size_t>(nSync)]);
    }
    for (size_t uiRecord = 0; uiRecord < uiRecords; ++uiRecord)
    {
        if (!ReactToRecord(uiRecord, sReaction))
        {
            return;
        }
    }

    m_bCheapChange = sReaction.m_bCheapOnly;
    for (SRandomRec& sSeed : m_vSeedRecords)
    {
        if (Changed(sSeed.m_pProperty))
        {
            sSeed.m_bChanged = true;
            sReaction.m_bSeedChanged = true;
            m_bCheapChange = false;
        }
    }

    bool bForcesChanged = false;
    const bool bForceSwitchChanged = Changed(m_pAllowForces);
    if (bForceSwitchChanged || Changed(m_pForcesSeed))
    {
        if (bForceSwitchChanged)
        {
            RedrawPropertyBars(false);
        }
        bForcesChanged = true;
    }
    else
    {
        bForcesChanged = ForceGroupsChanged();
    }
    if (sReaction.m_bValuesChanged)
    {
        if (m_pTemplateNode != nullptr)
        {
            m_pTemplateNode->UpdateGeneratorGui(m_vDerivedProperties);
        }
        ViewNotices().SelectionChanged(false);
        ViewNotices().RedrawGenerationEditor(false);
    }
    if (sReaction.m_bValuesChanged || bForcesChanged || sReaction.m_bSeedChanged)
    {
        // On this thread alone: a worker that read one of the generator's properties now would wait for
        // this calculation, which would wait for the worker.
        ComputeValuesForNodes(ShownNodes(), bForcesChanged, sReaction.m_bValuesChanged, 1);
        for (SRandomRec& sSeed : m_vSeedRecords)
        {
            sSeed.m_bChanged = false;
        }
    }

    if (sReaction.m_bParentNodes)
    {
        MarkParentGeneratorNodesAsDirty();
    }
    if (TableChanged(m_pMasks))
    {
        if (m_pModel != nullptr)
        {
            std::vector<SAssetInfo> vMasks;
            m_pModel->GetAssets()->GetMaskAssets(vMasks);
            MaskAssetsChanged(vMasks);
        }
        NotifyParentGeneratorNodeChildrenThatMasksChanged();
        MarkParentGeneratorNodeChildrenAsDirty();
    }
    const bool bBatched = m_pTemplateNode != nullptr && m_pTemplateNode->IsBatched();
    if (m_pModel != nullptr)
    {
        // A generator that shapes sub-division, before or after the change, has the cages rebuilt.
        if (bShapedSubDivision || AffectsSubD())
        {
            m_pModel->ResetCages(this);
        }
        if (bBatched && IsActiveForBatching())
        {
            m_pModel->NeedsCompute();
        }
    }
    if ((sReaction.m_bSeedChanged || sReaction.m_bCheapOnly) && m_pModel != nullptr)
    {
        m_pModel->m_bLodsDirty = true;
        m_pModel->m_bLodVisibilityCurrent = m_pModel->m_bLodVisibilityCurrent && sReaction.m_bCheapOnly;
    }
    if (bForcesChanged)
    {
        UpdateForcesGui();
        if (bBatched)
        {
            m_bNodesChanged.store(true);
        }
    }
    m_bCheapChange = false;
    if (sReaction.m_bRefreshBars)
    {
        RedrawPropertyBars(true);
    }
    ViewNotices().RedrawActiveView();
}
