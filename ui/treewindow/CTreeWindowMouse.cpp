// The tree window's pointer input: presses, motions, releases, double clicks and wheel steps in the order
// viewport label, overlay panels, views; the isolate fade and the model's marks that follow the pointer;
// drags over the view, drops and focus; and the menu that resolves a generator picked in the view.

#include "ui/treewindow/CTreeWindow.h"

#include "ui/view/CDisplaySystemWidget.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QColor>
#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <cmath>
#include <cstdint>

using dvmodel::App;

namespace
{
// Without an application object the answer is false, and a right press then counts as a request
// for the menu.
bool RightClickNavigates()
{
    OrlSysApp* pApp = App();
    return pApp != nullptr && pApp->IsRightClickNavigating();
}

// The display system's motion modes that the window sets before it hands on a motion.
constexpr int c_nMotionHandDrawing = 4;
constexpr int c_nMotionDragOver = 5;
// The length of an isolate fade in seconds.
constexpr float c_fFadeSeconds = 0.25f;
// The normals draw flag and the smallest normals scale the wheel leaves.
constexpr unsigned int c_uiNormalsFlag = 0x100;
constexpr float c_fSmallestNormalsScale = 0.01f;
// The pen pressure of the tablet record, in thousandths.
constexpr int c_nPressureValue = 0;

} // namespace

// Static, so one flag serves every tree window: while the menu runs in one of them, a press in
// another opens no second menu.
bool CTreeWindow::m_bRightClickMenuRunning = false;

// --- Press, motion, release ------------------------------------------------------------------------------

void CTreeWindow::MouseButtonPress(const OrlMouseState& cMouse)
{
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    m_bUVPicked = false;
    const OrlMouseState::EMouseButtonType eButton = cMouse.GetEventButton();
    auto runMenu = [this]()
    {
        // A press inside the menu's own event loop opens no second one.
        if (m_bRightClickMenuRunning)
            return;
        m_bRightClickMenuRunning = true;
        PopupRightClickMenu();
        m_bRightClickMenuRunning = false;
    };
    // A left press on the label ends here, before the overlay or the views see it and before the
    // model's hand-drawn node is reset.
    if (eButton == OrlMouseState::MOUSE_BUTTON_LEFT && cView.ClickedOnViewportLabel(&cMouse))
    {
        runMenu();
        return;
    }
    CTreeModel& cModel = GetModel();
    cModel.m_pHandDrawnNode = nullptr;
    // The overlay's sections take the press first.
    if (PressOverlaySections(cMouse))
        return;
    // The views take a right press as well, and the viewport properties are brought up to date
    // before the menu opens.
    cView.MouseButtonPress(cMouse);
    UpdateActiveViewportProperties();
    // The menu opens on a right press when the button has no other job: not navigating, not
    // opening the node tool's dialog and not manipulating with that tool.
    if (eButton == OrlMouseState::MOUSE_BUTTON_RIGHT && !RightClickNavigates() &&
        !cView.m_cNodeManipulator.RightClickMeansToolDialog() &&
        !cView.m_cNodeManipulator.RightClickMeansToolManipulate())
    {
        // The pick line is stored before the menu runs, because the pointer moves away from the
        // pressed spot while an entry is being chosen.
        cView.ComputeLineThroughPointer(m_cLastPickLine);
        runMenu();
    }
}

