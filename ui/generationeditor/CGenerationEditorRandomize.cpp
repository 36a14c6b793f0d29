// CGenerationEditor: commands that change the variety of the selected generators without touching the
// graph - new seeds, the variance settings of every curve property, a return to the properties the
// document last saved or loaded - and the clearing of node edits, free-hand edits and hand-drawn nodes
// with the hand-drawing switches. Every change is recorded for undo before it is made.

#include "ui/generationeditor/CGenerationEditor.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <string>
#include <vector>

using dvmodel::App;

namespace
{
// Seed curves keep their settings: their variance is the spread of the seed itself.
bool IsSeedName(const std::string& strName)
{
    return strName.find("Seed") != std::string::npos || strName.find("seed") != std::string::npos;
}

std::vector<CGenerator*> Selected(const CTreeModel* pModel)
{
    std::vector<CGenerator*> vSelected;
    if (pModel != nullptr)
        for (CGenerator* pGenerator : pModel->GetGenerators())
            if (pGenerator->IsSelected())
                vSelected.push_back(pGenerator);
    return vSelected;
}

void RedrawAfterEdit()
{
    if (App() == nullptr)
        return;
    App()->RedrawPropertyBars(false, false);
    App()->RedrawActiveDisplaySystem();
}
} // namespace

// --- Seeds -------------------------------------------------------------------------------------------------

void CGenerationEditor::SlotRandomize()
{
    if (m_pTreeModel == nullptr)
        return;
    m_pTreeModel->StopCollisionThread();
    // The tree generator alone stands for the whole tree: its own seeds change nothing below it.
    const CGenerator* pTree = m_pTreeModel->GetTreeGenerator();
    bool bOthers = false;
    for (const CGenerator* pGenerator : Selected(m_pTreeModel))
        bOthers = bOthers || pGenerator != pTree;
    // Seeded from the seeds that the generators hold now: the same model randomized again draws the same
    // seeds (a randomize undone and done again gives the same tree).
    CRandom cSource = CTreeModel::SeedSourceOf(m_pTreeModel->GetGenerators());
    m_pTreeModel->RandomizeGenerators(bOthers, &cSource);
    if (App() != nullptr)
        App()->RedrawGenerationEditor(false);
}

// --- Variances ---------------------------------------------------------------------------------------------

void CGenerationEditor::ApplyVariances(const char* pszLabel, bool bClear, float fCohesion, int nDistribution)
{
    for (CGenerator* pGenerator : Selected(m_pTreeModel))
    {
        if (App() != nullptr)
            App()->AddToUndoBuffer(pGenerator, pszLabel, false);
        std::vector<OrlProperty*> vProperties;
        pGenerator->GetProperties(vProperties, false);
        for (OrlProperty* pProperty : vProperties)
        {
            auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty);
            if (pCurve == nullptr || IsSeedName(pCurve->GetName()))
                continue;
            if (bClear)
            {
                if (pCurve->m_fVariance != 0.0f)
                {
                    pCurve->m_fVariance = 0.0f;
                    pCurve->MarkAsDirty();
                }
                continue;
            }
            pCurve->m_fCohesion = fCohesion;
            pCurve->MarkAsDirty();
            pCurve->m_nDistribution = nDistribution;
        }
        pGenerator->MarkNodesAsDirty();
    }
    RedrawAfterEdit();
}

void CGenerationEditor::SlotClearVariances()
{
    ApplyVariances("Clear variances", true, 0.0f, 0);
}

void CGenerationEditor::SlotUniformVariances()
{
    ApplyVariances("Uniform variances", false, 0.0f, 0);
}

void CGenerationEditor::SlotGaussianVariances()
{
    ApplyVariances("Gaussian variances", false, 0.0f, 1);
}

void CGenerationEditor::SlotCohesiveVariances()
{
    ApplyVariances("Cohesive variances", false, 1.0f, 1);
}

void CGenerationEditor::SlotBlendedVariances()
{
    ApplyVariances("Blended variances", false, 0.8f, 0);
}

// --- Reverting ---------------------------------------------------------------------------------------------

void CGenerationEditor::Revert(bool bAll)
{
    CTreeDocument* pDocument = ActiveDocument();
    if (pDocument == nullptr)
        return;
    // The list is taken first: a revert reloads properties and must not be walked while it changes.
    const std::vector<CGenerator*> vGenerators =
        bAll ? m_pTreeModel->GetGenerators() : Selected(m_pTreeModel);
    for (CGenerator* pGenerator : vGenerators)
    {
        if (App() != nullptr)
            App()->AddToUndoBuffer(pGenerator, "revert", false);
        pDocument->RevertProperties(pGenerator);
    }
}

void CGenerationEditor::RevertSelected()
{
    Revert(false);
}

void CGenerationEditor::RevertAll()
{
    Revert(true);
}

// --- Edits and hand drawing --------------------------------------------------------------------------------

void CGenerationEditor::SlotClearNodeEdits()
{
    ModelAction(&CTreeModel::ResetSelectedGenerators);
}

void CGenerationEditor::SlotClearFreehandEdits()
{
    ModelAction(&CTreeModel::ClearFreehandSelectedGenerators);
}

void CGenerationEditor::SlotClearHandDrawn()
{
    if (m_pTreeModel == nullptr)
        return;
    // The drawn nodes are the user's work: each is recorded before it goes, so that undo brings it back.
    for (CGenerator* pGenerator : Selected(m_pTreeModel))
    {
        if (!pGenerator->m_bHandDrawn)
            continue;
        if (App() != nullptr)
        {
            App()->AddToUndoBuffer(pGenerator, "clear hand drawn", false);
            for (CNode* pNode : pGenerator->GetNodes())
                App()->AddToUndoBuffer(pNode, "clear hand drawn", false);
        }
        pGenerator->DeleteGeneratedNodes();
        pGenerator->MarkParentGeneratorNodeChildrenAsDirty();
    }
    if (App() != nullptr)
        App()->RedrawActiveDisplaySystem();
}

void CGenerationEditor::SlotConvertToHandDrawn()
{
    if (m_pTreeModel == nullptr)
        return;
    for (CGenerator* pGenerator : Selected(m_pTreeModel))
        m_pTreeModel->ConvertGeneratorToHandDrawn(pGenerator);
    if (App() != nullptr)
        App()->RedrawActiveDisplaySystem();
}

void CGenerationEditor::SlotTarget()
{
    ModelAction(&CTreeModel::ToggleTargetsOnSelectedGenerators);
}

void CGenerationEditor::SlotToggleLock()
{
    ModelAction(&CTreeModel::ToggleHandDrawnSourceOnSelectedGenerators);
}
