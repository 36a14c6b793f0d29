/*
 * Turns the camera's properties into a view and hands mouse input to the navigation object it
 * owns. Property edits arrive through Calculate, which swaps the navigation or passes on the user
 * scales; mouse input either changes the field of view here or goes to the navigation. SetupCamera
 * then writes the result into the camera record. Creating a property may yield null, so the
 * settings are read through helpers that fall back to a default. SaveSpecial and LoadSpecial store
 * the type, scales and local transform under shared element names.
 */
#include "render/camera/C3dCamera.h"

#include "render/camera/CNavigation.h"
#include "render/camera/CStandardNavigation.h"
#include "render/camera/CTrackballNavigation.h"
#include "render/camera/CTravelerNavigation.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlGuidBytes.h"
#include "framework/OrlInputState.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
// The icon colour, (153, 174, 229, 255) / 255.
const OrlVec4 c_vecCameraIconColor(0.6f, 0.68235296f, 0.8980392f, 1.0f);

// SaveSpecial and LoadSpecial both use this name; the error text in LoadSpecial spells it out
// again, so a change has to be made there too.
const char* const c_pszSpecialElement = "Special_Camera_Attributes";

// Gives the caller's default when the property could not be created, so callers need no null check
// of their own.
float Real(OrlProperty* pProperty, float fDefault)
{
    return pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : fDefault;
}

int Integer(OrlProperty* pProperty, int nDefault)
{
    return pProperty != nullptr ? pProperty->GetAsInt() : nDefault;
}

// The value is the index into vNames, so the order of the names must match the numbers the code
// compares with. Index 0, the first name, is the default.
OrlProperty* MakeChoice(OrlPropertyContainer& cOwner, const char* pszName,
                        const std::vector<std::string>& vNames)
{
    OrlProperty* pProperty = cOwner.CreateProperty(pszName, ORL_INTEGER, true);
    if (pProperty != nullptr)
    {
        pProperty->SetEnumerationNames(vNames, {});
        pProperty->SetAsInt(0);
    }
    return pProperty;
}

// fMinimum counts only with bClamped. The clamp has no real upper limit, which is why the field of
// view's upper bound is applied in SetFieldOfView and SetupCamera instead.
OrlProperty* MakeReal(OrlPropertyContainer& cOwner, const char* pszName, double dDefault, bool bClamped,
                      float fMinimum)
{
    OrlProperty* pProperty = cOwner.CreateProperty(pszName, ORL_REAL, true);
    if (pProperty != nullptr)
    {
        if (bClamped)
        {
            pProperty->SetClamp(fMinimum, FLT_MAX);
        }
        pProperty->SetAsDouble(dDefault);
    }
    return pProperty;
}

// Group 3, value 1 gives "transform_3_1", which holds matrix element 4 * 3 + 1 = 13. Saving and
// loading must build the names the same way or stored transforms are not found.
std::string TransformElementName(int nGroup, int nValue)
{
    char acName[32];
    std::snprintf(acName, sizeof(acName), "transform_%d_%d", nGroup, nValue);
    return acName;
}
} // namespace

C3dCamera::C3dCamera()
{
    SetName("Camera");
    m_pProjectionType = MakeChoice(*this, "Projection type", {"Perspective", "Orthographic"});
    m_pNavigationType = MakeChoice(*this, "Navigation type", {"Standard", "Trackball", "Traveler"});
    m_pTranslationScale = MakeReal(*this, "Translation scale", 1.0, false, 0.0f);
    m_pRotationScale = MakeReal(*this, "Rotation scale", 1.0, false, 0.0f);
    m_pGridSize = MakeReal(*this, "Grid size", 60.0, true, 0.0f);
    m_pFrozen = MakeChoice(*this, "Frozen", {"Normal", "Frozen", "Locked"});
    m_pColor = CreateProperty("Color", ORL_COLOR, true);
    if (m_pColor != nullptr)
    {
        m_pColor->SetAsColor(0xFF808080u);
    }
    m_pFieldOfView = MakeReal(*this, "Field of view", 45.0, true, 0.001f);
    m_pIconSizeScale = MakeReal(*this, "Icon size scale", 1.0, true, 0.001f);
    m_pTarget = CreateProperty("Target", ORL_DISPLAY_OBJECT, true);
    m_pLookAtFocalPoint = CreateProperty("Look at focal point", ORL_BOOLEAN, true);
    if (m_pLookAtFocalPoint != nullptr)
    {
        m_pLookAtFocalPoint->SetAsBool(false);
    }
    m_pZoomHandling =
        MakeChoice(*this, "Handle zooming by", {"Moving the camera", "Changing the field of view"});
    AddTransformProperties(true, true, true);
    // The property is looked up by its path and skipped if absent.
    if (OrlProperty* pContributes = GetProperty("Display Object Properties:Contributes to scene extents"))
    {
        pContributes->SetAsBool(false);
    }
    SetExtents(OrlBox3(OrlVec3::kZero, OrlVec3::kZero));
    // Matches the first navigation choice and the initial 0 of m_nLastNavigationType, so a
    // Calculate that finds the type still at 0 keeps this object.
    m_pNavigation = std::make_unique<CStandardNavigation>(this);
}

