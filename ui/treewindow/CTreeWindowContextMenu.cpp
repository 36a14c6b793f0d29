// The tree window's pop-up menus: the right-click menu of the views (or, on a viewport's label, that
// viewport's entries alone), and the menus of the ribbon's Show, Gizmo, Visibility, Add, Collision and
// Scene Objects buttons. Every menu is built afresh when it opens and run through ExecMenu; entries act
// through the window's slots, or, in the show, gizmo, visibility and leaf-collision menus, by the action
// that the menu's run answers. Check and enable states are read when the menu is built.
//
// A menu's modal loop runs idle passes, in which a finished collision or an undo may delete objects: an
// entry that names an object by its address reaches it only through the model's list, and what the
// menus read after their run they read again from the window.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/widgets/ActiveViewRedraw.h"

#include "render/camera/CDemoCamera.h"
#include "render/camera/CProjection.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QVariant>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using dvmodel::App;

namespace
{
// The draw-flag bits of the show entries that are no tool-bar actions.
constexpr unsigned int c_uiBones = 0x20u;
// Each of these constants is a single bit, because an entry is checked by testing its bit and
// switched by flipping it in SlotToggleDrawFlag.
constexpr unsigned int c_uiHints = 0x80u;
constexpr unsigned int c_uiNormals = 0x100u;
constexpr unsigned int c_uiCages = 0x100000u;
constexpr unsigned int c_uiNoTwoSided = 0x200000u;

// The cluster-plane scales of "None", "Low", "Medium" and "High".
constexpr float c_afClusterPlaneScales[4] = {0.0f, 0.15f, 0.35f, 0.8f};

QVariant PointerData(const void* pObject)
{
    // The address goes through uintptr_t, which is as wide as a pointer, into a 64-bit number that
    // QVariant can hold. The entry thus carries a plain value that is compared and cannot be
    // dereferenced by mistake.
    return QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(pObject)));
}

// An entry with its value that runs the window's slot.
QAction* AddEntry(QMenu& cMenu, const QString& strText, const QVariant& cData, CTreeWindow& cWindow,
                  void (CTreeWindow::*pfnSlot)())
{
    // The menu owns the entry, so the returned pointer is good only as long as the menu exists.
    QAction* pEntry = cMenu.addAction(strText);
    // The slot takes no arguments; what distinguishes entries that share a slot is this data,
    // which the slot reads from its sender.
    pEntry->setData(cData);
    // With the window as receiver, Qt drops the connection by itself when the entry or the window
    // is destroyed.
    QObject::connect(pEntry, &QAction::triggered, &cWindow, pfnSlot);
    return pEntry;
}

QAction* AddCheckEntry(QMenu& cMenu, const QString& strText, const QVariant& cData, bool bChecked,
                       CTreeWindow& cWindow, void (CTreeWindow::*pfnSlot)())
{
    QAction* pEntry = AddEntry(cMenu, strText, cData, cWindow, pfnSlot);
    pEntry->setCheckable(true);
    // Setting the check mark after the connection does not run the slot: setChecked emits toggled,
    // while the slot is connected to triggered, which comes from the user's choice.
    pEntry->setChecked(bChecked);
    return pEntry;
}

// A checkable entry of a draw-flag bit, checked from the flags.
void AddDrawFlagEntry(QMenu& cMenu, const QString& strText, unsigned int uiBit, unsigned int uiFlags,
                      CTreeWindow& cWindow)
{
    // The bit serves twice, as the test for the check mark and as the data that the slot flips.
    // With flags 0x120 the bit 0x100 is found and its entry checked, while 0x80 gives 0 and stays
    // unchecked.
    AddCheckEntry(cMenu, strText, uiBit, (uiFlags & uiBit) != 0, cWindow, &CTreeWindow::SlotToggleDrawFlag);
}

// A checkable entry of one of the window's show switches.
void AddSwitchEntry(QMenu& cMenu, const QString& strText, bool bOn, CTreeWindow& cWindow,
                    void (CTreeWindow::*pfnToggle)())
{
    // No data is set here, as the toggles flip their own stored state and do not look at the
    // sender. bOn decides the mark shown and nothing else.
    QAction* pEntry = cMenu.addAction(strText);
    pEntry->setCheckable(true);
    pEntry->setChecked(bOn);
    QObject::connect(pEntry, &QAction::triggered, &cWindow, pfnToggle);
}

