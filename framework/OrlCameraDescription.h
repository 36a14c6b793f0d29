#pragma once
// OrlCameraDescription: the record of how one viewport is being drawn right now. The display system owns
// one per viewport; the viewport's projection and camera fill it before every pass (the camera its
// transform and field of view, the projection's info pass the matrices read back from GL, the viewport,
// the axes and the units per pixel), and every Draw3D of the scene graph reads it. A record therefore
// always describes the last view drawn with it.
//
// A plain value: every field is public and copied by the assignment. Matrices are in OpenGL order, 16
// values column by column (X axis, Y axis, Z axis, translation).
//
// Threading: GUI thread, inside the draw pass or input handling.

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

class CSceneCamera;
class Orl3dCamera;

class OrlCameraDescription
{
public:
    // Which scene objects draw their 3D icon: style 2 all, style 1 only selected ones, style 0 none.
    enum E3dIconStyle : int
    {
        ICON_STYLE_NONE = 0,
        ICON_STYLE_SELECTED = 1,
        ICON_STYLE_ALL = 2
    };

    // Sets m_fUnitsPerPixel from two points projected with the record's double matrices and viewport: the
    // point a tenth of the far plane along the look and the point one unit to its right. When they land
    // on the same pixel (a degenerate projection), or a projection fails or is not finite, the previous
    // value is kept.
    void UpdateUnitsPerPixel();

    // Takes a view's world-to-camera and projection matrices, in both the float form and the double form
    // that gluProject takes (outside a picking pass, so the pick projection is the projection).
    void SetMatrices(const OrlMatrix4& matView, const OrlMatrix4& matProjection)
    {
        m_matView = matView;
        m_matProjection = matProjection;
        for (int i = 0; i < 16; ++i)
        {
            m_adModelView[i] = static_cast<double>(matView[i]);
            m_adProjection[i] = static_cast<double>(matProjection[i]);
            m_adPickProjection[i] = m_adProjection[i];
        }
    }

    // True when an object with this selection state draws its 3D icon under the record's style.
    bool DrawsIcon(bool bSelected) const
    {
        return m_e3dIconStyle == ICON_STYLE_ALL || (m_e3dIconStyle == ICON_STYLE_SELECTED && bSelected);
    }

    // Camera position and axes in world space: the translation, the negated Z axis, the X axis and the Y
    // axis of m_matCameraToWorld.
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecLook{0.0f, -1.0f, 0.0f};
    OrlVec3 m_vecRight{1.0f, 0.0f, 0.0f};
    OrlVec3 m_vecUp{0.0f, 0.0f, 1.0f};
    // World to camera (the GL model view) once the info pass has run; the camera's SetupCamera stores its
    // composite transform here first.
    OrlMatrix4 m_matView;
    // The inverse of m_matView once the info pass has run; the perspective projection loads what
    // SetupCamera stores here as the GL model view.
    OrlMatrix4 m_matCameraToWorld;
    OrlMatrix4 m_matProjection;
    // The matrices in the form gluProject and gluUnProject take. m_adProjection never includes the pick
    // matrix; m_adPickProjection does during a picking pass and equals m_adProjection otherwise.
    double m_adModelView[16] = {};
    double m_adProjection[16] = {};
    double m_adPickProjection[16] = {};
    // Vertical field of view in degrees; an orthographic camera view takes 0.02 of it as its half-height.
    float m_fFieldOfView = 45.0f;
    float m_fNearPlane = 0.1f;
    float m_fFarPlane = 100.0f;
    bool m_bOrthographic = false;
    // x, y, width, height of the GL viewport, read back from GL (not during a shadow pass).
    int m_aiViewport[4] = {0, 0, 0, 0};
    // The GL viewport at the end of the view's overlay drawing; the view label is hit-tested against it.
    int m_aiViewRect[4] = {0, 0, 0, 0};
    // The projection's drawing area in pixels.
    int m_nWindowWidth = 0;
    int m_nWindowHeight = 0;
    float m_f3dIconScale = 1.0f;
    float m_f3dIconSize = 1.0f;
    // World units per screen pixel at a tenth of the far plane in front of the camera.
    float m_fUnitsPerPixel = 1.0f;
    E3dIconStyle m_e3dIconStyle = ICON_STYLE_ALL;
    // Views in the layout (1, 2 or 4; 1 during a shadow pass) and this view's index among them.
    int m_nNumViews = 1;
    int m_nViewIndex = 0;
    bool m_bPicking = false;
    OrlVec3 m_vecPickPoint{0.0f, 0.0f, 0.0f};
    // Drawn into a shadow map: objects skip their icons and overlays, the viewport is not read back.
    bool m_bShadowPass = false;
    // A hand-drawing stroke is in progress.
    bool m_bHandDrawing = false;
    // The scene camera the view looks through; null otherwise.
    CSceneCamera* m_pSceneCamera = nullptr;
    // The camera object of the view's projection (null for views without one) and whether the view is
    // the active one of its window; the display system sets both before the view's scene.
    Orl3dCamera* m_pCamera = nullptr;
    bool m_bActiveView = false;

    // The top-down height fraction of a billboard capture; negative outside one.
    float m_fBillboardTopDownHeight = -1.0f;
    // How the shaders' bounds are taken from the model's box: negative for the box seen along the view,
    // otherwise the fraction of the box's height.
    float m_fBoundsMode = -1.0f;
    // When set, the shaders see the camera moved back along the view by m_fOffsetDistance.
    bool m_bOffset = false;
    float m_fOffsetDistance = 0.0f;
    // A drag is in progress: the hover outline is not drawn while the left button is down.
    bool m_bDragging = false;
    // The pointer is being dragged with a button down.
    bool m_bMouseMoving = false;
    // The last click point in world space.
    OrlVec3 m_vecClickPoint{0.0f, 0.0f, 0.0f};
};
