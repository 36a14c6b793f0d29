// The transform manipulator's targets, handles, hover test and drags. Its drawing is in
// CManipulatorDraw.cpp.
#include "ui/editing/CManipulator.h"
#include "ui/widgets/HeldKeys.h"

#include "model/node/CNode.h"
#include "model/tree/CAnchor.h"
#include "model/tree/CControlPoint.h"

#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlFinite.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

using dvmodel::App;

// The order of the names agrees with arithmetic done on the modes elsewhere: "translate [x]" is
// entry 1 and "scale [x]" entry 11, the distance of ten that AdjustManipulationMode adds.
// Inserting a name in the middle would break that correspondence.
const char* const CManipulator::apszModes[20] = {
    "none",           "translate [x]", "translate [y]", "translate [z]", "translate [xy]",  "translate [yz]",
    "translate [xz]", "rotate [x]",    "rotate [y]",    "rotate [z]",    "rotate [tumble]", "scale [x]",
    "scale [y]",      "scale [z]",     "scale [xy]",    "scale [yz]",    "scale [xz]",      "scale [xyz]",
    "undo",           "redo"};
const char* const CManipulator::apszCoordinates[3] = {"global", "parent", "local"};

namespace
{
// Bound for projected window coordinates. A point close to the eye plane can project to an
// enormous value, and the products formed in DistanceToSegment would then lose all precision or
// overflow.
constexpr float c_fClamp = 100000.0f;
// Pixels within which a handle is under the pointer.
constexpr float c_fPickPixels = 5.0f;
// The gizmo's span in pixels at size scale 1.
constexpr float c_fSpanPixels = 100.0f;
// A scale component is kept at least this far from 0, so that no transform becomes singular.
constexpr float c_fSmallestScale = 1e-4f;
constexpr float c_fPi = 3.14159265358979f;

// This and the helpers below rely on a default-constructed OrlMatrix4 being the identity.
OrlMatrix4 TranslationMatrix(const OrlVec3& vec)
{
    OrlMatrix4 mat;
    mat.Translate(vec.x, vec.y, vec.z);
    return mat;
}

// A zero axis or a zero angle yields the identity, so an object that was never turned needs no
// special case and no zero-length axis reaches Rotate.
OrlMatrix4 RotationMatrix(const OrlVec3& vecAxis, float fDegrees)
{
    OrlMatrix4 mat;
    if (vecAxis.LengthSquared() > 0.0f && fDegrees != 0.0f)
        mat.Rotate(vecAxis, fDegrees);
    return mat;
}

OrlMatrix4 RotationMatrix(const OrlVec4& vecAxisAngle)
{
    return RotationMatrix(OrlVec3(vecAxisAngle.x, vecAxisAngle.y, vecAxisAngle.z), vecAxisAngle.w);
}

// A matrix that cannot be inverted gives the identity instead of an error, so callers go on as if
// that transform were absent. They still test their final values for being finite before handing
// them to an object.
OrlMatrix4 Inverse(const OrlMatrix4& mat)
{
    OrlMatrix4 matInverse = mat;
    if (!matInverse.Invert())
        return OrlMatrix4();
    return matInverse;
}

// The model-view product in double precision: camera model view x frame.
void ModelView(const OrlCameraDescription& cCamera, const OrlMatrix4& matFrame, double* pdOut)
{
    // Both arrays are column-major: the element in row r and column c sits at index 4 * c + r. The
    // frame is applied to a point first and the camera second.
    double adFrame[16];
    CManipulator::MakeArray(matFrame, adFrame);
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            double d = 0.0;
            for (int k = 0; k < 4; ++k)
                d += cCamera.m_adModelView[4 * k + r] * adFrame[4 * c + k];
            pdOut[4 * c + r] = d;
        }
    }
}

// Gives window coordinates with the viewport origin included, y counted upwards as gluProject
// does, and the depth in z. The finite test comes after narrowing to float, because a double that
// gluProject accepts can still overflow there.
bool Project(const OrlVec3& vec, const double* pdModelView, const OrlCameraDescription& cCamera,
             OrlVec3& vecOut)
{
    double dX = 0.0;
    double dY = 0.0;
    double dZ = 0.0;
    if (gluProject(vec.x, vec.y, vec.z, pdModelView, cCamera.m_adProjection, cCamera.m_aiViewport, &dX, &dY,
                   &dZ) != GL_TRUE)
        return false;
    vecOut = OrlVec3(static_cast<float>(dX), static_cast<float>(dY), static_cast<float>(dZ));
    return std::isfinite(vecOut.x) && std::isfinite(vecOut.y) && std::isfinite(vecOut.z);
}

// The inverse of Project. Depth 0 lies on the near plane and depth 1 on the far plane, so two
// calls at the same pixel give the line of sight through it.
bool Unproject(float fX, float fY, float fDepth, const double* pdModelView,
               const OrlCameraDescription& cCamera, OrlVec3& vecOut)
{
    double dX = 0.0;
    double dY = 0.0;
    double dZ = 0.0;
    if (gluUnProject(fX, fY, fDepth, pdModelView, cCamera.m_adProjection, cCamera.m_aiViewport, &dX, &dY,
                     &dZ) != GL_TRUE)
        return false;
    vecOut = OrlVec3(static_cast<float>(dX), static_cast<float>(dY), static_cast<float>(dZ));
    return std::isfinite(vecOut.x) && std::isfinite(vecOut.y) && std::isfinite(vecOut.z);
}

OrlVec2 Clamped(const OrlVec3& vec)
{
    return OrlVec2(std::clamp(vec.x, -c_fClamp, c_fClamp), std::clamp(vec.y, -c_fClamp, c_fClamp));
}

// The parameter t tells where the foot of the perpendicular falls along the segment. With a = (0,
// 0) and b = (10, 0), the point (5, 3) has t = 0.5 and distance 30 / 10 = 3, while (14, 3) has t =
// 1.4 and is measured to b, giving 5.
float DistanceToSegment(const OrlVec2& p, const OrlVec2& a, const OrlVec2& b)
{
    const OrlVec2 ab(b.x - a.x, b.y - a.y);
    const float fLengthSquared = ab.x * ab.x + ab.y * ab.y;
    // A segment with no length is treated as a point, since the division for t would otherwise be
    // by zero.
    if (fLengthSquared == 0.0f)
        return std::hypot(p.x - a.x, p.y - a.y);
    const float t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / fLengthSquared;
    if (t <= 0.0f)
        return std::hypot(p.x - a.x, p.y - a.y);
    if (t >= 1.0f)
        return std::hypot(p.x - b.x, p.y - b.y);
    return std::fabs((p.x - a.x) * ab.y - (p.y - a.y) * ab.x) / std::sqrt(fLengthSquared);
}

// The rotation turning vecFrom onto vecTo as axis and angle; opposite vectors turn 180 degrees about an
// axis perpendicular to both.
OrlVec4 RotationBetween(const OrlVec3& vecFrom, const OrlVec3& vecTo)
{
    OrlVec3 a = vecFrom;
    OrlVec3 b = vecTo;
    // Written as a negated comparison so that a vector containing NaN is caught together with a
    // zero one; both give no rotation.
    if (!(a.LengthSquared() > 0.0f) || !(b.LengthSquared() > 0.0f))
        return OrlVec4(1.0f, 0.0f, 0.0f, 0.0f);
    a.Normalize();
    b.Normalize();
    const float fCos = a.Dot(b);
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // returns NaN. Both ends are therefore decided before acos is called.
    if (fCos >= 1.0f)
        return OrlVec4(1.0f, 0.0f, 0.0f, 0.0f);
    const float fAngle = fCos <= -1.0f ? 180.0f : std::acos(fCos) * 180.0f / c_fPi;
    if (fAngle <= 0.001f)
        return OrlVec4(1.0f, 0.0f, 0.0f, 0.0f);
    OrlVec3 vecAxis = a.Cross(b);
    // The helper axis is X unless a lies within about 26 degrees of it (|a.x| of 0.9 or more), in
    // which case Y is used. That keeps the second cross product long enough to normalize.
    if (!(vecAxis.LengthSquared() > 1e-12f))
    {
        // Opposite vectors: any axis perpendicular to them.
        vecAxis = a.Cross(std::fabs(a.x) < 0.9f ? OrlVec3::kUnitX : OrlVec3::kUnitY);
    }
    vecAxis.Normalize();
    return OrlVec4(vecAxis.x, vecAxis.y, vecAxis.z, fAngle);
}

