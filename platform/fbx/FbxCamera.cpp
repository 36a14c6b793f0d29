/*
 * Gives a camera attribute its named properties with their defaults, converts between focal length
 * and angle of view, and writes the few camera values that get child records of their own. The
 * conversions keep no result: they read the film size and aperture mode from the properties at the
 * moment of the call. The constructor already uses one of them to work out a default, which fixes
 * part of the order in which it adds properties.
 */
#include "platform/fbx/FbxCamera.h"

#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxRecord.h"

#include <cmath>

namespace fbxsdk
{
namespace
{
constexpr double c_dDegToRad = 0.017453292519943295;
constexpr double c_dRadToDeg = 57.29577951308232;
constexpr double c_dMillimetresPerInch = 25.4;
} // namespace

FbxCameraSwitcher::FbxCameraSwitcher(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    CameraIndex = AddProperty("Camera Index", "int", "Integer", "A", 1);
}

FbxCamera::FbxCamera(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    Position = AddProperty("Position", "Vector", "", "A", FbxDouble3(0, 0, 0));
    UpVector = AddProperty("UpVector", "Vector", "", "A", FbxDouble3(0, 1, 0));
    InterestPosition = AddProperty("InterestPosition", "Vector", "", "A", FbxDouble3(0, 0, 0));
    Roll = AddProperty("Roll", "Roll", "", "A", 0.0);
    BackgroundColor = AddProperty("BackgroundColor", "Color", "", "A", FbxDouble3(0.63, 0.63, 0.63));
    AspectRatioMode = AddEnumProperty("AspectRatioMode", "", eWindowSize);
    AspectWidth = AddProperty("AspectWidth", "double", "Number", "", 320.0);
    AspectHeight = AddProperty("AspectHeight", "double", "Number", "", 200.0);
    PixelAspectRatio = AddProperty("PixelAspectRatio", "double", "Number", "", 1.0);
    FilmWidth = AddProperty("FilmWidth", "double", "Number", "", 0.816);
    FilmHeight = AddProperty("FilmHeight", "double", "Number", "", 0.612);
    // Derived from the two film defaults above, about 1.333, so a change to either of them has to
    // be repeated here.
    FilmAspectRatio = AddProperty("FilmAspectRatio", "double", "Number", "", 0.816 / 0.612);
    FilmSqueezeRatio = AddProperty("FilmSqueezeRatio", "double", "Number", "", 1.0);
    FilmOffsetX = AddProperty("FilmOffsetX", "Number", "", "A", 0.0);
    FilmOffsetY = AddProperty("FilmOffsetY", "Number", "", "A", 0.0);
    ApertureMode = AddEnumProperty("ApertureMode", "", eFocalLength);
    GateFit = AddEnumProperty("GateFit", "", eFitNone);
    FocalLength = AddProperty("FocalLength", "Number", "", "A", 35.0);
    // The film size and ApertureMode must already be added, because this default is computed from
    // them. The width of 0.816 inches is 20.7264 mm, and 2 * atan(20.7264 / 70) is about 32.99
    // degrees.
    FieldOfView = AddProperty("FieldOfView", "FieldOfView", "", "A", ComputeFieldOfView(35.0));
    FieldOfViewX = AddProperty("FieldOfViewX", "FieldOfViewX", "", "A", 40.0);
    FieldOfViewY = AddProperty("FieldOfViewY", "FieldOfViewY", "", "A", 40.0);
    NearPlane = AddProperty("NearPlane", "double", "Number", "", 10.0);
    FarPlane = AddProperty("FarPlane", "double", "Number", "", 4000.0);
    FocusDistance = AddProperty("FocusDistance", "double", "Number", "", 200.0);
    ProjectionType = AddEnumProperty("CameraProjectionType", "", ePerspective);
    OrthoZoom = AddProperty("OrthoZoom", "double", "Number", "", 1.0);
}

void FbxCamera::SetAspect(EAspectRatioMode eMode, double dWidth, double dHeight)
{
    AspectRatioMode.Set(static_cast<int>(eMode));
    AspectWidth.Set(dWidth);
    AspectHeight.Set(dHeight);
}

double FbxCamera::ComputeFieldOfView(double dFocalLength) const
{
    // Only eVertical measures across the film height; the other modes, eFocalLength included, use
    // the width. Inches become millimetres here so that the unit cancels against the focal length.
    const double dAperture =
        (GetApertureMode() == eVertical ? GetApertureHeight() : GetApertureWidth()) * c_dMillimetresPerInch;
    // Keeps a zero focal length out of the division; 0 then means that there is no angle.
    if (dFocalLength <= 0.0 || dAperture <= 0.0)
        return 0.0;
    return 2.0 * std::atan(dAperture / (2.0 * dFocalLength)) * c_dRadToDeg;
}

// Inverse of ComputeFieldOfView for the same aperture and mode. With the default film width, 90
// degrees gives tan(45) = 1 and so 20.7264 / 2 = 10.3632 mm.
double FbxCamera::ComputeFocalLength(double dAngleOfView) const
{
    const double dAperture =
        (GetApertureMode() == eVertical ? GetApertureHeight() : GetApertureWidth()) * c_dMillimetresPerInch;
    const double dTan = std::tan(dAngleOfView * 0.5 * c_dDegToRad);
    // An angle of 0, a small negative one or one between 180 and 360 degrees has no positive
    // half-angle tangent and ends here.
    if (dTan <= 0.0 || dAperture <= 0.0)
        return 0.0;
    return dAperture / (2.0 * dTan);
}

void FbxCamera::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("TypeFlags").AddValue(CFbxValue::String("Camera"));
    rRecord.AddChild("GeometryVersion").AddValue(CFbxValue::Int32(124));
    auto addVector = [&rRecord](const char* pName, const FbxDouble3& v)
    {
        CFbxRecord& rVector = rRecord.AddChild(pName);
        for (int i = 0; i < 3; ++i)
            rVector.AddValue(CFbxValue::Double(v[i]));
    };
    const FbxDouble3 vPosition = Position.Get();
    const FbxDouble3 vInterest = InterestPosition.Get();
    addVector("Position", vPosition);
    addVector("Up", UpVector.Get());
    // Stored as the offset from the camera to its interest, not as a point: position (0, 0, 10)
    // with interest (0, 0, 0) writes (0, 0, -10).
    addVector("LookAt", FbxDouble3(vInterest[0] - vPosition[0], vInterest[1] - vPosition[1],
                                   vInterest[2] - vPosition[2]));
    rRecord.AddChild("CameraOrthoZoom").AddValue(CFbxValue::Double(OrthoZoom.Get()));
}
} // namespace fbxsdk
