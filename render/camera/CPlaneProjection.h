#pragma once
// CPlaneProjection: an orthographic view of the scene along one world axis, with the viewport's grid as
// its camera: the grid's view box is the area shown, mapped onto the whole view. The three kinds differ
// only in the axes they look along: CXYPlane looks down the Z axis (X right, Y up), CXZPlane along +Y
// (X right, Z up) and CYZPlane along -X (Y right, Z up). Framing fits the extents seen along the view
// axis, with a margin, into the box at the view's aspect ratio. While a plane view draws, its grid is
// turned to face the view, in the plane through the origin that the view looks at; the view draws nothing
// of its own after the scene.
//
// Threading: GUI thread only, with the view's OpenGL context current while drawing.

#include "render/camera/CProjection.h"

class CPlaneProjection : public CProjection
{
public:
    CPlaneProjection(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription);
    // The grid lies on the ground again for the slot's next view.
    ~CPlaneProjection() override;

    void PrepareToRender(bool bPicking) override;
    // The box around the extents' corners on the view's two axes, grown by a twentieth on each side and
    // padded to the view's aspect ratio; an invalid box frames (-10, -10)-(10, 10). fScale multiplies
    // the box about its centre (values that are not positive and finite count as 1).
    void ZoomAll(const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale) override;
    void ZoomRegion(OrlBox3& cBox, const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale) override;
    void ZoomPrevious() override;

    // The world directions of the view's right, up and backward axes (rows of the view rotation).
    virtual OrlVec3 Right() const = 0;
    virtual OrlVec3 Up() const = 0;
    OrlVec3 Backward() const;

    // The 2D box FrameBox would show for a 3D box (exposed for tests).
    OrlBox2 FrameBox(const OrlBox3& cBox, float fScale) const;
};

class CXYPlane : public CPlaneProjection
{
public:
    using CPlaneProjection::CPlaneProjection;
    std::string GetName() const override { return "XY Plane"; }
    EType GetType() const override { return XY_PLANE; }
    OrlVec3 Right() const override { return OrlVec3(1.0f, 0.0f, 0.0f); }
    OrlVec3 Up() const override { return OrlVec3(0.0f, 1.0f, 0.0f); }
};

class CXZPlane : public CPlaneProjection
{
public:
    using CPlaneProjection::CPlaneProjection;
    std::string GetName() const override { return "XZ Plane"; }
    EType GetType() const override { return XZ_PLANE; }
    OrlVec3 Right() const override { return OrlVec3(1.0f, 0.0f, 0.0f); }
    OrlVec3 Up() const override { return OrlVec3(0.0f, 0.0f, 1.0f); }
};

class CYZPlane : public CPlaneProjection
{
public:
    using CPlaneProjection::CPlaneProjection;
    std::string GetName() const override { return "YZ Plane"; }
    EType GetType() const override { return YZ_PLANE; }
    OrlVec3 Right() const override { return OrlVec3(0.0f, 1.0f, 0.0f); }
    OrlVec3 Up() const override { return OrlVec3(0.0f, 0.0f, 1.0f); }
};
