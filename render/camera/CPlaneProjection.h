#pragma once
// CPlaneProjection: an orthographic view of the scene along one world axis, with the viewport's grid as
// its camera: the grid's view box is the area shown, mapped onto the whole view. The three kinds differ
// only in the axes they look along: CXYPlane looks down the Z axis (X right, Y up), CXZPlane along +Y
// (X right, Z up) and CYZPlane along -X (Y right, Z up). Framing fits the extents seen along the view
// axis, with a margin, into the box at the view's aspect ratio. While a plane view draws, its grid is
// turned to face the view, in the plane through the origin that the view looks at; the view draws nothing
// of its own after the scene.
//
// Navigation works on the grid's view box: a left drag with Shift draws a zoom box and zooms to it, a
// plain left drag draws a selection box that QueryRectangularSelection answers (unbounded along the view
// axis), a middle drag or the control scheme's pan pans, its zoom and the wheel zoom about the view's
// centre. SaveCamera keeps the grid's state as a document text, which the projection's document element
// carries.
//
// Threading: GUI thread only, with the view's OpenGL context current while drawing.

#include "render/camera/CProjection.h"

#include "framework/OrlVector.h"

#include <string>

class OrlGrid;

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

    void DrawOverlay(bool bActive, const OrlVec4& vecColor, bool bShowLabel) override;
    bool LeftMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate,
                       bool bHandDrawKey) override;
    bool LeftMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate) override;
    bool MiddleMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate) override;
    bool MiddleMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate) override;
    bool MouseMotion(int nX, int nY, int nDx, int nDy, const OrlMouseState& cMouse, bool bNavigate,
                     bool& bCameraMoved) override;
    bool MouseWheelMotion(int nX, int nY, int nDelta, const OrlMouseState& cMouse, bool bNavigate) override;
    // The box between the snap points of the press and the release of a finished selection drag on the
    // view's two axes, unbounded along the third; false without one.
    bool QueryRectangularSelection(OrlBox3& cBox, bool& bFlag) const override;
    // The grid learns the view's size in pixels, so that its drags and zooms work in the view's pixels.
    void SetProjectionDimensions(unsigned int uiWidth, unsigned int uiHeight) override;
    void SaveCamera() override;
    // Nothing without a kept state; a text that no longer parses leaves the grid as it is.
    void RestoreCamera() override;
    bool HasSavedCamera() const override;
    void Save(OrlXMLInterface* pXml) override;
    bool Load(OrlXMLInterface* pXml) override;
    // The base's extents; the view volume's half depth becomes 4 times the larger distance of the
    // extents' faces from the origin along the view axis, and the grid's clipping planes follow it. Extents
    // that are not valid, or that give no depth, keep the default depth.
    void SetExtents(const OrlBox3& cExtents) override;
    // The half depth of the view volume.
    float GetDepth() const { return m_fDepth; }
    // An orthographic camera that reproduces the view: the grid's view box as its width and height, its
    // origin at the middle of the box's bottom edge, the model's size and centre along the view axis (0
    // for extents that are not valid), turned to look along the view axis, named after the plane.
    void FillOutSceneCamera(CSceneCamera* pNewCamera, const OrlBox3& cModelExtents) override;

    // The world directions of the view's right, up and backward axes (rows of the view rotation).
    virtual OrlVec3 Right() const = 0;
    virtual OrlVec3 Up() const = 0;
    OrlVec3 Backward() const;

    // The 2D box FrameBox would show for a 3D box (exposed for tests).
    OrlBox2 FrameBox(const OrlBox3& cBox, float fScale) const;

private:
    // The framework grid the view's grid forwards to; null for a grid of its own (navigation then does
    // nothing).
    OrlGrid* FrameworkGrid() const;
    // The grid's snap point at the mouse position it was last given.
    OrlVec2 SnapPoint() const;

    // The world axis (0, 1 or 2) the view looks along.
    int DepthAxis() const;

    OrlVec2 m_vecDownPoint;
    OrlVec2 m_vecUpPoint;
    float m_fDepth = 1000.0f;
    // The grid's state as a document text; empty while nothing is kept.
    std::string m_strSavedCamera;
};

class CXYPlane : public CPlaneProjection
{
public:
    using CPlaneProjection::CPlaneProjection;
    std::string GetName() const override { return "xy plane"; }
    EType GetType() const override { return XY_PLANE; }
    OrlVec3 Right() const override { return OrlVec3(1.0f, 0.0f, 0.0f); }
    OrlVec3 Up() const override { return OrlVec3(0.0f, 1.0f, 0.0f); }
};

class CXZPlane : public CPlaneProjection
{
public:
    using CPlaneProjection::CPlaneProjection;
    std::string GetName() const override { return "xz plane"; }
    EType GetType() const override { return XZ_PLANE; }
    OrlVec3 Right() const override { return OrlVec3(1.0f, 0.0f, 0.0f); }
    OrlVec3 Up() const override { return OrlVec3(0.0f, 0.0f, 1.0f); }
};

class CYZPlane : public CPlaneProjection
{
public:
    using CPlaneProjection::CPlaneProjection;
    std::string GetName() const override { return "yz plane"; }
    EType GetType() const override { return YZ_PLANE; }
    OrlVec3 Right() const override { return OrlVec3(0.0f, 1.0f, 0.0f); }
    OrlVec3 Up() const override { return OrlVec3(0.0f, 0.0f, 1.0f); }
};
