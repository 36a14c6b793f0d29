// CGenerationEditor: dragging icons. A press near an icon makes its generator the drag candidate; the
// first motion beyond the click distance turns it and its subtree into the drag set. A release over a
// slot of the hover row moves the subtree into that row; over a generator that takes children it links
// the dragged generator below it; anywhere else the icons glide home. Link changes go through the
// object factory, which refuses a cycle or a failed removal of the old link: a refused drop changes
// nothing and records nothing.

#include "ui/generationeditor/CGenerationEditor.h"

#include "ui/view/CDisplaySystemWidget.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QCursor>

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using dvmodel::App;

namespace
{
// Level n has its row at y = 4n, and the half height of 2 makes neighbouring rows meet: level 2
// covers y from 6 to 10.
constexpr float c_fRowStep = 4.0f;
constexpr float c_fRowHalfHeight = 2.0f;
// Every icon keeps a gap of this width on both sides that belongs to no slot.
constexpr float c_fSlotGap = 1.0f;

// Gives the first generator linked to this one, or null for a generator without a parent. Further
// parents are ignored by the callers' checks.
CGenerator* FirstParent(const CTreeModel& cModel, const CGenerator* pGenerator)
{
    std::vector<CGenerator*> vParents;
    cModel.GetAllGeneratorsLinkedTo(pGenerator, vParents);
    return vParents.empty() ? nullptr : vParents.front();
}
} // namespace

// Collects the pressed generator and its subtree, marks them as dragged and notes where each icon
// sits relative to the pointer, so that a drop can put the whole group down in the same
// arrangement.
void CGenerationEditor::BuildDragSet(const OrlVec2& vecAnchor)
{
    // INT_MAX stands for no drag set and remains when the press is refused, as it is for a
    // generator of level 0.
    m_nDragSetTopLevel = INT_MAX;
    CGenerator* pPressed = Listed(m_pPressedGenerator);
    if (m_pTreeModel == nullptr || pPressed == nullptr || pPressed->GetLevel() == 0)
    {
        ClearDragSet();
        return;
    }
    ClearDragSet();
    // ClearDragSet has just nulled the pressed generator, so it is put back from the local copy.
    m_pPressedGenerator = pPressed;
    m_bDragging = true;
    m_nDragSetTopLevel = pPressed->GetLevel();

    // Breadth first through the links; each generator once, so that a second parent inside the subtree
    // does not bring a generator twice.
    std::vector<CGenerator*> vCollected{pPressed};
    std::unordered_set<const CGenerator*> setCollected{pPressed};
    // vCollected is queue and result at once; it is walked by index because push_back may move its
    // storage. If A links to B and C, and both link to D, the result is A, B, C, D: the second
    // insert of D reports false.
    for (size_t uiHead = 0; uiHead < vCollected.size(); ++uiHead)
    {
        std::vector<CGenerator*> vChildren;
        m_pTreeModel->GetAllGeneratorsLinkedFrom(vCollected[uiHead], vChildren);
        for (CGenerator* pChild : vChildren)
        {
            if (Listed(pChild) != nullptr && setCollected.insert(pChild).second)
                vCollected.push_back(pChild);
        }
    }

    // The index of each generator is looked up once for the whole list. The at() below throws for
    // a generator outside the list, so it relies on the Listed tests made while collecting.
    const std::vector<CGenerator*>& vList = m_pTreeModel->GetGenerators();
    std::unordered_map<const CGenerator*, int> mapIndex;
    for (size_t i = 0; i < vList.size(); ++i)
        mapIndex.emplace(vList[i], static_cast<int>(i));
    // Offsets are measured in x from the anchor and in y from the hover row, taken as level 1 at
    // the least. With the anchor at x = 2 and hover level 1, icons at (3, 4) and (5, 8) get the
    // offsets (1, 0) and (3, 4).
    const float fRowY = c_fRowStep * static_cast<float>(std::max(m_nHoverLevel, 1));
    for (CGenerator* pGenerator : vCollected)
    {
        pGenerator->m_bBeingDragged = true;
        const OrlVec2 vecIcon = pGenerator->GetGenIconPosition(m_fAnimation);
        SDragEntry sEntry;
        sEntry.m_nListIndex = mapIndex.at(pGenerator);
        sEntry.m_pGenerator = pGenerator;
        sEntry.m_vecOffset = OrlVec2(vecIcon.x - vecAnchor.x, vecIcon.y - fRowY);
        m_setDragSet.insert(sEntry);
    }
    if (!m_setDragSet.empty())
        ComputeNewDropTargets();
    else
        m_bDragCandidate = false;
}

