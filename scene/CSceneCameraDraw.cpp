// Drawing of scene cameras in the 3D views, and the FBX camera loaded into the GL matrices: the lit icon of the camera's kind (a model of the data
// folder shared by every camera), and while the camera is selected its frustum, its view volume or its
// FBX camera's path and current frustum; and the picture-in-picture overlay of what it sees. Nothing is
// drawn in shadow passes, screenshots, beauty renders or the view through the camera itself.
#define GL_GLEXT_PROTOTYPES
#include "scene/CSceneCamera.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CFbxWrapper.h"
#include "scene/CSceneCameraViewHost.h"
#include "scene/ForceIndicator.h"
#include "scene/SceneIconDraw.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace
{
// A function-local static is made on the first call and lives until the program ends, so loading
// and drawing work on the same icon whichever camera asks.
SSceneIcon& PerspectiveIcon()
{
    static SSceneIcon s_sIcon;
    return s_sIcon;
}

SSceneIcon& OrthographicIcon()
{
    static SSceneIcon s_sIcon;
    return s_sIcon;
}

// Makes the icon's lists on its first use; a model that cannot be read is tried and told once per run.
void LoadIcon(SSceneIcon& sIcon, const char* szModel, const char* szFailure)
{
    // Comes before the test, which reads the icon's fields, so that whatever it resets already
    // counts in this call.
    ForgetLostSceneIcon(sIcon);
    if (sIcon.m_bTried || sIcon.m_uiModelDL != 0)
        return;
    // Set before the load, so that a failure is not retried and reported again at each redraw.
    sIcon.m_bTried = true;
    // The load is the left operand and so runs even without an application object; only the
    // message needs one.
    if (!LoadSceneIconModel(sIcon, szModel) && OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->PrintToConsole(szFailure);
}

void LoadPerspectiveModel()
{
    LoadIcon(PerspectiveIcon(), "Persp.obj", "<error>Failed to load perspective camera model.\n");
}

void LoadOrthographicModel()
{
    LoadIcon(OrthographicIcon(), "Orthographic.obj",
             "<error>INTERNAL ERRROR: Failed to load orthographic camera model.\n");
}

float Finite(float f, float fDefault)
{
    // Replaces only NaN and infinities; zero and negative values pass unchanged.
    return std::isfinite(f) ? f : fDefault;
}
} // namespace

void CSceneCamera::DrawPerspectiveCameraIcon(float fScale, bool bSelected)
{
    // Draws without loading: the caller must have run LoadPerspectiveModel first.
    DrawSceneIcon(PerspectiveIcon(), "Persp_AO.png", bSelected, fScale);
}

void CSceneCamera::DrawOrthographicCameraIcon(float fScale, bool bInPlace, float fHeight, float fDepth,
                                              bool bSelected)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Unless in place the icon sits in the middle of the volume's face at +Z, looking into it.
    if (!bInPlace)
    {
        // With height 2 and depth 4 the icon moves to (0, 1, 2). The turn is applied to the icon
        // before the move and takes its +Y to -Z, from that face towards the volume's middle.
        glTranslatef(0.0f, fHeight / 2.0f, fDepth / 2.0f);
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    }
    DrawSceneIcon(OrthographicIcon(), "Orthographic_AO.png", bSelected, fScale);
    glPopMatrix();
}

void CSceneCamera::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* pCamera,
                          bool bSecondPass)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if ((pCamera != nullptr && pCamera->m_bShadowPass) ||
        (pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender())))
        return;
    // Line width and program are set ahead of the attribute push, so they also hold after this
    // call, even when the next test returns.
    glLineWidth(pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f);
    glUseProgram(0);
    if (bSecondPass || (pCamera != nullptr && pCamera->m_pSceneCamera == this))
        return;
    // Saves the state that the three drawing methods change, so they need not restore it. Matrices
    // are not covered by it: whoever moves the model-view matrix must push and pop it.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT |
                 GL_LIGHTING_BIT | GL_TEXTURE_BIT);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    const float fViewScale = pCamera != nullptr ? Finite(pCamera->m_f3dIconScale, 1.0f) : 1.0f;
    switch (GetCameraType())
    {
        case CAMERA_PERSPECTIVE:
            DrawPerspective(fViewScale);
            break;
        case CAMERA_ORTHOGRAPHIC:
            DrawOrtho(fViewScale);
            break;
        case CAMERA_FBX:
            DrawFbx(fViewScale);
            break;
    }
    glPopAttrib();
}

