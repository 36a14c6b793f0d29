// The pointer on the tree window's overlay panels: the hit tests of the level-of-detail section, the wind
// gauge, the light's and the wind object's corner squares, the lightmap UV view and the message panel;
// their hovers, presses, drags, releases and double clicks; turning the light and the wind object with V
// or G held, the wind strength by a middle drag with G; picking in the UV view.

#include "ui/treewindow/CTreeWindow.h"

#include "ui/view/CDisplaySystemWidget.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "framework/OrlInputState.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <algorithm>
#include <cmath>

using dvmodel::App;

namespace
{
// The smallest scale, in pixels, that a drag reads: a window shrunk since the last draw leaves the
// value alone.
constexpr float c_fSmallestDragRange = 40.0f;

bool StrictlyInside(const OrlBox2& box, float fX, float fY)
{
    return box.m_vecMin.x < fX && fX < box.m_vecMax.x && box.m_vecMin.y < fY && fY < box.m_vecMax.y;
}

// A button held, as the event recorded it or as the application sees it.
bool Held(const OrlMouseState& cMouse, OrlMouseState::EMouseButtonType eButton)
{
    if (cMouse.IsRecordedButtonDown(eButton))
        return true;
    OrlSysApp* pApp = App();
    return pApp != nullptr && pApp->IsMouseButtonDown(eButton);
}

// The button of a press or one held.
bool ButtonDown(const OrlMouseState& cMouse, OrlMouseState::EMouseButtonType eButton)
{
    return cMouse.GetEventButton() == eButton || Held(cMouse, eButton);
}

float DisplayScale()
{
    const OrlSysApp* pApp = App();
    return pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f;
}

// The side of the corner squares of the light's and the wind object's direction widgets.
float CornerSide()
{
    return static_cast<float>(static_cast<int>(65.0f * DisplayScale()));
}

float Clamp01(float fValue)
{
    return std::clamp(fValue, 0.0f, 1.0f);
}

// Turns the object in world space about the world origin: by the horizontal motion about the z axis
// (twice with Shift), or by a quarter of the vertical motion about the level axis at right angles to the
// level direction of the object's point vecLocal, whichever motion is larger.
void TurnAboutTheWorld(OrlTransform& cObject, OrlVec2 vecDelta, const OrlVec3& vecLocal)
{
    if (std::fabs(vecDelta.x) > std::fabs(vecDelta.y))
        vecDelta.y = 0.0f;
    else
        vecDelta.x = 0.0f;
    OrlSysApp* pApp = App();
    const float fFactor = pApp != nullptr && pApp->IsShiftDown() ? 2.0f : 1.0f;
    OrlMatrix4 matObject;
    cObject.GetTransform(matObject);
    OrlMatrix4 matAboutZ;
    matAboutZ.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), fFactor * vecDelta.x);
    const OrlVec3 vecPoint = matObject * vecLocal;
    const OrlVec3 vecAxis(vecPoint.y, -vecPoint.x, 0.0f);
    OrlMatrix4 matTilt;
    const float fLength = vecAxis.Length();
    if (fLength > 0.0f)
        matTilt.Rotate(vecAxis / fLength, 0.25f * vecDelta.y);
    cObject.SetTransform(matTilt * matAboutZ * matObject);
}
} // namespace

// --- Hit tests ----------------------------------------------------------------------------------------------

bool CTreeWindow::IsInWindOverlaySection(const OrlMouseState& cMouse)
{
    return GetModel().IsWindEnabled() && StrictlyInside(m_boxWindSection, static_cast<float>(cMouse.GetX()),
                                                        static_cast<float>(cMouse.GetY()));
}

bool CTreeWindow::IsInWindSection(const OrlMouseState& cMouse)
{
    if (IsInWindOverlaySection(cMouse))
        return true;
    if (ButtonDown(cMouse, OrlMouseState::MOUSE_BUTTON_LEFT))
        return false;
    // The square under the window's top-right one, where the wind object draws its direction widget when
    // one view fills the window; wind on or off.
    const float fSide = CornerSide();
    const float fX = static_cast<float>(cMouse.GetX());
    const float fY = static_cast<float>(cMouse.GetY());
    const float fHeight = static_cast<float>(m_uiHeight);
    return fX > static_cast<float>(m_uiWidth) - fSide && fHeight - 2.0f * fSide < fY && fY < fHeight - fSide;
}