// One entry per object of the list: its name, its address, checked when selected; "All" (0) first.
template <class T, class Icon>
void AddSelectList(QMenu& cMenu, const std::vector<T*>& vList, CTreeWindow& cWindow,
                   void (CTreeWindow::*pfnSelect)(), Icon fnIcon)
{
    // An empty list adds nothing, not even "All", so the caller's submenu stays empty.
    if (vList.empty())
        return;
    // The 0 of "All" cannot be confused with an object, because null pointers in the list are
    // skipped below.
    AddEntry(cMenu, QObject::tr("All"), 0, cWindow, pfnSelect);
    cMenu.addSeparator();
    for (T* pObject : vList)
    {
        if (pObject == nullptr)
            continue;
        QAction* pEntry = AddCheckEntry(cMenu, CTreeWindow::MenuText(pObject->GetName()),
                                        PointerData(pObject), pObject->IsSelected(), cWindow, pfnSelect);
        // The caller supplies the icon, since what it depends on differs by type: kind and color
        // for a force, the capsule shape for a collision object.
        fnIcon(pEntry, pObject);
    }
}

unsigned int ForceColor(CForceObject& cForce)
{
    // The color is looked up by name among the force's properties; a force without that property
    // gets 0.
    OrlProperty* pColor = cForce.GetProperty("Force:Color");
    return pColor != nullptr ? pColor->GetAsColor() : 0u;
}
} // namespace

// --- The right-click menu ------------------------------------------------------------------------------------

