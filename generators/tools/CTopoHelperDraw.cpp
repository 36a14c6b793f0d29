// The edit helper's square: 40 pixels wide at size 1 whatever the zoom, facing the camera, in front of
// everything, textured with its point's image ("HelperTop.png" for T, "HelperBottom.png" for B,
// "ControlPoint.png" otherwise; a missing image leaves it untextured and is tried again at the next draw),
// yellow while selected. Needs a current OpenGL context; the GUI thread.
#include "generators/tools/CTopoHelper.h"

#include "generators/kind/KindIcon.h"

#include "model/node/CNode.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlCameraPixels.h"
#include "framework/OrlSysApp.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace
{
// Half the square's width in pixels at size 1.
constexpr float c_fHalfPixels = 20.0f;

const char* ImageOf(int nIndex)
{
    return nIndex == 0   ? "/../app_data/HelperTop.png"
           : nIndex == 1 ? "/../app_data/HelperBottom.png"
                         : "/../app_data/ControlPoint.png";
}

void Vertex(const OrlVec3& p)
{
    glVertex3f(p.x, p.y, p.z);
}
} // namespace

void CTopoHelper::Draw3D(unsigned int /*nPass*/, bool /*bFlag*/, const OrlCameraDescription* pCamera,
                         bool bDraw)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (!bDraw || pCamera == nullptr || pCamera->m_bShadowPass || IsHidden() ||
        (pApp != nullptr && pApp->IsBeautyRender()))
    {
        return;
    }
    if (!pCamera->m_bPicking)
    {
        m_bValidToDraw = m_pNode != nullptr && m_pNode->ValidToDraw(m_nIndex);
    }
    if (!m_bValidToDraw)
    {
        return;
    }

    // World units per pixel where the helper stands.
    // Helpers are roots of the scene: their own transform is their world transform.
    const OrlMatrix4 matWorld = ComputeCompositeTransform();
    const OrlVec3 p(matWorld.m_afData[12], matWorld.m_afData[13], matWorld.m_afData[14]);
    const float s = UnitsPerPixelAt(*pCamera, p);
    const float h = s * c_fHalfPixels * m_fSize;

    const bool bFront = !(pCamera->m_bPicking && pApp != nullptr &&
                          pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT));
    glUseProgram(0);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (bFront)
    {
        glDepthRange(0.0, 0.0);
    }
    glDisable(GL_LIGHTING);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The views' contexts are 2.1 at least, where alpha to coverage exists.
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(pCamera->m_matView.m_afData);
    if (pCamera->m_bPicking)
    {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
    }
    glEnable(GL_TEXTURE_2D);
    const bool bTextured = dvkind::BindKindIcon(ImageOf(m_nIndex), false);
    if (!bTextured)
    {
        glDisable(GL_TEXTURE_2D);
    }
    if (IsSelected())
    {
        glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    }
    else
    {
        glColor4f(m_vecColor.x, m_vecColor.y, m_vecColor.z, 1.0f);
    }
    const OrlVec3& r = pCamera->m_vecRight;
    const OrlVec3& u = pCamera->m_vecUp;
    glBegin(GL_QUADS);
    glTexCoord2f(1.0f, 1.0f);
    Vertex(p + (r + u) * h);
    glTexCoord2f(0.0f, 1.0f);
    Vertex(p - r * h + u * h);
    glTexCoord2f(0.0f, 0.0f);
    Vertex(p - (r + u) * h);
    glTexCoord2f(1.0f, 0.0f);
    Vertex(p + r * h - u * h);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    // The centre dot, where the helper stands.
    glPointSize(3.0f);
    glBegin(GL_POINTS);
    Vertex(p);
    glEnd();
    glPopMatrix();
    if (bFront)
    {
        glDepthRange(0.0, 1.0);
    }
    glPopAttrib();
    glDepthMask(GL_TRUE);
}