void CSceneCamera::DrawFrustumLines(float fNear, float fFar) const
{
    // Near 1 and far 1001 give marks of length 1. The absolute value keeps them on +X and +Z when
    // far is less than near.
    const float L = std::fabs((fFar - fNear) * 0.001f);
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(L, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, L);
    glEnd();
    for (const OrlBox3* pRectangle : {&m_cNearRectangle, &m_cFarRectangle})
    {
        // A rectangle is taken as flat across the viewing axis: its minimum Y serves for all
        // corners. The corners go round the edge, since another order would draw crossing
        // diagonals.
        const OrlVec3& a = pRectangle->m_vecMin;
        const OrlVec3& b = pRectangle->m_vecMax;
        glBegin(GL_LINE_LOOP);
        glVertex3f(b.x, a.y, b.z);
        glVertex3f(a.x, a.y, b.z);
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(b.x, a.y, a.z);
        glEnd();
    }
    const OrlVec3& a = m_cFarRectangle.m_vecMin;
    const OrlVec3& b = m_cFarRectangle.m_vecMax;
    glBegin(GL_LINES);
    for (const OrlVec3& c :
         {OrlVec3(b.x, a.y, b.z), OrlVec3(a.x, a.y, b.z), OrlVec3(a.x, a.y, a.z), OrlVec3(b.x, a.y, a.z)})
    {
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(c.x, c.y, c.z);
    }
    glEnd();
}

void CSceneCamera::DrawPerspective(float fViewScale)
{
    const float s = Finite(FloatOf(m_pIconScale), 1.0f) * fViewScale;
    // The extents cover the icon only; the frustum drawn for a selected camera is not counted in.
    SetExtents(OrlBox3(OrlVec3(-s, -s, -s), OrlVec3(s, s, s)));
    LoadPerspectiveModel();
    DrawPerspectiveCameraIcon(s, IsSelected());
    if (!IsSelected())
        return;
    // The icon has just been drawn lit and textured, so the plain line state is set again before
    // the frustum.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    // The two planes set only the length of the axis marks. The rectangles are those stored by the
    // last ComputeFrustum, which must have run since the lens changed.
    DrawFrustumLines(GetNearPlane(), GetFarPlane());
}

void CSceneCamera::DrawOrtho(float fViewScale)
{
    const float s = Finite(FloatOf(m_pIconScale), 1.0f) * fViewScale;
    SetExtents(OrlBox3(OrlVec3(-s, -s, -s), OrlVec3(s, s, s)));
    const float W = FloatOf(m_pWidth), H = FloatOf(m_pHeight), D = FloatOf(m_pDepth);
    // The volume is centred in X and Z but stands on Y = 0: width 4, height 2 and depth 6 give
    // (-2, 0, -3) to (2, 2, 3).
    const OrlBox3 cVolume(OrlVec3(-W / 2.0f, 0.0f, -D / 2.0f), OrlVec3(W / 2.0f, H, D / 2.0f));
    LoadOrthographicModel();
    DrawOrthographicCameraIcon(s, false, H, D, IsSelected());
    if (!IsSelected())
        return;
    // The margin is 2 percent of the longest side, the same in all directions: sides of 4, 2 and 6
    // give 0.12.
    const float fGrow = 0.02f * std::max(W, std::max(H, D));
    SetExtents(OrlBox3(cVolume.m_vecMin - OrlVec3(fGrow, fGrow, fGrow),
                       cVolume.m_vecMax + OrlVec3(fGrow, fGrow, fGrow)));
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    DrawBox(cVolume.m_vecMin, cVolume.m_vecMax);
}