// Defined here because the header only forward-declares CNavigation, and destroying the unique_ptr
// needs the complete type.
C3dCamera::~C3dCamera() = default;

ORL_GUID C3dCamera::GetClassID() const
{
    return GuidFromHalves(0x407A9231176F12DEull, 0x9C9BCA86A46BCDAEull);
}

std::string C3dCamera::GetType() const
{
    return "Camera";
}

void C3dCamera::InitOpenGL() {}

OrlTexture* C3dCamera::GetSandboxIconTexture() const
{
    // One icon per navigation type, shared by every camera; what fills them is the icon loader's.
    static OrlTexture s_atexSandboxIcons[CNavigation::NAVIGATION_TYPE_COUNT];
    // The choice index doubles as the index into the icon array, so the range is checked before it
    // is used.
    const int nType = Integer(m_pNavigationType, 0);
    return nType >= 0 && nType < CNavigation::NAVIGATION_TYPE_COUNT ? &s_atexSandboxIcons[nType] : nullptr;
}

const OrlVec4& C3dCamera::GetIconColor() const
{
    return c_vecCameraIconColor;
}

bool C3dCamera::Advance()
{
    return m_pNavigation != nullptr && m_pNavigation->Advance();
}

// Covers the navigation's own values; the scales, type and transform go through SaveSpecial.
void C3dCamera::Save(OrlXMLInterface* pXml)
{
    m_pNavigation->Save(pXml);
}

void C3dCamera::Load(OrlXMLInterface* pXml)
{
    m_pNavigation->Load(pXml);
}

// Applies changed properties in order: projection, navigation type, user scales. A change of
// navigation type ends the call before the scales are looked at; the mouse handlers and Zoom push
// them again before they use the navigation.
void C3dCamera::Calculate()
{
    OrlDisplayObject::Calculate();
    if (m_pProjectionType != nullptr && m_pProjectionType->HasChanged())
    {
        // Every value other than orthographic counts as perspective.
        SetProjectionType(m_pProjectionType->GetAsInt() == PROJECTION_ORTHOGRAPHIC ? PROJECTION_ORTHOGRAPHIC
                                                                                   : PROJECTION_PERSPECTIVE);
    }
    if (m_pNavigationType != nullptr && m_pNavigationType->HasChanged())
    {
        const int nType = m_pNavigationType->GetAsInt();
        // The current navigation is already of this type, as after DuplicateFrom, and replacing it
        // would be needless.
        if (nType == m_nLastNavigationType)
        {
            return;
        }
        std::unique_ptr<CNavigation> pNew = MakeNavigation(nType);
        // Recorded before the null check, so an unsupported value is reported once and not again
        // while it stays. The old navigation remains in use.
        m_nLastNavigationType = nType;
        if (pNew == nullptr)
        {
            PrintError("Default reached in C3dCamera::Calculate( ) [%d]\n", nType);
            return;
        }
        *pNew = *m_pNavigation;
        // This destroys the old navigation, so its state has to be copied into the new one first.
        // The re-orientation then works on the new object with that state.
        m_pNavigation = std::move(pNew);
        m_pNavigation->ReOrient();
        return;
    }
    if ((m_pTranslationScale != nullptr && m_pTranslationScale->HasChanged()) ||
        (m_pRotationScale != nullptr && m_pRotationScale->HasChanged()))
    {
        PushUserScales();
    }
}

void C3dCamera::ButtonPressed(OrlProperty* pProperty)
{
    // The null test matters: m_pLookAtFocalPoint is null if its creation failed, and two null
    // pointers would compare equal.
    if (pProperty != nullptr && pProperty == m_pLookAtFocalPoint)
    {
        LookAtFocus();
        return;
    }
    OrlDisplayObject::ButtonPressed(pProperty);
}

