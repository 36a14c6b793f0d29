/*
 * Implements a perspective view that owns a C3dCamera and moves it by mouse input, framing, stored
 * camera positions and a timed glide of the navigation pivot. A stored position is a transform
 * together with its pivot, kept in three places: a copy buffer shared by the views, a reset
 * position taken by Load, and a saved position that goes into the document. Mouse handlers run the
 * base class first and then forward to whatever InputCamera returns, which lets a subclass
 * redirect or block input. HandleNewNavPoint starts a glide and Advance carries it on at each idle
 * step.
 */
#include "render/camera/CFrustumView.h"

#include "render/camera/C3dCamera.h"
#include "render/camera/CNavigation.h"
#include "render/camera/CViewGrid.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlInputState.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTransform.h"
#include "framework/OrlXMLInterface.h"

#include "scene/CSceneCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

// These three are static, so a camera copied in one perspective view can be pasted into another.
bool CPerspective::m_bCanPaste = false;
OrlMatrix4 CPerspective::m_cCopyBuffer;
OrlVec3 CPerspective::m_vecCopyPivot{0.0f, 0.0f, 0.0f};

namespace
{
constexpr float c_fDegreesPerRadian = 57.295776f;
// Turns smaller than this many degrees are not made.
constexpr float c_fSmallestTurn = 0.001f;

double Now()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetTime() : 0.0;
}

void Redraw()
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
    }
}

void Print(const std::string& strText)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->PrintToConsole(strText);
    }
}

// Save and Load skip the camera elements while this is true, so undoing a step does not move the
// view's own camera.
bool IsUndoing()
{
    return OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsUndoing();
}

bool IsFinite(const OrlMatrix4& mat)
{
    return std::all_of(mat.m_afData, mat.m_afData + 16, [](float f) { return std::isfinite(f); });
}

// Degrees between two directions: 0 when they agree, 180 when they are opposite.
float AngleBetween(const OrlVec3& vecA, const OrlVec3& vecB)
{
    const float fLengths = vecA.Length() * vecB.Length();
    // Written as a negated comparison so that NaN lengths are caught along with zero ones; the
    // result 0 then means that no turn is made.
    if (!(fLengths > 0.0f))
    {
        return 0.0f;
    }
    const float fCos = vecA.Dot(vecB) / fLengths;
    // Rounding can put the cosine of parallel vectors slightly outside -1 to 1, where acos gives
    // NaN, so both ends are answered directly.
    if (fCos >= 1.0f)
    {
        return 0.0f;
    }
    if (fCos <= -1.0f)
    {
        return 180.0f;
    }
    return std::acos(fCos) * c_fDegreesPerRadian;
}

// A unit axis perpendicular to the direction: its cross product with the world axis it is least
// aligned with.
OrlVec3 AnyPerpendicular(const OrlVec3& vec)
{
    const float fX = std::fabs(vec.x);
    const float fY = std::fabs(vec.y);
    const float fZ = std::fabs(vec.z);
    // The smallest component marks the axis farthest from the direction, which keeps the cross
    // product well away from zero. For (0, 1, 0) the x and z components tie at 0, x wins, and the
    // result is (0, 0, -1).
    const OrlVec3 vecOther =
        (fX <= fY && fX <= fZ) ? OrlVec3::kUnitX : (fY <= fZ ? OrlVec3::kUnitY : OrlVec3::kUnitZ);
    OrlVec3 vecAxis = vec.Cross(vecOther);
    vecAxis.Normalize();
    return vecAxis;
}