void CSceneCamera::DrawFbx(float fViewScale)
{
    // Both models are made ready because the projection is a property of the sample and may differ
    // between frames.
    LoadOrthographicModel();
    LoadPerspectiveModel();
    const SCameraFrame sFrame = GetCurrentFrameFbx();
    // The scale is applied to the sampled positions here, while drawing, for the marker and for
    // the path alike; both must use the same factor or the camera would leave its path.
    const float k = Finite(FloatOf(m_pFbxScale), 1.0f);
    const float i = fViewScale;
    const OrlVec3 p = sFrame.m_vecPosition * k;
    SetExtents(OrlBox3(p - OrlVec3(i, i, i), p + OrlVec3(i, i, i)));
    // Without samples the frame is the default one, a perspective camera at position zero, so its
    // icon appears at the object's own origin.
    if (!m_pFbxWrapper || m_vFbxFrames.empty())
    {
        if (sFrame.m_bOrthographic)
            DrawOrthographicCameraIcon(i, false, 0.0f, 0.0f, IsSelected());
        else
            DrawPerspectiveCameraIcon(i, IsSelected());
        return;
    }
    const float s = Finite(FloatOf(m_pIconScale), 1.0f) * fViewScale;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The icon's points meet these steps in reverse: scaled, turned from +Y to -Z, oriented as
    // sampled, then moved to the position.
    glTranslatef(p.x, p.y, p.z);
    glMultMatrixf(sFrame.m_matOrientation.Data());
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    glScalef(s, s, s);
    // In place, because the matrix already holds the position; height and depth are then not used.
    if (sFrame.m_bOrthographic)
        DrawOrthographicCameraIcon(i, true, 0.0f, 0.0f, IsSelected());
    else
        DrawPerspectiveCameraIcon(i, IsSelected());
    glPopMatrix();
    if (!IsSelected())
        return;

    // The camera's path through all its samples.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    glLineWidth(2.0f);
    glBegin(GL_LINE_STRIP);
    for (const SCameraFrame& sSample : m_vFbxFrames)
    {
        // The camera's matrix has been popped, so the path is drawn in the object's frame. A
        // single sample gives no visible line.
        const OrlVec3 q = sSample.m_vecPosition * k;
        glVertex3f(q.x, q.y, q.z);
    }
    glEnd();

    // Its frustum or volume at the current sample.
    glPushMatrix();
    // The same placement as for the icon but without its scale, so the frustum keeps the size of
    // the lens values.
    glTranslatef(p.x, p.y, p.z);
    glMultMatrixf(sFrame.m_matOrientation.Data());
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    if (sFrame.m_bOrthographic)
    {
        const float w = sFrame.m_fOrthoWidth, h = sFrame.m_fOrthoHeight;
        // The box runs along +Y from near to far: width 4, height 2, near 1 and far 10 give (-2,
        // 1, -1) to (2, 10, 1).
        DrawBox(OrlVec3(-w / 2.0f, sFrame.m_fNear, -h / 2.0f), OrlVec3(w / 2.0f, sFrame.m_fFar, h / 2.0f));
    }
    else
    {
        // The lens may change from sample to sample: the rectangles are the drawn sample's.
        ComputeFrustum();
        DrawFrustumLines(sFrame.m_fNear, sFrame.m_fFar);
    }
    glPopMatrix();
}

void CSceneCamera::GetOverlaySize(int nWindowWidth, float fSize, float fAspect, int& rWidth, int& rHeight)
{
    // An unusable aspect ratio counts as 1; the size is held between 0 and 1, and a size that is
    // not finite counts as 0.
    const float a = std::isfinite(fAspect) && fAspect > 0.0f ? fAspect : 1.0f;
    const float z = std::isfinite(fSize) ? std::clamp(fSize, 0.0f, 1.0f) : 0.0f;
    // A window narrower than 150 pixels would give a negative size: never less than a pixel.
    const float fWidth = static_cast<float>(nWindowWidth - 150) * z + 50.0f;
    // A window of 1150 pixels with size 0.5 gives 1000 x 0.5 + 50 = 550. The cap comes before the
    // cast, since converting a float beyond the int range is undefined.
    rWidth = fWidth >= 1.0f ? static_cast<int>(std::min(fWidth, 1.0e9f)) : 1;
    // Uses the truncated width: 550 at aspect 2 gives 275. A tiny aspect ratio can make this huge,
    // hence the cap here too.
    const float fHeight = static_cast<float>(rWidth) / a;
    rHeight = fHeight >= 1.0f ? static_cast<int>(std::min(fHeight, 1.0e9f)) : 1;
}

