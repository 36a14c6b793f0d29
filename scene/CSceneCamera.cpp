/*
 * Holds the settings of a scene camera as properties and derives from them what the views and
 * exports need: the camera type, the orthographic extents, the near and far rectangles and the
 * pixel size of an image. The constructor creates the properties; from then on Calculate compares
 * them for changes, refreshes the cached members and has ComputeFrustum rebuild the rectangles.
 * IsPropertyVisible follows the camera type and the resolution choices, so that the user sees only
 * the settings that apply. A pressed button ends in RunExportAction, which lends this camera to
 * the active view for the length of one export and then restores the view.
 */
#include "scene/CSceneCamera.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CFbxWrapper.h"
#include "scene/CSceneCameraViewHost.h"
#include "scene/SceneClassId.h"
#include "scene/SceneProperties.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The longest side a custom size may ask for.
constexpr int c_nMaxPixels = 1073741823;
// The pixel sizes of "Render:Resolution", in the order of its choices.
constexpr int c_aanRenderSizes[5][2] = {{640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}, {7680, 4320}};
// The pixel sizes of "Export:Resolution", in the order of its choices.
constexpr int c_anExportSizes[4] = {1024, 2048, 4096, 8192};

// A ratio the views can divide by: 1 for one that is not a positive finite number.
float UsableRatio(float fRatio)
{
    // Zero, a negative value, an infinity and NaN all give 1, so a caller never divides by them.
    return std::isfinite(fRatio) && fRatio > 0.0f ? fRatio : 1.0f;
}

// A pixel count truncated toward zero, kept between 1 and the largest custom size.
int PixelCount(double dValue)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 1.
    if (!(dValue >= 1.0))
        return 1;
    // The upper bound is tested before the cast, because converting a double too large for an int
    // is undefined. A value of 682.67 gives 682.
    return dValue >= c_nMaxPixels ? c_nMaxPixels : static_cast<int>(dValue);
}
} // namespace

CSceneCamera::CSceneCamera(CTreeModel* pModel) : m_pModel(pModel)
{
    SetName("Capture Object");
    CreateCameraProperties();
    AddTransformProperties(true, true, false);
    SetExtents(OrlBox3(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(-1.0f, -1.0f, -1.0f)));
}

CSceneCamera::~CSceneCamera() = default;

ORL_GUID CSceneCamera::GetClassID() const
{
    return MakeSceneClassId(0x47FED7147C15EC51ull, 0x65897381C3C41096ull);
}

std::string CSceneCamera::GetType() const
{
    return "SceneCamera";
}

