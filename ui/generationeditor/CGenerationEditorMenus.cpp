// CGenerationEditor: the pop-up menus - the right-click menu (the generator menu with generators
// selected, else the standard menu), the menus behind the dock's buttons, the geometry-force entries and
// the hand-drawing submenu - and the small slots of the force and collision-object entries. Every menu is
// built anew each time it opens and runs modally; entries carry their parameter in the action's data.
// An object named by an entry's data is used only while the model still holds it: the menu's modal loop
// lets undo or another window delete it before the choice arrives.

#include "ui/generationeditor/CGenerationEditor.h"

#include "model/base/CDravolithBaseObject.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"

#include "assets/CAssets.h"

#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>

#include <cstdint>
#include <string>
#include <vector>

using dvmodel::App;

namespace
{
// Counts as not exporting while there is no application object, so the menus can open without one.
bool Exporting()
{
    return App() != nullptr && App()->IsExportMode();
}

// Keeps the replaceable menu runner in a function-local static, which exists from its first use
// on; it is returned by reference so that SetMenuRunner can assign to it. It starts out empty,
// which RunMenu takes as the order to show the real menu.
CGenerationEditor::MenuRunner& Runner()
{
    static CGenerationEditor::MenuRunner s_fnRunner;
    return s_fnRunner;
}

// Returns a reference to the pointer itself, so that SetTreeWindowHooks can replace it. The hooks
// object is not owned: whoever installs it must keep it alive until another one or null is
// installed.
CGenerationEditor::CTreeWindowHooks*& InstalledHooks()
{
    static CGenerationEditor::CTreeWindowHooks* s_pHooks = nullptr;
    return s_pHooks;
}

// The neutral hooks while none are installed: nothing is a tree window's to do.
CGenerationEditor::CTreeWindowHooks& NeutralHooks()
{
    static CGenerationEditor::CTreeWindowHooks s_cNeutral;
    return s_cNeutral;
}

// Stores an address in an action as a plain number, in the type that SlotSelectForce reads back
// with toULongLong. There the number is compared with the addresses of the model's forces and is
// not turned back into a pointer.
QVariant PointerData(const void* pObject)
{
    return QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(pObject)));
}

bool IsGeometryForce(const CForceObject* pForce)
{
    return pForce->GetForceType() == CForceObject::FORCE_GEOMETRY;
}

// Builds the path relative to the program's folder. QIcon does not fail on a missing file; the
// entry then appears without a picture.
QIcon ToolBarIcon(const char* pszFile)
{
    const std::string strExe = App() != nullptr ? App()->GetExePath() : std::string();
    return QIcon(QString::fromStdString(strExe + "/../app_data/Generation ToolBar/") +
                 QString::fromLatin1(pszFile));
}
} // namespace

// --- Menu running and the tree window's hooks --------------------------------------------------------------

void CGenerationEditor::SetMenuRunner(MenuRunner fnRunner)
{
    Runner() = std::move(fnRunner);
}

// Runs the menu until the user chooses or closes it and returns the chosen action, or null from
// QMenu::exec if nothing was chosen. The pop-up methods here ignore the result, because the work
// is done by the slots connected to the actions. An installed runner takes the place of exec and
// receives the finished menu.
QAction* CGenerationEditor::RunMenu(QMenu& cMenu)
{
    if (Runner())
        return Runner()(cMenu);
    return cMenu.exec(QCursor::pos());
}

void CGenerationEditor::SetTreeWindowHooks(CTreeWindowHooks* pHooks)
{
    InstalledHooks() = pHooks;
}

CGenerationEditor::CTreeWindowHooks& CGenerationEditor::TreeWindowHooks()
{
    return InstalledHooks() != nullptr ? *InstalledHooks() : NeutralHooks();
}

OrlDisplaySystem* CGenerationEditor::ActiveTreeWindow() const
{
    CTreeDocument* pDocument = ActiveDocument();
    return pDocument != nullptr ? App()->GetActiveDisplaySystem() : nullptr;
}