bool CTreeWindow::IsInLightSection(const OrlMouseState& cMouse)
{
    if (ButtonDown(cMouse, OrlMouseState::MOUSE_BUTTON_LEFT))
        return false;
    const float fSide = CornerSide();
    return static_cast<float>(cMouse.GetX()) > static_cast<float>(m_uiWidth) - fSide &&
           static_cast<float>(cMouse.GetY()) > static_cast<float>(m_uiHeight) - fSide;
}

bool CTreeWindow::IsInUVSection(const OrlMouseState& cMouse)
{
    if (!GetModel().m_bLightmap || !ButtonDown(cMouse, OrlMouseState::MOUSE_BUTTON_LEFT))
        return false;
    float fLeft = 0.0f;
    float fRight = 0.0f;
    float fBottom = 0.0f;
    float fTop = 0.0f;
    ComputeUVBounds(fLeft, fRight, fBottom, fTop);
    const float fX = static_cast<float>(cMouse.GetX());
    const float fY = static_cast<float>(cMouse.GetY());
    return fLeft <= fX && fX <= fRight && fBottom <= fY && fY <= fTop;
}

bool CTreeWindow::IsInErrorSection(const OrlMouseState& cMouse) const
{
    return StrictlyInside(m_boxErrorSection, static_cast<float>(cMouse.GetX()),
                          static_cast<float>(cMouse.GetY()));
}

bool CTreeWindow::IsInLodSection(const OrlMouseState& cMouse)
{
    const CTreeModel& cModel = GetModel();
    if (cModel.m_bLightmap || !cModel.m_sLodData.m_bEnabled)
        return false;
    return StrictlyInside(m_boxLodSection, static_cast<float>(cMouse.GetX()),
                          static_cast<float>(cMouse.GetY()));
}

bool CTreeWindow::PressLodSection(const OrlMouseState& cMouse)
{
    if (!IsInLodSection(cMouse))
        return false;
    if (ButtonDown(cMouse, OrlMouseState::MOUSE_BUTTON_RIGHT) || m_bLodMenuButtonHover)
    {
        m_bLodDrag = false;
        PopupLodMenu();
    }
    else if (GetModel().GetLodStyle() == CTreeModel::LOD_STYLE_MANUAL && m_bLodMarkerHover)
    {
        m_bLodDrag = true;
        m_fLodDragOffset = static_cast<float>(cMouse.GetY()) - m_fLodMarkerY;
        Redraw();
    }
    else
    {
        m_bLodDrag = false;
    }
    return true;
}

bool CTreeWindow::MoveOverLodSection(const OrlMouseState& cMouse, bool& bRedraw)
{
    const bool bButtons = cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) ||
                          cMouse.IsRecordedButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE);
    if (!m_bLodDrag && (bButtons || !IsInLodSection(cMouse)))
        return false;
    CTreeModel& cModel = GetModel();
    const float fX = static_cast<float>(cMouse.GetX());
    const float fY = static_cast<float>(cMouse.GetY());
    const bool bMarkerBefore = m_bLodMarkerHover;
    const bool bButtonBefore = m_bLodMenuButtonHover;
    const bool bManual = cModel.GetLodStyle() == CTreeModel::LOD_STYLE_MANUAL;
    if (!bManual)
        m_bLodDrag = false;
    else if (!m_bLodDrag)
        m_bLodMarkerHover = StrictlyInside(m_boxLodMarker, fX, fY);
    if (!m_bLodDrag)
        m_bLodMenuButtonHover = StrictlyInside(m_boxLodMenuButton, fX, fY);
    if (m_bLodDrag)
    {
        // Moving the marker up raises the detail: the top of the scale is 0, the bottom 1.
        const float fRange = m_fLodBarTop - m_fLodBarBottom;
        if (fRange >= c_fSmallestDragRange)
        {
            const float fT = (fY - m_fLodDragOffset - m_fLodBarBottom) / fRange;
            cModel.m_fLodValue = fT <= 0.0f ? 1.0f : (fT > 1.0f ? 0.0f : 1.0f - fT);
        }
    }
    bRedraw =
        bRedraw || m_bLodDrag || bMarkerBefore != m_bLodMarkerHover || bButtonBefore != m_bLodMenuButtonHover;
    return true;
}

bool CTreeWindow::ReleaseLodSection()
{
    if (!m_bLodDrag)
        return false;
    m_bLodDrag = false;
    return true;
}