// Creates the properties and keeps a pointer to each. A pointer may be null, which is why the
// readers go through IntOf and FloatOf or test it first.
void CSceneCamera::CreateCameraProperties()
{
    const auto fnMake = [this](const char* szName, OrlDataType eType)
    { return CreateProperty(szName, eType, true); };
    const auto fnReal = [this](const char* szName, float fDefault, float fMin, float fMax)
    { return MakeRealSetting(*this, szName, fDefault, fMin, fMax); };
    const auto fnChoice = [this](const char* szName, const std::vector<std::string>& vNames, int nDefault)
    { return MakeChoiceSetting(*this, szName, vNames, nDefault); };
    // An integer property for a pixel count, clamped from 1 to c_nMaxPixels; a default of 0 means
    // that no value is set at all.
    const auto fnCount = [&fnMake](const char* szName, int nDefault)
    {
        OrlProperty* p = fnMake(szName, ORL_INTEGER);
        if (p != nullptr)
        {
            p->SetClamp(1, c_nMaxPixels);
            if (nDefault != 0)
                p->SetAsInt(nDefault);
        }
        return p;
    };
    // SetCameraType writes an ECameraType straight into this property and Calculate compares the
    // index with the same constants, so the order of the names must match the enum's numbering.
    m_pType = fnChoice("Settings:Type", {"Perspective", "Orthographic", "FBX camera"}, 0);
    m_pWidth = fnReal("Settings:Width", 5.0f, 0.0f, FLT_MAX);
    m_pHeight = fnReal("Settings:Height", 5.0f, 0.0f, FLT_MAX);
    m_pDepth = fnReal("Settings:Depth", 2.0f, 0.0f, FLT_MAX);
    m_pFieldOfView = fnReal("Settings:FOV", 45.0f, 0.1f, FLT_MAX);
    m_pNear = fnReal("Settings:Near", 0.01f, 0.0f, FLT_MAX);
    m_pFar = fnReal("Settings:Far", 100.0f, 0.0f, FLT_MAX);
    m_pIconScale = fnReal("Visualization:Icon scale", 1.0f, 0.0f, FLT_MAX);
    m_pOverlayShow = fnChoice("Overlay:Show", {"When selected", "Always", "Never"}, 0);
    m_pOverlaySize = fnReal("Overlay:Size", 0.2f, 0.0f, 1.0f);
    if (m_pOverlayShow != nullptr)
        m_pOverlayShow->SetDisplayName("Visualization:Overlay:Style");
    if (m_pOverlaySize != nullptr)
        m_pOverlaySize->SetDisplayName("Visualization:Overlay:Size");
    // "Custom" is choice 4 here; GetLargestExportDimension and IsPropertyVisible test that number,
    // and the choices before it index c_anExportSizes. A new size has to be added in all of these
    // places.
    m_pExportResolution = fnChoice("Export:Resolution", {"1024", "2048", "4096", "8192", "Custom"}, 0);
    m_pExportCustomResolution = fnCount("Export:Custom resolution", 512);
    // A boolean that serves as a button: IsPropertyButton reports it as one and ButtonPressed
    // starts its action. The two buttons of the Render group work the same way.
    m_pExportMaterial = fnMake("Export:Export material...", ORL_BOOLEAN);
    // The first five choices index c_aanRenderSizes and "Custom" is number 5; the default, 2, is
    // 1920 x 1080.
    m_pRenderResolution = fnChoice("Render:Resolution",
                                   {"480p (640x480)", "720p (1280x720)", "1080p (1920x1080)",
                                    "4K (3840x2160)", "8K (7680x4320)", "Custom"},
                                   2);
    // No size is set: both read as 1 until the user gives one.
    m_pRenderWidth = fnCount("Render:Width", 0);
    m_pRenderHeight = fnCount("Render:Height", 0);
    m_pRenderPhoto = fnMake("Render:Render photo...", ORL_BOOLEAN);
    m_pExportImage = fnMake("Render:Export image...", ORL_BOOLEAN);
    m_pFbxFilename = fnMake("Settings:FBX filename", ORL_FILENAME);
    m_pFbxCameras = fnChoice("Settings:Cameras", {"None"}, 0);
    m_pFbxScale = fnMake("Settings:FBX scale", ORL_REAL);
    if (m_pFbxScale != nullptr)
        m_pFbxScale->SetAsDouble(1.0);
}

void CSceneCamera::Save(OrlXMLInterface* /*pXml*/) {}

// Takes nothing from the XML itself; it rebuilds the near and far rectangles, which are derived
// from the property values and would otherwise keep their earlier state.
void CSceneCamera::Load(OrlXMLInterface* /*pXml*/)
{
    ComputeFrustum();
}

// A missing property reads as 0, which is the first entry of a choice; the pixel counts are raised
// to 1 by their callers.
int CSceneCamera::IntOf(OrlProperty* pProperty)
{
    return pProperty != nullptr ? pProperty->GetAsInt() : 0;
}

float CSceneCamera::FloatOf(OrlProperty* pProperty)
{
    return pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : 0.0f;
}

// The value read from the property is dropped on purpose: the read is there for its side effect,
// and the answer is the cached member, which Calculate has already limited to the three known
// types.
CSceneCamera::ECameraType CSceneCamera::GetCameraType() const
{
    // Reading a property runs the calculation a change left pending.
    if (m_pType != nullptr)
        m_pType->GetAsInt();
    return m_eCameraType;
}

