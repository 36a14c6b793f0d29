/*
 * Holds the state and the matrix helpers that camera navigation modes build on. DragOf decides
 * what a drag does; a mode can then read the camera's transform, combine rotations and pass
 * position and rotation to WriteTransform, which drops a result that is not finite.
 * SetFramingScales derives the motion speeds from the size of a box. Setting a target pivot or
 * scaling the scene changes the stored values first and then calls ReOrient, an empty hook here,
 * so that an overriding mode re-aims from the new values.
 */
#include "render/camera/CNavigation.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlFinite.h"
#include "framework/OrlInputState.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// The element names of the persisted values, in the order they are written.
const char* const c_apszPivot[3] = {"m_vecPivot_0", "m_vecPivot_1", "m_vecPivot_2"};
// Save and Load share these names, so renaming one makes Load miss the value in existing documents
// and take its default.
const char* const c_apszExtentsMin[3] = {"m_boxExtents_min_0", "m_boxExtents_min_1", "m_boxExtents_min_2"};
const char* const c_apszExtentsMax[3] = {"m_boxExtents_max_0", "m_boxExtents_max_1", "m_boxExtents_max_2"};
const char* const c_apszCameraToPivot[3] = {"m_vecCameraToPivot_0", "m_vecCameraToPivot_1",
                                            "m_vecCameraToPivot_2"};

// Converts the radians of atan and atan2 to the degrees that Rotate takes.
constexpr float c_fDegreesPerRadian = 57.295776f;
} // namespace

// The camera may be null: the methods here that use it check first, so the state can still be set,
// saved and loaded without one.
CNavigation::CNavigation(OrlDisplayObject* pCamera) : m_pCamera(pCamera) {}

CNavigation::~CNavigation() = default;

// A member added to the state must be copied here too, or a change of mode would put it back to
// its initial value.
CNavigation& CNavigation::operator=(const CNavigation& cOther)
{
    if (this != &cOther)
    {
        m_vecPivot = cOther.m_vecPivot;
        m_boxExtents = cOther.m_boxExtents;
        m_fTranslationScale = cOther.m_fTranslationScale;
        m_fRotationScale = cOther.m_fRotationScale;
        m_fLongestExtent = cOther.m_fLongestExtent;
        m_fKeyboardScale = cOther.m_fKeyboardScale;
        m_fUserTranslationScale = cOther.m_fUserTranslationScale;
        m_fUserRotationScale = cOther.m_fUserRotationScale;
        m_vecCameraToPivot = cOther.m_vecCameraToPivot;
        m_matParentTransform = cOther.m_matParentTransform;
        m_bTargeted = cOther.m_bTargeted;
    }
    return *this;
}

void CNavigation::MouseButtonPress(const OrlMouseState& /*cMouse*/) {}

void CNavigation::MouseButtonDoublePress(const OrlMouseState& /*cMouse*/) {}

void CNavigation::MouseButtonRelease(const OrlMouseState& /*cMouse*/) {}

void CNavigation::SetPivot(const OrlVec3& vecPivot)
{
    m_vecPivot = vecPivot;
}

void CNavigation::SetTargetPivot(const OrlVec3& vecPivot)
{
    // Both calls are virtual, so a mode's own SetPivot and ReOrient run. The pivot has to be
    // stored first because ReOrient takes no argument and can only work from the stored one.
    SetPivot(vecPivot);
    ReOrient();
}

OrlVec3 CNavigation::GetPivot() const
{
    return m_vecPivot;
}

void CNavigation::SetParentTransform(const OrlMatrix4& matParent)
{
    m_matParentTransform = matParent;
}

void CNavigation::ReOrient() {}

void CNavigation::SetTargeted(bool bTargeted)
{
    m_bTargeted = bTargeted;
}

// Writes pivot, extents, three scales and camera offset. The keyboard and user scales, the parent
// transform and the targeted flag are not written, and Load leaves them as they are.
void CNavigation::Save(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        pXml->WriteFloat(c_apszPivot[i], m_vecPivot[i]);
    }
    for (int i = 0; i < 3; ++i)
    {
        pXml->WriteFloat(c_apszExtentsMin[i], m_boxExtents.m_vecMin[i]);
    }
    for (int i = 0; i < 3; ++i)
    {
        pXml->WriteFloat(c_apszExtentsMax[i], m_boxExtents.m_vecMax[i]);
    }
    pXml->WriteFloat("m_fTranslationScale", m_fTranslationScale);
    pXml->WriteFloat("m_fRotationScale", m_fRotationScale);
    pXml->WriteFloat("m_fLongestExtent", m_fLongestExtent);
    for (int i = 0; i < 3; ++i)
    {
        pXml->WriteFloat(c_apszCameraToPivot[i], m_vecCameraToPivot[i]);
    }
}

