// The model's compute pipeline: the entry from the draw path, the breadth-first walk over the
// generators and the finishing steps.

#include "model/CTreeModel.h"

#include "model/CGenerator.h"
#include "model/CModelRuleScript.h"
#include "model/CNode.h"

#include "framework/OrlSysApp.h"
#include "scene/CForceObject.h"

#include <algorithm>

namespace
{
// Recomputes the model's dirty nodes and requests the redraws that show the result. Compute
// preprocesses, runs the rule script when it asks to, and hands over to ComputeNormal, which lists
// the active generators, marks those held out and walks the rest from the tree generator outward.
// Dirty flags on nodes carry the work: Invalidate and the setters built on it only mark and
// request, and a later Compute does the calculation. FinishCompute withdraws the request once the
// walk is done.
void RedrawActiveView()
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
    }
}
} // namespace

bool CTreeModel::Compute()
{
    m_bComputing = true;
    if (!m_bLodVisibilityCurrent)
    {
        m_bLodVisibilityRendered = false;
    }
    Preprocess();
    if (m_pRuleScript != nullptr && m_pRuleScript->ShouldComputeForTimeline())
    {
        m_pRuleScript->Run();
    }
    bool bChanged = false;
    const bool bResult = ComputeNormal(bChanged);
    m_bLodVisibilityCurrent = true;
    // ComputeNormal returns early while computation is off, before it clears m_bComputing; for
    // style 0 the flag is cleared here on that path too.
    if (m_eComputeStyle == 0)
    {
        m_bComputing = false;
    }
    return bResult;
}

// bChanged is only ever raised, never lowered, so the caller must pass it in as false.
bool CTreeModel::ComputeNormal(bool& bChanged)
{
    m_cComputeTimer.Start();
    m_bLodsDirty = true;
    m_bUnwrapStale = true;
    if (m_bComputeOff)
    {
        return true;
    }
    // The order matters: the status pass iterates the list built here, and the walk below reads
    // the exclusion flags that the status pass stores.
    UpdateActiveGenerators();
    ComputeActiveGeneratorsStatus();
    m_bWindAnchorDirty = true;
    m_bForcesRecompute = false;
    for (CForceObject* pForce : m_vForceObjects)
    {
        pForce->InitForCompute();
    }
    m_bDisplayListsDirty = true;
    m_bCullProxies = true;
    m_bRebuildVertexBuffers = true;
    m_bHighlightBuffersDirty = true;

    // The walk runs in one go, so the compute always finishes here.
    m_bQuantizing = true;
    ComputeGeneratorWaves(bChanged);
    m_bWindAnchorDirty = true;
    if (m_pStartNode != nullptr)
    {
        m_pStartNode->PropagateHierachyValid(true, false);
    }
    FinishCompute(bChanged);
    m_bQuantizing = false;
    m_bComputing = false;
    RedrawActiveView();
    return true;
}

bool CTreeModel::FinishCompute(bool bAnyChanged)
{
    m_cComputeTimer.Stop();
    m_fLastComputeTime = m_cComputeTimer.GetMilliSec();
    // The request is withdrawn before the redraw below, so that redraw does not find this compute
    // still pending.
    ClearNeedsCompute();
    m_bAdvance = true;
    m_bHighlightBuffersDirty = true;
    m_bWindAnchorDirty = true;
    RedrawActiveView();
    m_bComputedOnce = true;
    m_bLodsDirty = true;
    if (bAnyChanged && m_eCollisionQuality != 0)
    {
        m_bCollisionPending = true;
    }
    return true;
}

void CTreeModel::Preprocess()
{
    if (m_pStartNode == nullptr || m_eCollisionQuality == 0)
    {
        return;
    }
    bool bFound = false;
    m_pStartNode->Preprocess(false, bFound);
    if (bFound)
    {
        m_pStartNode->FinishPreprocess(true);
    }
}

void CTreeModel::UpdateActiveGenerators()
{
    m_vActiveGenerators.clear();
    CGenerator* pTree = GetTreeGenerator();
    if (pTree == nullptr)
    {
        return;
    }
    // The tree generator is no descendant of itself, so it is put in by hand.
    m_vActiveGenerators.push_back(pTree);
    GetAllDescendantsOf(pTree, m_vActiveGenerators);
}

void CTreeModel::ComputeActiveGeneratorsStatus()
{
    std::vector<CGenerator*> vDescendants;
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        vDescendants.clear();
        GetAllDescendantsOf(pGenerator, vDescendants);
        // A hidden generator with a visible descendant still computes, because the walk reaches
        // that descendant only through it. For a hidden generator without descendants all_of is
        // true on the empty list, so it is held out.
        const bool bExcluded = pGenerator->IsHidden() && std::all_of(vDescendants.begin(), vDescendants.end(),
                                                                     [](const CGenerator* pDescendant)
                                                                     { return pDescendant->IsHidden(); });
        pGenerator->m_bExcludedFromCompute.store(bExcluded);
    }
}