// Callers ask about one slot, the X one, and take the answer for the whole translation, rotation
// or scale group.
bool HasTransformGroup(const OrlDisplayObject* pObject, OrlTransform::ETransformProperty eSlot)
{
    return pObject->GetTransformProperty(eSlot) != nullptr;
}

std::string Format(const char* pFormat, float a, float b, float c)
{
    // The format must consume exactly three doubles. Very large values are cut at 127 characters
    // and the text stays terminated.
    char sz[128];
    std::snprintf(sz, sizeof(sz), pFormat, static_cast<double>(a), static_cast<double>(b),
                  static_cast<double>(c));
    return sz;
}

std::string FormatRotation(const char* pFormat, float fAngle, const OrlVec3& vecAxis)
{
    char sz[160];
    std::snprintf(sz, sizeof(sz), pFormat, static_cast<double>(fAngle), static_cast<double>(vecAxis.x),
                  static_cast<double>(vecAxis.y), static_cast<double>(vecAxis.z));
    return sz;
}

// A snapped value; a unit that is not above 0 (or not finite) leaves the value alone.
float Snap(float fValue, bool bOn, float fUnit)
{
    if (!bOn || !(fUnit > 0.0f) || !std::isfinite(fUnit))
        return fValue;
    // With a unit of 5, the value 7.4 gives 1.48, rounds to 1 and becomes 5, while 7.5 gives 1.5,
    // rounds to 2 and becomes 10.
    return CManipulator::Round(fValue / fUnit) * fUnit;
}
// The components of a move along the axes of a translate mode: one axis, or a plane (the XZ plane for any other
// mode).
OrlVec3 OnActiveAxes(CManipulator::EModes eMode, const OrlVec3& vec)
{
    switch (eMode)
    {
        case CManipulator::MODE_TRANSLATE_X:
            return OrlVec3(vec.x, 0.0f, 0.0f);
        case CManipulator::MODE_TRANSLATE_Y:
            return OrlVec3(0.0f, vec.y, 0.0f);
        case CManipulator::MODE_TRANSLATE_Z:
            return OrlVec3(0.0f, 0.0f, vec.z);
        case CManipulator::MODE_TRANSLATE_XY:
            return OrlVec3(vec.x, vec.y, 0.0f);
        case CManipulator::MODE_TRANSLATE_YZ:
            return OrlVec3(0.0f, vec.y, vec.z);
        default:
            return OrlVec3(vec.x, 0.0f, vec.z);
    }
}
} // namespace

CManipulator::CManipulator()
{
    // The XY plane is set up front because InitManipulating intersects the press ray with this
    // plane for every mode, and only translations choose a new one. A first drag that turns or
    // scales thus has a valid plane.
    m_cPlane.Set(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f));
    for (int k = 0; k < 12; ++k)
    {
        const float a = static_cast<float>(k) * (360.0f / 11.0f) * c_fPi / 180.0f;
        m_avecUnitCircle[k] = OrlVec2(std::cos(a), std::sin(a));
    }
    // The twelve entries form eleven steps of 360 / 11 degrees, so the last angle is a full turn.
    // Copying the first point closes the outline exactly, which the rounded sine and cosine of 360
    // degrees would not guarantee.
    m_avecUnitCircle[11] = m_avecUnitCircle[0];
}

CManipulator::~CManipulator() = default;

ORL_GUID CManipulator::GetClassID() const
{
    ORL_GUID cGuid;
    cGuid.m_uData1 = 0x7d3a61c2u;
    cGuid.m_uData2 = 0x4b1e;
    cGuid.m_uData3 = 0x9f05;
    const unsigned char auData[8] = {0x8a, 0x27, 0x3c, 0x51, 0xe6, 0x0d, 0x94, 0xb8};
    for (int i = 0; i < 8; ++i)
        cGuid.m_aData4[i] = auData[i];
    return cGuid;
}

// Halves go away from zero (2.5 becomes 3 and -2.5 becomes -3), so snapping behaves the same on
// both sides of the origin.
float CManipulator::Round(float fValue)
{
    return std::round(fValue);
}

void CManipulator::MakeArray(const OrlMatrix4& mat, double* pdOut)
{
    for (int i = 0; i < 16; ++i)
        pdOut[i] = mat[i];
}

// The result lists the objects that are actually transformed, in target order. For a selected node
// that uses no transforms itself this is its support node, so the list can differ from the
// selection.
std::vector<OrlDisplayObject*> CManipulator::GetTargets() const
{
    std::vector<OrlDisplayObject*> vObjects;
    vObjects.reserve(m_vTargets.size());
    for (const STarget& sTarget : m_vTargets)
        vObjects.push_back(sTarget.m_pObject);
    return vObjects;
}

// The pointer is only compared, never followed. While other targets remain, the pivot and handles
// keep their values until the list is next updated.
void CManipulator::RemoveTarget(const OrlDisplayObject* pObject)
{
    m_vTargets.erase(std::remove_if(m_vTargets.begin(), m_vTargets.end(),
                                    [pObject](const STarget& sTarget)
                                    { return sTarget.m_pObject == pObject; }),
                     m_vTargets.end());
    if (m_vTargets.empty())
        m_vHandles.clear();
}

// The composite transform is parent x local, so multiplying by the inverse of the local one leaves
// the parent part. An object with a singular local transform gets its whole composite back,
// because Inverse then returns the identity.
OrlMatrix4 CManipulator::GetTransformOfParent(const OrlDisplayObject* pObject)
{
    OrlMatrix4 matLocal;
    const_cast<OrlDisplayObject*>(pObject)->GetTransform(matLocal);
    return pObject->GetCompositeTransform() * Inverse(matLocal);
}

// True for a single light or fan. Their gizmo stands in a corner of the view (see PlaceOverlay)
// and is drawn at half size, instead of sitting at the object.
bool CManipulator::IsSpecialObjectSelect() const
{
    if (m_vTargets.size() != 1)
        return false;
    const OrlDisplayObject* pObject = m_vTargets.front().m_pObject;
    return dynamic_cast<const OrlLight*>(pObject) != nullptr || dynamic_cast<const CFan*>(pObject) != nullptr;
}

// An object below a selected ancestor already follows that ancestor, so applying the drag to it as
// well would move it twice. For translations an ancestor counts only if it has a translation
// group, since otherwise it will not carry the object along.
bool CManipulator::HasSelectedAncestor(const OrlDisplayObject* pObject, bool bTranslation)
{
    for (const OrlDisplayObject* p = pObject->GetParent(); p != nullptr; p = p->GetParent())
    {
        if (p->IsSelected() && (!bTranslation || HasTransformGroup(p, OrlTransform::TRANSFORM_TRANSLATION_X)))
            return true;
    }
    return false;
}

// --- The target list -------------------------------------------------------------------------------------