// Turns R in the world frame so that vecCurrent (R's image of one of its axes) points along vecTarget.
// Where the two are opposite, their cross product is no axis: the turn is made about vecHalfTurnAxis when
// that is perpendicular to vecCurrent, else about any perpendicular axis.
void TurnOnto(const OrlVec3& vecCurrent, const OrlVec3& vecTarget, const OrlVec3& vecHalfTurnAxis,
              OrlMatrix3& mat)
{
    const float fAngle = AngleBetween(vecCurrent, vecTarget);
    // The negated test also stops a NaN angle from reaching the matrix.
    if (!(fAngle > c_fSmallestTurn))
    {
        return;
    }
    OrlVec3 vecAxis = vecCurrent.Cross(vecTarget);
    const float fLengths = vecCurrent.Length() * vecTarget.Length();
    // The cross product's length is the product of the lengths times the sine of the angle, so the
    // limit is relative to the vectors' size. Nearly equal directions have already returned above,
    // which leaves only nearly opposite ones to enter this branch.
    if (!(vecAxis.Length() > 1e-6f * fLengths))
    {
        OrlVec3 vecCurrentUnit = vecCurrent;
        vecCurrentUnit.Normalize();
        OrlVec3 vecPreferred = vecHalfTurnAxis;
        vecPreferred.Normalize();
        // The length test rejects a preferred axis that has no direction, such as a zero vector,
        // and the dot product test one that is not perpendicular. A half turn about a slanted axis
        // would not bring vecCurrent onto vecTarget.
        vecAxis = (vecPreferred.Length() > 0.5f && std::fabs(vecPreferred.Dot(vecCurrentUnit)) < 1e-3f)
                      ? vecPreferred
                      : AnyPerpendicular(vecCurrentUnit);
    }
    vecAxis.Normalize();
    // The angle is in degrees, as AngleBetween returns it. Multiplying from the left applies the
    // turn after the rotation already in mat, thus about a world axis.
    mat.MultiplyLeft(OrlMatrix3::Rotation(vecAxis, fAngle));
}
} // namespace

CPerspective::CPerspective(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription)
    : CProjection(pGrid, pCameraDescription), m_pCamera(std::make_unique<C3dCamera>())
{
    m_pCamera->SetName(c_pszCameraName);
}

CPerspective::~CPerspective() = default;

std::string CPerspective::GetName() const
{
    return "perspective";
}

CProjection::EType CPerspective::GetType() const
{
    return PERSPECTIVE;
}

Orl3dCamera* CPerspective::GetCamera() const
{
    return m_pCamera.get();
}

void CPerspective::CopyCamera()
{
    if (m_pCamera == nullptr)
    {
        return;
    }
    m_bCanPaste = true;
    m_pCamera->GetTransform(m_cCopyBuffer);
    // The pivot is copied along with the transform, because the transform alone does not tell
    // which point the navigation works around.
    m_vecCopyPivot = m_pCamera->GetNavigation()->GetPivot();
}

void CPerspective::PasteCamera()
{
    if (m_pCamera == nullptr)
    {
        return;
    }
    m_pCamera->SetTransform(m_cCopyBuffer);
    // Without this the navigation would keep the pivot that belonged to the place the camera has
    // just left.
    m_pCamera->GetNavigation()->SetPivot(m_vecCopyPivot);
    Redraw();
}

void CPerspective::ResetCamera()
{
    if (m_pCamera == nullptr)
    {
        return;
    }
    // The reset position is the one Load took from the document, so CanResetCamera should be asked
    // first.
    m_pCamera->SetTransform(m_matResetCamera);
    m_pCamera->GetNavigation()->SetPivot(m_vecResetPivot);
    Redraw();
}

bool CPerspective::CanCopyCamera() const
{
    return true;
}

bool CPerspective::CanPasteCamera() const
{
    return m_bCanPaste;
}

bool CPerspective::CanResetCamera() const
{
    return m_bCanReset;
}

void CPerspective::ZoomAll(const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale)
{
    if (m_pCamera != nullptr)
    {
        // Frames the extents held by the view, whereas ZoomRegion frames the box its caller
        // passes.
        m_pCamera->Zoom(m_boxExtents, vecLookA, vecLookB, fScale);
    }
}

void CPerspective::ZoomRegion(OrlBox3& cBox, const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale)
{
    if (m_pCamera != nullptr)
    {
        m_pCamera->Zoom(cBox, vecLookA, vecLookB, fScale);
    }
}

void CPerspective::ZoomPrevious() {}

