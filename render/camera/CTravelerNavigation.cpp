/*
 * Turns mouse input into a walking camera: each handler reads the transform, changes position or
 * rotation, writes it back and lets UpdatePivot place the pivot ahead of the result. Zoom alone
 * works the other way, from the pivot to the camera, and finishes through ReOrient, which levels
 * the view and sets both speeds. The pivot follows the camera, so it must be renewed after each
 * write.
 */
#include "render/camera/CTravelerNavigation.h"

#include "framework/OrlInputState.h"
#include "framework/OrlSysApp.h"

namespace
{
// The traveler's speeds per unit of framed size.
constexpr float c_fTranslationPerExtent = 0.0075f;
constexpr float c_fRotationScale = 0.25f;
} // namespace

CTravelerNavigation::CTravelerNavigation(OrlDisplayObject* pCamera) : CNavigationKind(pCamera) {}

void CTravelerNavigation::UpdatePivot()
{
    const OrlMatrix4 matTransform = ReadTransform();
    const OrlVec3 vecPosition(matTransform[12], matTransform[13], matTransform[14]);
    // Only the length of the stored offset counts here; its direction is replaced by the current
    // look direction.
    m_vecPivot = vecPosition + LookOf(matTransform) * m_vecCameraToPivot.Length();
}

void CTravelerNavigation::MouseMotion(const OrlMouseState& cMouse, const OrlVec2& vecMotion, bool& bMoved)
{
    SetKeyboardScale(cMouse);
    const OrlMatrix4 matTransform = ReadTransform();
    OrlMatrix4 matRotation = RotationOf(matTransform);
    const OrlVec3 vecPosition(matTransform[12], matTransform[13], matTransform[14]);
    float fWalk = 0.0f;
    OrlVec3 vecSlide = OrlVec3::kZero;
    // A sequence drag acts as its one button alone, whatever is held.
    const bool bSequence = cMouse.m_bLeftDragSequence || cMouse.m_bMiddleDragSequence;
    const bool bLeft =
        bSequence ? cMouse.m_bLeftDragSequence : cMouse.IsButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT);
    const bool bMiddle =
        bSequence ? !cMouse.m_bLeftDragSequence : cMouse.IsButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bShift = pApp != nullptr && pApp->IsShiftDown();
    const float fDegreesPerPixel = m_fRotationScale * m_fUserRotationScale;
    if (bLeft)
    {
        bMoved = true;
        // The turn is multiplied on the left, so it is about the vertical axis and does not roll a
        // level camera.
        matRotation = Rotation(OrlVec3::kUnitZ, -vecMotion.x * fDegreesPerPixel) * matRotation;
        if (bMiddle)
        {
            // Column 0 is read after the heading turn, so the pitch is about the right axis the
            // camera has now.
            matRotation = Rotation(matRotation.Column(0), vecMotion.y * fDegreesPerPixel) * matRotation;
        }
        else
        {
            fWalk = vecMotion.y * m_fTranslationScale * m_fKeyboardScale * m_fUserTranslationScale;
        }
    }
    else if (bMiddle)
    {
        bMoved = true;
        // Sliding runs at half the walking speed: with a translation scale of 0.75 and the other
        // scales at 1, a pixel moves the camera 0.375.
        const float fStep = 0.5f * m_fTranslationScale * m_fKeyboardScale * m_fUserTranslationScale;
        if (bShift)
        {
            vecSlide = (matRotation.Column(0) * vecMotion.x + matRotation.Column(1) * vecMotion.y) * fStep;
        }
        else
        {
            OrlVec3 vecSideways = matRotation.Column(0);
            vecSideways.z = 0.0f;
            vecSideways.Normalize();
            vecSlide = (vecSideways * vecMotion.x + OrlVec3::kUnitZ * vecMotion.y) * fStep;
        }
    }
    OrlVec3 vecForward = -matRotation.Column(2);
    if (!bShift)
    {
        // Flattening before normalizing keeps the walking speed independent of pitch: a view 60
        // degrees down still walks a full step, not half of one.
        vecForward.z = 0.0f;
    }
    vecForward.Normalize();
    WriteTransform(vecPosition + vecForward * fWalk + vecSlide, matRotation);
    UpdatePivot();
}

void CTravelerNavigation::MouseWheelMotion(const OrlMouseState& cMouse, short nDelta)
{
    SetKeyboardScale(cMouse);
    const OrlMatrix4 matTransform = ReadTransform();
    OrlMatrix4 matRotation = RotationOf(matTransform);
    const OrlVec3 vecPosition(matTransform[12], matTransform[13], matTransform[14]);
    // With a rotation scale of 0.25 and a user scale of 1, a notch of 120 tilts by 120 * 0.25 *
    // 0.1 = 3 degrees.
    matRotation = Rotation(matRotation.Column(0),
                           static_cast<float>(nDelta) * m_fRotationScale * m_fUserRotationScale * 0.1f) *
                  matRotation;
    WriteTransform(vecPosition, matRotation);
    UpdatePivot();
}

void CTravelerNavigation::Zoom(const OrlBox3& cBox, const OrlVec3& vecRight, const OrlVec3& vecUp)
{
    const float fFraming = SetFramingScales(cBox, c_fTranslationPerExtent, c_fRotationScale);
    OrlVec3 vecX = vecRight;
    OrlVec3 vecY = vecUp;
    vecX.Normalize();
    vecY.Normalize();
    OrlVec3 vecZ = vecX.Cross(vecY);
    if (vecZ.z == 1.0f || vecZ.z == -1.0f)
    {
        // A view straight down or up has no heading: tilt it a little so that the level turn below has
        // one.
        vecY.z += 0.1f;
        // Right (1, 0, 0) and up (0, 1, 0) now give a backward axis of about (0, -0.1, 0.995), so
        // the camera heads towards +Y.
        vecY.Normalize();
        vecZ = vecX.Cross(vecY);
        vecZ.Normalize();
    }
    const OrlVec3 vecPosition = m_vecPivot + vecZ * fFraming;
    WriteTransform(vecPosition, LevelRotation(vecPosition - m_vecPivot, 0.0f));
    ReOrient();
    UpdatePivot();
}

void CTravelerNavigation::ReOrient()
{
    // Rotation speed is the same for any scene, while walking grows with it: a longest extent of
    // 200 gives 0.0075 * 200 = 1.5 per pixel.
    m_fRotationScale = c_fRotationScale;
    m_fTranslationScale = c_fTranslationPerExtent * m_fLongestExtent;
    const OrlMatrix4 matTransform = ReadTransform();
    const OrlVec3 vecPosition(matTransform[12], matTransform[13], matTransform[14]);
    const OrlVec3 vecBackward = matTransform.Column(2);
    // Straight down or up keeps its pitch: the camera's backward axis then points up or down.
    WriteTransform(vecPosition, LevelRotation(vecBackward, vecBackward.z < 0.0f ? -90.0f : 90.0f));
    UpdatePivot();
}
