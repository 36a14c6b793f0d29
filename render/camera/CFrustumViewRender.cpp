// The perspective view's projection set up in OpenGL for a frame or a pick, and what it draws after the frame.

#include "render/camera/CFrustumView.h"

#include "render/camera/C3dCamera.h"
#include "render/camera/CNavigation.h"
#include "render/camera/CViewGrid.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlInputState.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTransform.h"
#include "framework/OrlXMLInterface.h"

#include "scene/CSceneCamera.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <string>

void CPerspective::LoadPerspectiveProjection(OrlCameraDescription& cRecord, bool bPicking) const
{
    const double dFieldOfView = cRecord.m_fFieldOfView;
    const double dAspect = m_fAspectRatio;
    const double dNear = cRecord.m_fNearPlane;
    const double dFar = cRecord.m_fFarPlane;
    // gluPerspective multiplies onto the current matrix, so it is passed as a callable that
    // LoadProjection can run after the pick matrix rather than being called here.
    const auto fnFrustum = [&]
    {
        // The view's frustum, after the pick matrix when picking.
        gluPerspective(dFieldOfView, dAspect, dNear, dFar);
    };
    LoadProjection(cRecord, bPicking, fnFrustum);
}

void CPerspective::PrepareToRender(bool bPicking)
{
    OrlCameraDescription* pRecord = m_pCameraDescription;
    if (pRecord == nullptr)
    {
        return;
    }
    // The camera gets the record before the projection is loaded, because the field of view and
    // clip planes are then read from that same record. Without a camera the record is used as it
    // stands.
    if (m_pCamera != nullptr)
    {
        OrlMatrix4 matTransform;
        m_pCamera->GetTransform(matTransform);
        m_pCamera->SetCompositeTransform(matTransform);
        m_pCamera->SetupCamera(pRecord);
    }
    LoadPerspectiveProjection(*pRecord, bPicking);
    if (m_pCamera != nullptr)
    {
        // Relies on LoadPerspectiveProjection having left the model-view mode current; in
        // projection mode this load would overwrite the frustum.
        glLoadMatrixf(pRecord->m_matCameraToWorld.Data());
    }
    else
    {
        glLoadIdentity();
    }
    pRecord->m_bOrthographic = false;
    CollectProjectionInfo(bPicking);
}

void CPerspective::PostRender()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if ((pApp != nullptr && pApp->IsBeautyRender()) || m_pGrid == nullptr)
    {
        return;
    }
    // GL_ENABLE_BIT covers the switches changed below, and the pop at the end restores them. A
    // return added in between would leave the attribute stack one level deeper.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    if (HasAlphaToCoverage())
    {
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    }

    float fHalf = 0.0f;
    if (m_boxExtents.IsValid())
    {
        const OrlVec3 vecSize = m_boxExtents.m_vecMax - m_boxExtents.m_vecMin;
        fHalf = 0.5f * std::max({std::fabs(vecSize.x), std::fabs(vecSize.y), std::fabs(vecSize.z)});
    }
    bool bSnap = false;
    float fIncrement = 0.0f;
    m_pGrid->GetTransUnits(bSnap, fIncrement);
    const float fStep = fIncrement * m_pGrid->GetSpacing();
    // A positive step extends the half size to the next whole step: 7 with step 2 gives trunc(4.5)
    // = 4 steps, so 8, while exactly 8 gives 10. A zero or non-finite step is skipped, since the
    // division would give no usable size.
    if (fStep != 0.0f && std::isfinite(fStep))
    {
        fHalf = std::trunc(fHalf / fStep + 1.0f) * fStep;
    }
    m_pGrid->SetCurrentView(OrlBox2(OrlVec2(-fHalf, -fHalf), OrlVec2(fHalf, fHalf)));
    m_pGrid->Draw3D();
    glPopAttrib();
}
