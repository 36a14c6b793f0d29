// The pointer on the tree window's overlay panels: the level-of-detail section's hit test, the marker's
// hover and drag.

#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlInputState.h"

namespace
{
// The smallest scale, in pixels, that a drag reads: a window shrunk since the last draw leaves the
// value alone.
constexpr float c_fSmallestDragRange = 40.0f;

bool StrictlyInside(const OrlBox2& box, float fX, float fY)
{
    return box.m_vecMin.x < fX && fX < box.m_vecMax.x && box.m_vecMin.y < fY && fY < box.m_vecMax.y;
}
} // namespace

bool CTreeWindow::IsInLodSection(const OrlMouseState& cMouse)
{
    const CTreeModel& cModel = GetModel();
    if (cModel.m_bLightmap || !cModel.m_sLodData.m_bEnabled)
        return false;
    return StrictlyInside(m_boxLodSection, static_cast<float>(cMouse.GetX()),
                          static_cast<float>(cMouse.GetY()));
}

bool CTreeWindow::PressLodSection(const OrlMouseState& cMouse)
{
    if (!IsInLodSection(cMouse))
        return false;
    const bool bRight = cMouse.GetEventButton() == OrlMouseState::MOUSE_BUTTON_RIGHT ||
                        cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT);
    if (!bRight && !m_bLodMenuButtonHover && GetModel().GetLodStyle() == CTreeModel::LOD_STYLE_MANUAL &&
        m_bLodMarkerHover)
    {
        m_bLodDrag = true;
        m_fLodDragOffset = static_cast<float>(cMouse.GetY()) - m_fLodMarkerY;
        Redraw();
    }
    else
    {
        m_bLodDrag = false;
    }
    return true;
}

bool CTreeWindow::MoveOverLodSection(const OrlMouseState& cMouse, bool& bRedraw)
{
    const bool bButtons = cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) ||
                          cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE);
    if (!m_bLodDrag && (bButtons || !IsInLodSection(cMouse)))
        return false;
    CTreeModel& cModel = GetModel();
    const float fX = static_cast<float>(cMouse.GetX());
    const float fY = static_cast<float>(cMouse.GetY());
    const bool bMarkerBefore = m_bLodMarkerHover;
    const bool bButtonBefore = m_bLodMenuButtonHover;
    const bool bManual = cModel.GetLodStyle() == CTreeModel::LOD_STYLE_MANUAL;
    if (!bManual)
        m_bLodDrag = false;
    else if (!m_bLodDrag)
        m_bLodMarkerHover = StrictlyInside(m_boxLodMarker, fX, fY);
    if (!m_bLodDrag)
        m_bLodMenuButtonHover = StrictlyInside(m_boxLodMenuButton, fX, fY);
    if (m_bLodDrag)
    {
        // Moving the marker up raises the detail: the top of the scale is 0, the bottom 1.
        const float fRange = m_fLodBarTop - m_fLodBarBottom;
        if (fRange >= c_fSmallestDragRange)
        {
            const float fT = (fY - m_fLodDragOffset - m_fLodBarBottom) / fRange;
            cModel.m_fLodValue = fT <= 0.0f ? 1.0f : (fT > 1.0f ? 0.0f : 1.0f - fT);
        }
    }
    bRedraw =
        bRedraw || m_bLodDrag || bMarkerBefore != m_bLodMarkerHover || bButtonBefore != m_bLodMenuButtonHover;
    return true;
}

bool CTreeWindow::ReleaseLodSection()
{
    if (!m_bLodDrag)
        return false;
    m_bLodDrag = false;
    return true;
}