std::string C3dCamera::GetPropertyDescription(const OrlProperty* pProperty) const
{
    struct SDescription
    {
        const OrlProperty* m_pProperty;
        const char* m_pszText;
    };
    // Built on each call because the property pointers belong to this one camera. Properties not
    // in the table, such as "Handle zooming by", get their text from the base class.
    const SDescription asDescriptions[] = {
        {m_pProjectionType, "Sets the type of projection used by the camera (perspective or orthographic)"},
        {m_pNavigationType, "Determines the type of mouse-based navigation"},
        {m_pTranslationScale, "Scales movement of the camera (panning, zooming)"},
        {m_pRotationScale, "Scales rotation of the camera"},
        {m_pGridSize, "Sets the outer limit of the grid in 3D projections"},
        {m_pFrozen, "Controls when and how the camera can be moved"},
        {m_pColor, "The color of the 3D icon"},
        {m_pFieldOfView, "Controls the projection's field of view"},
        {m_pIconSizeScale, "Scales the icon"},
        {m_pTarget, "When linked, the camera will 'look' at this object"},
    };
    for (const SDescription& sDescription : asDescriptions)
    {
        if (pProperty != nullptr && pProperty == sDescription.m_pProperty)
        {
            return sDescription.m_pszText;
        }
    }
    return OrlDisplayObject::GetPropertyDescription(pProperty);
}

// Must name the same property that ButtonPressed handles, so that what is shown as a button also
// has an action.
bool C3dCamera::IsPropertyButton(OrlProperty* pProperty) const
{
    return (pProperty != nullptr && pProperty == m_pLookAtFocalPoint) ||
           OrlDisplayObject::IsPropertyButton(pProperty);
}

void C3dCamera::ObjectTransformed(bool bFromParent)
{
    OrlDisplayObject::ObjectTransformed(bFromParent);
}

bool C3dCamera::ContributesToSceneExtents() const
{
    return false;
}

bool C3dCamera::CanDraw3D() const
{
    return true;
}

void C3dCamera::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                       bool /*bTranslucent*/)
{
}

void C3dCamera::Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                               const OrlCameraDescription* /*pCamera*/)
{
}

bool C3dCamera::AllowHighPerformancePicking()
{
    return false;
}

void C3dCamera::OnObjectDeletion(OrlBase* /*pDeleted*/) {}

void C3dCamera::SetupCamera(OrlCameraDescription* pCamera)
{
    if (pCamera == nullptr)
    {
        return;
    }
    // Computed from the local transforms, so that a camera that no scene traversal has visited yet is
    // drawn where it stands.
    const OrlMatrix4 matComposite = ComputeCompositeTransform();
    // The composite transform itself serves as the world-to-camera matrix, so its inverse leads
    // from the camera back to the world.
    pCamera->m_matView = matComposite;
    pCamera->m_matCameraToWorld = matComposite;
    pCamera->m_matCameraToWorld.Invert();
    // From 180 degrees on the perspective collapses (and past it is not defined).
    const float fFieldOfView = Real(m_pFieldOfView, 45.0f);
    // The finite test has to come first, because std::min would pass a NaN through. A stored 200
    // is drawn as 179, a NaN or an infinity as 45. The property itself is not changed.
    pCamera->m_fFieldOfView =
        std::isfinite(fFieldOfView) ? std::min(fFieldOfView, c_fLargestFieldOfView) : 45.0f;
    OrlDisplayObject* pParent = GetParent();
    // Refreshed on every setup, so the navigation follows a parent that has moved; without a
    // parent it gets a default matrix.
    m_pNavigation->SetParentTransform(pParent != nullptr ? pParent->ComputeCompositeTransform()
                                                         : OrlMatrix4());
}

int C3dCamera::GetCameraState()
{
    return Integer(m_pFrozen, 0);
}

