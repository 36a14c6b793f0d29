// The loaded camera's projection and view set up in OpenGL for a frame or a pick.

#include "render/camera/CCamera.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlVector.h"
#include "framework/OrlXMLInterface.h"

#include <GL/gl.h>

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
        LoadProjection(*pRecord, bPicking,
                       [&] {
                           glOrtho(afBox[0], afBox[1], afBox[2], afBox[3], pRecord->m_fNearPlane,
                                   pRecord->m_fFarPlane);
                       });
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