void CManipulator::UpdateManipulatorList(const OrlCameraDescription* pCamera,
                                         const std::vector<OrlDisplayObject*>& vSelection)
{
    // During a drag the start values stay those of the press.
    std::unordered_map<const OrlDisplayObject*, STarget> mapPrevious;
    if (m_eActiveMode != MODE_NONE)
    {
        for (const STarget& sTarget : m_vTargets)
            mapPrevious.emplace(sTarget.m_pObject, sTarget);
    }
    // Several selected nodes can resolve to the same support node. Listing it twice would give it
    // double weight in the averaged pivot.
    std::unordered_set<const OrlDisplayObject*> setListed;
    // Saved because the loop below overwrites both, while a light or fan needs the old frame:
    // PlaceOverlay takes its rotation from it and keeps both values if the corner cannot be
    // computed.
    const OrlMatrix4 matPreviousFrame = m_matFrame;
    const OrlVec3 vecPreviousPivot = m_vecPivot;
    m_vTargets.clear();
    m_fSize = 0.0f;
    m_vecPivot = OrlVec3(0.0f, 0.0f, 0.0f);
    m_vecTranslationOffset = OrlVec3(0.0f, 0.0f, 0.0f);
    // With no mode enabled the list stays empty, which also makes InitManipulating refuse a press.
    if (m_uiModeMask < 1)
    {
        m_vHandles.clear();
        return;
    }
    const bool bLocal = m_eCoordinateSystem == COORDINATES_LOCAL;
    const bool bGlobal = m_eCoordinateSystem == COORDINATES_GLOBAL;
    for (OrlDisplayObject* pSelected : vSelection)
    {
        OrlDisplayObject* pObject = nullptr;
        if (pSelected == nullptr)
            continue;
        // An object that uses no transforms can still be manipulated through its support node if
        // it is a node. Anything else is passed over.
        if (pSelected->UsesTransforms())
            pObject = pSelected;
        else if (auto* pNode = dynamic_cast<CNode*>(pSelected))
            pObject = pNode->GetSupportNode();
        if (pObject == nullptr || setListed.count(pObject) != 0)
            continue;
        // One matching group is enough. An object that can be moved but not scaled stays listed
        // when moving and scaling are both enabled.
        const bool bKeep =
            (Translating() && HasTransformGroup(pObject, OrlTransform::TRANSFORM_TRANSLATION_X)) ||
            (Rotating() && HasTransformGroup(pObject, OrlTransform::TRANSFORM_ROTATION_AXIS_X)) ||
            (Scaling() && HasTransformGroup(pObject, OrlTransform::TRANSFORM_SCALE_X));
        if (!bKeep)
            continue;
        setListed.insert(pObject);
        STarget sTarget;
        sTarget.m_pObject = pObject;
        const auto itOld = mapPrevious.find(pObject);
        if (itOld != mapPrevious.end())
        {
            // A target known from the press keeps its stored start values. Reading them again in
            // mid-drag would take the already moved position as the start, and the total offset
            // would then be applied on top of itself.
            sTarget = itOld->second;
        }
        else
        {
            sTarget.m_vecTranslation = pObject->GetTranslation();
            sTarget.m_vecRotation = pObject->GetRotation();
            sTarget.m_vecScale = pObject->GetScale();
        }
        // The frame starts as the parent's. Local mode and scaling add the object's own full
        // transform, so the axes turn with it; otherwise only its translation is added and the
        // axes stay the parent's.
        OrlMatrix4 matFrame = GetTransformOfParent(pObject);
        if (bLocal || Scaling())
        {
            OrlMatrix4 matLocal;
            pObject->GetTransform(matLocal);
            matFrame = matFrame * matLocal;
        }
        else
        {
            matFrame = matFrame * TranslationMatrix(pObject->GetTranslation());
        }
        m_vecPivot = m_vecPivot + matFrame * OrlVec3(0.0f, 0.0f, 0.0f);
        // Global axes keep just the world position of the frame. Scaling is exempt because scale
        // factors act along the object's own axes, whatever coordinate system is chosen.
        if (bGlobal && !Scaling())
            matFrame = TranslationMatrix(matFrame * OrlVec3(0.0f, 0.0f, 0.0f));
        // Each pass overwrites the frame, so it ends up as the last target's and is meaningful for
        // a single target only; several targets get a new one below. The display copy loses its
        // scale so that gizmo lengths do not stretch with the object, while m_matFrame keeps it so
        // that drag offsets come out in the frame's own units.
        m_matFrame = matFrame;
        m_matDisplayFrame = matFrame;
        m_matDisplayFrame.OrthoNormalize();
        m_vTargets.push_back(sTarget);
    }
    if (!m_vTargets.empty())
    {
        m_vecPivot = m_vecPivot * (1.0f / static_cast<float>(m_vTargets.size()));
        // Curve edits turn and move about the first selected curve point.
        const CControlPoint* pLowest = nullptr;
        // First means the lowest index among the centre points, not the order of selection:
        // picking point 7 and then point 3 gives point 3.
        for (const STarget& sTarget : m_vTargets)
        {
            const auto* pPoint = dynamic_cast<const CControlPoint*>(sTarget.m_pObject);
            if (pPoint != nullptr && pPoint->IsCenter() &&
                (pLowest == nullptr || pPoint->GetIndex() < pLowest->GetIndex()))
                pLowest = pPoint;
        }
        if (pLowest != nullptr)
            m_vecPivot = pLowest->GetTranslation();
        if (IsSpecialObjectSelect())
        {
            m_matFrame = matPreviousFrame;
            m_vecPivot = vecPreviousPivot;
            PlaceOverlay(pCamera);
        }
        else if (m_vTargets.size() > 1)
        {
            // Several targets have no common orientation, so the gizmo takes world-aligned axes at
            // the averaged pivot in every coordinate system.
            m_matFrame = TranslationMatrix(m_vecPivot);
            m_matDisplayFrame = m_matFrame;
        }
        else if (Rotating())
        {
            // A lone control point that is not a centre is dropped while rotation is enabled. The
            // empty list means no handles, and a press is refused.
            const auto* pPoint = dynamic_cast<const CControlPoint*>(m_vTargets.front().m_pObject);
            if (pPoint != nullptr && !pPoint->IsCenter())
                m_vTargets.clear();
        }
    }
    PrepareHandles(pCamera);
}

// Puts the pivot on the line of sight through a spot near the upper right corner of the view. The
// target list must not be empty, as its first entry is read.
void CManipulator::PlaceOverlay(const OrlCameraDescription* pCamera)
{
    if (pCamera == nullptr)
        return;
    const OrlCameraDescription& cCamera = *pCamera;
    OrlSysApp* pApp = App();
    const float fScaling = pApp != nullptr ? pApp->GetDisplayScaling(false) : 1.0f;
    // Window y grows upwards, so the origin plus the height is the top edge. For an 800 x 600
    // viewport at (0, 0) and scaling 1 the spot is (768, 568), and for a fan it is (768, 503).
    const float fX = static_cast<float>(cCamera.m_aiViewport[0] + cCamera.m_aiViewport[2]) - 32.0f * fScaling;
    float fY = static_cast<float>(cCamera.m_aiViewport[1] + cCamera.m_aiViewport[3]) - 32.0f * fScaling;
    if (dynamic_cast<const CFan*>(m_vTargets.front().m_pObject) != nullptr)
        fY -= 65.0f * fScaling;
    OrlVec3 vecNear;
    OrlVec3 vecFar;
    if (!Unproject(fX, fY, 0.0f, cCamera.m_adModelView, cCamera, vecNear) ||
        !Unproject(fX, fY, 1.0f, cCamera.m_adModelView, cCamera, vecFar))
    {
        // The previous pivot and frame stay.
        if (pApp != nullptr)
            pApp->PrintToConsole("<error>Failed to compute overlay manipulator position\n");
        m_matDisplayFrame = m_matFrame;
        return;
    }
    // In a column-major projection matrix these four elements are the bottom row. It is (0, 0, 0,
    // 1) for a parallel projection, whereas a perspective one takes w from the depth.
    const bool bOrthographic = cCamera.m_adProjection[3] == 0.0 && cCamera.m_adProjection[7] == 0.0 &&
                               cCamera.m_adProjection[11] == 0.0 && cCamera.m_adProjection[15] == 1.0;
    const float l = bOrthographic ? 0.0f : (cCamera.m_fNearPlane + cCamera.m_fFarPlane) * 0.5f;
    const OrlVec3 vecTarget = cCamera.m_vecPosition + cCamera.m_vecLook * l;
    const OrlVec3 vecLine = vecFar - vecNear;
    const float fLengthSquared = vecLine.LengthSquared();
    // The pivot becomes the point of the corner line nearest to vecTarget, that is, the foot of
    // the perpendicular. In perspective the target lies midway between the clipping planes: near 1
    // and far 101 put it 51 units ahead of the camera. A line without length falls back to its
    // near end.
    const float t = fLengthSquared > 0.0f ? (vecTarget - vecNear).Dot(vecLine) / fLengthSquared : 0.0f;
    m_vecPivot = vecNear + vecLine * t;
    // Only the rotation of the old frame is carried over. Rebuilding the frame from axis and angle
    // removes its former position and any scale.
    const OrlVec4 vecRotation = m_matFrame.ConvertToAxisAngle();
    m_matFrame = TranslationMatrix(m_vecPivot) * RotationMatrix(vecRotation);
    m_matDisplayFrame = m_matFrame;
}