// Recounts the selection and stores the number in m_nNumSelectedGenerators, which
// BuildGeneratorMenu and BuildMeshForceMenu read instead of counting themselves. It therefore has
// to run before either of them; without a model the count is 0.
int CGenerationEditor::CountSelectedGenerators()
{
    m_nNumSelectedGenerators = 0;
    if (m_pTreeModel != nullptr)
        for (const CGenerator* pGenerator : m_pTreeModel->GetGenerators())
            if (pGenerator->IsSelected())
                ++m_nNumSelectedGenerators;
    return m_nNumSelectedGenerators;
}

bool CGenerationEditor::GeneratorMenuValid() const
{
    return m_pTreeModel != nullptr && m_pTreeModel->AtLeastOneGeneratorSelected();
}

// --- The right click and the tool-bar menus ----------------------------------------------------------------

void CGenerationEditor::PopupMenu(bool bFromToolBar)
{
    if (Exporting())
        return;
    if (CountSelectedGenerators() > 0)
        PopupGeneratorMenu(bFromToolBar);
    else
        PopupStandardMenu(bFromToolBar);
}

void CGenerationEditor::PopupStandardMenu(bool bFromToolBar)
{
    if (Exporting())
        return;
    QMenu cMenu;
    BuildStandardMenu(cMenu, bFromToolBar);
    RunMenu(cMenu);
}

void CGenerationEditor::PopupGeneratorMenu(bool bFromToolBar)
{
    if (Exporting())
        return;
    // Counted again because this method can be called without going through PopupMenu, and the
    // entries that need exactly one selected generator rely on a fresh count.
    CountSelectedGenerators();
    QMenu cMenu;
    BuildGeneratorMenu(cMenu, bFromToolBar);
    RunMenu(cMenu);
}

void CGenerationEditor::PopupAddToSelectedMenu()
{
    if (Exporting())
        return;
    QMenu cMenu;
    PopulateTemplateMenu(&cMenu, m_strTemplateFolder);
    RunMenu(cMenu);
}

void CGenerationEditor::PopUpForceMenu()
{
    // The menu itself is left to the hook; without an active tree window or during an export
    // nothing opens. The collision-object and projector menus below follow the same pattern.
    if (OrlDisplaySystem* pWindow = ActiveTreeWindow(); pWindow != nullptr && !Exporting())
        TreeWindowHooks().ForcesMenu(pWindow);
}

void CGenerationEditor::PopUpCollisionObjectMenu()
{
    if (OrlDisplaySystem* pWindow = ActiveTreeWindow(); pWindow != nullptr && !Exporting())
        TreeWindowHooks().CollisionObjectsMenu(pWindow);
}

void CGenerationEditor::PopUpProjectorsMenu()
{
    if (OrlDisplaySystem* pWindow = ActiveTreeWindow(); pWindow != nullptr && !Exporting())
        TreeWindowHooks().ProjectorsMenu(pWindow);
}

void CGenerationEditor::PopUpMeshForceMenu()
{
    if (Exporting())
        return;
    CountSelectedGenerators();
    QMenu cMenu;
    BuildMeshForceMenu(cMenu);
    RunMenu(cMenu);
}

// --- The standard menu -------------------------------------------------------------------------------------

