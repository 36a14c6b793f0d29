// The visibility and focus commands of CTreeModel: hide or show the selection, isolate it, show
// everything, conceal and expose generator levels, focus on nodes and clear the focus.
#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/AppServices.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlSysApp.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"

#include <algorithm>
#include <optional>

namespace
{
using dvmodel::App;

// Node editing (edit mode 1 or more) works on generated nodes; generator editing on generators.
bool IsNodeMode()
{
    // Without an application object the answer is false, so callers fall back to generator
    // editing.
    return App() != nullptr && static_cast<int>(App()->GetEditMode()) >= 1;
}

void RedrawGenerationEditor()
{
    ViewNotices().RedrawGenerationEditor(true);
}

// Each selected object flips its own state, so a mixed selection swaps: with A hidden and B shown,
// A appears and B disappears.
template <typename T>
void ToggleHiddenOfSelected(const std::vector<T*>& vObjects)
{
    for (T* pObject : vObjects)
    {
        if (pObject->IsSelected())
        {
            pObject->ToggleHidden();
        }
    }
}

// The object and every display object below it, hidden ones included.
void AppendSubtree(OrlDisplayObject* pRoot, std::vector<OrlDisplayObject*>& vOut)
{
    // A null root adds nothing, which lets callers pass m_pStartNode without testing it first.
    if (pRoot == nullptr)
    {
        return;
    }
    vOut.push_back(pRoot);
    std::vector<OrlDisplayObject*> vBelow;
    pRoot->GetDescendants(vBelow, false);
    vOut.insert(vOut.end(), vBelow.begin(), vBelow.end());
}

// The deepest level among the generators that pass fnTest; none when no generator does.
template <typename Fn>
std::optional<int> DeepestLevel(const std::vector<CGenerator*>& vGenerators, Fn fnTest)
{
    std::optional<int> nDeepest;
    for (const CGenerator* pGenerator : vGenerators)
    {
        if (fnTest(pGenerator))
        {
            // The first match seeds the maximum with its own level, so no artificial starting
            // value can win. Levels 2, 5 and 3 give 5.
            nDeepest = std::max(nDeepest.value_or(pGenerator->GetLevel()), pGenerator->GetLevel());
        }
    }
    return nDeepest;
}
} // namespace

// Runs one command and then the refresh that all of them share. The commands only set flags and
// request work, so every generator has its visible nodes updated afterwards, before the views are
// redrawn.
void CTreeModel::VisibilityAction(EVisibilityAction eAction)
{
    switch (eAction)
    {
        case VISIBILITY_TOGGLE_SELECTED:
            ToggleSelectedVisibility();
            break;
        case VISIBILITY_ISOLATE_SELECTED:
            IsolateSelectedVisibility();
            break;
        case VISIBILITY_SHOW_ALL:
            ShowAll();
            break;
    }
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->UpdateVisibleNodes();
    }
    if (!m_vProjectors.empty())
    {
        Invalidate();
    }
    RedrawGenerationEditor();
    ViewNotices().RedrawActiveView();
}

// Forces, collision objects, cameras and projectors are toggled in both modes. After that the mode
// decides: node editing toggles the selected nodes and returns, generator editing goes on to the
// selected generators.
void CTreeModel::ToggleSelectedVisibility()
{
    ToggleHiddenOfSelected(m_vForceObjects);
    ToggleHiddenOfSelected(m_vCollisionObjects);
    ToggleHiddenOfSelected(m_vSceneCameras);
    ToggleHiddenOfSelected(m_vProjectors);
    if (IsNodeMode())
    {
        std::vector<OrlPropertyContainer*> vSelected;
        GetSelectedDescendants(m_pStartNode, vSelected);
        for (OrlPropertyContainer* pObject : vSelected)
        {
            if (auto* pNode = dynamic_cast<CNode*>(pObject))
            {
                pNode->ToggleHidden();
            }
        }
        return;
    }
    for (CGenerator* pGenerator : m_vGenerators)
    {
        if (!pGenerator->IsSelected())
        {
            continue;
        }
        // The state is read before and after the toggle, so the cage reset below runs only for a
        // generator that really went from hidden to shown and affects SubD.
        const bool bWasHidden = pGenerator->IsHidden();
        pGenerator->ToggleHidden();
        pGenerator->MarkNodeChildrenAsDirty();
        NeedsCompute();
        if (bWasHidden && !pGenerator->IsHidden() && pGenerator->AffectsSubD())
        {
            pGenerator->MarkNodesAsDirty();
            ResetCages(pGenerator);
        }
    }
}