// Takes the drag mark from the whole list and not just from the set's entries, so no entry's
// pointer is followed here. m_nDragSetTopLevel, m_vDropTargets and m_bDragging keep their values.
// Callers that still need the pressed generator must hold their own copy.
void CGenerationEditor::ClearDragSet()
{
    if (m_pTreeModel != nullptr)
    {
        for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
            pGenerator->m_bBeingDragged = false;
    }
    m_bDragCandidate = false;
    m_setDragSet.clear();
    m_pPressedGenerator = nullptr;
}

// Rebuilds the slots of the hover row. The old ones go before any test, so a row that cannot take
// the subtree leaves no slots and a release there falls through to the generator under the
// pointer.
void CGenerationEditor::ComputeNewDropTargets()
{
    m_vDropTargets.clear();
    CGenerator* pPressed = Listed(m_pPressedGenerator);
    if (m_pTreeModel == nullptr || pPressed == nullptr || m_setDragSet.empty())
        return;
    const int nLevel = m_nHoverLevel;
    const CGenerator* pParent = FirstParent(*m_pTreeModel, pPressed);
    // A generator must stay below its first parent: with the parent at level 2 the lowest row
    // allowed is 3. Without a parent it is 1, so row 0 never offers slots.
    const int nLowest = pParent != nullptr ? pParent->GetLevel() + 1 : 1;
    if (nLevel < nLowest)
        return;

    // Dragged icons and those hidden under a collapsed generator do not divide the row.
    std::vector<CGenerator*> vRow;
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (pGenerator->GetLevel() == nLevel && !pGenerator->m_bBeingDragged &&
            !pGenerator->m_bHiddenByCollapse)
            vRow.push_back(pGenerator);
    }
    // By the x of the icons' targets; equal targets keep their list order.
    std::stable_sort(vRow.begin(), vRow.end(),
                     [](const CGenerator* pA, const CGenerator* pB)
                     { return pA->GetGenIconTarget().x < pB->GetGenIconTarget().x; });

    const float fY0 = c_fRowStep * static_cast<float>(nLevel) - c_fRowHalfHeight;
    const float fY1 = c_fRowStep * static_cast<float>(nLevel) + c_fRowHalfHeight;
    const OrlBox2 cView = m_cGrid.GetCurrentView();
    // Twice the view's width, so that for icons within the view the outer slots reach past its
    // edges.
    const float fW = 2.0f * (cView.m_vecMax.x - cView.m_vecMin.x);
    const auto Target = [&](float fMinX, float fMaxX, int nKind, int nIndex)
    {
        SDropTarget sTarget;
        sTarget.m_cBox = OrlBox2(OrlVec2(fMinX, fY0), OrlVec2(fMaxX, fY1));
        sTarget.m_nKind = nKind;
        sTarget.m_nInsertIndex = nIndex;
        m_vDropTargets.push_back(sTarget);
    };
    if (vRow.empty())
    {
        // A row without icons is one wide slot with insert index 0.
        Target(-fW, fW, 1, 0);
        return;
    }
    std::vector<float> vX;
    vX.reserve(vRow.size());
    for (CGenerator* pGenerator : vRow)
        vX.push_back(pGenerator->GetGenIconPosition(m_fAnimation).x);
    const int nCount = static_cast<int>(vX.size());
    // Icons at x = 0, 5 and 9 give these slots: everything up to -1 with index 0, 1 to 4 with
    // index 1, 6 to 8 with index 2, and from 10 on with index 3. The index is the number of icons
    // to the left of the slot.
    Target(vX.front() - fW, vX.front() - c_fSlotGap, 2, 0);
    for (int i = 0; i + 1 < nCount; ++i)
        Target(vX[static_cast<size_t>(i)] + c_fSlotGap, vX[static_cast<size_t>(i) + 1] - c_fSlotGap, 1,
               i + 1);
    Target(vX.back() + c_fSlotGap, vX.back() + fW, 0, nCount);
}

