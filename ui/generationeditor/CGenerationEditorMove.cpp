// CGenerationEditor: the commands that rearrange the graph without touching its links - a level up or
// down, a place left or right in the row, the organise menu, visibility, unique names and the icons'
// user colours. A refused move is told on the console and leaves that generator as it was; the others
// of the selection still move.

#include "ui/generationeditor/CGenerationEditor.h"

#include "ui/widgets/CMiniColorDialog.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"

#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QColor>
#include <QCursor>
#include <QMenu>
#include <QSettings>

#include <algorithm>
#include <climits>
#include <vector>

using dvmodel::App;

namespace
{

// Shared by MovableSelection and MoveAlongRow, so the level commands and the row commands refuse
// the tree generator with the same words.
void WarnTreeCannotMove()
{
    if (App() != nullptr)
        App()->PrintToConsole("<warning>The 'Tree Generator' cannot be moved.\n");
}

// The first of the linked generators that fnBlocks says keeps cGenerator from its new level, told on the
// console through pszWarning (cGenerator's name, then the blocking generator's); null when none does.
template <class FBlocks>
const CGenerator* BlockingLink(const CGenerator& cGenerator, const std::vector<CGenerator*>& vLinked,
                               FBlocks fnBlocks, const char* pszWarning)
{
    // The search stops at the first blocker, so a refused generator gets one warning even when
    // several links hold it.
    const auto it = std::find_if(vLinked.begin(), vLinked.end(), fnBlocks);
    if (it == vLinked.end())
        return nullptr;
    // pszWarning serves as the format string, so each caller's text needs exactly two %s, the
    // moving generator first and the blocker second. Without an App the refusal still stands and
    // is merely silent.
    if (App() != nullptr)
        App()->PrintToConsole(pszWarning, cGenerator.GetName().c_str(), (*it)->GetName().c_str());
    return *it;
}

// Both flags are static members of CGenerationEditor, which is why a free function can write them
// without an editor instance. The default QSettings constructor takes the organisation and
// application names set on the application.
void StoreOrientation()
{
    QSettings cSettings;
    cSettings.setValue(QStringLiteral("preferences/gen_ed_landscape"), CGenerationEditor::m_bLandScapeMode);
    cSettings.setValue(QStringLiteral("preferences/gen_ed_auto_orient"),
                       CGenerationEditor::m_bAutoOrientation);
}

// The icon box of Part of the layout: the disc and the label above it.
constexpr float c_fIconHalfWidth = 2.0f;
constexpr float c_fIconBelow = 1.0f;
// Adds up to 1.725, so an icon at (5, 3) has a box from (3, 2) to (7, 4.725).
constexpr float c_fIconAbove = 1.0f - 0.1f + 0.75f + 0.075f;
// In screen pixels; EnsureSelectedAreVisible turns it into view units with the grid's pixel scale.
constexpr float c_fVisiblePadPixels = 10.0f;
} // namespace

// Gathers the selected generators in list order and warns about a selected tree generator instead
// of returning it. The result is empty without a tree model, and MoveUp and MoveDown rely on that:
// they use m_pTreeModel inside their loops with no null check of their own.
std::vector<CGenerator*> CGenerationEditor::MovableSelection() const
{
    std::vector<CGenerator*> vMovable;
    if (m_pTreeModel == nullptr)
        return vMovable;
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (!pGenerator->IsSelected())
            continue;
        if (pGenerator->IsTreeGenerator())
            WarnTreeCannotMove();
        else
            vMovable.push_back(pGenerator);
    }
    return vMovable;
}

// Raises each movable generator by one level, provided that all generators linked from it stay
// strictly above it. Levels change as the loop runs, so a later generator is tested against the
// new levels of those already moved.
void CGenerationEditor::MoveUp()
{
    for (CGenerator* pGenerator : MovableSelection())
    {
        const int nLevel = pGenerator->GetLevel() + 1;
        std::vector<CGenerator*> vChildren;
        m_pTreeModel->GetAllGeneratorsLinkedFrom(pGenerator, vChildren);
        // From level 2 the target is 3: a child on level 3 blocks the move, since 3 <= 3, while a
        // child on level 4 lets it through.
        if (BlockingLink(
                *pGenerator, vChildren,
                [nLevel](const CGenerator* pChild) { return pChild->GetLevel() <= nLevel; },
                "<warning>'%s' cannot move up a level due to its link to '%s'\n") == nullptr)
            pGenerator->SetLevel(nLevel);
    }
}