void CNavigation::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    // A value that is not finite (or a scale that is not above 0, which would freeze or invert the
    // motion and let the camera reach the pivot) would leave a view no drag can repair.
    auto read = [this, pXml](const char* pszName, float fDefault, bool bPositive)
    {
        const float fValue = pXml->ReadFloat(pszName, fDefault);
        // Both tests are needed: infinity is above 0 and would pass the second alone, and values
        // such as the pivot may be negative, so they get the first alone.
        if (std::isfinite(fValue) && (!bPositive || fValue > 0.0f))
        {
            return fValue;
        }
        if (m_pCamera != nullptr)
        {
            m_pCamera->PrintWarning("\"%s\" is %s; %g is used instead", pszName,
                                    std::isfinite(fValue) ? "not above 0" : "not a finite number",
                                    static_cast<double>(fDefault));
        }
        return fDefault;
    };
    for (int i = 0; i < 3; ++i)
    {
        m_vecPivot[i] = read(c_apszPivot[i], 0.0f, false);
    }
    for (int i = 0; i < 3; ++i)
    {
        m_boxExtents.m_vecMin[i] = read(c_apszExtentsMin[i], -1.0f, false);
    }
    for (int i = 0; i < 3; ++i)
    {
        m_boxExtents.m_vecMax[i] = read(c_apszExtentsMax[i], 1.0f, false);
    }
    m_fTranslationScale = read("m_fTranslationScale", 1.0f, true);
    m_fRotationScale = read("m_fRotationScale", 0.5f, true);
    m_fLongestExtent = read("m_fLongestExtent", 1.0f, true);
    for (int i = 0; i < 3; ++i)
    {
        m_vecCameraToPivot[i] = read(c_apszCameraToPivot[i], 0.0f, false);
    }
}

void CNavigation::DrawPivot(float /*fSize*/) {}

void CNavigation::GlobalScale(float fFactor)
{
    if (!std::isfinite(fFactor) || !(fFactor > 0.0f))
    {
        return;
    }
    // Pivot and camera position are scaled about the same origin, which keeps the viewing
    // direction: with factor 2, pivot (1, 0, 0) and camera (1, -5, 0) become (2, 0, 0) and (2,
    // -10, 0). Scaling just one of them would turn the line between them.
    m_vecPivot = m_vecPivot * fFactor;
    if (m_pCamera != nullptr)
    {
        m_pCamera->SetTranslation(m_pCamera->GetTranslation() * fFactor);
    }
    ReOrient();
}

bool CNavigation::Advance()
{
    return false;
}

void CNavigation::AdvanceCaptureCamera(bool /*bFlag*/, float /*fFirst*/, const OrlVec3& /*vecPoint*/,
                                       float /*fSecond*/, float /*fThird*/)
{
}

void CNavigation::GetUserScales(float& fTranslation, float& fRotation) const
{
    fTranslation = m_fUserTranslationScale;
    fRotation = m_fUserRotationScale;
}

void CNavigation::SetUserScale(float fTranslation, float fRotation)
{
    m_fUserTranslationScale = fTranslation;
    m_fUserRotationScale = fRotation;
}

void CNavigation::SetKeyboardScale(const OrlMouseState& /*cMouse*/)
{
    m_fKeyboardScale = 1.0f;
}

OrlMatrix4 CNavigation::Rotation(const OrlVec3& vecAxis, float fDegrees)
{
    OrlMatrix4 mat;
    // Rotate multiplies on the right of the matrix, so successive calls build a product from left
    // to right, which LevelRotation depends on.
    mat.Rotate(vecAxis, fDegrees);
    return mat;
}

OrlMatrix4 CNavigation::RotationOf(const OrlMatrix4& matTransform)
{
    OrlMatrix4 mat = matTransform;
    // Elements 12 to 14 hold the translation, as the matrix is stored column by column.
    mat[12] = 0.0f;
    mat[13] = 0.0f;
    mat[14] = 0.0f;
    return mat;
}

OrlVec3 CNavigation::LookOf(const OrlMatrix4& matRotation)
{
    OrlVec3 vecLook = -matRotation.Column(2);
    vecLook.Normalize();
    return vecLook;
}

