// CGenerationEditor: adding generators of a kind, deleting, the clipboard (cut, copy, paste, paste into,
// duplicate, paste properties) and renaming. The object factory, the
// model and the document do the work and record the undo entries; the editor picks the level, the parent
// and the selection and lays the graph out again.

#include "ui/generationeditor/CGenerationEditor.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>

#include <algorithm>
#include <vector>

using dvmodel::App;

namespace
{
// Gives 0 for an empty model. AddGenerator only asks whether the count is above zero, to choose
// between a free-standing generator and a child of the selection.
int CountSelected(const CTreeModel& cModel)
{
    const std::vector<CGenerator*>& vList = cModel.GetGenerators();
    return static_cast<int>(std::count_if(
        vList.begin(), vList.end(), [](const CGenerator* pGenerator) { return pGenerator->IsSelected(); }));
}
} // namespace

// Null means there is nothing to act on, and the clipboard commands return quietly on it. A
// non-null result also guarantees that m_pTreeModel is set, so those callers use the model without
// testing it again.
CTreeDocument* CGenerationEditor::ActiveDocument() const
{
    if (m_pTreeModel == nullptr || App() == nullptr)
        return nullptr;
    // The cast gives null both when no display system is active and when the active one is not a
    // tree document, so one null test covers both.
    CTreeDocument* pDocument = dynamic_cast<CTreeDocument*>(App()->GetActiveDisplaySystem());
    // The commands act on the model the editor shows; another window's document is not this one.
    return pDocument != nullptr && &pDocument->GetModel() == m_pTreeModel ? pDocument : nullptr;
}

// --- Adding ----------------------------------------------------------------------------------------------

CGenerator* CGenerationEditor::NewGeneratorOfKind(int nIndex, int nLevel)
{
    // Tested while the index is still signed: cast to unsigned int, -1 would become 4294967295.
    if (nIndex < 0)
    {
        if (App() != nullptr)
            App()->PrintToConsole(
                "<error>[INTERNAL ERROR - CTreeModel::GetNodeTemplate( )]Node template index out "
                "of range (%d not int [0, %d))",
                nIndex, static_cast<int>(m_pTreeModel->GetNumNodeTemplates()));
        return nullptr;
    }
    CGenerator* pGenerator =
        NewGeneratorOfTemplate(m_pTreeModel->GetNodeTemplate(static_cast<unsigned int>(nIndex)), nLevel);
    if (pGenerator == nullptr)
        return nullptr;
    // The name is settled before the undo entry is made, so the entry is made for the generator
    // under its final name.
    pGenerator->SetName(m_pTreeModel->UniqueGeneratorName(pGenerator->GetName(), pGenerator));
    if (App() != nullptr)
        App()->AddToUndoBuffer(pGenerator, "generator creation", true);
    return pGenerator;
}

// Shared by the add commands and the conversion to another kind. It records no undo entry itself,
// because each caller files the new generator under its own label.
CGenerator* CGenerationEditor::NewGeneratorOfTemplate(CNode* pTemplate, int nLevel)
{
    if (pTemplate == nullptr)
        return nullptr;
    // Stopped before the factory adds to the model's generator list.
    m_pTreeModel->StopCollisionThread();
    CGenerator* pGenerator = CObjectManager::NewGenerator(m_pTreeModel, pTemplate);
    if (pGenerator != nullptr)
        pGenerator->SetLevel(nLevel);
    return pGenerator;
}

// Any selected generator sends the command to AddGeneratorToSelected. If none of the selected ones
// can have children, nothing is added; there is no fallback to a free-standing generator.
void CGenerationEditor::AddGenerator(int nIndex)
{
    if (m_pTreeModel == nullptr)
        return;
    if (CountSelected(*m_pTreeModel) > 0)
    {
        AddGeneratorToSelected(nIndex);
        return;
    }
    // The level is at least 1: a hover level of 0 or below gives 1, while 3 stays 3.
    CGenerator* pGenerator = NewGeneratorOfKind(nIndex, std::max(m_nHoverLevel, 1));
    if (pGenerator == nullptr)
        return;
    // ShowNewGenerator only adds to the selection, so the old one is cleared first.
    if (App() != nullptr)
        App()->SelectAll(false, false);
    ShowNewGenerator(*pGenerator, &OrlSysApp::RedrawActiveDisplaySystem);
}

void CGenerationEditor::AddGeneratorToSelected(int nIndex)
{
    if (m_pTreeModel == nullptr)
        return;
    CGenerator* pParent = nullptr;
    // The first match in the model's list order becomes the parent; further selected generators
    // get no child.
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        const CNode* pTemplate = pGenerator->GetTemplateNode();
        if (pGenerator->IsSelected() && pTemplate != nullptr && pTemplate->CanHaveChildren())
        {
            pParent = pGenerator;
            break;
        }
    }
    if (pParent == nullptr)
        return;
    // A parent on level 2 puts the new generator on level 3.
    CGenerator* pGenerator = NewGeneratorOfKind(nIndex, pParent->GetLevel() + 1);
    if (pGenerator == nullptr)
        return;
    // The tree's root hands its children a frame lying along the ground, from which a start angle of a
    // quarter turn stands them up (as converted documents keep their root branches): a branch added on the
    // Tree node grows up as a trunk instead of across the ground.
    static const char* const c_szStartAngle = "Spine:Orientation:Start angle";
    // Kinds without this property are left as they are. The edit addresses the generator by name,
    // which works because NewGeneratorOfKind has already made that name unique.
    if (pParent == m_pTreeModel->GetTreeGenerator() && pGenerator->GetProperty(c_szStartAngle) != nullptr)
        m_pTreeModel->EditProperty(pGenerator->GetName(), c_szStartAngle, "0.5");

    // MakeLinks takes no generators as arguments, so its ends are set up through editor state: the
    // parent as the selected one, the new generator as the hovered one. The real hover generator
    // is put back afterwards.
    m_pTreeModel->SelectAll(false, true);
    pParent->Select(true);
    CGenerator* pHover = m_pHoverGenerator;
    m_pHoverGenerator = pGenerator;
    MakeLinks(true);
    m_pHoverGenerator = pHover;

    // Leaves the new generator, selected next, without its parent in the selection.
    pParent->Select(false);
    ShowNewGenerator(*pGenerator, &OrlSysApp::HideBadSwap);
}