// The mirror of MoveUp: the test is on the generators that link to this one, which must stay
// strictly below it, and level 1 is the floor.
void CGenerationEditor::MoveDown()
{
    for (CGenerator* pGenerator : MovableSelection())
    {
        const int nLevel = pGenerator->GetLevel() - 1;
        // Tested before the links are collected, so a generator on level 1 gets only the floor
        // warning.
        if (nLevel < 1)
        {
            if (App() != nullptr)
                App()->PrintToConsole("<warning>'%s' can not go below level 1.\n",
                                      pGenerator->GetName().c_str());
            continue;
        }
        std::vector<CGenerator*> vParents;
        m_pTreeModel->GetAllGeneratorsLinkedTo(pGenerator, vParents);
        // From level 3 the target is 2: a parent on level 2 blocks the move, while a parent on
        // level 1 does not.
        if (BlockingLink(
                *pGenerator, vParents,
                [nLevel](const CGenerator* pParent) { return pParent->GetLevel() >= nLevel; },
                "<warning>'%s' cannot move down a level due to its link from '%s'.\n") == nullptr)
            pGenerator->SetLevel(nLevel);
    }
}

void CGenerationEditor::MoveLeft()
{
    MoveAlongRow(true);
}

void CGenerationEditor::MoveRight()
{
    MoveAlongRow(false);
}

// The order of the model's generator list decides the place in a row, so a move swaps two list
// entries and leaves all levels alone. With A and B on level 1 and X on level 2, moving B left
// turns A, X, B into B, X, A; X keeps its index.
void CGenerationEditor::MoveAlongRow(bool bLeft)
{
    if (m_pTreeModel == nullptr)
        return;
    // Must come before the list is touched, because the swaps below reorder the model's own vector
    // in place.
    m_pTreeModel->StopCollisionThread();
    // A reference, not a copy: the swaps have to reach the model.
    std::vector<CGenerator*>& vList = m_pTreeModel->m_vGenerators;
    // INT_MAX stands for "no movable generator seen" and is tested again before the final
    // alignment.
    int nMinimum = INT_MAX;
    for (size_t i = 0; i < vList.size(); ++i)
    {
        CGenerator* pGenerator = vList[i];
        if (!pGenerator->IsSelected())
            continue;
        if (pGenerator->IsTreeGenerator())
        {
            WarnTreeCannotMove();
            continue;
        }
        const int nLevel = pGenerator->GetLevel();
        // Recorded before a neighbour is looked for, so the alignment below also runs when the
        // generator is already at the end of its row.
        nMinimum = std::min(nMinimum, nLevel);
        // The nearest generator of the level on that side.
        size_t uiOther = vList.size();
        if (bLeft)
        {
            // The index is unsigned, so it is tested before it is decremented; at i = 0 the loop
            // ends at once instead of wrapping round. The list size marks "nothing found yet" and
            // ends the search at the first match.
            for (size_t j = i; j-- > 0 && uiOther == vList.size();)
                uiOther = vList[j]->GetLevel() == nLevel ? j : uiOther;
        }
        else
        {
            for (size_t j = i + 1; j < vList.size() && uiOther == vList.size(); ++j)
                uiOther = vList[j]->GetLevel() == nLevel ? j : uiOther;
        }
        // No neighbour on that side means the generator is already outermost in its row; it stays
        // put without a warning.
        if (uiOther == vList.size())
            continue;
        std::swap(vList[i], vList[uiOther]);
        // Moving right, the walk goes on after the generator's new place, so it is not moved twice and
        // the one it passed is not examined again.
        if (!bLeft)
            i = uiOther;
    }
    // The guard skips the alignment when nothing movable was selected and also keeps the + 1 from
    // overflowing INT_MAX. With moved generators on levels 2 and 4, the alignment starts at level
    // 3.
    if (nMinimum != INT_MAX)
        AlignLevelsRecursive(nMinimum + 1);
}

