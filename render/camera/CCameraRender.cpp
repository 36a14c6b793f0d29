// The loaded camera's projection and view set up in OpenGL for a frame or a pick.

#include "render/camera/CCamera.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlVector.h"
#include "framework/OrlXMLInterface.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

void CCamera::PrepareToRender(bool bPicking)
{
    FindLoadedCamera();
    OrlCameraDescription* pRecord = m_pCameraDescription;
    if (m_pViewCamera == nullptr || pRecord == nullptr)
    {
        CPerspective::PrepareToRender(bPicking);
        return;
    }
    m_pViewCamera->SetupCamera(pRecord);
    const bool bOrthographic = m_pViewCamera->GetProjectionType() == Orl3dCamera::PROJECTION_ORTHOGRAPHIC;
    if (bOrthographic)
    {
        float afBox[4];
        OrthographicBox(pRecord->m_fFieldOfView, m_fAspectRatio, afBox);
        glMatrixMode(GL_PROJECTION);
        if (bPicking)
        {
            glGetIntegerv(GL_VIEWPORT, pRecord->m_aiViewport);
            glLoadIdentity();
            gluPickMatrix(static_cast<double>(m_nMouseX + pRecord->m_aiViewport[0]),
                          static_cast<double>(m_nMouseY + pRecord->m_aiViewport[1]), 6.0, 6.0,
                          pRecord->m_aiViewport);
            glOrtho(afBox[0], afBox[1], afBox[2], afBox[3], pRecord->m_fNearPlane, pRecord->m_fFarPlane);
            glGetDoublev(GL_PROJECTION_MATRIX, pRecord->m_adPickProjection);
        }
        glLoadIdentity();
        glOrtho(afBox[0], afBox[1], afBox[2], afBox[3], pRecord->m_fNearPlane, pRecord->m_fFarPlane);
        glMatrixMode(GL_MODELVIEW);
    }
    else
    {
        LoadPerspectiveProjection(*pRecord, bPicking);
    }
    // A camera scaled to nothing keeps the view it last had.
    ViewMatrix(pRecord->m_matView, m_matLastView);
    glLoadMatrixf(m_matLastView.Data());
    pRecord->m_bOrthographic = bOrthographic;
    CollectProjectionInfo(bPicking);
}