// Last step of both add routes. The caller clears the previous selection and passes the
// application call that differs between them; that call is skipped when there is no application,
// but the layout still runs.
void CGenerationEditor::ShowNewGenerator(CGenerator& cGenerator, void (OrlSysApp::*pfnThen)())
{
    cGenerator.Select(true);
    // Both flags are set before the application is told, so a redraw started from there already
    // finds them.
    m_pTreeModel->m_bDisplayListsDirty = true;
    m_pTreeModel->m_bHighlightBuffersDirty = true;
    if (OrlSysApp* pApp = App())
    {
        pApp->SelectionChanged(false);
        (pApp->*pfnThen)();
    }
    // The new generator needs its place in the graph before the view can be moved to it.
    LayoutGenerators();
    EnsureSelectedAreVisible();
}

void CGenerationEditor::SlotAddDefault()
{
    // Without a sending QAction, as in a direct call, the cast gives null and nothing is added.
    if (const QAction* pAction = qobject_cast<const QAction*>(sender()))
        AddGenerator(static_cast<int>(pAction->data().toUInt()));
}

// --- Deleting --------------------------------------------------------------------------------------------

bool CGenerationEditor::Delete()
{
    if (m_pTreeModel == nullptr)
        return false;
    // Objects are gathered first and deleted in one call, so the model's lists do not change while
    // they are walked.
    std::vector<OrlPropertyContainer*> vObjects;
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (!pGenerator->IsSelected())
            continue;
        // The tree generator is only skipped with a warning; the rest of the selection is still
        // deleted.
        if (pGenerator->IsTreeGenerator())
        {
            if (App() != nullptr)
                App()->PrintToConsole("<warning>The 'Tree Generator' cannot be deleted.\n");
            continue;
        }
        vObjects.push_back(pGenerator);
        // Otherwise the editor would keep pointing at a generator that is about to go.
        if (pGenerator == m_pHoverGenerator)
            m_pHoverGenerator = nullptr;
    }
    for (CLink* pLink : m_pTreeModel->GetLinks())
    {
        if (pLink->IsSelected())
            vObjects.push_back(pLink);
    }
    m_pTreeModel->StopCollisionThread();
    // The deletion empties the property bar before the objects go (it may show them).
    if (!m_pTreeModel->DeleteObjects(vObjects, true))
    {
        ViewNotices().SelectionChanged(false);
        return false;
    }
    // Reached only once the model's deletion has succeeded. Without a matching document this step
    // is skipped and Delete still returns true.
    if (CTreeDocument* pDocument = ActiveDocument())
        pDocument->DeleteSelectedWindowObjects();
    UpdateGeneratorDescendants();
    LayoutGenerators();
    Animate();
    return true;
}

// --- Clipboard -------------------------------------------------------------------------------------------

void CGenerationEditor::Cut()
{
    CTreeDocument* pDocument = ActiveDocument();
    if (pDocument == nullptr)
        return;
    // The copy has to come first, since Delete removes the very objects being copied.
    pDocument->Copy(nullptr, true);
    Delete();
}

void CGenerationEditor::Copy()
{
    if (CTreeDocument* pDocument = ActiveDocument())
        pDocument->Copy(nullptr, false);
}

void CGenerationEditor::Paste()
{
    CTreeDocument* pDocument = ActiveDocument();
    if (pDocument == nullptr)
        return;
    m_pTreeModel->StopCollisionThread();
    pDocument->Paste(nullptr);
    LayoutGenerators();
}

void CGenerationEditor::PasteInto()
{
    CTreeDocument* pDocument = ActiveDocument();
    if (pDocument == nullptr)
        return;
    m_pTreeModel->StopCollisionThread();
    pDocument->PasteInto();
}

void CGenerationEditor::Duplicate()
{
    CTreeDocument* pDocument = ActiveDocument();
    if (pDocument == nullptr)
        return;
    // A collapsed generator stands for its whole group.
    const std::vector<CGenerator*> vGenerators = m_pTreeModel->GetGenerators();
    for (CGenerator* pGenerator : vGenerators)
    {
        // Only the outermost collapsed generator is expanded. If A is collapsed and holds a
        // collapsed B, A brings in B and everything below it, and B is skipped because its
        // ancestor is collapsed.
        if (!pGenerator->IsSelected() || pGenerator->IsAncestorCollapsed() || !pGenerator->m_bCollapsed)
            continue;
        std::vector<CGenerator*> vDescendants;
        m_pTreeModel->GetAllDescendantsOf(pGenerator, vDescendants);
        for (CGenerator* pDescendant : vDescendants)
            pDescendant->Select(true);
    }
    // Follows the selection changes above, so Duplicate sees the whole groups selected.
    m_pTreeModel->StopCollisionThread();
    pDocument->Duplicate();
    LayoutGenerators();
}

void CGenerationEditor::SlotPasteProperties()
{
    if (m_pTreeModel != nullptr)
        m_pTreeModel->PasteGroupBuffer(std::string(), nullptr, false);
}

void CGenerationEditor::Rename()
{
    if (m_pTreeModel != nullptr && App() != nullptr)
        App()->OpenRenameDialogForSelectedObjects();
}
