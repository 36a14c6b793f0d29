// The projection's drawing: its overlay, label and bars, and the matrices and viewport read back after
// its set-up.

#include "render/camera/CProjection.h"

#include "render/camera/CViewGrid.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTextureText.h"
#include "framework/OrlXMLInterface.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Label colour of a locked view, active or not.
const OrlVec4 c_vecLockedColor(0.75f, 0.0f, 0.0f, 1.0f);

// The first GL version number of the current context, as major and minor.
bool IsGlVersionAtLeast(long nWantMajor, long nWantMinor)
{
    // The version string starts with the major and minor numbers, so "2.1 Mesa" parses as 2 and 1.
    // Text that does not start with a number parses as 0 and fails the test.
    const auto* pszVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString answers null when no context is current; that counts as too old.
    if (pszVersion == nullptr)
    {
        return false;
    }
    char* pszEnd = nullptr;
    const long nMajor = std::strtol(pszVersion, &pszEnd, 10);
    const long nMinor = (pszEnd != nullptr && *pszEnd == '.') ? std::strtol(pszEnd + 1, nullptr, 10) : 0;
    return nMajor > nWantMajor || (nMajor == nWantMajor && nMinor >= nWantMinor);
}
} // namespace

// fnProject runs twice when picking, so it must multiply onto the current matrix, never load one,
// and must give the same result on each call. Only the record keeps the pick matrix; GL is left
// with the plain projection, which CollectProjectionInfo then reads back.
void CProjection::LoadProjection(OrlCameraDescription& cRecord, bool bPicking,
                                 const std::function<void()>& fnProject) const
{
    glMatrixMode(GL_PROJECTION);
    if (bPicking)
    {
        glGetIntegerv(GL_VIEWPORT, cRecord.m_aiViewport);
        glLoadIdentity();
        // The mouse is in view pixels and gluPickMatrix wants window pixels, hence the viewport's
        // origin. With the mouse at (100, 50) in a viewport starting at (400, 0), the region is 6
        // by 6 pixels around (500, 50).
        gluPickMatrix(static_cast<double>(m_nMouseX + cRecord.m_aiViewport[0]),
                      static_cast<double>(m_nMouseY + cRecord.m_aiViewport[1]), 6.0, 6.0,
                      cRecord.m_aiViewport);
        fnProject();
        glGetDoublev(GL_PROJECTION_MATRIX, cRecord.m_adPickProjection);
    }
    glLoadIdentity();
    fnProject();
    glMatrixMode(GL_MODELVIEW);
}

bool CProjection::HasAlphaToCoverage()
{
    return IsGlVersionAtLeast(1, 3);
}

void CProjection::DrawOverlay(bool bActive, const OrlVec4& /*vecColor*/, bool bShowLabel)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bSkip =
        !bShowLabel || (pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender()));
    if (!bSkip)
    {
        // Both matrices are overwritten without being pushed, so the view's own are gone from GL
        // after the overlay. Code that needs them later has to take them from the record.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0.0, static_cast<double>(m_uiWidth), 0.0, static_cast<double>(m_uiHeight));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        DrawLabelAndBars(bActive);
    }
    if (m_pCameraDescription != nullptr)
    {
        glGetIntegerv(GL_VIEWPORT, m_pCameraDescription->m_aiViewRect);
    }
}