void C3dCamera::DuplicateFrom(Orl3dCamera* pOther)
{
    auto* pCamera = dynamic_cast<C3dCamera*>(pOther);
    // Another kind of camera has no navigation to copy, and duplicating a camera onto itself would
    // change nothing but its settings; both leave this camera as it is.
    if (pCamera == nullptr || pCamera == this)
    {
        return;
    }
    // The clone is made for this camera, since a navigation works on the camera it is given.
    m_pNavigation = pCamera->GetNavigation()->CloneType(this);
    const int nType = m_pNavigation->GetType();
    // The navigation is made already: the type's change must not make another.
    m_nLastNavigationType = nType;
    float fTranslation = 1.0f;
    float fRotation = 1.0f;
    // The scales come from the cloned navigation and are written to the properties below. The next
    // PushUserScales therefore sends the same values back instead of overwriting them with this
    // camera's old ones.
    m_pNavigation->GetUserScales(fTranslation, fRotation);
    if (m_pNavigationType != nullptr)
    {
        m_pNavigationType->SetAsInt(nType);
    }
    if (m_pTranslationScale != nullptr)
    {
        m_pTranslationScale->SetAsDouble(fTranslation);
    }
    if (m_pRotationScale != nullptr)
    {
        m_pRotationScale->SetAsDouble(fRotation);
    }
    if (m_pFrozen != nullptr)
    {
        m_pFrozen->SetAsInt(0);
    }
}

void C3dCamera::DrawHud(const OrlCameraDescription* /*pCamera*/) {}

bool C3dCamera::OrientsBasedOnPosition() const
{
    return false;
}

void C3dCamera::MouseButtonPress(const OrlMouseState& /*cMouse*/) {}

void C3dCamera::MouseButtonDoublePress(const OrlMouseState& /*cMouse*/) {}

void C3dCamera::MouseButtonRelease(const OrlMouseState& cMouse)
{
    m_pNavigation->MouseButtonRelease(cMouse);
}

void C3dCamera::MouseWheelMotion(const OrlMouseState& cMouse, short nDelta)
{
    // A wheel delta of 120 at scale 1 adds 40 * 120 * 0.001 = 4.8 degrees, so 45 becomes 49.8.
    // With Alt alone the step is 19.2, and with zoom reversed 45 becomes 40.2.
    if (Integer(m_pZoomHandling, ZOOM_BY_MOVING) == ZOOM_BY_FIELD_OF_VIEW)
    {
        SetFieldOfView(Real(m_pFieldOfView, 45.0f) + Real(m_pTranslationScale, 1.0f) * 40.0f *
                                                         FieldOfViewStep() * static_cast<float>(nDelta) *
                                                         0.001f);
        return;
    }
    // The navigation holds its own scales, so they are refreshed before each motion and an edited
    // property takes effect at once.
    PushUserScales();
    m_pNavigation->MouseWheelMotion(cMouse, nDelta);
}

void C3dCamera::MouseMotion(const OrlMouseState& cMouse, const OrlVec2& vecMotion, bool& bMoved)
{
    // Both buttons must be down; other drags reach the navigation even in this mode. A vertical
    // motion of 10 at scale 1 adds 10 degrees, or 2.5 with Ctrl alone. bMoved is left untouched on
    // this path.
    if (Integer(m_pZoomHandling, ZOOM_BY_MOVING) == ZOOM_BY_FIELD_OF_VIEW &&
        cMouse.IsButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) &&
        cMouse.IsButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE))
    {
        SetFieldOfView(Real(m_pFieldOfView, 45.0f) +
                       Real(m_pTranslationScale, 1.0f) * FieldOfViewStep() * vecMotion.y);
        return;
    }
    PushUserScales();
    m_pNavigation->MouseMotion(cMouse, vecMotion, bMoved);
}

void C3dCamera::Zoom(const OrlBox3& cBox, const OrlVec3& vecRight, const OrlVec3& vecUp, float fScale)
{
    const OrlVec3 vecCentre = cBox.Center();
    // The 0.5 turns the full size into a half size. An extent from 2 to 6 with fScale 1.5 has
    // centre 4 and half size 3, and becomes 1 to 7.
    const OrlVec3 vecHalf = (cBox.m_vecMax - cBox.m_vecMin) * (0.5f * fScale);
    OrlBox3 cWorking(vecCentre - vecHalf, vecCentre + vecHalf);
    // Corners past the float range would put the pivot and the camera at infinity: such a box frames
    // like one that holds nothing.
    const OrlVec3 vecSize = cWorking.m_vecMax - cWorking.m_vecMin;
    // Testing the size rather than the corners also catches finite corners whose difference
    // overflows, such as -3e38 and 3e38.
    if (cWorking.IsValid() &&
        !(std::isfinite(vecSize.x) && std::isfinite(vecSize.y) && std::isfinite(vecSize.z)))
    {
        cWorking = OrlBox3();
    }
    OrlDisplayObject* pParent = GetParent();
    if (pParent != nullptr)
    {
        const OrlMatrix4 matParent = pParent->ComputeCompositeTransform();
        // Elements 12 to 14 are taken as the parent's position. Unless the box is empty or centred
        // on that point, it comes back as a cube around the origin.
        AdjustZoomData(OrlVec3(matParent[12], matParent[13], matParent[14]), cWorking);
    }
    PushUserScales();
    // With a parent the pivot is the centre of the parent's extents, whatever box was passed in;
    // without one it is the centre of the scaled box.
    m_pNavigation->SetPivot(pParent != nullptr ? ParentExtentsCentre() : cWorking.Center());
    m_pNavigation->Zoom(cWorking, vecRight, vecUp);
}

