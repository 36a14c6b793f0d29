// The light's drawing: its fixed-function GL light and the orientation widget in the view's corner.
#define GL_GLEXT_PROTOTYPES
#include "scene/OrlLight.h"

#include "scene/CornerWidget.h"
#include "scene/FixedMaterial.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"
#include "framework/OrlTextureText.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cmath>

namespace
{
// Swaps rows and columns of all 16 elements, so element 1 lands at 4. The arrays must be distinct,
// since writing in place would overwrite elements not yet read. For a pure rotation the result is
// its inverse, which DrawAsOverlay uses to turn its label.
void Transpose3(const float afIn[16], float afOut[16])
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            afOut[c * 4 + r] = afIn[r * 4 + c];
        }
    }
}

// Fixes the shininess at 60 for each part of the widget.
void SetMaterial(const float afAmbient[4], const float afDiffuse[4], const float afSpecular[4],
                 const float afEmission[4])
{
    SetFixedMaterial(afAmbient, afDiffuse, afSpecular, afEmission, 60.0f);
}

// Scales the three colour channels and sets alpha to 1, whatever alpha the source has.
void Scaled(const float afColor[4], float fScale, float afOut[4])
{
    afOut[0] = afColor[0] * fScale;
    afOut[1] = afColor[1] * fScale;
    afOut[2] = afColor[2] * fScale;
    afOut[3] = 1.0f;
}
} // namespace

// OpenGL transforms the position and spot direction by the modelview matrix current at these
// calls, so the light's placement has to be in that matrix beforehand.
void OrlLight::ActivateLighting()
{
    const unsigned int uiLight = OrlLightObject::GetLightIndex();
    // The largest unsigned value means that the light holds no GL light this frame.
    if (uiLight == static_cast<unsigned int>(-1))
    {
        return;
    }
    const GLenum eLight = static_cast<GLenum>(uiLight);
    glEnable(eLight);
    glLightfv(eLight, GL_AMBIENT, m_afAmbient);
    glLightfv(eLight, GL_DIFFUSE, m_afDiffuse);
    glLightfv(eLight, GL_SPECULAR, m_afSpecular);
    glLightf(eLight, GL_CONSTANT_ATTENUATION, Real("Attenuation:Constant"));
    glLightf(eLight, GL_LINEAR_ATTENUATION, Real("Attenuation:Linear"));
    glLightf(eLight, GL_QUADRATIC_ATTENUATION, Real("Attenuation:Quadratic"));
    const int nType = Integer("Light:Type");
    // Type 2 is a spot at the local origin shining down local -Z.
    if (nType == 2)
    {
        const float afDirection[4] = {0.0f, 0.0f, -1.0f, 0.0f};
        const float afPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glLightf(eLight, GL_SPOT_CUTOFF, Real("Spotlight:Angle"));
        // OpenGL accepts exponents from 0 to 128, so a focus of 0.25 becomes 32.
        glLightf(eLight, GL_SPOT_EXPONENT, Real("Spotlight:Focus") * 128.0f);
        glLightfv(eLight, GL_SPOT_DIRECTION, afDirection);
        glLightfv(eLight, GL_POSITION, afPosition);
    }
    else
    {
        // A w of 0 makes type 1 directional, shining from +Z toward -Z; the other types get (0, 0,
        // 0, 1), a point at the origin.
        const float afPosition[4] = {0.0f, 0.0f, nType == 1 ? 1.0f : 0.0f, nType == 1 ? 0.0f : 1.0f};
        // 180 turns the cone off, which also clears a cutoff left by an earlier spot.
        glLightf(eLight, GL_SPOT_CUTOFF, 180.0f);
        glLightfv(eLight, GL_POSITION, afPosition);
    }
}

void OrlLight::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* pCamera,
                      bool bOverlay)
{
    // These early returns come before RunPendingWork, so pending work waits through such passes.
    if (bOverlay || (pCamera != nullptr && pCamera->m_bShadowPass))
    {
        return;
    }
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender()))
    {
        return;
    }
    RunPendingWork();
    if (pCamera != nullptr)
    {
        // A far plane of 200 gives a limit of 100; without a camera the last limit stays.
        m_fInfluenceLimit = 0.5f * pCamera->m_fFarPlane;
    }
    CornerWidgetBeginState();
    if (pCamera != nullptr && pCamera->DrawsIcon(IsSelected()))
    {
        DrawAsOverlay(pCamera);
    }
    // The GL light is set after the pop, because restoring the saved state could undo it.
    glPopAttrib();
    ActivateLighting();
}