// --- Size and handles -------------------------------------------------------------------------------------

void CManipulator::ComputeStandardSize(const OrlCameraDescription* pCamera)
{
    // This size is in pixels and serves as the fallback when the projection below fails. Otherwise
    // it is converted to world units, so that the gizmo covers the same number of pixels at any
    // distance.
    const float fSpan = c_fSpanPixels * m_fSizeScale;
    float s = fSpan;
    if (pCamera != nullptr)
    {
        // The pivot and a point one step to its right are projected to measure pixels per unit. If
        // a step of 1 unit spans 4 pixels, a span of 100 pixels needs a size of 25. Stepping along
        // the camera's right vector keeps the measure free of foreshortening.
        const float fStep = (pCamera->m_fFarPlane - pCamera->m_fNearPlane) / 1000.0f;
        OrlVec3 a;
        OrlVec3 b;
        if (fStep != 0.0f && std::isfinite(fStep) &&
            Project(m_vecPivot, pCamera->m_adModelView, *pCamera, a) &&
            Project(m_vecPivot + pCamera->m_vecRight * fStep, pCamera->m_adModelView, *pCamera, b))
        {
            const float fPixelsPerUnit = std::hypot(b.x - a.x, b.y - a.y) / std::fabs(fStep);
            if (fPixelsPerUnit > 0.0f && std::isfinite(fPixelsPerUnit))
                s = fSpan / fPixelsPerUnit;
        }
    }
    // CheckHandles repeats this 0.7 in its tumble radius, so the two must change together or the
    // clickable disc no longer matches the rings.
    if (Rotating())
        s *= 0.7f;
    if (IsSpecialObjectSelect())
        s *= 0.5f;
    m_fSize = s;
    m_fArrowLength = 0.35f * s;
    m_fMarkerLength = 0.25f * s;
    m_fAxisStart = 0.175f * s;
    m_fArrowRadius = 0.1f * s;
}

// Sizes the gizmo before projecting it, because the handle end points are multiples of the sizes.
// ProjectHandles alone reuses the last sizes and so needs an earlier ComputeStandardSize.
void CManipulator::PrepareHandles(const OrlCameraDescription* pCamera)
{
    m_vHandles.clear();
    if (m_vTargets.empty() || pCamera == nullptr)
        return;
    ComputeStandardSize(pCamera);
    ProjectHandles(pCamera);
}

void CManipulator::ProjectHandles(const OrlCameraDescription* pCamera)
{
    m_vHandles.clear();
    if (m_vTargets.empty() || pCamera == nullptr)
        return;
    // The handles use the display frame, which has no scale, so that they lie where m_fSize places
    // them. Drag rays use m_matFrame instead.
    double adModelView[16];
    ModelView(*pCamera, m_matDisplayFrame, adModelView);
    // The order of insertion is the order of priority, since CheckHandles stops at the first hit:
    // axis handles win over rings, and the tumble disc comes last.
    if (Translating() || Scaling())
        ProjectAxisHandles(adModelView, *pCamera);
    if (Rotating())
        ProjectRingHandles(adModelView, *pCamera);
}

// The axis and plane handles carry translate modes even when scaling is active;
// AdjustManipulationMode turns them into the matching mode on a hit.
void CManipulator::ProjectAxisHandles(const double* pdModelView, const OrlCameraDescription& cCamera)
{
    const float s = m_fSize;
    const float m = m_fMarkerLength;
    const float a = m_fAxisStart;
    const auto Add = [&](const OrlVec3& p0, const OrlVec3& p1, EModes eMode)
    {
        OrlVec3 w0;
        OrlVec3 w1;
        if (!Project(p0, pdModelView, cCamera, w0) || !Project(p1, pdModelView, cCamera, w1))
            return;
        SHandle sHandle;
        sHandle.m_vecStart = Clamped(w0);
        sHandle.m_vecEnd = Clamped(w1);
        sHandle.m_eMode = eMode;
        // An axis seen exactly end-on projects to a single point. It is left out because it offers
        // no direction on the screen.
        if (sHandle.m_vecStart.x != sHandle.m_vecEnd.x || sHandle.m_vecStart.y != sHandle.m_vecEnd.y)
            m_vHandles.push_back(sHandle);
    };
    Add(OrlVec3(a, 0, 0), OrlVec3(s, 0, 0), MODE_TRANSLATE_X);
    Add(OrlVec3(0, a, 0), OrlVec3(0, s, 0), MODE_TRANSLATE_Y);
    Add(OrlVec3(0, 0, a), OrlVec3(0, 0, s), MODE_TRANSLATE_Z);
    // These segments precede the plane corners so that uniform scaling wins where they overlap on
    // the screen. They are offered only if all three axes are shown.
    if (Scaling() && ShowX() && ShowY() && ShowZ())
    {
        const OrlVec3 c(s, s, s);
        Add(c, OrlVec3(s - m, s, s), MODE_SCALE_XYZ);
        Add(c, OrlVec3(s, s - m, s), MODE_SCALE_XYZ);
        Add(c, OrlVec3(s, s, s - m), MODE_SCALE_XYZ);
    }
    // Each plane handle is a corner of two segments. With size 100 and marker length 25, the XY
    // corner runs from (100, 100) to (100, 75) and to (75, 100).
    Add(OrlVec3(s, s, 0), OrlVec3(s, s - m, 0), MODE_TRANSLATE_XY);
    Add(OrlVec3(s, s, 0), OrlVec3(s - m, s, 0), MODE_TRANSLATE_XY);
    Add(OrlVec3(0, s, s), OrlVec3(0, s - m, s), MODE_TRANSLATE_YZ);
    Add(OrlVec3(0, s, s), OrlVec3(0, s, s - m), MODE_TRANSLATE_YZ);
    Add(OrlVec3(s, 0, s), OrlVec3(s - m, 0, s), MODE_TRANSLATE_XZ);
    Add(OrlVec3(s, 0, s), OrlVec3(s, 0, s - m), MODE_TRANSLATE_XZ);
}

void CManipulator::ProjectRingHandles(const double* pdModelView, const OrlCameraDescription& cCamera)
{
    const float s = m_fSize;
    OrlPlane cFacing;
    // The plane passes through the pivot and its normal, right x up, points towards the viewer.
    // Ring segments behind it are skipped below, so only the near half of each ring can be picked.
    cFacing.Set(cCamera.m_vecRight.Cross(cCamera.m_vecUp), m_vecPivot);
    // Each ring has 30 chords of 12 degrees, and point 30 coincides with point 0 to close it. The
    // order of the points follows a positive turn about the ring's axis, hence the minus sign on
    // the Y ring. Rotate depends on this: the direction from start to end of the picked chord is
    // the direction of a growing angle.
    const auto Point = [s](int nRing, int k)
    {
        const float a = static_cast<float>(k) * 12.0f * c_fPi / 180.0f;
        const float c = s * std::cos(a);
        const float n = s * std::sin(a);
        switch (nRing)
        {
            case 0:
                return OrlVec3(0.0f, c, n);
            case 1:
                return OrlVec3(c, 0.0f, -n);
            default:
                return OrlVec3(c, n, 0.0f);
        }
    };
    const EModes aeModes[3] = {MODE_ROTATE_X, MODE_ROTATE_Y, MODE_ROTATE_Z};
    for (int nRing = 0; nRing < 3; ++nRing)
    {
        for (int k = 0; k < 30; ++k)
        {
            const OrlVec3 p0 = Point(nRing, k);
            const OrlVec3 p1 = Point(nRing, k + 1);
            const OrlVec3 w0 = m_matFrame * p0;
            const OrlVec3 w1 = m_matFrame * p1;
            if (cFacing.Normal().Dot(w0) + cFacing.d < 0.0f || cFacing.Normal().Dot(w1) + cFacing.d < 0.0f)
                continue;
            OrlVec3 q0;
            OrlVec3 q1;
            if (!Project(p0, pdModelView, cCamera, q0) || !Project(p1, pdModelView, cCamera, q1))
                continue;
            SHandle sHandle;
            sHandle.m_vecStart = Clamped(q0);
            sHandle.m_vecEnd = Clamped(q1);
            sHandle.m_eMode = aeModes[nRing];
            if (sHandle.m_vecStart.x != sHandle.m_vecEnd.x || sHandle.m_vecStart.y != sHandle.m_vecEnd.y)
                m_vHandles.push_back(sHandle);
        }
    }
    // The tumble handle is the projected centre, with equal start and end. It goes in last because
    // its disc covers the rings, which could not be picked if it came earlier.
    OrlVec3 q;
    if (Project(OrlVec3(0.0f, 0.0f, 0.0f), pdModelView, cCamera, q))
    {
        SHandle sHandle;
        sHandle.m_vecStart = Clamped(q);
        sHandle.m_vecEnd = sHandle.m_vecStart;
        sHandle.m_eMode = MODE_ROTATE_TUMBLE;
        m_vHandles.push_back(sHandle);
    }
}

