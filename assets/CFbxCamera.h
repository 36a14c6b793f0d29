#pragma once
// Camera evaluation of an FBX scene: the choice of the camera to look through (the producer cameras,
// the camera switcher, or a camera node by name), its animated values at a time, and its view: viewpoint,
// centre and up vector, near and far planes, and a perspective (field of view, aspect ratio, gate fit,
// film offset) or orthographic projection. The OpenGL matrices are computed in plain code; only SetCamera
// and the GlSetCamera pair load them (with glLoadMatrixd, in CFbxCameraGl.cpp).
//
// Threading: GUI thread; SetCamera and the GlSetCamera pair need a current OpenGL context. The evaluations change the scene's
// camera properties (animated values, apertures fitted to the gate).

#include "platform/fbx/FbxMath.h"
#include "platform/fbx/FbxTypes.h"

namespace fbxsdk
{
class FbxAnimLayer;
class FbxCamera;
class FbxNode;
class FbxScene;
class FbxTime;
} // namespace fbxsdk

// The half-extent of the orthographic view volume along the window's shorter side.
extern const double gsOrthoCameraScale;

// A camera's view at a time: the OpenGL projection and model-view matrices (column by column, as
// glLoadMatrixd takes them) and the lens values reported to callers.
struct SFbxCameraView
{
    double m_adProjection[16] = {};
    double m_adModelView[16] = {};
    bool m_bOrthographic = false;
    // Perspective views: vertical field of view in degrees and aspect ratio; orthographic views:
    // width and height of the view volume and their ratio.
    double m_dFieldOfView = 0.0;
    double m_dAspectRatio = 1.0;
    double m_dNearPlane = 0.0;
    double m_dFarPlane = 0.0;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    fbxsdk::FbxVector4 m_vViewpoint, m_vCentre, m_vUp;
    // Set, with a false answer, when the camera's values gave a view with a value that is not a finite
    // number (a damaged or hostile scene): such a view is not used.
    bool m_bNotFinite = false;
};

// The camera to look through: a producer camera by the default camera's name (made when missing), the
// camera the switcher's animated index names, or the first camera node of that name, whose animated
// values are brought up to the time; the perspective producer camera when nothing else fits.
fbxsdk::FbxCamera* GetCurrentCamera(fbxsdk::FbxScene* pScene, fbxsdk::FbxTime& rTime,
                                    fbxsdk::FbxAnimLayer* pLayer,
                                    fbxsdk::FbxArray<fbxsdk::FbxNode*>& rCameraArray);
// The camera the default camera's name gives, or null; changes nothing.
fbxsdk::FbxCamera* GetCurrentCamera(fbxsdk::FbxScene* pScene);
// Writes the node camera's position, roll, field of view, focal length and aperture at the time.
void GetCameraAnimatedParameters(fbxsdk::FbxNode* pNode, fbxsdk::FbxTime& rTime,
                                 fbxsdk::FbxAnimLayer* pLayer);
bool IsProducerCamera(fbxsdk::FbxScene* pScene, fbxsdk::FbxCamera* pCamera);

// The current camera's view for a window of that size with viewpoint and centre scaled by fScale; false
// without a camera, for a view that has no direction (viewpoint on the centre) or no window, and for one
// with a value that is not a finite number (m_bNotFinite).
bool ComputeCameraView(fbxsdk::FbxScene* pScene, fbxsdk::FbxTime& rTime, fbxsdk::FbxAnimLayer* pLayer,
                       fbxsdk::FbxArray<fbxsdk::FbxNode*>& rCameraArray, int nWindowWidth, int nWindowHeight,
                       float fScale, SFbxCameraView& rView);
// Loads the view into the OpenGL matrices and reports it: field of view, aspect ratio, near and far for
// a perspective camera, width, height, aspect ratio, near and far for an orthographic one. False (no
// OpenGL call, nothing written) when ComputeCameraView finds no view; pbNotFinite, when given, is set
// to whether that was for a value that is not a finite number.
bool SetCamera(fbxsdk::FbxScene* pScene, fbxsdk::FbxTime& rTime, fbxsdk::FbxAnimLayer* pLayer,
               fbxsdk::FbxArray<fbxsdk::FbxNode*>& rCameraArray, int nWindowWidth, int nWindowHeight,
               float fScale, float& rFieldOfView, float& rAspectRatio, float& rNearPlane, float& rFarPlane,
               float& rWidth, float& rHeight, bool* pbNotFinite = nullptr);
// The current camera's aspect ratio (width over height), or -1 without a camera or for an orthographic one.
float ComputeAspectRatio(fbxsdk::FbxScene* pScene, fbxsdk::FbxTime& rTime, fbxsdk::FbxAnimLayer* pLayer,
                         fbxsdk::FbxArray<fbxsdk::FbxNode*>& rCameraArray, int nWindowWidth,
                         int nWindowHeight);

// The matrices of gluPerspective (shifted by the film offset), glOrtho and gluLookAt, column by column.
void FbxPerspectiveMatrix(double dFieldOfView, double dAspect, double dNear, double dFar, double dOffsetX,
                          double dOffsetY, double adOut[16]);
void FbxOrthographicMatrix(double dLeft, double dRight, double dBottom, double dTop, double dNear,
                           double dFar, double adOut[16]);
void FbxLookAtMatrix(const fbxsdk::FbxVector4& vEye, const fbxsdk::FbxVector4& vCentre,
                     const fbxsdk::FbxVector4& vUp, double adOut[16]);
// Load the projection and model-view matrices; the model-view mode stays current.
void GlSetCameraPerspective(double dFieldOfView, double dAspect, double dNear, double dFar,
                            const fbxsdk::FbxVector4& vEye, const fbxsdk::FbxVector4& vCentre,
                            const fbxsdk::FbxVector4& vUp, double dFilmOffsetX, double dFilmOffsetY);
void GlSetCameraOrthogonal(double dLeft, double dRight, double dBottom, double dTop, double dNear,
                           double dFar, const fbxsdk::FbxVector4& vEye, const fbxsdk::FbxVector4& vCentre,
                           const fbxsdk::FbxVector4& vUp);