// Decides what a release means, in a fixed order: a slot of the hover row, then the generator
// under the pointer, then the way home.
void CGenerationEditor::DropDragSet(const OrlVec2& vecPoint)
{
    CGenerator* pPressed = Listed(m_pPressedGenerator);
    if (m_pTreeModel == nullptr || pPressed == nullptr || m_setDragSet.empty())
    {
        ClearDragSet();
        return;
    }
    for (const SDropTarget& sTarget : m_vDropTargets)
    {
        if (StrictlyInside(sTarget.m_cBox, vecPoint))
        {
            // DropIntoRow clears the set, animates and redraws by itself, hence the direct return.
            DropIntoRow(vecPoint, sTarget.m_nInsertIndex);
            return;
        }
    }

    CGenerator* pHover = Listed(m_pHoverGenerator);
    const CNode* pTemplate = pHover != nullptr ? pHover->GetTemplateNode() : nullptr;
    // A generator cannot be dropped on a member of its own drag set, and dropping it on its
    // present first parent counts as no change, so the icons go home.
    const bool bAccepts = pHover != nullptr && !pHover->m_bBeingDragged && pTemplate != nullptr &&
                          pTemplate->CanHaveChildren() && FirstParent(*m_pTreeModel, pPressed) != pHover;
    // A false from DropOnGenerator means that no link was made and no icon moved, so the way home
    // starts from the same state in both cases.
    if (!bAccepts || !DropOnGenerator(vecPoint, pHover))
        SendDragSetHome(vecPoint);
    Animate();
    ClearDragSet();
    if (App() != nullptr)
        App()->RedrawGenerationEditor(true);
}

// Moves the subtree to the hover level and reorders the model's list. It tests neither the model
// nor the pressed generator: DropDragSet has done so.
void CGenerationEditor::DropIntoRow(const OrlVec2& vecPoint, int nInsertIndex)
{
    CGenerator* pPressed = Listed(m_pPressedGenerator);
    m_pTreeModel->StopCollisionThread();
    // The same shift for the whole subtree keeps its inner depths: a top level of 2 dropped on row
    // 4 gives 2, so levels 2 and 3 become 4 and 5.
    const int nDelta = m_nHoverLevel - m_nDragSetTopLevel;
    for (const SDragEntry& sEntry : m_setDragSet)
    {
        CGenerator* pGenerator = sEntry.m_pGenerator;
        pGenerator->SetLevel(pGenerator->GetLevel() + nDelta);
        pGenerator->SetGenIconPosition(
            OrlVec2(vecPoint.x + sEntry.m_vecOffset.x, vecPoint.y + sEntry.m_vecOffset.y), true);
    }

    // The row's generators leave the list; the others of the row come back in their order where the
    // last of them stood, with the pressed one at the slot.
    std::vector<CGenerator*>& vList = m_pTreeModel->m_vGenerators;
    // Runs after the level change, so the pressed generator already counts as one of the row. With
    // the list R(0), X(2), P(2), Y(2), C(3), P pressed and insert index 1, the rest is R, C, the
    // row X, Y, the position 1, and the result R, X, P, Y, C.
    std::vector<CGenerator*> vRest;
    std::vector<CGenerator*> vRow;
    vRest.reserve(vList.size());
    size_t uiPosition = 0;
    for (CGenerator* pGenerator : vList)
    {
        if (pGenerator->GetLevel() != m_nHoverLevel)
        {
            vRest.push_back(pGenerator);
            continue;
        }
        // Counted in vRest and not in the old list, because that is where the row is inserted
        // again.
        uiPosition = vRest.size();
        if (pGenerator != pPressed)
            vRow.push_back(pGenerator);
    }
    if (vRow.empty())
    {
        // Alone in its row, the pressed generator has no neighbours to be ordered against and goes
        // to the end.
        vRest.push_back(pPressed);
    }
    else
    {
        // A negative index becomes 0 and one beyond the row's end becomes an append.
        const size_t uiSlot = std::min(static_cast<size_t>(std::max(nInsertIndex, 0)), vRow.size());
        vRow.insert(vRow.begin() + static_cast<std::ptrdiff_t>(uiSlot), pPressed);
        vRest.insert(vRest.begin() + static_cast<std::ptrdiff_t>(uiPosition), vRow.begin(), vRow.end());
    }
    vList.swap(vRest);

    AlignLevelsRecursive(m_nHoverLevel + 1);
    if (m_pWidget != nullptr)
        m_pWidget->setCursor(QCursor(Qt::ArrowCursor));
    ClearDragSet();
    Animate();
    if (App() != nullptr)
        App()->RedrawGenerationEditor(false);
}