// Changes only the property; m_eCameraType follows when Calculate runs.
void CSceneCamera::SetCameraType(ECameraType eType)
{
    if (m_pType != nullptr)
        m_pType->SetAsInt(eType);
}

// The order matters: the type is settled first, because the test for loading an FBX file reads
// m_eCameraType, and the file is loaded before a changed camera choice is handled. A type and a
// filename changed together therefore work in one pass.
void CSceneCamera::Calculate()
{
    const auto fnChanged = [](const OrlProperty* p) { return p != nullptr && p->HasChanged(); };
    if (fnChanged(m_pType))
    {
        const int nType = IntOf(m_pType);
        // Any number other than the orthographic and FBX ones becomes perspective.
        m_eCameraType = nType == CAMERA_ORTHOGRAPHIC ? CAMERA_ORTHOGRAPHIC
                        : nType == CAMERA_FBX        ? CAMERA_FBX
                                                     : CAMERA_PERSPECTIVE;
        ComputeFrustum();
    }
    m_fOrthoWidth = FloatOf(m_pWidth);
    m_fOrthoHeight = FloatOf(m_pHeight);
    m_fOrthoDepth = FloatOf(m_pDepth);
    // Gathered before the base class calculates and used after it, so the answer does not depend
    // on what that call does to the changed marks. These three properties decide which others
    // IsPropertyVisible shows.
    const bool bShownSettingsChanged =
        fnChanged(m_pType) || fnChanged(m_pExportResolution) || fnChanged(m_pRenderResolution);
    if (fnChanged(m_pFieldOfView) || fnChanged(m_pNear) || fnChanged(m_pFar))
        ComputeFrustum();
    if (fnChanged(m_pFbxFilename) && m_eCameraType == CAMERA_FBX)
        LoadFbxFile();
    if (fnChanged(m_pFbxCameras))
        ChangeFbxCamera();
    OrlDisplayObject::Calculate();
    if (bShownSettingsChanged)
        RedrawPropertyBars();
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
}

void CSceneCamera::RedrawPropertyBars() const
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
}

// The property itself has no practical upper limit, while the tangent of the half angle in
// ComputeFrustum grows without bound towards 180 degrees; the cap keeps it usable.
float CSceneCamera::GetFieldOfView() const
{
    return std::min(FloatOf(m_pFieldOfView), c_fMaxFieldOfView);
}

float CSceneCamera::GetNearPlane() const
{
    return FloatOf(m_pNear);
}

float CSceneCamera::GetFarPlane() const
{
    return FloatOf(m_pFar);
}

// Rebuilds the near and far rectangles of a perspective view. For an orthographic camera, or an
// FBX frame that is orthographic, it returns early and both rectangles keep their last values, so
// they mean something only for a perspective view.
void CSceneCamera::ComputeFrustum()
{
    float fAspect = 1.0f, fNear = 0.0f, fFar = 0.0f, fFieldOfView = 45.0f;
    if (GetCameraType() == CAMERA_ORTHOGRAPHIC)
        return;
    if (GetCameraType() == CAMERA_FBX)
    {
        const SCameraFrame sFrame = GetCurrentFrameFbx();
        if (sFrame.m_bOrthographic)
            return;
        fFieldOfView = std::min(sFrame.m_fFieldOfView, c_fMaxFieldOfView);
        fAspect = UsableRatio(sFrame.m_fAspectRatio);
        fNear = sFrame.m_fNear;
        fFar = sFrame.m_fFar;
    }
    else
    {
        fAspect = GetAspectRatio();
        fNear = GetNearPlane();
        fFar = GetFarPlane();
        fFieldOfView = GetFieldOfView();
    }
    // The field of view is vertical.
    const float t = std::tan(fFieldOfView * 0.5f * 0.017453292f);
    // The view looks along +Y: x spans the width, z the height, and y is the plane's distance.
    // With 45 degrees t is about 0.414, so a far plane at 100 and a 1920 x 1080 image reach about
    // 41.4 up and down and 73.6 to each side.
    m_cNearRectangle = OrlBox3(OrlVec3(-fAspect * fNear * t, fNear, -fNear * t),
                               OrlVec3(fAspect * fNear * t, fNear, fNear * t));
    m_cFarRectangle =
        OrlBox3(OrlVec3(-fAspect * fFar * t, fFar, -fFar * t), OrlVec3(fAspect * fFar * t, fFar, fFar * t));
}