void CProjection::DrawLabelAndBars(bool bActive)
{
    // The current colour and the bound program are not in this mask: after glPopAttrib the program
    // is still 0 and the colour is the label's.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_LINE_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    // An older context does not know this capability, and glDisable would raise GL_INVALID_ENUM.
    if (HasAlphaToCoverage())
    {
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1.0f);
    glUseProgram(0);

    if (m_boxLetterBoxA.IsValid() && m_boxLetterBoxB.IsValid())
    {
        glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        for (const OrlBox2* pBar : {&m_boxLetterBoxA, &m_boxLetterBoxB})
        {
            // The corners go round the bar's edge; GL_QUADS would draw a crossed shape from any
            // other order.
            glVertex2f(pBar->m_vecMin.x, pBar->m_vecMin.y);
            glVertex2f(pBar->m_vecMax.x, pBar->m_vecMin.y);
            glVertex2f(pBar->m_vecMax.x, pBar->m_vecMax.y);
            glVertex2f(pBar->m_vecMin.x, pBar->m_vecMax.y);
        }
        glEnd();
    }

    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float fScale = pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f;
    OrlTextureText cText;
    cText.SetSize(14.0f * fScale);
    cText.SetAlignment(TEXT_ALIGN_TOP_LEFT);

    // The lock outranks the active state, so a locked view looks the same whether or not it is
    // active.
    const OrlVec4& vecColor =
        m_bLocked ? c_vecLockedColor : (bActive ? m_vecActiveLabelColor : m_vecLabelColor);
    glColor4f(vecColor.x, vecColor.y, vecColor.z, vecColor.w);
    const std::string strLabel = GetLabelText();

    glEnable(GL_TEXTURE_2D);
    cText.PrepareForDrawing(true);
    glPushMatrix();
    // The text hangs down from its top left corner, 4 pixels in and 2 below the view's top edge,
    // times the display scaling. In a view 600 high at scaling 2 that is (8, 596).
    glTranslatef(4.0f * fScale, static_cast<float>(m_uiHeight) - 2.0f * fScale, 0.0f);
    cText.Draw(strLabel, 0.0f);
    glPopMatrix();

    const OrlBox3 cBox = cText.GetExtents(strLabel);
    // The stored width includes the left margin: text 60 wide at scaling 1 gives 64, and a label
    // without valid extents gives 4. A skipped overlay keeps the previous width.
    const float fWidth = cBox.IsValid() ? cBox.m_vecMax.x - cBox.m_vecMin.x : 0.0f;
    m_nLabelWidth = static_cast<int>(fWidth + 4.0f * fScale);
    glPopAttrib();
}

void CProjection::CollectProjectionInfo(bool bPicking)
{
    OrlCameraDescription* pRecord = m_pCameraDescription;
    if (pRecord == nullptr)
    {
        return;
    }
    // Cleared for every kind of view; the scene camera's view sets it again after this call, so
    // that order has to stay.
    pRecord->m_pSceneCamera = nullptr;
    glGetDoublev(GL_MODELVIEW_MATRIX, pRecord->m_adModelView);
    glGetFloatv(GL_MODELVIEW_MATRIX, pRecord->m_matView.m_afData);
    pRecord->m_matCameraToWorld = pRecord->m_matView;
    pRecord->m_matCameraToWorld.Invert();
    glGetFloatv(GL_PROJECTION_MATRIX, pRecord->m_matProjection.m_afData);
    glGetDoublev(GL_PROJECTION_MATRIX, pRecord->m_adProjection);
    // Outside picking the pick projection equals the drawing one. While picking it is left alone,
    // so that the matrix LoadProjection stored survives.
    if (!bPicking)
    {
        std::memcpy(pRecord->m_adPickProjection, pRecord->m_adProjection, sizeof(pRecord->m_adProjection));
    }
    // A shadow pass draws into its own map, whose viewport must not replace the view's in the
    // record.
    if (!pRecord->m_bShadowPass)
    {
        glGetIntegerv(GL_VIEWPORT, pRecord->m_aiViewport);
    }
    pRecord->m_nWindowWidth = static_cast<int>(m_uiWidth);
    pRecord->m_nWindowHeight = static_cast<int>(m_uiHeight);

    const OrlMatrix4& mat = pRecord->m_matCameraToWorld;
    // The columns of the inverted model-view matrix are the camera's axes and position in the
    // world. A GL camera looks down its negative z axis, hence the minus: an identity matrix gives
    // the look (0, 0, -1).
    pRecord->m_vecPosition = mat.Column(3);
    pRecord->m_vecRight = mat.Column(0);
    pRecord->m_vecUp = mat.Column(1);
    pRecord->m_vecLook = -mat.Column(2);
    pRecord->UpdateUnitsPerPixel();
}