void CTreeWindow::PopupRightClickMenu()
{
    OrlSysApp* pApp = App();
    // In export mode no menu opens at all. Without an application the test is passed over and the
    // menu is still built.
    if (pApp != nullptr && pApp->IsExportMode())
        return;
    // The menu lives on the stack, so its own entries and submenus are gone when the function
    // returns.
    QMenu cMenu;
    // The label case must be settled before the other entries are built, because
    // AddGeometryEntries can change the selection.
    if (m_c3dDisplaySystem.ClickedOnViewportLabel())
    {
        AddViewportEntries(cMenu);
        ExecMenu(cMenu);
        return;
    }
    // This comes before the selection counts are read, as it may select the start generator; the
    // enable states further down then reflect the selection as it leaves it.
    AddGeometryEntries(cMenu);
    AddForceKindsMenu(cMenu, false);
    AddCollisionKindsMenu(cMenu);
    AddCameraKindsMenu(cMenu, tr("Add scene camera"));
    AddProjectorsMenu(cMenu, true);
    cMenu.addSeparator();
    AddSelectEntries(cMenu);
    cMenu.addSeparator();

    CTreeModel& cModel = GetModel();
    // Forces and collision objects are what count for cut, copy and duplicate: one selected force
    // enables them, while a selection of generators or nodes alone leaves them disabled.
    const bool bObjectsSelected = cModel.m_nNumForcesSelected + cModel.m_nNumCollisionObjectsSelected > 0;
    // The text after the tab is shown in the menu's shortcut column. It is a label and does not
    // bind the key.
    AddEntry(cMenu, tr("Cut\tCtrl+X"), QVariant(), *this, &CTreeWindow::SlotCut)
        ->setEnabled(bObjectsSelected);
    AddEntry(cMenu, tr("Copy\tCtrl+C"), QVariant(), *this, &CTreeWindow::SlotCopy)
        ->setEnabled(bObjectsSelected);
    // Paste depends on the copy buffer and not on the selection.
    AddEntry(cMenu, tr("Paste\tCtrl+V"), QVariant(), *this, &CTreeWindow::SlotPaste)
        ->setEnabled(CTreeDocument::m_cCopyBuffer.IsValid());
    AddEntry(cMenu, tr("Duplicate\tCtrl+D"), QVariant(), *this, &CTreeWindow::SlotDuplicate)
        ->setEnabled(bObjectsSelected);
    cMenu.addSeparator();

    QMenu* pShow = cMenu.addMenu(tr("Show"));
    // The check marks are brought up to date before the shared actions are added, since these
    // actions outlive the menu and may carry the state of an earlier moment.
    CheckDrawFlagActions();
    // addActions does not pass ownership to the menu, so the window's actions survive when this
    // menu is destroyed.
    pShow->addActions(QList<QAction*>(DrawFlagActions().begin(), DrawFlagActions().end()));
    pShow->addSeparator();
    const unsigned int uiFlags = cModel.GetDrawFlags();
    AddDrawFlagEntry(*pShow, tr("Bones"), c_uiBones, uiFlags, *this);
    AddDrawFlagEntry(*pShow, tr("Normals"), c_uiNormals, uiFlags, *this);
    AddDrawFlagEntry(*pShow, tr("Disable two sided rendering"), c_uiNoTwoSided, uiFlags, *this);

    FillMenuWithRenderMode(cMenu.addMenu(tr("Render mode")));
    cMenu.addSeparator();

    QMenu* pZoom = cMenu.addMenu(tr("Zoom"));
    const bool bAnySelected = cModel.GetNumObjectsSelected() > 0;
    // The two "All" entries share a slot, and so do the two "Selected" ones; the data, false or
    // true, tells whether all views are meant.
    AddEntry(*pZoom, tr("All"), false, *this, &CTreeWindow::SlotZoomAll);
    AddEntry(*pZoom, tr("All (all views)"), true, *this, &CTreeWindow::SlotZoomAll);
    AddEntry(*pZoom, tr("Selected"), false, *this, &CTreeWindow::SlotZoomSelected)->setEnabled(bAnySelected);
    AddEntry(*pZoom, tr("Selected (all views)"), true, *this, &CTreeWindow::SlotZoomSelected)
        ->setEnabled(bAnySelected);
    pZoom->addSeparator();
    // The projection may be null. It is used here for the enable states alone, and a null one
    // disables the three camera entries.
    const CProjection* pProjection = m_c3dDisplaySystem.GetProjection(m_c3dDisplaySystem.m_nActiveViewport);
    // The entries' data are the camera actions (copy, paste, reset) that SlotCamera carries out on the
    // active viewport's projection as it is when the entry is chosen.
    const struct
    {
        const char* m_pszText;
        bool m_bEnabled;
    } asCameraEntries[] = {
        {"Copy camera", pProjection != nullptr && pProjection->CanCopyCamera()},
        {"Paste camera", pProjection != nullptr && pProjection->CanPasteCamera()},
        {"Reset camera\t>", pProjection != nullptr && pProjection->CanResetCamera()},
    };
    // The enumerators index the array directly, so CAMERA_COPY to CAMERA_RESET must run from 0 to
    // 2 in the order of the texts.
    for (int nEntry = C3dDisplaySystem::CAMERA_COPY; nEntry <= C3dDisplaySystem::CAMERA_RESET; ++nEntry)
    {
        QAction* pEntry = pZoom->addAction(tr(asCameraEntries[nEntry].m_pszText));
        pEntry->setData(nEntry);
        pEntry->setEnabled(asCameraEntries[nEntry].m_bEnabled);
        connect(pEntry, &QAction::triggered, this, &CTreeWindow::SlotCamera);
    }

    QMenu* pVisibility = cMenu.addMenu(tr("Visibility"));
    // The numbers are the visibility actions that the slot casts back: 0 needs a selection to be
    // enabled, 2 is enabled regardless.
    for (const auto& sEntry : {std::make_pair("Toggle selected\tH", 0), std::make_pair("Show all", 2)})
    {
        QAction* pEntry = pVisibility->addAction(tr(sEntry.first));
        pEntry->setData(sEntry.second);
        pEntry->setEnabled(sEntry.second != 0 || bAnySelected);
        // The connection is made by hand because this slot takes a bool, while AddEntry accepts
        // slots without arguments.
        connect(pEntry, &QAction::triggered, this, &CTreeWindow::SlotVisibilityAction);
    }

    QMenu* pManipulator = cMenu.addMenu(tr("Manipulator"));
    AddEntry(*pManipulator, tr("Translate"), QVariant(), *this, &CTreeWindow::SlotTranslate);
    AddEntry(*pManipulator, tr("Scale"), QVariant(), *this, &CTreeWindow::SlotScale);
    AddEntry(*pManipulator, tr("Rotate"), QVariant(), *this, &CTreeWindow::SlotRotate);
    cMenu.addSeparator();

    AddWindowEntries(*cMenu.addMenu(tr("Window")));
    ExecMenu(cMenu);
}

void CTreeWindow::AddGeometryEntries(QMenu& cMenu)
{
    CTreeModel& cModel = GetModel();
    // The entries appear in edit mode 0, with a shell that fills the template menu, and when
    // nothing but generators is selected. Two generators and one node give 2 against 3 and return;
    // no selection at all gives 0 against 0 and goes on.
    if (GetEditMode() != 0 || !m_sShellHooks.m_fnFillTemplateMenu ||
        cModel.m_nNumGeneratorsSelected != cModel.GetNumObjectsSelected())
        return;
    QMenu* pAdd = nullptr;
    if (cModel.GetNumObjectsSelected() > 0)
    {
        pAdd = cMenu.addMenu(tr("Add geometry to selected"));
    }
    else
    {
        // With nothing selected the start generator is selected, so that the new geometry has a
        // parent. This happens while the menu is being built, and dismissing the menu does not
        // undo it here.
        if (CGenerator* pRoot = cModel.GetStartGenerator())
            pRoot->Select(true);
        // The count is set here next to the selection itself, before SelectionChanged tells the
        // application, so that whoever reads it in response finds one selected generator.
        cModel.m_nNumGeneratorsSelected = 1;
        pAdd = cMenu.addMenu(tr("Add geometry"));
        if (OrlSysApp* pApp = App())
            pApp->SelectionChanged(false);
    }
    m_sShellHooks.m_fnFillTemplateMenu(*pAdd);
    cMenu.addSeparator();
}

