#pragma once
// A camera attribute and its properties, with the conversions between focal length and field of
// view that its aperture gives. Film sizes are in inches, focal lengths in millimetres, angles in
// degrees.

#include "platform/fbx/FbxCreatable.h"
#include "platform/fbx/FbxNodeAttribute.h"

namespace fbxsdk
{
class FbxCamera : public FbxCreatable<FbxCamera, FbxNodeAttribute>
{
public:
    enum EProjectionType
    {
        ePerspective,
        eOrthogonal
    };
    enum EApertureMode
    {
        eHorizAndVert,
        eHorizontal,
        eVertical,
        eFocalLength
    };
    enum EGateFit
    {
        eFitNone,
        eFitVertical,
        eFitHorizontal,
        eFitFill,
        eFitOverscan,
        eFitStretch
    };
    enum EAspectRatioMode
    {
        eWindowSize,
        eFixedRatio,
        eFixedResolution,
        eFixedWidth,
        eFixedHeight
    };

    FbxCamera(FbxManager& rManager, const char* pName);

    EType GetAttributeType() const override { return eCamera; }
    std::string GetRecordType() const override { return "Camera"; }
    const char* GetTemplateName() const override { return "FbxCamera"; }
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

    double GetApertureWidth() const { return FilmWidth.Get(); }
    double GetApertureHeight() const { return FilmHeight.Get(); }
    void SetApertureWidth(double dInches) { FilmWidth.Set(dInches); }
    void SetApertureHeight(double dInches) { FilmHeight.Set(dInches); }
    EApertureMode GetApertureMode() const { return static_cast<EApertureMode>(ApertureMode.Get()); }
    void SetApertureMode(EApertureMode eMode) { ApertureMode.Set(static_cast<int>(eMode)); }
    double GetPixelRatio() const { return PixelAspectRatio.Get(); }
    double GetSqueezeRatio() const { return FilmSqueezeRatio.Get(); }
    double GetNearPlane() const { return NearPlane.Get(); }
    double GetFarPlane() const { return FarPlane.Get(); }
    void SetNearPlane(double d) { NearPlane.Set(d); }
    void SetFarPlane(double d) { FarPlane.Set(d); }
    EAspectRatioMode GetAspectRatioMode() const
    {
        return static_cast<EAspectRatioMode>(AspectRatioMode.Get());
    }
    void SetAspect(EAspectRatioMode eMode, double dWidth, double dHeight);
    double GetAspectWidth() const { return AspectWidth.Get(); }
    double GetAspectHeight() const { return AspectHeight.Get(); }

    // The angle of view that a focal length gives across the aperture (its height in vertical mode,
    // its width otherwise), and the focal length that gives an angle; 0 for lengths or angles that
    // give none.
    double ComputeFieldOfView(double dFocalLength) const;
    double ComputeFocalLength(double dAngleOfView) const;

    FbxPropertyT<FbxDouble3> Position, UpVector, InterestPosition;
    FbxPropertyT<double> Roll;
    FbxPropertyT<FbxDouble3> BackgroundColor;
    FbxPropertyT<int> AspectRatioMode;
    FbxPropertyT<double> AspectWidth, AspectHeight, PixelAspectRatio;
    FbxPropertyT<double> FilmWidth, FilmHeight, FilmAspectRatio, FilmSqueezeRatio, FilmOffsetX, FilmOffsetY;
    FbxPropertyT<int> ApertureMode, GateFit;
    FbxPropertyT<double> FieldOfView, FieldOfViewX, FieldOfViewY, FocalLength;
    FbxPropertyT<double> NearPlane, FarPlane, FocusDistance;
    FbxPropertyT<int> ProjectionType;
    FbxPropertyT<double> OrthoZoom;
};
} // namespace fbxsdk
