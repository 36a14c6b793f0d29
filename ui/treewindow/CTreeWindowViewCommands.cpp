// The tree window's view commands: layout, projection and navigation of the active view, framing, the
// window's properties, the selection style, beauty rendering, the hover timer, ambient occlusion and
// the focus on the node under edit, and the season selector. Those that take a value read it from the data of the menu entry
// (QAction) that sent the signal.

#include "ui/treewindow/CTreeWindow.h"

#include "ui/timeline/CSeasonSelector.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/ActiveViewRedraw.h"

#include "scene/CFbxWrapper.h"

#include "render/camera/C3dCamera.h"
#include "render/camera/CProjection.h"

#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QCursor>
#include <QPushButton>
#include <QVariant>

#include <optional>

using dvmodel::App;

namespace
{
// The data of the menu entry that sent the signal; none for another sender.
std::optional<QVariant> ActionData(QObject* pSender)
{
    const auto* pAction = qobject_cast<const QAction*>(pSender);
    if (pAction == nullptr)
        return std::nullopt;
    return pAction->data();
}
// The model shows only the node under edit and what the style adds to it; nothing without one.
void FocusOnHelperNode(CTreeModel& cModel, int nStyle)
{
    if (CNode* pHelper = cModel.GetHelperNode())
    {
        std::vector<CNode*> vNodes{pHelper};
        cModel.FocusOnNodes(vNodes, static_cast<CTreeModel::EFocusStyle>(nStyle));
    }
}
} // namespace

void CTreeWindow::SlotLayout()
{
    const std::optional<QVariant> oData = ActionData(sender());
    if (!oData)
        return;
    const int nLayout = oData->toInt();
    if (nLayout == -1)
    {
        m_c3dDisplaySystem.m_fSplitterX = 0.5f;
        m_c3dDisplaySystem.m_fSplitterY = 0.5f;
        return;
    }
    if (OrlProperty* pLayout = GetSetting(PROP_LAYOUT))
        pLayout->SetAsInt(nLayout);
    ApplyLayoutSetting();
}

void CTreeWindow::SlotViewport()
{
    const std::optional<QVariant> oData = ActionData(sender());
    if (!oData)
        return;
    const int nType = oData->toInt();
    if (nType >= CProjection::PERSPECTIVE && nType <= CProjection::YZ_PLANE)
        m_c3dDisplaySystem.SetCurrentProjectionType(static_cast<CProjection::EType>(nType), nullptr, nullptr);
    else if (nType == CProjection::CAMERA_OBJECT)
        m_c3dDisplaySystem.SetCurrentProjectionType(CProjection::CAMERA_OBJECT, &m_cDemoCamera, nullptr);
    // 5 (a scene camera) is chosen from its own menu; 6 and above name the cameras of the window's camera
    // file, whose view alerts that it is deprecated and shows a perspective view.
    else if (nType >= CProjection::DEPRECATED_FBX_CAMERA && m_pFbxWrapper != nullptr &&
             nType - CProjection::DEPRECATED_FBX_CAMERA < m_pFbxWrapper->GetCameraCount())
        m_c3dDisplaySystem.SetCurrentProjectionType(
            CProjection::DEPRECATED_FBX_CAMERA, nullptr,
            m_pFbxWrapper->GetCameraName(nType - CProjection::DEPRECATED_FBX_CAMERA));
    Redraw();
}

void CTreeWindow::SlotViewportDisableBackground()
{
    m_c3dDisplaySystem.ToggleActiveViewportBackgroundRendering();
    RedrawActiveView();
}

void CTreeWindow::SlotNavigation()
{
    const std::optional<QVariant> oData = ActionData(sender());
    if (!oData)
        return;
    const CProjection* pProjection = m_c3dDisplaySystem.GetProjection(m_c3dDisplaySystem.m_nActiveViewport);
    Orl3dCamera* pCamera = pProjection != nullptr ? pProjection->GetCamera() : nullptr;
    OrlProperty* pNavigation = pCamera != nullptr ? pCamera->GetGuiProperty() : nullptr;
    if (pNavigation != nullptr)
        pNavigation->SetAsInt(oData->toInt());
}

void CTreeWindow::SlotZoomAll()
{
    const std::optional<QVariant> oData = ActionData(sender());
    m_c3dDisplaySystem.ZoomAll(oData ? oData->toBool() : false);
    Redraw();
}

void CTreeWindow::SlotZoomSelected()
{
    const std::optional<QVariant> oData = ActionData(sender());
    m_c3dDisplaySystem.ZoomSelected(oData ? oData->toBool() : false);
    Redraw();
}

void CTreeWindow::SlotZoomSmart()
{
    if (GetModel().GetNumObjectsSelected() > 0)
        m_c3dDisplaySystem.ZoomSelected(false);
    else
        m_c3dDisplaySystem.ZoomAll(false);
    Redraw();
}

void CTreeWindow::SlotWindowProperties(bool bShow)
{
    if (!bShow)
        return;
    if (OrlSysApp* pApp = App())
        pApp->ShowActiveWindowProperties();
}

void CTreeWindow::SlotSelectionStyleResult()
{
    const std::optional<QVariant> oData = ActionData(sender());
    if (!oData)
        return;
    GetModel().SetSelectionStyle(static_cast<CTreeModel::ESelectStyle>(oData->toInt()));
    Redraw();
}

void CTreeWindow::SlotToggleBeautyRender()
{
    m_bBeautyRender = !m_bBeautyRender;
    Redraw();
}

void CTreeWindow::SlotHoverTimer()
{
    m_bHovering = true;
    Redraw();
}

CSeasonSelector* CTreeWindow::GetSeasonSelector()
{
    if (m_pSeasonSelector != nullptr)
        return m_pSeasonSelector;
    // Made once, on the season button (the view without a ribbon), and gone with it.
    QWidget* pParent = GetRibbonButton(RIBBON_SEASON);
    if (pParent == nullptr)
        pParent = GetViewWidget();
    if (pParent == nullptr)
        return nullptr;
    m_pSeasonSelector = new CSeasonSelector(pParent);
    connect(m_pSeasonSelector, &QObject::destroyed, this, [this]() { m_pSeasonSelector = nullptr; });
    return m_pSeasonSelector;
}

void CTreeWindow::SlotSeason()
{
    CSeasonSelector* pSelector = GetSeasonSelector();
    QPushButton* pButton = GetRibbonButton(RIBBON_SEASON);
    if (pSelector != nullptr && pButton != nullptr)
        pSelector->Edit(pButton->mapToGlobal(QPoint(0, pButton->height() - 1)), std::string());
}

void CTreeWindow::SlotSeasonMouse()
{
    if (CSeasonSelector* pSelector = GetSeasonSelector())
        pSelector->Edit(QCursor::pos(), "Season");
}

void CTreeWindow::SlotAO()
{
    GetModel().m_bAmbientOcclusionRequest = true;
    Redraw();
}

void CTreeWindow::SlotReport()
{
    if (CNode* pHelper = GetModel().GetHelperNode())
        pHelper->Report();
}

void CTreeWindow::SlotComputeFocus()
{
    FocusOnHelperNode(GetModel(), 0);
}

void CTreeWindow::SlotComputeFocusSiblings()
{
    FocusOnHelperNode(GetModel(), 1);
}

void CTreeWindow::SlotComputeFocusAncestors()
{
    FocusOnHelperNode(GetModel(), 2);
}

void CTreeWindow::SlotEndComputeFocus()
{
    GetModel().ShowEntireModel();
}