void CTreeWindow::AddSelectEntries(QMenu& cMenu)
{
    QMenu* pSelect = cMenu.addMenu(tr("Select"));
    // The position of a text is the number that SlotSelectAction casts to ESelectAction, so
    // "Child" sends 4. A new entry needs its place in the enum's order and a higher loop limit.
    const char* const apszActions[] = {"Parent\tDown", "Next sibling\tRight", "Previous sibling\tLeft",
                                       "All siblings", "Child\tUp",           "All children",
                                       "Descendants"};
    for (int nAction = 0; nAction < 7; ++nAction)
        AddEntry(*pSelect, tr(apszActions[nAction]), nAction, *this, &CTreeWindow::SlotSelectAction);
    pSelect->addSeparator();
    CTreeModel& cModel = GetModel();
    // The list is read from the model at this moment, and so are the check marks, which come from
    // each object's own selected state.
    AddSelectList(*pSelect->addMenu(tr("Forces")), cModel.GetForceObjects(), *this,
                  &CTreeWindow::SlotSelectForce,
                  [](QAction* pEntry, CForceObject* pForce)
                  { AddForceIcon(pEntry, pForce->GetForceType(), ForceColor(*pForce)); });
    AddSelectList(*pSelect->addMenu(tr("Collision Objects")), cModel.GetCollisionObjects(), *this,
                  &CTreeWindow::SlotSelectCollisionObject,
                  [](QAction* pEntry, CCollisionObject* pObject)
                  { AddCollisionIcon(pEntry, pObject->IsCapsule()); });
}

void CTreeWindow::AddViewportEntries(QMenu& cMenu)
{
    const CProjection::EType eType = m_c3dDisplaySystem.GetCurrentProjectionType();
    // The index is the projection type, both for the check mark and as the slot's data, so the
    // order must match CProjection::EType and the names in CustomCommand.
    const char* const apszTypes[] = {"Perspective", "XY Plane", "XZ Plane", "YZ Plane"};
    for (int nType = 0; nType < 4; ++nType)
        AddCheckEntry(cMenu, tr(apszTypes[nType]), nType, eType == nType, *this, &CTreeWindow::SlotViewport);
    // A camera object in the viewport is not enough: the entry is checked when that camera is a
    // CDemoCamera. Any other camera, or none, makes the cast yield null and leaves it unchecked.
    const bool bDemo = eType == CProjection::CAMERA_OBJECT &&
                       dynamic_cast<CDemoCamera*>(m_c3dDisplaySystem.GetActiveViewportCamera()) != nullptr;
    // The enumerator itself is the data here, so the same slot can tell this entry from the four
    // plain projections.
    AddCheckEntry(cMenu, tr("Demo camera"), static_cast<int>(CProjection::CAMERA_OBJECT), bDemo, *this,
                  &CTreeWindow::SlotViewport);
    AddViewportCameraEntries(cMenu);
    cMenu.addSeparator();
    const CProjection* pProjection = m_c3dDisplaySystem.GetProjection(m_c3dDisplaySystem.m_nActiveViewport);
    QAction* pBackground = cMenu.addAction(tr("Disable background image"));
    pBackground->setCheckable(true);
    // The entry is worded in the negative, so the mark is the opposite of the projection's
    // setting: a shown background leaves it unchecked. Without a projection it is unchecked as
    // well.
    pBackground->setChecked(pProjection != nullptr && !pProjection->GetShowBackground());
    connect(pBackground, &QAction::triggered, this, &CTreeWindow::SlotViewportDisableBackground);
}