void CGenerationEditor::BuildStandardMenu(QMenu& cMenu, bool bFromToolBar)
{
    if (!bFromToolBar)
    {
        PopulateTemplateMenu(cMenu.addMenu(tr("Add geometry")), m_strTemplateFolder);
        cMenu.addSeparator();
    }
    AddOrganizeMenu(cMenu);
    cMenu.addSeparator();
    if (!bFromToolBar)
        connect(cMenu.addAction(tr("Randomize")), &QAction::triggered, this,
                &CGenerationEditor::SlotRandomize);
    // Qt shows the text after the tab in the shortcut column without registering a key, so
    // changing it here alters the label and not the shortcut.
    QAction* pPaste = cMenu.addAction(tr("Paste\tCtrl+V"));
    connect(pPaste, &QAction::triggered, this, &CGenerationEditor::SlotPaste);
    pPaste->setEnabled(ActiveTreeWindow() != nullptr && CTreeDocument::m_cCopyBuffer.IsValid());
    cMenu.addSeparator();

    // The two entries for names mirror one flag, so exactly one of them is ticked when the menu
    // opens. Qt flips the mark by itself on a click, but that does not matter, since the menu is
    // thrown away and the next one is set from m_bShowAllNames.
    QAction* pAll = cMenu.addAction(tr("Show all names"));
    pAll->setCheckable(true);
    pAll->setChecked(m_bShowAllNames);
    connect(pAll, &QAction::triggered, this, &CGenerationEditor::SlotShowAllNames);
    QAction* pSelected = cMenu.addAction(tr("Show selected names"));
    pSelected->setCheckable(true);
    pSelected->setChecked(!m_bShowAllNames);
    connect(pSelected, &QAction::triggered, this, &CGenerationEditor::SlotShowSelectedNames);
    cMenu.addSeparator();

    // The position in this array is compared with the value of m_eStatistics and travels to
    // SlotTimes as the action's data. The order of the texts must therefore match the values of
    // the enumerators: with m_eStatistics at 1 the entry 'Total time' is ticked.
    const char* const apszTimes[] = {"No statistics", "Total time", "Average time", "Polygon count"};
    for (int i = 0; i < 4; ++i)
    {
        QAction* pTimes = cMenu.addAction(tr(apszTimes[i]));
        pTimes->setCheckable(true);
        pTimes->setData(i);
        pTimes->setChecked(static_cast<int>(m_eStatistics) == i);
        connect(pTimes, &QAction::triggered, this, &CGenerationEditor::SlotTimes);
    }
    cMenu.addSeparator();
    connect(cMenu.addAction(tr("Revert all to saved")), &QAction::triggered, this,
            &CGenerationEditor::RevertAll);
}

// --- The generator menu ------------------------------------------------------------------------------------