void CSceneCamera::DrawOverlay(const OrlCameraDescription* /*pCamera*/)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && pApp->IsTakingScreenShot())
        return;
    // A missing property reads as 0, which is the "when selected" choice.
    const int nStyle = IntOf(m_pOverlayShow);
    if (nStyle == OVERLAY_NEVER || (nStyle == OVERLAY_WHEN_SELECTED && !IsSelected()))
        return;
    // Tested before any GL state is touched, so this return has nothing to restore.
    CSceneCameraViewHost* pHost = CSceneCameraViewHost::Active();
    if (pHost == nullptr)
        return;
    const bool bOrthographic = GetCameraType() == CAMERA_ORTHOGRAPHIC ||
                               (GetCameraType() == CAMERA_FBX && GetCurrentFrameFbx().m_bOrthographic);
    int nWindowWidth = 0, nWindowHeight = 0;
    pHost->GetSceneCameraWindowSize(nWindowWidth, nWindowHeight);
    int w = 1, h = 1;
    GetOverlaySize(nWindowWidth, FloatOf(m_pOverlaySize), GetAspectRatio(), w, h);
    const int x = c_nOverlayOffset, y = c_nOverlayOffset;

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_VIEWPORT_BIT | GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT |
                 GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glViewport(x, y, w, h);
    // glClear ignores the viewport and obeys only the scissor box; without it the whole window
    // would be wiped.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
    // Depth is cleared as well, or what the main view drew there could hide the overlay's scene.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pHost->DrawSceneForOverlay(this, w, h);
    // The attribute stack does not hold the current program, and the outline needs fixed-function
    // drawing.
    glUseProgram(0);

    // The outline, in window pixels.
    glViewport(0, 0, nWindowWidth, nWindowHeight);
    glScissor(0, 0, nWindowWidth, nWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one window pixel from the lower left, so the offsets above serve directly as
    // coordinates.
    glOrtho(0.0, static_cast<double>(nWindowWidth), 0.0, static_cast<double>(nWindowHeight), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glLineWidth(1.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // Half a pixel puts the lines on pixel centres: a width of 550 runs from 50.5 to 599.5, the
    // overlay's first and last columns.
    const float x0 = static_cast<float>(x) + 0.5f, y0 = static_cast<float>(y) + 0.5f;
    const float x1 = static_cast<float>(x + w) - 0.5f, y1 = static_cast<float>(y + h) - 0.5f;
    glBegin(GL_LINE_LOOP);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
    // An orthographic overlay marks the bottom middle of its frame.
    if (bOrthographic)
    {
        // The half is an integer division: width 550 gives 275 + 50 + 0.5 = 325.5. The mark rises
        // 12 pixels from the lower edge.
        const float fMiddle = static_cast<float>(w / 2 + x) + 0.5f;
        glBegin(GL_LINES);
        glVertex2f(fMiddle, static_cast<float>(y));
        glVertex2f(fMiddle, static_cast<float>(y + 12));
        glEnd();
    }
    // Each stack is popped in its own matrix mode; the mode is not among the saved attributes and
    // stays at model-view.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void CSceneCamera::SetCameraFromFbx(float& rNear, float& rFar, float& rAspect)
{
    if (!m_pFbxWrapper)
    {
        // Multiplies without loading the identity first, so the caller must have selected and
        // prepared the matrix and given the three outputs their values.
        gluPerspective(45.0, 1.0, 0.01, 10.0);
        return;
    }
    // The scene has to stand at the timeline frame before the camera is set up from it. This path
    // reads the open scene, not the stored samples that DrawFbx uses.
    m_pFbxWrapper->GoToTimelineFrame(static_cast<long>(GetTimelineFrame()));
    float fFieldOfView = 0.0f, fWidth = 0.0f, fHeight = 0.0f;
    // Field of view, width and height are received only because the call returns them; they are
    // dropped here.
    m_pFbxWrapper->SetupCamera(FloatOf(m_pFbxScale), fFieldOfView, rAspect, rNear, rFar, fWidth, fHeight);
}