// Returns the mode of the first handle under the pointer and keeps it as the hover mode.
// Coordinates are window pixels, like those of the handles. With bRecord the handle's screen
// direction is stored for Rotate; plain hover tests leave the stored direction alone.
CManipulator::EModes CManipulator::CheckHandles(int nX, int nY, bool bRecord)
{
    m_eHoverMode = MODE_NONE;
    const OrlVec2 p(static_cast<float>(nX), static_cast<float>(nY));
    // At size scale 1 this is 100 * 0.7 + 5 = 75 pixels around the centre.
    const float fTumbleRadius = c_fSpanPixels * m_fSizeScale * 0.7f + c_fPickPixels;
    for (const SHandle& sHandle : m_vHandles)
    {
        bool bHit = false;
        if (sHandle.m_eMode == MODE_ROTATE_TUMBLE)
            bHit = std::hypot(p.x - sHandle.m_vecStart.x, p.y - sHandle.m_vecStart.y) <= fTumbleRadius;
        else
            bHit = DistanceToSegment(p, sHandle.m_vecStart, sHandle.m_vecEnd) < c_fPickPixels;
        if (bHit)
        {
            m_eHoverMode = sHandle.m_eMode;
            if (bRecord)
                m_vecHandleDirection = OrlVec2(sHandle.m_vecEnd.x - sHandle.m_vecStart.x,
                                               sHandle.m_vecEnd.y - sHandle.m_vecStart.y);
            break;
        }
    }
    m_eHoverMode = AdjustManipulationMode(m_eHoverMode);
    return m_eHoverMode;
}

// Converts the translate mode of an axis handle into the mode that fits the enabled operation.
// Rotation is tested first and so takes precedence over scaling; plane and uniform-scale handles
// mean nothing for it and become no mode.
CManipulator::EModes CManipulator::AdjustManipulationMode(EModes eMode) const
{
    if (Rotating())
    {
        switch (eMode)
        {
            case MODE_TRANSLATE_X:
                return MODE_ROTATE_X;
            case MODE_TRANSLATE_Y:
                return MODE_ROTATE_Y;
            case MODE_TRANSLATE_Z:
                return MODE_ROTATE_Z;
            case MODE_TRANSLATE_XY:
            case MODE_TRANSLATE_YZ:
            case MODE_TRANSLATE_XZ:
            case MODE_SCALE_XYZ:
                return MODE_NONE;
            default:
                return eMode;
        }
    }
    // Relies on the scale modes following the translate modes in the same order, ten places later:
    // translate XY is 4 and becomes scale XY, 14.
    if (Scaling() && eMode >= MODE_TRANSLATE_X && eMode <= MODE_TRANSLATE_XZ)
        return static_cast<EModes>(eMode + 10);
    return eMode;
}

// --- Starting a drag --------------------------------------------------------------------------------------

bool CManipulator::ComputeManipulatorRay(const OrlCameraDescription& cCamera, float fX, float fY,
                                         OrlRay& cRay) const
{
    // Because m_matFrame is part of the model view, the ray comes out in the manipulator's own
    // coordinates, where the drag planes pass through the origin. The direction is the span from
    // near to far plane and is not normalized.
    double adModelView[16];
    ModelView(cCamera, m_matFrame, adModelView);
    OrlVec3 a;
    OrlVec3 b;
    if (!Unproject(fX, fY, 0.0f, adModelView, cCamera, a) ||
        !Unproject(fX, fY, 1.0f, adModelView, cCamera, b))
        return false;
    cRay = OrlRay(a, b - a);
    return true;
}

bool CManipulator::DetermineMode(const OrlCameraDescription* pCamera, int nX, int nY)
{
    // Handles are projected again with the camera of the press, so the hit test does not use
    // positions from an earlier view. The return value is true in every case; the caller must look
    // at m_eActiveMode to learn whether a handle was hit.
    ProjectHandles(pCamera);
    m_eActiveMode = CheckHandles(nX, nY, true);
    if (m_eActiveMode < MODE_TRANSLATE_X || m_eActiveMode > MODE_TRANSLATE_XZ)
        return true;
    // The drag plane: the one of the two containing the axis that faces the view more.
    const OrlVec3& v = pCamera->m_vecLook;
    const float ax = std::fabs(v.x);
    const float ay = std::fabs(v.y);
    const float az = std::fabs(v.z);
    const OrlVec3 o(0.0f, 0.0f, 0.0f);
    const OrlVec3 x(1.0f, 0.0f, 0.0f);
    const OrlVec3 y(0.0f, 1.0f, 0.0f);
    const OrlVec3 z(0.0f, 0.0f, 1.0f);
    switch (m_eActiveMode)
    {
        // For a view along (0, 0, -1), az is 1 and ay is 0, so dragging along X uses the XY plane.
        // Looking down along (0, -1, 0) picks XZ. A plane seen nearly edge-on would turn a tiny
        // pointer movement into a huge offset.
        case MODE_TRANSLATE_X:
            if (az > ay)
                m_cPlane.Set(o, x, y);
            else
                m_cPlane.Set(o, x, z);
            break;
        case MODE_TRANSLATE_Y:
            if (az > ax)
                m_cPlane.Set(o, x, y);
            else
                m_cPlane.Set(o, y, z);
            break;
        case MODE_TRANSLATE_Z:
            if (ay > ax)
                m_cPlane.Set(o, x, z);
            else
                m_cPlane.Set(o, y, z);
            break;
        case MODE_TRANSLATE_XY:
            m_cPlane.Set(o, x, y);
            break;
        case MODE_TRANSLATE_YZ:
            m_cPlane.Set(o, y, z);
            break;
        default:
            m_cPlane.Set(o, x, z);
            break;
    }
    return true;
}

