/*
 * Turns mouse drags, wheel steps and framing requests into a camera transform that orbits a pivot.
 * The handlers read the current transform, split it into a rotation and a distance to m_vecPivot,
 * and change one of these or the pivot itself. PlaceBehindPivot then rebuilds the position from
 * all three, so the camera ends up looking at the pivot. ReOrient goes the other way: it keeps the
 * position and replaces the rotation. SetKeyboardScale has to run before a step is computed,
 * because the wheel, zoom and pan formulas multiply by m_fKeyboardScale.
 */
#include "render/camera/CStandardNavigation.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>

namespace
{
// The default view of an unrotated camera that frames a box: looking down at 45 degrees across the
// diagonal, up along +Z.
OrlMatrix4 DefaultView()
{
    // The quarter turn about X takes the look from -Z to +Y and the up axis from +Y to +Z.
    OrlMatrix4 mat = CNavigation::Rotation(OrlVec3::kUnitX, 90.0f);
    mat.Rotate(OrlVec3::kUnitY, -45.0f);
    return mat;
}

// How close to the pivot a dolly may bring the camera, as a share of the longest extent.
constexpr float c_fNearestShare = 0.001f;
} // namespace

CStandardNavigation::CStandardNavigation(OrlDisplayObject* pCamera) : CNavigationKind(pCamera) {}

void CStandardNavigation::MouseWheelMotion(const OrlMouseState& cMouse, short nDelta)
{
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && pApp->ShouldReverseWheelZoom())
    {
        // The wheel's own setting flips the general one, so both together cancel out.
        bZoom = !bZoom;
    }
    const float fSign = bZoom ? -1.0f : 1.0f;
    SetKeyboardScale(cMouse);
    const OrlMatrix4 matTransform = ReadTransform();
    const OrlVec3 vecPosition(matTransform[12], matTransform[13], matTransform[14]);
    const float fDistance = (m_vecPivot - vecPosition).Length();
    // The step is a share of the distance, so it shrinks near the pivot. With all scales at 1, a
    // delta of 120 turns a distance of 10 into 11.2, and -120 turns it into 8.8.
    float fNew =
        (m_fUserTranslationScale * 0.001f * m_fKeyboardScale * static_cast<float>(nDelta) * fSign + 1.0f) *
        fDistance;
    // A delta of -1000 or less would make the factor zero or negative and put the camera on or
    // past the pivot; the floor prevents that. With an extent of 100 it is 0.1.
    fNew = std::max(fNew, c_fNearestShare * m_fLongestExtent);
    PlaceBehindPivot(RotationOf(matTransform), fNew);
}

void CStandardNavigation::MouseMotion(const OrlMouseState& cMouse, const OrlVec2& vecMotion, bool& bMoved)
{
    float fTranslateSign = 1.0f;
    float fRotateSign = 1.0f;
    float fZoomSign = 1.0f;
    ReverseSigns(fTranslateSign, fRotateSign, fZoomSign);
    SetKeyboardScale(cMouse);
    const OrlMatrix4 matTransform = ReadTransform();
    OrlMatrix4 matRotation = RotationOf(matTransform);
    const OrlVec3 vecPosition(matTransform[12], matTransform[13], matTransform[14]);
    // A pinned pivot sits at the origin. It is set before the distance is measured and again after
    // the drag, because a pan or a pivot-carrying zoom moves it.
    const bool bPinned = m_bTargeted && PinsTargetedPivot();
    if (bPinned)
    {
        m_vecPivot = OrlVec3::kZero;
    }
    float fDistance = (m_vecPivot - vecPosition).Length();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const EDrag eDrag = DragOf(cMouse);
    if (eDrag == DRAG_ROTATE)
    {
        bMoved = true;
        TurnDrag(matRotation, vecMotion, fRotateSign * m_fRotationScale * m_fUserRotationScale);
    }
    else if (eDrag == DRAG_ZOOM)
    {
        bMoved = true;
        ZoomDrag(vecMotion, matRotation, CarriesPivot(*pApp), fDistance);
    }
    else if (eDrag == DRAG_PAN)
    {
        bMoved = true;
        PanDrag(vecMotion, matRotation, fDistance);
    }
    if (bPinned)
    {
        m_vecPivot = OrlVec3::kZero;
    }
    // Runs even when no drag matched: the camera is then turned about nothing, but still placed on
    // its look axis through the pivot, while bMoved keeps the caller's value.
    PlaceBehindPivot(matRotation, fDistance);
}

// The turn is about the world's Z axis, which keeps the horizon level; the tilt is about the
// camera's right axis, read after the turn so that it matches the new heading. At 0.5 degrees per
// pixel, 10 pixels to the right turn by -5 degrees. The tilt has no limit here.
void CStandardNavigation::TurnDrag(OrlMatrix4& matRotation, const OrlVec2& vecMotion,
                                   float fDegreesPerPixel) const
{
    matRotation = Rotation(OrlVec3::kUnitZ, -vecMotion.x * fDegreesPerPixel) * matRotation;
    matRotation = Rotation(matRotation.Column(0), vecMotion.y * fDegreesPerPixel) * matRotation;
}