// Appends to vCandidates without clearing it. With bOtherMode false it adds the objects of the
// current mode plus forces and collision objects; with true it adds only the objects of the other
// mode. In node mode the first call gives the node subtree and the second the generators, so
// calling both covers everything without adding a force twice.
void CTreeModel::GatherIsolateCandidates(std::vector<OrlDisplayObject*>& vCandidates, bool bOtherMode) const
{
    const bool bGenerators = IsNodeMode() == bOtherMode;
    if (bGenerators)
    {
        vCandidates.insert(vCandidates.end(), m_vGenerators.begin(), m_vGenerators.end());
    }
    else
    {
        AppendSubtree(m_pStartNode, vCandidates);
    }
    if (!bOtherMode)
    {
        vCandidates.insert(vCandidates.end(), m_vForceObjects.begin(), m_vForceObjects.end());
        vCandidates.insert(vCandidates.end(), m_vCollisionObjects.begin(), m_vCollisionObjects.end());
    }
}

// Works as a switch. If something is selected and some unselected candidate is still visible, the
// rest gets hidden; otherwise isolation is lifted. With A selected and B visible, B is hidden;
// once B reports itself hidden, the next call brings it back. An empty selection, or one that
// holds every candidate, also lifts isolation.
void CTreeModel::IsolateSelectedVisibility()
{
    // Cleared up front, because the branch that lifts isolation never sets it again.
    m_bAnythingIsolated = false;
    std::vector<OrlDisplayObject*> vCandidates;
    GatherIsolateCandidates(vCandidates, false);

    bool bAnySelected = false;
    bool bRestHidden = true;
    for (const OrlDisplayObject* pCandidate : vCandidates)
    {
        const bool bSelected = pCandidate->IsSelected();
        bAnySelected = bAnySelected || bSelected;
        bRestHidden = bRestHidden && (bSelected || pCandidate->IsHidden());
    }

    if (bAnySelected && !bRestHidden)
    {
        for (OrlDisplayObject* pCandidate : vCandidates)
        {
            const bool bSelected = pCandidate->IsSelected();
            // Selected candidates have their isolate flag cleared in the same pass, so something
            // hidden by an earlier isolation reappears when it is now selected. Each candidate is
            // judged alone: an unselected parent of a selected node is flagged too.
            pCandidate->IsolateHide(!bSelected);
            m_bAnythingIsolated = m_bAnythingIsolated || !bSelected;
        }
        m_bDisplayListsDirty = true;
        m_bClearDisplayLists = true;
        return;
    }

    // Un-isolate: generators and nodes alike, whatever the mode.
    GatherIsolateCandidates(vCandidates, true);
    for (OrlDisplayObject* pCandidate : vCandidates)
    {
        const bool bWasHidden = pCandidate->IsHidden();
        pCandidate->IsolateHide(false);
        // Only objects that have just become visible need new work. One that was visible all
        // along, or is still hidden after its isolate flag was cleared, is skipped.
        if (!bWasHidden || pCandidate->IsHidden())
        {
            continue;
        }
        if (auto* pGenerator = dynamic_cast<CGenerator*>(pCandidate))
        {
            pGenerator->MarkNodeChildrenAsDirty();
            NeedsCompute();
        }
        else if (auto* pNode = dynamic_cast<CNode*>(pCandidate))
        {
            pNode->MarkFrameAsDirty();
            NeedsCompute();
        }
    }
}

// Derives m_bAnythingIsolated from the isolate flags of the objects rather than from the
// selection. Only candidates of the current mode count, so the answer can differ between node and
// generator editing. No candidates gives false.
void CTreeModel::UpdateAnythingIsolated()
{
    std::vector<OrlDisplayObject*> vCandidates;
    GatherIsolateCandidates(vCandidates, false);
    m_bAnythingIsolated =
        std::any_of(vCandidates.begin(), vCandidates.end(),
                    [](const OrlDisplayObject* pCandidate) { return pCandidate->IsIsolateHidden(); });
}

// Clears both the ordinary and the isolate hide flag, whatever the edit mode. Generators get a
// loop of their own because one that reappears must also have its node children marked dirty and a
// compute requested.
void CTreeModel::ShowAll()
{
    std::vector<OrlDisplayObject*> vObjects(m_vForceObjects.begin(), m_vForceObjects.end());
    vObjects.insert(vObjects.end(), m_vCollisionObjects.begin(), m_vCollisionObjects.end());
    AppendSubtree(m_pStartNode, vObjects);
    for (OrlDisplayObject* pObject : vObjects)
    {
        pObject->Hide(false);
        pObject->IsolateHide(false);
    }
    for (CGenerator* pGenerator : m_vGenerators)
    {
        const bool bWasHidden = pGenerator->IsHidden();
        pGenerator->Hide(false);
        pGenerator->IsolateHide(false);
        if (bWasHidden && !pGenerator->IsHidden())
        {
            pGenerator->MarkNodeChildrenAsDirty();
            NeedsCompute();
        }
    }
    m_bAnythingIsolated = false;
    m_bDisplayListsDirty = true;
    m_bClearDisplayLists = true;
}

