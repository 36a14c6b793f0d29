// The axis object's drawing: the tripod in its corner square of each view, seen from 3.1 units in front
// with the view's orientation, its letters facing the viewer.
#define GL_GLEXT_PROTOTYPES
#include "scene/CAxis.h"

#include "scene/CornerWidget.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTextureText.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

namespace
{
// The tripod's lines and the anchors of their letters, as fractions of the unit axes.
constexpr float c_fLineLength = 0.28f;
constexpr float c_fLetterDistance = 0.36f;
constexpr float c_fLetterScale = 0.016f;
constexpr float c_fAlpha = 0.7f;

bool IsFinite(const float afMatrix[16])
{
    for (int i = 0; i < 16; ++i)
    {
        if (!std::isfinite(afMatrix[i]))
            return false;
    }
    return true;
}
} // namespace

void CAxis::InitOpenGL()
{
    OrlDisplayObject::InitOpenGL();
    m_pText->SetSize(10.0f);
    m_pText->SetAlignment(TEXT_ALIGN_MIDDLE_LEFT);
}

void CAxis::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* pCamera,
                   bool bSecondPass)
{
    if (bSecondPass || pCamera == nullptr || pCamera->m_bShadowPass)
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender()))
        return;
    glUseProgram(0);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    if (pCamera->DrawsIcon(IsSelected()))
        DrawAsOverlay(pCamera);
    glPopAttrib();
}

void CAxis::DrawAsOverlay(const OrlCameraDescription* pCamera)
{
    if (pCamera == nullptr)
        return;
    const int* aiViewport = pCamera->m_aiViewport;
    if (aiViewport[2] <= 0 || aiViewport[3] <= 0)
        return;
    // The view from the camera's direction alone (the inverse of the rotation with columns right, up
    // and back), and that rotation itself for the letters.
    float afView[16];
    CornerWidgetViewRotation(*pCamera, afView);
    if (!IsFinite(afView))
        return;
    float afRotation[16];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            afRotation[c * 4 + r] = afView[r * 4 + c];
    }

    const int a = CornerWidgetSize();
    glViewport(aiViewport[0] + aiViewport[2] - 2 * a + static_cast<int>(0.2f * static_cast<float>(a)),
               aiViewport[1] + aiViewport[3] - a - static_cast<int>(0.25f * static_cast<float>(a)), a, a);

    // The far plane stays finite and beyond the tripod for any clipping planes of the view.
    CornerWidgetBeginView(*pCamera, 20.0);
    glTranslatef(0.0f, 0.0f, -3.1f);
    glMultMatrixf(afView);

    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);

    const float aafColors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    glBegin(GL_LINES);
    for (int i = 0; i < 3; ++i)
    {
        glColor4f(aafColors[i][0], aafColors[i][1], aafColors[i][2], c_fAlpha);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(i == 0 ? c_fLineLength : 0.0f, i == 1 ? c_fLineLength : 0.0f,
                   i == 2 ? c_fLineLength : 0.0f);
    }
    glEnd();

    m_pText->SetAlignment(TEXT_ALIGN_MIDDLE_CENTER);
    m_pText->PrepareForDrawing(true);
    const char* const apLetters[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
    {
        glColor4f(aafColors[i][0], aafColors[i][1], aafColors[i][2], c_fAlpha);
        glPushMatrix();
        glTranslatef(i == 0 ? c_fLetterDistance : 0.0f, i == 1 ? c_fLetterDistance : 0.0f,
                     i == 2 ? c_fLetterDistance : 0.0f);
        glMultMatrixf(afRotation);
        glScalef(c_fLetterScale, c_fLetterScale, c_fLetterScale);
        m_pText->Draw(apLetters[i], 0.0f);
        glPopMatrix();
    }

    glPopAttrib();
    CornerWidgetEndView(*pCamera);
}