void CGenerationEditor::BuildGeneratorMenu(QMenu& cMenu, bool bFromToolBar)
{
    // In the loop below, the flags that start false become true with the first selected generator
    // that qualifies, and those that start true become false with the first that does not.
    bool bAnySelected = false;
    bool bCanHaveChildren = false;
    bool bAnyHandDrawn = false;
    bool bCanConvert = false;
    bool bAllBatched = true;
    bool bAllLeafMesh = true;
    bool bBufferValid = false;
    const bool bWindow = ActiveTreeWindow() != nullptr;
    if (bWindow)
    {
        bBufferValid = CTreeDocument::m_cCopyBuffer.IsValid();
        for (const CGenerator* pGenerator : m_pTreeModel->GetGenerators())
        {
            if (!pGenerator->IsSelected())
                continue;
            bAnySelected = true;
            const CNode* pTemplate = pGenerator->GetTemplateNode();
            bCanHaveChildren = bCanHaveChildren || (pTemplate != nullptr && pTemplate->CanHaveChildren());
            bAnyHandDrawn = bAnyHandDrawn || pGenerator->m_bHandDrawn;
            bCanConvert = bCanConvert || (pTemplate != nullptr && pTemplate->CanConvertToHandDrawn());
            const std::string strType = pGenerator->GetType();
            // One selected generator of type BatchedLeaf and one of type Leaf Mesh clear both
            // flags, so neither convert entry appears; two of type BatchedLeaf leave bAllBatched
            // set and bring up the conversion to 'Leaf Mesh'.
            bAllBatched = bAllBatched && strType == "BatchedLeaf";
            bAllLeafMesh = bAllLeafMesh && strType == "Leaf Mesh";
        }
    }
    const bool bCanPasteInto = bAnySelected && CTreeDocument::m_bCanPasteInto;
    const bool bExactlyOne = m_nNumSelectedGenerators == 1;
    bool bSpineLike = false;
    bool bLeaf = false;
    AreOldGeneratorsInUse(bSpineLike, bLeaf);
    const bool bLegacySelected = bSpineLike || bLeaf;

    // Adds an entry to the given submenu, or to the main menu when pMenu is null, and connects it
    // to a slot of this editor. The action is returned so that the call can be followed by
    // setEnabled.
    const auto Add = [this, &cMenu](QMenu* pMenu, const QString& strText, void (CGenerationEditor::*pSlot)())
    {
        QAction* pAction = (pMenu != nullptr ? pMenu : &cMenu)->addAction(strText);
        connect(pAction, &QAction::triggered, this, pSlot);
        return pAction;
    };

    if (bCanHaveChildren)
        PopulateTemplateMenu(cMenu.addMenu(tr("Add geometry to selected")), m_strTemplateFolder);
    Add(nullptr, tr("Save selected as template..."), &CGenerationEditor::SlotSaveAsTemplate)
        ->setEnabled(bAnySelected);
    cMenu.addSeparator();
    if (bLegacySelected)
    {
        Add(nullptr, tr("Upgrade legacy generator(s)..."), &CGenerationEditor::SlotUpgradeLegacyGenerators);
        cMenu.addSeparator();
    }
    AddForceGeneratorMenu(cMenu);
    cMenu.addSeparator();
    AddHandDrawMenu(cMenu, bAnyHandDrawn, bCanConvert);
    cMenu.addSeparator();
    Add(nullptr, tr("Toggle visibility\tH"), &CGenerationEditor::SlotToggleVisibility);
    cMenu.addSeparator();
    Add(nullptr, tr("Clear node edits"), &CGenerationEditor::SlotClearNodeEdits);
    Add(nullptr, tr("Select nodes with edits"), &CGenerationEditor::SlotSelectNodesWithEdits);
    Add(nullptr, tr("Select and reveal hidden nodes"), &CGenerationEditor::SlotSelectAndRevealHiddenNodes);
    cMenu.addSeparator();
    Add(nullptr, tr("Clear freehand edits"), &CGenerationEditor::SlotClearFreehandEdits);
    cMenu.addSeparator();
    Add(nullptr, tr("Randomize selected"), &CGenerationEditor::SlotRandomize);

    QMenu* pVariance = cMenu.addMenu(tr("Variance"));
    Add(pVariance, tr("Clear"), &CGenerationEditor::SlotClearVariances);
    pVariance->addSeparator();
    Add(pVariance, tr("All uniform"), &CGenerationEditor::SlotUniformVariances);
    Add(pVariance, tr("All gaussian"), &CGenerationEditor::SlotGaussianVariances);
    Add(pVariance, tr("All cohesive"), &CGenerationEditor::SlotCohesiveVariances);
    Add(pVariance, tr("All blended"), &CGenerationEditor::SlotBlendedVariances);
    cMenu.addSeparator();

    QMenu* pSelect = cMenu.addMenu(tr("Select"));
    // The entries of this submenu start from a single generator as the pattern, so they are
    // disabled as soon as two are selected.
    Add(pSelect, tr("All like selected\tShift+L"), &CGenerationEditor::SlotSelectAllLike)
        ->setEnabled(bExactlyOne);
    Add(pSelect, tr("All like selected, same color"), &CGenerationEditor::SlotSelectAllLikeSameColor)
        ->setEnabled(bExactlyOne);
    Add(pSelect, tr("All like selected at this level"), &CGenerationEditor::SlotSelectAllLikeLevel)
        ->setEnabled(bExactlyOne);
    pSelect->addSeparator();
    Add(pSelect, tr("All descendants\tShift+D"), &CGenerationEditor::SlotSelectAllDescendants)
        ->setEnabled(bExactlyOne);
    Add(pSelect, tr("All descendants like selected"), &CGenerationEditor::SlotSelectAllLikeDescendants)
        ->setEnabled(bExactlyOne);
    Add(pSelect, tr("All descendants like selected, same color"),
        &CGenerationEditor::SlotSelectAllLikeDescendantsSameColor)
        ->setEnabled(bExactlyOne);
    cMenu.addSeparator();

    Add(nullptr, tr("Cut\tCtrl+X"), &CGenerationEditor::SlotCut);
    Add(nullptr, tr("Copy\tCtrl+C"), &CGenerationEditor::SlotCopy);
    Add(nullptr, tr("Paste\tCtrl+V"), &CGenerationEditor::SlotPaste)->setEnabled(bBufferValid);
    Add(nullptr, tr("Paste into\tCtrl+Shift+V"), &CGenerationEditor::SlotPasteInto)
        ->setEnabled(bCanPasteInto);
    if (!CDravolithBaseObject::m_strGroupBufferName.empty() && m_pTreeModel != nullptr)
    {
        const QString strGroup = QString::fromStdString(CDravolithBaseObject::m_strGroupBufferName);
        // The name replaces %1 after tr, so that the text to translate does not depend on the
        // group. PasteGroupBuffer is called here while the menu is being built, for its answer
        // alone; the paste on a click is left to SlotPasteProperties.
        Add(nullptr, tr("Paste '%1'").arg(strGroup), &CGenerationEditor::SlotPasteProperties)
            ->setEnabled(m_pTreeModel->PasteGroupBuffer(std::string(), nullptr, true));
    }
    Add(nullptr, tr("Duplicate\tCtrl+D"), &CGenerationEditor::SlotDuplicate);
    cMenu.addSeparator();
    Add(nullptr, tr("Rename\tF2"), &CGenerationEditor::SlotRename)->setEnabled(bAnySelected);
    Add(nullptr, tr("Delete\tDel"), &CGenerationEditor::SlotDelete)->setEnabled(bAnySelected);

    QMenu* pColours = cMenu.addMenu(tr("Icon colors"));
    Add(pColours, tr("Background..."), &CGenerationEditor::SlotSetBackgroundColor)->setEnabled(bAnySelected);
    Add(pColours, tr("Reset"), &CGenerationEditor::SlotResetBackgroundColor);
    pColours->addSeparator();
    Add(pColours, tr("Foreground..."), &CGenerationEditor::SlotSetForegroundColor)->setEnabled(bAnySelected);
    Add(pColours, tr("Reset"), &CGenerationEditor::SlotResetForegroundColor);

    if (bAllBatched)
        Add(nullptr, tr("Convert to 'Leaf Mesh'"), &CGenerationEditor::SlotConvertToLeafMesh);
    else if (bAllLeafMesh)
        Add(nullptr, tr("Convert to 'Batched Leaves'"), &CGenerationEditor::SlotConvertToBatchedLeaf);
    if (!bFromToolBar)
    {
        cMenu.addSeparator();
        AddOrganizeMenu(cMenu);
    }
    cMenu.addSeparator();
    Add(nullptr, tr("Revert to saved"), &CGenerationEditor::RevertSelected);
}

