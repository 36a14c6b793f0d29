// The projector's drawing: its icon model (a mesh of the data folder with its ambient-occlusion picture,
// shared by every projector), the outline of its shape in yellow while it is selected, and the preview of
// the rays of its last cast. The icon's display lists and picture are made on the first draw and kept for
// the rest of the program; a file that cannot be read is tried again at the next draw and told once.
#define GL_GLEXT_PROTOTYPES
#include "scene/CProjector.h"
#include "scene/SceneIconDraw.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float c_fPi = 3.1415927f;
constexpr float c_fHalfPi = 1.5707964f;

SSceneIcon& Icon()
{
    static SSceneIcon s_sIcon;
    return s_sIcon;
}

// The icon's mesh and materials; a file that cannot be opened is tried again at the next draw and told
// once.
void LoadModel()
{
    SSceneIcon& sIcon = Icon();
    if (!LoadSceneIconModel(sIcon, "Projector.obj") && !sIcon.m_bTried)
        OrlWarning("Projector : The icon model [%s] cannot be opened.\n",
                   (SceneObjectsFolder() + "Projector.obj").c_str());
    sIcon.m_bTried = true;
}

OrlVec3 Transformed(const OrlMatrix4& m, const OrlVec3& p)
{
    return OrlVec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                   m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

OrlVec3 Unit(const OrlVec3& v)
{
    const float fLength = v.Length();
    return fLength > 0.0f ? v * (1.0f / fLength) : v;
}

void Vertex(const OrlVec3& p)
{
    glVertex3f(p.x, p.y, p.z);
}

// A closed loop of nPoints points of radius r around the centre in the plane of the unit vectors a, b.
void Loop(const OrlVec3& vecCentre, const OrlVec3& a, const OrlVec3& b, float r, int nPoints)
{
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < nPoints; ++i)
    {
        const float t = 2.0f * c_fPi * static_cast<float>(i) / static_cast<float>(nPoints);
        Vertex(vecCentre + a * (r * std::cos(t)) + b * (r * std::sin(t)));
    }
    glEnd();
}

// Two unit vectors perpendicular to the unit axis and to each other.
void Perpendiculars(const OrlVec3& vecAxis, OrlVec3& a, OrlVec3& b)
{
    const OrlVec3 vecOther =
        std::fabs(vecAxis.x) < 0.9f ? OrlVec3(1.0f, 0.0f, 0.0f) : OrlVec3(0.0f, 1.0f, 0.0f);
    a = Unit(vecAxis.Cross(vecOther));
    b = vecAxis.Cross(a);
}

// World-space drawing inside the projector's frame: the camera's view matrix replaces the model view.
class CWorldSpace
{
public:
    explicit CWorldSpace(const OrlCameraDescription& cCamera)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixf(cCamera.m_matView.Data());
    }
    ~CWorldSpace() { glPopMatrix(); }
    CWorldSpace(const CWorldSpace&) = delete;
    CWorldSpace& operator=(const CWorldSpace&) = delete;
};
} // namespace

int CProjector::CircleSegments(float fRadius)
{
    const float q = (fRadius - 1.0f) / 10.0f;
    if (q >= 1.0f)
        return 64;
    if (!(q > 0.0f))
        return 16;
    return static_cast<int>(16.0f + 48.0f * q);
}

void CProjector::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* pCamera,
                        bool bFinal)
{
    if (pCamera != nullptr && pCamera->m_bShadowPass)
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender()))
        return;
    const auto fnValue = [](OrlProperty* pProperty, float fDefault)
    {
        const float f = pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : fDefault;
        return std::isfinite(f) ? f : fDefault;
    };
    const float s = fnValue(m_pIconScale, 1.0f) * (pCamera != nullptr ? pCamera->m_f3dIconSize : 1.0f);
    SetExtents(OrlBox3(OrlVec3(-s, -s, -s), OrlVec3(s, s, s)));
    SSceneIcon& sIcon = Icon();
    ForgetLostSceneIcon(sIcon);
    if (sIcon.m_uiModelDL == 0)
        LoadModel();
    glLineWidth(pApp != nullptr ? pApp->GetDisplayScaling(false) : 1.0f);
    glUseProgram(0);
    if (bFinal)
        return;

    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT |
                 GL_LIGHTING_BIT | GL_TEXTURE_BIT);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawSceneIcon(sIcon, "Projector_AO.png", IsSelected(), s);
    glDisable(GL_TEXTURE_2D);
    if (IsSelected())
    {
        glDisable(GL_LIGHTING);
        glEnable(GL_LINE_SMOOTH);
        DrawOutline(pCamera);
    }
    glPopAttrib();
}