// --- The overlay's share of the pointer events -----------------------------------------------------------

void CTreeWindow::ClearWindDrags()
{
    m_bStrengthDragging = false;
    m_bGustDragging = false;
    m_bGustFrequencyDragging = false;
    m_bGustVarianceDragging = false;
}

bool CTreeWindow::PressOverlaySections(const OrlMouseState& cMouse)
{
    if (PressLodSection(cMouse))
        return true;
    const float fY = static_cast<float>(cMouse.GetY());
    if (IsInWindSection(cMouse))
    {
        const bool bStrength = m_bStrengthKnobHover;
        const bool bGust = !bStrength && m_bGustKnobHover;
        const bool bFrequency = !bStrength && !bGust && m_bGustFrequencyKnobHover;
        ClearWindDrags();
        if (ButtonDown(cMouse, OrlMouseState::MOUSE_BUTTON_RIGHT))
        {
            PopupWindMenuManually();
        }
        else if (bStrength)
        {
            m_bStrengthDragging = true;
            m_fStrengthDragOffset = fY - m_fStrengthKnobY;
        }
        else if (bGust)
        {
            m_bGustDragging = true;
            m_fGustDragOffset = fY - m_fGustKnobY;
        }
        else if (bFrequency)
        {
            m_bGustFrequencyDragging = true;
            m_fGustFrequencyDragOffset = fY - m_fGustFrequencyKnobY;
        }
        else
        {
            m_bGustVarianceDragging = m_bGustVarianceHover;
        }
        return true;
    }
    if (IsInLightSection(cMouse))
    {
        if (ButtonDown(cMouse, OrlMouseState::MOUSE_BUTTON_RIGHT))
            PopupLightMenu();
        return true;
    }
    if (IsInUVSection(cMouse))
    {
        SelectUV(cMouse);
        return true;
    }
    if (IsInErrorSection(cMouse))
        return true; // the message dialog opens on the release
    m_bLodDrag = false;
    ClearWindDrags();
    return false;
}

bool CTreeWindow::MoveOverWindSection(const OrlMouseState& cMouse, OrlVec2 vecDelta)
{
    const bool bDragging =
        m_bStrengthDragging || m_bGustDragging || m_bGustFrequencyDragging || m_bGustVarianceDragging;
    const bool bButtons =
        Held(cMouse, OrlMouseState::MOUSE_BUTTON_LEFT) || Held(cMouse, OrlMouseState::MOUSE_BUTTON_MIDDLE);
    if (!bDragging && (bButtons || !IsInWindOverlaySection(cMouse)))
        return false;
    CTreeModel& cModel = GetModel();
    CFan* pFan = cModel.GetFan();
    const float fX = static_cast<float>(cMouse.GetX());
    const float fY = static_cast<float>(cMouse.GetY());
    if (!bDragging)
    {
        const bool bGusting = pFan != nullptr && pFan->IsGustingEnabled();
        if (StrictlyInside(m_boxStrengthKnob, fX, fY))
            m_bStrengthKnobHover = true;
        else if (bGusting && StrictlyInside(m_boxGustKnob, fX, fY))
            m_bGustKnobHover = true;
        else if (bGusting && StrictlyInside(m_boxGustFrequencyKnob, fX, fY))
            m_bGustFrequencyKnobHover = true;
        else if (bGusting && StrictlyInside(m_boxGustVarianceBand, fX, fY))
            m_bGustVarianceHover = true;
        return true;
    }

    // The gauge as last drawn; one shrunk under the drawing's 40 pixels since leaves the values alone.
    const float fBottom = m_fWindGaugeBottom;
    const float fRange = m_fWindGaugeTop - m_fWindGaugeBottom;
    if (pFan == nullptr || !(fRange >= c_fSmallestDragRange))
        return true;
    if (m_bStrengthDragging)
    {
        if (OrlProperty* pStrength = pFan->GetProperty("Settings:Strength"))
            pStrength->SetAsDouble(Clamp01((fY - m_fStrengthDragOffset - fBottom) / fRange));
    }
    else if (m_bGustDragging)
    {
        // The gust knob's height above the strength knob is the largest gust, never under 0.026.
        const float fKnob = Clamp01((fY - m_fGustDragOffset - fBottom) / fRange);
        pFan->SetMaxGust(std::max(0.026f, fKnob - (m_fStrengthKnobY - fBottom) / fRange));
    }
    else if (m_bGustFrequencyDragging)
    {
        pFan->SetGustFrequency(Clamp01((fY - m_fGustFrequencyDragOffset - fBottom) / fRange));
    }
    else
    {
        // The band moves by the motion; the variance has no upper bound, and none under 0, where the band
        // would turn over.
        pFan->SetGustVariance(std::max(0.0f, pFan->GetGustVariance() + vecDelta.y / fRange));
    }
    if (OrlSysApp* pApp = App())
        pApp->RedrawPropertyBars(false, false);
    return true;
}