// Fills a menu supplied by the caller. The ticks are computed from the current flags at the time
// of the call, so the menu has to be built afresh to show a later change.
void CGenerationEditor::AddOrganizeMenu(QMenu& cMenu)
{
    connect(cMenu.addAction(tr("Zoom all\tA")), &QAction::triggered, this, &CGenerationEditor::SlotZoomAll);
    connect(cMenu.addAction(tr("Layout generators")), &QAction::triggered, this,
            &CGenerationEditor::SlotArrangeGenerators);

    QMenu* pStyle = cMenu.addMenu(tr("Style"));
    QAction* pStandard = pStyle->addAction(tr("Standard"));
    pStandard->setCheckable(true);
    pStandard->setChecked(!m_bCompact);
    connect(pStandard, &QAction::triggered, this, &CGenerationEditor::SlotStandard);
    QAction* pCompact = pStyle->addAction(tr("Compact"));
    pCompact->setCheckable(true);
    pCompact->setChecked(m_bCompact);
    connect(pCompact, &QAction::triggered, this, &CGenerationEditor::SlotCompact);

    QMenu* pOrientation = cMenu.addMenu(tr("Orientation"));
    // The three conditions exclude one another, so exactly one entry is ticked; automatic wins
    // over whatever m_bLandScapeMode holds. The number travels as the action's data and is what
    // SlotOrganize switches on, so the two must be changed together.
    const struct
    {
        const char* m_pszText;
        int m_nData;
        bool m_bTicked;
    } asEntries[] = {{"Portrait", 0, !m_bLandScapeMode && !m_bAutoOrientation},
                     {"Landscape", 1, m_bLandScapeMode && !m_bAutoOrientation},
                     {"Automatic", 2, m_bAutoOrientation}};
    for (const auto& sEntry : asEntries)
    {
        QAction* pAction = pOrientation->addAction(tr(sEntry.m_pszText));
        pAction->setCheckable(true);
        pAction->setChecked(sEntry.m_bTicked);
        pAction->setData(sEntry.m_nData);
        connect(pAction, &QAction::triggered, this, &CGenerationEditor::SlotOrganize);
    }
    connect(cMenu.addAction(tr("Make all generator names unique")), &QAction::triggered, this,
            &CGenerationEditor::SlotUniqueNames);
}

// One slot serves all three orientation entries and tells them apart by the data of the sending
// action. Called directly, with no sender, it changes no flag and only stores the current ones.
void CGenerationEditor::SlotOrganize()
{
    if (const QAction* pAction = qobject_cast<const QAction*>(sender()))
    {
        switch (pAction->data().toInt())
        {
            case 0:
                m_bAutoOrientation = false;
                m_bLandScapeMode = false;
                break;
            case 1:
                m_bAutoOrientation = false;
                m_bLandScapeMode = true;
                break;
            // m_bLandScapeMode is left as it was here; only the two fixed choices set it.
            case 2:
                m_bAutoOrientation = true;
                break;
            default:
                break;
        }
        Zoom(ZOOM_ALL);
    }
    // Comes after the zoom, so the flags are saved as they stand once the view has been refitted.
    StoreOrientation();
}

void CGenerationEditor::SlotUniqueNames()
{
    if (m_pTreeModel == nullptr)
        return;
    // Each name is set before the next one is requested, so later generators are named against a
    // model that already holds the earlier results.
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
        pGenerator->SetName(m_pTreeModel->UniqueGeneratorName(pGenerator->GetName(), pGenerator));
    if (App() != nullptr)
        App()->RedrawGenerationEditor(false);
}

// Flips each selected generator, collision object and force object on its own, so a mixed
// selection swaps its hidden and visible members rather than ending up uniform.
void CGenerationEditor::ToggleSelectedVisibility(bool /*bUnused*/)
{
    if (m_pTreeModel == nullptr)
        return;
    bool bAny = false;
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (!pGenerator->IsSelected())
            continue;
        bAny = true;
        pGenerator->ToggleHidden();
        // A collapsed generator passes its new state on to its descendants. They are set to that
        // state, not toggled, so descendants that differed before end up matching it.
        if (pGenerator->m_bCollapsed)
        {
            std::vector<CGenerator*> vDescendants;
            m_pTreeModel->GetAllDescendantsOf(pGenerator, vDescendants);
            for (CGenerator* pDescendant : vDescendants)
                pDescendant->Hide(pGenerator->IsHidden());
        }
        pGenerator->MarkNodeChildrenAsDirty();
        m_pTreeModel->NeedsCompute();
        // Generators that affect the SubD need more than the recompute request: their own nodes
        // are marked dirty and the cages reset.
        if (pGenerator->AffectsSubD())
        {
            pGenerator->MarkNodesAsDirty();
            m_pTreeModel->ResetCages(pGenerator);
        }
    }
    // A generic lambda, because the two lists hold different pointer types that share only the
    // calls used here.
    const auto ToggleObjects = [](const auto& vObjects)
    {
        for (auto* pObject : vObjects)
        {
            if (!pObject->IsSelected())
                continue;
            if (App() != nullptr)
                App()->RedrawActiveDisplaySystem();
            pObject->ToggleHidden();
        }
    };
    ToggleObjects(m_pTreeModel->GetCollisionObjects());
    ToggleObjects(m_pTreeModel->GetForceObjects());
    // Depends on generators alone; toggling only collision or force objects does not redraw the
    // editor.
    if (bAny && App() != nullptr)
        App()->RedrawGenerationEditor(true);
}