OrlMatrix4 CNavigation::LevelRotation(const OrlVec3& vecFromPivot, float fPitchWhenVertical)
{
    // atan2 gives the direction from pivot to camera; the half turn makes it the direction back to
    // the pivot. An offset of (0, -5, 5) gives -90 - 180 = -270 degrees, which turns +X to +Y.
    const float fYaw = std::atan2(vecFromPivot.y, vecFromPivot.x) * c_fDegreesPerRadian - 180.0f;
    const float fHorizontal = std::sqrt(vecFromPivot.x * vecFromPivot.x + vecFromPivot.y * vecFromPivot.y);
    // A positive pitch looks down: the offset (0, -5, 5) has a horizontal length of 5 and gives 45
    // degrees. Straight above or below the pivot the division would be by 0, so the caller
    // supplies the angle.
    const float fPitch = fHorizontal > 0.0f ? std::atan(vecFromPivot.z / fHorizontal) * c_fDegreesPerRadian
                                            : fPitchWhenVertical;
    OrlMatrix4 matRotation = Rotation(OrlVec3::kUnitZ, fYaw);
    matRotation.Rotate(OrlVec3::kUnitY, fPitch);
    // These last two turns act on the camera first. They take its look from -Z to +X and its up
    // from +Y to +Z, the level pose that pitch and yaw then start from.
    matRotation.Rotate(OrlVec3::kUnitX, 90.0f);
    matRotation.Rotate(OrlVec3::kUnitY, -90.0f);
    return matRotation;
}

OrlMatrix4 CNavigation::ReadTransform() const
{
    // Without a camera this stays the identity.
    OrlMatrix4 mat;
    if (m_pCamera != nullptr)
    {
        m_pCamera->GetTransform(mat);
    }
    return mat;
}

void CNavigation::WriteTransform(const OrlVec3& vecPosition, const OrlMatrix4& matRotation)
{
    // Any translation left in the rotation argument is cleared, so callers may pass a full
    // transform.
    OrlMatrix4 matTransform = RotationOf(matRotation);
    matTransform[12] = vecPosition.x;
    matTransform[13] = vecPosition.y;
    matTransform[14] = vecPosition.z;
    matTransform.OrthoNormalize();
    // Tested after orthonormalising, so a bad result of that step is caught as well; the camera
    // then keeps its last transform.
    if (m_pCamera != nullptr && IsFinite(matTransform))
    {
        m_pCamera->SetTransform(matTransform);
    }
}

void CNavigation::ReverseSigns(float& fTranslate, float& fRotate, float& fZoom)
{
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    fTranslate = bTranslate ? -1.0f : 1.0f;
    fRotate = bRotate ? -1.0f : 1.0f;
    fZoom = bZoom ? -1.0f : 1.0f;
}

float CNavigation::SetFramingScales(const OrlBox3& cBox, float fTranslationPerExtent, float fRotationScale)
{
    const OrlVec3 vecSize = cBox.Dimensions();
    // The largest side counts, so a box of 10 x 10 x 0 still frames by 10. An invalid box counts
    // as 0.
    float fLongest = cBox.IsValid() ? std::max(vecSize.x, std::max(vecSize.y, vecSize.z)) : 0.0f;
    // A box too large for a float to measure frames like one that holds nothing: its sides would make
    // every speed and the framing distance infinite.
    if (!std::isfinite(fLongest))
    {
        fLongest = 0.0f;
    }
    // A length of 0 would make the translation scale 0 and freeze panning, so 1 stands in for it.
    // With 0.5 per extent, a box of 2 x 4 x 1 gives longest extent 4, translation scale 2 and a
    // returned distance of 8.
    if (fLongest == 0.0f)
    {
        m_fLongestExtent = 1.0f;
        m_fTranslationScale = fTranslationPerExtent;
    }
    else
    {
        m_fLongestExtent = fLongest;
        m_fTranslationScale = fTranslationPerExtent * fLongest;
    }
    m_fRotationScale = fRotationScale;
    return 2.0f * fLongest;
}

CNavigation::EDrag CNavigation::DragOf(const OrlMouseState& cMouse)
{
    // The sequence marks are tested before the application is looked up, so a sequence step works
    // even when no application object exists. With both marks set, rotation wins.
    if (cMouse.m_bLeftDragSequence)
    {
        return DRAG_ROTATE;
    }
    if (cMouse.m_bMiddleDragSequence)
    {
        return DRAG_PAN;
    }
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr)
    {
        return DRAG_NONE;
    }
    if (pApp->ShouldBeRotating())
    {
        return DRAG_ROTATE;
    }
    if (pApp->ShouldBeZooming(false))
    {
        return DRAG_ZOOM;
    }
    return pApp->ShouldBePanning(false) ? DRAG_PAN : DRAG_NONE;
}
