// The camera views loaded into OpenGL's projection and model-view matrices. Needs a current context.

#include "assets/CFbxCamera.h"

#include "platform/fbx/Fbx.h"

#include <GL/gl.h>

using namespace fbxsdk;

namespace
{
// glLoadMatrixd replaces whichever matrix glMatrixMode selected last, so a mode has to be set
// before its load. The model-view load comes second so that a caller's later glTranslate or
// glMultMatrix calls act on the model-view matrix.
void LoadMatrices(const double adProjection[16], const double adModelView[16])
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(adProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(adModelView);
}
} // namespace

// Both matrices are built in local arrays before LoadMatrices touches OpenGL. The film offset goes
// into the projection alone; the model-view matrix depends on eye, centre and up vector.
void GlSetCameraPerspective(double dFieldOfView, double dAspect, double dNear, double dFar,
                            const FbxVector4& vEye, const FbxVector4& vCentre, const FbxVector4& vUp,
                            double dFilmOffsetX, double dFilmOffsetY)
{
    double adProjection[16], adModelView[16];
    FbxPerspectiveMatrix(dFieldOfView, dAspect, dNear, dFar, dFilmOffsetX, dFilmOffsetY, adProjection);
    FbxLookAtMatrix(vEye, vCentre, vUp, adModelView);
    LoadMatrices(adProjection, adModelView);
}

void GlSetCameraOrthogonal(double dLeft, double dRight, double dBottom, double dTop, double dNear,
                           double dFar, const FbxVector4& vEye, const FbxVector4& vCentre,
                           const FbxVector4& vUp)
{
    double adProjection[16], adModelView[16];
    FbxOrthographicMatrix(dLeft, dRight, dBottom, dTop, dNear, dFar, adProjection);
    FbxLookAtMatrix(vEye, vCentre, vUp, adModelView);
    LoadMatrices(adProjection, adModelView);
}

bool SetCamera(FbxScene* pScene, FbxTime& rTime, FbxAnimLayer* pLayer, FbxArray<FbxNode*>& rCameraArray,
               int nWindowWidth, int nWindowHeight, float fScale, float& rFieldOfView, float& rAspectRatio,
               float& rNearPlane, float& rFarPlane, float& rWidth, float& rHeight, bool* pbNotFinite)
{
    SFbxCameraView sView;
    const bool bView =
        ComputeCameraView(pScene, rTime, pLayer, rCameraArray, nWindowWidth, nWindowHeight, fScale, sView);
    // Written before the early return, because a false answer is when the caller needs the reason.
    // It is written on success too, which clears a true left over from an earlier call.
    if (pbNotFinite != nullptr)
        *pbNotFinite = sView.m_bNotFinite;
    if (!bView)
        return false;
    LoadMatrices(sView.m_adProjection, sView.m_adModelView);
    // The two kinds of view fill different outputs: an orthographic view leaves rFieldOfView as
    // the caller had it, and a perspective view leaves rWidth and rHeight. A caller that reads all
    // of them must initialise them first.
    if (sView.m_bOrthographic)
    {
        rWidth = static_cast<float>(sView.m_dWidth);
        rHeight = static_cast<float>(sView.m_dHeight);
    }
    else
        rFieldOfView = static_cast<float>(sView.m_dFieldOfView);
    rAspectRatio = static_cast<float>(sView.m_dAspectRatio);
    rNearPlane = static_cast<float>(sView.m_dNearPlane);
    rFarPlane = static_cast<float>(sView.m_dFarPlane);
    return true;
}