bool CTreeWindow::MoveOverOverlay(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& bRedraw)
{
    const std::array<bool, 7> abBefore = {
        m_bStrengthKnobHover, m_bGustKnobHover,  m_bGustFrequencyKnobHover, m_bGustVarianceHover,
        m_bErrorSectionHover, m_bLodMarkerHover, m_bLodMenuButtonHover};
    m_bStrengthKnobHover = false;
    m_bGustKnobHover = false;
    m_bGustFrequencyKnobHover = false;
    m_bGustVarianceHover = false;
    m_bErrorSectionHover = false;

    bool bTaken = true;
    if (MoveOverLodSection(cMouse, bRedraw))
    {
    }
    else if (MoveOverWindSection(cMouse, vecDelta))
    {
        if (m_bStrengthDragging || m_bGustDragging || m_bGustFrequencyDragging || m_bGustVarianceDragging)
            bRedraw = true;
    }
    else if (IsInErrorSection(cMouse))
    {
        m_bErrorSectionHover = true;
    }
    else if (m_bUVPicked)
    {
        // A pick in the UV view holds the pointer until the release.
    }
    else
    {
        m_bLodMarkerHover = false;
        m_bLodMenuButtonHover = false;
        OrlSysApp* pApp = App();
        const bool bLeft = Held(cMouse, OrlMouseState::MOUSE_BUTTON_LEFT);
        const bool bG = pApp != nullptr && pApp->IsCharacterDown('G');
        if (bLeft && pApp != nullptr && pApp->IsCharacterDown('V'))
            RotateLight(vecDelta);
        else if (bLeft && bG)
            RotateFan(vecDelta);
        else if (Held(cMouse, OrlMouseState::MOUSE_BUTTON_MIDDLE) && bG)
            ChangeFanSpeed(vecDelta);
        else
            bTaken = false;
        bRedraw = bRedraw || bTaken;
    }

    const std::array<bool, 7> abAfter = {
        m_bStrengthKnobHover, m_bGustKnobHover,  m_bGustFrequencyKnobHover, m_bGustVarianceHover,
        m_bErrorSectionHover, m_bLodMarkerHover, m_bLodMenuButtonHover};
    bRedraw = bRedraw || abBefore != abAfter;
    // The pointing hand over anything of the LOD section or the gauge that reacts, and while a knob is
    // dragged; the arrow again once the pointer leaves them.
    const bool bHand = m_bLodMarkerHover || m_bLodMenuButtonHover || m_bStrengthKnobHover ||
                       m_bGustKnobHover || m_bGustFrequencyKnobHover || m_bGustVarianceHover ||
                       m_bStrengthDragging || m_bGustDragging || m_bGustFrequencyDragging ||
                       m_bGustVarianceDragging;
    if (m_pViewWidget != nullptr && bHand != m_bHandCursor)
        m_pViewWidget->setCursor(bHand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_bHandCursor = bHand;
    return bTaken;
}

bool CTreeWindow::ReleaseOverlaySections(const OrlMouseState& cMouse)
{
    if (m_bErrorSectionHover && IsInErrorSection(cMouse))
        PopupErrorDialog();
    if (ReleaseLodSection())
        return true;
    for (bool* pDrag :
         {&m_bStrengthDragging, &m_bGustDragging, &m_bGustFrequencyDragging, &m_bGustVarianceDragging})
    {
        if (*pDrag)
        {
            *pDrag = false;
            return true;
        }
    }
    if (m_bUVPicked)
    {
        m_bUVPicked = false;
        return true;
    }
    return false;
}

bool CTreeWindow::DoublePressOverlaySections(const OrlMouseState& cMouse)
{
    CTreeModel& cModel = GetModel();
    if (cModel.IsWindEnabled() && IsInWindSection(cMouse))
    {
        if (m_bGustVarianceHover)
            cModel.m_cWindStateMgr.GustImmediately();
        return true;
    }
    if (m_bErrorSectionHover)
        return true;
    m_bLodDrag = false;
    ClearWindDrags();
    m_bUVPicked = false;
    return false;
}

// --- Turning the light and the wind object ------------------------------------------------------------------

void CTreeWindow::RotateLight(OrlVec2 vecDelta)
{
    // The light shines along its local -z axis.
    if (OrlLight* pLight = GetModel().GetLight())
        TurnAboutTheWorld(*pLight, vecDelta, OrlVec3(0.0f, 0.0f, -1.0f));
}

void CTreeWindow::RotateFan(OrlVec2 vecDelta)
{
    if (CFan* pFan = GetModel().GetFan())
        TurnAboutTheWorld(*pFan, vecDelta, OrlVec3(1.0f, 0.0f, 0.0f));
}

void CTreeWindow::ChangeFanSpeed(OrlVec2 vecDelta)
{
    CFan* pFan = GetModel().GetFan();
    OrlProperty* pStrength = pFan != nullptr ? pFan->GetProperty("Settings:Strength") : nullptr;
    if (pStrength == nullptr)
        return;
    double dValue = pStrength->GetAsDouble();
    double dMin = 0.0;
    double dMax = 0.0;
    if (pStrength->GetRange(dMin, dMax) && dMin <= dMax)
        dValue = std::clamp(dValue, dMin, dMax);
    pStrength->SetAsDouble(dValue + 0.0025 * static_cast<double>(vecDelta.y));
}

// --- Picking in the lightmap UV view ---------------------------------------------------------------------

void CTreeWindow::SelectUV(const OrlMouseState& cMouse)
{
    CTreeModel& cModel = GetModel();
    float fLeft = 0.0f;
    float fRight = 0.0f;
    float fBottom = 0.0f;
    float fTop = 0.0f;
    ComputeUVBounds(fLeft, fRight, fBottom, fTop);
    const OrlVec2 vecPointer(static_cast<float>(cMouse.GetX()), static_cast<float>(cMouse.GetY()));
    const std::vector<OrlVec2>& vPoints = cModel.m_vecLightmapTexCoords;
    const std::vector<const void*>& vOwners = cModel.m_vecLightmapOwners;
    const std::unordered_map<const void*, OrlDisplayObject*> mapOwners = LightmapOwnerLookup();
    auto cross = [](const OrlVec2& a, const OrlVec2& b) { return a.x * b.y - a.y * b.x; };
    // Whole triangles only: a list whose length is not a multiple of three leaves its last points out.
    const std::size_t uiTriangles = std::min(vPoints.size() / 3, vOwners.size());
    for (std::size_t i = 0; i < uiTriangles; ++i)
    {
        std::array<OrlVec2, 3> aCorners;
        for (std::size_t k = 0; k < 3; ++k)
        {
            const OrlVec2& vecUv = vPoints[3 * i + k];
            aCorners[k] = OrlVec2(fLeft + (fRight - fLeft) * vecUv.x, fBottom + (fTop - fBottom) * vecUv.y);
        }
        if (aCorners[0] == aCorners[1] || aCorners[1] == aCorners[2] || aCorners[0] == aCorners[2])
            continue;
        bool bInside = true;
        for (std::size_t k = 0; k < 3 && bInside; ++k)
        {
            const OrlVec2& a = aCorners[k];
            const OrlVec2& b = aCorners[(k + 1) % 3];
            const OrlVec2& c = aCorners[(k + 2) % 3];
            bInside = cross(b - a, c - a) * cross(b - a, vecPointer - a) >= 0.0f;
        }
        if (!bInside)
            continue;
        // An owner that the model no longer holds is not picked.
        const auto it = mapOwners.find(vOwners[i]);
        if (it == mapOwners.end())
            continue;
        OrlSysApp* pApp = App();
        if (pApp != nullptr && !pApp->IsCtrlDown())
            pApp->SelectAll(false, true);
        OrlDisplayObject* pOwner = it->second;
        CNode* pNode = dynamic_cast<CNode*>(pOwner);
        CGenerator* pGenerator = pNode != nullptr ? pNode->GetGenerator() : nullptr;
        if (GetEditMode() < 1 && pGenerator != nullptr)
            pGenerator->Select(true);
        else
            pOwner->Select(true);
        if (pApp != nullptr)
            pApp->SelectionChanged(false);
        m_bUVPicked = true;
        return;
    }
}