// This method and GetExportDimensions call each other, but never in a circle: the orthographic
// ratio comes from the width and height settings alone, and the perspective ratio from the render
// size, which needs no ratio. Keep it so when adding a case.
float CSceneCamera::GetAspectRatio() const
{
    switch (GetCameraType())
    {
        case CAMERA_ORTHOGRAPHIC:
        {
            const float fHeight = FloatOf(m_pHeight);
            return fHeight > 0.0f ? UsableRatio(FloatOf(m_pWidth) / fHeight) : 1.0f;
        }
        case CAMERA_FBX:
            // Without loaded frames the current frame is not asked for.
            return m_vFbxFrames.empty() ? 1.0f : UsableRatio(GetCurrentFrameFbx().m_fAspectRatio);
        default:
        {
            int nWidth = 100, nHeight = 100;
            GetExportDimensions(nWidth, nHeight);
            return nHeight > 0 ? UsableRatio(static_cast<float>(nWidth) / static_cast<float>(nHeight)) : 1.0f;
        }
    }
}

// The longer side of an orthographic export in pixels. A choice outside the list falls back to
// 1024, and a custom size is at least 1.
int CSceneCamera::GetLargestExportDimension() const
{
    const int nChoice = IntOf(m_pExportResolution);
    if (nChoice >= 0 && nChoice < 4)
        return c_anExportSizes[nChoice];
    if (nChoice == 4)
        return std::max(1, IntOf(m_pExportCustomResolution));
    return c_anExportSizes[0];
}

void CSceneCamera::GetExportDimensions(int& rWidth, int& rHeight) const
{
    const int nLargest = GetLargestExportDimension();
    if (GetCameraType() == CAMERA_ORTHOGRAPHIC)
    {
        // The longer side gets the full size and the other is scaled by the ratio, never below one
        // pixel. At 1024, a 3 x 2 camera gives 1024 x 682 and a 1 x 2 camera 512 x 1024.
        const float a = GetAspectRatio();
        if (a == 1.0f)
        {
            rWidth = rHeight = nLargest;
        }
        else if (a > 1.0f)
        {
            rWidth = nLargest;
            rHeight = PixelCount(static_cast<double>(nLargest) / a);
        }
        else
        {
            rWidth = PixelCount(static_cast<double>(a) * nLargest);
            rHeight = nLargest;
        }
        return;
    }
    // Choices 0 to 4 come from the table; any other number takes the custom sides, each at least
    // 1.
    const int nChoice = IntOf(m_pRenderResolution);
    if (nChoice >= 0 && nChoice < 5)
    {
        rWidth = c_aanRenderSizes[nChoice][0];
        rHeight = c_aanRenderSizes[nChoice][1];
        return;
    }
    rWidth = std::max(1, IntOf(m_pRenderWidth));
    rHeight = std::max(1, IntOf(m_pRenderHeight));
}

// For each of the three camera types exactly one of this and ShowsRenderSettings holds; an FBX
// camera goes by whether it is orthographic.
bool CSceneCamera::ShowsExportSettings() const
{
    return GetCameraType() == CAMERA_ORTHOGRAPHIC || (GetCameraType() == CAMERA_FBX && m_bFbxOrthographic);
}

bool CSceneCamera::ShowsRenderSettings() const
{
    return GetCameraType() == CAMERA_PERSPECTIVE || (GetCameraType() == CAMERA_FBX && !m_bFbxOrthographic);
}

