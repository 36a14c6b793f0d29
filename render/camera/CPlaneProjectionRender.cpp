// The plane view's projection set up in OpenGL, and its overlay.

#include "render/camera/CPlaneProjection.h"

#include "scene/CSceneCamera.h"

#include "render/camera/CViewGrid.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlGrid.h"
#include "framework/OrlInputState.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "model/services/AppServices.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

void CPlaneProjection::PrepareToRender(bool bPicking)
{
    OrlCameraDescription* pRecord = m_pCameraDescription;
    if (pRecord == nullptr || m_pGrid == nullptr)
    {
        return;
    }
    const OrlBox2 cView = m_pGrid->GetCurrentView();
    const double dDepth = m_fDepth;
    // The volume spans exactly the grid's view box, so panning and zooming need no other change
    // here. The near plane is negative, which an orthographic volume allows: geometry on both
    // sides of the plane through the origin is shown.
    LoadProjection(*pRecord, bPicking,
                   [&] {
                       glOrtho(cView.m_vecMin.x, cView.m_vecMax.x, cView.m_vecMin.y, cView.m_vecMax.y,
                               -dDepth, dDepth);
                   });
    const OrlVec3 vecRight = Right();
    const OrlVec3 vecUp = Up();
    const OrlVec3 vecBack = Backward();
    // Column-major: the rows of the rotation are the view's axes in world space.
    const GLfloat afView[16] = {vecRight.x, vecUp.x, vecBack.x, 0.0f, vecRight.y, vecUp.y, vecBack.y, 0.0f,
                                vecRight.z, vecUp.z, vecBack.z, 0.0f, 0.0f,       0.0f,    0.0f,      1.0f};
    // Rotation alone, without translation, because the view box already carries the offset.
    glLoadMatrixf(afView);
    // The grid's z = 0 plane turned into the plane the view faces.
    OrlMatrix4 matPlane;
    // The same axes fill the columns here, which reverses the view rotation: the grid's x goes to
    // right, its y to up and its z towards the viewer.
    for (int i = 0; i < 3; ++i)
    {
        matPlane(i, 0) = vecRight[i];
        matPlane(i, 1) = vecUp[i];
        matPlane(i, 2) = vecBack[i];
    }
    // The frame stays on the grid after drawing, until the destructor resets it.
    m_pGrid->SetPlaneFrame(matPlane);
    pRecord->m_bOrthographic = false;
    CollectProjectionInfo(bPicking);
}

void CPlaneProjection::DrawOverlay(bool bActive, const OrlVec4& vecColor, bool bShowLabel)
{
    if (OrlGrid* pGrid = FrameworkGrid())
    {
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
        // The attribute group pushed above holds the enable flags but not the program in use.
        // Program 0 therefore stays current after glPopAttrib, and later drawing has to bind its
        // own.
        glUseProgram(0);
        pGrid->DrawOverlay(true, false);
        glPopAttrib();
    }
    CProjection::DrawOverlay(bActive, vecColor, bShowLabel);
}
