/*
 * Hands the photo renderer the near and far planes of the window's current camera, both together
 * or neither of them.
 */
#include "ui/treewindow/CTreeWindowPhotoDraw.h"

#include "ui/treewindow/CTreeWindow.h"

#include "framework/OrlCameraDescription.h"

void CTreeWindowPhotoDraw::GetClipRange(float& fNear, float& fFar)
{
    const OrlCameraDescription* pCamera =
        m_pWindow != nullptr ? m_pWindow->GetCurrentCameraDescription() : nullptr;
    if (pCamera == nullptr)
        return;
    fNear = pCamera->m_fNearPlane;
    fFar = pCamera->m_fFarPlane;
}