void CTreeWindow::AddWindowEntries(QMenu& cMenu)
{
    QMenu* pLayout = cMenu.addMenu(tr("Layout"));
    // The layout setting is compared with the index of each text, 0 for "One" up to 3 for "Two
    // (side by side)".
    const int nLayout = Int(PROP_LAYOUT);
    const char* const apszLayouts[] = {"One", "Four", "Two (over under)", "Two (side by side)"};
    for (int n = 0; n < 4; ++n)
        AddCheckEntry(*pLayout, tr(apszLayouts[n]), n, nLayout == n, *this, &CTreeWindow::SlotLayout);
    pLayout->addSeparator();
    // This entry uses the layout slot too; its -1 lies outside the indices 0 to 3 and so cannot be
    // read as a layout.
    AddEntry(*pLayout, tr("Center window splitter"), -1, *this, &CTreeWindow::SlotLayout);

    // These are the entries that a right click on a viewport's label shows by themselves, so a
    // change there appears in both places.
    AddViewportEntries(*cMenu.addMenu(tr("Viewport")));

    QMenu* pNavigation = cMenu.addMenu(tr("Navigation"));
    const CProjection* pProjection = m_c3dDisplaySystem.GetProjection(m_c3dDisplaySystem.m_nActiveViewport);
    const Orl3dCamera* pCamera = pProjection != nullptr ? pProjection->GetCamera() : nullptr;
    // The style is reached through projection, camera and property, any of which may be missing.
    // Without a property no style is checked; without a camera the three entries are disabled too.
    OrlProperty* pStyle = pCamera != nullptr ? pCamera->GetGuiProperty() : nullptr;
    const char* const apszStyles[] = {"Standard", "Trackball", "Traveler"};
    for (int n = 0; n < 3; ++n)
        AddCheckEntry(*pNavigation, tr(apszStyles[n]), n, pStyle != nullptr && pStyle->GetAsInt() == n, *this,
                      &CTreeWindow::SlotNavigation)
            ->setEnabled(pCamera != nullptr);
    cMenu.addSeparator();
    connect(cMenu.addAction(tr("Properties...")), &QAction::triggered, this,
            [this]() { SlotWindowProperties(true); });
}

// --- The ribbon's menus ----------------------------------------------------------------------------------------