bool CManipulator::InitManipulating(const OrlCameraDescription* pCamera, const OrlMouseState& cMouse, int nX,
                                    int nY)
{
    // All drag state is cleared before the first possible refusal, so a rejected press leaves no
    // active mode and no texts from the previous drag.
    m_bAnalog = false;
    m_eActiveMode = MODE_NONE;
    m_vecTranslationOffset = OrlVec3(0.0f, 0.0f, 0.0f);
    m_vHandles.clear();
    m_matTumble = OrlMatrix4();
    m_strRelativeText.clear();
    m_strAbsoluteText.clear();
    m_cPressMouse = cMouse;
    m_cLatestMouse = cMouse;
    if (m_vTargets.empty() || pCamera == nullptr)
        return false;
    m_cPressCamera = *pCamera;
    m_cLatestCamera = *pCamera;
    // The pointer arrives relative to the viewport, whereas projected handles include the viewport
    // origin. In a viewport starting at x = 200, a press at 50 becomes 250.
    const int nPixelX = nX + pCamera->m_aiViewport[0];
    const int nPixelY = nY + pCamera->m_aiViewport[1];
    m_vecPressPosition = OrlVec2(static_cast<float>(nPixelX), static_cast<float>(nPixelY));
    m_vecCurrentPosition = m_vecPressPosition;
    // Sizes must be current before DetermineMode, which projects the handles from them.
    ComputeStandardSize(pCamera);
    DetermineMode(pCamera, nPixelX, nPixelY);
    if (m_eActiveMode < MODE_TRANSLATE_X || m_eActiveMode > MODE_SCALE_XYZ)
    {
        m_eActiveMode = MODE_NONE;
        ProjectHandles(pCamera);
        return false;
    }
    OrlRay cRay;
    if (!ComputeManipulatorRay(*pCamera, m_vecPressPosition.x, m_vecPressPosition.y, cRay))
    {
        m_eActiveMode = MODE_NONE;
        ProjectHandles(pCamera);
        return false;
    }
    m_cRay = cRay;
    float fParameter = 0.0f;
    // Turning and scaling follow the pointer on the screen, not on the plane: a plane kept from an
    // earlier translation that the pointer misses (seen edge-on, say) does not refuse them.
    const bool bOnPlane = m_eActiveMode <= MODE_TRANSLATE_XZ;
    if (!m_cPlane.IsRayIntersecting(cRay, m_vecStartPoint, fParameter))
    {
        if (bOnPlane)
        {
            m_eActiveMode = MODE_NONE;
            ProjectHandles(pCamera);
            return false;
        }
        m_vecStartPoint = OrlVec3(0.0f, 0.0f, 0.0f);
    }
    // Objects are told of the drag and undo is recorded only after every check has passed, so a
    // press that misses or fails leaves neither a started object nor an undo step.
    for (const STarget& sTarget : m_vTargets)
        sTarget.m_pObject->StartManipulating();
    RecordUndo();
    return true;
}

// Control points and anchors are recorded through the node they belong to. A control point without
// a node records nothing, while an anchor without one is recorded itself like any other object.
// Objects that disallow transform undo are passed over.
void CManipulator::RecordUndo() const
{
    OrlSysApp* pApp = App();
    if (pApp == nullptr)
        return;
    for (const STarget& sTarget : m_vTargets)
    {
        OrlDisplayObject* pObject = sTarget.m_pObject;
        if (!pObject->AllowTransformUndo())
            continue;
        if (auto* pPoint = dynamic_cast<CControlPoint*>(pObject))
        {
            if (pPoint->GetNode() != nullptr)
                pApp->AddToUndoBuffer(pPoint->GetNode(), "cp manipulation", false);
        }
        else if (auto* pAnchor = dynamic_cast<CAnchor*>(pObject);
                 pAnchor != nullptr && pAnchor->GetNode() != nullptr)
        {
            pApp->AddToUndoBuffer(pAnchor->GetNode(), "manipulation", false);
        }
        else
        {
            pApp->AddToUndoBuffer(pObject, "manipulation", false);
        }
    }
}

void CManipulator::UpdateProjectionInfo(const OrlCameraDescription* /*pCamera*/,
                                        const OrlMouseState& /*cMouse*/, int /*nX*/, int /*nY*/)
{
}

void CManipulator::EndManipulation()
{
    // The property bar shows the values the drag left (its refresh also closes the drag's undo step).
    if (m_eActiveMode != MODE_NONE && App() != nullptr)
        App()->RedrawPropertyBars(false, false);
    // Clearing the mode comes after the refresh test, which needs it. It also makes the next
    // UpdateManipulatorList read fresh start values instead of keeping those of this drag.
    m_bAnalog = false;
    m_eActiveMode = MODE_NONE;
    m_vecTranslationOffset = OrlVec3(0.0f, 0.0f, 0.0f);
}

// --- Drag steps ------------------------------------------------------------------------------------------

void CManipulator::AdvanceManipulators(const OrlCameraDescription* pCamera, const OrlMouseState& cMouse,
                                       OrlVec2& vecMotion, const SSnapSettings* pSnap)
{
    m_cLatestMouse = cMouse;
    // The display system hands the pointer relative to the view; the press position is in window pixels.
    m_vecCurrentPosition = OrlVec2(static_cast<float>(cMouse.GetX()), static_cast<float>(cMouse.GetY()));
    if (m_eActiveMode == MODE_NONE || pCamera == nullptr)
        return;
    m_cLatestCamera = *pCamera;
    // The dispatch depends on the order of the modes: translations first, then the three axis
    // rotations and tumble, then the scales.
    if (m_eActiveMode > MODE_ROTATE_TUMBLE)
    {
        Scale(vecMotion, pSnap);
        return;
    }
    if (m_eActiveMode >= MODE_ROTATE_X)
    {
        Rotate(vecMotion, pSnap);
        return;
    }
    // A single target that asks for it moves continuously instead: this step only raises the flag,
    // and Advance does the moving from the latest mouse and camera stored here. The flag stays up
    // until the drag ends.
    if (m_vTargets.size() == 1 && m_vTargets.front().m_pObject->AllowAnalogTranslation())
    {
        m_bAnalog = true;
        return;
    }
    if (m_bAnalog)
        return;
    Translate(pSnap);
}

void CManipulator::Translate(const SSnapSettings* pSnap)
{
    // One target that refuses translation holds back the whole group. The offset and the relative
    // text are still updated below, but no object moves.
    const bool bRefused = std::any_of(m_vTargets.begin(), m_vTargets.end(),
                                      [](const STarget& sTarget)
                                      { return !sTarget.m_pObject->AllowTranslationManipulation(); });
    OrlRay cRay;
    OrlRay cPressRay;
    OrlVec3 vecHit;
    float fParameter = 0.0f;
    // The press position is cast again with the latest camera instead of reusing the ray of the
    // press. Both hits then belong to the same view, and the offset stays consistent if the camera
    // changes during the drag.
    if (!ComputeManipulatorRay(m_cLatestCamera, m_vecCurrentPosition.x, m_vecCurrentPosition.y, cRay) ||
        !m_cPlane.IsRayIntersecting(cRay, vecHit, fParameter) ||
        !ComputeManipulatorRay(m_cLatestCamera, m_vecPressPosition.x, m_vecPressPosition.y, cPressRay) ||
        !m_cPlane.IsRayIntersecting(cPressRay, m_vecStartPoint, fParameter))
        return;
    m_cRay = cRay;
    OrlVec3 vecOffset = vecHit - m_vecStartPoint;
    // In the X mode, hits at (1, 0.1, 0) and (3, 0.4, 0) differ by (2, 0.3, 0), of which (2, 0, 0)
    // is kept.
    vecOffset = OnActiveAxes(m_eActiveMode, vecOffset);
    if (!IsFinite(vecOffset))
        return;
    m_vecTranslationOffset = vecOffset;
    m_strRelativeText = Format("r[%4.2f, %4.2f, %4.2f]", vecOffset.x, vecOffset.y, vecOffset.z);
    if (bRefused)
        return;
    OrlSysApp* pApp = App();
    // The absolute text shows the last target's value; it is formatted once.
    OrlVec3 vecLast;
    bool bMoved = false;
    // Every step adds the total offset to the start value from the press, never to the current
    // position, so rounding and snapping do not build up over a long drag.
    for (const STarget& sTarget : m_vTargets)
    {
        OrlDisplayObject* pObject = sTarget.m_pObject;
        if (m_eCoordinateSystem == COORDINATES_LOCAL)
        {
            const auto* pCamera = dynamic_cast<const Orl3dCamera*>(pObject);
            if (pCamera != nullptr && pCamera->OrientsBasedOnPosition())
            {
                if (pApp != nullptr)
                    pApp->PrintToConsole(
                        "<warning> Cameras that orient based on position can not be transformed "
                        "with manipulators in \"Local\" mode.\n");
                continue;
            }
        }
        if (HasSelectedAncestor(pObject, true))
            continue;
        OrlVec3 vecParentOffset = vecOffset;
        if (m_eCoordinateSystem == COORDINATES_LOCAL)
        {
            // A local offset runs along the object's own axes, while its translation is expressed
            // in the parent's. The start rotation converts one into the other.
            vecParentOffset = RotationMatrix(sTarget.m_vecRotation) * vecOffset;
        }
        else if (m_eCoordinateSystem == COORDINATES_GLOBAL &&
                 (pObject->GetParent() != nullptr || pObject->IsFakingParent()))
        {
            // A global offset is a world vector: the start position is taken to world space,
            // shifted, and brought back. Under a parent scaled by 2, a world offset of 4 becomes
            // 2. In parent mode the offset already has the right coordinates and is used as it is.
            const OrlMatrix4 matParent = GetTransformOfParent(pObject);
            const OrlMatrix4 mat = Inverse(matParent) * TranslationMatrix(vecOffset) * matParent *
                                   TranslationMatrix(sTarget.m_vecTranslation);
            vecParentOffset = mat * OrlVec3(0.0f, 0.0f, 0.0f) - sTarget.m_vecTranslation;
        }
        OrlVec3 vecNew = sTarget.m_vecTranslation + vecParentOffset;
        if (pSnap != nullptr)
        {
            // The resulting position is snapped, not the offset, so objects land on a common grid:
            // from 1.3, a move of 2 with unit 1 ends at 3, not 3.3.
            for (int i = 0; i < 3; ++i)
                vecNew[i] = Snap(vecNew[i], pSnap->m_bTransOn, pSnap->m_fTransUnits);
        }
        if (!IsFinite(vecNew))
            continue;
        vecLast = vecNew;
        bMoved = true;
        pObject->SetTranslation(vecNew);
        if (m_eCoordinateSystem != COORDINATES_GLOBAL)
        {
            const OrlMatrix4 matParent = GetTransformOfParent(pObject);
            const OrlVec3 k(matParent.Column(0).Length(), matParent.Column(1).Length(),
                            matParent.Column(2).Length());
            m_vecTranslationOffset = OrlVec3(m_vecTranslationOffset.x * k.x, m_vecTranslationOffset.y * k.y,
                                             m_vecTranslationOffset.z * k.z);
        }
    }
    if (bMoved)
        m_strAbsoluteText = Format("a[%4.2f, %4.2f, %4.2f]", vecLast.x, vecLast.y, vecLast.z);
}