// Each wave holds the generators linked from the previous one, so a parent generator's nodes are
// computed before those of the generators linked from it. The walk ends when a wave links to
// nothing further.
void CTreeModel::ComputeGeneratorWaves(bool& bChanged)
{
    std::vector<CGenerator*> vWave;
    if (CGenerator* pTree = GetTreeGenerator())
    {
        vWave.push_back(pTree);
    }
    std::vector<CGenerator*> vNext;
    while (!vWave.empty())
    {
        vNext.clear();
        for (CGenerator* pGenerator : vWave)
        {
            if (ComputeGeneratorNodes(pGenerator))
            {
                bChanged = true;
            }
            // A generator held out of computation has only hidden descendants.
            if (!pGenerator->m_bExcludedFromCompute.load())
            {
                GetAllGeneratorsLinkedFrom(pGenerator, vNext);
            }
        }
        vWave.swap(vNext);
    }
}

// Returns true only if at least one dirty flag was actually cleared. With m_bRestore set, clean
// nodes are recomputed as well but do not count: a pass over clean nodes alone returns false and
// leaves m_bRebuildVertexBuffers untouched.
bool CTreeModel::ComputeGeneratorNodes(CGenerator* pGenerator)
{
    if (pGenerator->m_bExcludedFromCompute.load())
    {
        return false;
    }
    const bool bRestore = m_sDegradation.m_bRestore;
    bool bAny = false;
    // Serial in node-list order, so that equal models compute in equal order.
    for (CNode* pNode : pGenerator->GetNodes())
    {
        const bool bFrameDirty = pNode->m_bFrameDirty.load();
        if (bFrameDirty || bRestore)
        {
            pNode->ComputeFrameOnly();
            bAny = bAny || (bFrameDirty && !pNode->m_bFrameDirty.load());
        }
        // A skin follows only a computed frame.
        if (!pNode->m_bFrameDirty.load() && (pNode->m_bSkinDirty.load() || bRestore))
        {
            // Read after the frame step, so a skin flag raised by that step is counted.
            const bool bSkinDirty = pNode->m_bSkinDirty.load();
            pNode->ComputeSkinOnly();
            bAny = bAny || (bSkinDirty && !pNode->m_bSkinDirty.load());
        }
    }
    if (bAny)
    {
        pGenerator->m_bRebuildVertexBuffers.store(true);
    }
    pGenerator->m_bGeneratorChanged.store(false);
    return bAny;
}

void CTreeModel::Invalidate()
{
    if (m_pStartNode != nullptr)
    {
        m_pStartNode->MarkFrameAsDirty();
        m_pStartNode->PropagateHierachyValid(false, false);
    }
    m_bDisplayListsDirty = true;
    m_bClearDisplayLists = true;
    BreakQuantizedCompute();
    ResetGeneratorsForQuantumCompute();
    NeedsCompute();
}

void CTreeModel::GenerationOrderValuesChanged()
{
    Invalidate();
    RedrawActiveView();
}

void CTreeModel::ToggleCompute()
{
    m_bComputeOff = !m_bComputeOff;
    if (!m_bComputeOff)
    {
        // Changes made while computation was off were never calculated, so everything is marked
        // dirty on return.
        Invalidate();
    }
    RedrawActiveView();
}

void CTreeModel::ToggleComputeStyle()
{
    if (m_eComputeStyle == 0)
    {
        m_eComputeStyle = 1;
    }
    else
    {
        BreakQuantizedCompute();
        m_eComputeStyle = 0;
    }
    Invalidate();
    m_bDisplayListsDirty = true;
    m_bClearDisplayLists = true;
    RedrawActiveView();
}

void CTreeModel::SetComputeVertexColors(bool bCompute)
{
    m_bComputeVertexColors = bCompute;
    Invalidate();
    RedrawActiveView();
}

void CTreeModel::AutoCompute(bool bForce)
{
    // A pending compute is left to the redraw; m_bCullProxies, which ComputeNormal raises, drops
    // only once nothing is pending.
    if (IsComputeNeeded())
    {
        RedrawActiveView();
        return;
    }
    if (m_bCullProxies || bForce)
    {
        m_bCullProxies = false;
    }
}

void CTreeModel::BreakQuantizedCompute()
{
    if (!m_bQuantizing)
    {
        return;
    }
    // Lowered before the calls below, so a nested call stops at the guard above.
    m_bQuantizing = false;
    NeedsCompute();
    RedrawActiveView();
}

void CTreeModel::ResetGeneratorsForQuantumCompute()
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->MarkAsDirty();
    }
}