void CTreeWindow::SlotNewShowMenu()
{
    CTreeModel& cModel = GetModel();
    QMenu cMenu;
    cMenu.addSeparator();
    // As in the right-click menu, the marks of the shared actions are refreshed before they are
    // added.
    CheckDrawFlagActions();
    cMenu.addActions(QList<QAction*>(DrawFlagActions().begin(), DrawFlagActions().end()));
    cMenu.addSeparator();
    const unsigned int uiFlags = cModel.GetDrawFlags();
    AddDrawFlagEntry(cMenu, tr("Bones"), c_uiBones, uiFlags, *this);
    AddDrawFlagEntry(cMenu, tr("Hints"), c_uiHints, uiFlags, *this);
    AddDrawFlagEntry(cMenu, tr("Normals\tN"), c_uiNormals, uiFlags, *this);
    AddDrawFlagEntry(cMenu, tr("Disable two sided rendering"), c_uiNoTwoSided, uiFlags, *this);
    AddDrawFlagEntry(cMenu, tr("Cages"), c_uiCages, uiFlags, *this);
    AddSwitchEntry(cMenu, tr("Ground"), IsGroundShadowOn(), *this, &CTreeWindow::ToggleGroundShadow);
    cMenu.addSeparator();
    AddSwitchEntry(cMenu, tr("Beauty render"), m_bBeautyRender, *this, &CTreeWindow::SlotToggleBeautyRender);
    cMenu.addSeparator();
    // The beauty render disables the selection style, the view switches, the art director gizmo
    // and the overlay menu; the draw flags and the ground stay available.
    const bool bPlain = !m_bBeautyRender;

    QMenu* pStyle = cMenu.addMenu(tr("Selection style"));
    pStyle->setEnabled(bPlain);
    QAction* pHighlight = pStyle->addAction(tr("Toggle highlighting\t~,`"));
    // Here generators and nodes count as well as forces and collision objects, and one selected
    // object of these four kinds is enough.
    pHighlight->setEnabled(cModel.m_nNumGeneratorsSelected + cModel.m_nNumNodesSelected +
                               cModel.m_nNumForcesSelected + cModel.m_nNumCollisionObjectsSelected >
                           0);
    // The slot ignores its argument and flips the model's flag, so the true does not force the
    // highlighting on.
    connect(pHighlight, &QAction::triggered, this, [this]() { SlotToggleHighlighting(true); });
    pStyle->addSeparator();
    const char* const apszStyles[] = {"Outline", "Wireframe"};
    // The index is both the data and the value compared with the model's selection style, so the
    // two texts must follow the order of that enum.
    for (int n = 0; n < 2; ++n)
        AddCheckEntry(*pStyle, tr(apszStyles[n]), n, static_cast<int>(CTreeModel::GetSelectionStyle()) == n,
                      *this, &CTreeWindow::SlotSelectionStyleResult);
    cMenu.addSeparator();

    const struct
    {
        // Text, state and toggle sit in one row so that a switch cannot end up with another one's
        // state; a further switch takes one more row.
        const char* m_pszText;
        bool m_bOn;
        void (CTreeWindow::*m_pfnToggle)();
    } asViewSwitches[] = {{"Grid", IsGridOn(), &CTreeWindow::ToggleGrid},
                          {"Height indicator", IsHeightIndicatorOn(), &CTreeWindow::ToggleHeightIndicator}};
    for (const auto& sSwitch : asViewSwitches)
    {
        AddSwitchEntry(cMenu, tr(sSwitch.m_pszText), sSwitch.m_bOn, *this, sSwitch.m_pfnToggle);
        // AddSwitchEntry returns nothing, so the entry just added is fetched as the last action of
        // the menu. Nothing may be added between these two lines.
        cMenu.actions().back()->setEnabled(bPlain);
    }
    // This entry has no slot connected. It is recognized by its address after the menu's run, at
    // the end of the function.
    QAction* pArtDirector = cMenu.addAction(tr("Art director gizmo"));
    pArtDirector->setCheckable(true);
    // A gizmo state of 0 is the one shown as checked; every other state leaves the entry
    // unchecked.
    pArtDirector->setChecked(m_c3dDisplaySystem.m_cNodeManipulator.GetGizmoState() == 0);
    pArtDirector->setEnabled(bPlain);

    QMenu* pOverlay = cMenu.addMenu(tr("Overlay"));
    pOverlay->setEnabled(bPlain);
    AddSwitchEntry(*pOverlay, tr("Text"), IsOverlayOn(), *this, &CTreeWindow::ToggleOverlay);
    AddSwitchEntry(*pOverlay, tr("Light"), IsLightOn(), *this, &CTreeWindow::ToggleLight);
    QMenu* pFan = pOverlay->addMenu(tr("Show fan"));
    OrlSysApp* pApp = App();
    // Without an application the value is 0, which marks "Always".
    const int nFan = pApp != nullptr ? static_cast<int>(pApp->GetFanVisibility()) : 0;
    const char* const apszFan[] = {"Always", "When wind is on", "Never"};
    for (int n = 0; n < 3; ++n)
    {
        QAction* pEntry = pFan->addAction(tr(apszFan[n]));
        pEntry->setCheckable(true);
        pEntry->setChecked(nFan == n);
        pEntry->setData(3 + n);
        connect(pEntry, &QAction::triggered, this,
                [n]()
                {
                    // The application is asked for again when the entry is chosen, and the new
                    // visibility is set before the redraw so that the view shows it.
                    if (OrlSysApp* pNow = App())
                    {
                        pNow->SetFanVisibility(static_cast<OrlSysApp::EFanVisibility>(n));
                        pNow->RedrawActiveDisplaySystem();
                    }
                });
    }
    AddSwitchEntry(*pOverlay, tr("Axis indicator"), IsAxisIndicatorOn(), *this,
                   &CTreeWindow::ToggleAxisIndicator);

    // A dismissed menu gives null, which matches no entry. The manipulator is cycled with the
    // application's time, or with 0 when there is no application.
    if (ExecMenu(cMenu) == pArtDirector && pArtDirector != nullptr)
        m_c3dDisplaySystem.m_cNodeManipulator.CycleNodeManipulator(
            static_cast<float>(pApp != nullptr ? pApp->GetTime() : 0.0));
}

