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

int CProjection::m_nAspectAdjustX = 0;
int CProjection::m_nAspectAdjustY = 0;

namespace
{
// The common elements of a projection's document element, in the order they are written.
const char* const c_apszExtentNames[6] = {"m_boxExtents_m_vecMin_0", "m_boxExtents_m_vecMin_1",
                                          "m_boxExtents_m_vecMin_2", "m_boxExtents_m_vecMax_0",
                                          "m_boxExtents_m_vecMax_1", "m_boxExtents_m_vecMax_2"};

// Label colour of a locked view, active or not.
const OrlVec4 c_vecLockedColor(0.75f, 0.0f, 0.0f, 1.0f);

// The first GL version number of the current context, as major and minor.
bool IsGlVersionAtLeast(long nWantMajor, long nWantMinor)
{
    const auto* pszVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (pszVersion == nullptr)
    {
        return false;
    }
    char* pszEnd = nullptr;
    const long nMajor = std::strtol(pszVersion, &pszEnd, 10);
    const long nMinor = (pszEnd != nullptr && *pszEnd == '.') ? std::strtol(pszEnd + 1, nullptr, 10) : 0;
    return nMajor > nWantMajor || (nMajor == nWantMajor && nMinor >= nWantMinor);
}

void Print(const std::string& strText)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->PrintToConsole(strText);
    }
}
} // namespace

bool CProjection::HasAlphaToCoverage()
{
    return IsGlVersionAtLeast(1, 3);
}

CProjection::CProjection(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription)
    : m_pGrid(pGrid), m_pCameraDescription(pCameraDescription)
{
}

CProjection::~CProjection() = default;

void CProjection::PostRender() {}

void CProjection::DrawOverlay(bool bActive, const OrlVec4& /*vecColor*/, bool bShowLabel)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bSkip =
        !bShowLabel || (pApp != nullptr && (pApp->IsTakingScreenShot() || pApp->IsBeautyRender()));
    if (!bSkip)
    {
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
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_LINE_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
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

    const OrlVec4& vecColor =
        m_bLocked ? c_vecLockedColor : (bActive ? m_vecActiveLabelColor : m_vecLabelColor);
    glColor4f(vecColor.x, vecColor.y, vecColor.z, vecColor.w);
    const std::string strLabel = GetLabelText();

    glEnable(GL_TEXTURE_2D);
    cText.PrepareForDrawing(true);
    glPushMatrix();
    glTranslatef(4.0f * fScale, static_cast<float>(m_uiHeight) - 2.0f * fScale, 0.0f);
    cText.Draw(strLabel, 0.0f);
    glPopMatrix();

    const OrlBox3 cBox = cText.GetExtents(strLabel);
    const float fWidth = cBox.IsValid() ? cBox.m_vecMax.x - cBox.m_vecMin.x : 0.0f;
    m_nLabelWidth = static_cast<int>(fWidth + 4.0f * fScale);
    glPopAttrib();
}

std::string CProjection::GetLabelText() const
{
    return m_bLocked ? GetName() + c_pszLockedSuffix : GetName();
}

void CProjection::CollectProjectionInfo(bool bPicking)
{
    OrlCameraDescription* pRecord = m_pCameraDescription;
    if (pRecord == nullptr)
    {
        return;
    }
    pRecord->m_pSceneCamera = nullptr;
    glGetDoublev(GL_MODELVIEW_MATRIX, pRecord->m_adModelView);
    glGetFloatv(GL_MODELVIEW_MATRIX, pRecord->m_matView.m_afData);
    pRecord->m_matCameraToWorld = pRecord->m_matView;
    pRecord->m_matCameraToWorld.Invert();
    glGetFloatv(GL_PROJECTION_MATRIX, pRecord->m_matProjection.m_afData);
    glGetDoublev(GL_PROJECTION_MATRIX, pRecord->m_adProjection);
    if (!bPicking)
    {
        std::memcpy(pRecord->m_adPickProjection, pRecord->m_adProjection, sizeof(pRecord->m_adProjection));
    }
    if (!pRecord->m_bShadowPass)
    {
        glGetIntegerv(GL_VIEWPORT, pRecord->m_aiViewport);
    }
    pRecord->m_nWindowWidth = static_cast<int>(m_uiWidth);
    pRecord->m_nWindowHeight = static_cast<int>(m_uiHeight);

    const OrlMatrix4& mat = pRecord->m_matCameraToWorld;
    pRecord->m_vecPosition = mat.Column(3);
    pRecord->m_vecRight = mat.Column(0);
    pRecord->m_vecUp = mat.Column(1);
    pRecord->m_vecLook = -mat.Column(2);
    pRecord->UpdateUnitsPerPixel();
}

