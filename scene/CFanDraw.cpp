// The wind object's drawing: the small fan in the corner of the 3D view, turned with the wind's
// direction and its blades spinning with the wind's strength.
#define GL_GLEXT_PROTOTYPES
#include "scene/CFan.h"

#include "scene/CornerWidget.h"
#include "scene/FixedMaterial.h"

#include "assets/CAssets.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace
{
// Draws a lit, textured fan as a corner overlay and animates its blades from the live wind
// strength. InitOpenGL prepares the models and texture that later draws use. Each accepted Draw3D
// pass first applies a pending wind update, then advances the blade angle, and finally lets
// DrawAsOverlay place the model. The angle persists between frames, so drawing only reads it.
void SetMaterial(const float afAmbientDiffuse[4])
{
    SetIconMaterial(afAmbientDiffuse, afAmbientDiffuse);
}
} // namespace

void CFan::InitOpenGL()
{
    OrlDisplayObject::InitOpenGL();
    const std::string strFolder =
        (OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string(".")) +
        "/../app_data/Scene Objects/";
    // Each resource is loaded only while it is absent, so a repeated call loads nothing twice. A
    // list number of 0 means not loaded, and drawing skips it.
    if (m_uiFanList == 0)
        m_uiFanList = CAssets::MakeDisplayListFromDVHFile(strFolder + "Fan.dvh");
    if (m_uiBladeList == 0)
        m_uiBladeList = CAssets::MakeDisplayListFromDVHFile(strFolder + "FanBlades.dvh");
    if (!m_pTexture)
        m_pTexture = std::make_unique<OrlTexture>();
    if (!m_pTexture->IsValid())
        m_pTexture->LoadFromFile(strFolder + "FanMap.dds", true);
    UpdateWindProperties();
}

int CFan::OverlaySize()
{
    return CornerWidgetSize();
}

void CFan::TurnBlades(float fTime, float fStrength)
{
    // At strength 1 the blades turn 900 degrees per second. At strength 0.4, half a second lowers
    // the angle by 180 degrees.
    m_fBladeAngle -= 900.0f * fStrength * (fTime - m_fLastBladeTime);
    m_fLastBladeTime = fTime;
}

void CFan::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* pCamera,
                  bool bTranslucent)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // A skipped pass returns before the pending update, which then waits for the next pass that
    // really draws.
    if (bTranslucent || (pCamera != nullptr && pCamera->m_bShadowPass) ||
        (pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender())))
    {
        return;
    }
    if (m_bUpdatePending)
    {
        UpdateWindProperties();
        m_bUpdatePending = false;
    }
    // Only view 0 moves the blades; other views show the angle it left. Without a manager the
    // strength is 0, so the angle holds while the time still advances.
    if (pCamera != nullptr && pCamera->m_nViewIndex == 0 && m_pEnabled->GetAsInt() != 0)
    {
        const Dravolith::CWindStateMgr* pManager = HostManager();
        const float fTime = pApp != nullptr ? static_cast<float>(pApp->GetTime()) : 0.0f;
        TurnBlades(fTime, pManager != nullptr ? pManager->GetCurrentStrength() : 0.0f);
    }
    CornerWidgetBeginState();
    if (pCamera != nullptr && pCamera->DrawsIcon(IsSelected()))
        DrawAsOverlay(pCamera);
    // Closes the state opened by CornerWidgetBeginState, so it must run even when no icon is
    // drawn.
    glPopAttrib();
}

void CFan::DrawAsOverlay(const OrlCameraDescription* pCamera)
{
    if (pCamera == nullptr)
        return;
    // The second square from the top: the light's widget takes the first.
    CornerWidgetViewport(*pCamera, OverlaySize(), 2);

    CornerWidgetBeginView(*pCamera, 45.0);

    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT |
                 GL_POLYGON_BIT | GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    CornerWidgetLighting();
    const float afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    // The view from the camera's direction alone, 3.1 units from the fan.
    float afView[16];
    CornerWidgetTurnView(*pCamera, 3.1f, afView);
    glPushMatrix();
    const OrlVec4 vecRotation = GetRotation();
    glRotatef(vecRotation.w, vecRotation.x, vecRotation.y, vecRotation.z);

    SetMaterial(afWhite);
    glColor4fv(afWhite);
    // Without a valid texture the fan is drawn in plain white; the later glPopAttrib restores
    // texturing.
    if (m_pTexture && m_pTexture->IsValid())
        m_pTexture->Bind();
    else
        glDisable(GL_TEXTURE_2D);
    // Comes after the wind's rotation, so it stands the model up and enlarges it first, and the
    // blades inherit both.
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glScalef(1.7f, 1.7f, 1.7f);
    if (m_uiFanList != 0)
        glCallList(m_uiFanList);

    const float afBlades[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    SetMaterial(afBlades);
    glColor4fv(afBlades);
    // Applied after the fan's list is drawn, so only the blades spin.
    glRotatef(m_fBladeAngle, 1.0f, 0.0f, 0.0f);
    if (m_uiBladeList != 0)
        glCallList(m_uiBladeList);
    glPopMatrix();

    glPopAttrib();
    CornerWidgetEndView(*pCamera);
}