// Offers the motion first to hand drawing, then to the overlay, then to the views. The result
// tells the caller whether to repaint.
bool CTreeWindow::MouseMotion(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& bReset)
{
    // Once the helper node has been deleted, motions are ignored until MouseButtonRelease clears
    // the flag, so the rest of that drag acts on nothing.
    if (m_bHelperNodeDeleted)
        return false;
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    CNodeManipulator& cNodes = cView.m_cNodeManipulator;
    CTreeModel& cModel = GetModel();
    cModel.m_bViewDragging = false;
    const float fX = static_cast<float>(cMouse.GetX());
    const float fY = static_cast<float>(cMouse.GetY());
    // The box is the one DrawTexts recorded when it last tracked its bounds, so the test follows
    // the panel as drawn. A pointer exactly on the edge counts as outside.
    cModel.m_bPointerOverPanel = fX > m_boxTextBounds.m_vecMin.x && fX < m_boxTextBounds.m_vecMax.x &&
                                 fY > m_boxTextBounds.m_vecMin.y && fY < m_boxTextBounds.m_vecMax.y;

    bool bRepaint = false;
    const bool bHandDrawKey = IsHandDrawKeyPressed();
    // This branch serves the time before the view has hand drawing on. Once m_bHandDrawing is set,
    // motions take the branches below even with the key held.
    if (bHandDrawKey && !cView.m_bHandDrawing)
    {
        // The request must be set before MouseMotion, which is called right after it to handle
        // this motion as hand drawing.
        cView.m_nPickRequest = c_nMotionHandDrawing;
        bRepaint = cView.MouseMotion(cMouse, vecDelta, bReset, 1.0f);
    }
    else if (MoveOverOverlay(cMouse, vecDelta, bRepaint))
    {
        // An overlay section, or turning the light or the wind object, took it.
    }
    else
    {
        float fScale = 1.0f;
        const STabletData& sTablet = GetTabletData();
        if (sTablet.m_bActive)
        {
            // Pressing harder makes the motion finer. A record of 1000 gives pressure 1.0 and
            // scale 0, 600 gives 0.6 and scale 1.0, and 0 gives scale 2.5. The clamp keeps the
            // scale from turning negative when a record exceeds 1000.
            const float fPressure =
                std::clamp(static_cast<float>(sTablet.m_aiValues[c_nPressureValue]) / 1000.0f, 0.0f, 1.0f);
            fScale = 2.5f * (1.0f - fPressure);
        }
        auto handleHovered = [&cNodes]() { return cNodes.HasActiveHandle() && !cNodes.IsManipulating(); };
        // Taken before the views handle the motion, since that call can change the hovered handle;
        // the comparison below needs the state from both sides of it.
        const bool bHoverBefore = handleHovered() && cNodes.ValidHover();
        bRepaint = cView.MouseMotion(cMouse, vecDelta, bReset, fScale);

        const bool bDrives =
            cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) ||
            cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE) ||
            (cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT) && RightClickNavigates());
        // A held navigation button counts as dragging the view unless the node manipulator is
        // using the drag itself.
        cModel.m_bViewDragging = bDrives && !cNodes.IsManipulating();
        const OrlSysApp* pApp = App();
        const float fNow = pApp != nullptr ? static_cast<float>(pApp->GetTime()) : 0.0f;
        // A fade starts from the opacity reached so far, so turning round halfway causes no jump.
        // If a valid hover ends at time 10 with opacity 0.4, the fade runs from 0.4 to 1.0 and
        // ends at 10.25.
        auto startFade = [this, fNow](float fTarget)
        {
            m_fIsolateStart = m_fIsolateOpacity;
            m_fIsolateFadeEnd = fNow + c_fFadeSeconds;
            m_fIsolateTarget = fTarget;
        };
        if (handleHovered())
        {
            const bool bHoverAfter = cNodes.ValidHover();
            // A fade starts only when the validity changes. Restarting it on each motion would
            // keep pushing its end time forward while the pointer moves.
            if (bHoverAfter != bHoverBefore)
                startFade(bHoverAfter ? 0.0f : 1.0f);
        }
        else if (bHoverBefore)
        {
            // The handle is no longer hovered, or is now being manipulated, after a valid hover:
            // fade back to full opacity.
            startFade(1.0f);
        }
        if (cNodes.HavePropertiesChanged())
        {
            // Cleared before the redraw, so one change leads to one refresh of the property bars.
            cNodes.ClearPropertiesChanged();
            if (OrlSysApp* pSysApp = App())
                pSysApp->RedrawPropertyBars(true, false);
        }
    }

    // Asked again after the motion was handled, because the views may have turned hand drawing on
    // in the meantime. The model then gets the points including those this motion added.
    if (IsHandDrawKeyPressed() || cView.m_bHandDrawing)
        cModel.HandDrawing(cView.m_vHandDrawnPoints);
    return bRepaint;
}

