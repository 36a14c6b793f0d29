/*
 * Keeps the grid's state and passes calls on to the framework grid when one is attached. The mouse
 * position and the view box are stored here as well as forwarded.
 */
#include "render/camera/CViewGrid.h"

#include "framework/OrlGrid.h"

#include <algorithm>
#include <cmath>

void CViewGrid::SetMouseCoordinates(int nX, int nY)
{
    if (m_pFrameworkGrid != nullptr)
        m_pFrameworkGrid->SetMouseCoordinates(nX, nY);
    // Kept even when forwarded, because GetMouseCoordinates answers from these members alone.
    m_nMouseX = nX;
    m_nMouseY = nY;
}

void CViewGrid::GetMouseCoordinates(int& nX, int& nY) const
{
    nX = m_nMouseX;
    nY = m_nMouseY;
}

void CViewGrid::GetTransUnits(bool& bOn, float& fIncrement) const
{
    if (m_pFrameworkGrid != nullptr)
        return m_pFrameworkGrid->GetTransUnits(bOn, fIncrement);
    bOn = m_bTransSnap;
    fIncrement = m_fTransIncrement;
}

void CViewGrid::SetTransUnits(bool bOn, float fIncrement)
{
    m_bTransSnap = bOn;
    m_fTransIncrement = fIncrement;
}

float CViewGrid::GetSpacing() const
{
    if (m_pFrameworkGrid != nullptr)
        return static_cast<float>(m_pFrameworkGrid->GetSpacing());
    return m_fSpacing;
}

void CViewGrid::SetSpacing(float fSpacing)
{
    // Infinity would pass the lower bound and could not be converted to the int that DrawOwnLines
    // needs.
    m_fSpacing = std::isfinite(fSpacing) ? std::max(1.0f, fSpacing) : 1.0f;
}

void CViewGrid::SetCurrentView(const OrlBox2& cView)
{
    if (m_pFrameworkGrid != nullptr)
        m_pFrameworkGrid->SetCurrentView(cView);
    m_cView = cView;
}

OrlBox2 CViewGrid::GetCurrentView() const
{
    if (m_pFrameworkGrid != nullptr)
        return m_pFrameworkGrid->GetCurrentView();
    return m_cView;
}

float CViewGrid::LineStep(float fIncrement, float fSide)
{
    if (!std::isfinite(fIncrement) || !(fIncrement > 0.0f) || !std::isfinite(fSide))
    {
        return 0.0f;
    }
    float fStep = fIncrement;
    // An increment of 0.25 over a side of 1000 needs 4000 lines, so the step doubles to 0.5 and
    // then 1. Doubling keeps the coarser lines on positions of the finer ones; the finite test
    // stops it before overflow.
    while (fSide / fStep > static_cast<float>(c_nMostLines) && std::isfinite(fStep * 2.0f))
    {
        fStep *= 2.0f;
    }
    return fStep;
}

void CViewGrid::SetPlaneFrame(const OrlMatrix4& matFrame)
{
    m_matPlaneFrame = matFrame;
    m_bPlaneFrame = true;
}

void CViewGrid::ResetPlaneFrame()
{
    m_matPlaneFrame = OrlMatrix4();
    m_bPlaneFrame = false;
}