void CGenerationEditor::AddForceGeneratorMenu(QMenu& cMenu)
{
    connect(cMenu.addAction(tr("Make geometry force from selected")), &QAction::triggered, this,
            &CGenerationEditor::SlotAddGeneratorMeshForce);
    QMenu* pActions = cMenu.addMenu(tr("Geometry force actions"));
    // Holds positions in the model's full force list, not in the filtered one, because
    // ForceFromSender looks the number up there. If forces 1 and 2 of three qualify, the entries
    // carry 1 and 2, not 0 and 1.
    std::vector<int> vCandidates;
    if (m_pTreeModel != nullptr)
    {
        const std::vector<CForceObject*>& vForces = m_pTreeModel->GetForceObjects();
        // The three actions below change a force's list of generators, so geometry forces that do
        // not take their shape from generators are left out.
        for (std::size_t i = 0; i < vForces.size(); ++i)
            if (IsGeometryForce(vForces[i]) && vForces[i]->IsGeneratorSource())
                vCandidates.push_back(static_cast<int>(i));
    }
    if (vCandidates.empty())
    {
        pActions->setEnabled(false);
    }
    else
    {
        OrlDisplaySystem* pWindow = ActiveTreeWindow();
        const struct
        {
            const char* m_pszTitle;
            void (CGenerationEditor::*m_pSlot)();
        } asSubmenus[] = {{"Add selected to", &CGenerationEditor::SlotAddToForce},
                          {"Remove selected from", &CGenerationEditor::SlotRemoveFromForce},
                          {"Replace with selected in", &CGenerationEditor::SlotReplaceInForce}};
        for (const auto& sSubmenu : asSubmenus)
        {
            QMenu* pSub = pActions->addMenu(tr(sSubmenu.m_pszTitle));
            for (int nIndex : vCandidates)
            {
                CForceObject* pForce = m_pTreeModel->GetForceObjects()[static_cast<std::size_t>(nIndex)];
                QAction* pAction = pSub->addAction(QString::fromStdString(pForce->GetName()));
                pAction->setData(nIndex);
                connect(pAction, &QAction::triggered, this, sSubmenu.m_pSlot);
                if (pWindow != nullptr)
                    TreeWindowHooks().AddForceIcon(pWindow, *pAction, *pForce);
            }
        }
    }
    cMenu.addSeparator();
}