void CTreeWindow::MouseButtonRelease(const OrlMouseState& cMouse)
{
    if (OrlSysApp* pApp = App())
        pApp->SetPropertyBarHighlight("");
    // The release that ends a drag whose helper node was deleted is swallowed: it clears the flag
    // and reaches neither the overlay nor the views. Later motions are handled again.
    if (m_bHelperNodeDeleted)
    {
        m_bHelperNodeDeleted = false;
        return;
    }
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    CTreeModel& cModel = GetModel();
    // Read once and used again after the views have taken the release. Letting go of another
    // button while the left one is down leaves the hand-drawn stroke going.
    const bool bLeftHeld = cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT);
    if (!bLeftHeld && !cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE))
        cModel.m_bViewDragging = false;
    // A drag on the overlay ends here; otherwise the views take the release.
    if (ReleaseOverlaySections(cMouse))
    {
        Redraw();
        return;
    }
    cView.MouseButtonRelease(cMouse);
    if (!bLeftHeld)
    {
        cView.m_bHandDrawing = false;
        cView.m_vHandDrawnPoints.clear();
        cView.m_pHandDrawnNode = nullptr;
        cModel.StopHandDrawing();
    }
    cModel.SetHoverObject(nullptr);
    Redraw();
}

void CTreeWindow::MouseButtonDoublePress(const OrlMouseState& cMouse)
{
    // The overlay may take a double press even from an active tablet; the views get it only when
    // no tablet is active.
    if (DoublePressOverlaySections(cMouse))
        return;
    if (GetTabletData().m_bActive)
        return;
    m_c3dDisplaySystem.MouseButtonDoublePress(cMouse);
    UpdateActiveViewportProperties();
}

void CTreeWindow::MouseWheelMotion(const OrlMouseState& cMouse, short nDelta)
{
    OrlSysApp* pApp = App();
    // With N held, the wheel changes the length of the normals and the views do not receive the
    // step.
    if (pApp != nullptr && pApp->IsCharacterDown('N'))
    {
        if (OrlProperty* pScale = GetSetting(PROP_NORMALS_SCALE))
        {
            // A step of 120 adds 0.12, so 0.5 becomes 0.62. Stepping down stops at 0.01, so the
            // scale never reaches zero or turns negative.
            const float fScale = std::max(c_fSmallestNormalsScale,
                                          Real(PROP_NORMALS_SCALE) + 0.001f * static_cast<float>(nDelta));
            pScale->SetAsDouble(fScale);
        }
        CTreeModel& cModel = GetModel();
        // The normals flag is added to the flags already set, so the normals show up while the
        // wheel adjusts them and the other drawing choices stay.
        cModel.SetDrawFlags(cModel.GetDrawFlags() | c_uiNormalsFlag);
        Redraw();
        return;
    }
    m_c3dDisplaySystem.MouseWheelMotion(cMouse, nDelta);
}

// --- Drags, drops and focus -------------------------------------------------------------------------------

void CTreeWindow::DragMoveEvent(QDragMoveEvent* pEvent)
{
    if (pEvent == nullptr)
        return;
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    cView.m_nPickRequest = c_nMotionDragOver;
    const int nX = static_cast<int>(std::lround(pEvent->posF().x()));
    // Qt counts y from the top, the views from the bottom: in a window 800 high, a drag at y 100
    // becomes 700.
    const int nY = static_cast<int>(m_uiHeight) - static_cast<int>(std::lround(pEvent->posF().y()));
    // Starting from the last mouse state keeps its buttons and replaces just the position. It is
    // stored back so that the view's own state agrees with the motion it is given.
    OrlMouseState cMouse = cView.m_cMouse;
    cMouse.SetCoords(OrlVec2(static_cast<float>(nX), static_cast<float>(nY)));
    cView.m_cMouse = cMouse;
    bool bReset = false;
    cView.MouseMotion(cMouse, OrlVec2(0.0f, 0.0f), bReset, 1.0f);
    Redraw();
}

void CTreeWindow::DropEvent(QDropEvent* pEvent)
{
    if (pEvent == nullptr || pEvent->mimeData() == nullptr)
        return;
    // Starts as the line of the last right press and is recomputed for the pointer when the drop
    // carries at least one format.
    OrlLine cLine = m_cLastPickLine;
    if (!pEvent->mimeData()->formats().isEmpty())
        m_c3dDisplaySystem.ComputeLineThroughPointer(cLine);
    DropAsset(*pEvent->mimeData(), GetModel().GetHoverObject(), cLine);
}