bool CPerspective::Advance()
{
    // The base step runs on every call, glide or not, and its answer is returned when no glide is
    // under way.
    const bool bCapturing = CProjection::Advance();
    // A negative start time marks that no glide is running.
    if (m_dGlideStartTime < 0.0 || m_pCamera == nullptr)
    {
        return bCapturing;
    }
    const double dNow = Now();
    const double dSpan = m_dGlideEndTime - m_dGlideStartTime;
    // A span of zero counts as finished, which avoids a division by zero.
    const double dShare = dSpan > 0.0 ? (dNow - m_dGlideStartTime) / dSpan : 1.0;
    // The exponent falls from 6 to -6 over the glide and feeds a logistic curve, giving a slow
    // start and a slow end. The eased share is about 0.0025 at the start, 0.5 halfway and 0.9975
    // at the end, so a glide of 10 units has covered 5 at half time. The clamps below hold the
    // exponent in that range when a step comes early or late.
    double dExponent = 6.0 - 12.0 * dShare;
    if (dShare <= 0.0)
    {
        dExponent = 6.0;
    }
    else if (dShare >= 1.0)
    {
        dExponent = -6.0;
    }
    const float fEase = static_cast<float>(1.0 / (1.0 + std::exp(dExponent)));
    // Sets the navigation's target pivot, not the pivot itself.
    m_pCamera->GetNavigation()->SetTargetPivot(m_vecGlideStart +
                                               (m_vecGlideTarget - m_vecGlideStart) * fEase);
    // The end is tested after the pivot has been set, so the first step past the end time still
    // applies the final value before the glide is switched off.
    if (dNow > m_dGlideEndTime)
    {
        m_dGlideStartTime = -1.0;
        m_dGlideEndTime = -1.0;
    }
    return true;
}

Orl3dCamera* CPerspective::InputCamera() const
{
    return m_pCamera.get();
}

float CPerspective::InputMotionScale() const
{
    return m_fMotionScale;
}

bool CPerspective::LeftMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate,
                                 bool bHandDrawKey)
{
    CProjection::LeftMouseDown(nX, nY, cMouse, bNavigate, bHandDrawKey);
    // InputCamera is virtual and may return null, in which case the press has no camera to go to.
    // The handler still returns true, whatever the base class answered.
    if (Orl3dCamera* pCamera = InputCamera())
    {
        pCamera->MouseButtonPress(cMouse);
    }
    return true;
}

bool CPerspective::LeftMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate)
{
    CProjection::LeftMouseUp(nX, nY, cMouse, bNavigate);
    if (Orl3dCamera* pCamera = InputCamera())
    {
        pCamera->MouseButtonRelease(cMouse);
    }
    return true;
}

bool CPerspective::MiddleMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate)
{
    CProjection::MiddleMouseDown(nX, nY, cMouse, bNavigate);
    if (Orl3dCamera* pCamera = InputCamera())
    {
        pCamera->MouseButtonPress(cMouse);
    }
    return true;
}

bool CPerspective::MiddleMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate)
{
    CProjection::MiddleMouseUp(nX, nY, cMouse, bNavigate);
    if (Orl3dCamera* pCamera = InputCamera())
    {
        pCamera->MouseButtonRelease(cMouse);
    }
    return true;
}

bool CPerspective::MouseMotion(int nX, int nY, int nDx, int nDy, const OrlMouseState& cMouse, bool bNavigate,
                               bool& bCameraMoved)
{
    CProjection::MouseMotion(nX, nY, nDx, nDy, cMouse, bNavigate, bCameraMoved);
    if (Orl3dCamera* pCamera = InputCamera())
    {
        // Scales both components of the pixel motion. A subclass can change the factor through
        // InputMotionScale, as CCamera does with 1.
        const float fScale = InputMotionScale();
        pCamera->MouseMotion(cMouse,
                             OrlVec2(static_cast<float>(nDx) * fScale, static_cast<float>(nDy) * fScale),
                             bCameraMoved);
    }
    return true;
}

bool CPerspective::MouseWheelMotion(int nX, int nY, int nDelta, const OrlMouseState& cMouse, bool bNavigate)
{
    CProjection::MouseWheelMotion(nX, nY, nDelta, cMouse, bNavigate);
    if (Orl3dCamera* pCamera = InputCamera())
    {
        // The delta is narrowed to short, so it has to lie between -32768 and 32767.
        pCamera->MouseWheelMotion(cMouse, static_cast<short>(nDelta));
    }
    return true;
}