// Hides one level per call, the deepest one still visible below the floor. The floor is the
// deepest selected level, or 1 without a selection, and is itself never hidden. With the floor at
// 2 and levels 3 and 4 visible, the first call hides 4, the second hides 3 and a third changes
// nothing.
void CTreeModel::HideDown()
{
    const int nFloor = DeepestLevel(m_vActiveGenerators,
                                    [](const CGenerator* pGenerator) { return pGenerator->IsSelected(); })
                           .value_or(1);
    const std::optional<int> nLevel =
        DeepestLevel(m_vActiveGenerators, [nFloor](const CGenerator* pGenerator)
                     { return !pGenerator->IsHidden() && pGenerator->GetLevel() > nFloor; });
    if (nLevel.has_value())
    {
        for (CGenerator* pGenerator : m_vActiveGenerators)
        {
            if (pGenerator->GetLevel() == *nLevel && !pGenerator->IsHidden())
            {
                pGenerator->Hide(true);
            }
        }
    }
    RedrawGenerationEditor();
}

// Shows one level per call, the shallowest hidden one at or below the floor in the hierarchy.
// Without a selection the floor is the deepest visible level: if 2 is visible and 3 and 4 are
// hidden, one call shows 3, which then becomes the floor, and the next shows 4.
void CTreeModel::HideUp()
{
    std::optional<int> nFloor = DeepestLevel(m_vActiveGenerators, [](const CGenerator* pGenerator)
                                             { return pGenerator->IsSelected(); });
    if (!nFloor.has_value())
    {
        nFloor = DeepestLevel(m_vActiveGenerators,
                              [](const CGenerator* pGenerator) { return !pGenerator->IsHidden(); });
    }
    // Nothing is selected and nothing is visible, so there is no level to start from.
    if (!nFloor.has_value())
    {
        return;
    }
    std::optional<int> nLevel;
    for (const CGenerator* pGenerator : m_vActiveGenerators)
    {
        // The comparison includes the floor itself, so a hidden generator on the selected level
        // can be shown as well.
        if (pGenerator->IsHidden() && pGenerator->GetLevel() >= *nFloor)
        {
            nLevel = std::min(nLevel.value_or(pGenerator->GetLevel()), pGenerator->GetLevel());
        }
    }
    if (nLevel.has_value())
    {
        for (CGenerator* pGenerator : m_vActiveGenerators)
        {
            if (pGenerator->GetLevel() == *nLevel && pGenerator->IsHidden())
            {
                pGenerator->Hide(false);
                // Showing needs this while hiding does not: nodes below a reappearing generator
                // must be brought up to date.
                pGenerator->MarkNodeChildrenAsDirty();
                NeedsCompute();
            }
        }
    }
    RedrawGenerationEditor();
}

// Hides all nodes first and then reveals the given ones, their ancestors and whatever the style
// adds. Null entries are skipped, and an empty list therefore leaves every node hidden. Computing
// is switched off for the duration, and the caller's setting is put back at the end.
void CTreeModel::FocusOnNodes(std::vector<CNode*>& vNodes, EFocusStyle eStyle)
{
    const bool bComputeWasOff = m_bComputeOff;
    m_bComputeOff = true;
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->HideAllNodes();
    }
    for (CNode* pNode : vNodes)
    {
        if (pNode == nullptr)
        {
            continue;
        }
        // Climbs until the first parent that is not a node, so the whole chain of nodes above a
        // focused one is shown with it.
        for (OrlDisplayObject* pObject = pNode; pObject != nullptr; pObject = pObject->GetParent())
        {
            auto* pAncestor = dynamic_cast<CNode*>(pObject);
            if (pAncestor == nullptr)
            {
                break;
            }
            pAncestor->Hide(false);
        }
        std::vector<OrlDisplayObject*> vKept;
        if (eStyle == FOCUS_DESCENDANTS)
        {
            pNode->GetDescendants(vKept, false);
        }
        else if (eStyle == FOCUS_SIBLINGS)
        {
            // The children of the parent include the node itself, which does no harm as it is
            // already shown. A node without a parent node adds nothing.
            if (CNode* pParent = pNode->GetNodeParent())
            {
                vKept = pParent->GetChildren();
            }
        }
        for (OrlDisplayObject* pObject : vKept)
        {
            pObject->Hide(false);
        }
    }
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->UpdateVisibleNodes();
    }
    // Drops the compute requests before m_bComputeOff gets its old value back, so a focus change
    // does not leave one pending.
    ClearNeedsCompute();
    m_bCullProxies = false;
    Invalidate();
    ClearDisplayListsNow();
    m_bComputeOff = bComputeWasOff;
    ViewNotices().RedrawActiveView();
}

void CTreeModel::ShowEntireModel()
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->ShowAllNodes();
    }
    // A second loop, so that each update runs after the nodes of all generators have been shown.
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->UpdateVisibleNodes();
    }
    Invalidate();
    ClearDisplayListsNow();
    ViewNotices().RedrawActiveView();
}