void CGenerationEditor::AddHandDrawMenu(QMenu& cMenu, bool bAnyHandDrawn, bool bCanConvert)
{
    QMenu* pHand = cMenu.addMenu(tr("Hand drawing"));
    // Clear, target and lock need a hand-drawn generator as well as a template that can be
    // converted; the conversion itself needs only the latter. Both flags come from the whole
    // selection, so two different generators may each supply one.
    const bool bDrawn = bAnyHandDrawn && bCanConvert;
    QAction* pClear = pHand->addAction(tr("Clear"));
    connect(pClear, &QAction::triggered, this, &CGenerationEditor::SlotClearHandDrawn);
    pClear->setEnabled(bDrawn);
    pHand->addSeparator();
    QAction* pTarget = pHand->addAction(ToolBarIcon("target.png"), tr("Draw into selected\tT"));
    connect(pTarget, &QAction::triggered, this, &CGenerationEditor::SlotTarget);
    pTarget->setEnabled(bDrawn);
    QAction* pLock = pHand->addAction(ToolBarIcon("lock.png"), tr("Toggle lock on selected\tL"));
    connect(pLock, &QAction::triggered, this, &CGenerationEditor::SlotToggleLock);
    pLock->setEnabled(bDrawn);
    pHand->addSeparator();
    QAction* pConvert = pHand->addAction(tr("Convert to hand drawn"));
    connect(pConvert, &QAction::triggered, this, &CGenerationEditor::SlotConvertToHandDrawn);
    pConvert->setEnabled(bCanConvert);
}

void CGenerationEditor::BuildMeshForceMenu(QMenu& cMenu)
{
    OrlDisplaySystem* pWindow = ActiveTreeWindow();
    // Counts the geometry forces listed, since 'Select all' is offered only from two upwards; with
    // one there is just a separator, and with none the menu starts with Add.
    int nGeometry = 0;
    if (m_pTreeModel != nullptr)
    {
        for (CForceObject* pForce : m_pTreeModel->GetForceObjects())
        {
            if (!IsGeometryForce(pForce))
                continue;
            ++nGeometry;
            QAction* pAction = cMenu.addAction(QString::fromStdString(pForce->GetName()));
            pAction->setCheckable(true);
            pAction->setChecked(pForce->IsSelected());
            // Here the data is an address, unlike in AddForceGeneratorMenu, where it is a list
            // position; the two kinds of entry go to different slots and must not be swapped.
            pAction->setData(PointerData(pForce));
            connect(pAction, &QAction::triggered, this, &CGenerationEditor::SlotSelectForce);
            if (pWindow != nullptr)
                TreeWindowHooks().AddForceIcon(pWindow, *pAction, *pForce);
        }
    }
    if (nGeometry > 1)
    {
        cMenu.addSeparator();
        QAction* pAll = cMenu.addAction(tr("Select all"));
        // The value 1 stands for all geometry forces in SlotSelectForce, which treats numbers
        // above 1 as addresses; no force object lies at address 1.
        pAll->setData(1);
        connect(pAll, &QAction::triggered, this, &CGenerationEditor::SlotSelectForce);
        cMenu.addSeparator();
    }
    else if (nGeometry == 1)
    {
        cMenu.addSeparator();
    }
    QMenu* pAdd = cMenu.addMenu(tr("Add"));
    QAction* pFromSelected = pAdd->addAction(tr("From selected generators"));
    connect(pFromSelected, &QAction::triggered, this, &CGenerationEditor::SlotAddGeneratorMeshForce);
    pFromSelected->setEnabled(m_nNumSelectedGenerators != 0);
    QAction* pNoMesh = pAdd->addAction(tr("No specified mesh"));
    pNoMesh->setData(static_cast<int>(CForceObject::FORCE_GEOMETRY));
    connect(pNoMesh, &QAction::triggered, this, &CGenerationEditor::SlotAddMeshForce);
    if (m_pTreeModel != nullptr)
    {
        std::vector<SAssetInfo> vMeshes;
        m_pTreeModel->GetAssets()->GetMeshAssets(vMeshes);
        if (!vMeshes.empty())
            pAdd->addSeparator();
        for (std::size_t i = 0; i < vMeshes.size(); ++i)
        {
            QAction* pMesh = pAdd->addAction(QString::fromStdString(vMeshes[i].m_strName));
            // The mesh's position in the list, shifted by 11: the first mesh gets 11, the third
            // 13. SlotAddMeshForce hands the number on unchanged to the AddForce hook, so the
            // shift and the order of GetMeshAssets have to agree with what that hook expects.
            pMesh->setData(11 + static_cast<int>(i));
            connect(pMesh, &QAction::triggered, this, &CGenerationEditor::SlotAddMeshForce);
        }
    }
}

