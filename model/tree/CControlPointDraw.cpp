// A control point's drawing: a camera-facing sprite over everything, and the white line from a handle to
// its centre. GUI thread, with the view's OpenGL context current.
#include "model/tree/CControlPoint.h"

#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlCameraPixels.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <QOpenGLContext>

#include <cmath>
#include <string>

namespace
{
// Half the sprite's side in pixels.
constexpr float c_fHalfPixels = 10.0f;
// Handles are drawn smaller than curve points.
constexpr float c_fHandleShare = 0.75f;

// Binds a sprite below the program's folder from the texture cache; false when it cannot be read.
bool BindSprite(OrlTexture& cTexture, const char* pFile)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::string strPath = (pApp != nullptr ? pApp->GetExePath() : std::string()) + pFile;
    return cTexture.LoadFromFile(strPath, false) && cTexture.Bind();
}

bool HasAlphaToCoverage()
{
    const QOpenGLContext* pContext = QOpenGLContext::currentContext();
    if (pContext == nullptr)
        return false;
    const QPair<int, int> cVersion = pContext->format().version();
    return cVersion.first > 1 || (cVersion.first == 1 && cVersion.second >= 3);
}
} // namespace

void CControlPoint::Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                                   const OrlCameraDescription* /*pCamera*/)
{
}

void CControlPoint::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* pCamera,
                           bool bSecondPass)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (!bSecondPass || pCamera == nullptr || pCamera->m_bShadowPass || IsHidden() ||
        (pApp != nullptr && pApp->IsBeautyRender()))
        return;
    m_bJustAdded = false;
    const bool bHandDraw = ViewNotices().ActiveView().m_bHandDrawKey;
    if (bHandDraw && (m_pNode == nullptr || m_nIndex != m_pNode->GetHighestControlPointRank()))
        return;

    const OrlVec3 vecPosition = GetTranslation() + m_vecDrawOffset;
    const float u = UnitsPerPixelAt(*pCamera, GetTranslation());
    const bool bPicking = pCamera->m_bPicking;
    const bool bLeftHeld = pApp != nullptr && pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT);

    glUseProgram(0);
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_DEPTH_BUFFER_BIT |
                 GL_CURRENT_BIT | GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const bool bInFront = !(bPicking && bLeftHeld);
    if (bInFront)
        glDepthRange(0.0, 0.0);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (HasAlphaToCoverage())
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(pCamera->m_adModelView);

    if (bPicking)
    {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
    }
    if (!bPicking && !bHandDraw)
    {
        glDepthMask(GL_FALSE);
        // Every handle line once: from each point to its second link (a centre to its out-handle, an
        // in-handle to its centre).
        if (m_pNext != nullptr)
        {
            const OrlVec3 vecOther = m_pNext->GetTranslation() + m_pNext->m_vecDrawOffset;
            glDisable(GL_TEXTURE_2D);
            glLineWidth(2.0f);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glBegin(GL_LINES);
            glVertex3f(vecPosition.x, vecPosition.y, vecPosition.z);
            glVertex3f(vecOther.x, vecOther.y, vecOther.z);
            glEnd();
        }
    }
    // The first load builds the texture and leaves texturing as it found it: enabled after the bind.
    OrlTexture cSprite;
    if (BindSprite(cSprite,
                   bHandDraw ? "/../app_data/ControlPointHandDraw.png" : "/../app_data/ControlPoint.png"))
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    float h = c_fHalfPixels * u * (bHandDraw ? 2.0f : 1.0f);
    if (m_nPart == PART_CENTER)
    {
        if (IsSelected())
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        else if (bHandDraw)
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        else
            glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    }
    else
    {
        if (IsSelected())
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        else
            glColor4f(0.75f, 1.0f, 0.75f, 1.0f);
        h *= c_fHandleShare;
    }
    const OrlVec3 R = pCamera->m_vecRight * h;
    const OrlVec3 U = pCamera->m_vecUp * h;
    const OrlVec3 aCorners[4] = {vecPosition + R + U, vecPosition - R + U, vecPosition - R - U,
                                 vecPosition + R - U};
    const float aafTex[4][2] = {{1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
    {
        glTexCoord2f(aafTex[i][0], aafTex[i][1]);
        glVertex3f(aCorners[i].x, aCorners[i].y, aCorners[i].z);
    }
    glEnd();

    glPopMatrix();
    glPopAttrib();
    OrlTexture::Unbind();
}