void C3dCamera::AdjustZoomData(const OrlVec3& vecPoint, OrlBox3& cBox)
{
    // A box that holds nothing stays as it is: there is nothing to contain, and its sentinel corners
    // would make an infinite cube.
    if (!cBox.IsValid() || vecPoint == cBox.Center())
    {
        return;
    }
    float fLargest = 0.0f;
    for (int nCorner = 0; nCorner < 8; ++nCorner)
    {
        // The three bits of nCorner choose between minimum and maximum per axis: corner 5, binary
        // 101, takes the largest x, the smallest y and the largest z.
        const OrlVec3 vecCorner((nCorner & 1) != 0 ? cBox.m_vecMax.x : cBox.m_vecMin.x,
                                (nCorner & 2) != 0 ? cBox.m_vecMax.y : cBox.m_vecMin.y,
                                (nCorner & 4) != 0 ? cBox.m_vecMax.z : cBox.m_vecMin.z);
        fLargest = std::max(fLargest, (vecCorner - vecPoint).Length());
    }
    // The factor squared is one half, so this is half the largest distance: a distance of 10 gives
    // a cube from -5 to 5 on each axis.
    const float fHalf = fLargest * 0.70710677f * 0.70710677f;
    cBox = OrlBox3(OrlVec3(-fHalf, -fHalf, -fHalf), OrlVec3(fHalf, fHalf, fHalf));
}

void C3dCamera::GetDisplaySystemControlledProperties(std::vector<OrlProperty*>& vProperties)
{
    for (OrlProperty* pProperty :
         {m_pNavigationType, m_pTranslationScale, m_pRotationScale, m_pGridSize, m_pFieldOfView})
    {
        // A property that could not be created is left out, so the caller's list gains no null
        // entries from here.
        if (pProperty != nullptr)
        {
            vProperties.push_back(pProperty);
        }
    }
}

void C3dCamera::SelectFocus() {}

void C3dCamera::LookAtFocus()
{
    if (GetParent() == nullptr)
    {
        return;
    }
    // The pivot is set first because the re-orientation is meant to use the new one.
    m_pNavigation->SetPivot(ParentExtentsCentre());
    m_pNavigation->ReOrient();
}

OrlProperty* C3dCamera::GetGuiProperty() const
{
    return m_pNavigationType;
}

float C3dCamera::GetGridSize() const
{
    // The default setting of 60 gives 30.
    return Real(m_pGridSize, 60.0f) * 0.5f;
}

void C3dCamera::SaveSpecial(OrlXMLInterface* pXml)
{
    // If the element cannot be added, nothing is written and the matching MoveToParent is skipped
    // too, which keeps the position in the document balanced.
    if (pXml == nullptr || !pXml->AddAndMoveToChildNode(c_pszSpecialElement))
    {
        return;
    }
    pXml->WriteInt("Navigation_type", Integer(m_pNavigationType, 0));
    pXml->WriteFloat("Translation_scale", Real(m_pTranslationScale, 1.0f));
    pXml->WriteFloat("Rotation_scale", Real(m_pRotationScale, 1.0f));
    OrlMatrix4 matTransform;
    GetTransform(matTransform);
    for (int nGroup = 0; nGroup < 4; ++nGroup)
    {
        for (int nValue = 0; nValue < 4; ++nValue)
        {
            pXml->WriteFloat(TransformElementName(nGroup, nValue), matTransform[4 * nGroup + nValue]);
        }
    }
    pXml->MoveToParent();
}