Orl3dCamera* CProjection::GetCamera() const
{
    return nullptr;
}

void CProjection::CopyCamera() {}

void CProjection::PasteCamera() {}

void CProjection::ResetCamera() {}

bool CProjection::CanCopyCamera() const
{
    return false;
}

bool CProjection::CanPasteCamera() const
{
    return false;
}

bool CProjection::CanResetCamera() const
{
    return false;
}

void CProjection::SetExtents(const OrlBox3& cExtents)
{
    m_boxExtents = cExtents;
}

OrlBox3 CProjection::GetExtents() const
{
    return m_boxExtents;
}

int CProjection::GetLabelWidth() const
{
    return m_nLabelWidth;
}

bool CProjection::QueryRectangularSelection(OrlBox3& /*cBox*/, bool& /*bFlag*/) const
{
    return false;
}

void CProjection::HandleDisplayObjectDeletion(OrlDisplayObject* /*pObject*/) {}

bool CProjection::Advance()
{
    if (!m_bCaptureCamera)
    {
        m_dLastCaptureTime = -1.0;
        return false;
    }
    const double dNow = OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetTime() : 0.0;
    if (m_dLastCaptureTime >= 0.0)
    {
        // Only the difference becomes a float, so that it keeps its precision after days of uptime.
        const float fSteps = static_cast<float>(dNow - m_dLastCaptureTime) * 10.0f;
        StepSequence(m_afCaptureRates[0] * fSteps, m_afCaptureRates[1] * fSteps, m_afCaptureRates[2] * fSteps,
                     m_afCaptureRates[3] * fSteps);
    }
    m_dLastCaptureTime = dNow;
    return true;
}

bool CProjection::LeftMouseDown(int nX, int nY, const OrlMouseState& /*cMouse*/, bool /*bNavigate*/,
                                bool /*bHandDrawKey*/)
{
    m_bSelectionRectangleReady = false;
    if (m_pGrid != nullptr)
    {
        m_pGrid->SetMouseCoordinates(nX, nY);
    }
    m_bLeftButtonDown = true;
    m_nMouseDownX = m_nMouseX = nX;
    m_nMouseDownY = m_nMouseY = nY;
    return false;
}

bool CProjection::LeftMouseUp(int /*nX*/, int /*nY*/, const OrlMouseState& /*cMouse*/, bool /*bNavigate*/)
{
    m_bLeftButtonDown = false;
    return m_bMiddleButtonDown;
}

bool CProjection::MiddleMouseDown(int nX, int nY, const OrlMouseState& /*cMouse*/, bool /*bNavigate*/)
{
    m_bSelectionRectangleReady = false;
    if (m_pGrid != nullptr)
    {
        m_pGrid->SetMouseCoordinates(nX, nY);
    }
    m_bMiddleButtonDown = true;
    m_nMouseDownX = m_nMouseX = nX;
    m_nMouseDownY = m_nMouseY = nY;
    return false;
}

bool CProjection::MiddleMouseUp(int /*nX*/, int /*nY*/, const OrlMouseState& /*cMouse*/, bool /*bNavigate*/)
{
    m_bSelectionRectangleReady = false;
    m_bMiddleButtonDown = false;
    return m_bLeftButtonDown;
}

bool CProjection::MouseMotion(int nX, int nY, int /*nDx*/, int /*nDy*/, const OrlMouseState& /*cMouse*/,
                              bool /*bNavigate*/, bool& /*bCameraMoved*/)
{
    m_nMouseX = nX;
    m_nMouseY = nY;
    return false;
}

bool CProjection::MouseWheelMotion(int /*nX*/, int /*nY*/, int /*nDelta*/, const OrlMouseState& /*cMouse*/,
                                   bool /*bNavigate*/)
{
    return false;
}

bool CProjection::MovedEnough() const
{
    const float fDx = std::fabs(static_cast<float>(m_nMouseDownX) - static_cast<float>(m_nMouseX));
    const float fDy = std::fabs(static_cast<float>(m_nMouseDownY) - static_cast<float>(m_nMouseY));
    return fDx > 3.0f || fDy > 3.0f;
}

void CProjection::SetProjectionDimensions(unsigned int uiWidth, unsigned int uiHeight)
{
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    // A collapsed view keeps a usable aspect ratio; an infinite or zero one would reach the matrices.
    m_fAspectRatio =
        (uiWidth == 0 || uiHeight == 0) ? 1.0f : static_cast<float>(uiWidth) / static_cast<float>(uiHeight);
}

void CProjection::UpdateMousePosition(int nX, int nY)
{
    m_nMouseX = nX;
    m_nMouseY = nY;
}

