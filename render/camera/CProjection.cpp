/*
 * Supplies the state and default answers that concrete views build on: extents, pixel size, mouse
 * position, button flags and capture rates. The mouse handlers record presses and motion, and
 * overrides such as the plane view's call them first so that MovedEnough and the selection flag
 * are up to date. Advance turns the capture rates into StepSequence calls by elapsed time. Save
 * and Load carry the extents, size and aspect ratio through the document. Many of the other
 * methods are neutral hooks that do nothing or answer false, null or -1.
 */
#include "render/camera/CProjection.h"

#include "render/camera/CViewGrid.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTextureText.h"
#include "framework/OrlXMLInterface.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// One pair of values shared by all projections: setting it for one view changes it for the others.
int CProjection::m_nAspectAdjustX = 0;
int CProjection::m_nAspectAdjustY = 0;

namespace
{
// The common elements of a projection's document element, in the order they are written.
const char* const c_apszExtentNames[6] = {"m_boxExtents_m_vecMin_0", "m_boxExtents_m_vecMin_1",
                                          "m_boxExtents_m_vecMin_2", "m_boxExtents_m_vecMax_0",
                                          "m_boxExtents_m_vecMax_1", "m_boxExtents_m_vecMax_2"};

// Text printed while there is no application is dropped.
void Print(const std::string& strText)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->PrintToConsole(strText);
    }
}
} // namespace

// The grid may be null; the mouse handlers test it before use.
CProjection::CProjection(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription)
    : m_pGrid(pGrid), m_pCameraDescription(pCameraDescription)
{
}

CProjection::~CProjection() = default;

void CProjection::PostRender() {}

std::string CProjection::GetLabelText() const
{
    return m_bLocked ? GetName() + c_pszLockedSuffix : GetName();
}

// Null is the answer of a view without a 3D camera, so callers have to test it. The copy, paste
// and reset hooks below match it by doing nothing and answering false.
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

// Returns true while capture is on. The first such call just records the time, as there is no
// earlier one to measure from.
bool CProjection::Advance()
{
    if (!m_bCaptureCamera)
    {
        // Forgets the time, so that the pause until capture starts again is not played back as one
        // large step.
        m_dLastCaptureTime = -1.0;
        return false;
    }
    const double dNow = OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetTime() : 0.0;
    if (m_dLastCaptureTime >= 0.0)
    {
        // Only the difference becomes a float, so that it keeps its precision after days of uptime.
        const float fSteps = static_cast<float>(dNow - m_dLastCaptureTime) * 10.0f;
        // A rate counts per tenth of a unit of GetTime: a gap of 0.05 gives 0.5 steps, so a rate
        // of 4 moves by 2. Without an application the time stays 0.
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
    // Press and current position start out equal, so MovedEnough is false until the mouse moves.
    m_nMouseDownX = m_nMouseX = nX;
    m_nMouseDownY = m_nMouseY = nY;
    return false;
}

// Tells whether the other button is still held. The release position is not stored, so an override
// that needs it sets it itself. The selection flag is left alone, whereas a middle release clears
// it.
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

// More than 3 pixels along one axis are needed: a move of (3, 3) still counts as a click, (4, 0)
// as a drag. Converting before subtracting keeps distant int positions from overflowing.
bool CProjection::MovedEnough() const
{
    const float fDx = std::fabs(static_cast<float>(m_nMouseDownX) - static_cast<float>(m_nMouseX));
    const float fDy = std::fabs(static_cast<float>(m_nMouseDownY) - static_cast<float>(m_nMouseY));
    return fDx > 3.0f || fDy > 3.0f;
}

// A size of 1920 by 1080 gives about 1.78. An override that reads the stored size has to call this
// first.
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

// Answers true even for a null element or unusable values, so bad view data does not count as a
// failure. A null element changes nothing.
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
        // Missing extents put min at FLT_MAX and max at -FLT_MAX, an inside-out box. Both numbers
        // are finite, so a missing value goes unreported, while a stored infinity or NaN is noted.
        const float fDefault = i < 3 ? FLT_MAX : -FLT_MAX;
        float fValue = pXml->ReadFloat(c_apszExtentNames[i], fDefault);
        if (!std::isfinite(fValue))
        {
            note(c_apszExtentNames[i]);
            fValue = fDefault;
        }
        (i < 3 ? cExtents.m_vecMin : cExtents.m_vecMax)[i % 3] = fValue;
    }
    // Assigned directly and not through the virtual SetExtents, so what a view derives there, such
    // as the plane view's half depth, follows with the next SetExtents call.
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
    // A negative size would wrap to a huge unsigned one: with a 32-bit int, -1 would become
    // 4294967295.
    m_uiWidth = nWidth < 0 ? 0u : static_cast<unsigned int>(nWidth);
    m_uiHeight = nHeight < 0 ? 0u : static_cast<unsigned int>(nHeight);
    // Read on its own and not worked out from the size above; the next SetProjectionDimensions
    // call replaces it.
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
        // A comma in the list means at least two names and picks the plural; the names themselves
        // contain none.
        Print("<warning>The view's stored " + strBad +
              (strBad.find(',') == std::string::npos ? " is" : " are") +
              " not usable; the defaults are used instead.\n");
    }
    return true;
}

void CProjection::GlobalScale(float /*fFactor*/) {}

void CProjection::SetFbxCameraName(const char* /*pszName*/) {}

// Does not answer m_fAspectRatio. SetProjectionDimensions and Load keep that one from being
// negative, so -1 cannot be mistaken for it.
float CProjection::GetAspectRatio()
{
    return -1.0f;
}

void CProjection::HandleNewNavPoint(OrlVec3 /*vecPoint*/) {}

void CProjection::StartSequence() {}

// Advance calls this while capture is on; a view that is to follow the captured motion overrides
// it.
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

// The last capture time is left alone, so new rates given while capture runs apply to the whole
// gap since the previous Advance. StepSequence receives the rates in this same order.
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