void OrlLight::DrawAsOverlay(const OrlCameraDescription* pCamera)
{
    if (pCamera == nullptr)
    {
        return;
    }
    const int* aiViewport = pCamera->m_aiViewport;
    CornerWidgetViewport(*pCamera, OverlaySize(), 1);

    // The far plane of the widget's projection; a camera without a near distance keeps it finite.
    const float fFar = CornerWidgetFarPlane(*pCamera);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 2.0, static_cast<double>(fFar));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // Saved after the widget's viewport is set, so the matching pop brings back that viewport and
    // not the camera's.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT |
                 GL_TEXTURE_BIT | GL_VIEWPORT_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while alpha adds up, so drawing the widget does not lower the
    // target's alpha.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glDisable(GL_ALPHA_TEST);
    CornerWidgetLighting();

    float afView[16];
    CornerWidgetTurnView(*pCamera, 3.1f, afView);

    glPushMatrix();
    const OrlVec4 vecRotation = GetRotation();
    // The rotation is an axis in x, y, z and an angle in degrees in w. The quarter turn about X
    // below reaches the lists' vertices first, taking their +Y to +Z.
    glRotatef(vecRotation.w, vecRotation.x, vecRotation.y, vecRotation.z);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    if (m_pOverlayTexture && m_pOverlayTexture->IsValid())
    {
        m_pOverlayTexture->Bind();
    }
    else
    {
        glDisable(GL_TEXTURE_2D);
    }
    const float afBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    {
        const float afAmbient[4] = {0.1941175f, 0.227451f, 0.2588235f, 1.0f};
        const float afDiffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        const float afSpecular[4] = {0.388235f, 0.454902f, 0.517647f, 1.0f};
        SetMaterial(afAmbient, afDiffuse, afSpecular, afBlack);
        glColor4fv(afDiffuse);
        if (m_auiOverlayLists[0] != 0)
        {
            glCallList(m_auiOverlayLists[0]);
        }
    }
    // List 1 shows the diffuse colour and list 2 the ambient one. Emission at 0.35 keeps the hue
    // visible on unlit sides: a channel of 0.8 emits 0.28.
    const float* apColors[2] = {m_afDiffuse, m_afAmbient};
    for (int nPart = 0; nPart < 2; ++nPart)
    {
        float afScaled[4];
        Scaled(apColors[nPart], 0.35f, afScaled);
        float afFull[4];
        Scaled(apColors[nPart], 1.0f, afFull);
        SetMaterial(afScaled, afScaled, afFull, afScaled);
        glColor4fv(afFull);
        if (m_auiOverlayLists[1 + nPart] != 0)
        {
            glCallList(m_auiOverlayLists[1 + nPart]);
        }
    }
    {
        float afAmbient[4];
        float afHalf[4];
        float afFull[4];
        Scaled(m_afSpecular, 0.25f, afAmbient);
        Scaled(m_afSpecular, 0.5f, afHalf);
        Scaled(m_afSpecular, 1.0f, afFull);
        SetMaterial(afAmbient, afHalf, afHalf, afBlack);
        glColor4fv(afFull);
        if (m_auiOverlayLists[3] != 0)
        {
            glCallList(m_auiOverlayLists[3]);
        }
    }
    // Drops the light's rotation, so the label below does not turn with the light.
    glPopMatrix();

    if (m_pLabel && OrlTextureText::IsInitialized())
    {
        // Squeezes the label into the nearest thousandth of the depth range, so the widget's parts
        // do not hide it.
        glDepthRange(0.0, 0.001);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
        const OrlVec3& vecUp = pCamera->m_vecUp;
        // Moves along the camera's up vector, so the label sits below the centre on screen. This
        // must precede the turn below, which changes the axes.
        glTranslatef(-0.7f * vecUp.x, -0.7f * vecUp.y, -0.7f * vecUp.z);
        float afCamera[16];
        Transpose3(afView, afCamera);
        // Cancels the view's rotation so that the label faces the viewer.
        glMultMatrixf(afCamera);
        glScalef(0.4f, 0.4f, 0.4f);
        // The missing-texture branch above may have switched texturing off.
        glEnable(GL_TEXTURE_2D);
        m_pLabel->PrepareForDrawing(true);
        m_pLabel->Draw(OverlayLabel(), 0.0f);
        glDepthRange(0.0, 1.0);
    }

    glPopAttrib();
    // The attribute mask leaves out the matrix mode and stacks, so both matrices are popped by
    // hand, ending in modelview mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glViewport(aiViewport[0], aiViewport[1], aiViewport[2], aiViewport[3]);
}