void CManipulator::Rotate(const OrlVec2& vecMotion, const SSnapSettings* pSnap)
{
    OrlVec3 vecAxis(1.0f, 0.0f, 0.0f);
    float fAngle = 0.0f;
    const bool bTumble = m_eActiveMode == MODE_ROTATE_TUMBLE;
    if (bTumble)
    {
        // Tumbling gives 0.3 degrees per pixel, so a step of 10 pixels turns 3 degrees. It uses
        // the motion handed in with this step, unlike the axis rotations, which use the total
        // distance from the press.
        OrlMatrix4 R = RotationMatrix(m_cLatestCamera.m_vecUp, 0.3f * vecMotion.x);
        R = R * RotationMatrix(m_cLatestCamera.m_vecRight, -0.3f * vecMotion.y);
        // The new step multiplies from the left, so it turns about the camera's present axes and
        // not about axes already turned by the earlier steps.
        m_matTumble = R * m_matTumble;
        m_strRelativeText = "r[free rotate]";
    }
    else
    {
        vecAxis = m_eActiveMode == MODE_ROTATE_X   ? OrlVec3(1.0f, 0.0f, 0.0f)
                  : m_eActiveMode == MODE_ROTATE_Y ? OrlVec3(0.0f, 1.0f, 0.0f)
                                                   : OrlVec3(0.0f, 0.0f, 1.0f);
        // The pointer's travel is projected onto the screen direction of the picked chord, one
        // degree per pixel. For direction (3, 4) and travel (30, 40) the angle is (90 + 160) / 5 =
        // 50. A direction without length leaves the angle at 0.
        const float fLength = std::hypot(m_vecHandleDirection.x, m_vecHandleDirection.y);
        if (fLength > 0.0f)
            fAngle = ((m_vecCurrentPosition.x - m_vecPressPosition.x) * m_vecHandleDirection.x +
                      (m_vecCurrentPosition.y - m_vecPressPosition.y) * m_vecHandleDirection.y) /
                     fLength;
        if (pSnap != nullptr)
            fAngle = Snap(fAngle, pSnap->m_bRotOn, pSnap->m_fRotUnits);
        m_strRelativeText = FormatRotation("r[%g deg (%4.2f, %4.2f, %4.2f)]", fAngle, vecAxis);
    }
    const OrlMatrix4 Q = bTumble ? m_matTumble : RotationMatrix(vecAxis, fAngle);
    // True as soon as one target is a control point; the loop then skips every target that is not
    // one.
    const bool bOnlyPoints = std::any_of(
        m_vTargets.begin(), m_vTargets.end(),
        [](const STarget& s) { return dynamic_cast<const CControlPoint*>(s.m_pObject) != nullptr; });
    for (const STarget& sTarget : m_vTargets)
    {
        OrlDisplayObject* pObject = sTarget.m_pObject;
        if (HasSelectedAncestor(pObject, false))
            continue;
        if (bOnlyPoints && dynamic_cast<const CControlPoint*>(pObject) == nullptr)
            continue;
        const OrlMatrix4 R0 = RotationMatrix(sTarget.m_vecRotation);
        if (m_eCoordinateSystem != COORDINATES_GLOBAL)
        {
            OrlMatrix4 matNew;
            // The side of the multiplication selects the axes: R0 * Q turns about the object's own
            // axes and Q * R0 about the parent's. For an object already turned 90 degrees about Z,
            // a local X rotation therefore acts about the parent's Y.
            if (bTumble)
                matNew = m_matTumble * R0;
            else if (m_eCoordinateSystem == COORDINATES_LOCAL)
                matNew = R0 * Q;
            else
                matNew = Q * R0;
            const OrlVec4 vecNew = matNew.ConvertToAxisAngle();
            if (!std::isfinite(vecNew.w))
                continue;
            pObject->SetRotation(vecNew);
            m_strAbsoluteText = FormatRotation("a[%g deg (%4.2f, %4.2f, %4.2f)]", vecNew.w,
                                               OrlVec3(vecNew.x, vecNew.y, vecNew.z));
            continue;
        }
        // Global rotation rebuilds the start transform, takes it to world space, turns it about
        // the pivot and brings it back below the parent. Positions change along with orientations,
        // so several targets orbit their common pivot; this is why the whole transform is set and
        // not just a rotation.
        OrlMatrix4 M = TranslationMatrix(sTarget.m_vecTranslation) * R0;
        M.Scale(sTarget.m_vecScale.x, sTarget.m_vecScale.y, sTarget.m_vecScale.z);
        const bool bParent = pObject->GetParent() != nullptr || pObject->IsFakingParent();
        const OrlMatrix4 matParent = bParent ? GetTransformOfParent(pObject) : OrlMatrix4();
        if (bParent)
            M = matParent * M;
        M = TranslationMatrix(m_vecPivot) * Q * TranslationMatrix(OrlVec3(0.0f, 0.0f, 0.0f) - m_vecPivot) * M;
        if (bParent)
            M = Inverse(matParent) * M;
        if (IsFinite(M))
            pObject->SetTransform(M);
    }
}