// Properties not named here, such as the icon scale and the overlay settings, are always visible;
// null is not.
bool CSceneCamera::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
        return false;
    if (pProperty == m_pWidth || pProperty == m_pHeight || pProperty == m_pDepth)
        return GetCameraType() == CAMERA_ORTHOGRAPHIC;
    if (pProperty == m_pFieldOfView || pProperty == m_pNear || pProperty == m_pFar)
        return GetCameraType() == CAMERA_PERSPECTIVE;
    if (pProperty == m_pExportResolution || pProperty == m_pExportMaterial)
        return ShowsExportSettings();
    if (pProperty == m_pExportCustomResolution)
        return GetCameraType() == CAMERA_ORTHOGRAPHIC && IntOf(m_pExportResolution) == 4;
    if (pProperty == m_pRenderResolution || pProperty == m_pRenderPhoto || pProperty == m_pExportImage)
        return ShowsRenderSettings();
    if (pProperty == m_pRenderWidth || pProperty == m_pRenderHeight)
        return ShowsRenderSettings() && IntOf(m_pRenderResolution) == 5;
    if (pProperty == m_pFbxFilename || pProperty == m_pFbxCameras || pProperty == m_pFbxScale)
        return GetCameraType() == CAMERA_FBX;
    return true;
}

bool CSceneCamera::IsPropertyButton(OrlProperty* pProperty) const
{
    // The null test comes first because a member may itself be null, and a null argument would
    // then match it. ButtonPressed guards its comparisons for the same reason.
    if (pProperty != nullptr &&
        (pProperty == m_pExportMaterial || pProperty == m_pRenderPhoto || pProperty == m_pExportImage))
        return true;
    return OrlTransform::IsPropertyButton(pProperty);
}

void CSceneCamera::ButtonPressed(OrlProperty* pProperty)
{
    if (pProperty != nullptr && pProperty == m_pExportMaterial)
        ExportMaterial();
    else if (pProperty != nullptr && pProperty == m_pExportImage)
        ExportImage();
    else if (pProperty != nullptr && pProperty == m_pRenderPhoto)
        RenderPhoto();
    else
        OrlTransform::ButtonPressed(pProperty);
}

void CSceneCamera::ObjectTransformed(bool bFromParent)
{
    OrlDisplayObject::ObjectTransformed(bFromParent);
}

// Does nothing when the active view cannot host a scene camera. Otherwise the host is switched to
// this camera before the action runs and restored after it returns, so the action must finish its
// work before returning.
void CSceneCamera::RunExportAction(void (*pfnAction)(CSceneCamera* pCamera))
{
    CSceneCameraViewHost* pHost = CSceneCameraViewHost::Active();
    if (pHost == nullptr)
        return;
    pHost->SetSceneCameraForExporting(this);
    pfnAction(this);
    pHost->RestoreViewAfterExporting();
}

// Null without an application, without an active view, or when that view is not a
// CSceneCameraViewHost; dynamic_cast passes a null pointer through as null.
CSceneCameraViewHost* CSceneCameraViewHost::Active()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr ? dynamic_cast<CSceneCameraViewHost*>(pApp->GetActiveDisplaySystem()) : nullptr;
}

void CSceneCamera::ExportImage()
{
    // The lambda captures nothing, so it converts to the plain function pointer that
    // RunExportAction takes. It uses the application pointer unchecked because an action runs only
    // after Active has found a host, which requires the application. The two actions below rely on
    // the same.
    RunExportAction([](CSceneCamera* pCamera)
                    { OrlSysApp::m_pOrlSysApp->ExportImageFromSceneCamera(pCamera); });
}

void CSceneCamera::ExportMaterial()
{
    RunExportAction([](CSceneCamera* pCamera)
                    { OrlSysApp::m_pOrlSysApp->ExportMaterialFromSceneCamera(pCamera); });
}

void CSceneCamera::RenderPhoto()
{
    RunExportAction([](CSceneCamera* pCamera)
                    { OrlSysApp::m_pOrlSysApp->RenderPhotoFromSceneCamera(pCamera); });
}
