// CGenerationEditor: selection by rule. The "like" and "descendants" commands add to the selection the
// generators alike the reference one - the last selected generator in list order - by selection string,
// optionally by level or by both icon colours; the node commands switch to node editing and select the
// generated nodes of the selected generators that are hidden or carry node edits.

#include "ui/generationeditor/CGenerationEditor.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <string>
#include <vector>

using dvmodel::App;

namespace
{
// What a generator is compared by; without a reference generator nothing matches.
struct SLikeKey
{
    // Set only when there is a reference generator. While it is false Matches rejects everything,
    // so the placeholder values below are never compared.
    bool m_bValid = false;
    std::string m_strSelection;
    int m_nLevel = -1;
    OrlVec4 m_vecBackground{0.0f, 0.0f, 0.0f, 0.0f};
    OrlVec4 m_vecForeground{0.0f, 0.0f, 0.0f, 0.0f};
};

// Exact comparison of all four components with no tolerance: copies of one colour match, but a
// difference in the last bit does not.
bool Equal(const OrlVec4& vecA, const OrlVec4& vecB)
{
    return vecA.x == vecB.x && vecA.y == vecB.y && vecA.z == vecB.z && vecA.w == vecB.w;
}

// The selection string must agree in every case; level and colours count only when asked for.
bool Matches(const SLikeKey& sKey, const CGenerator* pGenerator, bool bLevel, bool bColour)
{
    if (!sKey.m_bValid || pGenerator->GetSelectionString() != sKey.m_strSelection)
        return false;
    if (bLevel && pGenerator->GetLevel() != sKey.m_nLevel)
        return false;
    return !bColour || (Equal(pGenerator->GetBackgroundIconColor(), sKey.m_vecBackground) &&
                        Equal(pGenerator->GetForegroundIconColor(), sKey.m_vecForeground));
}
} // namespace

// Only adds to the selection. bAll has an effect only together with bDescendants, and bLevel only
// without it.
void CGenerationEditor::SelectLike(bool bLevel, bool bColour, bool bDescendants, bool bAll)
{
    if (m_pTreeModel == nullptr)
        return;
    SLikeKey sKey;
    std::vector<CGenerator*> vSelected;
    // The selected generators are listed before anything more is selected, so the selections made
    // below can change neither the reference nor the generators whose descendants are searched.
    m_pTreeModel->GetSelectedGenerators(vSelected);
    if (!vSelected.empty())
    {
        const CGenerator* pReference = vSelected.back();
        sKey.m_bValid = true;
        sKey.m_strSelection = pReference->GetSelectionString();
        sKey.m_nLevel = pReference->GetLevel();
        sKey.m_vecBackground = pReference->GetBackgroundIconColor();
        sKey.m_vecForeground = pReference->GetForegroundIconColor();
    }
    if (bDescendants)
    {
        // Descendants are gathered below every selected generator, but all are compared with the
        // one reference key.
        std::vector<CGenerator*> vDescendants;
        for (CGenerator* pGenerator : vSelected)
            m_pTreeModel->GetAllDescendantsOf(pGenerator, vDescendants);
        for (CGenerator* pGenerator : vDescendants)
        {
            // The level is not compared here. With bAll the key is not consulted either, so every
            // descendant is selected.
            if (bAll || Matches(sKey, pGenerator, false, bColour))
                pGenerator->Select(true);
        }
    }
    else
    {
        for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
        {
            if (Matches(sKey, pGenerator, bLevel, bColour))
                pGenerator->Select(true);
        }
    }
    // Announced once after the loops rather than for each generator.
    if (App() != nullptr)
        App()->SelectionChanged(false);
}

void CGenerationEditor::SlotSelectAllLike()
{
    SelectLike(false, false, false);
}

void CGenerationEditor::SlotSelectAllLikeLevel()
{
    SelectLike(true, false, false);
}

void CGenerationEditor::SlotSelectAllLikeSameColor()
{
    SelectLike(false, true, false);
}

void CGenerationEditor::SlotSelectAllDescendants()
{
    SelectLike(false, false, true, true);
}

void CGenerationEditor::SlotSelectAllLikeDescendants()
{
    SelectLike(false, false, true);
}

void CGenerationEditor::SlotSelectAllLikeDescendantsSameColor()
{
    SelectLike(false, true, true);
}

void CGenerationEditor::SlotSelectAndRevealHiddenNodes()
{
    // The call has already cleared the selection and switched to node editing, so the loop works
    // from the returned list and not from the selected state.
    for (CGenerator* pGenerator : SelectedForNodeEditing())
        pGenerator->SelectAndRevealHiddenNodes();
    if (m_pTreeModel != nullptr && App() != nullptr)
        App()->RedrawActiveDisplaySystem();
}

void CGenerationEditor::SlotSelectNodesWithEdits()
{
    for (CGenerator* pGenerator : SelectedForNodeEditing())
    {
        // The tree generator is passed over even when it was selected.
        if (!pGenerator->IsTreeGenerator())
            pGenerator->SelectNodesWithEdits();
    }
}

// Returns the generators that were selected on entry. Without a model it returns an empty list and
// leaves the editing mode alone.
std::vector<CGenerator*> CGenerationEditor::SelectedForNodeEditing()
{
    std::vector<CGenerator*> vSelected;
    if (m_pTreeModel == nullptr)
        return vSelected;
    m_pTreeModel->GetSelectedGenerators(vSelected);
    if (App() != nullptr)
    {
        // Must come after the list is filled, since it clears the selection that the list is read
        // from.
        App()->SelectAll(false, false);
        App()->ForceNodeEditing();
    }
    return vSelected;
}