// --- Slots of the force and collision-object entries -------------------------------------------------------

CForceObject* CGenerationEditor::ForceFromSender() const
{
    // sender() names the action only while a slot called by its signal is running; on a direct
    // call from other code it is null, and so is the result here.
    const QAction* pAction = qobject_cast<const QAction*>(sender());
    if (pAction == nullptr || m_pTreeModel == nullptr)
        return nullptr;
    bool bNumber = false;
    // toInt reports through bNumber whether the data was a number at all. Without that test an
    // action lacking data would read as 0 and pick the first force. The upper bound is tested
    // against the list as it is now, which may have shrunk while the menu was open.
    const int nIndex = pAction->data().toInt(&bNumber);
    const std::vector<CForceObject*>& vForces = m_pTreeModel->GetForceObjects();
    if (!bNumber || nIndex < 0 || static_cast<std::size_t>(nIndex) >= vForces.size())
        return nullptr;
    return vForces[static_cast<std::size_t>(nIndex)];
}

// Shared body of the three slots below: it finds the chosen force, collects the selected
// generators and passes them to the member function of CForceObject given as fnEdit. Without a
// matching force nothing happens.
void CGenerationEditor::GiveSelectionToForce(ForceGeneratorsEdit fnEdit)
{
    if (CForceObject* pForce = ForceFromSender())
    {
        std::vector<CGenerator*> vSelected;
        m_pTreeModel->GetSelectedGenerators(vSelected);
        (pForce->*fnEdit)(vSelected);
    }
}

void CGenerationEditor::SlotAddToForce()
{
    GiveSelectionToForce(&CForceObject::MaAddGenerators);
}

void CGenerationEditor::SlotRemoveFromForce()
{
    GiveSelectionToForce(&CForceObject::MaRemoveGenerators);
}

void CGenerationEditor::SlotReplaceInForce()
{
    GiveSelectionToForce(&CForceObject::MaReplaceGenerators);
}

void CGenerationEditor::SlotAddGeneratorMeshForce()
{
    OrlDisplaySystem* pWindow = ActiveTreeWindow();
    if (pWindow == nullptr)
        return;
    TreeWindowHooks().AddMeshForceFromSelectedGenerators(pWindow);
    // The dialog works on the objects selected at this moment, so it has to open after the hook
    // has done its work.
    App()->OpenRenameDialogForSelectedObjects();
}

void CGenerationEditor::SlotAddForce()
{
    OrlDisplaySystem* pWindow = ActiveTreeWindow();
    const QAction* pAction = qobject_cast<const QAction*>(sender());
    if (pWindow == nullptr || pAction == nullptr)
        return;
    TreeWindowHooks().AddForce(pWindow, pAction->data().toInt());
    App()->RedrawGenerationEditor(true);
}

// A plain call keeps the signal's sender in place, so SlotAddForce reads the data of the mesh
// entry that was clicked.
void CGenerationEditor::SlotAddMeshForce()
{
    SlotAddForce();
}