// Links the dragged generator below pHover and places its subtree there. False means the factory
// refused; the caller then sends the icons home.
bool CGenerationEditor::DropOnGenerator(const OrlVec2& vecPoint, CGenerator* pHover)
{
    CGenerator* pPressed = Listed(m_pPressedGenerator);
    m_pTreeModel->StopCollisionThread();
    // The levels before the link: the factory's link places the subtree below its new parent already,
    // and the drop sets the same levels from these.
    std::vector<int> vOldLevels;
    vOldLevels.reserve(m_setDragSet.size());
    for (const SDragEntry& sEntry : m_setDragSet)
        vOldLevels.push_back(sEntry.m_pGenerator->GetLevel());

    CLink* pLink = CObjectManager::NewLink(m_pTreeModel, pHover, pPressed);
    // Left before levels, positions or the undo buffer are touched.
    if (pLink == nullptr)
        return false;
    if (App() != nullptr)
        App()->AddToUndoBuffer(pLink, "link creation", true);

    // A collapsed target is opened for the change and closed again at the end, so that the second
    // toggle takes in the new descendants. The flag is saved because the first toggle changes it.
    const bool bCollapsed = pHover->m_bCollapsed;
    if (bCollapsed)
        pHover->ToggleCollapsed(1.0f);
    // Dragging levels 1 and 2 onto a generator of level 3 gives 3 + 1 - 1 = 3, hence 4 and 5. It
    // is added to the saved levels; added to the present ones, it would shift twice what the link
    // has already moved.
    const int nDelta = pHover->GetLevel() + 1 - m_nDragSetTopLevel;
    size_t i = 0;
    // The set has not changed since vOldLevels was filled, so both walks run in the same order and
    // i matches.
    for (const SDragEntry& sEntry : m_setDragSet)
    {
        CGenerator* pGenerator = sEntry.m_pGenerator;
        pGenerator->SetLevel(vOldLevels[i++] + nDelta);
        pGenerator->SetGenIconPosition(
            OrlVec2(vecPoint.x + sEntry.m_vecOffset.x, vecPoint.y + sEntry.m_vecOffset.y), true);
    }
    pHover->MarkNodesAsDirty();
    // Set by hand for this one generator, where MakeLinks and LinkGenerators call
    // UpdateGeneratorDescendants.
    pHover->m_bHasDescendants = true;
    if (bCollapsed)
        pHover->ToggleCollapsed(1.0f);
    m_pTreeModel->ResetCages(pHover);
    AlignLevelsRecursive(m_nDragSetTopLevel + 1);
    return true;
}