// The order matters: navigation type, then scales, then transform. Values that are missing or not
// finite fall back one by one, so a single bad number does not discard the rest.
void C3dCamera::LoadSpecial(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    if (!pXml->MoveToChildNode(c_pszSpecialElement))
    {
        PrintError("Failed to find child node 'Special_Camera_Attributes'\n");
        return;
    }
    int nType = pXml->ReadInt("Navigation_type", 0);
    // Calculate would keep the old navigation for a value outside the range, so the value is
    // replaced before it reaches the property.
    if (nType < 0 || nType >= CNavigation::NAVIGATION_TYPE_COUNT)
    {
        PrintWarning("\"Navigation_type\" %d is not a navigation type; 0 is used instead", nType);
        nType = 0;
    }
    if (m_pNavigationType != nullptr)
    {
        m_pNavigationType->SetAsInt(nType);
    }
    // The navigation is replaced now, so that its re-orientation comes before the stored transform.
    InvokeCalculate();

    auto read = [this, pXml](const std::string& strName, float fDefault)
    {
        const float fValue = pXml->ReadFloat(strName, fDefault);
        if (std::isfinite(fValue))
        {
            return fValue;
        }
        PrintWarning("\"%s\" is not a finite number; %g is used instead", strName.c_str(),
                     static_cast<double>(fDefault));
        return fDefault;
    };
    if (m_pTranslationScale != nullptr)
    {
        m_pTranslationScale->SetAsDouble(read("Translation_scale", 1.0f));
    }
    if (m_pRotationScale != nullptr)
    {
        m_pRotationScale->SetAsDouble(read("Rotation_scale", 1.0f));
    }
    OrlMatrix4 matTransform;
    for (int nGroup = 0; nGroup < 4; ++nGroup)
    {
        for (int nValue = 0; nValue < 4; ++nValue)
        {
            // The fallback values form the identity matrix: 1 where group and value are equal, 0
            // elsewhere.
            matTransform[4 * nGroup + nValue] =
                read(TransformElementName(nGroup, nValue), nGroup == nValue ? 1.0f : 0.0f);
        }
    }
    // A copy is inverted just to find out whether the matrix has an inverse, which SetupCamera
    // needs; the matrix that gets stored is the one that was read.
    OrlMatrix4 matInverse = matTransform;
    if (matInverse.Invert())
    {
        SetTransform(matTransform);
    }
    else
    {
        PrintWarning("the stored transform is singular; the camera keeps its current one");
    }
    // Reached with a usable and with a singular transform, so the position in the document is
    // restored in both cases.
    pXml->MoveToParent();
}

void C3dCamera::GlobalScale(float fFactor)
{
    m_pNavigation->GlobalScale(fFactor);
}

CNavigation* C3dCamera::GetNavigation() const
{
    return m_pNavigation.get();
}

// The new navigation is given this camera and belongs to the caller. A new type needs a case here,
// an entry in the constructor's list of names and an icon slot.
std::unique_ptr<CNavigation> C3dCamera::MakeNavigation(int nType)
{
    switch (nType)
    {
        case CNavigation::NAVIGATION_STANDARD:
            return std::make_unique<CStandardNavigation>(this);
        case CNavigation::NAVIGATION_TRACKBALL:
            return std::make_unique<CTrackballNavigation>(this);
        case CNavigation::NAVIGATION_TRAVELER:
            return std::make_unique<CTravelerNavigation>(this);
        default:
            return nullptr;
    }
}

// Scales whose property is missing are sent as 1.
void C3dCamera::PushUserScales()
{
    m_pNavigation->SetUserScale(Real(m_pTranslationScale, 1.0f), Real(m_pRotationScale, 1.0f));
}

float C3dCamera::FieldOfViewStep()
{
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    GetReverseStates(bTranslate, bRotate, bZoom);
    const float fSign = bZoom ? -1.0f : 1.0f;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bAlt = pApp != nullptr && pApp->IsAltDown();
    const bool bCtrl = pApp != nullptr && pApp->IsCtrlDown();
    // Alt and Ctrl together cancel out to 1. With zoom reversed and Alt alone the result is -4.
    // Without an application object both keys count as up.
    const float fModifier = bAlt && !bCtrl ? 4.0f : (bCtrl && !bAlt ? 0.25f : 1.0f);
    return fSign * fModifier;
}

void C3dCamera::SetFieldOfView(float fDegrees)
{
    // The property keeps the lower limit; the upper one keeps the perspective drawable.
    if (m_pFieldOfView != nullptr && std::isfinite(fDegrees))
    {
        m_pFieldOfView->SetAsDouble(std::min(fDegrees, c_fLargestFieldOfView));
    }
}

// Uses the direct parent's extents, not those of the whole scene, and gives the origin when there
// is no parent.
OrlVec3 C3dCamera::ParentExtentsCentre() const
{
    const OrlDisplayObject* pParent = GetParent();
    return pParent != nullptr ? pParent->GetExtents().Center() : OrlVec3::kZero;
}