void CGenerationEditor::SlotSelectForce()
{
    const QAction* pAction = qobject_cast<const QAction*>(sender());
    if (pAction == nullptr || m_pTreeModel == nullptr || App() == nullptr)
        return;
    // The number has three meanings: 1 selects all geometry forces; 0, which is also what missing
    // data gives, selects all other forces; anything larger is the address of one force.
    const qulonglong uiData = pAction->data().toULongLong();
    CForceObject* pChosen = nullptr;
    if (uiData > 1)
    {
        // A pointer in the data is only a number: it names a force only while the model holds one there.
        for (CForceObject* pForce : m_pTreeModel->GetForceObjects())
            if (reinterpret_cast<std::uintptr_t>(pForce) == uiData)
                pChosen = pForce;
        // Leaves before SelectAll, so a choice whose force has gone keeps the present selection.
        if (pChosen == nullptr)
            return;
    }
    App()->SelectAll(false, true);
    for (CForceObject* pForce : m_pTreeModel->GetForceObjects())
    {
        // For a group, equal sides of the comparison in the second branch pick the members: with 1
        // the geometry forces match, with 0 the others do.
        if (pChosen != nullptr)
            pForce->Select(pForce == pChosen);
        else if (IsGeometryForce(pForce) == (uiData == 1))
            pForce->Select(true);
    }
    App()->SelectionChanged(false);
}

void CGenerationEditor::SlotSelectCollisionObject()
{
    const QAction* pAction = qobject_cast<const QAction*>(sender());
    if (pAction == nullptr || m_pTreeModel == nullptr || App() == nullptr)
        return;
    // Zero stands for all collision objects; any other number is an address that must match one in
    // the model's list.
    const qulonglong uiData = pAction->data().toULongLong();
    const std::vector<CCollisionObject*>& vObjects = m_pTreeModel->GetCollisionObjects();
    if (uiData == 0)
    {
        App()->SelectAll(false, true);
        for (CCollisionObject* pObject : vObjects)
            pObject->Select(true);
    }
    else
    {
        CCollisionObject* pChosen = nullptr;
        for (CCollisionObject* pObject : vObjects)
            if (reinterpret_cast<std::uintptr_t>(pObject) == uiData)
                pChosen = pObject;
        if (pChosen == nullptr)
            return;
        // Read before SelectAll clears it. A click on a selected object thus ends with that object
        // deselected, and a click on an unselected one leaves it selected; SlotSelectForce, in
        // contrast, selects its chosen force either way.
        const bool bWasSelected = pChosen->IsSelected();
        App()->SelectAll(false, true);
        pChosen->Select(!bWasSelected);
    }
    App()->SelectionChanged(false);
}

void CGenerationEditor::SlotToggleForceVisibility()
{
    // The three visibility slots differ only in the model method whose address they hand to
    // ModelAction.
    ModelAction(&CTreeModel::ToggleNonMeshForcesVisiblity);
}

void CGenerationEditor::SlotToggleMeshForceVisibility()
{
    ModelAction(&CTreeModel::ToggleMeshForcesVisiblity);
}

void CGenerationEditor::SlotToggleCollisionObjectVisibility()
{
    ModelAction(&CTreeModel::ToggleCollsionObjectVisiblity);
}

void CGenerationEditor::SlotAddCollisionSphere()
{
    // Without an active tree window the slot does nothing, and the new object is left to the hook.
    // The same holds for the two slots below.
    if (OrlDisplaySystem* pWindow = ActiveTreeWindow())
        TreeWindowHooks().AddCollisionSphere(pWindow);
}

void CGenerationEditor::SlotAddCollisionCapsule()
{
    if (OrlDisplaySystem* pWindow = ActiveTreeWindow())
        TreeWindowHooks().AddCollisionCapsule(pWindow);
}

void CGenerationEditor::SlotGenerateCollisionPrimitives()
{
    if (OrlDisplaySystem* pWindow = ActiveTreeWindow())
        TreeWindowHooks().GenerateCollisionPrimitives(pWindow);
}