void CManipulator::Scale(const OrlVec2& vecMotion, const SSnapSettings* pSnap)
{
    // Ten pixels of vertical travel since the press give a delta of 1.
    const float d = (m_vecCurrentPosition.y - m_vecPressPosition.y) * 0.1f;
    // A mode other than the single axes and the planes scales all three.
    const unsigned int uiAxes =
        m_eActiveMode >= MODE_SCALE_X && m_eActiveMode <= MODE_SCALE_XZ ? ModeAxes(m_eActiveMode) : 7u;
    OrlVec3 vecDelta((uiAxes & 1u) != 0 ? d : 0.0f, (uiAxes & 2u) != 0 ? d : 0.0f,
                     (uiAxes & 4u) != 0 ? d : 0.0f);
    if (pSnap != nullptr)
    {
        for (int i = 0; i < 3; ++i)
            vecDelta[i] = Snap(vecDelta[i], pSnap->m_bScaleOn, pSnap->m_fScaleUnits);
    }
    m_strRelativeText = Format("r[%4.2f, %4.2f, %4.2f]", vecDelta.x, vecDelta.y, vecDelta.z);
    for (const STarget& sTarget : m_vTargets)
    {
        OrlDisplayObject* pObject = sTarget.m_pObject;
        if (HasSelectedAncestor(pObject, false))
            continue;
        // Curve points have their handles scaled by the motion of this step. The total delta and
        // its snapping do not apply to them.
        if (auto* pPoint = dynamic_cast<CControlPoint*>(pObject))
        {
            pPoint->ScaleHandles(0.1f * vecMotion.y);
            continue;
        }
        const OrlVec3& s0 = sTarget.m_vecScale;
        // The step is proportional to the largest start component, so large and small objects
        // respond alike. With start scale (2, 1, 1) and 20 pixels, the delta 2 becomes 2 * 0.5 = 1
        // and uniform scaling gives (3, 2, 2). If all components are negative, k is too, and the
        // same motion still increases their magnitude.
        const float k = std::max(s0.x, std::max(s0.y, s0.z));
        const OrlVec3 vecStep = k != 0.0f ? vecDelta * (0.25f * k) : vecDelta;
        OrlVec3 vecNew = s0 + vecStep;
        // Through 0 the transform would become singular: each component keeps its start sign and at
        // least the smallest magnitude.
        for (int i = 0; i < 3; ++i)
        {
            // A start of 1 with a step of -3 would reach -2 and is held at 0.0001. The negated
            // comparison also replaces a NaN.
            const float fSign = s0[i] < 0.0f ? -1.0f : 1.0f;
            if (!(vecNew[i] * fSign >= c_fSmallestScale))
                vecNew[i] = fSign * c_fSmallestScale;
        }
        if (!IsFinite(vecNew))
            continue;
        m_strAbsoluteText = Format("a[%4.2f, %4.2f, %4.2f]", vecNew.x, vecNew.y, vecNew.z);
        pObject->SetScale(vecNew);
    }
}

// Performs one step of a continuous move: each call adds a small part of the pointer's distance
// from the press, so the distance sets the speed. It returns true while such a drag is active,
// even if this call could not move anything, and false otherwise.
bool CManipulator::Advance()
{
    if (!m_bAnalog || m_eActiveMode == MODE_NONE)
        return false;
    OrlRay cPress;
    OrlRay cLatest;
    OrlVec3 vecPressHit;
    OrlVec3 vecLatestHit;
    float fParameter = 0.0f;
    const OrlVec2 vecLatest(static_cast<float>(m_cLatestMouse.GetX()),
                            static_cast<float>(m_cLatestMouse.GetY()));
    if (!ComputeManipulatorRay(m_cLatestCamera, m_vecPressPosition.x, m_vecPressPosition.y, cPress) ||
        !ComputeManipulatorRay(m_cLatestCamera, vecLatest.x, vecLatest.y, cLatest) ||
        !m_cPlane.IsRayIntersecting(cPress, vecPressHit, fParameter) ||
        !m_cPlane.IsRayIntersecting(cLatest, vecLatestHit, fParameter))
        return true;
    // One percent of the distance is added per call. With the pointer 50 units away on the plane,
    // that is 0.5, or 0.125 with Ctrl and 2 with Alt; Ctrl wins if both are held.
    const float fFactor = CtrlHeld() ? 0.25f : AltHeld() ? 4.0f : 1.0f;
    OrlVec3 v = (vecLatestHit - vecPressHit) * (0.01f * fFactor);
    v = OnActiveAxes(m_eActiveMode, v);
    if (!IsFinite(v))
        return true;
    m_strRelativeText = Format("r[%4.2f, %4.2f, %4.2f]", v.x, v.y, v.z);
    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    for (STarget& sTarget : m_vTargets)
    {
        OrlDisplayObject* pObject = sTarget.m_pObject;
        if (!HasSelectedAncestor(pObject, true))
        {
            OrlVec3 vecStep = v;
            if (m_eCoordinateSystem == COORDINATES_LOCAL)
            {
                vecStep = RotationMatrix(pObject->GetRotation()) * v;
            }
            else if (m_eCoordinateSystem == COORDINATES_GLOBAL &&
                     (pObject->GetParent() != nullptr || pObject->IsFakingParent()))
            {
                const OrlMatrix4 matParent = GetTransformOfParent(pObject);
                const OrlMatrix4 mat = Inverse(matParent) * TranslationMatrix(v) * matParent *
                                       TranslationMatrix(sTarget.m_vecTranslation);
                vecStep = mat * OrlVec3(0.0f, 0.0f, 0.0f) - sTarget.m_vecTranslation;
            }
            // Here the stored start value itself advances, unlike in Translate.
            // UpdateManipulatorList preserves it during the drag, so the steps add up across
            // calls.
            sTarget.m_vecTranslation = sTarget.m_vecTranslation + vecStep;
            m_strAbsoluteText = Format("a[%4.2f, %4.2f, %4.2f]", sTarget.m_vecTranslation.x,
                                       sTarget.m_vecTranslation.y, sTarget.m_vecTranslation.z);
            pObject->SetTranslation(sTarget.m_vecTranslation);
        }
        // Targets carried by a selected ancestor are counted as well, because the pivot is the
        // average over all of them. Reading after SetTranslation picks up the new positions.
        vecSum = vecSum + pObject->GetCompositeTransform() * OrlVec3(0.0f, 0.0f, 0.0f);
    }
    if (!m_vTargets.empty())
    {
        m_vecPivot = vecSum * (1.0f / static_cast<float>(m_vTargets.size()));
        // Only the displayed gizmo follows. This method leaves m_matFrame alone, so the distance
        // that sets the speed does not shift with the object.
        m_matDisplayFrame = TranslationMatrix(m_vecPivot);
    }
    return true;
}

// --- Orienting and moving to a point ---------------------------------------------------------------------

void CManipulator::OrientVectorToVector(const OrlVec3& vecFrom, const OrlVec3& vecTo)
{
    // The rotation is meant in world space and replaces each target's own rotation instead of
    // adding to it.
    const OrlMatrix4 R = RotationMatrix(RotationBetween(vecFrom, vecTo));
    for (const STarget& sTarget : m_vTargets)
    {
        OrlDisplayObject* pObject = sTarget.m_pObject;
        if (!pObject->AllowTranslationManipulation())
            continue;
        // Only the rotation of the parent is undone, by turning about the same axis through the
        // negated angle. Parent inverse x R is then the local rotation that makes the object's
        // world orientation R.
        const OrlVec4 vecParent = pObject->GetParentTransform().ConvertToAxisAngle();
        const OrlMatrix4 matParentInverse =
            RotationMatrix(OrlVec3(vecParent.x, vecParent.y, vecParent.z), -vecParent.w);
        const OrlVec4 vecNew = (matParentInverse * R).ConvertToAxisAngle();
        if (std::isfinite(vecNew.w))
            pObject->SetRotation(vecNew);
    }
}

void CManipulator::MoveToPoint(const OrlVec3& vecPoint, const OrlVec3& vecLook, OrlDisplayObject* pObject,
                               OrlLine& cLine)
{
    for (const STarget& sTarget : m_vTargets)
    {
        OrlDisplayObject* pTarget = sTarget.m_pObject;
        const auto* pAnchor = dynamic_cast<const CAnchor*>(pTarget);
        // The point is in world space and is converted to the target's parent coordinates. An
        // anchor that belongs to a node is not placed here; it only receives the ReactToClickMove
        // call. That call comes last for every target, after any new translation has been set.
        if (pAnchor == nullptr || pAnchor->GetNode() == nullptr)
            pTarget->SetTranslation(Inverse(pTarget->GetParentTransform()) * vecPoint);
        pTarget->ReactToClickMove(vecPoint, vecLook, false, pObject, cLine);
    }
}