void CPerspective::Save(OrlXMLInterface* pXml)
{
    CProjection::Save(pXml);
    if (pXml == nullptr || IsUndoing())
    {
        return;
    }
    // Each child node that is entered must be left again with MoveToParent, or the elements that
    // follow would land inside it.
    if (m_pCamera != nullptr && pXml->AddAndMoveToChildNode("Camera"))
    {
        m_pCamera->Save(pXml);
        m_pCamera->SaveSpecial(pXml);
        pXml->MoveToParent();
    }
    if (m_bHasSavedCamera && pXml->AddAndMoveToChildNode("SavedCamera"))
    {
        // The matrix goes out as the raw bytes of its floats, so Load has to read a block of the
        // same size and element order.
        pXml->WriteData("m_matSavedCamera", reinterpret_cast<const char*>(m_matSavedCamera.m_afData),
                        sizeof(m_matSavedCamera.m_afData));
        // The pivot is copied into a plain array of three floats, which makes the stored block
        // independent of how OrlVec3 is laid out.
        const float afPivot[3] = {m_vecSavedPivot.x, m_vecSavedPivot.y, m_vecSavedPivot.z};
        pXml->WriteData("m_vecSavedPivot", reinterpret_cast<const char*>(afPivot), sizeof(afPivot));
        pXml->MoveToParent();
    }
}

bool CPerspective::Load(OrlXMLInterface* pXml)
{
    const bool bLoaded = CProjection::Load(pXml);
    if (pXml == nullptr || IsUndoing())
    {
        return bLoaded;
    }
    if (pXml->MoveToChildNode("Camera"))
    {
        if (m_pCamera != nullptr)
        {
            m_pCamera->Load(pXml);
            m_pCamera->LoadSpecial(pXml);
            // The reset position is taken only after Load and LoadSpecial have both run, so that
            // it holds the camera as the document left it.
            m_bCanReset = true;
            m_pCamera->GetTransform(m_matResetCamera);
            m_vecResetPivot = m_pCamera->GetNavigation()->GetPivot();
        }
        pXml->MoveToParent();
    }
    else
    {
        // A missing camera element is reported but does not change the result, which stays that of
        // the base class.
        Print("<error>Scene Graph Renderer:  Failed to find child node 'Camera'\n");
    }
    if (pXml->MoveToChildNode("SavedCamera"))
    {
        m_bHasSavedCamera = true;
        // A short or damaged block leaves what is kept as it was; a matrix that is not finite is not
        // taken, so that restoring it cannot break the view.
        OrlMatrix4 matSaved = m_matSavedCamera;
        pXml->ReadData("m_matSavedCamera", reinterpret_cast<char*>(matSaved.m_afData),
                       sizeof(matSaved.m_afData));
        if (IsFinite(matSaved))
        {
            m_matSavedCamera = matSaved;
        }
        else
        {
            Print("<warning>The view's kept camera \"m_matSavedCamera\" is not finite; it is not used.\n");
        }
        // Starts from the kept pivot, so components that are not read keep their values. The pivot
        // is checked apart from the matrix, and one can be taken while the other is refused.
        float afPivot[3] = {m_vecSavedPivot.x, m_vecSavedPivot.y, m_vecSavedPivot.z};
        pXml->ReadData("m_vecSavedPivot", reinterpret_cast<char*>(afPivot), sizeof(afPivot));
        if (std::isfinite(afPivot[0]) && std::isfinite(afPivot[1]) && std::isfinite(afPivot[2]))
        {
            m_vecSavedPivot = OrlVec3(afPivot[0], afPivot[1], afPivot[2]);
        }
        else
        {
            Print("<warning>The view's kept pivot \"m_vecSavedPivot\" is not finite; it is not used.\n");
        }
        pXml->MoveToParent();
    }
    return bLoaded;
}

void CPerspective::GlobalScale(float fFactor)
{
    if (m_pCamera != nullptr)
    {
        m_pCamera->GlobalScale(fFactor);
    }
}

void CPerspective::HandleNewNavPoint(OrlVec3 vecPoint)
{
    if (m_pCamera == nullptr)
    {
        return;
    }
    // A new point during a glide replaces the running one: the times start afresh and the path
    // begins at the navigation's present pivot, not at the old start. Nothing moves here; Advance
    // does the stepping.
    m_dGlideStartTime = Now();
    m_dGlideEndTime = m_dGlideStartTime + c_dGlideSeconds;
    m_vecGlideStart = m_pCamera->GetNavigation()->GetPivot();
    m_vecGlideTarget = vecPoint;
}

