#include "ui/treewindow/CTreeWindowViewNotices.h"

#include "ui/treewindow/CTreeWindow.h"

#include <utility>

namespace
{
// The add-force value of the first mesh asset's geometry force.
constexpr int c_nFirstMeshForce = 11;
} // namespace

CTreeWindowViewNotices::CTreeWindowViewNotices(ActiveWindow fnActiveWindow)
    : m_fnActiveWindow(std::move(fnActiveWindow))
{
}

CModelViewNotices::SActiveView CTreeWindowViewNotices::ActiveView()
{
    SActiveView sView;
    CTreeWindow* pWindow = m_fnActiveWindow ? m_fnActiveWindow() : nullptr;
    if (pWindow != nullptr)
    {
        sView.m_bTreeWindow = true;
        sView.m_bHandDrawKey = pWindow->IsHandDrawKeyPressed();
    }
    return sView;
}

bool CTreeWindowViewNotices::CanAddGeometryForce()
{
    return m_fnActiveWindow && m_fnActiveWindow() != nullptr;
}

int CTreeWindowViewNotices::ShowPopupMenu(const std::vector<std::string>& vEntries)
{
    CTreeWindow* pWindow = m_fnActiveWindow ? m_fnActiveWindow() : nullptr;
    if (pWindow == nullptr || !pWindow->m_fnPopupMenu)
    {
        return -1;
    }
    return pWindow->m_fnPopupMenu(vEntries);
}

void CTreeWindowViewNotices::AddGeometryForce(int nMeshPosition)
{
    CTreeWindow* pWindow = m_fnActiveWindow ? m_fnActiveWindow() : nullptr;
    if (pWindow != nullptr && nMeshPosition >= 0)
    {
        pWindow->AddForce(c_nFirstMeshForce + nMeshPosition);
    }
}