void CTreeWindow::SlotGizmo()
{
    CManipulator& cGizmo = m_c3dDisplaySystem.m_cManipulator;
    QMenu cMenu;
    // The order translate, rotate, scale is fixed by the modes 1, 2 and 3: the index plus one is
    // written to the setting below.
    QAction* apTools[3] = {cMenu.addAction(tr("Translate\tW")), cMenu.addAction(tr("Rotate\tE")),
                           cMenu.addAction(tr("Scale\tR"))};
    const bool abOn[3] = {cGizmo.Translating(), cGizmo.Rotating(), cGizmo.Scaling()};
    for (int n = 0; n < 3; ++n)
    {
        apTools[n]->setCheckable(true);
        apTools[n]->setChecked(abOn[n]);
    }
    cMenu.addSeparator();
    QAction* pGlobal = cMenu.addAction(tr("Global space\tQ (toggles)"));
    QAction* pLocal = cMenu.addAction(tr("Local space\t"));
    pGlobal->setCheckable(true);
    // Global is 0 and local is 2, the pair that SwitchManipulatorCoordinates moves between.
    // Another value would leave both entries unchecked.
    pGlobal->setChecked(cGizmo.GetCoordinateSystem() == 0);
    pLocal->setCheckable(true);
    pLocal->setChecked(cGizmo.GetCoordinateSystem() == 2);
    cMenu.addSeparator();
    const bool bTargets = cGizmo.HasTargets();
    QAction* apOrient[3] = {cMenu.addAction(tr("Orient Z to look vector\tY")),
                            cMenu.addAction(tr("Orient Y to look vector")),
                            cMenu.addAction(tr("Orient X to look vector"))};
    // Turning an object needs a target, so the three entries are disabled while the manipulator
    // has none.
    for (QAction* pOrient : apOrient)
        pOrient->setEnabled(bTargets);
    // This line is a hint on a key and is disabled so that it cannot be chosen.
    cMenu.addAction(tr("Hold 'T' to move object to next spot clicked"))->setEnabled(false);

    const QAction* pChosen = ExecMenu(cMenu);
    // The manipulator's state as it is after the menu's run.
    const bool abNow[3] = {cGizmo.Translating(), cGizmo.Rotating(), cGizmo.Scaling()};
    for (int n = 0; n < 3; ++n)
        if (pChosen != nullptr && pChosen == apTools[n])
            if (OrlProperty* pMode = GetSetting(PROP_MANIPULATOR_MODE))
                pMode->SetAsInt(abNow[n] ? 0 : n + 1);
    if (pChosen != nullptr && (pChosen == pGlobal || pChosen == pLocal))
        if (OrlProperty* pSystem = GetSetting(PROP_MANIPULATOR_COORDINATES))
            pSystem->SetAsInt(pChosen == pGlobal ? 0 : 2);
    // The axes stand in the order of the entries, Z first and X last, because the same index picks
    // both.
    const OrlVec3 avecAxes[3] = {OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 1.0f, 0.0f),
                                 OrlVec3(1.0f, 0.0f, 0.0f)};
    for (int n = 0; n < 3; ++n)
        if (pChosen != nullptr && pChosen == apOrient[n] && cGizmo.HasTargets())
        {
            OrlSysApp* pApp = App();
            const OrlVec3 vecLook = pApp != nullptr ? pApp->GetLookVector() : OrlVec3(0.0f, 1.0f, 0.0f);
            // The look vector is negated, so the chosen axis turns against the viewing direction.
            // A look along (0, 1, 0), also the fallback without an application, gives the goal (0,
            // -1, 0).
            cGizmo.OrientVectorToVector(avecAxes[n], OrlVec3(-vecLook.x, -vecLook.y, -vecLook.z));
        }
    // The redraw is made in every case, also after the menu was dismissed.
    RedrawActiveView();
}

void CTreeWindow::SlotVisibilityMenu()
{
    QMenu cMenu;
    QAction* pToggle = cMenu.addAction(tr("Hide/unhide selected\tH"));
    QAction* pShowAll = cMenu.addAction(tr("Show all"));
    cMenu.addSeparator();
    // The four focus entries act through their slots during the menu's run. When one of them is
    // the answer, the comparisons below match nothing and the function ends without a second
    // action.
    connect(cMenu.addAction(tr("Focus\tF")), &QAction::triggered, this, &CTreeWindow::SlotComputeFocus);
    connect(cMenu.addAction(tr("Focus siblings\tShift+F")), &QAction::triggered, this,
            &CTreeWindow::SlotComputeFocusSiblings);
    connect(cMenu.addAction(tr("Focus ancestors")), &QAction::triggered, this,
            &CTreeWindow::SlotComputeFocusAncestors);
    connect(cMenu.addAction(tr("Clear focus\tCtrl+F")), &QAction::triggered, this,
            &CTreeWindow::SlotEndComputeFocus);
    cMenu.addSeparator();
    QAction* pConceal = cMenu.addAction(tr("Conceal\tC"));
    // The ampersand makes the x the entry's mnemonic key in the open menu; it is not shown as a
    // character.
    QAction* pExpose = cMenu.addAction(tr("E&xpose\tX"));
    const QAction* pChosen = ExecMenu(cMenu);
    if (pChosen == nullptr)
        return;
    // The model is fetched after the run and not before it, so the action applies to the model
    // that the window has now.
    CTreeModel& cModel = GetModel();
    if (pChosen == pToggle)
        cModel.VisibilityAction(CTreeModel::VISIBILITY_TOGGLE_SELECTED);
    else if (pChosen == pShowAll)
        cModel.VisibilityAction(CTreeModel::VISIBILITY_SHOW_ALL);
    else if (pChosen == pConceal)
        cModel.HideDown();
    else if (pChosen == pExpose)
        cModel.HideUp();
}