void CProjection::Save(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        pXml->WriteFloat(c_apszExtentNames[i], m_boxExtents.m_vecMin[i]);
    }
    for (int i = 0; i < 3; ++i)
    {
        pXml->WriteFloat(c_apszExtentNames[3 + i], m_boxExtents.m_vecMax[i]);
    }
    pXml->WriteInt("m_uiWidth", static_cast<int>(m_uiWidth));
    pXml->WriteInt("m_uiHeight", static_cast<int>(m_uiHeight));
    pXml->WriteFloat("m_fAspectRatio", m_fAspectRatio);
    pXml->WriteBool("m_bShowBackground", m_bShowBackground);
}

bool CProjection::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return true;
    }
    std::string strBad;
    auto note = [&strBad](const char* pszName)
    {
        strBad += strBad.empty() ? "\"" : ", \"";
        strBad += pszName;
        strBad += "\"";
    };
    OrlBox3 cExtents;
    for (int i = 0; i < 6; ++i)
    {
        const float fDefault = i < 3 ? FLT_MAX : -FLT_MAX;
        float fValue = pXml->ReadFloat(c_apszExtentNames[i], fDefault);
        if (!std::isfinite(fValue))
        {
            note(c_apszExtentNames[i]);
            fValue = fDefault;
        }
        (i < 3 ? cExtents.m_vecMin : cExtents.m_vecMax)[i % 3] = fValue;
    }
    m_boxExtents = cExtents;
    const int nWidth = pXml->ReadInt("m_uiWidth", 0);
    const int nHeight = pXml->ReadInt("m_uiHeight", 0);
    if (nWidth < 0)
    {
        note("m_uiWidth");
    }
    if (nHeight < 0)
    {
        note("m_uiHeight");
    }
    m_uiWidth = nWidth < 0 ? 0u : static_cast<unsigned int>(nWidth);
    m_uiHeight = nHeight < 0 ? 0u : static_cast<unsigned int>(nHeight);
    const float fAspect = pXml->ReadFloat("m_fAspectRatio", 1.0f);
    if (std::isfinite(fAspect) && fAspect > 0.0f)
    {
        m_fAspectRatio = fAspect;
    }
    else
    {
        note("m_fAspectRatio");
        m_fAspectRatio = 1.0f;
    }
    m_bShowBackground = pXml->ReadBool("m_bShowBackground", true);
    if (!strBad.empty())
    {
        Print("<warning>The view's stored " + strBad +
              (strBad.find(',') == std::string::npos ? " is" : " are") +
              " not usable; the defaults are used instead.\n");
    }
    return true;
}

void CProjection::GlobalScale(float /*fFactor*/) {}

void CProjection::SetFbxCameraName(const char* /*pszName*/) {}

float CProjection::GetAspectRatio()
{
    return -1.0f;
}

void CProjection::HandleNewNavPoint(OrlVec3 /*vecPoint*/) {}

void CProjection::StartSequence() {}

void CProjection::StepSequence(float /*fLeftX*/, float /*fLeftY*/, float /*fMiddleX*/, float /*fMiddleY*/) {}

void CProjection::StopSequence() {}

void CProjection::SaveCamera() {}

void CProjection::RestoreCamera() {}

bool CProjection::HasSavedCamera() const
{
    return false;
}

bool CProjection::IsSceneCamera() const
{
    return false;
}

void CProjection::FillOutSceneCamera(CSceneCamera* /*pNewCamera*/, const OrlBox3& /*cModelExtents*/) {}

CSceneCamera* CProjection::GetSceneCamera()
{
    return nullptr;
}

void CProjection::SetCaptureCameraData(bool bOn, float fLeftX, float fLeftY, float fMiddleX, float fMiddleY)
{
    m_bCaptureCamera = bOn;
    m_afCaptureRates[0] = fLeftX;
    m_afCaptureRates[1] = fLeftY;
    m_afCaptureRates[2] = fMiddleX;
    m_afCaptureRates[3] = fMiddleY;
}

void CProjection::SetAspectRatioAjustment(int nX, int nY)
{
    m_nAspectAdjustX = nX;
    m_nAspectAdjustY = nY;
}

void CProjection::GetAspectRatioAjustment(int& nX, int& nY)
{
    nX = m_nAspectAdjustX;
    nY = m_nAspectAdjustY;
}

void CProjection::SetLabelColors(const OrlVec4& vecInactive, const OrlVec4& vecActive)
{
    m_vecLabelColor = vecInactive;
    m_vecActiveLabelColor = vecActive;
}

void CProjection::SetLetterBoxes(const OrlBox2& cBarA, const OrlBox2& cBarB)
{
    m_boxLetterBoxA = cBarA;
    m_boxLetterBoxB = cBarB;
}