// Decides what a zoom drag does: with Shift and without Alt, pivot and camera travel together
// along the look; otherwise the camera closes in on a pivot that stays put.
bool CStandardNavigation::CarriesPivot(OrlSysApp& cApp) const
{
    return cApp.IsShiftDown() && !cApp.IsAltDown();
}

void CStandardNavigation::Zoom(const OrlBox3& cBox, const OrlVec3& /*vecRight*/, const OrlVec3& /*vecUp*/)
{
    const float fFraming = SetFramingScales(cBox, 0.01f, 0.5f);
    OrlMatrix4 matRotation = RotationOf(ReadTransform());
    // An angle of exactly zero is taken as a camera nobody has turned yet; any other rotation is
    // kept and only the distance changes.
    if (matRotation.ConvertToAxisAngle().w == 0.0f)
    {
        matRotation = DefaultView();
    }
    PlaceBehindPivot(matRotation, fFraming);
}

void CStandardNavigation::ReOrient()
{
    const OrlMatrix4 matTransform = ReadTransform();
    const OrlVec3 vecPosition(matTransform[12], matTransform[13], matTransform[14]);
    // The position is written back unchanged, so the distance to the pivot stays too.
    // PlaceBehindPivot would not do here, as it derives the position from the rotation.
    WriteTransform(vecPosition, LevelRotation(vecPosition - m_vecPivot, 0.0f));
    UpdateCameraToPivot();
}

// The stored offset points from the pivot to the camera. It is read back from the transform, so
// this must follow WriteTransform.
void CStandardNavigation::UpdateCameraToPivot()
{
    const OrlMatrix4 matTransform = ReadTransform();
    m_vecCameraToPivot = OrlVec3(matTransform[12], matTransform[13], matTransform[14]) - m_vecPivot;
}

void CStandardNavigation::ZoomDrag(const OrlVec2& vecMotion, const OrlMatrix4& matRotation, bool bCarryPivot,
                                   float& fDistance)
{
    float fTranslateSign = 1.0f;
    float fRotateSign = 1.0f;
    float fZoomSign = 1.0f;
    ReverseSigns(fTranslateSign, fRotateSign, fZoomSign);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bReverseZoom = pApp != nullptr && pApp->ShouldReverseZoom();
    float fDy = vecMotion.y;
    if (pApp != nullptr && pApp->GetControlScheme() == 1)
    {
        // In this scheme horizontal motion counts as well: 3 up and 5 to the right give -2.
        fDy -= vecMotion.x;
    }
    if (bCarryPivot)
    {
        // The step divides by the extent; without one, neither pivot nor distance changes.
        if (m_fLongestExtent == 0.0f)
        {
            return;
        }
        const float fDirection = bReverseZoom ? -1.0f : 1.0f;
        // The step grows with the distance, and the 0.1 keeps it from dying out at the pivot.
        // fDistance stays as it is, so PlaceBehindPivot moves the camera by the same step.
        const float fStep = -fDy * fZoomSign * m_fTranslationScale * (fDistance / m_fLongestExtent + 0.1f) *
                            0.25f * m_fKeyboardScale * m_fUserTranslationScale * fDirection;
        m_vecPivot = m_vecPivot + LookOf(matRotation) * fStep;
        return;
    }
    // One percent of the distance per pixel at unit scales: 10 pixels turn 10 into 11.
    float fFactor = fZoomSign * 0.01f * m_fUserTranslationScale * m_fKeyboardScale * fDy;
    if (bReverseZoom)
    {
        fFactor = -fFactor;
    }
    fDistance = std::max((fFactor + 1.0f) * fDistance, c_fNearestShare * m_fLongestExtent);
}

void CStandardNavigation::PanDrag(const OrlVec2& vecMotion, const OrlMatrix4& matRotation, float fDistance)
{
    if (m_fLongestExtent == 0.0f)
    {
        return;
    }
    float fTranslateSign = 1.0f;
    float fRotateSign = 1.0f;
    float fZoomSign = 1.0f;
    ReverseSigns(fTranslateSign, fRotateSign, fZoomSign);
    const float fScale = fTranslateSign * m_fTranslationScale * (fDistance / m_fLongestExtent + 0.1f) *
                         0.25f * m_fKeyboardScale * m_fUserTranslationScale;
    // The pivot moves against the mouse in the camera's plane, so the scene appears to follow the
    // pointer. At unit scales and a distance equal to the extent, fScale is 0.275 and 10 pixels to
    // the right shift the pivot 2.75 units left.
    m_vecPivot =
        m_vecPivot + (matRotation.Column(0) * -vecMotion.x + matRotation.Column(1) * -vecMotion.y) * fScale;
}

// For a pivot at the origin, a look of (0, 1, 0) and a distance of 10, the camera lands at (0,
// -10, 0). A negative distance would leave the pivot behind the camera.
void CStandardNavigation::PlaceBehindPivot(const OrlMatrix4& matRotation, float fDistance)
{
    WriteTransform(m_vecPivot - LookOf(matRotation) * fDistance, matRotation);
    UpdateCameraToPivot();
}