void CProjector::DrawOutline(const OrlCameraDescription* pCamera)
{
    const auto fnValue = [](OrlProperty* pProperty, float fDefault)
    {
        const float f = pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : fDefault;
        return std::isfinite(f) ? f : fDefault;
    };
    const float D = fnValue(m_pDistance, 20.0f);
    const float L = fnValue(m_pLength, 5.0f);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    switch (m_eType)
    {
        case PROJECTOR_DISK:
        {
            const float r = fnValue(m_pRadius, 5.0f);
            const int n = CircleSegments(r);
            glBegin(GL_LINE_STRIP);
            for (int i = 0; i < n; ++i)
            {
                const float t = 2.0f * c_fPi * static_cast<float>(i) / static_cast<float>(n - 1);
                glVertex3f(r * std::cos(t), r * std::sin(t), 0.0f);
            }
            glEnd();
            break;
        }
        case PROJECTOR_RECTANGLE:
        {
            const float w = 0.5f * fnValue(m_pWidth, 10.0f);
            const float h = 0.5f * fnValue(m_pHeight, 4.0f);
            glBegin(GL_LINE_LOOP);
            glVertex3f(w, h, 0.0f);
            glVertex3f(-w, h, 0.0f);
            glVertex3f(-w, -h, 0.0f);
            glVertex3f(w, -h, 0.0f);
            glEnd();
            break;
        }
        case PROJECTOR_SPOT:
        {
            const float h = fnValue(m_pAngle, 0.25f) * c_fHalfPi;
            const float rb = std::sin(h) > 0.0f ? D * std::sin(h) : 0.0f;
            const float zb = std::cos(h) > 0.0f ? -D * std::cos(h) : 0.0f;
            const int n = CircleSegments(rb);
            glBegin(GL_LINE_STRIP);
            for (int i = 0; i < n; ++i)
            {
                const float t = 2.0f * c_fPi * static_cast<float>(i) / static_cast<float>(n - 1);
                glVertex3f(rb * std::cos(t), rb * std::sin(t), zb);
            }
            glEnd();
            if (pCamera != nullptr)
            {
                OrlMatrix4 T;
                GetTransform(T);
                const OrlVec3 vecApex = Transformed(T, OrlVec3(0.0f, 0.0f, 0.0f));
                const OrlVec3 c = Transformed(T, OrlVec3(0.0f, 0.0f, zb));
                const OrlVec3 vecSide = Unit(pCamera->m_vecLook.Cross(Unit(c - vecApex)));
                CWorldSpace cWorld(*pCamera);
                glBegin(GL_LINES);
                Vertex(vecApex);
                Vertex(c + vecSide * rb);
                Vertex(vecApex);
                Vertex(c - vecSide * rb);
                glEnd();
            }
            break;
        }
        case PROJECTOR_SPHERE:
        case PROJECTOR_CYLINDER:
        case PROJECTOR_CAPSULE:
        {
            if (pCamera == nullptr)
                break;
            OrlMatrix4 T;
            GetTransform(T);
            CWorldSpace cWorld(*pCamera);
            const OrlVec3 vecView = Unit(pCamera->m_vecLook);
            if (m_eType == PROJECTOR_SPHERE)
            {
                OrlVec3 a, b;
                Perpendiculars(vecView, a, b);
                Loop(Transformed(T, OrlVec3(0.0f, 0.0f, 0.0f)), a, b, D, 32);
                break;
            }
            const OrlVec3 a = Transformed(T, OrlVec3(0.0f, 0.0f, -0.5f * L));
            const OrlVec3 b = Transformed(T, OrlVec3(0.0f, 0.0f, 0.5f * L));
            OrlVec3 vecAxis = Unit(b - a);
            if (!(vecAxis.Length() > 0.0f))
                vecAxis = Unit(Transformed(T, OrlVec3(0.0f, 0.0f, 1.0f)) -
                               Transformed(T, OrlVec3(0.0f, 0.0f, 0.0f)));
            const OrlVec3 vecSide = Unit(vecView.Cross(vecAxis));
            glBegin(GL_LINES);
            Vertex(a + vecSide * D);
            Vertex(b + vecSide * D);
            Vertex(a - vecSide * D);
            Vertex(b - vecSide * D);
            glEnd();
            OrlVec3 u, v;
            Perpendiculars(vecAxis, u, v);
            Loop(a, u, v, D, 32);
            Loop(b, u, v, D, 32);
            if (m_eType == PROJECTOR_CAPSULE)
            {
                // Half circles over the ends in the plane of the axis and the side, away from the body.
                for (int nEnd = 0; nEnd < 2; ++nEnd)
                {
                    const OrlVec3& vecCentre = nEnd == 0 ? a : b;
                    const OrlVec3 vecOut = nEnd == 0 ? vecAxis * -1.0f : vecAxis;
                    glBegin(GL_LINE_STRIP);
                    for (int i = 0; i < 16; ++i)
                    {
                        const float t = static_cast<float>(i) * 12.0f * c_fPi / 180.0f;
                        Vertex(vecCentre + vecSide * (D * std::cos(t)) + vecOut * (D * std::sin(t)));
                    }
                    glEnd();
                }
            }
            break;
        }
        default:
            break;
    }
    DrawRayPreview();
}

void CProjector::DrawRayPreview()
{
    if (m_uiLastSeed == 0)
        return;
    // The rays that the last cast kept for it (a large cast's rays are not made again at every draw).
    glBegin(GL_LINES);
    for (const SRayRec& sRay : m_vPreviewRays)
    {
        glColor4f(1.0f, 1.0f, 1.0f, 0.75f);
        Vertex(sRay.m_vecOrigin);
        glColor4f(1.0f, 1.0f, 1.0f, 0.1f);
        Vertex(sRay.m_vecOrigin + sRay.m_vecDirection);
    }
    glEnd();
}