void CGenerationEditor::SendDragSetHome(const OrlVec2& vecPoint)
{
    // The home positions are read before the first SetGenIconPosition, which would overwrite them.
    std::vector<OrlVec2> vHome;
    vHome.reserve(m_setDragSet.size());
    for (const SDragEntry& sEntry : m_setDragSet)
        vHome.push_back(sEntry.m_pGenerator->GetGenIconPosition(m_fAnimation));
    // Each icon is pinned where it is shown now, so that the animation started afterwards moves
    // the dragged ones alone.
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
        pGenerator->SetGenIconPosition(pGenerator->GetGenIconPosition(m_fAnimation), true);
    size_t i = 0;
    for (const SDragEntry& sEntry : m_setDragSet)
    {
        // Two calls make the glide: the first puts the icon at the release point, the second gives
        // its home as the target.
        sEntry.m_pGenerator->SetGenIconPosition(
            OrlVec2(vecPoint.x + sEntry.m_vecOffset.x, vecPoint.y + sEntry.m_vecOffset.y), true);
        sEntry.m_pGenerator->SetGenIconPosition(vHome[i++], false);
    }
}

// Links selected generators of a lower level to the one under the pointer, which must not be
// selected itself. Without bForce exactly one generator has to be selected.
void CGenerationEditor::MakeLinks(bool bForce)
{
    if (m_pTreeModel == nullptr)
        return;
    CGenerator* pHover = Listed(m_pHoverGenerator);
    int nSelected = 0;
    for (const CGenerator* pGenerator : m_pTreeModel->GetGenerators())
        nSelected += pGenerator->IsSelected() ? 1 : 0;
    if (pHover != nullptr && !pHover->IsSelected() && (bForce || nSelected == 1))
    {
        m_pTreeModel->StopCollisionThread();
        // A copy: the deletions and links below change the model's lists.
        const std::vector<CGenerator*> vGenerators = m_pTreeModel->GetGenerators();
        for (CGenerator* pSource : vGenerators)
        {
            if (!pSource->IsSelected() || pSource->GetLevel() >= pHover->GetLevel() ||
                Listed(pSource) == nullptr)
                continue;
            // The old links to the hovered generator go before each new one. With A and B of level
            // 1 selected and a target of level 2, A is linked first, then that link is deleted and
            // B is linked.
            std::vector<CLink*> vOld;
            m_pTreeModel->GetAllLinksTo(pHover, vOld);
            if (!vOld.empty())
            {
                std::vector<OrlPropertyContainer*> vObjects;
                for (CLink* pLink : vOld)
                {
                    // A deletion is recorded while the link still exists, a creation after the
                    // factory has returned the new link.
                    if (App() != nullptr)
                        App()->AddToUndoBuffer(pLink, "link creation", false);
                    vObjects.push_back(pLink);
                }
                // If the old links cannot be removed, this source is passed over and no link is
                // added to them.
                if (!m_pTreeModel->DeleteObjects(vObjects, true))
                    continue;
            }
            CLink* pLink = CObjectManager::NewLink(m_pTreeModel, pSource, pHover);
            if (pLink == nullptr)
                continue;
            if (App() != nullptr)
                App()->AddToUndoBuffer(pLink, "link creation", true);
            // Materials are handed down at the first link only; later links leave the child's own
            // materials alone.
            if (!pHover->m_bEverBeenLinked)
            {
                pSource->CopyMaterialsTo(pHover, false);
                pHover->m_bEverBeenLinked = true;
            }
        }
    }
    // Also runs when no link was made, so the descendant flags are brought up to date by each call
    // with a model.
    UpdateGeneratorDescendants();
}

// Links two given generators without regard to selection or levels. It deletes no links itself,
// and returns false if either one is not listed or the factory refuses.
bool CGenerationEditor::LinkGenerators(CGenerator* pParent, CGenerator* pChild)
{
    if (m_pTreeModel == nullptr || Listed(pParent) == nullptr || Listed(pChild) == nullptr)
        return false;
    m_pTreeModel->StopCollisionThread();
    CLink* pLink = CObjectManager::NewLink(m_pTreeModel, pParent, pChild);
    if (pLink == nullptr)
        return false;
    if (App() != nullptr)
        App()->AddToUndoBuffer(pLink, "link creation", true);
    UpdateGeneratorDescendants();
    m_pTreeModel->ResetCages(pParent);
    return true;
}