void CGenerationEditor::EnsureSelectedAreVisible()
{
    if (m_pTreeModel == nullptr)
        return;
    // Starting from the current view means the box can only grow in the loop, so the selection is
    // brought in without dropping what is already on screen.
    OrlBox2 cBox = m_cGrid.GetCurrentView();
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (!pGenerator->IsSelected())
            continue;
        const OrlVec2 vecP = pGenerator->GetGenIconPosition(m_fAnimation);
        OrlBox2 cIcon(OrlVec2(vecP.x - c_fIconHalfWidth, vecP.y - c_fIconBelow),
                      OrlVec2(vecP.x + c_fIconHalfWidth, vecP.y + c_fIconAbove));
        // In landscape the icon box goes through ZoomAllBox before it is merged, so that it is in
        // the same terms as the view box.
        if (m_bLandScapeMode)
            cIcon = ZoomAllBox(cIcon);
        cBox.ExpandAround(cIcon.m_vecMin);
        cBox.ExpandAround(cIcon.m_vecMax);
    }
    // ZoomAll pads the box by its own margin; this takes the same margin off first so that a view that
    // already shows everything stays as it is.
    const float fPad = c_fVisiblePadPixels * m_cGrid.GetSinglePixelScale();
    cBox.m_vecMin.x += fPad;
    cBox.m_vecMin.y += fPad;
    cBox.m_vecMax.x -= fPad;
    cBox.m_vecMax.y -= fPad;
    m_cGrid.ZoomAll(cBox);
}

// --- Icon colours ------------------------------------------------------------------------------------------

void CGenerationEditor::OpenIconColour(bool bForeground)
{
    // White is the starting colour when no listed generator is under the cursor.
    QColor cColor(255, 255, 255);
    // The hover pointer goes through Listed first, and the colour is read only from what that
    // returns.
    if (CGenerator* pHover = Listed(m_pHoverGenerator))
    {
        const OrlVec4 vecColor =
            bForeground ? pHover->GetForegroundIconColor() : pHover->GetBackgroundIconColor();
        // Truncates, then clamps: 0.5 gives 127, and 1.2 gives 306, which becomes 255.
        const auto Channel = [](float f) { return std::clamp(static_cast<int>(f * 255.0f), 0, 255); };
        cColor = QColor(Channel(vecColor.x), Channel(vecColor.y), Channel(vecColor.z), 255);
    }
    // The selection takes the starting colour at once, before anything is picked, so it matches
    // what the dialog shows. Later picks arrive through ForegroundColorChanged or
    // BackgroundColorChanged, whose names in the SLOT strings are resolved at run time and must
    // follow any renaming.
    SetIconColour(cColor, bForeground);
    if (m_pMiniColorDialog != nullptr)
        m_pMiniColorDialog->EditColor(bForeground ? "Foreground Color" : "Background Color", cColor, this,
                                      bForeground ? SLOT(ForegroundColorChanged(QColor))
                                                  : SLOT(BackgroundColorChanged(QColor)),
                                      QCursor::pos());
}

// Colours every selected generator, for the opening colour as well as for each change from the
// dialog. Alpha is fixed at 1, so any transparency in cColor is dropped.
void CGenerationEditor::SetIconColour(const QColor& cColor, bool bForeground)
{
    if (m_pTreeModel == nullptr)
        return;
    const OrlVec4 vecColor(static_cast<float>(cColor.redF()), static_cast<float>(cColor.greenF()),
                           static_cast<float>(cColor.blueF()), 1.0f);
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (!pGenerator->IsSelected())
            continue;
        if (bForeground)
            pGenerator->SetForegroundIconColor(vecColor);
        else
            pGenerator->SetBackgroundIconColor(vecColor);
    }
    if (App() != nullptr)
        App()->RedrawGenerationEditor(false);
}

// Clears only the flag that marks a user colour; the colour value itself is not written here.
void CGenerationEditor::ResetIconColour(bool bForeground)
{
    if (m_pTreeModel == nullptr)
        return;
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (!pGenerator->IsSelected())
            continue;
        if (bForeground)
            pGenerator->m_bSetForegroundIconColor = false;
        else
            pGenerator->m_bSetBackgroundIconColor = false;
    }
    if (App() != nullptr)
        App()->RedrawGenerationEditor(false);
}

void CGenerationEditor::SlotSetForegroundColor()
{
    OpenIconColour(true);
}

void CGenerationEditor::SlotSetBackgroundColor()
{
    OpenIconColour(false);
}

void CGenerationEditor::ForegroundColorChanged(QColor cColor)
{
    SetIconColour(cColor, true);
}

void CGenerationEditor::BackgroundColorChanged(QColor cColor)
{
    SetIconColour(cColor, false);
}

void CGenerationEditor::SlotResetForegroundColor()
{
    ResetIconColour(true);
}

void CGenerationEditor::SlotResetBackgroundColor()
{
    ResetIconColour(false);
}