void CTreeWindow::SlotAddGeometry()
{
    OrlSysApp* pApp = App();
    // With Shift held the button opens the shell's dialog in place of the menu. The function
    // returns in either case, so a missing button or hook means that nothing opens.
    if (pApp != nullptr && pApp->IsShiftDown())
    {
        const auto* pButton = qobject_cast<const QPushButton*>(sender());
        if (pButton != nullptr && m_sShellHooks.m_fnAddGeometryDialog)
            m_sShellHooks.m_fnAddGeometryDialog(
                pButton->mapToGlobal(QPoint(0, pButton->geometry().bottom() - pButton->geometry().top())));
        return;
    }
    QMenu cMenu;
    // The shell fills the menu; without its hook the menu has no entries.
    if (m_sShellHooks.m_fnFillTemplateMenu)
        m_sShellHooks.m_fnFillTemplateMenu(cMenu);
    ExecMenu(cMenu);
}

void CTreeWindow::SlotCollision()
{
    CTreeModel& cModel = GetModel();
    // The quality, 0 for "None" to 3 for "High quality", is compared with the index of the text
    // and later set from the same index.
    const int nQuality = cModel.GetCollisionQuality();
    QMenu cMenu;
    const char* const apszQualities[] = {"None", "Low quality", "Medium quality", "High quality"};
    QAction* apQualities[4] = {};
    for (int n = 0; n < 4; ++n)
    {
        apQualities[n] = cMenu.addAction(tr(apszQualities[n]));
        apQualities[n]->setCheckable(true);
        apQualities[n]->setChecked(nQuality == n);
    }
    cMenu.addSeparator();
    QMenu* pOverlap = cMenu.addMenu(tr("Cluster plane overlap prevention"));
    // With quality 0 there is no collision for the overlap scale or the spherical test to refine,
    // so both are disabled.
    pOverlap->setEnabled(nQuality != 0);
    const char* const apszOverlaps[] = {"None", "Low", "Medium", "High"};
    QAction* apOverlaps[4] = {};
    for (int n = 0; n < 4; ++n)
    {
        apOverlaps[n] = pOverlap->addAction(tr(apszOverlaps[n]));
        apOverlaps[n]->setCheckable(true);
        // The exact comparison of floats works because SlotCollision writes the scale from this
        // same table. A value from elsewhere, such as 0.2, would leave the four entries unchecked.
        apOverlaps[n]->setChecked(cModel.m_fClusterPlaneScale == c_afClusterPlaneScales[n]);
    }
    QAction* pSpherical = cMenu.addAction(tr("Use spherical test for leaves"));
    pSpherical->setCheckable(true);
    pSpherical->setChecked(cModel.m_bSphericalTests);
    pSpherical->setEnabled(nQuality != 0);

    const QAction* pChosen = ExecMenu(cMenu);
    if (pChosen == nullptr)
        return;
    bool bChanged = false;
    // One loop serves both groups, as each has four entries. An answer can match in one group at
    // most, since the actions are distinct objects.
    for (int n = 0; n < 4; ++n)
    {
        if (pChosen == apQualities[n])
        {
            // Choosing the quality that is already set also counts as a change and invalidates the
            // model.
            cModel.SetCollisionQuality(n);
            bChanged = true;
        }
        if (pChosen == apOverlaps[n])
        {
            cModel.m_fClusterPlaneScale = c_afClusterPlaneScales[n];
            bChanged = true;
        }
    }
    if (pChosen == pSpherical)
    {
        // The flag is flipped from its present value, not from the entry's check mark, which was
        // set before the menu ran.
        cModel.m_bSphericalTests = !cModel.m_bSphericalTests;
        bChanged = true;
    }
    // An answer that matches none of the entries ends here, which spares the model an invalidation
    // without cause.
    if (!bChanged)
        return;
    // The model is invalidated after the new settings are in place and before the redraw, so that
    // what follows works with the new values.
    cModel.Invalidate();
    RedrawActiveView();
}

void CTreeWindow::SlotSceneObjectsMenu()
{
    QMenu cMenu;
    // Each submenu belongs to cMenu, so the references passed on stay valid until the function
    // returns, after the menu's run.
    AddForcesMenu(*cMenu.addMenu(tr("Forces")));
    AddCollisionObjectsMenu(*cMenu.addMenu(tr("Collision objects")));
    AddCamerasMenu(*cMenu.addMenu(tr("Scene cameras")));
    // The projectors come from the function that the right-click menu uses as well; there the flag
    // is true, here it is false.
    AddProjectorsMenu(*cMenu.addMenu(tr("Projectors")), false);
    ExecMenu(cMenu);
}