void CTreeWindow::FocusInEvent(QFocusEvent* /*pEvent*/)
{
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    if (m_pViewWidget != nullptr)
    {
        // The pointer may have moved while the window was without focus, so its place is asked
        // from the system and turned into bottom-up view coordinates before the hover is worked
        // out. Without a view widget the last known position is used.
        const QPoint cLocal = m_pViewWidget->mapFromGlobal(QCursor::pos());
        OrlMouseState cMouse = cView.m_cMouse;
        cMouse.SetCoords(OrlVec2(static_cast<float>(cLocal.x()),
                                 static_cast<float>(m_pViewWidget->height() - cLocal.y())));
        cView.m_cMouse = cMouse;
    }
    cView.UpdateManipulatorHover();
}

// --- A generator picked in the view ----------------------------------------------------------------------

void CTreeWindow::ResolveGeneratorPick()
{
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    // Taken before the menu runs: an idle pass inside the menu's event loop finds nothing to resolve.
    CGenerator* pGenerator = cView.m_pPickedGenerator;
    cView.m_pPickedGenerator = nullptr;
    if (pGenerator == nullptr)
        return;
    CTreeModel& cModel = GetModel();
    const std::vector<CForceObject*>& vForces = cModel.GetForceObjects();
    // Holds indices, not pointers, because the list of forces can change while the menu is open;
    // an index can be checked against the new list afterwards.
    std::vector<int> vUsing;
    for (std::size_t i = 0; i < vForces.size(); ++i)
    {
        if (vForces[i] == nullptr)
            continue;
        std::vector<CGenerator*> vSources;
        vForces[i]->MaGetGenerators(vSources);
        if (std::find(vSources.begin(), vSources.end(), pGenerator) != vSources.end())
            vUsing.push_back(static_cast<int>(i));
    }
    // A generator that no force uses gets no menu, and the selection stays as it is.
    if (vUsing.empty())
        return;

    QMenu cMenu;
    const OrlVec4 vecIcon = pGenerator->GetBackgroundIconColor();
    QAction* pGeneratorEntry =
        cMenu.addAction(TintedIcon(AppDataPath("Tree Window ToolBar/generator.png"),
                                   QColor::fromRgbF(vecIcon.x, vecIcon.y, vecIcon.z)),
                        QString::fromStdString("Generator '" + pGenerator->GetName() + "'"));
    // Force entries carry their index, from 0 up. The -1 marks the generator's own entry as a
    // title: choosing it fails the range check below and selects nothing.
    pGeneratorEntry->setData(-1);
    cMenu.addSeparator();
    for (const int nIndex : vUsing)
    {
        CForceObject* pForce = vForces[static_cast<std::size_t>(nIndex)];
        QAction* pEntry = cMenu.addAction(QString::fromStdString("Force '" + pForce->GetName() + "'"));
        OrlProperty* pColor = pForce->GetProperty("Force:Color");
        AddForceIcon(pEntry, CForceObject::FORCE_GEOMETRY, pColor != nullptr ? pColor->GetAsColor() : 0u);
        pEntry->setData(nIndex);
    }
    const QAction* pChosen = ExecMenu(cMenu);
    if (pChosen == nullptr)
        return;
    // The entries belong to cMenu, so the chosen one is read while the menu still exists.
    const int nChoice = pChosen->data().toInt();
    // The forces may have changed while the menu ran.
    const std::vector<CForceObject*>& vNow = cModel.GetForceObjects();
    // If index 3 was chosen and the list has since shrunk to three forces, 3 is out of range and
    // nothing is selected. The test for a negative choice comes first, as the cast to an unsigned
    // type would turn -1 into a huge number.
    if (nChoice < 0 || static_cast<std::size_t>(nChoice) >= vNow.size() || vNow[nChoice] == nullptr)
        return;
    OrlSysApp* pSysApp = App();
    // Everything is deselected before the force is selected, which leaves the force as the sole
    // selection. The application is told of the change once, after both steps, and then redraws.
    if (pSysApp != nullptr)
        pSysApp->SelectAll(false, false);
    vNow[static_cast<std::size_t>(nChoice)]->Select(true);
    if (pSysApp != nullptr)
    {
        pSysApp->SelectionChanged(false);
        pSysApp->RedrawActiveDisplaySystem();
    }
}