void CPerspective::StepSequence(float fLeftX, float fLeftY, float fMiddleX, float fMiddleY)
{
    if (m_pCamera == nullptr)
    {
        return;
    }
    // Plays one left drag and then one middle drag, each with its own mouse state so that the two
    // buttons are never down together. The motion goes straight to the view's own camera, past
    // InputCamera and the motion scale, and the moved flag is discarded.
    bool bMoved = false;
    OrlMouseState cLeft;
    cLeft.m_bLeftDragSequence = true;
    m_pCamera->MouseMotion(cLeft, OrlVec2(fLeftX, fLeftY), bMoved);
    OrlMouseState cMiddle;
    cMiddle.m_bMiddleDragSequence = true;
    m_pCamera->MouseMotion(cMiddle, OrlVec2(fMiddleX, fMiddleY), bMoved);
}

void CPerspective::SaveCamera()
{
    if (m_pCamera == nullptr)
    {
        return;
    }
    // Overwrites the earlier saved position. This slot belongs to the one view and is separate
    // from the shared copy buffer.
    m_bHasSavedCamera = true;
    m_pCamera->GetTransform(m_matSavedCamera);
    m_vecSavedPivot = m_pCamera->GetNavigation()->GetPivot();
}

void CPerspective::RestoreCamera()
{
    // Without a saved position the camera stays where it is. Restoring does not use the position
    // up, so it can be repeated.
    if (m_pCamera == nullptr || !m_bHasSavedCamera)
    {
        return;
    }
    m_pCamera->SetTransform(m_matSavedCamera);
    m_pCamera->GetNavigation()->SetPivot(m_vecSavedPivot);
}

bool CPerspective::HasSavedCamera() const
{
    return m_bHasSavedCamera;
}

// Builds the rotation in two turns: the first brings +Y onto the view direction, the second brings
// +Z onto the up direction. vecUp should be perpendicular to vecLook, because only then is the
// second turn purely about the view direction.
OrlMatrix3 CPerspective::OrientationLookingAlong(const OrlVec3& vecLook, const OrlVec3& vecUp)
{
    OrlMatrix3 mat;
    // Passing +Z as the half-turn axis keeps the camera upright when the view looks along -Y: +Y
    // swings round by 180 degrees and +Z stays up.
    TurnOnto(mat * OrlVec3::kUnitY, vecLook, OrlVec3::kUnitZ, mat);
    // The up step turns about the view direction, which keeps +Y where the first step put it.
    TurnOnto(mat * OrlVec3::kUnitZ, vecUp, mat * OrlVec3::kUnitY, mat);
    return mat;
}

void CPerspective::FillOutSceneCamera(CSceneCamera* pNewCamera, const OrlBox3& cModelExtents)
{
    FillOutCamera(pNewCamera, cModelExtents);
}

void CPerspective::FillOutCamera(OrlTransform* pNewCamera, const OrlBox3& /*cModelExtents*/) const
{
    if (pNewCamera == nullptr || m_pCameraDescription == nullptr)
    {
        return;
    }
    // The values come from the view's record and not from m_pCamera, so a subclass that looks
    // through another camera hands over what its own view shows.
    const OrlCameraDescription& sRecord = *m_pCameraDescription;
    pNewCamera->SetName("Dropped perspective camera");
    // Properties are looked up by name, and one that the new object does not have is passed over.
    auto set = [pNewCamera](const char* pszName, double dValue)
    {
        if (OrlProperty* pProperty = pNewCamera->GetProperty(pszName))
        {
            pProperty->SetAsDouble(dValue);
        }
    };
    if (OrlProperty* pType = pNewCamera->GetProperty("Settings:Type"))
    {
        pType->SetAsInt(0);
    }
    set("Settings:FOV", sRecord.m_fFieldOfView);
    set("Settings:Near", sRecord.m_fNearPlane);
    set("Settings:Far", sRecord.m_fFarPlane);
    pNewCamera->SetTranslation(sRecord.m_vecPosition);
    // Rotation is rebuilt from the look and up directions alone, so a scale in the view's
    // transform is not carried over as such.
    pNewCamera->SetRotation(OrientationLookingAlong(sRecord.m_vecLook, sRecord.m_vecUp).ConvertToAxisAngle());
    pNewCamera->Select(true);
    Redraw();
}
